#pragma once

// The section style dialog: name and number of one section, its reserve lines, positions,
// geometry, new sheet and sorting, how its columns are filled, its subsections, and column by column
// whether each column is filled here and with what value type, limits, keys and title-block link.
// It works on copies of the section and its tuning section that the caller assigns back on OK.
#include "hostapi/owl/ItListBox.h"
#include "hostapi/owl/SyDialog.h"
#include "hostapi/owl/TTabControl.h"
#include "partlist/styles/SubSections.h"

class SectionStyleSetupDlg : public SiDialog {
public:
    SectionStyleSetupDlg(TWindow* parent, SpcStyleSection* section, SpcTuningSection* tuning,
                         const SPArray<SpcStyleSection>& sections, int index, bool divided, bool* changed);
    ~SectionStyleSetupDlg() override;

    void SetupWindow() override;
    bool Find(TEventInfo& info) override;

    // One of the two column pages: the section's columns or its additional columns.
    struct ColumnPage;

private:
    SpcStyleSection* section_;
    SpcTuningSection* tuning_;
    const SPArray<SpcStyleSection>& sections_;
    int index_;
    bool divided_;
    bool* changed_;
    unsigned openingNumber_;
    bool setupDone_ = false;
    TTabControl* tabs_;
    TEdit* name_;
    TEdit* number_;
    ItUpDownEdit* reserve_;
    TComboBox* sortType_;
    TComboBox* sortColumn_;
    SubSectionList subsections_;
    ColumnPage* pages_[2];

    void Changed() { *changed_ = true; }
    bool OnlyNamelessSection() const;
    void UpdateSortControls();
    void ShowColumn(ColumnPage& page);
    // A column's row: its name; for a column filled in the section the title-block mark (while
    // filled from the title block, for a column with a link) and its value type, else the
    // not-filled mark.
    void DrawColumn(ColumnPage& page, int row, ListRowDrawing& drawing);
    LRESULT TabControlSelectionProcessing(NMHDR&);
    void CmSortOn();
    void CmSortColumn();
    void CmSortType();
    void CmNewSheet();
    void CmSubsectionsOn();
    void CmAddSubsection() { subsections_.Add(); }
    void CmEditSubsection() { subsections_.Edit(); }
    void CmDeleteSubsection() { subsections_.Delete(); }
    void CmFillingMode();
    void PageRow(ColumnPage& page);
    void PageFilled(ColumnPage& page);
    void PageValueType(ColumnPage& page);
    void PageLink(ColumnPage& page);
    void PageLibrary(ColumnPage& page);
    void PageEdits(ColumnPage& page);
    void CmRow() { PageRow(*pages_[0]); }
    void CmFilled() { PageFilled(*pages_[0]); }
    void CmValueType() { PageValueType(*pages_[0]); }
    void CmLink() { PageLink(*pages_[0]); }
    void CmLibrary() { PageLibrary(*pages_[0]); }
    void CmEdits() { PageEdits(*pages_[0]); }
    void CmAddRow() { PageRow(*pages_[1]); }
    void CmAddFilled() { PageFilled(*pages_[1]); }
    void CmAddValueType() { PageValueType(*pages_[1]); }
    void CmAddLink() { PageLink(*pages_[1]); }
    void CmAddLibrary() { PageLibrary(*pages_[1]); }
    void CmAddEdits() { PageEdits(*pages_[1]); }
    void CmOk();
};

// Runs the dialog on copies of a section and its tuning section; true for OK.
bool RunSectionStyleSetupDlg(TWindow* parent, SpcStyleSection* section, SpcTuningSection* tuning,
                             const SPArray<SpcStyleSection>& sections, int index, bool divided, bool* changed);
