#include "hostapi/win/SyVars.h"
#include "pagescope/DocChars.h"
#include "pagescope/PBMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

TEST(PBMap, BufferSizesAndBitNumbering) {
    PBMap map(1, 1);
    EXPECT_EQ(map.bytes, 1u);
    map.reset(8, 1);
    EXPECT_EQ(map.bytes, 2u);
    map.reset(3, 3);
    EXPECT_EQ(map.bytes, 2u);
    map.bits[1] = 0xFF;
    map.reset(1, 1); // keeps the larger buffer and clears all of it
    EXPECT_EQ(map.bytes, 2u);
    EXPECT_EQ(map.bits[1], 0);

    map.reset(3, 2);
    EXPECT_TRUE(map.set(2, 1, 5));
    EXPECT_EQ(map.bits[0], 1 << 5);
    EXPECT_TRUE(map.set(2, 1, 0));
    EXPECT_EQ(map.bits[0], 0);
    map.toggle(0, 1);
    EXPECT_EQ(map.bits[0], 1 << 3);
    map.toggle(0, 1);
    EXPECT_EQ(map.bits[0], 0);
    // Sheets outside the grid are refused rather than written past the buffer.
    EXPECT_FALSE(map.set(3, 0, 1));
    EXPECT_FALSE(map.toggle(0, 2));
    EXPECT_EQ(map.bits[0], 0);
}

TEST(PBMap, AssignmentKeepsTheCommonPart) {
    PBMap source(4, 3), target(2, 5);
    for (unsigned c = 0; c < 4; ++c)
        for (unsigned r = 0; r < 3; ++r) source.set(c, r, 1);
    target.set(1, 4, 1);
    target = source;
    EXPECT_EQ(target.cols, 2u);
    EXPECT_EQ(target.rows, 5u);
    for (unsigned c = 0; c < 2; ++c)
        for (unsigned r = 0; r < 5; ++r) EXPECT_EQ(target.isOff(c, r), r < 3) << c << "," << r;
}

class Doc : public GrDocument {
public:
    // A fragment by default: its sheets have no frames, so its objects alone make its extent.
    explicit Doc(int sheets, SysDocumentType type = sdt_Fragment) : GrDocument(type) {
        for (int i = 0; i < sheets; ++i) AddSheet(210, 297);
        name = "Plate";
    }
};

TEST(DocRecords, PlacedRectangleAndClipping) {
    MbRect bounds(0, 0, 420, 297);
    const MbRect clip(0, 0, 100, 50);
    DocChars record(nullptr, nullptr, 0, bounds, 0.5, &clip, false);
    EXPECT_FALSE(record.clipOn); // a clip window given is not yet switched on
    record.quarterTurns = 1;
    MbRect p = record.placedRect();
    EXPECT_DOUBLE_EQ(p.GetWidth(), 148.5);
    EXPECT_DOUBLE_EQ(p.GetHeight(), 210);
    record.setClipping(true, nullptr);
    p = record.placedRect();
    EXPECT_DOUBLE_EQ(p.GetWidth(), 25);
    EXPECT_DOUBLE_EQ(p.GetHeight(), 50);
}

TEST(DocRecords, CopiesNeverOwnAndAssignmentFreesWhatTheTargetOwned) {
    MbRect bounds(0, 0, 10, 10);
    MbRect area(1, 2, 3, 4);
    DocInfo owner(new Doc(1), nullptr, 2, bounds, 0.5, "A", &area, true, 3);
    owner.x = 7, owner.y = 8, owner.quarterTurns = 3, owner.clipOn = 1;
    // Copies by construction and by assignment: every field but the owning flag, a name of their own.
    DocInfo constructed(owner);
    DocInfo assigned;
    assigned = owner;
    DocChars plain(owner);
    for (const DocInfo* copy : {&constructed, &assigned}) {
        EXPECT_EQ(copy->doc, owner.doc);
        EXPECT_EQ(copy->sheet, 2);
        EXPECT_DOUBLE_EQ(copy->clip.x2, 3);
        EXPECT_DOUBLE_EQ(copy->x, 7);
        EXPECT_DOUBLE_EQ(copy->y, 8);
        EXPECT_DOUBLE_EQ(copy->scale, 0.5);
        EXPECT_EQ(copy->quarterTurns, 3);
        EXPECT_TRUE(copy->clipOn);
        EXPECT_FALSE(copy->ownsDoc);
        EXPECT_EQ(copy->firstSheet, 3);
        EXPECT_STREQ(copy->name, "A");
        EXPECT_NE(copy->name, owner.name);
    }
    EXPECT_FALSE(plain.ownsDoc);
    // Destroying the copies leaves the document and the name with the owner (ASan watches).
    constructed.destroy();
    assigned.destroy();
    plain.destroy();
    EXPECT_EQ(owner.doc->GetName(), "Plate");
    EXPECT_STREQ(owner.name, "A");
    // An owning record assigned another document gives its own back, not to the void.
    DocInfo other(new Doc(1), nullptr, 0, bounds, 1.0, nullptr, nullptr, true, 1);
    other = owner;
    EXPECT_EQ(other.doc, owner.doc);
    other.destroy();
    // The DocChars part alone leaves the name and first sheet.
    DocInfo named(nullptr, nullptr, 0, bounds, 1.0, "B", nullptr, false, 5);
    named = static_cast<const DocChars&>(owner);
    EXPECT_EQ(named.doc, owner.doc);
    EXPECT_STREQ(named.name, "B");
    EXPECT_EQ(named.firstSheet, 5);
    named.destroy();
    owner.destroy();
}

