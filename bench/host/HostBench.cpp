// Whole runs of the host program on STEP and IGES files beside Open CASCADE's reference program
// doing the same job, each as a process of its own: "velmar info" against reading, checking and
// integrating every solid to the bound that gives the same nine digits; "velmar convert FILE.stl"
// against reading, meshing at the same deflection and angle and writing binary STL; "velmar convert"
// to IGES, STEP and Parasolid transmit against reading, checking every solid and writing with Open
// CASCADE's STEP and IGES writers (it has none of Parasolid: the host's time alone). The two sides
// run in turn, and each figure is the median of the runs.
// Start shows the program's start alone: its help, and a model command's help, which loads what
// the model commands link. Times are processor time (user and system) of the process, which a
// loaded machine does not stretch as it does the wall clock; the wall clock is shown beside.
// ratio is the host's processor time over Open CASCADE's; triangles what each wrote; peak the
// largest resident memory of each process, in MB, and peak_ratio the host's over Open CASCADE's.

#include "bench/OcctLofts.h"
#include "bench/random_parts/RandomPart.h"

#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Samples of other systems, and files that Open CASCADE writes here: 60 lofts as IGES trimmed
// B-spline surfaces and as STEP, and the random parts of seeds 1 to 100 that were made splines,
// for the jobs above; 200 lofts as STEP (some 11 MB) for the peak memory of a large conversion to
// STL.
const char* const samples[] = {"step/pr1sy.stp",
                               "step/bug3883_xr2-ct-214_l-bracket.stp",
                               "step/trj6_c1-ct-203.stp",
                               "step/trj6_as1-pe-203.stp",
                               "step/bug24283_spheres.stp",
                               "more/step/linkrods.step",
                               "more/step/bug33398.step",
                               "lofts60.igs",
                               "lofts60.stp",
                               "splines.stp"};
constexpr int sampleCount = sizeof samples / sizeof *samples;
// The deflection (mm) and angle (degrees) both sides mesh with.
constexpr const char* deflection = "0.05";
constexpr const char* angle = "15";

fs::path Folder() {
    static const fs::path folder = [] {
        const fs::path made = fs::temp_directory_path() / ("velmar_host_bench_" + std::to_string(getpid()));
        fs::create_directories(made);
        return made;
    }();
    return folder;
}

struct Times {
    double processor = 0, wall = 0;
    double peakMb = 0;
};

// Runs the program to its end with its output thrown away. A sample with an invalid solid makes
// velmar exit 1 after its whole report, so the status is not asked.
Times Run(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    Times times;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        times.processor = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                          1e-6 * double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
        times.peakMb = double(usage.ru_maxrss) / 1024;
    }
    times.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    return times;
}

// The random parts of the seeds given whose last step made all their faces splines, as one file.
bool WriteMadeSplines(unsigned long long first, unsigned long long last, const fs::path& path) {
    TopoDS_Compound parts;
    BRep_Builder builder;
    builder.MakeCompound(parts);
    for (unsigned long long seed = first; seed <= last; ++seed) {
        const random_parts::Part part = random_parts::MakePart(seed);
        if (part.recipe.size() >= 12 && part.recipe.compare(part.recipe.size() - 12, 12, "made splines") == 0)
            builder.Add(parts, part.shape);
    }
    return WriteOcctShape(parts, path.string(), false);
}

