/*
 * Keeps up to three matching curves for an edge: one in space and one in the parameter plane of
 * each of two surfaces. Evaluation, range and projection go to the space curve, which is given to
 * Init or built by CreateSpaceCrv from a 2D curve, so one of these must succeed before the edge
 * has a shape. Surfaces and curves are reference counted and may be shared, so Transform and
 * Inverse work on duplicates and then swap them in. Trimmed cuts the curves over one common
 * parameter range to keep them in step.
 */
#include "hostapi/kernel/MbSurfaceIntersectionCurve.h"

#include "hostapi/kernel/MbSurfaceCurve.h"
#include "hostapi/kernel/NurbsForms.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace {

template <class T> T* Copied(const T* item) {
    return item ? AddRefItem(item->Duplicate()) : nullptr;
}

// Distinct surface objects also match when they stand on one basis surface. A null first surface
// matches nothing.
bool SameSurface(const MbSurface* a, const MbSurface& b) {
    return a && (a == &b || &a->GetBasisSurface() == &b.GetBasisSurface());
}

// Whether the curve is at least that long: a polyline through its points is never longer, and
// tells at once for all but the shortest curves, which are measured.
bool LongerThan(const MbCurve3D& curve, double length) {
    // Summing stops as soon as it reaches the length. On a circle of radius 1 given by angle the
    // first chord is about 0.77, so a length of 0.5 is settled in one step. Several chords are
    // needed because a single one between the ends of a closed curve would measure zero.
    constexpr int chords = 8;
    const double t1 = curve.GetTMin(), t2 = curve.GetTMax();
    double polyline = 0.0;
    MbCartPoint3D last;
    curve.PointOn(t1, last);
    for (int i = 1; i <= chords && !(polyline >= length); ++i) {
        MbCartPoint3D p;
        curve.PointOn(t1 + (t2 - t1) * i / chords, p);
        polyline += p.DistanceToPoint(last);
        last = p;
    }
    return polyline >= length || curve.CalculateLength(t1, t2) >= length;
}

} // namespace

MbSurfaceIntersectionCurve::MbSurfaceIntersectionCurve(const MbSurface& surface1, const MbSurface& surface2)
    : surface1_(AddRefItem(&surface1)), surface2_(AddRefItem(&surface2)) {}

MbSurfaceIntersectionCurve::MbSurfaceIntersectionCurve(const MbSurface& surface1, const MbCurve& curve1,
                                                       const MbSurface& surface2, const MbCurve& curve2,
                                                       int buildKind, bool same1, bool same2)
    : surface1_(AddRefItem(&surface1)), surface2_(AddRefItem(&surface2)),
      curve1_(AddRefItem(same1 ? const_cast<MbCurve*>(&curve1) : curve1.Duplicate())),
      curve2_(AddRefItem(same2 ? const_cast<MbCurve*>(&curve2) : curve2.Duplicate())), buildKind_(buildKind) {
    CreateSpaceCrv();
}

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
    // Negated comparisons refuse a NaN range too. Refusal comes before any reference is taken or
    // dropped, so the holder keeps its former curves.
    if (!(spaceCurve.GetTMax() - spaceCurve.GetTMin() > Math3D::paramEpsilon) ||
        !LongerThan(spaceCurve, Math3D::lengthEpsilon))
        return false;
    // New references are taken before old ones are dropped: the caller may pass a curve already
    // held here, and releasing first could destroy it.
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
    // CreateSpaceCrv returns an existing space curve unchanged, so the old one must go first for
    // the new 2D curves to take effect.
    ReleaseItem(space_);
    ReleaseItem(curve1_);
    ReleaseItem(curve2_);
    curve1_ = c1, curve2_ = c2, buildKind_ = buildKind;
    return CreateSpaceCrv() != nullptr;
}

