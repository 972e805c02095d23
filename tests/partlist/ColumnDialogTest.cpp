// The column dialog and the title-block link combo box.
#include "StyleDialogFixture.h"

#include "hostapi/owl/TControl.h"
#include "hostapi/styles/StyleServices.h"
#include "partlist/styles/SelectLink.h"
#include "partlist/styles/SpcColumnDlg.h"
#include "partlist/styles/StyleResources.h"

#include <memory>

using velmar::owl::QueueDialogScript;

namespace {

// Runs the column dialog on a copy of one column, with the main and additional columns as the
// lists it is checked against. Column 1 starts with the Headings flag, column 2 has the number 0,
// and the one additional column is a record with a library; the tests build on these three facts.
// A script of user actions is queued before Execute, which plays it; the tests then look at the
// copy, the lists and the message boxes.
class ColumnDialog : public StyleDialogTest {
protected:
    PArray<SpcStyleColumn> columns{0, 1, true};
    PArray<SpcStyleColumn> additional{0, 1, true};

    void SetUp() override {
        StyleDialogTest::SetUp();
        // Each entry is a text and its code. The order matters: entry 0 has code 2, which
        // OneHeadingColumnPerStyle expects as the link after picking the first entry.
        SetStampLinkAttributes({"Обозначение|2", "Наименование|1", "Масса|3"});
        columns.Add(new SpcStyleColumn("Поз.", sct_Position, 1, svt_Integer));
        columns.Add(new SpcStyleColumn("Наименование", sct_Name, 1, svt_String));
        columns[1]->flags = SpcStyleColumn::Headings;
        columns.Add(new SpcStyleColumn("Кол.", sct_Quantity, 0, svt_Integer));
        additional.Add(new SpcStyleColumn("Свойство", sct_User, 1, svt_Record));
        additional[0]->attrLibrary = "/lib/attrs.lat";
    }
    void TearDown() override {
        SetStampLinkAttributes({});
        SetFileChooser(nullptr);
        StyleDialogTest::TearDown();
    }
    // Edits a copy of the main column at index; the copy as the dialog left it, and the result.
    int EditMain(int index, SpcStyleColumn& copy) {
        // Each call starts again from the stored column, so a second call in one test does not see
        // the edits of the first.
        copy = *columns[uint32_t(index)];
        std::unique_ptr<SpcColumnDlg> dialog(CreateSpcColumnDlg(nullptr, &copy, &columns, &additional, index, true, false));
        return dialog->Execute();
    }
};

TEST_F(ColumnDialog, LinkComboOffersAttributesAndAnEmptyEntry) {
    TDialog host(nullptr, 8104, StyleModule());
    TComboBox combo(&host, 1000);
    SetStampLinkAttributes({});
    FillSelectLink(&combo);
    ASSERT_EQ(combo.GetCount(), 1);
    // No entry has code 7, so the link reads back as 0.
    SetSelectLink(&combo, 7);
    EXPECT_EQ(GetSelectLink(&combo), 0u);

    // The entries get the indices 0 to 3 in this order, and the empty one comes last at 4. Code 3
    // stands at 0 and 2.
    SetStampLinkAttributes({"Масса|3", "Без кода", "Вес|3", "Обозначение|2"});
    FillSelectLink(&combo);
    EXPECT_EQ(combo.GetString(1), "Без кода");
    SetSelectLink(&combo, 3);
    EXPECT_EQ(combo.GetSelIndex(), 2) << "the later of two attributes with one code";
    EXPECT_EQ(GetSelectLink(&combo), 3u);
    // Link 0 picks the empty entry at 4, not the entry without a code at 1, though both read back
    // as 0.
    SetSelectLink(&combo, 0);
    EXPECT_EQ(combo.GetSelIndex(), 4);
    combo.SetSelIndex(1);
    EXPECT_EQ(GetSelectLink(&combo), 0u) << "an attribute without a code";
}

TEST_F(ColumnDialog, QuantityAloneStartsNumbersAtZero) {
    SpcStyleColumn copy;
    QueueDialogScript([](DialogUser& u) {
        u.Select(842, 0); // "ФОРМАТ"
        u.Type(843, "0");
        u.Press(1);
        EXPECT_FALSE(u.Dialog().HasEnded()) << "0 is no number of a format column";
        // The type box lists the types from index 0 while their values start at 1, hence the
        // subtraction.
        u.Select(842, sct_Quantity - 1);
        u.Type(843, "0");
        u.Press(1);
    });
    // The quantity column's own type and number: no clash with itself.
    ASSERT_EQ(EditMain(2, copy), IDOK);
    EXPECT_EQ(copy.type, sct_Quantity);
    EXPECT_EQ(copy.number, 0);
}

TEST_F(ColumnDialog, SwitchingRealToIntegerClampsTheLimits) {
    columns[0]->valueType = svt_Real;
    columns[0]->minimum = 1.5;
    // 1e12 is beyond a 32-bit signed integer, so the switch cuts it to 2147483647; 1.5 loses its
    // fraction and becomes 1.
    columns[0]->maximum = 1e12;
    SpcStyleColumn copy;
    QueueDialogScript([](DialogUser& u) {
        EXPECT_EQ(u.Text(861), "1.500");
        EXPECT_EQ(u.Text(862), "1000000000000.000");
        u.Select(846, 0); // integer
        EXPECT_EQ(u.Text(861), "1");
        EXPECT_EQ(u.Text(862), "2147483647");
        u.Press(1);
    });
    ASSERT_EQ(EditMain(0, copy), IDOK);
    EXPECT_EQ(copy.valueType, svt_Integer);
    EXPECT_EQ(copy.minimum, 1.0);
    EXPECT_EQ(copy.maximum, 2147483647.0);
}

TEST_F(ColumnDialog, RefusalsKeepTheDialogOpen) {
    SpcStyleColumn copy;
    SetFileChooser([](int, const std::string&) { return std::string("/lib/other.lat"); });
    QueueDialogScript([](DialogUser& u) {
        // The number is still 1 from the position column being edited, so type and number together
        // match column 1 and OK is refused. Number 2 below resolves the clash.
        u.Select(842, sct_Name - 1); // name column number 1 exists (index 1)
        u.Press(1);
        u.Type(843, "2");
        u.Select(846, 3); // record while the additional column is one
        EXPECT_EQ(u.Text(846), "Целый") << "the value type stays";
        u.Press(1);
    });
    ASSERT_EQ(EditMain(0, copy), IDOK);
    EXPECT_EQ(BoxIds(), (std::vector<unsigned>{IDS_COLUMN_EXISTS, IDS_ONE_RECORD_COLUMN}));
    EXPECT_EQ(copy.type, sct_Name);
    EXPECT_EQ(copy.number, 2);

    // Without the other record column, a record needs a library.
    additional.Flush(DeleteItem);
    velmar::platform::ClearMessageBoxes();
    QueueDialogScript([](DialogUser& u) {
        u.Select(846, 3);
        u.Press(1);
        EXPECT_FALSE(u.Dialog().HasEnded());
        // This button asks the file chooser set at the start of the test, which answers with the
        // path expected in box 852.
        u.Press(851);
        EXPECT_EQ(u.Text(852), "/lib/other.lat");
        u.Press(1);
    });
    ASSERT_EQ(EditMain(0, copy), IDOK);
    EXPECT_EQ(BoxIds(), (std::vector<unsigned>{IDS_NEED_ATTR_LIBRARY}));
    EXPECT_EQ(copy.valueType, svt_Record);
    EXPECT_EQ(copy.attrLibrary, "/lib/other.lat");
}

TEST_F(ColumnDialog, OneHeadingColumnPerStyle) {
    SpcStyleColumn copy;
    QueueDialogScript([](DialogUser& u) {
        u.Tick(848, true);
        u.Select(847, 0);
        u.Press(1);
    });
    ASSERT_EQ(EditMain(0, copy), IDOK);
    EXPECT_TRUE(copy.flags & SpcStyleColumn::Headings);
    // The flag is taken from the column in the list itself, not from a copy: accepting the dialog
    // changes a neighbour of the edited column.
    EXPECT_FALSE(columns[1]->flags & SpcStyleColumn::Headings);
    EXPECT_EQ(copy.link, 2u);
}

TEST_F(ColumnDialog, AdditionalColumnsOfferNoRecordsAndNoHeadings) {
    SpcStyleColumn copy = *additional[0];
    // The stored column is a record, a type this dialog does not offer, so the copy is made a
    // string first.
    copy.valueType = svt_String;
    QueueDialogScript([](DialogUser& u) {
        auto* valueTypes = dynamic_cast<TComboBox*>(u.Dialog().GetControl(846));
        ASSERT_TRUE(valueTypes);
        EXPECT_EQ(valueTypes->GetCount(), 3);
        EXPECT_FALSE(u.Tick(848, true)) << "hidden";
        EXPECT_FALSE(u.Tick(849, true)) << "hidden";
        u.Press(2);
    });
    std::unique_ptr<SpcColumnDlg> dialog(CreateSpcColumnDlg(nullptr, &copy, &columns, &additional, 0, false, true));
    EXPECT_EQ(dialog->Execute(), IDCANCEL);
}

} // namespace
