/*
 * Converts spline surfaces and curves between the kernel's form and the nodes of the file. On
 * import, Build finds the NURBS node and its arrays by index, checks every count against the array
 * that must hold it, and only then hands the raw values to the kernel spline. On export,
 * CreateFromModel works on a copy of the spline, opens closed directions, and appends the NURBS
 * node, its knots and its vertices. A surface is also brought to the range 0 to 1, and the matrix
 * of that change is kept in its node, because curves on the surface have to be written in the same
 * parameters.
 */
#include "solidport/xt/ParaSolidBSpline.h"

#include "hostapi/kernel/MbNurbs.h"
#include "hostapi/kernel/MbNurbs3D.h"
#include "hostapi/kernel/ExchangeGeometry.h"
#include "hostapi/kernel/MbSplineSurface.h"
#include "hostapi/kernel/NurbsForms.h"
#include "solidport/frame/NurbsKnots.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

namespace {

// Degrees the kernel takes.
constexpr std::int32_t maxDegree = 300;

// The values of an array node when it holds at least the needed count; the count is worked
// out in 64 bits, so that no product of the file's counts wraps round.
template <class Node, class T> const T* ValuesOf(ParaSolidConverter& converter, std::int32_t index, std::int64_t needed) {
    // The pointer leads into the node's own array, so it holds only while that array is neither
    // resized nor released. A missing node, a count of zero or less and an array that is too short
    // all give null.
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
    // A surface must lie in space: three values per vertex without weights or four with them. Both
    // give 4 here, and anything else builds nothing.
    if (!form || form->vertex_dim + (form->rational ? 0 : 1) != 4) return;
    // The order passed on is the degree plus one, so the highest degree accepted, 299, gives order
    // 300.
    if (form->u_degree <= 0 || form->u_degree >= maxDegree || form->v_degree <= 0 || form->v_degree >= maxDegree)
        return;
    // Each factor is positive and the grid is capped before the vertex width (3 or 4) multiplies it.
    if (form->n_u_vertices <= 0 || form->n_v_vertices <= 0) return;
    // Two positive 32-bit counts cannot overflow 64 bits. A grid of 100000 by 100000 gives
    // 10000000000, which is over the 32-bit limit, and the surface is left out.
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
        // Without a surface data node the spline is still used, just without the letters for its
        // ends.
        if (auto* ends = FindNodeAs<ParaSolidSurfaceData>(converter, data))
            spline->SetOriginal(ends->original_u_start, ends->original_u_end, ends->original_v_start,
                                ends->original_v_end);
        SetSurface(spline);
    } else {
        // A refused spline never reaches the node, so it has to be freed here.
        delete spline;
    }
}

void ParaSolidBetaCurve::Build(ParaSolidConverter& converter) {
    auto* form = FindNodeAs<ParaSolidNURBSCurve>(converter, nurbs);
    if (!form || form->degree <= 0 || form->degree >= maxDegree || form->n_vertices <= 0) return;
    // A 3D curve has four values with its weight, a curve of the plane three.
    const std::int32_t width = form->vertex_dim + (form->rational ? 0 : 1);
    // The vertex width alone does not tell the two kinds apart: three values are a point of space
    // without a weight (width 4) or a point of the plane with one (width 3).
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
        // Coordinates of a plane curve are surface parameters, not lengths, so they are taken with
        // factor 1 where the space curve uses the import factor.
        if (curve->InitParasolid(form->degree + 1, form->periodic, form->rational, form->n_vertices, values, count,
                                 mults, form->n_knots, knots, form->n_knots, 1.0))
            SetCurve2D(curve);
        else
            delete curve;
    }
}

// ---------------------------------------------------------------------------------------------
// Export

