#pragma once

// The host's client windows: a child client of a frame with its background colour (ItChildClient)
// and the host's print-side client built on it (PrChildClient).
#include "hostapi/owl/TWindow.h"

struct TColor {
    // The window paints its own background; erasing falls back to the window system's white.
    static constexpr COLORREF Transparent = 0xFF000000;
};

// The colour of the host's work windows, behind documents.
inline COLORREF GetWorkWindowColor() {
    return 0xFFFFFF;
}

class ItChildClient : public TWindow {
public:
    ItChildClient(TWindow* parent, const char* title, unsigned id, TModule* module);

    void SetBkgndColor(COLORREF color) { bkgndColor_ = color; }
    COLORREF GetBkgndColor() const { return bkgndColor_; }
    // Fills the client area with the background colour (white when transparent).
    bool EvEraseBkgnd(HDC dc);
    bool Find(TEventInfo& info) override;

private:
    COLORREF bkgndColor_ = 0xFFFFFF;
};

class PrChildClient : public ItChildClient {
public:
    // No rectangle: the frame sizes its client.
    PrChildClient(TWindow* parent, const char* title, unsigned id, TRect* rect, TModule* module);
};
