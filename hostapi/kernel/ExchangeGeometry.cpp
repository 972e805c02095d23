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

void Extend(double range[2], double value) {
    range[0] = std::min(range[0], value);
    range[1] = std::max(range[1], value);
}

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

void NormalizeParamRegSrf(const MbFace& face, double uRange[2], double vRange[2]) {
    const MbSurface& surface = face.GetSurface();
    NormalizeParamRegSrf(surface, uRange, vRange);
    double u[2] = {HUGE_VAL, -HUGE_VAL}, v[2] = {HUGE_VAL, -HUGE_VAL};
    for (std::size_t l = 0; l < face.GetLoopsCount(); ++l) {
        const MbLoop& loop = *face.GetLoop(l);
        for (std::size_t i = 0; i < loop.GetEdgesCount(); ++i) {
            const MbOrientedEdge& use = *loop.GetOrientedEdge(i);
            const MbCurve* curve2D = use.GetCurve2D();
            const MbCurve3D& curve = use.GetCurveEdge().GetCurve();
            struct Foot {
                MbCartPoint uv;
                double distance = 0.0;
                bool found = false;
            };
            // The 2D curve runs with the edge's 3D curve parameter. Without it each point is
            // projected from a neighbour's foot, the first over the whole surface.
            auto at = [&](double t, const Foot* neighbour) {
                Foot foot;
                if (curve2D) {
                    curve2D->PointOn(t, foot.uv);
                    foot.found = true;
                    return foot;
                }
                MbCartPoint3D point;
                curve.PointOn(t, point);
                const bool beside = neighbour && neighbour->found;
                if (beside) foot.uv = neighbour->uv;
                foot.found = NearestPointBeside(surface, point, foot.uv.x, foot.uv.y, true,
                                                beside ? neighbour->distance : -1.0, foot.distance);
                return foot;
            };
            auto extend = [&](const Foot& foot) {
                if (foot.found) Extend(u, foot.uv.x), Extend(v, foot.uv.y);
            };
            double t[samplesPerEdge + 1];
            Foot feet[samplesPerEdge + 1];
            for (int k = 0; k <= samplesPerEdge; ++k) {
                t[k] = curve.GetTMin() + double(k) / samplesPerEdge * (curve.GetTMax() - curve.GetTMin());
                feet[k] = at(t[k], k ? &feet[k - 1] : nullptr);
                extend(feet[k]);
            }
            // The samples miss the bulge of an arc between them (a cut plate's round side would
            // stick out of its surface): each coordinate's least and greatest value is sought
            // between the neighbours of the sample that holds it.
            for (int d = 0; d < 2; ++d)
                for (const double sign : {-1.0, 1.0}) {
                    auto value = [&](const Foot& f) { return sign * (d ? f.uv.y : f.uv.x); };
                    int best = -1;
                    for (int k = 0; k <= samplesPerEdge; ++k)
                        if (feet[k].found && (best < 0 || value(feet[k]) > value(feet[best]))) best = k;
                    if (best < 0) continue;
                    double a = t[std::max(best - 1, 0)], b = t[std::min(best + 1, samplesPerEdge)];
                    constexpr double golden = 0.6180339887498949;
                    double c = b - golden * (b - a), e = a + golden * (b - a);
                    Foot pc = at(c, &feet[best]), pe = at(e, &feet[best]);
                    // The bracket shrinks to 1e-9 of its width: a smooth extreme is then exact
                    // to its square.
                    for (int step = 0; step < 44 && pc.found && pe.found; ++step) {
                        if (value(pc) > value(pe)) {
                            b = e, e = c, pe = pc;
                            c = b - golden * (b - a);
                            pc = at(c, &pe);
                        } else {
                            a = c, c = e, pc = pe;
                            e = a + golden * (b - a);
                            pe = at(e, &pc);
                        }
                    }
                    extend(pc);
                    extend(pe);
                }
        }
    }
    if (!surface.IsUClosed() && u[0] < u[1]) uRange[0] = u[0], uRange[1] = u[1];
    if (!surface.IsVClosed() && v[0] < v[1]) vRange[0] = v[0], vRange[1] = v[1];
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
