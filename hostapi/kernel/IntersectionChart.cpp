#include "hostapi/kernel/IntersectionChart.h"

#include "hostapi/kernel/CurveRoots.h"
#include "hostapi/kernel/CurveSampling.h"
#include "hostapi/kernel/IntersectionFit.h"
#include "hostapi/kernel/MbNurbs3D.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr double kSagShare = 0.01;
constexpr double kMaxStepTurn = 0.1;
constexpr double kMinStepShare = 1.0e-4;

// The normal of a surface at the point nearest p; false where p does not project.
bool NormalAt(const MbSurface& surface, const MbCartPoint3D& p, MbVector3D& n) {
    double u = 0.0, v = 0.0;
    if (!surface.NearPointProjection(p, u, v, false)) return false;
    surface.Normal(u, v, n);
    return true;
}

bool Touching(const MbSurface& surface1, const MbSurface& surface2, const MbCurve3D& curve, double t) {
    MbCartPoint3D p;
    curve.PointOn(t, p);
    MbVector3D n1, n2;
    if (!NormalAt(surface1, p, n1) || !NormalAt(surface2, p, n2)) return false;
    return (n1 | n2).Length() < Math3D::angleRegion;
}

// The distance of the curve from the chord over [a, b], at its middle.
double ChordSag(const MbCurve3D& curve, double a, double b) {
    MbCartPoint3D pa, pb, pm;
    curve.PointOn(a, pa);
    curve.PointOn(b, pb);
    curve.PointOn(0.5 * (a + b), pm);
    const MbVector3D chord(pa, pb);
    const MbVector3D off(pa, pm);
    const double length = chord.Length();
    return length < Math3D::lengthEpsilon ? off.Length() : (off | chord).Length() / length;
}

double Turn(const MbCurve3D& curve, double a, double b) {
    const MbVector3D ta = curve.Tangent(a), tb = curve.Tangent(b);
    return std::atan2((ta | tb).Length(), ta * tb);
}

} // namespace

bool CreateIntersectionChart(const MbSurface& surface1, const MbSurface& surface2, const MbCurve3D& curve,
                             double tolerance, IntersectionChart& chart) {
    const double t1 = curve.GetTMin(), t2 = curve.GetTMax();
    if (!(t2 > t1) || !std::isfinite(t1) || !std::isfinite(t2) || !(tolerance > 0.0)) return false;
    const double minStep = (t2 - t1) * kMinStepShare;
    const double sag = tolerance * kSagShare;
    chart.points.SetCapacity(0, true);
    chart.params.SetCapacity(0, true);
    chart.closed = curve.IsClosed();
    chart.chordalError = chart.angularError = 0.0;
    chart.startSpecial = !chart.closed && Touching(surface1, surface2, curve, t1);
    chart.endSpecial = !chart.closed && Touching(surface1, surface2, curve, t2);
    curve.PointOn(t1, chart.startPoint);
    curve.PointOn(t2, chart.endPoint);

    std::vector<double> ts{t1};
    for (double t = t1; t < t2 && static_cast<int>(ts.size()) < maxScanPoints;) {
        double step = SagStep(curve, t, sag, minStep);
        // Halve the step while it turns the tangent too far, down to the least step.
        while (step > minStep && Turn(curve, t, std::min(t + step, t2)) > kMaxStepTurn) step = std::max(0.5 * step, minStep);
        t = t + step >= t2 - 0.3 * minStep ? t2 : t + step;
        ts.push_back(t);
    }
    if (ts.size() < 2 || ts.back() < t2) return false;
    // A closed curve's last point is its first.
    if (chart.closed) ts.pop_back();
    const std::size_t first = chart.startSpecial ? 1 : 0;
    const std::size_t last = ts.size() - (chart.endSpecial ? 2 : 1);
    if (last < first + 1) return false;
    for (std::size_t i = first; i <= last; ++i) {
        MbCartPoint3D p;
        curve.PointOn(ts[i], p);
        chart.points.Add(p);
        chart.params.Add(ts[i]);
        if (i > first) {
            chart.chordalError = std::max(chart.chordalError, ChordSag(curve, ts[i - 1], ts[i]));
            chart.angularError = std::max(chart.angularError, Turn(curve, ts[i - 1], ts[i]));
        }
    }
    if (chart.closed) {
        chart.params.Add(t2);
        chart.chordalError = std::max(chart.chordalError, ChordSag(curve, ts[last], t2));
        chart.angularError = std::max(chart.angularError, Turn(curve, ts[last], t2));
    }
    chart.chordalError = std::max(chart.chordalError, Math3D::lengthEpsilon);
    return true;
}

