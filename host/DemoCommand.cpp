// velmar demo: writes the built-in model to every format the converter object writes, reads back
// what can be read and prints one row per file.
#include "host/CommandLine.h"
#include "host/ModelCommands.h"
#include "host/ModelExchange.h"
#include "host/SafeOutput.h"
#include "host/TerminalProgress.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Totals that ReadStlMesh gathers facet by facet. The volume is a sum of signed parts, so it is
// the enclosed volume only for a closed mesh whose facets are all turned outward.
struct Mesh {
    std::size_t facets = 0;
    double volume = 0;
};

// Volume of the tetrahedron between the origin and one triangle: a sixth of the determinant of the
// corners. Corners (1,0,0), (0,1,0), (0,0,1) give 1/6, and swapping two of them gives -1/6. Over a
// closed mesh the parts outside the body cancel, wherever the origin lies.
double SignedVolume(const double p[3][3]) {
    return (p[0][0] * (p[1][1] * p[2][2] - p[1][2] * p[2][1]) -
            p[0][1] * (p[1][0] * p[2][2] - p[1][2] * p[2][0]) +
            p[0][2] * (p[1][0] * p[2][1] - p[1][1] * p[2][0])) /
           6.0;
}

// The facets and enclosed volume of an STL file, text or binary, as the demo's check of what it
// wrote; false when the file is not what an STL file must be.
bool ReadStlMesh(const std::string& path, Mesh& mesh) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    if (bytes.compare(0, 6, "solid ") == 0) {
        std::istringstream text(bytes);
        double p[3][3];
        int corner = 0;
        for (std::string word; text >> word;) {
            // Only the words after "vertex" matter; normals and the facet and loop keywords are
            // passed over, so three vertices in a row make a facet.
            if (word != "vertex") continue;
            if (!(text >> p[corner][0] >> p[corner][1] >> p[corner][2])) return false;
            if (++corner == 3) {
                corner = 0;
                ++mesh.facets;
                mesh.volume += SignedVolume(p);
            }
        }
        // One or two corners left over mean that the text ended within a facet.
        return corner == 0;
    }
    // A binary STL has an 80-byte header and a 4-byte facet count; anything shorter has no count
    // to read.
    if (bytes.size() < 84) return false;
    std::uint32_t count;
    std::memcpy(&count, bytes.data() + 80, 4);
    // Each facet takes 50 bytes: 12 for the normal, 36 for the corners and 2 for the attribute.
    // Two facets therefore need exactly 184 bytes. Once this holds, the copies below stay inside
    // the buffer; the count is widened first so that the product is not cut to 32 bits.
    if (bytes.size() != 84 + std::size_t(count) * 50) return false;
    for (std::size_t f = 0; f < count; ++f) {
        float v[9];
        // Copied rather than read through a float pointer, since records of 50 bytes do not keep
        // floats aligned: the second facet's corners start at byte 146.
        std::memcpy(v, bytes.data() + 84 + f * 50 + 12, sizeof v);
        const double p[3][3] = {{v[0], v[1], v[2]}, {v[3], v[4], v[5]}, {v[6], v[7], v[8]}};
        mesh.volume += SignedVolume(p);
    }
    mesh.facets = count;
    return true;
}

double Milliseconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

// One row's figures, for a model or for an STL mesh; a mesh puts its facet count in solids and
// leaves area at 0.
struct Summary {
    std::size_t solids = 0;
    double volume = 0, area = 0;
    bool valid = true;
};

Summary Summarize(const Model& model) {
    Summary summary;
    // Counts placed bodies, so a solid placed twice counts twice, and a lump without a solid is
    // counted though it adds no volume or area below.
    summary.solids = model.lumps.count;
    for (std::uint32_t i = 0; i < model.lumps.count; ++i) {
        if (!model.lumps[i].solid) continue;
        const SolidReport report = InspectSolid(*model.lumps[i].solid, Measure::volumeAndArea);
        const double s = model.lumps[i].placement.GetScale();
        // The report is taken on the solid before its placement, so the scale enters here: at
        // scale 2 the volume grows 8 times and the area 4 times.
        summary.volume += report.volume * s * s * s;
        summary.area += report.area * s * s;
        summary.valid = summary.valid && report.valid;
    }
    return summary;
}

const char* header = "%-12s %-22s %10s %9s %9s %7s %14s %-6s\n";
// The widths match the header's. The read time comes as text, and bytes must be passed as
// uintmax_t and solids as size_t, because printf converts nothing.
const char* row = "%-12s %-22s %10ju %9.1f %9s %7zu %14.3f %-6s\n";

} // namespace

