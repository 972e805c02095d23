/*
 * Keeps the styles of one library in memory, shows them in a list and lets the user change them.
 * The dialog passes its commands to the catalogue it obtains in SetupWindow; the catalogue alters
 * its styles, writes the whole library and refills the list, in that order. Both work with the
 * library's name through a reference, so switching files takes a new value and a Load, which also
 * decides whether later saves may write.
 */
#include "hostapi/styles/StyleLibraryDialog.h"

#include "hostapi/platform/MessageBox.h"
#include "hostapi/platform/SafeFiles.h"
#include "hostapi/styles/SpcStyleFile.h"
#include "hostapi/styles/StyleServices.h"

#include <algorithm>
#include <filesystem>

namespace {

constexpr int LeftListId = 204, LeftTabsId = 243, LeftCaptionId = 213, LibraryId = 211, NewId = 212, EditId = 224,
              CopyId = 225, DeleteId = 226, ExitId = 227;

} // namespace

TeFormBank* DataBank::GetFormBank() {
    static TeFormBank bank;
    return &bank;
}

SpcOptStyles SpcOptStyles::prjOpt;

// Looks at the library file, not at styles in memory. Gaps are not reused: 1 and 7 give 8. A
// largest number of 4.5 gives 5, since the fraction is cut before one is added.
int NewFreeNumInStyleLibrary(const std::string& library, const char* kind, int, TWindow*) {
    std::vector<StyleFileEntry> entries;
    if (!ReadStyleLibrary(library, kind, entries)) return -1;
    double largest = 0.0;
    for (const StyleFileEntry& entry : entries) largest = std::max(largest, entry.number);
    return entries.empty() ? 0 : int(largest) + 1;
}

// Extension numbers are even and filter numbers odd, so type 3 has 6 and 7 and the two never
// collide.
int OpenSaveFilters::GetFileExtension(int documentType) {
    return documentType * 2;
}

int OpenSaveFilters::GetFileFilter(int documentType) {
    return documentType * 2 + 1;
}

// The library name is kept as a reference, so the string must outlive the catalogue.
WsCatalogListBox::WsCatalogListBox(TWindow* parent, TListBox* list, TButton*, TButton*, TButton*, TButton*, bool&,
                                   TStatic*, TTabControl*, Neighbour&, std::string& library, const char*, void*, int,
                                   int)
    : parent_(parent), list_(list), library_(library) {}

SpcStyle* WsCatalogListBox::Find(int index) const {
    return index >= 0 && std::size_t(index) < styles_.size() ? styles_[std::size_t(index)].get() : nullptr;
}

int WsCatalogListBox::failedSaves = 0;

bool WsCatalogListBox::Load() {
    std::string error;
    const bool read = ReadSpcStyles(library_, styles_, &error);
    std::error_code ignored;
    // Saving is allowed after a full read or when there is no file yet. An existing file that was
    // not read blocks Save until a later Load clears it, so the empty list does not replace its
    // content.
    writable_ = read || !std::filesystem::exists(PendingFile(library_), ignored);
    // A missing file or one of another kind leaves the error empty and shows an empty list without
    // a message.
    if (!error.empty()) {
        const std::string text = "Библиотека стилей не прочитана целиком\n" + library_ + "\n" + error;
        SysMessageBox(text.c_str(), "", MB_OK | MB_ICONEXCLAMATION);
    }
    Fill(0);
    return read;
}

void WsCatalogListBox::Fill(int row) {
    list_->ClearList();
    for (const auto& style : styles_) list_->AddString(style->name.c_str());
    // A row past the end falls back to the last one, which lets Delete pass the row it removed; an
    // empty list gives -1.
    list_->SetSelIndex(std::min(row, list_->GetCount() - 1));
}

// With no library name nothing is written and no failure is counted. After a failure the change
// stays in the list, and the next Save tries to write it again.
void WsCatalogListBox::Save() {
    if (library_.empty()) return;
    std::string error;
    if (!writable_) {
        error = library_ + ": not written over, it did not read as a style library";
    } else if (!WriteSpcStyles(library_, styles_, &error)) {
        if (error.empty()) error = library_;
    } else {
        return;
    }
    ++failedSaves;
    const std::string text = "Библиотека стилей не записана\n" + error;
    SysMessageBox(text.c_str(), "", MB_OK | MB_ICONEXCLAMATION);
}

