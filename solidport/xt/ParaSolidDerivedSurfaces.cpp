// Surfaces made from other geometry nodes: offsets, extrusions, revolutions and rolling-ball
// blends.

#include "hostapi/kernel/CurveRoots.h"
#include "hostapi/kernel/MbBlendBound.h"
#include "hostapi/kernel/MbBlendedEdge.h"
#include "hostapi/kernel/MbElementarySurface.h"
#include "hostapi/kernel/MbLine3D.h"
#include "hostapi/kernel/MbOffsetSurface.h"
#include "hostapi/kernel/MbSweptSurface.h"
#include "hostapi/kernel/MbTrimmedCurve3D.h"
#include "solidport/xt/ParaSolidCurves.h"
#include "solidport/xt/ParaSolidPlaneProfile.h"
#include "solidport/xt/ParaSolidSurfaces.h"
#include "solidport/xt/ParaSolidTopology.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

template <class Node> Node* BuiltNode(ParaSolidConverter& converter, std::int32_t index) {
    Node* node = FindNodeAs<Node>(converter, index);
    if (node) node->CreateModel(converter);
    return node;
}

// The part of a revolution's profile range that its offset keeps: where the offset profile
// passes through the axis the surface folds over itself.
bool OffsetRange(const MbRevolutionSurface& revolution, double distance, double& s, double& e) {
    const MbCurve3D& profile = revolution.GetProfile();
    const MbAxis3D& axis = revolution.GetAxis();
    const double umin = revolution.GetUMin(), umax = revolution.GetUMax();
    const std::vector<double> roots = AxisRoots(profile, axis, umin, umax, distance, &revolution);
    if (roots.empty()) return false;
    // The roots ordered along the axis: the lowest starts the kept part, the highest ends it.
    auto height = [&](double t) {
        MbCartPoint3D p;
        MbVector3D n;
        profile.PointOn(t, p);
        revolution.Normal(t, 0.0, n);
        return axis.GetAxisZ() * (MbVector3D(axis.GetOrigin(), p) + n * distance);
    };
    auto [low, high] = std::minmax_element(roots.begin(), roots.end(),
                                           [&](double a, double b) { return height(a) < height(b); });
    s = *low, e = *high;
    if (revolution.IsUClosed()) {
        const double q = umax - umin;
        for (double* v : {&s, &e}) {
            *v -= std::floor((*v - umin) / q) * q;
            if (*v > umax && std::fabs(*v - umax) > std::fabs(*v - q - umin)) *v -= q;
        }
        if (std::fabs(e - s) < Math3D::constParamEpsilon) e += q;
    } else if (std::fabs(e - s) < Math3D::constParamEpsilon) {
        // One root splits the range: the larger part is kept.
        if (umax - s < s - umin)
            e = s, s = umin;
        else
            e = umax;
    }
    if (s > e) std::swap(s, e);
    return e - s > Math3D::paramEpsilon;
}

// Whether a surface keeps to an offset at the same parameters, on a grid inside the offset's range
// (on the boundary a pole leaves the offset's normal to a limit).
bool SameSurface(const MbSurface& candidate, const MbSurface& offset) {
    constexpr int steps = 6;
    const double u0 = offset.GetUMin(), u1 = offset.GetUMax(), v0 = offset.GetVMin(), v1 = offset.GetVMax();
    for (int i = 0; i < steps; ++i)
        for (int j = 0; j < steps; ++j) {
            const double u = u0 + (u1 - u0) * (i + 0.5) / steps, v = v0 + (v1 - v0) * (j + 0.5) / steps;
            MbCartPoint3D p, q;
            offset.PointOn(u, v, p);
            candidate.PointOn(u, v, q);
            if (p.DistanceToPoint(q) > Math3D::lengthEpsilon * (1.0 + MbVector3D(p).Length())) return false;
        }
    return true;
}

