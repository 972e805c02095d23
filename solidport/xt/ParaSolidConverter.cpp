/*
 * Turns a list of solids into the node records of a text transmit file, and such a file back into
 * nodes. Writers put one value at a time into buffer, and FlushLine sends it out, breaking lines
 * by position and nextBreak; readers take characters through GetChar and undo those breaks. A
 * failure sets the stream's failbit, so one Good() check covers the reads before it. On import
 * ReadHeader must run before ReadRecords, because the version it stores decides how many user
 * fields follow a node and whether layouts are read. Nodes live in records, and modelObjects maps
 * a node's index to its slot there.
 */
#include "solidport/xt/ParaSolidConverter.h"

#include "hostapi/kernel/MbLump.h"
#include "hostapi/platform/ExchangeSources.h"
#include "hostapi/platform/IProgressIndicator.h"
#include "solidport/frame/Resources.h"
#include "solidport/sat/ACISNumbers.h"
#include "solidport/xt/ParaSolidAssembly.h"
#include "solidport/xt/ParaSolidBase.h"
#include "solidport/xt/ParaSolidHeader.h"
#include "solidport/xt/ParaSolidNodes.h"
#include "solidport/xt/ParaSolidSchema.h"
#include "solidport/xt/ParaSolidTopology.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>

namespace {

// ReadHeader refuses a file whose first line differs from this by even one character. The second
// line is written but not compared on reading; it is kept among headerLines like the keys.
const char firstLine[] = "**ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz**************************";
const char secondLine[] =
    "**PARASOLID !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~0123456789**************************";
const char endLine[] = "**END_OF_HEADER*****************************************************************";

// The version record of export: the modeller version and schema its nodes are written in.
constexpr std::int32_t writeVersion = 1000000;
constexpr std::int32_t writeSchema = 10004;
// The schema the "SCH" key states; informational only.
constexpr std::int32_t statedVersion = 1300000;
constexpr std::int32_t statedSchema = 13006;

// AddNode and FindNode must build the key the same way. Going through the unsigned type keeps a
// negative index from being sign-extended where the key is wider than 32 bits.
BinaryObj::Key IndexKey(std::int32_t index) {
    return static_cast<BinaryObj::Key>(static_cast<std::uint32_t>(index));
}

// An exact comparison is enough, since nullReal is a marker that ReadReal assigns for '?', not a
// computed value.
bool IsNull(double value) {
    return value == ParaSolidConverter::nullReal;
}

} // namespace

// Until ReadHeader measures the stream, fileSize is the largest value, so FitsInFile does not
// refuse counts merely because the size is unknown.
ParaSolidConverter::ParaSolidConverter(SArray<MbLump>& lumps, FileStream& data, FileStream& log,
                                       IProgressIndicator* progress)
    : GConverter(lumps, data, log, progress), pending(0), buffer{}, bufferLength(0), nextBreak(lineLength),
      fileSize(std::numeric_limits<std::int64_t>::max()) {}

// Defined here, where the types owned through version and layouts are complete, as unique_ptr
// needs in order to delete them.
ParaSolidConverter::~ParaSolidConverter() = default;

// The index the next appended node will have. It starts at 1 for an empty list, which leaves 0
// free to mean no node.
std::int32_t ParaSolidConverter::GetCount() {
    return static_cast<std::int32_t>(records.count) + 1;
}

// The inverse step, from a node's index to its slot in records: index 1 is slot 0.
std::int32_t ParaSolidConverter::MapIndex(std::int32_t number) {
    return number - 1;
}

std::string ParaSolidConverter::GetCaption(bool writing) {
    return SolidportText(writing ? textXtWrite : textXtRead);
}

// One solid in its own coordinates is written as a body; several, or one that is placed
// elsewhere, as an assembly of instances, so that no placement is lost. Room is made ahead for
// about a dozen nodes per body (instance, transform, regions, shells, lists, attributes), four per
// face (its attribute, values and surface), one per loop, and per fin its own and its share of the
// edge, curve, vertex and point nodes; the map takes each solid, surface, edge and vertex.
void ParaSolidConverter::CollectObjects() {
    if (lumps->count == 0) return;
    const LumpsSize size = MeasureLumps();
    ReserveRecords(12 * size.bodies + 4 * size.faces + size.loops + 3 * size.coedges,
                   size.bodies + size.faces + size.coedges, 160);
    const MbLump& first = (*lumps)[0];
    if (lumps->count == 1 && first.placement.IsSingle()) {
        // A single lump without a solid appends nothing, so the record list stays empty.
        if (first.solid) AppendNode(*this, new ParaSolidBody(*first.solid, GetCount(), 0, nullptr));
        return;
    }
    AppendNode(*this, new ParaSolidAssembly(GetCount()));
}