void WsCatalogListBox::New() {
    std::unique_ptr<SpcStyle> style(CreateStyle());
    if (!style) return;
    styles_.push_back(std::move(style));
    Save();
    Fill(int(styles_.size()) - 1);
}

void WsCatalogListBox::Edit() {
    const int index = list_->GetSelIndex();
    SpcStyle* style = Find(index);
    if (!style) return;
    // The style is edited on a copy: a cancelled edit leaves the library as it was.
    auto copy = std::make_unique<SpcStyle>(*style);
    if (EditStyle(copy.get()) != 1) return;
    styles_[std::size_t(index)] = std::move(copy);
    Save();
    Fill(index);
}

void WsCatalogListBox::Copy() {
    const SpcStyle* style = Find(list_->GetSelIndex());
    // The number comes from the file as last saved; -1 covers both no selection and a library that
    // cannot be opened.
    const int number = style ? NewFreeNumInStyleLibrary(library_, LayoutLibraryKind, 4, parent_) : -1;
    if (number < 0) return;
    auto copy = std::make_unique<SpcStyle>(*style);
    copy->number = number;
    styles_.push_back(std::move(copy));
    Save();
    Fill(int(styles_.size()) - 1);
}

void WsCatalogListBox::Delete() {
    const int index = list_->GetSelIndex();
    if (!Find(index)) return;
    styles_.erase(styles_.begin() + index);
    Save();
    Fill(index);
}

WsLstStyleDlg::WsLstStyleDlg(TWindow* parent, unsigned resId, WsStyleDefinitionContainer*&,
                             WsStyleDefinitionContainer*&, WsStyleDefinitionContainer*&,
                             WsStyleCollections& collections, bool&, bool&, const char*, bool, TModule* module, int)
    : SiDialog(parent, resId, module), collections_(collections) {}

WsLstStyleDlg::~WsLstStyleDlg() {
    delete catalog_;
}

void WsLstStyleDlg::SetupWindow() {
    SiDialog::SetupWindow();
    auto* list = dynamic_cast<TListBox*>(GetControl(LeftListId));
    auto* tabs = dynamic_cast<TTabControl*>(GetControl(LeftTabsId));
    auto* caption = dynamic_cast<TStatic*>(GetControl(LeftCaptionId));
    // Without the list there is no catalogue, and the commands that need one do nothing.
    if (!list) return;
    catalog_ = NewCatalog(list, tabs, caption, neighbour_, collections_.names[0]);
    if (catalog_) catalog_->Load();
}

bool WsLstStyleDlg::Find(TEventInfo& info) {
    using namespace velmar::owl;
    static const TResponseTable<WsLstStyleDlg> table{
        EvCommand(LibraryId, &WsLstStyleDlg::CmLibrary), EvCommand(NewId, &WsLstStyleDlg::CmNew),
        EvCommand(EditId, &WsLstStyleDlg::CmEdit),       EvCommand(CopyId, &WsLstStyleDlg::CmCopy),
        EvCommand(DeleteId, &WsLstStyleDlg::CmDelete),   EvCommand(ExitId, &WsLstStyleDlg::CmExit),
    };
    return table.Find(*this, info) || SiDialog::Find(info);
}

void WsLstStyleDlg::CmLibrary() {
    const std::string chosen = SelectFileName(StyleLibraryFileType, collections_.names[0], this);
    if (chosen.empty()) return;
    // NewCatalog was given this same string, so it must change before Load reads the library
    // again.
    collections_.names[0] = chosen;
    // A new file becomes an empty library; a file of another kind is left alone and lists nothing.
    if (!std::filesystem::exists(chosen)) WriteStyleLibrary(chosen, LayoutLibraryKind, {});
    if (catalog_) catalog_->Load();
}