// Writes, commits, reads back and prints one form at a time. A failure in one form clears allGood
// and the loop goes on, so the table still covers the rest.
int RunDemo(int argc, char** argv) {
    CLI::App app("Write the built-in model to every format velmar writes, read each file back and print a "
                 "table of what came back.",
                 "velmar demo");
    std::string folder = "velmar-demo";
    app.add_option("DIR", folder, "folder for the files (default: velmar-demo)");
    DescribeCommand(app, "velmar demo velmar-demo");
    int status = 0;
    if (!ParseArguments(app, argc, argv, status)) return status;
    const std::filesystem::path dir = folder;
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error) {
        std::fprintf(stderr, "velmar demo: cannot make %s: %s\n", dir.c_str(), error.message().c_str());
        return 1;
    }
    IConvertor3D* converter = LoadConverter();
    if (!converter) return 1;

    Model model;
    BuildDemoModel(model);
    // The STL volumes are later held against this summary.
    const Summary original = Summarize(model);
    std::printf("built-in model: %u bodies, %zu distinct solids, volume %.3f mm3, %s\n\n", model.lumps.count,
                model.DistinctSolids(), original.volume, original.valid ? "valid" : "NOT valid");
    std::printf(header, "format", "file", "bytes", "write ms", "read ms", "solids", "volume, mm3", "valid");

    // Every format must be written, read back and valid for the run to succeed.
    bool allGood = original.valid;
    for (const ExchangeFormat& format : ExchangeFormats()) {
        if (!format.write) continue;
        const bool stl = !std::strcmp(format.name, "STL");
        for (int form = 0; form < (stl ? 2 : 1); ++form) {
            const bool text = form == 1; // STL: binary, then text
            std::string extension = format.extensions;
            // The first of the extensions listed, up to the blank; with no blank, find gives npos
            // and the whole text stays.
            extension = extension.substr(0, extension.find(' '));
            const std::string name = std::string("model") + (stl && text ? "-text." : ".") + extension;
            const std::string path = (dir / name).string();
            const std::string label = std::string(format.name) + (stl ? (text ? " text" : " binary") : "");
            const std::unique_ptr<SafeOutput> output = PrepareOutput("demo", path);
            if (!output) {
                allGood = false;
                continue;
            }
            TerminalProgress progress;
            auto start = std::chrono::steady_clock::now();
            WriteOptions options;
            options.source = "--demo";
            options.target = path;
            options.text = text;
            std::uint32_t bodies = 0;
            const bool ok = format.write(*converter, output->Path(), model, &progress, options, bodies);
            const double writeMs = Milliseconds(start);
            progress.Complete();
            // The order matters: the file is committed to its final name only if the writer
            // answered true and left a file. Unlike convert, the demo does not keep what a failed
            // writer left.
            if (!ok || !std::filesystem::exists(output->Path()) || !CommitOutput("demo", *output)) {
                std::printf("%-12s %-22s %s\n", label.c_str(), name.c_str(),
                            "not written: the writer failed");
                allGood = false;
                continue;
            }
            const auto bytes = static_cast<std::uintmax_t>(std::filesystem::file_size(path));
            char readMs[32] = "-";
            Summary back;
            bool readOk = false;
            // Restarted so that the read time leaves out writing; it does include summing up the
            // model or checking the mesh.
            start = std::chrono::steady_clock::now();
            if (stl) {
                // A mesh is judged by volume alone. The allowed difference is area times
                // deflection: 60000 mm2 at 0.1 mm would allow 6000 mm3.
                Mesh mesh;
                readOk = ReadStlMesh(path, mesh);
                back.solids = mesh.facets;
                back.volume = mesh.volume;
                // The mesh lies within the deflection of the surface.
                back.valid = readOk && std::fabs(mesh.volume - original.volume) <=
                                           original.area * DefaultDeflection(model);
            } else if (format.read) {
                Model read;
                readOk = format.read(*converter, path, read, &progress);
                if (readOk) back = Summarize(read);
            }
            if (readOk) std::snprintf(readMs, sizeof readMs, "%.1f", Milliseconds(start));
            // A format without a reader leaves readOk false and so fails the run too. For formats
            // other than STL the volume is only printed; what counts is that the solids read back
            // are valid.
            allGood = allGood && readOk && back.valid;
            if (readOk)
                std::printf(row, label.c_str(), name.c_str(), bytes, writeMs, readMs, back.solids,
                            back.volume, back.valid ? "yes" : "no");
            else
                std::printf("%-12s %-22s %10ju %9.1f %s\n", label.c_str(), name.c_str(), bytes, writeMs,
                            format.read ? "read back failed"
                                        : "not read: the format is not read in this build");
        }
    }
    std::printf("\nSTL rows count facets in the solids column; files are in %s\n", dir.c_str());
    return allGood ? exitSuccess : exitFailed;
}
