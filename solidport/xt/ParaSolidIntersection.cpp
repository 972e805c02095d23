// Intersection curves rebuilt from their charts, limits and two surfaces.

#include "hostapi/kernel/IntersectionChart.h"
#include "solidport/xt/ParaSolidCurves.h"
#include "solidport/xt/ParaSolidSurfaces.h"
#include "solidport/xt/ParaSolidTopology.h"

#include <cmath>

namespace {

// Chart parameters per millimetre of the kernel curve's parameter: a chart's parameter span is
// widened to at least a tenth of a unit per segment and one more, so that short curves keep
// parameters the kernel can tell apart.
double SpanScale(std::uint32_t upperIndex, double range) {
    // With 20 segments the wanted span is 3.0: a range of 1.5 gives the factor 2, while a range of
    // 5 is wide enough already and gives 1. A range of zero also gives 1.
    const double wanted = upperIndex * 0.1 + 1.0;
    return range > 0.0 && wanted > range ? wanted / range : 1.0;
}

SArray<MbCartPoint3D> Points(const std::vector<MbVector3D>& hvec) {
    SArray<MbCartPoint3D> points(std::uint32_t(hvec.size()), 1);
    for (const MbVector3D& v : hvec) points.Add(XtPoint(v));
    return points;
}

} // namespace

// Kernel lines answer 1 whatever scale their node holds; other curves, and a node without a kernel
// curve, answer the node's own scale.
double KernelParameterScale(const ParaSolidCurve& node) {
    const MbCurve3D* curve = node.kernelCurve;
    return curve && (curve->IsA() == st_LineSegment3D || curve->IsA() == st_Line3D) ? 1.0 : node.parameterScale;
}

// Resolves the five nodes the curve refers to, has both surfaces built, and hands their kernel
// surfaces to RebuildIntersection with the chart. Each early return leaves the node without a new
// kernel curve, which is how a failed build shows.
void ParaSolidIntersection::Build(ParaSolidConverter& converter) {
    auto* first = FindNodeAs<ParaSolidSurface>(converter, surface_0);
    auto* second = FindNodeAs<ParaSolidSurface>(converter, surface_1);
    auto* points = FindNodeAs<ParaSolidChart>(converter, chart);
    auto* startLimit = FindNodeAs<ParaSolidLimit>(converter, start);
    auto* endLimit = FindNodeAs<ParaSolidLimit>(converter, end);
    if (!first || !second || !points || !startLimit || !endLimit) return;
    // nodeSurface is filled by CreateModel, so both calls must come before the test below.
    first->CreateModel(converter);
    second->CreateModel(converter);
    if (!first->nodeSurface || !second->nodeSurface) return;
    const SArray<MbCartPoint3D> chartPoints = Points(points->hvec);
    // Two points make the one segment a curve needs at least; the test also keeps the unsigned
    // count - 1 below from wrapping round on an empty chart.
    if (chartPoints.count < 2 || !std::isfinite(points->base_scale) || !std::isfinite(points->base_parameter))
        return;
    const std::uint32_t upper = chartPoints.count - 1;
    // Kernel parameter per file parameter; a chart whose points all share one parameter has no
    // span to scale and gives no curve.
    const double range = upper * std::fabs(points->base_scale) * ParaSolidConverter::exportFactor;
    if (!(range > 0.0)) return;
    // The same factor goes into the chart's base parameter, its step and the node's
    // parameterScale, so these three have to change together.
    const double scale = ParaSolidConverter::exportFactor * SpanScale(upper, range);
    // A null entry means an end without a special point. The pointers refer to specialPoints,
    // which therefore has to live until the rebuild call.
    const MbCartPoint3D* special[2] = {nullptr, nullptr};
    MbCartPoint3D specialPoints[2];
    const ParaSolidLimit* limits[2] = {startLimit, endLimit};
    for (int i = 0; i < 2; ++i)
        if (limits[i]->type == 'T' && !limits[i]->hvec.empty()) {
            // The special point is the first of a 'T' limit, the order in which the export below
            // writes it.
            specialPoints[i] = XtPoint(limits[i]->hvec.front());
            special[i] = &specialPoints[i];
        }
    // Without a chordal error the chart's points are all there is to go by.
    const double chordal =
        points->chordal_error > 0.0 ? points->chordal_error * ParaSolidConverter::importFactor : 0.0;
    MbSurfaceIntersectionCurve* curve = RebuildIntersection(
        *first->nodeSurface, *second->nodeSurface, chartPoints, points->base_parameter * scale,
        points->base_scale * scale, special[0], special[1], chordal, fitTolerance);
    if (!curve) return;
    SetCurve(curve);
    parameterScale = scale;
}

