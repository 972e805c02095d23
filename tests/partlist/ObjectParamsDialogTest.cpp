// The additional parameters of a parts-list object: display flags and subsection, the owner
// documents with their pictures, and the section's additional columns edited within the ranges
// of their value types. The dialog edits a copy that OK gives back.
#include "PartsListFixture.h"

#include "hostapi/owl/PyPropertyDialog.h"
#include "hostapi/owl/TDialog.h"
#include "hostapi/styles/SpcStyleFile.h"
#include "hostapi/textkit/DocumentChoice.h"
#include "partlist/documents/SpcAPEDlg.h"
#include "partlist/documents/SpcDialogResources.h"
#include "partlist/documents/SpcFileViewBox.h"

#include <cfloat>
#include <fstream>
#include <iterator>
#include <climits>

using velmar::owl::DialogUser;
using velmar::owl::QueueDialogScript;

namespace {

// The style section, its tuning and the test objects share this number so that the dialog can
// match them. The prototype files below spell it out as the 15 in "object 1 15", so changing it
// here means changing those texts too.
constexpr unsigned Section = 15;

// Additional columns: a column of user type 10 per value type, numbered by the code, and a text
// column "Материал". The object also has a designation (column type 4), which is no additional
// column.
struct ColumnCase {
    // Serves twice: as the low half of the column's key, sct_User * 65536 + code, and as the
    // suffix of its name, so the integer column is named "v3".
    std::uint8_t code;
    double minimum, maximum; // the style's limits of the column
    double value;            // the object's value
    double low, high;        // the range the item checks: the type's closed range cut by the limits
    double shown;            // the value clamped into the limits
};
// Limits of 0 and 0 mean no limits, so the type's whole range applies. Limits in the wrong order
// are swapped: 9 and 1 give 1 to 9, and the value 20 is shown as 9. Limits wider than the type are
// cut: 10 to 500 for a byte gives 10 to 255, and the value 5 is shown as 10. The order matters as
// well: the index here is the row in the dialog, and loops over the first five rows rely on those
// being whole-number types.
const ColumnCase columnCases[] = {
    {cvt_Byte, 10, 500, 5, 10, 255, 10},
    {cvt_Integer, 0, 0, 7, INT_MIN, INT_MAX, 7},
    {cvt_SignedByte, 0, 0, -3, -128, 127, -3},
    {cvt_Unsigned, -50, 70000, 12, 0, 70000, 12},
    {cvt_Long, 9, 1, 20, 1, 9, 9},
    {cvt_Float, 0, 0, 2.5, -FLT_MAX, FLT_MAX, 2.5},
    {cvt_Double, -1e301, 1e301, 4, -1e301, 1e301, 4},
};

// A test writes the style file first, then builds an object on the description, then runs the
// dialog with a script. The object keeps a pointer to the description, and the description names a
// style file that exists only after WriteStyle.
class ObjectParamsDialog : public PartsListFixture {
protected:
    void SetUp() override {
        PartsListFixture::SetUp();
        // The file choices are kept outside the fixture, and the attaching test expects exactly
        // one recorded selection, so they are reset both before and after each test.
        velmar::host::ResetDocumentChoice();
        SpcPreviewSwitch() = true;
        // Only names the style here: the file is written later by each test's WriteStyle, with the
        // variation that test needs.
        description.SetStyle(Path("styles.lyt"), 1);
    }
    void TearDown() override {
        velmar::host::ResetDocumentChoice();
        PartsListFixture::TearDown();
    }

