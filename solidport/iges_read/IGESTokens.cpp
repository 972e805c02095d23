/*
 * Reads IGES values one after another from a text, moving a cursor past each token and the
 * character that ends it. Numbers are gathered by Collect and converted by from_chars, while
 * strings are taken by their Hollerith count. A malformed number or count is recorded in the
 * shared ParseState, and the false result lets callers chain reads with && and stop at the first
 * failure. The delimiters in that state decide where strings and skipped parameters end, so
 * ReadGlobalSection settles them first.
 */
#include "solidport/iges_read/IGESTokens.h"

#include "solidport/frame/RealDigits.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

bool ParameterCursor::ReadDelimiter(std::int32_t& value) {
    while (position < text.size()) {
        const char c = text[position++];
        if (c == 'H') {
            if (position < text.size()) value = static_cast<unsigned char>(text[position++]);
            return true;
        }
        if (c == ',' || c == ';') {
            // The delimiter is put back so that the SkipParameter call that follows consumes this
            // one and not the next.
            --position;
            return true;
        }
    }
    return true;
}

bool ParameterCursor::ReadString(std::string& value) {
    value.clear();
    bool hollerith = false;
    while (position < text.size()) {
        const char c = text[position++];
        if (c == ' ') continue;
        if (IsDigit(c)) {
            value += c;
        } else if (c == 'H') {
            // A count too long for the text is cut to what is left, as a short text would be.
            const long long count = value.empty() ? 0 : std::strtoll(value.c_str(), nullptr, 10);
            if (count > 0) {
                // The characters are taken by count, so delimiters inside a string do not end it:
                // 3Ha,b gives "a,b". The limit of 1 << 40 keeps the conversion to size_t in range
                // where that type has 64 bits.
                const std::size_t n = std::min<std::size_t>(std::size_t(std::min<long long>(count, 1LL << 40)),
                                                             text.size() - position);
                value.assign(text, position, n);
                position += n;
                hollerith = true;
            } else if (!value.empty() && value != "0") {
                break;
            }
        } else if (c == state.parameterDelimiter || c == state.recordDelimiter) {
            break;
        } else {
            // This failure leaves the status as it was, so callers must look at the result as
            // well.
            return false;
        }
    }
    // Digits with no H after them are not a string, so "12," fails with igesBadString, while an
    // empty parameter succeeds with "".
    if (hollerith || value.empty() || value == "0") return true;
    return state.Fail(igesBadString, text);
}

// The view returned points into text or into the token member, so it must be used before the next
// call overwrites token.
template <class Accept> std::string_view ParameterCursor::Collect(Accept accept) {
    const char* data = text.data();
    const std::size_t size = text.size();
    while (position < size && data[position] == ' ') ++position;
    // Most tokens are one run of accepted characters and need no copy.
    const std::size_t begin = position;
    while (position < size && data[position] != 'D' && accept(data[position])) ++position;
    if (position == size || (data[position] != ' ' && data[position] != 'D')) {
        const std::string_view run(data + begin, position - begin);
        if (position < size) ++position;
        return run;
    }
    // A blank or a D inside the number forces a copy: blanks are dropped and D becomes E, which
    // from_chars understands. "1.5D3," becomes "1.5E3", that is 1500. For integers D is not
    // accepted and simply ends the token.
    token.assign(data + begin, position - begin);
    while (position < size) {
        const char c = data[position++];
        if (c == ' ') continue;
        if (!accept(c)) break;
        token += c == 'D' ? 'E' : c;
    }
    return token;
}

namespace {

// from_chars reads neither a leading plus nor a second sign after it.
std::string_view WithoutPlus(std::string_view token) {
    // A token such as "+-5" keeps its plus, so that from_chars refuses it instead of reading -5.
    if (token.size() > 1 && token[0] == '+' && token[1] != '+' && token[1] != '-') token.remove_prefix(1);
    return token;
}

} // namespace

