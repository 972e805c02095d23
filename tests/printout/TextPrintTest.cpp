// Printing text documents from the editor window: the print dialog worked by a scripted user, and
// the pages of the job read back from its PDF by poppler (which pages, in which order, where and how
// large their text is).
#include "printout/MultiPagePrnDialog.h"

#include "PrintoutFixture.h"
#include "hostapi/owl/Clipboard.h"
#include "hostapi/owl/FileDialog.h"
#include "hostapi/owl/Messages.h"
#include "hostapi/textkit/ApTextEdit.h"

#include <gtest/gtest.h>

#include <map>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include <unistd.h>

namespace {

using velmar::owl::DialogUser;
using velmar::owl::QueueDialogScript;
using velmar::test::Output;

// The host's main window, keeping the commands it is sent.
class MainWindow : public TWindow {
public:
    MainWindow() : TWindow(nullptr, "main") {}
    std::vector<unsigned> commands;

protected:
    LRESULT DefaultProcessing(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == WM_COMMAND) commands.push_back(unsigned(LOWORD(wParam)));
        return TWindow::DefaultProcessing(msg, wParam, lParam);
    }
};

// An editor whose document uses TrueType text.
class TrueTypeEditor : public ApTextEdit {
public:
    using ApTextEdit::ApTextEdit;
    int GetVectorProblems(int, int, int) const override { return 1; }
};

// Where a word stands on the pages of a PDF: its page (from 1) and box, in points from the page's
// top left corner.
struct Word {
    int page;
    std::string text;
    double xMin, yMin, xMax, yMax;
};

class TextPrintTest : public velmar::test::PrintoutFixture {
protected:
    std::unique_ptr<MainWindow> main;

    void SetUp() override {
        PrintoutFixture::SetUp();
        velmar::owl::ResetFileDialogs();
        main = std::make_unique<MainWindow>();
        GetApplicationObject()->SetMainWindow(main.get());
        main->Create();
    }
    void TearDown() override {
        main.reset();
        velmar::owl::ResetFileDialogs();
        PrintoutFixture::TearDown();
    }

    // A printer of 100 x 50 mm at 254 dpi (0.1 mm a dot), the default one.
    static void InstallSmall(velmar::win::PrinterSettings s = {100, 50, 254, 254}, const char* driver = "velmarpdf",
                             const char* port = "LPT1:") {
        InstallOffice(s, driver, port);
    }

    // A text document of pages w x h, page i holding the line "Page<i+1>".
    template <class Window = ApTextEdit>
    std::unique_ptr<Window> Editor(int pages, int first = 1, double w = 80, double h = 40) {
        auto doc = std::make_unique<TextDocument>();
        doc->name = "notes";
        doc->fileName = Path("notes.vdoc");
        doc->firstSheet = first;
        doc->pageWidth = w, doc->pageHeight = h;
        for (int i = 1; i <= pages; ++i) doc->pages.push_back({"Page" + std::to_string(i)});
        auto editor = std::make_unique<Window>(main.get(), std::move(doc));
        editor->Create();
        return editor;
    }

    // Runs the print entry with the user's settings, then output to the file out and OK.
    void Print(ApTextEdit& editor, const std::string& out, std::function<void(DialogUser&)> settings) {
        QueueDialogScript([&](DialogUser& u) {
            settings(u);
            EXPECT_TRUE(u.Tick(201));
            EXPECT_TRUE(u.Type(203, out));
            EXPECT_TRUE(u.Press(IDOK));
        });
        PRINTTXTDOCUMENT(&editor);
    }

    static std::vector<std::string> Labels(const std::string& pdf) {
        return velmar::test::PdfWords(pdf, "Page[0-9]+");
    }
    static int Pages(const std::string& pdf) { return velmar::test::PdfPages(pdf); }
    static std::vector<Word> Words(const std::string& pdf) {
        std::istringstream in(Output("pdftotext -bbox '" + pdf + "' - 2>/dev/null"));
        std::vector<Word> words;
        const std::regex page("<page "), word(
            R"re(<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" yMax="([-0-9.]+)">([^<]*)</word>)re");
        int n = 0;
        std::smatch m;
        for (std::string line; std::getline(in, line);) {
            if (std::regex_search(line, page)) ++n;
            if (std::regex_search(line, m, word))
                words.push_back({n, m[5], std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4])});
        }
        return words;
    }
};

