/*
 * Plays the user on list, tree, tab, edit, spin and menu objects and compares both their state and
 * what their parent hears. A test hands its controls the parent in their constructors, calls
 * Create on the parent, then mixes program calls such as SetSelIndex with User calls such as
 * UserSelect. Recorder turns the resulting messages into strings, so one comparison at the end of
 * a test covers content and order together. Its refuse field lets a test veto a change halfway.
 * The validator table needs no window, and the popup menu test uses a command window of its own.
 */
#include "hostapi/OwlFixture.h"
#include "hostapi/owl/Clipboard.h"
#include "hostapi/owl/Messages.h"
#include "hostapi/owl/TDialog.h"
#include "hostapi/owl/TListWindow.h"
#include "hostapi/owl/TMenu.h"
#include "hostapi/owl/TTabControl.h"
#include "hostapi/owl/TTreeWindow.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace {

using namespace velmar::owl;

// A parent that writes down every notification of its children.
class Recorder : public TWindow {
public:
    Recorder() : TWindow(nullptr) {}
    std::vector<std::string> log;
    LRESULT refuse = 0; // answer to WM_NOTIFY

    // A WM_COMMAND entry holds the control's id and then the notification code, from the low and
    // high words of wParam. WM_NOTIFY carries a pointer instead, readable as NMHDR because each
    // notification structure begins with one. That branch returns at once, so the sender gets
    // refuse as its answer; the other messages are logged and still reach the base class.
    LRESULT DefaultProcessing(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == WM_COMMAND)
            log.push_back("command " + std::to_string(LOWORD(wParam)) + " " + std::to_string(HIWORD(wParam)));
        else if (msg == WM_NOTIFY) {
            const auto& header = *reinterpret_cast<const NMHDR*>(lParam);
            log.push_back("notify " + std::to_string(header.idFrom) + " " + std::to_string(header.code));
            return refuse;
        } else if (msg == WM_HSCROLL || msg == WM_VSCROLL)
            log.push_back((msg == WM_HSCROLL ? "hscroll " : "vscroll ") + std::to_string(LOWORD(wParam)) + " " +
                          std::to_string(HIWORD(wParam)));
        return TWindow::DefaultProcessing(msg, wParam, lParam);
    }
};

class Controls : public OwlFixture {
protected:
    // GoogleTest builds a new fixture for each test, so the log starts empty and refuse starts at
    // 0.
    Recorder parent;
};

TEST_F(Controls, ListBoxAndComboBoxKeepSelectionAndNotifyInOrder) {
    auto* list = new TListBox(&parent, 10);
    auto* combo = new TComboBox(&parent, 11);
    parent.Create();
    for (const char* text : {"a", "b", "c"}) list->AddString(text), combo->AddString(text);
    // The list is now z, a, b, c, while the combo box keeps a, b, c. The indexes below therefore
    // differ between the two.
    EXPECT_EQ(list->InsertString("z", 0), 0);
    list->SetSelIndex(2); // "b"
    // DeleteString returns the number of strings left. Removing a string above the selection moves
    // the index from 2 to 1, so "b" stays selected.
    EXPECT_EQ(list->DeleteString(0), 3);
    EXPECT_EQ(list->GetSelIndex(), 1);
    EXPECT_EQ(list->GetString(1), "b");
    // An index past the end is refused with -1 and leaves the old selection in place.
    EXPECT_EQ(list->SetSelIndex(7), -1);
    EXPECT_EQ(list->GetSelIndex(), 1);
    list->SetItemData(2, 77);
    EXPECT_EQ(list->GetItemData(2), 77u);
    EXPECT_EQ(list->FindString("c"), 2);
    // The search starts after the given index and does not come round to it again, so "c" at 2 is
    // not found from 2.
    EXPECT_EQ(list->FindString("c", 2), -1);
    EXPECT_TRUE(list->UserDoubleClick(0));
    EXPECT_TRUE(combo->UserSelect(1));
    EXPECT_EQ(combo->GetText(), "b");
    EXPECT_FALSE(combo->UserType("typed")); // a drop-down list takes no typing
    // The two lowest style bits hold the kind of combo box as a number. CBS_DROPDOWNLIST is 3 and
    // CBS_DROPDOWN is 2, so adding the new kind without clearing the bits would leave 3.
    combo->Attr.Style = (combo->Attr.Style & ~3u) | CBS_DROPDOWN;
    EXPECT_TRUE(combo->UserType("c"));
    EXPECT_EQ(combo->GetSelIndex(), 2); // typing an item's text selects it
    // The deleted string was the selected one, so the text shown goes with it.
    combo->DeleteString(2);
    EXPECT_EQ(combo->GetText(), "");
    // Filling the lists, moving the selection from code and the refused typing leave no entry
    // here.
    EXPECT_EQ(parent.log, (std::vector<std::string>{"command 10 1", "command 10 2", "command 11 1", "command 11 9",
                                                   "command 11 8", "command 11 5"}));
}

