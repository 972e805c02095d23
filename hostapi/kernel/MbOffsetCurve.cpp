/*
 * Evaluates a plane curve pushed sideways from a basis curve and keeps the pair consistent under
 * mapping, reversal and trimming. Points and derivatives are worked out from the basis at each
 * call, so the basis, the signed distance and the trim range are the whole state. Transform and
 * Inverse reach the basis through OwnBasis, which has to run before the basis is changed. Trimmed
 * relies on that to share the basis freely, and Simplified replaces the offset by a plain line,
 * segment or arc where one fits.
 */
#include "hostapi/kernel/MbOffsetCurve.h"

#include "hostapi/kernel/MbArc.h"
#include "hostapi/kernel/MbLine.h"

#include <cmath>

namespace {

// The unit normal left of a direction; zero where there is none.
MbVector LeftNormal(const MbVector& d) {
    MbVector n(-d.y, d.x);
    n.Normalize();
    return n;
}

} // namespace

MbOffsetCurve::MbOffsetCurve(const MbCurve& basis, double distance, bool same)
    : basis_(AddRefItem(same ? const_cast<MbCurve*>(&basis) : basis.Duplicate())), distance_(distance),
      trimmed_(false), t1_(basis.GetTMin()), t2_(basis.GetTMax()) {}

MbOffsetCurve::MbOffsetCurve(const MbCurve& basis, double distance, double t1, double t2, bool same)
    : basis_(AddRefItem(same ? const_cast<MbCurve*>(&basis) : basis.Duplicate())), distance_(distance),
      trimmed_(true), t1_(std::min(t1, t2)), t2_(std::max(t1, t2)) {}

MbOffsetCurve::MbOffsetCurve(const MbOffsetCurve& other)
    : MbCurve(other), basis_(AddRefItem(other.basis_->Duplicate())), distance_(other.distance_),
      trimmed_(other.trimmed_), t1_(other.t1_), t2_(other.t2_) {}

MbOffsetCurve::~MbOffsetCurve() {
    ReleaseItem(basis_);
}

// Copy on write: a use count above one means that another holder would see the change. The
// duplicate is taken before the old reference is dropped, because the old basis is its source.
MbCurve& MbOffsetCurve::OwnBasis() {
    if (basis_->GetUseCount() > 1) {
        MbCurve* copy = AddRefItem(basis_->Duplicate());
        ReleaseItem(basis_);
        basis_ = copy;
    }
    return *basis_;
}

bool MbOffsetCurve::IsClosed() const {
    if (!basis_->IsClosed()) return false;
    return !trimmed_ || t2_ - t1_ >= basis_->GetTMax() - basis_->GetTMin() - Math3D::paramEpsilon;
}

void MbOffsetCurve::PointOn(double t, MbCartPoint& p) const {
    MbVector d;
    basis_->PointOn(t, p);
    basis_->FirstDer(t, d);
    p = p + LeftNormal(d) * distance_;
}

void MbOffsetCurve::FirstDer(double t, MbVector& d) const {
    // N' = J T', T' = (B'' - T (T . B'')) / |B'|, J the quarter turn.
    MbVector d1, d2;
    basis_->FirstDer(t, d1);
    basis_->SecondDer(t, d2);
    const double length = d1.Length();
    d = d1;
    if (length <= 0.0) return;
    // On a counter-clockwise circle of radius 5 at angle 0, d1 is (0, 5) and d2 is (-5, 0), so
    // turn is (-1, 0) and a distance of 2 gives d = (0, 3), the speed on radius 3.
    const MbVector tangent = d1 * (1.0 / length);
    const MbVector turn = (d2 - tangent * (tangent * d2)) * (1.0 / length);
    d = d1 + MbVector(-turn.y, turn.x) * distance_;
}

void MbOffsetCurve::SecondDer(double t, MbVector& d) const {
    const double h = 1.0e-5 * std::max(1.0, GetTMax() - GetTMin());
    MbVector before, after;
    FirstDer(t - h, before);
    FirstDer(t + h, after);
    d = (after - before) * (0.5 / h);
}

void MbOffsetCurve::Transform(const MbMatrix& m) {
    OwnBasis().Transform(m);
    // The signed area factor: a uniform scale by 2 gives 4 and doubles the distance; with a mirror
    // added it gives -4 and multiplies the distance by -2.
    const double area = m.El(0, 0) * m.El(1, 1) - m.El(0, 1) * m.El(1, 0);
    distance_ *= std::copysign(std::sqrt(std::fabs(area)), area);
}

void MbOffsetCurve::Inverse() {
    // The reversed basis runs t' = tmin' + tmax - t; the normal turns over with it.
    const double tmax = basis_->GetTMax();
    MbCurve& basis = OwnBasis();
    basis.Inverse();
    const double t1 = basis.GetTMin() + tmax - t2_, t2 = basis.GetTMin() + tmax - t1_;
    t1_ = t1, t2_ = t2;
    distance_ = -distance_;
}

MbCurve* MbOffsetCurve::Trimmed(double t1, double t2, int sense) const {
    if (IsPeriodic()) {
        const double period = GetTMax() - GetTMin();
        t2 = sense >= 0 ? t1 + Math3D::PeriodicRun(t2 - t1, period)
                        : t1 - Math3D::PeriodicRun(t1 - t2, period);
    } else if (std::fabs(t2 - t1) < Math3D::paramEpsilon) {
        return nullptr;
    }
    auto* part = new MbOffsetCurve(*basis_, distance_, t1, t2, true);
    // The constructor sorts its limits, so a backward run is turned round here. The part still
    // shares the basis at this point, so Inverse copies it and this curve keeps its direction.
    if (t2 < t1) part->Inverse();
    return part;
}

MbCurve* MbOffsetCurve::Simplified() const {
    const MbCurve& basis = *basis_;
    switch (basis.IsA()) {
    case pt_Line:
    case pt_LineSegment: {
        MbCartPoint origin;
        MbVector d;
        basis.PointOn(0.0, origin);
        basis.FirstDer(0.0, d);
        const MbVector shift = LeftNormal(d) * distance_;
        if (basis.IsA() == pt_LineSegment && !trimmed_) {
            const auto& segment = static_cast<const MbLineSegment&>(basis);
            return new MbLineSegment(segment.GetPoint1() + shift, segment.GetPoint2() + shift);
        }
        return new MbLine(origin + shift, d);
    }
    case pt_Arc: {
        // A circle's offset is the concentric circle, smaller on the side the normal faces.
        const auto& arc = static_cast<const MbArc&>(basis);
        const MbVector &a = arc.GetAxisA(), &b = arc.GetAxisB();
        const double r = a.Length();
        if (!(r > Math3D::lengthEpsilon) || std::fabs(b.Length() - r) > Math3D::lengthEpsilon * r ||
            std::fabs(a * b) > Math3D::angleEpsilon * r * r)
            return nullptr;
        // With radius 5 and distance 2, counter-clockwise axes give k = 0.6 and radius 3,
        // clockwise ones k = 1.4 and radius 7. Scaling both axes by k keeps each point at its
        // parameter.
        const double k = 1.0 - ((a | b) > 0.0 ? distance_ : -distance_) / r;
        if (std::fabs(k) * r < Math3D::lengthEpsilon) return nullptr;
        return new MbArc(arc.GetCentre(), a * k, b * k, GetTMin(), GetTMax());
    }
    default:
        return nullptr;
    }
}
