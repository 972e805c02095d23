// The mouse half of the preview window: grabbing the current document by its body or a corner,
// dragging it with the node or corner snap it arms, switching sheets by clicking, popup menus.
#include "printout/GrPrintWindow.h"

#include "hostapi/owl/Cursors.h"
#include "hostapi/owl/ItApplication.h"
#include "hostapi/owl/Keyboard.h"
#include "hostapi/owl/Messages.h"
#include "hostapi/owl/TMenu.h"
#include "hostapi/win/Gdi.h"
#include "hostapi/win/GdiState.h"
#include "printout/PreviewLayout.h"
#include "printout/PreviewResources.h"
#include "printout/PrintEnabler.h"
#include "printout/PrintResources.h"

#include <cmath>

using namespace preview;

namespace {

constexpr int CursorBoxHalf = 16;

} // namespace

// Converts the corners of a box 16 pixels to each side of the point: (100, 50) gives (84, 34) to
// (116, 66). As the size is fixed in pixels, the grabbing distance in layout units changes with
// the zoom.
MbRect GrPrintWindow::CursorBox(const TPoint& point) const {
    MbRect box;
    box.Include(ToLayout(TPoint(point.x - CursorBoxHalf, point.y - CursorBoxHalf)));
    box.Include(ToLayout(TPoint(point.x + CursorBoxHalf, point.y + CursorBoxHalf)));
    return box;
}

// Windows sends the hit test ahead of the mouse messages, so the corner found here is what
// EvLButtonDown and EvRButtonDown act on. While a corner is dragged, it looks for the nearest
// corner of another document instead.
UINT GrPrintWindow::EvNCHitTest(const TPoint& screenPoint) {
    const UINT hit = ItChildClient::EvNCHitTest(screenPoint);
    if (hit != HTCLIENT || !docMode || curDoc < 0) {
        cursorCode_ = -1;
        return hit;
    }
    // A drag by the body has no corner to match, so cursor and target stay unchanged.
    if (dragging && !IsCorner(ownCorner)) return hit;
    POINT client{screenPoint.x, screenPoint.y};
    ScreenToClient(GetHandle(), &client);
    const MbRect box = CursorBox(TPoint(client.x, client.y));
    int code;
    if (dragging) {
        targetDoc = -1, targetCorner = 4;
        double best = 1e300;
        for (uint32_t i = 0; i < layout.docs.count; ++i) {
            if (int(i) == curDoc) continue;
            double dist = 0;
            const int c = layout.docs[i].getCornerCode(box, dist);
            // Strictly nearer wins, so of two corners at equal distance the one of the lower
            // record index is kept.
            if (IsCorner(c) && dist < best) targetCorner = c, targetDoc = int(i), best = dist;
        }
        // Each pair of corners has its own code: own corner 2 over target corner 3 gives 6 + 8 + 3
        // = 17. Without a target the own corner's code is used.
        code = targetDoc >= 0 ? 6 + 4 * ownCorner + targetCorner : ownCorner;
    } else {
        double dist = 0;
        ownCorner = layout.docs[unsigned(curDoc)].getCornerCode(box, dist);
        code = ownCorner;
    }
    // The window's class shows the cursor of the code, at once: the cursor is moved to where it is.
    HCURSOR cursor = LoadCursorA(PrintModule(), CursorFirst + unsigned(code));
    SetClassLongA(GetHandle(), GCL_HCURSOR, reinterpret_cast<std::uintptr_t>(cursor));
    POINT at;
    GetCursorPos(&at);
    SetCursorPos(at.x, at.y);
    cursorCode_ = code;
    return hit;
}

void GrPrintWindow::EvLButtonDown(UINT, const TPoint& point) {
    ItTools::WillActivate(GetParentO() ? GetParentO() : this);
    nodeCorner = nodeRow = nodeCol = -1;
    if (!docMode) {
        const int s = layout.FindSheet(point);
        if (s < 0) return;
        // The frame is drawn by inversion, so the first call wipes it from the old sheet and the
        // second draws it on the new one; curSheet must change between the two.
        InvertFocusFrame();
        curSheet = unsigned(s);
        InvertFocusFrame();
        ToggleCurrentSheet();
        return;
    }
    lastMouse = point;
    const MbCartPoint p = ToLayout(point);
    int picked = -1;
    const MbRect placed = work.placedRect();
    const double eps = Math::LengthEps;
    // The current document has precedence: first by its corner, then by its body widened by the
    // length tolerance. Only then is the layout searched, so where documents overlap the current
    // one is kept.
    if (IsCorner(ownCorner) && curDoc >= 0) picked = curDoc;
    else if (curDoc >= 0 && !placed.IsEmpty() && placed.x1 - eps < p.x && p.x < placed.x2 + eps &&
             placed.y1 - eps < p.y && p.y < placed.y2 + eps)
        picked = curDoc;
    else picked = layout.FindDoc(unsigned(curDoc), point);
    if (picked < 0) return;
    dragging = true;
    targetCorner = 22, targetDoc = -1;
    if (picked != curDoc) {
        SetCurrentDoc(picked, true, false);
        // The newly picked document starts as a drag with code 5, the only one for which
        // TrackNodeSnap works.
        ownCorner = 5;
        PostToFrame(WM_HOST_REFRESHBARS);
    }
}

