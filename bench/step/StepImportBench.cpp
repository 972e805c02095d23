// Whole STEP imports, from the file to placed solids: ours through the frame's import driver
// beside Open CASCADE's ReadFile and TransferRoots, on the sample files, on the parts with B-spline
// surfaces (as they are and repeated to three sizes) and on the large file.
// heap_bytes is what the finished import holds: our records and solids, Open CASCADE's reader,
// model and shape.

#include "bench/step/StepBenchFiles.h"
#include "hostapi/kernel/MbLump.h"
#include "hostapi/kernel/MbSolid.h"
#include "hostapi/platform/ExchangeSources.h"
#include "solidport/step_file/STEPConverter.h"

#include <STEPControl_Reader.hxx>
#include <TopoDS_Shape.hxx>
#include <benchmark/benchmark.h>

namespace {

using namespace stepbench;

size_t ImportOurs(const fs::path& path, benchmark::State& state) {
    SArray<MbLump> lumps(0, 1);
    FileStream data;
    FileStream log;
    FileNameSource names(path.string());
    const size_t before = HeapInUse(state);
    size_t held = 0;
    {
        STEPConverter converter(lumps, data, log, nullptr);
        converter.Import(&names, nullptr);
        held = HeapInUse(state) - before;
    }
    for (uint32_t i = 0; i < lumps.count; ++i) ReleaseItem(lumps[i].solid);
    return held;
}

size_t ImportOcct(const fs::path& path, benchmark::State& state) {
    const size_t before = HeapInUse(state);
    STEPControl_Reader reader;
    if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) state.SkipWithError("read failed");
    reader.TransferRoots();
    const TopoDS_Shape shape = reader.OneShape();
    const size_t held = HeapInUse(state) - before;
    benchmark::DoNotOptimize(shape.IsNull());
    return held;
}

BENCHMARK_TEMPLATE(SampleFiles, ImportOurs)->Name("StepImportSamples/Ours")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(SampleFiles, ImportOcct)->Name("StepImportSamples/OpenCascade")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(SplineFiles, ImportOurs)->Name("StepImportSplines/Ours")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(SplineFiles, ImportOcct)
    ->Name("StepImportSplines/OpenCascade")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(RepeatedSplineFiles, ImportOurs)
    ->Name("StepImportSplineSizes/Ours")
    ->Arg(1)
    ->Arg(3)
    ->Arg(9)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(RepeatedSplineFiles, ImportOcct)
    ->Name("StepImportSplineSizes/OpenCascade")
    ->Arg(1)
    ->Arg(3)
    ->Arg(9)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(LargeFile, ImportOurs)->Name("StepImportLarge/Ours")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(LargeFile, ImportOcct)->Name("StepImportLarge/OpenCascade")->Unit(benchmark::kMillisecond);

} // namespace
