#pragma once

// The choice of one of the drawings linked to a parts list's description, with its picture: for
// operations on an assembly drawing when several drawings are linked.
#include "hostapi/owl/SyDialog.h"

#include <vector>

class DocSpcDescription;
class SpcFileViewBox;
class SpcInsDelList;
class TCheckBox;

class SpcChoiceListDlg : public SiDialog {
public:
    // index: on entry the list position to select (negative: the first), on OK the chosen
    // drawing's index among the description's linked documents.
    SpcChoiceListDlg(TWindow* parent, DocSpcDescription& description, int& index);

    void SetupWindow() override;
    bool Find(TEventInfo& info) override;

private:
    DocSpcDescription& description_;
    int& index_;
    SpcInsDelList* list_;
    SpcFileViewBox* box_;
    TCheckBox* previewOff_;
    // The linked-document index of each list position.
    std::vector<unsigned> map_;

    void UpdatePreview();
    void CmPreviewOff();
    void CmOk();
};

// True when the user chose a drawing (OK); index as for the dialog.
bool SpcRunChoiceList(TWindow* parent, DocSpcDescription* description, int* index);
