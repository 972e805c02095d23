/*
 * Carries the radius functions and cross-sections of blends between reading and writing.
 * ReadRadiusFunction turns the kind into a table index, and the entry found there constructs the
 * matching class, whose constructor reads the remaining fields. Writing takes two calls in fixed
 * order, WriteRecordName for the kind and then WriteRecordData for the fields. A rounded chamfer
 * section can own a radius function and sends it through the same path.
 */
#include "solidport/sat/ACISVarRadius.h"

#include "solidport/sat/ACISBlendSupport.h"
#include "solidport/sat/ACISBs2Curve.h"
#include "solidport/sat/ACISConverter.h"
#include "solidport/sat/ACISEntity.h"
#include "solidport/sat/ACISFields.h"

namespace {

using RadiusClass = ACISKeywordClass<ACISVarRadius>;
// Gives the table one reader per class; a new kind needs a table entry at the index its GetType
// returns, because that code is what gets written before version 200.
template <class Radius> constexpr auto ReadRadius = ReadKeywordClass<ACISVarRadius, Radius>;

// Indexed by the type code, which is also the kind's code before version 200.
const RadiusClass radiusClasses[] = {
    {ACISWord::two_ends, ReadRadius<ACISVarRadTwoEnds>},
    {ACISWord::functional, ReadRadius<ACISVarRadFuctional>},
    {ACISWord::fixed_width, ReadRadius<ACISVarRadFixedWidth>},
    {ACISWord::elliptical, ReadRadius<ACISVarRadRotEllipse>},
};

// Indexed by ACISVarCrossSec::Kind.
const ACISWord crossSectionWords[] = {ACISWord::circular, ACISWord::thumbweights, ACISWord::rnd_chamfer};

void ReadReals(ACISConverter& converter, double* values, int n) {
    for (int i = 0; i < n; ++i) values[i] = converter.ReadReal();
}

void WriteReals(ACISConverter& converter, const double* values, int n) {
    for (int i = 0; i < n; ++i) converter.WriteReal(values[i]);
}

} // namespace

ACISVarRadius* ReadRadiusFunction(ACISConverter& converter) {
    // A negative code means no kind matched, so it must be tested before it is used as an index.
    // Otherwise the caller takes over the object returned.
    const int code = ReadBlendKind(converter, radiusClasses);
    return code < 0 ? nullptr : radiusClasses[code].read(converter);
}

// Has to run before a kind reads its own fields, because WriteRecordData puts the flag and the two
// base values ahead of them.
void ACISVarRadius::ReadBase(ACISConverter& converter) {
    calibrated = ReadBlendFlag(converter, ACISWord::calibrated, ACISWord::uncalibrated);
    ReadReals(converter, base, 2);
}

// Before version 200 the kind is written as its code, which is what the reader takes there.
void ACISVarRadius::WriteRecordName(GConverter& converter) {
    ACISConverter& sat = SAT(converter);
    WriteBlendKind(sat, GetType(), Keyword());
    *sat.dataStream << ' ';
}

void ACISVarRadius::WriteRecordData(GConverter& converter) {
    ACISConverter& sat = SAT(converter);
    WriteBlendFlag(sat, calibrated, ACISWord::calibrated, ACISWord::uncalibrated);
    *sat.dataStream << ' ';
    WriteReals(sat, base, 2);
}

ACISVarRadTwoEnds::ACISVarRadTwoEnds(ACISConverter& converter) {
    ReadBase(converter);
    ReadReals(converter, ends, 2);
}

void ACISVarRadTwoEnds::WriteRecordData(GConverter& converter) {
    ACISConverter& sat = SAT(converter);
    ACISVarRadius::WriteRecordData(sat);
    // WriteReal is used while another real follows on the line, WriteBareReal for the one directly
    // before the line break.
    sat.WriteReal(ends[0]);
    WriteBareReal(sat, ends[1]);
    *sat.dataStream << kACISLineBreak;
}

ACISVarRadFuctional::ACISVarRadFuctional(ACISConverter& converter) {
    ReadBase(converter);
    // The MbRef member manages the curve's reference, so the class needs no destructor of its own.
    bs2Curve = MbRef<MbNurbs>(ReadBs2Curve(converter));
}

void ACISVarRadFuctional::WriteRecordData(GConverter& converter) {
    ACISConverter& sat = SAT(converter);
    ACISVarRadius::WriteRecordData(sat);
    WriteBs2Curve(sat, bs2Curve.get(), nullptr, nullptr, true);
    *sat.dataStream << kACISLineBreak;
}

ACISVarRadFixedWidth::ACISVarRadFixedWidth(ACISConverter& converter) {
    ReadBase(converter);
    width = converter.ReadReal();
}

void ACISVarRadFixedWidth::WriteRecordData(GConverter& converter) {
    ACISConverter& sat = SAT(converter);
    ACISVarRadius::WriteRecordData(sat);
    WriteBareReal(sat, width);
    *sat.dataStream << kACISLineBreak;
}

ACISVarRadRotEllipse::ACISVarRadRotEllipse(ACISConverter& converter) {
    // The six values come first because this kind has no base part.
    ReadReals(converter, values, 6);
    left = ReadBlendFlag(converter, ACISWord::left, ACISWord::right);
}

void ACISVarRadRotEllipse::WriteRecordData(GConverter& converter) {
    ACISConverter& sat = SAT(converter);
    // The base WriteRecordData is deliberately not called: it would put a flag and two reals ahead
    // of the values, and the constructor would then read them as the first fields.
    WriteReals(sat, values, 6);
    WriteBlendFlag(sat, left, ACISWord::left, ACISWord::right);
    *sat.dataStream << kACISLineBreak;
}

ACISVarCrossSec::ACISVarCrossSec(ACISConverter& converter) {
    // An unmatched kind comes back negative and is raised to 0, circular, which has no further
    // fields. This keeps kind between 0 and 2, as the word lookup in WriteRecordData requires.
    kind = std::max(ReadBlendKind(converter, crossSectionWords), 0);
    if (kind == thumbweights) {
        ReadReals(converter, weights, 2);
    } else if (kind == rnd_chamfer) {
        radiusFlag = ReadBlendFlag(converter, ACISWord::radius, ACISWord::no_radius);
        // The function is present in the stream only after the radius word. The pointer can still
        // be null when its kind is not recognised, so the writer tests both the flag and the
        // pointer.
        if (radiusFlag) radius.reset(ReadRadiusFunction(converter));
    }
}

ACISVarCrossSec::~ACISVarCrossSec() = default;

void ACISVarCrossSec::WriteRecordData(GConverter& converter) {
    ACISConverter& sat = SAT(converter);
    WriteBlendKind(sat, kind, crossSectionWords[kind]);
    *sat.dataStream << kACISLineBreak;
    // Circular ends after its kind; only the other two kinds add fields, in the order the
    // constructor reads them.
    if (kind == thumbweights) {
        sat.WriteReal(weights[0]);
        WriteBareReal(sat, weights[1]);
        *sat.dataStream << kACISLineBreak;
    } else if (kind == rnd_chamfer) {
        WriteBlendFlag(sat, radiusFlag, ACISWord::radius, ACISWord::no_radius);
        *sat.dataStream << kACISLineBreak;
        if (radiusFlag && radius) {
            // The name must go first, since ReadRadiusFunction picks the class from it before any
            // field is read.
            radius->WriteRecordName(sat);
            radius->WriteRecordData(sat);
        }
    }
}