TEST_F(Controls, CheckBoxesCycleThroughTheirStates) {
    auto* box = new TCheckBox(&parent, 1);
    auto* three = new TCheckBox(&parent, 2);
    // The button type is a number in the BS_TYPEMASK bits, not a set of flags, so the old type is
    // cleared before the new one goes in.
    three->Attr.Style = (three->Attr.Style & ~BS_TYPEMASK) | BS_AUTO3STATE;
    parent.Create();
    box->SetCheck(BF_GRAYED);
    EXPECT_EQ(box->GetCheck(), BF_CHECKED); // two-state boxes have no grey
    // The first press ticks the box and the second turns it grey.
    EXPECT_TRUE(three->UserPress());
    EXPECT_TRUE(three->UserPress());
    EXPECT_EQ(three->GetCheck(), BF_GRAYED);
    EXPECT_TRUE(three->UserTick(true)); // grey -> clear -> ticked
    EXPECT_EQ(three->GetCheck(), BF_CHECKED);
    // Two presses and the two clicks inside UserTick make four. SetCheck on the other box tells
    // the parent nothing.
    EXPECT_EQ(parent.log.size(), 4u);
}

TEST_F(Controls, ListViewRowsStatesAndNotifications) {
    auto* view = new TListWindow(&parent, 630);
    parent.Create();
    view->InsertColumn(0, "Имя", 100);
    view->InsertColumn(1, "Ширина", 40);
    EXPECT_EQ(view->InsertItem("Обозначение"), 0);
    EXPECT_EQ(view->InsertItem("Наименование"), 1);
    // Inserting at 0 pushes the earlier rows down: "Обозначение" becomes row 1 and "Наименование"
    // row 2.
    EXPECT_EQ(view->InsertItem("Формат", 0), 0);
    EXPECT_TRUE(view->SetItemText(2, 1, "60"));
    EXPECT_EQ(view->GetItemText(2, 1), "60");
    // Reading a column that does not exist gives an empty text, while writing to a missing row
    // reports failure.
    EXPECT_EQ(view->GetItemText(2, 5), "");
    EXPECT_FALSE(view->SetItemText(9, 0, "x"));
    EXPECT_TRUE(view->UserSelect(1));
    EXPECT_TRUE(view->UserSelect(2)); // row 1 loses the selection, row 2 gets it
    EXPECT_TRUE(view->UserDoubleClick(2)); // already selected: only the double click
    EXPECT_TRUE(view->UserCheckItem(0, true));
    EXPECT_TRUE(view->UserClickColumn(1));
    // The columns are 0 and 1, so a click on 2 is refused and not logged.
    EXPECT_FALSE(view->UserClickColumn(2));
    EXPECT_EQ(view->GetSelIndex(), 2);
    EXPECT_TRUE(view->GetCheck(0));
    // One entry comes from the first selection, two from moving it, then one each from the double
    // click, the check mark and the column click.
    EXPECT_EQ(parent.log, (std::vector<std::string>{"notify 630 -101", "notify 630 -101", "notify 630 -101",
                                                   "notify 630 -3", "notify 630 -101", "notify 630 -108"}));
}