    // A style whose section 15 has the additional columns of the cases and subsections 1 and 2.
    void WriteStyle(bool subsections = true, bool variants = true, int fillingMode = 0, bool tuned = true) {
        auto style = std::make_unique<SpcStyle>();
        style->number = 1;
        auto* section = new SpcStyleSection("Детали", Section);
        section->fillingMode = std::uint8_t(fillingMode);
        for (const ColumnCase& c : columnCases) {
            // Every numeric column is declared svt_Real, even the whole-number ones; what tells
            // their ranges apart is the value type code passed before it.
            auto* column = new SpcStyleColumn(("v" + std::to_string(c.code)).c_str(), sct_User, c.code, svt_Real);
            column->minimum = c.minimum, column->maximum = c.maximum;
            section->addColumns.Add(column);
        }
        // Added after the numeric columns, which makes it the last row of the property list: row
        // 7, following rows 0 to 6.
        section->addColumns.Add(new SpcStyleColumn("Материал", sct_User, cvt_String, svt_String));
        style->sections.Add(section);
        // The style owns the tuning section only once it is added to it. With tuned false it is
        // never handed over and has to be deleted here.
        auto* tuning = new SpcTuningSection(Section);
        // The two subsections are added whether or not this bit is set, so a test without it shows
        // the effect of the bit and not of an empty list.
        if (subsections) tuning->flags = SpcTuningSection::Subsections;
        tuning->subsections.Add(new SpcStyleSubSection("Узлы", 1));
        tuning->subsections.Add(new SpcStyleSubSection("Сборки", 2));
        if (tuned)
            style->tuning.sections.Add(tuning);
        else
            delete tuning;
        // This bit decides whether the dialog offers the variant box; VariantAndDefaults runs with
        // it and then without it.
        if (variants) style->tuning.options[1] = 0x40;
        std::vector<std::unique_ptr<SpcStyle>> styles;
        styles.push_back(std::move(style));
        // A failed ASSERT leaves only this function, not the test that called it, so the test
        // would go on with the style it had before. ASSERT also requires the function to return
        // void.
        ASSERT_TRUE(WriteSpcStyles(Path("styles.lyt"), styles));
        // The description keeps the style it read until it is told of the library's change.
        description.FreeStyle();
    }
    // An object of section 15 with a value in every case's column, the material "Сталь" and the
    // designation "АБВ".
    SpcObject Object(bool comment = false) {
        SpcObject o;
        o.section = Section;
        o.comment = comment;
        // A plain pointer: the description has to outlive the object. Several tests point it at
        // another description after the call.
        o.params.description = &description;
        o.subsection = 1;
        for (const ColumnCase& c : columnCases) {
            // A column key holds the column type in its upper 16 bits and the number in the lower
            // ones. The designation below, type 4 and number 1, has the key 4 * 65536 + 1 =
            // 262145.
            SpcDescriptionColumn column(sct_User * 65536u + c.code);
            // The value goes in directly with its type code, number and text, so it can lie
            // outside the column's limits, as the byte column's 5 does under a minimum of 10.
            column.values.push_back({c.code, c.value, ""});
            o.params.columns.columns.push_back(column);
        }
        SpcDescriptionColumn material(sct_User * 65536u + cvt_String);
        material.ChangeValue(1, "Сталь");
        o.params.columns.columns.push_back(material);
        SpcDescriptionColumn designation(4 * 65536u + 1);
        designation.ChangeValue(1, "АБВ");
        o.params.columns.columns.push_back(designation);
        return o;
    }
    // The script has to be queued before the call, because the dialog runs it and ends within the
    // call. The result is true when the script closes with OK, Press(1), and false when it
    // cancels, Press(2), or when the dialog ends by itself.
    static bool Run(SpcObject& o, velmar::owl::DialogScript script, bool readOnly = false) {
        QueueDialogScript(std::move(script));
        return SpcEditAdditionParametrs(nullptr, o, readOnly);
    }
    static PyPropertyList& Frame(DialogUser& u) {
        return *dynamic_cast<PyPropertyList*>(u.Dialog().GetControl(PyPropertyList::Id));
    }
    // Expects the column to be there with at least one value, as Object() provides; the pointer is
    // used without a check. The number read is the object's own, not the clamped one the dialog
    // shows.
    static double Stored(SpcObject& o, std::uint8_t code) {
        return o.params.columns._GetColumn(sct_User * 65536u + code)->values[0].number;
    }
    static std::vector<std::string> Owners(const SpcObject& o) {
        std::vector<std::string> names;
        for (const SpcOwnerDocument& d : o.params.owners) names.push_back(d.fileName);
        return names;
    }

