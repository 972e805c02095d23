/*
 * Evaluates ellipses, circles and arcs from a placement and two radii, and reverses, transforms
 * and classifies them through those values alone. Circle and arc inherit the point and derivative
 * formulas; the arc adds the end of its range. Projection passes from arc to circle, and on to the
 * general curve's method when the axes are not unit and perpendicular.
 */
#include "hostapi/kernel/MbEllipse3D.h"

#include <algorithm>
#include <cmath>

void MbEllipse3D::PointOn(double t, MbCartPoint3D& p) const {
    p = placement_.origin + placement_.axisX * (a_ * std::cos(t)) + placement_.axisY * (b_ * std::sin(t));
}

void MbEllipse3D::FirstDer(double t, MbVector3D& d) const {
    d = placement_.axisX * (-a_ * std::sin(t)) + placement_.axisY * (b_ * std::cos(t));
}

void MbEllipse3D::SecondDer(double t, MbVector3D& d) const {
    d = placement_.axisX * (-a_ * std::cos(t)) + placement_.axisY * (-b_ * std::sin(t));
}

void MbEllipse3D::Transform(const MbMatrix3D& m) {
    double k = placement_.TransformKeepingScale(m);
    a_ *= k, b_ *= k;
}

void MbEllipse3D::Inverse() {
    placement_.axisY = -placement_.axisY;
    placement_.left = !placement_.left;
}

char MbEllipse3D::CheckType() const {
    char axes = placement_.CheckAxes();
    if (axes == 'I' || std::fabs(a_) < Math3D::lengthEpsilon || std::fabs(b_) < Math3D::lengthEpsilon)
        return 'I';
    // Equal radii mean a circle only on unit perpendicular axes, so the axes are judged first.
    if (axes != 'N') return 'E';
    return std::fabs(std::fabs(a_) - std::fabs(b_)) < Math3D::lengthEpsilon ? 'C' : 'N';
}

MbCircle3D::MbCircle3D(const MbCartPoint3D& p1, const MbCartPoint3D& p2, const MbCartPoint3D& p3)
    : MbEllipse3D(MbPlacement3D(), 0.0, 0.0) {
    MbVector3D u = p2 - p1, v = p3 - p1, n = u | v;
    double n2 = n.Length2();
    placement_.origin = p1;
    // Both radii are still zero here, so collinear or coincident points leave a curve that stays
    // at p1 and reports 'I'.
    if (n2 < Math3D::lengthEpsilon * Math3D::lengthEpsilon) return;
    // Circumcentre of the triangle.
    MbVector3D toCentre = ((n | u) * v.Length2() + (v | n) * u.Length2()) / (2.0 * n2);
    // For (0,0,0), (2,0,0) and (0,2,0): n = (0,0,4), n2 = 16, toCentre = (1,1,0), radius sqrt(2).
    MbCartPoint3D centre = p1 + toCentre;
    placement_ = MbPlacement3D(centre, n, p1 - centre);
    a_ = b_ = toCentre.Length();
}

bool MbCircle3D::NearPointProjection(const MbCartPoint3D& p, double& t, bool ext) const {
    if (placement_.CheckAxes() != 'N') return MbCurve3D::NearPointProjection(p, t, ext);
    MbVector3D v = p - placement_.origin;
    double x = v * placement_.axisX, y = v * placement_.axisY;
    t = (x == 0.0 && y == 0.0) ? 0.0 : std::atan2(y, x);
    // With a negative radius the point at t lies opposite the axis direction, so half a turn makes
    // up for it.
    if (a_ < 0.0) t += Math::PI;
    t = NormalizeT(t);
    return true;
}

char MbCircle3D::CheckType() const {
    // Only X and Y shape the curve: axes of different lengths make it an ellipse.
    char axes = placement_.CheckAxes(false);
    if (std::fabs(a_) < Math3D::lengthEpsilon) return 'I';
    return axes == 'O' ? 'E' : axes;
}

MbArc3D::MbArc3D(const MbPlacement3D& placement, double radius, double angle)
    : MbCircle3D(placement, radius), angle_(std::min(std::fabs(angle), Math::PI2)) {
    // The qualified call negates Y and keeps the start on X; the arc's own Inverse would move the
    // start to the far end.
    if (angle < 0.0) MbEllipse3D::Inverse();
}

MbArc3D::MbArc3D(const MbCircle3D& circle, double t1, double t2)
    : MbCircle3D(circle), angle_(Math3D::PeriodicRun(t2 - t1, Math::PI2)) {
    placement_.RotateAboutZ(t1);
}

bool MbArc3D::IsClosed() const {
    return angle_ >= Math::PI2 - Math3D::paramEpsilon;
}

void MbArc3D::Inverse() {
    // Runs from the old end back to the old start over the same range [0, angle].
    double c = std::cos(angle_), s = std::sin(angle_);
    // Gives P'(t) = P(angle - t); for a quarter turn X and Y swap. Both are computed before either
    // is stored, as each needs the old pair.
    MbVector3D x = placement_.axisX * c + placement_.axisY * s;
    MbVector3D y = placement_.axisX * s - placement_.axisY * c;
    placement_.axisX = x, placement_.axisY = y;
    placement_.left = !placement_.left;
}

bool MbArc3D::NearPointProjection(const MbCartPoint3D& p, double& t, bool ext) const {
    double full = 0.0;
    MbCircle3D::NearPointProjection(p, full, true);
    full = std::fmod(full, Math::PI2);
    if (full < 0.0) full += Math::PI2;
    if (ext || full <= angle_ || IsClosed()) {
        t = full;
        return true;
    }
    MbCartPoint3D start, end;
    PointOn(0.0, start);
    PointOn(angle_, end);
    // Off the arc the nearer end is taken, the start on a tie.
    t = p.DistanceToPoint(start) <= p.DistanceToPoint(end) ? 0.0 : angle_;
    return true;
}