MbSurfaceIntersectionCurve* RebuildIntersection(const MbSurface& surface1, const MbSurface& surface2,
                                                const SArray<MbCartPoint3D>& points, double base,
                                                double scale, const MbCartPoint3D* startSpecial,
                                                const MbCartPoint3D* endSpecial, double chordalError,
                                                double tolerance) {
    const std::uint32_t n = points.count;
    if (n < 2 || !(std::fabs(scale) > Math3D::absEpsilon) || !std::isfinite(scale) || !std::isfinite(base))
        return nullptr;
    const bool closed = n > 2 && MbVector3D(points[0], points[n - 1]).Length() < Math3D::lengthEpsilon;
    SArray<MbCartPoint3D> through(n + 2, 1);
    SArray<double> params(n + 2, 1);
    const double sign = scale > 0.0 ? 1.0 : -1.0;
    // A special point sits before the chart by its distance, in the chart's parameter per length.
    auto before = [&](const MbCartPoint3D& special, const MbCartPoint3D& p0, const MbCartPoint3D& p1, double t0) {
        const double chord = MbVector3D(p0, p1).Length();
        const double gap = MbVector3D(special, p0).Length();
        return chord > Math3D::lengthEpsilon && gap > Math3D::lengthEpsilon ? t0 - std::fabs(scale) * gap / chord
                                                                               : t0;
    };
    if (!closed && startSpecial) {
        const double t = before(*startSpecial, points[0], points[1], base);
        if (t < base) through.Add(*startSpecial), params.Add(t);
    }
    for (std::uint32_t i = 0; i < n; ++i) {
        through.Add(points[i]);
        params.Add(base + std::fabs(scale) * i);
    }
    if (!closed && endSpecial) {
        const double tn = base + std::fabs(scale) * (n - 1);
        const double t = 2 * tn - before(*endSpecial, points[n - 1], points[n - 2], tn);
        if (t > tn) through.Add(*endSpecial), params.Add(t);
    }
    MbRef<MbNurbs3D> space(new MbNurbs3D());
    if (!space->CreateNURBS4(through, params, closed)) return nullptr;
    if (sign < 0.0) space->Inverse();
    // A chart may be coarse: the cubic cuts across the surfaces between its points. It is brought
    // onto both, its ends kept at the limits, unless that moves it beyond the chart's own error,
    // where the surfaces do not meet as the chart says. The fit's 2D curves run through the feet
    // of its points; the chart's cubic is projected.
    MbNurbs* fitted1 = nullptr;
    MbNurbs* fitted2 = nullptr;
    MbRef<MbCurve> curve1, curve2;
    if (MbNurbs3D* fitted = FitToIntersection(*space, surface1, surface2, tolerance, chordalError, true,
                                              &fitted1, &fitted2)) {
        space = fitted;
        curve1 = fitted1;
        curve2 = fitted2;
    } else {
        curve1 = ProjectCurveOnSurface(surface1, *space);
        curve2 = ProjectCurveOnSurface(surface2, *space);
    }
    if (!curve1 || !curve2) return nullptr;
    auto result = std::make_unique<MbSurfaceIntersectionCurve>(surface1, surface2);
    return result->Init(*space, curve1.get(), curve2.get(), 0) ? result.release() : nullptr;
}
