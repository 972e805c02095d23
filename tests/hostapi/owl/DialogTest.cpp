/*
 * Runs modal dialogs without a person by letting a queued script act as the user. A test queues
 * the script first, because Execute runs it and returns after the dialog has ended. OutputModule
 * supplies the template, and OutSetup puts objects on some of its items, fills them in SetupWindow
 * and copies their values into plain fields on OK. The tests then check those fields, the result
 * code and the records of dialogs and message boxes.
 */
#include "hostapi/OwlFixture.h"
#include "hostapi/owl/TDialog.h"
#include "hostapi/platform/MessageBox.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace velmar::owl;
using velmar::platform::RecordedMessageBoxes;

// A module with the template of an output-settings dialog.
class OutputModule : public TModule {
public:
    // The ids tie the template to the dialog classes below: an item is found by its number, so a
    // number changed here must change there too. The radio buttons form two groups, 301 with 302,
    // and 303 alone, because WS_GROUP starts a new one.
    OutputModule() : TModule("printDLL") {
        AddDialog({7500,
                   "Настройка параметров вывода",
                   {
                       {201, "BUTTON", "Вывести в &файл", BS_AUTOCHECKBOX},
                       {205, "COMBOBOX", "", CBS_DROPDOWNLIST},
                       {209, "EDIT", ""},
                       {210, "msctls_updown32", ""},
                       {111, "EDIT", ""},
                       {301, "BUTTON", "A", BS_AUTORADIOBUTTON | WS_GROUP},
                       {302, "BUTTON", "B", BS_AUTORADIOBUTTON},
                       {303, "BUTTON", "C", BS_AUTORADIOBUTTON | WS_GROUP},
                       {1, "BUTTON", "OK", BS_DEFPUSHBUTTON},
                       {2, "BUTTON", "Отмена"},
                   }});
    }
};

// The dialog as a module writes it: controls for the items it reads, handlers in its table.
class OutSetup : public TDialog {
public:
    // The controls get the dialog as their parent and the id of a template item. ItUpDownEdit
    // joins two items, the edit 209 and its arrows 210, with a range of 1 to 100. The radio
    // buttons get no object here.
    explicit OutSetup(TModule* module)
        : TDialog(nullptr, 7500, module), toFileBox(new TCheckBox(this, 201)), colourBox(new TComboBox(this, 205)),
          copiesEdit(new ItUpDownEdit(this, 209, 210, 1, 100)), scaleEdit(new TEdit(this, 111)) {
        scaleEdit->SetValidator(new ItLowRangeValidator(0.01, 100));
    }

    TCheckBox* toFileBox;
    TComboBox* colourBox;
    ItUpDownEdit* copiesEdit;
    TEdit* scaleEdit;
    // What CmOk read.
    bool toFile = false;
    int colour = -1;
    int copies = 0;
    std::string scale;
    int changes = 0;

    // The base call comes first so that the dialog is set up before its controls are filled. The
    // strings must be in the combo box before SetSelIndex can choose one.
    void SetupWindow() override {
        TDialog::SetupWindow();
        for (const char* text : {"черный", "установленный для вида", "установленный для слоя"})
            colourBox->AddString(text);
        colourBox->SetSelIndex(0);
        copiesEdit->SetPos(1);
        scaleEdit->SetText("1");
    }
    // IDOK is caught here, so this class's CmOk runs instead of the base's. IDCANCEL is not in the
    // table and goes on to TDialog.
    bool Find(TEventInfo& info) override {
        static const TResponseTable<OutSetup> table{
            EvCommand(IDOK, &OutSetup::CmOk),
            EvChildNotify(209, EN_CHANGE, &OutSetup::CopiesChanged),
        };
        return table.Find(*this, info) || TDialog::Find(info);
    }
    // Reads the controls before the base call, which can end the dialog; after Execute the window
    // no longer exists and these fields are what the caller has left.
    void CmOk() {
        toFile = toFileBox->GetCheck() == BF_CHECKED;
        colour = colourBox->GetSelIndex();
        copies = copiesEdit->GetPos();
        scale = scaleEdit->GetText();
        TDialog::CmOk();
    }
    void CopiesChanged() { ++changes; }
};

class Dialogs : public OwlFixture {
protected:
    OutputModule module;
};

TEST_F(Dialogs, FilledByTheUserAndReadOnOk) {
    QueueDialogScript([](DialogUser& user) {
        EXPECT_EQ(user.ResourceId(), 7500u);
        EXPECT_EQ(user.Text(1), "OK"); // the template's text
        EXPECT_TRUE(user.Tick(201));
        // Chosen by its text, the third string, so CmOk reads index 2.
        EXPECT_TRUE(user.Select(205, std::string("установленный для слоя")));
        EXPECT_TRUE(user.Type(209, "7"));
        // The arrows count from the typed text: 7 + 2 = 9.
        EXPECT_TRUE(user.Spin(210, 2));
        EXPECT_EQ(user.Text(209), "9");
        EXPECT_TRUE(user.Type(111, "2,5"));
        EXPECT_TRUE(user.Press(IDOK));
        EXPECT_FALSE(user.Press(IDOK)); // the dialog has ended
    });
    OutSetup dialog(&module);
    EXPECT_EQ(dialog.Execute(), IDOK);
    EXPECT_TRUE(dialog.toFile);
    EXPECT_EQ(dialog.colour, 2);
    EXPECT_EQ(dialog.copies, 9);
    // The text is kept as typed, with its comma; nothing turns it into a number on the way.
    EXPECT_EQ(dialog.scale, "2,5");
    // The starting position, the typed 7 and the spin to 9 make one change between them.
    EXPECT_EQ(dialog.changes, 1);
    EXPECT_FALSE(dialog.IsCreated());
    ASSERT_EQ(ExecutedDialogs().size(), 1u);
    EXPECT_EQ(ExecutedDialogs()[0].module, "printDLL");
    EXPECT_EQ(ExecutedDialogs()[0].result, IDOK);
    EXPECT_EQ(ExecutedDialogs()[0].caption, "Настройка параметров вывода");
}

