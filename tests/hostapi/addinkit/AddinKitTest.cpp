// The toolkit stand-in: arrays that copy what they are given, and drawing calls that land in
// the current drawing where the view places them.
#include "hostapi/addinkit/AddinKit.h"
#include "hostapi/addinkit/KitDrawing.h"
#include "hostapi/addinkit/KitLog.h"
#include "hostapi/addinkit/KitFixture.h"

#include <cmath>
#include <cstring>

namespace {

using namespace velmar::addinkit;

using AddinKit = velmar::test::KitFixture;

// Index -1 appends; the 16 bytes are the two doubles, x first.
int AddPoint(int array, double x, double y) {
    const double p[2] = {x, y};
    return ADDARRAYITEM(array, -1, p, 16);
}

// The item is a string of bytes, so its first eight are copied into a double rather than read
// through a cast pointer. The handle must be known; an empty array makes at(0) throw.
double FirstX(int array) {
    double x;
    std::memcpy(&x, FindArray(array)->items.at(0).data(), 8);
    return x;
}

// Reads the four-byte handle stored inside an item: at offset 0 for a branch, at 2 for a text
// item. The item must hold at least offset + 4 bytes.
int HandleIn(const std::string& item, size_t offset) {
    int h;
    std::memcpy(&h, item.data() + offset, 4);
    return h;
}

TEST_F(AddinKit, AnArrayAddedToAnArrayIsCopied) {
    const int points = CREATEARRAY(PointArray, 0);
    const int branches = CREATEARRAY(BranchArray, 0);
    AddPoint(points, 1, 2);
    EXPECT_EQ(ADDARRAYITEM(branches, -1, &points, 4), 1);
    // Refilling the same array between the two adds shows when the copy is taken: the first branch
    // keeps x = 1, the second gets 3.
    CLEARARRAY(points);
    AddPoint(points, 3, 4);
    ADDARRAYITEM(branches, -1, &points, 4);
    const KitArray* list = FindArray(branches);
    ASSERT_EQ(list->items.size(), 2u);
    const int first = HandleIn(list->items[0], 0), second = HandleIn(list->items[1], 0);
    EXPECT_NE(first, points);
    EXPECT_NE(first, second);
    EXPECT_EQ(FirstX(first), 1);
    EXPECT_EQ(FirstX(second), 3);
    // Changing the caller's array later leaves the copies alone; deleting the list deletes them.
    CLEARARRAY(points);
    EXPECT_EQ(FindArray(first)->items.size(), 1u);
    EXPECT_EQ(DELETEARRAY(branches), 1);
    EXPECT_TRUE(FindArray(first)->deleted);
    EXPECT_FALSE(FindArray(points)->deleted);
    // A deleted array refuses everything; its handle is not given out again.
    EXPECT_EQ(ADDARRAYITEM(branches, -1, &points, 4), 0);
    EXPECT_EQ(DELETEARRAY(branches), 0);
    EXPECT_GT(CREATEARRAY(PointArray, 0), second);
    // Text items copy their line arrays at offset 2.
    const int lines = CREATEARRAY(TextLineArray, 0), items = CREATEARRAY(TextItemArray, 0);
    // The length 4 counts the closing zero of "one", which ArrayTexts does not give back.
    ADDARRAYITEM(lines, -1, "one", 4);
    unsigned char item[6] = {5, 0};
    std::memcpy(item + 2, &lines, 4);
    ADDARRAYITEM(items, -1, item, 6);
    CLEARARRAY(lines);
    EXPECT_EQ(ArrayTexts(HandleIn(FindArray(items)->items[0], 2)), std::vector<std::string>{"one"});
    // Other items are plain bytes.
    EXPECT_EQ(ADDARRAYITEM(items, 5, item, 6), 0); // beyond the end
    // The array was cleared above, so index 0 equals its count and the add is accepted, while
    // index 5 on a list of one item was refused.
    EXPECT_EQ(ADDARRAYITEM(points, 0, "0123456789abcdef", 16), 1);
    EXPECT_EQ(FindArray(points)->items[0], "0123456789abcdef");
}

TEST_F(AddinKit, ScriptedAnswersGoOutInTurnThenTheComputedOnesAgain) {
    ScriptAnswer("ANGLE", 7);
    ScriptAnswer("ANGLE", 8);
    EXPECT_EQ(ANGLE(0, 0, 1, 1), 7);
    EXPECT_EQ(ANGLE(0, 0, 1, 1), 8);
    // With both scripted answers used up, the angle is worked out from the points, in degrees;
    // straight down gives 270, not -90.
    EXPECT_DOUBLE_EQ(ANGLE(0, 0, 1, 1), 45);
    EXPECT_DOUBLE_EQ(ANGLE(0, 0, 0, -1), 270);
    // Scripted calls are logged just like computed ones, hence four names.
    EXPECT_EQ(CallNames(), "ANGLE ANGLE ANGLE ANGLE");
}

TEST_F(AddinKit, DrawingCallsArePlacedByTheCurrentView) {
    // The doubles start at byte 2, off their natural alignment, so the record is filled by memcpy:
    // x at 2, y at 10, scale at 18, angle at 26.
    unsigned char view[166] = {};
    const double x = 100, y = 50, scale = 2, angle = 90;
    std::memcpy(view + 2, &x, 8);
    std::memcpy(view + 10, &y, 8);
    std::memcpy(view + 18, &scale, 8);
    std::memcpy(view + 26, &angle, 8);
    int number = 1;
    ASSERT_NE(CREATESHEETVIEW(view, &number), 0);
    EXPECT_EQ(GetCurrentViewScale(), 2);
    LINESEG(0, 0, 10, 0, 1);
    const GrObject& line = CurrentDrawing()->objects.back();
    EXPECT_EQ(line.kind, GrObject::Line);
    // (10, 0) scaled by 2 and turned a quarter: (0, 20) from the view's origin.
    EXPECT_NEAR(line.p1.x, 100, 1e-9);
    EXPECT_NEAR(line.p1.y, 50, 1e-9);
    EXPECT_NEAR(line.p2.x, 100, 1e-9);
    EXPECT_NEAR(line.p2.y, 70, 1e-9);
}

TEST_F(AddinKit, AnAngularDimensionDrawsItsArcBetweenItsAngles) {
    unsigned char record[116] = {};
    const double cx = 50, cy = 60, radius = 20, from = 30, to = 120;
    const int dir = 1;
    std::memcpy(record + 40, &cx, 8);
    std::memcpy(record + 48, &cy, 8);
    std::memcpy(record + 56, &radius, 8);
    std::memcpy(record + 64, &from, 8);
    std::memcpy(record + 72, &to, 8);
    std::memcpy(record + 80, &dir, 4);
    ANGDIMENSION(record);
    const GrObject* arc = nullptr;
    // Keeps the last arc found, as the dimension may add other kinds of object too; the pointer is
    // good only while the drawing's list is unchanged.
    for (const GrObject& o : CurrentDrawing()->objects)
        if (o.kind == GrObject::Arc) arc = &o;
    ASSERT_TRUE(arc);
    // The arc's ends: the centre plus the radius along 30 and 120 degrees.
    const double pi = std::acos(-1.0);
    // The record's angles are in degrees, the arc's in radians. At 30 degrees the end is (50 +
    // 17.32, 60 + 10), at 120 degrees (50 - 10, 60 + 17.32).
    EXPECT_NEAR(arc->p1.x + arc->radius * std::cos(arc->a1), 50 + 20 * std::sqrt(3.0) / 2, 1e-9);
    EXPECT_NEAR(arc->p1.y + arc->radius * std::sin(arc->a1), 70, 1e-9);
    EXPECT_NEAR(arc->p1.x + arc->radius * std::cos(arc->a2), 40, 1e-9);
    EXPECT_NEAR(arc->p1.y + arc->radius * std::sin(arc->a2), 60 + 20 * std::sqrt(3.0) / 2, 1e-9);
    // Sine and cosine would not notice a whole turn more; the difference does, and shows the sweep
    // is the quarter from 30 up to 120.
    EXPECT_NEAR(arc->a2 - arc->a1, pi / 2, 1e-12);
}

TEST_F(AddinKit, CallsWithoutADrawingAnswerZero) {
    // The reset leaves no current drawing, which the tests above draw into without making one.
    ResetAddinKit();
    EXPECT_EQ(LINESEG(0, 0, 1, 1, 1), 0);
    EXPECT_EQ(WhatIsDocument(), 0);
    EXPECT_EQ(SAVEDOCUMENT(0, 0), 0);
    EXPECT_EQ(GETLAYERREFERENCE(1), 0);
    EXPECT_EQ(CREATEITERATOR(124, 0), 0);
}

} // namespace
