// The output-settings dialog driven as a user would: what it shows for the printer's port and
// copies, and what OK writes into the printer, the layout and the options.
#include "printout/OutSetupDialog.h"

#include "PrintoutFixture.h"
#include "hostapi/owl/Cursors.h"
#include "pagescope/ViewOpt.h"
#include "printout/PrintOpt.h"
#include "printout/PrintResources.h"

#include <gtest/gtest.h>

namespace {

using velmar::owl::DialogUser;

// Each test queues a script that plays the user, then calls OutputSettings, which runs the dialog
// with that script, so the script has to be queued first. Expectations inside the script see the
// dialog while it is open; those after the call see what was written or left alone. The view and
// the two snap values belong to the fixture and start fresh for each test, while PrintOpt is
// shared and is therefore reset on both sides of a test.
class OutSetupDialogTest : public velmar::test::PrintoutFixture {
protected:
    // Declared before view, whose initializer uses it: members are built in declaration order.
    SArray<DocInfo> none{0, 1};
    PrView view{none, OutObjectColor, false, nullptr, nullptr, nullptr, true};
    bool snapNodes = true;
    unsigned char snapPercent = 25;

    void SetUp() override {
        PrintoutFixture::SetUp();
        PrintOpt::opt().Reset();
    }
    void TearDown() override {
        // Runs before the base teardown, the reverse of SetUp.
        PrintOpt::opt().Reset();
        PrintoutFixture::TearDown();
    }
    // The id must belong to a check box, as the cast is not verified; any state other than
    // BF_CHECKED counts as unticked.
    static bool Checked(DialogUser& u, int id) {
        return static_cast<TCheckBox*>(u.Dialog().GetControl(id))->GetCheck() == BF_CHECKED;
    }
};

TEST_F(OutSetupDialogTest, APrinterOnTheFilePortTicksAndLocksFileOutput) {
    // The port name is compared without regard to case.
    for (const char* port : {"FILE:", "file:", "LPT1:"}) {
        SCOPED_TRACE(port);
        // Drops the printer of the previous pass, so that Get() takes up the port installed next.
        GrPrinter::Release();
        InstallOffice({210, 297, 600, 600}, "velmarpdf", port);
        ASSERT_NE(GrPrinter::Get(), nullptr);
        const bool isFile = std::string(port) != "LPT1:";
        velmar::owl::QueueDialogScript([&](DialogUser& u) {
            EXPECT_EQ(Checked(u, 201), isFile);
            EXPECT_EQ(u.IsEnabled(201), !isFile);
            u.Press(2);
        });
        EXPECT_FALSE(OutputSettings(view, snapNodes, snapPercent));
        // For "FILE:" the box was shown ticked, yet toFile stays false: the tick reaches the
        // printer only through OK.
        EXPECT_FALSE(GrPrinter::Get()->toFile); // cancelled: nothing written
    }
}

TEST_F(OutSetupDialogTest, TheAccuracySliderShowsItsEndsAsIcons) {
    InstallOffice();
    ASSERT_NE(GrPrinter::Get(), nullptr);
    // Starts as nulls, so a picture the script does not find fails the assertions below before its
    // pixels are read.
    const BitmapResource* shown[2] = {};
    velmar::owl::QueueDialogScript([&](DialogUser& u) {
        for (int i = 0; i < 2; ++i)
            if (const auto* picture = dynamic_cast<TStatic*>(u.Dialog().GetControl(227 + i)))
                shown[i] = IconResourceOf(picture->GetIcon());
        u.Press(2);
    });
    OutputSettings(view, snapNodes, snapPercent);
    // "Точно" and "Грубо": the module's icons 227 and 228, pictures of their own.
    ASSERT_NE(shown[0], nullptr);
    ASSERT_NE(shown[1], nullptr);
    EXPECT_EQ(shown[0], PrintModule()->FindIcon(227));
    EXPECT_EQ(shown[1], PrintModule()->FindIcon(228));
    EXPECT_NE(shown[0]->pixels, shown[1]->pixels);
}

TEST_F(OutSetupDialogTest, CollatingIsOfferedOnlyForMoreThanOneCopy) {
    InstallOffice();
    ASSERT_NE(GrPrinter::Get(), nullptr);
    // Each flag starts opposite to the value expected, so a script that never ran would fail the
    // test.
    bool collateAtOne = false, enabledAtOne = true, enabledAtThree = false, enabledBackAtOne = true;
    velmar::owl::QueueDialogScript([&](DialogUser& u) {
        collateAtOne = Checked(u, 211);
        enabledAtOne = u.IsEnabled(211);
        u.Type(209, "3");
        enabledAtThree = u.IsEnabled(211);
        u.Type(209, "1");
        enabledBackAtOne = u.IsEnabled(211);
        // Leaves three copies without collating in the dialog before cancelling; the printer must
        // still hold one copy, collated.
        u.Type(209, "3");
        u.Tick(211, false);
        u.Press(2);
    });
    OutputSettings(view, snapNodes, snapPercent);
    EXPECT_TRUE(collateAtOne); // reads as ticked
    EXPECT_FALSE(enabledAtOne);
    EXPECT_TRUE(enabledAtThree);
    EXPECT_FALSE(enabledBackAtOne);
    EXPECT_EQ(GrPrinter::Get()->copies, 1);
    EXPECT_TRUE(GrPrinter::Get()->collate);
}

TEST_F(OutSetupDialogTest, OkWritesThePrinterTheLayoutAndTheOptions) {
    InstallOffice();
    GrPrinter* p = GrPrinter::Get();
    ASSERT_NE(p, nullptr);
    ViewOpt* options = ViewOpt::GetOpt(GlobalViewOptions);
    ASSERT_NE(options, nullptr);
    // Set before the dialog opens, since the colour list takes its selection from here.
    options->GetColorTypOut() = 3;
    options->OnlyThinLine() = false;
    velmar::owl::QueueDialogScript([&](DialogUser& u) {
        EXPECT_EQ(u.Text(205), "установленный для объекта"); // from the view options, not the printer
        u.Tick(201);
        // Entry 0 has to arrive in three places: as OutBlack in the printer and the view, and as 0
        // in the options.
        u.Select(205, 0);
        u.Tick(212);
        u.Type(209, "250"); // above the range: 100
        u.Tick(211, false);
        u.Tick(222, false);
        EXPECT_FALSE(u.IsEnabled(220));
        u.Tick(225, false);
        EXPECT_FALSE(u.IsEnabled(223));
        u.Slide(226, 9);
        u.Press(1);
    });
    EXPECT_TRUE(OutputSettings(view, snapNodes, snapPercent));
    EXPECT_TRUE(p->toFile);
    EXPECT_EQ(p->copies, 100);
    EXPECT_FALSE(p->collate);
    EXPECT_EQ(p->colorType, OutBlack);
    EXPECT_TRUE(p->thinLines);
    EXPECT_EQ(view.colorType, OutBlack);
    EXPECT_TRUE(view.onlyThinLines);
    EXPECT_EQ(options->GetColorTypOut().Value(), 0);
    EXPECT_TRUE(options->OnlyThinLine().Value());
    EXPECT_EQ(options->GetRasterDiskrete().Value(), 9);
    EXPECT_FALSE(snapNodes);
    EXPECT_FALSE(PrintOpt::opt().snapToNodes.Value());
    EXPECT_FALSE(PrintOpt::opt().snapToCorners.Value());
    // The fixture's own TearDown resets only PrintOpt, so the view options changed here are set
    // back by hand for later tests.
    options->GetColorTypOut() = 0;
    options->OnlyThinLine() = false;
    options->GetRasterDiskrete() = 4;
}

} // namespace
