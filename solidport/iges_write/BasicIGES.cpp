/*
 * Turns kernel NURBS curves, spline surfaces and matrices into IGES parameter lists, and gives the
 * output entities the three-way order by which the sorted entity table finds equal ones. A
 * constructor copies the kernel data, works on an opened copy where the geometry is periodic, and
 * derives the property flags from the result. A comparison starts with the fields common to all
 * entities and reaches a class's own fields only on a tie. FieldOrder carries the verdict through
 * each chain, so the first difference stands. Compared fields must be filled in before an entity
 * goes into the table, since its place there depends on them.
 */
#include "solidport/iges_write/BasicIGES.h"

#include "hostapi/kernel/MbNurbs.h"
#include "hostapi/kernel/MbNurbs3D.h"
#include "hostapi/kernel/MbSplineSurface.h"
#include "solidport/sat/ACISBs3Curve.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double pointTolerance = 1.0e-10; // arc and line ends
constexpr double splineTolerance = 1.0e-8; // spline surface lists, vertex lists

// Values too small to be told from zero are written as zero.
void CleanValues(SArray<double>& values) {
    for (uint32_t i = 0; i < values.count; ++i)
        if (std::fabs(values[i]) < Math::LengthEps) values[i] = 0.0;
}

// Whether all points lie in one plane.
bool IsPlanar(const SArray<MbCartPoint3D>& points) {
    const uint32_t n = points.count;
    // Three points or fewer always share a plane.
    if (n < 4) return true;
    // Finds a first direction by passing over points that coincide with point 0. If all coincide,
    // second ends at n, the next loop does not run and the zero normal answers true.
    uint32_t second = 1;
    while (second < n && points[0].DistanceToPoint(points[second]) < Math3D::lengthEpsilon) ++second;
    MbVector3D normal;
    // Points in line with the first two give a zero cross product, so the search goes on until one
    // leaves that line. For (0,0,0), (1,0,0), (2,0,0), (0,1,0) the third point gives nothing and
    // the fourth gives the normal (0,0,1).
    for (uint32_t i = second + 1; i < n && normal.Length() < Math3D::lengthEpsilon; ++i)
        normal = MbVector3D(points[0], points[second]) | MbVector3D(points[0], points[i]);
    if (normal.Length() < Math3D::lengthEpsilon) return true; // on one line
    // With unit length, the dot product below is a point's distance from the plane and can be held
    // against a length tolerance.
    normal.Normalize();
    return std::all_of(points.items, points.items + n, [&](const MbCartPoint3D& p) {
        return std::fabs(MbVector3D(points[0], p) * normal) < Math3D::lengthEpsilon;
    });
}

template <class Nurbs, class Fill>
void FillCurve(RationalBSplineCurveIGES& e, const Nurbs& curve, Fill fill) {
    // The open form: a closed one is written out with all its control points.
    const Nurbs* open = &curve;
    Nurbs unclamped(curve);
    if (curve.IsPeriodic()) {
        unclamped.UnClamped(false);
        open = &unclamped;
    }
    const int n = open->GetPointsCount();
    const int order = open->GetOrder();
    // IGES stores the highest control point index and the degree, not the counts: 7 points of
    // order 4 give k = 6 and m = 3.
    e.k = n - 1;
    e.m = order - 1;
    // Closed and periodic are asked of the given curve, as the copy may have been opened above.
    e.prop2 = curve.IsClosed() ? 1 : 0;
    e.prop4 = curve.IsPeriodic() ? 1 : 0;
    e.t.SetCapacity(uint32_t(open->GetKnotsCount()), true);
    for (int i = 0; i < open->GetKnotsCount(); ++i) e.t.Add(open->GetKnot(i));
    for (SArray<double>* list : {&e.w, &e.x, &e.y, &e.z}) list->SetCapacity(uint32_t(n), true);
    // Each turn adds one weight and one point, which keeps w, x, y and z parallel.
    for (int i = 0; i < n; ++i) {
        e.w.Add(open->GetWeight(i));
        fill(open->GetPoint(i));
    }
    for (SArray<double>* list : {&e.t, &e.w, &e.x, &e.y, &e.z}) CleanValues(*list);
    // Judged after cleaning, so the flag agrees with the weights as written.
    e.prop3 = HasVaryingWeights(e.w) ? 0 : 1;
    // The range comes from the same form as the knots, so that the two belong together.
    e.v0 = open->GetTMin();
    e.v1 = open->GetTMax();
}

} // namespace

FieldOrder& FieldOrder::Near(double a, double b, double tolerance) {
    // A difference of exactly the tolerance already counts as unequal. Once a field has decided,
    // later calls change nothing.
    if (result_ == 0 && !(std::fabs(a - b) < tolerance)) result_ = a < b ? -1 : 1;
    return *this;
}

