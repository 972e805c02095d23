// velmar print DOC... [-o OUT]: every sheet of every document is placed on sheets of the printer's
// paper, one document after another, and printed through libprintout's print job: to the printer
// (its port spools into the store), to a printer file (.pdf) or to a picture (.emf, .wmf).
// velmar print --text DOC: a text document printed page by page from its editor window through the
// text-document print dialog, answered from the options.
#include "host/PrintCommand.h"

#include "host/CommandLine.h"
#include "host/SafeOutput.h"
#include "host/TerminalProgress.h"
#include "hostapi/kernel/Math3D.h"
#include "hostapi/owl/TDialog.h"
#include "hostapi/platform/KeyFile.h"
#include "hostapi/platform/MessageBox.h"
#include "hostapi/platform/Profile.h"
#include "hostapi/platform/Text.h"
#include "hostapi/textkit/ApTextEdit.h"
#include "hostapi/win/CommDlg.h"
#include "hostapi/win/SyVars.h"
#include "printout/GrPrinter.h"
#include "printout/MultiPagePrnDialog.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

struct PrintOptions {
    std::vector<std::string> files;
    std::string output;
    std::string printer;
    int copies = 1;
    bool noCollate = false;
    bool list = false;
    std::string add;
    std::string driver = "velmarpdf";
    std::string port = "LPT1:";
    std::string page = "210x297";
    int dpi = 300;
    int bands = 0;
    bool makeDefault = false;
    bool text = false;
    std::string pages;
    std::string parity = "all";
    std::string scale;
    bool fit = false;
    std::string origin;
    bool black = false;
    bool thin = false;
};

bool ParseSize(const std::string& text, double& w, double& h) {
    char* end = nullptr;
    w = std::strtod(text.c_str(), &end);
    if (*end != 'x') return false;
    h = std::strtod(end + 1, &end);
    return !*end && w >= 10 && h >= 10 && w <= 3000 && h <= 3000;
}

int ListPrinters() {
    char names[4096];
    GetProfileStringA("DEVICES", nullptr, "", names, sizeof names);
    char line[256];
    GetProfileStringA("windows", "device", "", line, sizeof line);
    const std::string def = std::string(line).substr(0, std::string(line).find(','));
    if (!*names) std::printf("no printer is installed (add one with velmar print --add-printer NAME)\n");
    for (const char* n = names; *n; n += std::strlen(n) + 1) {
        std::string driver, port;
        velmar::win::PrinterSettings s;
        velmar::win::FindPrinter(n, driver, port, s);
        std::printf("%s%s: %s on %s, %gx%g mm, %dx%d dpi\n", velmar::platform::Cp1251ToUtf8(n).c_str(),
                    def == n ? " (default)" : "", driver.c_str(), port.c_str(), s.pageWidth, s.pageHeight, s.dpiX,
                    s.dpiY);
    }
    return 0;
}

int AddPrinter(const PrintOptions& o) {
    velmar::win::PrinterSettings s;
    if (!ParseSize(o.page, s.pageWidth, s.pageHeight)) {
        std::fprintf(stderr, "velmar print: --page %s: give the paper as WxH millimetres, e.g. 210x297\n", o.page.c_str());
        return 2;
    }
    s.dpiX = s.dpiY = o.dpi;
    s.bands = o.bands;
    const std::string name = velmar::platform::Utf8ToCp1251(o.add);
    if (!velmar::win::InstallPrinter(name, o.driver, o.port, s) ||
        (o.makeDefault && !velmar::win::SetDefaultPrinter(name))) {
        std::fprintf(stderr, "velmar print: the printer store %s cannot be written; printer %s not added\n",
                     velmar::platform::StoreFolder().c_str(), o.add.c_str());
        return 1;
    }
    std::printf("printer %s added%s\n", o.add.c_str(), o.makeDefault ? " as the default one" : "");
    return 0;
}

// Without any printer installed, a job into a file is printed on the printer defaults (A4
// upright, 300 dpi, a raster printer), installed for this run only in a private copy of the store:
// the user's store keeps no printer that the user did not add.
class DefaultPrinterStore {
public:
    ~DefaultPrinterStore() {
        if (folder_.empty()) return;
        velmar::platform::SetStoreFolder({});
        std::error_code error;
        std::filesystem::remove_all(folder_, error);
    }
    bool Make() {
        namespace fs = std::filesystem;
        std::error_code error;
        const fs::path store = velmar::platform::StoreFolder();
        for (int attempt = 0; attempt < 100 && folder_.empty(); ++attempt) {
            const fs::path folder =
                fs::temp_directory_path(error) / ("velmar-print-" + std::to_string(getpid()) + "-" + std::to_string(attempt));
            if (fs::create_directory(folder, error)) folder_ = folder;
        }
        if (folder_.empty()) return false;
        // The output options stay the user's.
        fs::copy_file(store / "options.ini", folder_ / "options.ini", error);
        velmar::platform::SetStoreFolder(folder_.string());
        return velmar::win::InstallPrinter(defaultsName, "velmarpdf", "FILE:") &&
               velmar::win::SetDefaultPrinter(defaultsName);
    }
    static constexpr const char* defaultsName = "printer defaults";

private:
    std::filesystem::path folder_;
};

