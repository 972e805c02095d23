/*
 * Converts planes, cylinders, cones, spheres and tori in both directions. The Build methods make
 * host surfaces from the fields read from the file; the constructors in the export half fill those
 * fields from a host surface. Matrix() carries the change of surface parameters: on import from
 * the file's to the host's, on export from the host's to the file's. A file frame has only an axis
 * and an x axis, so a left-handed host placement is written with its axis reversed, and sense is
 * toggled when that mirrors the parameters.
 */
#include "solidport/xt/ParaSolidSurfaces.h"

#include "hostapi/kernel/Math3D.h"
#include "hostapi/kernel/MbElementarySurface.h"

#include <cmath>

namespace {

// The same frame turned half a turn about its axis: X and Y reversed.
MbPlacement3D Reversed(const MbPlacement3D& p) {
    // Two reversed axes leave the handedness as it was, so left is passed on unchanged.
    return MbPlacement3D(p.origin, p.axisX * -1.0, p.axisY * -1.0, p.axisZ, p.left);
}

} // namespace

void ParaSolidPlane::Build(ParaSolidConverter&) {
    SetSurface(new MbPlane(XtPlacement(pvec, normal, x_axis)));
    // Both parameters of a plane are lengths and scale with the unit; on the surfaces below,
    // angles are left alone.
    Matrix().SetEl(0, 0, ParaSolidConverter::importFactor);
    Matrix().SetEl(1, 1, ParaSolidConverter::importFactor);
}

void ParaSolidCylinder::Build(ParaSolidConverter&) {
    MbPlacement3D placement = XtPlacement(pvec, axis, x_axis);
    double r = radius * ParaSolidConverter::importFactor;
    // The file may hold a negative radius. The point at -5 along X is the point at 5 along -X, so
    // turning the frame keeps every point at its own parameters.
    if (r < 0) r = -r, placement = Reversed(placement);
    SetSurface(new MbCylinderSurface(r, 1.0, placement));
    // Only v is a length here; u is an angle.
    Matrix().SetEl(1, 1, ParaSolidConverter::importFactor);
}

void ParaSolidCone::Build(ParaSolidConverter&) {
    MbPlacement3D placement = XtPlacement(pvec, axis, x_axis);
    double r = radius * ParaSolidConverter::importFactor;
    // With a half angle of almost zero the tangent is too small to divide by, and the surface is a
    // cylinder in effect.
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
    // Unlike on a cylinder, the radius also multiplies the part along the axis, so Z has to turn
    // as well. No matrix entry is set, since both parameters are angles.
    if (r < 0) {
        // All three axes reversed: the frame turns left-handed.
        r = -r;
        placement = MbPlacement3D(placement.origin, placement.axisX * -1.0, placement.axisY * -1.0,
                                  placement.axisZ * -1.0, !placement.left);
    }
    SetSurface(new MbSphereSurface(r, placement));
}

void ParaSolidTorus::Build(ParaSolidConverter&) {
    // A minor radius of zero, below zero or NaN leaves the node without a surface from this call.
    if (!(minor_radius > 0)) return;
    const MbPlacement3D placement = XtPlacement(centre, axis, x_axis);
    const double major = major_radius * ParaSolidConverter::importFactor;
    const double minor = minor_radius * ParaSolidConverter::importFactor;
    // With the tube's centre circle shrunk to a point, what is left is a sphere of the minor
    // radius.
    if (std::fabs(major) < Math3D::constDoubleRegion * minor) {
        SetSurface(new MbSphereSurface(minor, placement));
        return;
    }
    const double q = major / minor;
    // The tube meets the axis where major + minor * cos(v) = 0. For major 1 and minor 2, q is 0.5
    // and w 60 degrees, so v runs from -120 to 120 degrees, where 1 + 2 * (-0.5) = 0. From |q| = 1
    // on, the full turn is kept, which also keeps acos within its domain.
    const double w = std::fabs(q) >= 1.0 ? 0.0 : std::acos(q);
    // A torus whose major radius is below its minor one keeps only its outer part.
    SetSurface(new MbTorusSurface(major, minor, placement, w - Math::PI, Math::PI - w));
}

// ---------------------------------------------------------------------------------------------
// Export

namespace {

// A zero vector comes back unchanged instead of being divided by zero.
MbVector3D Unit(const MbVector3D& v) {
    const double length = v.Length();
    return length > 0 ? v * (1.0 / length) : v;
}

char Toggled(char sense) {
    return sense == '+' ? '-' : '+';
}

} // namespace

ParaSolidPlane::ParaSolidPlane(const MbPlane& plane, std::int32_t index, std::int32_t ownerIndex)
    : ParaSolidFieldNode(index) {
    owner = ownerIndex;
    // The node refers to the host surface it was given; the cast is there because SetSurface takes
    // a non-const pointer, as in the constructors below.
    SetSurface(const_cast<MbPlane*>(&plane));
    const MbPlacement3D& p = plane.GetPlacement();
    const char type = plane.CheckType();
    // The file's parameters are lengths along unit axes.
    const bool scaledAxes = type == 'R' || type == 'O';
    Matrix().SetEl(0, 0, ParaSolidConverter::exportFactor * (scaledAxes ? p.axisX.Length() : 1.0));
    Matrix().SetEl(1, 1, ParaSolidConverter::exportFactor * (scaledAxes ? p.axisY.Length() : 1.0));
    pvec = XtMetres(p.origin);
    // The second axis is implied by normal and x_axis as a right-handed frame. For a left-handed
    // placement, -Z with X gives back the host's own Y.
    normal = p.left ? -p.axisZ : p.axisZ;
    x_axis = scaledAxes ? Unit(p.axisX) : p.axisX;
}

