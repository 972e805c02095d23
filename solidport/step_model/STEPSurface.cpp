/*
 * Translates surface geometry between STEP entities and kernel surfaces, in both directions. For
 * export, CreateSTEPSurface chooses the entity that suits a kernel surface, and that entity's
 * CreateFromModel later writes its attributes, placement, points and knots. For import,
 * CreateModel reads those attributes, scales them by the factors of the current representation and
 * leaves the result in kernelSurface of the item's SURFACE part. That part also holds sense, which
 * is turned wherever the kernel's normal and the entity's disagree. Both directions return early
 * on an item already filled or built, which keeps sense from being turned twice. Offset and
 * trimmed surfaces need the kernel surface of their basis to be built before them.
 */
#include "solidport/step_model/STEPSurface.h"

#include "hostapi/kernel/ExchangeGeometry.h"
#include "hostapi/kernel/MbElementarySurface.h"
#include "hostapi/kernel/MbOffsetSurface.h"
#include "hostapi/kernel/MbSplineSurface.h"
#include "hostapi/kernel/MbSweptSurface.h"
#include "hostapi/kernel/NurbsForms.h"
#include "solidport/frame/NurbsKnots.h"
#include "solidport/frame/Resources.h"
#include "solidport/step_file/STEPEntities.h"
#include "solidport/step_model/STEPCurve.h"
#include "solidport/step_model/STEPModelLog.h"

#include <cmath>

namespace {

// The lookup goes through GetPart because the item may be a complex instance whose attributes are
// spread over several components. The result can be null, and the entry points test it before
// anything else uses it.
STEPSurface* SurfacePart(STEPItem& item) {
    return static_cast<STEPSurface*>(item.GetPart(StepType::SURFACE));
}

// Export: the kernel surface of an elementary entity still to be filled, of the kind given (0 for
// any kind).
const MbElementarySurface* ExportedElementary(STEPItem& item, int kind) {
    STEPSurface* surface = SurfacePart(item);
    auto* elementary = static_cast<STEPElementarySurface*>(item.GetPart(StepType::ELEMENTARY_SURFACE));
    // A position of zero or more means that the placement has been written, so a second call gets
    // null and the caller leaves radius and sense alone.
    if (!surface || !surface->kernelSurface || !elementary || elementary->position >= 0) return nullptr;
    // Callers cast the result down to the cylinder, sphere, torus or cone class on the strength of
    // this comparison. The plane passes 0 and uses nothing beyond the elementary base class.
    if (kind && surface->kernelSurface->IsA() != kind) return nullptr;
    return static_cast<const MbElementarySurface*>(surface->kernelSurface.get());
}

// Dereferences the part without a test, so it may be called only after ExportedElementary has
// returned a surface for the same item.
int32_t& Position(STEPItem& item) {
    return static_cast<STEPElementarySurface*>(item.GetPart(StepType::ELEMENTARY_SURFACE))->position;
}

// Whether the kernel's normal of a surface of revolution points away from its axis (the sphere's
// centre, the torus's core circle), as the normal of the entity written for it does. Taken at the
// middle of the range, away from poles; a negative radius or a left-handed placement turns it.
bool Outward(const MbElementarySurface& surface) {
    const double u = (surface.GetUMin() + surface.GetUMax()) * 0.5;
    // For the torus, v = 0 is the circle of the tube farthest from the axis, and for the sphere it
    // is the equator. The radial vector is therefore not zero there, whatever range the surface
    // covers.
    const double v = surface.IsA() == st_TorusSurface || surface.IsA() == st_SphereSurface
                         ? 0.0
                         : (surface.GetVMin() + surface.GetVMax()) * 0.5;
    MbCartPoint3D p;
    MbVector3D n;
    surface.PointOn(u, v, p);
    surface.Normal(u, v, n);
    const MbPlacement3D& placement = surface.GetPlacement();
    const MbVector3D z = placement.axisZ.Normalized();
    MbVector3D away = p - placement.origin;
    // Removing the part along the axis leaves the radial vector of a cylinder or torus. The sphere
    // keeps the full vector from its centre.
    if (surface.IsA() != st_SphereSurface) away -= z * (away * z);
    // Moves the start of the vector from the axis to the core circle. With major radius 10 and
    // minor radius 3, the point at v = 0 is 13 from the axis, and the 3 left over point out of the
    // tube.
    if (surface.IsA() == st_TorusSurface)
        away -= away.Normalized() * static_cast<const MbTorusSurface&>(surface).GetMajorRadius();
    return n * away > 0.0;
}

// Import: the placement of an elementary surface still to be built, its origin scaled; false when
// there is nothing to build, logged when the placement cannot be read.
bool ImportPlacement(STEPItem& item, STEPConverter& converter, MbPlacement3D& placement, double& L, double& A) {
    STEPSurface* surface = SurfacePart(item);
    auto* elementary = static_cast<STEPElementarySurface*>(item.GetPart(StepType::ELEMENTARY_SURFACE));
    // An item that already has its kernel surface is refused here, so CreateModel can be called
    // again without replacing it.
    if (!converter.currentRepresentation || !surface || surface->kernelSurface || !elementary) return false;
    if (!ReadAxis2Placement3D(placement, converter, elementary->position)) {
        LogStepItem(converter, textStepBadPlacement, item.InstanceNumber());
        return false;
    }
    // L and A are set only on the way to returning true, so callers must test the result before
    // they use either of them.
    L = converter.currentRepresentation->GetLengthFactor();
    A = converter.currentRepresentation->GetAngleFactor();
    // The axes are directions and keep their values; the origin alone carries a length.
    placement.origin = MbCartPoint3D(placement.origin.x * L, placement.origin.y * L, placement.origin.z * L);
    return true;
}

// A length read from the file and scaled, usable as a radius.
bool Length(double value, double L, double& result) {
    // The result is written even when the function returns false. Zero, negative, infinite and NaN
    // values are all refused, the last because isfinite fails on it. With L = 1000, a value of 0.5
    // gives 500.
    result = value * L;
    return std::isfinite(result) && result > 0.0;
}

// Relies on a successful ImportPlacement for the same item, which has already established that the
// SURFACE part exists and is still empty.
void SetSurface(STEPItem& item, MbSurface* surface) {
    SurfacePart(item)->kernelSurface = surface;
}

} // namespace

