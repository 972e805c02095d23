/*
 * Reads and writes the supports of a blend: a counted name that selects the class, then a surface,
 * a curve, a 2D curve and a point. ReadBlendSupport consumes the name and hands over to the
 * constructor, which must take the fields in the order WriteRecordData puts them. The flag and
 * kind helpers switch from numbers to words at version 200.
 */
#include "solidport/sat/ACISBlendSupport.h"

#include "solidport/sat/ACISBs2Curve.h"
#include "solidport/sat/ACISConverter.h"
#include "solidport/sat/ACISCurve.h"
#include "solidport/sat/ACISEntity.h"
#include "solidport/sat/ACISFields.h"
#include "solidport/sat/ACISSurface.h"

#include <string>

namespace {

using SupportClass = ACISKeywordClass<ACISBlendsupport>;
template <class Support> constexpr auto ReadSupport = ReadKeywordClass<ACISBlendsupport, Support>;

// Compared with the counted name, in this order.
const SupportClass supportClasses[] = {
    {ACISWord::blendsupsur, ReadSupport<ACISBlndSupSurface>},   {ACISWord::blendsupcur, ReadSupport<ACISBlndSupCurve>},
    {ACISWord::blendsupzro, ReadSupport<ACISBlndSupZeroCurve>}, {ACISWord::blendsuppnt, ReadSupport<ACISBlndSupPoint>},
    {ACISWord::blendsupcos, ReadSupport<ACISBlndCurOnSur>},
};

} // namespace

bool ReadBlendFlag(ACISConverter& converter, ACISWord first, ACISWord second) {
    return converter.ReadSense(200, first, second);
}

// The digit runs against the bool: true gives '0' or the first word, false gives '1' or the
// second. Version 200 itself already gets the word.
void WriteBlendFlag(ACISConverter& converter, bool value, ACISWord first, ACISWord second) {
    if (converter.version < 200)
        *converter.dataStream << (value ? '0' : '1');
    else
        *converter.dataStream << WordText(value ? first : second);
}

void WriteBlendKind(ACISConverter& converter, int code, ACISWord word) {
    if (converter.version < 200)
        WriteBareInteger(converter, code);
    else
        *converter.dataStream << WordText(word);
}

ACISBlendsupport::ACISBlendsupport() = default;

ACISBlendsupport::ACISBlendsupport(ACISConverter& converter) {
    surfaceRecord.reset(ReadEmbeddedSurface(converter));
    curveRecord.reset(ReadEmbeddedCurve(converter));
    SetBs2Curve(ReadBs2Curve(converter));
    point = converter.ReadPoint();
}

// Defined here because the unique_ptr members need the complete surface and curve record types,
// which the header only declares.
ACISBlendsupport::~ACISBlendsupport() = default;

// The count is the constant, not measured from the keyword, so a new kind needs a keyword of
// exactly 11 characters or ReadBlendSupport will refuse what is written here.
void ACISBlendsupport::WriteRecordName(GConverter& converter) {
    ACISConverter& sat = SAT(converter);
    sat.WriteInteger(nameLength);
    sat.WriteWord(Keyword());
}

void ACISBlendsupport::WriteRecordData(GConverter& converter) {
    ACISConverter& sat = SAT(converter);
    WriteEmbeddedSurface(sat, surfaceRecord.get());
    WriteEmbeddedCurve(sat, curveRecord.get());
    WriteBs2Curve(sat, bs2Curve.get(), nullptr, nullptr, true);
    sat.WritePoint(point);
}

void ACISBlendsupport::CreateModel(GConverter& converter) {
    if (surfaceRecord) surfaceRecord->CreateModel(converter);
    if (curveRecord) curveRecord->CreateModel(converter);
}

ACISBlendsupport* ReadBlendSupport(ACISConverter& converter) {
    std::string name;
    std::int32_t count = 0;
    converter.ReadCountedString(name, count);
    if (!converter.dataStream->good()) return nullptr;
    if (count == ACISBlendsupport::nameLength)
        for (const SupportClass& support : supportClasses)
            if (name == WordText(support.keyword)) return support.read(converter);
    // With this bit set, a null result always comes with a stream that is no longer good. A
    // non-null one says only that the name was known, as the fields' reading is not checked here.
    converter.dataStream->setstate(std::ios::failbit);
    return nullptr;
}