TEST_F(Controls, TreeItemsExpandUnlessTheParentRefuses) {
    auto* tree = new TTreeWindow(&parent, 201);
    parent.Create();
    const HTREEITEM fonts = tree->InsertItem(TVI_ROOT, "TrueType шрифты");
    const HTREEITEM raster = tree->InsertItem(TVI_ROOT, "Растровые изображения");
    const HTREEITEM doc = tree->InsertItem(fonts, "Деталь.cdw");
    tree->InsertItem(raster, "Сборка.cdw");
    // Added after the second root item and its child, yet listed at index 2, because it belongs to
    // the first root item.
    const HTREEITEM second = tree->InsertItem(fonts, "Лист 2");
    // A parent handle the tree does not know gives 0 and adds no item.
    EXPECT_EQ(tree->InsertItem(12345, "x"), 0u);
    // Display order: each item's children follow it.
    std::vector<std::string> order;
    // ItemAt counts the children of collapsed items too: nothing has been expanded yet and all
    // five items are reached.
    for (int i = 0; i < tree->GetCount(); ++i) order.push_back(tree->GetItemText(tree->ItemAt(i)));
    EXPECT_EQ(order, (std::vector<std::string>{"TrueType шрифты", "Деталь.cdw", "Лист 2", "Растровые изображения",
                                               "Сборка.cdw"}));
    EXPECT_EQ(tree->GetChild(fonts), doc);
    EXPECT_EQ(tree->GetNextSibling(doc), second);
    EXPECT_EQ(tree->GetNextSibling(fonts), raster);
    EXPECT_EQ(tree->GetParentItem(second), fonts);
    EXPECT_TRUE(tree->UserExpand(0));
    EXPECT_TRUE(tree->IsExpanded(fonts));
    parent.refuse = 1;
    // Index 3 is the second root item. The parent is asked before the branch opens, so a nonzero
    // answer keeps it closed although the notification is in the log.
    EXPECT_FALSE(tree->UserExpand(3));
    EXPECT_FALSE(tree->IsExpanded(raster));
    parent.refuse = 0;
    EXPECT_TRUE(tree->UserSelect(2));
    EXPECT_EQ(tree->GetSelection(), second);
    // The item goes with its two children, which leaves 2 of 5. The selected item was one of them,
    // so the selection falls back to 0.
    EXPECT_TRUE(tree->DeleteItem(fonts));
    EXPECT_EQ(tree->GetCount(), 2);
    EXPECT_EQ(tree->GetSelection(), 0u);
    EXPECT_EQ(parent.log, (std::vector<std::string>{"notify 201 -405", "notify 201 -405", "notify 201 -402"}));
}

