// Importing transmit files: reading the nodes alone and the whole import with the build of the
// solids, on the samples of an accepted schema and on files made by repeating the body of the
// largest one, so that the time per megabyte shows how the import grows with the file's size.
// No other reader of transmit files is at hand to run beside it.

#include "hostapi/kernel/MbLump.h"
#include "hostapi/kernel/MbSolid.h"
#include "hostapi/platform/ExchangeSources.h"
#include "solidport/xt/ParaSolidBase.h"
#include "solidport/xt/ParaSolidConverter.h"
#include "solidport/xt/ParaSolidHeader.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Moves every node reference by a number of nodes.
class ShiftReferences final : public XtFieldSkipper {
public:
    explicit ShiftReferences(std::int32_t by_) : by(by_) {}
    void Ref(std::int32_t& value) override {
        if (value != 0) value += by;
    }

private:
    std::int32_t by;
};

// A file of the sample's header and its nodes copies times, each copy's indices moved past the
// last one's, so that it holds copies bodies.
void WriteRepeated(const fs::path& sample, int copies, const fs::path& out) {
    const std::string text = ReadFile(sample);
    SArray<MbLump> lumps(0, 1);
    FileNameSource source(sample.string());
    FileStream data, log, output;
    ParaSolidConverter reader(lumps, data, log, nullptr);
    reader.fileNameSource = &source;
    data.open(sample.c_str(), std::ios::in);
    if (!reader.ReadHeader() || !reader.ReadRecords()) return;
    const std::string schema = reader.Version()->SchemaText();
    const std::size_t headerEnd = text.find(schema, text.find("**END_OF_HEADER")) + schema.size() + 2;
    std::int32_t largest = 0;
    for (std::uint32_t i = 0; i < reader.records.count; ++i)
        largest = std::max(largest, static_cast<ParaSolidBase*>(reader.records[i])->nodeIndex);

    output.open(out.c_str(), std::ios::out);
    output << text.substr(0, headerEnd) << '\n';
    ParaSolidConverter writer(lumps, output, log, nullptr);
    writer.SetVersion(reader.Version()->version, reader.Schema());
    for (int copy = 0; copy < copies; ++copy)
        for (std::uint32_t i = 0; i < reader.records.count; ++i) {
            auto* node = static_cast<ParaSolidBase*>(reader.records[i]);
            const std::int32_t by = copy * largest;
            ShiftReferences forward(by), back(-by);
            node->nodeIndex += by;
            node->VisitFields(forward, reader.Schema());
            node->WriteRecordName(writer);
            node->WriteRecordData(writer);
            node->nodeIndex -= by;
            node->VisitFields(back, reader.Schema());
        }
    writer.WriteTrailer();
    output.close();
}

struct BenchFiles {
    std::vector<fs::path> samples;
    std::map<int, fs::path> repeated;

    BenchFiles() {
        const fs::path dir = fs::path(VELMAR_SAMPLES_DIR) / "xt";
        for (const char* name : {"nut.x_t", "ring.x_t"})
            if (fs::exists(dir / name)) samples.push_back(dir / name);
        if (samples.size() < 2) return;
        for (int copies : {1, 8, 64}) {
            repeated[copies] = fs::temp_directory_path() /
                               ("velmar_xt_bench_" + std::to_string(getpid()) + "_" + std::to_string(copies) + ".x_t");
            WriteRepeated(samples.back(), copies, repeated[copies]);
        }
    }
    ~BenchFiles() {
        for (const auto& [copies, path] : repeated) {
            fs::remove(path);
            fs::remove(fs::path(path).replace_extension(".log"));
        }
    }
};

const BenchFiles& Files() {
    static BenchFiles files;
    return files;
}

// One import of a file (copied away from the samples, whose folder gets no log); with build
// false only the header and the nodes are read.
void ImportOnce(const fs::path& path, bool build, benchmark::State& state) {
    SArray<MbLump> lumps(0, 1);
    FileNameSource source(path.string());
    FileStream data, log;
    ParaSolidConverter converter(lumps, data, log, nullptr);
    converter.fileNameSource = &source;
    bool ok = false;
    if (build) {
        ok = converter.Import(&source, nullptr);
    } else {
        data.open(path.c_str(), std::ios::in);
        ok = converter.ReadHeader() && converter.ReadRecords();
    }
    if (!ok) state.SkipWithError("the file was not read");
    for (std::uint32_t i = 0; i < lumps.count; ++i) lumps[i].solid->Release();
}

void Run(benchmark::State& state, const fs::path& path, bool build) {
    const fs::path copy = fs::temp_directory_path() / ("velmar_xt_bench_" + std::to_string(getpid()) + "_" +
                                                       path.filename().string());
    if (copy != path) fs::copy_file(path, copy, fs::copy_options::overwrite_existing);
    for (auto _ : state) ImportOnce(copy, build, state);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(fs::file_size(copy)));
    state.counters["file_kB"] = double(fs::file_size(copy)) / 1024;
    if (copy != path) fs::remove(copy);
}

void BM_ReadSamples(benchmark::State& state) {
    if (Files().samples.empty()) return state.SkipWithError("no samples");
    Run(state, Files().samples[static_cast<std::size_t>(state.range(0))], false);
}
void BM_ImportSamples(benchmark::State& state) {
    if (Files().samples.empty()) return state.SkipWithError("no samples");
    Run(state, Files().samples[static_cast<std::size_t>(state.range(0))], true);
}
void BM_ReadRepeated(benchmark::State& state) {
    if (Files().repeated.empty()) return state.SkipWithError("no samples");
    Run(state, Files().repeated.at(static_cast<int>(state.range(0))), false);
}
void BM_ImportRepeated(benchmark::State& state) {
    if (Files().repeated.empty()) return state.SkipWithError("no samples");
    Run(state, Files().repeated.at(static_cast<int>(state.range(0))), true);
}

} // namespace

BENCHMARK(BM_ReadSamples)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportSamples)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadRepeated)->Arg(1)->Arg(8)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportRepeated)->Arg(1)->Arg(8)->Arg(64)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
