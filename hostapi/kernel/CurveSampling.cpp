#include "hostapi/kernel/CurveSampling.h"

#include "hostapi/kernel/MbNurbs.h"
#include "hostapi/kernel/NearPoint.h"
#include "hostapi/kernel/NurbsForms.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kMaxSampleTurn = 0.05 * Math::PI; // tangent turn per interval
constexpr int kMaxSamples = 1025;
constexpr int kProjectionSamples = 64;

// Whether [a, b] is fine enough: small turn and a midpoint near the chord's middle.
bool FineEnough(const MbCurve3D& curve, double a, double b, double tolerance) {
    MbVector3D da, db;
    curve.FirstDer(a, da);
    curve.FirstDer(b, db);
    const double la = da.Length(), lb = db.Length();
    if (la > 0.0 && lb > 0.0) {
        const double c = std::clamp((da * db) / (la * lb), -1.0, 1.0);
        if (std::acos(c) > kMaxSampleTurn) return false;
    }
    MbCartPoint3D pa, pb, pm;
    curve.PointOn(a, pa);
    curve.PointOn(b, pb);
    curve.PointOn(0.5 * (a + b), pm);
    const MbCartPoint3D mid = pa + (pb - pa) * 0.5;
    return pm.DistanceToPoint(mid) <= std::max(tolerance, 0.01 * pa.DistanceToPoint(pb));
}

} // namespace

bool CrtIntrpltnPr(int degree, double tolerance, const MbCurve3D& curve, SArray<MbCartPoint3D>& points,
                   SArray<double>& params, bool& closed) {
    closed = curve.IsClosed();
    const double t1 = curve.GetTMin(), t2 = curve.GetTMax();
    if (!(t2 > t1) || !std::isfinite(t1) || !std::isfinite(t2)) return false;
    const int first = std::max(degree, 1) + 1;
    std::vector<double> ts;
    for (int i = 0; i <= first; ++i) ts.push_back(t1 + (t2 - t1) * i / first);
    // Halve the intervals that are too coarse until all are fine or the count is spent.
    for (bool changed = true; changed && static_cast<int>(ts.size()) < kMaxSamples;) {
        changed = false;
        std::vector<double> next{ts[0]};
        for (size_t i = 1; i < ts.size(); ++i) {
            if (static_cast<int>(next.size() + ts.size() - i) < kMaxSamples &&
                !FineEnough(curve, ts[i - 1], ts[i], tolerance)) {
                next.push_back(0.5 * (ts[i - 1] + ts[i]));
                changed = true;
            }
            next.push_back(ts[i]);
        }
        ts.swap(next);
    }
    for (double t : ts) {
        MbCartPoint3D p;
        curve.PointOn(t, p);
        points.Add(p);
        params.Add(t);
    }
    return true;
}

bool CreateStepParams(const RPArray<SArray<double>>& lists, SArray<double>& merged) {
    std::vector<double> all;
    for (uint32_t i = 0; i < lists.count; ++i)
        if (const SArray<double>* list = lists[i])
            for (uint32_t k = 0; k < list->count; ++k)
                if (std::isfinite((*list)[k])) all.push_back((*list)[k]);
    merged.SetCapacity(0, true);
    if (all.empty()) return false;
    std::sort(all.begin(), all.end());
    const double eps = Math3D::paramEpsilon * std::max(1.0, all.back() - all.front());
    for (double t : all)
        if (merged.count == 0 || t - merged[merged.count - 1] > eps) merged.Add(t);
    return true;
}

void SetLimitParam(SArray<double>& params, double t1, double t2) {
    if (params.count == 0) return;
    const double lo = params[0], hi = params[params.count - 1];
    if (!(hi > lo)) return;
    for (uint32_t i = 0; i < params.count; ++i) params[i] = t1 + (params[i] - lo) * (t2 - t1) / (hi - lo);
    params[0] = t1;
    params[params.count - 1] = t2;
}

void SynchronizeParam(double t1, double t2, MbCurve*& curve) {
    if (!curve || !(t2 > t1)) return;
    if (curve->IsA() == pt_Nurbs) {
        static_cast<MbNurbs*>(curve)->SetLimitParam(t1, t2);
        return;
    }
    MbNurbs* form = NurbsCurveOf(*curve);
    if (!form) return;
    form->SetLimitParam(t1, t2);
    if (curve->GetUseCount() == 0) delete curve;
    curve = form;
}