TEST_F(Controls, CheckListTicksBranchesAndShowsTheAllBox) {
    ItCheckListItem rows[5];
    const std::pair<const char*, int> layout[] = {{"Графические объекты", 1}, {"Отрезки", 2}, {"Дуги", 2},
                                                  {"Тексты", 1}, {"Стили", 1}};
    // The levels 1, 2, 2, 1, 1 make rows 1 and 2 children of row 0; the last two rows stand alone.
    for (int i = 0; i < 5; ++i) rows[i].SetText(layout[i].first), rows[i].level = layout[i].second;
    rows[1].SetChecked(true);
    auto* all = new TCheckBox(&parent, 102);
    all->Attr.Style = (all->Attr.Style & ~BS_TYPEMASK) | BS_AUTO3STATE;
    // The last argument is the id of the box that sums up the list. That box has three states
    // because one ticked row out of five has to show as grey.
    auto* list = new ItCheckList(&parent, 101, rows, 5, 102);
    parent.Create();
    EXPECT_EQ(list->GetCount(), 5);
    EXPECT_EQ(list->GetChild(list->ItemAt(0)), list->ItemAt(1));
    EXPECT_EQ(all->GetCheck(), BF_GRAYED);
    // One of the two child rows is ticked, which is not enough to tick their group.
    EXPECT_FALSE(rows[0].IsChecked());
    // The list writes ticks back into the caller's array, so the state can be read from rows as
    // well as from the tree items.
    EXPECT_TRUE(list->UserCheckItem(2, true)); // both rows below are ticked now: so is their group
    EXPECT_TRUE(rows[0].IsChecked());
    EXPECT_TRUE(list->GetCheck(list->ItemAt(0)));
    EXPECT_TRUE(list->UserCheckItem(0, false)); // the group clears its rows
    EXPECT_FALSE(rows[1].IsChecked());
    EXPECT_FALSE(rows[2].IsChecked());
    all->SetCheck(BF_CHECKED);
    // Carries the state of the box to the rows, groups and single rows alike. It has to follow
    // SetCheck, whose new state it applies.
    list->CheckNotifycation();
    for (const auto& row : rows) EXPECT_EQ(row.state & 3, 3);
    EXPECT_EQ(all->GetCheck(), BF_CHECKED);
    all->SetCheck(BF_UNCHECKED);
    list->CheckNotifycation();
    for (const auto& row : rows) EXPECT_FALSE(row.IsChecked());
}

TEST_F(Controls, TabsShowOnlyTheSelectedPage) {
    auto* tabs = new TTabControl(&parent, 50);
    auto* columns = new TWindow(&parent);
    auto* sections = new TWindow(&parent);
    parent.Create();
    EXPECT_EQ(tabs->Add("Колонки", columns), 0);
    EXPECT_EQ(tabs->Add("Разделы", sections), 1);
    // The first page added is shown without a selection, and a later one stays hidden until its
    // tab is chosen.
    EXPECT_TRUE(columns->IsWindowVisible());
    EXPECT_FALSE(sections->IsWindowVisible());
    EXPECT_TRUE(tabs->UserSelect(1));
    EXPECT_FALSE(columns->IsWindowVisible());
    EXPECT_TRUE(sections->IsWindowVisible());
    EXPECT_FALSE(tabs->UserSelect(2));
    // One entry: neither adding pages nor the refused tab 2 reaches the parent.
    EXPECT_EQ(parent.log, (std::vector<std::string>{"notify 50 -551"}));
}

TEST_F(Controls, UpDownAndSliderStayInRange) {
    auto* edit = new TEdit(&parent, 111);
    auto* spin = new TUpDown(&parent, 112, edit);
    auto* slider = new TSlider(&parent, 226);
    parent.Create();
    spin->SetRange(1, 50);
    // 60 lies above the range, so the position becomes 50 and the linked edit shows it.
    spin->SetPos(60);
    EXPECT_EQ(edit->GetText(), "50");
    edit->SetText("10");
    // The text was set to 10 behind the control's back, and 10 - 3 gives 7. Counting from the
    // stored 50 would give 47.
    EXPECT_TRUE(spin->UserSpin(-3)); // from the number the user sees
    EXPECT_EQ(spin->GetPos(), 7);
    parent.refuse = 1;
    // The veto comes in the answer to WM_NOTIFY, so the log gets a second notify entry without a
    // vscroll after it.
    EXPECT_FALSE(spin->UserSpin(1));
    EXPECT_EQ(spin->GetPos(), 7);
    slider->SetRange(1, 20);
    // 25 is cut to the upper end, 20. The parent still refuses here, but the slider reports
    // through WM_HSCROLL, which the refusal does not touch.
    EXPECT_TRUE(slider->UserSlide(25));
    EXPECT_EQ(slider->GetPosition(), 20);
    EXPECT_EQ(parent.log, (std::vector<std::string>{"notify 112 -722", "vscroll 4 7", "notify 112 -722",
                                                   "hscroll 4 20", "hscroll 8 0"}));
}

