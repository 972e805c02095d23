// The current printer: taken from the profile's default device, from the setup dialog, or typed
// in when Windows has no printer; its page from the device's dots and resolution.
#include "printout/PrintoutFixture.h"

#include "hostapi/owl/ActivationReceivers.h"
#include "hostapi/owl/Cursors.h"
#include "hostapi/owl/ItFrame.h"
#include "hostapi/owl/MessageBus.h"
#include "hostapi/owl/TFrameWindow.h"
#include "hostapi/win/GlobalMemory.h"
#include "printout/PrintResources.h"

#include <cstdlib>
#include <cstring>

namespace {

using velmar::owl::DialogUser;
using velmar::owl::QueueDialogScript;
using velmar::test::PrintoutFixture;
using velmar::win::PrintDialogAnswer;
using velmar::win::QueuePrintDialogAnswer;

class GrPrinterTest : public PrintoutFixture {};

TEST_F(GrPrinterTest, PageAndResolutionOfTheDefaultDevice) {
    // 210 x 297 mm at 600 dpi: 4961 x 7016 dots, which give back 210.0 x 297.0 mm to 0.1 mm.
    struct Case {
        const char* driver;
        velmar::win::PrinterSettings settings;
        int horz, vert;
        double width, height;
        bool vector;
    } cases[] = {
        {"velmarpdf", {210, 297, 600, 600}, 4961, 7016, 210.0, 297.0, false},
        {"velmarplot", {420, 297, 300, 150}, 4961, 1754, 420.0, 297.0, true},
        {"velmarpdf", {100, 50, 254, 254}, 1000, 500, 100.0, 50.0, false},
    };
    for (const Case& c : cases) {
        GrPrinter::Release();
        velmar::win::InstallPrinter("Device", c.driver, "LPT2:", c.settings);
        velmar::win::SetDefaultPrinter("Device");
        GrPrinter* p = GrPrinter::Get();
        ASSERT_NE(p, nullptr) << c.driver;
        EXPECT_EQ(p->horzRes, c.horz);
        EXPECT_EQ(p->vertRes, c.vert);
        EXPECT_DOUBLE_EQ(p->pageWidth, c.width);
        EXPECT_DOUBLE_EQ(p->pageHeight, c.height);
        EXPECT_EQ(p->isVector, c.vector);
        EXPECT_TRUE(p->data->IsRealPrinter());
        EXPECT_EQ(p->data->Device(), "Device");
        EXPECT_EQ(p->data->Driver(), c.driver);
        EXPECT_EQ(p->data->Port(), "LPT2:");
        EXPECT_TRUE(ActivationReceivers::IsLinked(GrPrinter::ActivateApp));
        EXPECT_EQ(GrPrinter::Get(), p);
    }
    GrPrinter::Release();
    EXPECT_FALSE(ActivationReceivers::IsLinked(GrPrinter::ActivateApp));
}

// A program that links the printing module and the window library may end with the printer still
// current: the module's exit code then detaches the printer from the host's activation list, which
// must still be there.
TEST_F(GrPrinterTest, ProgramEndsWithThePrinterCurrent) {
    InstallOffice();
    EXPECT_EXIT(
        {
            if (GrPrinter::Get() && ActivationReceivers::IsLinked(GrPrinter::ActivateApp)) std::exit(0);
            std::exit(1);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(GrPrinterTest, WithoutPrintersThePageIsTypedInAndCancelAsksAgainNextTime) {
    // The fresh record shows the defaults with portrait and vector checked; the user types the
    // sides the wrong way round and keeps portrait.
    QueueDialogScript([](DialogUser& u) {
        EXPECT_EQ(u.Text(7471), "210");
        EXPECT_EQ(u.Text(7472), "297");
        EXPECT_EQ(u.Text(7473), "300");
        EXPECT_EQ(u.Text(7474), "300");
        EXPECT_EQ(static_cast<TCheckBox*>(u.Dialog().GetControl(7475))->GetCheck(), UINT(BF_CHECKED));
        EXPECT_EQ(static_cast<TCheckBox*>(u.Dialog().GetControl(7477))->GetCheck(), UINT(BF_CHECKED));
        // The orientation pair's pictures: the module's icons 7487 and 7488.
        for (const auto& [control, icon] : {std::pair{7481, 7487u}, std::pair{7482, 7488u}}) {
            const auto* picture = dynamic_cast<TStatic*>(u.Dialog().GetControl(control));
            ASSERT_NE(picture, nullptr);
            EXPECT_EQ(IconResourceOf(picture->GetIcon()), PrintModule()->FindIcon(icon));
            EXPECT_NE(PrintModule()->FindIcon(icon), nullptr);
        }
        u.Type(7471, "297");
        u.Type(7472, "210");
        u.Type(7473, "200");
        u.Press(7478);
        u.Press(IDOK);
    });
    GrPrinter* p = GrPrinter::Get();
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->data->IsRealPrinter());
    EXPECT_EQ(p->data->shortSide, 210);
    EXPECT_EQ(p->data->longSide, 297);
    EXPECT_EQ(p->data->portrait, 1);
    EXPECT_EQ(p->data->vector, 0);
    EXPECT_DOUBLE_EQ(p->pageWidth, 210.0);
    EXPECT_DOUBLE_EQ(p->pageHeight, 297.0);
    EXPECT_EQ(p->horzRes, 1654); // 200 * 210 / 25.4 = 1653.5 -> 1654
    EXPECT_EQ(p->vertRes, 3508); // 300 * 297 / 25.4 = 3507.9
    EXPECT_FALSE(p->isVector);
    EXPECT_EQ(p->data->Device(), "отсутствует");
    EXPECT_EQ(p->data->Driver(), "");

    // Cancel leaves no printer, and the next request asks again.
    GrPrinter::Release();
    QueueDialogScript([](DialogUser& u) { u.Press(IDCANCEL); });
    EXPECT_EQ(GrPrinter::Get(), nullptr);
    QueueDialogScript([](DialogUser& u) { u.Press(IDOK); });
    ASSERT_NE(GrPrinter::Get(), nullptr);
    EXPECT_EQ(velmar::owl::ExecutedDialogs().size(), 3u);
}

TEST_F(GrPrinterTest, LandscapeExchangesTheTextsOnEveryClick) {
    QueueDialogScript([](DialogUser& u) {
        u.Type(7473, "600");
        u.Press(7476);
        EXPECT_EQ(u.Text(7471), "297");
        EXPECT_EQ(u.Text(7472), "210");
        EXPECT_EQ(u.Text(7473), "300");
        EXPECT_EQ(u.Text(7474), "600");
        u.Press(7476);
        u.Press(7476);
        u.Press(IDOK);
    });
    GrPrinter* p = GrPrinter::Get();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->data->portrait, 0);
    EXPECT_DOUBLE_EQ(p->pageWidth, 297.0);
    EXPECT_DOUBLE_EQ(p->pageHeight, 210.0);
    EXPECT_EQ(p->logPixelsX, 300);
    EXPECT_EQ(p->logPixelsY, 600);
}

TEST_F(GrPrinterTest, ValuesOutOfRangeKeepTheDialogOpen) {
    QueueDialogScript([](DialogUser& u) {
        u.Type(7471, "20");
        u.Press(IDOK);
        EXPECT_FALSE(u.Dialog().HasEnded());
        u.Type(7471, "50");
        u.Type(7474, "1201");
        u.Press(IDOK);
        EXPECT_FALSE(u.Dialog().HasEnded());
        u.Type(7474, "72");
        u.Press(IDOK);
    });
    GrPrinter* p = GrPrinter::Get();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->data->shortSide, 50);
    EXPECT_EQ(p->data->yDpi, 72);
}

TEST_F(GrPrinterTest, SetupWarnsOnceThenTakesTheChosenDevice) {
    InstallOffice();
    velmar::win::InstallPrinter("Plotter", "velmarplot", "COM1:", {841, 594, 254, 254});
    // Cancel at the warning: no dialog, nothing changes.
    velmar::platform::QueueMessageBoxAnswers({IDCANCEL});
    EXPECT_EQ(GrPrinter::Setup(), 0);
    EXPECT_EQ(velmar::win::PrintDialogRuns(), 0);
    EXPECT_FALSE(GrPrinter::IsExist());
    std::vector<bool>& modeless = GetApplicationObject()->modelessCalls;
    EXPECT_TRUE(modeless.empty());

    QueuePrintDialogAnswer({true, "Plotter"});
    EXPECT_EQ(GrPrinter::Setup(), 1);
    // The application's modeless windows wait for the system dialog.
    EXPECT_EQ(modeless, (std::vector<bool>{false, true}));
    ASSERT_NE(GrPrinter::Get(), nullptr);
    EXPECT_TRUE(GrPrinter::Get()->isVector);
    EXPECT_DOUBLE_EQ(GrPrinter::Get()->pageWidth, 841.0);
    EXPECT_EQ(Boxes(7271), 2);

    // No more warnings; the paper turned in the dialog turns the page.
    QueuePrintDialogAnswer({true, "", DMORIENT_LANDSCAPE});
    EXPECT_EQ(GrPrinter::Setup(), 1);
    EXPECT_EQ(Boxes(7271), 2);
    EXPECT_DOUBLE_EQ(GrPrinter::Get()->pageWidth, 594.0);
    EXPECT_DOUBLE_EQ(GrPrinter::Get()->pageHeight, 841.0);
    EXPECT_EQ(GrPrinter::Get()->data->Device(), "Plotter");

    // A cancelled dialog keeps the printer as it is.
    EXPECT_EQ(GrPrinter::Setup(), 0);
    EXPECT_EQ(GrPrinter::Get()->data->Device(), "Plotter");
}

TEST_F(GrPrinterTest, CancellingTheSystemDialogKeepsSubstituteData) {
    QueueDialogScript([](DialogUser& u) { u.Press(IDOK); });
    ASSERT_NE(GrPrinter::Get(), nullptr);
    // A printer appears later; the user opens the dialog and cancels it.
    InstallOffice();
    velmar::platform::QueueMessageBoxAnswers({IDOK});
    EXPECT_EQ(GrPrinter::Setup(), 0);
    GrPrinter* p = GrPrinter::Get();
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->data->IsRealPrinter());
    EXPECT_EQ(p->data->Device(), "отсутствует");
    EXPECT_DOUBLE_EQ(p->pageWidth, 210.0);
    // Chosen now: a real printer.
    QueuePrintDialogAnswer({true, "Office"});
    EXPECT_EQ(GrPrinter::Setup(), 1);
    EXPECT_TRUE(GrPrinter::Get()->data->IsRealPrinter());
    EXPECT_EQ(GrPrinter::Get()->horzRes, 4961);
}

