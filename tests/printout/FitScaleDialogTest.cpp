// The fit-scale dialog driven as a user would, its numbers against sheet counts worked out by hand.
#include "printout/OutScaleDialog.h"

#include "hostapi/OwlFixture.h"
#include "hostapi/owl/TDialog.h"
#include "hostapi/win/Gdi.h"
#include "printout/PreviewResources.h"

#include <gtest/gtest.h>

namespace {

using velmar::owl::DialogUser;

// Each test queues a script that plays the user, then calls RunFitScale, which opens the dialog on
// a document record and page size and runs the script against it. The script must be queued first,
// and the locals it captures by reference have to outlive the call. Texts read from the controls
// are checked inside the script or after the dialog has closed. The fixture holds the record most
// tests share.
class FitScaleDialogTest : public OwlFixture {
protected:
    DocInfo rec;
    void MakeRecord(double w, double h, double scale) {
        MbRect b(0, 0, w, h);
        rec.Set(nullptr, nullptr, 0, b, scale, "Чертеж", nullptr, false, 1);
    }
    // Runs for every test, including the one that never fills rec, so destroy() has to accept a
    // record that was never Set.
    void TearDown() override {
        rec.destroy();
        OwlFixture::TearDown();
    }
};

// Typing 2 sheets across a 210 mm page gives scale 2 * 210 / 210 = 2, hence 297 * 2 / 297 = 2
// sheets down.
TEST_F(FitScaleDialogTest, SheetsAcrossGiveTheScaleAndTheSheetsDown) {
    MakeRecord(210, 297, 1);
    std::string before[3], after[3];
    velmar::owl::QueueDialogScript([&](DialogUser& u) {
        before[0] = u.Text(111), before[1] = u.Text(121), before[2] = u.Text(140);
        EXPECT_EQ(u.Text(130), "1.000");
        EXPECT_TRUE(u.Type(111, "2"));
        after[0] = u.Text(130), after[1] = u.Text(121), after[2] = u.Text(140);
        // Control 1 accepts the dialog and makes RunFitScale return true; control 2, pressed in
        // other tests, cancels it.
        u.Press(1);
    });
    double scale = 0;
    ASSERT_TRUE(RunFitScale(&scale, &rec, nullptr, 210, 297));
    EXPECT_EQ(before[0], "1.00");
    EXPECT_EQ(before[1], "1.00");
    EXPECT_EQ(before[2], "1 x 1 = 1");
    EXPECT_EQ(after[0], "2.000");
    EXPECT_EQ(after[1], "2.00");
    EXPECT_EQ(after[2], "2 x 2 = 4");
    EXPECT_DOUBLE_EQ(scale, 2);
}

TEST_F(FitScaleDialogTest, TheNameIsShortenedToItsFieldFromTheLeftKeepingTheFile) {
    // The name field is 220 dots wide.
    const auto width = [](const std::string& t) { return GetTextSize(t.c_str(), nullptr, nullptr).cx; };
    // head and tail are what the shown text must begin and end with. In the third case the file
    // name alone is too wide, so only the folder before it gives way to the dots; the fourth fits
    // unshortened.
    struct Case {
        std::string name, head, tail;
    } cases[] = {
        {"/home/user/projects/velmar/drawings/assemblies/gearbox/housing.vdoc", "/home/", "/housing.vdoc"},
        {"C:\\Work\\Velmar\\Drawings\\Assemblies\\Gearbox\\Housing\\cover.cdw", "C:\\", "\\cover.cdw"},
        {"/a/" + std::string(80, 'x') + ".vdoc", "...", "/" + std::string(80, 'x') + ".vdoc"},
        {"/home/short.vdoc", "/home/short.vdoc", ""},
    };
    for (const Case& c : cases) {
        DocInfo named;
        MbRect b(0, 0, 100, 100);
        named.Set(nullptr, nullptr, 0, b, 1, c.name.c_str(), nullptr, false, 1);
        std::string shown;
        velmar::owl::QueueDialogScript([&](DialogUser& u) {
            shown = u.Text(101);
            u.Press(2);
        });
        double scale = 0;
        RunFitScale(&scale, &named, nullptr, 210, 297);
        named.destroy();
        EXPECT_EQ(shown.rfind(c.head, 0), 0u) << shown;
        // Tests for a suffix. An empty tail passes too, because rfind("") returns the size of the
        // text.
        EXPECT_EQ(shown.size() - c.tail.size(), shown.rfind(c.tail)) << shown;
        if (width(c.name) <= 220) {
            EXPECT_EQ(shown, c.name);
            continue;
        }
        EXPECT_NE(shown.find("..."), std::string::npos) << shown;
        // The most of the path that fits: one folder more would not.
        if (width(shown) <= 220) {
            const std::size_t dots = shown.find("...");
            const std::string kept = shown.substr(dots + 3);
            const std::size_t at = c.name.rfind(kept);
            // kept begins at a separator, so searching from at - 1 finds the one before it, where
            // the text would start with one more folder kept.
            const std::size_t before = c.name.find_last_of("/\\", at - 1);
            // Skipped when no further folder can be restored: the head is only dots, or the
            // previous separator lies inside the head.
            if (c.head != "..." && before != std::string::npos && before >= c.head.size()) {
                EXPECT_GT(width(c.head + "..." + c.name.substr(before)), 220) << shown;
            }
        }
    }
}

TEST_F(FitScaleDialogTest, SheetsDownAndCancel) {
    // A 400 x 100 document on 200 x 287 pages: 3 sheets down at scale 3 * 287 / 100 = 8.61,
    // across 400 * 8.61 / 200 = 17.22, whole sheets 18 x 3.
    MakeRecord(400, 100, 1);
    velmar::owl::QueueDialogScript([&](DialogUser& u) {
        EXPECT_TRUE(u.Type(121, "3"));
        EXPECT_EQ(u.Text(130), "8.610");
        EXPECT_EQ(u.Text(111), "17.22");
        EXPECT_EQ(u.Text(140), "18 x 3 = 54");
        u.Press(2);
    });
    // Starts at 0 so that the 1 expected below can only have been written by RunFitScale.
    double scale = 0;
    EXPECT_FALSE(RunFitScale(&scale, &rec, nullptr, 200, 287));
    EXPECT_DOUBLE_EQ(scale, 1); // the record's scale, untouched by a cancel
}

// A scale missing from the list is inserted in order, making 16 entries; 0.25 is already there, so
// the count stays 15.
TEST_F(FitScaleDialogTest, ScalesAreCutToThousandthsAndListedInOrder) {
    struct Case {
        double scale;
        const char* text;
        int count;
        int selected;
    } cases[] = {{1.2345, "1.234", 16, 6}, {0.25, "0.250", 15, 2}, {0.05, "0.050", 16, 0}, {100, "100.000", 16, 15}};
    for (const Case& c : cases) {
        MakeRecord(210, 297, c.scale);
        velmar::owl::QueueDialogScript([&](DialogUser& u) {
            auto* box = dynamic_cast<TComboBox*>(u.Dialog().GetControl(130));
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->GetText(), c.text);
            EXPECT_EQ(box->GetCount(), c.count) << c.text;
            EXPECT_EQ(box->GetSelIndex(), c.selected) << c.text;
            EXPECT_EQ(box->GetString(c.selected), c.text);
            u.Press(2);
        });
        double scale = 0;
        RunFitScale(&scale, &rec, nullptr, 210, 297);
    }
}

