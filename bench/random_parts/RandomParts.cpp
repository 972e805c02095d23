// Random solids from another system: for each seed of a range, Open CASCADE builds a solid at random
// (boxes, cylinders, balls, cones, tori, prisms, revolutions and lofts, cut, fused and intersected,
// rounded and chamfered, sometimes turned into splines), writes it with its STEP writer, or its
// IGES writer as trimmed surfaces (--iges) or as B-rep objects (--iges-brep), and our reader of
// that format reads the file. Each solid we make must pass the check and have the volume of a
// solid of the part Open CASCADE built, within 1e-4; where Open CASCADE's own reading of the file
// differs from its part, the verdict says so, and ours is right if it is that reading's valid
// solids (the writer wrote another part than it built). A part that fails Open CASCADE's own check is not
// judged, and the summary counts it apart. Every seed gives the same part and the same file
// each run. One line per seed (its verdict and how the part was made), then a summary.
//
//   random_parts FIRST [LAST] [--iges | --iges-brep] [--keep DIR] [--quiet] [--setting NAME=VALUE]...
//                [--digits N] [--forms] [--scale F]
//
// --keep writes the file and Open CASCADE's own shape (.brep) of every seed that comes in wrong
// into DIR; --quiet prints only those seeds and the summary. --setting gives the writer a setting
// of Open CASCADE's (write.surfacecurve.mode=0 writes no 2D curves, write.step.unit=INCH other
// units, write.step.schema=AP203 one schema for all seeds, write.precision.mode=...), as other
// systems write their files. Each seed runs in a process of its own, so a crash or a hang (over a
// minute) is a verdict, not the end of the run; one in Open CASCADE's own reading of the file,
// before ours starts, leaves the seed unjudged and is counted apart. --digits N rewrites every real
// of the file's data with N significant digits, as writers that print fewer digits write them, so
// that its vertices, curve ends and 2D curves miss each other by the rounding; the stated resolution stays as written
// (write.precision.mode=2 with write.precision.val states a coarser one). The summary tells how
// often Open CASCADE's own reading of such files differs too. --forms takes each seed's part one
// step further, drawn from the seed, as real parts are made: hollowed to a wall (offset faces, or a
// void), faces drafted (tilted planes, cones from cylinders), a solid swept along a path fused or
// cut, an inner void, or a second solid beside it in the same file; the recipe names the step.
// --scale F scales the part about the origin by F before it is written (0.01 makes watch parts of a
// fraction of a millimetre, 200 frames of metres; the seed's part is otherwise the same), and the
// judge's volumes are those of the scaled part.

#include "bench/random_parts/RandomPart.h"
#include "bench/random_parts/RoundedReals.h"
#include "hostapi/kernel/MbLump.h"
#include "hostapi/kernel/MbSolid.h"
#include "hostapi/kernel/occt/OcctBridge.h"
#include "hostapi/kernel/occt/OcctMass.h"
#include "hostapi/platform/ExchangeSources.h"
#include "solidport/iges_read/IGESConverter.h"
#include "solidport/step_file/STEPConverter.h"

#include <BRepBuilderAPI_Transform.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <BRepTools.hxx>
#include <GProp_GProps.hxx>
#include <IGESControl_Controller.hxx>
#include <IGESControl_Reader.hxx>
#include <IGESControl_Writer.hxx>
#include <Interface_Static.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <STEPControl_Controller.hxx>
#include <STEPControl_Reader.hxx>
#include <STEPControl_Writer.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace random_parts;

constexpr double kVolumeAgreement = 1.0e-4;
constexpr unsigned kSeedSeconds = 60;

// The volumes of the solids of a shape, ascending; invalid counts those that fail the check.
std::vector<double> SolidVolumes(const TopoDS_Shape& shape, int& invalid) {
    std::vector<double> volumes;
    invalid = 0;
    for (TopExp_Explorer it(shape, TopAbs_SOLID); it.More(); it.Next()) {
        double volume = 0.0;
        OcctBridge::ShapeMass(it.Current(), volume, nullptr);
        volumes.push_back(std::abs(volume));
        if (!BRepCheck_Analyzer(it.Current()).IsValid()) ++invalid;
    }
    std::sort(volumes.begin(), volumes.end());
    return volumes;
}

