#pragma once

// The data and operations of a NURBS curve, shared by MbNurbs3D (space) and MbNurbs (plane).
//
// Storage: degree p, n control points with their weights, and a knot vector in one of two forms:
// - open: n + p + 1 knots, range [knots[p], knots[n]];
// - closed (periodic): n + 2p + 1 knots, range [knots[p], knots[n + p]], the control point of
//   index i (i < n + p) being points[i mod n]. The curve repeats beyond its range.
// A clamped open curve whose ends meet is brought into the closed form by appending p knots one
// period on (UnClamped(true)); the closed form is written out again as the clamped open curve
// (UnClamped(false)), so a round trip keeps knots and points.

#include "hostapi/kernel/MbCartPoint.h"
#include "hostapi/kernel/MbCartPoint3D.h"
#include "hostapi/kernel/NurbsBundle.h"
#include "shared/containers/SArray.h"

#include <algorithm>
#include <cmath>
#include <vector>

// The shape a NURBS curve is declared to have; the kernel keeps it as information only.
enum NurbsCurveForm : int {
    ncf_Unspecified = 0,
    ncf_PolylineForm,
    ncf_CircularArc,
    ncf_EllipticArc,
    ncf_ParabolicArc,
    ncf_HyperbolicArc,
};

template <class P> struct NurbsPointTraits;

template <> struct NurbsPointTraits<MbCartPoint3D> {
    static constexpr int dim = 3;
    static double Get(const MbCartPoint3D& p, int i) { return i == 0 ? p.x : (i == 1 ? p.y : p.z); }
    static void Set(MbCartPoint3D& p, int i, double v) { (i == 0 ? p.x : (i == 1 ? p.y : p.z)) = v; }
};

template <> struct NurbsPointTraits<MbCartPoint> {
    static constexpr int dim = 2;
    static double Get(const MbCartPoint& p, int i) { return i == 0 ? p.x : p.y; }
    static void Set(MbCartPoint& p, int i, double v) { (i == 0 ? p.x : p.y) = v; }
};

