#include "hostapi/kernel/NearPoint.h"

#include "hostapi/kernel/MbNurbs.h"
#include "hostapi/kernel/MbNurbs3D.h"
#include "hostapi/kernel/MbOffsetSurface.h"
#include "hostapi/kernel/MbSplineSurface.h"
#include "hostapi/kernel/MbSurfaceCurve.h"
#include "hostapi/kernel/MbSurfaceIntersectionCurve.h"
#include "hostapi/kernel/MbSweptSurface.h"
#include "hostapi/kernel/MbTrimmedCurve3D.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace {

// Every direction is cut at least into quarters: a quarter turn of a circle or an ellipse is a
// piece on which the distance has one minimum.
constexpr int kLeastPieces = 4;
// Beyond this many cells a surface's breaks are thinned (every second one kept).
constexpr std::size_t kMostCells = 4096;
// Samples inside one piece of a curve and along each side of one cell of a surface.
constexpr int kCurveSamples = 8;
constexpr int kCellSamples = 4;
// A cell's points lie within this factor of the farthest of its corners from its centre.
constexpr double kBulge = 2.0;
constexpr int kNewtonSteps = 60;
constexpr int kHalvings = 30;
// Steps smaller than this fraction of the object's size end the refinement.
constexpr double kRelativeStep = 1.0e-15;

// The knots of a NURBS's span ends, shifted by periods into [t1, t2] where it repeats.
template <class Nurbs> void AddKnots(const Nurbs& nurbs, double t1, double t2, std::vector<double>& out) {
    SArray<double> knots;
    nurbs.GetKnots(knots);
    const double period = nurbs.IsPeriodic() ? nurbs.GetTMax() - nurbs.GetTMin() : 0.0;
    for (std::uint32_t i = 0; i < knots.count; ++i) {
        double k = knots[i];
        if (period > 0.0) k -= period * std::floor((k - t1) / period);
        for (; k <= t2; k += period > 0.0 ? period : t2 - k + 1.0)
            if (k >= t1) out.push_back(k);
    }
}

void AddSplineKnots(const MbSplineSurface& surface, bool alongU, std::vector<double>& out) {
    SArray<double> knots;
    if (alongU)
        surface.GetUKnots(knots);
    else
        surface.GetVKnots(knots);
    for (std::uint32_t i = 0; i < knots.count; ++i) out.push_back(knots[i]);
}

// Sorted, without repeats, within [t1, t2] and with both ends.
std::vector<double> Finish(std::vector<double> breaks, double t1, double t2) {
    // Knots a rounding away from the even samples (a file's knots written to fewer digits than
    // their sums) would make pieces of no length.
    const double tiny = Math3D::paramEpsilon * std::max(1.0, std::fabs(t2 - t1));
    // The even breaks only spread the samples: one that a knot lies a hair beside (the knot given to
    // a file's digits, where the two were one) gives way to it, for a piece that short samples as
    // good as one point, and a spline through those samples swings wide.
    const double even = (t2 - t1) / kLeastPieces, near = 1e-3 * std::fabs(even);
    const std::size_t knots = breaks.size();
    for (int k = 1; k < kLeastPieces; ++k) {
        const double b = t1 + (t2 - t1) * k / kLeastPieces;
        if (std::none_of(breaks.begin(), breaks.begin() + knots,
                         [&](double knot) { return std::fabs(knot - b) <= near; }))
            breaks.push_back(b);
    }
    // The ends exactly: t1 + (t2 - t1) may round past t2 and be left out below, and with it every
    // sample between the last knot and the end.
    breaks.push_back(t1);
    breaks.push_back(t2);
    breaks.erase(std::remove_if(breaks.begin(), breaks.end(),
                                [&](double b) { return !std::isfinite(b) || b < t1 || b > t2; }),
                 breaks.end());
    std::sort(breaks.begin(), breaks.end());
    std::vector<double> out;
    for (double b : breaks)
        if (out.empty() || b - out.back() > tiny) out.push_back(b);
    if (out.size() > 1 && t2 - out.back() <= tiny) out.back() = t2;
    return out;
}

// Maps breaks of a basis parameter b to this curve's parameter t = (b - a) / s.
std::vector<double> Mapped(const std::vector<double>& basis, double a, double s) {
    std::vector<double> out;
    for (double b : basis) out.push_back((b - a) / s);
    return out;
}

