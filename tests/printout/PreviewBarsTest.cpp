// The preview's bars: values shown, values entered and passed on to the preview window.
#include "printout/GrPreviewStatBar.h"

#include "hostapi/OwlFixture.h"
#include "hostapi/owl/Messages.h"
#include "hostapi/platform/MessageBox.h"
#include "printout/PrintResources.h"

#include <gtest/gtest.h>

namespace {

// Stands in for the preview window: keeps every value a bar passes on.
class Receiver : public TWindow {
public:
    Receiver() : TWindow(nullptr) {}
    std::vector<std::pair<unsigned, double>> values;
    LRESULT ReceiveMessage(UINT msg, WPARAM w, LPARAM l) override {
        if (msg == WM_HOST_BARVALUE) values.emplace_back(unsigned(w), *reinterpret_cast<const double*>(l));
        return TWindow::ReceiveMessage(msg, w, l);
    }
};

class PreviewBarsTest : public OwlFixture {
protected:
    void SetUp() override {
        OwlFixture::SetUp();
        cursorStep = 5.0;
    }
    void TearDown() override {
        cursorStep = 5.0;
        OwlFixture::TearDown();
    }
    Receiver receiver;
};

TEST_F(PreviewBarsTest, StepEnteredIsSharedAndRefusedWhenNotPositive) {
    GrPreviewStatBar bar(nullptr);
    bar.receiver = &receiver;
    EXPECT_EQ(bar.stepField->GetText(), "5");
    EXPECT_EQ(bar.stepField->GetCount(), 7);
    EXPECT_EQ(bar.stepField->GetString(6), "50");
    EXPECT_TRUE(bar.Enter(7114, "12.5"));
    EXPECT_DOUBLE_EQ(cursorStep, 12.5);
    GrPreviewStatBar other(nullptr);
    const std::string shown = other.stepField->GetText(); // whole millimetres shown, the step kept exact
    EXPECT_TRUE(shown == "12" || shown == "13") << shown;
    EXPECT_TRUE(receiver.values.empty());          // the step stays with the bars

    // Out of the validator's range: its message, nothing changes.
    EXPECT_FALSE(bar.Enter(7114, "5000"));
    EXPECT_EQ(velmar::platform::RecordedMessageBoxes().size(), 1u);
    EXPECT_DOUBLE_EQ(cursorStep, 12.5);
    // A value of 0 that reaches the bar anyway: a beep and the old step shown again.
    double zero = 0;
    bar.stepField->SetText("0");
    bar.HandleMessage(WM_HOST_BARVALUE, 7114, reinterpret_cast<LPARAM>(&zero));
    EXPECT_DOUBLE_EQ(cursorStep, 12.5);
    EXPECT_EQ(bar.stepField->GetText(), shown);
    EXPECT_EQ(velmar::platform::RecordedBeeps().size(), 1u);
}

TEST_F(PreviewBarsTest, DocumentChoiceAndScaleGoToThePreview) {
    GrPreviewStatBar bar(nullptr);
    bar.receiver = &receiver;
    for (const char* name : {"a", "b", "c"}) bar.PutDocName(name);
    EXPECT_TRUE(bar.ChooseDoc(2));
    EXPECT_FALSE(bar.ChooseDoc(3));
    EXPECT_TRUE(bar.Enter(7120, "2.5"));
    EXPECT_FALSE(bar.Enter(7120, "0")); // below 0.000001
    ASSERT_EQ(receiver.values.size(), 2u);
    EXPECT_EQ(receiver.values[0], std::make_pair(7111u, 2.0));
    EXPECT_EQ(receiver.values[1], std::make_pair(7120u, 2.5));
    bar.SetScale(1.23456);
    EXPECT_EQ(bar.scaleField->GetText(), "1.235");
    bar.ClearDocList();
    EXPECT_EQ(bar.docField->GetCount(), 0);
}

TEST_F(PreviewBarsTest, OutputModeButton) {
    GrPreviewStatBar bar(nullptr);
    bar.receiver = &receiver;
    EXPECT_TRUE(bar.clipped);
    EXPECT_EQ(bar.modeButton->GetWindowText(), "&Полностью");
    bar.SetOutputMode(false, true); // no window: disabled and reading "by window"
    EXPECT_FALSE(bar.modeButton->IsWindowEnabled());
    EXPECT_FALSE(bar.clipped);
    EXPECT_EQ(bar.modeButton->GetWindowText(), "&Окном");
    bar.SetOutputMode(true, true);
    EXPECT_TRUE(bar.modeButton->IsWindowEnabled());
    EXPECT_EQ(bar.modeButton->GetWindowText(), "&Полностью");
}

TEST_F(PreviewBarsTest, DynamicBarShowsWholeMillimetresAndPassesValuesOn) {
    GrPreviewDynaBar bar(nullptr);
    bar.receiver = &receiver;
    bar.Create();
    bar.SetXY(12.6, 3.2);
    EXPECT_EQ(bar.xField->GetText(), "13");
    EXPECT_EQ(bar.yField->GetText(), "3");
    EXPECT_DOUBLE_EQ(bar.GetX(), 13);
    EXPECT_TRUE(bar.Enter(7112, "40"));
    EXPECT_TRUE(bar.Enter(7113, "-3"));
    ASSERT_EQ(receiver.values.size(), 2u);
    EXPECT_EQ(receiver.values[0], std::make_pair(7112u, 40.0));
    EXPECT_EQ(receiver.values[1], std::make_pair(7113u, -3.0));
    EXPECT_TRUE(bar.FocusField(7113));
    EXPECT_TRUE(bar.yField->HasFocus());
    EXPECT_FALSE(bar.FocusField(7111));
}

TEST_F(PreviewBarsTest, FieldsTakePrintoutsListsInABoxOfAnotherModule) {
    TModule host("hostDLL");
    ItControlBoxHolder box(EnvStatusBox, nullptr);
    box.SetModule(&host);
    GrPreviewStatBar bar(&box);
    // The step and scale fields are made again with printout's resources; the document list is
    // the box's.
    EXPECT_EQ(bar.stepField->EnvironModule(), PrintModule());
    EXPECT_EQ(bar.scaleField->EnvironModule(), PrintModule());
    EXPECT_EQ(bar.docField->EnvironModule(), &host);
    ASSERT_EQ(bar.stepField->GetCount(), 7);
    EXPECT_EQ(bar.stepField->GetString(0), "1");
    ASSERT_EQ(bar.scaleField->GetCount(), 15);
    EXPECT_EQ(bar.scaleField->GetString(14), "50.000");
    EXPECT_EQ(bar.stepField->GetText(), "5"); // the step survives the rebuild
    // A field left with the box's module has no list.
    ItParam plain(nullptr, 7114, 2, 55, "%.0f", &host);
    EXPECT_EQ(plain.GetCount(), 0);
}

TEST_F(PreviewBarsTest, TheScaleFieldKeepsTheScalesEnteredInOrder) {
    GrPreviewStatBar bar(nullptr);
    bar.receiver = &receiver;
    EXPECT_EQ(bar.scaleField->flags & 0x20, 0x20u);
    EXPECT_EQ(bar.stepField->flags & 0x20, 0u);
    EXPECT_TRUE(bar.Enter(7120, "1.5"));
    ASSERT_EQ(bar.scaleField->GetCount(), 16);
    EXPECT_EQ(bar.scaleField->GetString(5), "1.000");
    EXPECT_EQ(bar.scaleField->GetString(6), "1.500");
    EXPECT_EQ(bar.scaleField->GetSelIndex(), 6);
    EXPECT_TRUE(bar.Enter(7120, "1.5")); // once only
    EXPECT_TRUE(bar.Enter(7120, "100"));
    EXPECT_EQ(bar.scaleField->GetCount(), 17);
    EXPECT_EQ(bar.scaleField->GetString(16), "100.000");
    EXPECT_TRUE(bar.Enter(7114, "12"));
    EXPECT_EQ(bar.stepField->GetCount(), 7);
}

TEST_F(PreviewBarsTest, XAndYAreEnabledEachOnItsOwn) {
    GrPreviewDynaBar dyna(nullptr);
    dyna.CreateGadgets();
    dyna.xField->EnableWindow(false);
    EXPECT_FALSE(dyna.xField->IsWindowEnabled());
    EXPECT_TRUE(dyna.yField->IsWindowEnabled());
    // The host's plain fields go in pairs: the step takes the scale beside it along.
    GrPreviewStatBar stat(nullptr);
    stat.CreateGadgets();
    stat.stepField->EnableWindow(false);
    EXPECT_FALSE(stat.scaleField->IsWindowEnabled());
}

TEST_F(PreviewBarsTest, TheBarsKeepTheirOrder) {
    GrPreviewDynaBar dyna(nullptr);
    dyna.CreateGadgets();
    EXPECT_FALSE(dyna.Customize({2, 1, 0}));
    EXPECT_EQ(dyna.Gadgets()[0].control, dyna.xField);
    // A bar of the host's own is rearranged.
    ItControlBoxAlias other(nullptr, 1);
    auto* a = new TEdit(&other, 1);
    auto* b = new TEdit(&other, 2);
    other.AddControlGadget(a);
    other.AddControlGadget(b);
    EXPECT_TRUE(other.Customize({1, 0}));
    EXPECT_EQ(other.Gadgets()[0].control, b);
    EXPECT_FALSE(other.Customize({0, 0}));
}

} // namespace
