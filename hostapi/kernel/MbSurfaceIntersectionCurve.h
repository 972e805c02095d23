#pragma once

// The curve of an edge between two faces (type 37), or of an edge on one face: a holder of the
// two surfaces, a 2D curve on each (either may be missing) and a space curve. The kernel never
// computes an intersection here: the space curve is given to Init, or made from a surface and
// its 2D curve (CreateSpaceCrv). The curve's parameter is that of its space curve; the 2D
// curves are taken as parametrised alike.
//
// Build kind: 0 an edge between two faces, -1 an edge on one face (both sides on surface 1),
// other values as the caller stores them. It holds one reference on each surface and curve.

#include "hostapi/kernel/MbCurve.h"
#include "hostapi/kernel/MbCurve3D.h"
#include "hostapi/kernel/MbSurface.h"

class MbSurfaceIntersectionCurve : public MbCurve3D {
public:
    MbSurfaceIntersectionCurve(const MbSurface& surface1, const MbSurface& surface2);
    // Both sides given as 2D curves (shared with same true, duplicated otherwise); the space
    // curve is made from the first side.
    MbSurfaceIntersectionCurve(const MbSurface& surface1, const MbCurve& curve1, const MbSurface& surface2,
                               const MbCurve& curve2, int buildKind, bool same1, bool same2);
    MbSurfaceIntersectionCurve(const MbSurfaceIntersectionCurve& other);
    ~MbSurfaceIntersectionCurve() override;
    MbSurfaceIntersectionCurve& operator=(const MbSurfaceIntersectionCurve&) = delete;

    // Stores the space curve and the 2D curves (one reference each; a null 2D curve is no curve).
    // Refuses a space curve of no length.
    bool Init(const MbCurve3D& spaceCurve, const MbCurve* curve1, const MbCurve* curve2, int buildKind);
    // The 2D curves alone (at least one); the space curve is made by CreateSpaceCrv.
    bool Init(const MbCurve* curve1, const MbCurve* curve2, int buildKind);

    MbeSpaceType IsA() const override { return st_SurfaceIntersectionCurve; }
    double GetTMin() const override { return space_ ? space_->GetTMin() : 0.0; }
    double GetTMax() const override { return space_ ? space_->GetTMax() : 1.0; }
    bool IsClosed() const override { return space_ && space_->IsClosed(); }
    bool IsPeriodic() const override { return space_ && space_->IsPeriodic(); }
    void PointOn(double t, MbCartPoint3D& p) const override;
    void FirstDer(double t, MbVector3D& d) const override;
    void SecondDer(double t, MbVector3D& d) const override;
    void Explore(double t, MbCartPoint3D& p, MbVector3D& d1, MbVector3D* d2 = nullptr) const override;
    MbCurve3D* Duplicate() const override { return new MbSurfaceIntersectionCurve(*this); }
    void Transform(const MbMatrix3D& m) override;
    void Inverse() override;
    bool NearPointProjection(const MbCartPoint3D& p, double& t, bool ext = false) const override;

    // The space curve, made from a surface and its 2D curve when Init got none; null when there
    // is nothing to make it from.
    const MbCurve3D* CreateSpaceCrv();
    const MbCurve3D* GetSpaceCurve() const { return space_; }
    const MbSurface* GetOneSurfacePnt() const { return surface1_; }
    const MbSurface* GetTwoSurfacePnt() const { return surface2_; }
    const MbCurve* GetCurveOne() const { return curve1_; }
    const MbCurve* GetCurveTwo() const { return curve2_; }
    int GetBuildKind() const { return buildKind_; }
    // The part from the point nearest b to the point nearest e (with sense false against the
    // curve): a new holder on the same surfaces with the space curve and the 2D curves cut alike;
    // null when the part has no length or a curve cannot be cut.
    MbSurfaceIntersectionCurve* Trimmed(const MbCartPoint3D& b, const MbCartPoint3D& e, bool sense) const;
    // The cut by parameters stays callable beside the cut by points.
    using MbCurve3D::Trimmed;
    // Puts the first (first true) or the second side on another surface, keeping its 2D curve.
    void ChangeSurface(bool first, const MbSurface& surface);
    // The 2D curve on the given surface (matched by identity, then by basis surface). When both
    // sides are on it (a seam, or an edge on one face) sameSense picks the first side's curve,
    // otherwise the second's. Null when the surface is neither or its side has no 2D curve.
    const MbCurve* ChooseCurvePlus(const MbSurface& surface, bool faceSense, bool sameSense) const;

private:
    const MbSurface* surface1_;
    const MbSurface* surface2_;
    MbCurve* curve1_ = nullptr;
    MbCurve* curve2_ = nullptr;
    MbCurve3D* space_ = nullptr;
    int buildKind_ = 0;
};