double Distance2(const MbCartPoint3D& a, const MbCartPoint3D& b) {
    const double x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
    return x * x + y * y + z * z;
}

double Wrapped(double t, double lo, double hi) {
    const double period = hi - lo;
    if (!(period > 0.0)) return t;
    t -= period * std::floor((t - lo) / period);
    return t >= hi ? t - period : t;
}

// ---------------------------------------------------------------------------------------------
// Curves

struct CurveSearch {
    const MbCurve3D& curve;
    const MbCartPoint3D& target;
    double lo, hi;
    bool free; // may leave the range
    double tolerance;
    double best = std::numeric_limits<double>::infinity();
    double bestT = 0.0;

    double At(double t) const {
        MbCartPoint3D q;
        curve.PointOn(t, q);
        return Distance2(q, target);
    }

    // Newton steps on the distance's derivative, halved while they bring the point no nearer; a
    // gradient step where the curvature makes Newton point away.
    void Refine(double t, double d2) {
        for (int it = 0; it < kNewtonSteps; ++it) {
            MbCartPoint3D q;
            MbVector3D d1, dd;
            curve.Explore(t, q, d1, &dd);
            const MbVector3D r = q - target;
            const double f = r * d1, speed = d1 * d1, df = speed + r * dd;
            if (!(speed > 0.0)) break;
            double step = df > 1.0e-3 * speed ? f / df : f / speed;
            if (!free) step = t - std::clamp(t - step, lo, hi);
            if (std::fabs(step) * std::sqrt(speed) < tolerance) {
                const double last = t - step, dl = At(last);
                if (dl <= d2) t = last, d2 = dl;
                break;
            }
            double next = t, dn = d2;
            for (int h = 0; h < kHalvings; ++h, step *= 0.5) {
                next = t - step;
                dn = At(next);
                if (dn <= d2) break;
            }
            if (!(dn <= d2)) break;
            t = next, d2 = dn;
        }
        if (d2 < best) best = d2, bestT = t;
    }
};

// ---------------------------------------------------------------------------------------------
// Surfaces

struct SurfaceSearch {
    const MbSurface& surface;
    const MbCartPoint3D& target;
    double ulo, uhi, vlo, vhi;
    // The box the Newton steps keep to: the range, or wider where the search may leave it.
    double umin, umax, vmin, vmax;
    double tolerance;
    double best = std::numeric_limits<double>::infinity();
    double bestU = 0.0, bestV = 0.0;
    // How far past the range the best foot lies (0 within it).
    double bestPast = std::numeric_limits<double>::infinity();

    double At(double u, double v) const {
        MbCartPoint3D q;
        surface.PointOn(u, v, q);
        return Distance2(q, target);
    }

    void Clamp(double& u, double& v) const {
        u = std::clamp(u, umin, umax);
        v = std::clamp(v, vmin, vmax);
    }

