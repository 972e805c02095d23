#pragma once

// A curve of the plane set on a placement (st_PlaneCurve): P(t) = origin + x(t) X + y(t) Y with
// (x, y) the 2D curve's point; the placement's axes are taken as they are (of any length), so
// that an affine map of space maps the curve exactly. t, the range and closure are the 2D
// curve's. Holds one reference on the 2D curve, shared or a copy; changing operations that
// reach the 2D curve copy a shared one first.

#include "hostapi/kernel/MbCurve.h"
#include "hostapi/kernel/MbCurve3D.h"

class MbPlaneCurve : public MbCurve3D {
public:
    MbPlaneCurve(const MbPlacement3D& placement, const MbCurve& curve, bool same);
    MbPlaneCurve(const MbPlaneCurve& other);
    ~MbPlaneCurve() override;
    MbPlaneCurve& operator=(const MbPlaneCurve&) = delete;

    MbeSpaceType IsA() const override { return st_PlaneCurve; }
    double GetTMin() const override { return curve_->GetTMin(); }
    double GetTMax() const override { return curve_->GetTMax(); }
    bool IsClosed() const override { return curve_->IsClosed(); }
    bool IsPeriodic() const override { return curve_->IsPeriodic(); }
    void PointOn(double t, MbCartPoint3D& p) const override;
    void FirstDer(double t, MbVector3D& d) const override;
    void SecondDer(double t, MbVector3D& d) const override;
    MbCurve3D* Duplicate() const override { return new MbPlaneCurve(*this); }
    void Transform(const MbMatrix3D& m) override { placement_.Transform(m); }
    void Move(const MbVector3D& v) override { placement_.Move(v); }
    void Inverse() override;

    const MbPlacement3D& GetPlacement() const { return placement_; }
    const MbCurve& GetCurve() const { return *curve_; }
    // The same curve with the same parameter as a segment or a whole circle of space (the arc's
    // circle, its parameter the 2D arc's angle), where the 2D curve is a segment or an arc that the
    // placement keeps round (an offset that is one counts); null otherwise.
    MbCurve3D* SpaceCurve() const;

private:
    MbPlacement3D placement_;
    MbCurve* curve_;
};
