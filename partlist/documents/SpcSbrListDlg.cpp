/*
 * Shows the documents of a parts-list description and lets the user attach, detach, reorder and
 * open them. The description's editedSheets is the master copy: a command changes it directly,
 * sets the caller's changed flag and calls Fill, which rebuilds the list from it. Fill ends in
 * SelectionState, which updates preview and buttons, and that ends in MoveButtons. Opening a
 * document only posts a request to the main window and leaves the description alone.
 */
#include "partlist/documents/SpcSbrListDlg.h"

#include "hostapi/docs/DocFiles.h"
#include "hostapi/docs/SpcDescription.h"
#include "hostapi/owl/ItGlyphButton.h"
#include "hostapi/owl/Messages.h"
#include "hostapi/textkit/ItDocClient.h"
#include "partlist/documents/DocSpcDescriptionEditor.h"
#include "partlist/documents/SpcBlindArr.h"
#include "partlist/documents/SpcDialogResources.h"
#include "partlist/documents/SpcFileViewBox.h"
#include "partlist/documents/SpcResources.h"

#include <algorithm>
#include <functional>

SpcSbrListDlg::SpcSbrListDlg(TWindow* parent, DocSpcDescription& description, bool& changed)
    : SiDialog(parent, IDD_ASSEMBLY, SpcDialogModule()), description_(description), changed_(changed) {
    changed_ = false;
    list_ = new SpcInsDelList(this, IDC_DOCUMENT_LIST, CM_ATTACH_DOCUMENT, CM_DETACH_DOCUMENT);
    box_ = new SpcFileViewBox(this, IDC_PREVIEW, &SpcPreviewSwitch());
    // The loop relies on the command numbers from attach to down being consecutive and on each
    // button's glyph having its command's number.
    for (unsigned id = CM_ATTACH_DOCUMENT; id <= CM_DOCUMENT_DOWN; ++id) (new ItGlyphButton(this, int(id)))->SetGlyph(id);
    previewOff_ = new TCheckBox(this, IDC_PREVIEW_OFF);
}

void SpcSbrListDlg::SetupWindow() {
    SiDialog::SetupWindow();
    previewOff_->SetCheck(SpcPreviewSwitch() ? BF_UNCHECKED : BF_CHECKED);
    Fill(0);
}

// Line i of the list is editedSheets[i], shown with number i + 1, and the commands use line
// positions as sheet indexes. The position is clamped, so -1 selects the first line and one past
// the end the last.
void SpcSbrListDlg::Fill(int position) {
    list_->Empty();
    const auto& sheets = description_.editedSheets;
    for (size_t i = 0; i < sheets.size(); ++i) list_->AddNumbered(int(i + 1), sheets[i].fileName);
    if (list_->GetCount() > 0) list_->SetSelIndex(std::clamp(position, 0, list_->GetCount() - 1));
    SelectionState();
}

void SpcSbrListDlg::SelectionState() {
    const std::vector<int> selected = list_->GetSelIndexes();
    const char* shown = box_->GetFileName();
    if (selected.size() >= 2) {
        // A lone quote, which no Windows file name can contain, tells the preview box that several
        // documents are selected. Testing for it first avoids a repaint when the selection merely
        // grows.
        if (!shown || std::string(shown) != "\"") {
            box_->SetFileName("\"");
            box_->Repaint();
        }
        EnableDlgItem(CM_DETACH_DOCUMENT, true);
        EnableDlgItem(CM_EDIT_DOCUMENT, true);
    } else if (selected.empty()) {
        box_->ShowFile(nullptr);
        EnableDlgItem(CM_DETACH_DOCUMENT, false);
        EnableDlgItem(CM_EDIT_DOCUMENT, false);
    } else {
        const std::string file = list_->EntryFile(selected[0]);
        box_->ShowFile(file.c_str());
        EnableDlgItem(CM_DETACH_DOCUMENT, true);
        EnableDlgItem(CM_EDIT_DOCUMENT, !CheckDocumentAlreadyOpen(file.c_str()));
    }
    MoveButtons();
}

void SpcSbrListDlg::MoveButtons() {
    const std::vector<int> selected = list_->GetSelIndexes();
    const bool one = selected.size() == 1;
    EnableDlgItem(CM_DOCUMENT_UP, one && selected[0] > 0);
    EnableDlgItem(CM_DOCUMENT_DOWN, one && selected[0] < list_->GetCount() - 1);
}

