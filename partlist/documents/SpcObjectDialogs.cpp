/*
 * Supplies the object commands with their texts and with three dialogs: geometry action, style
 * description and documents to open. A dialog works on data the caller passes in and writes to it
 * from its button handlers, so closing it without them leaves that data as it came. Texts and
 * dialog templates live in the module that SpcModule returns; ObjectModule adds them there, and
 * lookups in this code go through it so that they are present.
 */
#include "partlist/documents/SpcObjectDialogs.h"

#include "hostapi/docs/SpcDescription.h"
#include "hostapi/owl/Messages.h"
#include "hostapi/owl/TControl.h"
#include "hostapi/platform/MessageBox.h"
#include "hostapi/styles/StyleServices.h"
#include "partlist/documents/SpcResources.h"

#include <iterator>

namespace {

// These numbers share one table with the strings in SpcResources.cpp, so a new one must be free in
// both: 8032 and 8033, for instance, are taken there.
const StringTableEntry strings[] = {
    {IDS_SELECT_LEADERS, "Отселектируйте позиционные линии-выноски."},
    {IDS_NO_SPC_STYLE, "Не найден стиль спецификации."},
    {IDS_OBJECT_TO_SHEET, "Объект переносится в лист "},
    {IDS_SELECTION_INTO_OBJECT, "Состав из группы селектирования переносится в объект"},
    {IDS_SELECTION_EMPTY, "Группа селектирования пуста"},
    {IDS_CLEAR, "Очистить"},
    {IDS_ADD, "Добавить"},
    {IDS_OTHER_COMPONENT, "Объект спецификации принадлежит другому компоненту"},
    {IDS_COMPONENT_HAS_OBJECTS, "Компонент уже имеет объекты спецификации"},
};

DialogTemplate GeometryDialog(unsigned id) {
    return {id,
            "",
            {{IDC_GEOMETRY_ICON, "STATIC", ""},
             {IDC_GEOMETRY_OBJECT, "EDIT", ""},
             {IDC_GEOMETRY_INFO, "STATIC", ""},
             {IDC_GEOMETRY_ADD, "BUTTON", "&Добавить", BS_PUSHBUTTON},
             {IDC_GEOMETRY_REPLACE, "BUTTON", "&Заменить", BS_PUSHBUTTON},
             {2, "BUTTON", "Отмена", BS_PUSHBUTTON},
             {9, "BUTTON", "С&правка", BS_PUSHBUTTON}}};
}

// The lambda runs once, on the first call, so nothing is added twice; later calls return the
// stored pointer. The module stays owned by SpcResources.cpp.
TModule* ObjectModule() {
    static TModule* const module = [] {
        TModule* spc = SpcModule();
        spc->AddStrings(strings, std::size(strings));
        spc->AddDialog(GeometryDialog(IDD_GEOMETRY_BOTH));
        spc->AddDialog(GeometryDialog(IDD_GEOMETRY_ONE));
        spc->AddDialog({IDD_DESCRIPTION,
                        "Описание спецификации",
                        {{IDC_LIBRARY_NAME, "STATIC", ""},
                         {IDC_LIBRARY_CHOOSE, "BUTTON", "&Выбрать", BS_PUSHBUTTON},
                         {IDC_STYLE_COMBO, "COMBOBOX", "", CBS_DROPDOWNLIST},
                         {1, "BUTTON", "OK", BS_DEFPUSHBUTTON},
                         {2, "BUTTON", "Отмена", BS_PUSHBUTTON},
                         {9, "BUTTON", "С&правка", BS_PUSHBUTTON}}});
        spc->AddDialog({IDD_OPEN_DOCUMENTS,
                        "Открыть документы",
                        {{IDC_DOCUMENT_TREE, "SysTreeView32", ""},
                         {IDC_OPEN_ALL, "BUTTON", "&Открыть все", BS_AUTO3STATE},
                         {1, "BUTTON", "OK", BS_DEFPUSHBUTTON},
                         {2, "BUTTON", "Отмена", BS_PUSHBUTTON},
                         {9, "BUTTON", "С&правка", BS_PUSHBUTTON}}});
        return spc;
    }();
    return module;
}

} // namespace

