// Printers of the profile store: their device contexts, escapes and jobs, the PDF a job writes read
// back by poppler, and the print-setup dialog.
#include "hostapi/platform/KeyFile.h"
#include "hostapi/platform/Profile.h"
#include "hostapi/win/CommDlg.h"
#include "hostapi/win/GdiFixture.h"
#include "hostapi/win/GlobalMemory.h"

#include <cstring>
#include <filesystem>

namespace {

using namespace velmar::win;
using velmar::test::RunCommand;

// Every test here runs on a store folder made under the fixture's own and starts with the dialog
// state reset and the job list cleared. Checks such as PrintedJobs()[0] or PrintDialogRuns() rely
// on that, since they count from the start of the test.
class PrintersTest : public velmar::test::GdiFixture {
protected:
    void SetUp() override {
        // The base set-up comes first because File(), used right after it, belongs to the fixture.
        GdiFixture::SetUp();
        velmar::platform::SetStoreFolder(File("store"));
        ResetPrintDialogs();
        ClearPrintedJobs();
    }
    void TearDown() override {
        velmar::platform::SetStoreFolder("");
        GdiFixture::TearDown();
    }
    // Reads the count from what pdfinfo prints: 6 is the length of "Pages:", and stoi skips the
    // blanks before the number. Without that label the result is -1, so a PDF that cannot be read
    // fails the comparison instead of throwing.
    static int Pages(const std::string& pdf) {
        const std::string info = RunCommand("pdfinfo '" + pdf + "'");
        const std::size_t at = info.find("Pages:");
        return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
    }
};

// TextOutA takes a length and does not look for a closing zero, hence the strlen. The text starts
// at y = 100, which in the banded job lies inside the first band (0 to 389).
void Text(HDC dc, const char* text) {
    TextOutA(dc, 100, 100, text, int(std::strlen(text)));
}

TEST_F(PrintersTest, BandsCopiesAndPagesOfAJob) {
    // A4 at 100 dpi: 827 x 1169 dots in three bands; the driver makes at most 2 copies.
    InstallPrinter("Office", "velmarpdf", "LPT1:", {210, 297, 100, 100, 3, false, 2});
    HDC dc = CreateDCA("velmarpdf", "Office", "LPT1:", nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
    // 210 / 25.4 x 100 = 826.8 and 297 / 25.4 x 100 = 1169.3, both rounded to the nearest dot.
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 827);
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 1169);
    EXPECT_EQ(GetDeviceCaps(dc, RASTERCAPS) & RC_BANDING, RC_BANDING);
    // QUERYESCSUPPORT reads the number of the escape through the input pointer, so the number has
    // to sit in a variable. The first element names the pair type and the bare braces after it are
    // converted to it.
    for (auto [escape, supported] : {std::pair{NEXTBAND, 1}, {BANDINFO, 0}, {SETCOPYCOUNT, 1}, {QUERYESCSUPPORT, 1}})
        EXPECT_EQ(Escape(dc, QUERYESCSUPPORT, sizeof escape, &escape, nullptr), supported) << escape;

