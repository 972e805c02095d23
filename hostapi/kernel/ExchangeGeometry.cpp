#include "hostapi/kernel/ExchangeGeometry.h"

#include "hostapi/kernel/MbEllipse3D.h"
#include "hostapi/kernel/MbLine.h"
#include "hostapi/kernel/MbLine3D.h"
#include "hostapi/kernel/MbSurfaceCurve.h"
#include "hostapi/kernel/NearPoint.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <vector>

namespace {

constexpr int samplesPerEdge = 8;

MbCartPoint3D At(const MbSurface& s, bool alongU, double fixed, double t) {
    MbCartPoint3D p;
    if (alongU)
        s.PointOn(t, fixed, p);
    else
        s.PointOn(fixed, t, p);
    return p;
}

// Isolines of the analytic surfaces (forms in MbElementarySurface.h): the parallels of the
// surfaces of revolution and the meridians of the sphere and the torus are circles, the others
// straight. A circle is found from its points a quarter and a half turn on; null where it
// shrinks to a point.
MbCurve3D* ElementaryIsoline(const MbSurface& s, bool alongU, double fixed, double t1, double t2) {
    const bool circular =
        alongU ? s.IsA() != st_Plane : s.IsA() == st_SphereSurface || s.IsA() == st_TorusSurface;
    const MbCartPoint3D a = At(s, alongU, fixed, t1);
    if (!circular) return new MbLineSegment3D(a, At(s, alongU, fixed, t2));
    const MbCartPoint3D b = At(s, alongU, fixed, t1 + Math::PI / 2);
    const MbCartPoint3D c = At(s, alongU, fixed, t1 + Math::PI);
    const MbCartPoint3D centre = a + (c - a) * 0.5;
    MbVector3D x = a - centre, y = b - centre;
    const double radius = x.Length();
    if (!(radius > Math3D::lengthEpsilon) || y.IsZero()) return nullptr;
    x.Normalize();
    y.Normalize();
    return new MbArc3D(MbPlacement3D(centre, x, y, x | y, false), radius, t2 - t1);
}

} // namespace

MbCurve3D* IsolineU(const MbSurface& surface, double v, double t1, double t2) {
    if (!(t2 > t1)) return nullptr;
    if (surface.IsA() >= st_Plane && surface.IsA() <= st_TorusSurface)
        return ElementaryIsoline(surface, true, v, t1, t2);
    return CurveU(surface, v, t1, t2);
}

MbCurve3D* IsolineV(const MbSurface& surface, double u, double t1, double t2) {
    if (!(t2 > t1)) return nullptr;
    if (surface.IsA() >= st_Plane && surface.IsA() <= st_TorusSurface)
        return ElementaryIsoline(surface, false, u, t1, t2);
    return CurveV(surface, u, t1, t2);
}

namespace {

// One end of the region in one direction: coordinate d (0 u, 1 v) of a foot, times sign.
struct Extreme {
    int d;
    double sign;
    double Of(const MbCartPoint& uv) const { return sign * (d ? uv.y : uv.x); }
};

// The feet of an edge's curve on the surface at samples of its parameter.
class EdgeFeet {
public:
    struct Foot {
        MbCartPoint uv;
        MbCartPoint3D point; // the curve's
        double distance = 0.0;
        bool found = false;
    };

    // The first sample is projected from the nearest foot of the edges before, where one lies
    // within a sample's step (the vertex the edges share), else over the whole surface.
    EdgeFeet(const MbSurface& surface, const MbOrientedEdge& use, const std::vector<EdgeFeet>& before)
        : surface_(surface), curve2D_(use.GetCurve2D()), curve_(use.GetCurveEdge().GetCurve()),
          closed_(curve_.IsClosed()) {
        for (int k = 0; k <= samplesPerEdge; ++k)
            t_[k] = curve_.GetTMin() + double(k) / samplesPerEdge * (curve_.GetTMax() - curve_.GetTMin());
        for (int k = 0; k <= samplesPerEdge; ++k) feet_[k] = At(t_[k], k ? &feet_[k - 1] : Seed(before));
    }

