// velmar info: reads a model and reports each solid through the kernel.
#include "host/CommandLine.h"
#include "host/LeftOut.h"
#include "host/ModelCommands.h"
#include "host/ModelExchange.h"
#include "host/ModuleLoader.h"
#include "host/TerminalProgress.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// The records of an exchange file as libsolidport reads them, through its describing entry: the
// file's header and its records per type (for an IGES file those read and refused). A file read only in part
// is said to be one, by its name, after the lines that say where the reading stopped.
int ShowRecords(const char* path, const char* entry) {
    using DescribeFunction = int (*)(const char*, void (*)(const char*, void*), void*);
    void* module = LoadModule("solidport");
    auto describe = module ? FindFunction<DescribeFunction>(module, entry) : nullptr;
    if (!describe) return exitFailed;
    const int complete = describe(
        path, [](const char* line, void*) { std::printf("%s\n", Shown(line, stdout).c_str()); }, nullptr);
    if (complete) return exitSuccess;
    std::fflush(stdout);
    std::fprintf(stderr, "velmar info: %s: the records could not all be read\n", path);
    return exitFailed;
}

// A name or text of the file's structure.
std::string Quoted(const char* text) {
    return text ? "\"" + Shown(text, stdout) + "\"" : "-";
}

std::string Point(const MbCartPoint3D& p) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.9g, %.9g, %.9g)", p.x, p.y, p.z);
    return text;
}

std::string Direction(const MbVector3D& v) {
    return Point(MbCartPoint3D(v.x, v.y, v.z));
}

// The report of each distinct solid, made once however often the solid is placed.
class Reports {
public:
    const SolidReport& Of(const MbSolid& solid) {
        auto [at, added] = reports_.try_emplace(&solid);
        if (added) at->second = InspectSolid(solid, Measure::volume);
        return at->second;
    }

private:
    std::map<const MbSolid*, SolidReport> reports_;
};

// The assembly tree: each document with its name and properties, each occurrence with its
// instance name and its placement in its assembly, each part's solid with validity and volume.
void ShowStructure(const HostModel& structure, Reports& reports) {
    std::printf("structure:\n");
    WalkModel(structure, [&reports](const ModelVisit& visit) {
        const std::string indent(std::size_t(2 * visit.depth + 2), ' ');
        AssemblyPtr assembly(visit.document);
        DetailPtr part(visit.document);
        PropertiesPtr properties(visit.document);
        if (visit.component) {
            PropertiesPtr occurrence(visit.component);
            MbPlacement3D placement;
            visit.component->GetPlacement(placement);
            std::printf("%soccurrence %s at origin %s x %s z %s\n", indent.c_str(),
                        Quoted(occurrence ? occurrence->GetName() : nullptr).c_str(),
                        Point(placement.GetOrigin()).c_str(), Direction(placement.GetAxisX()).c_str(),
                        Direction(placement.GetAxisZ()).c_str());
        }
        std::printf("%s%s %s", indent.c_str(), assembly ? "assembly" : "part",
                    Quoted(assembly ? assembly->GetName()
                           : part   ? part->GetName()
                                    : nullptr)
                        .c_str());
        if (properties) {
            std::printf(" designation %s name %s author %s", Quoted(properties->GetDesignation()).c_str(),
                        Quoted(properties->GetName()).c_str(), Quoted(properties->GetAuthor()).c_str());
            for (int line = 0; properties->GetTextLine(line); ++line)
                std::printf("\n%s  description %s", indent.c_str(),
                            Quoted(properties->GetTextLine(line)).c_str());
        }
        std::printf("\n");
        if (part && part->GetSolid()) {
            const SolidReport& report = reports.Of(*part->GetSolid());
            if (report.surface)
                std::printf("%s  surface model of %zu faces, valid %s, area %.9g mm2\n", indent.c_str(),
                            report.faces, report.valid ? "yes" : "no", report.area);
            else
                std::printf("%s  solid of %zu faces, valid %s, volume %.9g mm3\n", indent.c_str(),
                            report.faces, report.valid ? "yes" : "no", report.volume);
        } else if (part) {
            std::printf("%s  no solid\n", indent.c_str());
        }
    });
}

// A count of bodies of one kind in words: "no solid", "1 solid", "2 solids".
std::string Counted(std::size_t count, const char* kind) {
    if (count == 0) return std::string("no ") + kind;
    return std::to_string(count) + " " + kind + (count == 1 ? "" : "s");
}

// One table per kind of body, each body a row under the table of its kind: solids with their
// volume, surface models (open bodies) with their area. The second column numbers the distinct
// bodies of the kind, so that a body placed twice shows twice with one number. A model that holds
// surface models says first what it holds; one of solids alone shows their table only, even empty.
void ShowBodies(const Model& model, Reports& reports,
                std::vector<std::pair<std::uint32_t, const SolidReport*>>& invalid) {
    std::vector<const MbSolid*> distinct[2];
    for (std::uint32_t i = 0; i < model.lumps.count; ++i)
        if (const MbSolid* solid = model.lumps[i].solid) {
            auto& kind = distinct[reports.Of(*solid).surface];
            if (std::find(kind.begin(), kind.end(), solid) == kind.end()) kind.push_back(solid);
        }
    if (!distinct[1].empty())
        std::printf("bodies: %s, %s\n", Counted(distinct[0].size(), "solid").c_str(),
                    Counted(distinct[1].size(), "surface model").c_str());
    for (const bool surface : {false, true}) {
        const auto& kind = distinct[surface];
        if (surface ? kind.empty() : kind.empty() && !distinct[1].empty()) continue;
        std::printf("%-5s %-7s %5s %6s %-6s %14s\n", "body", surface ? "surface" : "solid", "faces", "edges",
                    "valid", surface ? "area, mm2" : "volume, mm3");
        for (std::uint32_t i = 0; i < model.lumps.count; ++i) {
            const MbSolid* solid = model.lumps[i].solid;
            if (!solid) continue;
            const SolidReport& report = reports.Of(*solid);
            if (report.surface != surface) continue;
            const double scale = model.lumps[i].placement.GetScale();
            const std::size_t number = std::size_t(std::find(kind.begin(), kind.end(), solid) - kind.begin());
            std::printf("%-5u %-7zu %5zu %6zu %-6s %14.9g\n", i, number, report.faces, report.edges,
                        report.valid ? "yes" : "no",
                        surface ? report.area * scale * scale : report.volume * scale * scale * scale);
            if (!report.valid) {
                std::printf("      %s\n", report.reason.c_str());
                invalid.emplace_back(i, &report);
            }
        }
    }
}

