#include "solidport/step_model/STEPSurfaceCurve.h"

#include "hostapi/kernel/MbCurveEdge.h"
#include "hostapi/kernel/MbFace.h"
#include "hostapi/kernel/MbMatrix.h"
#include "hostapi/kernel/MbNurbs.h"
#include "hostapi/kernel/MbSurfaceIntersectionCurve.h"
#include "hostapi/kernel/MbTrimmedCurve3D.h"
#include "hostapi/kernel/NurbsForms.h"
#include "solidport/step_file/STEPEntities.h"
#include "solidport/step_model/STEPCurve.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace {

// An item by its instance number, as the part of the type given, without building anything: on
// export the number is the position in the record list plus one, on import the map gives it.
STEPItem* Numbered(STEPConverter& converter, int32_t id, int type, bool reading) {
    if (id < 0) return nullptr;
    const int32_t index = reading ? converter.FindModelObject(BinaryObj::Key(uint32_t(id))) : id - 1;
    if (index < 0 || uint32_t(index) >= converter.records.count || !converter.records[uint32_t(index)]) return nullptr;
    return static_cast<STEPItem*>(converter.records[uint32_t(index)])->GetPart(type);
}

bool Vector(STEPConverter& converter, int32_t id, bool reading, MbVector3D& v) {
    auto* direction = static_cast<STEPDirection*>(Numbered(converter, id, StepType::DIRECTION, reading));
    if (!direction || direction->direction_ratios.count != 3) return false;
    v = MbVector3D(direction->direction_ratios[0], direction->direction_ratios[1], direction->direction_ratios[2]);
    return true;
}

// The parameters and points of an elementary surface entity, by the forms of the schema: points
// in the model's millimetres (the file's lengths times factor), parameters as in the file.
class SurfaceForm {
public:
    bool Init(STEPConverter& converter, STEPItem& item, bool reading, double factor) {
        auto* elementary = static_cast<STEPElementarySurface*>(item.GetPart(StepType::ELEMENTARY_SURFACE));
        auto* placement =
            elementary ? static_cast<STEPPlacement*>(Numbered(converter, elementary->position, StepType::AXIS2_PLACEMENT_3D, reading))
                       : nullptr;
        auto* axes = static_cast<STEPAxis2Placement3D*>(placement);
        auto* location =
            placement ? static_cast<STEPCartesianPoint*>(Numbered(converter, placement->location, StepType::CARTESIAN_POINT, reading))
                      : nullptr;
        MbVector3D ref;
        if (!location || location->coordinates.count != 3 || !Vector(converter, axes->axis, reading, z_) ||
            !Vector(converter, axes->ref_direction, reading, ref) || !z_.Normalize())
            return false;
        factor_ = factor;
        origin_ = MbCartPoint3D(location->coordinates[0] * factor, location->coordinates[1] * factor,
                                location->coordinates[2] * factor);
        x_ = ref - z_ * (ref * z_);
        if (!x_.Normalize()) return false;
        y_ = z_ | x_;
        kind_ = item.GetType();
        switch (kind_) {
        case StepType::PLANE:
            return true;
        case StepType::CYLINDRICAL_SURFACE:
            a_ = static_cast<STEPCylindricalSurface&>(item).radius * factor;
            return true;
        case StepType::CONICAL_SURFACE:
            a_ = static_cast<STEPConicalSurface&>(item).radius * factor;
            b_ = std::tan(static_cast<STEPConicalSurface&>(item).semi_angle);
            return true;
        case StepType::SPHERICAL_SURFACE:
            a_ = static_cast<STEPSphericalSurface&>(item).radius * factor;
            return a_ > 0.0;
        case StepType::TOROIDAL_SURFACE:
            a_ = static_cast<STEPToroidalSurface&>(item).major_radius * factor;
            b_ = static_cast<STEPToroidalSurface&>(item).minor_radius * factor;
            return true;
        default:
            return false;
        }
    }