// Returns the entity already recorded for the kernel surface, or creates one and adds it to the
// converter. The new entity has no geometry yet, just its links to the two surfaces;
// CreateFromModel fills it. Of the kinds handled here only a spline surface is registered for
// reuse, so other surfaces get a new entity unless they were registered elsewhere.
STEPSurface* CreateSTEPSurface(STEPConverter& converter, MbSurface* faceSurface, MbSurface* surface) {
    const int32_t found = converter.FindModelObject(surface);
    // The upper bound matters because an index is registered before the record it names has been
    // added.
    if (found >= 0 && uint32_t(found) < converter.records.count)
        return static_cast<STEPSurface*>(converter.records[uint32_t(found)]);
    STEPSurface* item = nullptr;
    // The cast holds only for elementary surfaces, so the lambda must stay inside the cases that
    // name one. Where the check fails, item stays null and the surface is written as a B-spline.
    auto elementary = [surface] { return static_cast<const MbElementarySurface*>(surface)->CheckType() == 'N'; };
    switch (surface->IsA()) {
    case st_Plane:
        if (elementary()) item = new STEPPlane(faceSurface, surface);
        break;
    case st_ConeSurface:
        if (elementary()) item = new STEPConicalSurface(faceSurface, surface);
        break;
    case st_CylinderSurface:
        if (elementary()) item = new STEPCylindricalSurface(faceSurface, surface);
        break;
    case st_SphereSurface:
        if (elementary()) item = new STEPSphericalSurface(faceSurface, surface);
        break;
    case st_TorusSurface: {
        const auto* torus = static_cast<const MbTorusSurface*>(surface);
        // A torus whose tube reaches or crosses the axis, such as major 5 with minor 5, does not
        // get the toroidal entity and falls through to the B-spline.
        if (elementary() && torus->GetMajorRadius() > torus->GetMinorRadius())
            item = new STEPToroidalSurface(faceSurface, surface);
        break;
    }
    case st_SplineSurface:
        // Registers the index that the new item takes when AddItem appends it below. Adding any
        // other record between the two calls would make the index point at the wrong entity.
        converter.AddModelObject(surface, int32_t(converter.records.count));
        break;
    default:
        break;
    }
    if (!item) item = new STEPBSplineSurfaceWithKnots(faceSurface, surface);
    converter.AddItem(item);
    return item;
}

void STEPPlane::CreateFromModel(GConverter& converter) {
    const MbElementarySurface* plane = ExportedElementary(*this, 0);
    if (!plane) return;
    const MbPlacement3D& placement = plane->GetPlacement();
    AddAxis2Placement3D(placement, static_cast<STEPConverter&>(converter), Position(*this));
    // The plane's normal is X x Y; the written axis is Z, negated for a left-handed placement.
    const MbVector3D written = placement.IsLeft() ? -placement.axisZ : placement.axisZ;
    // A negative dot product means that the written axis runs against the kernel's normal, and
    // sense then makes up for the difference. With X = (1,0,0), Y = (0,1,0) and a written axis of
    // (0,0,1) the product is 1, and sense stays.
    if ((placement.axisX | placement.axisY) * written < 0) SurfacePart(*this)->sense = !SurfacePart(*this)->sense;
}

