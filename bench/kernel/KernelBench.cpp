// Cost of the kernel's own evaluation and of the Open CASCADE bridge on the primitive solids.

#include "hostapi/kernel/MbElementarySurface.h"
#include "hostapi/kernel/PrimitiveSolids.h"
#include "hostapi/kernel/ProfileSolids.h"
#include "hostapi/kernel/occt/OcctBridge.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

struct Held {
    explicit Held(MbSolid* s) : solid(s) { solid->AddRef(); }
    ~Held() { solid->Release(); }
    MbSolid* solid;
};

void TorusEvaluation(benchmark::State& state) {
    MbTorusSurface torus(5, 1, MbPlacement3D());
    double u = 0;
    for (auto _ : state) {
        MbCartPoint3D p;
        MbVector3D n;
        torus.PointOn(u, 0.3, p);
        torus.Normal(u, 0.3, n);
        benchmark::DoNotOptimize(p);
        benchmark::DoNotOptimize(n);
        u += 1e-3;
    }
}
BENCHMARK(TorusEvaluation);

void TorusMassProperties(benchmark::State& state) {
    Held torus(CreateTorusSolid(MbPlacement3D(), 5, 1));
    for (auto _ : state) {
        double volume = 0, area = 0;
        OcctBridge::MassProperties(*torus.solid, volume, area);
        benchmark::DoNotOptimize(volume);
    }
}
BENCHMARK(TorusMassProperties)->Unit(benchmark::kMillisecond);

void TorusTriangulation(benchmark::State& state) {
    Held torus(CreateTorusSolid(MbPlacement3D(), 5, 1));
    const double deflection = 1.0 / double(state.range(0));
    std::size_t triangles = 0;
    for (auto _ : state) {
        MbGrid grid;
        OcctBridge::Triangulate(*torus.solid, deflection, 0.1, grid);
        triangles = grid.TrianglesCount();
    }
    state.counters["triangles"] = double(triangles);
}
BENCHMARK(TorusTriangulation)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// A prism over a polygon of many corners: its two caps are faces of one loop of that many edges,
// as a file gives a plate with a finely cut outline.
void PolygonPrismCheck(benchmark::State& state) {
    const int corners = int(state.range(0));
    std::vector<ProfileCorner> profile;
    for (int i = 0; i < corners; ++i) {
        const double angle = 2 * Math::PI * i / corners;
        profile.push_back({MbCartPoint(10 * std::cos(angle), 10 * std::sin(angle))});
    }
    Held prism(CreateExtrudedSolid(MbPlacement3D(), profile, 3));
    for (auto _ : state) benchmark::DoNotOptimize(OcctBridge::CheckSolid(*prism.solid));
}
BENCHMARK(PolygonPrismCheck)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BoxDuplicate(benchmark::State& state) {
    Held box(CreateBoxSolid(MbPlacement3D(), 1, 2, 3));
    for (auto _ : state) Held copy(box.solid->Duplicate());
}
BENCHMARK(BoxDuplicate);

} // namespace