// The sweeps of a curve (a revolution's profile, an extrusion's section, the surface's line at
// v = 0) moved to its offset as it would be were it straight (along the surface normal, which is
// the same all along it) and were it a circular arc (grown about the centre of the circle through
// its ends and middle), each made by the sweep of the moved curve.
std::vector<MbRef<MbSurface>> OffsetSweeps(const MbSurface& sweep, const MbCurve3D& curve, double distance,
                                           const std::function<MbSurface*(const MbCurve3D&)>& make) {
    const double t0 = curve.GetTMin(), t1 = curve.GetTMax(), t = 0.5 * (t0 + t1);
    MbCartPoint3D p, a, c;
    MbVector3D n;
    curve.PointOn(t, p);
    // Points a third of the range to either side: the ends of a closed curve are one point.
    curve.PointOn(t - (t1 - t0) / 3, a);
    curve.PointOn(t + (t1 - t0) / 3, c);
    sweep.Normal(t, 0.0, n);
    const MbCartPoint3D q = p + n * distance;
    std::vector<MbMatrix3D> moves(1);
    moves[0].Move(MbVector3D(p, q));
    const MbVector3D ca(c, a), cp(c, p), normal = ca | cp;
    if (normal.Length() > Math3D::lengthEpsilon * (ca.Length() + cp.Length())) {
        const MbVector3D toCentre = ((cp * (ca * ca) - ca * (cp * cp)) | normal) * (0.5 / (normal * normal));
        const MbCartPoint3D centre = c + toCentre;
        const double radius = centre.DistanceToPoint(p), grown = centre.DistanceToPoint(q);
        if (grown > Math3D::lengthEpsilon) {
            moves.emplace_back();
            moves.back().Move(-MbVector3D(centre)).Scale(grown / radius).Move(MbVector3D(centre));
        }
    }
    std::vector<MbRef<MbSurface>> surfaces;
    for (const MbMatrix3D& move : moves) {
        MbRef<MbCurve3D> moved(curve.Duplicate());
        moved->Transform(move);
        surfaces.emplace_back(make(*moved));
    }
    return surfaces;
}

// The offset of a surface that goes round an axis as a surface of its basis' kind, with the same
// parameters: the kernel cuts the seams that faces on such surfaces need only into its own closed
// surfaces. Null where the basis is of another kind, does not go all round or its offset is no
// surface of that kind.
MbRef<MbSurface> ClosedOffset(const MbSurface& base, double distance) {
    MbRef<MbSurface> offset(new MbOffsetSurface(base, distance, true));
    std::vector<MbRef<MbSurface>> candidates;
    const auto add = [&](MbSurface* surface) {
        if (surface) candidates.emplace_back(surface);
    };
    switch (base.IsA()) {
    case st_CylinderSurface: {
        if (!base.IsUClosed()) break;
        const auto& cylinder = static_cast<const MbCylinderSurface&>(base);
        for (double radius : {cylinder.GetRadius() + distance, cylinder.GetRadius() - distance})
            if (radius > Math3D::lengthEpsilon)
                add(new MbCylinderSurface(radius, cylinder.GetHeight(), cylinder.GetPlacement()));
        break;
    }
    case st_SphereSurface: {
        if (!base.IsUClosed()) break;
        const auto& sphere = static_cast<const MbSphereSurface&>(base);
        for (double radius : {sphere.GetRadius() + distance, sphere.GetRadius() - distance})
            if (radius > Math3D::lengthEpsilon) add(new MbSphereSurface(radius, sphere.GetPlacement()));
        break;
    }
    case st_TorusSurface: {
        if (!base.IsUClosed()) break;
        const auto& torus = static_cast<const MbTorusSurface&>(base);
        for (double radius : {torus.GetMinorRadius() + distance, torus.GetMinorRadius() - distance})
            if (radius > Math3D::lengthEpsilon)
                add(new MbTorusSurface(torus.GetMajorRadius(), radius, torus.GetPlacement(), base.GetVMin(),
                                       base.GetVMax()));
        break;
    }
    case st_ConeSurface: {
        if (!base.IsUClosed()) break;
        // The normal leans from the radius against the axis by the half-angle: the offset moves
        // the cone along its axis and widens it, keeping its angle.
        const auto& cone = static_cast<const MbConeSurface&>(base);
        const double rise = cone.GetHeight(), widening = cone.GetIncrement(),
                     slant = std::hypot(rise, widening);
        if (!(slant > 0)) break;
        MbVector3D axis = cone.GetPlacement().axisZ;
        axis.Normalize();
        for (double d : {distance, -distance}) {
            MbPlacement3D placement = cone.GetPlacement();
            placement.origin = placement.origin - axis * (d * widening / slant);
            add(new MbConeSurface(cone.GetRadius() + d * rise / slant, cone.GetAngle(), rise, placement,
                                  base.GetVMin(), base.GetVMax()));
        }
        break;
    }
    case st_RevolutionSurface: {
        if (!base.IsVClosed()) break;
        const auto& revolution = static_cast<const MbRevolutionSurface&>(base);
        candidates =
            OffsetSweeps(revolution, revolution.GetProfile(), distance, [&](const MbCurve3D& profile) {
                return new MbRevolutionSurface(profile, revolution.GetAxis(), revolution.GetVMin(),
                                               revolution.GetVMax(), true);
            });
        break;
    }
    case st_ExtrusionSurface: {
        if (!base.IsUClosed()) break;
        const auto& extrusion = static_cast<const MbExtrusionSurface&>(base);
        candidates = OffsetSweeps(extrusion, extrusion.GetCurveA(), distance, [&](const MbCurve3D& section) {
            return new MbExtrusionSurface(extrusion, section, true);
        });
        break;
    }
    default:
        break;
    }
    for (const MbRef<MbSurface>& candidate : candidates)
        if (SameSurface(*candidate, *offset)) return candidate;
    return {};
}

} // namespace