void STEPCylindricalSurface::CreateFromModel(GConverter& converter) {
    const auto* cylinder = static_cast<const MbCylinderSurface*>(ExportedElementary(*this, st_CylinderSurface));
    if (!cylinder) return;
    // The entity takes a positive radius. The sign dropped here is not lost: Outward sees its
    // effect on the normal and sense is turned to match.
    radius = std::fabs(cylinder->GetRadius());
    AddAxis2Placement3D(cylinder->GetPlacement(), static_cast<STEPConverter&>(converter), Position(*this));
    // Reached once per item, since the position filled just above makes ExportedElementary return
    // null on later calls. Moving the placement after an early return would let sense be turned
    // again.
    if (!Outward(*cylinder)) SurfacePart(*this)->sense = !SurfacePart(*this)->sense;
}

void STEPSphericalSurface::CreateFromModel(GConverter& converter) {
    const auto* sphere = static_cast<const MbSphereSurface*>(ExportedElementary(*this, st_SphereSurface));
    if (!sphere) return;
    radius = std::fabs(sphere->GetRadius());
    AddAxis2Placement3D(sphere->GetPlacement(), static_cast<STEPConverter&>(converter), Position(*this));
    if (!Outward(*sphere)) SurfacePart(*this)->sense = !SurfacePart(*this)->sense;
}

void STEPToroidalSurface::CreateFromModel(GConverter& converter) {
    const auto* torus = static_cast<const MbTorusSurface*>(ExportedElementary(*this, st_TorusSurface));
    if (!torus) return;
    major_radius = torus->GetMajorRadius();
    minor_radius = torus->GetMinorRadius();
    AddAxis2Placement3D(torus->GetPlacement(), static_cast<STEPConverter&>(converter), Position(*this));
    if (!Outward(*torus)) SurfacePart(*this)->sense = !SurfacePart(*this)->sense;
}

// Writes the cone with its placement circle at the middle of the face's v range, not at the
// kernel's own origin. Radius, origin, angle and axis direction depend on one another and must be
// changed together.
void STEPConicalSurface::CreateFromModel(GConverter& converter) {
    const auto* cone = static_cast<const MbConeSurface*>(ExportedElementary(*this, st_ConeSurface));
    if (!cone) return;
    STEPSurface* surface = SurfacePart(*this);
    const MbSurface& face = surface->faceSurface ? *surface->faceSurface : *surface->kernelSurface;
    const double vmid = (face.GetVMin() + face.GetVMax()) * 0.5;
    const double h = cone->GetHeight();
    const bool left = cone->GetPlacement().IsLeft();
    // The radius grows by the increment for each unit of v. With radius 10, increment 2 and a
    // range of 0 to 6, vmid is 3, the written radius is 16 and the origin moves by 3h along the
    // axis.
    radius = cone->GetRadius() + cone->GetIncrement() * vmid;
    // A radius that is not positive means that the middle of the range lies at or beyond the apex.
    // Its sign is dropped, and the choice of semi_angle below turns the slope to make up for it.
    const bool positive = radius > 0;
    if (!positive) radius = -radius;
    MbPlacement3D placement = cone->GetPlacement();
    placement.origin += placement.axisZ * (vmid * h);
    // A left-handed placement and a negative radius each reverse the direction in which the cone
    // widens, and together they cancel. So the angle keeps its sign for a right-handed placement
    // with a positive radius and for a left-handed one with a negative radius.
    semi_angle = left == positive ? -cone->GetAngle() : cone->GetAngle();
    // Turning the axis over describes the same cone with a positive angle. This has to happen
    // before the placement is written.
    if (semi_angle < 0) {
        placement.axisZ = -placement.axisZ;
        semi_angle = -semi_angle;
    }
    AddAxis2Placement3D(placement, static_cast<STEPConverter&>(converter), Position(*this));
    // Sense stays for a right-handed cone of positive height or a left-handed one of non-positive
    // height, and is turned in the two other cases.
    if ((h > 0) == left) surface->sense = !surface->sense;
}