    // The 2D curve runs with the edge's 3D curve parameter. Without it each point is projected
    // from a neighbour's foot.
    Foot At(double t, const Foot* neighbour) const {
        Foot foot;
        curve_.PointOn(t, foot.point);
        if (curve2D_) {
            curve2D_->PointOn(t, foot.uv);
            foot.found = true;
            return foot;
        }
        const bool beside = neighbour && neighbour->found;
        if (beside) foot.uv = neighbour->uv;
        foot.found = NearestPointBeside(surface_, foot.point, foot.uv.x, foot.uv.y, true,
                                        beside ? neighbour->distance : -1.0, foot.distance);
        return foot;
    }

    // The sample that reaches furthest towards the extreme; -1 when none was found.
    int Best(const Extreme& e) const {
        int best = -1;
        for (int k = 0; k <= samplesPerEdge; ++k)
            if (feet_[k].found && (best < 0 || e.Of(feet_[k].uv) > e.Of(feet_[best].uv))) best = k;
        return best;
    }

    // How far past its best sample the edge may reach between its samples, as a smooth curve
    // does: a parabola's top lies within a quarter of the drop to its lower neighbour and within an
    // eighth of its second difference (an end sample's, of the two samples inside it), each taken
    // whole. Unbounded beside a sample without a foot.
    double Reach(const Extreme& e, int best) const {
        const int middle = closed_ ? best : std::clamp(best, 1, samplesPerEdge - 1);
        double values[3];
        for (int k = middle - 1; k <= middle + 1; ++k) {
            const Foot& foot = feet_[Sample(k)];
            if (!foot.found) return HUGE_VAL;
            values[k - middle + 1] = e.Of(foot.uv);
        }
        const double top = e.Of(feet_[best].uv);
        return std::max(
            {top - std::min(values[0], values[2]), std::fabs(values[0] - 2.0 * values[1] + values[2])});
    }

    // The edge's furthest point towards the extreme, sought between the neighbours of its best
    // sample (the samples miss the bulge of an arc between them: a cut plate's round side would
    // stick out of its surface; a closed curve's neighbours lie across its ends) by Brent's
    // search, parabolic steps guarded by golden sections, until the bracket is a 1e-9 of its
    // width: a smooth extreme is then exact to its square. At an open curve's end sample a point a
    // bracket's end away tells whether the curve still rises there.
    Foot Furthest(const Extreme& e, int best) const {
        const Foot& at = feet_[best];
        const double width = t_[1] - t_[0];
        const double tolerance = 1.0e-9 * width;
        if (!closed_ && (best == 0 || best == samplesPerEdge)) {
            const double inward = best == 0 ? tolerance : -tolerance;
            const Foot near = At(t_[best] + inward, &at);
            if (near.found && e.Of(near.uv) <= e.Of(at.uv)) return at;
        }
        const int below = closed_ ? best - 1 : std::max(best - 1, 0);
        const int above = closed_ ? best + 1 : std::min(best + 1, samplesPerEdge);
        double a = t_[0] + below * width, b = t_[0] + above * width;
        constexpr double golden = 0.3819660112501051;
        // x the best point so far, w the second best, v the one before it.
        double x = t_[best], w = x, v = x;
        Foot fx = at;
        double gx = -e.Of(fx.uv), gw = gx, gv = gx;
        double step = 0.0, last = 0.0;
        for (int i = 0; i < 60; ++i) {
            const double middle = 0.5 * (a + b);
            if (std::fabs(x - middle) <= 2.0 * tolerance - 0.5 * (b - a)) break;
            bool parabolic = false;
            if (std::fabs(last) > tolerance) {
                const double r = (x - w) * (gx - gv), q0 = (x - v) * (gx - gw);
                double p = (x - v) * q0 - (x - w) * r, q = 2.0 * (q0 - r);
                if (q > 0.0) p = -p;
                q = std::fabs(q);
                if (std::fabs(p) < std::fabs(0.5 * q * last) && p > q * (a - x) && p < q * (b - x)) {
                    last = step;
                    step = p / q;
                    const double u = x + step;
                    if (u - a < 2.0 * tolerance || b - u < 2.0 * tolerance)
                        step = middle >= x ? tolerance : -tolerance;
                    parabolic = true;
                }
            }
            if (!parabolic) {
                last = (x >= middle ? a : b) - x;
                step = golden * last;
            }
            const double u =
                std::fabs(step) >= tolerance ? x + step : x + (step > 0.0 ? tolerance : -tolerance);
            const Foot fu = At(Within(u), &fx);
            if (!fu.found) return fx;
            const double gu = -e.Of(fu.uv);
            if (gu <= gx) {
                (u >= x ? a : b) = x;
                v = w, gv = gw;
                w = x, gw = gx;
                x = u, gx = gu, fx = fu;
            } else {
                (u < x ? a : b) = u;
                if (gu <= gw || w == x) {
                    v = w, gv = gw;
                    w = u, gw = gu;
                } else if (gu <= gv || v == x || v == w) {
                    v = u, gv = gu;
                }
            }
        }
        return fx;
    }

