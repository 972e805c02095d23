// The section tuning dialog and the subsection rules it shares with the section style dialog.
#include "StyleDialogFixture.h"

#include "partlist/styles/SectionStyleDlg.h"
#include "partlist/styles/StyleResources.h"

#include <memory>

using velmar::owl::QueueDialogScript;

namespace {

// The dialog works directly on these members, not on copies, so what one run stores is the
// starting state of the next. Tests that run it several times either reset the members or build on
// that.
class SectionTuning : public StyleDialogTest {
protected:
    SpcStyleSection section{"Детали", 3};
    SpcTuningSection tuning{3};
    bool changed = false;
    int sectionChanges = 0;

    // Returns the code the dialog ended with, IDOK or IDCANCEL. The created dialog belongs to the
    // caller and is deleted here after it closes.
    int Run(bool lockNewSheet = false) {
        std::unique_ptr<SectionStyleDlg> dialog(
            CreateSectionStyleDlg(nullptr, section, tuning, changed, &sectionChanges, lockNewSheet));
        return dialog->Execute();
    }
};

TEST_F(SectionTuning, AddProposesTheNextFreeNumber) {
    struct Case {
        std::vector<std::pair<const char*, int>> existing;
        int proposed;
    };
    // A gap is not filled: with 1 and 5 the proposal is 6, although 2 is free. Nor is it simply
    // the highest number plus one, since 0, 1, 1 gives 3.
    const Case cases[] = {{{}, 1}, {{{"a", 1}, {"b", 5}}, 6}, {{{"a", 0}, {"b", 1}, {"c", 1}}, 3}};
    for (const Case& c : cases) {
        // The tuning section outlives the loop pass, so the subsections of the previous case are
        // deleted first.
        tuning.subsections.Flush(DeleteItem);
        for (const auto& [name, number] : c.existing) tuning.subsections.Add(new SpcStyleSubSection(name, std::uint16_t(number)));
        tuning.flags = SpcTuningSection::Subsections;
        std::string shown;
        // Scripts are taken in the order the dialogs open. This one drives the tuning dialog; its
        // press of 929 opens the subsection dialog, which takes the next script, and then this one
        // goes on to cancel.
        QueueDialogScript([](DialogUser& u) {
            u.Press(929);
            u.Press(2);
        });
        QueueDialogScript([&](DialogUser& u) {
            shown = u.Text(936);
            u.Press(2);
        });
        EXPECT_EQ(Run(), IDCANCEL);
        EXPECT_EQ(shown, std::to_string(c.proposed));
        EXPECT_EQ(tuning.subsections.count, c.existing.size()) << "a cancelled subsection is not added";
    }
}

TEST_F(SectionTuning, DuplicatesReopenTheDialogOnTheTypedValues) {
    AddSubSections(tuning, {{"Первый", 1}, {"Третий", 3}, {"Пятый", 5}});
    tuning.flags = SpcTuningSection::Subsections;
    // One press of 929 leads to three subsection dialogs, because each refused entry opens the
    // dialog again. Three scripts must follow this one, or the last dialog would have none.
    QueueDialogScript([](DialogUser& u) {
        u.Press(929);
        u.Press(1);
    });
    QueueSubSection("Новый", 5); // number taken: 474, even with a new name
    QueueSubSection("Пятый", 4); // new number, name taken: 526
    // The third script is written out to check that the dialog reopens with the refused name and
    // number still in its fields. Just the name is retyped; number 4 stays and places the entry
    // between 3 and 5, at index 2.
    QueueDialogScript([](DialogUser& u) {
        EXPECT_EQ(u.Text(937), "Пятый");
        EXPECT_EQ(u.Text(936), "4");
        u.Type(937, "Четвертый");
        u.Press(1);
    });
    ASSERT_EQ(Run(), IDOK);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Подраздел с номером 5\nуже имеется в данном разделе.",
                                                    "Подраздел с именем Пятый\nуже имеется в данном разделе"}));
    EXPECT_EQ(Numbers(tuning), (std::vector<int>{1, 3, 4, 5}));
    EXPECT_EQ(tuning.subsections[2]->name, "Четвертый");
    EXPECT_TRUE(changed);
}