// Writes a surface as a B-spline: a spline as it stands, any other kind through a NURBS form of
// the region used. Degrees, points, weights and knots go to whichever part holds them, so the same
// code serves a simple entity and a complex instance.
void STEPBSplineSurface::CreateFromModel(GConverter& converter) {
    auto& c = static_cast<STEPConverter&>(converter);
    // Nonzero degrees or existing points mean that the entity has been filled. An item with
    // neither an owner nor a number is not part of the output and is skipped too.
    if (u_degree > 0 || v_degree > 0 || control_points_list.count || (!owner && id < 0)) return;
    STEPSurface* surface = SurfacePart(*this);
    if (!surface || !surface->kernelSurface) return;
    const MbSurface& kernel = *surface->kernelSurface;
    // A spline goes out whole: only other surfaces need the region the face takes of them.
    auto approximated = [&]() {
        double u[2], v[2];
        if (surface->face)
            NormalizeParamRegSrf(*surface->face, u, v);
        else
            NormalizeParamRegSrf(surface->faceSurface ? *surface->faceSurface : kernel, u, v);
        return WritableNurbsSurfaceOf(kernel, u[0], u[1], v[0], v[1]);
    };
    // The spline is duplicated because the calls below change its form, and the model's own
    // surface must not change with it.
    MbRef<MbSplineSurface> spline(kernel.IsA() == st_SplineSurface
                                      ? static_cast<MbSplineSurface*>(kernel.Duplicate())
                                      : approximated());
    if (!spline || !spline->IsValid()) return;
    // Must come before the counts and knots are read, as everything written below is taken from
    // the form set here.
    spline->UnClampedV(false);
    spline->UnClampedU(false);
    const int nu = spline->GetPointsUCount(), nv = spline->GetPointsVCount();
    if (nu <= 1 || nv <= 1) return;
    bool rational = false;
    // Weights that are all equal, even all 2, cancel out and describe a non-rational surface. One
    // that differs from the first is enough to need the rational entity.
    for (int i = 0; i < nv; ++i)
        for (int j = 0; j < nu; ++j) rational = rational || spline->GetWeight(i, j) != spline->GetWeight(0, 0);
    if (rational && !owner) {
        // The components stand in the alphabetical order of their entity names that STEP files use
        // for complex instances. A new component must be inserted at its place in that order.
        WriteAsComplex(*this, {new STEPBoundedSurface(), new STEPBSplineSurface(), new STEPBSplineSurfaceWithKnots(),
                               new STEPGeomRepItem(), new STEPRationalBSplineSurface(),
                               new STEPRepItem(StepText::Empty()), new STEPSurface()});
    }
    // Looked up after the possible change to a complex instance: the data then belong to its
    // B_SPLINE_SURFACE component, not to this object.
    auto* b = static_cast<STEPBSplineSurface*>(GetPart(StepType::B_SPLINE_SURFACE));
    SArray<double> uKnots, vKnots;
    spline->GetUKnots(uKnots);
    spline->GetVKnots(vKnots);
    const int uOrder = spline->GetUOrder(), vOrder = spline->GetVOrder();
    // Each direction needs at least as many points as its order and twice as many knots. A cubic
    // direction, of order 4, needs 4 points and 8 knots.
    if (!b || nu < uOrder || nv < vOrder || int(uKnots.count) < 2 * uOrder || int(vKnots.count) < 2 * vOrder) return;
    b->u_degree = uOrder - 1;
    b->v_degree = vOrder - 1;
    // The file lists points by u first and v within it, while the kernel's accessors take the v
    // index first. With nu = 4 and nv = 3 this writes 4 lists of 3 ids.
    for (int j = 0; j < nu; ++j) {
        auto* row = new SArray<int>(uint32_t(nv), 1);
        for (int i = 0; i < nv; ++i) {
            auto* point = new STEPCartesianPoint(spline->GetPoint(i, j));
            // AddItem gives the point its number, so it must run before the id is stored in the
            // row.
            c.AddItem(point);
            row->Add(point->id);
        }
        b->control_points_list.Add(row);
    }
    b->u_closed = spline->IsUClosed();
    b->v_closed = spline->IsVClosed();
    b->writtenForm = spline.get();
    // The part exists only in the rational form. Its weights must have the same u-by-v layout as
    // the points, since they are matched by position.
    if (auto* r = static_cast<STEPRationalBSplineSurface*>(GetPart(StepType::RATIONAL_B_SPLINE_SURFACE)))
        for (int j = 0; j < nu; ++j) {
            auto* row = new SArray<double>(uint32_t(nv), 1);
            for (int i = 0; i < nv; ++i) row->Add(spline->GetWeight(i, j));
            r->weights_data.Add(row);
        }
    // The file keeps each distinct knot once, with its multiplicity: 0 0 0 0 1 1 1 1 becomes knots
    // 0, 1 with multiplicities 4, 4.
    if (auto* k = static_cast<STEPBSplineSurfaceWithKnots*>(GetPart(StepType::B_SPLINE_SURFACE_WITH_KNOTS))) {
        SplitKnots(uKnots, k->u_multiplicities, k->u_knots);
        SplitKnots(vKnots, k->v_multiplicities, k->v_knots);
    }
}

void STEPPlane::CreateModel(GConverter& converter) {
    auto& c = static_cast<STEPConverter&>(converter);
    MbPlacement3D p;
    double L, A;
    if (!ImportPlacement(*this, c, p, L, A)) return;
    SetSurface(*this, new MbPlane(p));
}

