#pragma once

// The parts-list tuning dialog: links to the assembly drawing, positions, zones, executions, blocks,
// section headings and the tuning of each section, while the style itself is only read (a style
// without sections gets its system section).
#include "hostapi/owl/SyDialog.h"
#include "hostapi/owl/TTabControl.h"
#include "partlist/styles/TuningOptions.h"
#include "shared/export.h"

class SpcStyleDlg : public SiDialog {
public:
    SpcStyleDlg(TWindow* parent, SpcStyle& style, SpcTuningStyle*& tuning, int* sectionChanges, bool hideLink);

    void SetupWindow() override;
    bool Find(TEventInfo& info) override;

private:
    SpcStyle& style_;
    SpcTuningStyle* tuning_;
    int* sectionChanges_;
    bool hideLink_;
    SpcStyleSection* section_ = nullptr;
    SpcTuningSection* tuningSection_ = nullptr;
    bool setupDone_ = false;
    TTabControl* tabs_;
    ItUpDownEdit* executions_;
    ItUpDownEdit* start_;
    ItListBox* sections_;
    SectionHeadings headings_;

    bool OnlySystemSection() const;
    void HideLink();
    void FillSections();
    void DrawSection(int row, ListRowDrawing& drawing) const;
    void UpdateFontButtons();
    LRESULT TabControlSelectionProcessing(NMHDR&);
    void CmLink();
    void CmPositions();
    void CmTextsFile();
    void CmExecutions();
    void CmHeadingsShown();
    void CmFontFromLayout();
    void CmObjectFont();
    void CmHeadingMenu();
    void CmEditSection();
    void CmDesignations();
    void CmOk();
};

// Makes the dialog; the caller executes it (1 is OK) and deletes it. tuning is read here only
// (null: the style's own tuning style).
VELMAR_EXPORT SpcStyleDlg* CreateSpcStyleDlg(TWindow* parent, SpcStyle& style, SpcTuningStyle*& tuning,
                                             int* sectionChanges, bool hideLink);