TEST_F(GrPrinterTest, ADefaultDeviceThatIsNotInstalledIsOfferedForReplacementAndStaysBad) {
    WriteProfileStringA("DEVICES", "Other", "velmarpdf,LPT1:");
    WriteProfileStringA("windows", "device", "Ghost,velmarpdf,LPT3:");
    velmar::platform::QueueMessageBoxAnswers({IDNO});
    EXPECT_EQ(GrPrinter::Get(), nullptr);
    EXPECT_TRUE(GrPrinter::IsExist());
    const auto& boxes = velmar::platform::RecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("Проблемы с установкой"), std::string::npos);
    EXPECT_EQ(boxes[0].style, unsigned(MB_YESNO | MB_ICONSTOP));
    // "Yes" retries as often as the nesting allows, then gives up.
    velmar::platform::ClearMessageBoxes();
    velmar::platform::QueueMessageBoxAnswers({IDYES, IDYES, IDYES});
    EXPECT_EQ(GrPrinter::Get(), nullptr);
    EXPECT_EQ(velmar::platform::RecordedMessageBoxes().size(), 2u);
    // Installed under that name, it is taken at the next request.
    velmar::win::InstallPrinter("Ghost", "velmarpdf", "LPT3:");
    ASSERT_NE(GrPrinter::Get(), nullptr);
    EXPECT_EQ(GrPrinter::Get()->data->Port(), "LPT3:");
}

