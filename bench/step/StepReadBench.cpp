// Parsing exchange files: our reader beside Open CASCADE's STEPControl_Reader::ReadFile, on the
// sample files and on a large file made by repeating the instances of the largest sample.
// Each run reports the heap the parsed file holds (heap_bytes) besides the time: for Open CASCADE
// its reader and model, for ours what reading allocates.

#include "bench/step/StepBenchFiles.h"
#include "tests/solidport/step_file/StepRoundTrip.h"

#include <STEPControl_Reader.hxx>
#include <benchmark/benchmark.h>

namespace {

using namespace stepbench;

// Our reader over one file, through the data stream as the import reads it. The host's file
// streams exist before the converter reads, so their buffers are not counted.
size_t ReadOurs(const fs::path& path, benchmark::State& state) {
    StepRoundTrip exchange;
    exchange.data.open(path.c_str(), std::ios::in);
    const size_t before = HeapInUse(state);
    if (!exchange.converter.ReadHeader() || !exchange.converter.ReadRecords())
        state.SkipWithError("read failed");
    const size_t held = HeapInUse(state) - before;
    benchmark::DoNotOptimize(exchange.converter.records.count);
    return held;
}

size_t ReadOcct(const fs::path& path, benchmark::State& state) {
    const size_t before = HeapInUse(state);
    STEPControl_Reader reader;
    if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) state.SkipWithError("read failed");
    const size_t held = HeapInUse(state) - before;
    benchmark::DoNotOptimize(reader.NbRootsForTransfer());
    return held;
}

BENCHMARK_TEMPLATE(SampleFiles, ReadOurs)->Name("StepSamples/Ours")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(SampleFiles, ReadOcct)->Name("StepSamples/OpenCascade")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(LargeFile, ReadOurs)->Name("StepLarge/Ours")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(LargeFile, ReadOcct)->Name("StepLarge/OpenCascade")->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
