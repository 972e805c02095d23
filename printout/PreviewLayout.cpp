/*
 * Does the arithmetic of the preview's layout: where records stand, which sheets they touch, and
 * how far they may be scaled. PlacedWidth and PlacedHeight give the turned size at scale 1, so the
 * placing methods multiply by the record's scale themselves. A record's x and y are its lower left
 * corner, with y growing upwards. Sheets are numbered along the rows.
 */
#include "printout/PreviewLayout.h"

#include "pagescope/PrView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace preview {

// An odd number of quarter turns swaps the sides: 200 x 100 turned once is 100 wide.
double PlacedWidth(const DocChars& rec) {
    const MbRect& r = rec.activeRect();
    return (rec.quarterTurns & 1) ? r.GetHeight() : r.GetWidth();
}

double PlacedHeight(const DocChars& rec) {
    const MbRect& r = rec.activeRect();
    return (rec.quarterTurns & 1) ? r.GetWidth() : r.GetHeight();
}

bool HasWindow(const DocChars& rec) {
    return !rec.clip.IsEmpty();
}

// The gap is not scaled. Widths of 100 at scale 0.5 and 80 at scale 1 with a gap of 10 put the
// records at 0 and 60.
void PlaceSideBySide(SArray<DocInfo>& records, double gap) {
    double x = 0;
    for (uint32_t i = 0; i < records.count; ++i) {
        records[i].x = x;
        x += PlacedWidth(records[i]) * records[i].scale + gap;
    }
}

// Corners here and in SnapToNode run 0 lower left, 1 upper left, 2 upper right, 3 lower right.
MbCartPoint NodeCorner(const DocChars& rec, int corner) {
    const double w = PlacedWidth(rec) * rec.scale, h = PlacedHeight(rec) * rec.scale;
    const bool right = corner == 2 || corner == 3, top = corner == 1 || corner == 2;
    return MbCartPoint(rec.x + (right ? w : 0), rec.y + (top ? h : 0));
}

void SnapToNode(DocChars& rec, int corner, int col, int row, double pageW, double pageH, double sheetOffset) {
    const double nx = col * pageW, ny = row * pageH, m = 2 * sheetOffset;
    const double w = PlacedWidth(rec) * rec.scale, h = PlacedHeight(rec) * rec.scale;
    const bool right = corner == 2 || corner == 3, top = corner == 1 || corner == 2;
    // A left corner lands on the node itself, a right one stops short of it by twice the offset:
    // node 420, width 100 and offset 5 give x = 310.
    rec.x = right ? nx - w - m : nx;
    rec.y = top ? ny - h - m : ny;
}

// Corners are numbered differently from NodeCorner: 0 upper left, 1 lower left, 2 upper right, 3
// lower right. The gap counts only where opposite sides meet; equal sides line up exactly. A left
// corner snapped to the right side of a target at 0, 100 wide, with a gap of 10, gives x = 110.
void SnapToCorner(DocChars& rec, const DocChars& target, int own, int targetCorner, double gap) {
    const auto left = [](int c) { return c == 0 || c == 1; };
    const auto topCorner = [](int c) { return c == 0 || c == 2; };
    double gx = 0, gy = 0;
    if (left(targetCorner) && !left(own)) gx = -gap;
    else if (!left(targetCorner) && left(own)) gx = gap;
    if (topCorner(targetCorner) && !topCorner(own)) gy = gap;
    else if (!topCorner(targetCorner) && topCorner(own)) gy = -gap;
    const double tw = PlacedWidth(target) * target.scale, th = PlacedHeight(target) * target.scale;
    const double w = PlacedWidth(rec) * rec.scale, h = PlacedHeight(rec) * rec.scale;
    rec.x = gx + (left(targetCorner) ? target.x : target.x + tw) - (left(own) ? 0 : w);
    rec.y = gy + (topCorner(targetCorner) ? target.y + th : target.y) - (topCorner(own) ? h : 0);
}

bool SheetMeets(const DocChars& rec, unsigned col, unsigned row, double pageW, double pageH) {
    const MbRect p = rec.placedRect();
    if (p.IsEmpty()) return false;
    const double sx1 = col * pageW, sx2 = (col + 1) * pageW - 1, sy1 = row * pageH, sy2 = (row + 1) * pageH - 1;
    return std::max(sx1, p.x1) < std::min(sx2, p.x2) + Math::LengthEps &&
           std::max(sy1, p.y1) < std::min(sy2, p.y2) + Math::LengthEps;
}

// Wraps at both ends: one step back from sheet 0 of 5 gives 4.
unsigned StepSheet(unsigned current, int n, unsigned sheets) {
    if (sheets == 0) return 0;
    long i = long(current) + n;
    while (i < 0) i += long(sheets);
    while (i >= long(sheets)) i -= long(sheets);
    return unsigned(i);
}

unsigned StepSheetRow(unsigned current, int n, unsigned columns, unsigned sheets) {
    if (sheets == 0) return 0;
    long j = long(current) + long(n) * long(columns);
    const long s = long(sheets), c = long(columns);
    // Leaving the grid also changes the column. With 3 columns and 6 sheets, one row up from sheet
    // 1 gives -2, then 5; from sheet 2 it gives -1, then 6, which is past the end and becomes 3.
    // Going down reverses this: 5 gives 8, then 1.
    if (j < 0) {
        j += s + 1;
        if (j >= s) j -= c;
    } else if (j >= s) {
        j -= s + 1;
        if (j < 0) j += c;
    }
    // Steps of more than one row may still fall outside; the walk stays on the grid.
    return unsigned(std::clamp(j, 0L, s - 1));
}

// Only records that start below top push the new one to the right; with none of them it stands at
// the gap.
double AddedRecordX(const SArray<DocInfo>& records, double top, double gap) {
    double edge = 0;
    for (uint32_t i = 0; i < records.count; ++i) {
        const DocInfo& r = records[i];
        if (r.y < top) edge = std::max(edge, r.x + PlacedWidth(r) * r.scale);
    }
    return gap + edge;
}

bool ScaleLimit(const DocChars& rec, double pageW, double pageH, double& limit) {
    if (rec.scale <= 0) return false;
    // The position is divided by the scale because it is taken to grow with it: x = 100 at scale
    // 0.5 and a width of 400 count as 600. When false comes back, limit is left unchanged.
    const double right = rec.x / rec.scale + PlacedWidth(rec), top = rec.y / rec.scale + PlacedHeight(rec);
    if (right <= Math::LengthEps || top <= Math::LengthEps) return false;
    const double pages = GetMaxPageNum();
    limit = std::min(pages * pageW / right, pages * pageH / top);
    return true;
}

// Cuts instead of rounding, so 1.9999 shows as 1.999 and not as 2.000.
std::string FormatScale(double scale) {
    // A tiny nudge keeps values such as 0.25 or 2.3 (stored a hair below) on their own thousandth.
    const double cut = std::floor(scale * 1000 * (1 + 1e-12)) / 1000;
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", cut);
    return text;
}

} // namespace preview
