#pragma once

// Conics of space on a placement (axes as stored, see MbMatrix3D.h).
//
// MbEllipse3D (type 13): P(t) = origin + a cos(t) X + b sin(t) Y on [0, 2 pi], closed and
//   periodic; the radii may be negative (the point then lies on the negated axis).
// MbCircle3D (type 12): the ellipse with a = b = radius.
// MbArc3D (type 16): the circle on [0, angle], 0 < angle <= 2 pi, starting on the X axis; a
//   negative sweep given to the constructor runs the other way (Y negated, left flag toggled).
//   Closed only for a full turn.
// Inverse: the full conics negate Y (P'(t) = P(-t)); the arc turns its placement so that it runs
//   from its old end to its old start over the same range.
// Transform maps the placement; a map that scales uniformly by k keeps the axes' lengths and
//   multiplies the radii by k instead.
// CheckType: 'I' degenerate (zero radius or axes); 'N' unit perpendicular axes; for a circle or
//   an arc (X and Y only) 'R' perpendicular axes of one common length (still a circle), 'E' any
//   other placement (the curve is an ellipse); for an ellipse 'C' when, besides 'N', |a| = |b|,
//   and 'E' for any other non-degenerate placement.

#include "hostapi/kernel/MbCurve3D.h"

class MbEllipse3D : public MbCurve3D {
public:
    MbEllipse3D(const MbPlacement3D& placement, double a, double b) : placement_(placement), a_(a), b_(b) {}

    MbeSpaceType IsA() const override { return st_Ellipse3D; }
    double GetTMin() const override { return 0.0; }
    double GetTMax() const override { return Math::PI2; }
    bool IsClosed() const override { return true; }
    void PointOn(double t, MbCartPoint3D& p) const override;
    void FirstDer(double t, MbVector3D& d) const override;
    void SecondDer(double t, MbVector3D& d) const override;
    MbCurve3D* Duplicate() const override { return new MbEllipse3D(*this); }
    void Transform(const MbMatrix3D& m) override;
    void Inverse() override;

    const MbPlacement3D& GetPlacement() const { return placement_; }
    double GetMajorRadius() const { return a_; }
    double GetMinorRadius() const { return b_; }
    virtual char CheckType() const;

protected:
    MbPlacement3D placement_;
    double a_, b_;
};

class MbCircle3D : public MbEllipse3D {
public:
    MbCircle3D(const MbPlacement3D& placement, double radius) : MbEllipse3D(placement, radius, radius) {}
    // The circle through three points; a zero radius when they lie on one line.
    MbCircle3D(const MbCartPoint3D& p1, const MbCartPoint3D& p2, const MbCartPoint3D& p3);

    MbeSpaceType IsA() const override { return st_Circle3D; }
    MbCurve3D* Duplicate() const override { return new MbCircle3D(*this); }
    bool NearPointProjection(const MbCartPoint3D& p, double& t, bool ext = false) const override;
    char CheckType() const override;

    double GetRadius() const { return a_; }
};

class MbArc3D : public MbCircle3D {
public:
    MbArc3D(const MbPlacement3D& placement, double radius, double angle);
    // The arc of a circle from parameter t1 to t2 in the circle's direction.
    MbArc3D(const MbCircle3D& circle, double t1, double t2);

    MbeSpaceType IsA() const override { return st_Arc3D; }
    double GetTMax() const override { return angle_; }
    bool IsClosed() const override;
    MbCurve3D* Duplicate() const override { return new MbArc3D(*this); }
    void Inverse() override;
    bool NearPointProjection(const MbCartPoint3D& p, double& t, bool ext = false) const override;

    double GetAngle() const { return angle_; }

private:
    double angle_;
};
