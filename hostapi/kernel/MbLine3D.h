/*
 * Two straight curves behind the MbCurve3D interface, one practically unbounded and one between
 * two points. Each evaluates from two stored values, so the derivatives are constant and nothing
 * has to be refreshed after Transform or Inverse. Evaluation does not clamp the parameter; the
 * range matters to callers of GetTMin and GetTMax and to NearPointProjection without ext.
 */
#pragma once

// Straight curves of space.
//
// MbLine3D (type 9): P(t) = origin + t * direction, the direction as given (not made unit); the
//   range is [-Math3D::lengthMax, Math3D::lengthMax] divided by the direction's length.
//   Inverse negates the direction (P'(t) = P(-t)).
// MbLineSegment3D (type 10): P(t) = p1 + t (p2 - p1) on [0, 1]. Inverse swaps the ends.

#include "hostapi/kernel/MbCurve3D.h"

#include <utility>

class MbLine3D : public MbCurve3D {
public:
    MbLine3D(const MbCartPoint3D& origin, const MbVector3D& direction)
        : origin_(origin), direction_(direction) {}
    MbLine3D(const MbCartPoint3D& p1, const MbCartPoint3D& p2) : origin_(p1), direction_(p1, p2) {}

    MbeSpaceType IsA() const override { return st_Line3D; }
    double GetTMin() const override;
    double GetTMax() const override;
    bool IsClosed() const override { return false; }
    // One step of t moves the point by the direction's full length: from origin 0 along (2, 0, 0),
    // t = 3 gives (6, 0, 0). Distances must be divided by that length to become parameters.
    void PointOn(double t, MbCartPoint3D& p) const override { p = origin_ + direction_ * t; }
    void FirstDer(double, MbVector3D& d) const override { d = direction_; }
    void SecondDer(double, MbVector3D& d) const override { d = MbVector3D(); }
    MbCurve3D* Duplicate() const override { return new MbLine3D(*this); }
    void Transform(const MbMatrix3D& m) override;
    // The origin stays, and as the range is symmetric about 0 it is the same after the reversal.
    void Inverse() override { direction_ = -direction_; }
    bool NearPointProjection(const MbCartPoint3D& p, double& t, bool ext = false) const override;

    const MbCartPoint3D& GetOrigin() const { return origin_; }
    const MbVector3D& GetDirection() const { return direction_; }

private:
    MbCartPoint3D origin_;
    // Not normalized on construction or by Transform; GetTMin and GetTMax compute the limits from
    // its current length.
    MbVector3D direction_;
};

class MbLineSegment3D : public MbCurve3D {
public:
    MbLineSegment3D(const MbCartPoint3D& p1, const MbCartPoint3D& p2) : point1_(p1), point2_(p2) {}

    MbeSpaceType IsA() const override { return st_LineSegment3D; }
    double GetTMin() const override { return 0.0; }
    double GetTMax() const override { return 1.0; }
    bool IsClosed() const override { return false; }
    // Outside [0, 1] this continues the segment's line, which is what a projection with ext relies
    // on.
    void PointOn(double t, MbCartPoint3D& p) const override { p = point1_ + (point2_ - point1_) * t; }
    void FirstDer(double, MbVector3D& d) const override { d = point2_ - point1_; }
    void SecondDer(double, MbVector3D& d) const override { d = MbVector3D(); }
    MbCurve3D* Duplicate() const override { return new MbLineSegment3D(*this); }
    void Transform(const MbMatrix3D& m) override;
    // The range stays [0, 1] and the curve runs backwards: the new P(t) is the old P(1 - t).
    void Inverse() override { std::swap(point1_, point2_); }
    bool NearPointProjection(const MbCartPoint3D& p, double& t, bool ext = false) const override;

    const MbCartPoint3D& GetPoint1() const { return point1_; }
    const MbCartPoint3D& GetPoint2() const { return point2_; }

private:
    MbCartPoint3D point1_, point2_;
};
