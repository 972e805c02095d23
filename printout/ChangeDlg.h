#pragma once

// The question when the current printer's device has gone from Windows' list of devices: change
// the device (ends like OK) or remove the printer (ends like Cancel).
#include "hostapi/owl/TControl.h"
#include "hostapi/owl/TDialog.h"
#include "hostapi/platform/MessageBox.h"

#include <string>

class ChangeDlg : public TDialog {
public:
    ChangeDlg(TWindow* parent, const std::string& device);

    void SetupWindow() override;
    bool Find(TEventInfo& info) override;

private:
    std::string device_;
    TStatic* text_;

    void CmChange() { Destroy(IDOK); }
    void CmRemove() { Destroy(IDCANCEL); }
};
