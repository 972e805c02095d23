// The parts-list tuning dialog.
#include "StyleDialogFixture.h"

#include "hostapi/owl/TMenu.h"
#include "hostapi/styles/StyleServices.h"
#include "partlist/styles/SpcStyleDlg.h"
#include "partlist/styles/StyleResources.h"

#include <memory>

using velmar::owl::QueueDialogScript;

namespace {

// Plays scripted users against the tuning dialog and checks what reaches the style. A test fills
// the shared style, queues a script, and calls Run, which executes the dialog and returns how it
// ended: Press(1) leads to IDOK, Press(2) to IDCANCEL. Scripts must be queued before Run. The
// style lives through the whole test, so a second Run starts from what the first one stored.
class TuningDialog : public StyleDialogTest {
protected:
    SpcStyle style;

    // Queued menu choices and the font answerer live outside the fixture, so leftovers would reach
    // the next test.
    void TearDown() override {
        velmar::owl::ResetMenuChoices();
        SetFontStyleAnswerer(nullptr);
        StyleDialogTest::TearDown();
    }
    // The dialog works on the fixture's style, so tests read the results from there. The counter
    // behind sectionChanges is both read and written: the caller's earlier value goes in and the
    // merged one comes out.
    int Run(int* sectionChanges = nullptr, bool hideLink = false) {
        SpcTuningStyle* tuning = nullptr;
        std::unique_ptr<SpcStyleDlg> dialog(CreateSpcStyleDlg(nullptr, style, tuning, sectionChanges, hideLink));
        return dialog->Execute();
    }
    // Gives the style and its tuning the same section numbers, so one index means the same section
    // in both lists: after Divide({1, 4}), index 1 is number 4 in each. The Divided bit is or-ed
    // into kind, so a later plain assignment to kind would lose it.
    void Divide(std::initializer_list<unsigned> numbers) {
        style.kind |= SpcStyle::Divided;
        uint32_t index = 0;
        for (unsigned n : numbers) {
            style.sections.AddSorted(new SpcStyleSection(("Раздел " + std::to_string(n)).c_str(), n), index);
            style.tuning.sections.AddSorted(new SpcTuningSection(n), index);
        }
    }
};

TEST_F(TuningDialog, SectionRowsMarkTheTuningsSorting) {
    Divide({1, 2});
    // Set on the style's section, not on the tuning's; row 0 must stay without pictures because
    // its tuning section has no flags.
    style.sections[0]->sortColumn = 5 * 65536u + 1;
    style.sections[1]->fillingMode = 1;
    style.tuning.sections[1]->flags = SpcTuningSection::Sorted | SpcTuningSection::Geometry;
    QueueDialogScript([](DialogUser& u) {
        EXPECT_TRUE(Pictures(u, 905, 0).empty()) << "a sort column alone is no mark here";
        // Three pictures in row 1, 25 apart: 176, 201, 226.
        EXPECT_EQ(Pictures(u, 905, 1), (std::vector<std::string>{"555@176", "556@201", "557@226"}));
        u.Press(2);
    });
    Run();
}

TEST_F(TuningDialog, AStyleWithoutSectionsGetsItsSystemSection) {
    QueueDialogScript([](DialogUser& u) {
        EXPECT_FALSE(u.IsEnabled(906)) << "not divided";
        EXPECT_FALSE(u.IsEnabled(903)) << "only the system section";
        u.Press(2);
    });
    // The section is made even though the dialog is cancelled, and in both lists, so that they
    // keep matching.
    EXPECT_EQ(Run(), IDCANCEL);
    ASSERT_EQ(style.sections.count, 1u);
    EXPECT_TRUE(style.sections[0]->IsSystem());
    EXPECT_EQ(style.sections[0]->number, 1);
    ASSERT_EQ(style.tuning.sections.count, 1u);
    EXPECT_EQ(style.tuning.sections[0]->number, 1u);
}

TEST_F(TuningDialog, LinkPairNeedsPositions) {
    style.tuning.options[0] = 2; // linked with positions, but positions are not counted
    QueueDialogScript([](DialogUser& u) {
        EXPECT_FALSE(u.IsEnabled(883));
        EXPECT_EQ(u.Text(882), "Только вставка объектов спецификации");
        // Order matters: 883 stays disabled until 884 turns the positions on, so it can be ticked
        // only after this.
        EXPECT_TRUE(u.Tick(884, true));
        EXPECT_TRUE(u.IsEnabled(883));
        EXPECT_TRUE(u.Tick(883, true));
        u.Press(1);
    });
    ASSERT_EQ(Run(), IDOK);
    // The mask 0x13 takes the link mode (the two low bits) and the positions bit 0x10; 0x12 is
    // 0x10 plus mode 2.
    EXPECT_EQ(style.tuning.options[0] & 0x13, 0x12) << "positions on, link mode 2";
    EXPECT_EQ(style.tuning.modified, 1);

    // This run starts from the 0x12 stored above; OK must not clear the mode just because its
    // controls cannot be reached.
    QueueDialogScript([](DialogUser& u) {
        EXPECT_FALSE(u.Tick(881, false)) << "the link is hidden";
        u.Press(1);
    });
    ASSERT_EQ(Run(nullptr, true), IDOK);
    EXPECT_EQ(style.tuning.options[0] & 0x03, 2) << "a hidden link keeps its mode";
}

TEST_F(TuningDialog, OkStoresOnlyWhatChanged) {
    style.tuning.options[0] = 0x80; // extra calculations, shown by no control of this dialog
    QueueDialogScript([](DialogUser& u) { u.Press(1); });
    ASSERT_EQ(Run(), IDOK);
    EXPECT_EQ(style.tuning.options[0], 0x80);
    // OK alone is no modification: the flag is raised by a changed value, not by the way the
    // dialog ended.
    EXPECT_EQ(style.tuning.modified, 0);

    QueueDialogScript([](DialogUser& u) {
        u.Tick(888, true);
        u.Type(898, "25");
        u.Press(1);
    });
    ASSERT_EQ(Run(), IDOK);
    // One tick of 888 sets 0x20 and 0x40 together, and the foreign bit 0x80 survives: 0xE0 in all.
    EXPECT_EQ(style.tuning.options[0], 0x80 | 0x60) << "geometry deletion writes both bits";
    EXPECT_EQ(style.tuning.startPosition, 25);
    EXPECT_EQ(style.tuning.modified, 1);
}

// The tuning's executions are a byte and its first position a word: typed beyond them, the range's
// message refuses them and nothing wrapped is stored.
TEST_F(TuningDialog, CountsOutOfTheirRangeAreRefused) {
    style.kind = 2; // group B: the executions can be typed
    style.tuning.executions = 3, style.tuning.startPosition = 2;
    // Each wrong number is met by its own OK, so two messages are expected. Wrapped, 300 would be
    // stored as 44 and 70000 as 4464. The last values, 255 and 30000, are the upper limits
    // themselves and must be taken.
    QueueDialogScript([](DialogUser& u) {
        u.Type(893, "300");
        u.Press(1);
        EXPECT_FALSE(u.Dialog().HasEnded());
        u.Type(893, "255");
        u.Type(898, "70000");
        u.Press(1);
        EXPECT_FALSE(u.Dialog().HasEnded());
        u.Type(898, "30000");
        u.Press(1);
    });
    ASSERT_EQ(Run(), IDOK);
    ASSERT_EQ(BoxTexts().size(), 2u);
    EXPECT_NE(BoxTexts()[0].find("от 1 до 255"), std::string::npos);
    EXPECT_NE(BoxTexts()[1].find("от 1 до 30000"), std::string::npos);
    EXPECT_EQ(style.tuning.executions, 255);
    EXPECT_EQ(style.tuning.startPosition, 30000);
}

TEST_F(TuningDialog, BlockOptionsFollowVariantAndExecutions) {
    style.columns.Add(new SpcStyleColumn("Кол.", sct_Quantity, 0, svt_Integer));
    struct Case {
        int variant, executions;
        bool blocks, byObjects;
    };
    // Variant 0 has no block options even with 3 executions, variant 1 has them with 3 but not
    // with 1, and variant 2 has them with either. Only variant 2 with 3 executions enables 947 as
    // well.
    for (const Case c : {Case{0, 3, false, false}, Case{1, 1, false, false}, Case{1, 3, true, false},
                         Case{2, 1, true, false}, Case{2, 3, true, true}}) {
        style.kind = std::uint8_t(c.variant);
        style.tuning.executions = std::uint8_t(c.executions);
        QueueDialogScript([c](DialogUser& u) {
            EXPECT_EQ(u.IsEnabled(946), c.blocks) << c.variant << " " << c.executions;
            EXPECT_EQ(u.IsEnabled(952), c.blocks);
            EXPECT_EQ(u.IsEnabled(947), c.byObjects);
            EXPECT_EQ(u.IsEnabled(893), c.variant != 0);
            EXPECT_FALSE(u.IsEnabled(950));
            u.Tick(949, true);
            EXPECT_TRUE(u.IsEnabled(950));
            // Cancel drops the tick of 949, so the next case finds 950 disabled again.
            u.Press(2);
        });
        EXPECT_EQ(Run(), IDCANCEL);
    }
}

TEST_F(TuningDialog, EditingASectionAssignsBackAndMergesItsChanges) {
    Divide({1, 4});
    // The caller already brings a 2; turning the sorting on contributes 1, and the result must
    // hold both.
    int changes = 2;
    // Two dialogs are nested here: this script plays the tuning dialog, and its press of 906 opens
    // the section dialog, which takes the script queued second. The outer Press(1) runs after the
    // inner dialog has closed.
    QueueDialogScript([](DialogUser& u) {
        u.Select(905, 1);
        u.Press(906);
        u.Press(1);
    });
    QueueDialogScript([](DialogUser& u) {
        EXPECT_EQ(u.Text(911), "Раздел 4");
        u.Tick(925, true);
        u.Press(1);
    });
    ASSERT_EQ(Run(&changes), IDOK);
    EXPECT_EQ(changes, 3) << "sorting turned off before and on now";
    EXPECT_NE(style.tuning.sections[1]->flags & SpcTuningSection::Sorted, 0);
    EXPECT_EQ(style.tuning.sections[0]->flags, 0);
    EXPECT_EQ(style.tuning.modified, 1);

    // The list keeps no selection after a section was taken out: 444.
    QueueDialogScript([](DialogUser& u) {
        static_cast<TListBox*>(u.Dialog().GetControl(905))->SetSelIndex(-1);
        // No section dialog opens without a selection, so no second script is queued for it.
        u.Press(906);
        u.Press(2);
    });
    EXPECT_EQ(Run(), IDCANCEL);
    EXPECT_EQ(BoxIds(), std::vector<unsigned>{IDS_SECTIONS_EMPTY});
}

TEST_F(TuningDialog, HeadingMenuAlignsBothLinesAndTogglesEmptyLines) {
    Divide({1, 2});
    style.tuning.options[0] = 0x08;
    // Each press of 903 shows the menu and uses up the next of these choices, so their order
    // decides which state the later menus show.
    velmar::owl::QueueMenuChoices({8263, 8265, 8260});
    // Answers in place of the font dialog; the 7.0 written here must arrive in the heading's style
    // below.
    SetFontStyleAnswerer([](TeTsMod& font) {
        font.size1 = 7.0f;
        return true;
    });
    QueueDialogScript([](DialogUser& u) {
        u.Press(903);
        u.Press(903);
        u.Press(903);
        u.Press(1);
    });
    ASSERT_EQ(Run(), IDOK);
    // One choice has to align both lines of the heading, hence the check with true and with false.
    EXPECT_EQ(style.tuning.SectionTextStyle(1, true).Alignment(), 1);
    EXPECT_EQ(style.tuning.SectionTextStyle(1, false).Alignment(), 1);
    // The bit works in reverse: it is set while the empty-lines item is unchecked, as the third
    // menu shows.
    EXPECT_EQ(style.tuning.options[1] & 0x02, 0x02);
    EXPECT_EQ(style.tuning.SectionTextStyle(1, true).size1, 7.0f);
    const auto& menus = velmar::owl::ShownMenus();
    ASSERT_EQ(menus.size(), 3u);
    // Before the first choice: left aligned, empty lines made.
    EXPECT_EQ(menus[0].items[2].check, TCommandEnabler::Checked);
    EXPECT_EQ(menus[0].items[5].check, TCommandEnabler::Checked);
    // The third menu appears after two choices, so its check marks already show the new alignment
    // and the empty lines turned off.
    EXPECT_EQ(menus[2].items[3].check, TCommandEnabler::Checked);
    EXPECT_EQ(menus[2].items[5].check, TCommandEnabler::Unchecked);
}

// Refused numbers keep the dialog open and write nothing into the tuning: after Cancel its
// options, executions and start position are as they were.
TEST_F(TuningDialog, RefusedNumbersWriteNothing) {
    style.kind = 1; // a group variant: its executions are counted
    style.tuning.options[0] = 0;
    style.tuning.executions = 2;
    style.tuning.startPosition = 5;
    // Values just outside 1 to 255 and 1 to 30000, and one that is no number. The style is not
    // reset between cases, so anything written by one would also fail those after it.
    const struct {
        int edit;
        const char* value;
    } cases[] = {{893, "0"}, {893, "256"}, {898, "0"}, {898, "30001"}, {898, "x"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        QueueDialogScript([&c](DialogUser& u) {
            // A valid change beside the wrong number: if OK stored the options before checking the
            // numbers, options[0] would no longer be 0.
            EXPECT_TRUE(u.Tick(885, true));
            // The number stands on a page of its own.
            bool typed = u.Type(c.edit, c.value);
            // Type returns false while the edit's page is not shown, so pages 1 to 3 are turned
            // until one takes the value.
            for (int page = 1; page < 4 && !typed; ++page) u.Select(552, page), typed = u.Type(c.edit, c.value);
            ASSERT_TRUE(typed);
            u.Press(1);
            EXPECT_FALSE(u.Dialog().HasEnded()) << "OK was taken";
            u.Press(2);
        });
        EXPECT_EQ(Run(), IDCANCEL);
        EXPECT_EQ(style.tuning.options[0], 0);
        EXPECT_EQ(style.tuning.executions, 2);
        EXPECT_EQ(style.tuning.startPosition, 5);
        EXPECT_FALSE(style.tuning.modified);
    }
}

} // namespace