    MbCartPoint Params(const MbCartPoint3D& p) const {
        const MbVector3D d = p - origin_;
        const double a = d * x_, b = d * y_, h = d * z_;
        switch (kind_) {
        case StepType::PLANE:
            return {a / factor_, b / factor_};
        case StepType::SPHERICAL_SURFACE:
            return {std::atan2(b, a), std::asin(std::clamp(h / a_, -1.0, 1.0))};
        case StepType::TOROIDAL_SURFACE:
            return {std::atan2(b, a), std::atan2(h, std::hypot(a, b) - a_)};
        default:
            return {std::atan2(b, a), h / factor_};
        }
    }

    MbCartPoint3D Point(const MbCartPoint& uv) const {
        const MbVector3D round = x_ * std::cos(uv.x) + y_ * std::sin(uv.x);
        const double h = uv.y * factor_;
        switch (kind_) {
        case StepType::PLANE:
            return origin_ + x_ * (uv.x * factor_) + y_ * h;
        case StepType::CYLINDRICAL_SURFACE:
            return origin_ + round * a_ + z_ * h;
        case StepType::CONICAL_SURFACE:
            return origin_ + round * (a_ + h * b_) + z_ * h;
        case StepType::SPHERICAL_SURFACE:
            return origin_ + round * (a_ * std::cos(uv.y)) + z_ * (a_ * std::sin(uv.y));
        default:
            return origin_ + round * (a_ + b_ * std::cos(uv.y)) + z_ * (b_ * std::sin(uv.y));
        }
    }

    bool AngularU() const { return kind_ != StepType::PLANE; }
    bool AngularV() const { return kind_ == StepType::TOROIDAL_SURFACE; }

private:
    int kind_ = 0;
    double factor_ = 1.0;
    MbCartPoint3D origin_;
    MbVector3D x_, y_, z_;
    double a_ = 0.0, b_ = 0.0;
};

// A difference of angles brought into (-pi, pi].
double Turn(double d) {
    while (d > M_PI) d -= 2.0 * M_PI;
    while (d <= -M_PI) d += 2.0 * M_PI;
    return d;
}

// The middle of a parameter range and a tenth of it as a step; 0 and 1 for an unbounded range.
void Probe(double low, double high, double& middle, double& step) {
    const bool bounded = std::isfinite(low) && std::isfinite(high) && high - low < 1.0e6 && high > low;
    middle = bounded ? (low + high) * 0.5 : 0.0;
    step = bounded ? (high - low) * 0.1 : 1.0;
}

// The map of the kernel surface's parameters onto the entity's, affine for the surfaces written as
// elementary ones: taken at three points about the middle of the kernel's range, angles followed
// across their seam. One map per surface keeps the 2D curves of a face together.
MbMatrix ParameterMap(const MbSurface& kernel, const SurfaceForm& form) {
    double u0, du, v0, dv;
    Probe(kernel.GetUMin(), kernel.GetUMax(), u0, du);
    Probe(kernel.GetVMin(), kernel.GetVMax(), v0, dv);
    const auto params = [&](double u, double v) {
        MbCartPoint3D p;
        kernel.PointOn(u, v, p);
        return form.Params(p);
    };
    const MbCartPoint at = params(u0, v0), alongU = params(u0 + du, v0), alongV = params(u0, v0 + dv);
    const auto difference = [&](const MbCartPoint& to) {
        return MbCartPoint(form.AngularU() ? Turn(to.x - at.x) : to.x - at.x,
                           form.AngularV() ? Turn(to.y - at.y) : to.y - at.y);
    };
    const MbCartPoint ku = difference(alongU), kv = difference(alongV);
    MbMatrix map;
    map.SetEl(0, 0, ku.x / du);
    map.SetEl(0, 1, ku.y / du);
    map.SetEl(1, 0, kv.x / dv);
    map.SetEl(1, 1, kv.y / dv);
    map.SetEl(2, 0, at.x - u0 * map.El(0, 0) - v0 * map.El(1, 0));
    map.SetEl(2, 1, at.y - u0 * map.El(0, 1) - v0 * map.El(1, 1));
    return map;
}

// How far a written 2D curve may stray from the kernel's (millimetres) and at how many points
// along it that is checked.
constexpr double kCurveOnSurfaceGap = 1.0e-6;
constexpr int kCheckedPoints = 16;