    // Newton steps on the distance's gradient (Gauss-Newton where the Hessian is not positive),
    // halved while they bring the point no nearer. A coordinate held at its bound by a step that
    // would leave the range drops out, and the other one is solved alone.
    void Refine(double u, double v, double d2) {
        // A spline's point comes with its derivatives from one evaluation of its basis, at little
        // more than the point's own cost and the same point to the last bit: a point tried is
        // worked out so, and the next step takes its derivatives from it.
        const bool spline = surface.IsA() == st_SplineSurface;
        MbCartPoint3D q, tried;
        MbVector3D d[5], triedD[5];
        surface.Explore(u, v, q, d);
        for (int it = 0; it < kNewtonSteps; ++it) {
            if (it > 0 && !spline) surface.Explore(u, v, q, d);
            const MbVector3D &su = d[0], &sv = d[1], &suu = d[2], &suv = d[3], &svv = d[4];
            const MbVector3D r = q - target;
            const double gu = r * su, gv = r * sv;
            const double guu = su * su, gvv = sv * sv, guv = su * sv;
            double a = guu + r * suu, b = guv + r * suv, c = gvv + r * svv;
            if (!(a > 0.0 && c > 0.0 && a * c - b * b > 1.0e-6 * (guu * gvv + 1.0e-300)))
                a = guu, b = guv, c = gvv;
            const bool holdU = (u <= umin && gu > 0.0) || (u >= umax && gu < 0.0);
            const bool holdV = (v <= vmin && gv > 0.0) || (v >= vmax && gv < 0.0);
            if (holdU && holdV) break;
            // The Newton step first; where it brings the point no nearer (cut by a bound, or
            // across a fold), each free coordinate alone by its own curvature.
            double steps[2][2] = {{0.0, 0.0}, {0.0, 0.0}};
            const double det = a * c - b * b;
            if (!holdU && !holdV && det > 1.0e-12 * (a * c + 1.0e-300))
                steps[0][0] = (c * gu - b * gv) / det, steps[0][1] = (a * gv - b * gu) / det;
            if (!holdU && a > 0.0) steps[1][0] = gu / a;
            if (!holdV && c > 0.0) steps[1][1] = gv / c;
            bool moved = false, done = false;
            for (const auto& step : steps) {
                double stepU = step[0], stepV = step[1];
                double nu = u - stepU, nv = v - stepV;
                Clamp(nu, nv);
                stepU = u - nu, stepV = v - nv;
                if (stepU == 0.0 && stepV == 0.0) continue;
                if ((su * stepU + sv * stepV).Length() < tolerance) {
                    const double dl = At(nu, nv);
                    if (dl <= d2) u = nu, v = nv, d2 = dl;
                    done = true;
                    break;
                }
                double dn = d2;
                for (int h = 0; h < kHalvings; ++h, stepU *= 0.5, stepV *= 0.5) {
                    nu = u - stepU, nv = v - stepV;
                    if (spline) {
                        surface.Explore(nu, nv, tried, triedD);
                        dn = Distance2(tried, target);
                    } else {
                        dn = At(nu, nv);
                    }
                    if (dn < d2) break;
                }
                if (!(dn < d2)) continue;
                u = nu, v = nv, d2 = dn;
                if (spline) q = tried, std::copy(triedD, triedD + 5, d);
                moved = true;
                break;
            }
            if (done || !moved) break;
        }
        // Past its range a surface may come back to the same point (a revolution whose profile
        // runs on through the axis, a spline's end polynomials folding back beyond a pole, the
        // arcs of a spline short of a full turn running on round over its start): at an equal
        // distance the point least past the range wins (within it, or a hair past its side where
        // a file's point lies so), equal up to the surface's evaluation, which puts the two feet
        // of one point apart by far more than the steps' tolerance.
        const double tie = tolerance * tolerance;
        const double past = Past(u, v);
        const bool asNear = std::sqrt(d2) <= std::sqrt(best) + Math3D::lengthEpsilon;
        const bool nearer =
            bestPast < past ? std::sqrt(d2) < std::sqrt(best) - Math3D::lengthEpsilon : d2 < best - tie;
        if (nearer || (asNear && past < bestPast)) {
            best = std::min(best, d2), bestU = u, bestV = v, bestPast = past;
        }
    }

    // Past the range across a closed direction's seam a surface may run on otherwise than it
    // comes back at its start (a closed section turned to start part way runs on past its end
    // by its last piece's polynomial), and a foot there may be none of the surface's: the
    // search runs again from the same place a period back, within the range.
    void SearchAgainWithin() {
        if (!std::isfinite(best) || bestPast == 0.0) return;
        const double e = Math3D::paramEpsilon;
        double u = bestU, v = bestV;
        if ((u < ulo - e || u > uhi + e) && !surface.IsUPeriodic() && surface.IsUClosed())
            u = Wrapped(u, ulo, uhi);
        if ((v < vlo - e || v > vhi + e) && !surface.IsVPeriodic() && surface.IsVClosed())
            v = Wrapped(v, vlo, vhi);
        if (u != bestU || v != bestV) Refine(u, v, At(u, v));
    }

    // The best point found, periodic directions brought into the range; so are closed ones where
    // a search let past the range found the point again beyond the seam (a closed section's
    // extension runs on over its start).
    bool Result(double& u, double& v) const {
        u = surface.IsUPeriodic() ? Wrapped(bestU, ulo, uhi) : bestU;
        v = surface.IsVPeriodic() ? Wrapped(bestV, vlo, vhi) : bestV;
        if (!std::isfinite(best)) return false;
        const double e = Math3D::paramEpsilon, reach = std::sqrt(best) + Math3D::lengthEpsilon;
        // Past the range first: whether a spline closes costs samples along its sides.
        if ((u < ulo - e || u > uhi + e) && surface.IsUClosed())
            if (const double w = Wrapped(u, ulo, uhi); std::sqrt(At(w, v)) <= reach) u = w;
        if ((v < vlo - e || v > vhi + e) && surface.IsVClosed())
            if (const double w = Wrapped(v, vlo, vhi); std::sqrt(At(u, w)) <= reach) v = w;
        return true;
    }

