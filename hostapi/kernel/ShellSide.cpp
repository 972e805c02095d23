#include "hostapi/kernel/ShellSide.h"

#include "hostapi/kernel/CurveOnSurface.h"
#include "hostapi/kernel/MbElementarySurface.h"
#include "hostapi/kernel/MbSplineSurface.h"
#include "hostapi/kernel/NearPoint.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <set>

// The farthest point of a closed boundary along a direction is a highest point of the volume, so
// the volume lies below it: every face about it has its outward normal rising there (their
// projections along the direction cover the volume's cross-section just below once, with a
// positive sign). A point inside a face is a highest point of its surface; a point on an edge or
// at a vertex is found among the edges. The edges are searched first; a surface that may rise
// above them adds its own highest points that are not surely outside its face, and all must agree.

namespace {

// Directions with no simple ratio between their components, so that no plane, axis or straight
// edge of an ordinary part is square to them and the farthest point is single.
const MbVector3D kDirections[] = {MbVector3D(0.6189, 0.4783, 0.6230), MbVector3D(-0.3617, 0.8524, 0.3776),
                                  MbVector3D(0.2291, -0.4467, 0.8649)};

// A face's normal must lean this far towards the direction (as a cosine) to count.
constexpr double kLeastLean = 0.01;
// Samples in each piece of a curve or a surface's parameters.
constexpr int kPieceSamples = 8;
constexpr int kSurfacePieceSamples = 4;
// Beyond this many samples along one direction of a surface every second break is dropped.
constexpr std::size_t kMostSurfaceSamples = 129;
constexpr int kRefineSteps = 60;

double Height(const MbVector3D& d, const MbCartPoint3D& p) {
    return d.x * p.x + d.y * p.y + d.z * p.z;
}

struct EdgeSamples {
    const MbCurveEdge* edge;
    std::vector<double> t;
    std::vector<MbCartPoint3D> points;
};

// The faces, the edges they use and which faces use each edge and each vertex.
struct Boundary {
    std::vector<const MbFace*> faces;
    std::vector<EdgeSamples> edges;
    std::map<const MbCurveEdge*, std::vector<const MbFace*>> edgeFaces;
    std::map<const MbVertex*, std::set<const MbFace*>> vertexFaces;
    double size = 0.0;
};

bool IsStraight(const MbCurve3D& curve) {
    return curve.IsA() == st_Line3D || curve.IsA() == st_LineSegment3D;
}

Boundary Collect(const std::vector<const MbFace*>& faces) {
    Boundary b;
    b.faces = faces;
    for (const MbFace* face : faces)
        for (std::size_t l = 0; l < face->GetLoopsCount(); ++l)
            for (std::size_t e = 0; e < face->GetLoop(l)->GetEdgesCount(); ++e) {
                const MbCurveEdge& edge = face->GetLoop(l)->GetOrientedEdge(e)->GetCurveEdge();
                std::vector<const MbFace*>& users = b.edgeFaces[&edge];
                if (users.empty()) b.edges.push_back({&edge, {}, {}});
                users.push_back(face);
                b.vertexFaces[&edge.GetBegVertex()].insert(face);
                b.vertexFaces[&edge.GetEndVertex()].insert(face);
            }
    MbCartPoint3D low(HUGE_VAL, HUGE_VAL, HUGE_VAL), high(-HUGE_VAL, -HUGE_VAL, -HUGE_VAL);
    for (EdgeSamples& samples : b.edges) {
        const MbCurve3D& curve = samples.edge->GetCurve();
        const double t1 = curve.GetTMin(), t2 = curve.GetTMax();
        if (samples.edge->IsPole() || IsStraight(curve)) {
            samples.t = {t1, t2};
        } else {
            const std::vector<double> breaks = ParameterBreaks(curve, t1, t2);
            for (std::size_t k = 0; k + 1 < breaks.size(); ++k)
                for (int i = 0; i < kPieceSamples; ++i)
                    samples.t.push_back(breaks[k] + (breaks[k + 1] - breaks[k]) * i / kPieceSamples);
            samples.t.push_back(breaks.back());
        }
        for (double t : samples.t) {
            MbCartPoint3D p;
            curve.PointOn(t, p);
            samples.points.push_back(p);
            low = MbCartPoint3D(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
            high = MbCartPoint3D(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
        }
    }
    // Faces without loops cover their whole surfaces: their size is the surfaces'.
    if (b.edges.empty())
        for (const MbFace* face : faces) {
            const MbSurface& s = face->GetSurface();
            for (int i = 0; i <= kPieceSamples; ++i)
                for (int j = 0; j <= kPieceSamples; ++j) {
                    MbCartPoint3D p;
                    s.PointOn(s.GetUMin() + (s.GetUMax() - s.GetUMin()) * i / kPieceSamples,
                              s.GetVMin() + (s.GetVMax() - s.GetVMin()) * j / kPieceSamples, p);
                    low = MbCartPoint3D(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
                    high = MbCartPoint3D(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
                }
        }
    if (low.x <= high.x) b.size = (high - low).Length();
    return b;
}

// The highest point of the edges: the best sample of each edge, refined by golden sections
// between its neighbours. Between them an edge rises above its best sample by less than half the
// way there and back, which the chords to them give twice over: the edges are refined from the
// highest such bound down, and those whose bound stays below a peak found are passed over.
struct EdgePeak {
    const EdgeSamples* edge = nullptr;
    MbCartPoint3D point;
    double height = -HUGE_VAL;
};

MbCartPoint3D EdgePeakNear(const EdgeSamples& samples, const MbVector3D& d, std::size_t k) {
    MbCartPoint3D p = samples.points[k];
    if (IsStraight(samples.edge->GetCurve()) || samples.edge->IsPole()) return p;
    const MbCurve3D& curve = samples.edge->GetCurve();
    double lo = samples.t[k > 0 ? k - 1 : k], hi = samples.t[std::min(k + 1, samples.t.size() - 1)];
    const double ratio = 0.5 * (std::sqrt(5.0) - 1.0);
    const auto at = [&](double t) {
        MbCartPoint3D q;
        curve.PointOn(t, q);
        return q;
    };
    double a = hi - ratio * (hi - lo), c = lo + ratio * (hi - lo);
    double ha = Height(d, at(a)), hc = Height(d, at(c));
    for (int step = 0; step < kRefineSteps && hi - lo > Math3D::absEpsilon * (1.0 + std::fabs(hi)); ++step)
        if (ha < hc)
            lo = a, a = c, ha = hc, c = lo + ratio * (hi - lo), hc = Height(d, at(c));
        else
            hi = c, c = a, hc = ha, a = hi - ratio * (hi - lo), ha = Height(d, at(a));
    const MbCartPoint3D q = at(0.5 * (lo + hi));
    return Height(d, q) > Height(d, p) ? q : p;
}

EdgePeak HighestEdgePoint(const Boundary& b, const MbVector3D& d) {
    const std::size_t n = b.edges.size();
    std::vector<std::size_t> best(n);
    std::vector<double> bound(n);
    for (std::size_t e = 0; e < n; ++e) {
        const std::vector<MbCartPoint3D>& points = b.edges[e].points;
        std::size_t k = 0;
        for (std::size_t i = 1; i < points.size(); ++i)
            if (Height(d, points[i]) > Height(d, points[k])) k = i;
        best[e] = k;
        bound[e] = Height(d, points[k]);
        if (k > 0) bound[e] += points[k].DistanceToPoint(points[k - 1]);
        if (k + 1 < points.size()) bound[e] += points[k].DistanceToPoint(points[k + 1]);
    }
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t x, std::size_t y) { return bound[x] > bound[y]; });
    std::vector<EdgePeak> peaks(n);
    double top = -HUGE_VAL;
    for (std::size_t e : order) {
        if (bound[e] < top) break;
        const MbCartPoint3D p = EdgePeakNear(b.edges[e], d, best[e]);
        peaks[e] = {&b.edges[e], p, Height(d, p)};
        top = std::max(top, peaks[e].height);
    }
    // The first edge to reach the highest peak, as the edges come.
    EdgePeak highest;
    for (const EdgePeak& peak : peaks)
        if (peak.height > highest.height) highest = peak;
    return highest;
}

// The sign of a face's outward normal along d at (u, v), 0 when it leans too little to tell.
int LeanSign(const MbFace& face, double u, double v, const MbVector3D& d) {
    MbVector3D n;
    face.Normal(u, v, n);
    const double lean = n * d;
    return lean > kLeastLean ? 1 : lean < -kLeastLean ? -1 : 0;
}

// The parameters of a point on a surface: 1 when it lies there, 0 when it lies off the surface's
// range, -1 when the projection fails.
int ParametersOf(const MbSurface& s, const MbCartPoint3D& p, double size, double& u, double& v) {
    if (!s.NearPointProjection(p, u, v, false)) return -1;
    MbCartPoint3D on;
    s.PointOn(u, v, on);
    return on.DistanceToPoint(p) <= 1.0e-6 * std::max(1.0, size) ? 1 : 0;
}

// Whether (u, v) lies in a face, by the winding of its loops' 2D curves about it, followed as
// chords: 1 inside, 0 outside, -1 when a use has no 2D curve, a loop does not close in the
// parameters or the point lies too near a chord to tell. Closed directions are tried a period
// either way, as the loops may run in a shifted range.
int InsideFace(const MbFace& face, double u, double v) {
    constexpr int kChords = 32;
    std::vector<std::vector<MbCartPoint>> loops;
    double near = 0.0, span = 0.0;
    for (std::size_t l = 0; l < face.GetLoopsCount(); ++l) {
        std::vector<MbCartPoint> points;
        for (std::size_t e = 0; e < face.GetLoop(l)->GetEdgesCount(); ++e) {
            const MbOrientedEdge& use = *face.GetLoop(l)->GetOrientedEdge(e);
            const MbCurve* curve = use.GetCurve2D();
            if (!curve) return -1;
            const bool forward = use.GetOrientation() == use.GetCurveEdge().IsSameSense();
            const double t1 = forward ? curve->GetTMin() : curve->GetTMax();
            const double t2 = forward ? curve->GetTMax() : curve->GetTMin();
            MbCartPoint first;
            curve->PointOn(t1, first);
            if (!points.empty() && (first - points.back()).Length() > 1.0e-6 * std::max(1.0, span)) return -1;
            for (int i = points.empty() ? 0 : 1; i <= kChords; ++i) {
                MbCartPoint p, mid;
                curve->PointOn(t1 + (t2 - t1) * i / kChords, p);
                if (i > 0) {
                    // How far the curve strays from its chord: points nearer than twice that are
                    // not told.
                    curve->PointOn(t1 + (t2 - t1) * (i - 0.5) / kChords, mid);
                    const MbCartPoint& q = points.back();
                    near =
                        std::max(near, 2.0 * (mid - MbCartPoint((q.x + p.x) / 2, (q.y + p.y) / 2)).Length());
                }
                points.push_back(p);
                span = std::max({span, std::fabs(p.x), std::fabs(p.y)});
            }
        }
        if (points.size() < 2 || (points.front() - points.back()).Length() > 1.0e-6 * std::max(1.0, span))
            return -1;
        loops.push_back(std::move(points));
    }
    if (loops.empty()) return -1;
    near += Math::LengthEps * std::max(1.0, span);
    const MbSurface& s = face.GetSurface();
    const double pu = s.GetUPeriod(), pv = s.GetVPeriod();
    for (int i = pu > 0.0 ? -1 : 0; i <= (pu > 0.0 ? 1 : 0); ++i)
        for (int j = pv > 0.0 ? -1 : 0; j <= (pv > 0.0 ? 1 : 0); ++j) {
            const MbCartPoint at(u + i * pu, v + j * pv);
            double turn = 0.0;
            for (const std::vector<MbCartPoint>& points : loops)
                for (std::size_t k = 0; k + 1 < points.size(); ++k) {
                    const MbVector a = points[k] - at, b = points[k + 1] - at,
                                   chord = points[k + 1] - points[k];
                    const double length = chord.Length();
                    const double along =
                        length > 0.0 ? std::clamp((-a.x * chord.x - a.y * chord.y) / length, 0.0, length)
                                     : 0.0;
                    const MbVector closest = length > 0.0 ? a + chord * (along / length) : a;
                    if (closest.Length() <= near) return -1;
                    turn += std::atan2(a.x * b.y - a.y * b.x, a.x * b.x + a.y * b.y);
                }
            if (std::fabs(turn) > Math::PI) return 1;
        }
    return 0;
}

// Whether the highest point of a surface lies at (u, v): Newton steps on the height, with steps
// up the slope where its curvature does not bend down. Empty when the steps do not settle; false
// when they end on a side of the range that is not a seam.
std::optional<bool> ClimbSurface(const MbSurface& s, const MbVector3D& d, double size, double step, double& u,
                                 double& v) {
    const double u1 = s.GetUMin(), u2 = s.GetUMax(), v1 = s.GetVMin(), v2 = s.GetVMax();
    const auto keep = [](double t, double lo, double hi, bool periodic) {
        if (periodic && hi > lo) return lo + std::fmod(std::fmod(t - lo, hi - lo) + (hi - lo), hi - lo);
        return std::clamp(t, lo, hi);
    };
    const auto height = [&](double a, double b) {
        MbCartPoint3D p;
        s.PointOn(a, b, p);
        return Height(d, p);
    };
    double h = height(u, v);
    for (int iteration = 0; iteration < kRefineSteps; ++iteration) {
        MbCartPoint3D at;
        MbVector3D ders[5];
        s.Explore(u, v, at, ders);
        const MbVector3D &su = ders[0], &sv = ders[1], &suu = ders[2], &suv = ders[3], &svv = ders[4];
        const double gu = su * d, gv = sv * d;
        const double huu = suu * d, huv = suv * d, hvv = svv * d;
        const double det = huu * hvv - huv * huv;
        double du = 0.0, dv = 0.0;
        if (huu < 0.0 && det > 0.0) {
            du = -(hvv * gu - huv * gv) / det, dv = -(huu * gv - huv * gu) / det;
        } else {
            // Up the slope in the surface's own metric.
            const double guu = su * su, guv = su * sv, gvv = sv * sv, g = guu * gvv - guv * guv;
            if (!(g > 0.0)) return std::nullopt;
            du = (gvv * gu - guv * gv) / g, dv = (guu * gv - guv * gu) / g;
        }
        // No step longer than the one given.
        const double length = (su * du + sv * dv).Length();
        if (length > step) du *= step / length, dv *= step / length;
        double nu = 0.0, nv = 0.0, nh = -HUGE_VAL;
        for (int halving = 0; halving < 30; ++halving, du *= 0.5, dv *= 0.5) {
            nu = keep(u + du, u1, u2, s.IsUPeriodic()), nv = keep(v + dv, v1, v2, s.IsVPeriodic());
            nh = height(nu, nv);
            if (nh >= h) break;
        }
        // A step that cannot rise any more stays where it is.
        if (nh < h) nu = u, nv = v, nh = h;
        const bool settled = (su * (nu - u) + sv * (nv - v)).Length() <= 1.0e-10 * std::max(1.0, size);
        u = nu, v = nv, h = nh;
        // Rising onto a side that is not a seam: the peak of this slope is on the surface's border.
        const bool onSide =
            (!s.IsUPeriodic() && (u <= u1 || u >= u2)) || (!s.IsVPeriodic() && (v <= v1 || v >= v2));
        if (!settled && !onSide) continue;
        if (!onSide) return true;
        // A pole is a point inside the surface that its range shows as a side.
        const bool pole = (u <= u1 && s.GetPoleUMin()) || (u >= u2 && s.GetPoleUMax()) ||
                          (v <= v1 && s.GetPoleVMin()) || (v >= v2 && s.GetPoleVMax());
        if (pole) return std::nullopt;
        return false;
    }
    return std::nullopt;
}

std::vector<double> SurfaceSamples(const MbSurface& surface, bool alongU) {
    std::vector<double> breaks = ParameterBreaks(surface, alongU);
    while (breaks.size() > 2 && (breaks.size() - 1) * kSurfacePieceSamples + 1 > kMostSurfaceSamples) {
        std::vector<double> fewer;
        for (std::size_t i = 0; i < breaks.size(); i += 2) fewer.push_back(breaks[i]);
        if (fewer.back() != breaks.back()) fewer.push_back(breaks.back());
        breaks.swap(fewer);
    }
    std::vector<double> samples;
    for (std::size_t k = 0; k + 1 < breaks.size(); ++k)
        for (int i = 0; i < kSurfacePieceSamples; ++i)
            samples.push_back(breaks[k] + (breaks[k + 1] - breaks[k]) * i / kSurfacePieceSamples);
    samples.push_back(breaks.back());
    return samples;
}

// The highest point a spline surface may reach: its net's, weights being positive.
bool NetBelow(const MbSurface& surface, const MbVector3D& d, double height) {
    if (surface.IsA() != st_SplineSurface) return false;
    const auto& spline = static_cast<const MbSplineSurface&>(surface);
    for (int row = 0; row < spline.GetPointsVCount(); ++row)
        for (int column = 0; column < spline.GetPointsUCount(); ++column)
            if (spline.GetWeight(row, column) <= 0.0 || Height(d, spline.GetPoint(row, column)) > height)
                return false;
    return true;
}

// The signs of the face's normal at the peaks of its surface that reach above the edges'
// highest point; false when a peak cannot be told.
bool SurfacePeakSigns(const MbFace& face, const MbVector3D& d, double top, double size,
                      std::set<int>& signs) {
    const MbSurface& s = face.GetSurface();
    const double slack = 1.0e-9 * std::max(1.0, size);
    // A peak outside the surface's range is no point of it.
    const auto peak = [&](const MbCartPoint3D& p) {
        double u = 0.0, v = 0.0;
        if (Height(d, p) < top - slack) return true;
        const int on = ParametersOf(s, p, size, u, v);
        if (on <= 0) return on == 0;
        if (InsideFace(face, u, v) != 0) signs.insert(LeanSign(face, u, v, d));
        return !signs.count(0);
    };
    switch (s.IsA()) {
    case st_Plane:
    case st_CylinderSurface:
    case st_ConeSurface:
    case st_ExtrusionSurface:
        // Straight lines run across these along which the height changes one way or not at all:
        // a face's highest point is on its boundary.
        return true;
    case st_SphereSurface: {
        const auto& sphere = static_cast<const MbSphereSurface&>(s);
        return peak(sphere.GetPlacement().GetOrigin() + d * sphere.GetRadius());
    }
    case st_TorusSurface: {
        const auto& torus = static_cast<const MbTorusSurface&>(s);
        const MbVector3D axis = torus.GetPlacement().GetAxisZ().Normalized();
        MbVector3D across = d - axis * (d * axis);
        if (!across.Normalize()) return false;
        return peak(torus.GetPlacement().GetOrigin() + across * torus.GetMajorRadius() +
                    d * torus.GetMinorRadius());
    }
    default:
        break;
    }
    if (NetBelow(s, d, top)) return true;
    const std::vector<double> us = SurfaceSamples(s, true), vs = SurfaceSamples(s, false);
    const std::size_t nu = us.size(), nv = vs.size();
    std::vector<double> heights(nu * nv);
    for (std::size_t j = 0; j < nv; ++j)
        for (std::size_t i = 0; i < nu; ++i) {
            MbCartPoint3D p;
            s.PointOn(us[i], vs[j], p);
            heights[j * nu + i] = Height(d, p);
        }
    // Grid points that no neighbour passes, within a twentieth of the part's size of the top, are
    // climbed to their surface's peaks.
    for (std::size_t j = 0; j < nv; ++j)
        for (std::size_t i = 0; i < nu; ++i) {
            const double h = heights[j * nu + i];
            if (h < top - 0.05 * size) continue;
            bool highest = true;
            for (std::size_t jj = j > 0 ? j - 1 : j; jj <= std::min(j + 1, nv - 1) && highest; ++jj)
                for (std::size_t ii = i > 0 ? i - 1 : i; ii <= std::min(i + 1, nu - 1); ++ii)
                    if (heights[jj * nu + ii] > h) highest = false;
            if (!highest) continue;
            double u = us[i], v = vs[j];
            const std::optional<bool> inside = ClimbSurface(s, d, size, 0.25 * size, u, v);
            if (!inside) return false;
            MbCartPoint3D p;
            s.PointOn(u, v, p);
            if (*inside && Height(d, p) >= top - slack && InsideFace(face, u, v) != 0)
                signs.insert(LeanSign(face, u, v, d));
        }
    return true;
}

// The answer along one direction: 1 outward, -1 inward, 0 not sure.
int SideAlong(const Boundary& b, const MbVector3D& d) {
    const EdgePeak best = HighestEdgePoint(b, d);
    std::set<int> signs;
    if (best.edge) {
        // The faces about the edges' highest point: those of its vertex when it is at one.
        const MbCurveEdge& edge = *best.edge->edge;
        const double near = 1.0e-6 * std::max(1.0, b.size);
        std::set<const MbFace*> about;
        for (const MbVertex* vertex : {&edge.GetBegVertex(), &edge.GetEndVertex()})
            if (vertex->GetCartPoint().DistanceToPoint(best.point) <= near) about = b.vertexFaces.at(vertex);
        if (about.empty()) {
            const std::vector<const MbFace*>& users = b.edgeFaces.at(&edge);
            about.insert(users.begin(), users.end());
        }
        // A pole of a surface there (a cone's apex) has no normal: the normals about it lean
        // every way, so it tells nothing.
        for (const MbFace* face : about) {
            double u = 0.0, v = 0.0;
            signs.insert(ParametersOf(face->GetSurface(), best.point, b.size, u, v) > 0 &&
                                 !IsPoleAt(face->GetSurface(), u, v)
                             ? LeanSign(*face, u, v, d)
                             : 0);
        }
        if (signs.count(0)) return 0;
    }
    for (const MbFace* face : b.faces)
        if (!SurfacePeakSigns(*face, d, best.height, b.size, signs) || signs.count(0) || signs.size() > 1)
            return 0;
    return signs.size() == 1 ? *signs.begin() : 0;
}

} // namespace

std::optional<bool> FacesPointInward(const std::vector<const MbFace*>& faces) {
    const Boundary b = Collect(faces);
    if (!(b.size > 0.0)) return std::nullopt;
    for (const MbVector3D& direction : kDirections) {
        const MbVector3D d = direction.Normalized();
        for (const MbVector3D& way : {d, -d})
            if (const int side = SideAlong(b, way)) return side < 0;
    }
    return std::nullopt;
}