    SpcDescription description;
};

TEST_F(ObjectParamsDialog, AChangeTablesObjectIsCaptionedAsOne) {
    WriteStyle();
    CmSpcDescriptionsContainer container;
    CmSpcDescription* parts = container.AddDescription(Path("styles.lyt"), 1);
    CmSpcDescription* changes = container.GetChangeListDescr(true);
    changes->SetStyle(Path("styles.lyt"), 1);
    // The plain description stands in no container and the second is an ordinary one of the
    // container; both get the specification caption. Only the container's change list gets the
    // other one, although all three use the same style.
    const struct {
        const SpcDescription* holder;
        const char* caption;
    } cases[] = {{&description, "Дополнительные параметры объекта спецификации"},
                 {parts, "Дополнительные параметры объекта спецификации"},
                 {changes, "Дополнительные параметры объекта таблицы изменений"}};
    for (const auto& c : cases) {
        SpcObject o = Object();
        o.params.description = c.holder;
        std::string caption;
        // The caption is read inside the script, while the dialog exists, and the comma makes sure
        // that happens before the cancel.
        Run(o, [&](DialogUser& u) { caption = u.Dialog().GetCaption(), u.Press(2); });
        EXPECT_EQ(caption, c.caption);
    }
}

TEST_F(ObjectParamsDialog, NoStyleOrNoSectionGivesNoDialog) {
    WriteStyle();
    SpcObject o = Object();
    o.section = 3;
    // Both calls below bypass Run, since no dialog is expected that could take a script. The
    // unchanged count shows that the refusal comes before a dialog is executed, not from one that
    // was cancelled.
    const size_t runs = velmar::owl::ExecutedDialogs().size();
    EXPECT_FALSE(SpcEditAdditionParametrs(nullptr, o, false));
    o.section = Section;
    o.params.description = nullptr;
    EXPECT_FALSE(SpcEditAdditionParametrs(nullptr, o, false));
    EXPECT_EQ(velmar::owl::ExecutedDialogs().size(), runs);

    // A section without its tuning: the dialog ends as cancelled before the user can act.
    WriteStyle(true, true, 0, false);
    o.params.description = &description;
    // The script still runs, but its OK is not accepted because the dialog has already ended. It
    // counts as an executed dialog, hence runs + 1, unlike the two cases above.
    EXPECT_FALSE(Run(o, [](DialogUser& u) { EXPECT_FALSE(u.Press(1)); }));
    EXPECT_EQ(velmar::owl::ExecutedDialogs().size(), runs + 1);
}

TEST_F(ObjectParamsDialog, AdditionalColumnsAreEditedWithinTheirTypesRanges) {
    WriteStyle();
    SpcObject o = Object();
    EXPECT_TRUE(Run(o, [](DialogUser& u) {
        EXPECT_FALSE(u.Type(PyPropertyList::Id, "1")) << "the page is not shown yet";
        ASSERT_TRUE(u.Select(IDC_PARAMS_TABS, 2));
        PyPropertyList& frame = Frame(u);
        // Seven numeric columns and the material make 8 rows; the designation column, which the
        // object also has, must not add a ninth.
        ASSERT_EQ(frame.GetCount(), int(std::size(columnCases)) + 1);
        for (int row = 0; row < int(std::size(columnCases)); ++row) {
            const ColumnCase& c = columnCases[row];
            ASSERT_TRUE(u.Select(PyPropertyList::Id, row));
            // Compared as numbers, so the way the editor formats a value does not matter.
            EXPECT_EQ(std::stod(u.Text(PyPropertyList::Id)), c.shown) << int(c.code);
        }
        EXPECT_EQ(frame.GetRow(7), "Материал\tСталь");
        // Just inside each range is taken, just outside held back.
        for (int row = 0; row < 5; ++row) {
            // For whole-number types high + 1 is the first value outside: 256 for the byte, 128
            // for the signed byte, 70001 for the unsigned and 10 for the long with its swapped
            // limits.
            const ColumnCase& c = columnCases[row];
            u.Select(PyPropertyList::Id, row);
            u.Type(PyPropertyList::Id, std::to_string(long(c.high) + 1));
            EXPECT_FALSE(frame.Commit()) << int(c.code);
            // Typed after the refused value, so each of these rows ends on its lowest value. That
            // is what the object is compared with after OK: 10, INT_MIN, -128, 0 and 1.
            u.Type(PyPropertyList::Id, std::to_string(long(c.low)));
            EXPECT_TRUE(frame.Commit()) << int(c.code);
        }
        u.Select(PyPropertyList::Id, 6);
        // A valid double, but beyond the column's own limit of 1e301, so it is the style's limit
        // that refuses it. The refused text is not kept: the column still holds 4 after OK.
        u.Type(PyPropertyList::Id, "1e302");
        EXPECT_FALSE(frame.Commit());
        u.Select(PyPropertyList::Id, 7);
        // Not committed by the script, so OK itself has to take over the text still in the editor.
        u.Type(PyPropertyList::Id, "ГДЕ");
        u.Press(1);
    }));
    for (int row = 0; row < 5; ++row) EXPECT_EQ(Stored(o, columnCases[row].code), columnCases[row].low) << row;
    EXPECT_EQ(Stored(o, cvt_Float), 2.5);
    EXPECT_EQ(Stored(o, cvt_Double), 4);
    EXPECT_EQ(o.params.columns._GetColumn(sct_User * 65536u + cvt_String)->values[0].text, "ГДЕ");
}

// An object of an inserted fragment that was edited in the document: with 357 ticked OK brings
// its text part back to the fragment's, the texts the table shows with it; unticked, the edits
// stay.
TEST_F(ObjectParamsDialog, TheTextPartComesBackToTheFragmentsWhenAsked) {
    WriteStyle();
    for (bool restore : {true, false}) {
        SpcObject o = Object();
        o.designation = "АБВ", o.name = "Крышка";
        // State 2 marks the fragment's object as edited; restoring the text part takes it to 1,
        // and leaving the box unticked keeps 2.
        o.params.fragmentState = 2;
        SpcDescriptionColumn material(sct_User * 65536u + cvt_String), designation(4 * 65536u + 1);
        material.ChangeValue(1, "Чугун");
        designation.ChangeValue(1, "ОРИГ");
        // Only the two text columns are given, so the restore has nothing to put in place of the
        // name or the numbers.
        o.params.fragmentColumns = {material, designation};
        EXPECT_TRUE(Run(o, [restore](DialogUser& u) {
            EXPECT_TRUE(u.Tick(IDC_RESTORE_TEXT, restore));
            u.Press(1);
        }));
        const auto text = [&o](std::uint32_t key) { return o.params.columns._GetColumn(key)->values[0].text; };
        EXPECT_EQ(text(sct_User * 65536u + cvt_String), restore ? "Чугун" : "Сталь") << restore;
        EXPECT_EQ(text(4 * 65536u + 1), restore ? "ОРИГ" : "АБВ") << restore;
        EXPECT_EQ(o.params.fragmentState, restore ? 1 : 2) << restore;
        // The table's designation comes back with its column; the name, which the fragment does
        // not give, stays.
        EXPECT_EQ(o.designation, restore ? "ОРИГ" : "АБВ") << restore;
        EXPECT_EQ(o.name, "Крышка") << restore;
        // The numbers the fragment does not give stay as they were.
        EXPECT_EQ(Stored(o, cvt_Float), 2.5) << restore;
    }
}

TEST_F(ObjectParamsDialog, ATextLineShowsOnlyItsPositionBoxMovedUp) {
    WriteStyle();
    SpcObject o = Object(true);
    Run(o, [](DialogUser& u) {
        TDialog& d = u.Dialog();
        // The first pass checks the page as the dialog opens it, the second after leaving the page
        // and coming back.
        for (int pass = 0; pass < 2; ++pass) {
            for (unsigned id : {IDC_SHOW_IN_TABLE, IDC_DEFAULT_SETTINGS, IDC_HIDE_POSITION, IDC_IS_VARIANT,
                                IDC_DISPLAY_FRAME, IDC_RESTORE_TEXT, IDC_TO_PROTOTYPE})
                EXPECT_FALSE(d.GetControl(id)->IsWindowVisible()) << id << " pass " << pass;
            EXPECT_TRUE(d.GetControl(IDC_POSITION_INCREASES)->IsWindowVisible());
            EXPECT_TRUE(d.GetControl(IDC_ON_NEW_SHEET)->IsWindowVisible());
            // The page switch shows every control of the page; the dialog hides them again.
            u.Select(IDC_PARAMS_TABS, 1);
            EXPECT_FALSE(d.GetControl(IDC_ON_NEW_SHEET)->IsWindowVisible());
            u.Select(IDC_PARAMS_TABS, 0);
        }
        // Checked after the page switch, so the move has to survive it as well as the hiding. Both
        // boxes then stand at the same height.
        EXPECT_EQ(d.GetControl(IDC_POSITION_INCREASES)->Attr.Y, d.GetControl(IDC_ON_NEW_SHEET)->Attr.Y);
        u.Press(2);
    });
}

TEST_F(ObjectParamsDialog, TypedSubsectionNumbersShareOneUnnamedEntry) {
    WriteStyle();
    SpcObject o = Object();
    struct Case {
        const char* typed;
        int entries, selected;
        const char* name;
    } cases[] = {{"5", 3, 2, ""}, {"7", 3, 2, ""}, {"2", 3, 1, "Сборки"}, {"9", 3, 2, ""}};
    EXPECT_TRUE(Run(o, [&](DialogUser& u) {
        auto* combo = dynamic_cast<TComboBox*>(u.Dialog().GetControl(IDC_SUBSECTION_NAME));
        EXPECT_EQ(combo->GetSelIndex(), 0);
        for (const Case& c : cases) {
            ASSERT_TRUE(u.Type(IDC_SUBSECTION_NUMBER, c.typed));
            EXPECT_EQ(combo->GetCount(), c.entries) << c.typed;
            EXPECT_EQ(combo->GetSelIndex(), c.selected) << c.typed;
            EXPECT_EQ(combo->GetString(combo->GetSelIndex()), c.name) << c.typed;
        }
        // The link works the other way too: choosing a name fills in its number. The 9 typed
        // afterwards has no name in the style and is still what OK stores.
        u.Select(IDC_SUBSECTION_NAME, 1);
        EXPECT_EQ(u.Text(IDC_SUBSECTION_NUMBER), "2");
        u.Type(IDC_SUBSECTION_NUMBER, "9");
        u.Press(1);
    }));
    EXPECT_EQ(o.subsection, 9);

    // Without the tuning's subsection bit the choice is closed; Cancel keeps the object.
    WriteStyle(false);
    // The object still holds 9 from the first run. The number cannot be typed, but the display box
    // can be unticked, so the flag checked afterwards shows that Cancel discards a change really
    // made.
    EXPECT_FALSE(Run(o, [](DialogUser& u) {
        EXPECT_FALSE(u.Type(IDC_SUBSECTION_NUMBER, "4"));
        EXPECT_TRUE(u.Tick(IDC_SHOW_IN_TABLE, false));
        u.Press(2);
    }));
    EXPECT_EQ(o.subsection, 9);
    EXPECT_TRUE(o.params.lineFlags & SpcObjectParams::ShownInTable);
}

TEST_F(ObjectParamsDialog, VariantAndDefaults) {
    WriteStyle();
    SpcObject o = Object();
    // Together with the plain display flag this matches what the defaults button sets further
    // down, which is why the button starts out disabled.
    o.params.positionIncreases = true;
    EXPECT_TRUE(Run(o, [](DialogUser& u) {
        EXPECT_FALSE(u.IsEnabled(IDC_DEFAULT_SETTINGS));
        // Ticking the variant box has side effects: it relabels the hide box and ticks it, and it
        // unticks the position increase. The settings then differ from the defaults, and the
        // button becomes available.
        u.Tick(IDC_IS_VARIANT, true);
        EXPECT_EQ(u.Text(IDC_HIDE_POSITION), "Пози&цию не показывать");
        EXPECT_TRUE(dynamic_cast<TCheckBox*>(u.Dialog().GetControl(IDC_HIDE_POSITION))->GetCheck());
        EXPECT_FALSE(dynamic_cast<TCheckBox*>(u.Dialog().GetControl(IDC_POSITION_INCREASES))->GetCheck());
        EXPECT_TRUE(u.IsEnabled(IDC_DEFAULT_SETTINGS));
        // Unticking takes back only the variant bit. The hidden position and the cleared increase
        // stay, as the flags after OK show.
        u.Tick(IDC_IS_VARIANT, false);
        u.Press(1);
    }));
    EXPECT_EQ(o.params.lineFlags, SpcObjectParams::ShownInTable | SpcObjectParams::SettingsChanged |
                                      SpcObjectParams::PositionHidden);
    EXPECT_FALSE(o.params.positionIncreases);
    EXPECT_EQ(o.params.columns._GetColumn(4 * 65536u + 1)->values[0].text, "") << "no variant: designation made anew";

    EXPECT_TRUE(Run(o, [](DialogUser& u) {
        // Resets the hidden position, the increase and the SettingsChanged bit in one step; the
        // button then disables itself, as there is nothing left to reset.
        EXPECT_TRUE(u.Press(IDC_DEFAULT_SETTINGS));
        EXPECT_FALSE(u.IsEnabled(IDC_DEFAULT_SETTINGS));
        u.Press(1);
    }));
    EXPECT_EQ(o.params.lineFlags, SpcObjectParams::ShownInTable);
    EXPECT_TRUE(o.params.positionIncreases);

    // A tuning without execution designations hides the variant box and keeps its bit.
    WriteStyle(true, false);
    // Set by hand, since the dialog offers no box for it under this style; OK must carry the bit
    // through rather than derive it from the hidden box.
    o.params.lineFlags |= SpcObjectParams::Variant;
    EXPECT_TRUE(Run(o, [](DialogUser& u) {
        EXPECT_FALSE(u.Tick(IDC_IS_VARIANT, false));
        u.Press(1);
    }));
    EXPECT_TRUE(o.params.lineFlags & SpcObjectParams::Variant);
}

TEST_F(ObjectParamsDialog, AttachingSkipsWhatIsNoNewDocument) {
    WriteStyle(true, true, 1);
    const std::string a = Write("a.vdoc", "velmar-document 1\ntype drawing\nsheet A4\n");
    const std::string b = Write("b.vdoc", "velmar-document 1\ntype drawing\nsheet A4\n");
    const std::string text = Write("notes.txt", "notes\n");
    SpcObject o = Object();
    o.params.owners.push_back({a, false, "first"});
    o.params.owners.push_back({Path("z.vdoc"), true, ""});
    // Of the four names, a is already attached and notes.txt is no document, so both are dropped.
    // new.vdoc stays although no such file was written. The list becomes a, new, b, z.
    velmar::host::QueueFileSelection({Path("new.vdoc"), a, text, b});
    EXPECT_TRUE(Run(o, [](DialogUser& u) {
        EXPECT_FALSE(u.Press(CM_ATTACH_DOCUMENT)) << "the page is not shown yet";
        u.Select(IDC_PARAMS_TABS, 1);
        EXPECT_EQ(u.Text(IDC_DOCUMENT_COMMENT), "first");
        EXPECT_TRUE(u.IsEnabled(IDC_PASS_CHANGES));
        u.Press(CM_ATTACH_DOCUMENT);
        // Inserted after the selected first; the list shows the first of them.
        EXPECT_EQ(dynamic_cast<TListBox*>(u.Dialog().GetControl(IDC_DOCUMENT_LIST))->GetSelIndex(), 1);
        EXPECT_EQ(u.Text(IDC_PREVIEW_MESSAGE), "Не определено имя файла документа");
        // The request for new.vdoc is recorded in openRequests, and the command is then disabled
        // for that document.
        EXPECT_TRUE(u.Press(CM_EDIT_DOCUMENT));
        EXPECT_FALSE(u.IsEnabled(CM_EDIT_DOCUMENT));
        u.Select(IDC_DOCUMENT_LIST, 0);
        EXPECT_FALSE(u.IsEnabled(CM_DOCUMENT_UP));
        // Moves a below new.vdoc and keeps it selected, so the comment typed next lands on a, now
        // at index 1. The order becomes new, a, b, z.
        u.Press(CM_DOCUMENT_DOWN);
        u.Type(IDC_DOCUMENT_COMMENT, "moved");
        u.Press(1);
    }));
    EXPECT_EQ(Owners(o), (std::vector<std::string>{Path("new.vdoc"), a, b, Path("z.vdoc")}));
    EXPECT_EQ(o.params.owners[1].comment, "moved");
    EXPECT_EQ(main_->openRequests, std::vector<std::string>{Path("new.vdoc")});
    const auto& selections = velmar::host::FileSelections();
    ASSERT_EQ(selections.size(), 1u);
    EXPECT_EQ(selections[0].options, 73732u);
    EXPECT_EQ(selections[0].filter, GetFileFilter(49));
    // The first document changed and takes no changes: the object takes it as its source.
    EXPECT_EQ(o.params.sourceDocument, Path("new.vdoc"));
}

TEST_F(ObjectParamsDialog, DetachingRebuildsTheColumnsWithWhatWasTyped) {
    WriteStyle();
    SpcObject o = Object();
    o.params.owners.push_back({Path("a.vdoc"), false, ""});
    o.params.owners.push_back({Path("b.vdoc"), true, ""});
    EXPECT_TRUE(Run(o, [](DialogUser& u) {
        u.Select(IDC_PARAMS_TABS, 2);
        u.Select(PyPropertyList::Id, 1);
        // Left uncommitted when the page is switched. Detaching a document rebuilds the columns,
        // and the 42 has to come through both the switch and the rebuild.
        u.Type(PyPropertyList::Id, "42");
        u.Select(IDC_PARAMS_TABS, 1);
        EXPECT_TRUE(u.Press(CM_DETACH_DOCUMENT));
        u.Select(IDC_PARAMS_TABS, 2);
        EXPECT_EQ(Frame(u).GetRow(1), "v3\t42");
        u.Press(1);
    }));
    EXPECT_EQ(Owners(o), std::vector<std::string>{Path("b.vdoc")});
    EXPECT_EQ(Stored(o, cvt_Integer), 42);
    EXPECT_EQ(o.params.sourceDocument, "") << "the first passes changes to its document";
}

TEST_F(ObjectParamsDialog, TheActiveWindowIsActiveAgainAfterwards) {
    WriteStyle();
    const std::string drawing = "velmar-document 1\ntype drawing\nsheet A4\n";
    ApGraphWindow* first = OpenWindow(Write("a.vdoc", drawing));
    ApGraphWindow* second = OpenWindow(Write("b.vdoc", drawing));
    TMDIChild* active = Client().GetActiveMDIChild();
    ASSERT_TRUE(active);
    // Which window is active after opening two is not assumed: the one that is not active is found
    // by comparing client windows.
    TMDIChild* other = active->GetClientWindow() == second ? dynamic_cast<TMDIChild*>(first->GetParentO())
                                                           : dynamic_cast<TMDIChild*>(second->GetParentO());
    SpcObject o = Object();
    Run(o, [&](DialogUser& u) {
        // Switches the active window while the dialog is open, so that there is something to
        // restore. The check after Run covers the cancelled dialog, since the script presses 2.
        Client().HandleMessage(WM_MDIACTIVATE, reinterpret_cast<WPARAM>(other->GetHandle()), 0);
        EXPECT_EQ(Client().GetActiveMDIChild(), other);
        u.Press(2);
    });
    EXPECT_EQ(Client().GetActiveMDIChild(), active);
}

TEST_F(ObjectParamsDialog, ReadOnlyOnlyReorders) {
    WriteStyle();
    SpcObject o = Object();
    o.params.owners.push_back({Path("a.vdoc"), false, ""});
    o.params.owners.push_back({Path("b.vdoc"), false, ""});
    EXPECT_TRUE(Run(
        o,
        [](DialogUser& u) {
            u.Select(IDC_PARAMS_TABS, 1);
            for (unsigned id : {CM_ATTACH_DOCUMENT, CM_DETACH_DOCUMENT, CM_EDIT_DOCUMENT, IDC_PASS_CHANGES, IDC_DOCUMENT_COMMENT})
                EXPECT_FALSE(u.IsEnabled(id)) << id;
            // Moving a document is still allowed in read-only mode, and OK stores the new order b,
            // a, while the edits tried on the other pages are refused.
            EXPECT_TRUE(u.Press(CM_DOCUMENT_DOWN));
            u.Select(IDC_PARAMS_TABS, 2);
            u.Select(PyPropertyList::Id, 1);
            EXPECT_FALSE(u.Type(PyPropertyList::Id, "42"));
            u.Select(IDC_PARAMS_TABS, 0);
            EXPECT_FALSE(u.Tick(IDC_SHOW_IN_TABLE, false));
            u.Press(1);
        },
        true));
    EXPECT_EQ(Owners(o), (std::vector<std::string>{Path("b.vdoc"), Path("a.vdoc")}));
    EXPECT_EQ(o.params.sourceDocument, "");
    EXPECT_EQ(Stored(o, cvt_Integer), 7);
}

// A value a column refuses keeps the dialog open and writes nothing: neither the object nor the
// prototype that OK would pass it into changes when the user then cancels.
TEST_F(ObjectParamsDialog, ARefusedValueWritesNothing) {
    WriteStyle();
    // The object here has the same designation and name as the one edited below but quantity 1
    // instead of 3, so passing it on would change the file.
    const std::string prototype =
        Write("proto.vdoc", "velmar-document 1\ntype partlist\nstyle \"styles.lyt\" 1\n"
                            "object 1 15 \"АБВ\" \"Крышка\" 1\n");
    // Compares the raw file, so rewriting it in a different form would be noticed as well as a
    // changed value.
    const auto bytes = [&prototype] {
        std::ifstream in(prototype, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string before = bytes();
    SpcDocument list;
    list.fileName = Write("list.vdoc", "velmar-document 1\ntype partlist\nstyle \"styles.lyt\" 1\n");
    list.description.SetStyle(Path("styles.lyt"), 1);
    list.prototype = "proto.vdoc";
    // Each row's first value beyond its range.
    for (int row = 0; row < 5; ++row) {
        const ColumnCase& c = columnCases[row];
        SCOPED_TRACE(int(c.code));
        SpcObject o = Object();
        // The object has to belong to the list's description, because the prototype is named by
        // that document; the fixture's own description belongs to none.
        o.params.description = &list.description;
        o.designation = "АБВ", o.name = "Крышка", o.quantity = 3;
        // Cleared for each row, so the count after the run covers this row's refusal alone. One
        // message means OK reported it and the cancel that follows did not report it again.
        velmar::platform::ClearMessageBoxes();
        EXPECT_FALSE(Run(o, [&](DialogUser& u) {
            u.Tick(IDC_TO_PROTOTYPE, true);
            u.Select(IDC_PARAMS_TABS, 2);
            u.Select(PyPropertyList::Id, row);
            u.Type(PyPropertyList::Id, std::to_string(long(c.high) + 1));
            u.Press(1);
            EXPECT_FALSE(u.Dialog().HasEnded()) << "OK was taken";
            u.Press(2);
        }));
        EXPECT_EQ(velmar::platform::RecordedMessageBoxes().size(), 1u) << "the refusal is said once";
        EXPECT_EQ(bytes(), before);
        EXPECT_EQ(Stored(o, c.code), c.value);
        EXPECT_EQ(o.params.objectFlags & SpcObjectParams::ToPrototype, 0);
    }
}

} // namespace

// OK passes an object marked for the prototype into the prototype its document names: the
// prototype's object of the same designation and name takes its values, another is added. An
// unmarked object, and one of a document that is its own prototype, pass nothing; without a
// prototype the mark is not offered.
TEST_F(ObjectParamsDialog, MarkedObjectsGoIntoTheDocumentsPrototype) {
    WriteStyle();
    const std::string prototype =
        Write("proto.vdoc", "velmar-document 1\ntype partlist\nstyle \"styles.lyt\" 1\n"
                            "object 1 15 \"АБВ\" \"Крышка\" 1\n");
    SpcDocument list;
    list.fileName = Write("list.vdoc", "velmar-document 1\ntype partlist\nstyle \"styles.lyt\" 1\n");
    list.description.SetStyle(Path("styles.lyt"), 1);
    // Reads the prototype back from disk and gives each object as designation, name and quantity,
    // so the cases compare what was saved and not what is in memory.
    const auto lines = [&prototype] {
        std::string error;
        const std::unique_ptr<VelmarDocument> doc = ReadDocument(prototype, error);
        EXPECT_TRUE(doc) << error;
        std::vector<std::string> found;
        if (const auto* spc = dynamic_cast<const SpcDocument*>(doc.get()))
            for (const SpcObject& o : spc->description.objects)
                found.push_back(o.designation + " " + o.name + " " + std::to_string(int(o.quantity)));
        return found;
    };
    // The cases build on one another, as the prototype is not written anew between them. The third
    // raises the quantity from 1 to 3, the fourth adds a second object, and the last expects both
    // unchanged. Reordering them means working out the expected lists again.
    const struct {
        const char* prototype;
        const char *designation, *name;
        bool marked;
        std::vector<std::string> after;
    } cases[] = {
        {"", "АБВ", "Крышка", true, {"АБВ Крышка 1"}},
        {"proto.vdoc", "АБВ", "Крышка", false, {"АБВ Крышка 1"}},
        {"proto.vdoc", "АБВ", "Крышка", true, {"АБВ Крышка 3"}},
        {"proto.vdoc", "ВЛ.01", "Вал", true, {"АБВ Крышка 3", "ВЛ.01 Вал 3"}},
        {"list.vdoc", "КЛ.02", "Клин", true, {"АБВ Крышка 3", "ВЛ.01 Вал 3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.prototype) + " " + c.name);
        list.prototype = c.prototype;
        SpcObject o = Object();
        o.params.description = &list.description;
        o.designation = c.designation, o.name = c.name, o.quantity = 3;
        const bool offered = *c.prototype != 0;
        EXPECT_TRUE(Run(o, [&](DialogUser& u) {
            // Tick reports whether the box could be used, not whether its state changed, so the
            // unmarked case also expects true as long as a prototype is named.
            EXPECT_EQ(u.Tick(IDC_TO_PROTOTYPE, c.marked), offered);
            u.Press(1);
        }));
        EXPECT_EQ(lines(), c.after);
    }
    std::string error;
    // The last case named the list as its own prototype. Its file is read back to show that the
    // object was not written there either.
    const std::unique_ptr<VelmarDocument> own = ReadDocument(list.fileName, error);
    ASSERT_TRUE(own) << error;
    EXPECT_TRUE(static_cast<SpcDocument&>(*own).description.objects.empty());
}
