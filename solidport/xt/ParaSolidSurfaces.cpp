#include "solidport/xt/ParaSolidSurfaces.h"

#include "hostapi/kernel/Math3D.h"
#include "hostapi/kernel/MbElementarySurface.h"

#include <cmath>

namespace {

// The same frame turned half a turn about its axis: X and Y reversed.
MbPlacement3D Reversed(const MbPlacement3D& p) {
    return MbPlacement3D(p.origin, p.axisX * -1.0, p.axisY * -1.0, p.axisZ, p.left);
}

} // namespace

void ParaSolidPlane::Build(ParaSolidConverter&) {
    SetSurface(new MbPlane(XtPlacement(pvec, normal, x_axis)));
    Matrix().SetEl(0, 0, ParaSolidConverter::importFactor);
    Matrix().SetEl(1, 1, ParaSolidConverter::importFactor);
}

void ParaSolidCylinder::Build(ParaSolidConverter&) {
    MbPlacement3D placement = XtPlacement(pvec, axis, x_axis);
    double r = radius * ParaSolidConverter::importFactor;
    if (r < 0) r = -r, placement = Reversed(placement);
    SetSurface(new MbCylinderSurface(r, 1.0, placement));
    Matrix().SetEl(1, 1, ParaSolidConverter::importFactor);
}

void ParaSolidCone::Build(ParaSolidConverter&) {
    MbPlacement3D placement = XtPlacement(pvec, axis, x_axis);
    double r = radius * ParaSolidConverter::importFactor;
    if (std::fabs(sin_half_angle) < Math3D::lengthEpsilon) {
        if (r < 0) r = -r, placement = Reversed(placement);
        SetSurface(new MbCylinderSurface(r, 1.0, placement));
    } else {
        const double t = sin_half_angle / cos_half_angle;
        double angle = std::atan(t);
        if (r < 0) r = -r, placement = Reversed(placement), angle = -angle;
        const double s0 = -r / t;
        SetSurface(new MbConeSurface(r, angle, 1.0, placement, s0, s0 + 1.0));
    }
    Matrix().SetEl(1, 1, ParaSolidConverter::importFactor);
}

void ParaSolidSphere::Build(ParaSolidConverter&) {
    MbPlacement3D placement = XtPlacement(centre, axis, x_axis);
    double r = radius * ParaSolidConverter::importFactor;
    if (r < 0) {
        // All three axes reversed: the frame turns left-handed.
        r = -r;
        placement = MbPlacement3D(placement.origin, placement.axisX * -1.0, placement.axisY * -1.0,
                                  placement.axisZ * -1.0, !placement.left);
    }
    SetSurface(new MbSphereSurface(r, placement));
}

void ParaSolidTorus::Build(ParaSolidConverter&) {
    if (!(minor_radius > 0)) return;
    const MbPlacement3D placement = XtPlacement(centre, axis, x_axis);
    const double major = major_radius * ParaSolidConverter::importFactor;
    const double minor = minor_radius * ParaSolidConverter::importFactor;
    if (std::fabs(major) < Math3D::constDoubleRegion * minor) {
        SetSurface(new MbSphereSurface(minor, placement));
        return;
    }
    const double q = major / minor;
    const double w = std::fabs(q) >= 1.0 ? 0.0 : std::acos(q);
    // A torus whose major radius is below its minor one keeps only its outer part.
    SetSurface(new MbTorusSurface(major, minor, placement, w - Math::PI, Math::PI - w));
}
