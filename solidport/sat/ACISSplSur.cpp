/*
 * Reads and writes the block that the spline surface subtypes share: an approximation in one of
 * three forms, the shape words and the discontinuity arrays. From version 500 a leading word
 * selects the form; older files have no such word and are read as full. In Read only the full form
 * hands a kernel surface to the owner, while the other two just fill number fields. The write
 * methods put their fields in the order in which Read takes them, so a change on one side needs
 * the same change on the other.
 */
#include "solidport/sat/ACISSplSur.h"

#include "hostapi/kernel/MbSplineSurface.h"
#include "solidport/sat/ACISBs3Surface.h"
#include "solidport/sat/ACISConverter.h"
#include "solidport/sat/ACISFields.h"
#include "solidport/sat/ACISSurface.h"

namespace {

// "NON_SINGULAR" 0, "SINGULAR_LOW" 1, "SINGULAR_HIGH" 2, else 3 ("SINGULAR_BOTH" or a failed stream).
std::int32_t ReadSingularityWord(ACISConverter& converter) {
    // The code is the position of the word in this list, so reordering the words would change the
    // stored singularity.
    const int code = ReadWordOf(converter, {ACISWord::NON_SINGULAR, ACISWord::SINGULAR_LOW,
                                            ACISWord::SINGULAR_HIGH, ACISWord::SINGULAR_BOTH});
    return code < 0 ? 3 : code;
}

} // namespace

ACISSplSur::ACISSplSur(ACISSpline* owner_)
    : ACISSplineType(owner_), fitTolerance(0), uRange{1.0, 0.0}, vRange{1.0, 0.0}, uClosure(0), vClosure(0),
      uSingularity(0), vSingularity(0) {}

void ACISSplSur::Read(ACISConverter& converter) {
    bool full = true;
    if (converter.version >= 500) {
        converter.ReadToken();
        // A word that is neither full nor summary is taken as the form without approximation, so
        // the ranges are expected next.
        full = converter.TokenIs(ACISWord::full);
        if (converter.TokenIs(ACISWord::summary)) {
            summary1.Read(converter);
            summary2.Read(converter);
            fitTolerance = converter.ReadReal();
        } else if (!full) {
            ReadRanges(converter);
        }
        // The shape words follow both short forms; the full form has none, and the closure and
        // singularity fields then keep their values.
        if (!full) {
            uClosure = ReadClosureWord(converter);
            vClosure = ReadClosureWord(converter);
            uSingularity = ReadSingularityWord(converter);
            vSingularity = ReadSingularityWord(converter);
        }
    }
    if (full) {
        MbSplineSurface* surface = ReadBs3Surface(converter);
        // SetSurface accepts null and takes its own reference, so a null result here leaves the
        // owner without a kernel surface.
        owner->SetSurface(surface);
        if (converter.version >= 103) fitTolerance = converter.ReadReal();
    }
    ReadDiscontinuities(converter);
}

void ACISSplSur::ReadRanges(ACISConverter& converter) {
    std::uint8_t bounded[4];
    converter.ReadInterval(uRange[0], uRange[1], bounded[0], bounded[1]);
    converter.ReadInterval(vRange[0], vRange[1], bounded[2], bounded[3]);
}

void ACISSplSur::WriteRanges(ACISConverter& converter) {
    WriteInterval(converter, uRange[0], uRange[1]);
    WriteInterval(converter, vRange[0], vRange[1]);
}

void ACISSplSur::ReadDiscontinuities(ACISConverter& converter) {
    if (converter.version < 300) return;
    for (ACISArDouble& array : discontinuities) array.Read(converter);
}

void ACISSplSur::WriteDiscontinuities(ACISConverter& converter) {
    if (converter.version < 300) return;
    for (ACISArDouble& array : discontinuities) array.WriteRecordData(converter);
}

void ACISSplSur::WriteShape(ACISConverter& converter) {
    std::ostream& out = *converter.dataStream;
    ACISConverter::WriteClosure(out, uClosure);
    ACISConverter::WriteClosure(out, vClosure);
    ACISConverter::WriteSingularity(out, uSingularity);
    ACISConverter::WriteSingularity(out, vSingularity);
    out << kACISLineBreak;
}

// Below version 500 this is the only form that Read can take back, because it looks for a form
// word only from 500 on.
void ACISSplSur::WriteFull(ACISConverter& converter) {
    if (converter.version >= 500) converter.WriteWord(ACISWord::full);
    WriteBs3Surface(converter, *owner);
    if (converter.version >= 103) {
        WriteBareReal(converter, fitTolerance);
        *converter.dataStream << kACISLineBreak;
    }
    WriteDiscontinuities(converter);
}

// Fits streams from version 500 only: the form word is written without a version check, and an
// older reader path would take it for surface data.
void ACISSplSur::WriteSummary(ACISConverter& converter) {
    converter.WriteWord(ACISWord::summary);
    summary1.WriteRecordData(converter);
    summary2.WriteRecordData(converter);
    converter.WriteReal(fitTolerance);
    WriteShape(converter);
    WriteDiscontinuities(converter);
}

void ACISSplSur::WriteNone(ACISConverter& converter) {
    converter.WriteWord(ACISWord::none);
    WriteRanges(converter);
    WriteShape(converter);
    WriteDiscontinuities(converter);
}