TEST_F(TextPrintTest, PagesComeFromTheRangeTheParityAndTheCopies) {
    struct Case {
        const char* what;
        int first;
        int copies;
        std::function<void(DialogUser&)> settings;
        std::vector<std::string> labels;
    } cases[] = {
        {"all", 1, 1, [](DialogUser&) {}, {"Page1", "Page2", "Page3", "Page4", "Page5", "Page6"}},
        {"list 3-1, 5, 9", 1, 1, [](DialogUser& u) { u.Tick(112), u.Type(113, "3-1, 5, 9"); },
         {"Page1", "Page2", "Page3", "Page5"}},
        {"list x, 2", 1, 1, [](DialogUser& u) { u.Tick(112), u.Type(113, "x, 2"); }, {"Page2"}},
        // Clicking into the page list chooses it.
        {"list by focus", 1, 1, [](DialogUser& u) { u.Focus(113), u.Type(113, "5"); }, {"Page5"}},
        {"list 2--4", 1, 1, [](DialogUser& u) { u.Tick(112), u.Type(113, " 2 - - 4"); }, {"Page2", "Page3", "Page4"}},
        // Printed numbers from 5: the odd ones are 5, 7 and 9.
        {"odd from 5", 5, 1, [](DialogUser& u) { u.Select(115, 1); }, {"Page1", "Page3", "Page5"}},
        {"even from 5", 5, 1, [](DialogUser& u) { u.Select(115, 2); }, {"Page2", "Page4", "Page6"}},
        {"list 6-8 from 5, even", 5, 1, [](DialogUser& u) { u.Tick(112), u.Type(113, "6-8"), u.Select(115, 2); },
         {"Page2", "Page4"}},
        {"current page", 1, 1, [](DialogUser& u) { u.Tick(111); }, {"Page4"}},
        {"two copies collated", 1, 2, [](DialogUser& u) { u.Tick(112), u.Type(113, "1,2"); },
         {"Page1", "Page2", "Page1", "Page2"}},
    };
    InstallSmall();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto editor = Editor(6, c.first);
        editor->SetCurrentPage(3);
        const std::string out = Path("pages.pdf");
        std::filesystem::remove(out);
        const int copies = c.copies;
        Print(*editor, out, [&](DialogUser& u) {
            c.settings(u);
            u.Type(209, std::to_string(copies));
        });
        EXPECT_EQ(Labels(out), c.labels);
        EXPECT_EQ(Pages(out), int(c.labels.size()));
    }
    EXPECT_TRUE(velmar::platform::RecordedMessageBoxes().empty());
}

TEST_F(TextPrintTest, ScaleAndOriginPlaceThePageOnThePaper) {
    // The line starts 20 mm from the page's left edge; 1 mm is 72 / 25.4 points.
    InstallSmall();
    const double pt = 72 / 25.4;
    auto editor = Editor(1);
    const auto place = [&](const char* scale, const char* x, const char* y) {
        const std::string out = Path("placed.pdf");
        std::filesystem::remove(out);
        Print(*editor, out, [&](DialogUser& u) {
            u.Type(107, scale);
            u.Type(120, x);
            u.Type(121, y);
        });
        const std::vector<Word> words = Words(out);
        EXPECT_EQ(words.size(), 1u);
        return words.empty() ? Word{} : words[0];
    };
    const Word plain = place("1", "0", "0");
    EXPECT_NEAR(plain.xMin, 20 * pt, 1.0);
    // Origin x moves the page right by that much; origin y moves it up, one dot less (0.1 mm).
    const Word moved = place("1", "10", "-10");
    EXPECT_NEAR(moved.xMin - plain.xMin, 10 * pt, 0.05);
    EXPECT_NEAR(moved.yMin - plain.yMin, 10.1 * pt, 0.05);
    const Word up = place("1", "0", "5");
    EXPECT_NEAR(plain.yMin - up.yMin, 4.9 * pt, 0.05);
    // Half the scale: half the letters, half the distance from the page's corner.
    const Word half = place("0.5", "0", "0");
    EXPECT_NEAR(half.xMin, plain.xMin / 2, 0.5);
    EXPECT_NEAR(half.yMax - half.yMin, (plain.yMax - plain.yMin) / 2, 0.2);
}