    const Foot& operator[](int k) const { return feet_[k]; }

private:
    // Sample k, counted on across the ends of a closed curve, whose first and last are one.
    int Sample(int k) const { return closed_ ? (k + samplesPerEdge) % samplesPerEdge : k; }
    // A parameter brought into the range of a closed curve.
    double Within(double t) const {
        const double period = curve_.GetTMax() - curve_.GetTMin();
        if (closed_ && t < curve_.GetTMin()) return t + period;
        if (closed_ && t > curve_.GetTMax()) return t - period;
        return t;
    }

    const Foot* Seed(const std::vector<EdgeFeet>& before) const {
        if (curve2D_) return nullptr;
        MbCartPoint3D first, second;
        curve_.PointOn(t_[0], first);
        curve_.PointOn(t_[1], second);
        double nearest = first.DistanceToPoint(second);
        const Foot* seed = nullptr;
        for (const EdgeFeet& edge : before)
            for (const Foot& foot : edge.feet_)
                if (foot.found && foot.point.DistanceToPoint(first) <= nearest)
                    nearest = foot.point.DistanceToPoint(first), seed = &foot;
        return seed;
    }

    const MbSurface& surface_;
    const MbCurve* curve2D_;
    const MbCurve3D& curve_;
    bool closed_;
    double t_[samplesPerEdge + 1];
    Foot feet_[samplesPerEdge + 1];
};

} // namespace

void NormalizeParamRegSrf(const MbFace& face, double uRange[2], double vRange[2]) {
    const MbSurface& surface = face.GetSurface();
    NormalizeParamRegSrf(surface, uRange, vRange);
    // A closed direction keeps the surface's range: only the others are sought.
    const bool open[2] = {!surface.IsUClosed(), !surface.IsVClosed()};
    if (!open[0] && !open[1]) return;
    std::vector<EdgeFeet> edges;
    std::size_t uses = 0;
    for (std::size_t l = 0; l < face.GetLoopsCount(); ++l) uses += face.GetLoop(l)->GetEdgesCount();
    edges.reserve(uses);
    for (std::size_t l = 0; l < face.GetLoopsCount(); ++l) {
        const MbLoop& loop = *face.GetLoop(l);
        for (std::size_t i = 0; i < loop.GetEdgesCount(); ++i)
            edges.push_back(EdgeFeet(surface, *loop.GetOrientedEdge(i), edges));
    }
    double* ranges[2] = {uRange, vRange};
    for (int d = 0; d < 2; ++d) {
        if (!open[d]) continue;
        double reached[2] = {HUGE_VAL, -HUGE_VAL};
        for (const double sign : {-1.0, 1.0}) {
            const Extreme e{d, sign};
            // The samples' furthest first; then each edge whose curve may reach past it between
            // its samples is followed there, the furthest reaching first.
            double far = -HUGE_VAL;
            struct Candidate {
                double reach;
                std::size_t edge;
                int best;
            };
            std::vector<Candidate> candidates;
            for (std::size_t i = 0; i < edges.size(); ++i) {
                const int best = edges[i].Best(e);
                if (best < 0) continue;
                const double value = e.Of(edges[i][best].uv);
                far = std::max(far, value);
                candidates.push_back({value + edges[i].Reach(e, best), i, best});
            }
            std::sort(candidates.begin(), candidates.end(),
                      [](const Candidate& x, const Candidate& y) { return x.reach > y.reach; });
            for (const Candidate& c : candidates) {
                if (c.reach < far) break;
                far = std::max(far, e.Of(edges[c.edge].Furthest(e, c.best).uv));
            }
            if (far > -HUGE_VAL) reached[sign > 0.0] = sign * far;
        }
        if (reached[0] < reached[1]) ranges[d][0] = reached[0], ranges[d][1] = reached[1];
    }
}