void ParaSolidOffsetSurf::Build(ParaSolidConverter& converter) {
    auto* basis = BuiltNode<ParaSolidSurface>(converter, surface);
    if (!basis) return;
    exact = basis->exact;
    if (!basis->nodeSurface) return;
    double distance = offset * ParaSolidConverter::importFactor;
    if (!basis->IsPositive()) distance = -distance;
    if (basis->parameterMatrix) Matrix() = *basis->parameterMatrix;
    const MbSurface* base = basis->nodeSurface;
    MbRef<MbSurface> trimmed;
    double s = 0.0, e = 0.0;
    if (base->IsA() == st_RevolutionSurface) {
        const auto& revolution = static_cast<const MbRevolutionSurface&>(*base);
        if (OffsetRange(revolution, distance, s, e)) {
            MbRef<MbCurve3D> part(new MbTrimmedCurve3D(revolution.GetProfile(), s, e, 1, true));
            trimmed = MbRef<MbSurface>(new MbRevolutionSurface(
                *part, revolution.GetAxis(), revolution.GetVMin(), revolution.GetVMax(), true));
            base = trimmed.get();
        }
    }
    const MbRef<MbSurface> closed = ClosedOffset(*base, distance);
    SetSurface(closed ? closed.get() : new MbOffsetSurface(*base, distance, true));
}

void ParaSolidSweptSurf::Build(ParaSolidConverter& converter) {
    auto* curve = BuiltNode<ParaSolidCurve>(converter, section);
    if (!curve || !curve->kernelCurve || sweep.Length() < Math3D::absEpsilon) return;
    // Along a whole line, so that faces anywhere along the sweep lie on the surface.
    const MbLine3D line(MbCartPoint3D(), sweep * (1.0 / sweep.Length()));
    SetSurface(new MbExtrusionSurface(line, MbCartPoint3D(), *curve->kernelCurve, true));
    Matrix().SetEl(0, 0, KernelParameterScale(*curve));
    Matrix().SetEl(1, 1, ParaSolidConverter::importFactor);
}