TEST(DocRecords, CornerCodesWithDeviceDots) {
    // 100 x 50 placed at (10, 20): corners UL (10, 70), LL (10, 20), UR (110, 70), LR (110, 20).
    MbRect bounds(0, 0, 100, 50);
    DocChars r(nullptr, nullptr, 0, bounds, 1.0, nullptr, false);
    r.x = 10, r.y = 20;
    const double oldX = SyVars::XDiskrete, oldY = SyVars::YDiskrete;
    SyVars::XDiskrete = 0.25, SyVars::YDiskrete = 0.5;
    const auto box = [](double cx, double cy, double h) { return MbRect(cx - h, cy - h, cx + h, cy + h); };
    const struct {
        MbRect box;
        int code;
        double dist;
    } cases[] = {
        // Each corner moved one dot inwards, measured from the box centre.
        {box(12, 68, 4), 0, std::hypot(12 - 10.25, 68 - 69.5)},
        {box(9, 21, 4), 1, std::hypot(9 - 10.25, 21 - 20.5)},
        {box(109, 71, 4), 2, std::hypot(109 - 109.75, 71 - 69.5)},
        {box(111, 19, 4), 3, std::hypot(111 - 109.75, 19 - 20.5)},
        // The centre straight above the corner moved inwards: the vertical distance alone.
        {box(10.25, 72, 4), 0, 2.5},
        {box(60, 45, 4), 5, 0},      // wholly on the body
        {box(200, 45, 4), 4, 1e300}, // apart
        {box(10, 45, 4), 5, 0},      // across the left edge, centre on the edge
        {box(8, 45, 4), 4, 1e300},   // across the left edge, centre off the document
        {box(111, 45, 4), 4, 1e300}, // across the right edge, centre off
        {box(109, 45, 4), 5, 0},     // across the right edge, centre on
        {box(60, 69, 4), 5, 0},      // across the top edge, centre below it
        {box(60, 71, 4), 4, 1e300},  // across the top edge, centre above it
        {MbRect(0, 0, 200, 100), 0, std::hypot(100 - 10.25, 50 - 69.5)}, // around: the upper left first
    };
    for (const auto& c : cases) {
        double dist = -1;
        SCOPED_TRACE(std::to_string(c.box.x1) + "," + std::to_string(c.box.y1));
        EXPECT_EQ(r.getCornerCode(c.box, dist), c.code);
        EXPECT_NEAR(dist, c.dist, 1e-9);
    }
    SyVars::XDiskrete = oldX, SyVars::YDiskrete = oldY;
}

TEST(DocRecords, NamesAndFullNames) {
    MbRect bounds(0, 0, 10, 10);
    DocInfo none(nullptr, nullptr, 0, bounds, 1.0, nullptr, nullptr, false, 1);
    EXPECT_STREQ(none.name, "");
    DocInfo empty; // neither name nor document
    DocInfo copy(empty);
    EXPECT_STREQ(copy.name, "");
    Doc three(3), one(1);
    DocInfo second(&three, nullptr, 1, bounds, 1.0, nullptr, nullptr, false, 1);
    char* full = second.fullName();
    EXPECT_STREQ(full, "Plate (\xEB\xE8\xF1\xF2 2)");
    delete[] full;
    DocInfo single(&one, nullptr, 0, bounds, 1.0, "Own", nullptr, false, 1);
    full = single.fullName();
    EXPECT_STREQ(full, "Own");
    delete[] full;
    for (DocInfo* r : {&none, &copy, &second, &single}) r->destroy();
}

