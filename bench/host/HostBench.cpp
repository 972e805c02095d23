// Whole runs of the host program on STEP samples beside Open CASCADE doing the same job: "velmar
// info" against reading, checking and integrating every solid; "velmar convert FILE.stl" against
// reading, meshing at the same deflection and writing binary STL. Start shows the program's start
// alone: its help, and a model command's help, which loads what the model commands link. The
// host's time includes its process start. Times are processor time (user and system), which a
// loaded machine does not stretch as it does the wall clock; ratio is the host's time over Open
// CASCADE's, triangles what each wrote.

#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <STEPControl_Reader.hxx>
#include <StlAPI_Writer.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

const char* const samples[] = {"pr1sy.stp", "bug3883_xr2-ct-214_l-bracket.stp", "trj6_c1-ct-203.stp"};
// The deflection both sides mesh with, mm.
constexpr double deflection = 0.05;

fs::path Sample(int index) {
    return fs::path(VELMAR_SAMPLES_DIR) / "step" / samples[index];
}

double ProcessorSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           1e-6 * double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

double RunHost(const std::string& args) {
    const double before = ProcessorSeconds(RUSAGE_CHILDREN);
    const int status = std::system((std::string(VELMAR_BINARY) + " " + args + " >/dev/null 2>&1").c_str());
    (void)status; // a sample with an invalid solid exits 1 after its whole report
    return ProcessorSeconds(RUSAGE_CHILDREN) - before;
}

TopoDS_Shape ReadOcct(const fs::path& path) {
    STEPControl_Reader reader;
    if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) return {};
    reader.TransferRoots();
    return reader.OneShape();
}

std::uint32_t StlTriangles(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    in.seekg(80);
    std::uint32_t count = 0;
    in.read(reinterpret_cast<char*>(&count), 4);
    return count;
}

void Info(benchmark::State& state) {
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
    const fs::path path = Sample(int(state.range(0)));
    if (!fs::exists(path)) return state.SkipWithError("sample missing");
    double host = 0, occt = 0;
    for (auto _ : state) {
        host += RunHost("info '" + path.string() + "'");
        const double start = ProcessorSeconds(RUSAGE_SELF);
        const TopoDS_Shape shape = ReadOcct(path);
        for (TopExp_Explorer it(shape, TopAbs_SOLID); it.More(); it.Next()) {
            benchmark::DoNotOptimize(BRepCheck_Analyzer(it.Current()).IsValid());
            GProp_GProps volume, area;
            BRepGProp::VolumeProperties(it.Current(), volume);
            BRepGProp::SurfaceProperties(it.Current(), area);
            benchmark::DoNotOptimize(volume.Mass() + area.Mass());
        }
        occt += ProcessorSeconds(RUSAGE_SELF) - start;
    }
    state.SetLabel(samples[state.range(0)]);
    state.counters["host_ms"] = 1000 * host / double(state.iterations());
    state.counters["occt_ms"] = 1000 * occt / double(state.iterations());
    state.counters["ratio"] = host / occt;
}

void ToSTL(benchmark::State& state) {
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
    const fs::path path = Sample(int(state.range(0)));
    if (!fs::exists(path)) return state.SkipWithError("sample missing");
    const fs::path folder = fs::temp_directory_path() / ("velmar_host_bench_" + std::to_string(getpid()));
    fs::create_directories(folder);
    char value[32];
    std::snprintf(value, sizeof value, "%g", deflection);
    double host = 0, occt = 0;
    for (auto _ : state) {
        host += RunHost(std::string("convert --deflection ") + value + " '" + path.string() + "' '" +
                        (folder / "host.stl").string() + "'");
        const double start = ProcessorSeconds(RUSAGE_SELF);
        const TopoDS_Shape shape = ReadOcct(path);
        BRepMesh_IncrementalMesh mesh(shape, deflection, Standard_False, 15 * M_PI / 180, Standard_True);
        StlAPI_Writer writer;
        writer.ASCIIMode() = Standard_False;
        writer.Write(shape, (folder / "occt.stl").c_str());
        occt += ProcessorSeconds(RUSAGE_SELF) - start;
    }
    state.SetLabel(samples[state.range(0)]);
    state.counters["host_ms"] = 1000 * host / double(state.iterations());
    state.counters["occt_ms"] = 1000 * occt / double(state.iterations());
    state.counters["ratio"] = host / occt;
    state.counters["host_triangles"] = StlTriangles(folder / "host.stl");
    state.counters["occt_triangles"] = StlTriangles(folder / "occt.stl");
    fs::remove_all(folder);
}

void Start(benchmark::State& state) {
    const char* const args[] = {"--help", "info --help"};
    std::vector<double> times;
    for (auto _ : state) times.push_back(RunHost(args[state.range(0)]));
    std::sort(times.begin(), times.end());
    state.SetLabel(args[state.range(0)]);
    state.counters["host_median_ms"] = 1000 * times[times.size() / 2];
}

BENCHMARK(Start)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(21);
BENCHMARK(Info)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ToSTL)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