// The verdict on a part that Open CASCADE made but its own check refuses: no measure of a reading.
const std::string kPartFailsCheck = "Open CASCADE's part fails its own check";
// The start of the verdict where Open CASCADE's reading of the file crashed or gave no answer.
const std::string kOcctReadingFails = "Open CASCADE reading the file: ";

struct Outcome {
    std::string verdict; // "ok", or what is wrong
    bool wrong = false;
    bool judged = true; // false where Open CASCADE made no part to judge by
};

// Whether two lists of ascending volumes agree.
bool SameVolumes(const std::vector<double>& a, const std::vector<double>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!(std::abs(a[i] - b[i]) <= kVolumeAgreement * b[i])) return false;
    return true;
}

using Settings = std::vector<std::pair<std::string, std::string>>;

// Gives Open CASCADE's static settings their values; false where one is unknown or refuses its value.
bool ApplySettings(const Settings& settings) {
    for (const auto& [name, value] : settings)
        if (!Interface_Static::IsPresent(name.c_str()) ||
            !Interface_Static::SetCVal(name.c_str(), value.c_str()))
            return false;
    return true;
}

// Rewrites the file's reals with the given significant digits; false where it cannot.
bool RoundFile(const fs::path& file, bool iges, int digits) {
    std::ifstream in(file, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string rounded = iges ? RoundIges(text, digits) : RoundStep(text, digits);
    if (!in.good() && !in.eof()) return false;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    return bool(out << rounded);
}

// How one format's files are written by Open CASCADE and read by it and by us.
struct Format {
    const char* option; // on the command line; null for STEP, the default
    const char* extension;
    // The writer takes the format's own settings for the seed, then those of the command line.
    bool (*write)(const TopoDS_Shape& part, const fs::path& file, unsigned long long seed,
                  const Settings& settings);
    // Open CASCADE's reading of the file; null where it cannot read it.
    TopoDS_Shape (*readOcct)(const fs::path& file);
    // Our reading of the file, as the host reads a file of the format.
    bool (*read)(const fs::path& file, SArray<MbLump>& lumps);
};

bool WriteStep(const TopoDS_Shape& part, const fs::path& file, unsigned long long seed,
               const Settings& settings) {
    STEPControl_Writer writer;
    static const char* const schemas[] = {"AP214IS", "AP203", "AP242DIS"};
    Interface_Static::SetCVal("write.step.schema", schemas[seed % 3]);
    Interface_Static::SetCVal("write.step.unit", "MM");
    ApplySettings(settings);
    return writer.Transfer(part, STEPControl_AsIs) == IFSelect_RetDone &&
           writer.Write(file.c_str()) == IFSelect_RetDone;
}

// mode: 0 writes faces as trimmed surfaces, 1 writes solids as B-rep objects.
template <int mode>
bool WriteIges(const TopoDS_Shape& part, const fs::path& file, unsigned long long, const Settings& settings) {
    IGESControl_Controller::Init();
    Interface_Static::SetCVal("write.iges.unit", "MM");
    Interface_Static::SetIVal("write.iges.brep.mode", mode);
    ApplySettings(settings);
    IGESControl_Writer writer;
    if (!writer.AddShape(part)) return false;
    writer.ComputeModel();
    return writer.Write(file.c_str());
}

template <class Reader> TopoDS_Shape ReadOcct(const fs::path& file) {
    Reader reader;
    if (reader.ReadFile(file.c_str()) != IFSelect_RetDone) return TopoDS_Shape();
    reader.TransferRoots();
    return reader.OneShape();
}

template <class Converter> bool ReadOurs(const fs::path& file, SArray<MbLump>& lumps) {
    FileStream data, log;
    FileNameSource names(file.string());
    bool read = false;
    {
        Converter converter(lumps, data, log, nullptr);
        read = converter.Import(&names, nullptr);
    }
    if (log.is_open()) log.close();
    return read;
}

const Format formats[] = {
    {nullptr, ".stp", WriteStep, ReadOcct<STEPControl_Reader>, ReadOurs<STEPConverter>},
    {"--iges", ".igs", WriteIges<0>, ReadOcct<IGESControl_Reader>, ReadOurs<IGESConverter>},
    {"--iges-brep", ".igs", WriteIges<1>, ReadOcct<IGESControl_Reader>, ReadOurs<IGESConverter>},
};

// Whether Open CASCADE's reading of the file holds the part: its solids, valid and at the part's
// volumes; where it reads faces alone (trimmed surfaces), the volume they bound together.
bool OcctReadsPart(const TopoDS_Shape& shape, const std::vector<double>& expected) {
    if (TopExp_Explorer(shape, TopAbs_SOLID).More()) {
        int invalid = 0;
        return SameVolumes(SolidVolumes(shape, invalid), expected) && !invalid;
    }
    GProp_GProps props;
    BRepGProp::VolumeProperties(shape, props, 1e-9, Standard_False);
    double total = 0.0;
    for (const double volume : expected) total += volume;
    return SameVolumes({std::abs(props.Mass())}, {total});
}

// Our reading of the file judged by the solids of the part written into it. Open CASCADE's own
// reading of the file is noted where it differs from the part: its healing turns some faces of
// balls into the rest of the ball. Where its writer wrote another part than it built (the file
// holds other solids), ours is right if it reads the file as Open CASCADE reads it: valid solids of
// the same volumes.
// ours is called as our reading starts.
Outcome Judge(const Format& format, const fs::path& file, const TopoDS_Shape& part,
              const std::function<void()>& ours) {
    int partInvalid = 0;
    const std::vector<double> expected = SolidVolumes(part, partInvalid);
    if (partInvalid) return {kPartFailsCheck, false, false};
    std::string note;
    std::vector<double> occtVolumes; // Open CASCADE's valid solids where they differ from the part
    const TopoDS_Shape occt = format.readOcct(file);
    if (occt.IsNull()) {
        note = "; Open CASCADE cannot read it";
    } else if (!OcctReadsPart(occt, expected)) {
        note = "; Open CASCADE's reading differs";
        int occtInvalid = 0;
        occtVolumes = SolidVolumes(occt, occtInvalid);
        if (occtInvalid) occtVolumes.clear();
    }

    SArray<MbLump> lumps;
    ours();
    const bool read = format.read(file, lumps);
    std::vector<double> volumes;
    std::string fault;
    for (uint32_t i = 0; i < lumps.count; ++i) {
        double volume = 0.0;
        std::string reason;
        if (!OcctBridge::CheckAndMeasure(*lumps[i].solid, &reason, volume, nullptr) && fault.empty())
            fault = "invalid: " + reason;
        volumes.push_back(std::abs(volume));
        ReleaseItem(lumps[i].solid);
    }
    std::sort(volumes.begin(), volumes.end());
    if (fault.empty() && !occtVolumes.empty() && SameVolumes(volumes, occtVolumes))
        return {"ok" + std::string(read ? "" : " (the import logged problems)") +
                    "; Open CASCADE's reading differs, and ours is the same",
                false};
    const std::string logged = (read ? "" : " (the import logged problems)") + note;
    if (volumes.empty()) return {"no solid" + logged, true};
    if (volumes.size() != expected.size())
        return {std::to_string(volumes.size()) + " solids of " + std::to_string(expected.size()) + logged,
                true};
    if (!fault.empty()) return {fault + logged, true};
    for (size_t i = 0; i < volumes.size(); ++i) {
        const double difference = std::abs(volumes[i] - expected[i]) / expected[i];
        if (!(difference <= kVolumeAgreement)) {
            char text[128];
            std::snprintf(text, sizeof text, "volume %.6g against %.6g (%.1e)", volumes[i], expected[i],
                          difference);
            return {text + logged, true};
        }
    }
    return {"ok" + logged, false};
}

// One seed in its own process. What it tells: "made|recipe" and a line feed once the file is
// written (a crash after that is the reader's), then "wrong|judged|verdict".
struct SeedResult {
    bool made = false, wrong = false, judged = false;
    std::string verdict, recipe;
};

// The part scaled about the origin; its geometry is rebuilt at the new size, tolerances with it.
TopoDS_Shape Scaled(const TopoDS_Shape& shape, double scale) {
    if (scale == 1.0 || shape.IsNull()) return shape;
    gp_Trsf trsf;
    trsf.SetScale(gp_Pnt(0.0, 0.0, 0.0), scale);
    return BRepBuilderAPI_Transform(shape, trsf, Standard_True).Shape();
}

SeedResult RunSeed(const Format& format, unsigned long long seed, const fs::path& dir, const fs::path& keep,
                   const Settings& settings, int digits, bool forms, double scale) {
    int pipes[2];
    if (pipe(pipes) != 0) return {false, true, true, "no pipe", ""};
    const pid_t child = fork();
    if (child == 0) {
        close(pipes[0]);
        alarm(kSeedSeconds);
        const auto tell = [&](const std::string& text) {
            return write(pipes[1], text.data(), text.size()) == ssize_t(text.size());
        };
        std::string line;
        try {
            Part part = forms ? MakeFormedPart(seed) : MakePart(seed);
            part.shape = Scaled(part.shape, scale);
            const fs::path file = dir / (std::to_string(seed) + format.extension);
            const fs::path kept = keep / file.filename(), keptShape = keep / (std::to_string(seed) + ".brep");
            Outcome outcome;
            if (part.shape.IsNull() || !format.write(part.shape, file, seed, settings) ||
                (digits && !RoundFile(file, !std::strcmp(format.extension, ".igs"), digits))) {
                outcome = {"Open CASCADE made no part", false, false};
            } else {
                // Kept before the reading, so that a crash leaves them; taken away again when the
                // part comes in right.
                if (!keep.empty()) {
                    fs::copy_file(file, kept, fs::copy_options::overwrite_existing);
                    BRepTools::Write(part.shape, keptShape.c_str());
                }
                if (!tell("made|" + part.recipe + "\n")) _exit(1);
                // Told, so that a crash or a hang before it is Open CASCADE's reading of the file.
                outcome = Judge(format, file, part.shape, [&] {
                    if (!tell("ours\n")) _exit(1);
                });
                if (!outcome.wrong && !keep.empty()) fs::remove(kept), fs::remove(keptShape);
            }
            fs::remove(file);
            fs::remove(fs::path(file).replace_extension(".log"));
            line = std::string(outcome.wrong ? "1" : "0") + "|" + (outcome.judged ? "1" : "0") + "|" +
                   outcome.verdict;
        } catch (const Standard_Failure& failure) {
            line = std::string("0|0|Open CASCADE failed: ") + failure.GetMessageString();
        }
        _exit(tell(line) ? 0 : 1);
    }
    close(pipes[1]);
    std::string told;
    char buffer[4096];
    for (ssize_t got; (got = read(pipes[0], buffer, sizeof buffer)) > 0;) told.append(buffer, size_t(got));
    close(pipes[0]);
    int status = 0;
    waitpid(child, &status, 0);
    SeedResult result;
    if (told.compare(0, 5, "made|") == 0) {
        const size_t end = told.find('\n');
        result.made = true;
        result.recipe = told.substr(5, end - 5);
        told.erase(0, end == std::string::npos ? told.size() : end + 1);
    }
    const bool oursStarted = told.compare(0, 5, "ours\n") == 0;
    if (oursStarted) told.erase(0, 5);
    if (WIFSIGNALED(status) || told.size() < 4) {
        const char* what = WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM ? "no answer within a minute"
                           : WIFSIGNALED(status)                              ? "crashed"
                                                                              : "no verdict";
        // Before the file was written the fault is Open CASCADE's making of the part, before our
        // reading started its reading of the file: neither judges ours.
        result.wrong = result.judged = oursStarted;
        result.verdict = std::string(oursStarted   ? "reading: "
                                     : result.made ? kOcctReadingFails
                                                   : "Open CASCADE making the part: ") +
                         what;
        return result;
    }
    result.wrong = told[0] == '1';
    result.judged = told[2] == '1';
    result.verdict = told.substr(4);
    return result;
}

} // namespace

