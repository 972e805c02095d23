#pragma once

// The host's client windows: a child client of a frame with its background colour (ItChildClient)
// and the host's print-side client built on it (PrChildClient).
#include "hostapi/kernel/MbRect.h"
#include "hostapi/owl/TWindow.h"

class VelmarDocument;
class PrMasterProcess;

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
    // The host's hit test of a screen point: during the help walk the whole window is the help
    // cursor's (HTHELP), else the client area answers HTCLIENT and any other point HTNOWHERE.
    UINT EvNCHitTest(const TPoint& screenPoint);
    bool Find(TEventInfo& info) override;

private:
    COLORREF bkgndColor_ = 0xFFFFFF;
};

// What a work window has to print: its document, the window area (document mm) when one is set,
// and the window's view object.
struct PrPrintInfo {
    VelmarDocument* doc = nullptr;
    MbRect area;
    bool hasArea = false;
    void* view = nullptr;
};

class PrChildClient : public ItChildClient {
public:
    // No rectangle: the frame sizes its client.
    PrChildClient(TWindow* parent, const char* title, unsigned id, TRect* rect, TModule* module);
    // False when the window has nothing to print.
    virtual bool GetPrintInfo(PrPrintInfo&) { return false; }

    // The host's kind of work window (0 for none of its own).
    virtual int GetWindowType() const { return 0; }
    // The process that owns the window's environment; null when it has none.
    virtual PrMasterProcess* GetMainProcess() { return nullptr; }
    // The window becomes the active work window (activate) or stops being it; process: its
    // process changes too; other: the work window taking over, when known.
    virtual void LookCurrentEnvironState(bool activate, bool process, bool third, ItChildClient* other);
    // The host closes the window: its command tools go.
    virtual void ShutDown();
    // Whether the window's menu and speed bar are offered, and its accelerators taken.
    void SetCommandToolsState(bool tools, bool accelerators);
    bool CommandTools() const { return commandTools_; }
    bool CommandAccelerators() const { return commandAccelerators_; }
    bool EnvironActive() const { return environActive_; }
    // The window's host resources: its process description and its command set.
    unsigned resourceIds[2] = {0, 0};

private:
    bool commandTools_ = false, commandAccelerators_ = false, environActive_ = false;
};