    // How far a point lies past the range, in shares of the range's widths; 0 within it.
    double Past(double u, double v) const {
        const double e = Math3D::paramEpsilon;
        const auto beyond = [e](double x, double lo, double hi) {
            return std::max({0.0, lo - e - x, x - hi - e}) / (hi > lo ? hi - lo : 1.0);
        };
        return (surface.IsUPeriodic() ? 0.0 : beyond(u, ulo, uhi)) +
               (surface.IsVPeriodic() ? 0.0 : beyond(v, vlo, vhi));
    }
};

// The search over the surface's range, or past it where ext allows. A spline's extension is its
// end polynomials, which may run off towards a point they reach only at infinity: a point on the
// surface lies within one range's width of it.
SurfaceSearch Search(const MbSurface& surface, const MbCartPoint3D& p, bool ext, double tolerance) {
    const double ulo = surface.GetUMin(), uhi = surface.GetUMax();
    const double vlo = surface.GetVMin(), vhi = surface.GetVMax();
    const bool spline = surface.IsA() == st_SplineSurface;
    const double inf = std::numeric_limits<double>::infinity();
    const double uReach = surface.IsUPeriodic() ? inf : !ext ? 0.0 : spline ? uhi - ulo : inf;
    const double vReach = surface.IsVPeriodic() ? inf : !ext ? 0.0 : spline ? vhi - vlo : inf;
    return SurfaceSearch{surface,      p,        ulo, uhi, vlo, vhi, ulo - uReach, uhi + uReach, vlo - vReach,
                         vhi + vReach, tolerance};
}

// Every second inner break dropped, the ends kept.
void Thin(std::vector<double>& breaks) {
    std::vector<double> out;
    for (std::size_t i = 0; i < breaks.size(); i += 2) out.push_back(breaks[i]);
    if (out.back() != breaks.back()) out.push_back(breaks.back());
    breaks.swap(out);
}

// The cells of a surface's global search: its breaks, the points at their crossings, and each
// cell's centre with the farthest of its corners from there.
struct SearchGrid {
    struct Cell {
        MbCartPoint3D centre;
        double reach;
        std::size_t i, j;
    };
    std::vector<double> us, vs;
    std::vector<MbCartPoint3D> corners;
    std::vector<Cell> cells;
    double size = 0.0; // how far the cells reach from the first corner
};

std::shared_ptr<const SearchGrid> MakeGrid(const MbSurface& surface) {
    auto grid = std::make_shared<SearchGrid>();
    std::vector<double>&us = grid->us, &vs = grid->vs;
    us = ParameterBreaks(surface, true), vs = ParameterBreaks(surface, false);
    while ((us.size() - 1) * (vs.size() - 1) > kMostCells) Thin(us.size() >= vs.size() ? us : vs);
    const std::size_t nu = us.size(), nv = vs.size();
    std::vector<MbCartPoint3D>& corners = grid->corners;
    corners.resize(nu * nv);
    for (std::size_t i = 0; i < nu; ++i)
        for (std::size_t j = 0; j < nv; ++j) surface.PointOn(us[i], vs[j], corners[i * nv + j]);
    for (std::size_t i = 0; i + 1 < nu; ++i)
        for (std::size_t j = 0; j + 1 < nv; ++j) {
            MbCartPoint3D centre;
            surface.PointOn(0.5 * (us[i] + us[i + 1]), 0.5 * (vs[j] + vs[j + 1]), centre);
            double reach = 0.0;
            for (std::size_t k : {i * nv + j, (i + 1) * nv + j, i * nv + j + 1, (i + 1) * nv + j + 1})
                reach = std::max(reach, std::sqrt(Distance2(corners[k], centre)));
            grid->size = std::max(grid->size, std::sqrt(Distance2(centre, corners[0])) + reach);
            grid->cells.push_back({centre, reach, i, j});
        }
    return grid;
}