std::string SpcObjectText(unsigned id) {
    return ObjectModule()->LoadString(id);
}

void SpcObjectMessage(unsigned id) {
    SysMessageBoxIdRes(id, ObjectModule(), MB_OK | MB_ICONEXCLAMATION);
}

// action must not be null, since it is read at once to pick the template; objectText and
// information may be null and then show as empty. The pointers are kept, so their targets must
// outlive the dialog. offered_ remembers the choice because the handlers overwrite *action.
SpcChoiceGeometryDlg::SpcChoiceGeometryDlg(TWindow* parent, std::string* objectText, unsigned char* action,
                                           std::string* information)
    : SiDialog(parent, *action == ga_Both ? IDD_GEOMETRY_BOTH : IDD_GEOMETRY_ONE, ObjectModule()), action_(action),
      offered_(*action), objectText_(objectText), information_(information), icon_(new TStatic(this, IDC_GEOMETRY_ICON)) {}

void SpcChoiceGeometryDlg::SetupWindow() {
    SiDialog::SetupWindow();
    if (TWindow* main = GetMainWindow()) SetWindowText(main->GetWindowText().c_str());
    if (TControl* edit = GetControl(IDC_GEOMETRY_OBJECT)) edit->SetWindowText(objectText_ ? objectText_->c_str() : "");
    icon_->SetText("?");
    if (TControl* info = GetControl(IDC_GEOMETRY_INFO)) info->SetWindowText(information_ ? information_->c_str() : "");
    // With one action offered, the Replace control is the button that stays, reading "Очистить"
    // for 1 and "Добавить" for 2, so either press arrives in CmReplace.
    if (*action_ == ga_Replace || *action_ == ga_Add) {
        GetControl(IDC_GEOMETRY_ADD)->ShowWindow(SW_HIDE);
        GetControl(IDC_GEOMETRY_REPLACE)->SetWindowText(SpcObjectText(*action_ == ga_Replace ? IDS_CLEAR : IDS_ADD).c_str());
    }
}

void SpcChoiceGeometryDlg::CmAdd() {
    *action_ = ga_Add;
    CloseWindow(IDOK);
}

// An offer of 3 or 1 gives 1, an offer of 2 gives 2. After Cancel the byte still holds the offer,
// so the caller must check the dialog's result first.
void SpcChoiceGeometryDlg::CmReplace() {
    *action_ = offered_ == ga_Add ? ga_Add : ga_Replace;
    CloseWindow(IDOK);
}

bool SpcChoiceGeometryDlg::Find(TEventInfo& info) {
    using namespace velmar::owl;
    static const TResponseTable<SpcChoiceGeometryDlg> table{
        EvCommand(IDC_GEOMETRY_ADD, &SpcChoiceGeometryDlg::CmAdd),
        EvCommand(IDC_GEOMETRY_REPLACE, &SpcChoiceGeometryDlg::CmReplace),
    };
    return table.Find(*this, info) || SiDialog::Find(info);
}

SpcDocDescrDlg::SpcDocDescrDlg(TWindow* parent, SpcDescription& description)
    : SiDialog(parent, IDD_DESCRIPTION, ObjectModule()), library_(description.styleLibrary),
      number_(description.styleNumber), description_(description), combo_(new TComboBox(this, IDC_STYLE_COMBO)) {}