// Chooses the printer asked for in the setup dialog; false with a message when it cannot be had.
// Without a default printer the module would ask for page data that no one is there to type, and
// refuse to print on them: a file is printed on the printer defaults instead.
bool ChoosePrinter(const std::string& name, bool toFile, DefaultPrinterStore& defaults) {
    if (!GrPrinter::HasDefaultPrinter()) {
        if (name.empty() && toFile && defaults.Make()) {
            std::fprintf(stderr, "velmar print: no printer is installed; printing on the printer defaults "
                                 "(A4, 300 dpi)\n");
            return true;
        }
        std::fprintf(stderr,
                     "velmar print: no printer is set up; add one with velmar print --add-printer NAME "
                     "--default (velmar print --printers lists them), or print into a file with -o\n");
        return false;
    }
    if (name.empty()) return true;
    velmar::platform::QueueMessageBoxAnswers({IDOK});
    velmar::win::QueuePrintDialogAnswer({true, velmar::platform::Utf8ToCp1251(name)});
    return GrPrinter::Setup() == 1;
}

// Prints the last finished job's output (named as the user named it where given), pages and device.
void ReportJob(const std::string& output) {
    const velmar::win::PrintedJob& job = velmar::win::PrintedJobs().back();
    std::printf("%s: %d page%s on %s\n", output.empty() ? job.output.c_str() : output.c_str(), job.pages,
                job.pages == 1 ? "" : "s", velmar::platform::Cp1251ToUtf8(job.device).c_str());
}

// The output of -o, made before the documents are read; null with nothing asked for.
bool PrepareFileOutput(const std::string& target, std::unique_ptr<SafeOutput>& output) {
    if (target.empty()) return true;
    output = PrepareOutput("print", target);
    return output != nullptr;
}

// A text document through its editor's print dialog, the user's answers taken from the options.
int PrintText(const PrintOptions& o) {
    if (o.files.size() != 1) {
        std::fprintf(stderr, "velmar print: --text prints one text document\n");
        return 2;
    }
    if (!o.output.empty() && std::filesystem::path(o.output).extension() != ".pdf") {
        std::fprintf(stderr, "velmar print: %s: a text document is printed into a printer file (.pdf)\n",
                     o.output.c_str());
        return 2;
    }
    std::unique_ptr<SafeOutput> output;
    if (!PrepareFileOutput(o.output, output)) return exitFailed;
    if (!CheckInput("print", o.files[0])) return exitFailed;
    std::string error;
    std::unique_ptr<VelmarDocument> doc = ReadDocument(o.files[0], error);
    if (!doc) {
        std::fprintf(stderr, "velmar print: %s\n", error.c_str());
        return exitFailed;
    }
    std::unique_ptr<TextDocument> text(dynamic_cast<TextDocument*>(doc.get()));
    if (!text) {
        std::fprintf(stderr, "velmar print: %s is no text document\n", o.files[0].c_str());
        return 2;
    }
    doc.release();
    DefaultPrinterStore defaults;
    if (!ChoosePrinter(o.printer, !o.output.empty(), defaults)) return 1;
    TerminalProgress progress;
    progress.Start(int(text->pages.size()), 1, "Printing");
    ApTextEdit editor(nullptr, std::move(text));
    editor.Create();

    bool answered = true;
    velmar::owl::QueueDialogScript([&](velmar::owl::DialogUser& u) {
        const auto act = [&](bool done, const char* what) {
            if (!done) std::fprintf(stderr, "velmar print: the print dialog does not take %s\n", what);
            answered = answered && done;
        };
        if (!o.pages.empty()) act(u.Tick(112) && u.Type(113, o.pages), "--pages");
        act(u.Select(115, o.parity == "odd" ? 1 : o.parity == "even" ? 2 : 0), "--parity");
        if (o.fit) act(u.Press(108), "--fit");
        if (!o.scale.empty()) act(u.Type(107, o.scale), "--scale");
        if (!o.origin.empty()) {
            const std::size_t comma = o.origin.find(',');
            act(comma != std::string::npos && u.Type(120, o.origin.substr(0, comma)) &&
                    u.Type(121, o.origin.substr(comma + 1)),
                "--origin X,Y");
        }
        if (o.black) act(u.Tick(205, false), "--black");
        if (o.thin) act(u.Tick(212), "--thin");
        act(u.Type(209, std::to_string(o.copies)), "--copies");
        if (o.noCollate) act(u.Tick(211, false), "--no-collate");
        if (output) {
            u.Tick(201);
            act(u.Type(203, output->Path()), "-o");
        }
        if (answered) u.Press(IDOK);
        if (!u.Dialog().HasEnded()) {
            answered = false;
            u.Close();
        }
    });
    velmar::win::ClearPrintedJobs();
    PRINTTXTDOCUMENT(&editor);
    progress.Step(int(editor.GetPageCount()));
    progress.Finish();
    if (!answered || velmar::win::PrintedJobs().empty()) {
        std::fprintf(stderr, "velmar print: nothing was printed\n");
        return exitFailed;
    }
    if (output && !CommitOutput("print", *output)) return exitFailed;
    ReportJob(o.output);
    return exitSuccess;
}

