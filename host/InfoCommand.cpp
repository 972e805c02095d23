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