TEST(DocRecords, GraphicBoundsFollowTheFilter) {
    Doc doc(1);
    GrObject line;
    line.p1 = {10, 10}, line.p2 = {50, 20};
    doc.objects.push_back(line);
    MbRect bounds;
    DocChars record(&doc, nullptr, 0, bounds, 1.0, nullptr, false);
    record.calcGab(nullptr, 0, 1.0);
    EXPECT_DOUBLE_EQ(record.bounds.x2, 50);
    GrFilter noLines;
    noLines.EnableType(2, false);
    record.calcGab(&noLines, 0, 1.0);
    EXPECT_DOUBLE_EQ(record.bounds.x2, 210); // nothing passes: the stored extent
}

TEST(DocRecords, ADrawingsFramesCountAsItsObjects) {
    // An A3 sheet (420 x 297) with one short line: the outer frame is the sheet, the inner one
    // keeps a 20 mm margin on the left and 5 mm elsewhere, the title block stands at the lower
    // right; each is let through by its own switch of the filter.
    Doc doc(1, sdt_Drawing);
    doc.sheets[0].width = 420;
    GrObject line;
    line.p1 = {100, 100}, line.p2 = {110, 100};
    doc.objects.push_back(line);
    GrFilter inner, stamp, none;
    for (GrFilter* f : {&inner, &stamp, &none}) {
        f->SetSwitch(GrFilter::OutsideFrame, false);
        f->SetSwitch(GrFilter::InsideFrame, false);
        f->SetSwitch(GrFilter::Stamp, false);
    }
    inner.SetSwitch(GrFilter::InsideFrame, true);
    stamp.SetSwitch(GrFilter::Stamp, true);
    const struct {
        GrFilter* filter;
        MbRect expected;
    } cases[] = {
        {nullptr, MbRect(0, 0, 420, 297)},
        {&inner, MbRect(20, 5, 415, 292)},
        {&stamp, MbRect(100, 5, 415, 100)},
        {&none, MbRect(100, 100, 110, 100)},
    };
    for (const auto& c : cases) {
        MbRect start;
        DocChars record(&doc, nullptr, 0, start, 1.0, nullptr, false);
        record.calcGab(c.filter, 0, 1.0);
        EXPECT_DOUBLE_EQ(record.bounds.x1, c.expected.x1);
        EXPECT_DOUBLE_EQ(record.bounds.y1, c.expected.y1);
        EXPECT_DOUBLE_EQ(record.bounds.x2, c.expected.x2);
        EXPECT_DOUBLE_EQ(record.bounds.y2, c.expected.y2);
    }
}

TEST(DocRecords, SheetRecordsTakeTheirOwnSheetsObjects) {
    // Two sheets side by side: sheet 0 at x 0-210, sheet 1 at x 210-420, each with its own lines.
    Doc doc(2);
    const struct {
        int sheet;
        MbCartPoint p1, p2;
    } lines[] = {{0, {10, 20}, {60, 80}}, {0, {30, 5}, {40, 90}}, {1, {250, 100}, {400, 150}}};
    for (const auto& l : lines) {
        GrObject line;
        line.sheet = l.sheet, line.p1 = l.p1, line.p2 = l.p2;
        doc.objects.push_back(line);
    }
    GrFilter noLines;
    noLines.EnableType(2, false);
    const struct {
        int sheet;
        GrFilter* filter;
        MbRect expected;
    } cases[] = {
        {0, nullptr, MbRect(10, 5, 60, 90)},
        {1, nullptr, MbRect(250, 100, 400, 150)},
        {0, &noLines, MbRect(0, 0, 210, 297)},   // nothing passes: the sheet itself
        {1, &noLines, MbRect(210, 0, 420, 297)},
    };
    for (const auto& c : cases) {
        MbRect start = doc.SheetRect(c.sheet);
        DocChars record(&doc, nullptr, c.sheet, start, 1.0, nullptr, false);
        record.calcGab(c.filter, 0, 1.0);
        SCOPED_TRACE("sheet " + std::to_string(c.sheet) + (c.filter ? " filtered" : ""));
        EXPECT_DOUBLE_EQ(record.bounds.x1, c.expected.x1);
        EXPECT_DOUBLE_EQ(record.bounds.y1, c.expected.y1);
        EXPECT_DOUBLE_EQ(record.bounds.x2, c.expected.x2);
        EXPECT_DOUBLE_EQ(record.bounds.y2, c.expected.y2);
    }
}

} // namespace