// The 2D curve over [t0, t1] in the entity's parameters, or null when the kernel surface does not
// map onto the entity's parameters affinely along it.
MbNurbs* WrittenCurve(const MbCurve& onSurface, double t0, double t1, const MbSurface& kernel,
                      const SurfaceForm& form) {
    const MbMatrix map = ParameterMap(kernel, form);
    for (int i = 0; i <= kCheckedPoints; ++i) {
        MbCartPoint uv;
        onSurface.PointOn(t0 + (t1 - t0) * i / kCheckedPoints, uv);
        MbCartPoint3D p;
        kernel.PointOn(uv.x, uv.y, p);
        if (!(p.DistanceToPoint(form.Point(map.TransformPoint(uv))) <= kCurveOnSurfaceGap)) return nullptr;
    }
    auto* nurbs = new MbNurbs();
    if (!NurbsCurveOf(onSurface, t0, t1, *nurbs) || !nurbs->IsValid()) {
        delete nurbs;
        return nullptr;
    }
    nurbs->Transform(map);
    return nurbs;
}

// The basis of trimmed curves, down to a surface intersection curve; null when there is none.
const MbSurfaceIntersectionCurve* Intersection(const MbCurve3D& curve) {
    const MbCurve3D* c = &curve;
    while (c->IsA() == st_TrimmedCurve3D) c = &c->GetBasisCurve();
    return c->IsA() == st_SurfaceIntersectionCurve ? static_cast<const MbSurfaceIntersectionCurve*>(c) : nullptr;
}

// The file's one parameter-space context, a complex instance made on first use.
int32_t ParametricContext(STEPConverter& converter) {
    StepDefaultData& shared = converter.DefaultData();
    if (shared.parametricContextId < 0) {
        auto* context = new MultipleDerivedSTEP();
        converter.AddItem(context);
        context->AddComponent(new STEPGeometricRepContext(2, nullptr, nullptr));
        context->AddComponent(new STEPParametricRepContext());
        context->AddComponent(new STEPRepresentationContext(nullptr, nullptr));
        shared.parametricContextId = context->id;
    }
    return shared.parametricContextId;
}

struct FaceCurve {
    int32_t surface;
    MbRef<MbNurbs> curve;
};

} // namespace

STEPCurve* CreateSTEPSurfaceCurve(STEPConverter& converter, const MbCurveEdge& edge, STEPCurve& curve) {
    const MbCurve3D* written = curve.curve3D.get();
    if (!written || curve.GetType() != StepType::B_SPLINE_CURVE_WITH_KNOTS || edge.IsSeam()) return nullptr;
    // The 2D curves must run like the written curve: those of the intersection whose space curve
    // it is, else those of the uses when the edge's own curve runs so.
    const MbSurfaceIntersectionCurve* intersection = Intersection(edge.GetCurve());
    if (intersection && intersection->GetSpaceCurve() != written) intersection = nullptr;
    const bool usesRun = &edge.GetCurve() == written || &edge.GetCurve() == intersection;
    if (!intersection && !usesRun) return nullptr;
    const double t0 = written->GetTMin(), t1 = written->GetTMax();
    std::vector<FaceCurve> faces;
    for (std::size_t i = 0; i < edge.GetUsesCount(); ++i) {
        const MbOrientedEdge& use = *edge.GetUse(i);
        const MbFace* face = use.GetFace();
        if (!face) continue;
        const MbCurve* onSurface =
            intersection ? intersection->ChooseCurvePlus(face->GetSurface(), face->IsSameSense(), use.IsAlongCurve())
                         : nullptr;
        if (!onSurface && usesRun) onSurface = use.GetCurve2D();
        auto* faceItem =
            static_cast<STEPFaceSurface*>(Numbered(converter, converter.FindModelObject(face), StepType::FACE_SURFACE, false));
        const int32_t surface = faceItem ? faceItem->face_geometry : kStepNotSet;
        STEPItem* surfaceItem = Numbered(converter, surface, StepType::SURFACE, false);
        SurfaceForm form;
        if (!onSurface || !surfaceItem || !form.Init(converter, *surfaceItem, false, 1.0)) continue;
        if (std::any_of(faces.begin(), faces.end(), [&](const FaceCurve& f) { return f.surface == surface; }))
            continue;
        if (MbNurbs* nurbs = WrittenCurve(*onSurface, t0, t1, face->GetSurface(), form)) faces.push_back({surface, nurbs});
    }
    if (faces.empty()) return nullptr;
    auto* surfaceCurve = new STEPSurfaceCurve();
    converter.AddItem(surfaceCurve);
    surfaceCurve->curve_3d = curve.id;
    for (FaceCurve& face : faces) {
        auto* pcurve = new STEPPCurve();
        converter.AddItem(pcurve);
        pcurve->basis_surface = face.surface;
        auto* definition = new STEPDefinitionalRepresentation();
        converter.AddItem(definition);
        pcurve->reference_to_curve = definition->id;
        auto* spline = new STEPBSplineCurveWithKnots();
        spline->curve2D = face.curve.get();
        converter.AddItem(spline);
        definition->items.Add(spline->id);
        definition->context_of_items = ParametricContext(converter);
        surfaceCurve->associated_geometry.Add(pcurve->id);
    }
    return surfaceCurve;
}

