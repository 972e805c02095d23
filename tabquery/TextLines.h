#pragma once

// Lines, fields and numbers of the text files tabquery reads: table files and numbered text files.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tabquery {

// A line is read as at most this many characters; the rest of a longer line is the next line.
constexpr size_t kMaxLineLength = 254;

struct TextLine {
    size_t start = 0;  // offset of its first character
    size_t length = 0; // characters, line end excluded
    size_t next = 0;   // offset of the next line: after the line end, when there is one
    bool HasEnd() const { return next > start + length; }
};

// The line at pos; false at the end of the text. Lines end at CR, LF, CR LF or LF CR.
bool NextLine(std::string_view text, size_t pos, TextLine& line);

inline bool IsBlank(char c) {
    return c == ' ';
}
inline bool IsSeparator(char c) {
    return c == ' ' || c == ',';
}

// Walks a line field by field. Fields are runs of characters that are neither blank nor comma;
// a double quote inside a field being passed over runs to its matching double quote.
class FieldCursor {
public:
    explicit FieldCursor(std::string_view line) : line(line) {}
    // Moves to the start of field number column (from 1): forward from the current field, or from
    // the line start when the cursor stands at the end of the line or column is not after the
    // current field. False when the line has fewer fields.
    bool MoveTo(int column);
    size_t Position() const { return pos; }

private:
    std::string_view line;
    size_t pos = 0;
    int field = 0; // the field the cursor stands at; 0 at the line start
};

// Fields counted as a table's column count: a field starts at the line start unless there is a
// separator there, and after every separator followed by a character that is not one, outside
// double quotes.
int CountColumns(std::string_view line);

// A text value at pos: blanks skipped, then up to a blank outside double quotes, a comma or the
// end, at most 127 characters kept, double quotes left out. pos moves past what was read.
std::string ReadTextValue(std::string_view text, size_t& pos);
// A decimal integer as strtol reads it on a 32-bit system (leading white space and a sign, the
// value held to the 32-bit range). False when no digit was read.
bool ReadIntegerValue(std::string_view text, size_t& pos, long& value);
// A real as strtod reads it, independent of the process locale. False when nothing was read.
bool ReadRealValue(std::string_view text, size_t& pos, double& value);

// The first of several spellings that occurs in text, as its offset; npos when none does.
size_t FindFirstSpelling(std::string_view text, std::initializer_list<std::string_view> spellings,
                         size_t* length = nullptr);

} // namespace tabquery
