/*
 * Turns a file's record counts by keyword into totals by kind, for the callback to receive one at
 * a time. The format name picks one of four constant tables; Deliver() walks its rows in order,
 * adds up the counts of each row's keywords and passes on the totals that are not zero. Keywords
 * that stand in no row are passed over, and an unknown format delivers nothing. No state is kept
 * between calls.
 */
#include "solidport/frame/ExchangeFileContents.h"

#include <cstring>

namespace {

using Counts = std::map<std::string, std::uint32_t>;

// A kind and the keywords of its records; a complex instance counts under "(complex) KEYWORD", by
// the one partial entity every instance of the kind has.
struct Kind {
    const char* one;
    const char* many;
    bool geometry;
    // One of the content... values of the header, handed on unchanged.
    int readAs;
    // Rows with fewer than four keywords leave null pointers at the end, which Deliver() skips; a
    // row needing a fifth means enlarging the array.
    const char* keywords[4];
};

// A keyword stands in one row only, so its count enters one total. Three MANIFOLD_SOLID_BREP and
// one BREP_WITH_VOIDS give a single "solid" of 4. Surface models have two rows because only the
// shell based ones are read, so a file with both sorts gets two callbacks under the same name.
const Kind kStepKinds[] = {
    {"solid",
     "solids",
     true,
     contentReadClosed,
     {"MANIFOLD_SOLID_BREP", "BREP_WITH_VOIDS", "(complex) MANIFOLD_SOLID_BREP"}},
    {"surface model",
     "surface models",
     true,
     contentReadOpen,
     {"SHELL_BASED_SURFACE_MODEL", "(complex) SHELL_BASED_SURFACE_MODEL"}},
    {"surface model",
     "surface models",
     true,
     contentNotRead,
     {"FACE_BASED_SURFACE_MODEL", "(complex) FACE_BASED_SURFACE_MODEL"}},
    {"faceted solid", "faceted solids", true, contentNotRead, {"FACETED_BREP", "(complex) FACETED_BREP"}},
    {"wireframe model",
     "wireframe models",
     true,
     contentNotRead,
     {"EDGE_BASED_WIREFRAME_MODEL", "SHELL_BASED_WIREFRAME_MODEL", "(complex) EDGE_BASED_WIREFRAME_MODEL",
      "(complex) SHELL_BASED_WIREFRAME_MODEL"}},
    {"curve set",
     "curve sets",
     true,
     contentNotRead,
     {"GEOMETRIC_CURVE_SET", "GEOMETRIC_SET", "(complex) GEOMETRIC_SET"}},
    {"colour",
     "colours",
     false,
     contentNotRead,
     {"STYLED_ITEM", "OVER_RIDING_STYLED_ITEM", "(complex) STYLED_ITEM"}},
    {"layer",
     "layers",
     false,
     contentNotRead,
     {"PRESENTATION_LAYER_ASSIGNMENT", "(complex) PRESENTATION_LAYER_ASSIGNMENT"}},
};

// No row stands for solid bodies, so they are not reported for this format.
const Kind kSatKinds[] = {
    {"wire", "wires", true, contentNotRead, {"wire"}},
    {"colour",
     "colours",
     false,
     contentNotRead,
     {"rgb_color-st-attrib", "colour-st-attrib", "color-adesk-attrib", "truecolor-adesk-attrib"}},
};

// Transmit bodies by their body_type; sheets come in as open bodies.
const Kind kXtKinds[] = {
    {"solid", "solids", true, contentReadClosed, {"solid body"}},
    {"sheet body", "sheet bodies", true, contentReadOpen, {"sheet body"}},
    {"wire body", "wire bodies", true, contentNotRead, {"wire body"}},
    {"general body", "general bodies", true, contentNotRead, {"general body"}},
    // Attributes and groups build nothing on reading: counted by their definition's identifier.
    {"colour", "colours", false, contentNotRead, {"attribute SDL/TYSA_COLOUR"}},
    {"name", "names", false, contentNotRead, {"attribute SDL/TYSA_NAME"}},
    {"attribute of another kind", "attributes of other kinds", false, contentNotRead, {"attribute"}},
    {"group", "groups", false, contentNotRead, {"group"}},
};

// IGES entities by type number: colour definitions and properties (names, levels and the like)
// build nothing.
const Kind kIgesKinds[] = {
    {"colour", "colours", false, contentNotRead, {"314"}},
    {"property", "properties", false, contentNotRead, {"406"}},
};

// The row count is deduced from the table, so rows can be added without changing a length
// elsewhere.
template <std::size_t n>
void Deliver(const Kind (&kinds)[n], const Counts& counts, void (*kind)(const ExchangeFileContent*, void*),
             void* context) {
    for (const Kind& k : kinds) {
        // The record lives on this stack frame: a callback that keeps it must copy it, though the
        // two names point to literals and stay valid.
        ExchangeFileContent content{k.one, k.many, k.geometry ? 1 : 0, k.readAs, 0};
        for (const char* keyword : k.keywords)
            if (keyword) {
                const auto found = counts.find(keyword);
                if (found != counts.end()) content.count += found->second;
            }
        // Skipping empty kinds keeps the promise that count is never 0. A null callback is
        // accepted here, which the STEP look relies on.
        if (content.count && kind) kind(&content, context);
    }
}

} // namespace

void DeliverExchangeFileContents(const char* format, const Counts& counts,
                                 void (*kind)(const ExchangeFileContent*, void*), void* context) {
    // Names are compared exactly, case included, so at most one table is used; format must not be
    // null.
    if (!std::strcmp(format, "STEP")) Deliver(kStepKinds, counts, kind, context);
    if (!std::strcmp(format, "SAT")) Deliver(kSatKinds, counts, kind, context);
    if (!std::strcmp(format, "Parasolid")) Deliver(kXtKinds, counts, kind, context);
    if (!std::strcmp(format, "IGES")) Deliver(kIgesKinds, counts, kind, context);
}