std::int32_t ParaSolidConverter::Schema() const {
    return version ? version->schema : 0;
}

// Replaces any version set before. The field size given here is the count of zeros EndRecord
// writes and of integers ReadRecords drops after each node.
void ParaSolidConverter::SetVersion(std::int32_t versionNumber, std::int32_t schema,
                                    std::int32_t userFieldSize) {
    version = std::make_unique<ParaSolidHeaderVersion>(versionNumber, schema);
    version->userFieldSize = userFieldSize;
}

// ---------------------------------------------------------------------------------------------
// Output

void ParaSolidConverter::FlushLine() {
    // A negative length is WriteReal's mark for a number that has no text form; nothing of it is
    // written and the stream fails.
    if (bufferLength < 0) {
        Fail();
        return;
    }
    const std::int64_t end = std::int64_t(position) + bufferLength;
    if (end == nextBreak) {
        // The value ends in column 80: its blank opens the next line, or a break follows it.
        if (bufferLength > 0 && buffer[bufferLength - 1] == ' ') {
            // The newline takes the blank's place, so the next line starts at end and already
            // holds the blank; hence the next break is lineLength away, without the extra 1 of the
            // other cases. ReadToken drops the newline and still finds the blank that ends the
            // value.
            buffer[bufferLength - 1] = '\n';
            buffer[bufferLength++] = ' ';
            nextBreak += lineLength;
        } else {
            buffer[bufferLength++] = '\n';
            nextBreak += lineLength + 1;
        }
    } else if (end > nextBreak) {
        // The break may fall inside a number. With lineLength 80, nextBreak 80 and position 78,
        // "1234 " ends at 83, so at is 2 and "12", a newline and "34 " go out; the next break is
        // then due at 161. ReadToken joins the halves again.
        const std::int32_t at = std::max<std::int32_t>(0, nextBreak - position);
        std::memmove(buffer + at + 1, buffer + at, static_cast<std::size_t>(bufferLength - at));
        buffer[at] = '\n';
        ++bufferLength;
        nextBreak += lineLength + 1;
    }
    dataStream->write(buffer, bufferLength);
    position += bufferLength;
    bufferLength = 0;
}

void ParaSolidConverter::WriteText(const char* text) {
    if (!text) return;
    for (; *text; ++text) {
        // The break is put in only when another character follows, so a text that just fills the
        // line leaves no newline behind it. The newline counts in position, which keeps it
        // comparable with nextBreak.
        if (position >= nextBreak) {
            dataStream->put('\n');
            nextBreak += lineLength + 1;
            ++position;
        }
        dataStream->put(*text);
        ++position;
    }
}

void ParaSolidConverter::WriteKeyValue(const char* key, const char* value) {
    // Making the break due at once puts a newline before the key's first character, so each entry
    // starts its own line as key=value; or, for a null value, key; alone.
    nextBreak = position;
    WriteText(key);
    if (value) {
        buffer[0] = '=';
        bufferLength = 1;
        FlushLine();
        WriteText(value);
    }
    buffer[0] = ';';
    bufferLength = 1;
    FlushLine();
}

void ParaSolidConverter::WriteInteger(std::int64_t value) {
    char text[kNumberTextSize];
    const std::size_t length = FormatInteger(value, text);
    std::memcpy(buffer, text, length);
    buffer[length] = ' ';
    bufferLength = static_cast<std::int32_t>(length + 1);
    FlushLine();
}

void ParaSolidConverter::WriteLogical(bool value) {
    WriteChar(value ? 'T' : 'F');
}

// No blank follows a character or a logical. ReadChar and ReadLogical take one character and would
// read a separating blank as the next value.
void ParaSolidConverter::WriteChar(char value) {
    buffer[0] = value;
    bufferLength = 1;
    FlushLine();
}

