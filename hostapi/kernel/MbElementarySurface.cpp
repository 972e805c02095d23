/*
 * Evaluates the cylinder, cone, sphere and torus in closed form and finds nearest parameters
 * directly for the plane, cylinder and sphere. Each curved kind combines the turning direction
 * E(u), its derivative EDer(u) and the placement's Z axis, so a change to a PointOn must be
 * carried into its derivatives. Cylinder and sphere fall back on the general MbSurface search when
 * the axes are distorted or the surface is degenerate. Transform maps the placement and hands the
 * uniform scale to the lengths, while the parameter limits stay as they are.
 */
#include "hostapi/kernel/MbElementarySurface.h"

#include <algorithm>
#include <cmath>

namespace {

// An angle brought into [0, 2 pi).
double Angle(double a) {
    // fmod keeps the sign of a, so -pi/2 stays negative and one turn is added to give 3 pi/2.
    a = std::fmod(a, Math::PI2);
    return a < 0.0 ? a + Math::PI2 : a;
}

} // namespace

// Takes each pair in either order, storing 3 and 1 as 1 and 3, because std::clamp in the
// projections requires a lower bound not above the upper one.
void MbElementarySurface::SetLimitParam(double umin, double umax, double vmin, double vmax) {
    umin_ = std::min(umin, umax), umax_ = std::max(umin, umax);
    vmin_ = std::min(vmin, vmax), vmax_ = std::max(vmin, vmax);
}

bool MbElementarySurface::IsFullTurn() const {
    return umax_ - umin_ >= Math::PI2 - Math3D::paramEpsilon;
}

void MbElementarySurface::Transform(const MbMatrix3D& m) {
    // A cone's angle needs no scaling: with radius and height both multiplied by k, Rho(v) grows
    // by k as well, and each (u, v) keeps naming the same mapped point.
    ScaleLengths(placement_.TransformKeepingScale(m));
}

MbPlane::MbPlane(const MbPlacement3D& placement)
    : MbElementarySurface(placement, -Math3D::lengthMax, Math3D::lengthMax, -Math3D::lengthMax,
                          Math3D::lengthMax) {}

MbPlane::MbPlane(const MbCartPoint3D& p0, const MbCartPoint3D& p1, const MbCartPoint3D& p2)
    : MbPlane(MbPlacement3D().InitXY(p0, p1 - p0, p2 - p0)) {}

bool MbPlane::NearPointProjection(const MbCartPoint3D& p, double& u, double& v, bool ext) const {
    // The foot of p in the plane spanned by X and Y (any lengths, any angle).
    const MbVector3D& x = placement_.axisX;
    const MbVector3D& y = placement_.axisY;
    MbVector3D r = p - placement_.origin;
    // Solves the two equations that make r - u X - v Y perpendicular to both axes. With X = (1, 0,
    // 0), Y = (1, 1, 0) and r = (3, 2, 5), a = 1, b = 1, c = 2 and det = 1, giving u = 6 - 5 = 1
    // and v = 5 - 3 = 2.
    double a = x * x, b = x * y, c = y * y, det = a * c - b * b;
    // det vanishes when the axes are parallel or one is zero; u and v are then left untouched.
    if (std::fabs(det) < Math3D::absEpsilon) return false;
    u = (c * (r * x) - b * (r * y)) / det;
    v = (a * (r * y) - b * (r * x)) / det;
    if (!ext) u = std::clamp(u, umin_, umax_), v = std::clamp(v, vmin_, vmax_);
    return true;
}

MbCylinderSurface::MbCylinderSurface(double radius, double height, const MbPlacement3D& placement)
    : MbElementarySurface(placement, 0.0, Math::PI2, 0.0, 1.0), radius_(radius), height_(height) {}

bool MbCylinderSurface::IsDegenerate() const {
    return std::fabs(radius_) < Math3D::lengthEpsilon || std::fabs(height_) < Math3D::lengthEpsilon;
}

void MbCylinderSurface::PointOn(double u, double v, MbCartPoint3D& p) const {
    p = placement_.origin + E(u) * radius_ + placement_.axisZ * (v * height_);
}
void MbCylinderSurface::DeriveU(double u, double, MbVector3D& d) const {
    d = EDer(u) * radius_;
}
void MbCylinderSurface::DeriveV(double, double, MbVector3D& d) const {
    d = placement_.axisZ * height_;
}
void MbCylinderSurface::DeriveUU(double u, double, MbVector3D& d) const {
    d = E(u) * -radius_;
}
void MbCylinderSurface::DeriveVV(double, double, MbVector3D& d) const {
    d = MbVector3D();
}
void MbCylinderSurface::DeriveUV(double, double, MbVector3D& d) const {
    d = MbVector3D();
}

