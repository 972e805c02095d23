#include "hostapi/kernel/IntersectionFit.h"

#include "hostapi/kernel/NearPoint.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// Points between two breaks of the approximation: a few at first, doubled on each piece until the
// cubic through them keeps to both surfaces there. As few spans as that needs: every span more is
// a span more in the 2D curves and in whatever integrates over the faces.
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
bool OntoBoth(const MbSurface& s1, const MbSurface& s2, MbCartPoint3D& p, double tolerance, double reach) {
    const MbCartPoint3D start = p;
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
        if (!(det > 1e-12)) break; // the surfaces touch: no single line, p stands if it is on both
        const double r1 = n1 * (p - f1), r2 = n2 * (p - f2);
        const double x = (c * r1 - b * r2) / det, y = (a * r2 - b * r1) / det;
        p = p - n1 * x - n2 * y;
        if (p.DistanceToPoint(start) > reach) return false;
    }
    double u = 0, v = 0;
    MbCartPoint3D f1, f2;
    s1.NearPointProjection(p, u, v, true);
    s1.PointOn(u, v, f1);
    s2.NearPointProjection(p, u, v, true);
    s2.PointOn(u, v, f2);
    return p.DistanceToPoint(f1) < tolerance && p.DistanceToPoint(f2) < tolerance;
}

// The larger distance from the two surfaces of a point; huge where it does not project.
double Distance(const MbCartPoint3D& p, const MbSurface& s1, const MbSurface& s2) {
    double worst = 0;
    for (const MbSurface* s : {&s1, &s2}) {
        double u = 0, v = 0;
        MbCartPoint3D foot;
        if (!s->NearPointProjection(p, u, v, true)) return HUGE_VAL;
        s->PointOn(u, v, foot);
        worst = std::max(worst, p.DistanceToPoint(foot));
    }
    return worst;
}

// A point of the approximation brought onto both surfaces, and the piece of the approximation
// (between two of its breaks) it lies on.
struct Sample {
    double t;
    MbCartPoint3D p;
    std::size_t piece;
};

} // namespace

MbNurbs3D* FitToIntersection(const MbCurve3D& approximation, const MbSurface& surface1,
                             const MbSurface& surface2, double tolerance, double reach, bool keepEnds) {
    const double t0 = approximation.GetTMin(), t1 = approximation.GetTMax();
    const bool closed = approximation.IsClosed();
    const std::vector<double> breaks = ParameterBreaks(approximation, t0, t1);
    if (breaks.size() < 2) return nullptr;
    const std::size_t pieces = breaks.size() - 1;
    auto sample = [&](double t, std::size_t piece, std::vector<Sample>& into, bool end = false) {
        Sample s{t, MbCartPoint3D(), piece};
        approximation.PointOn(t, s.p);
        if (!(keepEnds && end) && !OntoBoth(surface1, surface2, s.p, tolerance, reach)) return false;
        into.push_back(s);
        return true;
    };
    // The samples in parameter order; a closed curve's last is its first again.
    std::vector<Sample> samples;
    for (std::size_t i = 0; i < pieces; ++i)
        for (int k = 0; k < kFirstPointsPerPiece; ++k)
            if (!sample(breaks[i] + (breaks[i + 1] - breaks[i]) * k / kFirstPointsPerPiece, i, samples,
                        !closed && i == 0 && k == 0))
                return nullptr;
    if (closed)
        samples.push_back({t1, samples.front().p, pieces - 1});
    else if (!sample(t1, pieces - 1, samples, true))
        return nullptr;
    std::vector<int> perPiece(pieces, kFirstPointsPerPiece);

    std::unique_ptr<MbNurbs3D> best;
    double bestDeviation = HUGE_VAL;
    for (;;) {
        SArray<MbCartPoint3D> points(std::uint32_t(samples.size()), 1);
        SArray<double> params(std::uint32_t(samples.size()), 1);
        for (const Sample& s : samples) points.Add(s.p), params.Add(s.t);
        auto fitted = std::make_unique<MbNurbs3D>();
        if (!fitted->CreateNURBS4(points, params, closed)) break;
        // Pieces whose cubic strays halfway between two samples take twice their samples.
        std::vector<bool> wide(pieces, false);
        double deviation = 0;
        for (std::size_t i = 0; i + 1 < samples.size(); ++i) {
            MbCartPoint3D p;
            fitted->PointOn(0.5 * (samples[i].t + samples[i + 1].t), p);
            const double d = Distance(p, surface1, surface2);
            deviation = std::max(deviation, d);
            if (d > tolerance) wide[samples[i].piece] = true;
        }
        if (deviation < bestDeviation) best = std::move(fitted), bestDeviation = deviation;
        std::vector<Sample> more;
        for (std::size_t i = 0; i + 1 < samples.size(); ++i) {
            more.push_back(samples[i]);
            const std::size_t piece = samples[i].piece;
            if (wide[piece] && perPiece[piece] < kLastPointsPerPiece &&
                !sample(0.5 * (samples[i].t + samples[i + 1].t), piece, more))
                return best.release();
        }
        more.push_back(samples.back());
        if (more.size() == samples.size()) break;
        for (std::size_t i = 0; i < pieces; ++i)
            if (wide[i] && perPiece[i] < kLastPointsPerPiece) perPiece[i] *= 2;
        samples.swap(more);
    }
    return best.release();
}
