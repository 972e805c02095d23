#pragma once

// Surfaces swept from curves. Each holds one reference on each curve it is built on (shared with
// same true, duplicated otherwise).
//
// MbRevolutionSurface (57): the profile turned about an axis (origin A, unit direction d):
//   S(u, v) = A + R_v(C(u) - A), R_v the turn by v counter-clockwise about d; u is the profile's
//   parameter over its range (a straight profile's over any stretch set), v the angle over
//   [0, angle] (angle in (0, 2 pi]) or [v1, v2].
// MbExpansionSurface (60): the sum of two curves through a common reference point,
//   S(u, v) = A(u) + B(v) - ref; u and v are the curves' parameters over their ranges.
// MbExtrusionSurface (56): the sum surface whose second curve is straight: a curve moved along a
//   line, S(u, v) = A(u) + L(v) - ref.
// MbEvolutionSurface (59): a pipe of radius r about a spine curve C. v is the spine's parameter
//   over [t1, t2]; u is the angle over [u1, u2] about the spine's tangent T(v), counted from the
//   direction e1(v) towards the point of the second curve (the zero curve, its range mapped
//   linearly onto [t1, t2]), made perpendicular to T; e2 = T x e1:
//   S(u, v) = C(v) + r (cos u e1(v) + sin u e2(v)).
//   Where the zero curve gives no direction (it meets the spine's tangent line) e1 is any
//   direction perpendicular to T. Its v derivatives are taken by central differences.

#include "hostapi/kernel/MbCurve3D.h"
#include "hostapi/kernel/MbLine3D.h"
#include "hostapi/kernel/MbSurface.h"

class MbRevolutionSurface : public MbSurface {
public:
    MbRevolutionSurface(const MbCurve3D& profile, const MbCartPoint3D& origin, const MbVector3D& axis,
                        double angle, bool same);
    // Turned from angle v1 to angle v2 (v1 < v2, at most a full turn apart).
    MbRevolutionSurface(const MbCurve3D& profile, const MbAxis3D& axis, double v1, double v2, bool same);
    MbRevolutionSurface(const MbRevolutionSurface& other);
    ~MbRevolutionSurface() override;
    MbRevolutionSurface& operator=(const MbRevolutionSurface&) = delete;

    MbeSpaceType IsA() const override { return st_RevolutionSurface; }
    double GetUMin() const override { return umin_; }
    double GetUMax() const override { return umax_; }
    double GetVMin() const override { return vmin_; }
    double GetVMax() const override { return vmax_; }
    bool IsUClosed() const override { return profile_->IsClosed(); }
    bool IsVClosed() const override { return vmax_ - vmin_ > Math::PI2 - Math3D::angleEpsilon; }
    bool IsUPeriodic() const override { return profile_->IsPeriodic(); }
    // Ends of the profile on the axis.
    bool GetPoleUMin() const override;
    bool GetPoleUMax() const override;
    void PointOn(double u, double v, MbCartPoint3D& p) const override;
    void DeriveU(double u, double v, MbVector3D& d) const override;
    void DeriveV(double u, double v, MbVector3D& d) const override;
    void DeriveUU(double u, double v, MbVector3D& d) const override;
    void DeriveVV(double u, double v, MbVector3D& d) const override;
    void DeriveUV(double u, double v, MbVector3D& d) const override;
    MbSurface* Duplicate() const override { return new MbRevolutionSurface(*this); }
    void Transform(const MbMatrix3D& m) override;

    const MbCurve3D& GetProfile() const { return *profile_; }
    const MbAxis3D& GetAxis() const { return axis_; }
    double GetAngle() const { return vmax_ - vmin_; }
    // A straight profile runs on past its ends: the range may be any stretch of it (up to a point
    // where it crosses the axis, which is a pole there). False, and nothing changed, for another
    // profile or an empty stretch.
    bool SetProfileRange(double u1, double u2);
    // The turn by v about the axis.
    MbMatrix3D Rotation(double v) const;

private:
    // The turn by v of a vector x (relative to the axis origin).
    MbVector3D Turn(const MbVector3D& x, double v) const;
    MbVector3D TurnDer(const MbVector3D& x, double v, int order) const;
    bool OnAxis(double u) const;

    MbCurve3D* profile_;
    MbAxis3D axis_;
    double umin_, umax_, vmin_, vmax_;
};

class MbExpansionSurface : public MbSurface {
public:
    MbExpansionSurface(const MbCartPoint3D& reference, const MbCurve3D& curveA, const MbCurve3D& curveB,
                       bool sameA, bool sameB);
    MbExpansionSurface(const MbExpansionSurface& other);
    ~MbExpansionSurface() override;
    MbExpansionSurface& operator=(const MbExpansionSurface&) = delete;

