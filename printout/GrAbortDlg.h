#pragma once

// The progress of a print job: a modeless dialog showing the page, the document, the device and
// the output, whose Cancel asks the job's abort procedure to stop.
#include "hostapi/owl/SyDialog.h"
#include "hostapi/owl/TControl.h"
#include "hostapi/platform/MessageBox.h"

#include <string>

class Abort : public SiDialog {
public:
    // textWidth: the widest text the dialog shows (a name of the job, the device, the output).
    Abort(TWindow* parent, HDC jobDC, const char* output, const char* device, int textWidth);

    void SetupWindow() override;
    bool Find(TEventInfo& info) override;

    void ShowPage(int number);
    void ShowDocument(const char* name);

private:
    HDC jobDC_;
    std::string output_, device_name_;
    int textWidth_;
    TStatic* page_;
    TStatic* document_;
    TStatic* device_;
    TStatic* port_;

    void CmCancel();
};

// Owns the progress dialog of one job: the owner is disabled while it is shown.
class GrAbortDlg {
public:
    GrAbortDlg(TWindow* owner, HDC jobDC, const char* output, const char* device, int textWidth);
    ~GrAbortDlg();
    GrAbortDlg(const GrAbortDlg&) = delete;
    GrAbortDlg& operator=(const GrAbortDlg&) = delete;

    Abort& Dialog() { return *dialog_; }

private:
    TWindow* owner_;
    Abort* dialog_;
};