void ParaSolidSpunSurf::Build(ParaSolidConverter& converter) {
    auto* curve = BuiltNode<ParaSolidCurve>(converter, profile);
    if (!curve || !curve->kernelCurve || axis.Length() < Math3D::absEpsilon) return;
    const MbCurve3D& k = *curve->kernelCurve;
    const double q = KernelParameterScale(*curve);
    const double kmin = k.GetTMin(), kmax = k.GetTMax();
    double s = kmin, e = kmax;
    bool trim = false;
    if (!IsNullReal(start_param) || !IsNullReal(end_param)) {
        if (!IsNullReal(start_param)) s = start_param * q;
        if (!IsNullReal(end_param)) e = end_param * q;
        trim = s != kmin || e != kmax;
    } else if (!IsNullReal(start.x) || !IsNullReal(end.x)) {
        if (!IsNullReal(start.x)) k.NearPointProjection(XtPoint(start), s, true);
        if (!IsNullReal(end.x)) k.NearPointProjection(XtPoint(end), e, true);
        trim = std::fabs(s - kmin) > Math3D::paramEpsilon || std::fabs(e - kmax) > Math3D::paramEpsilon;
    } else if (k.IsA() == st_Line3D) {
        s = 0.0, e = 1.0, trim = true;
    }
    MbRef<MbCurve3D> spun(trim && e > s ? k.Trimmed(s, e, 1) : nullptr);
    if (!spun) spun = MbRef<MbCurve3D>(const_cast<MbCurve3D*>(&k));
    Matrix().SetEl(0, 0, q);
    SetSurface(new MbRevolutionSurface(*spun, MbAxis3D(XtPoint(base), axis), 0.0, Math::PI2, true));
}

void ParaSolidBlendedEdge::Build(ParaSolidConverter& converter) {
    if (!surface_0 || !surface_1 || !spine || (blend_type != 'R' && blend_type != 'E')) return;
    auto* first = BuiltNode<ParaSolidSurface>(converter, surface_0);
    auto* second = BuiltNode<ParaSolidSurface>(converter, surface_1);
    auto* centre = BuiltNode<ParaSolidCurve>(converter, spine);
    if (!first || !first->nodeSurface || !centre || !centre->kernelCurve) return;
    // A rolling ball needs both supports; a ball on one support ('E') turns wholly about the
    // spine where the second has no surface.
    const bool both = second && second->nodeSurface;
    if (blend_type == 'R' && !both) return;
    // The ranges are measured along the supports' normals as the file turns them (their senses),
    // and the blend's normal continues its first support's so turned: both go as they are.
    const double r0 = range_0 * ParaSolidConverter::importFactor;
    const double r1 = range_1 * ParaSolidConverter::importFactor;
    // The limits cut the spine where their first points lie.
    MbRef<MbCurve3D> path(centre->kernelCurve);
    auto* startLimit = FindNodeAs<ParaSolidLimit>(converter, start);
    auto* endLimit = FindNodeAs<ParaSolidLimit>(converter, end);
    if (startLimit && endLimit && !startLimit->hvec.empty() && !endLimit->hvec.empty()) {
        double s = 0.0, e = 0.0;
        const MbCurve3D& k = *centre->kernelCurve;
        if (k.NearPointProjection(XtPoint(startLimit->hvec.front()), s, true) &&
            k.NearPointProjection(XtPoint(endLimit->hvec.front()), e, true) && e - s > Math3D::paramEpsilon)
            if (MbCurve3D* cut = k.Trimmed(s, e, 1)) path = MbRef<MbCurve3D>(cut);
    }
    SetSurface(both ? MbBlendedEdge::Create(*first->nodeSurface, *second->nodeSurface, *path, r0, r1)
                    : MbBlendedEdge::Create(*first->nodeSurface, *path, r0));
}

void ParaSolidBlendBound::Build(ParaSolidConverter& converter) {
    auto* node = BuiltNode<ParaSolidSurface>(converter, blend);
    auto* edge = dynamic_cast<ParaSolidBlendedEdge*>(node);
    if (!edge || !edge->nodeSurface || edge->nodeSurface->IsA() != st_BlendedEdge) return;
    SetSurface(new MbBlendBound(static_cast<const MbBlendedEdge&>(*edge->nodeSurface), boundary));
}

// ---------------------------------------------------------------------------------------------
// Export

