#include "hostapi/kernel/ExchangeGeometry.h"

#include "hostapi/kernel/MbEllipse3D.h"
#include "hostapi/kernel/MbLine3D.h"
#include "hostapi/kernel/MbSurfaceCurve.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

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
            // The 2D curve runs with the edge's 3D curve parameter.
            for (int k = 0; k <= samplesPerEdge; ++k) {
                const double t =
                    curve.GetTMin() + double(k) / samplesPerEdge * (curve.GetTMax() - curve.GetTMin());
                MbCartPoint uv;
                if (curve2D) {
                    curve2D->PointOn(t, uv);
                } else {
                    MbCartPoint3D point;
                    curve.PointOn(t, point);
                    if (!surface.NearPointProjection(point, uv.x, uv.y, true)) continue;
                }
                Extend(u, uv.x);
                Extend(v, uv.y);
            }
        }
    }
    if (!surface.IsUClosed() && u[0] < u[1]) uRange[0] = u[0], uRange[1] = u[1];
    if (!surface.IsVClosed() && v[0] < v[1]) vRange[0] = v[0], vRange[1] = v[1];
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
