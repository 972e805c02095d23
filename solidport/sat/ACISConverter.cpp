#include "solidport/sat/ACISConverter.h"

#include "hostapi/kernel/Math3D.h"
#include "hostapi/kernel/MbModshSolids.h"
#include "hostapi/kernel/MbSolid.h"
#include "hostapi/platform/ExchangeSources.h"
#include "hostapi/platform/IProgressIndicator.h"
#include "solidport/frame/RecordArena.h"
#include "solidport/frame/Resources.h"
#include "solidport/sat/ACISBody.h"
#include "solidport/sat/ACISBodyWalk.h"
#include "solidport/sat/ACISCurve.h"
#include "solidport/sat/ACISEdge.h"
#include "solidport/sat/ACISFace.h"
#include "solidport/sat/ACISNumbers.h"
#include "solidport/sat/ACISPCurve.h"
#include "solidport/sat/ACISSurface.h"
#include "solidport/sat/ACISTransform.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <limits>
#include <typeinfo>

namespace {

// Records whose builds share something kept outside the records keep their order of build: bodies
// add to the lump list, shells to the seam planes. The class confirms the kind, since geometry
// records number their kinds from 0 as well.
std::uint32_t BuildSequence(PseudoObj& record) {
    switch (record.GetType()) {
    case kindBody:
        return typeid(record) == typeid(ACISBody) ? 1 : 0;
    case kindShell:
        return typeid(record) == typeid(ACISSell) ? 2 : 0;
    default:
        return 0;
    }
}

// A multi-part file reads each part inside the record loop of the part before it; a file of
// many tiny parts must not exhaust the stack.
constexpr std::int32_t maxNestedParts = 256;

// Record classes by keyword, tried in this order; the first match wins. A keyword may carry a
// prefix ("plane-surface"): after "surface" matched, the prefix chooses the kind.
struct RecordSubclass {
    ACISWord keyword;
    std::int32_t kind;
};
struct RecordClass {
    ACISWord keyword;
    PseudoObj* (*read)(ACISConverter&);
    PseudoObj* (*readKind)(ACISConverter&, std::int32_t);
    std::initializer_list<RecordSubclass> subclasses;
};
template <class Record> PseudoObj* Read(ACISConverter& converter) {
    return new Record(converter);
}
template <class Record> PseudoObj* ReadKind(ACISConverter& converter, std::int32_t kind) {
    return new Record(converter, kind);
}

const RecordClass recordClasses[] = {
    {ACISWord::body, Read<ACISBody>, nullptr, {}},
    {ACISWord::lump, Read<ACISLump>, nullptr, {}},
    {ACISWord::shell, Read<ACISSell>, nullptr, {}},
    {ACISWord::face, Read<ACISFace>, nullptr, {}},
    {ACISWord::loop, Read<ACISLoop>, nullptr, {}},
    {ACISWord::coedge, Read<ACISCoEdge>, nullptr, {}},
    {ACISWord::edge, Read<ACISEdge>, nullptr, {}},
    {ACISWord::vertex, Read<ACISVertex>, nullptr, {}},
    {ACISWord::transform, Read<ACISTransform>, nullptr, {}},
    {ACISWord::point, Read<ACISPoint>, nullptr, {}},
    {ACISWord::pcurve, Read<ACISPCurve>, nullptr, {}},
    {ACISWord::surface,
     nullptr,
     ReadKind<ACISSurface>,
     {{ACISWord::plane, ACISSurface::planeKind},
      {ACISWord::sphere, ACISSurface::sphereKind},
      {ACISWord::cone, ACISSurface::coneKind},
      {ACISWord::torus, ACISSurface::torusKind},
      {ACISWord::spline, ACISSurface::splineKind}}},
    {ACISWord::curve,
     nullptr,
     ReadKind<ACISCurve>,
     {{ACISWord::ellipse, ACISCurve::ellipseKind},
      {ACISWord::straight, ACISCurve::straightKind},
      {ACISWord::intcurve, ACISCurve::intcurveKind}}},
};

bool IsSeparator(char c) {
    return c == ' ' || c == '\n' || c == '\t' || c == '\r';
}

// Fixed texts of the header written on export.
constexpr const char* productText = "MORIX Velmar 3D ACIS Converter %d.%d";
constexpr const char* acisText = "ACIS %d.%d NT";
constexpr const char* tolerancesText = "9.9999999999999995e-007 1e-010";

} // namespace

