// The four older dimensions: their records byte for byte, the placement codes, the vertex of an
// angle, the "R" and "!" of radial and diameter texts, and nothing sent at a negative scale.
#include "LegacyFixture.h"

#include <cmath>
#include <string>
#include <vector>

namespace legacytest {
namespace {

using Dimensions = LegacyTest;
using Strings = std::vector<std::string>;

// The strings of the text part at offset.
Strings PartStrings(const std::string& record, size_t offset = 0) { return ArrayTexts(At<int32_t>(record, offset + 10)); }

// The scale is asked for before anything is built, and a negative one ends the call with 0. The
// call list must therefore hold that one question, with no array created and no text style
// requested.
TEST_F(Dimensions, NothingIsSentAtANegativeViewScale) {
    for (int which = 0; which < 4; ++which) {
        ClearCalls();
        ScriptAnswer("GetCurrentViewScale", -1);
        // Starts at -1 so that the 0 checked below has to come from the call.
        int answer = -1;
        switch (which) {
        case 0: answer = DIML(10, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 0, 0, 0, "10"); break;
        case 1: answer = DIMA(90, 1, 0, 10, 0, 0, 0, 0, 10, 0, 0, 0, 0, 10, 0, 0, "90"); break;
        case 2: answer = DIMD(10, nullptr, 0, 1, 0, 0, 0, 0, "10"); break;
        case 3: answer = DIMR(10, nullptr, 0, 0, 0, 0, 0, 0, 0, 1, "R10"); break;
        }
        EXPECT_EQ(answer, 0) << which;
        EXPECT_EQ(CallNames(), "GetCurrentViewScale") << which;
    }
}

TEST_F(Dimensions, LinearRecordHoldsEveryFieldAtItsOffset) {
    ScriptAnswer("GetCurrentViewScale", 2);
    ScriptAnswer("TextStyle::GetTextStyle", 300);
    ScriptAnswer("LINDIMENSION", 55);
    // The "!" is dropped before the text is converted, so "M12,!5" is read as "M12,5": prefix M
    // and the value 12,5 in place, flags 0x05. The answer 55 is that of LINDIMENSION, handed
    // through.
    EXPECT_EQ(DIML(12.5f, nullptr, 0, 0, 7, 0, 1.5f, 2.2f, 10, 20, 0x1FF, 12, 50, 20, 4, 5, "M12,!5"), 55);
    EXPECT_EQ(CallNames(), "GetCurrentViewScale CREATEARRAY ADDARRAYITEM TextStyle::GetTextStyle LINDIMENSION");
    const std::string r = RecordOf("LINDIMENSION");
    const int strings = int(CallsOf("CREATEARRAY")[0]->answer);
    const Golden golden = Golden(90)
                              .Put<int16_t>(0, 300)
                              .Put<int32_t>(2, 0)
                              .Put<int32_t>(6, 0x05)
                              .Put<int32_t>(10, strings)
                              .Put<uint8_t>(15, 12)
                              .Put<uint8_t>(16, 5)
                              .Put<uint8_t>(17, 0xFF)
                              .Put<uint8_t>(18, 4)
                              .Put<int32_t>(19, -14) // ceil(-7 x 2)
                              .Put<uint8_t>(23, 1)
                              .Put<double>(28, 1.5)
                              .Put<int32_t>(36, 5) // ceil(2.2 x 2)
                              .Put<uint8_t>(40, 0) // the points lie level: the x difference
                              .Put<double>(41, 10)
                              .Put<double>(49, 20)
                              .Put<double>(57, 50)
                              .Put<double>(65, 20)
                              .Put<double>(81, -80)
                              .Put<uint8_t>(89, 2);
    // Places where a value changes on its way: 0x1FF keeps its low byte 0xFF at byte 17, and the
    // direction at byte 81 is the first x minus the second times the scale, (10 - 50) x 2 = -80.
    // The points themselves are stored unscaled.
    EXPECT_EQ(r, golden.bytes);
    EXPECT_EQ(PartStrings(r), Strings{"M"});
}

TEST_F(Dimensions, LinearDirectionFromItsArgumentsOrItsPoints) {
    // kind is the byte at 40; at73 and at81 are the two parts of the direction. Given arguments
    // are stored as they are, a3 at 73 and a4 at 81, and the kind tells which of them count: 1 the
    // first, 0 the second, 3 both. Taken from the points, the parts are y1 - y2 and x1 - x2, so
    // (0, 0) and (30, 40) give -40 and -30.
    struct Case {
        float a3, a4, x1, y1, x2, y2;
        int kind;
        double at73, at81;
    } cases[] = {
        {0, 0, 10, 20, 50, 20, 0, 0, -40}, // level points: x difference
        {0, 0, 10, 20, 10, 60, 1, -40, 0}, // plumb points: y difference
        {0, 0, 0, 0, 30, 40, 3, -40, -30}, // slanted points: both
        {7, 0, 0, 0, 30, 40, 1, 7, 0},
        {0, 7, 0, 0, 30, 40, 0, 0, 7},
        {3, 4, 0, 0, 30, 40, 3, 3, 4},
        {0.0009f, 0.0009f, 0, 0, 30, 40, 3, -40, -30}, // both below 0.001: from the points
    };
    for (const Case& c : cases) {
        ClearCalls();
        // No scale is scripted here, and the differences arrive unscaled.
        DIML(50, nullptr, c.a3, c.a4, 0, 0, 0, 0, c.x1, c.y1, 0, 0, c.x2, c.y2, 0, 0, "50");
        const std::string r = RecordOf("LINDIMENSION");
        EXPECT_EQ(At<uint8_t>(r, 40), c.kind) << c.a3 << " " << c.a4;
        EXPECT_DOUBLE_EQ(At<double>(r, 73), c.at73) << c.a3 << " " << c.a4;
        EXPECT_DOUBLE_EQ(At<double>(r, 81), c.at81) << c.a3 << " " << c.a4;
    }
}

TEST_F(Dimensions, LinearTextPlacementCodes) {
    // What a5, a6, a12 and the scale make of bytes 23 (code), 19 (offset) and 15 (size). An a5 of
    // 2 or -999 means code 3 and 0 means code 0, both without an offset; otherwise the sign
    // decides, 1 for positive and 2 for negative.
    struct Case {
        int a5, a6, a12;
        double scale;
        int code, offset, size;
    } cases[] = {
        {2, 0, 0, 1, 3, 0, 0},     {-999, 0, 0, 1, 3, 0, 0},  {0, 0, 0, 1, 0, 0, 0},      {1, 0, 0, 1, 1, 0, 0},
        {-1, 0, 0, 1, 2, 0, 0},    {5, 0, 1, 0.5, 1, -2, 1},  {5, 0, 1001, 0.5, 1, 2, 1}, {5, 3, 1, 0.5, 1, 2, 1},
        {3, 1, 0, 0.5, 1, 1, 0},   {3, 0, 0, 0.5, 1, -1, 0},  {-4, 0, 0, 0.5, 2, 2, 0},   {-3, 0, 0, 0.5, 2, 2, 0},
        {-3, 7, 0, 0.5, 2, 2, 0},  {2, 9, 1000, 1, 3, 0, 0},
        // A scale read as a float: 5 x 0.1f - 0.5 lies just above 0.
        {5, 0, 1000, double(0.1f), 1, 1, 0},
    };
    for (const Case& c : cases) {
        ClearCalls();
        ScriptAnswer("GetCurrentViewScale", c.scale);
        DIML(10, nullptr, 1, 1, c.a5, c.a6, 0, 0, 0, 0, 0, c.a12, 10, 0, 0, 0, "10");
        const std::string r = RecordOf("LINDIMENSION");
        EXPECT_EQ(At<uint8_t>(r, 23), c.code) << c.a5 << " " << c.a6 << " " << c.a12;
        // With a6 at 0 and a12 below 1000 the offset is -a5 x scale rounded up: 5 at 0.5 gives
        // ceil(-2.5) = -2 and -3 gives ceil(1.5) = 2. For a positive a5 with a6 set, or a12 from
        // 1000 on, it is a5 x scale - 0.5 rounded up: 5 at 0.5 gives 2. An a5 of 1 or -1 picks the
        // code alone and leaves the offset 0.
        EXPECT_EQ(At<int32_t>(r, 19), c.offset) << c.a5 << " " << c.a6 << " " << c.a12;
        // The thousand in a12 is a switch for the offset and is not stored: 1001 gives size 1 and
        // 1000 gives 0.
        EXPECT_EQ(At<uint8_t>(r, 15), c.size) << c.a12;
        EXPECT_EQ(At<int32_t>(r, 24), c.a6);
    }
}

TEST_F(Dimensions, AngularVertexIsWhereItsLinesCross) {
    ScriptAnswer("GetCurrentViewScale", 2);
    ScriptAnswer("TextStyle::GetTextStyle", 9);
    // y = 0 through (10, 0) and x = 0 through (0, 10) cross at the origin.
    ASSERT_NE(DIMA(90, 1, 0, 15, 0, 0, 0.5f, 2.7f, 10, 0, 1, 2, 0, 10, 3, 4, "90"), 0);
    // No ADDARRAYITEM appears because "90" is the value in place and leaves no string, yet the
    // array is still created and its handle stored.
    EXPECT_EQ(CallNames(), "GetCurrentViewScale CREATEARRAY TextStyle::GetTextStyle INTERSECTLINLIN ANGDIMENSION");
    const std::string r = RecordOf("ANGDIMENSION");
    const Golden golden = Golden(116)
                              .Put<int16_t>(0, 9)
                              .Put<int32_t>(6, 1)
                              .Put<int32_t>(10, int(CallsOf("CREATEARRAY")[0]->answer))
                              .Put<uint8_t>(15, 2)
                              .Put<uint8_t>(16, 4)
                              .Put<uint8_t>(17, 1)
                              .Put<uint8_t>(18, 3)
                              .Put<double>(28, 0.5)
                              .Put<int32_t>(36, 5) // 2.7 x 2 cut to an integer
                              .Put<double>(40, 0)
                              .Put<double>(48, 0)
                              .Put<double>(56, 30)
                              .Put<double>(64, 0)
                              .Put<double>(72, 90)
                              .Put<int32_t>(80, 1)
                              .Put<double>(84, 10)
                              .Put<double>(92, 0)
                              .Put<double>(100, 0)
                              .Put<double>(108, 10);
    // Radius 15 at scale 2 becomes 30 at byte 56. The second angle at byte 72 is the first plus
    // the value, 0 + 90. Byte 36 is cut from 5.4 to 5, where the linear record rounds up.
    EXPECT_EQ(r, golden.bytes);
    const KitCall& cross = *CallsOf("INTERSECTLINLIN")[0];
    // A line is handed over as a point and an angle, so arguments 2 and 5 are the two angles.
    EXPECT_EQ(cross.Real(2), 0);
    EXPECT_EQ(cross.Real(5), 90);
    // Clockwise: the second line at a3 - value; a vertex off the origin: (10, 0) and the line
    // at 135 degrees through (0, 10) cross at (10, 0).
    ClearCalls();
    // The 0 for a2 means clockwise: 180 - 45 = 135 for the second line, and -1 at byte 80. Through
    // (0, 10) that line is y = 10 - x, which meets y = 0 at x = 10. The crossing is worked out
    // with sines and cosines, so it is compared with a tolerance.
    DIMA(45, 0, 180, 15, 0, 0, 0, 0, 10, 0, 0, 0, 0, 10, 0, 0, "45");
    const std::string s = RecordOf("ANGDIMENSION");
    EXPECT_EQ(At<int32_t>(s, 80), -1);
    EXPECT_DOUBLE_EQ(At<double>(s, 72), 135);
    EXPECT_NEAR(At<double>(s, 40), 10, 1e-9);
    EXPECT_NEAR(At<double>(s, 48), 0, 1e-9);
}

TEST_F(Dimensions, AngularWithoutACrossingSendsNothing) {
    // Both lines at 30 degrees: parallel.
    EXPECT_EQ(DIMA(0, 1, 30, 10, 0, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, "0"), 0);
    EXPECT_TRUE(CallsOf("ANGDIMENSION").empty());
    // One point: it is the vertex, and nothing is asked.
    ClearCalls();
    // The x values differ by 0.00005, which still counts as the same point. The vertex is then a
    // copy of the first point, so the comparison below can be exact.
    DIMA(30, 1, 0, 10, 0, 0, 0, 0, 5, 6, 0, 0, 5.00005f, 6, 0, 0, "30");
    EXPECT_TRUE(CallsOf("INTERSECTLINLIN").empty());
    const std::string r = RecordOf("ANGDIMENSION");
    EXPECT_EQ(At<double>(r, 40), 5);
    EXPECT_EQ(At<double>(r, 48), 6);
}

TEST_F(Dimensions, AngularTextPlacementCodes) {
    // The sign of a5 is read against the direction a2: 5 counter-clockwise and -5 clockwise both
    // give code 1 and offset -5, and the opposite pairs give code 2 and 5. An a6 other than 0
    // overrides this with code 0 and no offset, even for an a5 of 2, which otherwise means code 3.
    struct Case {
        int a2, a5, a6, code, offset;
    } cases[] = {{1, 5, 0, 1, -5}, {0, 5, 0, 2, 5}, {0, -5, 0, 1, -5}, {1, -5, 0, 2, 5},
                 {1, 5, 4, 0, 0},  {1, 2, 0, 3, 0}, {1, -999, 0, 3, 0}, {1, 2, 1, 0, 0}};
    for (const Case& c : cases) {
        ClearCalls();
        // Both points are the same, so the vertex needs no crossing and the angle does not matter
        // to the case.
        DIMA(30, c.a2, 0, 10, c.a5, c.a6, 0, 0, 5, 6, 0, 0, 5, 6, 0, 0, "30");
        const std::string r = RecordOf("ANGDIMENSION");
        EXPECT_EQ(At<uint8_t>(r, 23), c.code) << c.a2 << " " << c.a5 << " " << c.a6;
        EXPECT_EQ(At<int32_t>(r, 19), c.offset) << c.a2 << " " << c.a5 << " " << c.a6;
    }
}

TEST_F(Dimensions, DiameterDropsExclamationsThenLeadingRs) {
    ScriptAnswer("TextStyle::GetTextStyle", 77);
    // "R!R10" loses its "!" first and becomes "RR10"; then both leading Rs go and "10" is left,
    // which is the value in place. In the opposite order the second R would stay behind the "!"
    // and end up as a prefix.
    DIMD(-10, "H7", 45, 1, 6, 30, 40, 2, "R!R10");
    const std::string r = RecordOf("DIAMDIMENSION");
    const Golden golden = Golden(57)
                              .Put<int16_t>(0, 77)
                              .Put<int32_t>(2, 1)        // set for a text that had no sign code
                              .Put<int32_t>(6, 0x13)     // in place, negative, fit
                              .Put<int32_t>(10, int(CallsOf("CREATEARRAY")[0]->answer))
                              .Put<uint8_t>(15, 2)
                              .Put<uint8_t>(16, 2)
                              .Put<int32_t>(17, 2) // ceil(1 x 1) doubled
                              .Put<int32_t>(21, 6)
                              .Put<double>(25, 45)
                              .Put<double>(33, 30)
                              .Put<double>(41, 40)
                              .Put<double>(49, 5);
    // Byte 49 holds the radius, half the diameter without its sign: 10 / 2 = 5. The sign survives
    // as bit 2 in the flags, 0x13 = 0x10 + 2 + 1.
    EXPECT_EQ(r, golden.bytes);
    EXPECT_EQ(PartStrings(r), Strings{"H7"});
    ClearCalls();
    // A null text makes no array, so the handle is 0, as are the flags and the sign at byte 2. The
    // -3 is stored as it is, neither doubled nor made positive.
    DIMD(10, nullptr, 0, -3, 0, 0, 0, 0, nullptr);
    const std::string empty = RecordOf("DIAMDIMENSION");
    EXPECT_EQ(At<int32_t>(empty, 17), -3);
    EXPECT_EQ(At<int32_t>(empty, 2), 0);
    EXPECT_EQ(At<int32_t>(empty, 6), 0);
    EXPECT_EQ(At<int32_t>(empty, 10), 0);
}

TEST_F(Dimensions, RadialBreakDropsLeadingRsThenExclamations) {
    ScriptAnswer("GetCurrentViewScale", 1.5);
    // The negative a5 selects the record with the break. Here leading Rs go first: "R!R5" becomes
    // "!R5", then "R5", and the R that was behind the "!" stays as a prefix string.
    DIMR(5, nullptr, 300.7f, 0, -3, 0, 10, 20, 7, 1, "R!R5");
    // This record has no place for a text style, so none is asked for. Its text part starts at
    // byte 37 and not at 0, which is why PartStrings gets an offset below.
    EXPECT_TRUE(CallsOf("TextStyle::GetTextStyle").empty());
    const std::string r = RecordOf("RADBREAKDIMENSION");
    const Golden golden = Golden(52)
                              .Put<double>(0, 10)
                              .Put<double>(8, 20)
                              .Put<double>(16, 5)
                              .Put<uint8_t>(24, 7)
                              .Put<double>(25, 44) // 300 mod 256
                              .Put<int32_t>(33, 4) // |ceil(-3 x 1.5)|
                              .Put<int32_t>(39, 3)
                              .Put<int32_t>(43, 0x05) // "R5": the value in place after the prefix R
                              .Put<int32_t>(47, int(CallsOf("CREATEARRAY")[0]->answer));
    // The angle 300.7 is cut to 300 and then to one byte, 300 - 256 = 44. The length is rounded
    // before its sign is dropped: ceil(-4.5) = -4 gives 4, where rounding 4.5 up would give 5.
    EXPECT_EQ(r, golden.bytes);
    EXPECT_EQ(PartStrings(r, 37), Strings{"R"});
}

TEST_F(Dimensions, RadialRecordAndItsShelfLength) {
    // shelf is the length at byte 17, the sums beside the rows rounded up: 7.5 + 1 gives 9, 7.5 -
    // 1 gives 7 and 4.5 gives 5. With a5 at 0 the length comes from the value 5, and a4 decides
    // between adding and taking off 1; otherwise a5 itself is scaled. code15 is 0 in the rows with
    // a9 at 0; with a9 at 1 it is 2 for an a5 of 0 and 1 for an a5 of 3.
    struct Case {
        float a4;
        int a5, a6, a9, a10, shelf, code15;
    } cases[] = {
        {1, 0, 0, 1, 1, 9, 2},  // 5 x 1.5 + 1
        {0, 0, 0, 0, 1, 7, 0},  // 5 x 1.5 - 1
        {1, 3, 0, 1, 0, 5, 1},  // 3 x 1.5
        {1, 3, 2, 0, 1, 5, 0},  // a6 set: 3 x 1.5
    };
    for (const Case& c : cases) {
        ClearCalls();
        ScriptAnswer("GetCurrentViewScale", 1.5);
        ScriptAnswer("TextStyle::GetTextStyle", 31);
        // Here the "!" goes before the leading R, as for diameters: "!R5" becomes "R5" and then
        // "5". The flags 0x01 prove it, as an R left over would add the prefix bit and give 0x05.
        DIMR(5, nullptr, 12, c.a4, c.a5, c.a6, 1, 2, c.a9, c.a10, "!R5");
        const std::string r = RecordOf("RADDIMENSION");
        const Golden golden = Golden(57)
                                  .Put<int16_t>(0, 31)
                                  .Put<int32_t>(2, 3)
                                  .Put<int32_t>(6, 0x01)
                                  .Put<int32_t>(10, int(CallsOf("CREATEARRAY")[0]->answer))
                                  .Put<uint8_t>(15, uint8_t(c.code15))
                                  .Put<uint8_t>(16, uint8_t(c.a10))
                                  .Put<int32_t>(17, c.shelf)
                                  .Put<int32_t>(21, c.a6)
                                  .Put<double>(25, 12)
                                  .Put<double>(33, 1)
                                  .Put<double>(41, 2)
                                  .Put<double>(49, 5);
        EXPECT_EQ(r, golden.bytes) << c.a5 << " " << c.a10;
    }
}

TEST_F(Dimensions, LongTextsAreCutToTheirBuffers) {
    // 403 characters, and 100 for the fit, so both run past the room they are given.
    const std::string text = "M12" + std::string(400, '*');
    const std::string fit = std::string(100, '7');
    DIML(12, fit.c_str(), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 0, 0, 0, text.c_str());
    // 255 characters of the text: M, the value in place and 252 characters after it; 55 of the fit.
    const Strings strings = PartStrings(RecordOf("LINDIMENSION"));
    // Prefix, fit and suffix; the value has no string because it stands in place. The fit is made
    // of digits and is still taken whole up to its limit.
    ASSERT_EQ(strings.size(), 3u);
    EXPECT_EQ(strings[0], "M");
    EXPECT_EQ(strings[1], std::string(55, '7'));
    EXPECT_EQ(strings[2], std::string(252, '*'));
}

} // namespace
} // namespace legacytest
