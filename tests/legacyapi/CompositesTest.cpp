// Leaders, base marks, cut lines and form tolerances collected over several calls: what END_OBJ
// sends, in which order, and what an opening call does while another composite is pending.
#include "LegacyFixture.h"

#include <cmath>
#include <string>
#include <vector>

namespace legacytest {
namespace {

using Composites = LegacyTest;

// One item of a point array. The comparison is exact, which suits coordinates passed through
// unchanged; those worked out from an angle are compared with a tolerance instead.
struct Point {
    double x, y;
    bool operator==(const Point& p) const { return x == p.x && y == p.y; }
};

// An item is two doubles, x at byte 0 and y at byte 8. An unknown array and an empty one both give
// an empty vector. Arrays marked as deleted can still be read, so the tests look at them after
// END_OBJ.
std::vector<Point> PointsOf(int array) {
    std::vector<Point> out;
    if (const KitArray* a = FindArray(array))
        for (const std::string& item : a->items) out.push_back({At<double>(item, 0), At<double>(item, 8)});
    return out;
}

// Joins argument 2 of the calls in the order they were made, with a bar after each, so one
// comparison covers both the texts and their order.
std::string Texts(const std::vector<const KitCall*>& calls) {
    std::string out;
    for (const KitCall* c : calls) out += c->Bytes(2) + "|";
    return out;
}

TEST_F(Composites, LeaderKeepsEachBranchItsOwnPoint) {
    // Scripted answers are used up in call order: the three texts get the styles 40, 41 and 42,
    // and the third text's item is checked for 42 below.
    ScriptAnswer("TextStyle::GetTextStyle", 40);
    ScriptAnswer("TextStyle::GetTextStyle", 41);
    ScriptAnswer("TextStyle::GetTextStyle", 42);
    // After the kind, the point, a direction and the arrow code come four groups of three numbers
    // and a text. The last text is null, so three text items are made.
    SHELF(0, 10, 20, 1, 5, 5, 0.8f, 0, "1", 0, 0, 0, "2", 0, 0, 1, "Ф", 0, 0, 0, nullptr);
    // While a leader is pending a point is collected for it, not drawn, and the answer is 0.
    EXPECT_EQ(POINTOLD(30, 40), 0);
    EXPECT_EQ(POINTOLD(50, 60), 0);
    ScriptAnswer("LEADER", 8);
    EXPECT_EQ(END_OBJ(), 8);
    const auto arrays = CallsOf("CREATEARRAY");
    // The order of creation is what ties an array to its role: later checks pick the text items as
    // number 1 and the branches as number 3.
    ASSERT_EQ(arrays.size(), 4u);
    EXPECT_EQ(arrays[0]->Int(0), 2); // points, text items, lines, branches
    EXPECT_EQ(arrays[1]->Int(0), 3);
    EXPECT_EQ(arrays[2]->Int(0), 4);
    EXPECT_EQ(arrays[3]->Int(0), 7);
    const int points = int(arrays[0]->answer), texts = int(arrays[1]->answer), lines = int(arrays[2]->answer),
              branches = int(arrays[3]->answer);
    const std::string r = RecordOf("LEADER");
    const Golden golden = Golden(35)
                              .Put<double>(0, 10)
                              .Put<double>(8, 20)
                              .Put<uint8_t>(16, 2)
                              .Put<int32_t>(17, 1)
                              .Put<uint8_t>(21, 1)
                              .Put<uint8_t>(23, 1)
                              .Put<uint8_t>(24, 1)
                              .Put<uint8_t>(25, 1)
                              .Put<int32_t>(27, texts)
                              .Put<int32_t>(31, branches);
    // Arrow code 5 becomes 2 at byte 16 and 1 at byte 21. Bytes 23 to 25 mark the three texts
    // present; byte 26 belongs to the null one and is left out of the expected record.
    EXPECT_EQ(r, golden.bytes);
    // The first text has a height of its own: the long form; the others the short one, the
    // third with its flag.
    const auto styles = CallsOf("TextStyle::GetTextStyle");
    ASSERT_EQ(styles.size(), 3u);
    EXPECT_EQ(styles[0]->args.size(), 4u);
    EXPECT_EQ(styles[0]->Int(0), 6);
    EXPECT_EQ(styles[0]->Real(1), 5);
    // 0.8f is widened, not written as 0.8: the height passes through a float, and the two doubles
    // differ.
    EXPECT_EQ(styles[0]->Real(2), double(0.8f));
    EXPECT_EQ(std::vector<long long>({styles[1]->Int(0), styles[1]->Int(1)}), std::vector<long long>({0, 6}));
    EXPECT_EQ(std::vector<long long>({styles[2]->Int(0), styles[2]->Int(1)}), std::vector<long long>({1, 7}));
    // Two branches, each with its own point, though one point array was refilled for both.
    const KitArray* list = FindArray(branches);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->items.size(), 2u);
    // A branch item begins with the handle of its own point array, so reading it takes two steps.
    EXPECT_EQ(PointsOf(At<int32_t>(list->items[0], 0)), (std::vector<Point>{{30, 40}}));
    EXPECT_EQ(PointsOf(At<int32_t>(list->items[1], 0)), (std::vector<Point>{{50, 60}}));
    const KitArray* items = FindArray(texts);
    ASSERT_EQ(items->items.size(), 3u);
    // An item has its style number as 16 bits at byte 0 and the handle of its strings at byte 2.
    // The UTF-8 letter passed in arrives as the single code page 1251 byte D4.
    EXPECT_EQ(ArrayTexts(At<int32_t>(items->items[2], 2)), std::vector<std::string>{"\xD4"});
    EXPECT_EQ(At<int16_t>(items->items[2], 0), 42);
    // Everything made for the leader is gone after it was sent.
    for (int a : {points, texts, lines, branches}) EXPECT_TRUE(FindArray(a)->deleted) << a;
    // The point arrays inside the branches are separate from the four above and have to be deleted
    // as well.
    EXPECT_TRUE(FindArray(At<int32_t>(list->items[0], 0))->deleted);
}

TEST_F(Composites, LeaderKindsChooseTheirRecords) {
    // Where a kind's record has its fields: x is the offset of the point, with y 8 bytes further
    // on, and presence holds the offsets of the bytes that mark a written text. The number of
    // those offsets is also the number of styles expected.
    struct Case {
        int kind;
        const char* call;
        size_t size, x, arrow, textArray, branches;
        std::vector<size_t> presence;
    } cases[] = {
        {1, "BRANDLEADER", 36, 4, 20, 28, 32, {25, 26, 27}},
        {2, "MARKERLEADER", 32, 0, 16, 24, 28, {21, 22, 23}},
        {3, "LEADER", 35, 0, 16, 27, 31, {23, 24, 25, 26}},
        {9, "LEADER", 35, 0, 16, 27, 31, {23, 24, 25, 26}},
    };
    for (const Case& c : cases) {
        ClearCalls();
        SHELF(c.kind, 1, 2, -4, 8, 0, 0, 0, "a", 0, 0, 0, "b", 0, 0, 0, "c", 0, 0, 0, "d");
        END_OBJ();
        const std::string r = RecordOf(c.call);
        ASSERT_EQ(r.size(), c.size) << c.kind;
        Golden golden(c.size);
        // Arrow code 8 is stored as 4, the same translation that ArrowCodes tests for kind 0.
        golden.Put<double>(c.x, 1).Put<double>(c.x + 8, 2).Put<uint8_t>(c.arrow, 4);
        golden.Put<int32_t>(c.textArray, int(CallsOf("CREATEARRAY")[1]->answer));
        golden.Put<int32_t>(c.branches, int(CallsOf("CREATEARRAY")[3]->answer));
        for (size_t p : c.presence) golden.Put<uint8_t>(p, 1);
        if (c.kind == 1) golden.Put<int32_t>(0, -1).Put<int16_t>(21, -1);
        if (c.kind == 2) golden.Put<int16_t>(17, -1);
        if (c.kind == 3) golden.Put<uint8_t>(22, 1);
        // In LEADER records the direction argument -4 is reduced to its sign, -1 at byte 17. Kinds
        // 3 and 9 share the layout and differ in byte 22, which kind 3 sets.
        if (c.kind == 3 || c.kind == 9) golden.Put<int32_t>(17, -1);
        EXPECT_EQ(r, golden.bytes) << c.kind;
        // Kinds 1 and 2 leave out the second text; kind 2 writes its first with style 7.
        const auto styles = CallsOf("TextStyle::GetTextStyle");
        ASSERT_EQ(styles.size(), c.presence.size());
        // No text here has a height, so the short form is used and its second argument is the
        // style number.
        EXPECT_EQ(styles[0]->Int(1), c.kind == 2 ? 7 : 6);
    }
}

TEST_F(Composites, ArrowCodes) {
    // Code given, then the values expected at bytes 16 and 21. Codes 1, 5 and 9 share arrow 2 and
    // are told apart by byte 21 (0, 1 and 2); code 3 has no arrow and gives 0 in both.
    const int codes[][3] = {{1, 2, 0}, {4, 1, 0}, {5, 2, 1}, {7, 3, 0}, {8, 4, 0}, {9, 2, 2}, {3, 0, 0}, {0, 0, 0}};
    for (const auto& c : codes) {
        ClearCalls();
        SHELF(0, 0, 0, 1, c[0], 0, 0, 0, nullptr, 0, 0, 0, nullptr, 0, 0, 0, nullptr, 0, 0, 0, nullptr);
        END_OBJ();
        const std::string r = RecordOf("LEADER");
        EXPECT_EQ(At<uint8_t>(r, 16), c[1]) << c[0];
        EXPECT_EQ(At<uint8_t>(r, 21), c[2]) << c[0];
    }
}

// The pending leader is sent by the END_OBJ that matches its own SHELF. BASEOLD and CUT each add
// one level, so the first two END_OBJ calls only take those levels off and answer 0, and the third
// sends LEADER. What the two inner calls were given is dropped.
TEST_F(Composites, AnotherKindWhilePendingOnlyCounts) {
    SHELF(0, 1, 2, 1, 0, 0, 0, 0, "a", 0, 0, 0, nullptr, 0, 0, 0, nullptr, 0, 0, 0, nullptr);
    EXPECT_EQ(BASEOLD(5, 5, "Б"), 0);
    EXPECT_EQ(CUT(0, 0, 0, "А", 0, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(END_OBJ(), 0);
    EXPECT_EQ(END_OBJ(), 0);
    EXPECT_TRUE(CallsOf("LEADER").empty());
    END_OBJ();
    EXPECT_EQ(CallsOf("LEADER").size(), 1u);
    EXPECT_TRUE(CallsOf("BASE").empty());
    EXPECT_TRUE(CallsOf("CUTLINE").empty());
    // Nothing pending: END_OBJ closes the toolkit's own object.
    ClearCalls();
    // With no composite pending the call is passed straight on as ENDOBJ.
    END_OBJ();
    EXPECT_EQ(CallNames(), "ENDOBJ");
}

TEST_F(Composites, ASecondBaseReplacesThePendingOne) {
    ScriptAnswer("TextStyle::GetTextStyle", 80);
    EXPECT_NE(BASEOLD(1, 1, "А"), 0);
    ScriptAnswer("TextStyle::GetTextStyle", 81);
    // An opening call of the same kind starts afresh instead of adding a level, so one END_OBJ is
    // enough. The record holds style 81, the answer to this second call, and none of the first
    // base's values.
    EXPECT_NE(BASEOLD(10, 20, "Б"), 0);
    EXPECT_EQ(LINK_FORM(10, 90), 1);
    END_OBJ();
    const std::string r = RecordOf("BASE");
    // The second point moved 10 along 90 degrees.
    EXPECT_NEAR(At<double>(r, 18), 10, 1e-12);
    EXPECT_NEAR(At<double>(r, 26), 30, 1e-12);
    const Golden golden = Golden(85)
                              .Put<int16_t>(0, 81)
                              .Put<double>(2, 10)
                              .Put<double>(10, 20)
                              .Put<double>(18, At<double>(r, 18))
                              .Put<double>(26, At<double>(r, 26))
                              .Text(35, "\xC1");
    EXPECT_EQ(r, golden.bytes);
    const KitCall& move = *CallsOf("MOVEPOINT")[0];
    // LINK_FORM is given length then angle, while MOVEPOINT receives angle then length.
    EXPECT_EQ(move.Real(2), 90);
    EXPECT_EQ(move.Real(3), 10);
    // Nothing to extend any more.
    EXPECT_EQ(LINK_FORM(1, 1), 0);
    EXPECT_EQ(SUPPORT_FORM(1, 1, 1, 1), 0);
}

TEST_F(Composites, CutLineTakesThePointsGivenWhileItIsPending) {
    ScriptAnswer("TextStyle::GetTextStyle", 11);
    // 83 letters for a field that runs from byte 36 to byte 86: 49 letters fit with their closing
    // zero, which are the first three and 46 dashes.
    const std::string longText = "А-А" + std::string(80, '-');
    // None of the nines appears in the expected record; 1, 2, 3 and 4 do, and the 0 between them
    // sets byte 2 to 1.
    EXPECT_NE(CUT(9, 9, 9, longText.c_str(), 1, 2, 0, 3, 4, 9), 0);
    EXPECT_EQ(POINTOLD(5, 6), 0);
    EXPECT_EQ(POINTOLD(7, 8), 0);
    EXPECT_TRUE(CallsOf("POINT").empty());
    END_OBJ();
    const std::string r = RecordOf("CUTLINE");
    const int points = int(CallsOf("CREATEARRAY")[0]->answer);
    const Golden golden = Golden(90)
                              .Put<int16_t>(0, 11)
                              .Put<uint8_t>(2, 1)
                              .Put<double>(3, 1)
                              .Put<double>(11, 2)
                              .Put<double>(19, 3)
                              .Put<double>(27, 4)
                              .Text(36, "\xC0-\xC0" + std::string(46, '-'))
                              .Put<int32_t>(86, points);
    EXPECT_EQ(r, golden.bytes);
    EXPECT_EQ(PointsOf(points), (std::vector<Point>{{5, 6}, {7, 8}}));
    EXPECT_TRUE(FindArray(points)->deleted);
    // A positive a7 clears byte 2; with nothing pending a point is drawn.
    ClearCalls();
    CUT(0, 0, 0, "Б", 0, 0, 1, 0, 0, 0);
    END_OBJ();
    EXPECT_EQ(At<uint8_t>(RecordOf("CUTLINE"), 2), 0);
    ScriptAnswer("POINT", 12);
    // The same call that added to the cut line above now sends POINT and returns its answer.
    EXPECT_EQ(POINTOLD(1, 2), 12);
    EXPECT_EQ(CallsOf("POINT")[0]->Int(2), 0);
}

TEST_F(Composites, ToleranceSendsItsListsReversedWithoutTheLastPoint) {
    FORM(10, 20, 3, "0,01", nullptr, "А");
    // SUPPORT_FORM opens a list with its first point, and the LINK_FORM calls after it extend that
    // list from its latest point. The final two arguments end up beside the list's handle, here at
    // bytes 20 and 21.
    EXPECT_EQ(SUPPORT_FORM(1, 2, 2, 5), 1);
    EXPECT_EQ(LINK_FORM(10, 0), 1);
    EXPECT_EQ(LINK_FORM(10, 90), 1);
    EXPECT_EQ(SUPPORT_FORM(40, 50, 1, 6), 1);
    // The record has room for two lists, so a third is refused and the two pending ones stay as
    // they are.
    EXPECT_EQ(SUPPORT_FORM(0, 0, 1, 1), 0); // a third list
    ScriptAnswer("TOLERANCE", 17);
    EXPECT_EQ(END_OBJ(), 17);
    // Both moves happen while the lists are collected; the rest belongs to END_OBJ. List 1 gets
    // two items and list 2 none. The texts are written between TOLERANCE and ENDOBJ, and the
    // arrays are deleted after ENDOBJ.
    EXPECT_EQ(CallNames(), "MOVEPOINT MOVEPOINT CREATEARRAY ADDARRAYITEM ADDARRAYITEM CREATEARRAY TOLERANCE "
                           "COLUMNNUMBER OldTextLine COLUMNNUMBER OldTextLine ENDOBJ DELETEARRAY DELETEARRAY");
    const std::string r = RecordOf("TOLERANCE");
    const int first = int(CallsOf("CREATEARRAY")[0]->answer), second = int(CallsOf("CREATEARRAY")[1]->answer);
    const Golden golden = Golden(32)
                              .Put<double>(3, 10)
                              .Put<double>(11, 20)
                              .Put<uint8_t>(19, 3)
                              .Put<uint8_t>(20, 2)
                              .Put<uint8_t>(21, 5)
                              .Put<int32_t>(22, first)
                              .Put<uint8_t>(26, 1)
                              .Put<uint8_t>(27, 6)
                              .Put<int32_t>(28, second);
    EXPECT_EQ(r, golden.bytes);
    // List 1 was (1, 2), (11, 2), (11, 12): sent are the second and the first point.
    const std::vector<Point> sent = PointsOf(first);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_NEAR(sent[0].x, 11, 1e-12);
    EXPECT_NEAR(sent[0].y, 2, 1e-12);
    EXPECT_EQ(sent[1], (Point{1, 2}));
    // List 2 had a single point, which is also its last, so its array is sent empty.
    EXPECT_TRUE(PointsOf(second).empty());
    EXPECT_EQ(CallsOf("COLUMNNUMBER")[0]->Int(0), 1);
    // The null middle text is skipped without moving the others up: the third text keeps column 3.
    EXPECT_EQ(CallsOf("COLUMNNUMBER")[1]->Int(0), 3);
    EXPECT_EQ(Texts(CallsOf("OldTextLine")), "0,01|\xC0|");
    EXPECT_TRUE(CallsOf("OldTextLine")[0]->IsNull(0));
}

} // namespace
} // namespace legacytest