// Gives the shortest of a few notations for the rounded value: "?" for nullReal, and an empty
// string for an infinity or NaN, which WriteReal turns into a failure.
std::string ParaSolidConverter::RealText(double value) {
    if (IsNull(value)) return "?";
    if (!std::isfinite(value)) return std::string();
    // 15 significant digits d1..d15 with |x| = 0.d1d2...d15 * 10^E.
    char scientific[32];
    std::snprintf(scientific, sizeof scientific, "%.14e", std::fabs(value));
    std::string digits;
    digits += scientific[0];
    // Starting at index 2 passes over the decimal separator.
    digits.append(scientific + 2, 14);
    // The printed form has one digit before the point, while the digits here all stand behind it,
    // so the exponent grows by one: 0.05 prints as 5.0...e-02 and gets exponent -1.
    int exponent = std::atoi(std::strchr(scientific, 'e') + 1) + 1;
    std::size_t n = digits.find_last_not_of('0');
    n = n == std::string::npos ? 0 : n + 1;
    // Zero has no digits left after trimming; exponent 1 leads it to the branch that pads with
    // zeros, giving "0".
    if (n == 0) exponent = 1;
    digits.resize(n);
    std::string text = std::signbit(value) ? "-" : "";
    const int count = static_cast<int>(n);
    // Small values drop the zero before the point: 0.05 has digit 5 and exponent -1, so one zero
    // is put in and ".05" results. At exponent -3 up to six digits are shorter with an exponent:
    // 0.0001 becomes "1e-4", not ".0001".
    if (exponent >= -3 && exponent <= 0 && !(exponent == -3 && count <= 6)) {
        text += '.';
        text.append(static_cast<std::size_t>(-exponent), '0');
        text += digits;
    } else if (exponent > 0 && exponent < count + 3) {
        // Digits that run out before the point are padded: 1200 has digits 12 and exponent 4,
        // which is below 2 + 3, so two zeros follow. For 2.5 the digits are 25 and the exponent 1,
        // so ".5" is added after the 2.
        for (int i = 0; i < exponent; ++i) text += i < count ? digits[static_cast<std::size_t>(i)] : '0';
        if (count > exponent) text += '.' + digits.substr(static_cast<std::size_t>(exponent));
    } else {
        // The digits are written as a whole number, so their count comes off the exponent: 1000000
        // has digit 1 and exponent 7, giving "1e6".
        text += digits + 'e' + std::to_string(exponent - count);
    }
    return text;
}

void ParaSolidConverter::WriteReal(double value) {
    const std::string text = RealText(value);
    if (text.empty()) {
        bufferLength = -1;
        FlushLine();
        return;
    }
    std::memcpy(buffer, text.data(), text.size());
    bufferLength = static_cast<std::int32_t>(text.size());
    // The null mark stands without a blank, because ReadReal returns on '?' without reading a
    // token.
    if (!IsNull(value)) buffer[bufferLength++] = ' ';
    FlushLine();
}

void ParaSolidConverter::WriteInterval(const XtInterval& value) {
    // One null bound makes the whole interval a single "?". ReadInterval relies on this: after a
    // null low it reads no high.
    if (IsNull(value.low) || IsNull(value.high)) {
        WriteReal(nullReal);
        return;
    }
    WriteReal(value.low);
    WriteReal(value.high);
}

void ParaSolidConverter::WriteVector(const MbVector3D& value) {
    // As for an interval, one null component makes the whole vector one "?", and ReadVector then
    // fills all three components with nullReal.
    if (IsNull(value.x) || IsNull(value.y) || IsNull(value.z)) {
        WriteReal(nullReal);
        return;
    }
    WriteReal(value.x);
    WriteReal(value.y);
    WriteReal(value.z);
}

void ParaSolidConverter::WriteRotation(const XtRotation& value) {
    // The first element alone tells whether the rotation is null, both here and in ReadRotation.
    if (IsNull(value[0])) {
        WriteReal(nullReal);
        return;
    }
    for (double element : value) WriteReal(element);
}

// ---------------------------------------------------------------------------------------------
// Input

bool ParaSolidConverter::GetChar(char& c) {
    const int got = dataStream->get();
    if (got == std::char_traits<char>::eof()) return false;
    ++position;
    c = static_cast<char>(got);
    return true;
}

// From here on Good() is false and GetChar delivers nothing, so later reads leave their targets
// unchanged.
void ParaSolidConverter::Fail() {
    dataStream->setstate(std::ios::failbit);
}

bool ParaSolidConverter::Good() const {
    return dataStream->good();
}

// Leaves the first character that is not a line break in pending. At the end of the data pending
// keeps its old character, so callers must check Good() before using it.
void ParaSolidConverter::SkipLineBreaks() {
    char c = 0;
    do {
        if (!GetChar(c)) return;
    } while (c == '\r' || c == '\n');
    pending = c;
}

