// IGES import of closed solids: Convertor3D::ImportIGES beside Open CASCADE's ReadFile and
// TransferRoots on the same file, timed in turn in one run by CPU time, with their ratio. The
// files: plants of 20, 100 and 300 primitives and a free-form part (the largest SAT sample) written
// by our export, as trimmed surfaces and as manifold solid B-rep objects; and 60 lofts and 60, 200
// and 600 mixed solids written by Open CASCADE in both modes.
#include "bench/ExportParts.h"
#include "bench/OcctLofts.h"
#include "bench/SolidPlant.h"
#include "hostapi/platform/ExchangeSources.h"
#include "solidport/frame/Convertor3D.h"

#include <IGESControl_Reader.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

fs::path Temp(const std::string& name) {
    return fs::temp_directory_path() / ("velmar_bench_" + std::to_string(getpid()) + "_" + name + ".igs");
}

bool Write(SArray<MbLump>& lumps, const fs::path& path, bool surfaces) {
    FileNameSource source(path.string(), surfaces, false);
    Convertor3D converter;
    return converter.ExportIGES(&source, lumps, nullptr);
}

// Five primitives a row.
template <bool surfaces, int rows> fs::path PlantFile() {
    const fs::path path = Temp((surfaces ? "plant" : "plant_brep") + std::to_string(rows));
    SolidPlant plant(rows);
    return Write(plant.lumps, path, surfaces) ? path : fs::path();
}

template <bool surfaces> fs::path FreeFormFile() {
    const fs::path sat = fs::path(VELMAR_SAMPLES_DIR) / "sat" / "simple_boeing_part.sat";
    if (!fs::exists(sat)) return {};
    SArray<MbLump> lumps;
    FileNameSource source(sat.string());
    Convertor3D converter;
    converter.ImportSAT(&source, lumps, nullptr, nullptr);
    const fs::path path = Temp(surfaces ? "freeform" : "freeform_brep");
    const bool written = lumps.count != 0 && Write(lumps, path, surfaces);
    for (std::uint32_t i = 0; i < lumps.count; ++i) lumps[i].solid->Release();
    return written ? path : fs::path();
}

// Solids that Open CASCADE made, written by its IGES writer.
template <TopoDS_Shape (*make)(int), int count, bool brep> fs::path OcctFile() {
    const fs::path path = Temp("occt" + std::to_string(count) + (brep ? "_brep" : ""));
    return WriteOcctShape(make(count), path.string(), brep) ? path : fs::path();
}

// Ours and Open CASCADE's in turn, the medians of their CPU times in milliseconds.
void Import(benchmark::State& state, fs::path (*make)()) {
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
    const fs::path path = make();
    if (path.empty()) return state.SkipWithError("no file");
    std::size_t solids = 0;
    exportparts::SideBySide(
        state,
        [&] {
            SArray<MbLump> lumps;
            FileNameSource source(path.string());
            Convertor3D converter;
            converter.ImportIGES(&source, lumps, nullptr);
            solids = lumps.count;
            for (std::uint32_t i = 0; i < lumps.count; ++i) lumps[i].solid->Release();
            return solids > 0;
        },
        [&] {
            IGESControl_Reader reader;
            if (reader.ReadFile(path.string().c_str()) != IFSelect_RetDone) return false;
            reader.TransferRoots();
            benchmark::DoNotOptimize(reader.OneShape());
            return true;
        });
    state.counters["lumps"] = double(solids);
    state.counters["bytes"] = double(fs::file_size(path));
    fs::path log = path;
    fs::remove(log.replace_extension(".log"));
    fs::remove(path);
}

// Five times each in turn with Open CASCADE.
void InTurn(benchmark::internal::Benchmark* bench) {
    bench->Unit(benchmark::kMillisecond)->Iterations(5);
}

} // namespace

BENCHMARK_CAPTURE(Import, Plant20, PlantFile<true, 4>)->Apply(InTurn);
BENCHMARK_CAPTURE(Import, Plant100, PlantFile<true, 20>)->Apply(InTurn);
BENCHMARK_CAPTURE(Import, Plant300, PlantFile<true, 60>)->Apply(InTurn);
BENCHMARK_CAPTURE(Import, FreeForm, FreeFormFile<true>)->Apply(InTurn);
BENCHMARK_CAPTURE(Import, Plant100BRep, PlantFile<false, 20>)->Apply(InTurn);
BENCHMARK_CAPTURE(Import, FreeFormBRep, FreeFormFile<false>)->Apply(InTurn);
BENCHMARK_CAPTURE(Import, OcctLofts60, OcctFile<OcctLofts, 60, false>)->Apply(InTurn);
BENCHMARK_CAPTURE(Import, OcctLofts60BRep, OcctFile<OcctLofts, 60, true>)->Apply(InTurn);
BENCHMARK_CAPTURE(Import, OcctMixed60, OcctFile<OcctMixedSolids, 60, false>)->Apply(InTurn);
BENCHMARK_CAPTURE(Import, OcctMixed200, OcctFile<OcctMixedSolids, 200, false>)->Apply(InTurn);
BENCHMARK_CAPTURE(Import, OcctMixed600, OcctFile<OcctMixedSolids, 600, false>)->Apply(InTurn);
BENCHMARK_CAPTURE(Import, OcctMixed60BRep, OcctFile<OcctMixedSolids, 60, true>)->Apply(InTurn);
BENCHMARK_CAPTURE(Import, OcctMixed200BRep, OcctFile<OcctMixedSolids, 200, true>)->Apply(InTurn);
BENCHMARK_CAPTURE(Import, OcctMixed600BRep, OcctFile<OcctMixedSolids, 600, true>)->Apply(InTurn);