// A sample's path; the files Open CASCADE writes are made on first use. Empty when missing.
fs::path Sample(int index) {
    const std::string name = samples[index];
    const fs::path path = Folder() / name;
    if (name == "lofts60.igs" || name == "lofts60.stp") {
        if (!fs::exists(path)) Run({OCCT_REFERENCE, "lofts", "60", path.string()});
    } else if (name == "splines.stp") {
        // In a process of its own: a child spawned later would report this one's peak memory as its
        // own, for the peak survives the start of a program.
        const pid_t writer = fs::exists(path) ? -1 : fork();
        if (writer == 0) {
            Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
            _exit(WriteMadeSplines(1, 100, path) ? 0 : 1);
        }
        int status = 0;
        if (writer > 0) waitpid(writer, &status, 0);
    } else {
        const fs::path sample = fs::path(VELMAR_SAMPLES_DIR) / name;
        return fs::exists(sample) ? sample : fs::path();
    }
    return fs::exists(path) ? path : fs::path();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Runs both sides in turn once per iteration and reports the medians; the host alone where there
// is no reference.
template <class Host, class Reference>
void Compare(benchmark::State& state, const Host& host, const Reference& reference) {
    std::vector<double> hostTimes, hostWall, hostPeak, occtTimes, occtWall, occtPeak;
    for (auto _ : state) {
        const Times h = Run(host());
        hostTimes.push_back(h.processor);
        hostWall.push_back(h.wall);
        hostPeak.push_back(h.peakMb);
        const std::vector<std::string> theirs = reference();
        if (theirs.empty()) continue;
        const Times o = Run(theirs);
        occtTimes.push_back(o.processor);
        occtWall.push_back(o.wall);
        occtPeak.push_back(o.peakMb);
    }
    state.counters["host_ms"] = 1000 * Median(hostTimes);
    state.counters["host_wall_ms"] = 1000 * Median(hostWall);
    state.counters["host_peak_mb"] = Median(hostPeak);
    if (occtTimes.empty()) return;
    state.counters["occt_ms"] = 1000 * Median(occtTimes);
    state.counters["ratio"] = Median(hostTimes) / Median(occtTimes);
    state.counters["occt_wall_ms"] = 1000 * Median(occtWall);
    state.counters["occt_peak_mb"] = Median(occtPeak);
    state.counters["peak_ratio"] = Median(hostPeak) / Median(occtPeak);
}

std::uint32_t StlTriangles(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    in.seekg(80);
    std::uint32_t count = 0;
    in.read(reinterpret_cast<char*>(&count), 4);
    return count;
}

void Info(benchmark::State& state) {
    const std::string path = Sample(int(state.range(0))).string();
    if (path.empty()) return state.SkipWithError("sample missing");
    state.SetLabel(samples[state.range(0)]);
    Compare(
        state,
        [&] {
            return std::vector<std::string>{VELMAR_BINARY, "info", path};
        },
        [&] {
            return std::vector<std::string>{OCCT_REFERENCE, "info", path};
        });
}

// Both sides convert the file to binary STL at the deflection given, and count what they wrote.
void ConvertToSTL(benchmark::State& state, const std::string& path, const char* meshDeflection) {
    const std::string ours = (Folder() / "host.stl").string(), theirs = (Folder() / "occt.stl").string();
    Compare(
        state,
        [&] {
            return std::vector<std::string>{VELMAR_BINARY, "convert", "--deflection", meshDeflection,
                                            "--angle",     angle,     path,           ours};
        },
        [&] { return std::vector<std::string>{OCCT_REFERENCE, "stl", path, theirs, meshDeflection, angle}; });
    state.counters["host_triangles"] = StlTriangles(ours);
    state.counters["occt_triangles"] = StlTriangles(theirs);
    fs::remove(ours);
    fs::remove(theirs);
}

void ToSTL(benchmark::State& state) {
    const std::string path = Sample(int(state.range(0))).string();
    if (path.empty()) return state.SkipWithError("sample missing");
    state.SetLabel(samples[state.range(0)]);
    ConvertToSTL(state, path, deflection);
}

// A large part: the peak memory of each side beside its time, the mesh some 4.8 million triangles.
void LargeToSTL(benchmark::State& state) {
    const fs::path path = Folder() / "lofts200.stp";
    if (!fs::exists(path)) Run({OCCT_REFERENCE, "lofts", "200", path.string()});
    if (!fs::exists(path)) return state.SkipWithError("the lofts were not written");
    state.SetLabel("200 lofts, " + std::to_string(fs::file_size(path) >> 20) + " MB");
    ConvertToSTL(state, path.string(), "0.01");
}

// Between model formats: the sample to IGES trimmed surfaces, STEP and Parasolid transmit.
void Convert(benchmark::State& state) {
    static const char* const targets[] = {"igs", "stp", "x_t"};
    const std::string path = Sample(int(state.range(0))).string();
    if (path.empty()) return state.SkipWithError("sample missing");
    const std::string target = targets[state.range(1)];
    state.SetLabel(std::string(samples[state.range(0)]) + " to " + target);
    const std::string ours = (Folder() / ("host." + target)).string(),
                      theirs = (Folder() / ("occt." + target)).string();
    Compare(
        state, [&] { return std::vector<std::string>{VELMAR_BINARY, "convert", "--log", "-", path, ours}; },
        [&] {
            return target == "x_t" ? std::vector<std::string>()
                                   : std::vector<std::string>{OCCT_REFERENCE, "convert", path, theirs};
        });
    state.counters["host_kb"] = fs::exists(ours) ? double(fs::file_size(ours)) / 1024 : 0;
    state.counters["occt_kb"] = fs::exists(theirs) ? double(fs::file_size(theirs)) / 1024 : 0;
    fs::remove(ours);
    fs::remove(theirs);
}

void Start(benchmark::State& state) {
    const char* const args[] = {"--help", "info --help"};
    std::vector<double> times;
    for (auto _ : state) {
        std::vector<std::string> argv{VELMAR_BINARY};
        if (state.range(0) == 1) argv.push_back("info");
        argv.push_back("--help");
        times.push_back(Run(argv).processor);
    }
    state.SetLabel(args[state.range(0)]);
    state.counters["host_median_ms"] = 1000 * Median(times);
}

BENCHMARK(Start)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(21);
BENCHMARK(Info)->DenseRange(0, sampleCount - 1)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(ToSTL)->DenseRange(0, sampleCount - 1)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Convert)
    ->ArgsProduct({benchmark::CreateDenseRange(0, sampleCount - 1, 1), {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(LargeToSTL)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(Folder());
    return 0;
}
