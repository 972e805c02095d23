/*
 * Client windows that paint their own background and answer hit tests, with a print-side kind that
 * also keeps flags for its command tools and activation. An erase message reaches EvEraseBkgnd
 * through the response table in Find, and what the table does not match goes on to TWindow.
 */
#include "hostapi/owl/ItChildClient.h"

#include "hostapi/owl/Cursors.h"
#include "hostapi/owl/ItFrame.h"
#include "hostapi/owl/Keyboard.h"
#include "hostapi/win/Gdi.h"

ItChildClient::ItChildClient(TWindow* parent, const char* title, unsigned id, TModule* module)
    : TWindow(parent, title, module) {
    Attr.Id = int(id);
}

bool ItChildClient::EvEraseBkgnd(HDC dc) {
    const TRect r = GetClientRect();
    if (bkgndColor_ == TColor::Transparent) return PatBlt(dc, r.left, r.top, r.Width(), r.Height(), WHITENESS);
    HBRUSH brush = CreateSolidBrush(bkgndColor_);
    HGDIOBJ old = SelectObject(dc, brush);
    const bool painted = PatBlt(dc, r.left, r.top, r.Width(), r.Height(), PATCOPY);
    // The old brush goes back first, because GDI must not delete a brush that is still selected
    // into a device context.
    SelectObject(dc, old);
    DeleteObject(brush);
    return painted;
}

UINT ItChildClient::EvNCHitTest(const TPoint& screenPoint) {
    POINT p{screenPoint.x, screenPoint.y};
    ScreenToClient(GetHandle(), &p);
    // The bounds are tested before the help mode, so a point outside gives HTNOWHERE during the
    // help walk too.
    if (!GetClientRect().Contains(TPoint(p.x, p.y))) return HTNOWHERE;
    return ItFrame::WalkHelpMode() ? HTHELP : HTCLIENT;
}

bool ItChildClient::Find(TEventInfo& info) {
    // Built once and shared by all instances; the object is supplied at each lookup.
    static const TResponseTable<ItChildClient> table{velmar::owl::EvEraseBkgnd(&ItChildClient::EvEraseBkgnd)};
    return table.Find(*this, info) || TWindow::Find(info);
}

PrChildClient::PrChildClient(TWindow* parent, const char* title, unsigned id, TRect* rect, TModule* module)
    : ItChildClient(parent, title, id, module) {
    if (rect) Attr.X = rect->left, Attr.Y = rect->top, Attr.W = rect->Width(), Attr.H = rect->Height();
}

void PrChildClient::LookCurrentEnvironState(bool activate, bool, bool, ItChildClient*) {
    environActive_ = activate;
}

void PrChildClient::ShutDown() {
    SetCommandToolsState(false, false);
    environActive_ = false;
}

void PrChildClient::SetCommandToolsState(bool tools, bool accelerators) {
    commandTools_ = tools, commandAccelerators_ = accelerators;
}