// ---------------------------------------------------------------------------------------------
// Export

namespace {

// When the projection fails the vector comes back as constructed, with no normal in it.
MbVector3D NormalAt(const MbSurface& surface, const MbCartPoint3D& p) {
    double u = 0, v = 0;
    MbVector3D n;
    if (surface.NearPointProjection(p, u, v, false)) surface.Normal(u, v, n);
    return n;
}

} // namespace

ParaSolidIntersection::ParaSolidIntersection(const MbSurfaceIntersectionCurve& curve, std::int32_t index,
                                             std::int32_t ownerIndex)
    : ParaSolidFieldNode(index) {
    // CreateFromModel finds the body through the owner, so it has to be set before that call.
    owner = ownerIndex;
    SetCurve(const_cast<MbSurfaceIntersectionCurve*>(&curve));
    parameterScale = ParaSolidConverter::exportFactor;
}

// A node_id other than 0 marks a node already done, so a second call changes nothing. Every return
// before the base call leaves the id at 0, and AppendIntersection takes that as failure.
void ParaSolidIntersection::CreateFromModel(GConverter& base) {
    auto& converter = static_cast<ParaSolidConverter&>(base);
    if (node_id != 0 || !kernelCurve || kernelCurve->IsA() != st_SurfaceIntersectionCurve) return;
    ParaSolidBody* body = OwningBody(converter, owner);
    if (!body) return;
    auto& kernel = static_cast<MbSurfaceIntersectionCurve&>(*kernelCurve);
    const MbSurface* sides[2] = {kernel.GetOneSurfacePnt(), kernel.GetTwoSurfacePnt()};
    if (!sides[0] || !sides[1]) return;
    ParaSolidSurface* nodes[2];
    for (int i = 0; i < 2; ++i) {
        // The surface belongs to the body and no face is passed, since the curve needs it only as
        // a carrier.
        nodes[i] = MakeSurfaceNode(converter, *sides[i], sides[i]->GetBasisSurface(), body->nodeIndex, nullptr);
        nodes[i]->CreateFromModel(converter);
    }
    const MbCurve3D* space = kernel.CreateSpaceCrv();
    // The chart, the middle parameter and the tangent must all come from this one curve, as the
    // space curve's parameters need not be those of the intersection.
    const MbCurve3D& charted = space ? *space : kernel;
    IntersectionChart made;
    // The chart is made before the node is numbered and linked into the body, so a failure here
    // leaves nothing to undo in the body's curves.
    if (!CreateIntersectionChart(*sides[0], *sides[1], charted, chartTolerance, made)) return;
    ParaSolidCurve::CreateFromModel(converter);
    for (ParaSolidSurface* node : nodes) AddGeometricOwner(converter, node->geometric_owner, nodeIndex, node->nodeIndex);
    // The first surface is the one whose normal, crossed with the second's, runs along the curve.
    const double middle = 0.5 * (charted.GetTMin() + charted.GetTMax());
    MbCartPoint3D p;
    charted.PointOn(middle, p);
    MbVector3D n1 = NormalAt(*sides[0], p), n2 = NormalAt(*sides[1], p);
    // The file's normals: the kernel's, reversed where a node's sense is '-'.
    if (!nodes[0]->IsPositive()) n1 = -n1;
    if (!nodes[1]->IsPositive()) n2 = -n2;
    // Normals (0,0,1) and (1,0,0) cross to (0,1,0): a tangent of (0,1,0) gives 1 and keeps the
    // order, (0,-1,0) gives -1 and swaps the surfaces. A product of exactly 0 swaps them too.
    const bool inOrder = (n1 | n2) * charted.Tangent(middle) > 0;
    surface_0 = nodes[inOrder ? 0 : 1]->nodeIndex;
    surface_1 = nodes[inOrder ? 1 : 0]->nodeIndex;

    chartPoints = made.points;
    chartParams = made.params;
    // The index is the current record count, so each node has to be appended before the next one
    // is created.
    auto* points = new ParaSolidChart(converter.GetCount());
    points->base_parameter = 0.0;
    points->base_scale = 1.0;
    points->chordal_error = made.chordalError * ParaSolidConverter::exportFactor;
    points->angular_error = made.angularError;
    for (std::uint32_t i = 0; i < made.points.count; ++i) points->hvec.push_back(XtMetres(made.points[i]));
    // A closed chart repeats its first point at the end: 8 points made become 9 in the file. The
    // counts below are taken after this step and include it.
    if (made.closed) points->hvec.push_back(points->hvec.front());
    points->chart_count = static_cast<std::int32_t>(points->hvec.size());
    points->elementCount = points->chart_count;
    chart = AppendNode(converter, points);
    // Writes one limit node and returns its index. A 'T' limit holds two points, the special one
    // and then the chart's end; 'L' and 'H' hold the chart's end alone.
    auto limit = [&](char type, const MbCartPoint3D* special, const MbVector3D& first) {
        auto* node = new ParaSolidLimit(converter.GetCount());
        node->type = type;
        if (special) node->hvec.push_back(XtMetres(*special));
        node->hvec.push_back(first);
        node->elementCount = static_cast<std::int32_t>(node->hvec.size());
        return AppendNode(converter, node);
    };
    if (made.closed) {
        // A closed curve has one 'H' node, shared by start and end.
        start = end = limit('H', nullptr, points->hvec.front());
    } else {
        start = limit(made.startSpecial ? 'T' : 'L', made.startSpecial ? &made.startPoint : nullptr,
                      points->hvec.front());
        end = limit(made.endSpecial ? 'T' : 'L', made.endSpecial ? &made.endPoint : nullptr, points->hvec.back());
    }
}

