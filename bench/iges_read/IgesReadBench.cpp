// Reading IGES files into entities: our file store beside Open CASCADE's IGESControl_Reader::ReadFile,
// on the sample files and on files of about 0.5, 5 and 50 MB made by repeating the entities of a
// sample whose parameter data hold no pointers (so the copies need only their own sequence
// numbers); bytes per second should stay level from the smallest to the largest. And the whole
// import into solids: Convertor3D::ImportIGES beside ReadFile and TransferRoots.

#include "hostapi/kernel/MbLump.h"
#include "hostapi/kernel/MbSolid.h"
#include "hostapi/platform/ExchangeSources.h"
#include "solidport/frame/Convertor3D.h"
#include "solidport/iges_read/StoreIGES.h"

#include <IGESControl_Reader.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::vector<std::string> Lines(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        line.resize(80, ' ');
        lines.push_back(line);
    }
    return lines;
}

std::string Sequence(char letter, std::size_t number) {
    char text[9];
    std::snprintf(text, sizeof text, "%c%7zu", letter, number);
    return text;
}

// The Start and Global records of the sample, its directory entries and parameter lines copies
// times (pointers to parameter data and back pointers shifted per copy), and a Terminate record.
std::string Repeated(const fs::path& path, int copies) {
    std::vector<std::string> sections[6];
    const std::string letters = "SGDPT";
    for (const std::string& line : Lines(path)) {
        const std::size_t section = letters.find(line[72]);
        if (section != std::string::npos) sections[section].push_back(line);
    }
    const auto& directory = sections[2];
    const auto& parameters = sections[3];
    std::string out;
    for (int s = 0; s < 2; ++s)
        for (const std::string& line : sections[s]) out += line + "\n";
    std::size_t sequence = 0;
    for (int copy = 0; copy < copies; ++copy)
        for (std::size_t i = 0; i < directory.size(); ++i) {
            std::string line = directory[i].substr(0, 72);
            if (i % 2 == 0) {
                char pointer[9];
                std::snprintf(pointer, sizeof pointer, "%8zu",
                              std::size_t(std::atol(line.substr(8, 8).c_str())) + copy * parameters.size());
                line.replace(8, 8, pointer);
            }
            out += line + Sequence('D', ++sequence) + "\n";
        }
    sequence = 0;
    for (int copy = 0; copy < copies; ++copy)
        for (const std::string& line : parameters) {
            char back[8];
            std::snprintf(back, sizeof back, "%7zu",
                          std::size_t(std::atol(line.substr(65, 7).c_str())) + copy * directory.size());
            out += line.substr(0, 65) + back + Sequence('P', ++sequence) + "\n";
        }
    char terminate[33];
    std::snprintf(terminate, sizeof terminate, "S%07zuG%07zuD%07zuP%07zu", sections[0].size(),
                  sections[1].size(), copies * directory.size(), sequence);
    out += std::string(terminate) + std::string(40, ' ') + Sequence('T', 1) + "\n";
    return out;
}

struct BenchFiles {
    // Copies of the samples in a folder of our own: the import writes its log beside the file.
    std::vector<fs::path> samples;
    std::vector<fs::path> repeated; // small, medium, large
    std::size_t sampleBytes = 0;

    BenchFiles() {
        Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
        const fs::path dir = fs::path(VELMAR_SAMPLES_DIR) / "iges";
        if (!fs::is_directory(dir)) return;
        fs::create_directories(work);
        for (const auto& entry : fs::directory_iterator(dir)) {
            samples.push_back(work / entry.path().filename());
            fs::copy_file(entry.path(), samples.back());
        }
        std::sort(samples.begin(), samples.end());
        for (const auto& path : samples) sampleBytes += fs::file_size(path);
        const fs::path surfaces = dir / "BUC50025.igs";
        if (!fs::exists(surfaces)) return;
        for (int copies : {13, 130, 1300}) {
            repeated.push_back(work / ("copies_" + std::to_string(copies) + ".igs"));
            std::ofstream(repeated.back(), std::ios::binary) << Repeated(surfaces, copies);
        }
    }
    ~BenchFiles() { fs::remove_all(work); }

    const fs::path work = fs::temp_directory_path() / ("velmar_iges_bench_" + std::to_string(getpid()));
};

BenchFiles& Files() {
    static BenchFiles files;
    return files;
}

void ReadOurs(const fs::path& path, benchmark::State& state) {
    StoreIGES* store = new StoreIGES;
    store->AddRef();
    if (store->Open(path.c_str()) != 0) state.SkipWithError("open failed");
    while (store->ReadStep() == 0) {
    }
    store->Close();
    if (store->GetStatus() != igesFinished) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(store->NextEntity());
    store->Release();
}

void ReadOcct(const fs::path& path, benchmark::State& state) {
    IGESControl_Reader reader;
    if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(reader.NbRootsForTransfer());
}

void ImportOurs(const fs::path& path, benchmark::State&) {
    FileNameSource source(path.string());
    SArray<MbLump> lumps;
    Convertor3D converter;
    converter.ImportIGES(&source, lumps, nullptr);
    for (std::uint32_t i = 0; i < lumps.count; ++i) lumps[i].solid->Release();
}

void ImportOcct(const fs::path& path, benchmark::State& state) {
    IGESControl_Reader reader;
    if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) state.SkipWithError("read failed");
    reader.TransferRoots();
    benchmark::DoNotOptimize(reader.OneShape());
}

template <void (*Read)(const fs::path&, benchmark::State&)> void Samples(benchmark::State& state) {
    if (Files().samples.empty()) return state.SkipWithError("no IGES samples");
    for (auto _ : state)
        for (const auto& path : Files().samples) Read(path, state);
    state.SetBytesProcessed(int64_t(state.iterations() * Files().sampleBytes));
}

// The repeated file of the size given by the argument.
template <void (*Read)(const fs::path&, benchmark::State&)> void RepeatedFile(benchmark::State& state) {
    if (Files().repeated.empty()) return state.SkipWithError("no IGES samples");
    const fs::path& path = Files().repeated[std::size_t(state.range(0))];
    // One untimed read first: the largest file is read once in the time given, and would alone pay
    // the first touch of the memory it takes, which the smaller ones spread over many reads.
    Read(path, state);
    for (auto _ : state) Read(path, state);
    state.SetBytesProcessed(int64_t(state.iterations() * fs::file_size(path)));
    state.SetLabel(path.filename().string());
}

BENCHMARK_TEMPLATE(Samples, ReadOurs)->Name("IgesReadSamples/Ours")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(Samples, ReadOcct)->Name("IgesReadSamples/OpenCascade")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(RepeatedFile, ReadOurs)
    ->Name("IgesReadRepeated/Ours")
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(RepeatedFile, ReadOcct)
    ->Name("IgesReadRepeated/OpenCascade")
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(Samples, ImportOurs)->Name("IgesImportSamples/Ours")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(Samples, ImportOcct)->Name("IgesImportSamples/OpenCascade")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(RepeatedFile, ImportOurs)
    ->Name("IgesImportRepeated/Ours")
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(RepeatedFile, ImportOcct)
    ->Name("IgesImportRepeated/OpenCascade")
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
