// velmar info: reads a model and reports each solid through the kernel.
#include "host/ModelCommands.h"
#include "host/ModelExchange.h"
#include "host/ModuleLoader.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The records of an exchange file as libsolidport reads them, through its describing entry:
// for a transmit file its header and node counts per type code, for an IGES file its Global
// section and entities read and refused per type.
int ShowRecords(const char* path, const char* entry) {
    using DescribeFunction = int (*)(const char*, void (*)(const char*, void*), void*);
    void* module = LoadModule("solidport");
    auto describe = module ? FindFunction<DescribeFunction>(module, entry) : nullptr;
    if (!describe) return 1;
    const int complete = describe(path, [](const char* line, void*) { std::printf("%s\n", line); }, nullptr);
    return complete ? 0 : 1;
}

std::string Quoted(const char* text) {
    return text ? "\"" + std::string(text) + "\"" : "-";
}

std::string Point(const MbCartPoint3D& p) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.9g, %.9g, %.9g)", p.x, p.y, p.z);
    return text;
}

std::string Direction(const MbVector3D& v) {
    return Point(MbCartPoint3D(v.x, v.y, v.z));
}

// The assembly tree: each document with its name and properties, each occurrence with its
// instance name and its placement in its assembly, each part's solid with validity and volume.
void ShowStructure(const HostModel& structure) {
    std::printf("structure:\n");
    WalkModel(structure, [](const ModelVisit& visit) {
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
                    Quoted(assembly ? assembly->GetName() : part ? part->GetName() : nullptr).c_str());
        if (properties) {
            std::printf(" designation %s name %s author %s", Quoted(properties->GetDesignation()).c_str(),
                        Quoted(properties->GetName()).c_str(), Quoted(properties->GetAuthor()).c_str());
            for (int line = 0; properties->GetTextLine(line); ++line)
                std::printf("\n%s  description %s", indent.c_str(), Quoted(properties->GetTextLine(line)).c_str());
        }
        std::printf("\n");
        if (part && part->GetSolid()) {
            const SolidReport report = InspectSolid(*part->GetSolid());
            std::printf("%s  solid of %zu faces, valid %s, volume %.9g mm3\n", indent.c_str(), report.faces,
                        report.valid ? "yes" : "no", report.volume);
        } else if (part) {
            std::printf("%s  no solid\n", indent.c_str());
        }
    });
}

} // namespace

int RunInfo(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--records") {
        const ExchangeFormat* format = FindFormat(argv[0]);
        const std::string name = format ? format->name : "";
        if (name == "Parasolid") return ShowRecords(argv[0], "DescribeXTFile");
        if (name == "IGES") return ShowRecords(argv[0], "DescribeIGESFile");
        std::fprintf(stderr, "velmar info: --records reads IGES (.igs, .iges) and Parasolid transmit files "
                             "(.x_t, .xmt_txt)\n");
        return 2;
    }
    if (argc != 1) {
        std::fprintf(stderr, "usage: velmar info IN|--demo  or  velmar info FILE.igs|FILE.x_t --records\n");
        return 2;
    }
    IConvertor3D* converter = LoadConverter();
    if (!converter) return 1;
    Model model;
    const int loaded = LoadModel(*converter, argv[0], model, "info");
    if (loaded != 0 && loaded != partialImportStatus) return loaded;
    if (model.structure) ShowStructure(*model.structure);
    std::printf("%-5s %-6s %6s %6s %-6s %14s\n", "lump", "solid", "faces", "edges", "valid", "volume, mm3");
    std::vector<const MbSolid*> solids;
    bool allValid = true;
    for (std::uint32_t i = 0; i < model.lumps.count; ++i) {
        const MbSolid* solid = model.lumps[i].solid;
        if (!solid) continue;
        const SolidReport report = InspectSolid(*solid);
        const double scale = model.lumps[i].placement.GetScale();
        auto known = std::find(solids.begin(), solids.end(), solid);
        if (known == solids.end()) known = solids.insert(known, solid);
        std::printf("%-5u %-6zu %6zu %6zu %-6s %14.9g\n", i, static_cast<std::size_t>(known - solids.begin()),
                    report.faces, report.edges, report.valid ? "yes" : "no",
                    report.volume * scale * scale * scale);
        if (!report.valid) {
            std::printf("      %s\n", report.reason.c_str());
            allValid = false;
        }
    }
    return loaded != 0 ? loaded : allValid ? 0 : 1;
}
