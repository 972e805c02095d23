/*
 * Turns records into the text of an exchange file. Values are formatted piece by piece and reach
 * the stream buffer through Emit alone, which counts the bytes and remembers a failure. Delimiters
 * wait in buffer_ just long enough for NewLine to decide on a line break, so each value writer
 * flushes them before its own text. A file needs SetOutput, then WriteHeader, which leaves the
 * data section open, then the records between BeginRecord and EndRecord, then WriteTrailer, which
 * closes that section.
 */
#include "solidport/step_file/STEPConverter.h"

#include "hostapi/platform/ExchangeSources.h"
#include "solidport/step_file/STEPHeaderEntities.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// Text of a real: 15 significant digits, trailing zeros dropped, a plain form where it is short
// and 1.2345E-005 otherwise. Locale-free. Answers the length written into out (at most 32 bytes).
int FormatReal(double x, char* out) {
    int n = 0;
    // Infinities and NaN have no digits to collect, so they are written as zero. Zero itself keeps
    // no digits (s = 0) and has e = 1, which the second branch below turns into "0.".
    if (!std::isfinite(x)) x = 0.0;
    if (x < 0) out[n++] = '-';
    // printf's digits, without the cost of its format parsing and locale.
    char scientific[40];
    *std::to_chars(scientific, scientific + sizeof scientific - 1, std::fabs(x),
                   std::chars_format::scientific, 14)
         .ptr = '\0';
    // d.dddddddddddddde+XX: collect the 15 digits and the exponent whatever the decimal point is.
    char digits[15];
    int count = 0;
    const char* p = scientific;
    for (; *p && *p != 'e' && *p != 'E'; ++p)
        if (*p >= '0' && *p <= '9' && count < 15) digits[count++] = *p;
    // The exponent is raised by one because the point moves in front of the first digit: 250 is
    // 2.5e+02, so e = 3 and the digits read 0.25 * 10^3.
    const int e = (*p ? std::atoi(p + 1) : 0) + 1; // |x| = 0.d1d2... * 10^e
    int s = count;
    while (s > 0 && digits[s - 1] == '0') --s;
    // Small values stay plain down to 0.001 (e = -2). One step lower, at e = -3, only seven digits
    // or more do: 0.0001234567 stays as it is, while 0.0001 becomes 1.E-004.
    if (-3 <= e && e <= 0 && (e >= -2 || s >= 7)) {
        out[n++] = '0';
        out[n++] = '.';
        for (int i = 0; i < -e; ++i) out[n++] = '0';
        for (int i = 0; i < s; ++i) out[n++] = digits[i];
    } else if (0 < e && e < s + 3) {
        // Up to two zeros may be filled in before the point: 100 has s = 1 and e = 3 and gives
        // "100.", while 1000 with e = 4 fails e < s + 3 and gives "1.E003". The point is written
        // even when no digit follows, which keeps a real distinct from an integer.
        for (int i = 0; i < e; ++i) out[n++] = i < s ? digits[i] : '0';
        out[n++] = '.';
        for (int i = e; i < s; ++i) out[n++] = digits[i];
    } else {
        out[n++] = digits[0];
        out[n++] = '.';
        for (int i = 1; i < s; ++i) out[n++] = digits[i];
        out[n++] = 'E';
        const int power = e - 1;
        if (power < 0) out[n++] = '-';
        const int magnitude = power < 0 ? -power : power; // three digits at most for a double
        out[n++] = char('0' + magnitude / 100);
        out[n++] = char('0' + magnitude / 10 % 10);
        out[n++] = char('0' + magnitude % 10);
    }
    return n;
}

} // namespace

// Resets everything that belongs to one output: pending delimiters are dropped, and position and
// lastBreak_ restart together because line lengths are their difference. This is also where an
// earlier write failure is cleared.
void STEPConverter::SetOutput(std::streambuf* out) {
    out_ = out;
    length_ = 0;
    position = 0;
    lastBreak_ = 0;
    writeFailed_ = false;
}

void STEPConverter::Emit(const char* text, size_t length) {
    // After the first failure nothing more is written until SetOutput, so callers need not test
    // each write, and no later text can follow a gap.
    if (writeFailed_ || length == 0) return;
    const std::streamsize written = out_ ? out_->sputn(text, std::streamsize(length)) : 0;
    // A partial write still counts, so position stays the number of bytes the stream buffer took.
    // A null out_ takes none and ends as a failure.
    position += int32_t(written);
    if (size_t(written) != length) {
        writeFailed_ = true;
        // sputn goes past the stream object, which would not notice the failure by itself. The bit
        // is set only when the output really is that stream's buffer.
        if (dataStream && out_ == dataStream->rdbuf()) dataStream->setstate(std::ios::badbit);
    }
}