void GrPrintWindow::EvMouseMove(UINT keys, const TPoint& point) {
    if (!dragging || !(keys & MK_LBUTTON)) return;
    // Both points are converted and then subtracted, which gives the step in layout units. The
    // snap is tracked after the move, so it judges the new position.
    const MbCartPoint from = ToLayout(lastMouse), to = ToLayout(point);
    lastMouse = point;
    MoveWork(to.x - from.x, to.y - from.y);
    TrackNodeSnap();
    PostToFrame(WM_HOST_REFRESHXY);
}

// Takes the corner of the dragged document that is nearest to a grid node and marks that node
// while it is within the snap distance.
void GrPrintWindow::TrackNodeSnap() {
    if (!snapToNodes || curDoc < 0 || ownCorner != 5) return;
    double best = 0;
    int k = -1;
    TPoint bestNode;
    for (int c = 0; c < 4; ++c) {
        const MbCartPoint p = NodeCorner(work, c);
        TPoint node;
        const double d = layout.GetNodeDist(p.x, p.y, node);
        if (k < 0 || d < best) best = d, k = c, bestNode = node;
    }
    if (snapDist2 < best) {
        InvertNodeMarker();
        nodeCorner = nodeCol = nodeRow = -1;
    } else if (bestNode.x != nodeCol || bestNode.y != nodeRow) {
        // The marker is inverted on the old node before the fields change and on the new one
        // after. In any other order the old circle would stay on screen.
        InvertNodeMarker();
        nodeCorner = k, nodeCol = bestNode.x, nodeRow = bestNode.y;
        InvertNodeMarker();
    }
}

// Drawing twice at the same node restores the picture, so each call either shows or wipes the
// marker. A column of -1 means no node is marked, and the call does nothing.
void GrPrintWindow::InvertNodeMarker() {
    HDC dc = layout.GetHDC();
    if (nodeCol == -1 || !dc) return;
    const MbCartPoint c = layout.PPtoLP(MbCartPoint(nodeCol * layout.pageWidth, nodeRow * layout.pageHeight));
    const LONG x = velmar::win::RoundHalfAway(c.x), y = velmar::win::RoundHalfAway(c.y);
    TSize page;
    LONG r = 2;
    // A tenth of the shorter page side in pixels, held between 2 and 5: a page of 30 x 42 pixels
    // gives a radius of 3.
    if (layout.GetViewPageSize(page)) r = std::clamp(LONG(std::min(page.cx, page.cy) / 10), LONG(2), LONG(5));
    const int oldRop = SetROP2(dc, R2_XORPEN);
    HPEN pen = CreatePen(PS_SOLID, 3, RGB(255, 255, 255));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    // Equal start and end points make Arc draw the full circle.
    Arc(dc, x - r, y + r, x + r, y - r, x - r, y, x - r, y);
    SelectObject(dc, oldPen);
    SetROP2(dc, oldRop);
    DeleteObject(pen);
}

void GrPrintWindow::EvLButtonUp(UINT, const TPoint&) {
    if (!dragging) return;
    dragging = false;
    // The marker is wiped while the node is still known; clearing the fields first would leave it
    // on screen.
    InvertNodeMarker();
    SetCurrentDoc(-1, true, false);
    nodeCorner = nodeRow = nodeCol = -1;
    ItApplication::SetDirtyMenu(CondSheetSwitch);
}

void GrPrintWindow::EvRButtonDown(UINT keys, const TPoint& point) {
    if (keys & MK_LBUTTON) return;
    unsigned menu = MenuOverPaper;
    if (docMode) {
        menu = MenuOverDocument;
        // Over a corner the current document is already grabbed, so no search is needed. Otherwise
        // a document under the pointer becomes current before the menu opens, and bare paper gets
        // the paper menu.
        if (!IsCorner(ownCorner)) {
            const int r = layout.FindDoc(unsigned(-1), point);
            if (r < 0) {
                menu = MenuOverPaper;
            } else if (r != curDoc) {
                SetCurrentDoc(r, true, false);
                PostToFrame(WM_HOST_REFRESHBARS);
            }
        }
    }
    nodeCorner = nodeCol = nodeRow = -1;
    ownCorner = targetCorner = 22;
    targetDoc = -1;
    // The menu asks this window for its commands' states and sends the chosen one here.
    CreateAndTrackPopupMenu(this, menu, point, 0, 0, &PrintEnabler::Get(), PrintModule());
}
