#pragma once

// The client window that shows a page layout: it owns the layout, gives it a device context on the
// window, keeps its view area equal to the client area and lets it paint and erase. The preview
// window of printing derives from it.
#include "hostapi/owl/ItChildClient.h"
#include "pagescope/PrView.h"

class VELMAR_EXPORT GrViewWindow : public PrChildClient {
public:
    // Copies of the records in paper mode, the page size given; id 0 gives 7000, a null module the
    // page view's own.
    GrViewWindow(SArray<DocInfo>& records, OutColorType color, bool thin, double pageWidth, double pageHeight,
                 unsigned id, TModule* module);
    ~GrViewWindow() override;

    void Paint(TDC& dc, bool erase, TRect& rect) override;
    void SetupWindow() override;
    void CleanupWindow() override;
    bool Find(TEventInfo& info) override;
    // Called on the active view window after the output filter changed.
    virtual void UpdateFilter();

    void EvSize(UINT sizeType, const TSize& size);
    bool EvEraseBkgnd(HDC dc);

    PrView layout;
};
