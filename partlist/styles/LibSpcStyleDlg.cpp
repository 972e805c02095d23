/*
 * Runs the host's style list dialog on a copy of the host's style collections and stores the
 * collections when it closes. The dialog obtains its list through NewCatalog, which supplies
 * SpcCatalogListBox, and that class opens the style set-up dialog to create or edit a style. A new
 * style belongs to a unique_ptr until the user accepts it, while an existing one is edited in
 * place.
 */
#include "partlist/styles/LibSpcStyleDlg.h"

#include "hostapi/styles/StyleServices.h"
#include "partlist/styles/SpcStyleSetupDlg.h"
#include "partlist/styles/StyleResources.h"

#include <memory>

namespace {

constexpr unsigned LibraryDialogId = 8101;
// Parts-list styles are style kind 4 of the layout libraries.
constexpr int SpcStyleKind = 4;

} // namespace

LibSpcStyleDlg::LibSpcStyleDlg(TWindow* parent, WsStyleDefinitionContainer*& first,
                               WsStyleDefinitionContainer*& second, WsStyleDefinitionContainer*& third,
                               WsStyleCollections& collections, bool& flagA, bool& flagB)
    : WsLstStyleDlg(parent, LibraryDialogId, first, second, third, collections, flagA, flagB, LayoutLibraryKind, true,
                    StyleModule(), SpcStyleKind) {}

void LibSpcStyleDlg::SetupWindow() {
    // The base sets the window up first; then two of its controls are disabled and one is hidden.
    // A control that isn't there is passed over.
    WsLstStyleDlg::SetupWindow();
    for (int id : {235, 210})
        if (TControl* control = GetControl(id)) control->EnableWindow(false);
    if (TControl* control = GetControl(221)) control->ShowWindow(SW_HIDE);
}

bool LibSpcStyleDlg::Find(TEventInfo& info) {
    return WsLstStyleDlg::Find(info);
}

WsCatalogListBox* LibSpcStyleDlg::NewCatalog(TListBox* list, TTabControl* tabs, TStatic* caption,
                                             Neighbour& neighbour, std::string& library) {
    // Gives null when the control is missing or isn't a button.
    auto button = [this](int id) { return dynamic_cast<TButton*>(GetControl(id)); };
    return new SpcCatalogListBox(this, list, button(224), button(225), button(226), button(212), catalogFlag_, caption, tabs,
                                 neighbour, library, LayoutLibraryKind, nullptr, 1, SpcStyleKind);
}

void LibSpcStyleDlg::LoadRes(int& extension, int& filter) {
    // Both values come from the same file type, so extension and filter agree.
    extension = OpenSaveFilters::GetFileExtension(StyleLibraryFileType);
    filter = OpenSaveFilters::GetFileFilter(StyleLibraryFileType);
}

SpcStyle* SpcCatalogListBox::CreateStyle() {
    std::unique_ptr<SpcStyle> style;
    // A selected style serves as the template, without its name; with no selection the draft
    // starts from the defaults.
    if (const SpcStyle* selected = Find(list_->GetSelIndex())) {
        style = std::make_unique<SpcStyle>(*selected);
        style->name.clear();
    } else {
        style = std::make_unique<SpcStyle>();
    }
    const int number = NewFreeNumInStyleLibrary(library_, LayoutLibraryKind, SpcStyleKind, parent_);
    // A negative number ends the creation and the draft is freed. Zero becomes 1, and 7 becomes
    // 7.0.
    if (number < 0) return nullptr;
    style->number = number == 0 ? 1.0 : double(number);
    SpcTuningStyle* tuning = nullptr;
    std::unique_ptr<SpcStyleSetupDlg> dialog(CreateSpcStyleSetupDlg(parent_, *style, tuning));
    // Only result 1 hands the style over to the caller, who then owns it; otherwise it is deleted
    // on return.
    return dialog->Execute() == 1 ? style.release() : nullptr;
}

int SpcCatalogListBox::EditStyle(SpcStyle* style) {
    // Both stamp checks must pass before the dialog opens; a failure returns 0, as does a null
    // style.
    if (!style || !style->CheckLibStamp(parent_, true) || !style->CheckLibStamp(parent_, false)) return 0;
    SpcTuningStyle* tuning = nullptr;
    std::unique_ptr<SpcStyleSetupDlg> dialog(CreateSpcStyleSetupDlg(parent_, *style, tuning));
    return dialog->Execute();
}

void SpcCreateStyle() {
    TeFormBank* bank = DataBank::GetFormBank();
    IniStyle copy(bank->iniStyle);
    // An empty first library name falls back to the library in the project options.
    if (copy.collections.names[0].empty()) copy.collections.names[0] = SpcOptStyles::prjOpt.library;
    WsStyleDefinitionContainer* first = nullptr;
    WsStyleDefinitionContainer* second = nullptr;
    WsStyleDefinitionContainer* third = nullptr;
    bool flagA = false, flagB = false;
    auto dialog = std::make_unique<LibSpcStyleDlg>(GetMainWindow(), first, second, third, copy.collections, flagA, flagB);
    dialog->Execute();
    // The dialog was given references to the locals above, so it is destroyed before the
    // collections are stored.
    dialog.reset();
    SyFileObserver::DirectNotify();
    // Stored whatever Execute returned, including a library name filled in above. The other parts
    // of iniStyle are left alone.
    bank->iniStyle.collections = copy.collections;
}

void CREATEEDITSPCSTYLES() {
    SpcCreateStyle();
}
