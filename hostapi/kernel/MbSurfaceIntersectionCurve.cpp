#include "hostapi/kernel/MbSurfaceIntersectionCurve.h"

#include "hostapi/kernel/MbSurfaceCurve.h"

#include <initializer_list>

namespace {

template <class T> T* Copied(const T* item) {
    return item ? AddRefItem(item->Duplicate()) : nullptr;
}

bool SameSurface(const MbSurface* a, const MbSurface& b) {
    return a && (a == &b || &a->GetBasisSurface() == &b.GetBasisSurface());
}

} // namespace

MbSurfaceIntersectionCurve::MbSurfaceIntersectionCurve(const MbSurface& surface1, const MbSurface& surface2)
    : surface1_(AddRefItem(&surface1)), surface2_(AddRefItem(&surface2)) {}

MbSurfaceIntersectionCurve::MbSurfaceIntersectionCurve(const MbSurfaceIntersectionCurve& other)
    : MbCurve3D(other), surface1_(AddRefItem(other.surface1_)), surface2_(AddRefItem(other.surface2_)),
      curve1_(Copied(other.curve1_)), curve2_(Copied(other.curve2_)), space_(Copied(other.space_)),
      buildKind_(other.buildKind_) {}

MbSurfaceIntersectionCurve::~MbSurfaceIntersectionCurve() {
    ReleaseItem(space_);
    ReleaseItem(curve1_);
    ReleaseItem(curve2_);
    ReleaseItem(surface1_);
    ReleaseItem(surface2_);
}

bool MbSurfaceIntersectionCurve::Init(const MbCurve3D& spaceCurve, const MbCurve* curve1,
                                      const MbCurve* curve2, int buildKind) {
    if (!(spaceCurve.GetTMax() - spaceCurve.GetTMin() > Math3D::paramEpsilon) ||
        !(spaceCurve.CalculateLength(spaceCurve.GetTMin(), spaceCurve.GetTMax()) >= Math3D::lengthEpsilon))
        return false;
    MbCurve3D* space = AddRefItem(const_cast<MbCurve3D*>(&spaceCurve));
    MbCurve* c1 = AddRefItem(const_cast<MbCurve*>(curve1));
    MbCurve* c2 = AddRefItem(const_cast<MbCurve*>(curve2));
    ReleaseItem(space_);
    ReleaseItem(curve1_);
    ReleaseItem(curve2_);
    space_ = space, curve1_ = c1, curve2_ = c2, buildKind_ = buildKind;
    return true;
}

bool MbSurfaceIntersectionCurve::Init(const MbCurve* curve1, const MbCurve* curve2, int buildKind) {
    if (!curve1 && !curve2) return false;
    MbCurve* c1 = AddRefItem(const_cast<MbCurve*>(curve1));
    MbCurve* c2 = AddRefItem(const_cast<MbCurve*>(curve2));
    ReleaseItem(space_);
    ReleaseItem(curve1_);
    ReleaseItem(curve2_);
    curve1_ = c1, curve2_ = c2, buildKind_ = buildKind;
    return CreateSpaceCrv() != nullptr;
}

const MbCurve3D* MbSurfaceIntersectionCurve::CreateSpaceCrv() {
    if (space_) return space_;
    if (curve1_)
        space_ = AddRefItem(static_cast<MbCurve3D*>(new MbSurfaceCurve(*surface1_, *curve1_, true)));
    else if (curve2_)
        space_ = AddRefItem(static_cast<MbCurve3D*>(new MbSurfaceCurve(*surface2_, *curve2_, true)));
    return space_;
}

void MbSurfaceIntersectionCurve::PointOn(double t, MbCartPoint3D& p) const {
    if (space_)
        space_->PointOn(t, p);
    else
        p = MbCartPoint3D();
}

void MbSurfaceIntersectionCurve::FirstDer(double t, MbVector3D& d) const {
    if (space_)
        space_->FirstDer(t, d);
    else
        d = MbVector3D();
}

void MbSurfaceIntersectionCurve::SecondDer(double t, MbVector3D& d) const {
    if (space_)
        space_->SecondDer(t, d);
    else
        d = MbVector3D();
}

bool MbSurfaceIntersectionCurve::NearPointProjection(const MbCartPoint3D& p, double& t, bool ext) const {
    return space_ && space_->NearPointProjection(p, t, ext);
}

void MbSurfaceIntersectionCurve::Transform(const MbMatrix3D& m) {
    // Moved duplicates; both sides on one surface stay on one surface.
    MbSurface* moved1 = surface1_->Duplicate();
    moved1->Transform(m);
    MbSurface* moved2 = moved1;
    if (surface2_ != surface1_) {
        moved2 = surface2_->Duplicate();
        moved2->Transform(m);
    }
    ReleaseItem(surface1_);
    ReleaseItem(surface2_);
    surface1_ = AddRefItem(moved1);
    surface2_ = AddRefItem(moved2);
    if (space_) {
        MbCurve3D* moved = space_->Duplicate();
        moved->Transform(m);
        ReleaseItem(space_);
        space_ = AddRefItem(moved);
    }
}

void MbSurfaceIntersectionCurve::Inverse() {
    // Every curve runs the other way over the same range.
    for (MbCurve** c : {&curve1_, &curve2_})
        if (*c) {
            MbCurve* copy = (*c)->Duplicate();
            copy->Inverse();
            ReleaseItem(*c);
            *c = AddRefItem(copy);
        }
    if (space_) {
        MbCurve3D* copy = space_->Duplicate();
        copy->Inverse();
        ReleaseItem(space_);
        space_ = AddRefItem(copy);
    }
}

const MbCurve* MbSurfaceIntersectionCurve::ChooseCurvePlus(const MbSurface& surface, bool,
                                                           bool sameSense) const {
    const bool on1 = SameSurface(surface1_, surface), on2 = SameSurface(surface2_, surface);
    if (on1 && on2) return buildKind_ == -1 || sameSense ? curve1_ : curve2_;
    if (on1) return curve1_;
    if (on2) return curve2_;
    return nullptr;
}
