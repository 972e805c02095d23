/*
 * Maps lines and segments of space and finds the parameter of the point nearest to a given one.
 * Both projections take the foot on the unbounded line from Foot, then clamp it to the curve's own
 * range unless ext is set.
 */
#include "hostapi/kernel/MbLine3D.h"

#include <algorithm>

namespace {

double LineLimit(const MbVector3D& direction) {
    double len = direction.Length();
    // Dividing by the length keeps the ends at distance lengthMax from the origin: a direction of
    // length 2 gives lengthMax / 2. A zero direction must not be divided by.
    return len > 0.0 ? Math3D::lengthMax / len : Math3D::lengthMax;
}

// The parameter of the foot of p on the line origin + t d.
double Foot(const MbCartPoint3D& origin, const MbVector3D& d, const MbCartPoint3D& p) {
    double len2 = d.Length2();
    // With origin 0, d = (2, 0, 0) and p = (6, 5, 0) this is 12 / 4 = 3. A zero d gives 0, the
    // origin itself.
    return len2 > 0.0 ? ((p - origin) * d) / len2 : 0.0;
}

} // namespace

double MbLine3D::GetTMin() const {
    return -LineLimit(direction_);
}
double MbLine3D::GetTMax() const {
    return LineLimit(direction_);
}

void MbLine3D::Transform(const MbMatrix3D& m) {
    origin_.Transform(m);
    direction_.Transform(m);
}

bool MbLine3D::NearPointProjection(const MbCartPoint3D& p, double& t, bool ext) const {
    t = Foot(origin_, direction_, p);
    if (!ext) t = std::clamp(t, GetTMin(), GetTMax());
    return true;
}

void MbLineSegment3D::Transform(const MbMatrix3D& m) {
    point1_.Transform(m);
    point2_.Transform(m);
}

bool MbLineSegment3D::NearPointProjection(const MbCartPoint3D& p, double& t, bool ext) const {
    t = Foot(point1_, point2_ - point1_, p);
    if (!ext) t = std::clamp(t, 0.0, 1.0);
    return true;
}