void STEPCylindricalSurface::CreateModel(GConverter& converter) {
    auto& c = static_cast<STEPConverter&>(converter);
    MbPlacement3D p;
    double L, A, r;
    if (!ImportPlacement(*this, c, p, L, A) || !Length(radius, L, r)) return;
    // The entity has no height of its own, so the cylinder is given L, one length unit of the file
    // in kernel units.
    SetSurface(*this, new MbCylinderSurface(r, L, p));
}

void STEPSphericalSurface::CreateModel(GConverter& converter) {
    auto& c = static_cast<STEPConverter&>(converter);
    MbPlacement3D p;
    double L, A, r;
    if (!ImportPlacement(*this, c, p, L, A) || !Length(radius, L, r)) return;
    SetSurface(*this, new MbSphereSurface(r, p));
}

namespace {

// A spindle torus (major below minor) keeps the outer part of its tube, or the inner one (the
// lemon its tube encloses twice), where the tube crosses the axis.
void ImportTorus(STEPToroidalSurface& torus, GConverter& converter, bool outer) {
    auto& c = static_cast<STEPConverter&>(converter);
    MbPlacement3D p;
    double L, A, R, r;
    if (!ImportPlacement(torus, c, p, L, A) || !Length(torus.major_radius, L, R) ||
        !Length(torus.minor_radius, L, r))
        return;
    // The scale cancels in the ratio, and the Length tests above have already excluded a zero
    // minor radius.
    const double ratio = torus.major_radius / torus.minor_radius;
    // The tube meets the axis where R + r cos v = 0. With R = 1 and r = 2 the ratio is 0.5 and e
    // is PI/3, so the outer part runs from -2PI/3 to 2PI/3 and the inner one from 2PI/3 to 4PI/3.
    const double e = std::fabs(ratio) >= 1.0 ? 0.0 : std::acos(ratio);
    // When the tube does not cross the axis, e is 0 and the full turn is built whatever outer
    // says; the inner range would be empty.
    if (outer || e == 0.0)
        SetSurface(torus, new MbTorusSurface(R, r, p, e - Math::PI, Math::PI - e));
    else
        SetSurface(torus, new MbTorusSurface(R, r, p, Math::PI - e, Math::PI + e));
}

} // namespace

void STEPToroidalSurface::CreateModel(GConverter& converter) {
    ImportTorus(*this, converter, true);
}

void STEPDegenerateToroidalSurface::CreateModel(GConverter& converter) {
    ImportTorus(*this, converter, select_outer);
}

// Builds a cone from its radius and half-angle, choosing a v range that covers one side of the
// apex. A half-angle of practically zero gives a cylinder instead.
void STEPConicalSurface::CreateModel(GConverter& converter) {
    auto& c = static_cast<STEPConverter&>(converter);
    MbPlacement3D p;
    double L, A;
    if (!ImportPlacement(*this, c, p, L, A)) return;
    double alpha = semi_angle;
    if (std::fabs(A - 1.0) > Math3D::constDoubleRegion) alpha *= A;
    const double R = radius * L;
    // A radius of zero is allowed, unlike in Length, because the placement may sit at the apex
    // itself.
    if (!std::isfinite(alpha) || !std::isfinite(R) || R < 0.0) return;
    // Takes away whole multiples of PI, which brings the angle into the range from -PI/2 to PI/2
    // without changing its tangent. For example, 2PI/3 becomes -PI/3.
    alpha -= Math::PI * std::floor((alpha + Math::PI / 2) * 0.3183098861837907);
    if (std::fabs(alpha) < Math3D::constDoubleRegion) {
        // With no slope and no radius there is no surface to build, and the item stays empty.
        if (R > 0.0) SetSurface(*this, new MbCylinderSurface(R, L, p));
        return;
    }
    // Near a right angle the tangent grows without limit, so a large finite value takes its place.
    const double t = Math::PI / 2 - std::fabs(alpha) > Math3D::constDoubleRegion ? std::tan(alpha)
                                                                                 : 1.0 / Math3D::constDoubleRegion;
    // Per unit of v, k is the change of radius and h the advance along the axis, with k = t * h.
    // When the radius would change by more than 1, h is shortened until it changes by exactly 1: t
    // = 1 and L = 25 give h = 1 and k = 1.
    double k = t * L, h = L;
    if (std::fabs(k) > 1.0) {
        h = 1.0 / std::fabs(t);
        k = t > 0 ? 1.0 : -1.0;
    }
    // From the apex (w) as far past the placement's circle as the apex lies before it: points of
    // the faces project inside the range (the faces widen it further).
    const double w = -R / k;
    // The lower limit of 1 keeps the range from collapsing when the apex is at the placement. With
    // R = 10 and k = 0.5, w is -20, span is 40 and the range is -20 to 20; with R = 0 it is 2
    // long.
    const double span = 2.0 * std::max(1.0, std::fabs(w));
    SetSurface(*this, new MbConeSurface(R, alpha, h, p, k > 0 ? w : w - span, k > 0 ? w + span : w));
}

