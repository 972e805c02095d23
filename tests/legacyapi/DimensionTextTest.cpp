// The older dimension-text markup turned into flags, sign and strings, one case per rule.
#include "legacyapi/DimensionText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using legacyapi::ConvertDimensionText;
using Strings = std::vector<std::string>;

// One rule of the markup with its expected result. The strings come in a fixed order: prefix,
// value, fit or the two deviations, suffix; a part that is absent takes no place.
struct Case {
    const char* rule;
    double value;
    const char* fit;
    std::string text;
    int flags, sign;
    Strings strings;
};

// Flag bits as the rows use them: 1 value in place, 2 negative, 4 prefix, 0x10 fit, 0x20
// deviations, 0x80 suffix. Thus 0xA1 for "20$+0,1$ (2)" is 0x80 + 0x20 + 1: no value string, then
// both deviations, the lower one empty, then the suffix.
const Case cases[] = {
    {"a question mark alone, no fit", 12, nullptr, "?", 0x01, 0, {}},
    {"a question mark alone with a fit", 12, "H7", "?", 0x31, 0, {"H7"}},
    {"negative value", -12, nullptr, "?", 0x03, 0, {}},
    {"value in place with a prefix", 12, nullptr, "M12", 0x05, 0, {"M"}},
    {"value in place written with a comma", 12.5, nullptr, "M12,5", 0x05, 0, {"M"}},
    {"value written otherwise is taken as written", 12.5, nullptr, "M12.5", 0x04, 0, {"M", "12.5"}},
    {"negative value in place", -12, nullptr, "12", 0x03, 0, {}},
    {"question mark inside the text", 12, nullptr, "M?x2", 0x85, 0, {"M", "x2"}},
    {"small values are never found in place", 3, nullptr, "3", 0x00, 0, {"3"}},
    {"&02 before the value: sign 1, no prefix", 12, nullptr, "&0212", 0x01, 1, {}},
    {"&14 before the value: sign 2", 12, nullptr, "&1412", 0x01, 2, {}},
    {"another code stays in the prefix", 12, nullptr, "&0512", 0x05, 0, {"&05"}},
    {"the number starts at a Cyrillic letter", 3.5, nullptr, "4\xD4\x33,5", 0x04, 0, {"4\xD4", "3,5"}},
    {"the number starts at =", 2, nullptr, "L1=2", 0x04, 0, {"L1=", "2"}},
    {"fit given", 20, "H7", "20", 0x11, 0, {"H7"}},
    {"fit given with j is no fit", 20, "js6", "20", 0x01, 0, {}},
    {"fit cut before its third blank", 20, "H7 (+0,021)", "20", 0x11, 0, {"H7"}},
    {"fit after a slash", 20, nullptr, "20H7/g6", 0x31, 0, {"g6"}},
    {"fit from the letters after the value", 20, nullptr, "20H7", 0x11, 0, {"H7"}},
    {"fit and a suffix after it", 20, nullptr, "20H7 x", 0x91, 0, {"H7", " x"}},
    {"letters after $ are no fit", 12, nullptr, "12$dx", 0x81, 0, {"$dx"}},
    {"upper and lower deviations", 20, nullptr, "20$+0,1;-0,2$", 0x21, 0, {"+0,1", "-0,2"}},
    {"upper deviation only, then a suffix", 20, nullptr, "20$+0,1$ (2)", 0xA1, 0, {"+0,1", "", " (2)"}},
    {"deviations without the closing $", 20, nullptr, "20$+0,1;-0,2", 0x21, 0, {"+0,1", "-0,2"}},
    {"deviations in brackets keep their )", 20, nullptr, "20($+0,1;-0,2$)*", 0xA1, 0, {"+0,1", "-0,2", "*"}},
    {"deviations with a fit are the fit's", 20, "H7", "20$+0,021$ A", 0xB1, 0, {"H7", " A"}},
    {"value and a suffix", 10, nullptr, "10 (2)", 0x81, 0, {" (2)"}},
    {"letters after the value are a fit", 10, nullptr, "10 max", 0x11, 0, {"max"}},
};