// A spin goes to the neighbouring whole number, so 2.4 becomes 2 or 3, not 1.4 or 3.4.
TEST_F(FitScaleDialogTest, SpinningFromAFractionOfASheet) {
    MakeRecord(210, 297, 1);
    std::string down, up;
    velmar::owl::QueueDialogScript([&](DialogUser& u) {
        EXPECT_TRUE(u.Type(111, "2.4"));
        EXPECT_TRUE(u.Spin(112, -1));
        down = u.Text(111);
        // Typed again because the first spin left 2.00 in the field.
        EXPECT_TRUE(u.Type(111, "2.4"));
        EXPECT_TRUE(u.Spin(112, 1));
        up = u.Text(111);
        u.Press(2);
    });
    double scale = 0;
    RunFitScale(&scale, &rec, nullptr, 210, 297);
    EXPECT_EQ(down, "2.00");
    EXPECT_EQ(up, "3.00");
}

TEST_F(FitScaleDialogTest, ATypedScaleJoinsTheStatusBarList) {
    MakeRecord(210, 297, 1);
    TWindow parent(nullptr);
    TComboBox bar(&parent, 7120);
    for (const char* entry : preview::ScaleList()) bar.AddString(entry);
    bar.SetText("1.000");
    velmar::owl::QueueDialogScript([&](DialogUser& u) {
        EXPECT_TRUE(u.Type(130, "3.3"));
        u.Press(1);
    });
    double scale = 0;
    ASSERT_TRUE(RunFitScale(&scale, &rec, &bar, 210, 297));
    EXPECT_DOUBLE_EQ(scale, 3.3);
    // The 15 entries of ScaleList plus the typed one.
    ASSERT_EQ(bar.GetCount(), 16);
    EXPECT_EQ(bar.GetString(8), "3.300"); // between 2.500 and 4.000
    EXPECT_EQ(bar.GetText(), "3.300");
}

} // namespace
