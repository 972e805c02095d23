/*
 * Evaluates the ruled surface from the blend's contact curve and the spine, both read afresh on
 * each call, so nothing is cached that a transformed blend could leave stale. This surface's u is
 * the blend's v, and Across supplies the fixed blend u of the chosen contact.
 */
#include "hostapi/kernel/MbBlendBound.h"

#include <cmath>

// The blend is shared here, while the copy constructor duplicates it. A nonzero boundary counts as
// 1.
MbBlendBound::MbBlendBound(const MbBlendedEdge& blend, int boundary)
    : blend_(AddRefItem(const_cast<MbBlendedEdge*>(&blend))), boundary_(boundary == 0 ? 0 : 1) {}

MbBlendBound::MbBlendBound(const MbBlendBound& other)
    : MbSurface(other), blend_(AddRefItem(static_cast<MbBlendedEdge*>(other.blend_->Duplicate()))),
      boundary_(other.boundary_) {}

MbBlendBound::~MbBlendBound() {
    ReleaseItem(blend_);
}

// The first contact lies at the blend's u of no turn, the second at its other end.
double MbBlendBound::Across() const {
    // The end nearer zero is the first contact: for a range of [-1.5, 0], boundary 0 gives 0 and
    // boundary 1 gives -1.5.
    const double low = blend_->GetUMin(), high = blend_->GetUMax();
    const bool zeroLow = std::fabs(low) <= std::fabs(high);
    return (boundary_ == 0) == zeroLow ? low : high;
}

void MbBlendBound::PointOn(double u, double v, MbCartPoint3D& p) const {
    MbCartPoint3D contact, centre;
    blend_->PointOn(Across(), u, contact);
    blend_->GetPipe().GetSpine().PointOn(u, centre);
    p = contact + MbVector3D(centre, contact) * (v / blend_->GetRadius(boundary_));
}

void MbBlendBound::DeriveU(double u, double v, MbVector3D& d) const {
    MbVector3D contact, centre;
    blend_->DeriveV(Across(), u, contact);
    blend_->GetPipe().GetSpine().FirstDer(u, centre);
    const double k = v / blend_->GetRadius(boundary_);
    // With k = v / r the point is P (1 + k) - C k, and k does not depend on u, so the same weights
    // serve the first and second u derivatives.
    d = contact * (1.0 + k) - centre * k;
}

void MbBlendBound::DeriveV(double u, double, MbVector3D& d) const {
    MbCartPoint3D contact, centre;
    blend_->PointOn(Across(), u, contact);
    blend_->GetPipe().GetSpine().PointOn(u, centre);
    d = MbVector3D(centre, contact) / blend_->GetRadius(boundary_);
}

void MbBlendBound::DeriveUU(double u, double v, MbVector3D& d) const {
    MbVector3D contact, centre;
    blend_->DeriveVV(Across(), u, contact);
    blend_->GetPipe().GetSpine().SecondDer(u, centre);
    const double k = v / blend_->GetRadius(boundary_);
    d = contact * (1.0 + k) - centre * k;
}

// The derivatives above from one look at the blend along its contact and one at the spine.
void MbBlendBound::Explore(double u, double v, MbCartPoint3D& p, MbVector3D d[5], bool second) const {
    MbCartPoint3D contact, centre;
    MbVector3D along[5], c1, c2;
    // The blend's derivatives in its v, along[1] and along[4], are the ones in u here.
    blend_->Explore(Across(), u, contact, along, second);
    blend_->GetPipe().GetSpine().Explore(u, centre, c1, second ? &c2 : nullptr);
    const double r = blend_->GetRadius(boundary_), k = v / r;
    p = contact + MbVector3D(centre, contact) * k;
    d[0] = along[1] * (1.0 + k) - c1 * k;
    d[1] = MbVector3D(centre, contact) / r;
    // Without second, d[2] to d[4] are left unwritten.
    if (!second) return;
    d[2] = along[4] * (1.0 + k) - c2 * k;
    d[3] = (along[1] - c1) / r;
    d[4] = MbVector3D();
}

void MbBlendBound::DeriveUV(double u, double, MbVector3D& d) const {
    MbVector3D contact, centre;
    blend_->DeriveV(Across(), u, contact);
    blend_->GetPipe().GetSpine().FirstDer(u, centre);
    d = (contact - centre) / blend_->GetRadius(boundary_);
}