int main(int argc, char** argv) {
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
    std::vector<unsigned long long> range;
    fs::path keep;
    const Format* format = &formats[0];
    Settings settings;
    bool quiet = false, usage = false, forms = false;
    int digits = 0;
    double scale = 1.0;
    for (int i = 1; i < argc; ++i) {
        char* end = nullptr;
        const auto named = std::find_if(std::begin(formats), std::end(formats), [&](const Format& f) {
            return f.option && !std::strcmp(argv[i], f.option);
        });
        if (named != std::end(formats)) {
            usage |= format != &formats[0]; // one format a run
            format = named;
        } else if (!std::strcmp(argv[i], "--keep") && i + 1 < argc)
            keep = argv[++i];
        else if (!std::strcmp(argv[i], "--quiet"))
            quiet = true;
        else if (!std::strcmp(argv[i], "--forms"))
            forms = true;
        else if (!std::strcmp(argv[i], "--digits") && i + 1 < argc)
            digits = std::atoi(argv[++i]), usage |= digits < 1 || digits > 17;
        else if (!std::strcmp(argv[i], "--scale") && i + 1 < argc)
            scale = std::strtod(argv[++i], &end), usage |= *end || !(scale > 0.0) || !std::isfinite(scale);
        else if (!std::strcmp(argv[i], "--setting") && i + 1 < argc && std::strchr(argv[i + 1], '=')) {
            const std::string setting = argv[++i];
            settings.emplace_back(setting.substr(0, setting.find('=')),
                                  setting.substr(setting.find('=') + 1));
        } else if (argv[i][0] >= '0' && argv[i][0] <= '9' &&
                   (range.push_back(std::strtoull(argv[i], &end, 10)), !*end))
            continue;
        else
            usage = true;
    }
    // Checked once here, so that a misspelt setting stops the run rather than every seed.
    STEPControl_Controller::Init();
    IGESControl_Controller::Init();
    if (usage || range.empty() || range.size() > 2 || (range.size() == 2 && range[1] < range[0]) ||
        !ApplySettings(settings)) {
        std::fprintf(stderr,
                     "usage: random_parts FIRST [LAST] [--iges | --iges-brep] [--keep DIR] [--quiet] "
                     "[--setting NAME=VALUE]... [--digits N] [--forms] [--scale F]\n"
                     "  --iges, --iges-brep: IGES files of trimmed surfaces or of B-rep objects, not STEP\n"
                     "  --setting: a setting of Open CASCADE's writer, repeatable, e.g.\n"
                     "    --setting write.surfacecurve.mode=0 (no 2D curves) --setting write.step.unit=INCH\n"
                     "  --digits: the file's reals rewritten with N significant digits (1 to 17)\n"
                     "  --forms: each part taken one step further: hollowed, drafted, swept, with a void\n"
                     "    or with a second solid beside it\n"
                     "  --scale: the part scaled about the origin by F (above 0) before it is written\n");
        return 2;
    }
    const unsigned long long first = range[0], last = range.size() == 2 ? range[1] : range[0];
    if (!keep.empty()) fs::create_directories(keep);
    char pattern[] = "/tmp/random_parts_XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    const fs::path dir = pattern;

    int judged = 0, wrong = 0, unjudged = 0, failing = 0, unread = 0, occtDiffers = 0, occtDiffersWrong = 0;
    std::map<std::string, int> kinds;
    for (unsigned long long seed = first; seed <= last; ++seed) {
        const SeedResult result = RunSeed(*format, seed, dir, keep, settings, digits, forms, scale);
        if (result.judged && result.verdict.find("; Open CASCADE") != std::string::npos)
            ++occtDiffers, occtDiffersWrong += result.wrong;
        if (result.judged)
            ++judged;
        else
            ++unjudged, failing += result.verdict == kPartFailsCheck,
                unread += result.verdict.compare(0, kOcctReadingFails.size(), kOcctReadingFails) == 0;
        if (result.wrong) {
            ++wrong;
            // The kind of fault: the verdict without its figures.
            const std::string& verdict = result.verdict;
            ++kinds[verdict.compare(0, 6, "volume") == 0 ? "volume"
                                                         : verdict.substr(0, verdict.find_first_of("(;"))];
        }
        if (!quiet || result.wrong ||
            result.verdict.compare(0, kOcctReadingFails.size(), kOcctReadingFails) == 0)
            std::printf("%llu %s%s | %s\n", seed, result.wrong ? "WRONG " : "", result.verdict.c_str(),
                        result.recipe.c_str());
        std::fflush(stdout);
    }
    fs::remove_all(dir);
    for (const auto& [name, value] : settings) std::printf("setting %s=%s\n", name.c_str(), value.c_str());
    if (digits) std::printf("reals with %d significant digits\n", digits);
    if (forms) std::printf("parts taken one form further\n");
    if (scale != 1.0) std::printf("parts scaled by %g\n", scale);
    std::printf(
        "seeds %llu-%llu: %d judged, %d wrong (%.1f%%), %d without a part of Open CASCADE's (%d made but "
        "failing its own check, %d whose file its own reading did not finish)\n",
        first, last, judged, wrong, judged ? 100.0 * wrong / judged : 0.0, unjudged, failing, unread);
    for (const auto& [kind, count] : kinds) std::printf("  %4d %s\n", count, kind.c_str());
    std::printf("Open CASCADE's own reading differs from its part or fails on %d judged (%d of them wrong "
                "in ours too)\n",
                occtDiffers, occtDiffersWrong);
    return wrong ? 1 : 0;
}
