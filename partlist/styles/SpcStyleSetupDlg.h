#pragma once

// The parts-list style dialog: name and number, sheet format, the layouts of the first and of the
// following sheets, the tuning options, the executions' blocks, and (in SpcStyleSetupPages.cpp) the
// columns, additional columns and sections of the style. It edits the style and tuning style it is
// given in place; callers that must be able to cancel pass copies.
#include "hostapi/owl/SyDialog.h"
#include "hostapi/owl/TListWindow.h"
#include "hostapi/owl/TTabControl.h"
#include "partlist/styles/TuningOptions.h"
#include "shared/containers/SArray.h"
#include "shared/export.h"

class SpcStyleSetupDlg : public SiDialog {
public:
    SpcStyleSetupDlg(TWindow* parent, SpcStyle& style, SpcTuningStyle*& tuning);

    void SetupWindow() override;
    bool Find(TEventInfo& info) override;

private:
    SpcStyle& style_;
    SpcTuningStyle* tuning_;
    SpcStyleSection* section_ = nullptr;
    SpcTuningSection* tuningSection_ = nullptr;
    SArray<double> firstNumbers_{0, 1};
    SArray<double> nextNumbers_{0, 1};
    TTabControl* tabs_;
    TComboBox* firstLayout_;
    TComboBox* nextLayout_;
    TComboBox* variant_;
    TListWindow* columns_;
    TListWindow* additional_;
    ItListBox* sections_;
    ItUpDownEdit* executions_;
    ItUpDownEdit* start_;
    TEdit* name_;
    TEdit* number_;
    SectionHeadings headings_;
    int savedVariant_ = 0;
    // The rows of lists 630 and 637 that show the current-row picture.
    int markedColumn_ = -1, markedAdditional_ = -1;
    bool setupDone_ = false;

    void Modified() { tuning_->modified = 1; }
    // Fills a layout combo from a library and writes the selected number back.
    void FillLayouts(TComboBox* combo, SArray<double>& numbers, const std::string& library, double& number);
    void ShowFormat();
    void ShowGroup();
    void ChooseLibrary(bool first);
    LRESULT TabControlSelectionProcessing(NMHDR&);
    void CmLink();
    void CmPositions();
    void CmTextsFile();
    void CmFormat();
    void CmFirstLibrary() { ChooseLibrary(true); }
    void CmNextLibrary() { ChooseLibrary(false); }
    void CmSimple();
    void CmGroup();
    void CmVariant();
    void CmExecutions();
    void CmNumber();
    void CmOk();

    // The columns and sections pages.
    void MakeColumnHeaders();
    void FillColumns(TListWindow* list, bool main, int row);
    void UpdateColumnButtons();
    // Moves the current-row picture of a list to its selected row.
    void MarkSelectedRow(TListWindow* list);
    void EnsureSystemSection();
    void FillSections(int row);
    void DrawSection(int row, ListRowDrawing& drawing) const;
    void UpdateSectionsPage();
    bool OnlySystemSection() const;
    void CountColumns(int (&counters)[17]) const;
    void AnnounceColumn(int position, const SpcStyleColumn* column, bool additional);
    void CmDefaultColumns();
    void CmEditColumn();
    void CmAddAdditional();
    void CmEditAdditional();
    void CmDeleteAdditional();
    void MoveAdditional(int step);
    void CmUp() { MoveAdditional(-1); }
    void CmDown() { MoveAdditional(1); }
    LRESULT ColumnsItemChanged(NMHDR&);
    LRESULT ColumnClick(NMHDR&);
    LRESULT ColumnsDoubleClick(NMHDR&);
    LRESULT AdditionalDoubleClick(NMHDR&);
    void CmDivided();
    void CmHeadingsShown();
    void CmFontFromLayout();
    void CmObjectFont();
    void CmHeadingMenu();
    void CmAddSection();
    void CmEditSection();
    void CmDeleteSection();
};

// Makes the dialog; the caller executes it (1 is OK) and deletes it. tuning is read here only
// (null: the style's own tuning style).
VELMAR_EXPORT SpcStyleSetupDlg* CreateSpcStyleSetupDlg(TWindow* parent, SpcStyle& style, SpcTuningStyle*& tuning);
