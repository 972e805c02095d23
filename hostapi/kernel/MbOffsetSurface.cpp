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

void MbOffsetSurface::PointOn(double u, double v, MbCartPoint3D& p) const {
    MbVector3D n;
    base_->PointOn(u, v, p);
    base_->Normal(u, v, n);
    p += n * distance_;
}

// n = Su x Sv, N = n / |n|: N' = (n' - N (N . n')) / |n|.
MbVector3D MbOffsetSurface::NormalDer(double u, double v, bool alongU) const {
    MbVector3D su, sv, s2a, s2b;
    base_->DeriveU(u, v, su);
    base_->DeriveV(u, v, sv);
    base_->DeriveUV(u, v, s2b);
    if (alongU)
        base_->DeriveUU(u, v, s2a);
    else
        base_->DeriveVV(u, v, s2a);
    const MbVector3D n = su | sv;
    const double len = n.Length();
    if (!(len > Math3D::absEpsilon)) return MbVector3D();
    const MbVector3D dn = alongU ? (s2a | sv) + (su | s2b) : (s2b | sv) + (su | s2a);
    const MbVector3D unit = n / len;
    return (dn - unit * (unit * dn)) / len;
}

MbVector3D MbOffsetSurface::FirstDer(double u, double v, bool alongU) const {
    MbVector3D d;
    if (alongU)
        base_->DeriveU(u, v, d);
    else
        base_->DeriveV(u, v, d);
    return d + NormalDer(u, v, alongU) * distance_;
}

void MbOffsetSurface::DeriveU(double u, double v, MbVector3D& d) const {
    d = FirstDer(u, v, true);
}

void MbOffsetSurface::DeriveV(double u, double v, MbVector3D& d) const {
    d = FirstDer(u, v, false);
}

void MbOffsetSurface::DeriveUU(double u, double v, MbVector3D& d) const {
    const double h = kStep * std::max(1.0, GetUMax() - GetUMin());
    d = (FirstDer(u + h, v, true) - FirstDer(u - h, v, true)) / (2.0 * h);
}

void MbOffsetSurface::DeriveVV(double u, double v, MbVector3D& d) const {
    const double h = kStep * std::max(1.0, GetVMax() - GetVMin());
    d = (FirstDer(u, v + h, false) - FirstDer(u, v - h, false)) / (2.0 * h);
}

void MbOffsetSurface::DeriveUV(double u, double v, MbVector3D& d) const {
    const double h = kStep * std::max(1.0, GetVMax() - GetVMin());
    d = (FirstDer(u, v + h, true) - FirstDer(u, v - h, true)) / (2.0 * h);
}

void MbOffsetSurface::Transform(const MbMatrix3D& m) {
    MbSurface* moved = base_->Duplicate();
    moved->Transform(m);
    ReleaseItem(base_);
    base_ = AddRefItem(moved);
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
