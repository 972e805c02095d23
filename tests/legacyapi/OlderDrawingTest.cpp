// Documents, views, layers, lines, texts, styles, geometric constructions, roughness marks, view
// pointers and string helpers of the older interface, judged by the records and arguments that
// reach the toolkit and by closed-form geometry.
#include "LegacyFixture.h"

#include "hostapi/platform/ResourceModule.h"

#include <cmath>
#include <memory>
#include <vector>

namespace legacytest {
namespace {

using Drawing = LegacyTest;

TEST_F(Drawing, TheModuleObjectIsNamedLibOldDLL) { EXPECT_NE(FindResourceModule("LibOldDLL"), nullptr); }

// The cut falls at the first dot after the last folder separator, so "part.old.frw" loses both
// endings. Slash and backslash both count as separators, and a name with no dot simply gains
// ".cdw".
TEST_F(Drawing, CreateLeafGivesTheFileItsDrawingExtensionInPlace) {
    struct Case {
        const char* name;
        const char* expected;
    } cases[] = {
        {"part.old.frw", "part.cdw"},
        {"part", "part.cdw"},
        {"part.", "part.cdw"},
        // The cut is made in the file's own name: dots of folders stay.
        {"/tmp/v1.2/part.old.frw", "/tmp/v1.2/part.cdw"},
        {"./part", "./part.cdw"},
        {"..\\rel.d\\part.frw", "..\\rel.d\\part.cdw"},
    };
    for (const Case& c : cases) {
        ClearCalls();
        // Exactly the name's length plus the four characters promised: anything beyond would be
        // a write out of bounds.
        const size_t n = std::strlen(c.name) + 5;
        // For "part" this allocates 9 bytes, which "part.cdw" and its terminator fill exactly. The
        // heap block leaves no slack that could hide a longer write from a memory checker.
        std::unique_ptr<char[]> buffer(new char[n]);
        std::memcpy(buffer.get(), c.name, std::strlen(c.name) + 1);
        EXPECT_EQ(CREATE_LEAF(buffer.get(), 1, 2, 3, 4, "t"), 1) << c.name;
        EXPECT_STREQ(buffer.get(), c.expected);
        // The record must carry the rewritten name, not the one passed in, so the extension has to
        // be changed before the toolkit call.
        EXPECT_EQ(TextAt(RecordOf("CREATEDOCUMENT"), 2), c.expected);
    }
}

// The golden record is zero-filled and compared whole, so this also pins every byte that no field
// claims. A field that moves or widens shows up even when its own value is right.
TEST_F(Drawing, CreateLeafRecordHoldsItsFieldsAtTheirOffsets) {
    char name[64] = "shaft.frw";
    const std::string longText(200, 'x');
    // The three small arguments have bits above their low byte on purpose: 0x101, 0x202 and 0x303
    // must arrive as 1, 2 and 3 in single bytes, while 0x12345678 must survive whole. The
    // 200-character title is cut to 127, so byte 257 + 127 = 384 stays zero and ends the string.
    ASSERT_EQ(CREATE_LEAF(name, 0x101, 0x202, 0x12345678, 0x303, longText.c_str()), 1);
    const Golden golden = Golden(788)
                              .Put<uint8_t>(1, 1)
                              .Text(2, "shaft.cdw")
                              .Text(257, std::string(127, 'x'))
                              .Put<int32_t>(768, 0x12345678)
                              .Put<uint8_t>(772, 0x01)
                              .Put<uint8_t>(773, 0x02)
                              .Put<uint8_t>(774, 0x03);
    EXPECT_EQ(RecordOf("CREATEDOCUMENT"), golden.bytes);
    // A Russian title stays in code page 1251 bytes.
    char second[64] = "вал.frw";
    ClearCalls();
    CREATE_LEAF(second, 0, 0, 4, 0, "Вал");
    const std::string record = RecordOf("CREATEDOCUMENT");
    // The length is given explicitly because the literal contains a zero byte that would otherwise
    // end it. Comparing four bytes proves the three letters and their terminator.
    EXPECT_EQ(record.substr(257, 4), std::string("\xC2\xE0\xEB\0", 4));
    EXPECT_EQ(record.substr(2, 8), std::string("\xE2\xE0\xEB.cdw\0", 8));
}

// A null or empty name is refused before any toolkit call. After that the toolkit's answer is
// reduced to 0 or 1: a document reference of 77 comes back as 1, not 77. A null title is accepted.
TEST_F(Drawing, CreateLeafAnswersOnlyForANameAndForTheToolkitsDocument) {
    char empty[8] = "";
    EXPECT_EQ(CREATE_LEAF(nullptr, 0, 0, 0, 0, nullptr), 0);
    EXPECT_EQ(CREATE_LEAF(empty, 0, 0, 0, 0, nullptr), 0);
    EXPECT_EQ(CallNames(), "");
    char name[16] = "a";
    ScriptAnswer("CREATEDOCUMENT", 0);
    EXPECT_EQ(CREATE_LEAF(name, 0, 0, 0, 0, nullptr), 0);
    char other[16] = "b";
    ScriptAnswer("CREATEDOCUMENT", 77);
    EXPECT_EQ(CREATE_LEAF(other, 0, 0, 0, 0, nullptr), 1);
}

// The record's order differs from the argument order: the last real, the scale 0.4, goes to offset
// 18, ahead of the 30.0 at offset 26. The view number is not in the record but travels as the
// call's second argument.
TEST_F(Drawing, CreateViewWidensItsRealsIntoTheSheetViewRecord) {
    ASSERT_EQ(CREATE_VIEW(3, 0.1f, 20.5f, 30.0f, 0.4f, "Вид А"), 1);
    const auto call = CallsOf("CREATESHEETVIEW");
    ASSERT_EQ(call.size(), 1u);
    EXPECT_EQ(call[0]->Int(1), 3);
    // The expected values are written as double(0.1f) and double(0.4f) because a float widened to
    // double is not the double 0.1 or 0.4. The comparison is bytewise, so plain literals would
    // fail.
    const Golden golden = Golden(166)
                              .Put<double>(2, double(0.1f))
                              .Put<double>(10, 20.5)
                              .Put<double>(18, double(0.4f))
                              .Put<double>(26, 30.0)
                              .Text(38, "\xC2\xE8\xE4 \xC0");
    EXPECT_EQ(call[0]->Bytes(0), golden.bytes);
    // The view's scale is what dimensions then ask for.
    EXPECT_DOUBLE_EQ(GetCurrentViewScale(), double(0.4f));
}

// Zero and negative answers from saving both stop the close and are returned unchanged, which
// keeps an unsaved document open. Once saving succeeds, the result is the closing call's own
// answer, here 9.
TEST_F(Drawing, CloseLeafClosesOnlyASavedDocument) {
    ScriptAnswer("SAVEDOCUMENT", 0);
    EXPECT_EQ(CLOSE_LEAF(), 0);
    EXPECT_EQ(CallNames(), "SAVEDOCUMENT");
    ClearCalls();
    ScriptAnswer("SAVEDOCUMENT", -3);
    EXPECT_EQ(CLOSE_LEAF(), -3);
    ClearCalls();
    ScriptAnswer("SAVEDOCUMENT", 1);
    ScriptAnswer("CLOSEDOCUMENT", 9);
    EXPECT_EQ(CLOSE_LEAF(), 9);
    EXPECT_EQ(CallNames(), "SAVEDOCUMENT CLOSEDOCUMENT");
    EXPECT_EQ(CallsOf("SAVEDOCUMENT")[0]->Int(0), 0);
    EXPECT_EQ(CallsOf("CLOSEDOCUMENT")[0]->Int(0), 0);
}

// Each pair is the older state and the value expected at offset 0 of the layer record: 0 becomes
// 2, 2 becomes 1, and the other values tried, a negative one included, become 3.
TEST_F(Drawing, SetAttrLayerMapsTheOlderStates) {
    const int cases[][2] = {{0, 2}, {2, 1}, {1, 3}, {3, 3}, {-5, 3}};
    for (const auto& c : cases) {
        ClearCalls();
        EXPECT_EQ(SETATTRLAYER(7, c[0], "Оси"), 1);
        EXPECT_EQ(CallNames(), "GETLAYERREFERENCE GETOBJPARAM SETOBJPARAM");
        const KitCall& set = *CallsOf("SETOBJPARAM")[0];
        EXPECT_EQ(set.Int(2), 134);
        EXPECT_EQ(set.Int(3), -1);
        EXPECT_EQ(set.Bytes(1), Golden(134).Put<int16_t>(0, int16_t(c[1])).Text(6, "\xCE\xF1\xE8").bytes) << c[0];
        // The parameters are read and written back through one reference, so the state change has
        // to land on the same layer that was read.
        EXPECT_EQ(CallsOf("GETOBJPARAM")[0]->Int(0), set.Int(0));
    }
    // A zero layer reference ends the call at once with 0. Neither the read nor the write may run
    // without a layer.
    ClearCalls();
    ScriptAnswer("GETLAYERREFERENCE", 0);
    EXPECT_EQ(SETATTRLAYER(7, 0, "x"), 0);
    EXPECT_EQ(CallNames(), "GETLAYERREFERENCE");
}

// Only the low 16 bits of the style count, so 0x10006 behaves as 6. The second point serves only
// to give the direction: the toolkit receives the first point and an angle in degrees.
TEST_F(Drawing, LineOldStyleSixIsAnUnboundedLineTowardsTheSecondPoint) {
    for (int style : {6, 0x10006}) {
        ClearCalls();
        LINEOLD(1, 2, 1 + 3, 2 + std::sqrt(27.0), style);
        EXPECT_EQ(CallNames(), "ANGLE LINE");
        const KitCall& line = *CallsOf("LINE")[0];
        EXPECT_EQ(line.Real(0), 1);
        EXPECT_EQ(line.Real(1), 2);
        EXPECT_NEAR(line.Real(2), 60, 1e-9); // tan 60 = sqrt(27) / 3
    }
    // Other styles draw a bounded segment with both points passed through, and the caller gets the
    // toolkit's object reference back, here 41.
    ClearCalls();
    ScriptAnswer("LINESEG", 41);
    EXPECT_EQ(LINEOLD(1, 2, 3, 4, 2), 41);
    const KitCall& seg = *CallsOf("LINESEG")[0];
    EXPECT_EQ(CallNames(), "LINESEG");
    EXPECT_EQ(std::vector<double>({seg.Real(0), seg.Real(1), seg.Real(2), seg.Real(3)}),
              std::vector<double>({1, 2, 3, 4}));
    EXPECT_EQ(seg.Int(4), 2);
}

// Upright means 90 degrees within a small tolerance: 90.0005 still gives 128, while 89.99 is
// already sloped and gives 64. An exact comparison would misjudge slopes that carry float
// rounding.
TEST_F(Drawing, TextOldPassesTheUprightOrSlopedCodeInPlaceOfTheSlope) {
    const std::pair<float, int> cases[] = {{90.0f, 128}, {90.5f, 64}, {90.0005f, 128}, {89.99f, 64}, {0, 64}};
    for (const auto& [slope, flags] : cases) {
        ClearCalls();
        TEXTOLD(1.1f, 2, 3.5f, 1, 45, slope, "Сталь");
        const KitCall& text = *CallsOf("TEXT")[0];
        ASSERT_EQ(text.args.size(), 7u);
        EXPECT_EQ(text.Real(0), double(1.1f));
        EXPECT_EQ(text.Real(2), 3.5);
        EXPECT_EQ(text.Real(4), 45);
        EXPECT_EQ(text.Int(5), flags) << slope;
        EXPECT_EQ(text.Bytes(6), "\xD1\xF2\xE0\xEB\xFC");
    }
}

// The spline's style is also taken from its low 16 bits, 0x10002 giving 2, and its other two
// arguments are dropped: the toolkit call has just two.
TEST_F(Drawing, SplineTableAndTextStylePassTheirArguments) {
    SPLINE(0x10002, 5, 6);
    EXPECT_EQ(CallsOf("BEZIER")[0]->Int(0), 0);
    EXPECT_EQ(CallsOf("BEZIER")[0]->Int(1), 2);
    EXPECT_EQ(CallsOf("BEZIER")[0]->args.size(), 2u);
    END_OBJ();
    TABLEOLD();
    EXPECT_EQ(CallNames(), "BEZIER ENDOBJ TABLE");
    // The same tolerance around 90 applies here, but the result is a plain flag: 0 for upright and
    // 1 for sloped in either direction.
    for (const auto& [slope, flag] : {std::pair<float, int>{90, 0}, {90.0005f, 0}, {91, 1}, {75, 1}}) {
        ClearCalls();
        SETTEXTSTYLE(200, 5, 7.5f, 0.8f, slope);
        const KitCall& set = *CallsOf("TextStyle::SetTextStyle")[0];
        EXPECT_EQ(set.Int(0), 200);
        EXPECT_EQ(set.Int(1), 5);
        EXPECT_EQ(set.Real(2), 7.5);
        EXPECT_EQ(set.Real(3), double(0.8f));
        EXPECT_EQ(set.Int(4), flag) << slope;
    }
}

// The older calls describe lines and arcs by points, while the toolkit wants a point with an
// angle, or a start and an end angle. Each case therefore checks both the angles handed over and
// the crossings that come back.
TEST_F(Drawing, ConstructionsTurnPointsIntoAnglesAndFindTheCrossings) {
    int count = -1;
    double xs[4] = {}, ys[4] = {};
    // Lines y = 0 and x = 5 cross at (5, 0).
    EXPECT_EQ(CUTLL(0, 0, 10, 0, 5, -5, 5, 5, &count, xs, ys), 1);
    EXPECT_EQ(count, 1);
    EXPECT_NEAR(xs[0], 5, 1e-12);
    EXPECT_NEAR(ys[0], 0, 1e-12);
    const KitCall& ll = *CallsOf("INTERSECTLINLIN")[0];
    EXPECT_EQ(ll.Real(2), 0);
    EXPECT_EQ(ll.Real(5), 90);
    // The caller's own count pointer reaches the toolkit, so the count is written straight into
    // the caller's variable.
    EXPECT_EQ(ll.Int(6), reinterpret_cast<long long>(&count));
    // A circle of radius 5 and the line y = 3 meet at x = -4 and 4.
    ClearCalls();
    EXPECT_EQ(CUTCIRL(0, 0, 5, -10, 3, 10, 3, &count, xs, ys), 2);
    // The toolkit may list the two crossings in either order, so only the size of the first x and
    // the zero sum of both are checked: sqrt(25 - 9) = 4.
    EXPECT_NEAR(std::fabs(xs[0]), 4, 1e-12);
    EXPECT_NEAR(xs[0] + xs[1], 0, 1e-12);
    EXPECT_NEAR(ys[1], 3, 1e-12);
    // An arc from (5, 0) to (-5, 0): counter-clockwise it is the upper half and meets y = 3
    // twice, clockwise the lower half and never.
    ClearCalls();
    EXPECT_EQ(CUTLINARC(-10, 3, 10, 3, 0, 0, 5, 5, 0, -5, 0, 1, &count, xs, ys), 2);
    const KitCall& la = *CallsOf("INTERSECTLINSARC")[0];
    EXPECT_EQ(la.Real(7), 0);
    EXPECT_EQ(la.Real(8), 180);
    EXPECT_EQ(CUTLINARC(-10, 3, 10, 3, 0, 0, 5, 5, 0, -5, 0, 0x1FFFF, &count, xs, ys), 0); // dir -1
    // The direction is read as a signed 16-bit value, so the low word 0xFFFF of 0x1FFFF means -1.
    // Index 1 is used because the calls were not cleared after the counter-clockwise case.
    EXPECT_EQ(CallsOf("INTERSECTLINSARC")[1]->Int(9), -1);
    // Two arcs: the quarter from (10, 0) to (0, 10) about the origin and the circle of radius 10
    // about (10, 10) meet at (10, 0) and (0, 10).
    ClearCalls();
    EXPECT_EQ(CUTARCARC(0, 0, 10, 10, 0, 0, 10, 1, 10, 10, 10, 0, 10, 10, 0, 1, &count, xs, ys), 2);
    const KitCall& aa = *CallsOf("INTERSECTARCARC")[0];
    EXPECT_EQ(std::vector<double>({aa.Real(3), aa.Real(4), aa.Real(9), aa.Real(10)}),
              std::vector<double>({0, 90, 180, 270}));
    // These two checks accept either order of the points: a zero product puts the point on an
    // axis, and the sum of 10 then leaves only (10, 0) or (0, 10).
    EXPECT_NEAR(xs[0] * ys[0], 0, 1e-9);
    EXPECT_NEAR(xs[0] + ys[0], 10, 1e-9);
    // The quarter about (10, 10) away from the origin misses the circle about the origin.
    EXPECT_EQ(CUTCIRARC(0, 0, 10, 10, 10, 10, 20, 10, 10, 20, 1, &count, xs, ys), 0);
    EXPECT_EQ(CUTCIRARC(0, 0, 10, 10, 10, 10, 0, 10, 10, 0, 1, &count, xs, ys), 2);
    // Circles of radius 1 touching the lines y = 0 and x = 0: four centres (+-1, +-1).
    ClearCalls();
    EXPECT_EQ(CONLINLIN(0, 0, 1, 0, 0, 0, 0, 1, 1, xs, ys), 4);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(std::fabs(xs[i]) + std::fabs(ys[i]), 2, 1e-12);
    // Two circles of radius 1 four apart: two outer and two inner tangents.
    double lines[16] = {};
    count = 0;
    EXPECT_EQ(TANCIRCIR(0, 0, 1, 4, 0, 1, &count, lines), 4);
    EXPECT_EQ(count, 4);
    // This also pins that an outer tangent comes first. An inner one would touch the first circle
    // at x = (1 + 1) / 4 = 0.5, so at |y| = sqrt(0.75), about 0.866.
    EXPECT_NEAR(std::fabs(lines[1]), 1, 1e-12); // an outer tangent touches at (0, +-1)
    // Circles of radius 1 touching y = 0 and the circle of radius 5: centres on y = +-1 at
    // distance 6 or 4 from the origin, eight of them.
    double cx[8] = {}, cy[8] = {};
    // The eight come from two sides of the line, two distances and two signs of x: sqrt(36 - 1)
    // for the outer circles and sqrt(16 - 1) for the inner ones. Both output arrays need room for
    // all eight.
    EXPECT_EQ(CONLINCIR(0, 0, 5, -10, 0, 10, 0, 1, cx, cy), 8);
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(std::fabs(cy[i]), 1, 1e-12);
    EXPECT_EQ(DISPNTL(3, 4, 0, 0, 10, 0), 4);
    // The nearest point of the upper half circle to (0, 9) is (0, 5), which gives 9 - 5 = 4.
    EXPECT_EQ(DISPNTARC(0, 9, 0, 0, 5, 5, 0, -5, 0, 1), 4);
    EXPECT_EQ(CallsOf("ZXDISTANCEPNTARC")[0]->Real(6), 180);
}

TEST_F(Drawing, RoughOldSetsItsKindBytesAndTextItems) {
    // Each row holds the kind and the bytes expected at offsets 2 and 3. Kinds 4 to 6 set the
    // second byte, and kinds outside 1 to 6 leave both at zero.
    const int bytes[][3] = {{1, 1, 0}, {2, 2, 0}, {3, 0, 0}, {4, 0, 1}, {5, 1, 1}, {6, 2, 1}, {0, 0, 0}, {7, 0, 0}};
    for (const auto& c : bytes) {
        ClearCalls();
        ROUGHOLD(10, 20, 30, c[0], nullptr, nullptr, nullptr);
        const std::string r = RecordOf("ROUGH");
        EXPECT_EQ(At<uint8_t>(r, 2), c[1]) << c[0];
        EXPECT_EQ(At<uint8_t>(r, 3), c[2]) << c[0];
    }
    ClearCalls();
    // Scripted answers are used up in call order, so 21 goes to the first text and 23 to the next
    // one that is not empty.
    ScriptAnswer("TextStyle::GetTextStyle", 21);
    ScriptAnswer("TextStyle::GetTextStyle", 23);
    ROUGHOLD(1.5f, 2.25f, 0.1f, 5, "Ra 3,2", "", "Полировать");
    // The empty second text asks for no style and adds no item. The line array is created once,
    // then cleared and refilled for each text that remains.
    EXPECT_EQ(CallNames(), "CREATEARRAY GETSTYLEPARAM CREATEARRAY TextStyle::GetTextStyle CLEARARRAY OldTextLine "
                           "ADDARRAYITEM TextStyle::GetTextStyle CLEARARRAY OldTextLine ADDARRAYITEM ROUGH");
    // The text array's handle is known only at run time, so it is taken from the recorded answer
    // and then expected at offset 32 of the roughness record.
    const int texts = int(CallsOf("CREATEARRAY")[0]->answer);
    const Golden golden = Golden(52)
                              .Put<int16_t>(0, -1)
                              .Put<uint8_t>(2, 1)
                              .Put<uint8_t>(3, 1)
                              .Put<double>(4, 1.5)
                              .Put<double>(12, 2.25)
                              .Put<double>(20, double(0.1f))
                              .Put<uint8_t>(28, 1)
                              .Put<uint8_t>(30, 1)
                              .Put<int32_t>(32, texts);
    EXPECT_EQ(RecordOf("ROUGH"), golden.bytes);
    const auto style = CallsOf("TextStyle::GetTextStyle");
    EXPECT_EQ(style[0]->Int(0), 0); // flag 0 for the first text, 2 for the third
    EXPECT_EQ(style[1]->Int(0), 2);
    EXPECT_EQ(style[1]->Int(1), 4);
    EXPECT_EQ(CallsOf("GETSTYLEPARAM")[0]->Int(0), 3);
    EXPECT_EQ(CallsOf("GETSTYLEPARAM")[0]->Int(1), 4);
    EXPECT_EQ(CallsOf("GETSTYLEPARAM")[0]->Int(3), 328);
    // Each item keeps its own line although the call refills one line array.
    const KitArray* items = FindArray(texts);
    ASSERT_TRUE(items);
    ASSERT_EQ(items->items.size(), 2u);
    EXPECT_EQ(At<int16_t>(items->items[0], 0), 21);
    EXPECT_EQ(At<int16_t>(items->items[1], 0), 23);
    EXPECT_EQ(ArrayTexts(At<int32_t>(items->items[0], 2)), std::vector<std::string>{"Ra 3,2"});
    EXPECT_EQ(ArrayTexts(At<int32_t>(items->items[1], 2)),
              std::vector<std::string>{"\xCF\xEE\xEB\xE8\xF0\xEE\xE2\xE0\xF2\xFC"});
    // The item parameters carry the style, the line array and the style's own parameters.
    const std::string params = CallsOf("OldTextLine")[0]->Bytes(0);
    EXPECT_EQ(At<int16_t>(params, 0), 21);
    EXPECT_EQ(At<int32_t>(params, 2), int(CallsOf("CREATEARRAY")[1]->answer));
    // The style's parameters follow the 2-byte style number and the 4-byte array handle, hence
    // offset 2 + 4 = 6.
    EXPECT_EQ(At<double>(params, 6), 3.5);
}

TEST_F(Drawing, SpecialRoughnessAndViewPointerRecords) {
    ScriptAnswer("TextStyle::GetTextStyle", 513);
    SROUGH(3, 1, "Ra 6,3");
    EXPECT_EQ(RecordOf("ZXSPECROUGH"),
              Golden(132).Put<int16_t>(0, 513).Put<uint8_t>(2, 2).Put<uint8_t>(3, 1).Text(4, "Ra 6,3").bytes);
    EXPECT_EQ(CallsOf("TextStyle::GetTextStyle")[0]->Int(1), 13);
    ScriptAnswer("TextStyle::GetTextStyle", 7);
    const std::string longText(60, 'A');
    // Six numbers become doubles at offsets 2, 10 and so on up to 42. The 60-character text is cut
    // to 49, filling bytes 51 to 99, so the last byte of the 101 stays zero as its terminator.
    WPOINTER(1, 2, 3, 4, 5, 6.5f, 7, 8, 9, longText.c_str());
    Golden pointer(101);
    pointer.Put<int16_t>(0, 7);
    for (int i = 0; i < 6; ++i) pointer.Put<double>(2 + 8 * size_t(i), i == 5 ? 6.5 : i + 1);
    pointer.Text(51, std::string(49, 'A'));
    EXPECT_EQ(RecordOf("VIEWPOINTER"), pointer.bytes);
    EXPECT_EQ(CallsOf("TextStyle::GetTextStyle")[1]->Int(1), 12);
}

// Positions count from zero. An insertion is valid from 0 up to the length, where it appends;
// outside that range the string must stay as it was.
TEST_F(Drawing, StringHelpersStayInsideTheirStrings) {
    EXPECT_EQ(STRPOS("part.old.frw", "."), 4);
    EXPECT_EQ(STRPOS("part", "."), -1);
    EXPECT_EQ(STRPOS("abcabc", "ca"), 2);
    struct Ins {
        const char* dst;
        int pos;
        const char* src;
        const char* expected;
    } inserts[] = {
        {"abef", 2, "cd", "abcdef"}, {"abc", 0, "x", "xabc"}, {"abc", 3, "d", "abcd"},
        {"abc", 4, "d", "abc"},     {"abc", -1, "d", "abc"}, {"abc", 1000000, "d", "abc"},
    };
    for (const Ins& c : inserts) {
        char buffer[16] = {};
        std::strcpy(buffer, c.dst);
        STRINS(buffer, c.pos, c.src);
        EXPECT_STREQ(buffer, c.expected) << c.pos;
    }
    struct Del {
        int pos, count;
        const char* expected;
    } deletes[] = {{2, 10, "ab"}, {6, 1, "abcdef"}, {1, 2, "adef"}, {0, 0, "abcdef"},
                   {-1, 2, "abcdef"}, {2, -1, "abcdef"}, {-100, -100, "abcdef"}, {5, 1, "abcde"}};
    for (const Del& c : deletes) {
        // Seven bytes hold "abcdef" and its terminator exactly, so a deletion that moves too much
        // leaves the block. A count past the end is clipped, as {2, 10} leaves "ab", and zero or
        // negative values change nothing.
        std::unique_ptr<char[]> buffer(new char[7]);
        std::strcpy(buffer.get(), "abcdef");
        STRDEL(buffer.get(), c.pos, c.count);
        EXPECT_STREQ(buffer.get(), c.expected) << c.pos << " " << c.count;
    }
    // These helpers work on the caller's memory alone, so the toolkit's call log must still be
    // empty.
    EXPECT_EQ(CallNames(), "");
}

} // namespace
} // namespace legacytest