// Collects characters up to a blank, which is consumed, and joins a value split by a line break.
// An empty token, or one that reaches lineLength without its blank, fails.
bool ParaSolidConverter::ReadToken(bool startWithPending) {
    bufferLength = 0;
    if (startWithPending) buffer[bufferLength++] = pending;
    char c = 0;
    while (bufferLength < lineLength && Good()) {
        if (!GetChar(c)) break;
        if (c == ' ') {
            buffer[bufferLength] = '\0';
            if (bufferLength > 0) return true;
            break;
        }
        if (c == '\r' || c == '\n') continue;
        buffer[bufferLength++] = c;
    }
    // The length may have reached lineLength, so buffer needs room for one character more. At the
    // end of the data the text read so far stays in buffer, which ReadRecords uses to accept a
    // final 0 without its blank.
    buffer[bufferLength] = '\0';
    if (Good()) Fail();
    return false;
}

void ParaSolidConverter::ReadInteger(std::int32_t& value) {
    if (!ReadToken(false)) return;
    std::int32_t read = 0;
    // The value is parsed into a local first, so the caller's value is unchanged on failure.
    if (!ParseInteger(buffer, static_cast<std::size_t>(bufferLength), read)) {
        Fail();
        return;
    }
    value = read;
}

void ParaSolidConverter::ReadByte(std::uint8_t& value) {
    std::int32_t read = -1;
    ReadInteger(read);
    if (!Good()) return;
    if (read < 0 || read > 255) {
        Fail();
        return;
    }
    value = static_cast<std::uint8_t>(read);
}

void ParaSolidConverter::ReadLogical(bool& value) {
    SkipLineBreaks();
    if (!Good()) return;
    if (pending == 'T' || pending == 'F')
        value = pending == 'T';
    else
        Fail();
}

void ParaSolidConverter::ReadChar(char& value) {
    SkipLineBreaks();
    if (Good()) value = pending;
}

void ParaSolidConverter::ReadReal(double& value) {
    SkipLineBreaks();
    if (!Good()) return;
    if (pending == '?') {
        value = nullReal;
        return;
    }
    // The character taken while looking for '?' already belongs to the number, so the token starts
    // with it.
    if (!ReadToken(true)) return;
    double read = 0.0;
    if (!ParseReal(buffer, static_cast<std::size_t>(bufferLength), read)) {
        Fail();
        return;
    }
    value = read;
}

void ParaSolidConverter::ReadInterval(XtInterval& value) {
    ReadReal(value.low);
    if (IsNull(value.low))
        value.high = nullReal;
    else
        ReadReal(value.high);
}

void ParaSolidConverter::ReadVector(MbVector3D& value) {
    ReadReal(value.x);
    if (IsNull(value.x)) {
        value.y = value.z = nullReal;
        return;
    }
    ReadReal(value.y);
    ReadReal(value.z);
}

void ParaSolidConverter::ReadRotation(XtRotation& value) {
    ReadReal(value[0]);
    // The other elements keep their former values when the rotation is null; only the first one
    // tells.
    if (IsNull(value[0])) return;
    for (std::size_t i = 1; i < value.size(); ++i) ReadReal(value[i]);
}

// Checks a count taken from the file before it is relied on: count items of at least minChars
// characters each must fit in what is left. Dividing instead of multiplying avoids overflow;
// minChars must be above 0.
bool ParaSolidConverter::FitsInFile(std::int64_t count, int minChars) {
    if (!Good()) return false;
    // The position counts a CR LF as one character, so the bytes left are at most this.
    const std::int64_t left = fileSize - position;
    if (count < 0 || count > left / minChars) {
        Fail();
        return false;
    }
    return true;
}

void ParaSolidConverter::Log(unsigned textId, std::int32_t value, std::int32_t second) {
    if (progress && progress->IsCancelled()) return;
    char line[256];
    std::snprintf(line, sizeof line, SolidportText(textId).c_str(), value, second);
    LogLine(line);
}

// Prefers the schema named in the header's "SCH=" line, taking the text between the '=' and the
// ';'. A line that does not parse is passed over, and without a usable one the version record
// decides.
std::int32_t ParaSolidConverter::ShownSchema(const ParaSolidHeaderVersion& read) const {
    static const char key[] = "SCH=";
    for (const std::string& line : headerLines) {
        if (line.compare(0, sizeof key - 1, key) != 0) continue;
        const std::size_t end = line.find(';');
        std::int32_t version = 0, schema = 0, writerSchema = 0;
        if (ParseSchemaText(line.substr(sizeof key - 1, end == std::string::npos ? end : end - (sizeof key - 1)),
                            version, schema, writerSchema))
            return schema;
    }
    return read.OwnSchema() ? read.writerSchema : read.schema;
}

