#pragma once

// The document-selection dialog (7520) of the preview: one entry per document shown in the host's
// work windows, the active window's entry selected; the user picks the documents to preview, or
// asks for files instead (button 201).
#include "hostapi/owl/SyDialog.h"
#include "hostapi/owl/ItChildClient.h"

#include <vector>

class GrSelect : public SiDialog {
public:
    struct Entry {
        PrChildClient* window;
        VelmarDocument* doc;
        bool selected;
    };

    explicit GrSelect(PrChildClient* active);

    std::vector<Entry> entries;

    void SetupWindow() override;
    bool Find(TEventInfo& info) override;

private:
    // A list whose items are picked one by one, each pick turning the item's selection over.
    class SelectList : public TListBox {
    public:
        using TListBox::TListBox;
        std::vector<bool> selected;
        bool UserSelect(int index) override;
    };

    SelectList* list;
    TCheckBox* allBox;

    void CmOk();
    void CmFromFiles();
    void AllClicked();
    void SelectionChanged();
};