TEST_F(TextPrintTest, BandsPutEveryLineInItsPlace) {
    // Four bands of 125 dots, with and without the band query, and a whole-page band drawn in two
    // passes, the page moved down across them: each line comes out where it does without bands.
    const auto words = [&](int bands, bool bandInfo) {
        Reset();
        InstallSmall({100, 50, 254, 254, bands, bandInfo});
        auto doc = Editor(2, 1, 100, 50);
        doc->Document().pages[0] = {"Alpha", "Beta", "Gamma", "Delta", "Epsilon"};
        const std::string out = Path("bands.pdf");
        std::filesystem::remove(out);
        Print(*doc, out, [](DialogUser& u) {
            u.Type(121, "-3");
            u.Type(107, "0.8");
        });
        return Words(out);
    };
    const std::vector<Word> whole = words(0, false);
    ASSERT_EQ(whole.size(), 6u);
    for (const auto& [bands, info] : {std::pair{4, false}, {4, true}, {1, false}}) {
        const std::vector<Word> banded = words(bands, info);
        ASSERT_EQ(banded.size(), whole.size()) << bands << info;
        for (std::size_t i = 0; i < whole.size(); ++i) {
            EXPECT_EQ(banded[i].text, whole[i].text);
            EXPECT_NEAR(banded[i].yMin, whole[i].yMin, 0.01);
        }
    }
}

TEST_F(TextPrintTest, TheDialogShowsTheDeviceAndThePagesAndFitsTheScale) {
    // A 190 x 277 mm printer and a 210 x 297 mm page: 190 / 210 = 0.9047..., cut down.
    InstallSmall({190, 277, 300, 300});
    auto editor = Editor(6, 3, 210, 297);
    editor->SetCurrentPage(-1);
    std::map<int, std::string> shown;
    bool currentEnabled = true;
    QueueDialogScript([&](DialogUser& u) {
        for (int id : {101, 103, 104, 105, 106, 107, 203}) shown[id] = u.Text(id);
        currentEnabled = u.IsEnabled(111);
        EXPECT_TRUE(u.Press(108));
        shown[0] = u.Text(107);
        u.Close();
    });
    PRINTTXTDOCUMENT(editor.get());
    EXPECT_EQ(shown[101], "Office (LPT1:)");
    EXPECT_EQ(shown[103], "190 x 277");
    EXPECT_EQ(shown[104], "210 x 297");
    EXPECT_EQ(shown[105], "6 (3 - 8)");
    EXPECT_EQ(shown[106], "-");
    EXPECT_FALSE(currentEnabled);
    EXPECT_EQ(shown[107], "1.000");
    EXPECT_EQ(shown[203], "");
    EXPECT_EQ(shown[0], "0.904");
    EXPECT_TRUE(velmar::win::PrintedJobs().empty());
}

