/*
 * Wraps a device handle so that drawing code can call the global functions as methods. The
 * destructor gives a window's device back through ReleaseDC, and deletes another handle only in
 * AutoDelete mode.
 */
#include "hostapi/win/GDC.h"

#include "hostapi/win/Gdi.h"

GDC::GDC(HDC dc, GDCAutoDel mode) : dc_(dc), mode_(mode) {}

GDC::GDC(HWND window, GDCAutoDel mode) : dc_(GetDC(window)), window_(window), mode_(mode) {}

GDC::~GDC() {
    if (window_) ReleaseDC(window_, dc_);
    else if (mode_ == AutoDelete) DeleteDC(dc_);
}

int GDC::GetDeviceCaps(int index) const {
    return ::GetDeviceCaps(dc_, index);
}

bool GDC::IsMetafile() const {
    return ::GetDeviceCaps(dc_, TECHNOLOGY) == DT_METAFILE;
}

int GDC::Save() {
    return SaveDC(dc_);
}

bool GDC::Restore() {
    return RestoreDC(dc_, -1);
}

void GDC::SetDefMode() {
    SetMapMode(dc_, MM_TEXT);
    SetWindowOrgEx(dc_, 0, 0, nullptr);
    SetViewportOrgEx(dc_, 0, 0, nullptr);
}

int GDC::SetBkMode(int mode) {
    return ::SetBkMode(dc_, mode);
}

TPoint GDC::DPtoLP(const TPoint& p) const {
    POINT q = p;
    ::DPtoLP(dc_, &q, 1);
    return {q.x, q.y};
}

// Maps the origin and the far corner and subtracts them, so the origins cancel and the scale
// remains.
TSize GDC::DPtoLP(const TSize& s) const {
    POINT q[2] = {{0, 0}, {s.cx, s.cy}};
    ::DPtoLP(dc_, q, 2);
    return {q[1].x - q[0].x, q[1].y - q[0].y};
}