bool AtPoleOf(const MbSurface& surface, const MbCartPoint& uv, bool inU) {
    const double at = inU ? uv.x : uv.y;
    const double low = inU ? surface.GetUMin() : surface.GetVMin();
    const double high = inU ? surface.GetUMax() : surface.GetVMax();
    return ((inU ? surface.GetPoleUMin() : surface.GetPoleVMin()) && std::fabs(at - low) < Math3D::paramRegion) ||
           ((inU ? surface.GetPoleUMax() : surface.GetPoleVMax()) && std::fabs(at - high) < Math3D::paramRegion);
}

namespace {

// A closed direction need not be periodic (a clamped spline whose opposite edges meet): the
// image still runs on across its seam, or a closed curve's end falls back to its start.
void Periods(const MbSurface& surface, double& uPeriod, double& vPeriod) {
    uPeriod = surface.IsUClosed() ? surface.GetUMax() - surface.GetUMin() : 0.0;
    vPeriod = surface.IsVClosed() ? surface.GetVMax() - surface.GetVMin() : 0.0;
}

// The point moved by whole periods onto the same sheet of the closed directions as the one before.
MbCartPoint OnSheetOf(MbCartPoint uv, const MbCartPoint& before, double uPeriod, double vPeriod) {
    if (uPeriod > 0.0) uv.x -= std::round((uv.x - before.x) / uPeriod) * uPeriod;
    if (vPeriod > 0.0) uv.y -= std::round((uv.y - before.y) / vPeriod) * vPeriod;
    return uv;
}

} // namespace

MbCurve* ProjectCurveOnSurface(const MbSurface& surface, const MbCurve3D& curve) {
    const double t1 = curve.GetTMin(), t2 = curve.GetTMax();
    if (!(t2 > t1) || !std::isfinite(t1) || !std::isfinite(t2)) return nullptr;
    double uPeriod = 0.0, vPeriod = 0.0;
    Periods(surface, uPeriod, vPeriod);
    SArray<MbCartPoint> pts;
    SArray<double> params;
    MbCartPoint prev;
    // A surface's range may be nominal (a cylinder's height): the curve keeps its own place.
    // Each point is projected from the one before.
    NearestPointWalk walk(surface, true);
    for (int i = 0; i <= kProjectionSamples; ++i) {
        const double t = t1 + (t2 - t1) * i / kProjectionSamples;
        MbCartPoint3D p;
        curve.PointOn(t, p);
        double u = prev.x, v = prev.y;
        if (!walk.Next(p, u, v)) return nullptr;
        // Each point is looked for from the one before on its sheet.
        prev = i > 0 ? OnSheetOf(MbCartPoint(u, v), prev, uPeriod, vPeriod) : MbCartPoint(u, v);
        pts.Add(prev);
        params.Add(t);
    }
    return ParameterCurveThrough(surface, pts, params);
}

MbNurbs* ParameterCurveThrough(const MbSurface& surface, SArray<MbCartPoint>& pts,
                               const SArray<double>& params) {
    if (pts.count < 2 || pts.count != params.count) return nullptr;
    double uPeriod = 0.0, vPeriod = 0.0;
    Periods(surface, uPeriod, vPeriod);
    for (uint32_t i = 1; i < pts.count; ++i) pts[i] = OnSheetOf(pts[i], pts[i - 1], uPeriod, vPeriod);
    // At a pole the other parameter is free, and a projection lands anywhere along it: a point
    // there takes it from its neighbour, so that a curve into the pole (a meridian) keeps its line.
    const uint32_t last = pts.count - 1;
    for (const uint32_t i : {uint32_t(0), last}) {
        const MbCartPoint& neighbour = pts[i == 0 ? 1 : last - 1];
        if (AtPoleOf(surface, pts[i], true) && !AtPoleOf(surface, neighbour, true)) pts[i].y = neighbour.y;
        if (AtPoleOf(surface, pts[i], false) && !AtPoleOf(surface, neighbour, false)) pts[i].x = neighbour.x;
    }
    auto* result = new MbNurbs();
    if (!result->CreateNURBS4(pts, params, false)) {
        delete result;
        return nullptr;
    }
    return result;
}
