#pragma once

// The older dimension text: one string in which markup places the measured value, a prefix, a
// fit, deviations and a suffix, turned into the toolkit's dimension text part (flags, sign and
// up to six strings: prefix, value, fit, upper deviation, lower deviation, suffix).
#include <string>
#include <vector>

namespace legacyapi {

// Flag bits of a dimension text part.
enum DimensionTextFlags : int {
    NoValueString = 1,
    NegativeValue = 2,
    PrefixPresent = 4,
    FitPresent = 0x10,
    DeviationsPresent = 0x20,
    SuffixPresent = 0x80,
};

struct DimensionText {
    int sign = 0;
    int flags = 0;
    bool hasStrings = false; // whether the part gets a string array at all
    std::vector<std::string> strings;
};

// The conversion of the measured value, the fit text (may be null) and the older text.
DimensionText ConvertDimensionText(double value, const char* fit, const std::string& text);

// The value as the older interface writes it: "%.3f" shortened, a comma for the point (12,5;
// 12 for 12.000).
std::string ValueString(double value);

// Writes the part at the start of record: sign (2), flags (6) and a new string array (10).
void PutDimensionText(unsigned char* part, const DimensionText& text);

} // namespace legacyapi
