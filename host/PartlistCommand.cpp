#include "host/PartlistCommand.h"

#include "host/CommandLine.h"
#include "hostapi/docs/DocFiles.h"
#include "hostapi/docs/ModelOperations.h"
#include "hostapi/docs/SpcDocument.h"
#include "hostapi/owl/ItFrame.h"
#include "hostapi/owl/Messages.h"
#include "hostapi/platform/MessageBox.h"
#include "hostapi/platform/Text.h"
#include "partlist/documents/DocSpcDescriptionEditor.h"
#include "partlist/documents/SpcBlindArr.h"
#include "partlist/documents/SpcDocumentEditor.h"
#include "partlist/partlist.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char* const description =
    "Open the parts list FILE as the host does: the lines are read from the parts-list descriptions of the "
    "linked drawing sheets and 3D models, the table is printed, and the parts list is saved, which writes it "
    "back into those documents (their owner, the values of their lines, positions). Documents are in the "
    "text format of DocumentFormat.md.";

// The host's main frame: linked 3D model documents are opened, saved and closed by it.
class HostFrame : public ItFrame {
public:
    HostFrame() : ItFrame(nullptr, "velmar", new TMDIClient()) {}

protected:
    LRESULT DefaultProcessing(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == WM_HOST_MODELOPERATION) return models_.Serve(unsigned(wParam), reinterpret_cast<const void*>(lParam));
        return ItFrame::DefaultProcessing(msg, wParam, lParam);
    }

private:
    ModelDocumentService models_;
};

struct Options {
    std::string file;
    std::vector<std::string> links;
    std::string library;
    double number = 0;
    int mode = 1;
    bool positions = false, yes = false, dryRun = false;
};

// A new parts list of the style linked to the drawings.
bool MakeNew(const Options& o) {
    if (o.library.empty() || o.number == 0) {
        std::fprintf(stderr, "velmar partlist: %s does not exist; a new parts list needs --style\n", o.file.c_str());
        return false;
    }
    SpcDocument doc;
    doc.description.SetStyle(velmar::platform::Utf8ToCp1251(o.library), o.number);
    doc.description.syncMode = o.mode;
    if (!WriteDocument(doc, o.file)) {
        std::fprintf(stderr, "velmar partlist: cannot write %s\n", o.file.c_str());
        return false;
    }
    return true;
}

void PrintTable(const SpcDocument& doc) {
    for (const std::string& row : doc.TableRows()) std::printf("%s\n", velmar::platform::Cp1251ToUtf8(row).c_str());
}

} // namespace

int RunPartlist(int argc, char** argv) {
    CLI::App app(description, "velmar partlist");
    Options o;
    std::vector<std::string> links, style;
    app.add_option("FILE", o.file, "the parts list (made when it does not exist; a new one needs --style)")
        ->required();
    app.add_option("--link", links, "link a further drawing (repeatable)");
    app.add_option("--style", style, "the style library's name and the style number of a new parts list")
        ->expected(2);
    app.add_option("--mode", o.mode, "the synchronisation mode of a new parts list (default: 1)")
        ->check(CLI::Range(0, 2));
    app.add_flag("--positions", o.positions, "number the positions again, in table order");
    app.add_flag("--yes", o.yes,
                 "answer the questions (repair a link, drop a sheet) Yes; else they are answered No");
    app.add_flag("--dry-run", o.dryRun, "print the table without saving anything");
    DescribeCommand(app, "velmar partlist list.vdoc --style eskd.lyt 1 --link assembly.vdoc");
    int status = 0;
    if (!ParseArguments(app, argc, argv, status)) return status;
    o.file = FullFileName(o.file.c_str());
    for (const std::string& link : links) o.links.push_back(FullFileName(link.c_str()));
    if (style.size() == 2) o.library = style[0], o.number = std::atof(style[1].c_str());
    if (!IsFileExist(o.file.c_str()) && !MakeNew(o)) return 1;

    // The host: a main frame whose questions the user answered beforehand.
    velmar::platform::SetMessageBoxAnswerer([yes = o.yes](const velmar::platform::MessageBoxRecord& box) {
        return (box.style & MB_TYPEMASK) == MB_YESNO ? (yes ? IDYES : IDNO) : IDOK;
    });
    auto* main = new HostFrame;
    GetApplicationObject()->SetMainWindow(main);
    main->Create();

    status = 1;
    SpcDocument* doc = EDITSPECIFICATIONDOCUMENT(o.file.data(), o.dryRun, false, false);
    if (!doc) {
        std::fprintf(stderr, "velmar partlist: %s was not opened\n", o.file.c_str());
    } else {
        SpcDocumentEditor* companion = SpcBlindArr::GetSpcDocumentEditor(*doc);
        bool linked = true;
        for (const std::string& drawing : o.links)
            if (!companion->descriptionEditor->AddSheet(drawing.c_str(), 0, false)) {
                std::fprintf(stderr, "velmar partlist: %s was not linked\n", drawing.c_str());
                linked = false;
            }
        if (!o.links.empty()) doc->description.objectsChanged = true;
        if (o.positions && doc->description.CalcPositions()) doc->description.positionsChanged = true;
        doc->description.Sort();
        PrintTable(*doc);
        const bool saved = o.dryRun || SAVESPCDOCUMENTBYNAME(o.file.c_str());
        if (!saved) std::fprintf(stderr, "velmar partlist: %s was not saved\n", o.file.c_str());
        CLOSESPECIFICATIONFILEDOCUMENT(o.file.c_str());
        status = saved && linked ? 0 : 1;
    }
    SPECIFICATIONIDLEACTION(true);
    GetApplicationObject()->SetMainWindow(nullptr);
    delete main;
    velmar::platform::SetMessageBoxAnswerer({});
    return status;
}