    const std::string out = File("job.pdf");
    // The output named here is where the job goes, in place of the port the context was created
    // on.
    const DOCINFOA info{20, "Чертёж", out.c_str(), nullptr, 0};
    ASSERT_GT(StartDocA(dc, &info), 0);
    int asked = 5, made = 0;
    // The driver's limit of 2 cuts the 5 copies asked for. The count granted comes back through
    // the last pointer; made starts at 0, so the 2 must have been written by the escape.
    EXPECT_EQ(Escape(dc, SETCOPYCOUNT, sizeof asked, &asked, &made), 1);
    EXPECT_EQ(made, 2);
    for (const char* page : {"Sheet one", "Sheet two"}) {
        ASSERT_EQ(StartPage(dc), 1);
        // Bands cover the page top to bottom; an empty one ends it.
        RECT band;
        std::vector<LONG> tops;
        // Three bands and the empty one take four calls. The fixed limit keeps the loop finite
        // even if an empty band never comes.
        for (int n = 0; n < 5; ++n) {
            ASSERT_EQ(Escape(dc, NEXTBAND, 0, nullptr, &band), 1);
            if (band.right == band.left) break;
            EXPECT_EQ(band.left, 0);
            EXPECT_EQ(band.right, 827);
            tops.push_back(band.top);
            // Drawn in the top band alone, so a page gets its text once although the loop passes
            // over it three times.
            if (band.top == 0) Text(dc, page);
        }
        // 1169 / 3 = 389.67 and 2 x 1169 / 3 = 779.33, both cut to whole dots.
        EXPECT_EQ(tops, (std::vector<LONG>{0, 389, 779}));
        ASSERT_EQ(EndPage(dc), 1);
    }
    ASSERT_EQ(EndDoc(dc), 1);
    DeleteDC(dc);
    // Two pages times the two copies granted.
    EXPECT_EQ(Pages(out), 4);
    // The "-" makes pdftotext write to standard output, which is what RunCommand hands back.
    const std::string text = RunCommand("pdftotext '" + out + "' -");
    const std::size_t one = text.find("Sheet one"), two = text.find("Sheet two");
    ASSERT_NE(one, std::string::npos);
    EXPECT_NE(text.find("Sheet one", one + 1), std::string::npos);
    // The copies of a page follow each other: one, one, two, two. Whole sets in turn would put the
    // second "Sheet one" after the first "Sheet two".
    EXPECT_LT(text.find("Sheet one", one + 1), two);
    ASSERT_EQ(PrintedJobs().size(), 1u);
    EXPECT_EQ(PrintedJobs()[0].pages, 4);
    EXPECT_EQ(PrintedJobs()[0].output, out);
}

TEST_F(PrintersTest, PortsSpoolAndFailuresLeaveNoFile) {
    InstallPrinter("Plotter", "velmarplot", "COM1:", {100, 100, 254, 254});
    // The device name is enough: driver and port are left null and come from the installed entry.
    HDC dc = CreateDCA(nullptr, "Plotter", nullptr, nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_PLOTTER);
    EXPECT_EQ(GetDeviceCaps(dc, RASTERCAPS), 0);
    // A port spools into the store's folder, numbered on.
    for (int n = 1; n <= 2; ++n) {
        // The output is the name of a port and not a file, which sends the job to the spool folder
        // under a name built from the printer and a running number: Plotter-1.pdf, then
        // Plotter-2.pdf.
        const DOCINFOA info{20, "job", "COM1:", nullptr, 0};
        ASSERT_GT(StartDocA(dc, &info), 0);
        StartPage(dc);
        Text(dc, "spooled");
        EndPage(dc);
        ASSERT_EQ(EndDoc(dc), 1);
        EXPECT_EQ(PrintedJobs().back().output, SpoolFolder() + "/Plotter-" + std::to_string(n) + ".pdf");
        EXPECT_EQ(Pages(PrintedJobs().back().output), 1);
    }
    // An abort procedure that says stop ends the job at the page; nothing is written.
    const std::string out = File("stopped.pdf");
    const DOCINFOA info{20, "job", out.c_str(), nullptr, 0};
    ASSERT_GT(StartDocA(dc, &info), 0);
    // Set once the job has started and before its first page ends. The lambda captures nothing, so
    // it converts to the plain function pointer that SetAbortProc takes.
    SetAbortProc(dc, [](HDC, int) { return FALSE; });
    StartPage(dc);
    EXPECT_EQ(EndPage(dc), SP_APPABORT);
    // The job already ended at EndPage, so EndDoc finds none to finish and reports an error.
    EXPECT_EQ(EndDoc(dc), SP_ERROR);
    EXPECT_FALSE(std::filesystem::exists(out));
    // An output that cannot be made fails at the start.
    const std::string nowhere = File("missing/folder/x.pdf");
    const DOCINFOA bad{20, "job", nowhere.c_str(), nullptr, 0};
    // The missing folder is reported by StartDocA itself, before a page is begun.
    EXPECT_EQ(StartDocA(dc, &bad), SP_ERROR);
    DeleteDC(dc);
    // Information contexts measure but print nothing.
    HDC ic = CreateICA(nullptr, "Plotter", nullptr, nullptr);
    ASSERT_NE(ic, nullptr);
    // The same info started a job on the device context above, so the refusal comes from the kind
    // of context and not from the output path.
    EXPECT_EQ(StartDocA(ic, &info), SP_ERROR);
    DeleteDC(ic);
}

