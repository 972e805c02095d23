#pragma once

// The column dialog: name, type and number, value type with its limits or attribute library and
// keys, title-block link and the column's flags. It writes into the column it is given (callers pass
// copies) and clears the heading mark of the style's other columns itself.
#include "hostapi/owl/SyDialog.h"
#include "hostapi/styles/SpcStyle.h"
#include "shared/export.h"

class SpcColumnDlg : public SiDialog {
public:
    SpcColumnDlg(TWindow* parent, SpcStyleColumn* column, PArray<SpcStyleColumn>* columns,
                 PArray<SpcStyleColumn>* additional, int index, bool mainList, bool additionalList);

    void SetupWindow() override;
    bool Find(TEventInfo& info) override;

private:
    SpcStyleColumn* column_;
    PArray<SpcStyleColumn>* columns_;
    PArray<SpcStyleColumn>* additional_;
    int index_;
    bool mainList_;
    bool additionalList_;
    TEdit* name_;
    TComboBox* type_;
    ItUpDownEdit* number_;
    TComboBox* valueType_;
    TComboBox* link_;
    TCheckBox* headings_;
    TCheckBox* alignBottom_;
    TCheckBox* useInModel_;
    TStatic* library_;
    TEdit* keys_[3];
    TEdit* minimum_;
    TEdit* maximum_;
    TCheckBox* addUp_;
    TCheckBox* timesParts_;

    // Another column of the lists (the edited entry skipped) satisfying the test.
    template <class Test> bool OtherColumn(Test test) const;
    bool OtherRecordColumn() const;
    void ShowByValueType();
    void SetNumberRange();
    void CmValueType();
    void CmLibrary();
    void CmAddUp();
    void CmTimesParts();
    void CmOk();
};

// Makes the dialog; the caller executes it (1 is OK) and deletes it.
VELMAR_EXPORT SpcColumnDlg* CreateSpcColumnDlg(TWindow* parent, SpcStyleColumn* column,
                                               PArray<SpcStyleColumn>* columns, PArray<SpcStyleColumn>* additional,
                                               int index, bool mainList, bool additionalList);
