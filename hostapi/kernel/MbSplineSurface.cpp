/*
 * Holds a rational spline surface as a net of points and weights, rows running along v and columns
 * along u, with one knot vector for each direction. Init is the gate through which nets and knots
 * enter, and valid_ records that it succeeded; evaluation and editing check it first. Evaluation
 * sums weighted points in homogeneous form and divides at the end. Edits of the knot structure go
 * one direction at a time: ToBundle turns the net into homogeneous rows, the bundle is cut or
 * closed, and FromBundle writes it back.
 */
#include "hostapi/kernel/MbSplineSurface.h"

#include "hostapi/kernel/MbNurbs3D.h"
#include "hostapi/kernel/MbSurfaceCurve.h"
#include "hostapi/kernel/NearPoint.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kEdgeSamples = 9;

// Brings t into [lo, hi): with the range [0, 10], 23 becomes 3, -1 becomes 9 and 10 becomes 0. A
// value that is not finite, or a range without length, passes through unchanged.
double Wrap(double t, double lo, double hi) {
    const double period = hi - lo;
    if (!(period > 0.0) || !std::isfinite(t)) return t;
    double r = t - std::floor((t - lo) / period) * period;
    // Rounding can land exactly on hi, for example when t lies a tiny amount below lo, and hi
    // belongs to the next period.
    return r >= hi ? r - period : r;
}

// Checks one direction of count lines: the open or the closed form. Returns false when neither.
bool DirectionForm(int order, bool closedAsked, int count, const std::vector<double>& knots, bool& closed) {
    const int p = order - 1;
    // The upper bound keeps the order within kMaxOrder, the size of the column table in Sums.
    if (p < 1 || p >= MbSplineSurface::kMaxOrder || count < 2) return false;
    const long m = static_cast<long>(knots.size());
    // The knot count tells the forms apart. Seven lines of degree 3 need 7 + 3 + 1 = 11 knots when
    // open and 7 + 6 + 1 = 14 when closed, because a closed direction uses its first 3 lines again
    // at the end. A count that fits the open form is taken as open even when closed was asked for.
    if (m == long(count) + p + 1 && count >= order) {
        closed = false;
    } else if (closedAsked && m == long(count) + 2 * p + 1) {
        closed = true;
    } else {
        return false;
    }
    return BSpline::ValidKnots(knots, p, closed ? count + p : count, 0);
}

} // namespace

// The result of Init is dropped here, so a success shows only in valid_.
MbSplineSurface::MbSplineSurface(int uOrder, int vOrder, bool uClosed, bool vClosed,
                                 Array2<MbCartPoint3D>& points, Array2<double>& weights,
                                 SArray<double>& uKnots, SArray<double>& vKnots) {
    Init(uOrder, vOrder, uClosed, vClosed, points, weights, uKnots, vKnots);
}

bool MbSplineSurface::Init(int uOrder, int vOrder, bool uClosed, bool vClosed,
                           const Array2<MbCartPoint3D>& points, const Array2<double>& weights,
                           const SArray<double>& uKnots, const SArray<double>& vKnots) {
    const int rows = static_cast<int>(points.rowCount), columns = static_cast<int>(points.columnCount);
    if (weights.rowCount != points.rowCount || weights.columnCount != points.columnCount) return false;
    // Everything is gathered and checked in local copies and swapped in at the end, so a refused
    // input leaves the surface as it was.
    std::vector<double> uk(uKnots.items, uKnots.items + uKnots.count);
    std::vector<double> vk(vKnots.items, vKnots.items + vKnots.count);
    bool uCls = false, vCls = false;
    if (!DirectionForm(uOrder, uClosed, columns, uk, uCls) || !DirectionForm(vOrder, vClosed, rows, vk, vCls))
        return false;
    std::vector<MbCartPoint3D> pts;
    std::vector<double> w;
    pts.reserve(size_t(rows) * columns);
    w.reserve(size_t(rows) * columns);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const MbCartPoint3D& p = points(r, c);
            const double wi = weights(r, c);
            // Evaluation divides by a weighted sum of these weights, so each has to be finite and
            // above zero. Writing the test as !(wi > 0.0) states the condition that must hold.
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z) || !std::isfinite(wi) ||
                !(wi > 0.0))
                return false;
            pts.push_back(p);
            w.push_back(wi);
        }
    valid_ = true;
    uDegree_ = uOrder - 1, vDegree_ = vOrder - 1;
    uClosed_ = uCls, vClosed_ = vCls;
    rows_ = rows, columns_ = columns;
    points_.swap(pts);
    weights_.swap(w);
    uKnots_.swap(uk);
    vKnots_.swap(vk);
    return true;
}

