// SAT reading, parse and build timed apart: the sample files of other systems one by one, beside
// Open CASCADE reading the STEP twin of the same part (ReadFile and TransferRoots), and files of
// 8 to 400 bodies (up to about 50 MB) written by our exporter, to show how the time grows with the
// file's size: bytes per second should stay level.

#include "hostapi/kernel/MbLump.h"
#include "hostapi/kernel/MbSolid.h"
#include "hostapi/platform/ExchangeSources.h"
#include "solidport/sat/ACISConverter.h"

#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <STEPControl_Reader.hxx>
#include <TopoDS_Shape.hxx>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// One SAT file read into records, then built.
class SatRead {
public:
    explicit SatRead(const fs::path& path) : names(path.string()), lumps(0, 1) {
        converter = std::make_unique<ACISConverter>(lumps, data, log, nullptr, nullptr);
        converter->fileNameSource = &names;
    }
    ~SatRead() {
        converter.reset();
        for (std::uint32_t i = 0; i < lumps.count; ++i) lumps[i].solid->Release();
    }
    bool Parse() {
        return converter->OpenInput() == 0 && converter->ReadHeader() && converter->ReadRecords();
    }
    // The records, as the import driver builds them.
    void Build() { converter->BuildRecords(0); }
    std::uint32_t Lumps() const { return lumps.count; }

private:
    FileNameSource names;
    FileStream data;
    FileStream log;
    SArray<MbLump> lumps;
    std::unique_ptr<ACISConverter> converter;
};

// Copies of the sample SAT files (the reader writes its log beside its file) and files of many
// bodies: the lumps of the largest sample written again and again by our exporter. The files of
// many bodies are written when a benchmark first reads one, not when the benchmarks are listed, so
// that a process running other benchmarks of this program starts from a heap their writing did
// not churn.
struct Files {
    static constexpr int manyBodies[] = {8, 40, 400};

    fs::path folder;
    std::vector<fs::path> sat;   // samples and twins
    std::vector<fs::path> twins; // the STEP twin of sat[i], or empty
    std::vector<fs::path> many;  // a file of manyBodies[i] bodies, once written

    Files() {
        Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
        folder = fs::temp_directory_path() / ("velmar_sat_bench_" + std::to_string(getpid()));
        fs::create_directories(folder);
        for (const char* sub : {"sat", "sat_twins"}) {
            const fs::path dir = fs::path(VELMAR_SAMPLES_DIR) / sub;
            if (!fs::is_directory(dir)) continue;
            std::vector<fs::path> found;
            for (const auto& entry : fs::directory_iterator(dir))
                if (entry.path().extension() == ".sat") found.push_back(entry.path());
            std::sort(found.begin(), found.end());
            for (const fs::path& path : found) {
                sat.push_back(folder / path.filename());
                fs::copy_file(path, sat.back(), fs::copy_options::overwrite_existing);
                fs::path twin = path.parent_path() / (path.stem().stem().string() + ".stp");
                twins.push_back(fs::exists(twin) ? twin : fs::path());
            }
        }
    }
    ~Files() { fs::remove_all(folder); }

    std::size_t ManyCount() const { return sat.empty() ? 0 : std::size(manyBodies); }
    const fs::path& Many(std::size_t i) {
        if (many.empty()) {
            const fs::path biggest =
                *std::max_element(sat.begin(), sat.end(), [](const fs::path& a, const fs::path& b) {
                    return fs::file_size(a) < fs::file_size(b);
                });
            for (int bodies : manyBodies) {
                many.push_back(folder / ("bodies_" + std::to_string(bodies) + ".sat"));
                Write(biggest, bodies, many.back());
            }
        }
        return many[i];
    }

