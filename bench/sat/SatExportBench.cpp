// Exporting SAT files: plants of rows of the five primitives written by our export, from under a
// megabyte to about 60 MB. Bytes per second should stay level from the smallest plant to the
// largest; Open CASCADE's BRep text of the same solids is in the transmit benchmark. Compare the
// sizes each in a process of its own (--benchmark_filter=BM_ExportSAT/6000$): in one process a
// plant is built on the heap the smaller plants left behind.

#include "bench/SolidPlant.h"

namespace {

void BM_ExportSAT(benchmark::State& state) {
    TimePlantExport(state, ".sat", &Convertor3D::ExportSAT);
}

} // namespace

BENCHMARK(BM_ExportSAT)->Arg(60)->Arg(600)->Arg(6000)->Unit(benchmark::kMillisecond);