// The grids of the last few nets, with copies of the nets, which a later search compares whole, so
// no change to a surface, nor a new one at a freed one's address, can find a stale grid.
struct KeptNets {
    struct Kept {
        MbRef<MbSplineSurface> net;
        std::shared_ptr<const SearchGrid> grid;
    };
    static constexpr std::size_t kKept = 4;
    std::vector<Kept> kept;
};

// The nets of the thread's outermost KeptSearchGrids, while one lives.
thread_local KeptNets* keptNets = nullptr;

// A spline surface's grid, from the kept ones where a KeptSearchGrids lives.
std::shared_ptr<const SearchGrid> KeptGrid(const MbSurface& surface) {
    if (surface.IsA() != st_SplineSurface || !keptNets) return MakeGrid(surface);
    const auto& spline = static_cast<const MbSplineSurface&>(surface);
    std::vector<KeptNets::Kept>& kept = keptNets->kept;
    for (std::size_t k = 0; k < kept.size(); ++k)
        if (kept[k].net->SameNet(spline)) {
            std::rotate(kept.begin(), kept.begin() + std::ptrdiff_t(k), kept.begin() + std::ptrdiff_t(k) + 1);
            return kept.front().grid;
        }
    std::shared_ptr<const SearchGrid> grid = MakeGrid(surface);
    if (kept.size() == KeptNets::kKept) kept.pop_back();
    kept.insert(kept.begin(), {MbRef<MbSplineSurface>(new MbSplineSurface(spline)), grid});
    return grid;
}

} // namespace

KeptSearchGrids::KeptSearchGrids() : outermost_(!keptNets) {
    if (outermost_) keptNets = new KeptNets;
}

KeptSearchGrids::~KeptSearchGrids() {
    if (!outermost_) return;
    delete keptNets;
    keptNets = nullptr;
}

std::vector<double> ParameterBreaks(const MbCurve3D& curve, double t1, double t2) {
    std::vector<double> breaks;
    switch (curve.IsA()) {
    case st_Nurbs3D:
        AddKnots(static_cast<const MbNurbs3D&>(curve), t1, t2, breaks);
        break;
    case st_TrimmedCurve3D: {
        const auto& trimmed = static_cast<const MbTrimmedCurve3D&>(curve);
        const double b1 = trimmed.ParameterInto(t1), b2 = trimmed.ParameterInto(t2);
        for (double b : ParameterBreaks(trimmed.GetBasisCurve(), std::min(b1, b2), std::max(b1, b2)))
            breaks.push_back(trimmed.ParameterFrom(b));
        break;
    }
    case st_ReparamCurve3D: {
        const auto& reparam = static_cast<const MbReparamCurve3D&>(curve);
        const double a = reparam.GetBasisT(0.0), s = reparam.GetBasisT(1.0) - a;
        if (s == 0.0) break;
        const double b1 = a + s * t1, b2 = a + s * t2;
        breaks = Mapped(ParameterBreaks(reparam.GetBasisCurve(), std::min(b1, b2), std::max(b1, b2)), a, s);
        break;
    }
    case st_SurfaceCurve: {
        const MbCurve& onSurface = static_cast<const MbSurfaceCurve&>(curve).GetCurve();
        if (onSurface.IsA() == pt_Nurbs) AddKnots(static_cast<const MbNurbs&>(onSurface), t1, t2, breaks);
        break;
    }
    case st_SurfaceIntersectionCurve:
        if (const MbCurve3D* space = static_cast<const MbSurfaceIntersectionCurve&>(curve).GetSpaceCurve())
            breaks = ParameterBreaks(*space, t1, t2);
        break;
    default:
        break;
    }
    return Finish(std::move(breaks), t1, t2);
}