bool MbSplineSurface::InitParasolid(bool uPeriodic, bool vPeriodic, bool rational, int uOrder, int vOrder,
                                    int uCount, int vCount, const double* values, int valueCount,
                                    const int* uMults, int uMultCount, const int* vMults, int vMultCount,
                                    const double* uKnots, int uKnotCount, const double* vKnots,
                                    int vKnotCount, double factor) {
    const int vd = rational ? 4 : 3;
    // Dividing the value count avoids the overflow that a product of the counts could have. With
    // 100 values, 4 per point and vCount 5, there is room for 100 / 4 / 5 = 5 points along u.
    if (uCount < 2 || vCount < 2 || !values || valueCount / vd / vCount < uCount || !std::isfinite(factor) ||
        factor == 0.0)
        return false;
    std::vector<double> uk, vk;
    bool uCls = false, vCls = false;
    if (!BSpline::ExpandKnots(uOrder - 1, uCount, uPeriodic, uMults, uMultCount, uKnots, uKnotCount, uk,
                              uCls) ||
        !BSpline::ExpandKnots(vOrder - 1, vCount, vPeriodic, vMults, vMultCount, vKnots, vKnotCount, vk,
                              vCls))
        return false;
    Array2<MbCartPoint3D> points;
    Array2<double> weights;
    points.SetSize(vCount, uCount);
    weights.SetSize(vCount, uCount);
    for (int i = 0; i < uCount; ++i)
        for (int j = 0; j < vCount; ++j) {
            // The input runs along v fastest, while the net is indexed by row (v) first. With
            // vCount 4 and 4 values per point, i = 2 and j = 1 start at (2 * 4 + 1) * 4 = 36.
            const double* v = values + (size_t(i) * vCount + j) * vd;
            const double w = rational ? v[3] : 1.0;
            if (!std::isfinite(w) || !(w > 0.0)) return false;
            // Rational input holds coordinates already multiplied by the weight, so they are
            // divided here; Sums multiplies them again. The factor scales positions only: 6 with
            // weight 2 and factor 10 gives 30.
            points(j, i) = MbCartPoint3D(v[0] / w * factor, v[1] / w * factor, v[2] / w * factor);
            weights(j, i) = w;
        }
    SArray<double> uArr, vArr;
    for (double k : uk) uArr.Add(k);
    for (double k : vk) vArr.Add(k);
    if (!Init(uOrder, vOrder, uCls, vCls, points, weights, uArr, vArr)) return false;
    // A direction asked to be periodic but stored open gets a further try at the closed form. The
    // surface is already valid by now, so the answer is true whatever comes of it.
    if (uPeriodic && !uClosed_) UnClampedU(true);
    if (vPeriodic && !vClosed_) UnClampedV(true);
    return true;
}

