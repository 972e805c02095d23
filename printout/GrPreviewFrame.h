#pragma once

// The MDI child frame of the print preview: it makes the preview window as its client, stays
// maximised without move, size, minimise or restore, disables the other work windows while it is
// active, and ends the host's modal loop when it closes after a modal start.
#include "hostapi/owl/TFrameWindow.h"
#include "pagescope/PrView.h"

class GrPrintWindow;

constexpr UINT WM_HOST_PREVIEWACTIVE = 1572; // to the main window's children: a preview (de)activates
constexpr UINT WM_MDIRESTORE = 0x0223;

class GrPreviewFrame : public TMDIChild {
public:
    GrPreviewFrame(SArray<DocInfo>* docs, OutColorType colour, bool thin, double* pageW, double* pageH, bool modal);

    bool modal;

    GrPrintWindow* Preview() const;
    void SetupWindow() override;
    void CloseWindow(int retVal = 0) override;
    bool Find(TEventInfo& info) override;

    void EvMDIActivate(HWND activated, HWND deactivated);
    LRESULT EvSysCommand(WPARAM cmd, LPARAM);
};