TEST_F(Controls, EditsPasteTheClipboardsFirstLineAndTheWindowLibraryPastesAsTyped) {
    // The last argument limits the text to 6 characters.
    auto* edit = new TEdit(&parent, 120, nullptr, 6);
    edit->SetValidator(new TFilterValidator("0123456789.,"));
    parent.Create();
    edit->SetText("12");
    // No text on the clipboard: nothing comes in.
    edit->HandleMessage(WM_PASTE);
    EXPECT_EQ(edit->GetText(), "12");
    // The control takes the first line in place of the selection, cut to its limit, whatever the
    // validator would let be typed.
    velmar::owl::SetClipboardText("3 mm\r\n4");
    // Selects the "2" of "12". The first clipboard line replaces it, which gives "13 mm", 5
    // characters and within the limit.
    edit->SetSelection(1, 2);
    edit->HandleMessage(WM_PASTE);
    EXPECT_EQ(edit->GetText(), "13 mm");
    // The range 0 to -1 selects the whole text.
    edit->SetSelection(0, -1);
    velmar::owl::SetClipboardText("1234567890");
    edit->HandleMessage(WM_PASTE);
    EXPECT_EQ(edit->GetText(), "123456");
    // The window library's paste is typing: letters this validator refuses keep the text.
    velmar::owl::SetClipboardText("7 mm");
    edit->SetSelection(0, -1);
    edit->Paste();
    EXPECT_EQ(edit->GetText(), "123456");
    // Copying needs a selection; cutting takes it out.
    velmar::owl::SetClipboardText("kept");
    // Equal ends mean an empty selection, so Copy leaves the clipboard as it was.
    edit->SetSelection(2, 2);
    edit->Copy();
    EXPECT_EQ(velmar::owl::ClipboardText(), "kept");
    // The end is exclusive: 2 to 4 of "123456" is "34". After the cut both ends of the selection
    // are at 2.
    edit->SetSelection(2, 4);
    edit->Cut();
    EXPECT_EQ(velmar::owl::ClipboardText(), "34");
    EXPECT_EQ(edit->GetText(), "1256");
    int start = -1, end = -1;
    edit->GetSelection(start, end);
    EXPECT_EQ(start, 2);
    EXPECT_EQ(end, 2);
    // A clipboard another window keeps open is not read.
    ASSERT_TRUE(OpenClipboard(nullptr));
    edit->HandleMessage(WM_PASTE);
    EXPECT_EQ(edit->GetText(), "1256");
    CloseClipboard();
    // The two pastes that changed the text and the cut count. SetText, the refused paste and the
    // pastes that found nothing to read do not.
    EXPECT_EQ(std::count(parent.log.begin(), parent.log.end(), "command 120 768"), 3);
}