const MbCurve3D* MbSurfaceIntersectionCurve::CreateSpaceCrv() {
    if (space_) return space_;
    // The 2D curve is shared with the space curve, which gives both the same parameter range. Side
    // 2 serves only when side 1 has no curve.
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

void MbSurfaceIntersectionCurve::Explore(double t, MbCartPoint3D& p, MbVector3D& d1, MbVector3D* d2) const {
    if (space_) return space_->Explore(t, p, d1, d2);
    p = MbCartPoint3D(), d1 = MbVector3D();
    if (d2) *d2 = MbVector3D();
}

bool MbSurfaceIntersectionCurve::NearPointProjection(const MbCartPoint3D& p, double& t, bool ext) const {
    return space_ && space_->NearPointProjection(p, t, ext);
}

void MbSurfaceIntersectionCurve::Transform(const MbMatrix3D& m) {
    // Moved duplicates; both sides on one surface stay on one surface.
    MbSurface* moved1 = surface1_->Duplicate();
    moved1->Transform(m);
    MbSurface* moved2 = moved1;
    // One shared surface must give one moved surface, or the two sides would no longer be the same
    // object. The 2D curves need no change, since a moved surface keeps its parameters.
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
            // The space curve made by CreateSpaceCrv holds this same 2D curve. Inverting it in
            // place would turn the space curve too, and the step below would then turn it back.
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
    // Build kind -1 gives the first side's curve whatever sameSense says.
    if (on1 && on2) return buildKind_ == -1 || sameSense ? curve1_ : curve2_;
    if (on1) return curve1_;
    if (on2) return curve2_;
    return nullptr;
}

void MbSurfaceIntersectionCurve::ChangeSurface(bool first, const MbSurface& surface) {
    const MbSurface*& side = first ? surface1_ : surface2_;
    const MbSurface* old = side;
    // Referenced before the old one is released, so the surface survives when it is the one
    // already held.
    side = AddRefItem(&surface);
    ReleaseItem(old);
}

MbSurfaceIntersectionCurve* MbSurfaceIntersectionCurve::Trimmed(const MbCartPoint3D& b,
                                                                const MbCartPoint3D& e, bool sense) const {
    if (!space_) return nullptr;
    double t1 = 0.0, t2 = 0.0;
    if (!space_->NearPointProjection(b, t1, false) || !space_->NearPointProjection(e, t2, false))
        return nullptr;
    // Along the curve the end lies after the start (on a closed curve across the seam).
    const double period = space_->IsClosed() ? space_->GetTMax() - space_->GetTMin() : 0.0;
    // On a closed curve over 0 to 10, b at 8 and e at 3 give t2 = 13, and the piece runs from 8 to
    // 13. Equal parameters give the whole turn. On an open curve period is 0, and the order of b
    // and e alone sets the direction.
    if (sense && t2 <= t1 && period > 0.0) t2 += period;
    // With b at 3 and e at 8, t2 becomes -2: the piece is cut over -2 to 3 and inverted below.
    if (!sense && t2 >= t1 && period > 0.0) t2 -= period;
    const double lo = std::min(t1, t2), hi = std::max(t1, t2);
    if (!(hi - lo > Math3D::paramEpsilon)) return nullptr;
    // The pieces keep the parameters: NURBS forms of the space curve and of each 2D curve.
    MbNurbs3D* space = NurbsCurveOf(*space_, lo, hi);
    MbNurbs* c1 = nullptr;
    MbNurbs* c2 = nullptr;
    bool ok = space != nullptr;
    // Each new NURBS is stored before it is filled, so the clean-up at the end finds it even when
    // its conversion fails. A missing 2D curve is no failure.
    for (auto [from, to] : {std::pair{curve1_, &c1}, std::pair{curve2_, &c2}})
        if (ok && from) {
            *to = new MbNurbs();
            ok = NurbsCurveOf(*from, lo, hi, **to);
        }
    auto* result = ok ? new MbSurfaceIntersectionCurve(*surface1_, *surface2_) : nullptr;
    if (result) {
        // The cut runs from lo to hi. A descending part is turned in space and in both parameter
        // planes together, or equal parameters would stop meaning the same point.
        if ((t2 < t1) && space) {
            space->Inverse();
            for (MbNurbs* c : {c1, c2})
                if (c) c->Inverse();
        }
        if (!result->Init(*space, c1, c2, buildKind_)) {
            delete result;
            result = nullptr;
        }
    }
    // Init takes a reference on each curve it accepts, so a count of zero marks a piece that
    // nobody holds after a failure.
    for (MbCurve* c : {static_cast<MbCurve*>(c1), static_cast<MbCurve*>(c2)})
        if (c && c->GetUseCount() == 0) delete c;
    if (space && space->GetUseCount() == 0) delete space;
    return result;
}
