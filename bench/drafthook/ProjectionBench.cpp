// The hidden-line projection of an assembly of n x n units (a box with a cylinder standing on it,
// 9 faces a unit) in an isometric view: ours, from our solids to named vestiges, beside Open
// CASCADE's own hidden-line removal and extraction of the visible and hidden edges of the same
// shapes built by its own primitives. The face count grows as n squared. At the end the ratio of
// our CPU time to Open CASCADE's is printed for each n run by both.

#include "hostapi/kernel/HiddenLines.h"
#include "hostapi/kernel/PrimitiveSolids.h"

#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Builder.hxx>
#include <HLRAlgo_Projector.hxx>
#include <HLRBRep_Algo.hxx>
#include <HLRBRep_HLRToShape.hxx>
#include <TopoDS_Compound.hxx>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

const MbPlacement3D kIso(MbCartPoint3D(), MbVector3D(1, -1, 1), MbVector3D(1, 1, 0));

MbMatrix3D At(double x, double y, double z) {
    MbMatrix3D m;
    m.Move(MbVector3D(x, y, z));
    return m;
}

// One projection each, apart from the building of the scene, so that an instruction count can
// take them alone (valgrind --tool=callgrind --toggle-collect='*Once*').
[[gnu::noinline]] void OurOnce(const SArray<MbLump>& lumps) {
    MbVEFVestiges vestiges;
    DetachVisialLines(kIso, 0.0, lumps, vestiges);
    benchmark::DoNotOptimize(vestiges.edges.count);
}

[[gnu::noinline]] void OpenCascadeOnce(const TopoDS_Shape& all, const gp_Ax2& view) {
    Handle(HLRBRep_Algo) algo = new HLRBRep_Algo();
    algo->Add(all);
    algo->Projector(HLRAlgo_Projector(view));
    algo->Update();
    algo->Hide();
    // Every kind of line ours gives, each seen and hidden: sharp edges, outlines, and the smooth
    // and seam edges (a cylinder's seam is one).
    HLRBRep_HLRToShape out(algo);
    benchmark::DoNotOptimize(out.VCompound());
    benchmark::DoNotOptimize(out.HCompound());
    benchmark::DoNotOptimize(out.OutLineVCompound());
    benchmark::DoNotOptimize(out.OutLineHCompound());
    benchmark::DoNotOptimize(out.Rg1LineVCompound());
    benchmark::DoNotOptimize(out.Rg1LineHCompound());
    benchmark::DoNotOptimize(out.RgNLineVCompound());
    benchmark::DoNotOptimize(out.RgNLineHCompound());
}

void OurProjection(benchmark::State& state) {
    const int n = int(state.range(0));
    MbSolid* box = CreateBoxSolid(MbPlacement3D(), 20, 20, 10);
    MbSolid* cylinder = CreateCylinderSolid(MbPlacement3D(), 5, 15);
    box->AddRef();
    cylinder->AddRef();
    SArray<MbLump> lumps(0, 2);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            lumps.Add(MbLump(nullptr, box, At(30 * i, 30 * j, 0)));
            lumps.Add(MbLump(nullptr, cylinder, At(30 * i + 10, 30 * j + 10, 10)));
        }
    for (auto _ : state) OurOnce(lumps);
    state.counters["faces"] = 9.0 * n * n;
    box->Release();
    cylinder->Release();
}
BENCHMARK(OurProjection)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

void OpenCascadeProjection(benchmark::State& state) {
    const int n = int(state.range(0));
    TopoDS_Compound all;
    BRep_Builder builder;
    builder.MakeCompound(all);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            builder.Add(all, BRepPrimAPI_MakeBox(gp_Pnt(30 * i, 30 * j, 0), 20, 20, 10).Shape());
            builder.Add(
                all, BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(30 * i + 10, 30 * j + 10, 10), gp::DZ()), 5, 15)
                         .Shape());
        }
    const gp_Ax2 view(gp::Origin(), gp_Dir(1, -1, 1), gp_Dir(1, 1, 0));
    for (auto _ : state) OpenCascadeOnce(all, view);
    state.counters["faces"] = 9.0 * n * n;
}
BENCHMARK(OpenCascadeProjection)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

// The console's report, then ours against Open CASCADE's mean CPU time by n.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            Times& times = byArgument_[run.run_name.args];
            if (run.run_name.function_name == "OurProjection")
                times.ours.Add(run.GetAdjustedCPUTime());
            else if (run.run_name.function_name == "OpenCascadeProjection")
                times.theirs.Add(run.GetAdjustedCPUTime());
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const auto& [argument, times] : byArgument_)
            if (times.ours.count && times.theirs.count)
                std::printf("n=%s ours/Open CASCADE CPU time: %.2f\n", argument.c_str(),
                            times.ours.Value() / times.theirs.Value());
    }

private:
    struct Average {
        double sum = 0.0;
        int count = 0;
        void Add(double v) { sum += v, ++count; }
        double Value() const { return sum / count; }
    };
    struct Times {
        Average ours, theirs;
    };
    std::map<std::string, Times> byArgument_;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
