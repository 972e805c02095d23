/*
 * Represents a space curve as a parameter-plane curve mapped through a surface, and builds
 * iso-parameter curves of surfaces. Evaluation takes (u, v) from the plane curve, then the point
 * and derivatives from the surface, joined by the chain rule. The object holds one counted
 * reference on each of the two, and edits swap in a changed copy instead of altering a shared
 * object. The iso-curve builder picks an exact space curve where the surface kind offers one and
 * otherwise falls back on a straight parameter line on the surface.
 */
#include "hostapi/kernel/MbSurfaceCurve.h"

#include "hostapi/kernel/MbNurbs.h"
#include "hostapi/kernel/MbNurbs3D.h"
#include "hostapi/kernel/MbSplineSurface.h"
#include "hostapi/kernel/MbSweptSurface.h"

// With same true the given curve itself is shared and counted; otherwise a private duplicate is
// held. The surface is shared either way.
MbSurfaceCurve::MbSurfaceCurve(const MbSurface& surface, const MbCurve& curve, bool same)
    : surface_(AddRefItem(&surface)),
      curve_(AddRefItem(same ? const_cast<MbCurve*>(&curve) : curve.Duplicate())) {}

MbSurfaceCurve::MbSurfaceCurve(const MbSurfaceCurve& other)
    : MbCurve3D(other), surface_(AddRefItem(other.surface_)), curve_(AddRefItem(other.curve_->Duplicate())) {}

MbSurfaceCurve::~MbSurfaceCurve() {
    ReleaseItem(surface_);
    ReleaseItem(curve_);
}

// A plane curve can be open while its image closes: a line from u = 0 to u = 2 pi on a cylinder at
// constant v ends where it began, so the end points are compared in space too.
bool MbSurfaceCurve::IsClosed() const {
    if (curve_->IsClosed()) return true;
    MbCartPoint3D a, b;
    PointOn(GetTMin(), a);
    PointOn(GetTMax(), b);
    return a.DistanceToPoint(b) < Math3D::lengthEpsilon;
}

void MbSurfaceCurve::PointOn(double t, MbCartPoint3D& p) const {
    MbCartPoint uv;
    curve_->PointOn(t, uv);
    surface_->PointOn(uv.x, uv.y, p);
}

void MbSurfaceCurve::FirstDer(double t, MbVector3D& d) const {
    MbCartPoint3D p;
    Explore(t, p, d, nullptr);
}

void MbSurfaceCurve::SecondDer(double t, MbVector3D& d) const {
    MbCartPoint3D p;
    MbVector3D d1;
    Explore(t, p, d1, &d);
}

// Chain rule: d1 = Su u' + Sv v', and d2 adds the second-order surface terms to Su u'' + Sv v''.
// With u' = 1, v' = 0 and no second derivatives of the plane curve, these reduce to Su and Suu. A
// null d2 skips the second-order work, and s[2..4] must then not be read.
void MbSurfaceCurve::Explore(double t, MbCartPoint3D& p, MbVector3D& d1, MbVector3D* d2) const {
    MbCartPoint uv;
    MbVector c1, c2;
    curve_->PointOn(t, uv);
    curve_->FirstDer(t, c1);
    MbVector3D s[5];
    surface_->Explore(uv.x, uv.y, p, s, d2 != nullptr);
    const MbVector3D &su = s[0], &sv = s[1];
    d1 = su * c1.x + sv * c1.y;
    if (!d2) return;
    curve_->SecondDer(t, c2);
    const MbVector3D &suu = s[2], &suv = s[3], &svv = s[4];
    *d2 = suu * (c1.x * c1.x) + suv * (2.0 * c1.x * c1.y) + svv * (c1.y * c1.y) + su * c2.x + sv * c2.y;
}

// Moves a duplicate, so other holders of the surface stay where they are; the plane curve is kept
// unchanged.
void MbSurfaceCurve::Transform(const MbMatrix3D& m) {
    MbSurface* moved = surface_->Duplicate();
    moved->Transform(m);
    ChangeSurface(*moved);
}

void MbSurfaceCurve::Inverse() {
    // The curve may be shared with its giver (same true in the constructor), so a copy is reversed
    // and then replaces it.
    MbCurve* copy = curve_->Duplicate();
    copy->Inverse();
    ReleaseItem(curve_);
    curve_ = AddRefItem(copy);
}

void MbSurfaceCurve::ChangeSurface(const MbSurface& surface) {
    const MbSurface* old = surface_;
    // The new reference is taken before the old one is released; if both are the same object, the
    // reverse order could destroy it.
    surface_ = AddRefItem(&surface);
    ReleaseItem(old);
}

// Order 2 with knots t1, t1, t2, t2 and unit weights makes the parameter run linearly: from (0, 3)
// to (2, 3) over [0, 2], t = 0.5 gives (0.5, 3). Returns null when Init refuses the data.
MbNurbs* StraightNurbs(const MbCartPoint& a, const MbCartPoint& b, double t1, double t2) {
    SArray<MbCartPoint> pts;
    SArray<double> w, k;
    pts.Add(a), pts.Add(b);
    w.Add(1.0), w.Add(1.0);
    for (double v : {t1, t1, t2, t2}) k.Add(v);
    auto* line = new MbNurbs();
    if (!line->Init(2, false, pts, w, k)) {
        delete line;
        return nullptr;
    }
    return line;
}

