// Print jobs: sheets, bands and copies of a layout on the profile's printers, their PDF pages read
// back by poppler, pictures read back by libemf2svg and libwmf, and the jobs' refusals and
// failure messages.
#include "printout/PrintoutFixture.h"

#include "hostapi/docs/VelmarDocument.h"
#include "hostapi/owl/FileDialog.h"
#include "hostapi/win/GdiFixture.h"
#include "printout/GrAbortDlg.h"
#include "printout/PrintInfo.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>

namespace {

using velmar::owl::DialogUser;
using velmar::owl::QueueDialogScript;
using velmar::test::RunCommand;

// A sheet of 100 x 50 mm that logs where and through which clip it is drawn, and writes its label
// once, in the band that holds the point 2 mm right of and below its top left corner.
struct Draw {
    std::string label;
    RECT clip;
    TPoint corner;
    double scale;
    bool penCache;
};

class Sheet : public VelmarDocument {
public:
    Sheet(std::string l, std::vector<Draw>& log) : label(std::move(l)), log_(&log) {}
    std::string label;

    SysDocumentType DocType() const override { return sdt_Drawing; }
    void DocSheetBounds(int, double& x1, double& y2, double& x2, double& y1, void*) const override {
        x1 = 0, y1 = 0, x2 = 100, y2 = 50;
    }
    unsigned DocDrawKind() const override { return DrawPlain | DrawSelfClip; }
    void DocDrawOnDevice(int, GDC* dc, double s, int, const TPoint* o, void*) override {
        RECT box;
        GetClipBox(dc->GetHDC(), &box);
        log_->push_back({label, box, TPoint(-o->x, -o->y), s, PenCacheEnabled()});
        const int dots = GetDeviceCaps(dc->GetHDC(), LOGPIXELSX) * 2 * 10 / 254;
        const POINT at{-o->x + dots, -o->y + dots};
        if (at.x >= box.left && at.x < box.right && at.y >= box.top && at.y < box.bottom)
            TextOutA(dc->GetHDC(), at.x, at.y, label.c_str(), int(label.size()));
    }

private:
    std::vector<Draw>* log_;
};

class PrintJobTest : public velmar::test::PrintoutFixture {
protected:
    std::vector<Draw> log;
    std::vector<std::unique_ptr<VelmarDocument>> documents;

    void SetUp() override {
        PrintoutFixture::SetUp();
        velmar::owl::ResetFileDialogs();
    }
    void TearDown() override {
        velmar::owl::ResetFileDialogs();
        PrintoutFixture::TearDown();
    }

    // "Office": pages of 100 x 50 mm at 254 dpi, 1000 x 500 dots.
    static void InstallSmall(velmar::win::PrinterSettings s = {100, 50, 254, 254}, const char* driver = "velmarpdf",
                             const char* port = "LPT1:") {
        InstallOffice(s, driver, port);
    }