std::vector<double> ParameterBreaks(const MbSurface& surface, bool alongU) {
    const double lo = alongU ? surface.GetUMin() : surface.GetVMin();
    const double hi = alongU ? surface.GetUMax() : surface.GetVMax();
    std::vector<double> breaks;
    switch (surface.IsA()) {
    case st_SplineSurface:
        AddSplineKnots(static_cast<const MbSplineSurface&>(surface), alongU, breaks);
        break;
    case st_RevolutionSurface:
        if (alongU) breaks = ParameterBreaks(static_cast<const MbRevolutionSurface&>(surface).GetProfile(), lo, hi);
        break;
    case st_ExpansionSurface:
    case st_ExtrusionSurface: {
        const auto& sum = static_cast<const MbExpansionSurface&>(surface);
        breaks = ParameterBreaks(alongU ? sum.GetCurveA() : sum.GetCurveB(), lo, hi);
        break;
    }
    case st_EvolutionSurface:
        if (!alongU) breaks = ParameterBreaks(static_cast<const MbEvolutionSurface&>(surface).GetSpine(), lo, hi);
        break;
    case st_OffsetSurface:
        breaks = ParameterBreaks(static_cast<const MbOffsetSurface&>(surface).GetBaseSurface(), alongU);
        break;
    default:
        break;
    }
    return Finish(std::move(breaks), lo, hi);
}

bool NearestPointOn(const MbCurve3D& curve, const MbCartPoint3D& p, double& t, bool ext) {
    const double lo = curve.GetTMin(), hi = curve.GetTMax();
    if (!std::isfinite(lo) || !std::isfinite(hi) || !(hi > lo)) return false;
    const bool periodic = curve.IsPeriodic();
    const std::vector<double> breaks = ParameterBreaks(curve, lo, hi);
    // Each piece: its nearest sample and a bound below which none of its points can come.
    struct Piece {
        double lower, t, d2;
    };
    std::vector<Piece> pieces;
    double size = 0.0;
    MbCartPoint3D first;
    curve.PointOn(lo, first);
    for (std::size_t i = 0; i + 1 < breaks.size(); ++i) {
        const double a = breaks[i], b = breaks[i + 1];
        MbCartPoint3D last;
        curve.PointOn(a, last);
        Piece piece{0.0, a, Distance2(last, p)};
        double gap = 0.0;
        for (int k = 1; k <= kCurveSamples + 1; ++k) {
            const double s = a + (b - a) * k / (kCurveSamples + 1);
            MbCartPoint3D q;
            curve.PointOn(s, q);
            const double d2 = Distance2(q, p);
            if (d2 < piece.d2) piece.d2 = d2, piece.t = s;
            gap = std::max(gap, std::sqrt(Distance2(q, last)));
            size = std::max(size, std::sqrt(Distance2(q, first)));
            last = q;
        }
        if (!std::isfinite(piece.d2)) return false;
        piece.lower = std::max(0.0, std::sqrt(piece.d2) - kBulge * gap);
        pieces.push_back(piece);
    }
    std::sort(pieces.begin(), pieces.end(), [](const Piece& x, const Piece& y) { return x.lower < y.lower; });
    CurveSearch search{curve, p, lo, hi, periodic || ext, kRelativeStep * (1.0 + size + std::sqrt(Distance2(p, first)))};
    for (const Piece& piece : pieces) {
        if (piece.lower * piece.lower > search.best) break;
        search.Refine(piece.t, piece.d2);
    }
    t = periodic ? Wrapped(search.bestT, lo, hi) : search.bestT;
    return true;
}

bool NearestPointFrom(const MbCurve3D& curve, const MbCartPoint3D& p, double& t, bool ext, double& distance) {
    const double lo = curve.GetTMin(), hi = curve.GetTMax();
    if (!std::isfinite(lo) || !std::isfinite(hi) || !(hi > lo) || !std::isfinite(t)) return false;
    const bool periodic = curve.IsPeriodic();
    CurveSearch search{curve, p, lo, hi, periodic || ext, 0.0};
    if (!search.free) t = std::clamp(t, lo, hi);
    const double d2 = search.At(t);
    if (!std::isfinite(d2)) return false;
    search.tolerance = kRelativeStep * (1.0 + std::sqrt(Distance2(p, MbCartPoint3D())) + std::sqrt(d2));
    search.Refine(t, d2);
    distance = std::sqrt(search.best);
    t = periodic ? Wrapped(search.bestT, lo, hi) : search.bestT;
    return true;
}

