/*
 * Places document records on a grid of equal sheets and fits that grid into a device area.
 * GetDocsGab joins the placed rectangles of the records; from them come the page size if none is
 * set (SetPage), the number of sheets (CalcLayout) and the scale and offset (CalcScale). The steps
 * have to run in this order, as each uses the results before it. A page size of 0 means not set.
 * The search methods go the other way and turn a device point into a record, a sheet or a grid
 * node.
 */
#include "pagescope/PrView.h"

#include "hostapi/win/GdiState.h"
#include "hostapi/win/SyVars.h"

#include <cmath>
#include <cstring>
#include <new>

namespace {

constexpr double Tiny = 1e-300;

// Device values are rounded half away from zero.
bool PageSet(double w, double h) {
    return w > Tiny && h > Tiny;
}

} // namespace

int GetMaxPageNum() {
    return 100;
}

bool PrView::alwaysCalcOrg = false;

PrView::PrView() : GrDraw2D(nullptr) {}

PrView::PrView(SArray<DocInfo>& records, OutColorType color, bool thin, const TRect* area, double* width,
               double* height, bool paper)
    : colorType(color), onlyThinLines(thin), paperMode(paper) {
    CopyRecords(records);
    if (area) SetViewArea(*area, width, height);
    else SetPage(width, height);
}

PrView::PrView(VelmarDocument* doc, void* view, bool owns, const TRect* area, bool paper)
    : colorType(OutObjectColor), paperBackground(false), autoPageSize(false), paperMode(paper) {
    MbRect r;
    if (doc) r = doc->SheetRect(0);
    new (docs.AddEmpty()) DocInfo(doc, view, 0, r, 1.0, nullptr, nullptr, owns, doc ? doc->DocFirstSheet() : 1);
    if (area) SetViewArea(*area, nullptr, nullptr);
}

// The copied records do not own their documents, so the copy must not be used after the layout
// that owns them has deleted them.
PrView::PrView(const PrView& other)
    : GrDraw2D(other), sheetMap(other.sheetMap), colorType(other.colorType), onlyThinLines(other.onlyThinLines),
      paperBackground(other.paperBackground), autoPageSize(other.autoPageSize), paperMode(other.paperMode),
      rasterOutput(other.rasterOutput), previewPicture(other.previewPicture), pageWidth(other.pageWidth),
      pageHeight(other.pageHeight), viewX(other.viewX), viewY(other.viewY), viewWidth(other.viewWidth),
      viewHeight(other.viewHeight) {
    CopyRecords(other.docs);
}

PrView::~PrView() {
    for (uint32_t i = 0; i < docs.count; ++i) docs[i].destroy();
}

void PrView::CopyRecords(const SArray<DocInfo>& records) {
    for (uint32_t i = 0; i < records.count; ++i) {
        // The array holds bytes and runs no constructor of its own.
        new (docs.AddEmpty()) DocInfo(records[i]);
    }
}

void PrView::Update(const ViewOpt* options) {
    ViewOpt* o = const_cast<ViewOpt*>(options ? options : ViewOpt::GetOpt(GlobalViewOptions));
    if (!o) {
        SetFilter(nullptr);
        colorType = OutObjectColor;
        paperMode = false;
        return;
    }
    SetFilter(o->GetFilter());
    colorType = OutColorType(o->GetColorTypOut().Value());
    paperMode = o->GetPaperMode().Value();
}

// Returns false, with nothing recalculated, when the filter stays the same. Otherwise the records'
// bounds are measured again, since hidden objects no longer count, and the sheet grid and scale
// follow. Outside print preview the page size is dropped too, as it may have come from the old
// bounds.
bool PrView::SetFilter(const GrFilter* f) {
    GrFilter* mine = GetFilter();
    if (mine) {
        if (f && *mine == *f) return false;
        if (f) *mine = *f;
        else SetFilterObject(nullptr);
    } else {
        if (!f) return false;
        SetFilterObject(std::make_unique<GrFilter>(*f));
    }
    UpdateGab();
    if (!SyVars::printPreview) pageWidth = pageHeight = 0;
    CalcLayout();
    CalcScale(0);
    return true;
}