namespace {

char Toggled(char sense) {
    return sense == '+' ? '-' : '+';
}

// A segment continued both ways, with the segment's parameter.
MbCurve3D* WholeLine(const MbCurve3D& segment) {
    MbCartPoint3D origin;
    MbVector3D direction;
    segment.Explore(0.0, origin, direction);
    return new MbLine3D(origin, direction);
}

// The curve node a profile or section is written with: the node of its basis curve, or a
// B-curve over its spline form; with the range [t0, t1] the profile covers on the node's curve
// and whether it runs along it.
ParaSolidCurve* ProfileNode(ParaSolidConverter& converter, const MbCurve3D& profile, std::int32_t body,
                            double& t0, double& t1, bool& sense) {
    const MbCurve3D* basis = UnwrapCurve(profile, t0, t1, sense);
    if (!basis) return nullptr;
    if (basis->IsA() != st_Nurbs3D)
        if (ParaSolidCurve* node = MakeCurveNode(converter, *basis, body, nullptr)) return node;
    t0 = profile.GetTMin(), t1 = profile.GetTMax(), sense = true;
    return MakeSplineCurveNode(converter, profile, body, nullptr);
}

// The map from the surface's first parameter over [umin, umax] to the file parameter of the
// profile node, which covers [t0, t1] of its curve (reversed when sense is false): u scale and u
// translation of the parameter matrix.
struct ProfileMap {
    double scale;
    double shift;
};
ProfileMap MapProfileParameter(const ParaSolidCurve& curve, double umin, double umax, double t0, double t1,
                               bool sense) {
    const double p = curve.parameterScale;
    const double slope = (sense ? t1 - t0 : t0 - t1) / (umax - umin);
    const double shift = (sense ? t0 : t1) - umin * slope;
    return {slope * p, shift * p};
}

} // namespace

ParaSolidOffsetSurf::ParaSolidOffsetSurf(const MbOffsetSurface& surface, std::int32_t index,
                                         std::int32_t ownerIndex)
    : ParaSolidFieldNode(index) {
    owner = ownerIndex;
    SetSurface(const_cast<MbOffsetSurface*>(&surface));
}

void ParaSolidOffsetSurf::CreateFromModel(GConverter& base) {
    auto& converter = static_cast<ParaSolidConverter&>(base);
    if (node_id != 0 || !nodeSurface) return;
    ParaSolidSurface::CreateFromModel(converter);
    const auto& kernel = static_cast<const MbOffsetSurface&>(*nodeSurface);
    offset = kernel.GetDistance() * ParaSolidConverter::exportFactor;
    ParaSolidBody* body = OwningBody(converter, owner);
    if (!body) return;
    const MbSurface& carrier = kernel.GetBaseSurface();
    ParaSolidSurface* basis =
        MakeSurfaceNode(converter, carrier, carrier.GetBasisSurface(), body->nodeIndex, nullptr);
    basis->CreateFromModel(converter);
    exact = basis->exact;
    if (basis->parameterMatrix) Matrix() = *basis->parameterMatrix;
    surface = basis->nodeIndex;
    AddGeometricOwner(converter, basis->geometric_owner, nodeIndex, basis->nodeIndex);
    // The file offsets along the basis node's normal, which is the kernel's when its sense is '+'.
    if (basis->sense != sense) offset = -offset, sense = Toggled(sense);
}

ParaSolidSweptSurf::ParaSolidSweptSurf(const MbExtrusionSurface& surface, std::int32_t index,
                                       std::int32_t ownerIndex)
    : ParaSolidFieldNode(index) {
    owner = ownerIndex;
    SetSurface(const_cast<MbExtrusionSurface*>(&surface));
    const MbVector3D d = surface.GetDirection();
    const double length = d.Length();
    if (length > 0) sweep = d * (1.0 / length);
    Matrix().SetEl(1, 1, length * ParaSolidConverter::exportFactor);
}

void ParaSolidSweptSurf::CreateFromModel(GConverter& base) {
    auto& converter = static_cast<ParaSolidConverter&>(base);
    if (node_id != 0 || !nodeSurface) return;
    ParaSolidSurface::CreateFromModel(converter);
    ParaSolidBody* body = OwningBody(converter, owner);
    if (!body) return;
    const auto& kernel = static_cast<const MbExtrusionSurface&>(*nodeSurface);
    // The section: the extruded curve where the second parameter is 0.
    MbCartPoint3D at0;
    kernel.GetCurveB().PointOn(0.0, at0);
    section_ = MbRef<MbCurve3D>(kernel.GetCurveA().Duplicate());
    section_->Move(at0 - kernel.GetReference());
    double t0 = 0, t1 = 0;
    bool along = true;
    ParaSolidCurve* curve = ProfileNode(converter, *section_, body->nodeIndex, t0, t1, along);
    if (!curve) return;
    section = curve->nodeIndex;
    AddGeometricOwner(converter, curve->geometric_owner, nodeIndex, curve->nodeIndex);
    const ProfileMap map = MapProfileParameter(*curve, kernel.GetUMin(), kernel.GetUMax(), t0, t1, along);
    Matrix().SetEl(0, 0, map.scale);
    Matrix().SetEl(2, 0, map.shift);
    // A profile written against the surface's parameter turns the file's normal over.
    if (map.scale < 0) sense = Toggled(sense);
}

