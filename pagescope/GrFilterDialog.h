#pragma once

// The output filter dialog: which object types, curve styles and sheet elements are printed. Run
// modally for one layout (RunFilterDialog) or opened as a page of the host's system settings;
// applying stores the filter into the layout, the view options and the active view window.
#include "hostapi/owl/SyDialog.h"
#include "hostapi/owl/TTreeWindow.h"
#include "pagescope/PrView.h"

#include <memory>

// One row of the filter tree: a group, an object type, a curve style or a switch of the flag word.
struct FilterRow {
    enum Kind { Group, Type, Style, Switch };
    unsigned text; // resource string; 0: the type's name (5060 + type) or the style's name
    int level;
    Kind kind;
    int number;    // type, style number or flag bit
};

constexpr int FilterRowCount = 66;
constexpr unsigned ObjectTypeNames = 5060; // + the type's number

const FilterRow* FilterRows();

// The module-wide part: the tree's items and their texts (made once per module life) and the
// settings page registered with the host.
class FilterDialogItems {
public:
    FilterDialogItems();
    ~FilterDialogItems();
    FilterDialogItems(const FilterDialogItems&) = delete;
    FilterDialogItems& operator=(const FilterDialogItems&) = delete;

    ItCheckListItem items[FilterRowCount];
    std::unique_ptr<char[]> texts[FilterRowCount];
    bool textsToMake = true;
    SySetupEntry entry;

    // The row texts from the default module's strings and the style bank, on the first call.
    void MakeTexts();
};

// Made and freed with the module.
FilterDialogItems& FilterItems();

class VELMAR_EXPORT GrFilterDialog : public SyDialog {
public:
    // Filled from the layout's filter, or without a layout from the view options.
    GrFilterDialog(TWindow* parent, PrView* layout);

    PrView* layout;
    GrFilter filter{nullptr, nullptr, 0};
    ItCheckList* tree;
    bool filtersOff = false;

    // The base dialog's result; a failure with a system error pending counts as 0.
    int Execute() override;
    void SetupWindow() override;
    bool Find(TEventInfo& info) override;
    bool SetupPageApply() override;
    void SetupPageCancel() override {}

    // Rows, check boxes and the off switch into the filter; the filter to the layout, the active
    // view window and the options.
    void Apply();

private:
    TCheckBox* textFrames_;
    TCheckBox* rasterFrames_;
    TCheckBox* macros_;
    TCheckBox* off_;

    void CmOk();
    void CmApply();
    void CmFiltersOff();
    void CmAllObjects();
    void EnableTree();
};

// True when the dialog was closed with OK; an Apply stays applied after Cancel.
VELMAR_EXPORT bool RunFilterDialog(PrView& layout);
