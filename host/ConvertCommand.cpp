// velmar convert: reads a model file (or takes the built-in model) and writes it in the format of
// the output's extension through libsolidport's converter object.
#include "host/CommandLine.h"
#include "host/LeftOut.h"
#include "host/ModelCommands.h"
#include "host/ModelExchange.h"
#include "host/SafeOutput.h"
#include "host/TerminalProgress.h"
#include "hostapi/kernel/MbSolid.h"
#include "hostapi/kernel/occt/OcctBridge.h"
#include "hostapi/platform/Text.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

namespace {

// The form the file was written in, after the format's name.
std::string Variant(const ExchangeFormat& format, const WriteOptions& options, double deflection) {
    if (!std::strcmp(format.name, "STL")) {
        char mesh[96];
        std::snprintf(mesh, sizeof mesh, " %s, deflection %.3g mm, angle %.3g deg",
                      options.text ? "text" : "binary", deflection,
                      options.angle > 0 ? options.angle : defaultAngle);
        return mesh;
    }
    if (!std::strcmp(format.name, "IGES"))
        return options.brep ? (options.subfigures ? " B-rep, subfigures" : " B-rep")
                            : (options.subfigures ? " surfaces, subfigures" : " surfaces");
    return "";
}

std::string Plural(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string FormatsTable() {
    std::string table = "Formats by extension (read / written):\n";
    for (const ExchangeFormat& format : ExchangeFormats()) {
        char row[96];
        std::snprintf(row, sizeof row, "  %-10s %-14s %s\n", format.name, format.extensions,
                      format.read && format.write ? "read, written" : (format.write ? "written" : "read"));
        table += row;
    }
    return table;
}

} // namespace

int RunConvert(int argc, char** argv) {
    CLI::App app("Convert a model between formats, chosen by the files' extensions.\n" + FormatsTable(),
                 "velmar convert");
    WriteOptions options;
    std::string in, out, log, unit;
    bool demo = false;
    app.add_flag("--demo", demo, "convert the built-in model (IN left out)");
    app.add_option("IN", in, "the model to read");
    app.add_option("OUT", out, "the file to write; written under a temporary name and renamed when complete");
    app.add_flag("--text", options.text, "STL as text (default: binary)");
    app.add_option(
           "--deflection", options.deflection,
           "STL: how far facets may stray from the surfaces, mm (default: 1/1000 of the model's size)")
        // CLI11's own check of a positive number states its range up to the largest double.
        ->check(CLI::Validator(
            [](std::string& text) {
                double value = 0;
                return CLI::detail::lexical_cast(text, value) && value > 0
                           ? std::string()
                           : "Value " + text + " is not a length above 0 mm";
            },
            "MM > 0"));
    app.add_option("--angle", options.angle,
                   "STL: the largest angle between neighbouring facets, degrees (default: 15)")
        ->check(CLI::Range(0.1, 90.0));
    app.add_flag("--brep", options.brep, "IGES as manifold solid B-rep (default: trimmed surfaces)");
    app.add_flag("--subfigures", options.subfigures, "IGES: each solid once, placed by subfigure instances");
    AddLogOption(app, log);
    AddUnitOption(app, unit);
    DescribeCommand(app, "velmar convert --deflection 0.05 part.stp part.stl");
    int status = 0;
    if (!ParseArguments(app, argc, argv, status)) return status;
    if (demo) {
        if (!out.empty()) {
            std::fprintf(stderr, "velmar convert: give OUT only with --demo\n");
            return exitUsage;
        }
        out = in;
        in = "--demo";
    }
    if (in.empty() || out.empty()) {
        std::fprintf(stderr,
                     "velmar convert: give IN and OUT, or --demo and OUT (see velmar convert --help)\n");
        return exitUsage;
    }
    const ExchangeFormat* format = FindFormat(out);
    if (!format || !format->write) {
        std::fprintf(stderr, "velmar convert: %s: no writer for its format (see velmar convert --help)\n",
                     out.c_str());
        return exitUsage;
    }
    // An option of another format's writer would be dropped without a word.
    const bool stl = !std::strcmp(format->name, "STL"), iges = !std::strcmp(format->name, "IGES");
    if (!stl && (options.text || options.deflection > 0 || options.angle > 0)) {
        std::fprintf(stderr, "velmar convert: --text, --deflection and --angle are for STL output, not %s\n",
                     out.c_str());
        return exitUsage;
    }
    if (!iges && (options.brep || options.subfigures)) {
        std::fprintf(stderr, "velmar convert: --brep and --subfigures are for IGES output, not %s\n",
                     out.c_str());
        return exitUsage;
    }
    if (in != "--demo" && !FindReader("convert", in)) return exitUsage;
    // The output replaces its target only when complete, but a target that is the input itself
    // would lose the model it came from.
    std::error_code same;
    if (in != "--demo" && std::filesystem::equivalent(in, out, same)) {
        std::fprintf(stderr, "velmar convert: %s and %s are one file: the output would replace its input\n",
                     in.c_str(), out.c_str());
        return exitUsage;
    }
    options.source = in;
    options.target = out;
    // An output that cannot be written is told before the model is read.
    const std::unique_ptr<SafeOutput> output = PrepareOutput("convert", out);
    if (!output) return exitFailed;
    IConvertor3D* converter = LoadConverter();
    if (!converter) return exitFailed;

    Model model;
    FileLooks looks;
    const LoadResult loaded = LoadModel(*converter, in, model, "convert", log, unit, &looks);
    if (loaded == LoadResult::failed || loaded == LoadResult::noReader) return exitFailed;
    const bool geometryLeftOut = in != "--demo" && TellNotRead("convert", in, looks.contents, model);
    // An invalid solid goes to the writer all the same, and the run fails. The mesh of STL output is
    // made on the shapes the check converted.
    std::optional<OcctBridge::KeptShapes> kept;
    if (stl) kept.emplace();
    const SolidsChecked checked = CheckSolids(model, in, "convert", "it goes to the writer all the same");
    if (checked == SolidsChecked::cancelled) {
        std::fprintf(stderr, "velmar convert: cancelled; %s is not written\n", out.c_str());
        return exitFailed;
    }
    const bool allValid = checked == SolidsChecked::valid;

    if (stl && options.deflection <= 0) options.deflection = DefaultDeflection(model);
    TerminalProgress progress(std::string("writing ") + format->name);
    std::uint32_t bodies = 0;
    const bool ok = format->write(*converter, output->Path(), model, &progress, options, bodies);
    progress.Complete();
    if (progress.IsCancelled()) {
        std::fprintf(stderr, "velmar convert: cancelled; %s is not written\n", out.c_str());
        return exitFailed;
    }
    // A writer that answers false may still have written what it could: the file is kept and the
    // run fails.
    if (!std::filesystem::exists(output->Path())) {
        std::fprintf(stderr, "velmar convert: %s: the %s writer failed; %s is not written\n", in.c_str(),
                     format->name, out.c_str());
        return exitFailed;
    }
    if (!ok) std::fprintf(stderr, "velmar convert: %s is written but incomplete\n", out.c_str());
    if (!CommitOutput("convert", *output)) return exitFailed;
    TellNotWritten("convert", model, *format);
    if (iges && velmar::platform::AsciiName(out) != out)
        std::fprintf(stderr,
                     "velmar convert: warning: %s: an IGES file's strings are ASCII: its Global section "
                     "names the file as \"%s\"\n",
                     out.c_str(), velmar::platform::AsciiName(out).c_str());
    // A model without a structure of its own is named in a STEP file after the file, in the
    // system's code page.
    const std::string stem = std::filesystem::path(out).stem().string();
    if (!std::strcmp(format->name, "STEP") && !model.structure && !velmar::platform::KeptInCp1251(stem))
        std::fprintf(stderr,
                     "velmar convert: warning: %s: its product is named \"%s\": code page 1251, the "
                     "system's, has no form for some letters of %s\n",
                     out.c_str(), velmar::platform::Cp1251ToUtf8(ModelName(out)).c_str(), stem.c_str());
    // The bodies the file holds, of all that were read where some are left out; the distinct ones
    // by kind, as info tells them: solids, and surface models (open bodies) where there are any.
    std::set<const MbSolid*> distinct[2];
    for (std::uint32_t i = 0; i < model.lumps.count; ++i)
        if (const MbSolid* solid = model.lumps[i].solid) distinct[IsOpenBody(*solid)].insert(solid);
    std::string counts = bodies == model.lumps.count
                             ? Plural(bodies, "body", "bodies")
                             : std::to_string(bodies) + " of " + Plural(model.lumps.count, "body", "bodies");
    if (bodies == model.lumps.count && (!distinct[0].empty() || distinct[1].empty()))
        counts += ", " + Plural(distinct[0].size(), "distinct solid", "distinct solids");
    if (bodies == model.lumps.count && !distinct[1].empty())
        counts += ", " + Plural(distinct[1].size(), "distinct surface model", "distinct surface models");
    std::printf("%s: %s%s, %s, %ju bytes\n", out.c_str(), format->name,
                Variant(*format, options, options.deflection).c_str(), counts.c_str(),
                static_cast<std::uintmax_t>(std::filesystem::file_size(out)));
    return ok && allValid && !geometryLeftOut && loaded == LoadResult::loaded ? exitSuccess : exitFailed;
}