void SpcDocDescrDlg::Fill(const std::string& library, double number) {
    numbers_.SetCapacity(0, true);
    combo_->ClearList();
    int selected = -1;
    std::vector<StyleFileEntry> entries;
    if (ReadStyleLibrary(library, LayoutLibraryKind, entries))
        for (const StyleFileEntry& e : entries) {
            if (e.number == number && selected < 0) selected = int(numbers_.count);
            numbers_.Add(e.number);
            combo_->AddString(e.name.c_str());
        }
    // The empty last line stands for no style.
    numbers_.Add(0.0);
    combo_->AddString("");
    combo_->SetSelIndex(selected < 0 ? int(numbers_.count) - 1 : selected);
    combo_->EnableWindow(numbers_.count > 1);
    if (TControl* name = GetControl(IDC_LIBRARY_NAME)) name->SetWindowText(library.c_str());
    library_ = library;
    // A selection made from code sends no CBN_SELCHANGE, so CmSelect does not run and number_ has
    // to be taken here.
    number_ = numbers_[uint32_t(combo_->GetSelIndex())];
}

void SpcDocDescrDlg::SetupWindow() {
    SiDialog::SetupWindow();
    Fill(description_.styleLibrary, description_.styleNumber);
}

void SpcDocDescrDlg::CmChoose() {
    const std::string chosen = SelectFileName(StyleLibraryFileType, library_, this);
    // The current number is looked up again in the new library, so the selection survives if that
    // library has the same number.
    if (!chosen.empty()) Fill(chosen, number_);
}

void SpcDocDescrDlg::CmSelect() {
    const int sel = combo_->GetSelIndex();
    if (sel >= 0 && uint32_t(sel) < numbers_.count) number_ = numbers_[uint32_t(sel)];
}

void SpcDocDescrDlg::CmOk() {
    // 0 is the number of the empty line; the dialog stays open until a style is picked. Until
    // SetStyle below, the description is unchanged.
    if (number_ == 0) {
        SpcObjectMessage(IDS_NO_SPC_STYLE);
        return;
    }
    description_.SetStyle(library_, number_);
    CloseWindow(IDOK);
}

bool SpcDocDescrDlg::Find(TEventInfo& info) {
    using namespace velmar::owl;
    static const TResponseTable<SpcDocDescrDlg> table{
        EvCommand(IDOK, &SpcDocDescrDlg::CmOk),
        EvCommand(IDC_LIBRARY_CHOOSE, &SpcDocDescrDlg::CmChoose),
        EvChildNotify(IDC_STYLE_COMBO, CBN_SELCHANGE, &SpcDocDescrDlg::CmSelect),
    };
    return table.Find(*this, info) || SiDialog::Find(info);
}

bool SpcRunDocDescrDlg(TWindow* parent, SpcDescription& description) {
    SpcDocDescrDlg dialog(parent, description);
    return dialog.Execute() == IDOK;
}

SheetsOpenDialog::SheetsOpenDialog(TWindow* parent, PArray<SheetOpenParam>& list)
    : SiDialog(parent, IDD_OPEN_DOCUMENTS, ObjectModule()), list_(list), items_(list.count) {
    for (uint32_t i = 0; i < list.count; ++i) {
        items_[i].SetText(CompressPath(list[i]->fileName).c_str());
        items_[i].SetChecked(list[i]->chosen != 0);
    }
    // The check list gets a bare pointer into items_, so the vector must not be resized from here
    // on.
    checks_ = new ItCheckList(this, IDC_DOCUMENT_TREE, items_.data(), int(items_.size()), IDC_OPEN_ALL);
}

void SheetsOpenDialog::CmAll() {
    checks_->CheckNotifycation();
}

void SheetsOpenDialog::CmOk() {
    // items_[i] belongs to list_[i] by position, so the caller's list must keep its size and order
    // while the dialog is open.
    for (uint32_t i = 0; i < list_.count; ++i) list_[i]->chosen = items_[i].IsChecked() ? 1 : 0;
    CloseWindow(IDOK);
}

bool SheetsOpenDialog::Find(TEventInfo& info) {
    using namespace velmar::owl;
    static const TResponseTable<SheetsOpenDialog> table{
        EvCommand(IDOK, &SheetsOpenDialog::CmOk),
        EvCommand(IDC_OPEN_ALL, &SheetsOpenDialog::CmAll),
    };
    return table.Find(*this, info) || SiDialog::Find(info);
}
