#pragma once

// The host's main frame: its work windows are the MDI children of its client.
#include "hostapi/owl/TFrameWindow.h"

class ItFrame : public TFrameWindow {
public:
    using TFrameWindow::TFrameWindow;
    // The client window of the active work window, or null.
    TWindow* GetActiveWorkWindow() const;
};

// The host's main window as its frame, or null.
ItFrame* GetItMainWindow();