namespace {

// The number of rows (along) or columns of a closed direction that its periodic form keeps, or 0
// when the direction is not in that form: its knot vector has fewer than d knots before index d
// equal to it (a clamped one gives the same surface in the open form), and the rows or columns
// left out repeat the first ones (else the ends only meet).
uint32_t PeriodicKeep(const SArray<double>& knots, int d, const Array2<MbCartPoint3D>& points,
                      const Array2<double>& weights, bool along) {
    if (int(knots.count) <= 2 * d) return 0;
    int m = 0;
    // Counts the knots before index d that equal knot d. Each one reduces by one the number of
    // repeated rows or columns at the end.
    for (int i = d - 1; i >= 0 && knots[uint32_t(i)] == knots[uint32_t(d)]; --i) ++m;
    const uint32_t n = along ? points.rowCount : points.columnCount;
    if (m >= d || n + uint32_t(m) < uint32_t(d)) return 0;
    // With 7 rows, degree 3 and m = 0, 4 rows are kept and rows 4 to 6 must repeat rows 0 to 2.
    // With m = 1, 5 are kept and 2 must repeat.
    const uint32_t keep = n - uint32_t(d - m);
    const uint32_t across = along ? points.columnCount : points.rowCount;
    for (uint32_t i = keep; i < n; ++i)
        for (uint32_t k = 0; k < across; ++k) {
            const uint32_t r = along ? i : k, c = along ? k : i, r0 = along ? i - keep : k,
                           c0 = along ? k : i - keep;
            if (!RepeatsPoint(points(r, c), weights(r, c), points(r0, c0), weights(r0, c0))) return 0;
        }
    return keep;
}

// A closed direction in its periodic form gives each row (along) or column once and the knots of
// one period, one more than them: its open form repeats the first d at the end.
void WrapPeriodicDirection(SArray<double>& knots, int d, Array2<MbCartPoint3D>& points,
                           Array2<double>& weights, bool along) {
    const uint32_t n = along ? points.rowCount : points.columnCount;
    const uint32_t across = along ? points.columnCount : points.rowCount;
    // One knot more than there are rows or columns marks the periodic form. Data with any other
    // count pass through unchanged, so an already open direction is not wrapped.
    if (int64_t(knots.count) != int64_t(n) + 1 || int64_t(n) <= d) return;
    WrapPeriodicKnots(knots, d, int(n));
    const uint32_t wrapped = n + uint32_t(d);
    // The copies below read the first d rows or columns after this call, so resizing must leave
    // existing cells at their indices. With n = 5 and d = 3, there are 8 afterwards and the last 3
    // repeat the first 3.
    points.SetSize(along ? wrapped : across, along ? across : wrapped);
    weights.SetSize(along ? wrapped : across, along ? across : wrapped);
    for (uint32_t i = 0; i < uint32_t(d); ++i)
        for (uint32_t k = 0; k < across; ++k) {
            const uint32_t r = along ? n + i : k, c = along ? k : n + i, r0 = along ? i : k,
                           c0 = along ? k : i;
            points(r, c) = points(r0, c0);
            weights(r, c) = weights(r0, c0);
        }
}

} // namespace