ACISConverter::ACISConverter(SArray<MbLump>& lumps, FileStream& data, FileStream& log,
                             IProgressIndicator* progress, ILengthScaleSource* scaleSource_)
    : GConverter(lumps, data, log, progress), version(0), recordCount(0), bodyCount(0), historyFlag(0),
      scale(1.0), scaleSource(scaleSource_), ownedBuffer(new char[maxTokenLength + 1]()),
      tokenBuffer(ownedBuffer.get()), currentChar(0), tokenLength(0) {}

ACISConverter::ACISConverter(ACISConverter& parent_)
    : GConverter(parent_), version(0), recordCount(0), bodyCount(0), historyFlag(0), scale(1.0),
      scaleSource(parent_.scaleSource), tokenBuffer(parent_.tokenBuffer), currentChar(parent_.currentChar),
      tokenLength(parent_.tokenLength) {}

ACISConverter::~ACISConverter() = default;

std::string ACISConverter::GetCaption(bool writing) {
    return SolidportText(writing ? textSatWrite : textSatRead);
}

// ---------------------------------------------------------------------------------------------
// Header, record framing and trailer

void ACISConverter::CollectObjects() {
    delete sharedSolids;
    sharedSolids = new ACISModshSolids();
    sharedSolids->InitBreak(*lumps);
    version = writeVersion;
    finishedRecords = 0;
    awaitingPartner.clear();
    modelObjects.KeepNeighboursNear(true);
    ReserveForExport();
    AddBodies();
}

void ACISConverter::AddBodies() {
    for (std::uint32_t i = 0; i < lumps->count; ++i) records.Add(new ACISBody(&(*lumps)[i]));
}

// Room for what the lumps will make, from their faces, loops and coedges: a body, lump, transform and
// shell per lump; a face, surface and loop per face and loop; per coedge its own record, and its
// share of the edge, curve, vertex and point records (a closed shell has one edge per two
// coedges and at most as many vertices as edges). The model-object map takes the solid, each
// face's surface, two coedges of each loop, each curve and vertex, and for a while each edge.
// The records of the five kinds of solid average about a hundred bytes each.
void ACISConverter::ReserveForExport() {
    const LumpsSize size = MeasureLumps();
    expectedRecords = 4 * size.bodies + 2 * size.faces + size.loops + 3 * size.coedges;
    ReserveRecords(expectedRecords,
                   size.bodies + size.faces + 2 * size.loops + size.coedges + size.coedges / 2, 128);
}

// The records are written while the model is walked, before their number is known: the progress
// steps by the number the lumps promise.
std::int32_t ACISConverter::OpenOutput() {
    const std::int32_t result = GConverter::OpenOutput();
    if (result == 0 && !parent)
        progressStep = nextProgressMark =
            std::int32_t(std::min<std::uint64_t>(expectedRecords / 20 + 1, INT32_MAX));
    return result;
}

bool ACISConverter::WritesWhileWalking() {
    return true;
}

// Every record is final once made but a coedge that made its edge: the coedge on the other side of
// the edge, made later, names it as its partner. The marks lie in an array of their own, so that
// finding the end of the finished records reads no record.
std::int32_t ACISConverter::FinishedRecords() {
    const auto marked = std::int32_t(awaitingPartner.size());
    while (finishedRecords <= currentIndex &&
           (finishedRecords >= marked || !awaitingPartner[std::size_t(finishedRecords)]))
        ++finishedRecords;
    return finishedRecords;
}

