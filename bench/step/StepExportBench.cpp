// Whole STEP exports of the same solids: ours through the frame's export driver (product data,
// topology, geometry, the file) beside Open CASCADE's STEPControl_Writer (Transfer and Write, AP203).
// The solids are those of the sample files and of the large file, each side's own reading of them;
// the B-spline-rich parts go side by side in one run, with the ratio of the two CPU times.

#include "bench/ExportParts.h"
#include "bench/step/StepBenchFiles.h"
#include "hostapi/kernel/MbLump.h"
#include "hostapi/kernel/MbSolid.h"
#include "hostapi/platform/ExchangeSources.h"
#include "solidport/step_file/STEPConverter.h"

#include <BRep_Builder.hxx>
#include <Interface_Static.hxx>
#include <STEPControl_Reader.hxx>
#include <STEPControl_Writer.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Compound.hxx>
#include <benchmark/benchmark.h>

namespace {

using namespace stepbench;

// The solids of some files, read once: ours as lumps, Open CASCADE's as one compound.
struct ExportSolids {
    SArray<MbLump> lumps{0, 1};
    TopoDS_Compound shapes;
    int solidCount = 0;

    explicit ExportSolids(const std::vector<fs::path>& files) {
        BRep_Builder builder;
        builder.MakeCompound(shapes);
        for (const fs::path& path : files) {
            FileStream data, log;
            FileNameSource names(path.string());
            SArray<MbLump> read(0, 1);
            STEPConverter reading(read, data, log, nullptr);
            reading.Import(&names, nullptr);
            for (uint32_t i = 0; i < read.count; ++i) lumps.Add(read[i]);
            STEPControl_Reader reader;
            if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) continue;
            reader.TransferRoots();
            // The solids alone, as our lumps: a file without any gives a null shape or an empty
            // compound, and an empty compound inside fails Open CASCADE's whole write.
            for (TopExp_Explorer it(reader.OneShape(), TopAbs_SOLID); it.More(); it.Next()) {
                builder.Add(shapes, it.Current());
                ++solidCount;
            }
        }
    }
    ~ExportSolids() {
        for (uint32_t i = 0; i < lumps.count; ++i) ReleaseItem(lumps[i].solid);
    }
};

ExportSolids& SampleSolids() {
    static ExportSolids solids(Files().samples);
    return solids;
}

ExportSolids& LargeSolids() {
    static ExportSolids solids({Files().large});
    return solids;
}

fs::path OutputPath() {
    return Files().folder / "written.stp";
}

void ExportOurs(benchmark::State& state, ExportSolids& solids) {
    for (auto _ : state) {
        FileStream data, log;
        FileNameSource names(OutputPath().string());
        STEPConverter converter(solids.lumps, data, log, nullptr);
        if (!converter.Export(&names, nullptr)) state.SkipWithError("export failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations() * fs::file_size(OutputPath())));
    state.counters["lumps"] = double(solids.lumps.count);
}

void ExportOcct(benchmark::State& state, ExportSolids& solids) {
    Interface_Static::SetCVal("write.step.schema", "AP203");
    for (auto _ : state) {
        STEPControl_Writer writer;
        writer.Transfer(solids.shapes, STEPControl_AsIs);
        if (writer.Write(OutputPath().c_str()) != IFSelect_RetDone) state.SkipWithError("write failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations() * fs::file_size(OutputPath())));
    state.counters["solids"] = double(solids.solidCount);
}

void SamplesOurs(benchmark::State& state) {
    ExportOurs(state, SampleSolids());
}
void SamplesOcct(benchmark::State& state) {
    ExportOcct(state, SampleSolids());
}
void LargeOurs(benchmark::State& state) {
    ExportOurs(state, LargeSolids());
}
void LargeOcct(benchmark::State& state) {
    ExportOcct(state, LargeSolids());
}

// Both sides write the part to the same file, as AP203.
void PartSideBySide(benchmark::State& state, exportparts::ExportPart& part) {
    const fs::path path = exportparts::Folder() / "written.stp";
    Interface_Static::SetCVal("write.step.schema", "AP203");
    exportparts::SideBySide(
        state,
        [&] {
            FileStream data, log;
            FileNameSource names(path.string());
            STEPConverter converter(part.lumps, data, log, nullptr);
            return converter.Export(&names, nullptr);
        },
        [&] {
            STEPControl_Writer writer;
            writer.Transfer(part.shapes, STEPControl_AsIs);
            return writer.Write(path.c_str()) == IFSelect_RetDone;
        });
    state.counters["solids"] = double(part.solidCount);
}

const bool registered = exportparts::RegisterPerPart("StepExportPart", PartSideBySide);

BENCHMARK(SamplesOurs)->Name("StepExportSamples/Ours")->Unit(benchmark::kMillisecond);
BENCHMARK(SamplesOcct)->Name("StepExportSamples/OpenCascade")->Unit(benchmark::kMillisecond);
BENCHMARK(LargeOurs)->Name("StepExportLarge/Ours")->Unit(benchmark::kMillisecond);
BENCHMARK(LargeOcct)->Name("StepExportLarge/OpenCascade")->Unit(benchmark::kMillisecond);

} // namespace