bool ParameterCursor::ReadInteger(std::int32_t& value) {
    const std::string_view token = WithoutPlus(Collect([](char c) { return IsDigit(c) || c == '+' || c == '-'; }));
    if (token.empty()) {
        value = 0;
        return true;
    }
    std::int32_t number = 0;
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), number);
    // The end must be reached as well: for "1-2" from_chars would stop after the 1 without an
    // error. On failure, overflow included, value is left unchanged.
    if (error != std::errc() || end != token.data() + token.size()) return state.Fail(igesBadInteger, text);
    value = number;
    return true;
}

bool ParameterCursor::ReadReal(double& value, bool& empty) {
    const std::string_view token = WithoutPlus(
        Collect([](char c) { return IsDigit(c) || c == '+' || c == '-' || c == '.' || c == 'E' || c == 'e' || c == 'D'; }));
    empty = token.empty();
    if (empty) return true;
    double number = 0.0;
    const char* last = token.data() + token.size();
    const auto [end, error] = std::from_chars(token.data(), last, number, std::chars_format::general);
    if (end != last || (error != std::errc() && error != std::errc::result_out_of_range))
        return state.Fail(igesBadReal, text);
    // from_chars leaves number untouched when the value is out of range, so strtod supplies the
    // limit: 1E400 becomes infinity and fails the size test below, while 1E-400 comes out as zero
    // or nearly so and passes.
    if (error == std::errc::result_out_of_range) number = std::strtod(std::string(token).c_str(), nullptr);
    value = number;
    realDigits = std::max(realDigits, SignificantDigits(token));
    return std::fabs(number) <= 1.0e7;
}

bool ParameterCursor::ReadReal(double& value) {
    bool empty = false;
    if (!ReadReal(value, empty)) return false;
    if (empty) value = 0.0;
    return true;
}

void ParameterCursor::SkipParameter() {
    while (position < text.size())
        if (text[position++] == state.parameterDelimiter) return;
}

void ReadGlobalSection(const std::string& text, ParseState& state, GlobalSectionParameter& values) {
    // After an earlier failure nothing is parsed, so the first error stays in state and the values
    // keep their defaults.
    if (state.status != igesOk) return;
    ParameterCursor cursor(text, state);
    cursor.ReadDelimiter(values.parameterDelimiter);
    // Must be set before SkipParameter, which searches for it. In "1H//1H;/" the first slash after
    // H is the value, and the second ends the parameter only because the new delimiter is already
    // in force.
    state.parameterDelimiter = char(values.parameterDelimiter);
    cursor.SkipParameter();
    cursor.ReadDelimiter(values.recordDelimiter);
    state.recordDelimiter = char(values.recordDelimiter);
    cursor.SkipParameter();
    // Each reader stores what it read, so an empty parameter gives "" or 0, not the default.
    cursor.ReadString(values.productId) && cursor.ReadString(values.fileName) &&
        cursor.ReadString(values.nativeSystemId) && cursor.ReadString(values.preprocessorVersion) &&
        cursor.ReadInteger(values.integerBits) && cursor.ReadInteger(values.singleMaxPower) &&
        cursor.ReadInteger(values.singleDigits) && cursor.ReadInteger(values.doubleMaxPower) &&
        cursor.ReadInteger(values.doubleDigits) && cursor.ReadString(values.receiverProductId) &&
        cursor.ReadReal(values.modelScale) && cursor.ReadInteger(values.unitsFlag) &&
        cursor.ReadString(values.unitsName) && cursor.ReadInteger(values.maxLineWeights) &&
        cursor.ReadReal(values.maxLineWidth) && cursor.ReadString(values.fileDate) &&
        cursor.ReadReal(values.minResolution) && cursor.ReadReal(values.maxCoordinate) &&
        cursor.ReadString(values.author) && cursor.ReadString(values.organization) &&
        cursor.ReadInteger(values.versionFlag) && cursor.ReadInteger(values.draftingStandard) &&
        cursor.ReadString(values.modelDate);
}