bool MbCylinderSurface::NearPointProjection(const MbCartPoint3D& p, double& u, double& v, bool ext) const {
    char axes = placement_.CheckAxes();
    // The closed form needs perpendicular axes of one length, because otherwise the section can be
    // an ellipse, where the angle of p is not in general that of its nearest point.
    if ((axes != 'N' && axes != 'R') || IsDegenerate()) return MbSurface::NearPointProjection(p, u, v, ext);
    double x, y, z;
    placement_.PointProjection(p, x, y, z);
    u = (x == 0.0 && y == 0.0) ? 0.0 : std::atan2(y, x);
    // With a negative radius the surface point lies opposite e(u): for radius -2 and p at x = 2,
    // atan2 gives 0, and u = pi leads back to x = 2.
    if (radius_ < 0.0) u += Math::PI;
    u = Angle(u);
    v = z / height_;
    if (!ext) {
        if (!IsUClosed()) u = std::clamp(u, umin_, umax_);
        v = std::clamp(v, vmin_, vmax_);
    }
    return true;
}

MbConeSurface::MbConeSurface(double radius, double angle, double height, const MbPlacement3D& placement,
                             double vmin, double vmax)
    : MbElementarySurface(placement, 0.0, Math::PI2, std::min(vmin, vmax), std::max(vmin, vmax)),
      radius_(radius), angle_(angle), height_(height) {}

bool MbConeSurface::IsDegenerate() const {
    return std::fabs(height_) < Math3D::lengthEpsilon;
}
// The range reaches the apex where Rho is zero: with radius 2 and increment -1, a range ending at
// v = 2 has its pole at vmax.
bool MbConeSurface::GetPoleVMin() const {
    return std::fabs(Rho(vmin_)) < Math3D::lengthEpsilon;
}
bool MbConeSurface::GetPoleVMax() const {
    return std::fabs(Rho(vmax_)) < Math3D::lengthEpsilon;
}

void MbConeSurface::PointOn(double u, double v, MbCartPoint3D& p) const {
    p = placement_.origin + E(u) * Rho(v) + placement_.axisZ * (v * height_);
}
void MbConeSurface::DeriveU(double u, double v, MbVector3D& d) const {
    d = EDer(u) * Rho(v);
}
void MbConeSurface::DeriveV(double u, double, MbVector3D& d) const {
    d = E(u) * GetIncrement() + placement_.axisZ * height_;
}
void MbConeSurface::DeriveUU(double u, double v, MbVector3D& d) const {
    d = E(u) * -Rho(v);
}
void MbConeSurface::DeriveVV(double, double, MbVector3D& d) const {
    d = MbVector3D();
}
void MbConeSurface::DeriveUV(double u, double, MbVector3D& d) const {
    d = EDer(u) * GetIncrement();
}

MbSphereSurface::MbSphereSurface(double radius, const MbPlacement3D& placement)
    : MbElementarySurface(placement, 0.0, Math::PI2, -0.5 * Math::PI, 0.5 * Math::PI), radius_(radius) {}

MbSphereSurface::MbSphereSurface(const MbCartPoint3D& centre, double radius)
    : MbSphereSurface(radius, MbPlacement3D(centre, MbVector3D(0, 0, 1), MbVector3D(1, 0, 0))) {}

bool MbSphereSurface::IsDegenerate() const {
    return std::fabs(radius_) < Math3D::lengthEpsilon;
}
bool MbSphereSurface::GetPoleVMin() const {
    return vmin_ <= -0.5 * Math::PI + Math3D::paramEpsilon;
}
bool MbSphereSurface::GetPoleVMax() const {
    return vmax_ >= 0.5 * Math::PI - Math3D::paramEpsilon;
}

