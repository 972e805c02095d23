#include "hostapi/kernel/IntersectionFit.h"

#include "hostapi/kernel/CurveSampling.h"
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
// How much closer a piece must come for its samples to be doubled again.
constexpr double kGain = 0.9;

// Where a point's feet lie on the two surfaces; unknown until a search has found them.
struct Feet {
    double u1 = 0, v1 = 0, u2 = 0, v2 = 0;
    bool known = false;
};

// The foot of p on the surface: by Newton steps from (u, v) where near is set, else (or where
// those fail) by the surface's own search.
bool Foot(const MbSurface& s, const MbCartPoint3D& p, double& u, double& v, bool near) {
    double distance = 0;
    return (near && NearestPointFrom(s, p, u, v, true, distance)) || s.NearPointProjection(p, u, v, true);
}

// Solves the 4 x 4 system a x = b in place (b becomes x); false where it is singular.
bool Solve4(double a[4][4], double b[4]) {
    for (int k = 0; k < 4; ++k) {
        int pivot = k;
        for (int r = k + 1; r < 4; ++r)
            if (std::fabs(a[r][k]) > std::fabs(a[pivot][k])) pivot = r;
        if (!(std::fabs(a[pivot][k]) > Math3D::absEpsilon)) return false;
        std::swap(a[k], a[pivot]);
        std::swap(b[k], b[pivot]);
        for (int r = k + 1; r < 4; ++r) {
            const double f = a[r][k] / a[k][k];
            for (int c = k; c < 4; ++c) a[r][c] -= f * a[k][c];
            b[r] -= f * b[k];
        }
    }
    for (int r = 3; r >= 0; --r) {
        for (int c = r + 1; c < 4; ++c) b[r] -= a[r][c] * b[c];
        b[r] /= a[r][r];
    }
    return true;
}

// Newton steps on the four parameters of the two feet from where they are, to where the two
// surfaces meet in the plane through p across the line where their tangent planes meet; p is
// that point on return. Where the surfaces touch there is no such line: p stands if it is on
// both.
bool Meet(const MbSurface& s1, const MbSurface& s2, MbCartPoint3D& p, double tolerance, double reach,
          Feet& feet) {
    const MbCartPoint3D start = p;
    MbCartPoint3D f1, f2;
    MbVector3D d1[5], d2[5];
    s1.Explore(feet.u1, feet.v1, f1, d1, false);
    s2.Explore(feet.u2, feet.v2, f2, d2, false);
    MbVector3D across = (d1[0] | d1[1]).Normalized() | (d2[0] | d2[1]).Normalized();
    if (!(across.Length() > 1e-6))
        return p.DistanceToPoint(f1) < tolerance && p.DistanceToPoint(f2) < tolerance;
    across.Normalize();
    for (int step = 0; step < kSteps; ++step) {
        const MbVector3D gap = f1 - f2;
        if (gap.Length() < 1e-3 * tolerance) break;
        double a[4][4] = {{d1[0].x, d1[1].x, -d2[0].x, -d2[1].x},
                          {d1[0].y, d1[1].y, -d2[0].y, -d2[1].y},
                          {d1[0].z, d1[1].z, -d2[0].z, -d2[1].z},
                          {across * d1[0], across * d1[1], 0.0, 0.0}};
        double b[4] = {-gap.x, -gap.y, -gap.z, -(across * (f1 - start))};
        if (!Solve4(a, b)) return false;
        feet.u1 += b[0], feet.v1 += b[1], feet.u2 += b[2], feet.v2 += b[3];
        s1.Explore(feet.u1, feet.v1, f1, d1, false);
        s2.Explore(feet.u2, feet.v2, f2, d2, false);
        if (f1.DistanceToPoint(start) > reach) return false;
    }
    p = MbCartPoint3D((f1.x + f2.x) * 0.5, (f1.y + f2.y) * 0.5, (f1.z + f2.z) * 0.5);
    return f1.DistanceToPoint(f2) < 2.0 * tolerance;
}

