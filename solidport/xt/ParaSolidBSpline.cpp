#include "solidport/xt/ParaSolidBSpline.h"

#include "hostapi/kernel/MbNurbs.h"
#include "hostapi/kernel/MbNurbs3D.h"
#include "hostapi/kernel/MbSplineSurface.h"

#include <cstdint>
#include <limits>

namespace {

// Degrees the kernel takes.
constexpr std::int32_t maxDegree = 300;

// The values of an array node when it holds at least the needed count; the count is worked
// out in 64 bits, so that no product of the file's counts wraps round.
template <class Node, class T> const T* ValuesOf(ParaSolidConverter& converter, std::int32_t index, std::int64_t needed) {
    auto* node = FindNodeAs<Node>(converter, index);
    if (!node || needed <= 0 || static_cast<std::uint64_t>(needed) > node->values.size()) return nullptr;
    return node->values.data();
}

std::int32_t ValueCount(ParaSolidConverter& converter, std::int32_t index) {
    auto* node = FindNodeAs<ParaSolidBSplineVertices>(converter, index);
    return node ? static_cast<std::int32_t>(node->values.size()) : 0;
}

} // namespace

void ParaSolidBetaSurface::Build(ParaSolidConverter& converter) {
    auto* form = FindNodeAs<ParaSolidNURBSSurf>(converter, nurbs);
    if (!form || form->vertex_dim + (form->rational ? 0 : 1) != 4) return;
    if (form->u_degree <= 0 || form->u_degree >= maxDegree || form->v_degree <= 0 || form->v_degree >= maxDegree)
        return;
    // Each factor is positive and the grid is capped before the vertex width (3 or 4) multiplies it.
    if (form->n_u_vertices <= 0 || form->n_v_vertices <= 0) return;
    const std::int64_t grid = std::int64_t(form->n_u_vertices) * std::int64_t(form->n_v_vertices);
    if (grid > std::numeric_limits<std::int32_t>::max()) return;
    const std::int64_t vertexValues = grid * form->vertex_dim;
    const double* values = ValuesOf<ParaSolidBSplineVertices, double>(converter, form->bspline_vertices, vertexValues);
    const std::int32_t* uMults = ValuesOf<ParaSolidKnotMult, std::int32_t>(converter, form->u_knot_mult, form->n_u_knots);
    const std::int32_t* vMults = ValuesOf<ParaSolidKnotMult, std::int32_t>(converter, form->v_knot_mult, form->n_v_knots);
    const double* uKnots = ValuesOf<ParaSolidKnotSet, double>(converter, form->u_knots, form->n_u_knots);
    const double* vKnots = ValuesOf<ParaSolidKnotSet, double>(converter, form->v_knots, form->n_v_knots);
    if (!values || !uMults || !vMults || !uKnots || !vKnots) return;
    auto* spline = new MbSplineSurface();
    if (spline->InitParasolid(form->u_periodic, form->v_periodic, form->rational, form->u_degree + 1,
                              form->v_degree + 1, form->n_u_vertices, form->n_v_vertices, values,
                              ValueCount(converter, form->bspline_vertices), uMults, form->n_u_knots, vMults,
                              form->n_v_knots, uKnots, form->n_u_knots, vKnots, form->n_v_knots,
                              ParaSolidConverter::importFactor)) {
        if (auto* ends = FindNodeAs<ParaSolidSurfaceData>(converter, data))
            spline->SetOriginal(ends->original_u_start, ends->original_u_end, ends->original_v_start,
                                ends->original_v_end);
        SetSurface(spline);
    } else {
        delete spline;
    }
}

void ParaSolidBetaCurve::Build(ParaSolidConverter& converter) {
    auto* form = FindNodeAs<ParaSolidNURBSCurve>(converter, nurbs);
    if (!form || form->degree <= 0 || form->degree >= maxDegree || form->n_vertices <= 0) return;
    // A 3D curve has four values with its weight, a curve of the plane three.
    const std::int32_t width = form->vertex_dim + (form->rational ? 0 : 1);
    if (width != 4 && width != 3) return;
    const std::int64_t vertexValues = std::int64_t(form->n_vertices) * std::int64_t(form->vertex_dim);
    if (vertexValues > std::numeric_limits<std::int32_t>::max()) return;
    const double* values = ValuesOf<ParaSolidBSplineVertices, double>(converter, form->bspline_vertices, vertexValues);
    const std::int32_t* mults = ValuesOf<ParaSolidKnotMult, std::int32_t>(converter, form->knot_mult, form->n_knots);
    const double* knots = ValuesOf<ParaSolidKnotSet, double>(converter, form->knots, form->n_knots);
    if (!values || !mults || !knots) return;
    const std::int32_t count = ValueCount(converter, form->bspline_vertices);
    if (width == 4) {
        auto* curve = new MbNurbs3D();
        if (curve->InitParasolid(form->degree + 1, form->periodic, form->rational, form->n_vertices, values, count,
                                 mults, form->n_knots, knots, form->n_knots, ParaSolidConverter::importFactor))
            SetCurve(curve);
        else
            delete curve;
    } else {
        auto* curve = new MbNurbs();
        if (curve->InitParasolid(form->degree + 1, form->periodic, form->rational, form->n_vertices, values, count,
                                 mults, form->n_knots, knots, form->n_knots, 1.0))
            SetCurve2D(curve);
        else
            delete curve;
    }
}
