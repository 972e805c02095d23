#pragma once

// Curves that lie on surfaces.
//
// MbSurfaceCurve (type 36): the image of a 2D curve of a surface's parameter plane,
//   P(t) = surface(curve2D(t)), with the 2D curve's parameter and range. It holds one reference
//   on the surface and one on the 2D curve (shared with same true, duplicated otherwise).
//
// CurveU / CurveV: the iso-parameter curves of a surface, along u at a fixed v over [u1, u2] and
//   along v at a fixed u over [v1, v2], with the surface's parameter as theirs. Where the surface
//   has an exact form for them (a spline surface, a revolution's rotated profile, the curves of
//   a sum surface) that form is given, otherwise a surface curve over a straight 2D NURBS.

#include "hostapi/kernel/MbCurve.h"
#include "hostapi/kernel/MbCurve3D.h"
#include "hostapi/kernel/MbNurbs.h"
#include "hostapi/kernel/MbSurface.h"

class MbSurfaceCurve : public MbCurve3D {
public:
    MbSurfaceCurve(const MbSurface& surface, const MbCurve& curve, bool same);
    MbSurfaceCurve(const MbSurfaceCurve& other);
    ~MbSurfaceCurve() override;
    MbSurfaceCurve& operator=(const MbSurfaceCurve&) = delete;

    MbeSpaceType IsA() const override { return st_SurfaceCurve; }
    double GetTMin() const override { return curve_->GetTMin(); }
    double GetTMax() const override { return curve_->GetTMax(); }
    bool IsClosed() const override;
    bool IsPeriodic() const override { return curve_->IsPeriodic(); }
    void PointOn(double t, MbCartPoint3D& p) const override;
    void FirstDer(double t, MbVector3D& d) const override;
    void SecondDer(double t, MbVector3D& d) const override;
    // The surface evaluated once for the point and both derivatives.
    void Explore(double t, MbCartPoint3D& p, MbVector3D& d1, MbVector3D* d2 = nullptr) const override;
    MbCurve3D* Duplicate() const override { return new MbSurfaceCurve(*this); }
    // Surfaces keep their parameters under a map of space: the surface is replaced by a moved
    // duplicate, the 2D curve stays.
    void Transform(const MbMatrix3D& m) override;
    void Inverse() override;

    const MbSurface& GetSurface() const { return *surface_; }
    const MbCurve& GetCurve() const { return *curve_; }
    // Puts the curve on another surface (one reference taken), keeping the 2D curve.
    void ChangeSurface(const MbSurface& surface);

private:
    const MbSurface* surface_;
    MbCurve* curve_;
};

MbCurve3D* CurveU(const MbSurface& surface, double v, double u1, double u2);
MbCurve3D* CurveV(const MbSurface& surface, double u, double v1, double v2);
// The same over the surface's whole range.
MbCurve3D* CurveU(const MbSurface& surface, double v);
MbCurve3D* CurveV(const MbSurface& surface, double u);

// Whether the surface degenerates at (u, v): a derivative of no length, or derivatives along one
// line (a pole, an apex, a collapsed edge).
// The straight 2D NURBS from a to b over [t1, t2]; null where the kernel refuses it.
MbNurbs* StraightNurbs(const MbCartPoint& a, const MbCartPoint& b, double t1, double t2);
bool IsDegeneratePoint(const MbSurface& surface, double u, double v);
// Whether an edge of the range collapses to one point, tested on points along it: with uEdge the
// edge u = umin (or umax with maxEnd), otherwise v = vmin (or vmax).
bool EdgeCollapses(const MbSurface& surface, bool uEdge, bool maxEnd);
