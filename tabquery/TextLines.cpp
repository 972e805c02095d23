/*
 * Cuts a text held in memory into lines, fields and values. Offsets, not copies, tie the steps
 * together: NextLine answers where a line lies, FieldCursor finds a field in it, and the value
 * readers start at that offset and move it past what they took. When a number reader finds no
 * number, it leaves both the offset and the value as they were.
 */
#include "tabquery/TextLines.h"

#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <locale.h>

namespace tabquery {

bool NextLine(std::string_view text, size_t pos, TextLine& line) {
    if (pos >= text.size()) return false;
    line.start = pos;
    size_t end = pos;
    // A longer line is cut here and no line end is consumed: 300 characters come out as one line
    // of 254 and one of 46.
    const size_t limit = std::min(text.size(), pos + kMaxLineLength);
    while (end < limit && text[end] != '\r' && text[end] != '\n') ++end;
    line.length = end - pos;
    if (end < text.size() && (text[end] == '\r' || text[end] == '\n')) {
        const char first = text[end++];
        // Only the opposite character completes a pair, so LF LF is two line ends with an empty
        // line between them.
        const char pair = first == '\r' ? '\n' : '\r';
        if (end < text.size() && text[end] == pair) ++end;
    }
    line.next = end;
    return true;
}

bool FieldCursor::MoveTo(int column) {
    if (column < 1) return false;
    if (pos >= line.size() || column <= field) {
        pos = 0;
        field = 0;
    }
    while (field < column) {
        // At field 0 the cursor stands before the first field, so there is nothing to pass over
        // yet.
        if (field > 0) {
            while (pos < line.size() && !IsSeparator(line[pos])) {
                if (line[pos] == '"') {
                    const size_t close = line.find('"', pos + 1);
                    pos = close == std::string_view::npos ? line.size() : close + 1;
                } else {
                    ++pos;
                }
            }
        }
        while (pos < line.size() && IsSeparator(line[pos])) ++pos;
        // The cursor is left at the line's end, which makes the next MoveTo start again from the
        // beginning.
        if (pos >= line.size()) return false;
        ++field;
    }
    return true;
}

int CountColumns(std::string_view line) {
    int count = 0;
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        // The test comes before the quote is toggled, so a field that opens with a quote is
        // counted: 1,"a b",2 gives 3.
        if (!quoted && !IsSeparator(line[i]) && (i == 0 || IsSeparator(line[i - 1]))) ++count;
        if (line[i] == '"') quoted = !quoted;
    }
    return count;
}

std::string ReadTextValue(std::string_view text, size_t& pos) {
    constexpr size_t kMaxText = 127;
    while (pos < text.size() && IsBlank(text[pos])) ++pos;
    std::string value;
    bool quoted = false;
    while (pos < text.size() && value.size() < kMaxText) {
        const char c = text[pos];
        if (c == ',' || (IsBlank(c) && !quoted)) break;
        if (c == '"')
            quoted = !quoted;
        else
            value += c;
        ++pos;
    }
    return value;
}

namespace {

// The number's characters as a terminated copy, so that the C readers cannot run past the text.
std::string NumberText(std::string_view text, size_t pos) {
    constexpr size_t kMaxNumber = 400;
    return std::string(text.substr(pos, kMaxNumber));
}

} // namespace

bool ReadIntegerValue(std::string_view text, size_t& pos, long& value) {
    const std::string copy = NumberText(text, pos);
    char* end = nullptr;
    errno = 0;
    const long long read = std::strtoll(copy.c_str(), &end, 10);
    if (end == copy.c_str()) return false;
    // Values outside the range are clamped, not refused: 3000000000 becomes 2147483647.
    value = long(read < INT32_MIN ? INT32_MIN : read > INT32_MAX ? INT32_MAX : read);
    pos += size_t(end - copy.c_str());
    return true;
}

bool ReadRealValue(std::string_view text, size_t& pos, double& value) {
    static const locale_t c = newlocale(LC_NUMERIC_MASK, "C", locale_t(0));
    const std::string copy = NumberText(text, pos);
    char* end = nullptr;
    const double read = strtod_l(copy.c_str(), &end, c);
    if (end == copy.c_str()) return false;
    value = read;
    pos += size_t(end - copy.c_str());
    return true;
}

size_t FindFirstSpelling(std::string_view text, std::initializer_list<std::string_view> spellings,
                         size_t* length) {
    // The order of the list decides, not the place in the text: for "from x FROM" with "FROM"
    // listed before "from", the answer is 7.
    for (std::string_view spelling : spellings) {
        const size_t at = text.find(spelling);
        if (at != std::string_view::npos) {
            if (length) *length = spelling.size();
            return at;
        }
    }
    return std::string_view::npos;
}

} // namespace tabquery