// A walk of the whole model writes each record once it is final; a coedge waits for its partner,
// made several levels later, and so do all records after it. The body walk makes the records of
// a body while its kernel objects are fresh and writes them all at once: its file order is that
// of the whole walk, and it writes once every body is walked, into the file opened ahead. Bodies
// sharing a kernel object are walked again the whole-model way.
bool ACISConverter::WalkRecords(bool early, std::int32_t& written) {
    if (early && records.count >= 2 && version >= 106) {
        ACISBodyWalk walk(*this);
        struct Attached {
            ACISBodyWalk*& walk;
            ~Attached() { walk = nullptr; }
        } attached{bodyWalk = &walk};
        const ACISBodyWalk::Result result = walk.Run();
        if (result != ACISBodyWalk::Result::shared) {
            written = std::int32_t(records.count);
            return result == ACISBodyWalk::Result::written;
        }
        records.Clear();
        modelObjects.Clear();
        fileObjects.Clear();
        sharedFound = false;
        nextProgressMark = progressStep;
        AddBodies();
    }
    return GConverter::WalkRecords(early, written);
}

void ACISConverter::AwaitPartner(std::int32_t coedge, bool waiting) {
    if (coedge < 0 || bodyWalk) return;
    if (std::size_t(coedge) >= awaitingPartner.size()) {
        if (!waiting) return;
        awaitingPartner.resize(std::max<std::size_t>(std::size_t(coedge) + 1, records.capacity));
    }
    awaitingPartner[std::size_t(coedge)] = waiting;
}

void ACISConverter::WriteHeader() {
    std::ostream& out = *dataStream;
    out.precision(15);
    recordCount = version < 106 ? std::int32_t(records.count) : 0;
    bodyCount = std::int32_t(lumps->count);
    historyFlag = 0;
    scale = 1.0;
    WriteInteger(version);
    WriteInteger(recordCount);
    WriteInteger(bodyCount);
    out << int(historyFlag) << '\n';
    if (version < 200) return;

    char product[64];
    char acis[32];
    std::snprintf(product, sizeof product, productText, 1, 1);
    std::snprintf(acis, sizeof acis, acisText, 6, 0);
    // ctime's form (English names whatever the locale) without its line feed.
    const std::time_t now = std::time(nullptr);
    char date[64] = "";
    std::string_view dateText;
    if (ctime_r(&now, date)) dateText = std::string_view(date, std::strcspn(date, "\n"));
    const std::string_view texts[] = {product, acis, dateText};
    for (std::size_t i = 0; i < 3; ++i) {
        WriteInteger(std::int64_t(texts[i].size()));
        out << texts[i] << (i < 2 ? ' ' : '\n');
    }
    char number[kNumberTextSize];
    out.write(number, FormatReal(scale, number));
    out << ' ' << tolerancesText << '\n';
}

void ACISConverter::BeginRecord() {
    if (version < 106) return;
    if (bodyWalk) {
        bodyWalk->PutRecordStart();
        return;
    }
    Put("-");
    WriteInteger(currentIndex);
}

void ACISConverter::EndRecord() {
    Put("#\n");
}

void ACISConverter::WriteTrailer() {
    if (version >= 106) *dataStream << WordText(ACISWord::End_of_ACIS_data);
}

bool ACISConverter::ReadHeader() {
    version = ReadInteger();
    recordCount = ReadInteger();
    bodyCount = ReadInteger();
    historyFlag = ReadInteger() != 0;
    if (dataStream->eof()) return false;
    if (dataStream->fail() || bodyCount < 0) {
        Log(textSatBadHeader);
        return false;
    }
    // A later version's header may be laid out otherwise (counted strings marked with "@"): what
    // keeps the file out is its version, not the fields after it.
    if (version > maxReadVersion) {
        char line[128];
        std::snprintf(line, sizeof line, SolidportText(textSatVersion).c_str(), version / 100, version % 100);
        LogLine(line);
        return false;
    }
    scale = -1.0;
    if (version >= 200) {
        for (std::string& text : productTexts) {
            std::int32_t count = 0;
            ReadCountedString(text, count);
        }
        scale = ReadReal();
        ReadReal();
        ReadReal();
        if (dataStream->fail()) {
            Log(textSatBadHeader);
            return false;
        }
    }
    if (scaleSource && (scale < Math3D::lengthEpsilon || scale > Math3D::lengthMax))
        scale = parent ? static_cast<ACISConverter*>(parent)->scale : scaleSource->GetScale();
    return StepProgress(position);
}

