#pragma once

// The assembly-management dialog: the user attaches documents to a parts list's description,
// detaches them, reorders them and opens them in the host. Each command changes the description
// at once; the caller refreshes the parts list when something changed.
#include "hostapi/owl/SyDialog.h"

#include <string>

class DocSpcDescription;
class ItGlyphButton;
class SpcFileViewBox;
class SpcInsDelList;
class TCheckBox;

class SpcSbrListDlg : public SiDialog {
public:
    SpcSbrListDlg(TWindow* parent, DocSpcDescription& description, bool& changed);

    void SetupWindow() override;
    bool Find(TEventInfo& info) override;

private:
    DocSpcDescription& description_;
    bool& changed_;
    SpcInsDelList* list_;
    SpcFileViewBox* box_;
    TCheckBox* previewOff_;

    void Fill(int position);
    void SelectionState();
    void MoveButtons();
    void CmAttach();
    void CmDetach();
    void CmOpen();
    void CmUp();
    void CmDown();
    void Move(int step);
    void CmPreviewOff();
};

// Runs the dialog over the description; true when the user changed its documents, whatever
// button closed the dialog.
bool SpcRunSbrList(TWindow* parent, DocSpcDescription* description);