void MbSplineSurface::Evaluate(double u, double v, int nDer, MbCartPoint3D& p, MbVector3D* d) const {
    // Outputs are cleared first, so an invalid surface gives zeros. With d given, it needs room
    // for five vectors when nDer is 2 or more and for two otherwise.
    p = MbCartPoint3D();
    if (d)
        for (int k = 0; k < (nDer >= 2 ? 5 : 2); ++k) d[k] = MbVector3D();
    if (!valid_) return;
    if (uClosed_) u = Wrap(u, GetUMin(), GetUMax());
    if (vClosed_) v = Wrap(v, GetVMin(), GetVMax());
    const int pu = uDegree_, pv = vDegree_;
    const int su = BSpline::FindSpan(uKnots_, pu, USpanCount(), u);
    const int sv = BSpline::FindSpan(vKnots_, pv, VSpanCount(), v);
    // Each thread has its own caches, so evaluations running at the same time do not overwrite
    // each other's basis values.
    thread_local BSpline::BasisCache uBasis, vBasis;
    BSpline::BasisTable uRoom, vRoom;
    const double* nu = uBasis.Get(uKnots_, su, pu, u, nDer, uRoom);
    const double* nv = vBasis.Get(vKnots_, sv, pv, v, nDer, vRoom);
    // Homogeneous sums: a[k][l] the k-th u and l-th v derivative.
    double a[3][3][3] = {}, w[3][3] = {};
    // The order becomes a template argument, which fixes the size of the row sums in Sums at
    // compile time.
    switch (nDer) {
    case 0:
        Sums<0>(nu, nv, su, sv, a, w);
        break;
    case 1:
        Sums<1>(nu, nv, su, sv, a, w);
        break;
    default:
        Sums<2>(nu, nv, su, sv, a, w);
        break;
    }
    auto vec = [&](int k, int l) { return MbVector3D(a[k][l][0], a[k][l][1], a[k][l][2]); };
    const double w0 = w[0][0];
    const MbVector3D s = vec(0, 0) / w0;
    p = MbCartPoint3D(s.x, s.y, s.z);
    if (!d || nDer < 1) return;
    // The quotient rule for S = A / w: from A = S w follows A' = S' w + S w', solved for S'. The
    // second derivatives below reuse su1 and sv1 in the same way, so the first ones have to be
    // ready. With equal weights the derivatives of w vanish, up to rounding, and only the plain
    // sums remain.
    const MbVector3D su1 = (vec(1, 0) - s * w[1][0]) / w0;
    const MbVector3D sv1 = (vec(0, 1) - s * w[0][1]) / w0;
    d[0] = su1, d[1] = sv1;
    if (nDer < 2) return;
    d[2] = (vec(2, 0) - su1 * (2.0 * w[1][0]) - s * w[2][0]) / w0;
    d[3] = (vec(1, 1) - sv1 * w[1][0] - su1 * w[0][1] - s * w[1][1]) / w0;
    d[4] = (vec(0, 2) - sv1 * (2.0 * w[0][1]) - s * w[0][2]) / w0;
}

// Adds the homogeneous sums into a and w, which the caller has to clear beforehand. nu and nv hold
// one run of degree + 1 basis values for each derivative order, so order k of the i-th function
// sits at k * (pu + 1) + i.
template <int nDer>
void MbSplineSurface::Sums(const double* nu, const double* nv, int su, int sv, double a[3][3][3],
                           double w[3][3]) const {
    const int pu = uDegree_, pv = vDegree_;
    // The net's columns of the span, wrapped round a closed direction.
    int columns[kMaxOrder];
    // With 7 columns, degree 3 and span 8 in a closed direction, the indices 5, 6, 7, 8 become 5,
    // 6, 0, 1. In an open direction the remainder changes nothing.
    for (int i = 0; i <= pu; ++i) columns[i] = (su - pu + i) % columns_;
    // Each row of the net summed along u first, then the rows along v: the tensor product's sums
    // at a fraction of the products of summing every point for every pair of orders.
    for (int j = 0; j <= pv; ++j) {
        const int row = (sv - pv + j) % rows_;
        double r[nDer + 1][4] = {};
        for (int i = 0; i <= pu; ++i) {
            const int idx = Index(row, columns[i]);
            const double wi = weights_[idx];
            const MbCartPoint3D& q = points_[idx];
            const double h[4] = {wi * q.x, wi * q.y, wi * q.z, wi};
            for (int k = 0; k <= nDer; ++k) {
                const double b = nu[k * (pu + 1) + i];
                for (int c = 0; c < 4; ++c) r[k][c] += b * h[c];
            }
        }
        // Only pairs whose orders add up to at most nDer are filled; Evaluate reads no others.
        for (int k = 0; k <= nDer; ++k)
            for (int l = 0; k + l <= nDer; ++l) {
                const double b = nv[l * (pv + 1) + j];
                a[k][l][0] += b * r[k][0], a[k][l][1] += b * r[k][1], a[k][l][2] += b * r[k][2];
                w[k][l] += b * r[k][3];
            }
    }
}