// ---------------------------------------------------------------------------------------------
// Header

void ParaSolidConverter::WriteHeader() {
    WriteText(firstLine);
    nextBreak = position;
    WriteText(secondLine);

    std::string path = fileNameSource ? fileNameSource->GetFileName() : std::string();
    const std::size_t folder = path.find_last_of("\\/");
    const std::string file = folder == std::string::npos ? path : path.substr(folder + 1);
    // The key ends at the first dot, not the last: for "part.v1.x_t" the file is "part.v1.x_t" and
    // the key "part".
    const std::string key = file.substr(0, file.find('.'));
    // SOURCE_DATE_EPOCH, where set, fixes the date (in UTC) so that a file can be made again
    // byte for byte.
    char date[32] = "unknown";
    const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
    const std::time_t now =
        epoch ? static_cast<std::time_t>(std::strtoll(epoch, nullptr, 10)) : std::time(nullptr);
    std::tm local{};
    // asctime_r ends its 24 characters with a newline, which would break the header line, so it is
    // cut off.
    if ((epoch ? gmtime_r(&now, &local) : localtime_r(&now, &local)) && asctime_r(&local, date))
        date[24] = '\0';
    char schemaText[64];
    std::snprintf(schemaText, sizeof schemaText, "%s_%d_%d", "SCH", statedVersion, statedSchema);

    const struct {
        const char* key;
        const char* value;
    } keys[] = {
        {"**PART1", nullptr},
        {"MC", "unknown"},
        {"MC_MODEL", "unknown"},
        {"MC_ID", "unknown"},
        {"OS", "unknown"},
        {"OS_RELEASE", "unknown"},
        {"FRU", "MORIX Modeller Kernel"},
        {"APPL", "Velmar 3D"},
        {"SITE", "unknown"},
        {"USER", "unknown"},
        {"FORMAT", "text"},
        {"GUISE", "transmit"},
        {"KEY", key.c_str()},
        {"FILE", file.c_str()},
        {"DATE", date},
        {"**PART2", nullptr},
        {"SCH", schemaText},
        {"USFLD_SIZE", "0"},
        {"**PART3", nullptr},
    };
    for (const auto& entry : keys) WriteKeyValue(entry.key, entry.value);

    nextBreak = position;
    WriteText(endLine);
    // The first record starts on a line of its own. The three records go out in the order in which
    // ReadHeader reads them back.
    nextBreak = position;
    ParaSolidHeaderType(textFlag != 0).WriteRecordData(*this);
    ParaSolidHeaderCreated(1, 0).WriteRecordData(*this);
    // The version is kept, not just written: Schema() and EndRecord use it for the nodes that
    // follow.
    version = std::make_unique<ParaSolidHeaderVersion>(writeVersion, writeSchema);
    version->WriteRecordData(*this);
}

bool ParaSolidConverter::ReadLine(std::string& line) {
    line.clear();
    char c = 0;
    while (line.size() < static_cast<std::size_t>(lineLength)) {
        if (!GetChar(c)) return !line.empty();
        if (c == '\r' || c == '\n') return true;
        line += c;
    }
    // A line that fills lineLength returns before its break is read; the next call meets that
    // break and gives an empty line, which ReadHeader skips. The second half of a CR LF does the
    // same.
    return true;
}

bool ParaSolidConverter::ReadHeader() {
    const std::streampos start = dataStream->tellg();
    dataStream->seekg(0, std::ios::end);
    const std::streampos end = dataStream->tellg();
    dataStream->seekg(start);
    // A stream that cannot tell its position gives -1, and fileSize then stays at its largest
    // value.
    if (start >= 0 && end >= start) fileSize = static_cast<std::int64_t>(end);

    std::string line;
    if (!ReadLine(line) || line != firstLine) return false;
    headerLines.clear();
    for (;;) {
        if (!ReadLine(line)) return false;
        if (line == endLine) break;
        // Lines past maxHeaderLines are dropped, but reading goes on to the end line, since the
        // records start behind it.
        if (!line.empty() && headerLines.size() < maxHeaderLines) headerLines.push_back(line);
    }

    ParaSolidHeaderType type(*this);
    if (!Good()) return false;
    formatKind = type.kind;
    textFlag = type.kind == ParaSolidHeaderType::text;
    ParaSolidHeaderCreated created(*this);
    creationText = created.text;
    version = std::make_unique<ParaSolidHeaderVersion>(*this);
    return Good();
}