// Replaces all records by one for doc; a null doc leaves the layout empty. The old records are
// destroyed first, so doc must not be a document that one of them owns.
void PrView::SetDoc(VelmarDocument* doc, void* view, bool owns, const TRect* area, int) {
    for (uint32_t i = 0; i < docs.count; ++i) docs[i].destroy();
    docs.count = 0;
    if (!doc) return;
    const int first = doc->DocFirstSheet();
    MbRect r;
    if (auto* g = dynamic_cast<GrDocument*>(doc)) {
        GrDocument::State state;
        // The graphic state is saved around the measuring, so that whatever measuring changes in
        // it is put back.
        g->GraphicSaveState(state);
        g->FilteredBounds(r, GetFilter());
        g->GraphicRestoreState(state);
    } else {
        r = doc->SheetRect(0);
    }
    DocInfo* slot = docs.AddEmpty();
    new (slot) DocInfo(doc, view, 0, r, 1.0, nullptr, nullptr, owns, first);
    pageWidth = pageHeight = 0;
    if (area) SetViewArea(*area, nullptr, nullptr);
    CalcLayout();
    CalcScale(0);
}

void PrView::UpdateGab() {
    for (uint32_t i = 0; i < docs.count; ++i) docs[i].calcGab(GetFilter(), 0, 1.0);
}

bool PrView::Rotate(unsigned index, int turns) {
    if (turns == 0 || index >= docs.count) return false;
    // The mask keeps the sum within 0 to 3, for negative turns as well: 3 + 2 gives 1, and 0 - 1
    // gives 3.
    docs[index].quarterTurns = (docs[index].quarterTurns + turns) & 3;
    // Odd turns exchange width and height, so the page size is cleared to let SetPage derive it
    // again. The sheet grid and scale are not recalculated here.
    pageWidth = pageHeight = 0;
    SetPage(nullptr, nullptr);
    return true;
}

// Removes every record of the document, the one at index last. Removing a record before it moves
// index down: with documents A, B, A, A and index 2, the first A goes and index becomes 1, then
// the last A goes, then the record at 1, leaving B.
void PrView::FullRemoveDocument(unsigned index) {
    if (index >= docs.count) return;
    VelmarDocument* d = docs[index].doc;
    for (unsigned j = 0; j < docs.count;) {
        if (j != index && docs[j].doc == d) {
            docs[j].destroy();
            docs.RemoveAt(j);
            if (j < index) --index;
        } else {
            ++j;
        }
    }
    docs[index].destroy();
    docs.RemoveAt(index);
}

// Sets the scale of all the document's records but recalculates neither grid nor view scale.
void PrView::FullScaleDocument(unsigned index, double s) {
    if (index >= docs.count) return;
    VelmarDocument* d = docs[index].doc;
    for (uint32_t j = 0; j < docs.count; ++j)
        if (docs[j].doc == d) docs[j].scale = s;
}

// Tells whether another record shows the same document; the document's own number of sheets plays
// no part.
bool PrView::IsMultiPageDoc(unsigned index) const {
    if (index >= docs.count) return false;
    for (uint32_t j = 0; j < docs.count; ++j)
        if (j != index && docs[j].doc == docs[index].doc) return true;
    return false;
}

// Comparing with the first record is enough: if any two documents differ, at least one of them
// differs from the first.
bool PrView::IsMoreDocument() const {
    for (uint32_t j = 1; j < docs.count; ++j)
        if (docs[j].doc != docs[0].doc) return true;
    return false;
}