void MbSplineSurface::PointOn(double u, double v, MbCartPoint3D& p) const {
    Evaluate(u, v, 0, p, nullptr);
}

// which follows the order of Evaluate's output: 0 for Su, 1 for Sv, 2 for Suu, 3 for Suv, 4 for
// Svv. The first two need only first order sums.
MbVector3D MbSplineSurface::Derivative(double u, double v, int which) const {
    MbCartPoint3D p;
    MbVector3D ders[5];
    Evaluate(u, v, which < 2 ? 1 : 2, p, ders);
    return ders[which];
}

void MbSplineSurface::DeriveU(double u, double v, MbVector3D& d) const {
    d = Derivative(u, v, 0);
}

void MbSplineSurface::DeriveV(double u, double v, MbVector3D& d) const {
    d = Derivative(u, v, 1);
}

void MbSplineSurface::DeriveUU(double u, double v, MbVector3D& d) const {
    d = Derivative(u, v, 2);
}

void MbSplineSurface::DeriveUV(double u, double v, MbVector3D& d) const {
    d = Derivative(u, v, 3);
}

void MbSplineSurface::DeriveVV(double u, double v, MbVector3D& d) const {
    d = Derivative(u, v, 4);
}

// An affine map applied to the control points carries the whole surface along exactly, so weights
// and knots stay as they are.
void MbSplineSurface::Transform(const MbMatrix3D& m) {
    for (MbCartPoint3D& p : points_) p = m.TransformPoint(p);
}

bool MbSplineSurface::NearPointProjection(const MbCartPoint3D& p, double& u, double& v, bool ext) const {
    return valid_ && NearestPointOn(*this, p, u, v, ext);
}

void MbSplineSurface::GetPoints(Array2<MbCartPoint3D>& points) const {
    points.SetSize(rows_, columns_);
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < columns_; ++c) points(r, c) = points_[Index(r, c)];
}

void MbSplineSurface::GetWeights(Array2<double>& weights) const {
    weights.SetSize(rows_, columns_);
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < columns_; ++c) weights(r, c) = weights_[Index(r, c)];
}

void MbSplineSurface::GetUKnots(SArray<double>& knots) const {
    knots.SetCapacity(static_cast<uint32_t>(uKnots_.size()), true);
    for (double k : uKnots_) knots.Add(k);
}

void MbSplineSurface::GetVKnots(SArray<double>& knots) const {
    knots.SetCapacity(static_cast<uint32_t>(vKnots_.size()), true);
    for (double k : vKnots_) knots.Add(k);
}

// A weight common to all points cancels in the division, so a net with every weight equal to 2
// counts as not rational. The comparison is exact.
bool MbSplineSurface::IsRational() const {
    for (double w : weights_)
        if (w != weights_[0]) return true;
    return false;
}

bool MbSplineSurface::SameNet(const MbSplineSurface& other) const {
    const auto samePoint = [](const MbCartPoint3D& a, const MbCartPoint3D& b) {
        return a.x == b.x && a.y == b.y && a.z == b.z;
    };
    // Exact equality, without tolerance. Rows and columns are compared as well as the points,
    // since nets of 2 by 6 and 3 by 4 hold the same number of them.
    return valid_ == other.valid_ && uDegree_ == other.uDegree_ && vDegree_ == other.vDegree_ &&
           uClosed_ == other.uClosed_ && vClosed_ == other.vClosed_ && rows_ == other.rows_ &&
           columns_ == other.columns_ && uKnots_ == other.uKnots_ && vKnots_ == other.vKnots_ &&
           weights_ == other.weights_ &&
           std::equal(points_.begin(), points_.end(), other.points_.begin(), other.points_.end(), samePoint);
}