namespace {

// Ranges beyond this (millimetres) are taken as unbounded.
constexpr double boundedRange = 1.0e6;

// The distinct knots of a knot vector with their multiplicities, and its length.
struct KnotRuns {
    std::vector<double> values;
    std::vector<int> mults;
    int total = 0;
};

// Expects the knots in ascending order. The knots 0, 0, 0, 0, 1, 1, 1, 1 give the values 0 and 1,
// the multiplicities 4 and 4, and the total 8.
KnotRuns RunsOf(const std::vector<double>& knots) {
    SArray<double> all(static_cast<std::uint32_t>(knots.size()), 1);
    for (double knot : knots) all.Add(knot);
    SArray<int> runs(0, 1);
    KnotMultiplicities(all, runs);
    KnotRuns result;
    std::size_t at = 0;
    for (std::uint32_t i = 0; i < runs.count; ++i) {
        result.mults.push_back(runs[i]);
        // All knots of a run count as one value, so its first knot stands for it, and the index
        // then jumps over the rest of the run.
        result.values.push_back(knots[at]);
        at += static_cast<std::size_t>(runs[i]);
    }
    result.total = static_cast<int>(knots.size());
    return result;
}

// A periodic direction of a surface whose knots begin with a run that completes the order at a
// multiple knot (a clamped start) repeats that knot's extra copies as the end of the period: they
// are taken off the end, and with them the vertices they would wrap.
void DropPeriodicRepeat(KnotRuns& runs, int order) {
    int sum = 0;
    std::size_t taken = 0;
    while (taken < runs.mults.size() && sum < order) sum += runs.mults[taken++];
    // The sum is compared first: with a positive order, a match means that at least one run was
    // taken, so the index is valid. Leading runs 1, 4 with order 4 add up to 5 and leave the knots
    // as they are.
    if (sum != order || runs.mults[taken - 1] <= 1) return;
    int extra = runs.mults[taken - 1] - 1;
    runs.total -= extra;
    // The last run can be shorter than what is to be removed. It is then dropped together with its
    // knot value, which keeps both arrays the same length, and the rest comes off the run before
    // it.
    while (extra > 0 && !runs.mults.empty()) {
        const int cut = std::min(extra, runs.mults.back());
        runs.mults.back() -= cut;
        extra -= cut;
        if (runs.mults.back() == 0) runs.mults.pop_back(), runs.values.pop_back();
    }
}

// The multiplicities and distinct knots as two array nodes; the number of distinct knots.
std::int32_t AppendKnots(ParaSolidConverter& converter, const KnotRuns& runs, std::int32_t& multNode,
                         std::int32_t& setNode) {
    // A node takes the converter's current count as its index, so each one is appended before the
    // next is made.
    auto* mults = new ParaSolidKnotMult(converter.GetCount());
    multNode = AppendNode(converter, mults);
    auto* set = new ParaSolidKnotSet(converter.GetCount());
    setNode = AppendNode(converter, set);
    mults->values.assign(runs.mults.begin(), runs.mults.end());
    set->values = runs.values;
    mults->elementCount = set->elementCount = static_cast<std::int32_t>(runs.mults.size());
    return mults->elementCount;
}

// Appends a vertex: metres for a point of space, times its weight when rational, then the weight.
void AddVertex(std::vector<double>& values, const MbCartPoint3D& p, double weight, bool rational) {
    const double f = ParaSolidConverter::exportFactor * (rational ? weight : 1.0);
    values.insert(values.end(), {p.x * f, p.y * f, p.z * f});
    if (rational) values.push_back(weight);
}

// The letters and extended interval of one direction of a surface's data.
void DescribeEnds(const XtInterval& original, bool poleStart, bool poleEnd, bool periodic, bool closed,
                  char& originalStart,
                  char& originalEnd, XtInterval& extended, char& extendedStart, char& extendedEnd) {
    // The margin is relative to the length of the interval. Only an ordinary end, marked 'B', is
    // moved outwards by it; a pole, a closed end and a periodic end stay where they are.
    const double margin = (original.high - original.low) * Math3D::deltaMin;
    // Poles are tested before closure, so a direction with a pole is never marked closed or
    // periodic. With poles at both ends the extended interval and its letters keep the values they
    // came with.
    if (poleStart && poleEnd) {
        originalStart = originalEnd = 'D';
        return;
    }
    extended = original;
    if (poleStart) {
        originalStart = 'D', originalEnd = 'B';
        extended.high += margin;
    } else if (poleEnd) {
        originalStart = 'B', originalEnd = 'D';
        extended.low -= margin;
    } else if (periodic || closed) {
        originalStart = originalEnd = periodic ? 'P' : 'C';
    } else {
        originalStart = originalEnd = 'B';
        extended.low -= margin;
        extended.high += margin;
    }
    extendedStart = originalStart;
    extendedEnd = originalEnd;
}

} // namespace

ParaSolidBetaSurface::ParaSolidBetaSurface(const MbSurface& surface, const MbFace* face, std::int32_t index,
                                           std::int32_t ownerIndex)
    : ParaSolidFieldNode(index) {
    owner = ownerIndex;
    SetSurface(const_cast<MbSurface*>(&surface));
    double u[2], v[2];
    NormalizeParamRegSrf(surface, u, v);
    // One limit at or beyond the bound is enough to replace all four by the range of the face.
    // Without a face the large range stays.
    const bool bounded = std::fabs(u[0]) < boundedRange && std::fabs(u[1]) < boundedRange &&
                         std::fabs(v[0]) < boundedRange && std::fabs(v[1]) < boundedRange;
    if (!bounded && face) NormalizeParamRegSrf(*face, u, v);
    region[0] = u[0], region[1] = u[1], region[2] = v[0], region[3] = v[1];
}