ParaSolidCylinder::ParaSolidCylinder(const MbCylinderSurface& cylinder, std::int32_t index, std::int32_t ownerIndex)
    : ParaSolidFieldNode(index) {
    owner = ownerIndex;
    SetSurface(const_cast<MbCylinderSurface*>(&cylinder));
    const MbPlacement3D& p = cylinder.GetPlacement();
    // The host's v is a multiple of the height, so the height joins the unit factor. With a
    // positive height, a left-handed placement makes the scale negative: v then runs down the
    // reversed axis, and the mirrored parameters call for the other sense.
    const double vScale = cylinder.GetHeight() * ParaSolidConverter::exportFactor * (p.left ? -1.0 : 1.0);
    Matrix().SetEl(1, 1, vScale);
    if (vScale < 0) sense = Toggled(sense);
    pvec = XtMetres(p.origin);
    axis = vScale < 0 ? -p.axisZ : p.axisZ;
    radius = cylinder.GetRadius() * ParaSolidConverter::exportFactor;
    x_axis = p.axisX;
    // Reversing x_axis alone is enough, since the implied second axis turns with it; this mirrors
    // what Build does for a negative radius.
    if (radius < 0) radius = -radius, x_axis = -p.axisX;
}

// faceMiddle is compared with the cone's apex parameter, so it must be given in the host cone's
// own v.
ParaSolidCone::ParaSolidCone(const MbConeSurface& cone, std::int32_t index, std::int32_t ownerIndex, double faceMiddle)
    : ParaSolidFieldNode(index) {
    owner = ownerIndex;
    SetSurface(const_cast<MbConeSurface*>(&cone));
    const MbPlacement3D& p = cone.GetPlacement();
    double vScale = cone.GetHeight() * ParaSolidConverter::exportFactor * (p.left ? -1.0 : 1.0);
    double uScale = 1.0;
    // The file's cone opens along its axis: a face on the other side of the apex turns it over.
    if ((faceMiddle < cone.GetApexParam()) == (vScale > 0)) uScale = -1.0, vScale = -vScale;
    Matrix().SetEl(0, 0, uScale);
    Matrix().SetEl(1, 1, vScale);
    // Reversing one parameter mirrors the surface's normal, reversing both does not: scales of -1
    // and -0.5 leave sense alone, 1 and -0.5 toggle it.
    if ((uScale > 0) != (vScale > 0)) sense = Toggled(sense);
    pvec = XtMetres(p.origin);
    axis = vScale < 0 ? -p.axisZ : p.axisZ;
    radius = cone.GetRadius() * ParaSolidConverter::exportFactor;
    // Taking the absolute value keeps the stored sine and cosine both non-negative: a cosine of
    // -0.8 or 0.8 is written as 0.8 with a sine of 0.6.
    const double c = std::fabs(std::cos(cone.GetAngle()));
    sin_half_angle = std::sqrt(1.0 - c * c);
    cos_half_angle = c;
    x_axis = p.axisX;
}

ParaSolidSphere::ParaSolidSphere(const MbSphereSurface& sphere, std::int32_t index, std::int32_t ownerIndex)
    : ParaSolidFieldNode(index) {
    owner = ownerIndex;
    SetSurface(const_cast<MbSphereSurface*>(&sphere));
    const MbPlacement3D& p = sphere.GetPlacement();
    // The axis of a left-handed sphere is written reversed, so its latitude has to change sign for
    // a point to stay where it is.
    if (p.left) {
        Matrix().SetEl(1, 1, -1.0);
        sense = Toggled(sense);
    }
    centre = XtMetres(p.origin);
    radius = sphere.GetRadius() * ParaSolidConverter::exportFactor;
    const bool turned = !(radius > 0);
    if (turned) radius = -radius;
    axis = p.left != turned ? -p.axisZ : p.axisZ;
    x_axis = turned ? -p.axisX : p.axisX;
}

ParaSolidTorus::ParaSolidTorus(const MbTorusSurface& torus, std::int32_t index, std::int32_t ownerIndex)
    : ParaSolidFieldNode(index) {
    owner = ownerIndex;
    SetSurface(const_cast<MbTorusSurface*>(&torus));
    const MbPlacement3D& p = torus.GetPlacement();
    // As for the sphere, the angle around the tube changes sign along with the reversed axis.
    if (p.left) {
        Matrix().SetEl(1, 1, -1.0);
        sense = Toggled(sense);
    }
    centre = XtMetres(p.origin);
    major_radius = torus.GetMajorRadius() * ParaSolidConverter::exportFactor;
    minor_radius = torus.GetMinorRadius() * ParaSolidConverter::exportFactor;
    const bool turned = !(minor_radius > 0);
    // Both radii change sign together, so their ratio, on which the extent of the tube depends in
    // Build, stays the same.
    if (turned) minor_radius = -minor_radius, major_radius = -major_radius;
    axis = p.left != turned ? -p.axisZ : p.axisZ;
    x_axis = turned ? -p.axisX : p.axisX;
}