namespace {

// The 2D curve of an isoline in the surface's parameters: along u at v (alongU) or along v at u,
// from s0 to s1 over the curve's own parameter range.
MbCurve* IsolineCurve2D(const MbCurve3D& curve, bool alongU, double fixed, double s0, double s1) {
    const double k = (s1 - s0) / (curve.GetTMax() - curve.GetTMin());
    const double start = s0 - k * curve.GetTMin();
    return alongU ? new MbLine(MbCartPoint(start, fixed), MbVector(k, 0.0))
                  : new MbLine(MbCartPoint(fixed, start), MbVector(0.0, k));
}

void BoundWholeFace(MbFace& face) {
    const MbSurface& s = face.GetSurface();
    const double u0 = s.GetUMin(), u1 = s.GetUMax(), v0 = s.GetVMin(), v1 = s.GetVMax();
    const bool closedU = s.IsUClosed(), closedV = s.IsVClosed();
    if (!(u1 > u0 && v1 > v0)) return;
    // Sides: 0 v = v0, 1 u = u1, 2 v = v1, 3 u = u0; corners 0 (u0, v0), 1 (u1, v0), 2 (u1, v1),
    // 3 (u0, v1). Side k runs from corner k to corner k + 1.
    const bool pole[4] = {s.GetPoleVMin(), s.GetPoleUMax(), s.GetPoleVMax(), s.GetPoleUMin()};
    // The curves of the sides that are neither poles nor the second use of a seam, first, so that
    // a side without one leaves the face as it was.
    MbCurve3D* curves[4] = {};
    for (int k = 0; k < 4; ++k) {
        const bool alongU = k % 2 == 0;
        if (pole[k] || (k >= 2 && !pole[k - 2] && (alongU ? closedV : closedU))) continue;
        curves[k] = alongU ? IsolineU(s, k == 0 ? v0 : v1, u0, u1) : IsolineV(s, k == 1 ? u1 : u0, v0, v1);
        if (!curves[k]) {
            for (MbCurve3D* curve : curves) delete curve;
            return;
        }
    }
    int root[4] = {0, 1, 2, 3};
    auto find = [&root](int i) {
        while (root[i] != i) i = root[i];
        return i;
    };
    auto join = [&](int a, int b) { root[find(a)] = find(b); };
    for (int k = 0; k < 4; ++k)
        if (pole[k]) join(k, (k + 1) % 4);
    if (closedU) join(0, 1), join(3, 2);
    if (closedV) join(0, 3), join(1, 2);
    const double cu[4] = {u0, u1, u1, u0}, cv[4] = {v0, v0, v1, v1};
    MbVertex* vertex[4] = {};
    for (int k = 0; k < 4; ++k)
        if (!vertex[find(k)]) {
            MbCartPoint3D p;
            s.PointOn(cu[k], cv[k], p);
            vertex[find(k)] = new MbVertex(p);
        }
    auto at = [&](int k) -> MbVertex& { return *vertex[find(k % 4)]; };
    struct Use {
        MbCurveEdge* edge;
        bool orientation;
        MbCurve* curve2D;
    };
    std::vector<Use> uses;
    MbCurveEdge* sides[2] = {};
    for (int k = 0; k < 4; ++k) {
        const bool alongU = k % 2 == 0;
        const double fixed = k == 0 ? v0 : k == 1 ? u1 : k == 2 ? v1 : u0;
        const double s0 = alongU ? u0 : v0, s1 = alongU ? u1 : v1;
        // Sides 2 and 3 run against the parameter; their edges run with it.
        const bool forward = k < 2;
        MbVertex& from = forward ? at(k) : at(k + 1);
        MbVertex& to = forward ? at(k + 1) : at(k);
        if (pole[k]) {
            auto* edge = new MbCurveEdge(
                from, from, *new MbLineSegment3D(from.GetCartPoint(), from.GetCartPoint()), true);
            uses.push_back({edge, forward,
                            alongU ? new MbLineSegment(MbCartPoint(u0, fixed), MbCartPoint(u1, fixed))
                                   : new MbLineSegment(MbCartPoint(fixed, v0), MbCartPoint(fixed, v1))});
            continue;
        }
        MbCurveEdge* edge = curves[k] ? new MbCurveEdge(from, to, *curves[k], true) : sides[k - 2];
        if (forward) sides[k] = edge;
        uses.push_back({edge, forward, IsolineCurve2D(edge->GetCurve(), alongU, fixed, s0, s1)});
    }
    // Counter-clockwise in the parameters about a face along its surface, the other way about
    // one against it.
    if (!face.IsSameSense()) {
        std::reverse(uses.begin(), uses.end());
        for (Use& use : uses) use.orientation = !use.orientation;
    }
    auto* loop = new MbLoop();
    for (const Use& use : uses) {
        auto* oriented = new MbOrientedEdge(*use.edge, use.orientation);
        oriented->SetCurve2D(use.curve2D);
        loop->AddEdge(*oriented);
    }
    face.AddLoop(*loop);
}

} // namespace

