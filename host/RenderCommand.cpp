// velmar render DOC OUT.png|pdf|emf|wmf: each sheet of a document drawn at full size into a
// picture of the sheet, so that a person can look at any document.
#include "host/RenderCommand.h"

#include "host/CommandLine.h"
#include "host/ModelViews.h"
#include "host/SafeOutput.h"
#include "host/TerminalProgress.h"
#include "hostapi/docs/VelmarDocument.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

// OUT for a one-sheet document or a PDF (a page per sheet), OUT with the sheet's number before the
// extension otherwise.
std::string SheetFile(const std::string& out, int sheet, int count) {
    if (count == 1 || std::filesystem::path(out).extension() == ".pdf") return out;
    const std::filesystem::path p(out);
    return (p.parent_path() / (p.stem().string() + "-" + std::to_string(sheet + 1) + p.extension().string())).string();
}

} // namespace

int RunRender(int argc, char** argv) {
    CLI::App app("Draw every sheet of a document at full size: into one PDF with a page per sheet, or into "
                 "one picture per sheet, OUT-1, OUT-2, ... when there are several.",
                 "velmar render");
    std::string in, out;
    int dpi = 96;
    app.add_option("DOC", in, "document in the velmar text format")->required();
    app.add_option("OUT", out, "picture: .png, .pdf, .emf or .wmf")->required();
    app.add_option("--dpi", dpi, "resolution of PNG and PDF pages")->check(CLI::Range(minDpi, maxDpi));
    DescribeCommand(app, "velmar render drawing.vdoc drawing.png");
    int status = 0;
    if (!ParseArguments(app, argc, argv, status)) return status;
    const std::string ext = std::filesystem::path(out).extension().string();
    if (ext != ".png" && ext != ".pdf" && ext != ".emf" && ext != ".wmf") {
        std::fprintf(stderr, "velmar render: %s: the picture must end in .png, .pdf, .emf or .wmf\n", out.c_str());
        return 2;
    }
    // An output that cannot be written is told before the document is read.
    std::unique_ptr<SafeOutput> first = PrepareOutput("render", out);
    if (!first) return exitFailed;
    if (!CheckInput("render", in)) return exitFailed;
    ShowModelViews("render");
    std::string error;
    std::unique_ptr<VelmarDocument> doc = ReadDocument(in, error);
    if (!doc) {
        std::fprintf(stderr, "velmar render: %s\n", error.c_str());
        return 1;
    }
    const int count = doc->DocSheetCount();
    if (count < 1) {
        std::fprintf(stderr, "velmar render: %s has no sheets\n", in.c_str());
        return 1;
    }
    for (int s = 0; s < count; ++s) {
        const MbRect sheet = doc->SheetRect(s);
        if (!CheckPictureSize("render", out, sheet.GetWidth(), sheet.GetHeight(), dpi)) return exitUsage;
    }
    // A model that cannot be shown is drawn as its file's name, and the run fails.
    auto* model = dynamic_cast<ModelDocument*>(doc.get());
    const int done = model && !model->MakePicture() ? exitFailed : exitSuccess;
    TerminalProgress progress;
    progress.Start(count, 1, "drawing sheets");
    if (ext == ".pdf") {
        bool cancelled = false;
        const bool written = RenderDocumentPdf(*doc, first->Path(), dpi, [&](int) {
            cancelled = !progress.Step(1);
            return !cancelled;
        });
        progress.Complete();
        if (cancelled)
            std::fprintf(stderr, "velmar render: cancelled; nothing is written\n");
        else if (!written)
            std::fprintf(stderr, "velmar render: %s: the sheets of %s are not drawn; nothing is written\n",
                         out.c_str(), in.c_str());
        if (!written || !CommitOutput("render", *first)) return exitFailed;
        std::printf("%s\n", out.c_str());
        return done;
    }
    // Every picture can be written before the first is drawn; they appear when all are drawn.
    std::unique_ptr<SafeOutput> output = std::move(first);
    if (count > 1) {
        std::vector<std::string> files;
        for (int s = 0; s < count; ++s) files.push_back(SheetFile(out, s, count));
        output = PrepareOutput("render", files);
        if (!output) return exitFailed;
    }
    for (int s = 0; s < count; ++s) {
        if (!RenderDocumentSheet(*doc, s, output->Path(std::size_t(s)), dpi)) {
            progress.Complete();
            std::fprintf(stderr, "velmar render: %s: sheet %d of %s is not drawn; nothing is written\n",
                         SheetFile(out, s, count).c_str(), s + 1, in.c_str());
            return exitFailed;
        }
        if (!progress.Step(1)) {
            progress.Complete();
            std::fprintf(stderr, "velmar render: cancelled; nothing is written\n");
            return exitFailed;
        }
    }
    progress.Complete();
    if (!CommitOutput("render", *output)) return exitFailed;
    for (int s = 0; s < count; ++s) std::printf("%s\n", SheetFile(out, s, count).c_str());
    return done;
}
