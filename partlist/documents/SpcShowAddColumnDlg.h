#pragma once

// The additional-columns page of a parts-list editing window: the additional columns of the
// current line's object with their values.
#include "hostapi/textkit/AddFileDlgTemplate.h"
#include "shared/export.h"

class SpcAbstractElmContainer;
class TListWindow;

class SpcShowAddColumnDlg : public AddFileDlgTemplate {
public:
    SpcShowAddColumnDlg(TWindow* parent, TWindow* second, SpcAbstractElmContainer* container);

    void SetupWindow() override;
    void ChangeItem(int item) override;
    void Refresh() override { Fill(); }

private:
    SpcAbstractElmContainer* container_;
    TListWindow* list_;

    void Fill();
};

VELMAR_EXPORT AddFileDlgTemplate* SpcCreateDlgAddParam(TWindow* parent, TWindow* second, SpcAbstractElmContainer* container);