void BoundWholeFaces(MbSolid& solid) {
    for (std::size_t i = 0; i < solid.GetFacesCount(); ++i)
        if (MbFace* face = solid.GetFace(i); face->GetLoopsCount() == 0) BoundWholeFace(*face);
}

std::size_t ShellParts(const MbFaceShell& shell, RPArray<MbFaceShell>& parts) {
    const std::size_t n = shell.GetFacesCount();
    std::map<const MbFace*, std::size_t> index;
    for (std::size_t i = 0; i < n; ++i) index[shell.GetFace(i)] = i;
    std::vector<std::size_t> root(n);
    std::iota(root.begin(), root.end(), 0);
    auto find = [&root](std::size_t i) {
        while (root[i] != i) i = root[i] = root[root[i]];
        return i;
    };
    for (std::size_t f = 0; f < n; ++f) {
        const MbFace& face = *shell.GetFace(f);
        for (std::size_t l = 0; l < face.GetLoopsCount(); ++l)
            for (std::size_t e = 0; e < face.GetLoop(l)->GetEdgesCount(); ++e) {
                const MbCurveEdge& edge = face.GetLoop(l)->GetOrientedEdge(e)->GetCurveEdge();
                for (std::size_t k = 0; k < edge.GetUsesCount(); ++k) {
                    const auto other = index.find(edge.GetUse(k)->GetFace());
                    if (other != index.end()) root[find(other->second)] = find(f);
                }
            }
    }
    std::map<std::size_t, MbFaceShell*> byRoot;
    const std::size_t before = parts.count;
    for (std::size_t f = 0; f < n; ++f) {
        MbFaceShell*& part = byRoot[find(f)];
        if (!part) {
            part = new MbFaceShell();
            part->SetClosed(shell.IsClosed());
            parts.Add(part);
        }
        part->AddFace(*shell.GetFace(f));
    }
    return parts.count - before;
}
