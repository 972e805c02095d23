// velmar's verdict on every sample beside Open CASCADE's on our own STEP file of it: a body that
// "velmar info" calls invalid should be one that a second reader finds at fault in the model we
// write, and the other way round.
//   verdicts [SAMPLES_DIR]
// For each model file of the samples (every folder but the crash and slow inputs) it runs
// "velmar info FILE" and "velmar convert FILE out.stp" and reads out.stp with Open CASCADE, in a
// process of its own: each solid is checked and integrated, and each shell outside a solid (a
// surface model) is checked as an open one and measured, each placement once as velmar lists them.
// A file differs where the reader fails on out.stp, where the solids' counts differ or a pair of
// them by size is valid on one side only, or where the surface models are all valid on one side
// only. Beside that, a body reported valid at a negative volume or area, and a file whose faces in
// out.stp do not add up to the area Open CASCADE reads in the original (STEP and IGES) within
// 1e-4, are named. One line per file, then the counts; exit status 0 when no file differs.

#include "tests/solidport/step_model/HostInfo.h"

#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <IGESControl_Reader.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <STEPControl_Reader.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Shape.hxx>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A body's size (volume or area) and whether it was found valid.
struct Verdict {
    double size = 0.0;
    bool valid = false;
};

// The bodies of each kind, each placement once: solids, then surface models.
struct Bodies {
    std::array<std::vector<Verdict>, 2> kinds;
};

std::string Quoted(const fs::path& path) {
    std::string quoted = "'";
    for (const char c : path.string()) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// velmar info's bodies of the file, each placement of a body once as its table lists it.
Bodies InfoBodies(const fs::path& file) {
    Bodies bodies;
    bool succeeded = false;
    std::string said;
    for (const HostBody& body : HostInfoBodies(file.string(), succeeded, said))
        bodies.kinds[body.surface].push_back({body.value, body.valid});
    return bodies;
}

TopoDS_Shape ReadShape(const fs::path& path) {
    const std::string ext = path.extension().string();
    if (ext == ".igs" || ext == ".iges") {
        IGESControl_Reader reader;
        if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) return {};
        reader.TransferRoots();
        return reader.OneShape();
    }
    STEPControl_Reader reader;
    if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) return {};
    reader.TransferRoots();
    return reader.OneShape();
}

double Area(const TopoDS_Shape& shape) {
    GProp_GProps props;
    BRepGProp::SurfaceProperties(shape, props);
    return props.Mass();
}

// Open CASCADE's verdicts on a STEP file of ours: each placement of a solid, and of a shell outside
// the solids checked as an open shell is (its closure is no fault of a surface model).
Bodies OcctBodies(const TopoDS_Shape& shape) {
    Bodies bodies;
    std::set<const void*> inSolids;
    for (TopExp_Explorer it(shape, TopAbs_SOLID); it.More(); it.Next()) {
        for (TopExp_Explorer shell(it.Current(), TopAbs_SHELL); shell.More(); shell.Next())
            inSolids.insert(shell.Current().TShape().get());
        GProp_GProps props;
        BRepGProp::VolumeProperties(it.Current(), props, 1.0e-9, Standard_True);
        bodies.kinds[0].push_back({std::abs(props.Mass()), BRepCheck_Analyzer(it.Current()).IsValid()});
    }
    for (TopExp_Explorer it(shape, TopAbs_SHELL); it.More(); it.Next())
        if (!inSolids.count(it.Current().TShape().get()))
            bodies.kinds[1].push_back(
                {std::abs(Area(it.Current())), BRepCheck_Analyzer(it.Current()).IsValid()});
    return bodies;
}

// Where the two sides part, or empty: the solids paired by size, each pair's verdicts; the surface
// models as a whole (readers split and join open shells their own ways), all valid or not.
std::string Differences(Bodies ours, Bodies theirs) {
    std::string said;
    auto& a = ours.kinds[0];
    auto& b = theirs.kinds[0];
    const auto bySize = [](const Verdict& x, const Verdict& y) {
        return std::abs(x.size) < std::abs(y.size);
    };
    std::sort(a.begin(), a.end(), bySize);
    std::sort(b.begin(), b.end(), bySize);
    if (a.size() != b.size())
        said += " " + std::to_string(a.size()) + " against " + std::to_string(b.size()) + " solids;";
    for (std::size_t i = 0; i < a.size() && a.size() == b.size(); ++i)
        if (a[i].valid != b[i].valid) {
            char text[160];
            std::snprintf(text, sizeof text, " solid of %.9g valid %s against %s;", a[i].size,
                          a[i].valid ? "yes" : "no", b[i].valid ? "yes" : "no");
            said += text;
        }
    const auto allValid = [](const std::vector<Verdict>& bodies) {
        return std::all_of(bodies.begin(), bodies.end(), [](const Verdict& body) { return body.valid; });
    };
    const auto& c = ours.kinds[1];
    const auto& d = theirs.kinds[1];
    if (c.empty() != d.empty())
        said += " " + std::to_string(c.size()) + " against " + std::to_string(d.size()) + " surface models;";
    else if (allValid(c) != allValid(d))
        said += std::string(" surface models ") + (allValid(c) ? "valid" : "not all valid") + " against " +
                (allValid(d) ? "valid" : "not all valid") + ";";
    return said;
}