TEST(DimensionText, EachRuleGivesItsFlagsSignAndStrings) {
    for (const Case& c : cases) {
        const legacyapi::DimensionText r = ConvertDimensionText(c.value, c.fit, c.text);
        EXPECT_EQ(r.flags, c.flags) << c.rule;
        EXPECT_EQ(r.sign, c.sign) << c.rule;
        EXPECT_EQ(r.strings, c.strings) << c.rule;
        // Strings may be missing only when the value is in place, as for a lone "?"; otherwise the
        // written value itself is a string.
        EXPECT_TRUE(r.hasStrings || (r.flags & 1)) << c.rule;
    }
}

// The value and the fit are chosen so that they would set bits of their own: -5 the negative one
// and "H7" the fit. An empty text leaves the flags at 0 all the same.
TEST(DimensionText, AnEmptyTextGivesNothing) {
    const legacyapi::DimensionText r = ConvertDimensionText(-5, "H7", "");
    EXPECT_EQ(r.flags, 0);
    EXPECT_EQ(r.sign, 0);
    EXPECT_FALSE(r.hasStrings);
    EXPECT_FALSE(ConvertDimensionText(5, nullptr, "?").hasStrings);
}

TEST(DimensionText, ValuesAreWrittenWithThreeDecimalsShortened) {
    // Three decimals are written, then closing zeros go, and the comma too if nothing follows it:
    // 12.0004 becomes 12,000 and then 12, while 100.25 becomes 100,250 and then 100,25. The zeros
    // before the comma stay.
    const std::pair<double, const char*> values[] = {{12.5, "12,5"}, {12, "12"},      {0.125, "0,125"},
                                                     {12.0004, "12"}, {100.25, "100,25"}, {3.1, "3,1"}};
    for (const auto& [v, s] : values) EXPECT_EQ(legacyapi::ValueString(v), s) << v;
}

} // namespace

namespace {

// Any text of the markup's characters converts without fault, and the strings are exactly those
// its flags announce.
TEST(DimensionText, StringsFollowTheFlagsForAnyMarkup) {
    // The last two characters lie above 127 and are negative where char is signed, so they also
    // try the letter tests on such values.
    const char alphabet[] = "0123456789.,+-?&$d;/()RHjx =\xC0\xFF";
    // The fixed seed makes each run produce the same texts, so a failure can be repeated.
    unsigned seed = 12345;
    // The comma operator steps the seed first and then yields 15 of its upper bits. The product
    // wraps modulo 2^32, which is well defined because the seed is unsigned.
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    for (int n = 0; n < 20000; ++n) {
        std::string text;
        // The length, 0 to 15, is drawn once at the start of the loop. The - 1 keeps the array's
        // closing zero out of the texts.
        for (unsigned k = next() % 16; k > 0; --k) text += alphabet[next() % (sizeof alphabet - 1)];
        // Eighths from -250 to 249.875: they need at most three decimals, so writing the value
        // loses nothing.
        const double value = double(int(next() % 4000) - 2000) / 8;
        const char* fit = next() % 3 == 0 ? "h8" : nullptr;
        const legacyapi::DimensionText r = ConvertDimensionText(value, fit, text);
        if (!r.hasStrings) continue;
        const int f = r.flags;
        // Bit 1 works the other way round, as a value in place saves its string. Deviations count
        // as two strings, but as none when there is a fit. Example: 0xB1 has no prefix, the value
        // in place, a fit (1), deviations covered by the fit (0) and a suffix (1), so 2.
        const size_t expected = ((f & 4) ? 1 : 0) + ((f & 1) ? 0 : 1) + ((f & 0x10) ? 1 : 0) +
                                ((f & 0x20) && !(f & 0x10) ? 2 : 0) + ((f & 0x80) ? 1 : 0);
        ASSERT_EQ(r.strings.size(), expected) << text << " " << value;
    }
}

} // namespace