TEST_F(TextPrintTest, ClosingIsRefusedUntilThePagesAndTheFileAreThere) {
    // Each refusal keeps the dialog open with its message; the user then cancels.
    struct Case {
        const char* what;
        const char* port;
        std::function<void(DialogUser&)> settings;
        unsigned message;
    } cases[] = {
        {"no such page", "LPT1:", [](DialogUser& u) { u.Tick(112), u.Type(113, "9, 0"); }, 7320},
        {"no page at all", "LPT1:", [](DialogUser& u) { u.Tick(112), u.Type(113, "-"); }, 7320},
        {"file output without a name", "LPT1:", [](DialogUser& u) { u.Tick(201), u.Type(203, ""); }, 7311},
        {"a file port without a name", "file:", [](DialogUser& u) { u.Type(203, ""); }, 7311},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        velmar::platform::ClearMessageBoxes();
        InstallSmall({100, 50, 254, 254}, "velmarpdf", c.port);
        auto editor = Editor(3);
        bool open = false;
        QueueDialogScript([&](DialogUser& u) {
            c.settings(u);
            u.Press(IDOK);
            open = !u.Dialog().HasEnded();
            u.Close();
        });
        PRINTTXTDOCUMENT(editor.get());
        EXPECT_TRUE(open);
        EXPECT_EQ(Boxes(c.message), 1);
        EXPECT_EQ(velmar::platform::RecordedMessageBoxes().size(), 1u);
        EXPECT_TRUE(velmar::win::PrintedJobs().empty());
    }
}

