/*
 * Lets the user pick one linked document of type 1 while a picture of the selected one is shown.
 * SetupWindow fills the list and map_ in step; selection changes reach UpdatePreview through Find,
 * and CmOk turns the list position back into a linked-document index by way of map_. The result
 * goes straight into the caller's variable, which stays untouched on cancel.
 */
#include "partlist/documents/SpcChoiceListDlg.h"

#include "hostapi/docs/SpcDescription.h"
#include "hostapi/owl/Messages.h"
#include "hostapi/platform/MessageBox.h"
#include "partlist/documents/SpcDialogResources.h"
#include "partlist/documents/SpcFileViewBox.h"

#include <algorithm>

// The view box holds the address of the shared preview switch, so CmPreviewOff only has to set the
// switch and repaint.
SpcChoiceListDlg::SpcChoiceListDlg(TWindow* parent, DocSpcDescription& description, int& index)
    : SiDialog(parent, IDD_CHOOSE_SHEET, SpcDialogModule()), description_(description), index_(index),
      list_(new SpcInsDelList(this, IDC_DOCUMENT_LIST, 0, 0)),
      box_(new SpcFileViewBox(this, IDC_PREVIEW, &SpcPreviewSwitch())), previewOff_(new TCheckBox(this, IDC_PREVIEW_OFF)) {}

void SpcChoiceListDlg::SetupWindow() {
    SiDialog::SetupWindow();
    previewOff_->SetCheck(SpcPreviewSwitch() ? BF_UNCHECKED : BF_CHECKED);
    list_->Empty();
    map_.clear();
    const auto& sheets = description_.linkedSheets;
    for (size_t i = 0; i < sheets.size(); ++i) {
        // Skipped documents make list and source positions differ: types 1, 3, 1 give two lines
        // and map_ {0, 2}, so choosing the second line returns 2.
        if (sheets[i].docType != 1) continue;
        list_->AddNumbered(int(map_.size() + 1), sheets[i].fileName);
        map_.push_back(unsigned(i));
    }
    list_->SetSelIndex(std::max(index_, 0));
    UpdatePreview();
}

void SpcChoiceListDlg::UpdatePreview() {
    const int sel = list_->GetSelIndex();
    box_->ShowFile(sel < 0 ? nullptr : list_->EntryFile(sel).c_str());
}

void SpcChoiceListDlg::CmPreviewOff() {
    SpcPreviewSwitch() = previewOff_->GetCheck() != BF_CHECKED;
    box_->Repaint();
}

void SpcChoiceListDlg::CmOk() {
    // Nothing chosen, nothing to hand back: the callers take that as a cancelled choice.
    const int sel = list_->GetSelIndex();
    if (sel < 0 || size_t(sel) >= map_.size()) {
        CloseWindow(IDCANCEL);
        return;
    }
    index_ = int(map_[size_t(sel)]);
    SiDialog::CmOk();
}

bool SpcChoiceListDlg::Find(TEventInfo& info) {
    using namespace velmar::owl;
    static const TResponseTable<SpcChoiceListDlg> table{
        EvCommand(IDOK, &SpcChoiceListDlg::CmOk),
        EvCommand(IDC_PREVIEW_OFF, &SpcChoiceListDlg::CmPreviewOff),
        EvChildNotify(IDC_DOCUMENT_LIST, LBN_SELCHANGE, &SpcChoiceListDlg::UpdatePreview),
    };
    return table.Find(*this, info) || SiDialog::Find(info);
}

bool SpcRunChoiceList(TWindow* parent, DocSpcDescription* description, int* index) {
    // The dialog binds references to both, so null pointers are turned away before being
    // dereferenced.
    if (!description || !index) return false;
    SpcChoiceListDlg dialog(parent, *description, *index);
    return dialog.Execute() == IDOK;
}