// One record per document sheet, each starting on a column of sheets of its own, and `between`
// columns left free after each.
void PlaceRecords(SArray<DocInfo>& records, std::vector<std::unique_ptr<VelmarDocument>>& docs, double pw,
                  int between) {
    double x = 0;
    for (auto& doc : docs)
        for (int s = 0; s < doc->DocSheetCount(); ++s) {
            MbRect r = doc->SheetRect(s);
            DocInfo* rec = new (records.AddEmpty())
                DocInfo(doc.get(), nullptr, s, r, 1.0, nullptr, nullptr, false, doc->DocFirstSheet());
            rec->x = x;
            x += (std::max(1.0, std::ceil(r.GetWidth() / pw - 1e-9)) + between) * pw;
        }
}

// The job draws a record on every sheet it meets, also one it only touches along an edge: a
// sheet's frame on a page boundary would come out on the next page too. Every sheet that no
// record covers beyond its edges is switched off, the free columns between records among them.
void SwitchOffSheetsHoldingNothing(PrView& layout) {
    const double pw = layout.pageWidth, ph = layout.pageHeight, d = ObjsOpt::opt.sheetOffset;
    for (unsigned row = 0; row < layout.sheetMap.rows; ++row)
        for (unsigned col = 0; col < layout.sheetMap.cols; ++col) {
            const MbRect sheet(col * pw, row * ph - d, (col + 1) * pw, (row + 1) * ph - d);
            bool held = false;
            for (uint32_t i = 0; i < layout.docs.count && !held; ++i) {
                const MbRect r = layout.docs[i].placedRect();
                held = std::max(r.x1, sheet.x1) < std::min(r.x2, sheet.x2) - Math::LengthEps &&
                       std::max(r.y1, sheet.y1) < std::min(r.y2, sheet.y2) - Math::LengthEps;
            }
            if (!held) layout.sheetMap.set(col, row, 1);
        }
}

} // namespace

