#pragma once

// The page data of the preview when Windows has no printer: sizes, resolutions, orientation and
// kind of device, typed in by the user and kept in the print-dialog record as substitute data.
#include "hostapi/owl/TControl.h"
#include "hostapi/owl/TDialog.h"
#include "hostapi/platform/MessageBox.h"
#include "printout/GrPrintData.h"

class DefModeDlg : public TDialog {
public:
    DefModeDlg(TWindow* parent, GrPrintData& data);

    void SetupWindow() override;
    bool Find(TEventInfo& info) override;

private:
    GrPrintData* data_;
    TEdit* width_;
    TEdit* height_;
    TEdit* xDpi_;
    TEdit* yDpi_;
    TRadioButton* portrait_;
    TRadioButton* landscape_;
    TRadioButton* vector_;
    TRadioButton* raster_;

    void Turn(TRadioButton& button);
    void CmPortrait() { Turn(*portrait_); }
    void CmLandscape() { Turn(*landscape_); }
    void CmOk();
};
