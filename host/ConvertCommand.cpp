// velmar convert: reads a model file (or takes the built-in model) and writes it in the format of
// the output's extension through libsolidport's converter object.
#include "host/ModelCommands.h"
#include "host/ModelExchange.h"
#include "host/TerminalProgress.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

// The form the file was written in, after the format's name.
const char* Variant(const ExchangeFormat& format, const WriteOptions& options) {
    if (!std::strcmp(format.name, "STL")) return options.text ? " text" : " binary";
    if (!std::strcmp(format.name, "IGES"))
        return options.brep ? (options.subfigures ? " B-rep, subfigures" : " B-rep")
                            : (options.subfigures ? " surfaces, subfigures" : " surfaces");
    return "";
}

int Fail(const char* what, const std::string& path) {
    std::fprintf(stderr, "velmar convert: %s: %s\n", what, path.c_str());
    return 1;
}

const char* usage = "usage: velmar convert [--text] [--brep] [--subfigures] IN|--demo OUT\n"
                    "  --text        STL as text rather than binary\n"
                    "  --brep        IGES as manifold solid B-rep objects rather than trimmed surfaces\n"
                    "  --subfigures  IGES: each solid once, placed by subfigure instances\n";

} // namespace

int RunConvert(int argc, char** argv) {
    WriteOptions options;
    std::string in, out;
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::printf("%s", usage);
            // The formats come from the host's table: OUT's extension picks the writer.
            std::printf("formats by extension (read / written):\n");
            for (const ExchangeFormat& format : ExchangeFormats())
                std::printf("  %-10s %-14s %s\n", format.name, format.extensions,
                            format.read && format.write ? "read, written" : (format.write ? "written" : "read"));
            return 0;
        }
        if (arg == "--text")
            options.text = true;
        else if (arg == "--brep")
            options.brep = true;
        else if (arg == "--subfigures")
            options.subfigures = true;
        else if (in.empty())
            in = arg;
        else if (out.empty())
            out = arg;
        else
            return Fail("unexpected argument", arg);
    }
    if (in.empty() || out.empty()) {
        std::fprintf(stderr, "%s", usage);
        return 2;
    }
    const ExchangeFormat* format = FindFormat(out);
    if (!format || !format->write) return Fail("no writer for the format of", out);
    IConvertor3D* converter = LoadConverter();
    if (!converter) return 1;

    Model model;
    const int loaded = LoadModel(*converter, in, model, "convert");
    if (loaded != 0 && loaded != partialImportStatus) return loaded;
    if (model.lumps.count == 0) return Fail("no solid in", in);

    TerminalProgress progress;
    const bool ok = format->write(*converter, out, model, &progress, options);
    if (progress.IsCancelled()) {
        std::fprintf(stderr, "velmar convert: cancelled\n");
        return 130;
    }
    if (!ok || !std::filesystem::exists(out)) return Fail("the writer failed on", out);
    std::printf("%s: %s%s, %u lumps of %zu solids, %ju bytes\n", out.c_str(), format->name,
                Variant(*format, options), model.lumps.count,
                model.DistinctSolids(), static_cast<std::uintmax_t>(std::filesystem::file_size(out)));
    return loaded;
}