char* PrView::MakeCaption(const char* title, char* buffer, unsigned size, unsigned index) const {
    if (!buffer || size == 0) return buffer;
    std::string text = title ? title : "";
    if (index < docs.count) {
        char* full = docs[index].fullName();
        if (*full) text += std::string("-- ") + full;
        delete[] full;
    }
    // One byte is kept for the closing zero, so a buffer of 8 takes at most 7 characters of the
    // caption.
    const size_t n = std::min<size_t>(text.size(), size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return buffer;
}

// Takes a given size when both sides are positive. Otherwise it derives one from the records, but
// only with autoPageSize set and no size stored yet, which is why callers zero the size to force a
// new one. Returns true when a size was stored.
bool PrView::SetPage(double* width, double* height) {
    if (width && height && *width > Tiny && *height > Tiny) {
        if (*width == pageWidth && *height == pageHeight) return false;
        pageWidth = *width, pageHeight = *height;
        return true;
    }
    if (!autoPageSize) return false;
    if (pageWidth >= Tiny && pageHeight >= Tiny) return false;
    MbRect b;
    if (!GetDocsGab(b)) return false;
    pageWidth = b.x2 - b.x1, pageHeight = b.y2 - b.y1;
    if (pageWidth >= Tiny) {
        if (pageHeight < Tiny) pageHeight = 0.01 * pageWidth;
        return true;
    }
    if (pageHeight >= Tiny) {
        pageWidth = 0.01 * pageHeight;
        return true;
    }
    return false;
}

bool PrView::GetViewPageSize(MbVector& size) const {
    if (!PageSet(pageWidth, pageHeight)) return false;
    MbRect r(0, 0, pageWidth, pageHeight);
    PRectToLRect(r);
    size = {r.x2 - r.x1, r.y2 - r.y1};
    return true;
}

bool PrView::GetViewPageSize(TSize& size) const {
    MbVector s;
    if (!GetViewPageSize(s)) return false;
    size = TSize(velmar::win::RoundHalfAway(s.x), velmar::win::RoundHalfAway(s.y));
    return true;
}

TRect PrView::GetViewArea() const {
    return TRect(velmar::win::RoundHalfAway(viewX), velmar::win::RoundHalfAway(viewY), velmar::win::RoundHalfAway(viewX + viewWidth), velmar::win::RoundHalfAway(viewY + viewHeight));
}

// Values are compared after rounding, so a stored fraction that rounds to the given whole number
// is no change. A changed page size also counts as a change, and CalcLayout runs before CalcScale
// because the scale depends on the grid.
bool PrView::SetViewArea(const TRect& area, double* width, double* height) {
    bool changed = SetPage(width, height);
    // The height is taken as an absolute value, so an area with its bottom above its top is
    // accepted.
    const double w = area.right - area.left, h = std::abs(area.bottom - area.top);
    if (velmar::win::RoundHalfAway(viewX) != area.left) viewX = area.left, changed = true;
    if (velmar::win::RoundHalfAway(viewY) != area.top) viewY = area.top, changed = true;
    if (velmar::win::RoundHalfAway(viewWidth) != w) viewWidth = w, changed = true;
    if (velmar::win::RoundHalfAway(viewHeight) != h) viewHeight = h, changed = true;
    if (changed) {
        CalcLayout();
        CalcScale(0);
    }
    return changed;
}

// Only stores the size; fitting the layout to it is left to the caller.
bool PrView::SetViewSize(const TSize& size) {
    bool changed = false;
    if (velmar::win::RoundHalfAway(viewWidth) != size.cx) viewWidth = size.cx, changed = true;
    if (velmar::win::RoundHalfAway(viewHeight) != size.cy) viewHeight = size.cy, changed = true;
    return changed;
}

bool PrView::CalcLayout() {
    unsigned cols = 1, rows = 1;
    MbRect b;
    if (PageSet(pageWidth, pageHeight) && GetDocsGab(b)) {
        const double maxPages = GetMaxPageNum();
        // The quotients truncate toward zero; a grid always starts at the layout origin.
        long nc = long(std::min(b.x2 / pageWidth, maxPages)), nr = long(std::min(b.y2 / pageHeight, maxPages));
        // A remainder needs one more sheet: an extent up to 500 mm on pages 210 mm wide gives 2
        // whole columns, 80 mm remain, and the result is 3.
        if (std::fmod(b.x2, pageWidth) > Tiny) ++nc;
        if (std::fmod(b.y2, pageHeight) > Tiny) ++nr;
        cols = unsigned(std::max(nc, 1L)), rows = unsigned(std::max(nr, 1L));
    }
    if (cols == sheetMap.cols && rows == sheetMap.rows) return false;
    // The map is copied because reset switches every sheet on. Assigning the copy back restores
    // the sheets that both grids have.
    const PBMap old(sheetMap);
    sheetMap.reset(cols, rows);
    sheetMap = old;
    return true;
}

// Fits the whole grid, or the records' extent without a page size, into the view area less 2 dots
// each way. The extent is measured at the present scale, so k is a factor on that scale: 400 x 300
// dots in a view of 802 x 602 give min(800 / 400, 600 / 300) = 2. With one flat side the other
// alone decides, and with two there is nothing to fit.
bool PrView::CalcScale(int depth) {
    if (docs.count == 0 || depth < 0 || depth > 1) return false;
    const double aw = viewWidth - 2 > 2 ? viewWidth - 2 : 2, ah = viewHeight - 2 > 2 ? viewHeight - 2 : 2;
    MbRect t;
    if (PageSet(pageWidth, pageHeight)) t = MbRect(0, 0, sheetMap.cols * pageWidth, sheetMap.rows * pageHeight);
    else if (!GetDocsGab(t)) return false;
    MbRect d = t;
    PRectToLRect(d);
    const double dx = d.x2 - d.x1, dy = d.y2 - d.y1;
    double k;
    if (dx > Tiny && dy >= Tiny) k = std::min(aw / dx, ah / dy);
    else if (dx > Tiny) k = aw / dx;
    else if (dy > Tiny) k = ah / dy;
    else return false;
    bool changed = std::fabs(k - 1) > Tiny && std::fabs(k) > Tiny;
    if (changed) ModifyScale(k);
    // The scaling has moved the device rectangle, so it is worked out again before it is centred.
    d = t;
    PRectToLRect(d);
    // Moves the middle of the rectangle to one dot before the middle of the view: 0 to 800 in a
    // view 802 wide from 0 gives (802 - 800) / 2 - 1 = 0, so it stays.
    changed |= Shift((viewWidth - d.x1 - d.x2) * 0.5 + viewX - 1, (viewHeight - d.y2 - d.y1) * 0.5 + viewY - 1);
    return changed;
}

// Scales about the given point, or the view's centre without one. The layout point under it is
// noted before scaling, and the shift afterwards brings it back: a point at 100 that doubling
// moves to 200 is shifted by -100. ScaleToCentre then also carries the point to the centre. Scales
// outside 1e-6 to 1e6 are refused.
bool PrView::VaryScale(const double& factor, const TPoint* point, ScaleTargetMode mode) {
    const double s = GetScale() * factor;
    if (s <= 1e-6 || s >= 1e6 || std::fabs(GetScale() - s) <= Tiny) return false;
    const MbCartPoint centre(viewX + viewWidth * 0.5, viewY + viewHeight * 0.5);
    const MbCartPoint o = point ? MbCartPoint(point->x, point->y) : centre;
    MbCartPoint q = o;
    LPtoPP(q);
    ModifyScale(factor);
    const MbCartPoint o2 = PPtoLP(q);
    double dx = o.x - o2.x, dy = o.y - o2.y;
    if (mode == ScaleToCentre && point) dx += centre.x - o.x, dy += centre.y - o.y;
    Shift(dx, dy);
    return true;
}

bool PrView::GetDocsGab(MbRect& r) const {
    int last;
    return GetDocsGab(r, last);
}

// Joins the placed rectangles of the records whose active rectangle is not empty. last becomes the
// index of the last one counted; with none it is -1, r is all zeros and the result is false.
bool PrView::GetDocsGab(MbRect& r, int& last) const {
    r = MbRect();
    last = -1;
    for (uint32_t i = 0; i < docs.count; ++i) {
        if (docs[i].activeRect().IsEmpty()) continue;
        const MbRect p = docs[i].placedRect();
        r.x1 = std::min(r.x1, p.x1), r.y1 = std::min(r.y1, p.y1), r.x2 = std::max(r.x2, p.x2), r.y2 = std::max(r.y2, p.y2);
        last = int(i);
    }
    if (last < 0) {
        r = MbRect(0, 0, 0, 0);
        return false;
    }
    return true;
}

bool PrView::GetViewGab(TRect& out, int index) const {
    MbRect r;
    if (index == -1) {
        if (!GetDocsGab(r)) return false;
    } else {
        if (index < 0 || unsigned(index) >= docs.count) return false;
        r = docs[unsigned(index)].activeRect();
        if (r.IsEmpty()) return false;
    }
    const MbCartPoint a = PPtoLP(MbCartPoint(r.x1, r.y1)), b = PPtoLP(MbCartPoint(r.x2, r.y2));
    out = TRect(velmar::win::RoundHalfAway(a.x), velmar::win::RoundHalfAway(a.y), velmar::win::RoundHalfAway(b.x), velmar::win::RoundHalfAway(b.y));
    // The corners can come out in reverse order on the device, so they are sorted before the
    // rectangle is widened by one unit.
    out.Normalize().Inflate(1, 1);
    return true;
}

// Returns the lowest index whose placed rectangle, widened by the length tolerance, holds the
// point, or -1. The record at skip is passed over; a value beyond the last index skips none.
int PrView::FindDoc(unsigned skip, const TPoint& p) const {
    if (docs.count == 0) return -1;
    MbCartPoint q(p.x, p.y);
    LPtoPP(q);
    const double eps = Math::LengthEps;
    for (uint32_t i = 0; i < docs.count; ++i) {
        if (i == skip) continue;
        const MbRect r = docs[i].placedRect();
        if (r.IsEmpty()) continue;
        if (r.x1 - eps < q.x && q.x < r.x2 + eps && r.y1 - eps < q.y && q.y < r.y2 + eps) return int(i);
    }
    return -1;
}

int PrView::FindSheet(const TPoint& p) const {
    // Without a page size the layout is a single sheet, and every point is on it.
    if (!PageSet(pageWidth, pageHeight)) return sheetMap.cols == 1 && sheetMap.rows == 1 ? 0 : -1;
    MbCartPoint q(p.x, p.y);
    LPtoPP(q);
    // Negative quotients, compared as unsigned, fall beyond the grid.
    const unsigned col = unsigned(long(q.x / pageWidth)), row = unsigned(long(q.y / pageHeight));
    if (col >= sheetMap.cols || row >= sheetMap.rows) return -1;
    // The same numbering as the bits of the sheet map: column 1 of row 2 in a grid of three
    // columns is sheet 7.
    return int(col + sheetMap.cols * row);
}

// Finds the sheet corner nearest to a layout point and returns the squared distance, or 1e300 and
// node (-1, -1) without a page size. On pages of 100 x 100 the point (70, 20) starts at node (0,
// 0) with 5300; node (1, 0) gives 900 + 400 = 1300 and wins.
double PrView::GetNodeDist(const double& x, const double& y, TPoint& node) const {
    if (pageWidth <= Tiny || pageHeight <= Tiny) {
        node = TPoint(-1, -1);
        return 1e300;
    }
    const unsigned cols = sheetMap.cols, rows = sheetMap.rows;
    const unsigned c0 = std::min(unsigned(long(x / pageWidth)), cols), r0 = std::min(unsigned(long(y / pageHeight)), rows);
    const double dx = x - c0 * pageWidth, dy = y - r0 * pageHeight;
    double best = dx * dx + dy * dy;
    node = TPoint(LONG(c0), LONG(r0));
    auto consider = [&](double d, unsigned c, unsigned r) {
        if (d < best) best = d, node = TPoint(LONG(c), LONG(r));
    };
    const double d1 = dx * dx + (dy - pageHeight) * (dy - pageHeight);
    const double d2 = (dx - pageWidth) * (dx - pageWidth) + (dy - pageHeight) * (dy - pageHeight);
    const double d3 = (dx - pageWidth) * (dx - pageWidth) + dy * dy;
    // Neighbours to the right or in the next row are tried only while they lie within the grid,
    // whose nodes run from 0 to cols and 0 to rows.
    if (c0 < cols && r0 < rows) {
        consider(d1, c0, r0 + 1), consider(d2, c0 + 1, r0 + 1), consider(d3, c0 + 1, r0);
    } else if (c0 < cols) {
        if (best >= d3) best = d3, node = TPoint(LONG(c0 + 1), LONG(r0));
    } else if (r0 < rows) {
        if (best >= d1) best = d1, node = TPoint(LONG(c0), LONG(r0 + 1));
    }
    return best;
}
