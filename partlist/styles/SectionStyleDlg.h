#pragma once

// The section tuning dialog: reserve lines, positions, geometry, sorting, a new sheet and the
// subsections of one section's tuning. It shows the section's name and leaves the section as it is.
#include "hostapi/owl/SyDialog.h"
#include "hostapi/owl/TTabControl.h"
#include "partlist/styles/SubSections.h"
#include "shared/export.h"

class SectionStyleDlg : public SiDialog {
public:
    SectionStyleDlg(TWindow* parent, const SpcStyleSection& section, SpcTuningSection& tuning, bool& changed,
                    int* sectionChanges, bool lockNewSheet);

    void SetupWindow() override;
    bool Find(TEventInfo& info) override;

private:
    const SpcStyleSection& section_;
    SpcTuningSection& tuning_;
    bool& changed_;
    int* sectionChanges_;
    bool lockNewSheet_;
    bool setupDone_ = false;
    TTabControl* tabs_;
    TStatic* name_;
    ItUpDownEdit* reserve_;
    TCheckBox* positions_;
    TCheckBox* geometry_;
    TCheckBox* sorted_;
    TCheckBox* newSheet_;
    TCheckBox* subsectionsOn_;
    SubSectionList subsections_;

    LRESULT TabControlSelectionProcessing(NMHDR&);
    void CmSubsectionsOn();
    void CmAdd() { subsections_.Add(); }
    void CmEdit() { subsections_.Edit(); }
    void CmDelete() { subsections_.Delete(); }
    void CmOk();
};

// Makes the dialog; the caller executes it (1 is OK) and deletes it.
VELMAR_EXPORT SectionStyleDlg* CreateSectionStyleDlg(TWindow* parent, SpcStyleSection& section,
                                                     SpcTuningSection& tuning, bool& changed, int* sectionChanges,
                                                     bool lockNewSheet);
// Whether the section has a position column that is not filled in it: positions cannot be set.
bool PositionsBlocked(const SpcStyleSection& section);
// Sets a flag bit from a check box; true when the bit changed.
bool StoreBit(std::uint8_t& flags, std::uint8_t bit, const TCheckBox& box);