int RunPrint(int argc, char** argv) {
    CLI::App app("Print documents through the printing module. Every sheet of every document goes on sheets of the "
                 "printer's paper (a sheet larger than the paper takes several); the job prints them sheet by sheet "
                 "and band by band. Without -o the job goes to the printer, whose port spools into the store "
                 "folder ($VELMAR_HOME/spool); with -o it becomes a printer file (.pdf) or a picture of all the "
                 "documents (.emf, .wmf). Printers are kept in the store's profile: --add-printer adds one.",
                 "velmar print");
    PrintOptions o;
    app.add_option("FILES", o.files, "documents in the velmar text format");
    app.add_option("-o,--output", o.output, "write a printer file (.pdf) or a picture (.emf, .wmf)");
    app.add_option("--printer", o.printer, "print on this printer instead of the current one");
    app.add_option("--copies", o.copies, "number of copies")->check(CLI::Range(1, 999));
    app.add_flag("--no-collate", o.noCollate, "let the driver make the copies, page by page");
    app.add_flag("--printers", o.list, "list the printers of the store");
    app.add_option("--add-printer", o.add, "add a printer to the store (with --driver, --port, --page, --dpi)");
    app.add_option("--driver", o.driver, "velmarpdf (a raster printer) or velmarplot (a pen plotter)")
        ->check(CLI::IsMember({"velmarpdf", "velmarplot"}));
    app.add_option("--port", o.port, "the printer's port, e.g. LPT1: or FILE:");
    app.add_option("--page", o.page, "the printer's paper in mm, e.g. 210x297");
    app.add_option("--dpi", o.dpi, "the printer's resolution")->check(CLI::Range(minDpi, maxDpi));
    app.add_option("--bands", o.bands, "bands the printer takes a page in (0: whole pages)")->check(CLI::Range(0, 64));
    app.add_flag("--default", o.makeDefault, "make the added printer the default one");
    app.add_flag("--text", o.text, "print one text document page by page through its print dialog (with --pages, "
                                   "--parity, --scale or --fit, --origin, --black, --thin)");
    app.add_option("--pages", o.pages, "text: the pages by their printed numbers, e.g. 1-3,5 (default: all)");
    app.add_option("--parity", o.parity, "text: all, odd or even printed numbers")
        ->check(CLI::IsMember({"all", "odd", "even"}));
    app.add_option("--scale", o.scale, "text: the scale of the pages, 0.01 to 100");
    app.add_flag("--fit", o.fit, "text: the largest scale that puts a page on the paper");
    app.add_option("--origin", o.origin, "text: the page's top left corner X,Y mm right of and above the paper's");
    app.add_flag("--black", o.black, "text: print in black");
    app.add_flag("--thin", o.thin, "text: print every line thin");
    DescribeCommand(app, "velmar print drawing.vdoc -o drawing.pdf");
    int status = 0;
    if (!ParseArguments(app, argc, argv, status)) return status;
    if (o.list) return ListPrinters();
    if (!o.add.empty()) return AddPrinter(o);
    if (o.files.empty()) {
        std::fprintf(stderr, "velmar print: name the documents to print (see velmar print --help)\n");
        return 2;
    }
    if (o.text) return PrintText(o);
    const std::string ext = std::filesystem::path(o.output).extension().string();
    if (!o.output.empty() && ext != ".pdf" && ext != ".emf" && ext != ".wmf") {
        std::fprintf(stderr, "velmar print: %s: the output must end in .pdf, .emf or .wmf\n", o.output.c_str());
        return 2;
    }

    std::unique_ptr<SafeOutput> output;
    if (!PrepareFileOutput(o.output, output)) return exitFailed;
    TerminalProgress progress;
    progress.Start(int(o.files.size()) + 1, 1, "Printing");
    std::vector<std::unique_ptr<VelmarDocument>> docs;
    for (const std::string& file : o.files) {
        if (!CheckInput("print", file)) return exitFailed;
        std::string error;
        docs.push_back(ReadDocument(file, error));
        if (!docs.back()) {
            std::fprintf(stderr, "velmar print: %s\n", error.c_str());
            return 1;
        }
        if (!progress.Step(1)) return exitFailed;
    }

    // The user of the host's dialogs: the printer asked for is chosen in the setup dialog.
    DefaultPrinterStore defaults;
    if (!ChoosePrinter(o.printer, !o.output.empty(), defaults)) return 1;
    GrPrinter* printer = GrPrinter::Get();
    if (!printer) return 1;

    // A picture holds every record whatever the sheets, side by side; pages leave a column free
    // between records, so that no edge of one lies on a page of another.
    const bool picture = ext == ".wmf" || ext == ".emf";
    SArray<DocInfo> records(0, 8);
    PlaceRecords(records, docs, printer->pageWidth, picture ? 0 : 1);
    double pw = printer->pageWidth, ph = printer->pageHeight;
    PrView layout(records, printer->colorType, printer->thinLines, nullptr, &pw, &ph, true);
    for (uint32_t i = 0; i < records.count; ++i) records[i].destroy();
    layout.CalcLayout();
    if (!picture) SwitchOffSheetsHoldingNothing(layout);

    printer->copies = o.copies;
    printer->collate = !o.noCollate;
    printer->outputKind = ext == ".wmf" ? 1 : ext == ".emf" ? 2 : 0;
    printer->toFile = ext == ".pdf";
    velmar::win::ClearPrintedJobs();
    const int printed = GrPrinter::Print(layout, output ? output->Path().c_str() : nullptr, false);
    const bool cancelled = !progress.Step(1);
    progress.Complete();
    if (cancelled) {
        std::fprintf(stderr, "velmar print: cancelled; nothing is written\n");
        return exitFailed;
    }
    if (!printed) {
        std::fprintf(stderr, "velmar print: nothing was printed\n");
        return exitFailed;
    }
    if (output && !CommitOutput("print", *output)) return exitFailed;
    if (!velmar::win::PrintedJobs().empty()) {
        ReportJob(o.output);
    } else {
        std::printf("%s: %zu document%s in one picture\n", o.output.c_str(), docs.size(),
                    docs.size() == 1 ? "" : "s");
    }
    return 0;
}