// Each bundle row is one line of the net along the chosen direction, four numbers per point.
// Coordinates are multiplied by the weight because knot operations are linear only in that form. A
// closed direction is written out through ExpandClosed, so the caller gets a bundle without
// wrap-around.
NurbsBundle MbSplineSurface::ToBundle(bool uDir) const {
    NurbsBundle b;
    b.degree = uDir ? uDegree_ : vDegree_;
    b.dim = 4;
    b.knots = uDir ? uKnots_ : vKnots_;
    const int lines = uDir ? rows_ : columns_, along = uDir ? columns_ : rows_;
    b.rows.resize(lines);
    for (int l = 0; l < lines; ++l) {
        auto& row = b.rows[l];
        row.reserve(size_t(along) * 4);
        for (int k = 0; k < along; ++k) {
            const int idx = uDir ? Index(l, k) : Index(k, l);
            const double w = weights_[idx];
            const MbCartPoint3D& p = points_[idx];
            row.insert(row.end(), {p.x * w, p.y * w, p.z * w, w});
        }
    }
    if (uDir ? uClosed_ : vClosed_) b.ExpandClosed();
    return b;
}

// Only the chosen direction's degree, knots and closed flag are replaced. The bundle therefore
// needs as many rows as the other direction has lines, at least one, and weights that are not
// zero. closed has to describe the form the bundle is in.
void MbSplineSurface::FromBundle(const NurbsBundle& b, bool uDir, bool closed) {
    const int lines = static_cast<int>(b.rows.size());
    const int along = static_cast<int>(b.rows[0].size()) / 4;
    const int rows = uDir ? lines : along, columns = uDir ? along : lines;
    std::vector<MbCartPoint3D> pts(size_t(rows) * columns);
    std::vector<double> w(pts.size());
    for (int l = 0; l < lines; ++l)
        for (int k = 0; k < along; ++k) {
            const double* h = b.rows[l].data() + k * 4;
            const size_t idx = uDir ? size_t(l) * columns + k : size_t(k) * columns + l;
            w[idx] = h[3];
            pts[idx] = MbCartPoint3D(h[0] / h[3], h[1] / h[3], h[2] / h[3]);
        }
    points_.swap(pts);
    weights_.swap(w);
    rows_ = rows, columns_ = columns;
    if (uDir) {
        uDegree_ = b.degree, uKnots_ = b.knots, uClosed_ = closed;
    } else {
        vDegree_ = b.degree, vKnots_ = b.knots, vClosed_ = closed;
    }
}

void MbSplineSurface::UnClampDirection(bool uDir, bool closed) {
    if (!valid_) return;
    NurbsBundle b = ToBundle(uDir);
    if (!b.Piece(b.TMin(), b.TMax())) return;
    // The open form is stored first because EdgesMeet evaluates this surface. If the edges do not
    // meet, the direction stays open; if Piece failed above, nothing has changed.
    FromBundle(b, uDir, false);
    if (closed && EdgesMeet(uDir)) {
        b.CloseClamped();
        FromBundle(b, uDir, true);
    }
}

MbMatrix MbSplineSurface::SetLimitParam(double u1, double u2, double v1, double v2) {
    MbMatrix m;
    if (!valid_) return m;
    // The old limits are read before MapKnots changes the knots they come from. The matrix
    // returned takes old parameters to new ones: mapping [1, 3] to [10, 14] gives s = 2 and shift
    // 10 - 1 * 2 = 8, so 1 goes to 10 and 3 to 14. A direction whose new limits are not finite or
    // not increasing keeps its knots and its identity part.
    const double umin = GetUMin(), umax = GetUMax(), vmin = GetVMin(), vmax = GetVMax();
    if (std::isfinite(u1) && std::isfinite(u2) && u2 > u1) {
        const double s = (u2 - u1) / (umax - umin);
        BSpline::MapKnots(uKnots_, umin, umax, u1, u2);
        m.SetEl(0, 0, s);
        m.SetEl(2, 0, u1 - umin * s);
    }
    if (std::isfinite(v1) && std::isfinite(v2) && v2 > v1) {
        const double s = (v2 - v1) / (vmax - vmin);
        BSpline::MapKnots(vKnots_, vmin, vmax, v1, v2);
        m.SetEl(1, 1, s);
        m.SetEl(2, 1, v1 - vmin * s);
    }
    return m;
}

