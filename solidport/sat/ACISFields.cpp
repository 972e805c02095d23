/*
 * Reads and writes the small pieces that several SAT records share, all on the converter's data
 * stream. The word readers report an unexpected word by setting failbit and still return a value,
 * so a caller can read on and test the stream later. The embedded readers spend one token, look it
 * up in a table of keywords and let the matching record's constructor read the rest. The count
 * check compares the text a count would need with what is left of the file on disk.
 */
#include "solidport/sat/ACISFields.h"

#include "hostapi/platform/ExchangeSources.h"
#include "solidport/sat/ACISConverter.h"
#include "solidport/sat/ACISCurve.h"
#include "solidport/sat/ACISIntCurve.h"
#include "solidport/sat/ACISNumbers.h"
#include "solidport/sat/ACISSurface.h"

#include <algorithm>
#include <limits>
#include <sys/stat.h>
#include <utility>

std::int64_t RemainingInput(ACISConverter& converter) {
    // When the size or the read position cannot be found, the largest value is returned, so
    // FitsInput then refuses only negative or overflowing counts.
    constexpr std::int64_t unknown = std::numeric_limits<std::int64_t>::max();
    struct stat info {};
    if (!converter.fileNameSource || ::stat(converter.fileNameSource->GetFileName().c_str(), &info) != 0)
        return unknown;
    // Asks the buffer rather than the stream: tellg would give -1 on a stream that has already
    // failed.
    const std::streamoff here = converter.dataStream->rdbuf()->pubseekoff(0, std::ios::cur, std::ios::in);
    if (here < 0) return unknown;
    return here >= info.st_size ? 0 : std::int64_t(info.st_size) - std::int64_t(here);
}

bool FitsInput(ACISConverter& converter, std::int64_t count, std::int64_t itemText, std::int64_t count2) {
    std::int64_t items = 0, text = 0;
    // Negative counts are refused before the products are tested, as two of them would multiply to
    // a positive one. A grid of 100 x 50 points at 6 characters each needs 30000 characters.
    if (count < 0 || count2 < 0 || __builtin_mul_overflow(count, count2, &items) ||
        __builtin_mul_overflow(items, itemText, &text))
        return false;
    return text <= RemainingInput(converter);
}

int ReadWordOf(ACISConverter& converter, std::initializer_list<ACISWord> words) {
    converter.ReadToken();
    int index = 0;
    for (ACISWord word : words) {
        if (converter.TokenIs(word)) return index;
        ++index;
    }
    // A stream that is no longer good, at its end for instance, keeps the flags it has.
    if (converter.dataStream->good()) converter.dataStream->setstate(std::ios::failbit);
    return -1;
}

bool ReadWordPair(ACISConverter& converter, ACISWord first, ACISWord second) {
    return ReadWordOf(converter, {first, second}) == 0;
}

std::int32_t ReadClosureWord(ACISConverter& converter) {
    // The -1 for an unknown word becomes 0, the same as OPEN; only the stream's state tells the
    // two apart.
    return std::max(0, ReadWordOf(converter, {ACISWord::OPEN, ACISWord::CLOSED, ACISWord::PERIODIC}));
}

void WriteBareInteger(ACISConverter& converter, std::int64_t value) {
    char text[kNumberTextSize];
    converter.dataStream->write(text, std::streamsize(FormatInteger(value, text)));
}

void WriteBareReal(ACISConverter& converter, double value) {
    char text[kNumberTextSize];
    converter.dataStream->write(text, std::streamsize(FormatReal(value, text)));
}

void WriteLineBreak(ACISConverter& converter) {
    *converter.dataStream << kACISLineBreak;
}

void WriteInterval(ACISConverter& converter, double low, double high, bool lowFinite, bool highFinite) {
    // An end that is not finite has no number after its letter: 0 to 1 with lowFinite false gives
    // "I ", then "F " and 1.
    for (const auto& [value, finite] : {std::pair{low, lowFinite}, std::pair{high, highFinite}}) {
        *converter.dataStream << (finite ? "F " : "I ");
        if (finite) converter.WriteReal(value);
    }
}

namespace {

template <class Record> struct EmbeddedClass {
    ACISWord keyword;
    Record* (*read)(ACISConverter&);
};

// Wraps a constructor, which has no address of its own, in a function whose return type is the
// base, so that different records fit one table. The caller owns the new record.
template <class Base, class Record> Base* Read(ACISConverter& converter) {
    return new Record(converter);
}

const EmbeddedClass<ACISCurveType> curveClasses[] = {
    {ACISWord::ellipse, Read<ACISCurveType, ACISEllipse>},
    {ACISWord::straight, Read<ACISCurveType, ACISStraight>},
    {ACISWord::intcurve, Read<ACISCurveType, ACISIntcurve>},
};

const EmbeddedClass<ACISSurfaceType> surfaceClasses[] = {
    {ACISWord::plane, Read<ACISSurfaceType, ACISPlane>},
    {ACISWord::sphere, Read<ACISSurfaceType, ACISSphere>},
    {ACISWord::cone, Read<ACISSurfaceType, ACISCone>},
    {ACISWord::torus, Read<ACISSurfaceType, ACISTorus>},
    {ACISWord::spline, Read<ACISSurfaceType, ACISSpline>},
};

template <class Record, std::size_t n>
Record* ReadEmbedded(ACISConverter& converter, const EmbeddedClass<Record> (&classes)[n]) {
    converter.ReadToken();
    for (const EmbeddedClass<Record>& embedded : classes)
        if (converter.IsKeyword(embedded.keyword)) return embedded.read(converter);
    // null_curve and null_surface end here too, having no row in the tables, so null does not by
    // itself mean an error.
    return nullptr;
}

void WriteEmbedded(ACISConverter& converter, PseudoObj* record, ACISWord none, bool lineBreak) {
    if (record) {
        record->WriteRecordName(converter);
        record->WriteRecordData(converter);
        if (lineBreak) *converter.dataStream << kACISLineBreak;
    } else {
        *converter.dataStream << WordText(none) << kACISLineBreak;
    }
}

} // namespace

ACISCurveType* ReadEmbeddedCurve(ACISConverter& converter) {
    return ReadEmbedded(converter, curveClasses);
}

ACISSurfaceType* ReadEmbeddedSurface(ACISConverter& converter) {
    return ReadEmbedded(converter, surfaceClasses);
}

void WriteEmbeddedCurve(ACISConverter& converter, ACISCurveType* curve, bool lineBreak) {
    WriteEmbedded(converter, curve, ACISWord::null_curve, lineBreak);
}

void WriteEmbeddedSurface(ACISConverter& converter, ACISSurfaceType* surface, bool lineBreak) {
    WriteEmbedded(converter, surface, ACISWord::null_surface, lineBreak);
}