// ---------------------------------------------------------------------------------------------
// Records

void ParaSolidConverter::BeginRecord() {}

void ParaSolidConverter::EndRecord() {
    for (std::int32_t i = 0; version && i < version->userFieldSize; ++i) WriteInteger(0);
}

void ParaSolidConverter::WriteTrailer() {
    WriteInteger(1);
    WriteInteger(0);
}

// Succeeds only on the terminator, type code 1 followed by 0. A failed or stopped read falls out
// of the loop to the messages below; Log keeps silent if the user cancelled.
bool ParaSolidConverter::ReadRecords() {
    const std::int32_t userFields = version ? version->userFieldSize : 0;
    if (version && version->unknownBase) {
        // Every node lies against a base this reader does not know: the first one is named.
        std::int32_t code = 0;
        ReadInteger(code);
        if (Good() && code != 1)
            Log(textXtUnknownNode, ShownSchema(*version), code);
        else
            Log(textXtSchema, ShownSchema(*version));
        return false;
    }
    std::int32_t unknownCode = 0;
    while (Good() && StepProgress(position)) {
        std::int32_t code = 0;
        ReadInteger(code);
        if (!Good()) break;
        if (code == 1) {
            // The terminator's 0 may end the file without its blank.
            const bool complete = ReadToken(false) || dataStream->eof();
            if (complete && bufferLength == 1 && buffer[0] == '0') return true;
            Fail();
            break;
        }
        // A type's description stands between the type code and the first node of that type. It
        // must be read once, before CreateNode, or its characters would be taken for the node's
        // fields.
        if (version && version->OwnSchema() && layouts.find(code) == layouts.end()) {
            auto layout = std::make_unique<XtNodeLayout>();
            if (!layout->Read(*this)) break;
            layouts.emplace(code, std::move(layout));
        }
        ParaSolidBase* node = CreateNode(code, *this);
        if (!node) {
            unknownCode = code;
            Fail();
            break;
        }
        if (!AddNode(node)) {
            // AddNode did not take the node, so it is still owned here. It has also logged the
            // reason, hence the direct return without a second message.
            delete node;
            return false;
        }
        // User fields are read just to move past them to the next type code.
        std::int32_t dropped = 0;
        for (std::int32_t i = 0; i < userFields && Good(); ++i) ReadInteger(dropped);
    }
    // A file of a later schema than any read here may hold what its descriptions do not tell (node
    // types of its own): it is refused for the schema its header names, and the node type this
    // reader does not know, not called damaged.
    if (version && version->writerSchema > newestDescribedSchema) {
        if (unknownCode != 0)
            Log(textXtUnknownNode, ShownSchema(*version), unknownCode);
        else
            Log(textXtSchema, ShownSchema(*version));
    } else {
        Log(textXtBadStructure);
    }
    return false;
}

// Null stands both for a type without a description and for one whose description changes nothing,
// so callers can treat the two alike.
const XtNodeLayout* ParaSolidConverter::Layout(std::int32_t code) const {
    const auto found = layouts.find(code);
    return found == layouts.end() || found->second->unchanged ? nullptr : found->second.get();
}

bool ParaSolidConverter::AddNode(ParaSolidBase* node) {
    // The slot stored is the count before the append, so the append must follow directly. An index
    // already in the map is refused and records stays as it was.
    if (!modelObjects.Add(IndexKey(node->nodeIndex), static_cast<std::int32_t>(records.count))) {
        Log(textXtSameAddress);
        return false;
    }
    records.Add(node);
    return true;
}

ParaSolidBase* ParaSolidConverter::FindNode(std::int32_t index, std::int32_t type) {
    if (index == 0) return nullptr;
    const std::int32_t at = FindModelObject(IndexKey(index));
    if (at < 0 || static_cast<std::uint32_t>(at) >= records.count) return nullptr;
    auto* node = static_cast<ParaSolidBase*>(records[static_cast<std::uint32_t>(at)]);
    // A node of another type counts as missing. FindNodeAs depends on this check, as it casts the
    // result without one of its own.
    return node && node->GetType() == type ? node : nullptr;
}