template <class P> class NurbsCurveData {
public:
    using Traits = NurbsPointTraits<P>;
    static constexpr int D = Traits::dim;

    int degree = 0; // 0 until a successful Init
    bool closed = false;
    std::vector<P> points;
    std::vector<double> weights, knots;

    bool IsValid() const { return degree > 0; }
    int Count() const { return static_cast<int>(points.size()); }
    int SpanCount() const { return Count() + (closed ? degree : 0); }
    double TMin() const { return IsValid() ? knots[degree] : 0.0; }
    double TMax() const { return IsValid() ? knots[SpanCount()] : 1.0; }

    // Refuses (and leaves the curve as it was) a degree outside 1..299, fewer than two points, a
    // knot count that fits neither form, bad knots, and weights or coordinates that are not
    // finite and positive.
    bool Init(int order, bool cls, const P* pts, const double* w, int n, const double* k, int m) {
        const int p = order - 1;
        if (p < 1 || p > 299 || n < 2 || !pts || !w || !k) return false;
        bool periodic = false;
        if (m == n + p + 1) {
            if (n < order) return false;
        } else if (cls && m == n + 2 * p + 1) {
            periodic = true;
        } else {
            return false;
        }
        std::vector<double> kv(k, k + m);
        if (!BSpline::ValidKnots(kv, p, periodic ? n + p : n, 0)) return false;
        for (int i = 0; i < n; ++i) {
            if (!std::isfinite(w[i]) || !(w[i] > 0.0)) return false;
            for (int c = 0; c < D; ++c)
                if (!std::isfinite(Traits::Get(pts[i], c))) return false;
        }
        degree = p;
        closed = periodic;
        points.assign(pts, pts + n);
        weights.assign(w, w + n);
        knots.swap(kv);
        return true;
    }

    // The transmit format's form: see MbNurbs3D::InitParasolid.
    bool InitParasolid(int order, bool periodic, bool rational, int nv, const double* values, int valueCount,
                       const int* mults, int multCount, const double* distinct, int knotCount,
                       double factor) {
        const int p = order - 1, vd = D + (rational ? 1 : 0);
        if (p < 1 || p > 299 || nv < 2 || !values || valueCount / vd < nv || !std::isfinite(factor) ||
            factor == 0.0)
            return false;
        std::vector<double> kv;
        bool cls = false;
        if (!BSpline::ExpandKnots(p, nv, periodic, mults, multCount, distinct, knotCount, kv, cls))
            return false;
        std::vector<P> pts(nv);
        std::vector<double> w(nv, 1.0);
        for (int i = 0; i < nv; ++i) {
            if (rational) w[i] = values[i * vd + D];
            if (!std::isfinite(w[i]) || !(w[i] > 0.0)) return false;
            for (int c = 0; c < D; ++c) Traits::Set(pts[i], c, values[i * vd + c] / w[i] * factor);
        }
        if (!Init(order, cls, pts.data(), w.data(), nv, kv.data(), static_cast<int>(kv.size()))) return false;
        if (periodic && !closed) UnClamped(true);
        return true;
    }

    // Point and derivatives up to nDer (at most 2) at t: out[k * D + c].
    void Evaluate(double t, int nDer, double* out) const {
        std::fill(out, out + (nDer + 1) * D, 0.0);
        if (!IsValid()) return;
        const int p = degree, n = Count();
        if (closed) t = Wrap(t);
        const int span = BSpline::FindSpan(knots, p, SpanCount(), t);
        BSpline::BasisTable room;
        double* ders = room.Room(p, nDer);
        BSpline::BasisDerivatives(knots, span, p, t, nDer, ders);
        double a[3][D] = {}, w[3] = {};
        for (int j = 0; j <= p; ++j) {
            const int idx = (span - p + j) % n;
            const double wi = weights[idx];
            for (int k = 0; k <= nDer; ++k) {
                const double f = ders[k * (p + 1) + j] * wi;
                w[k] += f;
                for (int c = 0; c < D; ++c) a[k][c] += f * Traits::Get(points[idx], c);
            }
        }
        for (int c = 0; c < D; ++c) {
            const double c0 = a[0][c] / w[0];
            out[c] = c0;
            if (nDer >= 1) {
                const double c1 = (a[1][c] - w[1] * c0) / w[0];
                out[D + c] = c1;
                if (nDer >= 2) out[2 * D + c] = (a[2][c] - 2.0 * w[1] * c1 - w[2] * c0) / w[0];
            }
        }
    }

    P PointAt(double t) const {
        double v[D];
        Evaluate(t, 0, v);
        P p;
        for (int c = 0; c < D; ++c) Traits::Set(p, c, v[c]);
        return p;
    }

    double Wrap(double t) const {
        const double lo = TMin(), period = TMax() - lo;
        if (!(period > 0.0) || !std::isfinite(t)) return t;
        double r = t - std::floor((t - lo) / period) * period;
        return r >= lo + period ? r - period : r;
    }

    // The curve in open form as a one-row bundle of homogeneous points.
    NurbsBundle ToBundle() const {
        NurbsBundle b;
        b.degree = degree;
        b.dim = D + 1;
        b.knots = knots;
        b.rows.resize(1);
        auto& row = b.rows[0];
        row.reserve(points.size() * (D + 1));
        for (int i = 0; i < Count(); ++i) {
            for (int c = 0; c < D; ++c) row.push_back(Traits::Get(points[i], c) * weights[i]);
            row.push_back(weights[i]);
        }
        if (closed) b.ExpandClosed();
        return b;
    }

    void FromBundle(const NurbsBundle& b, bool cls) {
        const auto& row = b.rows[0];
        const int n = static_cast<int>(row.size()) / (D + 1);
        points.resize(n);
        weights.resize(n);
        for (int i = 0; i < n; ++i) {
            const double w = row[i * (D + 1) + D];
            weights[i] = w;
            for (int c = 0; c < D; ++c) Traits::Set(points[i], c, row[i * (D + 1) + c] / w);
        }
        degree = b.degree;
        knots = b.knots;
        closed = cls;
    }

    bool EndsMeet(double eps) const {
        if (!IsValid()) return false;
        const P a = PointAt(TMin()), b = PointAt(TMax());
        for (int c = 0; c < D; ++c)
            if (std::fabs(Traits::Get(a, c) - Traits::Get(b, c)) >= eps) return false;
        return true;
    }

    // closed false: the clamped open form; closed true: the closed form when the ends meet
    // (Math3D::lengthEpsilon), else the clamped open form.
    void UnClamped(bool cls) {
        if (!IsValid()) return;
        NurbsBundle b = ToBundle();
        if (!b.Piece(b.TMin(), b.TMax())) return;
        FromBundle(b, false);
        if (cls && EndsMeet(Math3D::lengthEpsilon)) {
            b.CloseClamped();
            FromBundle(b, true);
        }
    }

    void Inverse() {
        if (!IsValid()) return;
        const int n = Count();
        NurbsBundle b = ToBundle();
        b.Reverse();
        if (closed) b.rows[0].resize(n * (D + 1));
        FromBundle(b, closed);
    }

    bool SetLimitParam(double t1, double t2) {
        if (!IsValid() || !std::isfinite(t1) || !std::isfinite(t2) || !(t2 > t1)) return false;
        BSpline::MapKnots(knots, TMin(), TMax(), t1, t2);
        return true;
    }

    // The piece from t1 to t2 (t1 < t2) as a clamped open curve; a closed curve gives pieces
    // across its seam.
    bool Piece(double t1, double t2, NurbsCurveData& out) const {
        if (!IsValid() || !std::isfinite(t1) || !std::isfinite(t2)) return false;
        NurbsBundle b = ToBundle();
        if (!(closed ? b.PeriodicPiece(t1, t2, TMax() - TMin()) : b.Piece(t1, t2))) return false;
        out.FromBundle(b, false);
        return true;
    }

    // Appends the next curve, of any degree, whose start meets this one's end within eps. With
    // shift the next curve's parameters are moved to continue this range; without, its start
    // must already be this range's end.
    bool Append(const NurbsCurveData& next, bool shift, double eps) {
        if (!IsValid() || !next.IsValid()) return false;
        const P end = PointAt(TMax()), start = next.PointAt(next.TMin());
        for (int c = 0; c < D; ++c)
            if (std::fabs(Traits::Get(end, c) - Traits::Get(start, c)) >= eps) return false;
        if (!shift && std::fabs(next.TMin() - TMax()) > Math3D::paramEpsilon) return false;
        NurbsBundle a = ToBundle(), c = next.ToBundle();
        if (!a.Piece(a.TMin(), a.TMax()) || !c.Piece(c.TMin(), c.TMax()) || !a.Append(c)) return false;
        FromBundle(a, false);
        return true;
    }

    // B-spline of degree min(3, n - 1) through the points at the given, increasing parameters.
    bool Interpolate(const P* pts, const double* params, int n) {
        if (n < 2 || !pts || !params) return false;
        for (int i = 0; i < n; ++i) {
            if (!std::isfinite(params[i]) || (i > 0 && !(params[i] > params[i - 1]))) return false;
            for (int c = 0; c < D; ++c)
                if (!std::isfinite(Traits::Get(pts[i], c))) return false;
        }
        const int p = std::min(3, n - 1);
        std::vector<double> kv(p + 1, params[0]);
        for (int j = 1; j < n - p; ++j) {
            double sum = 0.0;
            for (int i = j; i < j + p; ++i) sum += params[i];
            kv.push_back(sum / p);
        }
        kv.insert(kv.end(), p + 1, params[n - 1]);
        std::vector<double> rhs(size_t(n) * D);
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < D; ++c) rhs[size_t(i) * D + c] = Traits::Get(pts[i], c);
        if (!BSpline::SolveCollocation(kv, p, params, n, D, rhs)) return false;
        std::vector<P> ctrl(n);
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < D; ++c) Traits::Set(ctrl[i], c, rhs[size_t(i) * D + c]);
        degree = p;
        closed = false;
        points.swap(ctrl);
        weights.assign(n, 1.0);
        knots.swap(kv);
        return true;
    }

    // Nearest point: samples on every span, then Newton steps; a closed curve is searched
    // across its seam and the result brought into its range.
    bool NearPointProjection(const P& target, double& t, bool ext) const {
        if (!IsValid()) return false;
        const int p = degree, spans = SpanCount();
        const double lo = TMin(), hi = TMax();
        double best = lo, bestDist = -1.0;
        auto dist2 = [&](double s) {
            const P q = PointAt(s);
            double d = 0.0;
            for (int c = 0; c < D; ++c)
                d += (Traits::Get(q, c) - Traits::Get(target, c)) *
                     (Traits::Get(q, c) - Traits::Get(target, c));
            return d;
        };
        // Newton steps on the distance's derivative, halved while they do not bring the point
        // closer; a gradient step where the curvature term makes Newton point the wrong way. A
        // point tried is worked out with its derivatives, which the next step takes from it.
        auto refine = [&](double u, double du2) {
            double v[3 * D], tried[3 * D];
            Evaluate(u, 2, v);
            for (int it = 0; it < 60; ++it) {
                double f = 0.0, df = 0.0, speed = 0.0;
                for (int c = 0; c < D; ++c) {
                    const double r = v[c] - Traits::Get(target, c);
                    f += r * v[D + c];
                    df += v[D + c] * v[D + c] + r * v[2 * D + c];
                    speed += v[D + c] * v[D + c];
                }
                if (!(speed > 0.0)) break;
                double step = df > Math3D::absEpsilon * speed ? f / df : f / speed;
                double next = u, dn = du2;
                for (int half = 0; half < 30; ++half, step *= 0.5) {
                    next = u - step;
                    if (!closed && !ext) next = std::clamp(next, lo, hi);
                    Evaluate(next, 2, tried);
                    dn = 0.0;
                    for (int c = 0; c < D; ++c)
                        dn += (tried[c] - Traits::Get(target, c)) * (tried[c] - Traits::Get(target, c));
                    if (dn <= du2) break;
                }
                if (!(dn <= du2)) break;
                const double moved = std::fabs(next - u);
                u = next, du2 = dn;
                std::copy(tried, tried + 3 * D, v);
                if (moved < Math3D::absEpsilon * std::max(1.0, hi - lo)) break;
            }
            if (du2 < bestDist || bestDist < 0.0) bestDist = du2, best = u;
        };
        // Every span is sampled inside (where the derivatives are those of its polynomial). A
        // span is refined, from its best sample and from its ends, unless even the largest
        // gap between its samples cannot bring it as near as the best point found so far: a local
        // minimum on one span does not hide the nearest point on another.
        struct Span {
            double lower, a, b, best, dist;
        };
        std::vector<Span> candidates;
        const int perSpan = 2 * (p + 1);
        for (int s = p; s < spans; ++s) {
            const double a = knots[s], b = knots[s + 1];
            if (!(b > a)) continue;
            Span span{0.0, a, b, a, -1.0};
            double gap = 0.0;
            P last = PointAt(a);
            for (int k = 0; k <= perSpan + 1; ++k) {
                const double u = k <= perSpan ? a + (b - a) * (k + 0.5) / (perSpan + 1) : b;
                const P q = PointAt(u);
                double d = 0.0, step = 0.0;
                for (int c = 0; c < D; ++c) {
                    const double r = Traits::Get(q, c) - Traits::Get(target, c);
                    const double m = Traits::Get(q, c) - Traits::Get(last, c);
                    d += r * r, step += m * m;
                }
                gap = std::max(gap, std::sqrt(step));
                last = q;
                if (k <= perSpan && (span.dist < 0.0 || d < span.dist)) span.dist = d, span.best = u;
            }
            span.lower = std::max(0.0, std::sqrt(span.dist) - gap);
            candidates.push_back(span);
        }
        std::sort(candidates.begin(), candidates.end(),
                  [](const Span& x, const Span& y) { return x.lower < y.lower; });
        for (const Span& span : candidates) {
            if (bestDist >= 0.0 && span.lower * span.lower > bestDist) break;
            refine(span.best, span.dist);
            refine(span.a, dist2(span.a));
            refine(span.b, dist2(span.b));
        }
        const double u = best;
        t = closed ? Wrap(u) : u;
        return true;
    }

    template <class Map> void MapPoints(Map map) {
        for (P& p : points) p = map(p);
    }

    bool IsDegenerate(double eps) const {
        for (const P& p : points)
            for (int c = 0; c < D; ++c)
                if (std::fabs(Traits::Get(p, c) - Traits::Get(points[0], c)) >= eps) return false;
        return true;
    }

    bool IsRational() const {
        for (double w : weights)
            if (w != weights[0]) return true;
        return false;
    }
};
