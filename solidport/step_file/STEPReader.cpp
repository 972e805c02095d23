/*
 * Turns the text of a STEP file into values and entity records, reading byte by byte from a memory
 * block or from a stream refilled block by block. The value readers share one protocol: current_
 * is the last significant character fetched, and pushback_ says it must be looked at again, so a
 * reader normally ends with the closing "," or ")" in current_. Tokens collect in buffer_ and
 * length_, strings in scratch_. Clearing good_ stops the reading loops, while valueFault_ records
 * a bad attribute and lets reading go on. ReadHeader must come first, since ReadRecords and
 * CountInstances expect to stand just after the opening of a data section.
 */
#include "solidport/step_file/STEPConverter.h"

#include "hostapi/platform/IProgressIndicator.h"
#include "solidport/frame/RealDigits.h"
#include "solidport/frame/Resources.h"
#include "solidport/step_file/STEPRepresentationEntities.h"
#include "solidport/step_file/StepDocumentCreator.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>

namespace {

constexpr size_t kInputBlock = 1 << 15;
// Room for a rebuilt mantissa of at most 144 characters plus 16 for an added leading zero, the
// exponent text and the terminator.
constexpr int32_t kRealText = 160;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// A character of an encoded run in the host's code page; '?' where it has none.
char ToHostByte(uint32_t code) {
    if (code < 0x80) return char(code);
    // Entry i of the table stands for the byte 0x80 + i, so the index of the match gives the
    // result directly.
    for (int i = 0; i < 128; ++i)
        if (kStepCp1251High[i] == code) return char(0x80 + i);
    return '?';
}

// Decodes the escapes of a string body in place: \\, \X\hh, \X2\..\X0\, \X4\..\X0\, \S\c, and
// drops the code page switches \Px\. A backslash that starts none of them stays as it is.
size_t DecodeEscapes(char* text, size_t length) {
    size_t out = 0;
    size_t i = 0;
    auto hexAt = [&](size_t at, int digits, uint32_t& value) {
        if (at + size_t(digits) > length) return false;
        value = 0;
        for (int k = 0; k < digits; ++k) {
            const int h = HexValue(text[at + size_t(k)]);
            if (h < 0) return false;
            value = value * 16 + uint32_t(h);
        }
        return true;
    };
    while (i < length) {
        const char c = text[i];
        // A backslash that is the last byte has nothing to introduce, so it is copied like
        // ordinary text.
        if (c != '\\' || i + 1 >= length) {
            text[out++] = c;
            ++i;
            continue;
        }
        const char d = text[i + 1];
        uint32_t value = 0;
        if (d == '\\') {
            text[out++] = '\\';
            i += 2;
        } else if (d == 'X' && i + 2 < length && text[i + 2] == '\\' && hexAt(i + 3, 2, value)) {
            text[out++] = char(value);
            i += 5;
        } else if (d == 'X' && i + 3 < length && (text[i + 2] == '2' || text[i + 2] == '4') &&
                   text[i + 3] == '\\') {
            const int digits = text[i + 2] == '2' ? 4 : 8;
            size_t j = i + 4;
            const size_t start = out;
            // Decoded bytes never overtake the text still to be read: each takes 4 or 8 digits.
            while (hexAt(j, digits, value)) {
                text[out++] = ToHostByte(value);
                j += size_t(digits);
            }
            if (j + 4 <= length && std::memcmp(text + j, "\\X0\\", 4) == 0) {
                i = j + 4;
            } else {
                out = start; // not a closed run: kept as written
                text[out++] = c;
                ++i;
            }
        } else if (d == 'S' && i + 3 < length && text[i + 2] == '\\') {
            text[out++] = char(uint8_t(text[i + 3]) | 0x80);
            i += 4;
        } else if (d == 'P' && i + 3 < length && text[i + 3] == '\\') {
            i += 4;
        } else {
            text[out++] = c;
            ++i;
        }
    }
    return out;
}

// Length of an optional leading sign.
int32_t SignLength(const char* text, bool& negative) {
    // Reads text[0] without a length test, so callers must deal with empty text first, as both
    // parsers do.
    negative = text[0] == '-';
    return text[0] == '+' || text[0] == '-' ? 1 : 0;
}

// Accepts an optional sign and digits, nothing else. Empty text succeeds as 0, so a caller for
// whom a missing number matters has to test the length itself. The output is left untouched on
// failure.
bool ParseInteger(const char* text, int32_t length, int32_t& value) {
    if (length == 0) {
        value = 0;
        return true;
    }
    bool negative = false;
    int32_t i = SignLength(text, negative);
    if (i == length) return false;
    int64_t v = 0;
    for (; i < length; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        v = v * 10 + (text[i] - '0');
        // The bound is one above INT32_MAX so that "-2147483648" gets through and is negated to
        // INT32_MIN; a positive 2147483648 also leaves the loop but is refused by the range test
        // below. Stopping here also keeps v far from overflowing 64 bits however many digits
        // follow.
        if (v > int64_t(INT32_MAX) + 1) return false;
    }
    if (negative) v = -v;
    if (v > INT32_MAX || v < INT32_MIN) return false;
    value = int32_t(v);
    return true;
}

// Decimal number: optional sign, digits with an optional point and fraction, optional exponent.
bool ParseReal(const char* text, int32_t length, double& value) {
    // As in ParseInteger, empty text is a successful zero and a failed parse leaves the output
    // alone.
    if (length == 0) {
        value = 0.0;
        return true;
    }
    bool negative = false;
    int32_t i = SignLength(text, negative);
    const int32_t start = i;
    int digits = 0;
    while (i < length && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
    if (i < length && text[i] == '.') {
        ++i;
        while (i < length && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
    }
    // A point is fine on either side of the digits, but a lone "." or a bare sign has no digit and
    // is refused.
    if (digits == 0) return false;
    const int32_t mantissaEnd = i;
    int64_t exponent = 0;
    if (i < length && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        bool expNegative = false;
        if (i < length && (text[i] == '+' || text[i] == '-')) expNegative = text[i++] == '-';
        const int32_t expStart = i;
        while (i < length && text[i] >= '0' && text[i] <= '9') {
            // Once the exponent has reached 100000 further digits are consumed but not added, so
            // it stays at or below 999999. That is far outside the range of a double and still
            // fits the space kept in the plain buffer.
            if (exponent < 100000) exponent = exponent * 10 + (text[i] - '0');
            ++i;
        }
        if (i == expStart) return false;
        if (expNegative) exponent = -exponent;
    }
    if (i != length) return false;
    // from_chars takes no sign and no point without a digit after it: the plain form is rebuilt.
    char plain[kRealText];
    int32_t n = 0;
    for (int32_t k = start; k < mantissaEnd && n < kRealText - 16; ++k) plain[n++] = text[k];
    // The trailing point goes first, then a leading one gets its zero. "1.E-2" becomes "1e-2", and
    // "-.5E3" becomes "0.5e3", with the sign put back at the end to give -500.
    if (n > 0 && plain[n - 1] == '.') --n;
    if (n > 0 && plain[0] == '.') {
        std::memmove(plain + 1, plain, size_t(n));
        plain[0] = '0';
        ++n;
    }
    n += std::snprintf(plain + n, size_t(kRealText - n), "e%lld", static_cast<long long>(exponent));
    double v = 0.0;
    const auto result = std::from_chars(plain, plain + n, v);
    if (result.ptr != plain + n) return false;
    if (result.ec == std::errc::result_out_of_range) {
        // Too small for a normal double reads as zero; too large is no number.
        int64_t magnitude = exponent;
        // from_chars reports the same error for both ends of the range, so the power of ten is
        // estimated from the exponent and the position of the leading digit. "12E400" gives 400 +
        // 2 = 402 and is refused; "1E-400" gives -400 + 1 = -399 and becomes zero.
        int32_t k = start;
        while (k < mantissaEnd && (text[k] == '0' || text[k] == '.')) {
            if (text[k] == '0' && std::memchr(text + start, '.', size_t(k - start))) --magnitude;
            ++k;
        }
        for (; k < mantissaEnd && text[k] != '.'; ++k) ++magnitude;
        if (magnitude > 0) return false;
        v = 0.0;
    }
    value = negative ? -v : v;
    return true;
}

} // namespace

// The bytes are read where they lie, so the caller must keep them valid for as long as the
// converter reads. The whole input counts as one block, which is why Refill has nothing to add in
// this mode.
void STEPConverter::SetInput(const char* data, size_t size) {
    memoryInput_ = true;
    inStart_ = in_ = data;
    inEnd_ = data + size;
    inBase_ = 0;
    linesBefore_ = 0;
    good_ = true;
    pushback_ = false;
}

bool STEPConverter::Refill() {
    if (memoryInput_ || !dataStream) return false;
    if (!inBlock_) inBlock_ = std::make_unique<char[]>(kInputBlock);
    // The offset and the line count must be carried over before sgetn overwrites the block, as
    // both are worked out from the bytes about to be lost.
    inBase_ += in_ - inStart_;
    linesBefore_ += std::count(inStart_, in_, '\n');
    const std::streamsize got = dataStream->rdbuf()->sgetn(inBlock_.get(), std::streamsize(kInputBlock));
    inStart_ = in_ = inBlock_.get();
    inEnd_ = in_ + (got > 0 ? got : 0);
    // Having no new bytes is the sign of the end of input; a short block is still good.
    return in_ != inEnd_;
}

int64_t STEPConverter::LineRead() const {
    // The line of the last byte consumed.
    const char* last = in_ > inStart_ ? in_ - 1 : in_;
    // Lines are counted only when asked for: the total of earlier blocks plus the newlines of the
    // current one. The last byte is itself left out, so a newline just consumed still belongs to
    // the line it ends.
    return linesBefore_ + std::count(inStart_, last, '\n') + 1;
}

// Marks a structural fault or an end of input in mid-record. The reading loops test good_, so they
// all run out without further checks by their callers.
void STEPConverter::SetFail() {
    good_ = false;
}

// Marks a fault in one attribute without touching good_, so the following attributes can still be
// read.
void STEPConverter::BadValue() {
    valueFault_ = true;
}

// Puts the next non-blank character into current_. If one was pushed back, it is already there and
// only the mark is cleared, so a character is handed out twice at most. Running out of input
// clears good_.
void STEPConverter::SkipBlanks() {
    if (pushback_) {
        pushback_ = false;
        return;
    }
    char c;
    while (good_) {
        if (!GetByte(c)) {
            good_ = false;
            return;
        }
        if (!IsBlank(c)) {
            current_ = c;
            return;
        }
    }
}

bool STEPConverter::SkipComment() {
    char c;
    if (!GetByte(c)) {
        good_ = false;
        return false;
    }
    if (c != '*') {
        current_ = c;
        if (IsBlank(c)) SkipBlanks();
        return false;
    }
    char previous = 0;
    while (GetByte(c)) {
        if (previous == '*' && c == '/') {
            current_ = '/';
            return true;
        }
        previous = c;
    }
    good_ = false;
    return true;
}

bool STEPConverter::SkipSpace() {
    SkipBlanks();
    while (good_ && current_ == '/') {
        if (!SkipComment()) {
            if (good_) SetFail(); // a "/" that begins no comment
            return false;
        }
        SkipBlanks();
    }
    return good_;
}

// Moves from the last character of a string, enumeration or list to what follows it. A "," or ")"
// is taken as the end of the attribute; any other character is pushed back so the next reader sees
// it.
void STEPConverter::FinishValue() {
    if (SkipSpace() && current_ != ',' && current_ != ')') pushback_ = true;
}

// Collects a token up to a, b or ";", dropping blanks and comments inside it, so "# 12 =" gives
// "#12". The delimiter is consumed and stays in current_, outside the buffer. Apostrophes have no
// special meaning here, so a position that may hold a string has to be screened first, as AtToken
// does.
void STEPConverter::ReadUntil(char a, char b) {
    length_ = 0;
    buffer_[0] = 0;
    bool pending = pushback_; // current_ is already fetched and still to be looked at
    pushback_ = false;
    while (good_) {
        if (!pending) {
            // The token's plain characters straight from the block, as SkipBlanks would fetch
            // them one by one; a delimiter, a "/" and the block's end are left to it.
            while (in_ != inEnd_) {
                const char c = *in_;
                if (c == a || c == b || c == ';' || c == '/') break;
                ++in_;
                if (IsBlank(c)) continue;
                current_ = c;
                if (length_ == kBufferSize) return SetFail();
                buffer_[length_++] = c;
            }
            SkipBlanks();
            while (good_ && current_ == '/') {
                if (SkipComment()) {
                    SkipBlanks();
                    continue;
                }
                if (!good_) break;
                // "/" begins no comment: it is text, and the character after it is looked at.
                if (length_ == kBufferSize) return SetFail();
                buffer_[length_++] = '/';
                break;
            }
            if (!good_) break;
        }
        pending = false;
        // A ";" always ends a token: a value never runs into the next instance.
        if (current_ == a || current_ == b || current_ == ';') {
            buffer_[length_] = 0;
            return;
        }
        // An over-long token is a structural fault; it is never read past the buffer.
        if (length_ == kBufferSize) return SetFail();
        buffer_[length_++] = current_;
    }
    buffer_[length_] = 0;
}

void STEPConverter::SkipToken() {
    // After "$" or "*" there is still a delimiter to reach; if current_ already is one, reading on
    // would swallow the next attribute.
    if (current_ == ',' || current_ == ')' || current_ == ';') return;
    ReadUntil(',', ')');
    length_ = 0;
}

// Expects an enclosing "(" to have been consumed already, so depth 0 is the inside of that
// parenthesis. It stops on d only at that depth, and on ";" at any depth, which keeps an
// unbalanced record from running into the next one.
void STEPConverter::SkipTo(char d) {
    if (!good_ || current_ == d || current_ == ';') return;
    // Iterative, so nesting in a hostile file cannot exhaust the stack.
    int64_t depth = 0;
    while (good_) {
        SkipBlanks();
        if (!good_) return;
        const char c = current_;
        if (c == '\'') {
            char s = 0;
            // A doubled apostrophe needs no care: it closes one string and at once opens another,
            // so 'a'';b' is still passed over whole.
            while (GetByte(s) && s != '\'') {
            }
            if (s != '\'') good_ = false;
            current_ = ' ';
        } else if (c == '/') {
            // SkipComment has already fetched the character after the slash, and pushing it back
            // lets the loop judge it, since it may be a parenthesis or the target.
            if (!SkipComment() && good_) pushback_ = true;
        } else if (c == ';') {
            return;
        } else if (c == '(') {
            ++depth;
        } else if (depth > 0) {
            if (c == ')') --depth;
        } else if (c == d) {
            return;
        }
    }
}

// Starts on the first character of a value and ends on the "," or ")" that follows it, leaving
// that in current_. From "(1,(2,3)),5" it stops at the comma before the 5. Strings go through
// ReadStringBody so that their commas and parentheses are not counted, which overwrites scratch_.
void STEPConverter::SkipValue() {
    int64_t depth = 0;
    while (good_) {
        switch (current_) {
        case '\'':
            ReadStringBody();
            break;
        case '(':
            ++depth;
            break;
        case ')':
            if (depth == 0) return;
            --depth;
            break;
        case ',':
            if (depth == 0) return;
            break;
        case ';':
            return;
        default:
            break;
        }
        if (!SkipSpace()) return;
    }
}

// Skipping comes before faulting so that the next attribute is read from its own start.
void STEPConverter::WrongValue() {
    SkipValue();
    BadValue();
}

// Entered with the opening apostrophe consumed. Doubled apostrophes are undone while collecting
// and the backslash escapes only afterwards, when the whole body is in scratch_; decoding never
// lengthens it, so the resize only cuts.
void STEPConverter::ReadStringBody() {
    scratch_.clear();
    char c;
    for (;;) {
        if (!GetByte(c)) {
            good_ = false;
            break;
        }
        if (c == '\'') {
            char next;
            if (!PeekByte(next) || next != '\'') break;
            ++in_; // a doubled apostrophe stands for one
        }
        scratch_.push_back(c);
    }
    scratch_.resize(DecodeEscapes(scratch_.data(), scratch_.size()));
}

// True leaves the decoded text in scratch_ until the next string is read. False means there was no
// string, without any fault being set, and the reader stands at the next delimiter.
bool STEPConverter::ReadStringValue() {
    if (!SkipSpace()) return false;
    if (current_ != '\'') {
        SkipValue(); // "$", or a value of another kind
        return false;
    }
    ReadStringBody();
    FinishValue();
    return true;
}

// Returns a new[] array with a terminator, which the caller takes over.
char* STEPConverter::CopyScratch() const {
    char* text = new char[scratch_.size() + 1];
    std::memcpy(text, scratch_.data(), scratch_.size());
    text[scratch_.size()] = 0;
    return text;
}

// A null result stands for no string, while '' gives an allocated empty one, so callers can tell
// them apart.
void STEPConverter::ReadString(char*& text) {
    text = ReadStringValue() ? CopyScratch() : nullptr;
}

void STEPConverter::ReadText(StepText& text) {
    if (!ReadStringValue()) return text.Reset();
    text.Reset(scratch_.empty() ? StepText::Empty() : CopyScratch());
}

// Leaves the name between the points in buffer_, so ".T." gives "T" with length 1, and "$" gives
// length 0. It returns false before consuming a value of another kind, so WrongValue can skip that
// value from its first character.
bool STEPConverter::ReadEnum() {
    if (!SkipSpace()) return false;
    if (current_ == '$') {
        SkipToken();
        length_ = 0;
        return true;
    }
    if (current_ != '.') return false;
    length_ = 0;
    while (good_) {
        if (!SkipSpace()) return false;
        if (current_ == '.') break;
        if (length_ == kBufferSize) {
            SetFail();
            return false;
        }
        buffer_[length_++] = current_;
    }
    buffer_[length_] = 0;
    FinishValue();
    return true;
}

// A value of another kind where an enumeration belongs: skipped, the instance faulted.
void STEPConverter::NotAnEnum() {
    // ReadEnum also returns false when the input has failed, and then there is no value left to
    // skip.
    if (good_) WrongValue();
}

void STEPConverter::ReadLogical(bool& value) {
    if (!good_) return;
    if (!ReadEnum()) return NotAnEnum();
    // This also rejects "$", whose length is 0: a logical has no unset state here and keeps its
    // earlier value.
    if (length_ != 1) return BadValue();
    switch (buffer_[0]) {
    case 'T':
        value = true;
        break;
    case 'F':
    case 'U':
        value = false;
        break;
    default:
        BadValue();
    }
}

void STEPConverter::ReadEnumCode(int32_t& code, const StepEnumTable& table, int32_t unsetCode) {
    if (!good_) return;
    if (!ReadEnum()) return NotAnEnum();
    if (length_ == 0) {
        // A negative unsetCode says that the attribute may not be left out, so "$" is then a
        // fault.
        if (unsetCode < 0) return BadValue();
        code = unsetCode;
        return;
    }
    const int found = StepFindEnum(table, buffer_, length_);
    if (found < 0) return BadValue();
    code = found;
}

// Tells whether a plain token stands next. If so, its first character is pushed back for
// ReadUntil; if not, it stays in current_ as WrongValue needs it. Letters count as no token
// because they begin a typed value such as PARAMETER_VALUE(0.5). A failed input returns true, so
// the caller's own test of good_ deals with it.
bool STEPConverter::AtToken() {
    if (!SkipSpace()) return true;
    const char c = current_;
    if (c == '(' || c == '\'' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_') return false;
    pushback_ = true;
    return true;
}

// With strict off, a value that does not fit is reported only by the result and no fault is set,
// which lets list readers decide. True is also returned when the input has failed, so good_ must
// be tested before value is used.
bool STEPConverter::ReadInteger(int32_t& value, bool strict) {
    if (!AtToken()) {
        if (strict) WrongValue();
        return false;
    }
    ReadUntil(',', ')');
    if (!good_) return true;
    if (ParseInteger(buffer_, length_, value)) return true;
    if (strict) BadValue();
    return false;
}

bool STEPConverter::ReadReal(double& value, bool strict) {
    if (!AtToken()) {
        if (strict) WrongValue();
        return false;
    }
    ReadUntil(',', ')');
    if (!good_) return true;
    if (ParseReal(buffer_, length_, value)) {
        // Keeps the highest digit count met over all the reals read, here and in ReadListReal.
        realDigits = std::max(realDigits, SignificantDigits(std::string_view(buffer_, std::size_t(length_))));
        return true;
    }
    if (strict) BadValue();
    return false;
}

template <class T>
static void ReadOptionalToken(STEPConverter& c, StepOptional<T>& value,
                              bool (*parse)(const char*, int32_t, T&)) {
    // Unlike ReadInteger and ReadReal, an empty token is a fault here and "$" is the regular way
    // to leave the value out. On a fault the earlier state of value remains.
    if (!c.AtToken()) return c.WrongValue();
    c.ReadUntil(',', ')');
    if (c.Failed()) return;
    if (c.Length() == 1 && c.Buffer()[0] == '$') {
        value.set = false;
    } else if (c.Length() > 0 && parse(c.Buffer(), c.Length(), value.value)) {
        value.set = true;
    } else {
        c.BadValue();
    }
}

void STEPConverter::ReadOptional(StepOptional<int32_t>& value) {
    ReadOptionalToken(*this, value, ParseInteger);
}

void STEPConverter::ReadOptional(StepOptional<double>& value) {
    ReadOptionalToken(*this, value, ParseReal);
}

bool STEPConverter::ReadReference(int32_t& value, bool strict) {
    if (!SkipSpace()) return false;
    switch (current_) {
    case '#': {
        int32_t n = 0;
        if (!ReadInteger(n, strict) || !good_) return false;
        // A lone "#" would parse as 0, since empty text is a valid zero, so the length is tested
        // as well as the sign.
        if (n < 0 || length_ == 0) {
            if (strict) BadValue();
            return false;
        }
        value = n;
        return true;
    }
    case '$':
    case '*':
        // The code has to be chosen before SkipToken, which replaces current_ with the delimiter.
        value = current_ == '$' ? kStepUnset : kStepDerived;
        SkipToken();
        return true;
    default:
        if (strict) WrongValue();
        return false;
    }
}

// The elements of a list whose "(" is the current character, through its ")" and the delimiter
// protocol.
template <class T, class F> void STEPConverter::ReadListBody(SArray<T>& list, F readElement) {
    // Each element reader stops on the "," or ")" after its element, and that drives the loop: in
    // "(1,2)" the first read ends on the comma and the second on the parenthesis. For "()" the
    // reader returns false with ")" in current_, so the list stays empty without a fault.
    bool read = true;
    while (good_ && read && current_ != ')' && current_ != ';') {
        T value{};
        read = readElement(value);
        if (read) list.Add(value);
    }
    if (!good_) return;
    if (current_ != ')' && current_ != ';') WrongListElement();
    if (good_ && current_ == ')') FinishValue();
}

void STEPConverter::WrongListElement() {
    while (good_ && current_ != ')' && current_ != ';') {
        // SkipValue returns at once when it stands on a comma, so the comma has to be stepped over
        // here or the loop would never move on.
        if (current_ == ',' && !SkipSpace()) return;
        SkipValue();
    }
    BadValue();
}

// A parenthesised list. A bare "$" or "*" is one special element where the list takes them; "$"
// elsewhere is an empty list, so the record stays in step.
template <class T, class F> void STEPConverter::ReadList(SArray<T>& list, bool acceptSpecial, F readElement) {
    if (!SkipSpace()) return;
    if (current_ == '$' || current_ == '*') {
        if (acceptSpecial) {
            list.Add(T(current_ == '$' ? kStepUnset : kStepDerived));
        } else if (current_ == '*') {
            BadValue();
        }
        return SkipToken();
    }
    if (current_ == '(') return ReadListBody(list, readElement);
    // A delimiter straight away means that nothing was given, and the list stays empty without a
    // fault.
    if (current_ != ',' && current_ != ')' && current_ != ';') WrongValue();
}

void STEPConverter::ReadIntegerList(SArray<int>& list) {
    ReadList(list, false, [this](int& v) {
        int32_t value = 0;
        if (!AtToken()) return false;
        ReadUntil(',', ')');
        // "()" is an empty list, not one zero.
        if (!good_ || (length_ == 0 && current_ == ')') || !ParseInteger(buffer_, length_, value))
            return false;
        v = value;
        return true;
    });
}

bool STEPConverter::ReadListReal(double& value) {
    if (!AtToken()) return false;
    ReadUntil(',', ')');
    if (!good_ || (length_ == 0 && current_ == ')') || !ParseReal(buffer_, length_, value)) return false;
    realDigits = std::max(realDigits, SignificantDigits(std::string_view(buffer_, std::size_t(length_))));
    return true;
}

bool STEPConverter::ReadListReference(int& value) {
    int32_t id = 0;
    if (!ReadReference(id, false)) return false;
    value = id;
    return true;
}

void STEPConverter::ReadRealList(SArray<double>& list) {
    ReadList(list, false, [this](double& v) { return ReadListReal(v); });
}

void STEPConverter::ReadReferenceList(SArray<int>& list) {
    ReadList(list, true, [this](int& v) { return ReadListReference(v); });
}

// Asks whether the record has a further attribute, for attributes that may be absent at its end.
// When there is one, its first character is pushed back so that the usual reader can follow.
bool STEPConverter::AttributeGiven() {
    // The last attribute read ended the record (or the component) with its parenthesis.
    if (!good_ || (current_ == ')' && !pushback_) || current_ == ';') return false;
    if (!SkipSpace() || current_ == ')' || current_ == ';') return false;
    pushback_ = true;
    return true;
}

void STEPConverter::ReadTrimming(StepTrimming& trim) {
    if (!SkipSpace()) return;
    if (current_ == '$') return SkipToken();
    if (current_ != '(') return WrongValue();
    while (good_) {
        if (!SkipSpace() || current_ == ')') break;
        pushback_ = true;
        // The two forms may come in either order: "(#12,PARAMETER_VALUE(0.5))" sets point to 12
        // and parameter to 0.5. A bare "$" for the whole list leaves trim as it was.
        if (current_ == '#') {
            ReadReference(trim.point, true);
        } else {
            // A value of another kind than a parameter is passed over.
            const std::unique_ptr<STEPItem> value(ReadTypedValue(StepType::PARAMETER_VALUE));
            if (value && value->GetType() == StepType::PARAMETER_VALUE) {
                trim.parameter = static_cast<STEPParameterValueType&>(*value).value;
                trim.hasParameter = true;
            }
        }
        if (!good_ || current_ == ')') break;
        if (current_ != ',') return SetFail();
    }
    if (good_ && current_ == ')') FinishValue();
}

void STEPConverter::ReadStringList(PArray<char>& list) {
    if (!SkipSpace()) return;
    if (current_ == '$') return SkipToken();
    if (current_ != '(') {
        if (current_ != ',' && current_ != ')' && current_ != ';') WrongValue();
        return;
    }
    while (good_ && current_ != ')' && current_ != ';') {
        char* text = nullptr;
        ReadString(text);
        // A null text is either the ")" of an empty list or an element that is no string; the test
        // of current_ after the loop separates the two.
        if (!text) break;
        list.Add(text);
    }
    if (!good_) return;
    if (current_ != ')' && current_ != ';') WrongListElement();
    if (good_ && current_ == ')') FinishValue();
}

// A list of lists, one row per inner list. A bare "$" or "*" (where accepted) is one row holding
// that one value; a flat list is read as one row.
template <class T, class F>
void STEPConverter::ReadGrid(PArray<SArray<T>>& grid, bool acceptSpecial, F readElement) {
    grid.owns = true;
    if (!SkipSpace()) return;
    if (current_ == '$' || current_ == '*') {
        if (acceptSpecial) {
            auto* row = new SArray<T>(1, 1);
            row->Add(T(current_ == '$' ? kStepUnset : kStepDerived));
            grid.Add(row);
        } else if (current_ == '*') {
            BadValue();
        }
        return SkipToken();
    }
    if (current_ != '(') {
        if (current_ != ',' && current_ != ')' && current_ != ';') WrongValue();
        return;
    }
    uint32_t previous = 0;
    for (bool first = true;; first = false) {
        if (!SkipSpace()) return;
        if (current_ == ')') return FinishValue();
        // In "(1,2,3)" the first element is no "(", so it is pushed back and the outer parenthesis
        // serves as the row's own. ReadListBody then finishes the whole attribute, which is why a
        // flat list returns right after its row. Once a nested row has been read, a bare element
        // is a fault.
        const bool flat = current_ != '(';
        if (flat && !first) {
            WrongListElement();
            if (good_ && current_ == ')') FinishValue();
            return;
        }
        if (flat) pushback_ = true;
        auto* row = new SArray<T>(previous, 1);
        // The grid holds the row before it is filled, so a return on failed input leaves no row
        // without a holder.
        grid.Add(row);
        ReadListBody(*row, readElement);
        row->Shrink();
        previous = row->count;
        if (flat || !good_) return;
        // After a row: "," goes on, ")" ends the grid, anything else is a fault.
        if (pushback_) return SetFail();
        if (current_ == ')') return FinishValue();
    }
}

void STEPConverter::ReadReferenceLists(PArray<SArray<int>>& grid) {
    ReadGrid(grid, true, [this](int& v) { return ReadListReference(v); });
}

void STEPConverter::ReadRealLists(PArray<SArray<double>>& grid) {
    ReadGrid(grid, false, [this](double& v) { return ReadListReal(v); });
}

bool STEPConverter::ReadHeader() {
    // The first two lines are matched character by character, blanks aside. Comments may stand
    // before each of them, as anywhere between tokens (files of some systems open with one).
    for (int word : {kTokIso, kTokHeader}) {
        const StepToken& token = kStepTokens[word];
        length_ = 0;
        // Only as many characters as the token has are fetched, so a file of another kind is
        // turned away after its first few bytes.
        for (int i = 0; i < token.length && good_; ++i) {
            if (i == 0)
                SkipSpace();
            else
                SkipBlanks();
            if (good_) buffer_[length_++] = current_;
        }
        SkipBlanks();
        if (!good_ || current_ != ';' || length_ != token.length ||
            std::memcmp(buffer_, token.text, size_t(token.length)) != 0) {
            SyncPosition();
            return false;
        }
    }
    while (good_) {
        STEPItem* item = CreateEntity(kStepHeaderId);
        if (item) {
            headerItems.Add(item);
        } else if (length_ == kStepTokens[kTokEndSec].length &&
                   std::memcmp(buffer_, kStepTokens[kTokEndSec].text, size_t(length_)) == 0) {
            break;
        }
    }
    length_ = 0;
    while (good_) {
        SkipBlanks();
        if (!good_) break;
        if ((current_ == ';' || current_ == '(') && length_ >= 4 &&
            std::memcmp(buffer_ + length_ - 4, "DATA", 4) == 0 && DataSectionOpened()) {
            SyncPosition();
            return true;
        }
        buffer_[length_++] = current_;
        if (length_ == kBufferSize) {
            // The buffer works as a sliding window. Keeping its last four characters means a
            // "DATA" that straddles the point where it fills up is still found.
            std::memmove(buffer_, buffer_ + kBufferSize - 4, 4);
            length_ = 4;
        }
    }
    SyncPosition();
    return false;
}

// Tallies the instances by keyword without building any entity: "#5=LINE('',#1,#2);" adds one to
// "LINE". A complex instance adds one to "(complex)" and one to "(complex) NAME" for each of its
// parts. The result is true only if the section's end was reached.
bool STEPConverter::CountInstances(std::map<std::string, uint32_t>& counts) {
    for (;;) {
        ReadUntil('=', ';');
        if (!good_) break;
        if (current_ == ';') {
            SyncPosition();
            return length_ == kStepTokens[kTokEndSec].length &&
                   std::memcmp(buffer_, kStepTokens[kTokEndSec].text, size_t(length_)) == 0;
        }
        SkipBlanks();
        if (!good_) break;
        if (current_ == '(') {
            ++counts["(complex)"];
            // Each partial entity under its own keyword, its attributes passed over.
            for (SkipBlanks(); good_ && current_ != ')' && current_ != ';'; SkipBlanks()) {
                // The first letter of the keyword has already been fetched and would be missing
                // from the buffer without the pushback.
                pushback_ = true;
                ReadUntil('(', ';');
                if (!good_ || current_ != '(') break;
                ++counts["(complex) " + std::string(buffer_, size_t(length_))];
                SkipTo(')');
            }
        } else {
            pushback_ = true;
            ReadUntil('(', ';');
            if (!good_ || current_ != '(') break;
            ++counts[std::string(buffer_, size_t(length_))];
        }
        // SkipTo rather than ReadUntil, because a ";" inside a string must not end the instance.
        SkipTo(';');
        if (!good_ || current_ != ';') break;
    }
    SyncPosition();
    return false;
}

bool STEPConverter::DataSectionOpened() {
    // A data section may name itself and its schema: DATA('name',('schema'));
    if (current_ == '(') {
        SkipTo(')');
        SkipBlanks();
    }
    return good_ && current_ == ';';
}

// On a false result the text looked at is already consumed, so a caller that needs the earlier
// position must save it first.
bool STEPConverter::NextDataSection() {
    ReadUntil('(', ';');
    return good_ && length_ == kStepTokens[kTokData].length &&
           std::memcmp(buffer_, kStepTokens[kTokData].text, size_t(length_)) == 0 && DataSectionOpened();
}

bool STEPConverter::ReadRecords() {
    auto* creator = new StepDocumentCreator();
    // The creator takes the first place in records, so instances are stored after it and their
    // indices start at 1.
    records.Add(creator);
    for (;;) {
        SyncPosition();
        if (!good_ || !StepProgress(position)) break;
        ReadUntil('=', ';');
        if (!good_) break;
        if (current_ == ';') {
            if (length_ == kStepTokens[kTokEndSec].length &&
                std::memcmp(buffer_, kStepTokens[kTokEndSec].text, size_t(length_)) == 0) {
                // Instances may go on in a further data section; the count of bytes read ends
                // at the last section's ENDSEC.
                SyncPosition();
                const int32_t end = position;
                if (NextDataSection()) continue;
                position = end;
                return true;
            }
            SetFail();
            break;
        }
        const char* name = buffer_[0] == '#' ? buffer_ + 1 : buffer_;
        const int32_t nameLength = buffer_[0] == '#' ? length_ - 1 : length_;
        int32_t number = 0;
        // ParseInteger would accept empty text and a sign, neither of which is an instance name,
        // so both are ruled out first.
        if (nameLength == 0 || name[0] == '-' || name[0] == '+' || !ParseInteger(name, nameLength, number)) {
            SetFail();
            break;
        }
        STEPItem* item = CreateEntity(number);
        // An instance that yields no item is left out; if the cause was a failed input, the test
        // of good_ at the top of the loop ends the reading.
        if (!item) continue;
        // records.count is taken before the item is added, so it is the index the item is about to
        // get. A number already present is refused: the new item is deleted here, as nothing else
        // holds it, and the file fails.
        if (modelObjects.Add(BinaryObj::Key(uint32_t(number)), int32_t(records.count))) {
            records.Add(item);
            creator->CollectItem(item);
        } else {
            delete item;
            if (!(progress && progress->IsCancelled())) LogLine(SolidportText(textStepSameAddress).c_str());
            SetFail();
        }
    }
    SyncPosition();
    // A cancelled run ends without a message, since stopping was asked for and the file is not at
    // fault.
    if ((progress && progress->IsCancelled()) || !OpenLog()) return false;
    LogLine(SolidportText(textStepBadStructure).c_str());
    char line[128];
    // The resource text serves as the format, so it has to contain exactly one conversion for an
    // int.
    std::snprintf(line, sizeof line, SolidportText(textStepFaultLine).c_str(), static_cast<int>(LineRead()));
    LogLine(line);
    return false;
}