void STEPConverter::FlushBuffer() {
    Emit(buffer_, size_t(length_));
    length_ = 0;
}

void STEPConverter::NewLine(bool forced) {
    // The delimiter just put into the buffer still counts towards the line it ends.
    const int32_t before = position;
    // Breaks come only after a delimiter, so no value is split and a line may run past 80. With
    // lastBreak_ at 100, a comma at position 180 stays on the line, and one at 181 ends it.
    if (forced || before - lastBreak_ > 80) {
        lastBreak_ = before;
        buffer_[length_++] = '\n';
    }
    FlushBuffer();
}

void STEPConverter::WriteOpen(bool forced) {
    buffer_[length_++] = '(';
    NewLine(forced);
}

void STEPConverter::WriteComma(bool forced) {
    buffer_[length_++] = ',';
    NewLine(forced);
}

void STEPConverter::WriteClose() {
    buffer_[length_++] = ')';
    FlushBuffer();
}

void STEPConverter::WriteKeyword(const char* text, int length, bool endRecord) {
    FlushBuffer();
    Emit(text, size_t(length));
    if (endRecord) EndRecord();
}

void STEPConverter::WriteBlanks(int n) {
    FlushBuffer();
    for (int i = 0; i < n; ++i) Emit(" ", 1);
}

void STEPConverter::WriteEnum(const char* text, int length) {
    FlushBuffer();
    if (!text) return Emit("$", 1);
    Emit(".", 1);
    Emit(text, size_t(length));
    Emit(".", 1);
}

void STEPConverter::WriteEnumCode(int32_t code, const StepEnumTable& table, int32_t fallbackCode) {
    // A code outside the table takes the word of fallbackCode. When no word is found at all, the
    // null text makes WriteEnum write "$".
    const StepToken* word = StepEnumToken(table, code);
    if (!word) word = StepEnumToken(table, fallbackCode);
    if (!word && table.extra && code == table.base + table.count)
        return WriteEnum(table.extra, int(std::strlen(table.extra)));
    WriteEnum(word ? word->text : nullptr, word ? word->length : 0);
}

void STEPConverter::WriteLogical(bool value) {
    WriteEnum(value ? "T" : "F", 1);
}