// The file's format, the system that wrote it and the unit of its lengths.
void ShowFile(const ExchangeFormat& format, const ExchangeFileFacts& facts, const std::string& unit) {
    std::printf("format: %s", format.name);
    if (*facts.system) std::printf(", written by %s", Quoted(facts.system).c_str());
    std::printf("\n");
    if (!facts.unitStated)
        std::printf("unit: none stated, taken as %s; lengths below in mm\n",
                    unit.empty() ? "mm" : unit.c_str());
    else if (*facts.unitName)
        std::printf("unit: %s (%.6g mm), as the file states; lengths below in mm\n", facts.unitName,
                    facts.millimetres);
    else if (facts.millimetres > 0)
        std::printf("unit: %.6g mm, as the file states; lengths below in mm\n", facts.millimetres);
    else
        std::printf("unit: as the file states; lengths below in mm\n");
}

} // namespace

int RunInfo(int argc, char** argv) {
    CLI::App app("Read a model and report each body: its faces, edges, validity and volume (a surface "
                 "model's area), and the assembly structure where the file has one.",
                 "velmar info");
    std::string in, log, unit;
    bool demo = false, records = false;
    app.add_flag("--demo", demo, "report on the built-in model (IN left out)");
    app.add_option("IN", in, "the model to read");
    app.add_flag("--records", records,
                 "list the records instead: the file's header (a STEP file's name, originating system "
                 "and schema; a SAT file's version and product; an IGES file's Global section; a "
                 "transmit file's header) and its records per type");
    AddLogOption(app, log);
    AddUnitOption(app, unit);
    DescribeCommand(app, "velmar info part.igs");
    int status = 0;
    if (!ParseArguments(app, argc, argv, status)) return status;
    if (demo == !in.empty()) {
        std::fprintf(stderr, "velmar info: give IN or --demo (see velmar info --help)\n");
        return exitUsage;
    }
    if (records) {
        static const std::map<std::string, const char*> describers = {{"IGES", "DescribeIGESFile"},
                                                                      {"Parasolid", "DescribeXTFile"},
                                                                      {"STEP", "DescribeSTEPFile"},
                                                                      {"SAT", "DescribeSATFile"}};
        const ExchangeFormat* format = FindFormat(in);
        const auto describer = describers.find(format ? format->name : "");
        if (describer == describers.end()) {
            std::fprintf(stderr,
                         "velmar info: --records reads the model files (see velmar convert --help), "
                         "not %s\n",
                         in.c_str());
            return exitUsage;
        }
        if (!CheckInput("info", in)) return exitFailed;
        return ShowRecords(in.c_str(), describer->second);
    }
    IConvertor3D* converter = LoadConverter();
    if (!converter) return exitFailed;
    Model model;
    FileLooks looks;
    const LoadResult loaded = LoadModel(*converter, demo ? "--demo" : in, model, "info", log, unit, &looks);
    if (loaded == LoadResult::noReader) return exitUsage;
    if (loaded == LoadResult::failed) return exitFailed;
    const bool geometryLeftOut = !demo && TellNotRead("info", in, looks.contents, model);
    // Checking and measuring is the long work of a large model: the bar moves solid by solid.
    Reports reports;
    {
        TerminalProgress progress;
        progress.Start(int(model.DistinctSolids()), 1, "checking and measuring solids");
        std::set<const MbSolid*> measured;
        for (std::uint32_t i = 0; i < model.lumps.count && !progress.IsCancelled(); ++i)
            if (const MbSolid* solid = model.lumps[i].solid; solid && measured.insert(solid).second) {
                reports.Of(*solid);
                progress.Step(1);
            }
        progress.Complete();
        if (progress.IsCancelled()) {
            std::fprintf(stderr, "velmar info: cancelled\n");
            return exitFailed;
        }
    }
    if (!demo) ShowFile(*FindFormat(in), looks.facts, unit);
    MbCartPoint3D low, high;
    if (ModelBox(model, low, high))
        std::printf("box: x %.6g to %.6g, y %.6g to %.6g, z %.6g to %.6g mm (%.6g x %.6g x %.6g mm)\n", low.x,
                    high.x, low.y, high.y, low.z, high.z, high.x - low.x, high.y - low.y, high.z - low.z);
    if (model.structure) ShowStructure(*model.structure, reports);
    std::vector<std::pair<std::uint32_t, const SolidReport*>> invalid;
    ShowBodies(model, reports, invalid);
    // The table may go to a file: the failure's reasons go where the user sees them.
    std::fflush(stdout);
    for (const auto& [body, report] : invalid)
        std::fprintf(stderr, "velmar info: %s: body %u is not a valid %s: %s\n", demo ? "--demo" : in.c_str(),
                     body, BodyKind(*report), report->reason.c_str());
    const bool allValid = invalid.empty();
    return loaded == LoadResult::loaded && allValid && !geometryLeftOut ? exitSuccess : exitFailed;
}