bool NearestPointOn(const MbSurface& surface, const MbCartPoint3D& p, double& u, double& v, bool ext) {
    const double ulo = surface.GetUMin(), uhi = surface.GetUMax();
    const double vlo = surface.GetVMin(), vhi = surface.GetVMax();
    for (double x : {ulo, uhi, vlo, vhi})
        if (!std::isfinite(x)) return false;
    if (!(uhi > ulo) || !(vhi > vlo)) return false;
    std::shared_ptr<const SearchGrid> kept = KeptGrid(surface);
    const SearchGrid& grid = *kept;
    const std::vector<double>&us = grid.us, &vs = grid.vs;
    const std::vector<MbCartPoint3D>& corners = grid.corners;
    // Each cell: a bound below which none of its points can come.
    struct Cell {
        double lower;
        std::size_t i, j;
    };
    std::vector<Cell> cells;
    cells.reserve(grid.cells.size());
    for (const SearchGrid::Cell& cell : grid.cells) {
        const double d = std::sqrt(Distance2(cell.centre, p));
        if (!std::isfinite(d)) return false;
        cells.push_back({std::max(0.0, d - kBulge * cell.reach), cell.i, cell.j});
    }
    const double size = grid.size;
    std::sort(cells.begin(), cells.end(), [](const Cell& x, const Cell& y) { return x.lower < y.lower; });
    SurfaceSearch search =
        Search(surface, p, ext, kRelativeStep * (1.0 + size + std::sqrt(Distance2(p, corners[0]))));
    for (const Cell& cell : cells) {
        if (cell.lower * cell.lower > search.best) break;
        // Newton runs from every sample of the cell nearer than its neighbours: the distance may
        // have more than one valley in a cell.
        constexpr int n = kCellSamples + 1;
        double cu[n], cv[n], d2[n][n];
        for (int a = 0; a < n; ++a) {
            cu[a] = us[cell.i] + (us[cell.i + 1] - us[cell.i]) * a / kCellSamples;
            cv[a] = vs[cell.j] + (vs[cell.j + 1] - vs[cell.j]) * a / kCellSamples;
        }
        for (int a = 0; a < n; ++a)
            for (int b = 0; b < n; ++b) d2[a][b] = search.At(cu[a], cv[b]);
        for (int a = 0; a < n; ++a)
            for (int b = 0; b < n; ++b) {
                const bool valley = (a == 0 || d2[a - 1][b] >= d2[a][b]) && (a == n - 1 || d2[a + 1][b] > d2[a][b]) &&
                                    (b == 0 || d2[a][b - 1] >= d2[a][b]) && (b == n - 1 || d2[a][b + 1] > d2[a][b]);
                if (valley) search.Refine(cu[a], cv[b], d2[a][b]);
            }
    }
    search.SearchAgainWithin();
    return search.Result(u, v);
}

bool NearestPointFrom(const MbSurface& surface, const MbCartPoint3D& p, double& u, double& v, bool ext,
                      double& distance) {
    for (double x : {surface.GetUMin(), surface.GetUMax(), surface.GetVMin(), surface.GetVMax(), u, v})
        if (!std::isfinite(x)) return false;
    SurfaceSearch search = Search(surface, p, ext, 0.0);
    search.Clamp(u, v);
    const double d2 = search.At(u, v);
    if (!std::isfinite(d2)) return false;
    search.tolerance = kRelativeStep * (1.0 + std::sqrt(Distance2(p, MbCartPoint3D())) + std::sqrt(d2));
    search.Refine(u, v, d2);
    distance = std::sqrt(search.best);
    return search.Result(u, v);
}

bool WithinRange(const MbSurface& surface, double u, double v) {
    const double e = Math3D::paramEpsilon;
    return (surface.IsUPeriodic() || (u >= surface.GetUMin() - e && u <= surface.GetUMax() + e)) &&
           (surface.IsVPeriodic() || (v >= surface.GetVMin() - e && v <= surface.GetVMax() + e));
}

