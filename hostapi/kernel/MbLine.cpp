/*
 * Gives straight curves their limits, transforms and trimming; both kinds trim to a new segment
 * with its own range [0, 1].
 */
#include "hostapi/kernel/MbLine.h"

#include <cmath>

namespace {

double LineLimit(const MbVector& direction) {
    double len = direction.Length();
    // A direction of length 2 halves the limit, keeping the end lengthMax from the origin; the
    // test avoids dividing by zero.
    return len > 0.0 ? Math3D::lengthMax / len : Math3D::lengthMax;
}

// The segment from the point at t1 to the point at t2 (a straight curve's direction follows t2 - t1).
MbCurve* StraightPart(const MbCurve& c, double t1, double t2) {
    // Callers of Trimmed must expect null for such a short range; t1 > t2 is valid and gives a
    // reversed segment.
    if (std::fabs(t2 - t1) < Math3D::paramEpsilon) return nullptr;
    MbCartPoint p1, p2;
    c.PointOn(t1, p1);
    c.PointOn(t2, p2);
    return new MbLineSegment(p1, p2);
}

} // namespace

double MbLine::GetTMin() const {
    return -LineLimit(direction_);
}
double MbLine::GetTMax() const {
    return LineLimit(direction_);
}

void MbLine::Transform(const MbMatrix& m) {
    origin_.Transform(m);
    direction_.Transform(m);
}

MbCurve* MbLine::Trimmed(double t1, double t2, int) const {
    return StraightPart(*this, t1, t2);
}

void MbLineSegment::Transform(const MbMatrix& m) {
    point1_.Transform(m);
    point2_.Transform(m);
}

MbCurve* MbLineSegment::Trimmed(double t1, double t2, int) const {
    return StraightPart(*this, t1, t2);
}