// Open CASCADE's bodies of our STEP file and the area of its faces and of the original's, read in a
// process of its own: a file that crashes the reader is told, not the end of the run. False then.
bool ReadApart(const fs::path& written, const fs::path& original, Bodies& bodies, double& area,
               double& originalArea) {
    int channel[2];
    if (pipe(channel) != 0) return false;
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        FILE* out = fdopen(channel[1], "w");
        const TopoDS_Shape shape = ReadShape(written);
        const Bodies read = OcctBodies(shape);
        for (std::size_t k = 0; k < 2; ++k)
            for (const Verdict& body : read.kinds[k])
                std::fprintf(out, "%zu %.17g %d\n", k, body.size, body.valid);
        std::fprintf(out, "area %.17g %.17g\n", Area(shape),
                     original.empty() ? 0.0 : Area(ReadShape(original)));
        std::fclose(out);
        _exit(0);
    }
    close(channel[1]);
    FILE* in = fdopen(channel[0], "r");
    char line[128];
    bool complete = false;
    while (std::fgets(line, sizeof line, in)) {
        std::size_t k = 0;
        Verdict body;
        int valid = 0;
        if (std::sscanf(line, "area %lf %lf", &area, &originalArea) == 2)
            complete = true;
        else if (std::sscanf(line, "%zu %lf %d", &k, &body.size, &valid) == 3 && k < 2)
            body.valid = valid, bodies.kinds[k].push_back(body);
    }
    std::fclose(in);
    int status = 0;
    waitpid(child, &status, 0);
    return complete && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

int main(int argc, char** argv) {
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
    const fs::path samples = argc > 1 ? fs::path(argv[1]) : fs::path(VELMAR_SAMPLES_DIR);
    const fs::path folder = fs::temp_directory_path() / ("velmar_verdicts_" + std::to_string(getpid()));
    fs::create_directories(folder);
    static const std::set<std::string> models = {".igs", ".iges", ".stp",    ".step",
                                                 ".sat", ".x_t",  ".xmt_txt"};
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(samples)) {
        const std::string top = fs::relative(entry.path(), samples).begin()->string();
        if (top == "crashes" || top == "slow" || !entry.is_regular_file()) continue;
        if (models.count(entry.path().extension().string())) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    int differing = 0, negative = 0, areaOff = 0, compared = 0;
    for (const fs::path& file : files) {
        const std::string name = fs::relative(file, samples).string();
        const fs::path out = folder / "out.stp";
        fs::remove(out);
        const Bodies ours = InfoBodies(file);
        const std::string convert =
            std::string(VELMAR_BINARY) + " convert " + Quoted(file) + " " + Quoted(out) + " >/dev/null 2>&1";
        if (std::system(convert.c_str()) == -1) return 1;
        if (!fs::exists(out)) {
            std::printf("%-45s not written as STEP\n", name.c_str());
            continue;
        }
        ++compared;
        // The original as Open CASCADE reads it, every face once per placement as in out.stp.
        const std::string ext = file.extension().string();
        const bool sameReader = ext != ".sat" && ext != ".x_t" && ext != ".xmt_txt";
        Bodies theirs;
        double area = 0.0, originalArea = 0.0;
        if (!ReadApart(out, sameReader ? file : fs::path(), theirs, area, originalArea)) {
            ++differing;
            std::printf("%-45s differs: Open CASCADE's reader fails on our STEP file\n", name.c_str());
            continue;
        }
        const std::string differs = Differences(ours, theirs);
        std::string notes;
        for (const auto& kind : ours.kinds)
            for (const Verdict& body : kind)
                if (body.valid && body.size < 0) notes += " valid at a negative size;";
        if (!notes.empty()) ++negative;
        if (sameReader && !(std::abs(area - originalArea) <= 1e-4 * std::abs(originalArea))) {
            char text[120];
            std::snprintf(text, sizeof text, " area %.9g against the original's %.9g;", area, originalArea);
            notes += text;
            ++areaOff;
        }
        if (!differs.empty()) ++differing;
        std::printf("%-45s %s%s%s\n", name.c_str(), differs.empty() ? "same" : "differs:", differs.c_str(),
                    notes.c_str());
        std::fflush(stdout);
    }
    fs::remove_all(folder);
    std::printf(
        "%d files compared: %d differ, %d with a body valid at a negative size, %d off the original's "
        "area\n",
        compared, differing, negative, areaOff);
    return differing == 0 ? 0 : 1;
}
