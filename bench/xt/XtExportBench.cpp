// Exporting transmit files: plants of 1, 8 and 64 rows of the five primitives written by our
// export, and for scale the same solids written by Open CASCADE as STEP and as its own BRep text
// (it has no transmit writer). Bytes per second show how the export grows with the model.

#include "bench/SolidPlant.h"
#include "hostapi/platform/ExchangeSources.h"
#include "solidport/frame/Convertor3D.h"

#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <STEPControl_Writer.hxx>
#include <TopoDS_Compound.hxx>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

namespace {

std::string Temp(const char* name, const char* extension) {
    return (std::filesystem::temp_directory_path() / (name + std::to_string(getpid()) + extension)).string();
}

void Report(benchmark::State& state, const std::string& path, std::size_t solids) {
    const auto bytes = static_cast<std::int64_t>(std::filesystem::file_size(path));
    state.SetBytesProcessed(bytes * static_cast<std::int64_t>(state.iterations()));
    state.counters["solids"] = static_cast<double>(solids);
    state.counters["bytes"] = static_cast<double>(bytes);
    std::filesystem::remove(path);
}

void BM_ExportXT(benchmark::State& state) {
    SolidPlant plant(static_cast<int>(state.range(0)));
    const std::string path = Temp("velmar_bench_xt_", ".x_t");
    FileNameSource source(path);
    Convertor3D convertor;
    for (auto _ : state)
        if (!convertor.ExportXT(&source, plant.lumps, nullptr)) state.SkipWithError("export failed");
    Report(state, path, plant.lumps.count);
}

TopoDS_Compound Compound(const SolidPlant& plant) {
    TopoDS_Compound compound;
    BRep_Builder builder;
    builder.MakeCompound(compound);
    for (const TopoDS_Shape& shape : plant.shapes) builder.Add(compound, shape);
    return compound;
}

void BM_OcctStep(benchmark::State& state) {
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
    SolidPlant plant(static_cast<int>(state.range(0)));
    const TopoDS_Compound compound = Compound(plant);
    const std::string path = Temp("velmar_bench_occt_", ".stp");
    for (auto _ : state) {
        STEPControl_Writer writer;
        writer.Transfer(compound, STEPControl_AsIs);
        if (writer.Write(path.c_str()) != IFSelect_RetDone) state.SkipWithError("write failed");
    }
    Report(state, path, plant.shapes.size());
}

void BM_OcctBRep(benchmark::State& state) {
    SolidPlant plant(static_cast<int>(state.range(0)));
    const TopoDS_Compound compound = Compound(plant);
    const std::string path = Temp("velmar_bench_occt_", ".brep");
    for (auto _ : state)
        if (!BRepTools::Write(compound, path.c_str())) state.SkipWithError("write failed");
    Report(state, path, plant.shapes.size());
}

} // namespace

BENCHMARK(BM_ExportXT)->Arg(1)->Arg(8)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OcctStep)->Arg(1)->Arg(8)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OcctBRep)->Arg(1)->Arg(8)->Arg(64)->Unit(benchmark::kMillisecond);