    MbeSpaceType IsA() const override { return st_ExpansionSurface; }
    double GetUMin() const override { return a_->GetTMin(); }
    double GetUMax() const override { return a_->GetTMax(); }
    double GetVMin() const override { return b_->GetTMin(); }
    double GetVMax() const override { return b_->GetTMax(); }
    bool IsUClosed() const override { return a_->IsClosed(); }
    bool IsVClosed() const override { return b_->IsClosed(); }
    bool IsUPeriodic() const override { return a_->IsPeriodic(); }
    bool IsVPeriodic() const override { return b_->IsPeriodic(); }
    void PointOn(double u, double v, MbCartPoint3D& p) const override;
    void DeriveU(double u, double, MbVector3D& d) const override { a_->FirstDer(u, d); }
    void DeriveV(double, double v, MbVector3D& d) const override { b_->FirstDer(v, d); }
    void DeriveUU(double u, double, MbVector3D& d) const override { a_->SecondDer(u, d); }
    void DeriveVV(double, double v, MbVector3D& d) const override { b_->SecondDer(v, d); }
    void DeriveUV(double, double, MbVector3D& d) const override { d = MbVector3D(); }
    MbSurface* Duplicate() const override { return new MbExpansionSurface(*this); }
    void Transform(const MbMatrix3D& m) override;

    const MbCurve3D& GetCurveA() const { return *a_; }
    const MbCurve3D& GetCurveB() const { return *b_; }
    const MbCartPoint3D& GetReference() const { return reference_; }

protected:
    MbCurve3D* a_;
    MbCurve3D* b_;
    MbCartPoint3D reference_;
};

class MbExtrusionSurface : public MbExpansionSurface {
public:
    // The curve moved along the line; v is the line's parameter over its range.
    MbExtrusionSurface(const MbLine3D& line, const MbCartPoint3D& reference, const MbCurve3D& curve,
                       bool same);
    // The curve moved by v times a vector, v in [0, 1].
    MbExtrusionSurface(const MbCurve3D& curve, const MbVector3D& direction, bool same);
    // The same sweep of another curve.
    MbExtrusionSurface(const MbExtrusionSurface& sweep, const MbCurve3D& curve, bool same);

    MbeSpaceType IsA() const override { return st_ExtrusionSurface; }
    MbSurface* Duplicate() const override { return new MbExtrusionSurface(*this); }
    // The direction of the extrusion per unit of v.
    MbVector3D GetDirection() const;
};

class MbEvolutionSurface : public MbSurface {
public:
    MbEvolutionSurface(double radius, double u1, double u2, double t1, double t2, const MbCurve3D& spine,
                       const MbCurve3D& zeroCurve, bool sameSpine, bool sameZero);
    MbEvolutionSurface(const MbEvolutionSurface& other);
    ~MbEvolutionSurface() override;
    MbEvolutionSurface& operator=(const MbEvolutionSurface&) = delete;

    MbeSpaceType IsA() const override { return st_EvolutionSurface; }
    double GetUMin() const override { return u1_; }
    double GetUMax() const override { return u2_; }
    double GetVMin() const override { return t1_; }
    double GetVMax() const override { return t2_; }
    bool IsUClosed() const override { return u2_ - u1_ > Math::PI2 - Math3D::angleEpsilon; }
    bool IsVClosed() const override { return spine_->IsClosed(); }
    bool IsVPeriodic() const override { return false; }
    void PointOn(double u, double v, MbCartPoint3D& p) const override;
    void DeriveU(double u, double v, MbVector3D& d) const override;
    void DeriveV(double u, double v, MbVector3D& d) const override;
    void DeriveUU(double u, double v, MbVector3D& d) const override;
    void DeriveVV(double u, double v, MbVector3D& d) const override;
    void DeriveUV(double u, double v, MbVector3D& d) const override;
    void Explore(double u, double v, MbCartPoint3D& p, MbVector3D d[5], bool second = true) const override;
    MbSurface* Duplicate() const override { return new MbEvolutionSurface(*this); }
    void Transform(const MbMatrix3D& m) override;

    double GetRadius() const { return radius_; }
    const MbCurve3D& GetSpine() const { return *spine_; }
    const MbCurve3D& GetZeroCurve() const { return *zero_; }

private:
    // The frame at v: spine point, e1, e2.
    void Frame(double v, MbCartPoint3D& c, MbVector3D& e1, MbVector3D& e2) const;
    // The frame with the spine's derivative and the rates of e1 and e2 along v, from one look at
    // the spine and the zero curve; false where the frame is taken at random (the zero curve on the
    // spine) and has no rate.
    bool FrameRates(double v, MbCartPoint3D& c, MbVector3D& c1, MbVector3D e[2], MbVector3D rates[2]) const;
    MbVector3D Ring(double u, double v) const; // the offset from the spine
    double Step() const { return (t2_ - t1_) * 1.0e-5; }

    double radius_, u1_, u2_, t1_, t2_;
    MbCurve3D* spine_;
    MbCurve3D* zero_;
};