// ---------------------------------------------------------------------------------------------
// Record loop

bool ACISConverter::ReadRecords() {
    if (version < 106 && recordCount == 0) {
        Log(textSatNoObjects);
        return false;
    }
    // Records read are many and small, and all deleted together with the converter.
    const RecordArena::Scope arena(Top().recordArena);
    bool cancelled = false;
    while (dataStream->good()) {
        if (!StepProgress(position)) {
            cancelled = true;
            break;
        }
        if (recordCount != 0 && records.count >= std::uint32_t(recordCount)) break;
        ReadToken();
        if (tokenLength == 0) break;
        if (recordCount == 0 && TokenIs(ACISWord::End_of_ACIS_data)) break;
        bool hadIndex = false;
        currentIndex = std::int32_t(records.count);
        if (tokenBuffer[0] == '-') {
            if (!ReadRecordIndex()) break;
            hadIndex = true;
            ReadToken();
        }
        AddRecord(ReadRecord(), hadIndex);
        SkipToRecordEnd();
    }
    if (cancelled) return true;
    if (dataStream->good()) {
        ReadNextPart();
        return true;
    }
    if (progress && progress->IsCancelled()) return false;
    if (dataStream->eof()) return true;
    const bool logged = OpenLog();
    Log(textSatBadStructure);
    return !logged;
}

bool ACISConverter::CountRecords(std::map<std::string, std::uint32_t>& counts) {
    std::uint32_t read = 0;
    while (dataStream->good()) {
        if (recordCount != 0 && read >= std::uint32_t(recordCount)) return true;
        ReadToken();
        if (tokenLength == 0) break;
        if (TokenIs(ACISWord::End_of_ACIS_data)) return true;
        if (tokenBuffer[0] == '-') ReadToken();
        ++counts[std::string(Token())];
        ++read;
        SkipToRecordEnd();
    }
    // Files of the oldest versions end without a closing line.
    return dataStream->eof() && recordCount == 0;
}

// "-n" before a keyword: n is the record's index. A negative index, or one beyond what the
// characters read so far could number, is refused rather than padded up to.
bool ACISConverter::ReadRecordIndex() {
    std::int32_t index = 0;
    if (tokenLength < 2 || !ParseInteger(tokenBuffer + 1, tokenLength - 1u, index) || index < 0 ||
        std::int64_t(index) > std::int64_t(records.count) + position) {
        Fail();
        return false;
    }
    currentIndex = index;
    return true;
}

void ACISConverter::AddRecord(PseudoObj* record, bool hadIndex) {
    if (record) recordGroups.Sequence(currentIndex, BuildSequence(*record));
    if (!hadIndex) {
        records.Add(record);
        return;
    }
    const auto index = std::uint32_t(currentIndex);
    // The list doubles when full: reserving just the gap would copy it at every numbered record.
    while (records.count <= index) records.Add(nullptr);
    if (!records[index]) {
        records.Set(index, record);
        return;
    }
    Fail();
    delete record;
    Log(textSatAddressConflict);
}

// Fields the record class did not read are passed over up to the record's end.
void ACISConverter::SkipToRecordEnd() {
    while (GetChar() && currentChar != '#') {
    }
}