namespace {

// The character at p of a text in the host's code page 1251, moving p past it.
uint32_t NextCp1251(const char*& p) {
    const auto byte = uint8_t(*p++);
    return byte >= 0x80 ? kStepCp1251High[byte - 0x80] : byte;
}

// The character at p of a UTF-8 text, moving p past it; a byte that starts no well-formed
// character is taken as the host's code page has it.
uint32_t NextUtf8(const char*& p) {
    const auto* u = reinterpret_cast<const uint8_t*>(p);
    const int length = u[0] < 0x80             ? 1
                       : (u[0] & 0xE0) == 0xC0 ? 2
                       : (u[0] & 0xF0) == 0xE0 ? 3
                       : (u[0] & 0xF8) == 0xF0 ? 4
                                               : 0;
    uint32_t code = length == 1   ? u[0]
                    : length == 2 ? u[0] & 0x1Fu
                    : length == 3 ? u[0] & 0x0Fu
                                  : u[0] & 0x07u;
    for (int i = 1; i < length; ++i) {
        // Stopping at the first byte that is no continuation also keeps the loop from reading past
        // the terminating zero of a cut-off character. p has not moved yet, so the fallback takes
        // just the first byte, and decoding resumes at the next.
        if ((u[i] & 0xC0) != 0x80) return NextCp1251(p);
        code = code << 6 | (u[i] & 0x3Fu);
    }
    // Smallest code point that needs each length, indexed by length. It rejects overlong forms: C0
    // AF would decode to 2F, below 0x80. The proper E2 82 AC gives 20AC and passes.
    static const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (length == 0 || code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return NextCp1251(p);
    p += length;
    return code;
}

} // namespace

void STEPConverter::WriteString(const char* text) {
    WriteText(text, NextCp1251);
}

void STEPConverter::WriteFileNameString(const char* text) {
    WriteText(text, NextUtf8);
}

// next decodes one character and must move its pointer by at least one byte without passing the
// terminating zero. The loops below rely on that to end.
void STEPConverter::WriteText(const char* text, uint32_t (*next)(const char*&)) {
    FlushBuffer();
    if (!text) return Emit("$", 1);
    Emit("'", 1);
    // Apostrophes and backslashes are doubled; characters outside printable ASCII (line breaks,
    // the host's code page, a name's own letters) go as runs of \X2\ code points, or \X4\ beyond
    // the basic plane, so the file stays plain ASCII and every reader gets the same characters back.
    static const char hex[] = "0123456789ABCDEF";
    const char* run = text;
    const char* p = text;
    while (*p && !writeFailed_) {
        const auto byte = uint8_t(*p);
        if (byte >= 0x20 && byte < 0x7F) {
            if (*p == '\'' || *p == '\\') {
                // The run goes out including the special character, and the next run starts at
                // that same character, which doubles it: it's is emitted as it' and then 's.
                Emit(run, size_t(p - run + 1));
                run = p;
            }
            ++p;
            continue;
        }
        Emit(run, size_t(p - run));
        const char* q = p;
        // Looks ahead on a copy of the pointer, since the width of the first character chooses the
        // directive for the whole run. The inner loop then decodes that character again, so it
        // always takes at least one.
        const bool wide = next(q) > 0xFFFF;
        Emit(wide ? "\\X4\\" : "\\X2\\", 4);
        for (q = p; *p && (uint8_t(*p) < 0x20 || uint8_t(*p) >= 0x7F); p = q) {
            const uint32_t code = next(q);
            // Leaving before p = q keeps the character of the other width unread. The run is
            // closed, and the outer loop opens a new one for it with the other directive.
            if ((code > 0xFFFF) != wide) break;
            char digits[8];
            const int count = wide ? 8 : 4;
            // Highest hex digit first, padded with zeros to the full width: 20AC in a narrow run
            // gives "20AC", and 41F gives "041F".
            for (int i = 0; i < count; ++i) digits[i] = hex[(code >> (4 * (count - 1 - i))) & 15];
            Emit(digits, size_t(count));
        }
        Emit("\\X0\\", 4);
        run = p;
    }
    Emit(run, std::strlen(run));
    Emit("'", 1);
}

void STEPConverter::WriteInteger(int32_t value) {
    FlushBuffer();
    char text[16];
    Emit(text, size_t(std::to_chars(text, text + sizeof text, value).ptr - text));
}

void STEPConverter::WriteReference(int32_t id) {
    FlushBuffer();
    if (id >= 0) {
        char text[16] = "#";
        Emit(text, size_t(std::to_chars(text + 1, text + sizeof text, id).ptr - text));
    } else {
        // Every negative number other than kStepDerived ends up as "$", which is how the optional
        // writers express an absent value.
        Emit(id == kStepDerived ? "*" : "$", 1);
    }
}

void STEPConverter::WriteReal(double value) {
    FlushBuffer();
    char text[40];
    Emit(text, size_t(FormatReal(value, text)));
}

void STEPConverter::WriteOptional(const StepOptional<int32_t>& value) {
    if (value.set) return WriteInteger(value.value);
    WriteReference(kStepUnset);
}

void STEPConverter::WriteOptional(const StepOptional<double>& value) {
    if (value.set) return WriteReal(value.value);
    WriteReference(kStepUnset);
}

// "(" the elements separated by "," ")", breaking only long lines.
template <class T, class F> void STEPConverter::WriteList(const SArray<T>& list, F writeElement) {
    WriteOpen(false);
    for (uint32_t i = 0; i < list.count; ++i) {
        if (i) WriteComma(false);
        writeElement(list[i]);
    }
    WriteClose();
}

void STEPConverter::WriteIntegerList(const SArray<int>& list) {
    WriteList(list, [this](int value) { WriteInteger(value); });
}

void STEPConverter::WriteRealList(const SArray<double>& list) {
    WriteList(list, [this](double value) { WriteReal(value); });
}

void STEPConverter::WriteReferenceList(const SArray<int>& list) {
    // A list holding just one of the two markers stands for the whole attribute, so it is written
    // as a bare "*" or "$" without parentheses. An empty list still gives "()".
    if (list.count == 1 && (list[0] == kStepDerived || list[0] == kStepUnset)) return WriteReference(list[0]);
    WriteList(list, [this](int id) { WriteReference(id); });
}

void STEPConverter::WriteReferenceLists(const PArray<SArray<int>>& grid) {
    if (grid.count == 1 && grid[0] && grid[0]->count == 1 &&
        ((*grid[0])[0] == kStepDerived || (*grid[0])[0] == kStepUnset))
        return WriteReference((*grid[0])[0]);
    // Forced breaks put each row on a line of its own, while the row itself breaks only when it
    // grows long.
    WriteOpen(true);
    for (uint32_t i = 0; i < grid.count; ++i) {
        if (i) WriteComma(true);
        if (grid[i]) WriteReferenceList(*grid[i]);
    }
    WriteClose();
}

void STEPConverter::WriteRealLists(const PArray<SArray<double>>& grid) {
    WriteOpen(true);
    for (uint32_t i = 0; i < grid.count; ++i) {
        if (i) WriteComma(true);
        if (grid[i]) WriteRealList(*grid[i]);
    }
    WriteClose();
}

void STEPConverter::WriteStringList(const PArray<char>& list) {
    WriteOpen(false);
    // An empty list is written with one placeholder text, so the parentheses are never empty.
    if (list.count == 0) WriteString(kStepTokens[kTokUnspecified].text);
    for (uint32_t i = 0; i < list.count; ++i) {
        if (i) WriteComma(false);
        WriteString(list[i]);
    }
    WriteClose();
}

// Starts a parameter list whose first attribute gets no comma. The former flag is returned so that
// a caller nesting one body in another can restore it; otherwise the outer body would lose track
// of its commas.
bool STEPConverter::BeginBody() {
    const bool saved = attributeWritten_;
    attributeWritten_ = false;
    return saved;
}

void STEPConverter::BeginAttribute(bool forcedBreak) {
    if (attributeWritten_) WriteComma(forcedBreak);
    attributeWritten_ = true;
}

void STEPConverter::BeginRecord() {
    FlushBuffer();
    char text[16];
    // The cast is unchecked, so while writing, the entry at currentIndex must be a STEPItem or
    // null. Without an item the number falls back to the position counted from one: index 4 gives
    // "#5=".
    const auto* item = currentIndex >= 0 && uint32_t(currentIndex) < records.count
                           ? static_cast<STEPItem*>(records[uint32_t(currentIndex)])
                           : nullptr;
    text[0] = '#';
    char* end = std::to_chars(text + 1, text + sizeof text - 1, item ? item->id : currentIndex + 1).ptr;
    *end++ = '=';
    Emit(text, size_t(end - text));
}

void STEPConverter::EndRecord() {
    buffer_[length_++] = ';';
    NewLine(true);
}

std::string STEPConverter::HeaderFileName() {
    // The name of the file as the system holds it: its path's bytes, UTF-8 here.
    const std::string path = fileNameSource ? fileNameSource->GetFileName() : std::string();
    // The host's names may use either separator.
    const size_t slash = path.find_last_of("/\\");
    // Only the part after the last separator of either kind is kept; a path without one is
    // returned whole, and without a source the name is empty.
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string STEPConverter::HeaderTimeStamp() {
    const std::time_t now = clock(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[kBufferSize + 1];
    const size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    return std::string(text, n);
}

void STEPConverter::WriteHeader() {
    WriteKeyword(kStepTokens[kTokIso].text, kStepTokens[kTokIso].length, true);
    WriteKeyword(kStepTokens[kTokHeader].text, kStepTokens[kTokHeader].length, true);
    STEPFileDescription description;
    STEPFileName name;
    STEPFileSchema schema;
    for (STEPItem* entity : {static_cast<STEPItem*>(&description), static_cast<STEPItem*>(&name),
                             static_cast<STEPItem*>(&schema)}) {
        // Header entities carry no instance number, so BeginRecord is left out and each goes
        // straight from its name to its data.
        entity->WriteRecordName(*this);
        entity->WriteRecordData(*this);
        EndRecord();
    }
    WriteKeyword(kStepTokens[kTokEndSec].text, kStepTokens[kTokEndSec].length, true);
    // EndRecord has already ended the line, so this second forced break leaves an empty line
    // between the two sections.
    NewLine(true);
    WriteKeyword(kStepTokens[kTokData].text, kStepTokens[kTokData].length, true);
}

void STEPConverter::WriteTrailer() {
    WriteKeyword(kStepTokens[kTokEndSec].text, kStepTokens[kTokEndSec].length, true);
    WriteKeyword(kStepTokens[kTokEndIso].text, kStepTokens[kTokEndIso].length, true);
}
