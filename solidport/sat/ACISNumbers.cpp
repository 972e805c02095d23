/*
 * Converts between number text and values for SAT files, using the "C" locale for reals. The
 * parsers report whether the number took the whole text, and leave a value even when it did not.
 * The formatters end the caller's buffer with a zero and return the length before it.
 */
#include "solidport/sat/ACISNumbers.h"

#include <charconv>
#include <clocale>
#include <cstdlib>
#include <limits>
#include <locale.h>

namespace {

// strtod follows LC_NUMERIC; the "C" locale object pins its decimal point.
locale_t ClassicLocale() {
    static const locale_t classic = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    return classic;
}

} // namespace

bool ParseInteger(const char* text, std::size_t length, std::int32_t& value) {
    std::size_t i = 0;
    bool negative = false;
    if (i < length && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const std::size_t firstDigit = i;
    std::int64_t magnitude = 0;
    // The limit is 2147483648, one past the largest value, so that "-2147483648" stays exact.
    // Further digits are still consumed once it is reached: "99999999999" gives 2147483647 and
    // returns true.
    constexpr std::int64_t limit = std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1;
    for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i)
        if (magnitude < limit) magnitude = magnitude * 10 + (text[i] - '0');
    // Empty text counts as a valid 0, while a lone "-" gives 0 and false.
    if (i == firstDigit) {
        value = 0;
        return length == 0;
    }
    if (magnitude > limit) magnitude = limit;
    const std::int64_t signedValue = negative ? -magnitude : magnitude;
    value = signedValue > std::numeric_limits<std::int32_t>::max() ? std::numeric_limits<std::int32_t>::max()
                                                                   : static_cast<std::int32_t>(signedValue);
    return i == length;
}

bool ParseReal(const char* text, std::size_t length, double& value) {
    char* end = nullptr;
    const locale_t classic = ClassicLocale();
    value = classic ? strtod_l(text, &end, classic) : std::strtod(text, &end);
    return static_cast<std::size_t>(end - text) == length;
}

std::size_t FormatReal(double value, char (&out)[kNumberTextSize]) {
    // One byte is held back for the terminator.
    const auto result = std::to_chars(out, out + kNumberTextSize - 1, value, std::chars_format::general, 15);
    *result.ptr = '\0';
    return static_cast<std::size_t>(result.ptr - out);
}

std::size_t FormatInteger(std::int64_t value, char (&out)[kNumberTextSize]) {
    const auto result = std::to_chars(out, out + kNumberTextSize - 1, value);
    *result.ptr = '\0';
    return static_cast<std::size_t>(result.ptr - out);
}