TEST_F(TextPrintTest, TheOutputFileIsCheckedBeforeTheDialogCloses) {
    namespace fs = std::filesystem;
    InstallSmall();
    struct Case {
        const char* what;
        std::string file;
        bool exists;
        int answer;
        unsigned asked;
        bool printed;
    } cases[] = {
        {"a new folder, made", Path("new/deeper/out.pdf"), false, IDYES, 7323, true},
        {"a new folder, refused", Path("other/out.pdf"), false, IDNO, 7323, false},
        {"an old file, overwritten", Path("old.pdf"), true, IDYES, 7319, true},
        {"an old file, kept", Path("kept.pdf"), true, IDNO, 7319, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        velmar::platform::ClearMessageBoxes();
        velmar::win::ClearPrintedJobs();
        if (c.exists) std::ofstream(c.file) << "old";
        auto editor = Editor(2);
        velmar::platform::QueueMessageBoxAnswers({c.answer});
        bool open = false;
        QueueDialogScript([&](DialogUser& u) {
            u.Tick(201);
            u.Type(203, c.file);
            u.Press(IDOK);
            open = !u.Dialog().HasEnded();
            if (open) {
                EXPECT_EQ(u.Text(203), c.file);
                u.Close();
            }
        });
        PRINTTXTDOCUMENT(editor.get());
        EXPECT_EQ(Boxes(c.asked), 1);
        EXPECT_EQ(open, !c.printed);
        EXPECT_EQ(fs::exists(c.file), c.printed || c.exists);
        if (c.printed) {
            EXPECT_EQ(Pages(c.file), 2);
        } else if (c.exists) {
            EXPECT_EQ(fs::file_size(c.file), 3u);
        }
    }
    if (geteuid() != 0) {
        // A folder that cannot be written to.
        const std::string locked = Path("locked");
        fs::create_directory(locked);
        fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_FALSE(CheckOutputFile((locked + "/out.pdf").c_str()));
        EXPECT_EQ(Boxes(7322), 1);
        fs::permissions(locked, fs::perms::owner_all);
    }
}

TEST_F(TextPrintTest, TheFileComesFromTheEditTheBrowserOrTheFilePort) {
    // The proposed name is the document's with the print file's extension.
    InstallSmall({100, 50, 254, 254}, "velmarpdf", "file:");
    auto editor = Editor(2);
    std::string proposed, device;
    bool box = true;
    QueueDialogScript([&](DialogUser& u) {
        proposed = u.Text(203);
        device = u.Text(101);
        box = u.Tick(201);
        u.Press(IDOK);
    });
    PRINTTXTDOCUMENT(editor.get());
    EXPECT_EQ(proposed, Path("notes.pdf"));
    EXPECT_EQ(device, "Office (FILE:)");
    EXPECT_FALSE(box);
    EXPECT_EQ(Pages(Path("notes.pdf")), 2);

    // On a printer port: a name typed into the edit turns file output on when the edit is left.
    Reset();
    InstallSmall();
    const std::string typed = Path("typed.pdf");
    QueueDialogScript([&](DialogUser& u) {
        EXPECT_EQ(u.Text(203), "");
        u.Focus(203);
        u.Type(203, typed);
        u.Focus(107);
        device = u.Text(101);
        u.Press(IDOK);
    });
    PRINTTXTDOCUMENT(editor.get());
    EXPECT_EQ(device, "Office (FILE:)");
    EXPECT_EQ(Pages(typed), 2);

    // The browser's name is taken as chosen.
    const std::string chosen = Path("Chosen.PDF");
    velmar::owl::QueueFileDialogAnswer(chosen);
    QueueDialogScript([&](DialogUser& u) {
        u.Press(204);
        EXPECT_EQ(u.Text(203), chosen);
        u.Press(IDOK);
    });
    PRINTTXTDOCUMENT(editor.get());
    ASSERT_EQ(velmar::owl::ProposedFileNames().size(), 1u);
    EXPECT_EQ(velmar::owl::ProposedFileNames()[0], Path("notes.pdf"));
    EXPECT_EQ(Pages(chosen), 2);
}

TEST_F(TextPrintTest, TheDialogFollowsTheDeviceAndKeepsTheOriginOnThePaper) {
    // A 99.6 mm wide page: origin x may be typed up to 100 and is cut to 99.6 at OK.
    InstallSmall({99.6, 50, 254, 254});
    velmar::win::InstallPrinter("Narrow", "velmarpdf", "LPT2:", {60, 30, 254, 254});
    auto editor = Editor(2);
    char file[260] = {};
    bool preview = false;
    {
        MultiPagePrnDialog dialog(main.get(), *editor, file, &preview);
        QueueDialogScript([](DialogUser& u) {
            u.Type(120, "99.9");
            u.Type(121, "-40");
            u.Tick(205, false);
            u.Tick(212);
            u.Press(IDOK);
        });
        ASSERT_EQ(dialog.Execute(), IDOK);
        EXPECT_DOUBLE_EQ(dialog.originX, 99.6);
        EXPECT_DOUBLE_EQ(dialog.originY, -40);
        EXPECT_EQ(dialog.colorType, 0);
        EXPECT_TRUE(dialog.thinLines);
        EXPECT_EQ(std::string(file), "");
    }
    {
        // Another device: its page shown, the origin moved into its smaller range.
        MultiPagePrnDialog dialog(main.get(), *editor, file, &preview);
        velmar::platform::QueueMessageBoxAnswers({IDOK});
        velmar::win::QueuePrintDialogAnswer({true, "Narrow"});
        std::string device, page, x, y;
        QueueDialogScript([&](DialogUser& u) {
            u.Type(120, "90");
            u.Type(121, "45");
            u.Press(102);
            device = u.Text(101), page = u.Text(103), x = u.Text(120), y = u.Text(121);
            u.Press(IDOK);
        });
        ASSERT_EQ(dialog.Execute(), IDOK);
        EXPECT_EQ(device, "Narrow (LPT2:)");
        EXPECT_EQ(page, "60 x 30");
        EXPECT_EQ(x, "60.00");
        EXPECT_EQ(y, "30.00");
        EXPECT_DOUBLE_EQ(dialog.originX, 60);
    }
}

TEST_F(TextPrintTest, OriginsGoThroughTheClipboard) {
    // A value copied with its line end is pasted over the whole of X; part of X copied is pasted
    // over Y, cut from there and pasted back; a digit pasted in place of Y's second; OK reads both.
    InstallSmall();
    auto editor = Editor(2);
    char file[260] = {};
    bool preview = false;
    MultiPagePrnDialog dialog(main.get(), *editor, file, &preview);
    velmar::owl::SetClipboardText("12,5\r\n7\r\n");
    std::string copied, cut;
    QueueDialogScript([&](DialogUser& u) {
        auto* x = dynamic_cast<TEdit*>(u.Dialog().GetControl(120));
        auto* y = dynamic_cast<TEdit*>(u.Dialog().GetControl(121));
        ASSERT_NE(x, nullptr);
        ASSERT_NE(y, nullptr);
        x->SetSelection(0, -1);
        x->Paste();
        EXPECT_EQ(u.Text(120), "12,5");
        x->SetSelection(0, 2);
        x->Copy();
        copied = velmar::owl::ClipboardText();
        y->SetSelection(0, -1);
        y->Paste();
        int start = -1, end = -1;
        y->GetSelection(start, end);
        EXPECT_EQ(start, 2); // after what came in
        EXPECT_EQ(end, 2);
        y->SetSelection(0, -1);
        y->Cut();
        EXPECT_EQ(u.Text(121), "");
        cut = velmar::owl::ClipboardText();
        y->Paste();
        y->SetSelection(1, 2);
        velmar::owl::SetClipboardText("0");
        y->Paste();
        u.Press(IDOK);
    });
    ASSERT_EQ(dialog.Execute(), IDOK);
    EXPECT_EQ(copied, "12");
    EXPECT_EQ(cut, "12");
    EXPECT_DOUBLE_EQ(dialog.originX, 12.5);
    EXPECT_DOUBLE_EQ(dialog.originY, 10);
}

TEST_F(TextPrintTest, PreviewMissingPrinterAndVectorWarnings) {
    // The preview button asks the host's main window for its preview, printing nothing.
    InstallSmall();
    auto editor = Editor(2);
    QueueDialogScript([](DialogUser& u) { u.Press(109); });
    PRINTTXTDOCUMENT(editor.get());
    velmar::owl::PumpMessages();
    EXPECT_EQ(main->commands, std::vector<unsigned>{7140});
    EXPECT_TRUE(velmar::win::PrintedJobs().empty());

    // Without a default printer: message 7301 and no dialog.
    Reset();
    velmar::platform::ClearMessageBoxes();
    velmar::owl::ResetDialogScripts();
    velmar::win::SetDefaultPrinter("");
    PRINTTXTDOCUMENT(editor.get());
    EXPECT_EQ(Boxes(7301), 1);
    EXPECT_EQ(velmar::owl::ExecutedDialogs().size(), 0u);

    // A plotter asks about TrueType text: No ends the job with 32594, Yes prints.
    for (int answer : {IDNO, IDYES}) {
        Reset();
        velmar::platform::ClearMessageBoxes();
        InstallSmall({100, 50, 254, 254}, "velmarplot");
        auto trueType = Editor<TrueTypeEditor>(2);
        velmar::platform::QueueMessageBoxAnswers({answer});
        const std::string out = Path(answer == IDNO ? "refused.pdf" : "plotted.pdf");
        Print(*trueType, out, [](DialogUser&) {});
        EXPECT_EQ(Boxes(7308), 1);
        EXPECT_EQ(Boxes(32594), answer == IDNO ? 1 : 0);
        EXPECT_EQ(std::filesystem::exists(out), answer == IDYES);
    }
}

TEST_F(TextPrintTest, AfterThePreviewChoseAPictureATextDocumentStillGoesToThePrinter) {
    // Ctrl+W in the preview leaves the output kind at EMF; a text document has no layout to put
    // into a picture, so its job is a printer job and the kind returns to the device.
    InstallSmall();
    GrPrinter* p = GrPrinter::Get();
    ASSERT_NE(p, nullptr);
    p->outputKind = 2;
    auto editor = Editor(2);
    const std::string out = Path("after-preview.pdf");
    Print(*editor, out, [](DialogUser&) {});
    ASSERT_EQ(velmar::win::PrintedJobs().size(), 1u);
    EXPECT_EQ(velmar::win::PrintedJobs()[0].device, "Office");
    EXPECT_EQ(Pages(out), 2);
    EXPECT_EQ(Labels(out), (std::vector<std::string>{"Page1", "Page2"}));
    EXPECT_EQ(GrPrinter::Get()->outputKind, 0);
}

} // namespace