    // Documents side by side along the bottom row of a grid of 100 x 50 mm sheets, or stacked on
    // the first sheet (the pages of a page list).
    std::unique_ptr<PrView> Layout(std::vector<VelmarDocument*> docs, bool stacked = false) {
        SArray<DocInfo> records(0, 1);
        for (std::size_t i = 0; i < docs.size(); ++i) {
            MbRect r = docs[i]->SheetRect(0);
            DocInfo* rec = new (records.AddEmpty()) DocInfo(docs[i], nullptr, 0, r, 1.0, docs[i]->name.c_str(), nullptr,
                                                            false, 1);
            rec->x = stacked ? 0.0 : 100.0 * double(i);
        }
        double w = 100, h = 50;
        auto view = std::make_unique<PrView>(records, OutObjectColor, false, nullptr, &w, &h, true);
        for (unsigned i = 0; i < records.count; ++i) records[i].destroy();
        view->CalcLayout();
        return view;
    }
    std::unique_ptr<PrView> Sheets(int n, bool stacked = false) {
        std::vector<VelmarDocument*> docs;
        for (int i = 1; i <= n; ++i) {
            documents.push_back(std::make_unique<Sheet>("Sheet" + std::to_string(i), log));
            documents.back()->name = "sheet " + std::to_string(i);
            docs.push_back(documents.back().get());
        }
        return Layout(docs, stacked);
    }
    VelmarDocument* Parsed(const std::string& text) {
        std::string error;
        documents.push_back(ParseDocument(text, error));
        EXPECT_TRUE(documents.back()) << error;
        return documents.back().get();
    }
    // The labels of the pages of a PDF, in order.
    static std::vector<std::string> Labels(const std::string& pdf) {
        return velmar::test::PdfWords(pdf, "Sheet[0-9]|Drawing[A-Z]");
    }
    static int Pages(const std::string& pdf) { return velmar::test::PdfPages(pdf); }
    std::vector<Draw> DrawsOf(const std::string& label) const {
        std::vector<Draw> found;
        for (const Draw& d : log)
            if (d.label == label) found.push_back(d);
        return found;
    }
};

TEST_F(PrintJobTest, SheetsSwitchedOffAreSkippedAndCollatedCopiesFollowEachOther) {
    InstallSmall();
    auto view = Sheets(3);
    ASSERT_EQ(view->sheetMap.cols, 3u);
    view->sheetMap.set(1, 0, 1);
    ASSERT_NE(GrPrinter::Get(), nullptr);
    GrPrinter::Get()->copies = 2;
    const std::string out = Path("job.pdf");
    std::vector<bool>& modeless = GetApplicationObject()->modelessCalls;
    modeless.clear();
    EXPECT_EQ(GrPrinter::Print(*view, out.c_str(), false), 1);
    // The application's modeless windows wait for the job.
    EXPECT_EQ(modeless, (std::vector<bool>{false, true}));
    EXPECT_EQ(Pages(out), 4);
    EXPECT_EQ(Labels(out), (std::vector<std::string>{"Sheet1", "Sheet3", "Sheet1", "Sheet3"}));
    // The documents are drawn with the host's pen cache off; it is on again after the job.
    for (const Draw& d : log) EXPECT_FALSE(d.penCache) << d.label;
    EXPECT_TRUE(PenCacheEnabled());
    // Each sheet shows its own document at the page's corner, clipped to the page.
    const auto first = DrawsOf("Sheet1");
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first[0].corner, TPoint(0, 0));
    EXPECT_EQ(first[0].clip.right, 1000);
    EXPECT_EQ(first[0].clip.bottom, 500);
    ASSERT_EQ(velmar::win::PrintedJobs().size(), 1u);
    EXPECT_EQ(velmar::win::PrintedJobs()[0].document.rfind("ВЕЛМАР 5 -- sheet 1", 0), 0u);
    // The job's settings are used up.
    EXPECT_EQ(GrPrinter::Get()->copies, 1);
    EXPECT_TRUE(GrPrinter::Get()->collate);
    EXPECT_TRUE(velmar::platform::RecordedMessageBoxes().empty());
}

TEST_F(PrintJobTest, CopiesTheDriverMakesComeInPassesOfWhatItAccepts) {
    // 3 copies, not collated, a driver that makes at most 2: a pass of 2, then one of 1.
    InstallSmall({100, 50, 254, 254, 0, false, 2});
    auto view = Sheets(2);
    GrPrinter::Get()->copies = 3;
    GrPrinter::Get()->collate = false;
    const std::string out = Path("copies.pdf");
    EXPECT_EQ(GrPrinter::Print(*view, out.c_str(), false), 1);
    EXPECT_EQ(Labels(out), (std::vector<std::string>{"Sheet1", "Sheet1", "Sheet2", "Sheet2", "Sheet1", "Sheet2"}));
}