    // bodies placed copies of the file's solids, written by our exporter.
    static void Write(const fs::path& from, int bodies, const fs::path& to) {
        FileNameSource source(from.string());
        SArray<MbLump> read(0, 1);
        FileStream data, log;
        {
            ACISConverter converter(read, data, log, nullptr, nullptr);
            converter.Import(&source, nullptr);
        }
        SArray<MbLump> lumps(0, 1);
        for (int i = 0; i < bodies; ++i)
            for (std::uint32_t k = 0; k < read.count; ++k) {
                MbMatrix3D placement = read[k].placement;
                placement.Move(MbVector3D(1000.0 * i, 0, 0));
                read[k].solid->AddRef();
                lumps.Add(MbLump(nullptr, read[k].solid, placement));
            }
        FileNameSource target(to.string());
        FileStream outData, outLog;
        {
            ACISConverter writer(lumps, outData, outLog, nullptr, nullptr);
            writer.Export(&target, nullptr);
        }
        for (std::uint32_t i = 0; i < lumps.count; ++i) lumps[i].solid->Release();
        for (std::uint32_t i = 0; i < read.count; ++i) read[i].solid->Release();
    }
};

Files& TheFiles() {
    static Files files;
    return files;
}

const fs::path& FileOf(const benchmark::State& state) {
    const std::size_t i = std::size_t(state.range(0));
    return state.range(1) ? TheFiles().Many(i) : TheFiles().sat[i];
}

// Files of versions the reader refuses are left out.
bool Parses(const fs::path& path) {
    SatRead read(path);
    return read.Parse();
}

void Parse(benchmark::State& state) {
    const fs::path& path = FileOf(state);
    if (!Parses(path)) return state.SkipWithError(("not read: " + path.filename().string()).c_str());
    for (auto _ : state) {
        state.PauseTiming();
        {
            SatRead read(path);
            state.ResumeTiming();
            read.Parse();
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * fs::file_size(path)));
    state.SetLabel(path.filename().string());
}

void Build(benchmark::State& state) {
    const fs::path& path = FileOf(state);
    if (!Parses(path)) return state.SkipWithError(("not read: " + path.filename().string()).c_str());
    // One build first, as the exports do: a large file is built once, and would alone pay the first
    // touch of the memory its solids take.
    {
        SatRead read(path);
        read.Parse();
        read.Build();
    }
    std::uint32_t lumps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            SatRead read(path);
            read.Parse();
            state.ResumeTiming();
            read.Build();
            state.PauseTiming();
            lumps = read.Lumps();
        }
        state.ResumeTiming();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * fs::file_size(path)));
    state.SetLabel(path.filename().string());
    state.counters["lumps"] = lumps;
}

// Open CASCADE reading the same part from its STEP twin.
void OpenCascadeTwin(benchmark::State& state) {
    const fs::path& twin = TheFiles().twins[std::size_t(state.range(0))];
    for (auto _ : state) {
        STEPControl_Reader reader;
        if (reader.ReadFile(twin.c_str()) != IFSelect_RetDone) state.SkipWithError("read failed");
        reader.TransferRoots();
        const TopoDS_Shape shape = reader.OneShape();
        benchmark::DoNotOptimize(shape.IsNull());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * fs::file_size(twin)));
    state.SetLabel(twin.filename().string());
}

void Samples(benchmark::internal::Benchmark* bench) {
    for (std::size_t i = 0; i < TheFiles().sat.size(); ++i) bench->Args({std::int64_t(i), 0});
}
void ManyBodies(benchmark::internal::Benchmark* bench) {
    for (std::size_t i = 0; i < TheFiles().ManyCount(); ++i) bench->Args({std::int64_t(i), 1});
}
void Twins(benchmark::internal::Benchmark* bench) {
    for (std::size_t i = 0; i < TheFiles().twins.size(); ++i)
        if (!TheFiles().twins[i].empty()) bench->Args({std::int64_t(i)});
}

BENCHMARK(Parse)->Name("SatParse/Sample")->Apply(Samples)->Unit(benchmark::kMillisecond);
BENCHMARK(Build)->Name("SatBuild/Sample")->Apply(Samples)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenCascadeTwin)->Name("StepTwin/OpenCascade")->Apply(Twins)->Unit(benchmark::kMillisecond);
BENCHMARK(Parse)->Name("SatParse/Bodies")->Apply(ManyBodies)->Unit(benchmark::kMillisecond);
BENCHMARK(Build)->Name("SatBuild/Bodies")->Apply(ManyBodies)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