namespace {

// A curve may lie this far off its surface before its sheet is checked.
constexpr double kNearSurface = 1.0e3 * Math3D::lengthEpsilon;

// Whether (u, v) lies past the range across a closed direction's seam, or past a side shrunk to a
// point (where the end polynomials fold back over the surface beyond the pole), where the steps
// cannot tell the face's own point from the surface's continuation.
bool PastSeamOrPole(const MbSurface& surface, double u, double v) {
    // Past the range first: whether a spline closes or has a pole costs samples along its sides.
    const double e = Math3D::paramEpsilon;
    return (u < surface.GetUMin() - e && (surface.IsUClosed() || surface.GetPoleUMin())) ||
           (u > surface.GetUMax() + e && (surface.IsUClosed() || surface.GetPoleUMax())) ||
           (v < surface.GetVMin() - e && (surface.IsVClosed() || surface.GetPoleVMin())) ||
           (v > surface.GetVMax() + e && (surface.IsVClosed() || surface.GetPoleVMax()));
}

// NearestPointBeside's work; where the steps' foot was in doubt and the whole search ran, searched
// is set, and agreed where the whole search found the same foot.
bool Beside(const MbSurface& surface, const MbCartPoint3D& p, double& u, double& v, bool ext, double near,
            double& distance, bool& searched, bool& agreed) {
    // A foot within the range no farther than this beyond one past it is the face's.
    constexpr double kInRange = 10.0 * Math3D::lengthEpsilon;
    const bool analytic = surface.IsA() >= st_Plane && surface.IsA() <= st_TorusSurface;
    // Where a foot lies past the range, the nearest within it, if no farther, is taken (a spline's
    // end polynomials running on along an edge of its patch, a side shrunk to a point).
    const auto keepInRange = [&](double& atU, double& atV, double& atDistance) {
        if (WithinRange(surface, atU, atV)) return true;
        double inU = std::clamp(atU, surface.GetUMin(), surface.GetUMax()),
               inV = std::clamp(atV, surface.GetVMin(), surface.GetVMax()), inDistance = 0.0;
        if (!NearestPointFrom(surface, p, inU, inV, false, inDistance) || inDistance > atDistance + kInRange)
            return false;
        atU = inU, atV = inV, atDistance = inDistance;
        return true;
    };
    // Past the side of a closed spline (across its seam, where its end polynomials run on) or past
    // its pole, the whole search brings the point back onto the face. Past an open side the point
    // stays: the whole search, which keeps within one range's width of it, finds it there again.
    double fromU = u, fromV = v;
    const bool stepped = !analytic && near >= 0.0 && NearestPointFrom(surface, p, fromU, fromV, ext, distance);
    if (stepped && distance <= 2.0 * near + kNearSurface &&
        (keepInRange(fromU, fromV, distance) || (ext && !PastSeamOrPole(surface, fromU, fromV)))) {
        u = fromU, v = fromV;
        return true;
    }
    if (!surface.NearPointProjection(p, u, v, ext)) return false;
    searched = true;
    const double e = Math3D::paramEpsilon;
    agreed = stepped && std::fabs(u - fromU) <= e * (1.0 + surface.GetUMax() - surface.GetUMin()) &&
             std::fabs(v - fromV) <= e * (1.0 + surface.GetVMax() - surface.GetVMin());
    MbCartPoint3D on;
    surface.PointOn(u, v, on);
    distance = on.DistanceToPoint(p);
    keepInRange(u, v, distance);
    return true;
}

} // namespace

bool NearestPointBeside(const MbSurface& surface, const MbCartPoint3D& p, double& u, double& v, bool ext,
                        double near, double& distance) {
    bool searched = false, agreed = false;
    return Beside(surface, p, u, v, ext, near, distance, searched, agreed);
}

bool NearestPointWalk::Next(const MbCartPoint3D& p, double& u, double& v) {
    constexpr int kMostTrusted = 7;
    // A trusted step keeps the pace at which the distance changed where the whole search agreed:
    // a jump to another valley of a wavy surface is still searched.
    if (distance_ >= 0.0 && trusted_ > 0) {
        --trusted_;
        double stepU = u, stepV = v, distance = 0.0;
        if (NearestPointFrom(surface_, p, stepU, stepV, ext_, distance) &&
            !PastSeamOrPole(surface_, stepU, stepV) &&
            std::fabs(distance - distance_) <= 2.0 * pace_ + kNearSurface) {
            u = stepU, v = stepV, distance_ = distance;
            return true;
        }
    }
    const double before = distance_;
    bool searched = false, agreed = false;
    if (!Beside(surface_, p, u, v, ext_, distance_, distance_, searched, agreed)) return false;
    if (searched) trusted_ = run_ = agreed && before >= 0.0 ? std::min(2 * run_ + 1, kMostTrusted) : 0;
    if (trusted_ > 0) pace_ = std::fabs(distance_ - before);
    return true;
}
