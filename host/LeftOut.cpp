#include "host/LeftOut.h"

#include "hostapi/kernel/MbFaceShell.h"
#include "hostapi/kernel/MbSolid.h"
#include "solidport/frame/ExchangeFileContents.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <vector>

namespace {

struct Left {
    const char* one;
    const char* many;
    bool geometry;
    std::uint32_t count;
};

const char* Name(const Left& left) {
    return left.count == 1 ? left.one : left.many;
}

std::uint32_t Above(std::uint32_t a, std::uint32_t b) {
    return a > b ? a - b : 0;
}

// What a file of each format carries of the host's model beyond its placed bodies: STEP carries
// the names and the assembly structure; the others are written from the placed bodies, the
// transmit writer placing them by the instances of one assembly.
const struct {
    const char* format;
    const char* names;     // why the names are not written
    const char* structure; // why assemblies are not
    int levels;            // the assembly levels the file keeps
    // Why a surface model of several faces may not come back as one, where it may not.
    const char* surfaceModels;
} kWithoutStructure[] = {
    {"SAT", "SAT holds none", "SAT holds none", 0, nullptr},
    {"IGES", "the IGES writer writes none", "the IGES writer writes none", 0,
     "IGES holds no shell of trimmed surfaces: a reader joins its faces again only where their edges "
     "meet within its tolerance"},
    {"Parasolid", "the transmit writer writes none",
     "the transmit writer writes one assembly of placed bodies", 1, nullptr},
    {"STL", "STL holds none", "STL holds none", 0, nullptr},
};

} // namespace

bool TellNotRead(const char* command, const std::string& in, const std::vector<ExchangeFileContent>& given,
                 const Model& model) {
    std::vector<ExchangeFileContent> contents;
    for (const ExchangeFileContent& content : given)
        if (content.readAs >= contentNotRead && content.readAs <= contentReadOpen)
            contents.push_back(content);
    // Bodies that came in, against the file's records of the kinds read as bodies: a closed body
    // beyond the file's solids came from a surface model, an open one beyond its surface models from
    // a solid whose shell did not close.
    std::set<const MbSolid*> closed, open;
    for (std::uint32_t i = 0; i < model.lumps.count; ++i)
        if (const MbSolid* solid = model.lumps[i].solid)
            (solid->GetShell() && solid->GetShell()->IsClosed() ? closed : open).insert(solid);
    std::uint32_t inFile[3] = {};
    for (const ExchangeFileContent& content : contents) inFile[content.readAs] += content.count;
    const std::uint32_t closedRead = std::uint32_t(closed.size()), openRead = std::uint32_t(open.size());
    std::uint32_t notRead[3] = {};
    notRead[contentReadClosed] =
        Above(Above(inFile[contentReadClosed], closedRead), Above(openRead, inFile[contentReadOpen]));
    notRead[contentReadOpen] =
        Above(Above(inFile[contentReadOpen], openRead), Above(closedRead, inFile[contentReadClosed]));
    // One line per kind, however many record types it has.
    std::vector<Left> left;
    for (const ExchangeFileContent& content : contents) {
        const std::uint32_t n = content.readAs == contentNotRead ? content.count : notRead[content.readAs];
        // The bodies not read are told once, under their kind's first row.
        if (content.readAs != contentNotRead) notRead[content.readAs] = 0;
        if (n == 0) continue;
        auto same = std::find_if(left.begin(), left.end(),
                                 [&content](const Left& l) { return !std::strcmp(l.one, content.one); });
        if (same != left.end())
            same->count += n;
        else
            left.push_back({content.one, content.many, content.geometry != 0, n});
    }
    bool geometry = false;
    for (const Left& l : left) {
        std::fprintf(stderr, "velmar %s: %s%s: %u %s not read\n", command,
                     l.geometry ? "" : "warning: ", in.c_str(), l.count, Name(l));
        geometry = geometry || l.geometry;
    }
    return geometry;
}

void TellNotWritten(const char* command, const Model& model, const ExchangeFormat& format) {
    const auto without =
        std::find_if(std::begin(kWithoutStructure), std::end(kWithoutStructure),
                     [&format](const auto& row) { return !std::strcmp(row.format, format.name); });
    if (without == std::end(kWithoutStructure)) return;
    if (without->surfaceModels) {
        std::set<const MbSolid*> surfaceModels;
        for (std::uint32_t i = 0; i < model.lumps.count; ++i)
            if (const MbSolid* solid = model.lumps[i].solid;
                solid && IsOpenBody(*solid) && solid->GetFacesCount() > 1)
                surfaceModels.insert(solid);
        if (!surfaceModels.empty())
            std::fprintf(stderr, "velmar %s: warning: %zu %s of several faces not written as one: %s\n",
                         command, surfaceModels.size(),
                         surfaceModels.size() == 1 ? "surface model" : "surface models",
                         without->surfaceModels);
    }
    if (!model.structure) return;
    std::uint32_t names = 0, assemblies = 0;
    const int levels = without->levels;
    WalkModel(*model.structure, [&names, &assemblies, levels](const ModelVisit& visit) {
        AssemblyPtr assembly(visit.document);
        DetailPtr part(visit.document);
        PropertiesPtr occurrence(visit.component);
        const char* name = occurrence && occurrence->GetName() && *occurrence->GetName()
                               ? occurrence->GetName()
                           : assembly ? assembly->GetName()
                           : part     ? part->GetName()
                                      : nullptr;
        if (name && *name) ++names;
        if (assembly && visit.depth >= levels) ++assemblies;
    });
    if (names)
        std::fprintf(stderr, "velmar %s: warning: %u component %s not written: %s\n", command, names,
                     names == 1 ? "name" : "names", without->names);
    if (assemblies)
        std::fprintf(
            stderr,
            "velmar %s: warning: %u assembly %s not written: %s; %s parts are written as placed bodies\n",
            command, assemblies, assemblies == 1 ? "structure" : "structures", without->structure,
            assemblies == 1 ? "its" : "their");
}
