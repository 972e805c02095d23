#pragma once

// The title block's additional parameters of a drawing sheet: which of the sheet's 3D models
// feeds the title block (page "Модель", with the model's picture) and whether and how the title
// block and the mass follow it (page "Синхронизация"). The dialog edits a copy.
#include "hostapi/owl/ItListBox.h"
#include "hostapi/owl/SyDialog.h"

#include <string>
#include <vector>

class ItTabControl;
class ItUpDownEdit;
class MdViewsContainer;
class SpcFileViewBox;
class StampAdditionalParam;
class TCheckBox;

class StampADPDlg : public SiDialog {
public:
    StampADPDlg(TWindow* parent, StampAdditionalParam& param, const MdViewsContainer& views);

    void SetupWindow() override;
    bool Find(TEventInfo& info) override;
    // Shows the chosen tab's page; until the set-up is done, the first page.
    void TabControlSelectionProcessing();
    // The marked model: the one the title block follows, -1 when none is listed.
    int GetChosen() const { return chosen_; }
    const std::vector<std::string>& GetModels() const { return models_; }

private:
    StampAdditionalParam& param_;
    const MdViewsContainer& views_;
    std::vector<std::string> models_;
    int chosen_ = -1;
    bool setupDone_ = false;
    HBITMAP mark_;
    ItTabControl* tabs_;
    ItListBox* list_;
    SpcFileViewBox* box_;
    ItUpDownEdit* decimals_;

    void FillModels();
    void MeasureModel(UINT control, MEASUREITEMSTRUCT& measure);
    // A model's row: the mark on the chosen one, then its name.
    void DrawModel(UINT control, const DRAWITEMSTRUCT& draw);
    LRESULT EvTabChanged(NMHDR&);
    void UpdatePreview();
    void EnableSynchronisation();
    void EnableMass();
    void CmSynchronise();
    void CmAutomatic();
    void CmMass();
    void CmUnit(UINT id);
    void EvDecimals();
    void CmLink();
    void CmPreviewOff();
    void CmOk();
};

// This dialog's own preview switch, on while partlist is loaded unless the user turns it off.
bool& StampPreviewSwitch();
