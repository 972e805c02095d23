/*
 * Places a plane curve in space: each evaluation asks the 2D curve first and then maps the result
 * through the placement. Points take the placement's origin, derivatives only its axes. Mapping in
 * space touches the placement alone, while Inverse changes the 2D curve and therefore copies a
 * shared one first. SpaceCurve looks for an equivalent segment or circle of space.
 */
#include "hostapi/kernel/MbPlaneCurve.h"

#include "hostapi/kernel/MbArc.h"
#include "hostapi/kernel/MbEllipse3D.h"
#include "hostapi/kernel/MbLine.h"
#include "hostapi/kernel/MbLine3D.h"
#include "hostapi/kernel/MbOffsetCurve.h"

#include <cmath>

MbPlaneCurve::MbPlaneCurve(const MbPlacement3D& placement, const MbCurve& curve, bool same)
    : placement_(placement), curve_(AddRefItem(same ? const_cast<MbCurve*>(&curve) : curve.Duplicate())) {}

MbPlaneCurve::MbPlaneCurve(const MbPlaneCurve& other)
    : MbCurve3D(other), placement_(other.placement_), curve_(AddRefItem(other.curve_->Duplicate())) {}

MbPlaneCurve::~MbPlaneCurve() {
    ReleaseItem(curve_);
}

void MbPlaneCurve::PointOn(double t, MbCartPoint3D& p) const {
    MbCartPoint q;
    curve_->PointOn(t, q);
    p = placement_.PointOn(q.x, q.y);
}

void MbPlaneCurve::FirstDer(double t, MbVector3D& d) const {
    MbVector v;
    curve_->FirstDer(t, v);
    d = placement_.VectorOn(v.x, v.y);
}

void MbPlaneCurve::SecondDer(double t, MbVector3D& d) const {
    MbVector v;
    curve_->SecondDer(t, v);
    d = placement_.VectorOn(v.x, v.y);
}

void MbPlaneCurve::Inverse() {
    if (curve_->GetUseCount() > 1) {
        MbCurve* copy = AddRefItem(curve_->Duplicate());
        ReleaseItem(curve_);
        curve_ = copy;
    }
    curve_->Inverse();
}

MbCurve3D* MbPlaneCurve::SpaceCurve() const {
    const MbePlaneType kind = curve_->IsA();
    if (kind == pt_OffsetCurve || kind == pt_TrimmedOffsetCurve) {
        // The reference keeps the simplified curve alive while a temporary plane curve over it is
        // asked again. Simplified gives no offset curve, so this goes one level deep.
        const MbRef<MbCurve> same(static_cast<const MbOffsetCurve&>(*curve_).Simplified());
        return same ? MbPlaneCurve(placement_, *same, true).SpaceCurve() : nullptr;
    }
    if (curve_->IsA() == pt_LineSegment) {
        const auto& segment = static_cast<const MbLineSegment&>(*curve_);
        const MbCartPoint &p = segment.GetPoint1(), &q = segment.GetPoint2();
        return new MbLineSegment3D(placement_.PointOn(p.x, p.y), placement_.PointOn(q.x, q.y));
    }
    if (curve_->IsA() != pt_Arc) return nullptr;
    const auto& arc = static_cast<const MbArc&>(*curve_);
    const MbVector3D a = placement_.VectorOn(arc.GetAxisA().x, arc.GetAxisA().y);
    const MbVector3D b = placement_.VectorOn(arc.GetAxisB().x, arc.GetAxisB().y);
    const double radius = a.Length();
    // Roundness is tested after the mapping, since the placement's axes may differ in length. Arc
    // axes of length 2 on placement axes of lengths 3 and 1 become 6 and 2, which is no circle; on
    // lengths 3 and 3 the radius is 6.
    if (!(radius > Math3D::lengthEpsilon) ||
        std::fabs(b.Length() - radius) > Math3D::lengthEpsilon * radius ||
        std::fabs(a * b) > Math3D::angleEpsilon * radius * radius)
        return nullptr;
    const MbVector3D x = a * (1.0 / radius), y = b * (1.0 / radius);
    const MbCartPoint& c = arc.GetCentre();
    // The third axis is x | y, so it follows the arc's own sense, and a clockwise arc keeps its
    // parameter direction.
    return new MbCircle3D(MbPlacement3D(placement_.PointOn(c.x, c.y), x, y, x | y, false), radius);
}
