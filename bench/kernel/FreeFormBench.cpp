// Cost of the free-form kernel: NURBS evaluation, projection, interpolation and exact forms.

#include "hostapi/kernel/MbElementarySurface.h"
#include "hostapi/kernel/NurbsForms.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// A cubic through 200 points of a helix.
MbNurbs3D* Helix(int n) {
    SArray<MbCartPoint3D> pts;
    SArray<double> params;
    for (int i = 0; i < n; ++i) {
        // The angle doubles as the curve parameter, so n points cover 0 to (n - 1) * 0.1: 19.9 for
        // 200 points, a little over three turns.
        const double t = i * 0.1;
        pts.Add(MbCartPoint3D(10 * std::cos(t), 10 * std::sin(t), t)), params.Add(t);
    }
    auto* curve = new MbNurbs3D();
    curve->CreateNURBS4(pts, params, false);
    // The caller owns the curve and must delete it.
    return curve;
}

void NurbsCurveEvaluation(benchmark::State& state) {
    MbNurbs3D* curve = Helix(200);
    double t = 0;
    for (auto _ : state) {
        MbCartPoint3D p;
        MbVector3D d1, d2;
        curve->Explore(t, p, d1, &d2);
        benchmark::DoNotOptimize(p);
        // Wrapping once t passes 19.0 keeps it below the helix's last parameter, 19.9.
        t = t > 19.0 ? 0.0 : t + 1e-3;
    }
    delete curve;
}
BENCHMARK(NurbsCurveEvaluation);

void NurbsCurveProjection(benchmark::State& state) {
    MbNurbs3D* curve = Helix(200);
    double t = 0;
    for (auto _ : state) {
        MbCartPoint3D p;
        curve->PointOn(t, p);
        double s = 0;
        // The query point lies 0.1 off the curve point along x, and s is reset to 0 each pass, so
        // no earlier result carries over.
        curve->NearPointProjection(p + MbVector3D(0.1, 0, 0), s, false);
        benchmark::DoNotOptimize(s);
        // A step of 0.37 skips over three sample intervals of 0.1; the largest t stays under
        // 19.37.
        t = t > 19.0 ? 0.0 : t + 0.37;
    }
    delete curve;
}
BENCHMARK(NurbsCurveProjection)->Unit(benchmark::kMicrosecond);

// Sampling the helix, allocating and deleting are timed along with the interpolation.
void Interpolation1000(benchmark::State& state) {
    for (auto _ : state) {
        MbNurbs3D* curve = Helix(1000);
        benchmark::DoNotOptimize(curve);
        delete curve;
    }
}
BENCHMARK(Interpolation1000)->Unit(benchmark::kMillisecond);

void TorusSplineEvaluation(benchmark::State& state) {
    MbTorusSurface torus(5, 1, MbPlacement3D());
    MbSplineSurface* form = NurbsSurfaceOf(torus, 0, Math::PI2, -Math::PI, Math::PI, true);
    double u = 0;
    for (auto _ : state) {
        MbCartPoint3D p;
        MbVector3D n;
        form->PointOn(u, 0.3, p);
        form->Normal(u, 0.3, n);
        benchmark::DoNotOptimize(p);
        benchmark::DoNotOptimize(n);
        // u peaks near 6.001, short of the full turn at about 6.283.
        u = u > 6.0 ? 0.0 : u + 1e-3;
    }
    delete form;
}
BENCHMARK(TorusSplineEvaluation);

} // namespace