TEST_F(PrintersTest, ModesAndNames) {
    InstallPrinter("Office", "velmarpdf", "LPT1:", {210, 297, 100, 100});
    DEVMODEA mode{};
    std::strcpy(mode.dmDeviceName, "Office");
    // dmFields tells which members count; the rest stay zero and leave the installed values alone.
    mode.dmFields = DM_ORIENTATION | DM_PRINTQUALITY;
    mode.dmOrientation = DMORIENT_LANDSCAPE;
    mode.dmPrintQuality = 254;
    HDC dc = CreateDCA("velmarpdf", "Office", "LPT1:", &mode);
    ASSERT_NE(dc, nullptr);
    // Landscape swaps the sides and the quality replaces the installed 100 dpi: 297 / 25.4 x 254 =
    // 2970 across and 210 / 25.4 x 254 = 2100 down.
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 2970);
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 2100);
    DeleteDC(dc);
    std::strcpy(mode.dmDeviceName, "Other");
    // Just the name inside the mode has changed since the call that worked: it has to match the
    // device asked for.
    EXPECT_EQ(CreateDCA("velmarpdf", "Office", "LPT1:", &mode), nullptr);
    EXPECT_EQ(CreateDCA("velmarplot", "Office", "LPT1:", nullptr), nullptr);
    EXPECT_EQ(CreateDCA(nullptr, "Nobody", nullptr, nullptr), nullptr);
    InstallPrinter("Strange", "inkjet", "LPT1:");
    // Installing a printer does not check its driver; the unknown one shows when a context is
    // asked for.
    EXPECT_EQ(CreateDCA(nullptr, "Strange", nullptr, nullptr), nullptr);
}

TEST_F(PrintersTest, SetupDialogDefaultAndErrors) {
    PRINTDLGA d{};
    d.lStructSize = sizeof d;
    d.Flags = PD_RETURNDEFAULT;
    EXPECT_FALSE(PrintDlgA(&d));
    // The error belongs to the latest dialog call, so it is read straight after it, before the
    // next PrintDlgA.
    EXPECT_EQ(CommDlgExtendedError(), PDERR_NODEFAULTPRN);
    d.Flags = PD_PRINTSETUP;
    EXPECT_FALSE(PrintDlgA(&d));
    EXPECT_EQ(CommDlgExtendedError(), PDERR_NODEVICES);

    InstallPrinter("Office", "velmarpdf", "LPT1:");
    SetDefaultPrinter("Office");
    d.Flags = PD_RETURNDEFAULT;
    // The two handles in d are still null here, as a default request demands; on success the call
    // fills them with blocks that the caller owns.
    ASSERT_TRUE(PrintDlgA(&d));
    const auto* names = static_cast<const char*>(GlobalLock(d.hDevNames));
    // The block starts with a DEVNAMES header whose offsets count characters from the start of the
    // block, so they are added to the char pointer. The pointers hold until GlobalUnlock.
    const auto* header = reinterpret_cast<const DEVNAMES*>(names);
    EXPECT_STREQ(names + header->wDriverOffset, "velmarpdf");
    EXPECT_STREQ(names + header->wDeviceOffset, "Office");
    EXPECT_STREQ(names + header->wOutputOffset, "LPT1:");
    GlobalUnlock(d.hDevNames);
    // Blocks passed with a default request are refused.
    EXPECT_FALSE(PrintDlgA(&d));
    EXPECT_EQ(CommDlgExtendedError(), PDERR_RETDEFFAILURE);
    // The dialog: no answer cancels; a printer that is not installed is not found.
    d.Flags = PD_PRINTSETUP;
    EXPECT_FALSE(PrintDlgA(&d));
    // FALSE together with error 0 is how a cancelled dialog differs from a failed one.
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    QueuePrintDialogAnswer({true, "Nobody"});
    EXPECT_FALSE(PrintDlgA(&d));
    EXPECT_EQ(CommDlgExtendedError(), PDERR_PRINTERNOTFOUND);
    // The unanswered dialog and the one answered "Nobody" count as runs. The default requests and
    // the setup call made with no printer installed do not.
    EXPECT_EQ(PrintDialogRuns(), 2);
    GlobalFree(d.hDevMode);
    GlobalFree(d.hDevNames);
    // Once the caller has freed its two blocks none is left, so the failed calls kept none either.
    EXPECT_EQ(LiveGlobalBlockCount(), 0);
}

} // namespace
