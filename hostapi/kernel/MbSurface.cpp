/*
 * Supplies the behaviour a surface kind inherits unless it overrides it, built on the virtual
 * point, derivative and range calls. Normal works from Explore and retries at a nearby point where
 * the cross product vanishes, while IsSame relies on NearPointProjection, by default a global
 * search. A kind that overrides either call therefore also changes what Normal or IsSame computes.
 */
#include "hostapi/kernel/MbSurface.h"

#include "hostapi/kernel/NearPoint.h"

#include <algorithm>
#include <cmath>

namespace {

// Relative step towards the middle of the range where the normal degenerates.
constexpr double kPoleShift = 1.0e-7;

// On the range [0, 2] the value 0 becomes 2e-7 and 2 becomes 2 - 2e-7, so either end moves inside;
// the exact middle steps down.
double Toward(double value, double lo, double hi) {
    double mid = 0.5 * (lo + hi);
    return value + (mid > value ? 1.0 : -1.0) * kPoleShift * (hi - lo);
}

} // namespace

void MbSurface::Explore(double u, double v, MbCartPoint3D& p, MbVector3D d[5], bool second) const {
    PointOn(u, v, p);
    DeriveU(u, v, d[0]);
    DeriveV(u, v, d[1]);
    if (!second) return;
    DeriveUU(u, v, d[2]);
    DeriveUV(u, v, d[3]);
    DeriveVV(u, v, d[4]);
}

void MbSurface::Normal(double u, double v, MbVector3D& n) const {
    MbCartPoint3D p;
    MbVector3D d[5];
    Explore(u, v, p, d, false);
    MbVector3D du = d[0], dv = d[1];
    n = du | dv;
    double scale = du.Length() * dv.Length();
    // The cross product's length is scale times the sine of the angle between the derivatives, so
    // the test does not depend on their size.
    if (n.Length() > Math3D::angleEpsilon * scale && scale > 0.0) {
        n.Normalize();
        return;
    }
    // Step off the degenerate point across the collapsed direction only (at a pole DeriveU vanishes
    // and the step is in v); with two parallel derivatives step in both.
    const double lu = du.Length(), lv = dv.Length();
    const bool uCollapsed = lu <= Math3D::absEpsilon * (1 + lv),
               vCollapsed = lv <= Math3D::absEpsilon * (1 + lu);
    double u1 = u, v1 = v;
    if (uCollapsed || !vCollapsed) v1 = Toward(v, GetVMin(), GetVMax());
    if (vCollapsed || !uCollapsed) u1 = Toward(u, GetUMin(), GetUMax());
    DeriveU(u1, v1, du);
    DeriveV(u1, v1, dv);
    n = du | dv;
    n.Normalize();
}

void MbSurface::Move(const MbVector3D& v) {
    MbMatrix3D m;
    Transform(m.Move(v));
}

bool MbSurface::NearPointProjection(const MbCartPoint3D& p, double& u, double& v, bool ext) const {
    return NearestPointOn(*this, p, u, v, ext);
}

// Both directions are needed, since a small patch lying on a larger surface would pass one of
// them. Each pass projects 6 x 6 points, range ends included.
bool MbSurface::IsSame(const MbSurface& other, double accuracy) const {
    constexpr int samples = 5;
    for (const MbSurface* a : {this, &other}) {
        const MbSurface* b = a == this ? &other : this;
        for (int i = 0; i <= samples; ++i)
            for (int j = 0; j <= samples; ++j) {
                MbCartPoint3D p, q;
                a->PointOn(a->GetUMin() + (a->GetUMax() - a->GetUMin()) * i / samples,
                           a->GetVMin() + (a->GetVMax() - a->GetVMin()) * j / samples, p);
                double u = 0.0, v = 0.0;
                b->NearPointProjection(p, u, v, false);
                b->PointOn(u, v, q);
                if (p.DistanceToPoint(q) > accuracy) return false;
            }
    }
    return true;
}

void NormalizeParamRegSrf(const MbSurface& surface, double uRange[2], double vRange[2]) {
    uRange[0] = surface.GetUMin();
    uRange[1] = surface.GetUMax();
    vRange[0] = surface.GetVMin();
    vRange[1] = surface.GetVMax();
}