// The keyword in the token chooses the record class; an unknown keyword keeps its place in
// the numbering with an empty entry.
PseudoObj* ACISConverter::ReadRecord() {
    for (const RecordClass& recordClass : recordClasses) {
        if (!IsKeyword(recordClass.keyword)) continue;
        if (recordClass.read) return recordClass.read(*this);
        for (const RecordSubclass& subclass : recordClass.subclasses)
            if (IsKeyword(subclass.keyword)) return recordClass.readKind(*this, subclass.kind);
        return nullptr;
    }
    return nullptr;
}

std::int32_t ACISConverter::NestingDepth() const {
    std::int32_t depth = 0;
    for (const GConverter* up = parent; up; up = up->parent) ++depth;
    return depth;
}

// What follows the end of a part is read as a further part, built before this one.
void ACISConverter::ReadNextPart() {
    if (NestingDepth() >= maxNestedParts) {
        Log(textSatBadStructure);
        return;
    }
    auto* next = new ACISConverter(*this);
    child = next;
    next->Import(fileNameSource, nullptr);
    if (next->records.count != 0) {
        next->records.SetSize(0, true);
    } else {
        delete next;
        child = nullptr;
    }
}

// ---------------------------------------------------------------------------------------------
// Reading primitives

// Straight from the stream's buffer: a checked get per character cost more than the parse itself.
// The stream's state changes as get's would: failed when read past its end or while not good.
bool ACISConverter::GetChar() {
    if (!dataStream->good()) {
        Fail();
        return false;
    }
    const auto c = dataStream->rdbuf()->sbumpc();
    if (c == std::char_traits<char>::eof()) {
        dataStream->setstate(std::ios::eofbit | std::ios::failbit);
        return false;
    }
    currentChar = char(c);
    if (position < std::numeric_limits<std::int32_t>::max()) ++position;
    return true;
}

void ACISConverter::Fail() {
    dataStream->setstate(std::ios::failbit);
}

void ACISConverter::Log(unsigned textId) {
    LogLine(SolidportText(textId).c_str());
}

void ACISConverter::ReadToken() {
    tokenLength = 0;
    while (tokenLength < maxTokenLength && dataStream->good()) {
        if (!GetChar()) break;
        if (IsSeparator(currentChar)) {
            if (tokenLength == 0) continue;
            break;
        }
        tokenBuffer[tokenLength++] = currentChar;
    }
    tokenBuffer[tokenLength] = '\0';
}

std::int32_t ACISConverter::ReadInteger() {
    ReadToken();
    std::int32_t value = 0;
    if (!ParseInteger(tokenBuffer, tokenLength, value) && dataStream->good()) Fail();
    return value;
}

double ACISConverter::ReadReal() {
    ReadToken();
    double value = 0;
    if (!ParseReal(tokenBuffer, tokenLength, value) && dataStream->good()) Fail();
    return value;
}

bool ACISConverter::IsKeyword(std::string_view keyword) {
    const std::size_t n = keyword.size();
    if (tokenLength < n) return false;
    if (tokenLength == n) return Token() == keyword;
    const std::size_t cut = tokenLength - n - 1;
    if (tokenBuffer[cut] != '-' || Token().substr(cut + 1) != keyword) return false;
    tokenLength = std::uint8_t(cut);
    tokenBuffer[cut] = '\0';
    return true;
}

// The text grows with the characters that actually arrive, so a count in the file never sizes
// an allocation beyond what the file holds.
void ACISConverter::ReadCountedString(std::string& text, std::int32_t& count) {
    text.clear();
    count = ReadInteger();
    constexpr std::size_t chunk = 4096;
    for (std::size_t left = count > 0 ? std::size_t(count) : 0; left != 0 && dataStream->good();) {
        const std::size_t size = text.size();
        const std::size_t wanted = std::min(left, chunk);
        text.resize(size + wanted);
        dataStream->read(text.data() + size, std::streamsize(wanted));
        const auto got = std::size_t(dataStream->gcount());
        text.resize(size + got);
        left -= got;
        position = std::int32_t(
            std::min<std::int64_t>(std::int64_t(position) + got, std::numeric_limits<std::int32_t>::max()));
    }
}