// The point where both surfaces meet near p (see Meet), from p's own feet, which are sought from
// those given where they are known (a neighbour's).
bool OntoBoth(const MbSurface& s1, const MbSurface& s2, MbCartPoint3D& p, double tolerance, double reach,
              Feet& feet) {
    if (!Foot(s1, p, feet.u1, feet.v1, feet.known) || !Foot(s2, p, feet.u2, feet.v2, feet.known))
        return false;
    feet.known = true;
    return Meet(s1, s2, p, tolerance, reach, feet);
}

// How far p lies from the surface at most: its distance from the surface point that Gauss-Newton
// steps from (u, v) reach.
double DistanceFrom(const MbSurface& s, const MbCartPoint3D& p, double u, double v) {
    MbCartPoint3D q;
    MbVector3D d[5];
    s.Explore(u, v, q, d, false);
    for (int step = 0; step < kSteps; ++step) {
        const MbVector3D r = p - q;
        const double a = d[0] * d[0], b = d[0] * d[1], c = d[1] * d[1], det = a * c - b * b;
        if (!(det > Math3D::absEpsilon * (a * c + Math3D::absEpsilon))) break;
        const double gu = r * d[0], gv = r * d[1];
        const double du = (c * gu - b * gv) / det, dv = (a * gv - b * gu) / det;
        MbCartPoint3D next;
        MbVector3D nd[5];
        s.Explore(u + du, v + dv, next, nd, false);
        if (!(p.DistanceToPoint(next) < p.DistanceToPoint(q))) break;
        u += du, v += dv, q = next;
        for (int k = 0; k < 2; ++k) d[k] = nd[k];
        if ((d[0] * du + d[1] * dv).Length() < Math3D::lengthEpsilon) break;
    }
    return p.DistanceToPoint(q);
}

// The larger distance of a point of the fit between two samples from the two surfaces, from
// their feet's midway, and where that is not near, from the first's (midway may lie across a
// seam from both): at most the distance, so that the fit never passes for nearer than it is.
double Distance(const MbCartPoint3D& p, const MbSurface& s1, const MbSurface& s2, const Feet& a,
                const Feet& b, double tolerance) {
    if (!a.known || !b.known) return HUGE_VAL;
    double d1 = DistanceFrom(s1, p, 0.5 * (a.u1 + b.u1), 0.5 * (a.v1 + b.v1));
    if (d1 > tolerance) d1 = std::min(d1, DistanceFrom(s1, p, a.u1, a.v1));
    double d2 = DistanceFrom(s2, p, 0.5 * (a.u2 + b.u2), 0.5 * (a.v2 + b.v2));
    if (d2 > tolerance) d2 = std::min(d2, DistanceFrom(s2, p, a.u2, a.v2));
    return std::max(d1, d2);
}

// A point of the approximation brought onto both surfaces, its feet there, and the piece of the
// approximation (between two of its breaks) it lies on.
struct Sample {
    double t;
    MbCartPoint3D p;
    Feet feet;
    std::size_t piece;
};

// The fit, with the 2D curves through its samples' feet where they are asked for: null with none
// when either cannot be made.
MbNurbs3D* Finished(std::unique_ptr<MbNurbs3D> fitted, const std::vector<Sample>& samples,
                    const MbSurface& surface1, const MbSurface& surface2, MbNurbs** onSurface1,
                    MbNurbs** onSurface2) {
    if (!fitted || !onSurface1 || !onSurface2) return fitted.release();
    SArray<MbCartPoint> feet1(std::uint32_t(samples.size()), 1), feet2(std::uint32_t(samples.size()), 1);
    SArray<double> params(std::uint32_t(samples.size()), 1);
    for (const Sample& s : samples) {
        feet1.Add(MbCartPoint(s.feet.u1, s.feet.v1));
        feet2.Add(MbCartPoint(s.feet.u2, s.feet.v2));
        params.Add(s.t);
    }
    std::unique_ptr<MbNurbs> curve1(ParameterCurveThrough(surface1, feet1, params));
    std::unique_ptr<MbNurbs> curve2(ParameterCurveThrough(surface2, feet2, params));
    if (!curve1 || !curve2) return nullptr;
    *onSurface1 = curve1.release();
    *onSurface2 = curve2.release();
    return fitted.release();
}

} // namespace