void MbSplineSurface::SetOriginal(char uMin, char uMax, char vMin, char vMax) {
    original_[0] = uMin, original_[1] = uMax, original_[2] = vMin, original_[3] = vMax;
}

bool MbSplineSurface::EdgesMeet(bool uDir, double within) const {
    if (!valid_) return false;
    const double lo = uDir ? GetVMin() : GetUMin(), hi = uDir ? GetVMax() : GetUMax();
    for (int i = 0; i < kEdgeSamples; ++i) {
        // Both ends are among the samples: nine of them over [0, 4] lie 0.5 apart. For uDir the
        // samples run along v, comparing the edges at the two u limits.
        const double t = lo + (hi - lo) * i / (kEdgeSamples - 1);
        MbCartPoint3D a, b;
        if (uDir) {
            PointOn(GetUMin(), t, a);
            PointOn(GetUMax(), t, b);
        } else {
            PointOn(t, GetVMin(), a);
            PointOn(t, GetVMax(), b);
        }
        if (a.DistanceToPoint(b) >= within) return false;
    }
    return true;
}

bool MbSplineSurface::CloseEdgesWithin(double gap) {
    // Kept in a variable, and the v call put first below, so that closing u does not skip v.
    const bool u = CloseEdgesWithin(true, gap);
    return CloseEdgesWithin(false, gap) || u;
}