namespace {

// The 2D NURBS of a B-spline entity taken as it stands (its values are parameters, no lengths);
// null when it is none or does not fit.
MbNurbs* PlaneSpline(STEPConverter& converter, STEPItem& item) {
    auto* spline = static_cast<STEPBSplineCurve*>(item.GetPart(StepType::B_SPLINE_CURVE));
    if (!spline || spline->degree < 1) return nullptr;
    const int d = spline->degree;
    SArray<MbCartPoint> points(spline->control_points_list.count, 1);
    for (uint32_t i = 0; i < spline->control_points_list.count; ++i) {
        auto* point = static_cast<STEPCartesianPoint*>(
            Numbered(converter, spline->control_points_list[i], StepType::CARTESIAN_POINT, true));
        if (!point || point->coordinates.count != 2 || !std::isfinite(point->coordinates[0]) ||
            !std::isfinite(point->coordinates[1]))
            return nullptr;
        points.Add(MbCartPoint(point->coordinates[0], point->coordinates[1]));
    }
    const int n = int(points.count);
    auto* withKnots = static_cast<STEPBSplineCurveWithKnots*>(item.GetPart(StepType::B_SPLINE_CURVE_WITH_KNOTS));
    SArray<double> knots;
    if (!SplineKnots(item, withKnots ? &withKnots->knot_multiplicities : nullptr, withKnots ? &withKnots->knots : nullptr,
                     d, n, StepType::UNIFORM_CURVE, StepType::QUASI_UNIFORM_CURVE, StepType::BEZIER_CURVE, knots) ||
        !SplineKnotsFit(knots, d, n))
        return nullptr;
    SArray<double> weights(uint32_t(n), 1);
    auto* rational = static_cast<STEPRationalBSplineCurve*>(item.GetPart(StepType::RATIONAL_B_SPLINE_CURVE));
    if (rational && rational->weights_data.count == uint32_t(n))
        weights.Assign(rational->weights_data);
    else
        weights.Fill(uint32_t(n), 1.0);
    if (!SplineWeightsFit(weights)) return nullptr;
    auto* nurbs = new MbNurbs();
    if (!nurbs->Init(d + 1, false, points, weights, knots) || !nurbs->IsValid()) {
        delete nurbs;
        return nullptr;
    }
    return nurbs;
}

// How far a 2D curve read for an edge may lie from the edge's curve (millimetres).
constexpr double kEdgeCurveGap = 1.0e-5;

// Whether the 2D curve on the surface runs along the curve at the same parameters.
bool RunsAlong(const MbCurve& onSurface, const MbSurface& surface, const MbCurve3D& curve) {
    const double t0 = curve.GetTMin(), t1 = curve.GetTMax();
    if (onSurface.GetTMin() > t0 + Math3D::paramEpsilon || onSurface.GetTMax() < t1 - Math3D::paramEpsilon) return false;
    for (int i = 0; i <= kCheckedPoints; ++i) {
        const double t = t0 + (t1 - t0) * i / kCheckedPoints;
        MbCartPoint uv;
        onSurface.PointOn(t, uv);
        MbCartPoint3D p, q;
        surface.PointOn(uv.x, uv.y, p);
        curve.PointOn(t, q);
        if (!(p.DistanceToPoint(q) <= kEdgeCurveGap)) return false;
    }
    return true;
}

// The 2D curve of a PCURVE on the surface entity, in the file's parameters; null without one.
MbNurbs* PCurveOn(STEPConverter& converter, const STEPSurfaceCurve& onSurfaces, int32_t surface) {
    for (uint32_t i = 0; i < onSurfaces.associated_geometry.count; ++i) {
        auto* pcurve =
            static_cast<STEPPCurve*>(Numbered(converter, onSurfaces.associated_geometry[i], StepType::PCURVE, true));
        if (!pcurve || pcurve->basis_surface != surface) continue;
        auto* definition = static_cast<STEPRepresentation*>(
            Numbered(converter, pcurve->reference_to_curve, StepType::DEFINITIONAL_REPRESENTATION, true));
        STEPItem* spline = definition && definition->items.count
                               ? Numbered(converter, definition->items[0], StepType::B_SPLINE_CURVE, true)
                               : nullptr;
        return spline ? PlaneSpline(converter, *spline) : nullptr;
    }
    return nullptr;
}

} // namespace

