#pragma once

// The geometry of the print preview: the extents of placed records, the side-by-side start
// layout, the snaps of a dragged document to a sheet node or to another document's corner, the
// sheets a document meets and the walk over the sheet grid. All lengths are layout millimetres
// (y up); sheet (col, row) covers [col W, (col + 1) W] x [row H, (row + 1) H], row 0 at the bottom.
#include "pagescope/DocChars.h"
#include "shared/containers/SArray.h"

#include <string>

namespace preview {

// The unscaled width and height of a record as placed: the clip rectangle's when it is output by
// window, else the bounds', exchanged for an odd number of quarter turns.
double PlacedWidth(const DocChars& rec);
double PlacedHeight(const DocChars& rec);
// Whether the record has a window to output: a clip rectangle that is not empty.
bool HasWindow(const DocChars& rec);

// Every record's x from 0 along the row of records, each the previous one's right edge plus the
// gap; y is left as it is.
void PlaceSideBySide(SArray<DocInfo>& records, double gap);

// Node corners of a placed record, counted 0 lower-left, 1 upper-left, 2 upper-right, 3
// lower-right.
MbCartPoint NodeCorner(const DocChars& rec, int corner);
// Puts node corner `corner` on the sheet node (col W, row H); a corner on the right or at the top
// stays 2 sheet offsets inside the node so that the printer's sheet does not cut it.
void SnapToNode(DocChars& rec, int corner, int col, int row, double pageW, double pageH, double sheetOffset);

// Corner codes of DocChars::getCornerCode: 0 upper-left, 1 lower-left, 2 upper-right, 3 lower-right.
inline bool IsCorner(int code) {
    return code >= 0 && code <= 3;
}
// Puts corner `own` of rec on corner `targetCorner` of target, `gap` apart where the two corners
// face each other across a side (x when one is on the left and the other on the right, y when
// one is at the top and the other at the bottom).
void SnapToCorner(DocChars& rec, const DocChars& target, int own, int targetCorner, double gap);

// Whether the placed record meets sheet (col, row) less the 1 mm strip at its right and top.
bool SheetMeets(const DocChars& rec, unsigned col, unsigned row, double pageW, double pageH);

// The next sheet n steps on, cyclic over all sheets.
unsigned StepSheet(unsigned current, int n, unsigned sheets);
// n rows up (down for negative n); past the top row the walk goes on at the bottom of the
// previous column, past the bottom row at the top of the next one, cyclically.
unsigned StepSheetRow(unsigned current, int n, unsigned columns, unsigned sheets);

// The x of a record added to the layout: the gap plus the largest right edge of the records lying
// below the new record's top (0 when none).
double AddedRecordX(const SArray<DocInfo>& records, double top, double gap);

// The largest scale that keeps a record within the page-count limit across and down, from its
// right and top edges at scale 1 (x / scale + width, y / scale + height); false when there is no
// limit (an edge at 0).
bool ScaleLimit(const DocChars& rec, double pageW, double pageH, double& limit);

// A scale cut (not rounded) to three decimals, "%.3f".
std::string FormatScale(double scale);

} // namespace preview
