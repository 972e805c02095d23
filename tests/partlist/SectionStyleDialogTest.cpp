// The section style dialog.
#include "StyleDialogFixture.h"

#include "partlist/styles/SectionStyleSetupDlg.h"
#include "partlist/styles/StyleResources.h"

using velmar::owl::QueueDialogScript;

namespace {

// Each test queues its script before calling Run, because the script is played inside the dialog
// while Run waits for it to end. Checks on what the dialog shows therefore sit in the script, and
// checks on what it stored come after Run.
class SectionStyle : public StyleDialogTest {
protected:
    SPArray<SpcStyleSection> sections{0, 1, true};
    bool changed = false;

    // The position column is left without the Filled flag while the name column has it. Several
    // tests rely on this difference, so filling the first column here would enable controls they
    // expect to be disabled.
    SpcStyleSection* AddSection(const char* name, unsigned number) {
        auto* section = new SpcStyleSection(name, number);
        section->columns.Add(new SpcStyleColumn("Поз.", sct_Position, 1, svt_Integer));
        section->columns.Add(new SpcStyleColumn("Наименование", sct_Name, 1, svt_String));
        section->columns[1]->flags = SpcStyleColumn::Filled;
        uint32_t index = 0;
        sections.AddSorted(section, index);
        return section;
    }
    // Runs the dialog on copies of the section at index, as the style dialog does.
    bool Run(int index, SpcStyleSection& copy, SpcTuningSection& tuning, bool divided = true) {
        // The copy is overwritten from the array on each run, so a result carries over to a second
        // run just when the test assigns it back to the section. The tuning section is not
        // refreshed and keeps what the previous run left in it.
        copy.Assign(*sections[uint32_t(index)]);
        return RunSectionStyleSetupDlg(nullptr, &copy, &tuning, sections, index, divided, &changed);
    }
};

TEST_F(SectionStyle, ColumnRowsShowWhetherTheyAreFilledAndLinked) {
    SpcStyleSection* section = AddSection("Детали", 2);
    // The link alone does not change the row: it shows no picture until 814 is pressed, and 555
    // after that.
    section->columns[1]->link = 32;
    SpcStyleSection copy;
    SpcTuningSection tuning(2);
    QueueDialogScript([](DialogUser& u) {
        using V = std::vector<std::string>;
        EXPECT_EQ(Pictures(u, 758, 0), (V{"652@210"})) << "not filled";
        EXPECT_TRUE(Pictures(u, 758, 1).empty()) << "filled by hand";
        auto* list = static_cast<ItListBox*>(u.Dialog().GetControl(758));
        const ListRowDrawing row = list->DrawItem(1);
        ASSERT_EQ(row.texts.size(), 2u);
        EXPECT_EQ(row.texts[1].text, "Строка");
        EXPECT_EQ(row.texts[1].x, 255);
        u.Press(814);
        EXPECT_EQ(Pictures(u, 758, 1), (V{"555@230"})) << "filled from the title block";
        u.Press(2);
    });
    // The script leaves through button 2 and nothing is stored, so the result is not checked; the
    // drawn rows are the subject here.
    Run(0, copy, tuning);
}

TEST_F(SectionStyle, TheSystemSectionKeepsItsEmptyName) {
    AddSection("", 1);
    SpcStyleSection copy;
    SpcTuningSection tuning(1);
    QueueDialogScript([](DialogUser& u) {
        // The word shown in 651 is not the stored name. The field is disabled, and OK must not
        // write the shown word into the copy.
        EXPECT_EQ(u.Text(651), "Системный");
        EXPECT_FALSE(u.IsEnabled(651));
        u.Press(1);
    });
    ASSERT_TRUE(Run(0, copy, tuning, false));
    EXPECT_EQ(copy.name, "");
}

TEST_F(SectionStyle, NumbersAndNamesOfOtherSectionsAreRefused) {
    AddSection("Детали", 2);
    AddSection("Сборочные единицы", 5);
    SpcStyleSection copy;
    SpcTuningSection tuning(2);
    QueueDialogScript([](DialogUser& u) {
        // Number 5 belongs to the other section, so OK is refused and the field returns to 2. That
        // leaves a valid number for the next step, where the name alone is at fault.
        u.Type(551, "5");
        u.Press(1);
        EXPECT_EQ(u.Text(551), "2") << "the old number is put back";
        u.Type(651, "Сборочные единицы");
        u.Press(1);
        EXPECT_FALSE(u.Dialog().HasEnded());
        u.Type(651, "");
        u.Press(1);
        // With the name and the number both free, the fourth OK is accepted. The three before it
        // were each refused with one message, in the order checked below.
        u.Type(651, "Стандартные изделия");
        u.Type(551, "3");
        u.Press(1);
    });
    ASSERT_TRUE(Run(0, copy, tuning));
    EXPECT_EQ(BoxIds(), (std::vector<unsigned>{IDS_SECTION_NUMBER_USED, IDS_SECTION_NAME_USED, IDS_ENTER_SECTION_NAME}));
    EXPECT_EQ(copy.name, "Стандартные изделия");
    EXPECT_EQ(copy.number, 3);
    EXPECT_EQ(tuning.number, 3u) << "the tuning section follows the number";
}

TEST_F(SectionStyle, IntegerLimitsAreClampedWhenShown) {
    SpcStyleSection* section = AddSection("Детали", 1);
    section->columns[0]->flags = SpcStyleColumn::Filled;
    // 1e12 does not fit a signed 32-bit integer, so 777 shows the largest one, 2147483647. The
    // minimum of -5 fits and is shown as it is.
    section->columns[0]->maximum = 1e12;
    section->columns[0]->minimum = -5;
    SpcStyleSection copy;
    SpcTuningSection tuning(1);
    QueueDialogScript([](DialogUser& u) {
        EXPECT_EQ(u.Text(777), "2147483647");
        EXPECT_EQ(u.Text(775), "-5");
        EXPECT_TRUE(u.IsEnabled(810)) << "the position column is filled";
        u.Type(775, "-7");
        u.Press(1);
    });
    ASSERT_TRUE(Run(0, copy, tuning));
    // The maximum was not typed in the script, yet OK stores the clamped 2147483647 in place of
    // 1e12. The minimum takes the typed -7.
    EXPECT_EQ(copy.columns[0]->maximum, 2147483647.0);
    EXPECT_EQ(copy.columns[0]->minimum, -7.0);
    EXPECT_TRUE(changed);
}

TEST_F(SectionStyle, PositionsNeedAFilledPositionColumn) {
    AddSection("Детали", 1);
    SpcStyleSection copy;
    SpcTuningSection tuning(1);
    // The flag is set although AddSection leaves the position column unfilled. The dialog disables
    // 810 for such a section, and OK clears the flag instead of carrying it through.
    tuning.flags = SpcTuningSection::Positions;
    QueueDialogScript([](DialogUser& u) {
        EXPECT_FALSE(u.IsEnabled(810));
        u.Press(1);
    });
    ASSERT_TRUE(Run(0, copy, tuning));
    EXPECT_EQ(tuning.flags & SpcTuningSection::Positions, 0);
}

TEST_F(SectionStyle, SortingTakesTheFirstColumnAndTheChosenType) {
    AddSection("Детали", 1);
    SpcStyleSection copy;
    SpcTuningSection tuning(1);
    QueueDialogScript([](DialogUser& u) {
        EXPECT_FALSE(u.IsEnabled(819));
        // Ticking 816 turns sorting on and proposes the first column with a default type. Before
        // the tick, 819 is disabled.
        u.Tick(816, true);
        EXPECT_EQ(u.Text(821), "Поз.");
        EXPECT_EQ(u.Text(819), "Составная по возрастанию");
        u.Select(821, 1);
        u.Select(819, 2); // "Раздел документации" is type 4
        u.Press(1);
    });
    ASSERT_TRUE(Run(0, copy, tuning));
    // The sort column is one number: 1 in the upper 16 bits and the column type in the lower ones.
    // The sort type is stored as its own code, so list index 2 gives 4.
    EXPECT_EQ(copy.sortColumn, 1u * 65536 + sct_Name);
    EXPECT_EQ(copy.sortType, 4);
    EXPECT_NE(tuning.flags & SpcTuningSection::Sorted, 0);

    // Run starts from the section in the array, so the result goes back there first. The second
    // dialog can then show that the stored column and type lead to the same list entries.
    sections[0]->Assign(copy);
    QueueDialogScript([](DialogUser& u) {
        EXPECT_EQ(u.Text(821), "Наименование");
        EXPECT_EQ(u.Text(819), "Раздел документации");
        u.Tick(816, false);
        u.Press(1);
    });
    ASSERT_TRUE(Run(0, copy, tuning));
    // Turning sorting off resets the column to 0 as well as clearing the flag in the tuning
    // section.
    EXPECT_EQ(copy.sortColumn, 0u);
    EXPECT_EQ(tuning.flags & SpcTuningSection::Sorted, 0);
}

TEST_F(SectionStyle, ColumnsFilledWithTypesAndRecordsNeedALibrary) {
    AddSection("Детали", 1);
    SpcStyleSection copy;
    SpcTuningSection tuning(1);
    QueueDialogScript([](DialogUser& u) {
        // Type returns false when the field does not accept input. Once 759 is ticked, the same
        // field takes the 12 typed further down.
        EXPECT_FALSE(u.Type(769, "3")) << "the position column is not filled: no keys";
        u.Tick(759, true);
        u.Select(761, 3); // record
        // Leaving the row is checked just as OK is: a record column without a library keeps the
        // selection on row 0 and shows the first of the two messages. The refused OK shows the
        // second.
        u.Select(758, 1);
        EXPECT_EQ(static_cast<TListBox*>(u.Dialog().GetControl(758))->GetSelIndex(), 0) << "stays: no library";
        u.Type(769, "12");
        u.Press(1);
        EXPECT_FALSE(u.Dialog().HasEnded());
        u.Press(2);
    });
    EXPECT_FALSE(Run(0, copy, tuning));
    EXPECT_EQ(BoxIds(), (std::vector<unsigned>{IDS_NEED_ATTR_LIBRARY, IDS_NEED_ATTR_LIBRARY}));
    // The type and the key are in the copy although the dialog was cancelled, so edits reach it
    // before OK. A caller must use the copy just when the result is true.
    EXPECT_EQ(copy.columns[0]->valueType, svt_Record);
    EXPECT_EQ(copy.columns[0]->keys[0], 12);
}

TEST_F(SectionStyle, SubsectionsOffAreEmptiedOnOk) {
    AddSection("Детали", 1);
    SpcStyleSection copy;
    SpcTuningSection tuning(1);
    // The flag and two subsections are set beforehand so that clearing 750 has something to
    // remove: the count goes from 2 to 0 once OK is pressed.
    tuning.flags = SpcTuningSection::Subsections;
    AddSubSections(tuning, {{"a", 1}, {"b", 2}});
    QueueDialogScript([](DialogUser& u) {
        u.Tick(750, false);
        u.Press(1);
    });
    ASSERT_TRUE(Run(0, copy, tuning));
    EXPECT_EQ(tuning.subsections.count, 0u);
}

} // namespace