void ReadFaceCurves(STEPConverter& converter, const STEPFace& record, int32_t surface, MbFace& face, double factor) {
    STEPItem* surfaceItem = Numbered(converter, surface, StepType::SURFACE, true);
    SurfaceForm form;
    MbMatrix back;
    if (!surfaceItem || !form.Init(converter, *surfaceItem, true, factor) ||
        !ParameterMap(face.GetSurface(), form).Div(back))
        return;
    // The surface curves of the face's edges, by kernel edge.
    std::map<const MbCurveEdge*, const STEPSurfaceCurve*> onSurfaces;
    for (uint32_t b = 0; b < record.bounds.count; ++b) {
        auto* bound = static_cast<STEPFaceBound*>(Numbered(converter, record.bounds[b], StepType::FACE_BOUND, true));
        auto* loop = bound ? static_cast<STEPEdgeLoop*>(Numbered(converter, bound->bound, StepType::EDGE_LOOP, true))
                           : nullptr;
        if (!loop || !loop->path) continue;
        for (uint32_t e = 0; e < loop->path->edge_list.count; ++e) {
            auto* use =
                static_cast<STEPOrientedEdge*>(Numbered(converter, loop->path->edge_list[e], StepType::ORIENTED_EDGE, true));
            auto* edge = use ? static_cast<STEPEdgeCurve*>(Numbered(converter, use->edge_element, StepType::EDGE_CURVE, true))
                             : nullptr;
            if (!edge || !edge->edge) continue;
            auto* curve = static_cast<STEPSurfaceCurve*>(
                Numbered(converter, edge->edge_geometry, StepType::SURFACE_CURVE, true));
            if (curve && !curve->GetPart(StepType::SEAM_CURVE)) onSurfaces[edge->edge.get()] = curve;
        }
    }
    std::map<const MbCurveEdge*, int> usesInFace;
    for (std::size_t l = 0; l < face.GetLoopsCount(); ++l)
        for (std::size_t e = 0; e < face.GetLoop(l)->GetEdgesCount(); ++e)
            ++usesInFace[&face.GetLoop(l)->GetOrientedEdge(e)->GetCurveEdge()];
    for (std::size_t l = 0; l < face.GetLoopsCount(); ++l)
        for (std::size_t e = 0; e < face.GetLoop(l)->GetEdgesCount(); ++e) {
            MbOrientedEdge& use = *face.GetLoop(l)->GetOrientedEdge(e);
            const MbCurveEdge& edge = use.GetCurveEdge();
            const auto found = onSurfaces.find(&edge);
            if (found == onSurfaces.end() || usesInFace[&edge] != 1) continue;
            MbRef<MbNurbs> curve(PCurveOn(converter, *found->second, surface));
            if (!curve) continue;
            curve->Transform(back);
            if (RunsAlong(*curve, face.GetSurface(), edge.GetCurve())) use.SetCurve2D(curve.get());
        }
}