TEST_F(SectionTuning, InsertionByNumberPutsEqualNumbersAfter) {
    PArray<SpcStyleSubSection> subs(0, 1, true);
    for (int n : {1, 3, 5}) subs.Add(new SpcStyleSubSection("old", std::uint16_t(n)));
    auto* added = new SpcStyleSubSection("new", 3);
    // The new 3 goes behind the existing 3 and before 5, giving 1, 3, 3, 5 and index 2. The 9 is
    // then appended at index 4, and a null item yields -1.
    EXPECT_EQ(InsertSubSection(subs, added), 2);
    EXPECT_EQ(subs[2], added);
    EXPECT_EQ(InsertSubSection(subs, new SpcStyleSubSection("last", 9)), 4);
    EXPECT_EQ(InsertSubSection(subs, nullptr), -1);
}

TEST_F(SectionTuning, EditingKeepsItsOwnNumberAndMovesByNumber) {
    AddSubSections(tuning, {{"a", 1}, {"b", 3}, {"c", 5}});
    tuning.flags = SpcTuningSection::Subsections;
    QueueDialogScript([](DialogUser& u) {
        u.Select(928, 0);
        u.Press(931);
        u.Press(1);
    });
    // The edited entry must be left out of the duplicate check, or pressing OK without a change
    // would be refused.
    QueueSubSection("a", 1); // its own number and name are no duplicate
    ASSERT_EQ(Run(), IDOK);
    EXPECT_TRUE(BoxTexts().empty());
    QueueDialogScript([](DialogUser& u) {
        // A double click on the row opens the same editing dialog as button 931.
        u.DoubleClick(928, 0);
        u.Press(1);
    });
    // Changing 1 to 4 moves the entry: 1, 3, 5 becomes 3, 4, 5, and "a" goes from index 0 to index
    // 1.
    QueueSubSection("a", 4);
    ASSERT_EQ(Run(), IDOK);
    EXPECT_EQ(Numbers(tuning), (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(tuning.subsections[1]->name, "a");
}

TEST_F(SectionTuning, DeletingAsksAndEmptyListSaysSo) {
    tuning.flags = SpcTuningSection::Subsections;
    QueueDialogScript([](DialogUser& u) {
        // Press returns false for a disabled button, so no question appears and no answer needs to
        // be queued for it.
        EXPECT_FALSE(u.Press(930)) << "no rows: the button is disabled";
        u.Press(1);
    });
    ASSERT_EQ(Run(), IDOK);
    AddSubSections(tuning, {{"a", 1}, {"b", 2}});
    // The answers are used in order. No leaves the row in place and still selected, so the second
    // press asks about "a" again and Yes deletes it, leaving number 2.
    velmar::platform::QueueMessageBoxAnswers({IDNO, IDYES});
    QueueDialogScript([](DialogUser& u) {
        u.Select(928, 0);
        u.Press(930); // No
        u.Press(930); // Yes
        u.Press(1);
    });
    ASSERT_EQ(Run(), IDOK);
    EXPECT_EQ(BoxIds(), (std::vector<unsigned>{IDS_DELETE_SUBSECTION, IDS_DELETE_SUBSECTION}));
    EXPECT_EQ(Numbers(tuning), (std::vector<int>{2}));
}

TEST_F(SectionTuning, SortingChangesAreReportedAndOffSubsectionsEmptied) {
    struct Case {
        bool sortedBefore, sortedAfter;
        int reported;
    };
    // The reported value tells the direction of the change: 1 when sorting was switched on, 2 when
    // it was switched off and 0 when it stayed as it was.
    for (const Case c : {Case{false, true, 1}, Case{true, false, 2}, Case{true, true, 0}}) {
        tuning.flags = std::uint8_t(SpcTuningSection::Subsections | (c.sortedBefore ? SpcTuningSection::Sorted : 0));
        // The previous pass ended with an empty list, so adding one entry starts each case with
        // exactly one.
        AddSubSections(tuning, {{"a", 1}});
        sectionChanges = 0;
        changed = false;
        QueueDialogScript([&](DialogUser& u) {
            u.Tick(925, c.sortedAfter);
            u.Tick(927, false);
            u.Press(1);
        });
        ASSERT_EQ(Run(), IDOK);
        EXPECT_EQ(sectionChanges, c.reported);
        EXPECT_EQ(bool(tuning.flags & SpcTuningSection::Sorted), c.sortedAfter);
        EXPECT_EQ(tuning.subsections.count, 0u) << "subsections off empties them on OK";
        // This holds in the third case too, where sorting did not change: switching the
        // subsections off is enough to mark a change.
        EXPECT_TRUE(changed);
    }
}

TEST_F(SectionTuning, LocksAndBlockedPositions) {
    // A position column not filled in the section: positions cannot be set.
    section.columns.Add(new SpcStyleColumn("Поз.", sct_Position, 1, svt_Integer));
    // Both flags start set but end differently. Positions is cleared by OK because its column is
    // not filled, while NewSheet survives because its box is merely locked by the argument to Run.
    tuning.flags = SpcTuningSection::Positions | SpcTuningSection::NewSheet;
    QueueDialogScript([](DialogUser& u) {
        EXPECT_FALSE(u.IsEnabled(923));
        EXPECT_FALSE(u.IsEnabled(926));
        EXPECT_FALSE(u.Tick(926, false)) << "the new-sheet lock";
        EXPECT_EQ(u.Text(911), "Детали");
        u.Type(921, "7");
        u.Press(1);
    });
    ASSERT_EQ(Run(true), IDOK);
    EXPECT_EQ(tuning.flags & SpcTuningSection::Positions, 0);
    EXPECT_NE(tuning.flags & SpcTuningSection::NewSheet, 0);
    EXPECT_EQ(tuning.reserveLines, 7);

    // The system section shows its name; a reserve outside 0..255 keeps the dialog open.
    section.name.clear();
    QueueDialogScript([](DialogUser& u) {
        EXPECT_EQ(u.Text(911), "Системный");
        u.Type(921, "300");
        u.Press(1);
        EXPECT_FALSE(u.Dialog().HasEnded());
        u.Press(2);
    });
    EXPECT_EQ(Run(), IDCANCEL);
    // The 7 comes from the first run; the refused 300 and the cancel after it leave it alone.
    EXPECT_EQ(tuning.reserveLines, 7);
}

// Refused values keep the dialog open and write nothing: after Cancel the tuning section is as
// it was, changes ticked before the refusal included.
TEST_F(SectionTuning, RefusedValuesWriteNothing) {
    tuning.flags = SpcTuningSection::Subsections | SpcTuningSection::Positions;
    tuning.reserveLines = 4;
    tuning.subsections.Add(new SpcStyleSubSection("Крепеж", 2));
    // These are the nearest values outside the accepted range of 0 to 255, one on each side.
    for (const char* reserve : {"256", "-1"}) {
        SCOPED_TRACE(reserve);
        QueueDialogScript([reserve](DialogUser& u) {
            // All three boxes are changed before the bad value is typed, so anything stored too
            // early would show up in the checks after the cancel.
            u.Tick(923, false), u.Tick(925, true), u.Tick(927, false);
            u.Type(921, reserve);
            u.Press(1);
            EXPECT_FALSE(u.Dialog().HasEnded()) << "OK was taken";
            u.Press(2);
        });
        changed = false;
        EXPECT_EQ(Run(), IDCANCEL);
        EXPECT_EQ(tuning.reserveLines, 4);
        // The mask picks out the two flags the script tried to change. Positions must still be set
        // and Sorted still clear, so neither tick was stored.
        EXPECT_EQ(tuning.flags & (SpcTuningSection::Positions | SpcTuningSection::Sorted),
                  SpcTuningSection::Positions);
        // Subsections switched off are emptied on an accepted OK. The one entry is still here
        // because this OK was refused, and for the same reason no sorting change is reported.
        EXPECT_EQ(tuning.subsections.count, 1u);
        EXPECT_EQ(sectionChanges, 0);
    }
}

} // namespace
