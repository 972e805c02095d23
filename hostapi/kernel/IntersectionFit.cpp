#include "hostapi/kernel/IntersectionFit.h"

#include "hostapi/kernel/NearPoint.h"

#include <cmath>

namespace {

// Points between two breaks of the approximation: enough that the cubic through them stays on
// the surfaces well within the length tolerance.
constexpr int kPointsPerPiece = 32;
constexpr int kSteps = 30;

// The point of both surfaces nearest to p: each step moves to the nearest point of the line
// where the tangent planes at the feet of p on the surfaces meet.
bool OntoBoth(const MbSurface& s1, const MbSurface& s2, MbCartPoint3D& p, double tolerance) {
    for (int step = 0; step < kSteps; ++step) {
        double u1 = 0, v1 = 0, u2 = 0, v2 = 0;
        if (!s1.NearPointProjection(p, u1, v1, true) || !s2.NearPointProjection(p, u2, v2, true)) return false;
        MbCartPoint3D f1, f2;
        MbVector3D n1, n2;
        s1.PointOn(u1, v1, f1);
        s2.PointOn(u2, v2, f2);
        if (p.DistanceToPoint(f1) < 1e-3 * tolerance && p.DistanceToPoint(f2) < 1e-3 * tolerance) return true;
        s1.Normal(u1, v1, n1);
        s2.Normal(u2, v2, n2);
        const double a = n1 * n1, b = n1 * n2, c = n2 * n2, det = a * c - b * b;
        if (!(det > 1e-12)) return false; // the surfaces touch: no single line
        const double r1 = n1 * (p - f1), r2 = n2 * (p - f2);
        const double x = (c * r1 - b * r2) / det, y = (a * r2 - b * r1) / det;
        p = p - n1 * x - n2 * y;
    }
    double u = 0, v = 0;
    MbCartPoint3D f1, f2;
    s1.NearPointProjection(p, u, v, true);
    s1.PointOn(u, v, f1);
    s2.NearPointProjection(p, u, v, true);
    s2.PointOn(u, v, f2);
    return p.DistanceToPoint(f1) < tolerance && p.DistanceToPoint(f2) < tolerance;
}

} // namespace

MbNurbs3D* FitToIntersection(const MbCurve3D& approximation, const MbSurface& surface1, const MbSurface& surface2,
                             double tolerance) {
    const double t0 = approximation.GetTMin(), t1 = approximation.GetTMax();
    const std::vector<double> breaks = ParameterBreaks(approximation, t0, t1);
    const bool closed = approximation.IsClosed();
    SArray<MbCartPoint3D> points;
    SArray<double> params;
    for (std::size_t i = 0; i + 1 < breaks.size(); ++i)
        for (int k = 0; k < kPointsPerPiece; ++k) {
            const double t = breaks[i] + (breaks[i + 1] - breaks[i]) * k / kPointsPerPiece;
            MbCartPoint3D p;
            approximation.PointOn(t, p);
            if (!OntoBoth(surface1, surface2, p, tolerance)) return nullptr;
            points.Add(p);
            params.Add(t);
        }
    MbCartPoint3D last;
    if (closed) {
        last = points[0];
    } else {
        approximation.PointOn(t1, last);
        if (!OntoBoth(surface1, surface2, last, tolerance)) return nullptr;
    }
    points.Add(last);
    params.Add(t1);
    auto* fitted = new MbNurbs3D();
    if (!fitted->CreateNURBS4(points, params, closed)) {
        delete fitted;
        return nullptr;
    }
    return fitted;
}