namespace {

// The exact piece [t1, t2] of a curve kept by a surface: a NURBS piece or a trimmed curve.
MbCurve3D* CurvePiece(const MbCurve3D& curve, double t1, double t2) {
    if (curve.IsA() == st_Nurbs3D) return curve.Trimmed(t1, t2, 1);
    if (std::fabs(curve.GetTMin() - t1) < Math3D::paramEpsilon &&
        std::fabs(curve.GetTMax() - t2) < Math3D::paramEpsilon)
        return curve.Duplicate();
    return curve.Trimmed(t1, t2, 1);
}

MbCurve3D* IsoCurve(const MbSurface& s, bool alongU, double fixed, double t1, double t2) {
    // Written as a negation so that a NaN limit is refused along with an empty or reversed range.
    if (!(t2 > t1)) return nullptr;
    switch (s.IsA()) {
    case st_SplineSurface: {
        const auto& spline = static_cast<const MbSplineSurface&>(s);
        MbNurbs3D* iso = alongU ? spline.CurveU(fixed) : spline.CurveV(fixed);
        if (!iso) return nullptr;
        MbCurve3D* piece = CurvePiece(*iso, t1, t2);
        delete iso;
        return piece;
    }
    case st_RevolutionSurface: {
        const auto& rev = static_cast<const MbRevolutionSurface&>(s);
        // Here u runs along the profile and v is the rotation, so only curves along u are rotated
        // profiles; the others take the parameter-line route at the end.
        if (!alongU) break;
        MbCurve3D* profile = rev.GetProfile().Duplicate();
        profile->Transform(rev.Rotation(fixed));
        MbCurve3D* piece = CurvePiece(*profile, t1, t2);
        ReleaseItem(profile);
        return piece;
    }
    case st_ExtrusionSurface:
    case st_ExpansionSurface: {
        const auto& sum = static_cast<const MbExpansionSurface&>(s);
        MbCurve3D* curve = (alongU ? sum.GetCurveA() : sum.GetCurveB()).Duplicate();
        MbCartPoint3D other;
        (alongU ? sum.GetCurveB() : sum.GetCurveA()).PointOn(fixed, other);
        // The surface point is A(u) + B(v) - reference, so fixing one parameter merely shifts the
        // other curve: with the reference at the origin and B(fixed) = (0, 0, 5), curve A moves up
        // by 5.
        curve->Move(other - sum.GetReference());
        MbCurve3D* piece = CurvePiece(*curve, t1, t2);
        ReleaseItem(curve);
        return piece;
    }
    default:
        break;
    }
    // The line's own parameter equals the running surface parameter, so [t1, t2] keeps its meaning
    // on the result.
    MbNurbs* line = alongU ? StraightNurbs(MbCartPoint(t1, fixed), MbCartPoint(t2, fixed), t1, t2)
                           : StraightNurbs(MbCartPoint(fixed, t1), MbCartPoint(fixed, t2), t1, t2);
    if (!line) return nullptr;
    return new MbSurfaceCurve(s, *line, true);
}

} // namespace

MbCurve3D* CurveU(const MbSurface& surface, double v, double u1, double u2) {
    return IsoCurve(surface, true, v, u1, u2);
}

MbCurve3D* CurveV(const MbSurface& surface, double u, double v1, double v2) {
    return IsoCurve(surface, false, u, v1, v2);
}

MbCurve3D* CurveU(const MbSurface& surface, double v) {
    return IsoCurve(surface, true, v, surface.GetUMin(), surface.GetUMax());
}

MbCurve3D* CurveV(const MbSurface& surface, double u) {
    return IsoCurve(surface, false, u, surface.GetVMin(), surface.GetVMax());
}

bool IsDegeneratePoint(const MbSurface& surface, double u, double v) {
    MbVector3D du, dv;
    surface.DeriveU(u, v, du);
    surface.DeriveV(u, v, dv);
    const double lu = du.Length(), lv = dv.Length();
    if (lu < Math3D::lengthEpsilon || lv < Math3D::lengthEpsilon) return true;
    // Catches derivatives that are long enough but parallel, by the sine of the angle between
    // them.
    return (du | dv).Length() <= Math3D::angleEpsilon * lu * lv;
}

// With uEdge the edge lies at an end of u and v runs along it. Nine samples, both ends included,
// are compared with the first; the inner ones tell a closed edge, whose ends also meet, from a
// collapsed one.
bool EdgeCollapses(const MbSurface& surface, bool uEdge, bool maxEnd) {
    constexpr int samples = 9;
    const double fixed = uEdge ? (maxEnd ? surface.GetUMax() : surface.GetUMin())
                               : (maxEnd ? surface.GetVMax() : surface.GetVMin());
    const double lo = uEdge ? surface.GetVMin() : surface.GetUMin();
    const double hi = uEdge ? surface.GetVMax() : surface.GetUMax();
    MbCartPoint3D first;
    for (int i = 0; i < samples; ++i) {
        const double t = lo + (hi - lo) * i / (samples - 1);
        MbCartPoint3D q;
        if (uEdge)
            surface.PointOn(fixed, t, q);
        else
            surface.PointOn(t, fixed, q);
        if (i == 0)
            first = q;
        else if (q.DistanceToPoint(first) >= Math3D::lengthEpsilon)
            return false;
    }
    return true;
}
