/*
 * Rewrites a sweep of an offset plane curve as the offset surface of a sweep of the curve's basis,
 * and answers two questions about revolutions: whether the axis lies in the profile's plane, and
 * which way the profile lies from the axis. Both ProfileOffsetSurface overloads first pass the
 * profile through OffsetProfile, then build the basis curve, sweep it, and scale the 2D distance
 * to a signed distance in space.
 */
#include "solidport/xt/ParaSolidPlaneProfile.h"

#include "hostapi/kernel/MbOffsetCurve.h"
#include "hostapi/kernel/MbOffsetSurface.h"
#include "hostapi/kernel/MbPlaneCurve.h"
#include "hostapi/kernel/MbSweptSurface.h"

#include <cmath>

namespace {

// The plane-curve profile of a sweep when its 2D curve is an offset and its placement has
// perpendicular axes X and Y of one length.
const MbPlaneCurve* OffsetProfile(const MbCurve3D& profile) {
    if (profile.IsA() != st_PlaneCurve) return nullptr;
    const auto& flat = static_cast<const MbPlaneCurve&>(profile);
    const MbePlaneType kind = flat.GetCurve().IsA();
    // The two kinds let through here are what makes the cast in OffsetDistance valid.
    if (kind != pt_OffsetCurve && kind != pt_TrimmedOffsetCurve) return nullptr;
    const MbPlacement3D& p = flat.GetPlacement();
    // Unequal or skewed axes would stretch the 2D offset differently in each direction, and no
    // single distance could stand for it. Written as negated comparisons, the length tests also
    // refuse NaN.
    const double x = p.GetAxisX().Length();
    if (!p.IsOrtogonal(Math3D::lengthEpsilon) || !(x > Math3D::lengthEpsilon) ||
        !(std::fabs(p.GetAxisY().Length() - x) < Math3D::lengthEpsilon))
        return nullptr;
    return &flat;
}

// The offset's basis on the same placement.
MbPlaneCurve* BasisProfile(const MbPlaneCurve& profile) {
    return new MbPlaneCurve(profile.GetPlacement(), profile.GetCurve().GetBasisCurve(), true);
}

// Call only with a profile that OffsetProfile has returned: the cast is unchecked.
double OffsetDistance(const MbPlaneCurve& profile) {
    return static_cast<const MbOffsetCurve&>(profile.GetCurve()).GetDistance();
}

// The middle point of a revolution's profile.
MbCartPoint3D MiddleOfProfile(const MbRevolutionSurface& revolution) {
    // The middle is taken by parameter, not by arc length.
    MbCartPoint3D p;
    revolution.GetProfile().PointOn(0.5 * (revolution.GetUMin() + revolution.GetUMax()), p);
    return p;
}

} // namespace

bool IsAxisInProfile(const MbRevolutionSurface& revolution) {
    const MbCurve3D& profile = revolution.GetProfile();
    if (profile.IsA() != st_PlaneCurve) return false;
    const MbPlacement3D& p = static_cast<const MbPlaneCurve&>(profile).GetPlacement();
    const MbVector3D& z = p.GetAxisZ();
    const MbAxis3D& axis = revolution.GetAxis();
    // Two conditions put the axis in the plane: its direction is perpendicular to the plane's
    // normal, and its origin lies in the plane, which is tested below.
    if (!(std::fabs(axis.GetAxisZ() * z) < Math3D::angleEpsilon * z.Length())) return false;
    MbVector3D w(p.GetOrigin(), axis.GetOrigin());
    const double length = w.Length();
    // A far origin is judged by angle, a near one by distance: with a unit normal, a height h
    // above the plane counts as h / 50 at 50 units away, but as h itself at 0.5.
    if (length > 1.0) w = w * (1.0 / length);
    return std::fabs(z * w) < Math3D::angleEpsilon;
}

MbOffsetSurface* ProfileOffsetSurface(const MbExtrusionSurface& extrusion) {
    const MbPlaneCurve* profile = OffsetProfile(extrusion.GetCurveA());
    if (!profile) return nullptr;
    // The 2D normal is the surface's turned over when the sweep leaves the plane along Z (right-
    // handed); a slanted sweep scales the distance by its cosine.
    const MbPlacement3D& p = profile->GetPlacement();
    const MbVector3D v = extrusion.GetDirection(), &z = p.GetAxisZ();
    // Example: a sweep at 60 degrees to Z gives c = 0.5; with axes of length 2, a 2D distance of 3
    // becomes 3 * 0.5 * 2 = 3, negated below for a right-handed placement.
    const double c = (v * z) / (v.Length() * z.Length());
    double length = std::fabs(c) * p.GetAxisX().Length();
    if ((c > 0.0) != p.IsLeft()) length = -length;
    const MbRef<MbCurve3D> basis(BasisProfile(*profile));
    const MbRef<MbSurface> sweep(new MbExtrusionSurface(extrusion, *basis, true));
    return new MbOffsetSurface(*sweep, OffsetDistance(*profile) * length, true);
}

MbOffsetSurface* ProfileOffsetSurface(const MbRevolutionSurface& revolution) {
    const MbPlaneCurve* profile = OffsetProfile(revolution.GetProfile());
    if (!profile || !IsAxisInProfile(revolution)) return nullptr;
    const MbPlacement3D& p = profile->GetPlacement();
    const MbAxis3D& axis = revolution.GetAxis();
    // The direction in which a positive turn moves the profile's middle. It plays the part of the
    // sweep direction of an extrusion, but with the axis in the plane it runs along the plane's
    // normal, so only its sign matters and no cosine is applied.
    const MbVector3D n = axis.GetAxisZ() | MbVector3D(axis.GetOrigin(), MiddleOfProfile(revolution));
    double length = p.GetAxisX().Length();
    if ((n * p.GetAxisZ() > 0.0) != p.IsLeft()) length = -length;
    const MbRef<MbCurve3D> basis(BasisProfile(*profile));
    const MbRef<MbSurface> turned(
        new MbRevolutionSurface(*basis, axis, revolution.GetVMin(), revolution.GetVMax(), true));
    return new MbOffsetSurface(*turned, OffsetDistance(*profile) * length, true);
}

MbVector3D ProfileXAxis(const MbRevolutionSurface& revolution) {
    const MbAxis3D& axis = revolution.GetAxis();
    const MbVector3D& a = axis.GetAxisZ();
    MbVector3D x(axis.GetOrigin(), MiddleOfProfile(revolution));
    // Removes the part along the axis, which takes a unit axis direction. For axis (0, 0, 1) and a
    // middle at (3, 0, 5) from its origin, x becomes (3, 0, 0) and the result (1, 0, 0). A middle
    // on the axis gives the zero vector.
    x = x - a * (x * a);
    const double length = x.Length();
    return length > 0.0 ? x * (1.0 / length) : x;
}