// Both ends of a range are valid. The whole-number range refuses "1.5", while the other takes a
// decimal comma and an exponent: "1e6" equals its upper end and "1e7" is beyond it. Empty or null
// text is invalid.
TEST_F(Controls, ValidatorsTable) {
    TRangeValidator copies(1, 100);
    ItLowRangeValidator scale(0.000001, 1000000);
    struct Case {
        TValidator* validator;
        const char* text;
        bool valid;
    };
    const Case cases[] = {
        {&copies, "1", true},       {&copies, "100", true},   {&copies, "101", false}, {&copies, "", false},
        {&copies, "1.5", false},    {&copies, "-0", false},   {&scale, "0,5", true},   {&scale, "1e6", true},
        {&scale, "1e7", false},     {&scale, "0", false},     {&scale, "abc", false},  {&scale, "1..2", false},
        {&scale, "0.000001", true}, {&scale, nullptr, false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.validator->IsValid(c.text), c.valid) << (c.text ? c.text : "null");
}

// A window that answers the state of its commands.
class Preview : public TWindow {
public:
    Preview() : TWindow(nullptr) {}
    std::vector<UINT> commands;
    bool sheetMode = false;
    // The window's own table is asked first and the base class second. The table is static, so it
    // is built once and shared by all objects of the class.
    bool Find(TEventInfo& info) override {
        static const TResponseTable<Preview> table{
            EvCommandWithId(7146, &Preview::Cm),
            EvCommandWithId(7149, &Preview::Cm),
            EvCommandEnable(7149, &Preview::CeRemove),
            EvCommandEnable(7152, &Preview::CeSheets),
        };
        return table.Find(*this, info) || TWindow::Find(info);
    }
    void Cm(UINT id) { commands.push_back(id); }
    // Command 7149 has both a handler and this state function, so its menu item can be grey while
    // the handler stays in the table.
    void CeRemove(TCommandEnabler& ce) { ce.Enable(!sheetMode); }
    void CeSheets(TCommandEnabler& ce) { ce.SetCheck(sheetMode ? TCommandEnabler::Checked : TCommandEnabler::Unchecked); }
};

TEST_F(Controls, PopupMenusAskTheCommandStatesAndTakeTheScriptedChoice) {
    TModule module("printDLL");
    module.AddMenu({7105,
                    {{7146, "По&вернуть по часовой стрелке"},
                     {},
                     {0, "Лист", {{7152, "Вк&лючить/выключить листы"}}},
                     {7149, "&Исключить документ"}}});
    Preview window;
    window.Create();
    // Three choices for four menus: the first is taken, the second meets the grey item, the third
    // is in no menu, and the fourth call finds the queue empty.
    QueueMenuChoices({7149, 7149, 9999});
    EXPECT_EQ(CreateAndTrackPopupMenu(&window, 7105, TPoint(5, 5), 0, 0, nullptr, &module), 7149u);
    window.sheetMode = true;
    EXPECT_EQ(CreateAndTrackPopupMenu(&window, 7105, TPoint(5, 5), 0, 0, nullptr, &module), 0u); // grey item
    EXPECT_EQ(CreateAndTrackPopupMenu(&window, 7105, TPoint(5, 5), 0, 0, &window, &module), 0u);
    EXPECT_EQ(CreateAndTrackPopupMenu(&window, 7105, TPoint(5, 5), 0, 0, nullptr, &module), 0u); // no choice left
    EXPECT_EQ(window.commands, (std::vector<UINT>{7149}));
    const auto& shown = ShownMenus();
    ASSERT_EQ(shown.size(), 4u);
    // The template has four top entries, but the record is flat: 7146, then 7152 from inside the
    // submenu, then 7149. The separator and the submenu's title are left out.
    ASSERT_EQ(shown[1].items.size(), 3u);
    EXPECT_EQ(shown[1].items[1].id, 7152u);
    EXPECT_EQ(shown[1].items[1].check, TCommandEnabler::Checked);
    EXPECT_FALSE(shown[1].items[2].enabled);
    EXPECT_TRUE(shown[0].items[2].enabled);

    TMenu system({{SC_RESTORE, "r"}, {SC_MOVE, "m"}, {}, {SC_CLOSE, "c"}});
    EXPECT_TRUE(system.DeleteMenu(SC_MOVE, MF_BYCOMMAND));
    EXPECT_FALSE(system.DeleteMenu(SC_MOVE, MF_BYCOMMAND));
    // With "m" gone, position 0 is "r". What remains is the separator, whose id reads as 0, and
    // "c".
    EXPECT_TRUE(system.DeleteMenu(0, MF_BYPOSITION));
    EXPECT_EQ(system.GetMenuItemCount(), 2);
    EXPECT_EQ(system.GetMenuItemID(0), 0);
    EXPECT_EQ(system.GetMenuItemID(1), static_cast<int>(SC_CLOSE));
    EXPECT_FALSE(system.DeleteMenu(5, MF_BYPOSITION));
}

} // namespace
