// The token readers and the Global section, case by case.
#include "solidport/iges_read/IGESTokens.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// One text, the outcome of reading an integer from its start, and the integer a second read finds
// behind it.
struct IntegerCase {
    const char* text;
    bool ok;
    std::int32_t value;
    std::int32_t status;
    std::int32_t next; // the integer read after it
};

// Each text is read twice to show where the cursor stands afterwards. A refused value is still
// consumed up to its delimiter: "1-2,4" sets status 263 and the next read gives 4. An empty value,
// or a read at the end of the text, gives 0 and succeeds. 99999999999 is refused because it does
// not fit in 32 bits.
TEST(IGESTokens, Integers) {
    const IntegerCase cases[] = {
        {"12,5", true, 12, 0, 5},       {" - 7 ;8", true, -7, 0, 8},  {"12.0,", true, 12, 0, 0},
        {"", true, 0, 0, 0},            {",3", true, 0, 0, 3},        {"1-2,4", false, 0, 263, 4},
        {"+,9", false, 0, 263, 9},      {"99999999999,1", false, 0, 263, 1},
    };
    for (const IntegerCase& c : cases) {
        ParseState state;
        const std::string text = c.text;
        ParameterCursor cursor(text, state);
        std::int32_t value = 0;
        EXPECT_EQ(cursor.ReadInteger(value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
        EXPECT_EQ(state.status, c.status) << c.text;
        if (!c.ok) {
            // The error text is the whole parameter text and not just the value that failed.
            EXPECT_EQ(state.errorText, text);
        }
        // The cursor does not clear the status of the failed read, so the test does it before
        // reading on.
        state.status = 0;
        // Starting at -1 shows that an expected 0 was really written by the read.
        std::int32_t next = -1;
        cursor.ReadInteger(next);
        EXPECT_EQ(next, c.next) << c.text;
    }
}

// Here ok and status are separate: a real can be refused without setting a status.
struct RealCase {
    const char* text;
    bool ok;
    double value;
    std::int32_t status;
    double next;
};

// A capital D starts an exponent, so "1.5D3" is 1500. A small d does not: it ends the value at
// 1.5, and the 3 after it is read as the next one. The limit is 1.0e7 by magnitude: -1.0E7 still
// passes, while 1.0E8 returns false with status 0. Texts that are no number, such as "1.2.3" and
// "1E", set status 264.
TEST(IGESTokens, Reals) {
    const RealCase cases[] = {
        {"1.5D3,2", true, 1500.0, 0, 2.0},   {"1.5d3,", true, 1.5, 0, 3.0},   {" -2.5E-1 ;4.", true, -0.25, 0, 4.0},
        {".5,1", true, 0.5, 0, 1.0},         {",7", true, 0.0, 0, 7.0},       {"1.0E8,1", false, 1.0e8, 0, 1.0},
        {"-1.0E7,1", true, -1.0e7, 0, 1.0},  {"1.2.3,6", false, 0.0, 264, 6.0}, {"1E,2", false, 0.0, 264, 2.0},
    };
    for (const RealCase& c : cases) {
        ParseState state;
        const std::string text = c.text;
        ParameterCursor cursor(text, state);
        double value = 0.0;
        EXPECT_EQ(cursor.ReadReal(value), c.ok) << c.text;
        // The condition is the status and not ok, because a value beyond the limit is stored
        // although the read returns false.
        if (c.status == 0) {
            EXPECT_DOUBLE_EQ(value, c.value) << c.text;
        }
        EXPECT_EQ(state.status, c.status) << c.text;
        state.status = 0;
        double next = -1.0;
        cursor.ReadReal(next);
        EXPECT_DOUBLE_EQ(next, c.next) << c.text;
    }
}

// The digits a writer prints its reals with, from the first digit not zero to the last one before
// the exponent: the most any real of the text is written with, integers and empty values aside.
TEST(IGESTokens, RealDigitsAreTheMostAnyRealIsWrittenWith) {
    // Zeros at either end do not count: "0.000120" has the two digits 12, and "2.50E2" has 25.
    // Blanks inside a number are passed over, and a refused value adds nothing, so "1.2.3,1.5"
    // gives 2.
    const struct {
        const char* text;
        bool countFirst; // the first value is a count, read as an integer
        std::int32_t digits;
    } cases[] = {
        {"1.23456,0.5,", false, 6},       {"0.000120,3.", false, 2},  {"-1.5D+03,1.25D-7;", false, 3},
        {"100.,2.50E2,", false, 2},       {"12345678,1.,", true, 1},  {"0.,-0.0,,", false, 0},
        {"29.351972,6.28319;", false, 8}, {" 1 . 2 3 ,4.", false, 3}, {"1.2.3,1.5", false, 2},
    };
    for (const auto& c : cases) {
        ParseState state;
        const std::string text = c.text;
        ParameterCursor cursor(text, state);
        double value = 0.0;
        std::int32_t count = 0;
        // Read as an integer, the eight digits of 12345678 leave the count alone, and the 1 behind
        // it gives the result 1.
        if (c.countFirst) cursor.ReadInteger(count);
        while (!cursor.AtEnd()) {
            // A malformed value sets the status, which is cleared before each read. The loop ends
            // because the cursor also moves past values it refuses.
            state.status = 0;
            cursor.ReadReal(value);
        }
        EXPECT_EQ(cursor.realDigits, c.digits) << c.text;
    }
}

// The delimiter is part of the case because a string without a length and an H is searched for up
// to that character.
struct StringCase {
    const char* text;
    char delimiter;
    bool ok;
    const char* value;
    std::int32_t status;
};

// The length decides where a string ends, so "3HA,B," keeps its comma, and "5HAB" gives the two
// characters that are there. A length of zero gives "0" and not an empty string. Digits without an
// H set status 262, while a small h fails without a status.
TEST(IGESTokens, Strings) {
    const StringCase cases[] = {
        {"3HABC,", ',', true, "ABC", 0},     {"0H,", ',', true, "0", 0},        {",", ',', true, "", 0},
        {"", ',', true, "", 0},              {"3HA,B,", ',', true, "A,B", 0},  {"5HAB", ',', true, "AB", 0},
        {" 2HXY ;", ',', true, "XY", 0},     {"2HXY/", '/', true, "XY", 0},     {"12,", ',', false, "12", 262},
        {"3hABC,", ',', false, "3", 0},      {"10H0123456789,", ',', true, "0123456789", 0},
    };
    for (const StringCase& c : cases) {
        ParseState state;
        // The delimiter is set before the cursor is made, so the cursor works with it from the
        // first value on.
        state.parameterDelimiter = c.delimiter;
        const std::string text = c.text;
        ParameterCursor cursor(text, state);
        std::string value;
        EXPECT_EQ(cursor.ReadString(value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
        EXPECT_EQ(state.status, c.status) << c.text;
    }
}

TEST(IGESTokens, PairsAndTriplesStopAtTheFirstBadValue) {
    ParseState state;
    const std::string text = "1.0,2.0E9,3.0,4.0";
    ParameterCursor cursor(text, state);
    double a = 0, b = 0, c = 0;
    // 2.0E9 is beyond the limit. It is stored in b, but the triple ends there: c keeps its 0, and
    // 3.0 stays unread.
    EXPECT_FALSE(cursor.ReadRealTriple(a, b, c));
    EXPECT_EQ(a, 1.0);
    EXPECT_EQ(b, 2.0e9);
    EXPECT_EQ(c, 0.0);
    EXPECT_EQ(state.status, 0);
    // The next read starts at 3.0. Had the triple gone on to its third value, this pair would
    // start at 4.0.
    EXPECT_TRUE(cursor.ReadRealPair(a, b));
    EXPECT_EQ(a, 3.0);
    EXPECT_EQ(b, 4.0);
}

// Starts from the default values, so a field the reading does not reach shows its default. The
// caller keeps the state and can look at the status afterwards.
GlobalSectionParameter ReadGlobal(const std::string& text, ParseState& state) {
    GlobalSectionParameter values;
    ReadGlobalSection(text, state, values);
    return values;
}

// The first two values declare the delimiters themselves, each as a string of one character:
// "1H,," is a comma followed by the delimiter, and "1H;," a semicolon.
TEST(IGESGlobalSection, DelimitersAndValues) {
    ParseState state;
    const GlobalSectionParameter g = ReadGlobal(
        "1H,,1H;,7HProduct,8Hpart.igs,6HSystem,3H2.0,32,38,6,308,15,8HReceiver,2.5,1,2HIN,8,0.5,"
        "13H260101.000000,0.0001,500.0,6HAuthor,3HOrg,11,3,13H260102.000000;",
        state);
    EXPECT_EQ(state.status, 0);
    EXPECT_EQ(g.parameterDelimiter, ',');
    EXPECT_EQ(g.recordDelimiter, ';');
    EXPECT_EQ(g.productId, "Product");
    EXPECT_EQ(g.fileName, "part.igs");
    EXPECT_EQ(g.nativeSystemId, "System");
    EXPECT_EQ(g.preprocessorVersion, "2.0");
    EXPECT_EQ(g.doubleMaxPower, 308);
    EXPECT_EQ(g.receiverProductId, "Receiver");
    EXPECT_EQ(g.modelScale, 2.5);
    EXPECT_EQ(g.unitsFlag, 1);
    EXPECT_EQ(g.unitsName, "IN");
    EXPECT_EQ(g.maxLineWeights, 8);
    EXPECT_EQ(g.maxLineWidth, 0.5);
    EXPECT_EQ(g.fileDate, "260101.000000");
    EXPECT_EQ(g.minResolution, 0.0001);
    EXPECT_EQ(g.maxCoordinate, 500.0);
    EXPECT_EQ(g.author, "Author");
    EXPECT_EQ(g.organization, "Org");
    EXPECT_EQ(g.versionFlag, 11);
    EXPECT_EQ(g.draftingStandard, 3);
    EXPECT_EQ(g.modelDate, "260102.000000");
}

TEST(IGESGlobalSection, EdgeCases) {
    {
        // Both delimiters left out keep their defaults; empty strings read as "", not the default.
        ParseState state;
        // The third empty value is the product id, the two after the file name are the system and
        // the version, and 32 is the integer bits. The record ends there, so the next number reads
        // as 0.
        const GlobalSectionParameter g = ReadGlobal(",,,10HCube 10x10,,,32;", state);
        EXPECT_EQ(g.parameterDelimiter, ',');
        EXPECT_EQ(g.recordDelimiter, ';');
        EXPECT_EQ(g.productId, "");
        EXPECT_EQ(g.fileName, "Cube 10x10");
        EXPECT_EQ(g.nativeSystemId, "");
        EXPECT_EQ(g.preprocessorVersion, "");
        EXPECT_EQ(g.integerBits, 32);
        EXPECT_EQ(g.singleMaxPower, 0);
    }
    {
        // Only the delimiters and one string: everything after reads as empty or zero.
        ParseState state;
        const GlobalSectionParameter g = ReadGlobal("1H,,1H;,4HTEST", state);
        EXPECT_EQ(g.productId, "TEST");
        EXPECT_EQ(g.fileName, "");
        // Zero is an empty value that was read. The default, seen when the chain stops early, is
        // 2.
        EXPECT_EQ(g.unitsFlag, 0);
        EXPECT_EQ(g.modelScale, 0.0);
        EXPECT_EQ(g.modelDate, "");
    }
    {
        // A model scale beyond 1.0e7 stops the chain: what follows keeps its default.
        ParseState state;
        const GlobalSectionParameter g = ReadGlobal("1H,,1H;,1HA,1HB,1HC,1HD,32,38,6,308,15,1HE,1.0E8,1,2HIN;", state);
        EXPECT_EQ(state.status, 0);
        EXPECT_EQ(g.receiverProductId, "E");
        EXPECT_EQ(g.modelScale, 1.0e8);
        // The 1 and "IN" behind the scale are not read, so these are the defaults for the units.
        EXPECT_EQ(g.unitsFlag, 2);
        EXPECT_EQ(g.unitsName, "MM");
    }
    {
        // A slash as the parameter delimiter ends strings there.
        ParseState state;
        const GlobalSectionParameter g = ReadGlobal("1H//1H;/3HA,B/2HCD/4HEFGH/3H1.0/16/", state);
        EXPECT_EQ(g.parameterDelimiter, '/');
        // The comma is an ordinary character here, and the length keeps it inside the string in
        // any case.
        EXPECT_EQ(g.productId, "A,B");
        EXPECT_EQ(g.fileName, "CD");
        EXPECT_EQ(g.integerBits, 16);
    }
    {
        // A bad string value sets its status and stops the chain.
        ParseState state;
        const GlobalSectionParameter g = ReadGlobal("1H,,1H;,1HA,12,1HB;", state);
        EXPECT_EQ(state.status, 262);
        EXPECT_EQ(g.productId, "A");
        // The 12 stands in the place of the file name. The chain stops there, "B" is not read, and
        // the system id keeps its default of one blank.
        EXPECT_EQ(g.nativeSystemId, " ");
    }
}

} // namespace