void ACISConverter::SkipCountedString() {
    const std::int32_t count = ReadInteger();
    if (count < 1) return;
    dataStream->ignore(count);
    const std::streamsize skipped = dataStream->gcount();
    position = std::int32_t(
        std::min<std::int64_t>(std::int64_t(position) + skipped, std::numeric_limits<std::int32_t>::max()));
    // A string cut short by the end of the data is a damaged header, as a short read is.
    if (skipped < count) Fail();
}

std::int32_t ACISConverter::ReadPointer() {
    std::int32_t pointer = -1;
    if (version < 103) {
        pointer = ReadInteger();
    } else {
        while (GetChar()) {
            if (currentChar == '#') {
                Fail();
                return -1;
            }
            if (currentChar == '$') {
                pointer = ReadInteger();
                break;
            }
        }
    }
    recordGroups.Link(currentIndex, pointer, records.count);
    return pointer;
}

void ACISConverter::ReadInterval(double& low, double& high, std::uint8_t& lowBounded,
                                 std::uint8_t& highBounded) {
    int bound = 0;
    while (bound < 2 && GetChar()) {
        if (currentChar == '#') {
            Fail();
            return;
        }
        if (currentChar != 'F' && currentChar != 'I') continue;
        const bool bounded = currentChar == 'F';
        (bound == 0 ? lowBounded : highBounded) = bounded;
        if (bounded) (bound == 0 ? low : high) = ReadReal();
        ++bound;
    }
}

bool ACISConverter::ReadSense(std::int32_t wordVersion, ACISWord forwardWord, ACISWord reversedWord) {
    if (version < wordVersion) return ReadInteger() == 0;
    ReadToken();
    if (TokenIs(forwardWord)) return true;
    if (dataStream->good() && !TokenIs(reversedWord)) Fail();
    return false;
}

MbCartPoint3D ACISConverter::ReadPoint() {
    const double x = ReadReal();
    const double y = ReadReal();
    return {x, y, ReadReal()};
}

MbVector3D ACISConverter::ReadVector() {
    const MbCartPoint3D p = ReadPoint();
    return {p.x, p.y, p.z};
}

bool ACISConverter::ReadSubRecordRef(std::int32_t& number) {
    if (version < 104) {
        ReadToken();
        return true;
    }
    while (GetChar()) {
        if (currentChar == '#') {
            Fail();
            return true;
        }
        if (currentChar != '{') continue;
        ReadToken();
        if (TokenIs(ACISWord::ref)) {
            number = ReadInteger();
            return false;
        }
        number = subRecordCounter++;
        return true;
    }
    return true;
}

// Inner sub-records are passed over by counting braces, not by recursion: nesting in a hostile
// file is bounded only by its length.
void ACISConverter::SkipSubRecord(std::int32_t number, PseudoObj* record) {
    if (version < 104) return;
    if (record && AddFileObject(BinaryObj::Key(std::uint32_t(number)), std::int32_t(subRecords.size())))
        subRecords.push_back({record, currentIndex});
    for (std::size_t depth = 1; depth != 0 && GetChar();) {
        if (currentChar == '#') {
            Fail();
            return;
        }
        if (currentChar == '}') {
            --depth;
        } else if (currentChar == '{') {
            ReadToken();
            if (!TokenIs(ACISWord::ref)) ++subRecordCounter;
            ++depth;
        }
    }
}

PseudoObj* ACISConverter::FindSubRecord(std::int32_t number) {
    const std::int32_t slot = FindFileObject(BinaryObj::Key(std::uint32_t(number)));
    if (slot < 0 || std::size_t(slot) >= subRecords.size()) return nullptr;
    // The record reading the reference shares the sub-record with the one that holds it.
    const SubRecord& found = subRecords[std::size_t(slot)];
    recordGroups.Link(currentIndex, found.holder, records.count);
    return found.record;
}