TEST_F(PrintJobTest, BandsCoverTheSheetAndAWholePageBandIsDrawnTwice) {
    struct Case {
        int bands;
        bool bandInfo;
        std::vector<LONG> tops; // of the draws of sheet 1, in order
    } cases[] = {
        // Four bands of 125 dots, each drawn once (the first band is not the whole page).
        {4, false, {0, 125, 250, 375}},
        {4, true, {0, 125, 250, 375}},
        // One band that is the whole page: graphics, then text.
        {1, false, {0, 0}},
        {1, true, {0}},
    };
    for (const Case& c : cases) {
        Reset();
        log.clear();
        InstallSmall({100, 50, 254, 254, c.bands, c.bandInfo});
        auto view = Sheets(1);
        const std::string out = Path("bands.pdf");
        ASSERT_EQ(GrPrinter::Print(*view, out.c_str(), false), 1) << c.bands;
        std::vector<LONG> tops;
        for (const Draw& d : DrawsOf("Sheet1")) {
            tops.push_back(d.clip.top);
            EXPECT_EQ(d.clip.bottom - d.clip.top, 500 / c.bands);
        }
        EXPECT_EQ(tops, c.tops) << c.bands << " " << c.bandInfo;
        EXPECT_EQ(Labels(out), (std::vector<std::string>{"Sheet1"}));
    }
}

TEST_F(PrintJobTest, APageListPrintsTheRecordsThatPassTheParity) {
    InstallSmall();
    auto view = Sheets(3, true);
    SSArray<int> pages(0, 1);
    for (int p : {2, 0, 1}) pages.Add(p);
    const std::string out = Path("list.pdf");
    EXPECT_EQ(GrPrinter::Print(*view, pages, 1, out.c_str(), false, 1), 1);
    EXPECT_EQ(Labels(out), (std::vector<std::string>{"Sheet3", "Sheet1"}));
    // Nothing passes: no job at all.
    SSArray<int> even(0, 1);
    even.Add(0);
    EXPECT_EQ(GrPrinter::Print(*view, even, -1, out.c_str(), false, 1), 0);
    EXPECT_EQ(velmar::win::PrintedJobs().size(), 1u);
}

TEST_F(PrintJobTest, ParityOfPrintedNumbers) {
    struct Case {
        int first, parity;
        std::vector<int> accepted; // of pages 0-4
    } cases[] = {
        {1, 0, {0, 1, 2, 3, 4}}, {1, 1, {0, 2, 4}}, {1, -1, {1, 3}}, {2, 1, {1, 3}}, {2, -1, {0, 2, 4}},
    };
    for (const Case& c : cases) {
        std::vector<int> accepted;
        for (int page = 0; page < 5; ++page)
            if (PageMatchesParity(page, c.parity, c.first)) accepted.push_back(page);
        EXPECT_EQ(accepted, c.accepted) << c.first << " " << c.parity;
    }
}

TEST_F(PrintJobTest, PicturesHoldEveryDocumentScaledIntoTheirSize) {
    // Two sheets side by side: 200 x 50 mm fitted into 63.5 mm, k = 0.3175.
    for (int kind : {2, 1}) {
        Reset();
        log.clear();
        InstallSmall();
        auto view = Sheets(2);
        GrPrinter::Get()->outputKind = kind;
        const std::string out = Path(kind == 2 ? "job.emf" : "job.wmf");
        EXPECT_EQ(GrPrinter::Print(*view, out.c_str(), false), 1);
        EXPECT_EQ(GrPrinter::Get()->outputKind, 0);
        EXPECT_TRUE(velmar::win::PrintedJobs().empty());
        ASSERT_EQ(log.size(), 2u);
        for (const Draw& d : log) EXPECT_NEAR(d.scale, 0.3175, 1e-12);
        // Both in tenths of the screen's dots: 31.75 mm apart at 96 dpi.
        EXPECT_NEAR(log[1].corner.x - log[0].corner.x, 31.75 / 25.4 * 96 * 10, 2) << kind;
        EXPECT_NEAR(view->docs[1].x - view->docs[0].x, 100 * 0.3175, 1e-9);
        std::string svg;
        if (kind == 2) {
            const std::string verbose = RunCommand("emf2svg-conv -v -i '" + out + "' -o '" + Path("job.svg") + "'");
            EXPECT_NE(verbose.find("EMR_HEADER"), std::string::npos);
            EXPECT_NE(verbose.find("EMR_EXTTEXTOUTW"), std::string::npos);
        } else {
            RunCommand("wmf2svg -o '" + Path("job.svg") + "' '" + out + "'");
        }
        std::ifstream in(Path("job.svg"));
        svg.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        EXPECT_NE(svg.find("Sheet1"), std::string::npos) << kind;
        EXPECT_NE(svg.find("Sheet2"), std::string::npos) << kind;
    }
}

