#pragma once

// The files of the STEP benchmarks: copies of the sample files in a temporary folder (an import
// writes its log beside its file), a large file made by repeating the instances of the largest
// sample, and the further samples whose parts carry B-spline surfaces; and the heap a reading
// holds.

#include <Message.hxx>
#include <benchmark/benchmark.h>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace stepbench {

namespace fs = std::filesystem;

inline std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline std::vector<fs::path> Samples() {
    std::vector<fs::path> files;
    const fs::path dir = fs::path(VELMAR_SAMPLES_DIR) / "step";
    if (fs::is_directory(dir))
        for (const auto& entry : fs::directory_iterator(dir)) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// The DATA section of text repeated copies times, instance numbers shifted for each copy.
inline std::string Repeated(const std::string& text, int copies) {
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
    std::vector<fs::path> splines;
    fs::path large;
    size_t sampleBytes = 0;
    size_t largeBytes = 0;
    size_t splineBytes = 0;

    fs::path folder;

    BenchFiles() {
        Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
        folder = fs::temp_directory_path() / ("velmar_step_bench_" + std::to_string(getpid()));
        fs::create_directories(folder);
        for (const auto& path : Samples()) {
            samples.push_back(folder / path.filename());
            fs::copy_file(path, samples.back(), fs::copy_options::overwrite_existing);
        }
        const fs::path more = fs::path(VELMAR_SAMPLES_DIR) / "more" / "step";
        if (fs::is_directory(more))
            for (const auto& entry : fs::directory_iterator(more))
                if (ReadFile(entry.path()).find("B_SPLINE_SURFACE") != std::string::npos) {
                    splines.push_back(folder / entry.path().filename());
                    fs::copy_file(entry.path(), splines.back(), fs::copy_options::overwrite_existing);
                    splineBytes += fs::file_size(entry.path());
                }
        std::sort(splines.begin(), splines.end());
        if (samples.empty()) return;
        fs::path biggest = samples.front();
        for (const auto& path : samples) {
            sampleBytes += fs::file_size(path);
            if (fs::file_size(path) > fs::file_size(biggest)) biggest = path;
        }
        large = folder / "large.stp";
        const std::string text = Repeated(ReadFile(biggest), 200);
        std::ofstream(large, std::ios::binary) << text;
        largeBytes = text.size();
    }
    ~BenchFiles() { fs::remove_all(folder); }

    // The spline files with their instances repeated copies times, made at the first asking.
    const std::vector<fs::path>& RepeatedSplines(int copies) {
        std::vector<fs::path>& files = repeatedSplines[copies];
        if (!files.empty()) return files;
        for (const auto& path : splines) {
            files.push_back(folder / (std::to_string(copies) + "x_" + path.filename().string()));
            std::ofstream(files.back(), std::ios::binary) << Repeated(ReadFile(path), copies);
        }
        return files;
    }
    std::map<int, std::vector<fs::path>> repeatedSplines;
};

inline BenchFiles& Files() {
    static BenchFiles files;
    return files;
}

// Out of the timing: mallinfo2 walks every free chunk, which after the large runs costs more than
// importing the samples.
inline size_t HeapInUse(benchmark::State& state) {
    state.PauseTiming();
    const struct mallinfo2 info = mallinfo2();
    state.ResumeTiming();
    return info.uordblks + info.hblkhd;
}

// One run over every sample file, and one over the large file; Run answers the heap it held.
using BenchRun = size_t (*)(const fs::path&, benchmark::State&);

template <BenchRun Run> void SampleFiles(benchmark::State& state) {
    if (Files().samples.empty()) return state.SkipWithError("no STEP samples");
    size_t held = 0;
    for (auto _ : state) {
        held = 0;
        for (const auto& path : Files().samples) held = std::max(held, Run(path, state));
    }
    state.SetBytesProcessed(int64_t(state.iterations() * Files().sampleBytes));
    state.counters["heap_bytes"] = double(held);
}

template <BenchRun Run> void SplineFiles(benchmark::State& state) {
    if (Files().splines.empty()) return state.SkipWithError("no STEP samples with B-spline surfaces");
    for (auto _ : state)
        for (const auto& path : Files().splines) Run(path, state);
    state.SetBytesProcessed(int64_t(state.iterations() * Files().splineBytes));
    state.counters["files"] = double(Files().splines.size());
}

// The spline files at several sizes: each file's instances repeated state.range(0) times.
template <BenchRun Run> void RepeatedSplineFiles(benchmark::State& state) {
    if (Files().splines.empty()) return state.SkipWithError("no STEP samples with B-spline surfaces");
    const std::vector<fs::path>& files = Files().RepeatedSplines(int(state.range(0)));
    size_t bytes = 0;
    for (const auto& path : files) bytes += fs::file_size(path);
    for (auto _ : state)
        for (const auto& path : files) Run(path, state);
    state.SetBytesProcessed(int64_t(state.iterations() * bytes));
}

template <BenchRun Run> void LargeFile(benchmark::State& state) {
    if (Files().large.empty()) return state.SkipWithError("no STEP samples");
    size_t held = 0;
    for (auto _ : state) held = Run(Files().large, state);
    state.SetBytesProcessed(int64_t(state.iterations() * Files().largeBytes));
    state.counters["heap_bytes"] = double(held);
}

} // namespace stepbench