FieldOrder& FieldOrder::NearList(const SArray<double>& a, const SArray<double>& b, double tolerance) {
    // Unequal counts decide here and stop the loop, so b is never read past its end.
    Exact(a.count, b.count);
    for (uint32_t i = 0; result_ == 0 && i < a.count; ++i) {
        if (b[i] - a[i] > tolerance)
            result_ = -1;
        else if (std::fabs(b[i] - a[i]) >= tolerance)
            result_ = 1;
    }
    return *this;
}

int BasicIGES::Compare(const BasicIGES& other) const {
    FieldOrder order;
    // The type number goes first because each CompareOwn casts the other entity to its own class
    // without a check; a tie here is what makes that cast valid.
    order.Exact(entityType, other.entityType).Exact(form, other.form).Exact(matrix, other.matrix);
    return order.Result() != 0 ? order.Result() : CompareOwn(other);
}

FieldOrder BasicIGES::WholeOrder(const BasicIGES& other) const {
    FieldOrder order;
    // Form and matrix are absent because Compare has settled them before any CompareOwn runs.
    order.Exact(status, other.status)
        .Exact(colour, other.colour)
        .Exact(level, other.level)
        .Exact(sourceSurfaceType, other.sourceSurfaceType)
        .Exact(basisSurfaceType, other.basisSurfaceType);
    return order;
}

int ArcOrCircleIGES::CompareOwn(const BasicIGES& other) const {
    const auto& o = static_cast<const ArcOrCircleIGES&>(other);
    FieldOrder order;
    // The first element spells out std::pair so that the type of the braced list can be deduced;
    // the rest follow it.
    for (auto [a, b] : {std::pair{x1, o.x1}, {y1, o.y1}, {x2, o.x2}, {y2, o.y2}, {x3, o.x3}, {y3, o.y3}})
        order.Near(a, b, pointTolerance);
    return order.Result();
}

int CompositeCurveIGES::CompareOwn(const BasicIGES& other) const {
    return FieldOrder().List(members, static_cast<const CompositeCurveIGES&>(other).members).Result();
}

int LineSegIGES::CompareOwn(const BasicIGES& other) const {
    const auto& o = static_cast<const LineSegIGES&>(other);
    FieldOrder order;
    for (auto [a, b] : {std::pair{x1, o.x1}, {y1, o.y1}, {z1, o.z1}, {x2, o.x2}, {y2, o.y2}, {z2, o.z2}})
        order.Near(a, b, pointTolerance);
    return order.Result();
}

int SurfaceOfRevolutionIGES::CompareOwn(const BasicIGES& other) const {
    const auto& o = static_cast<const SurfaceOfRevolutionIGES&>(other);
    return WholeOrder(o)
        .Exact(axis, o.axis)
        .Exact(generatrix, o.generatrix)
        .Exact(startAngle, o.startAngle)
        .Exact(endAngle, o.endAngle)
        .Result();
}

int TabCylinderIGES::CompareOwn(const BasicIGES& other) const {
    const auto& o = static_cast<const TabCylinderIGES&>(other);
    return WholeOrder(o)
        .Exact(directrix, o.directrix)
        .Exact(lx, o.lx)
        .Exact(ly, o.ly)
        .Exact(lz, o.lz)
        .Result();
}

int MatrixIGES::CompareOwn(const BasicIGES& other) const {
    return FieldOrder().List(values, static_cast<const MatrixIGES&>(other).values).Result();
}

Matrix3DIGES::Matrix3DIGES(const MbMatrix3D& matrix) {
    // Walks down each kernel column, taking the translation as every fourth value. A pure shift by
    // (5, 6, 7) gives 1, 0, 0, 5, 0, 1, 0, 6, 0, 0, 1, 7.
    for (int r = 0; r < 3; ++r)
        for (int row : {0, 1, 2, 3}) values.Add(matrix.El(row, r));
}

int RationalBSplineCurveIGES::CompareOwn(const BasicIGES& other) const {
    const auto& o = static_cast<const RationalBSplineCurveIGES&>(other);
    FieldOrder order;
    order.Exact(k, o.k).Exact(m, o.m).Exact(prop1, o.prop1).Exact(prop2, o.prop2).Exact(prop3, o.prop3);
    order.Exact(prop4, o.prop4).List(t, o.t).List(w, o.w).List(x, o.x).List(y, o.y).List(z, o.z);
    order.Exact(v0, o.v0).Exact(v1, o.v1).Exact(xNorm, o.xNorm).Exact(yNorm, o.yNorm).Exact(zNorm, o.zNorm);
    return order.Result();
}

RationalBSplineCurve3DIGES::RationalBSplineCurve3DIGES(const MbNurbs3D& curve) {
    FillCurve(*this, curve, [this](const MbCartPoint3D& p) {
        x.Add(p.x);
        y.Add(p.y);
        z.Add(p.z);
    });
    // Planarity is tested on the given curve's own control points, not on the opened copy.
    SArray<MbCartPoint3D> points;
    curve.GetPoints(points);
    prop1 = IsPlanar(points) ? 1 : 0;
}

