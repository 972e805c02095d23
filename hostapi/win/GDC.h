#pragma once

// The host's device-context object: a handle with the operations the drawing base calls.
#include "hostapi/win/WinTypes.h"

class GDC {
public:
    // Whether the wrapper frees the handle: 0 the handle stays its owner's, 1 the wrapper
    // deletes it (a device got for a window is always given back).
    enum GDCAutoDel { NoAutoDelete = 0, AutoDelete = 1 };

    GDC(HDC dc, GDCAutoDel mode);
    GDC(HWND window, GDCAutoDel mode);
    ~GDC();
    GDC(const GDC&) = delete;
    GDC& operator=(const GDC&) = delete;

    HDC GetHDC() const { return dc_; }
    operator HDC() const { return dc_; }
    HWND GetWindow() const { return window_; }

    int GetDeviceCaps(int index) const;
    bool IsMetafile() const;
    int Save();
    bool Restore();
    // The default mapping: device units, origins at the top left.
    void SetDefMode();
    int SetBkMode(int mode);
    TPoint DPtoLP(const TPoint& p) const;
    TSize DPtoLP(const TSize& s) const;

private:
    HDC dc_;
    HWND window_ = nullptr;
    GDCAutoDel mode_;
};