// Builds the spline in stages: grid of points, weights, knots, wrapping of closed directions, then
// the checks. Nothing is stored in the item until the spline has proved valid, so a refusal leaves
// it empty.
void STEPBSplineSurface::CreateModel(GConverter& converter) {
    auto& c = static_cast<STEPConverter&>(converter);
    STEPSurface* surface = SurfacePart(*this);
    auto* b = static_cast<STEPBSplineSurface*>(GetPart(StepType::B_SPLINE_SURFACE));
    // A complex instance is built once, by its B_SPLINE_SURFACE component.
    if (!c.currentRepresentation || !surface || surface->kernelSurface || !b || b != this) return;
    if (u_degree < 1 || v_degree < 1 || control_points_list.count < 2 || c.currentRepresentation->GetDimension() != 3)
        return;
    const double L = c.currentRepresentation->GetLengthFactor();
    const uint32_t nu = control_points_list.count;
    const uint32_t nv = control_points_list[0] ? control_points_list[0]->count : 0;
    Array2<MbCartPoint3D> points;
    Array2<double> weights;
    // Rows run along v and columns along u, the transpose of the file's lists: 4 lists of 3 points
    // make 3 rows and 4 columns.
    points.SetSize(nv, nu);
    weights.SetSize(nv, nu);
    auto refuse = [&] { LogStepItem(c, textStepBadSpline, InstanceNumber()); };
    // Every cell must be given: a grid with a hole or a short row builds nothing.
    for (uint32_t j = 0; j < nu; ++j) {
        const SArray<int>* row = control_points_list[j];
        // The first list sets the width. A shorter one is refused, and points beyond that width in
        // a longer one are not read.
        if (!row || row->count < nv) return refuse();
        for (uint32_t i = 0; i < nv; ++i) {
            auto* point = static_cast<STEPCartesianPoint*>(c.FindItem((*row)[i], StepType::CARTESIAN_POINT));
            if (!point || point->coordinates.count < 3) return refuse();
            const MbCartPoint3D p(point->coordinates[0] * L, point->coordinates[1] * L, point->coordinates[2] * L);
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return refuse();
            points(i, j) = p;
            // Unit weights let a non-rational surface go through the same path; the rational part,
            // if there is one, overwrites them.
            weights(i, j) = 1.0;
        }
    }
    if (auto* r = static_cast<STEPRationalBSplineSurface*>(GetPart(StepType::RATIONAL_B_SPLINE_SURFACE))) {
        for (uint32_t j = 0; j < nu; ++j) {
            const SArray<double>* row = j < r->weights_data.count ? r->weights_data[j] : nullptr;
            if (!row || row->count < nv) return refuse();
            for (uint32_t i = 0; i < nv; ++i) {
                weights(i, j) = (*row)[i];
                // Written as a negated comparison so that NaN is refused along with zero and
                // negative weights.
                if (!(weights(i, j) > 0.0) || !std::isfinite(weights(i, j))) return refuse();
            }
        }
    }
    auto* k = static_cast<STEPBSplineSurfaceWithKnots*>(GetPart(StepType::B_SPLINE_SURFACE_WITH_KNOTS));
    SArray<double> uKnots, vKnots;
    // Without the knots part both lists are null, and SplineKnots has to work from the entity's
    // form, the degree and the number of points.
    const bool uFound = SplineKnots(*this, k ? &k->u_multiplicities : nullptr, k ? &k->u_knots : nullptr, u_degree,
                                    int(nu), StepType::UNIFORM_SURFACE, StepType::QUASI_UNIFORM_SURFACE,
                                    StepType::BEZIER_SURFACE, uKnots);
    const bool vFound = SplineKnots(*this, k ? &k->v_multiplicities : nullptr, k ? &k->v_knots : nullptr, v_degree,
                                    int(nv), StepType::UNIFORM_SURFACE, StepType::QUASI_UNIFORM_SURFACE,
                                    StepType::BEZIER_SURFACE, vKnots);
    if (!uFound || !vFound) return LogStepItem(c, textStepSurfaceKnots, InstanceNumber());
    // Wrapping comes before the fit check because it changes both the knots and the size of the
    // grid. The u direction adds columns, and the v direction then wraps rows of the widened grid.
    if (u_closed) WrapPeriodicDirection(uKnots, u_degree, points, weights, false);
    if (v_closed) WrapPeriodicDirection(vKnots, v_degree, points, weights, true);
    // Uses the counts of the grid rather than nu and nv, which are out of date once a direction
    // has been wrapped.
    if (!SplineKnotsFit(uKnots, u_degree, int(points.columnCount)) ||
        !SplineKnotsFit(vKnots, v_degree, int(points.rowCount)))
        return refuse();
    // The file's closed flag is not enough on its own. If the last rows or columns do not repeat
    // the first ones, the direction is built open.
    const bool uClosed = u_closed && PeriodicKeep(uKnots, u_degree, points, weights, false);
    const bool vClosed = v_closed && PeriodicKeep(vKnots, v_degree, points, weights, true);
    UnclampPeriodicNurbs(points, weights, uClosed, u_degree, uKnots, vClosed, v_degree, vKnots);
    auto* spline = new MbSplineSurface(u_degree + 1, v_degree + 1, uClosed, vClosed, points, weights, uKnots, vKnots);
    if (!spline->IsValid()) {
        // No reference holds the spline yet, so it has to be deleted by hand.
        delete spline;
        return refuse();
    }
    // A band whose ends the writer held together only to the geometry's stated uncertainty
    // closes, so that the seam of a face on it has a side at each end.
    spline->CloseEdgesWithin(c.currentRepresentation->GetUncertainty());
    surface->kernelSurface = spline;
}

namespace {

// The kernel curve a surface is swept from: the curve's own, or an open conic's across the file.
MbRef<MbCurve3D> SweptCurve(STEPConverter& converter, STEPCurve* curve) {
    // An empty result makes the two swept surfaces below give up without building anything.
    if (!curve) return nullptr;
    if (curve->curve3D) return curve->curve3D.get();
    return OpenConicAcross(converter, *curve);
}

} // namespace

