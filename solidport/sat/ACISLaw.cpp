/*
 * Carries laws through a SAT file: the text of a law is kept as a string and not evaluated, while
 * the data items listed after it become objects. ReadLaw limits the nesting, sorts out the null
 * law and passes the text to the ACISLaw constructor, which reads the item count and has ReadItem
 * choose each class by its kind word. Writing retraces that path, with the kind word ahead of each
 * item's fields. An unknown kind fails the stream, and the counted reading loops stop on a failed
 * stream.
 */
#include "solidport/sat/ACISLaw.h"

#include "hostapi/kernel/MbMatrix3D.h"
#include "solidport/sat/ACISConverter.h"
#include "solidport/sat/ACISCurve.h"
#include "solidport/sat/ACISFields.h"
#include "solidport/sat/ACISIntCurve.h"
#include "solidport/sat/ACISSurface.h"

#include <limits>

namespace {

constexpr std::uint16_t itemStep = 5;

// Kind words of the items are read as raw bytes after their length; longer ones cannot be a kind.
constexpr std::int32_t maxKindLength = 100;

void Fail(ACISConverter& converter) {
    if (!converter.dataStream->fail()) converter.dataStream->setstate(std::ios::failbit);
}

// count raw bytes after a length token.
std::string ReadRawBytes(ACISConverter& converter, std::int32_t count) {
    // count must not be negative, as the cast would make it a huge size; ReadItem passes 1 to 99.
    std::string bytes(std::size_t(count), '\0');
    converter.dataStream->read(bytes.data(), count);
    // If the stream ends early, the string is cut to the bytes that arrived; read has then already
    // set the failbit.
    bytes.resize(std::size_t(converter.dataStream->gcount()));
    // These bytes are taken straight from the stream, so the converter's position is advanced by
    // hand. The sum is formed in 64 bits and capped: 2147483640 plus 20 bytes gives 2147483647
    // instead of overflowing.
    converter.position = std::int32_t(std::min<std::int64_t>(std::int64_t(converter.position) + bytes.size(),
                                                             std::numeric_limits<std::int32_t>::max()));
    return bytes;
}

// The kind word of an item as a counted word and a line break.
void WriteKind(GConverter& converter, ACISWord word) {
    ACISConverter& sat = SAT(converter);
    sat.WriteInteger(std::int64_t(WordText(word).size()));
    *sat.dataStream << WordText(word) << kACISLineBreak;
}

// Two reals, a blank between them, then a line break.
void WriteRealPair(ACISConverter& converter, const double (&values)[2]) {
    converter.WriteReal(values[0]);
    WriteBareReal(converter, values[1]);
    *converter.dataStream << kACISLineBreak;
}

// Gives the item classes functions of one signature for the table, since the address of a
// constructor cannot be taken.
template <class Item> PseudoObj* ReadItemOf(ACISConverter& converter) {
    return new Item(converter);
}

struct LawItemKind {
    ACISWord word;
    PseudoObj* (*read)(ACISConverter&);
};

// The word of a row must be the one its class writes in WriteRecordName, or written items could
// not be read back. The order is free, because whole words are compared.
const LawItemKind itemKinds[] = {
    {ACISWord::TRANS, ReadItemOf<ACISLawTransData>}, {ACISWord::WIRE, ReadItemOf<ACISLawWireData>},
    {ACISWord::EDGE, ReadItemOf<ACISLawEdgeData>},   {ACISWord::SURF, ReadItemOf<ACISLawSurfData>},
    {ACISWord::PCURVE, ReadItemOf<ACISLawPCurveData>},
};

// One item: its kind word (a length and that many bytes) and its fields. A length outside 1 to 99
// ends the item at once; an unknown kind fails the stream.
PseudoObj* ReadItem(ACISConverter& converter) {
    const std::int32_t length = converter.ReadInteger();
    if (length <= 0 || length >= maxKindLength) return nullptr;
    const std::string kind = ReadRawBytes(converter, length);
    for (const LawItemKind& item : itemKinds)
        if (kind == WordText(item.word)) return item.read(converter);
    // The extent of an item's fields depends on its kind, so there is no way to skip an unknown
    // one and go on.
    Fail(converter);
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Law

ACISLaw::ACISLaw(ACISConverter& converter, std::string text_, std::int32_t length_)
    : length(length_), text(std::move(text_)), items(0, itemStep) {
    const std::int32_t count = converter.ReadInteger();
    // An item with a bad length is dropped without ending the loop, so items can hold fewer
    // entries than the file's count. WriteRecordData therefore writes items.count.
    for (std::int32_t i = 0; i < count && !converter.dataStream->fail(); ++i)
        if (PseudoObj* item = ReadItem(converter)) items.Add(item);
}

void ACISLaw::WriteRecordData(GConverter& converter) {
    ACISConverter& sat = SAT(converter);
    // The stored length goes out, not text.size(), so code that changes the text has to update the
    // length too.
    sat.WriteInteger(length);
    *sat.dataStream << text;
    WriteBareInteger(sat, items.count);
    *sat.dataStream << kACISLineBreak;
    for (std::uint32_t i = 0; i < items.count; ++i) {
        items[i]->WriteRecordName(converter);
        items[i]->WriteRecordData(converter);
    }
}

void ACISLaw::CreateModel(GConverter& converter) {
    // No null check is needed, as the constructor adds no null items.
    for (std::uint32_t i = 0; i < items.count; ++i) items[i]->CreateModel(converter);
}

ACISLaw* ReadLaw(ACISConverter& converter) {
    // Lives until the function returns, so the constructor call below runs inside it and a law
    // reached through an item's curve counts as one level deeper.
    NestedRead nested(converter);
    // Callers get null both here and for a null law; too deep a nesting also leaves the stream
    // failed.
    if (!nested) return nullptr;
    std::string text;
    std::int32_t length = 0;
    converter.ReadCountedString(text, length);
    // A null law is its word alone, without an item count, so it must be recognised before the
    // constructor tries to read one.
    if (length == std::int32_t(WordText(ACISWord::null_law).size()) && text == WordText(ACISWord::null_law))
        return nullptr;
    return new ACISLaw(converter, std::move(text), length);
}

// Null is a valid argument: it goes out as the null law, so an absent law still fills its place
// among the fields.
void WriteLaw(ACISConverter& converter, ACISLaw* law) {
    if (law) {
        law->WriteRecordName(converter);
        law->WriteRecordData(converter);
        return;
    }
    converter.WriteInteger(std::int64_t(WordText(ACISWord::null_law).size()));
    *converter.dataStream << WordText(ACISWord::null_law) << kACISLineBreak;
}

// ---------------------------------------------------------------------------------------------
// Data items

ACISLawTransData::ACISLawTransData(ACISConverter& converter) : transform(MbMatrix3D()) {
    transform.ReadFields(converter);
}

void ACISLawTransData::WriteRecordName(GConverter& converter) {
    WriteKind(converter, ACISWord::TRANS);
}

void ACISLawTransData::WriteRecordData(GConverter& converter) {
    transform.WriteFields(SAT(converter));
}

ACISLawWireData::ACISLawWireData(ACISConverter& converter) : curves(0, itemStep), values(0, itemStep) {
    const std::int32_t count = converter.ReadInteger();
    for (std::int32_t i = 0; i < count && !converter.dataStream->fail(); ++i) {
        // curves and values run in parallel, entry i of one belonging to entry i of the other. A
        // null curve is added too, since leaving it out would pair later curves with the wrong
        // values.
        curves.Add(ReadEmbeddedCurve(converter));
        AddWireData data;
        data.first = converter.ReadReal();
        data.second = converter.ReadReal();
        converter.ReadInterval(data.start, data.end, data.startBounded, data.endBounded);
        values.Add(data);
    }
}

void ACISLawWireData::WriteRecordName(GConverter& converter) {
    WriteKind(converter, ACISWord::WIRE);
}

void ACISLawWireData::WriteRecordData(GConverter& converter) {
    ACISConverter& sat = SAT(converter);
    // The constructor adds to both arrays in each pass, so this count matches the entries that
    // follow.
    WriteBareInteger(sat, curves.count);
    *sat.dataStream << kACISLineBreak;
    for (std::uint32_t i = 0; i < curves.count && i < values.count; ++i) {
        WriteEmbeddedCurve(sat, curves[i]);
        const AddWireData& data = values[i];
        sat.WriteReal(data.first);
        sat.WriteReal(data.second);
        WriteInterval(sat, data.start, data.end, data.startBounded, data.endBounded);
        *sat.dataStream << kACISLineBreak;
    }
}

void ACISLawWireData::CreateModel(GConverter& converter) {
    for (std::uint32_t i = 0; i < curves.count; ++i)
        if (curves[i]) curves[i]->CreateModel(converter);
}

// The curve is read in the initialiser and the reals in the body, which gives the file order.
ACISLawEdgeData::ACISLawEdgeData(ACISConverter& converter)
    : curve(ReadEmbeddedCurve(converter)), values{0, 0} {
    // Separate statements fix which real is read first; as arguments of one call their order would
    // be unspecified.
    values[0] = converter.ReadReal();
    values[1] = converter.ReadReal();
}

// The item owns the curve read for it; deleting null does nothing.
ACISLawEdgeData::~ACISLawEdgeData() {
    delete curve;
}

void ACISLawEdgeData::WriteRecordName(GConverter& converter) {
    WriteKind(converter, ACISWord::EDGE);
}

void ACISLawEdgeData::WriteRecordData(GConverter& converter) {
    ACISConverter& sat = SAT(converter);
    WriteEmbeddedCurve(sat, curve);
    WriteRealPair(sat, values);
}

void ACISLawEdgeData::CreateModel(GConverter& converter) {
    if (curve) curve->CreateModel(converter);
}

// Surface first, then one interval per element of the array; WriteRecordData keeps the same order.
ACISLawSurfData::ACISLawSurfData(ACISConverter& converter) : surface(ReadEmbeddedSurface(converter)) {
    for (Interval& interval : intervals)
        converter.ReadInterval(interval.low, interval.high, interval.lowBounded, interval.highBounded);
}

ACISLawSurfData::~ACISLawSurfData() {
    delete surface;
}

void ACISLawSurfData::WriteRecordName(GConverter& converter) {
    WriteKind(converter, ACISWord::SURF);
}

void ACISLawSurfData::WriteRecordData(GConverter& converter) {
    ACISConverter& sat = SAT(converter);
    WriteEmbeddedSurface(sat, surface);
    // The intervals share one line, closed by a single break after the loop, whereas the wire item
    // breaks the line after each entry.
    for (const Interval& interval : intervals)
        WriteInterval(sat, interval.low, interval.high, interval.lowBounded, interval.highBounded);
    *sat.dataStream << kACISLineBreak;
}

void ACISLawSurfData::CreateModel(GConverter& converter) {
    if (surface) surface->CreateModel(converter);
}

ACISLawPCurveData::ACISLawPCurveData(ACISConverter& converter) : values{0, 0} {
    // pcurve is a member object rather than a pointer, so writing and CreateModel use it without a
    // null check.
    pcurve.ReadFields(converter);
    values[0] = converter.ReadReal();
    values[1] = converter.ReadReal();
}

void ACISLawPCurveData::WriteRecordName(GConverter& converter) {
    WriteKind(converter, ACISWord::PCURVE);
}

void ACISLawPCurveData::WriteRecordData(GConverter& converter) {
    ACISConverter& sat = SAT(converter);
    pcurve.WriteFields(sat);
    WriteRealPair(sat, values);
}

void ACISLawPCurveData::CreateModel(GConverter& converter) {
    pcurve.CreateModel(converter);
}
