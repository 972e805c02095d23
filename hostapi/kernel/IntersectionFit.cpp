#include "hostapi/kernel/IntersectionFit.h"

#include "hostapi/kernel/NearPoint.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Points between two breaks of the approximation: a few at first, doubled until the cubic
// through them keeps to both surfaces. As few spans as that needs: every span more is a span more
// in the 2D curves and in whatever integrates over the faces.
constexpr int kFirstPointsPerPiece = 4;
constexpr int kLastPointsPerPiece = 128;
constexpr int kSteps = 30;

// The foot of p on the surface by Newton steps from (u, v).
bool Foot(const MbSurface& s, const MbCartPoint3D& p, double& u, double& v) {
    double distance = 0;
    return NearestPointFrom(s, p, u, v, true, distance);
}

// The point of both surfaces nearest to p: each step moves to the nearest point of the line
// where the tangent planes at the feet of p on the surfaces meet.
bool OntoBoth(const MbSurface& s1, const MbSurface& s2, MbCartPoint3D& p, double tolerance) {
    double u1 = 0, v1 = 0, u2 = 0, v2 = 0;
    for (int step = 0; step < kSteps; ++step) {
        // The feet move little from one step to the next: Newton steps from the last ones.
        if (!(step > 0 && Foot(s1, p, u1, v1)) && !s1.NearPointProjection(p, u1, v1, true)) return false;
        if (!(step > 0 && Foot(s2, p, u2, v2)) && !s2.NearPointProjection(p, u2, v2, true)) return false;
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

// The largest distance from either surface of the curve halfway between its nodes.
double Deviation(const MbNurbs3D& curve, const SArray<double>& params, const MbSurface& s1, const MbSurface& s2) {
    double worst = 0;
    for (std::uint32_t i = 0; i + 1 < params.count; ++i) {
        MbCartPoint3D p;
        curve.PointOn(0.5 * (params[i] + params[i + 1]), p);
        for (const MbSurface* s : {&s1, &s2}) {
            double u = 0, v = 0;
            MbCartPoint3D foot;
            if (!s->NearPointProjection(p, u, v, true)) return HUGE_VAL;
            s->PointOn(u, v, foot);
            worst = std::max(worst, p.DistanceToPoint(foot));
        }
    }
    return worst;
}

// The cubic through perPiece points of each piece of the approximation, brought onto both
// surfaces; null where a point does not come onto them.
MbNurbs3D* FitThrough(const MbCurve3D& approximation, const std::vector<double>& breaks, int perPiece,
                      const MbSurface& surface1, const MbSurface& surface2, double tolerance, SArray<double>& params) {
    const double t1 = approximation.GetTMax();
    const bool closed = approximation.IsClosed();
    SArray<MbCartPoint3D> points;
    params.SetCapacity(0, true);
    for (std::size_t i = 0; i + 1 < breaks.size(); ++i)
        for (int k = 0; k < perPiece; ++k) {
            const double t = breaks[i] + (breaks[i + 1] - breaks[i]) * k / perPiece;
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

} // namespace

MbNurbs3D* FitToIntersection(const MbCurve3D& approximation, const MbSurface& surface1, const MbSurface& surface2,
                             double tolerance) {
    const std::vector<double> breaks =
        ParameterBreaks(approximation, approximation.GetTMin(), approximation.GetTMax());
    MbNurbs3D* best = nullptr;
    double bestDeviation = 0;
    for (int perPiece = kFirstPointsPerPiece; perPiece <= kLastPointsPerPiece && (!best || bestDeviation > tolerance);
         perPiece *= 2) {
        SArray<double> params;
        MbNurbs3D* fitted = FitThrough(approximation, breaks, perPiece, surface1, surface2, tolerance, params);
        if (!fitted) break;
        const double deviation = Deviation(*fitted, params, surface1, surface2);
        if (!best || deviation < bestDeviation) {
            delete best;
            best = fitted, bestDeviation = deviation;
        } else {
            delete fitted;
        }
    }
    return best;
}
