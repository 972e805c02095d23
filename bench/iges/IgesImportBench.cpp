// IGES import of closed solids: Convertor3D::ImportIGES beside Open CASCADE's ReadFile and
// TransferRoots on the same file, timed in turn in one run, with their ratio. The files: plants of
// 20, 100 and 300 primitives and a free-form part (the largest SAT sample) written by our export, as
// trimmed surfaces and as manifold solid B-rep objects; and 60 lofts written by Open CASCADE in
// both modes.
#include "bench/OcctLofts.h"
#include "bench/SolidPlant.h"
#include "hostapi/platform/ExchangeSources.h"
#include "solidport/frame/Convertor3D.h"

#include <IGESControl_Reader.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>

#include <benchmark/benchmark.h>

#include <chrono>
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

template <bool brep> fs::path OcctLoftsFile() {
    const fs::path path = Temp(brep ? "occt_lofts_brep" : "occt_lofts");
    return WriteOcctLofts(60, path.string(), brep) ? path : fs::path();
}

double Seconds(const std::chrono::steady_clock::time_point& start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Ours timed as the benchmark's time, Open CASCADE's in turn beside it; counters in milliseconds.
void Import(benchmark::State& state, fs::path (*make)()) {
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
    const fs::path path = make();
    if (path.empty()) return state.SkipWithError("no file");
    double ours = 0.0, occt = 0.0;
    std::size_t solids = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        {
            SArray<MbLump> lumps;
            FileNameSource source(path.string());
            Convertor3D converter;
            converter.ImportIGES(&source, lumps, nullptr);
            solids = lumps.count;
            for (std::uint32_t i = 0; i < lumps.count; ++i) lumps[i].solid->Release();
        }
        const double one = Seconds(start);
        ours += one;
        state.SetIterationTime(one);
        start = std::chrono::steady_clock::now();
        IGESControl_Reader reader;
        if (reader.ReadFile(path.string().c_str()) != IFSelect_RetDone) state.SkipWithError("read failed");
        reader.TransferRoots();
        benchmark::DoNotOptimize(reader.OneShape());
        occt += Seconds(start);
    }
    const double n = double(state.iterations());
    state.counters["ours_ms"] = 1e3 * ours / n;
    state.counters["occt_ms"] = 1e3 * occt / n;
    state.counters["ratio"] = occt > 0.0 ? ours / occt : 0.0;
    state.counters["lumps"] = double(solids);
    state.counters["bytes"] = double(fs::file_size(path));
    fs::path log = path;
    fs::remove(log.replace_extension(".log"));
    fs::remove(path);
}

// Each timed by hand in turn with Open CASCADE, median of three.
void InTurn(benchmark::internal::Benchmark* bench) {
    bench->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(3);
}

} // namespace

BENCHMARK_CAPTURE(Import, Plant20, PlantFile<true, 4>)->Apply(InTurn);
BENCHMARK_CAPTURE(Import, Plant100, PlantFile<true, 20>)->Apply(InTurn);
BENCHMARK_CAPTURE(Import, Plant300, PlantFile<true, 60>)->Apply(InTurn);
BENCHMARK_CAPTURE(Import, FreeForm, FreeFormFile<true>)->Apply(InTurn);
BENCHMARK_CAPTURE(Import, Plant100BRep, PlantFile<false, 20>)->Apply(InTurn);
BENCHMARK_CAPTURE(Import, FreeFormBRep, FreeFormFile<false>)->Apply(InTurn);
BENCHMARK_CAPTURE(Import, OcctLofts60, OcctLoftsFile<false>)->Apply(InTurn);
BENCHMARK_CAPTURE(Import, OcctLofts60BRep, OcctLoftsFile<true>)->Apply(InTurn);