void ParaSolidBetaSurface::CreateFromModel(GConverter& base) {
    auto& converter = static_cast<ParaSolidConverter&>(base);
    ParaSolidSurface::CreateFromModel(converter);
    // A set index means that the NURBS data was already made, so a repeated call adds no second
    // set of nodes.
    if (nurbs || !nodeSurface) return;
    auto* form = new ParaSolidNURBSSurf(converter.GetCount());
    nurbs = AppendNode(converter, form);
    auto* ends = new ParaSolidSurfaceData(converter.GetCount());
    data = AppendNode(converter, ends);

    std::unique_ptr<MbSplineSurface> spline;
    if (nodeSurface->IsA() == st_SplineSurface) {
        // The steps below change the range and the knots, so they work on a duplicate and leave
        // the model's surface untouched.
        spline.reset(static_cast<MbSplineSurface*>(nodeSurface->Duplicate()));
    } else {
        exact = false;
        spline.reset(NurbsSurfaceOf(*nodeSurface, region[0], region[1], region[2], region[3]));
    }
    if (!spline || !spline->IsValid()) return;
    // The new range must be set before knots are read, and it has to agree with the interval 0 to
    // 1 given below as the original one. The matrix of the change is what curves on this surface
    // are mapped by.
    Matrix() = spline->SetLimitParam(0.0, 1.0, 0.0, 1.0);
    // Closure is noted before the knots are opened, while the periodic flags, orders and point
    // counts are read afterwards, so that they describe the form that is written.
    form->u_closed = spline->IsUClosed() || spline->IsUPeriodic();
    form->v_closed = spline->IsVClosed() || spline->IsVPeriodic();
    spline->UnClampedU(form->u_closed && nodeSurface->IsUClosed());
    spline->UnClampedV(form->v_closed && nodeSurface->IsVClosed());
    form->u_periodic = spline->IsUPeriodic();
    form->v_periodic = spline->IsVPeriodic();
    form->u_degree = spline->GetUOrder() - 1;
    form->v_degree = spline->GetVOrder() - 1;
    const int columns = spline->GetPointsUCount(), rows = spline->GetPointsVCount();
    // Equal weights cancel out, so the surface counts as rational only when some weight differs
    // from the first. This decides whether a vertex takes three or four values.
    const double firstWeight = spline->GetWeight(0, 0);
    for (int row = 0; row < rows && !form->rational; ++row)
        for (int column = 0; column < columns; ++column)
            if (spline->GetWeight(row, column) != firstWeight) form->rational = true;
    form->vertex_dim = form->rational ? 4 : 3;
    KnotRuns uRuns = RunsOf(spline->UKnots()), vRuns = RunsOf(spline->VKnots());
    if (form->u_periodic) DropPeriodicRepeat(uRuns, form->u_degree + 1);
    if (form->v_periodic) DropPeriodicRepeat(vRuns, form->v_degree + 1);
    form->n_u_knots = AppendKnots(converter, uRuns, form->u_knot_mult, form->u_knots);
    form->n_v_knots = AppendKnots(converter, vRuns, form->v_knot_mult, form->v_knots);
    // Knots less order gives the number of vertices: 8 knots of degree 3 make 4. The trimmed total
    // is used, so the vertices match the knots just written.
    form->n_u_vertices = uRuns.total - form->u_degree - 1;
    form->n_v_vertices = vRuns.total - form->v_degree - 1;
    auto* vertices = new ParaSolidBSplineVertices(converter.GetCount());
    form->bspline_vertices = AppendNode(converter, vertices);
    // The v index runs fastest in the file. A kernel point is addressed by row (v) and then column
    // (u), and the remainder wraps a periodic direction: with 5 columns, i = 5 reads column 0
    // again.
    for (int i = 0; i < form->n_u_vertices; ++i)
        for (int j = 0; j < form->n_v_vertices; ++j)
            AddVertex(vertices->values, spline->GetPoint(j % rows, i % columns), spline->GetWeight(j % rows, i % columns),
                      form->rational);
    vertices->elementCount = static_cast<std::int32_t>(vertices->values.size());

    ends->self_int = 2;
    ends->original_uint = ends->original_vint = XtInterval{0.0, 1.0};
    DescribeEnds(ends->original_uint, spline->GetPoleUMin(), spline->GetPoleUMax(), form->u_periodic, form->u_closed,
                 ends->original_u_start, ends->original_u_end, ends->extended_uint, ends->extended_u_start,
                 ends->extended_u_end);
    DescribeEnds(ends->original_vint, spline->GetPoleVMin(), spline->GetPoleVMax(), form->v_periodic, form->v_closed,
                 ends->original_v_start, ends->original_v_end, ends->extended_vint, ends->extended_v_start,
                 ends->extended_v_end);
    // A surface that was converted is replaced in the node by the spline that was written, so the
    // node's geometry agrees with the file. For an exact one the duplicate is freed on return.
    if (!exact) SetSurface(spline.release());
}

