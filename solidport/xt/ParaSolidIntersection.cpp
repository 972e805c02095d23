// Intersection curves rebuilt from their charts, limits and two surfaces.

#include "hostapi/kernel/IntersectionChart.h"
#include "solidport/xt/ParaSolidCurves.h"

#include <cmath>

namespace {

// Chart parameters per millimetre of the kernel curve's parameter: a chart's parameter span is
// widened to at least a tenth of a unit per segment and one more, so that short curves keep
// parameters the kernel can tell apart.
double SpanScale(std::uint32_t upperIndex, double range) {
    const double wanted = upperIndex * 0.1 + 1.0;
    return range > 0.0 && wanted > range ? wanted / range : 1.0;
}

SArray<MbCartPoint3D> Points(const std::vector<MbVector3D>& hvec) {
    SArray<MbCartPoint3D> points(std::uint32_t(hvec.size()), 1);
    for (const MbVector3D& v : hvec) points.Add(XtPoint(v));
    return points;
}

} // namespace

double KernelParameterScale(const ParaSolidCurve& node) {
    const MbCurve3D* curve = node.kernelCurve;
    return curve && (curve->IsA() == st_LineSegment3D || curve->IsA() == st_Line3D) ? 1.0 : node.parameterScale;
}

void ParaSolidIntersection::Build(ParaSolidConverter& converter) {
    auto* first = FindNodeAs<ParaSolidSurface>(converter, surface_0);
    auto* second = FindNodeAs<ParaSolidSurface>(converter, surface_1);
    auto* points = FindNodeAs<ParaSolidChart>(converter, chart);
    auto* startLimit = FindNodeAs<ParaSolidLimit>(converter, start);
    auto* endLimit = FindNodeAs<ParaSolidLimit>(converter, end);
    if (!first || !second || !points || !startLimit || !endLimit) return;
    first->CreateModel(converter);
    second->CreateModel(converter);
    if (!first->nodeSurface || !second->nodeSurface) return;
    const SArray<MbCartPoint3D> chartPoints = Points(points->hvec);
    if (chartPoints.count < 2 || !std::isfinite(points->base_scale) || !std::isfinite(points->base_parameter))
        return;
    const std::uint32_t upper = chartPoints.count - 1;
    // Kernel parameter per file parameter; a chart whose points all share one parameter has no
    // span to scale and gives no curve.
    const double range = upper * std::fabs(points->base_scale) * ParaSolidConverter::exportFactor;
    if (!(range > 0.0)) return;
    const double scale = ParaSolidConverter::exportFactor * SpanScale(upper, range);
    const MbCartPoint3D* special[2] = {nullptr, nullptr};
    MbCartPoint3D specialPoints[2];
    const ParaSolidLimit* limits[2] = {startLimit, endLimit};
    for (int i = 0; i < 2; ++i)
        if (limits[i]->type == 'T' && !limits[i]->hvec.empty()) {
            specialPoints[i] = XtPoint(limits[i]->hvec.front());
            special[i] = &specialPoints[i];
        }
    MbSurfaceIntersectionCurve* curve =
        RebuildIntersection(*first->nodeSurface, *second->nodeSurface, chartPoints, points->base_parameter * scale,
                            points->base_scale * scale, special[0], special[1]);
    if (!curve) return;
    SetCurve(curve);
    parameterScale = scale;
}
