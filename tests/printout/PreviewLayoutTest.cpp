// Preview geometry against values worked out by hand on small layouts.
#include "printout/PreviewLayout.h"

#include <gtest/gtest.h>

#include <new>

namespace {

using namespace preview;

// A record of a w x h document placed at (x, y); clip given as (x1, y1, x2, y2) when wanted.
DocChars Placed(double w, double h, double x, double y, double scale = 1, int turns = 0) {
    MbRect b(0, 0, w, h);
    DocChars r(nullptr, nullptr, 0, b, scale, nullptr, false);
    r.x = x, r.y = y, r.quarterTurns = turns & 3;
    return r;
}

TEST(PreviewLayout, ExtentsFollowClipAndQuarterTurns) {
    DocChars r = Placed(210, 297, 0, 0);
    EXPECT_DOUBLE_EQ(PlacedWidth(r), 210);
    EXPECT_DOUBLE_EQ(PlacedHeight(r), 297);
    EXPECT_FALSE(HasWindow(r));
    r.quarterTurns = 3;
    EXPECT_DOUBLE_EQ(PlacedWidth(r), 297);
    r.quarterTurns = 2;
    EXPECT_DOUBLE_EQ(PlacedWidth(r), 210);
    MbRect window(10, 20, 60, 100);
    r.setClipping(true, &window);
    EXPECT_TRUE(HasWindow(r));
    EXPECT_DOUBLE_EQ(PlacedWidth(r), 50);
    EXPECT_DOUBLE_EQ(PlacedHeight(r), 80);
    r.setClipping(false, nullptr);
    EXPECT_DOUBLE_EQ(PlacedWidth(r), 210);
    EXPECT_TRUE(HasWindow(r)); // the window stays, output goes back to the whole document
}

TEST(PreviewLayout, RecordsStartSideBySideWithTheGap) {
    SArray<DocInfo> records(0, 1);
    const double sizes[][3] = {{210, 297, 1}, {297, 420, 0.5}, {100, 50, 2}};
    for (const auto& s : sizes) {
        MbRect b(0, 0, s[0], s[1]);
        DocInfo* r = new (records.AddEmpty()) DocInfo(nullptr, nullptr, 0, b, s[2], "d", nullptr, false, 1);
        r->y = 7;
    }
    records[1].quarterTurns = 1; // 420 across at 0.5: 210
    PlaceSideBySide(records, 5);
    EXPECT_DOUBLE_EQ(records[0].x, 0);
    EXPECT_DOUBLE_EQ(records[1].x, 215);
    EXPECT_DOUBLE_EQ(records[2].x, 215 + 210 + 5);
    for (uint32_t i = 0; i < records.count; ++i) EXPECT_DOUBLE_EQ(records[i].y, 7);
    PlaceSideBySide(records, 0);
    EXPECT_DOUBLE_EQ(records[2].x, 420);
    // A record added later goes right of those below its top.
    EXPECT_DOUBLE_EQ(AddedRecordX(records, 50, 5), 5 + 420 + 200);
    EXPECT_DOUBLE_EQ(AddedRecordX(records, 7, 5), 5); // nothing lies below y = 7
    for (uint32_t i = 0; i < records.count; ++i) records[i].destroy();
}

TEST(PreviewLayout, NodeSnapKeepsRightAndTopCornersTwoOffsetsInside) {
    // A 100 x 50 document at scale 2 (200 x 100); sheets 210 x 297; node (1, 1) = (210, 297); offset 3.
    struct Case {
        int corner;
        double x, y;
    } cases[] = {
        {0, 210, 297},                     // lower-left on the node
        {1, 210, 297 - 100 - 6},           // upper-left: top 6 below
        {2, 210 - 200 - 6, 297 - 100 - 6}, // upper-right: right 6 left of it, top 6 below
        {3, 210 - 200 - 6, 297},           // lower-right
    };
    for (const Case& c : cases) {
        DocChars r = Placed(100, 50, 33, 44, 2);
        SnapToNode(r, c.corner, 1, 1, 210, 297, 3);
        EXPECT_DOUBLE_EQ(r.x, c.x) << c.corner;
        EXPECT_DOUBLE_EQ(r.y, c.y) << c.corner;
        if (c.corner == 2) {
            const MbCartPoint p = NodeCorner(r, 2);
            EXPECT_DOUBLE_EQ(p.x, 204);
            EXPECT_DOUBLE_EQ(p.y, 291);
        }
    }
}

TEST(PreviewLayout, CornerSnapLeavesTheGapAcrossFacingSides) {
    // Target: 100 x 80 at (300, 200), corners UL (300, 280), LL (300, 200), UR (400, 280), LR (400, 200).
    // Own document: 50 x 40.
    const DocChars target = Placed(100, 80, 300, 200);
    struct Case {
        int own, target;
        double gap, x, y;
    } cases[] = {
        {3, 0, 5, 300 - 5 - 50, 280 + 5}, // lower-right to upper-left: 5 left and 5 above (diagonal)
        {0, 2, 5, 400 + 5, 280 - 40},     // upper-left to upper-right: 5 in x, tops aligned
        {1, 3, 5, 405, 200},              // lower-left to lower-right: bottoms aligned
        {2, 1, 5, 300 - 5 - 50, 200 - 5 - 40}, // upper-right to lower-left: diagonal below
        {1, 0, 5, 300, 285},              // lower-left to upper-left: stacked above, lefts aligned
        {3, 0, 0, 250, 280},              // snap to corners off: no gap
        {0, 2, 0, 400, 240},
    };
    for (const Case& c : cases) {
        DocChars r = Placed(50, 40, 10, 10);
        SnapToCorner(r, target, c.own, c.target, c.gap);
        EXPECT_DOUBLE_EQ(r.x, c.x) << c.own << " to " << c.target << " gap " << c.gap;
        EXPECT_DOUBLE_EQ(r.y, c.y) << c.own << " to " << c.target << " gap " << c.gap;
    }
}

TEST(PreviewLayout, SheetsMetExceptAlongTheStripAtRightAndTop) {
    // Sheets 100 x 100; the 1 mm strip at a sheet's right and top does not count.
    const DocChars touchingRight = Placed(50, 50, 99.5, 10); // starts inside sheet 0's right strip
    EXPECT_FALSE(SheetMeets(touchingRight, 0, 0, 100, 100));
    EXPECT_TRUE(SheetMeets(touchingRight, 1, 0, 100, 100));
    const DocChars up = Placed(50, 50, 10, 99.2); // in the top strip of row 0
    EXPECT_FALSE(SheetMeets(up, 0, 0, 100, 100));
    EXPECT_TRUE(SheetMeets(up, 0, 1, 100, 100));
    const DocChars inside = Placed(50, 50, 10, 10);
    EXPECT_TRUE(SheetMeets(inside, 0, 0, 100, 100));
    EXPECT_FALSE(SheetMeets(inside, 1, 1, 100, 100));
    const DocChars edge = Placed(10, 10, 90, 10); // right edge at 100, ends past the strip start 99
    EXPECT_TRUE(SheetMeets(edge, 0, 0, 100, 100));
}

TEST(PreviewLayout, WalkingTheSheetGrid) {
    // 3 columns x 2 rows; index = col + row * 3, row 0 at the bottom.
    struct Case {
        unsigned from;
        int rows;
        unsigned to;
    } rowCases[] = {
        {4, +1, 0}, // up from the top row at column 1: column 0, bottom row
        {3, +1, 2}, // up from the top of column 0: bottom of column 2
        {1, +1, 4}, // plain step up
        {1, -1, 5}, // down from the bottom at column 1: top of column 2
        {2, -1, 3}, // down from the bottom of column 2: top of column 0
        {5, -1, 2},
    };
    for (const Case& c : rowCases) EXPECT_EQ(StepSheetRow(c.from, c.rows, 3, 6), c.to) << c.from << " " << c.rows;
    EXPECT_EQ(StepSheet(5, 1, 6), 0u);
    EXPECT_EQ(StepSheet(0, -1, 6), 5u);
    EXPECT_EQ(StepSheet(2, 3, 6), 5u);
}

TEST(PreviewLayout, ScaleLimitAndItsText) {
    // A 30 m wide document on 200 x 287 mm pages: 100 * 200 / 30000.
    const DocChars wide = Placed(30000, 100, 0, 0);
    double limit = 0;
    ASSERT_TRUE(ScaleLimit(wide, 200, 287, limit));
    EXPECT_DOUBLE_EQ(limit, 100.0 * 200 / 30000);
    EXPECT_EQ(FormatScale(limit), "0.666");
    // Placed at x = 1000 at scale 2: right edge at scale 1 is 500 + 30000.
    DocChars moved = Placed(30000, 100, 1000, 0, 2);
    ASSERT_TRUE(ScaleLimit(moved, 200, 287, limit));
    EXPECT_DOUBLE_EQ(limit, 100.0 * 200 / 30500);
    const DocChars empty = Placed(0, 0, 0, 0);
    EXPECT_FALSE(ScaleLimit(empty, 200, 287, limit));

    const struct {
        double scale;
        const char* text;
    } texts[] = {{1.2345, "1.234"}, {0.25, "0.250"}, {0.9999, "0.999"}, {2.3, "2.300"}, {1000000, "1000000.000"}};
    for (const auto& t : texts) EXPECT_EQ(FormatScale(t.scale), t.text);
}

} // namespace
