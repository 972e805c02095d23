// IGES export of the same solids: our writer against Open CASCADE's IGESControl_Writer, each in
// its surface form (trimmed surfaces / faces) and its B-rep form (manifold solid B-rep objects).
// Open CASCADE gets the solids already converted to its shapes, so only the writing is timed. The
// B-spline-rich parts go side by side in one run, with the ratio of the two CPU times.
#include "bench/ExportParts.h"
#include "bench/SolidPlant.h"
#include "hostapi/platform/ExchangeSources.h"
#include "solidport/iges_write/IGESWriter.h"

#include <IGESControl_Controller.hxx>
#include <IGESControl_Writer.hxx>
#include <Interface_Static.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

std::string Temp(const char* name) {
    return (std::filesystem::temp_directory_path() / (name + std::to_string(getpid()) + ".igs")).string();
}

void Ours(benchmark::State& state, bool surfaces) {
    SolidPlant plant(static_cast<int>(state.range(0)));
    const std::string path = Temp("velmar_bench_ours_");
    FileNameSource source(path, surfaces, false);
    for (auto _ : state)
        if (!WriteIGESFile(source, plant.lumps, nullptr, nullptr)) state.SkipWithError("export failed");
    state.counters["solids"] = plant.lumps.count;
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    std::filesystem::remove(path);
}

void Occt(benchmark::State& state, bool surfaces) {
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
    IGESControl_Controller::Init();
    SolidPlant plant(static_cast<int>(state.range(0)));
    const std::string path = Temp("velmar_bench_occt_");
    for (auto _ : state) {
        IGESControl_Writer writer("MM", surfaces ? 0 : 1);
        for (const TopoDS_Shape& shape : plant.shapes) writer.AddShape(shape);
        writer.ComputeModel();
        if (!writer.Write(path.c_str())) state.SkipWithError("write failed");
    }
    state.counters["solids"] = static_cast<double>(plant.shapes.size());
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    std::filesystem::remove(path);
}

// Each side writes the part in one form to the same file.
void PartSideBySide(benchmark::State& state, exportparts::ExportPart& part, bool surfaces) {
    const std::string path = (exportparts::Folder() / "written.igs").string();
    IGESControl_Controller::Init();
    FileNameSource source(path, surfaces, false);
    exportparts::SideBySide(
        state, [&] { return WriteIGESFile(source, part.lumps, nullptr, nullptr); },
        [&] {
            IGESControl_Writer writer("MM", surfaces ? 0 : 1);
            writer.AddShape(part.shapes);
            writer.ComputeModel();
            return writer.Write(path.c_str());
        });
    state.counters["solids"] = double(part.solidCount);
}

const bool registered =
    exportparts::RegisterPerPart(
        "IgesWritePartSurfaces",
        [](benchmark::State& state, exportparts::ExportPart& part) { PartSideBySide(state, part, true); }) &&
    exportparts::RegisterPerPart(
        "IgesWritePartBRep",
        [](benchmark::State& state, exportparts::ExportPart& part) { PartSideBySide(state, part, false); });

void OursSurfaces(benchmark::State& state) {
    Ours(state, true);
}
void OursBRep(benchmark::State& state) {
    Ours(state, false);
}
void OcctFaces(benchmark::State& state) {
    Occt(state, true);
}
void OcctBRep(benchmark::State& state) {
    Occt(state, false);
}

} // namespace

BENCHMARK(OursSurfaces)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(OcctFaces)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(OursBRep)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(OcctBRep)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);