bool MbSplineSurface::CloseEdgesWithin(bool uDir, double gap) {
    if (!valid_ || !(gap > 0.0) || (uDir ? uClosed_ : vClosed_) || EdgesMeet(uDir)) return false;
    const std::vector<double>& knots = uDir ? uKnots_ : vKnots_;
    const int degree = uDir ? uDegree_ : vDegree_, along = uDir ? columns_ : rows_, lines = uDir ? rows_ : columns_;
    const size_t n = knots.size();
    // Only a clamped end is its edge line alone.
    if (knots[0] != knots[size_t(degree)] || knots[n - 1] != knots[n - 1 - size_t(degree)]) return false;
    const auto at = [&](int l, int k) { return uDir ? Index(l, k) : Index(k, l); };
    // Measures how far the inner points of a line reach from its first one, as the extent of the
    // surface along the direction.
    double wide = 0.0;
    for (int l = 0; l < lines; ++l) {
        const int first = at(l, 0), last = at(l, along - 1);
        const double w0 = weights_[size_t(first)], w1 = weights_[size_t(last)];
        // The two ends are later given one common weight, so their weights have to agree closely
        // already.
        if (points_[size_t(first)].DistanceToPoint(points_[size_t(last)]) > gap ||
            std::fabs(w0 - w1) > 1e-6 * std::max(w0, w1))
            return false;
        for (int k = 1; k < along - 1; ++k)
            wide = std::max(wide, points_[size_t(first)].DistanceToPoint(points_[size_t(at(l, k))]));
    }
    // The surface has to be much wider than the gap, or a narrow strip would have its opposite
    // sides pulled together: a gap of 0.01 needs an extent above 1. All tests come before the
    // first change, so false means an untouched net.
    if (wide <= 100.0 * gap || !EdgesMeet(uDir, gap)) return false;
    for (int l = 0; l < lines; ++l) {
        MbCartPoint3D& a = points_[size_t(at(l, 0))];
        MbCartPoint3D& b = points_[size_t(at(l, along - 1))];
        // Both ends get the very same midpoint, so the edges coincide exactly and neither end
        // moves more than half the gap. The closed flag and the knots are not changed.
        a = b = MbCartPoint3D((a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2);
        double& wa = weights_[size_t(at(l, 0))];
        double& wb = weights_[size_t(at(l, along - 1))];
        wa = wb = (wa + wb) / 2;
    }
    return true;
}

bool MbSplineSurface::GetPoleUMin() const {
    return valid_ && EdgeCollapses(*this, true, false);
}

bool MbSplineSurface::GetPoleUMax() const {
    return valid_ && EdgeCollapses(*this, true, true);
}

bool MbSplineSurface::GetPoleVMin() const {
    return valid_ && EdgeCollapses(*this, false, false);
}

bool MbSplineSurface::GetPoleVMax() const {
    return valid_ && EdgeCollapses(*this, false, true);
}

MbSplineSurface* MbSplineSurface::Piece(double u1, double u2, double v1, double v2) const {
    if (!valid_) return nullptr;
    auto* piece = new MbSplineSurface(*this);
    // The second pass cuts v out of the piece already cut in u. A closed direction is cut with its
    // period, and the result is open in both directions. If either cut fails, the copy is deleted
    // and null returned.
    for (bool uDir : {true, false}) {
        const double t1 = uDir ? u1 : v1, t2 = uDir ? u2 : v2;
        const bool closed = uDir ? uClosed_ : vClosed_;
        NurbsBundle b = piece->ToBundle(uDir);
        const bool ok = closed ? b.PeriodicPiece(t1, t2, b.TMax() - b.TMin()) : b.Piece(t1, t2);
        if (!ok) {
            delete piece;
            return nullptr;
        }
        piece->FromBundle(b, uDir, false);
    }
    piece->SetOriginal('?', '?', '?', '?');
    return piece;
}

MbNurbs3D* MbSplineSurface::CurveU(double v) const {
    return IsoCurve(true, v);
}

MbNurbs3D* MbSplineSurface::CurveV(double u) const {
    return IsoCurve(false, u);
}

// Fixing one parameter reduces each line across it to a single control point of the curve, a blend
// of degree + 1 net points. The blend is made in homogeneous form, and its fourth sum becomes the
// new weight. Degree, knots and closure of the running direction pass to the curve unchanged.
MbNurbs3D* MbSplineSurface::IsoCurve(bool alongU, double fixed) const {
    if (!valid_) return nullptr;
    // The fixed direction's basis at the fixed parameter combines each line across it.
    const bool fixedClosed = alongU ? vClosed_ : uClosed_;
    const std::vector<double>& fk = alongU ? vKnots_ : uKnots_;
    const int fp = alongU ? vDegree_ : uDegree_;
    const int fSpans = alongU ? VSpanCount() : USpanCount();
    const int fCount = alongU ? rows_ : columns_;
    // The knots at fp and fSpans are the ends of the fixed direction's range, so a parameter
    // beyond the seam is brought back before the span is looked up.
    if (fixedClosed) fixed = Wrap(fixed, fk[fp], fk[fSpans]);
    const int span = BSpline::FindSpan(fk, fp, fSpans, fixed);
    std::vector<double> n(std::size_t(fp) + 1);
    BSpline::BasisDerivatives(fk, span, fp, fixed, 0, n.data());
    const int along = alongU ? columns_ : rows_;
    SArray<MbCartPoint3D> pts;
    SArray<double> weights, knots;
    for (int k = 0; k < along; ++k) {
        double h[4] = {};
        for (int j = 0; j <= fp; ++j) {
            // The same wrap as in Sums: in a closed direction, lines past the last one start again
            // at the first.
            const int line = (span - fp + j) % fCount;
            const int idx = alongU ? Index(line, k) : Index(k, line);
            const double f = n[j] * weights_[idx];
            h[0] += f * points_[idx].x, h[1] += f * points_[idx].y, h[2] += f * points_[idx].z, h[3] += f;
        }
        pts.Add(MbCartPoint3D(h[0] / h[3], h[1] / h[3], h[2] / h[3]));
        weights.Add(h[3]);
    }
    for (double k : alongU ? uKnots_ : vKnots_) knots.Add(k);
    auto* curve = new MbNurbs3D();
    if (!curve->Init(alongU ? uDegree_ + 1 : vDegree_ + 1, alongU ? uClosed_ : vClosed_, pts, weights,
                     knots)) {
        delete curve;
        return nullptr;
    }
    return curve;
}