void MbSphereSurface::PointOn(double u, double v, MbCartPoint3D& p) const {
    p = placement_.origin + E(u) * (radius_ * std::cos(v)) + placement_.axisZ * (radius_ * std::sin(v));
}
void MbSphereSurface::DeriveU(double u, double v, MbVector3D& d) const {
    d = EDer(u) * (radius_ * std::cos(v));
}
void MbSphereSurface::DeriveV(double u, double v, MbVector3D& d) const {
    d = E(u) * (-radius_ * std::sin(v)) + placement_.axisZ * (radius_ * std::cos(v));
}
void MbSphereSurface::DeriveUU(double u, double v, MbVector3D& d) const {
    d = E(u) * (-radius_ * std::cos(v));
}
void MbSphereSurface::DeriveVV(double u, double v, MbVector3D& d) const {
    d = E(u) * (-radius_ * std::cos(v)) + placement_.axisZ * (-radius_ * std::sin(v));
}
void MbSphereSurface::DeriveUV(double u, double v, MbVector3D& d) const {
    d = EDer(u) * (-radius_ * std::sin(v));
}

void MbSphereSurface::Normal(double u, double v, MbVector3D& n) const {
    // DeriveU x DeriveV = r^2 cos(v) (e'(u) x (cos(v) Z - sin(v) e(u))): the factor cos(v) vanishes at
    // the poles, the bracket does not.
    n = EDer(u) | (placement_.axisZ * std::cos(v) - E(u) * std::sin(v));
    // Past a pole the factor left out above is negative, so the sign is restored to that of
    // DeriveU x DeriveV.
    if (std::cos(v) < 0.0) n = -n;
    n.Normalize();
}

bool MbSphereSurface::NearPointProjection(const MbCartPoint3D& p, double& u, double& v, bool ext) const {
    char axes = placement_.CheckAxes();
    if ((axes != 'N' && axes != 'R') || IsDegenerate()) return MbSurface::NearPointProjection(p, u, v, ext);
    double x, y, z;
    placement_.PointProjection(p, x, y, z);
    // A negative radius places (u, v) on the far side of the centre, so the point is mirrored
    // first: radius -2 and a point at z = 2 on the axis give v = -pi/2, where radius times sin(v)
    // is 2 again.
    if (radius_ < 0.0) x = -x, y = -y, z = -z;
    // On the axis all u are equally near and atan2 of signed zeros could give pi, so 0 is chosen.
    u = (x == 0.0 && y == 0.0) ? 0.0 : Angle(std::atan2(y, x));
    v = std::atan2(z, std::hypot(x, y));
    if (!ext) {
        if (!IsUClosed()) u = std::clamp(u, umin_, umax_);
        v = std::clamp(v, vmin_, vmax_);
    }
    return true;
}

MbTorusSurface::MbTorusSurface(double majorRadius, double minorRadius, const MbPlacement3D& placement,
                               double vmin, double vmax)
    : MbElementarySurface(placement, 0.0, Math::PI2, std::min(vmin, vmax), std::max(vmin, vmax)),
      major_(majorRadius), minor_(minorRadius) {}

bool MbTorusSurface::IsDegenerate() const {
    return std::fabs(minor_) < Math3D::lengthEpsilon;
}
bool MbTorusSurface::IsVClosed() const {
    // Depends on the range given: the default [-pi, pi] closes the tube, half of it leaves v open.
    return vmax_ - vmin_ >= Math::PI2 - Math3D::paramEpsilon;
}

void MbTorusSurface::PointOn(double u, double v, MbCartPoint3D& p) const {
    p = placement_.origin + E(u) * (major_ + minor_ * std::cos(v)) +
        placement_.axisZ * (minor_ * std::sin(v));
}
void MbTorusSurface::DeriveU(double u, double v, MbVector3D& d) const {
    d = EDer(u) * (major_ + minor_ * std::cos(v));
}
void MbTorusSurface::DeriveV(double u, double v, MbVector3D& d) const {
    d = E(u) * (-minor_ * std::sin(v)) + placement_.axisZ * (minor_ * std::cos(v));
}
void MbTorusSurface::DeriveUU(double u, double v, MbVector3D& d) const {
    d = E(u) * -(major_ + minor_ * std::cos(v));
}
void MbTorusSurface::DeriveVV(double u, double v, MbVector3D& d) const {
    d = E(u) * (-minor_ * std::cos(v)) + placement_.axisZ * (-minor_ * std::sin(v));
}
void MbTorusSurface::DeriveUV(double u, double v, MbVector3D& d) const {
    d = EDer(u) * (-minor_ * std::sin(v));
}