void SpcSbrListDlg::CmAttach() {
    const std::vector<int> selected = list_->GetSelIndexes();
    const int first = selected.empty() ? -1 : selected.back();
    const int set = Is3DApplicationInstalled() ? 48 : 4;
    std::vector<std::string> names;
    if (!SelectFileNames(names, 2, GetFileExtension(set), GetFileFilter(set), true, nullptr, this, 0,
                         SpcPreviewFileCallback))
        return;
    // at is the line the next document goes behind, -1 for the top. With A, B, C and B selected,
    // at is 1: D arrives at index 3 and one swap puts it at 2. at then becomes 2, so E follows D.
    // A skipped file leaves at alone, so no gap arises.
    int at = first;
    bool added = false;
    for (const std::string& name : names) {
        DocSpcDescriptionEditor* editor = SpcBlindArr::GetSpcDescriptionEditor(&description_);
        if (!IsFileExist(name.c_str()) || !editor) continue;
        if (!editor->AddSheet(name.c_str(), static_cast<unsigned short>(at + 1), true)) continue;
        // The sheet comes in last; it moves up to its place.
        for (int i = int(description_.editedSheets.size()) - 1; i > at + 1; --i)
            description_.SwapSheet(static_cast<unsigned short>(i), static_cast<unsigned short>(i - 1));
        ++at;
        added = true;
    }
    if (!added) return;
    changed_ = true;
    Fill(first);
}

void SpcSbrListDlg::CmDetach() {
    std::vector<int> selected = list_->GetSelIndexes();
    if (selected.empty()) return;
    // Positions go from the highest down because removing a sheet shifts those behind it. With 1
    // and 3 selected, removing 3 first leaves 1 valid. The list box is refilled only after the
    // loop, so EntryFile still matches.
    std::sort(selected.begin(), selected.end(), std::greater<int>());
    const std::string title = SpcDialogText(IDS_DETACH_TITLE);
    bool yesToAll = false, noToAll = false;
    int left = int(selected.size());
    for (int position : selected) {
        const std::string file = list_->EntryFile(position);
        const std::string text = SpcFormat(IDS_DETACH_DOCUMENT, file.c_str());
        if (ConfirmDel(this, yesToAll, noToAll, text.c_str(), title.c_str(), left--)) {
            description_.DelSheet(static_cast<unsigned short>(position));
            box_->ForgetFile(file.c_str());
        }
    }
    changed_ = true;
    // After the sort the last element is the lowest position, so the selection lands where the
    // first removed document stood.
    Fill(selected.back());
}

void SpcSbrListDlg::CmOpen() {
    TWindow* main = GetMainWindow();
    for (int index : list_->GetSelIndexes())
        if (main) velmar::owl::PostRecord(main->GetHandle(), WM_HOST_OPENDOCUMENT, 0, OpenDocumentRecord{list_->EntryFile(index)});
    // The button stays off until SelectionState next runs, on a new selection or a refill.
    EnableDlgItem(CM_EDIT_DOCUMENT, false);
}

void SpcSbrListDlg::Move(int step) {
    const std::vector<int> selected = list_->GetSelIndexes();
    if (selected.empty()) return;
    const int from = selected[0], to = from + step;
    // The first document cannot go up nor the last down. Otherwise neighbours swap, and Fill(to)
    // keeps the moved one selected.
    if (to < 0 || to >= list_->GetCount()) return;
    description_.SwapSheet(static_cast<unsigned short>(from), static_cast<unsigned short>(to));
    changed_ = true;
    Fill(to);
}

void SpcSbrListDlg::CmUp() {
    Move(-1);
}

void SpcSbrListDlg::CmDown() {
    Move(1);
}

void SpcSbrListDlg::CmPreviewOff() {
    // The box marks the preview as off, so the switch takes the opposite value. box_ was given the
    // switch's address and needs just a repaint.
    SpcPreviewSwitch() = previewOff_->GetCheck() != BF_CHECKED;
    box_->Repaint();
}

bool SpcSbrListDlg::Find(TEventInfo& info) {
    using namespace velmar::owl;
    static const TResponseTable<SpcSbrListDlg> table{
        EvCommand(CM_ATTACH_DOCUMENT, &SpcSbrListDlg::CmAttach),
        EvCommand(CM_DETACH_DOCUMENT, &SpcSbrListDlg::CmDetach),
        EvCommand(CM_EDIT_DOCUMENT, &SpcSbrListDlg::CmOpen),
        EvCommand(CM_DOCUMENT_UP, &SpcSbrListDlg::CmUp),
        EvCommand(CM_DOCUMENT_DOWN, &SpcSbrListDlg::CmDown),
        EvCommand(IDC_PREVIEW_OFF, &SpcSbrListDlg::CmPreviewOff),
        EvChildNotify(IDC_DOCUMENT_LIST, LBN_SELCHANGE, &SpcSbrListDlg::SelectionState),
    };
    return table.Find(*this, info) || SiDialog::Find(info);
}

// The result of Execute is ignored because the commands have already changed the description and
// Cancel takes nothing back. A null description gives false.
bool SpcRunSbrList(TWindow* parent, DocSpcDescription* description) {
    if (!description) return false;
    bool changed = false;
    SpcSbrListDlg dialog(parent, *description, changed);
    dialog.Execute();
    return changed;
}
