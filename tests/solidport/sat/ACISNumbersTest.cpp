/*
 * Checks the conversions between number tokens and values, in both directions. The first tests
 * feed tables of text to the parsers and compare both the returned flag, which tells whether the
 * whole token was used, and the stored value. The formatter is then checked against exact text,
 * and the last test repeats parsing and formatting under a changed process locale.
 */
#include "solidport/sat/ACISNumbers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>

namespace {

struct IntegerCase {
    const char* text;
    bool whole;
    std::int32_t value;
};

TEST(ACISNumbers, IntegersTakeTheWholeTokenOrFail) {
    // Out-of-range integers clamp and still count as whole: "99999999999" gives 2147483647. Empty
    // text is a whole 0, but a lone "-" fails.
    const IntegerCase cases[] = {
        {"12", true, 12},
        {"-1", true, -1},
        {"+7", true, 7},
        {"007", true, 7},
        {"", true, 0},
        {"-", false, 0},
        {"12a", false, 12},
        {"a12", false, 0},
        {"1.5", false, 1},
        {"2147483647", true, 2147483647},
        {"99999999999", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        {"-99999999999", true, -2147483647 - 1},
    };
    for (const auto& c : cases) {
        // No row expects -99, so the value check also shows that a failed parse stores its leading
        // digits: "12a" leaves 12, "a12" leaves 0.
        std::int32_t value = -99;
        EXPECT_EQ(ParseInteger(c.text, std::strlen(c.text), value), c.whole) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

struct RealCase {
    const char* text;
    bool whole;
    double value;
};

TEST(ACISNumbers, RealsFollowTheCSyntax) {
    const RealCase cases[] = {
        {"1", true, 1.0},        {"-2.5", true, -2.5}, {"9.9999999999999995e-007", true, 1e-6},
        {"1e-010", true, 1e-10}, {"+.5", true, 0.5},   {"0x10", true, 16.0},
        {"1.5.2", false, 1.5},   {"abc", false, 0.0},  {"3,5", false, 3.0},
    };
    for (const auto& c : cases) {
        double value = -99;
        EXPECT_EQ(ParseReal(c.text, std::strlen(c.text), value), c.whole) << c.text;
        EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    }
}

TEST(ACISNumbers, RealsWriteFifteenSignificantDigitsInGeneralForm) {
    // 0.1 + 0.2 is 0.30000000000000004 as a double; fifteen digits round it to "0.3".
    const std::pair<double, const char*> cases[] = {
        {1.0, "1"},
        {0.5, "0.5"},
        {-3.0, "-3"},
        {1e-7, "1e-07"},
        {388.5, "388.5"},
        {0.1 + 0.2, "0.3"},
        {3.141592653589793, "3.14159265358979"},
        {-2.5e20, "-2.5e+20"},
        {123456789012345678.0, "1.23456789012346e+17"},
    };
    for (const auto& [value, text] : cases) {
        char out[kNumberTextSize];
        EXPECT_EQ(std::string(out, FormatReal(value, out)), text);
    }
}

// A process that switched to a decimal-comma locale still reads and writes "1.5".
TEST(ACISNumbers, NumbersIgnoreTheProcessLocale) {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because a later setlocale call may overwrite the returned string.
    const std::string saved = previous ? previous : "C";
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "ru_RU.UTF-8"))
        GTEST_SKIP() << "no decimal-comma locale installed";
    double value = 0;
    const bool whole = ParseReal("1.5", 3, value);
    char out[kNumberTextSize];
    const std::string written(out, FormatReal(2.25, out));
    // Restored before the checks, since the locale is shared by the whole process.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_TRUE(whole);
    EXPECT_EQ(value, 1.5);
    EXPECT_EQ(written, "2.25");
}

} // namespace