// Appends the node with its chart and limits, and gives the first and last chart parameters as
// start and end. On null these two are left untouched.
ParaSolidIntersection* AppendIntersection(ParaSolidConverter& converter, const MbSurfaceIntersectionCurve& curve,
                                          std::int32_t owner, double& start, double& end) {
    ParaSolidBody* body = OwningBody(converter, owner);
    const MbSurface* sides[2] = {curve.GetOneSurfacePnt(), curve.GetTwoSurfacePnt()};
    if (!body || !sides[0] || !sides[1]) return nullptr;
    // The surfaces first, so that a failed intersection is the last node and leaves the list.
    for (const MbSurface* side : sides)
        MakeSurfaceNode(converter, *side, side->GetBasisSurface(), body->nodeIndex, nullptr)->CreateFromModel(converter);
    auto* node = new ParaSolidIntersection(curve, converter.GetCount(), owner);
    AppendNode(converter, node);
    // The surface nodes are found again here and not appended anew, so the chart is the first
    // record that can follow this node.
    node->CreateFromModel(converter);
    if (node->node_id == 0 || node->chartParams.count == 0) {
        // Only the last record may be removed, because nodes refer to each other by index and
        // taking one from the middle would shift those after it.
        if (converter.records.count > 0 && converter.records[converter.records.count - 1] == node)
            converter.records.RemoveAt(converter.records.count - 1, DeleteItem);
        return nullptr;
    }
    start = node->chartParams[0];
    end = node->chartParams[node->chartParams.count - 1];
    return node;
}
