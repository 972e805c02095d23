/*
 * Ties a page layout to the life of a window. SetupWindow gives the layout a device context once
 * the window handle exists, size messages set its view area, paint and erase requests are passed
 * on to it, and CleanupWindow shuts its drawing down.
 */
#include "pagescope/GrViewWindow.h"

#include "pagescope/PageScopeResources.h"

namespace {

constexpr unsigned DefaultViewWindowId = 7000;

} // namespace

GrViewWindow::GrViewWindow(SArray<DocInfo>& records, OutColorType color, bool thin, double pageWidth,
                           double pageHeight, unsigned id, TModule* module)
    : PrChildClient(nullptr, "ViewWindow", id ? id : DefaultViewWindowId, nullptr, module ? module : ViewModule()),
      layout(records, color, thin, nullptr, &pageWidth, &pageHeight, true) {
    SetBkgndColor(TColor::Transparent);
}

GrViewWindow::~GrViewWindow() = default;

void GrViewWindow::SetupWindow() {
    layout.SetDrawDC(new GDC(GetHandle(), GDC::NoAutoDelete), true);
    PrChildClient::SetupWindow();
}

void GrViewWindow::CleanupWindow() {
    TWindow::CleanupWindow();
    layout.ShutDownDrawTool();
}

void GrViewWindow::Paint(TDC& dc, bool, TRect& rect) {
    layout.Paint(dc.GetHDC(), &rect);
    // Marks the whole client area as painted, so no further paint message follows for it.
    ValidateRect(nullptr);
}

void GrViewWindow::EvSize(UINT sizeType, const TSize& size) {
    TWindow::EvSize(sizeType, size);
    // A minimized or hidden window keeps the last view area, so the layout is not refitted to a
    // meaningless size.
    if (sizeType == SIZE_MINIMIZED || sizeType == SIZE_MAXHIDE) return;
    if (layout.SetViewArea(TRect(0, 0, size.cx, size.cy), nullptr, nullptr)) Invalidate(true);
}

bool GrViewWindow::EvEraseBkgnd(HDC dc) {
    // The base class erases only when the layout reports that it has not.
    return layout.EraseBkgnd() || ItChildClient::EvEraseBkgnd(dc);
}

bool GrViewWindow::Find(TEventInfo& info) {
    static const TResponseTable<GrViewWindow> table{velmar::owl::EvSize(&GrViewWindow::EvSize),
                                                    velmar::owl::EvEraseBkgnd(&GrViewWindow::EvEraseBkgnd)};
    return table.Find(*this, info) || PrChildClient::Find(info);
}

void GrViewWindow::UpdateFilter() {}
