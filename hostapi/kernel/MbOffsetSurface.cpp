/*
 * Evaluates a surface lying at a constant distance from a base surface. FirstDers is the core: it
 * gets the base's point and its first and second derivatives in one Explore call and adds the
 * turning of the normal to the base's tangents. Beside calls it a small step to each side, and the
 * second derivatives are differences of those results. Nothing is cached, so each evaluation
 * follows the base as it is at that moment.
 */
#include "hostapi/kernel/MbOffsetSurface.h"

#include "hostapi/kernel/MbSurfaceCurve.h"

#include <cmath>

namespace {

// Relative step of the central differences of the second derivatives.
constexpr double kStep = 1.0e-5;

} // namespace

MbOffsetSurface::MbOffsetSurface(const MbSurface& base, double distance, bool same)
    : base_(AddRefItem(same ? const_cast<MbSurface*>(&base) : base.Duplicate())), distance_(distance) {}

MbOffsetSurface::MbOffsetSurface(const MbOffsetSurface& other)
    : MbSurface(other), base_(AddRefItem(other.base_->Duplicate())), distance_(other.distance_) {}

MbOffsetSurface::~MbOffsetSurface() {
    ReleaseItem(base_);
}

// The normal comes from the base's own Normal, so this point and the one from FirstDers agree even
// where the base's tangents are parallel or zero.
void MbOffsetSurface::PointOn(double u, double v, MbCartPoint3D& p) const {
    MbVector3D n;
    base_->PointOn(u, v, p);
    base_->Normal(u, v, n);
    p += n * distance_;
}

// n = Su x Sv, N = n / |n|: N' = (n' - N (N . n')) / |n|.
void MbOffsetSurface::FirstDers(double u, double v, MbCartPoint3D* p, MbVector3D& du, MbVector3D& dv) const {
    MbCartPoint3D b;
    MbVector3D d[5];
    base_->Explore(u, v, b, d);
    const MbVector3D &su = d[0], &sv = d[1], &suu = d[2], &suv = d[3], &svv = d[4];
    du = su, dv = sv;
    const MbVector3D n = su | sv;
    const double len = n.Length();
    // Where the cross product vanishes, as at a pole, the division below has no meaning, and du
    // and dv stay the base's own tangents.
    if (len > Math3D::absEpsilon) {
        const MbVector3D unit = n / len;
        // A unit vector can only change across itself, so the part of dn along unit is taken out.
        // On a sphere of radius 5 with outward normal the turn along u is su / 5, and distance 2
        // gives du = 1.4 su.
        const auto turn = [&](const MbVector3D& dn) { return (dn - unit * (unit * dn)) / len; };
        du = su + turn((suu | sv) + (su | suv)) * distance_;
        dv = sv + turn((suv | sv) + (su | svv)) * distance_;
    }
    if (!p) return;
    MbVector3D normal;
    base_->Normal(u, v, normal);
    *p = b + normal * distance_;
}

void MbOffsetSurface::DeriveU(double u, double v, MbVector3D& d) const {
    MbVector3D dv;
    FirstDers(u, v, nullptr, d, dv);
}

void MbOffsetSurface::DeriveV(double u, double v, MbVector3D& d) const {
    MbVector3D du;
    FirstDers(u, v, nullptr, du, d);
}

// The first derivatives a step to each side of (u, v) across u (alongU) or v; returns the step.
double MbOffsetSurface::Beside(double u, double v, bool alongU, MbVector3D plus[2], MbVector3D minus[2]) const {
    // The step grows with the range but not below kStep: a range of 200 gives 0.002, a range of
    // 0.5 gives 0.00001. Index 0 of plus and minus holds the u derivative, index 1 the v
    // derivative.
    const double h = kStep * std::max(1.0, alongU ? GetUMax() - GetUMin() : GetVMax() - GetVMin());
    FirstDers(alongU ? u + h : u, alongU ? v : v + h, nullptr, plus[0], plus[1]);
    FirstDers(alongU ? u - h : u, alongU ? v : v - h, nullptr, minus[0], minus[1]);
    return h;
}

// The second derivatives are central differences of the first, across u for Suu and across v for
// Suv and Svv.
void MbOffsetSurface::DeriveUU(double u, double v, MbVector3D& d) const {
    MbVector3D plus[2], minus[2];
    const double h = Beside(u, v, true, plus, minus);
    d = (plus[0] - minus[0]) / (2.0 * h);
}

void MbOffsetSurface::DeriveVV(double u, double v, MbVector3D& d) const {
    MbVector3D plus[2], minus[2];
    const double h = Beside(u, v, false, plus, minus);
    d = (plus[1] - minus[1]) / (2.0 * h);
}

void MbOffsetSurface::DeriveUV(double u, double v, MbVector3D& d) const {
    MbVector3D plus[2], minus[2];
    const double h = Beside(u, v, false, plus, minus);
    d = (plus[0] - minus[0]) / (2.0 * h);
}

void MbOffsetSurface::Explore(double u, double v, MbCartPoint3D& p, MbVector3D d[5], bool second) const {
    FirstDers(u, v, &p, d[0], d[1]);
    if (!second) return;
    // The step across v serves both Suv and Svv, so five FirstDers calls fill everything, with the
    // same formulas as the single Derive methods. Without second, d[2] to d[4] are left untouched.
    MbVector3D uPlus[2], uMinus[2], vPlus[2], vMinus[2];
    const double hu = Beside(u, v, true, uPlus, uMinus), hv = Beside(u, v, false, vPlus, vMinus);
    d[2] = (uPlus[0] - uMinus[0]) / (2.0 * hu);
    d[3] = (vPlus[0] - vMinus[0]) / (2.0 * hv);
    d[4] = (vPlus[1] - vMinus[1]) / (2.0 * hv);
}

void MbOffsetSurface::Transform(const MbMatrix3D& m) {
    // The base is replaced by a mapped duplicate, so other holders of the old one see no change.
    MbSurface* moved = base_->Duplicate();
    moved->Transform(m);
    ReleaseItem(base_);
    base_ = AddRefItem(moved);
    // The cube root of the volume factor is the length factor of a uniform scale: scaling by 2 has
    // determinant 8 and doubles the distance.
    distance_ *= std::cbrt(std::fabs(m.Determinant3()));
}

bool MbOffsetSurface::GetPoleUMin() const {
    return base_->GetPoleUMin() && EdgeCollapses(*this, true, false);
}

bool MbOffsetSurface::GetPoleUMax() const {
    return base_->GetPoleUMax() && EdgeCollapses(*this, true, true);
}

bool MbOffsetSurface::GetPoleVMin() const {
    return base_->GetPoleVMin() && EdgeCollapses(*this, false, false);
}

bool MbOffsetSurface::GetPoleVMax() const {
    return base_->GetPoleVMax() && EdgeCollapses(*this, false, true);
}