TEST_F(PrintJobTest, AFileIsAskedForWhenThePortIsAFile) {
    InstallSmall({100, 50, 254, 254}, "velmarpdf", "FILE:");
    auto view = Sheets(1);
    // Cancelled: nothing printed, nothing said.
    EXPECT_EQ(GrPrinter::Print(*view, Path("drawing.cdw").c_str(), true), 0);
    ASSERT_EQ(velmar::owl::ProposedFileNames().size(), 1u);
    EXPECT_EQ(velmar::owl::ProposedFileNames()[0], Path("drawing.pdf"));
    EXPECT_TRUE(velmar::platform::RecordedMessageBoxes().empty());
    const std::string out = Path("chosen.pdf");
    velmar::owl::QueueFileDialogAnswer(out);
    EXPECT_EQ(GrPrinter::Print(*view, "", true), 1);
    EXPECT_EQ(velmar::owl::ProposedFileNames().back(), "");
    EXPECT_EQ(Labels(out), (std::vector<std::string>{"Sheet1"}));
}

TEST_F(PrintJobTest, VectorDevicesAskAboutTrueTypeTextAndFills) {
    const char* trueType = "velmar-document 1\ntype drawing\nname \"DrawingA\"\nsheet 100 50\n"
                           "text 5 40 5 0 \"DrawingA\" truetype\n";
    const char* plain = "velmar-document 1\ntype drawing\nname \"DrawingB\"\nsheet 100 50\n"
                        "text 5 40 5 0 \"DrawingB\"\n";
    struct Case {
        int button;
        std::vector<std::string> printed;
    } cases[] = {{2, {"DrawingA", "DrawingB"}}, {1, {"DrawingB"}}};
    for (const Case& c : cases) {
        Reset();
        InstallSmall({100, 50, 254, 254}, "velmarplot");
        auto view = Layout({Parsed(trueType), Parsed(plain)});
        QueueDialogScript([&c](DialogUser& u) { u.Press(c.button); });
        const std::string out = Path("vector.pdf");
        EXPECT_EQ(GrPrinter::Print(*view, out.c_str(), false), 1);
        EXPECT_EQ(Labels(out), c.printed) << c.button;
    }
    // Every document left out: nothing printed and nothing said.
    Reset();
    InstallSmall({100, 50, 254, 254}, "velmarplot");
    auto view = Layout({Parsed(trueType)});
    QueueDialogScript([](DialogUser& u) { u.Press(1); });
    EXPECT_EQ(GrPrinter::Print(*view, Path("none.pdf").c_str(), false), 0);
    EXPECT_TRUE(velmar::win::PrintedJobs().empty());
    EXPECT_TRUE(velmar::platform::RecordedMessageBoxes().empty());
}

TEST_F(PrintJobTest, RefusalsAndFailuresAreReportedByMessage) {
    // Substitute page data: no real printer to print on.
    QueueDialogScript([](DialogUser& u) { u.Press(IDOK); });
    auto view = Sheets(1);
    EXPECT_EQ(GrPrinter::Print(*view, nullptr, false), 0);
    EXPECT_EQ(Boxes(7301), 1);

    Reset();
    InstallSmall();
    // A cancel from the progress dialog stops the job at its first page.
    GrPrinter::abortedHDC = GrPrinter::AllJobs;
    EXPECT_EQ(GrPrinter::Print(*view, Path("cancelled.pdf").c_str(), false), 0);
    EXPECT_EQ(Boxes(32594), 1);
    EXPECT_EQ(GrPrinter::abortedHDC, nullptr);
    EXPECT_FALSE(std::filesystem::exists(Path("cancelled.pdf")));
    const auto& box = velmar::platform::RecordedMessageBoxes().back();
    EXPECT_NE(box.text.find("ВЕЛМАР 5 -- sheet 1"), std::string::npos);
    // An output that cannot be made fails the job.
    EXPECT_EQ(GrPrinter::Print(*view, Path("no/such/folder/out.pdf").c_str(), false), 0);
    EXPECT_EQ(Boxes(32596), 1);
    // A device that went away leaves a bad printer.
    WriteProfileStringA("DEVICES", "Office", nullptr);
    GrPrinter::Get()->Calc();
    EXPECT_EQ(GrPrinter::Print(*view, nullptr, false), 0);
    EXPECT_EQ(Boxes(7325), 1);
}