TEST_F(GrPrinterTest, ADeviceNotMatchingItsNamesIsDroppedAndTheDialogRunsAgain) {
    InstallOffice();
    velmar::win::InstallPrinter("Plotter", "velmarplot", "COM1:");
    GrPrintData data;
    ASSERT_EQ(data.DefaultPrinter(), 1);
    data.SetNames("velmarplot", "Plotter", "COM1:");
    // SetNames cleared the mode; give the record Office's mode under Plotter's names.
    GrPrintData office;
    ASSERT_EQ(office.DefaultPrinter(), 1);
    std::swap(data.hDevMode, office.hDevMode);
    QueuePrintDialogAnswer({true, ""});
    unsigned long error = 1;
    EXPECT_EQ(data.GetSettings(&error), 1);
    EXPECT_EQ(error, 0u);
    const DEVMODEA* mode = data.LockModeCopy();
    ASSERT_NE(mode, nullptr);
    EXPECT_STREQ(mode->dmDeviceName, "Plotter");
    data.UnlockModeCopy();
}

TEST_F(GrPrinterTest, EachFailureOfTheSetupDialogHasItsAnswer) {
    InstallOffice();
    constexpr unsigned stop = MB_OK | MB_ICONSTOP, replace = MB_YESNO | MB_ICONSTOP;
    const struct Case {
        DWORD error;
        std::vector<int> answers; // to the message boxes
        bool chosen;              // a printer chosen in the dialog run again
        int result;
        unsigned style; // of the one box shown, 0 for none
        const char* text;
        int runs; // dialogs shown
    } cases[] = {
        {0x1001, {}, false, 0, stop, "Невозможно запустить диалог настройки.", 1},
        {0x1002, {}, false, 0, stop, "Некорректные установки для устройств вывода в \"Win.ini\" файле.", 1},
        // Driver failures: replace? No gives -1, Yes clears the record and asks again.
        {0x1004, {IDNO}, false, -1, replace, "Office", 1},
        {0x1005, {IDNO}, false, -1, replace, "velmarpdf", 1},
        {0x1006, {IDNO}, false, -1, replace, "LPT1:", 1},
        {0x100A, {IDNO}, false, -1, replace, "Office", 1},
        {0x100B, {IDNO}, false, -1, replace, "Office", 1},
        {0x1004, {IDYES}, true, 1, replace, "Office", 2},
        // A default that differs, in a shown dialog: asked like a driver failure.
        {0x100C, {IDNO}, false, -1, replace, "Проблемы с установкой", 1},
        {0x100C, {IDYES}, true, 1, replace, "Проблемы с установкой", 2},
        // No default to return: the record is cleared and the dialog runs again, silently.
        {0x1003, {}, true, 1, 0, "", 2},
        // No devices, and any error not named: no message.
        {0x1007, {}, false, -1, 0, "", 1},
        {0x7777, {}, false, 0, 0, "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.error) + (c.chosen ? " chosen" : ""));
        velmar::win::ResetPrintDialogs();
        velmar::platform::ClearMessageBoxes();
        GrPrintData data;
        ASSERT_EQ(data.DefaultPrinter(), 1);
        velmar::win::QueuePrintDialogFailure(c.error);
        if (c.chosen) QueuePrintDialogAnswer({true, "Office"});
        for (int a : c.answers) velmar::platform::QueueMessageBoxAnswers({a});
        unsigned long error = 0;
        EXPECT_EQ(data.GetSettings(&error), c.result);
        EXPECT_EQ(error, c.chosen ? 0u : c.error);
        EXPECT_EQ(velmar::win::PrintDialogRuns(), c.runs);
        const auto& boxes = velmar::platform::RecordedMessageBoxes();
        ASSERT_EQ(boxes.size(), c.style ? 1u : 0u);
        if (c.style) {
            EXPECT_EQ(boxes[0].style, c.style);
            EXPECT_NE(boxes[0].text.find(c.text), std::string::npos) << boxes[0].text;
        }
        if (c.result == 1) {
            EXPECT_EQ(data.Device(), "Office");
        }
    }
}

TEST_F(GrPrinterTest, ADefaultRequestToldOfAnotherDefaultAsksTheUser) {
    InstallOffice();
    // The default request fails; without the flag the dialog is shown, and the printer chosen.
    velmar::win::QueuePrintDialogFailure(0x100C);
    QueuePrintDialogAnswer({true, "Office"});
    GrPrintData data;
    EXPECT_EQ(data.DefaultPrinter(), 1);
    EXPECT_EQ(velmar::win::PrintDialogRuns(), 1);
    EXPECT_TRUE(velmar::platform::RecordedMessageBoxes().empty());
    EXPECT_EQ(data.Flags & PD_RETURNDEFAULT, 0u);
    EXPECT_EQ(data.Device(), "Office");
}

TEST_F(GrPrinterTest, AFailedSetupOfSubstituteDataForgetsItAndTheSetupLeavesTheCurrentPrinter) {
    // Substitute data typed in, then a printer installed: the dialog cannot start.
    QueueDialogScript([](DialogUser& u) { u.Press(IDOK); });
    ASSERT_NE(GrPrinter::Get(), nullptr);
    InstallOffice();
    GrPrintData& data = *GrPrinter::Get()->data;
    ASSERT_FALSE(data.IsRealPrinter());
    velmar::win::QueuePrintDialogFailure(0x1001);
    unsigned long error = 0;
    EXPECT_EQ(data.GetSettings(&error), 0);
    EXPECT_EQ(Boxes(7313), 1);
    // The page data and the names set aside are gone: the record waits for a real printer.
    EXPECT_EQ(data.shortSide, -1);
    EXPECT_EQ(data.xDpi, -1);
    EXPECT_EQ(data.portrait, 0);
    EXPECT_EQ(data.Device(), "");
    // Through the setup: 7314 shown, the result 0, the current printer untouched.
    GrPrinter::Release();
    GrPrinter* before = GrPrinter::Get();
    ASSERT_NE(before, nullptr);
    velmar::platform::QueueMessageBoxAnswers({IDOK});
    velmar::win::QueuePrintDialogFailure(0x1002);
    EXPECT_EQ(GrPrinter::Setup(), 0);
    EXPECT_EQ(Boxes(7314), 1);
    EXPECT_EQ(GrPrinter::Get(), before);
    EXPECT_EQ(before->data->Device(), "Office");
}

TEST_F(GrPrinterTest, NamesBlockAndLockCounts) {
    GrPrintData data;
    data.SetNames("drv", "Dev", nullptr);
    ASSERT_NE(data.lockedNames, nullptr);
    const char* bytes = reinterpret_cast<const char*>(data.lockedNames);
    EXPECT_EQ(data.lockedNames->wDriverOffset, 8);
    EXPECT_STREQ(bytes + data.lockedNames->wDriverOffset, "drv");
    EXPECT_STREQ(bytes + data.lockedNames->wDeviceOffset, "Dev");
    EXPECT_STREQ(bytes + data.lockedNames->wOutputOffset, "");
    EXPECT_EQ(data.lockedNames->wDefault, 0);
    data.lockNames(); // kept once: no second lock
    EXPECT_EQ(data.unlockNames(), 0);
    EXPECT_EQ(data.lockedNames, nullptr);
    EXPECT_EQ(data.unlockNames(), 0);
    data.clear();
    EXPECT_EQ(data.hDevNames, nullptr);
    EXPECT_EQ(velmar::win::LiveGlobalBlockCount(), 0);
}

TEST_F(GrPrinterTest, CaptionNamesTheOutputOfTheNextJob) {
    InstallOffice();
    GrPrinter* p = GrPrinter::Get();
    ASSERT_NE(p, nullptr);
    char buffer[256];
    struct Case {
        int kind;
        bool toFile;
        const char* text;
    } cases[] = {
        {0, false, "Устройство вывода: Office на LPT1:"},
        {0, true, "Устройство вывода: Office на FILE:"},
        {1, true, "Устройство вывода: Office на WMF:"},
        {2, false, "Устройство вывода: Office на EMF:"},
    };
    for (const Case& c : cases) {
        p->outputKind = c.kind;
        p->toFile = c.toFile;
        EXPECT_STREQ(p->CompleteName(buffer, sizeof buffer), c.text);
    }
    char small[10];
    EXPECT_EQ(std::strlen(p->CompleteName(small, sizeof small)), 9u);
}

TEST_F(GrPrinterTest, ARemovedDriverIsOfferedForChangeOnActivationAndRemovalClosesThePreview) {
    InstallOffice();
    ASSERT_NE(GrPrinter::Get(), nullptr);
    auto* main = new ItFrame(nullptr, "main", new TMDIClient);
    GetApplicationObject()->SetMainWindow(main);
    main->Create();
    auto* mdi = static_cast<TMDIClient*>(main->GetClientWindow());
    auto* previewClient = new TWindow(nullptr);
    previewClient->Attr.Id = 7000;
    auto* frame = new TMDIChild(*mdi, "preview", previewClient);
    frame->Create();
    ASSERT_EQ(ActivePreviewWindow(), previewClient);

    // Still installed: nothing is asked.
    ActivationReceivers::Notify(true);
    EXPECT_TRUE(velmar::owl::ExecutedDialogs().empty());

    WriteProfileStringA("DEVICES", "Office", nullptr);
    std::string shown;
    QueueDialogScript([&shown](DialogUser& u) {
        shown = u.Text(7451);
        u.Press(7453);
    });
    ActivationReceivers::Notify(false);
    EXPECT_TRUE(velmar::owl::ExecutedDialogs().empty());
    ActivationReceivers::Notify(true);
    ASSERT_EQ(velmar::owl::ExecutedDialogs().size(), 1u);
    EXPECT_NE(shown.find("\"Office\""), std::string::npos);
    EXPECT_FALSE(GrPrinter::IsExist());
    EXPECT_FALSE(GrPrinter::processActivate);
    velmar::owl::PumpMessages();
    EXPECT_TRUE(mdi->MDIChildren().empty());
    GetApplicationObject()->SetMainWindow(nullptr);
    delete main;
}

TEST_F(GrPrinterTest, ChangingTheRemovedDriverRunsTheSetup) {
    InstallOffice();
    velmar::win::InstallPrinter("Plotter", "velmarplot", "COM1:");
    ASSERT_NE(GrPrinter::Get(), nullptr);
    WriteProfileStringA("DEVICES", "Office", nullptr);
    QueueDialogScript([](DialogUser& u) { u.Press(7452); });
    velmar::platform::QueueMessageBoxAnswers({IDOK});
    QueuePrintDialogAnswer({true, "Plotter"});
    ActivationReceivers::Notify(true);
    ASSERT_NE(GrPrinter::Get(), nullptr);
    EXPECT_EQ(GrPrinter::Get()->data->Device(), "Plotter");
}

} // namespace