TEST_F(Dialogs, AnInvalidTextKeepsTheDialogOpenAndCancelSkipsTheCheck) {
    QueueDialogScript([](DialogUser& user) {
        EXPECT_TRUE(user.Type(111, "500"));
        // Press succeeds because the button could be pressed. Whether the dialog ended is a
        // separate question, asked in the next line.
        EXPECT_TRUE(user.Press(IDOK));
        EXPECT_FALSE(user.Dialog().HasEnded());
        EXPECT_TRUE(user.Dialog().GetControl(111)->HasFocus());
        EXPECT_FALSE(user.Type(111, "1x")); // the validator refuses the letter while typing
        EXPECT_TRUE(user.Press(IDCANCEL));
    });
    OutSetup dialog(&module);
    EXPECT_EQ(dialog.Execute(), IDCANCEL);
    // One box for the failed OK. The refused letter and the cancel add none.
    ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
    EXPECT_EQ(RecordedMessageBoxes()[0].text, "Значение должно быть в диапазоне от 0.01 до 100");
    EXPECT_EQ(RecordedMessageBoxes()[0].style, MB_ICONEXCLAMATION | MB_OK);
}

TEST_F(Dialogs, RadioGroupsFollowTheTemplate) {
    QueueDialogScript([](DialogUser& user) {
        auto checked = [&](int id) {
            // The cast holds for button items. OutSetup makes no object for the radio buttons, so
            // this relies on the dialog providing one for template items without their own.
            return static_cast<TCheckBox*>(user.Dialog().GetControl(id))->GetCheck() == BF_CHECKED;
        };
        EXPECT_TRUE(user.Tick(301));
        EXPECT_TRUE(user.Tick(303));
        EXPECT_TRUE(checked(301)); // 303 starts a group of its own
        // 302 shares a group with 301 and clears it, while 303 keeps its tick.
        EXPECT_TRUE(user.Tick(302));
        EXPECT_FALSE(checked(301));
        EXPECT_TRUE(checked(302));
        EXPECT_TRUE(checked(303));
        EXPECT_FALSE(user.Tick(302, false)); // a radio button cannot be cleared by a click
        // Closing the window gives the same result as the cancel button.
        user.Close();
    });
    OutSetup dialog(&module);
    EXPECT_EQ(dialog.Execute(), IDCANCEL);
}

TEST_F(Dialogs, DisabledAndMissingControlsRefuseTheUser) {
    QueueDialogScript([](DialogUser& user) {
        user.Dialog().GetControl(201)->EnableWindow(false);
        EXPECT_FALSE(user.Tick(201));
        EXPECT_FALSE(user.IsEnabled(201));
        EXPECT_FALSE(user.Type(999, "x"));
        EXPECT_FALSE(user.Type(201, "x")); // a check box takes no typing
        // The combo box has three strings, so index 17 is refused like a text it does not hold.
        EXPECT_FALSE(user.Select(205, 17));
        EXPECT_FALSE(user.Select(205, std::string("нет такого")));
    });
    OutSetup dialog(&module);
    EXPECT_EQ(dialog.Execute(), IDCANCEL); // left open: ends as closed
}

TEST_F(Dialogs, WithoutAScriptTheDefaultUserOrCancel) {
    OutSetup first(&module);
    // The script queue is empty and no default user is set, so the dialog ends as cancelled and
    // does not wait.
    EXPECT_EQ(first.Execute(), IDCANCEL);
    // Unlike a queued script, this user serves dialogs that find the queue empty.
    SetDialogUser([](DialogUser& user) { user.Press(IDOK); });
    OutSetup second(&module);
    EXPECT_EQ(second.Execute(), IDOK);
    // A template the module lacks cannot be run.
    TDialog missing(nullptr, 4242, &module);
    EXPECT_EQ(missing.Execute(), -1);
    // The two dialogs that ran are recorded; the one without a template is not.
    EXPECT_EQ(ExecutedDialogs().size(), 2u);
}

// A dialog whose button runs another dialog: each takes the next script.
class Outer : public TDialog {
public:
    explicit Outer(TModule* module) : TDialog(nullptr, 7500, module) {}
    int inner = 0;
    bool Find(TEventInfo& info) override {
        static const TResponseTable<Outer> table{EvCommand(201, &Outer::RunInner)};
        return table.Find(*this, info) || TDialog::Find(info);
    }
    // Runs while the outer dialog's script is still inside its Press call, so the inner dialog
    // starts and ends before that script goes on.
    void RunInner() {
        OutSetup dialog(GetModule());
        inner = dialog.Execute();
    }
};

TEST_F(Dialogs, NestedDialogsTakeTheScriptsInTurn) {
    // The order of queueing matters: the outer dialog starts first and takes this script, the
    // inner one takes the next. Item 201 is a check box in the template, but pressing it sends the
    // command that Outer handles.
    QueueDialogScript([](DialogUser& user) {
        EXPECT_TRUE(user.Press(201));
        EXPECT_TRUE(user.Press(IDOK));
    });
    QueueDialogScript([](DialogUser& user) { user.Press(IDOK); });
    Outer outer(&module);
    EXPECT_EQ(outer.Execute(), IDOK);
    EXPECT_EQ(outer.inner, IDOK);
    // Both runs are recorded, and no script is left over.
    ASSERT_EQ(ExecutedDialogs().size(), 2u);
    EXPECT_EQ(QueuedDialogScripts(), 0);
}

} // namespace
