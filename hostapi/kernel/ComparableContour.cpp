/*
 * Carries segment names from old contours to new ones by comparing geometry alone. CompareContours
 * takes each new segment through the old contours in order, and the first old segment that Matches
 * accepts supplies the name. Matches accepts only two line segments or two arcs, so a segment of
 * another type keeps the name it was added with.
 */
#include "hostapi/kernel/ComparableContour.h"

#include "hostapi/kernel/Math3D.h"
#include "hostapi/kernel/MbArc.h"
#include "hostapi/kernel/MbLine.h"

#include <algorithm>
#include <cmath>

namespace {

// Whether two segments lie on one line and overlap by more than a point.
bool SameLine(const MbLineSegment& a, const MbLineSegment& b) {
    const MbVector d = a.GetPoint2() - a.GetPoint1();
    const double length = d.Length();
    // Guards the division below; a degenerate b needs no such test, as its overlap cannot exceed
    // the tolerance.
    if (length < Math::LengthEps) return false;
    const MbVector u = d * (1.0 / length);
    // With u of unit length, the cross product's magnitude is the distance from a's line.
    auto offset = [&](const MbCartPoint& p) { return std::fabs(u | (p - a.GetPoint1())); };
    if (offset(b.GetPoint1()) > Math::LengthEps || offset(b.GetPoint2()) > Math::LengthEps) return false;
    auto along = [&](const MbCartPoint& p) { return (p - a.GetPoint1()).x * u.x + (p - a.GetPoint1()).y * u.y; };
    const double b1 = std::min(along(b.GetPoint1()), along(b.GetPoint2()));
    const double b2 = std::max(along(b.GetPoint1()), along(b.GetPoint2()));
    // For a of length 10, b spanning 8 to 15 overlaps by 2; b spanning 10 to 15 gives 0 and fails.
    return std::min(length, b2) - std::max(0.0, b1) > Math::LengthEps;
}

bool SameCircle(const MbArc& a, const MbArc& b) {
    return a.GetCentre().DistanceToPoint(b.GetCentre()) < Math::LengthEps &&
           std::fabs(a.GetAxisA().Length() - b.GetAxisA().Length()) < Math::LengthEps;
}

bool Matches(const MbCurve& a, const MbCurve& b) {
    // Equal types make the casts below valid.
    if (a.IsA() != b.IsA()) return false;
    if (a.IsA() == pt_LineSegment) return SameLine(static_cast<const MbLineSegment&>(a), static_cast<const MbLineSegment&>(b));
    if (a.IsA() == pt_Arc) return SameCircle(static_cast<const MbArc&>(a), static_cast<const MbArc&>(b));
    return false;
}

} // namespace

void ComparableContour::Add(MbCurve& segment, uint32_t name) {
    // Both appends must stay paired: names are looked up by segment index.
    AddSegment(segment);
    segmentNames_.push_back(name);
}

void CompareContours(const ArrContours& old, const ArrContours& fresh, bool) {
    auto oldName = [&](const MbCurve& segment, uint32_t& name) {
        for (const ComparableContour* o : old)
            for (std::size_t k = 0; k < o->GetSegmentsCount(); ++k)
                if (Matches(*o->GetSegment(k), segment)) {
                    name = o->GetName(k);
                    return true;
                }
        return false;
    };
    for (ComparableContour* n : fresh)
        for (std::size_t i = 0; i < n->GetSegmentsCount(); ++i) {
            uint32_t name = 0;
            if (oldName(*n->GetSegment(i), name)) n->SetName(i, name);
        }
}