ParaSolidSpunSurf::ParaSolidSpunSurf(const MbRevolutionSurface& surface, std::int32_t index,
                                     std::int32_t ownerIndex, bool axisInProfile)
    : ParaSolidFieldNode(index) {
    owner = ownerIndex;
    SetSurface(const_cast<MbRevolutionSurface*>(&surface));
    base = XtMetres(surface.GetAxis().GetOrigin());
    axis = surface.GetAxis().GetAxisZ();
    if (axisInProfile) x_axis = ProfileXAxis(surface);
}

void ParaSolidSpunSurf::CreateFromModel(GConverter& converterBase) {
    auto& converter = static_cast<ParaSolidConverter&>(converterBase);
    if (node_id != 0 || !nodeSurface) return;
    ParaSolidSurface::CreateFromModel(converter);
    ParaSolidBody* body = OwningBody(converter, owner);
    if (!body) return;
    const auto& kernel = static_cast<const MbRevolutionSurface&>(*nodeSurface);
    double t0 = 0, t1 = 0;
    bool along = true;
    ParaSolidCurve* curve = ProfileNode(converter, kernel.GetProfile(), body->nodeIndex, t0, t1, along);
    if (!curve || !curve->kernelCurve) return;
    profile = curve->nodeIndex;
    AddGeometricOwner(converter, curve->geometric_owner, nodeIndex, curve->nodeIndex);
    const ProfileMap map = MapProfileParameter(*curve, kernel.GetUMin(), kernel.GetUMax(), t0, t1, along);
    Matrix().SetEl(0, 0, map.scale);
    Matrix().SetEl(2, 0, map.shift);
    // A profile written against the surface's parameter turns the file's normal over.
    if (map.scale < 0) sense = Toggled(sense);
    // Ends of the profile on the axis are written as the start and end of the spun range.
    const MbCurve3D& c = *curve->kernelCurve;
    const double low = std::min(t0, t1), high = std::max(t0, t1);
    const bool lowOnAxis = along ? kernel.GetPoleUMin() : kernel.GetPoleUMax();
    const bool highOnAxis = along ? kernel.GetPoleUMax() : kernel.GetPoleUMin();
    auto write = [&](double t, MbVector3D& point, double& param) {
        MbCartPoint3D p;
        c.PointOn(t, p);
        point = XtMetres(p);
        param = t * curve->parameterScale;
    };
    double from = low, to = high;
    bool fromAxis = lowOnAxis, toAxis = highOnAxis;
    if (!fromAxis || !toAxis) {
        // Elsewhere the profile may meet the axis beyond the face: the nearest crossings bound it.
        const double period = c.GetPeriod();
        MbRef<MbCurve3D> line(c.IsA() == st_LineSegment3D ? WholeLine(c) : nullptr);
        const MbCurve3D& scanned = line ? *line : c;
        for (double t : AxisRoots(scanned, kernel.GetAxis(), scanned.GetTMin(), scanned.GetTMax())) {
            double before = t, after = t;
            if (period > 0) {
                before = t - std::ceil((t - low) / period) * period;
                after = t + std::ceil((high - t) / period) * period;
            }
            if (!lowOnAxis && before <= low && (!fromAxis || before > from)) from = before, fromAxis = true;
            if (!highOnAxis && after >= high && (!toAxis || after < to)) to = after, toAxis = true;
        }
    }
    if (fromAxis) write(from, start, start_param);
    if (toAxis) write(to, end, end_param);
}