TEST_F(PrintJobTest, TheProgressDialogGrowsToTheLongestNameAndStandsInTheMiddle) {
    // The dialog is 240 x 102 dots with its name fields 136 wide and Cancel 60 wide at 90.
    TWindow main(nullptr, "main");
    main.MoveWindow(0, 0, 1000, 800);
    GetApplicationObject()->SetMainWindow(&main);
    HDC job = velmar::win::CreateRecordingDC(velmar::win::DeviceKind::Printer, 100, 100, 10, 10);
    const struct {
        int textWidth, fieldWidth, dialogWidth, cancelX;
    } cases[] = {{100, 136, 240, 90}, {200, 200, 304, 122}};
    for (const auto& c : cases) {
        GrAbortDlg progress(nullptr, job, "LPT1:", "Office", c.textWidth);
        Abort& d = progress.Dialog();
        for (int id : {7252, 7253, 7254}) EXPECT_EQ(d.GetControl(id)->Attr.W, c.fieldWidth) << id;
        EXPECT_EQ(d.GetControl(7251)->Attr.W, 136); // the page number stays
        EXPECT_EQ(d.Attr.W, c.dialogWidth);
        EXPECT_EQ(d.GetControl(IDCANCEL)->Attr.X, c.cancelX);
        EXPECT_EQ(d.Attr.X, (1000 - c.dialogWidth) / 2);
        EXPECT_EQ(d.Attr.Y, (800 - 102) / 2);
        // The system menu's Close is grey: only Cancel stops the job.
        d.HandleMessage(WM_SYSCOMMAND, SC_CLOSE);
        EXPECT_TRUE(d.IsCreated());
        EXPECT_EQ(GrPrinter::abortedHDC, nullptr);
    }
    // A job measures its longest name: here the document's, wider than the device's and the port's.
    InstallSmall();
    documents.push_back(std::make_unique<Sheet>("Sheet1", log));
    documents.back()->name = "a document whose name is longer than the progress dialog's fields";
    std::unique_ptr<PrView> view = Layout({documents.back().get()});
    {
        PrintInfo info(view.get(), nullptr);
        ASSERT_TRUE(info.Begin(nullptr, false, false, false));
        const int wide = int(GetTextSize(documents.back()->name.c_str(), nullptr, nullptr).cx);
        EXPECT_GT(wide, 136);
        EXPECT_EQ(info.abortDialog->Dialog().GetControl(7252)->Attr.W, wide);
        info.End();
    }
    GetApplicationObject()->SetMainWindow(nullptr);
    DeleteDC(job);
}

TEST_F(PrintJobTest, TheProgressDialogCancelsItsOwnJob) {
    HDC job = velmar::win::CreateRecordingDC(velmar::win::DeviceKind::Printer, 100, 100, 10, 10);
    GrAbortDlg progress(nullptr, job, "LPT1:", "Office", 0);
    progress.Dialog().ShowPage(3);
    DialogUser user(progress.Dialog());
    EXPECT_EQ(user.Text(7251), "3");
    EXPECT_EQ(user.Text(7253), "Office");
    EXPECT_EQ(user.Text(7254), "LPT1:");
    EXPECT_TRUE(user.Press(IDCANCEL));
    EXPECT_EQ(GrPrinter::abortedHDC, job);
    EXPECT_FALSE(user.IsEnabled(IDCANCEL));
    DeleteDC(job);
}

} // namespace
