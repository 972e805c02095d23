// Parsing exchange files: our reader beside Open CASCADE's STEPControl_Reader::ReadFile, on the
// sample files and on a large file made by repeating the instances of the largest sample.
// Each run reports the heap the parsed file holds (heap_bytes) besides the time: for Open CASCADE
// its reader and model, for ours what reading allocates.

#include "tests/solidport/step_file/StepRoundTrip.h"

#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <STEPControl_Reader.hxx>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<fs::path> Samples() {
    std::vector<fs::path> files;
    const fs::path dir = fs::path(VELMAR_SAMPLES_DIR) / "step";
    if (fs::is_directory(dir))
        for (const auto& entry : fs::directory_iterator(dir)) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// The DATA section of text repeated copies times, instance numbers shifted for each copy.
std::string Repeated(const std::string& text, int copies) {
    const size_t begin = text.find("DATA;") + 5;
    const size_t end = text.rfind("ENDSEC;");
    const std::string body = text.substr(begin, end - begin);
    long largest = 0;
    for (size_t i = body.find('#'); i != std::string::npos; i = body.find('#', i + 1))
        largest = std::max(largest, std::strtol(body.c_str() + i + 1, nullptr, 10));
    std::string out = text.substr(0, begin);
    for (int copy = 0; copy < copies; ++copy) {
        bool inString = false;
        for (size_t i = 0; i < body.size(); ++i) {
            const char c = body[i];
            if (c == '\'') inString = !inString;
            if (c != '#' || inString || i + 1 >= body.size() ||
                !isdigit(static_cast<unsigned char>(body[i + 1]))) {
                out += c;
                continue;
            }
            char* after = nullptr;
            const long number = std::strtol(body.c_str() + i + 1, &after, 10);
            out += '#' + std::to_string(number + copy * largest);
            i = size_t(after - body.c_str()) - 1;
        }
    }
    return out + text.substr(end);
}

struct BenchFiles {
    std::vector<fs::path> samples;
    fs::path large;
    size_t sampleBytes = 0;
    size_t largeBytes = 0;

    BenchFiles() {
        Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
        samples = Samples();
        if (samples.empty()) return;
        fs::path biggest = samples.front();
        for (const auto& path : samples) {
            sampleBytes += fs::file_size(path);
            if (fs::file_size(path) > fs::file_size(biggest)) biggest = path;
        }
        large = fs::temp_directory_path() / ("velmar_step_bench_" + std::to_string(getpid()) + ".stp");
        const std::string text = Repeated(ReadFile(biggest), 200);
        std::ofstream(large, std::ios::binary) << text;
        largeBytes = text.size();
    }
    ~BenchFiles() {
        if (!large.empty()) fs::remove(large);
    }
};

BenchFiles& Files() {
    static BenchFiles files;
    return files;
}

size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// Our reader over one file, through the data stream as the import reads it. The host's file
// streams exist before the converter reads, so their buffers are not counted.
size_t ReadOurs(const fs::path& path, benchmark::State& state) {
    StepRoundTrip exchange;
    exchange.data.open(path.c_str(), std::ios::in);
    const size_t before = HeapInUse();
    if (!exchange.converter.ReadHeader() || !exchange.converter.ReadRecords())
        state.SkipWithError("read failed");
    const size_t held = HeapInUse() - before;
    benchmark::DoNotOptimize(exchange.converter.records.count);
    return held;
}

size_t ReadOcct(const fs::path& path, benchmark::State& state) {
    const size_t before = HeapInUse();
    STEPControl_Reader reader;
    if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) state.SkipWithError("read failed");
    const size_t held = HeapInUse() - before;
    benchmark::DoNotOptimize(reader.NbRootsForTransfer());
    return held;
}

template <size_t (*Read)(const fs::path&, benchmark::State&)> void Samples(benchmark::State& state) {
    if (Files().samples.empty()) return state.SkipWithError("no STEP samples");
    size_t held = 0;
    for (auto _ : state) {
        held = 0;
        for (const auto& path : Files().samples) held = std::max(held, Read(path, state));
    }
    state.SetBytesProcessed(int64_t(state.iterations() * Files().sampleBytes));
    state.counters["heap_bytes"] = double(held);
}

template <size_t (*Read)(const fs::path&, benchmark::State&)> void Large(benchmark::State& state) {
    if (Files().large.empty()) return state.SkipWithError("no STEP samples");
    size_t held = 0;
    for (auto _ : state) held = Read(Files().large, state);
    state.SetBytesProcessed(int64_t(state.iterations() * Files().largeBytes));
    state.counters["heap_bytes"] = double(held);
}

BENCHMARK_TEMPLATE(Samples, ReadOurs)->Name("StepSamples/Ours")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(Samples, ReadOcct)->Name("StepSamples/OpenCascade")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(Large, ReadOurs)->Name("StepLarge/Ours")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(Large, ReadOcct)->Name("StepLarge/OpenCascade")->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
