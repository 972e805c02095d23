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

int Fail(const char* what, const std::string& path) {
    std::fprintf(stderr, "velmar convert: %s: %s\n", what, path.c_str());
    return 1;
}

} // namespace

int RunConvert(int argc, char** argv) {
    bool text = false;
    std::string in, out;
    for (int i = 0; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--text"))
            text = true;
        else if (in.empty())
            in = argv[i];
        else if (out.empty())
            out = argv[i];
        else
            return Fail("unexpected argument", argv[i]);
    }
    if (in.empty() || out.empty()) {
        std::fprintf(stderr, "usage: velmar convert [--text] IN|--demo OUT\n");
        return 2;
    }
    const ExchangeFormat* format = FindFormat(out);
    if (!format || !format->write) return Fail("no writer for the format of", out);
    IConvertor3D* converter = LoadConverter();
    if (!converter) return 1;

    Model model;
    if (int status = LoadModel(*converter, in, model, "convert")) return status;
    if (model.lumps.count == 0) return Fail("no solid in", in);

    TerminalProgress progress;
    const bool ok = format->write(*converter, out, model, &progress, text);
    if (progress.IsCancelled()) {
        std::fprintf(stderr, "velmar convert: cancelled\n");
        return 130;
    }
    if (!ok || !std::filesystem::exists(out)) return Fail("the writer failed on", out);
    std::printf("%s: %s%s, %u lumps of %zu solids, %ju bytes\n", out.c_str(), format->name,
                !std::strcmp(format->name, "STL") ? (text ? " text" : " binary") : "", model.lumps.count,
                model.DistinctSolids(), static_cast<std::uintmax_t>(std::filesystem::file_size(out)));
    return 0;
}