ACISSubRecord ACISConverter::HeldSubRecord(bool inlined, std::int32_t number, PseudoObj* record) {
    return {inlined ? record : FindSubRecord(number), true};
}

// ---------------------------------------------------------------------------------------------
// Writing primitives

// Straight into the stream's buffer, as reading takes from it: the fields are many and short, and
// a checked write each cost more than formatting them. A failed write still fails the stream when
// it is closed.
void ACISConverter::Put(std::string_view text) {
    if (bodyWalk)
        bodyWalk->Text().Put(text.data(), text.size());
    else
        dataStream->rdbuf()->sputn(text.data(), std::streamsize(text.size()));
}

void ACISConverter::WritePointer(std::int32_t index) {
    if (bodyWalk && index >= 0) {
        bodyWalk->PutPointer(index);
        return;
    }
    if (version >= 103) Put("$");
    WriteInteger(index);
}

void ACISConverter::WriteInteger(std::int64_t value) {
    char number[kNumberTextSize];
    Put({number, FormatInteger(value, number)});
    Put(" ");
}

void ACISConverter::WriteReal(double value) {
    char number[kNumberTextSize];
    Put({number, FormatReal(value, number)});
    Put(" ");
}

void ACISConverter::WritePoint(const MbCartPoint3D& point) {
    WriteReal(point.x);
    WriteReal(point.y);
    WriteReal(point.z);
}

void ACISConverter::WriteVector(const MbVector3D& vector) {
    WritePoint({vector.x, vector.y, vector.z});
}

void ACISConverter::WriteDirection(const MbVector3D& direction) {
    const double length = direction.Length();
    // Fifteen written digits move the length of a unit vector by a few 1e-15 at most.
    const bool unit = std::fabs(1 - length) <= 1e-14;
    WriteVector(unit || length == 0 ? direction : direction / length);
}

void ACISConverter::WriteWord(ACISWord word) {
    Put(WordText(word));
    Put(" ");
}

void ACISConverter::WriteNegatedWord(ACISWord word) {
    Put(kACISNegation);
    WriteWord(word);
}

void ACISConverter::WriteSubRecordRef(BinaryObj::Key key, PseudoObj* record) {
    if (version < 104) {
        if (record) {
            record->WriteRecordName(*this);
            record->WriteRecordData(*this);
        }
        return;
    }
    Put("{ ");
    const std::int32_t number = FindFileObject(key);
    if (number < 0) {
        if (bodyWalk) bodyWalk->PutSubRecord(subRecordCounter);
        AddFileObject(key, subRecordCounter++);
        if (record) {
            record->WriteRecordName(*this);
            record->WriteRecordData(*this);
        }
    } else {
        WriteWord(ACISWord::ref);
        if (bodyWalk)
            bodyWalk->PutSubRecordRef(number);
        else
            WriteInteger(number);
    }
    Put("} ");
}

void ACISConverter::WriteSubRecord(const ACISSubRecord& subRecord) {
    if (subRecord.record || version < 104) {
        WriteSubRecordRef(BinaryObj::Key(subRecord.record), subRecord.record);
        return;
    }
    Put("{ ");
    WriteWord(ACISWord::ref);
    WriteInteger(-1);
    Put("} ");
}

void ACISConverter::WriteClosure(std::ostream& stream, std::int32_t kind) {
    const ACISWord word = kind == 1 ? ACISWord::CLOSED : kind == 2 ? ACISWord::PERIODIC : ACISWord::OPEN;
    stream << WordText(word) << ' ';
}

void ACISConverter::WriteSingularity(std::ostream& stream, std::int32_t kind) {
    static constexpr ACISWord words[] = {ACISWord::NON_SINGULAR, ACISWord::SINGULAR_LOW,
                                         ACISWord::SINGULAR_HIGH};
    const ACISWord word = kind >= 0 && kind < 3 ? words[kind] : ACISWord::SINGULAR_BOTH;
    stream << WordText(word) << ' ';
}