void STEPSurfaceOfLinearExtrusion::CreateModel(GConverter& converter) {
    auto& c = static_cast<STEPConverter&>(converter);
    STEPSurface* surface = SurfacePart(*this);
    auto* swept = static_cast<STEPSweptSurface*>(GetPart(StepType::SWEPT_SURFACE));
    if (!c.currentRepresentation || !surface || surface->kernelSurface || !swept || swept->swept_curve < 0 ||
        extrusion_axis < 0)
        return;
    auto* curve = static_cast<STEPCurve*>(c.FindItem(swept->swept_curve, StepType::CURVE));
    auto* vector = static_cast<STEPVector*>(c.FindItem(extrusion_axis, StepType::VECTOR));
    const MbRef<MbCurve3D> profile = SweptCurve(c, curve);
    MbVector3D unit;
    if (!profile || !vector ||
        !UnitDirection(c, c.FindItem(vector->orientation, StepType::DIRECTION), 3, false, unit))
        return;
    // The direction has unit length, so the vector's magnitude alone sets the sweep: magnitude 2
    // with a length factor of 1000 gives 2000.
    const MbVector3D along = unit * (vector->magnitude * c.currentRepresentation->GetLengthFactor());
    // A zero magnitude gives no direction to sweep in, so no surface is built.
    if (!std::isfinite(along.x) || !std::isfinite(along.y) || !std::isfinite(along.z) || along.IsZero()) return;
    surface->kernelSurface = new MbExtrusionSurface(*profile, along, true);
}

void STEPSurfaceOfRevolution::CreateModel(GConverter& converter) {
    auto& c = static_cast<STEPConverter&>(converter);
    STEPSurface* surface = SurfacePart(*this);
    auto* swept = static_cast<STEPSweptSurface*>(GetPart(StepType::SWEPT_SURFACE));
    if (!c.currentRepresentation || !surface || surface->kernelSurface || !swept || swept->swept_curve < 0 ||
        axis_position < 0)
        return;
    auto* curve = static_cast<STEPCurve*>(c.FindItem(swept->swept_curve, StepType::CURVE));
    auto* axis = static_cast<STEPAxis1Placement*>(c.FindItem(axis_position, StepType::AXIS1_PLACEMENT));
    // The location is an attribute of the axis's PLACEMENT part, while the direction belongs to
    // the AXIS1_PLACEMENT itself.
    auto* placement = axis ? static_cast<STEPPlacement*>(axis->GetPart(StepType::PLACEMENT)) : nullptr;
    auto* origin =
        placement
            ? static_cast<STEPCartesianPoint*>(c.FindItem(placement->location, StepType::CARTESIAN_POINT))
            : nullptr;
    const MbRef<MbCurve3D> profile = SweptCurve(c, curve);
    MbVector3D d;
    if (!profile || !origin || origin->coordinates.count != 3 ||
        !UnitDirection(c, axis ? c.FindItem(axis->axis, StepType::DIRECTION) : nullptr, 3, false, d))
        return;
    const double L = c.currentRepresentation->GetLengthFactor();
    const MbCartPoint3D o(origin->coordinates[0] * L, origin->coordinates[1] * L, origin->coordinates[2] * L);
    if (!std::isfinite(o.x) || !std::isfinite(o.y) || !std::isfinite(o.z)) return;
    surface->kernelSurface = new MbRevolutionSurface(*profile, o, d, Math::PI2, true);
    // Turned on the same path that sets kernelSurface, so the guard at the top also keeps a
    // repeated call from turning it back.
    surface->sense = !surface->sense;
}

void STEPOffsetSurface::CreateModel(GConverter& converter) {
    auto& c = static_cast<STEPConverter&>(converter);
    STEPSurface* surface = SurfacePart(*this);
    if (!c.currentRepresentation || !surface || surface->kernelSurface || basis_surface < 0) return;
    auto* basis = static_cast<STEPSurface*>(c.FindItem(basis_surface, StepType::SURFACE));
    const double d = distance * c.currentRepresentation->GetLengthFactor();
    // The basis has to be built first. If it is not, this item stays empty and a later call can
    // still build it.
    if (!basis || !basis->kernelSurface || !std::isfinite(d)) return;
    // The basis's normal decides the side: a basis read with the other sense turns the offset, and
    // the offset's normal, the basis's, is turned as the basis's is.
    surface->kernelSurface = new MbOffsetSurface(*basis->kernelSurface, basis->sense ? d : -d, true);
    surface->sense = basis->sense;
}

// Takes over the surface of the basis without applying the trimming bounds. Both entities then
// refer to the same kernel surface, so a change made through one shows in the other.
void STEPRectangularTrimmedSurface::CreateModel(GConverter& converter) {
    auto& c = static_cast<STEPConverter&>(converter);
    STEPSurface* surface = SurfacePart(*this);
    if (!c.currentRepresentation || !surface || surface->kernelSurface || basis_surface < 0) return;
    auto* basis = static_cast<STEPSurface*>(c.FindItem(basis_surface, StepType::SURFACE));
    if (!basis || !basis->kernelSurface) return;
    surface->kernelSurface = basis->kernelSurface;
    surface->sense = basis->sense;
}