RationalBSplineCurve3DIGES::RationalBSplineCurve3DIGES(const MbNurbs& curve) {
    status = DirectoryStatus(1, 1, 5, 0);
    FillCurve(*this, curve, [this](const MbCartPoint& p) {
        x.Add(p.x);
        y.Add(p.y);
        z.Add(0.0);
    });
    prop1 = 1;
}

RationalBSplineSurfaceIGES::RationalBSplineSurfaceIGES(const MbSplineSurface& surface)
    : BasicIGES(128, 0, DirectoryStatus(1, 1, 0, 0)) {
    MbSplineSurface open(surface);
    if (open.IsUPeriodic()) open.UnClampedU(false);
    if (open.IsVPeriodic()) open.UnClampedV(false);
    const int nu = open.GetPointsUCount(), nv = open.GetPointsVCount();
    k1 = nu - 1;
    k2 = nv - 1;
    m1 = open.GetUOrder() - 1;
    m2 = open.GetVOrder() - 1;
    prop1 = surface.IsUClosed() ? 1 : 0;
    prop2 = surface.IsVClosed() ? 1 : 0;
    prop4 = surface.IsUPeriodic() ? 1 : 0;
    prop5 = surface.IsVPeriodic() ? 1 : 0;
    open.GetUKnots(s);
    open.GetVKnots(t);
    const uint32_t n = uint32_t(nu) * uint32_t(nv);
    // The limit keeps the growth step within 16 bits: 70000 points give 50000, where a bare cast
    // would wrap to 4464.
    const auto step = static_cast<uint16_t>(std::clamp<uint32_t>(n, 1, 50000));
    for (SArray<double>* list : {&w, &x, &y, &z}) {
        list->delta = step;
        list->SetCapacity(n, true);
    }
    // U runs fastest, so a point lands at row * nu + column: with nu = 4, row 1 and column 2 give
    // index 6. All four lists must keep this order.
    for (int row = 0; row < nv; ++row)
        for (int column = 0; column < nu; ++column) {
            const MbCartPoint3D& p = open.GetPoint(row, column);
            w.Add(open.GetWeight(row, column));
            x.Add(p.x);
            y.Add(p.y);
            z.Add(p.z);
        }
    for (SArray<double>* list : {&s, &t, &w, &x, &y, &z}) CleanValues(*list);
    prop3 = HasVaryingWeights(w) ? 0 : 1;
    u0 = open.GetUMin();
    u1 = open.GetUMax();
    v0 = open.GetVMin();
    v1 = open.GetVMax();
}

int RationalBSplineSurfaceIGES::CompareOwn(const BasicIGES& other) const {
    const auto& o = static_cast<const RationalBSplineSurfaceIGES&>(other);
    FieldOrder order;
    order.Exact(k1, o.k1).Exact(k2, o.k2).Exact(m1, o.m1).Exact(m2, o.m2).Exact(prop1, o.prop1);
    order.Exact(prop2, o.prop2).Exact(prop3, o.prop3).Exact(prop4, o.prop4).Exact(prop5, o.prop5);
    order.Exact(u0, o.u0).Exact(u1, o.u1).Exact(v0, o.v0).Exact(v1, o.v1);
    // Pairs of pointers spare copying the lists, which come last so that the cheap fields can
    // decide first.
    for (auto [a, b] : {std::pair{&s, &o.s}, {&t, &o.t}, {&w, &o.w}, {&x, &o.x}, {&y, &o.y}, {&z, &o.z}})
        order.NearList(*a, *b, splineTolerance);
    return order.Result();
}

int CurveOnAParametricSurfaceIGES::CompareOwn(const BasicIGES& other) const {
    const auto& o = static_cast<const CurveOnAParametricSurfaceIGES&>(other);
    // Starting from WholeOrder keeps curves with the same references apart when their colour,
    // level or status differs.
    return WholeOrder(o)
        .Exact(crtn, o.crtn)
        .Exact(surface, o.surface)
        .Exact(parameterCurve, o.parameterCurve)
        .Exact(modelCurve, o.modelCurve)
        .Exact(preference, o.preference)
        .Result();
}

int TrimmedParametricSurfaceIGES::CompareOwn(const BasicIGES& other) const {
    const auto& o = static_cast<const TrimmedParametricSurfaceIGES&>(other);
    // Boundaries are compared in sequence, so the same ones listed in another order make a
    // different entity.
    return FieldOrder()
        .Exact(surface, o.surface)
        .Exact(outerFlag, o.outerFlag)
        .List(boundaries, o.boundaries)
        .Result();
}

int ColorIGES::CompareOwn(const BasicIGES& other) const {
    const auto& o = static_cast<const ColorIGES&>(other);
    return WholeOrder(o).Exact(rgb, o.rgb).Result();
}