ParaSolidBetaCurve::ParaSolidBetaCurve(const MbNurbs3D& curve, std::int32_t index, std::int32_t ownerIndex)
    : ParaSolidFieldNode(index) {
    owner = ownerIndex;
    SetCurve(curve.Duplicate());
}

// Just the pointer to the matrix is kept, and CreateFromModel reads it later. The matrix must
// therefore outlive that call and have its final value by then.
ParaSolidBetaCurve::ParaSolidBetaCurve(const MbNurbs& curve, const MbMatrix* parameters, std::int32_t index)
    : ParaSolidFieldNode(index), surfaceParameters(parameters) {
    SetCurve2D(curve.Duplicate());
}

namespace {

// Appends a vertex of the plane: its coordinates as they are, times its weight when rational,
// then the weight.
void AddVertex(std::vector<double>& values, const MbCartPoint& p, double weight, bool rational) {
    // The point (2, 3) with weight 0.5 is written as 1, 1.5, 0.5.
    const double f = rational ? weight : 1.0;
    values.insert(values.end(), {p.x * f, p.y * f});
    if (rational) values.push_back(weight);
}

// The NURBS data of a curve of space or of the plane (a copy, brought into the written form).
template <class Nurbs>
void WriteCurveForm(ParaSolidConverter& converter, ParaSolidNURBSCurve& form, Nurbs& copy, double closure) {
    // An invalid copy leaves the NURBS node with its initial fields and no arrays.
    if (!copy.IsValid()) return;
    const int count = copy.GetPointsCount();
    // Ends closer than the tolerance make the curve closed in the file, but the knots are opened
    // only if the kernel itself calls the curve closed.
    form.closed = copy.IsClosed() || copy.GetPoint(0).DistanceToPoint(copy.GetPoint(count - 1)) < closure;
    copy.UnClamped(form.closed && copy.IsClosed());
    form.periodic = copy.IsPeriodic();
    form.degree = copy.GetDegree();
    // Counted again, because opening the knots may have changed the number of points.
    const int points = copy.GetPointsCount();
    for (int i = 1; i < points && !form.rational; ++i) form.rational = copy.GetWeight(i) != copy.GetWeight(0);
    form.vertex_dim = (Nurbs::D == 3 ? 3 : 2) + (form.rational ? 1 : 0);
    std::vector<double> knots(static_cast<std::size_t>(copy.GetKnotsCount()));
    for (int i = 0; i < copy.GetKnotsCount(); ++i) knots[static_cast<std::size_t>(i)] = copy.GetKnot(i);
    form.n_knots = AppendKnots(converter, RunsOf(knots), form.knot_mult, form.knots);
    form.n_vertices = static_cast<std::int32_t>(knots.size()) - form.degree - 1;
    auto* vertices = new ParaSolidBSplineVertices(converter.GetCount());
    form.bspline_vertices = AppendNode(converter, vertices);
    // When the knots ask for more vertices than there are points, the first ones are repeated
    // after the last: with 6 points, k = 6 reads point 0.
    for (int k = 0; k < form.n_vertices; ++k)
        AddVertex(vertices->values, copy.GetPoint(k % points), copy.GetWeight(k % points), form.rational);
    vertices->elementCount = static_cast<std::int32_t>(vertices->values.size());
}

} // namespace

void ParaSolidBetaCurve::CreateFromModel(GConverter& base) {
    auto& converter = static_cast<ParaSolidConverter&>(base);
    ParaSolidCurve::CreateFromModel(converter);
    const bool inSpace = kernelCurve && kernelCurve->IsA() == st_Nurbs3D;
    // The plane curve is considered only when there is no curve in space. A node holding a curve
    // of any other type gets no NURBS data.
    const bool onSurface = !kernelCurve && curve2D && curve2D->IsA() == pt_Nurbs;
    if (nurbs || (!inSpace && !onSurface)) return;
    auto* form = new ParaSolidNURBSCurve(converter.GetCount());
    nurbs = AppendNode(converter, form);
    auto* curveData = new ParaSolidCurveData(converter.GetCount());
    curveData->self_int = 2;
    data = AppendNode(converter, curveData);
    if (inSpace) {
        std::unique_ptr<MbNurbs3D> copy(static_cast<MbNurbs3D*>(kernelCurve->Duplicate()));
        WriteCurveForm(converter, *form, *copy, Math3D::lengthEpsilon);
    } else {
        // A curve on a surface is written in the parameters of the surface's node.
        std::unique_ptr<MbNurbs> copy(static_cast<MbNurbs*>(curve2D->Duplicate()));
        // Mapped before the form is written, so that the test for meeting ends also works in the
        // parameters of the surface's node.
        if (surfaceParameters) copy->Transform(*surfaceParameters);
        WriteCurveForm(converter, *form, *copy, Math::LengthEps);
    }
}