MbNurbs3D* FitToIntersection(const MbCurve3D& approximation, const MbSurface& surface1,
                             const MbSurface& surface2, double tolerance, double reach, bool keepEnds,
                             MbNurbs** onSurface1, MbNurbs** onSurface2) {
    const double t0 = approximation.GetTMin(), t1 = approximation.GetTMax();
    const bool closed = approximation.IsClosed();
    const std::vector<double> breaks = ParameterBreaks(approximation, t0, t1);
    if (breaks.size() < 2) return nullptr;
    const std::size_t pieces = breaks.size() - 1;
    // Each sample's feet are sought from those of the one before it.
    auto sample = [&](double t, std::size_t piece, std::vector<Sample>& into, bool end = false) {
        Sample s{t, MbCartPoint3D(), into.empty() ? Feet() : into.back().feet, piece};
        approximation.PointOn(t, s.p);
        if (keepEnds && end) {
            // A kept end's feet are where it projects.
            const bool near = s.feet.known;
            if (!Foot(surface1, s.p, s.feet.u1, s.feet.v1, near) ||
                !Foot(surface2, s.p, s.feet.u2, s.feet.v2, near))
                return false;
            s.feet.known = true;
        } else if (!OntoBoth(surface1, surface2, s.p, tolerance, reach, s.feet)) {
            return false;
        }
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
        samples.push_back({t1, samples.front().p, samples.front().feet, pieces - 1});
    else if (!sample(t1, pieces - 1, samples, true))
        return nullptr;
    std::vector<int> perPiece(pieces, kFirstPointsPerPiece);
    std::vector<double> lastStray(pieces, HUGE_VAL);

    std::unique_ptr<MbNurbs3D> best;
    std::vector<Sample> bestSamples;
    double bestDeviation = HUGE_VAL;
    for (;;) {
        SArray<MbCartPoint3D> points(std::uint32_t(samples.size()), 1);
        SArray<double> params(std::uint32_t(samples.size()), 1);
        for (const Sample& s : samples) points.Add(s.p), params.Add(s.t);
        auto fitted = std::make_unique<MbNurbs3D>();
        if (!fitted->CreateNURBS4(points, params, closed)) break;
        // Pieces whose cubic strays halfway between two samples take twice their samples, while
        // that brings them closer: a kept end off the surfaces, or surfaces that meet only
        // within their own accuracy, hold a piece where more samples do not help.
        std::vector<double> stray(pieces, 0.0);
        for (std::size_t i = 0; i + 1 < samples.size(); ++i) {
            MbCartPoint3D p;
            fitted->PointOn(0.5 * (samples[i].t + samples[i + 1].t), p);
            double& d = stray[samples[i].piece];
            d = std::max(d, Distance(p, surface1, surface2, samples[i].feet, samples[i + 1].feet, tolerance));
        }
        std::vector<bool> wide(pieces, false);
        double deviation = 0;
        for (std::size_t i = 0; i < pieces; ++i) {
            deviation = std::max(deviation, stray[i]);
            wide[i] = stray[i] > tolerance && stray[i] < kGain * lastStray[i];
        }
        lastStray.swap(stray);
        if (deviation < bestDeviation)
            best = std::move(fitted), bestSamples = samples, bestDeviation = deviation;
        std::vector<Sample> more;
        for (std::size_t i = 0; i + 1 < samples.size(); ++i) {
            more.push_back(samples[i]);
            const std::size_t piece = samples[i].piece;
            if (wide[piece] && perPiece[piece] < kLastPointsPerPiece &&
                !sample(0.5 * (samples[i].t + samples[i + 1].t), piece, more))
                return Finished(std::move(best), bestSamples, surface1, surface2, onSurface1, onSurface2);
        }
        more.push_back(samples.back());
        if (more.size() == samples.size()) break;
        for (std::size_t i = 0; i < pieces; ++i)
            if (wide[i] && perPiece[i] < kLastPointsPerPiece) perPiece[i] *= 2;
        samples.swap(more);
    }
    return Finished(std::move(best), bestSamples, surface1, surface2, onSurface1, onSurface2);
}
