/*
 * Reads, writes and builds the blend surfaces of a SAT file. The constructors read the record,
 * choosing between two layouts by the file's version, and WriteRecordData puts the fields out in
 * the same order, so a change to one side needs the matching change on the other. The base
 * CreateModel prepares the supports and the defining curve; the rolling ball goes on from there to
 * contact curves along the spine and a spline surface, which it hands to the owning spline. The
 * variable-radius class puts its own fields behind the common part.
 */
#include "solidport/sat/ACISBlendSurface.h"

#include "hostapi/kernel/MbCurve3D.h"
#include "hostapi/kernel/MbNurbs.h"
#include "hostapi/kernel/MbSplineSurface.h"
#include "hostapi/kernel/MbSurfaceCurve.h"
#include "solidport/frame/Resources.h"
#include "solidport/sat/ACISBlendSupport.h"
#include "solidport/sat/ACISConverter.h"
#include "solidport/sat/ACISCurve.h"
#include "solidport/sat/ACISEntity.h"
#include "solidport/sat/ACISFields.h"
#include "solidport/sat/ACISPCurve.h"
#include "solidport/sat/ACISRollingBall.h"
#include "solidport/sat/ACISSurface.h"
#include "solidport/sat/ACISVarRadius.h"

#include <cstdio>
#include <string>

namespace {

// The first version whose blends name their supports, and the first that closes a blend with the
// common spline-surface data.
constexpr std::int32_t supportedVersion = 108;
// The same version drops fields: a file of version 400 has three ranges and two switches and no
// closing data, one of version 500 has the cross range alone, with the common data at the end.
constexpr std::int32_t trailingDataVersion = 500;

void LineBreak(ACISConverter& converter) {
    *converter.dataStream << kACISLineBreak;
}

// Early files: a flag integer and, when it is not 0, a parameter curve's fields.
std::unique_ptr<ACISPCurve> ReadInlinePCurve(ACISConverter& converter) {
    // With a flag of 0 no curve fields follow, so nothing more may be read here.
    if (converter.ReadInteger() == 0) return nullptr;
    auto pcurve = std::make_unique<ACISPCurve>();
    pcurve->ReadFields(converter);
    return pcurve;
}

// Counterpart of ReadInlinePCurve: a null curve is written as a lone 0.
void WriteInlinePCurve(ACISConverter& converter, ACISPCurve* pcurve) {
    converter.WriteInteger(pcurve ? 1 : 0);
    if (pcurve) pcurve->WriteFields(converter);
}

// A NURBS parameter curve of an early file becomes its support's 2D curve.
void TakePCurve(GConverter& converter, ACISPCurve* pcurve, ACISBlendsupport* support) {
    if (!pcurve || !support) return;
    // The model has to be built first, since parameterCurve is what the type test and the cast
    // below work on. A curve of another type is left with the blend and the support gets nothing.
    pcurve->CreateModel(converter);
    if (pcurve->parameterCurve && pcurve->parameterCurve->IsA() == pt_Nurbs)
        support->SetBs2Curve(static_cast<MbNurbs*>(pcurve->parameterCurve));
}

// Keeps the two support slots filled whatever the pointer holds, because ReadSupported expects two
// supports in a row and would otherwise take the defining curve for the second one.
void WriteSupport(ACISConverter& converter, ACISBlendsupport* support) {
    if (support) {
        support->WriteRecordName(converter);
        support->WriteRecordData(converter);
    } else {
        // A support lost to a bad file is written as an empty surface support.
        ACISBlndSupSurface empty;
        empty.WriteRecordName(converter);
        empty.WriteRecordData(converter);
    }
    LineBreak(converter);
}

// Writes nothing for a null radius. The caller tells the reader how many radii follow, by a flag
// integer in early files and by a word in later ones.
void WriteRadius(ACISConverter& converter, ACISVarRadius* radius) {
    if (!radius) return;
    radius->WriteRecordName(converter);
    radius->WriteRecordData(converter);
}

} // namespace

void ACISBlendRange::Read(ACISConverter& converter) {
    converter.ReadInterval(low, high, lowBounded, highBounded);
}

// The flags are set by hand because this layout stores no finiteness marks. Write is not its
// counterpart: the early branch of WriteRecordData puts out the two reals itself.
void ACISBlendRange::ReadBounded(ACISConverter& converter) {
    lowBounded = highBounded = 1;
    low = converter.ReadReal();
    high = converter.ReadReal();
}

void ACISBlendRange::Write(ACISConverter& converter) const {
    WriteInterval(converter, low, high, lowBounded != 0, highBounded != 0);
}

// The fields are consumed during construction, so a derived constructor finds the stream just
// behind the common part and can go on with its own fields.
ACISBlendsur::ACISBlendsur(ACISConverter& converter, ACISSpline& owner_) : ACISSplSur(&owner_) {
    if (converter.version < supportedVersion)
        ReadEarly(converter);
    else
        ReadSupported(converter);
    owner->pcurveFlag = 1;
}

ACISBlendsur::~ACISBlendsur() = default;

// The order of the calls is the layout of the file. Members this layout lacks, such as values or
// firstCount, keep the defaults of the class.
void ACISBlendsur::ReadEarly(ACISConverter& converter) {
    Read(converter);
    // Early files give bare surfaces without naming a support type, so both supports are made as
    // surface supports and filled with the embedded surfaces.
    leftSupport = std::make_unique<ACISBlndSupSurface>();
    rightSupport = std::make_unique<ACISBlndSupSurface>();
    leftSupport->surfaceRecord.reset(ReadEmbeddedSurface(converter));
    rightSupport->surfaceRecord.reset(ReadEmbeddedSurface(converter));
    legacyInteger = converter.ReadInteger();
    // The parameter curves stay with the blend for now; CreateModel hands them to the supports.
    leftPCurve = ReadInlinePCurve(converter);
    rightPCurve = ReadInlinePCurve(converter);
    definingCurve.reset(ReadEmbeddedCurve(converter));
    radius1.reset(ReadRadiusFunction(converter));
    // The second radius has a presence flag before it, the first has none.
    if (converter.ReadInteger() != 0) radius2.reset(ReadRadiusFunction(converter));
    crossSection = std::make_unique<ACISVarCrossSec>(converter);
    crossRange.ReadBounded(converter);
    spineRange.ReadBounded(converter);
    firstSwitch = converter.ReadInteger() != 0;
    secondSwitch = converter.ReadInteger() != 0;
}

void ACISBlendsur::ReadSupported(ACISConverter& converter) {
    leftSupport.reset(ReadBlendSupport(converter));
    rightSupport.reset(ReadBlendSupport(converter));
    definingCurve.reset(ReadEmbeddedCurve(converter));
    values[0] = converter.ReadReal();
    values[1] = converter.ReadReal();
    // One token is read and then compared with up to three words. The cross-section belongs to the
    // two radius cases; after no_radius the ranges follow at once.
    converter.ReadToken();
    const bool two = converter.TokenIs(ACISWord::two_radii);
    if (two || converter.TokenIs(ACISWord::single_radius)) {
        radius1.reset(ReadRadiusFunction(converter));
        if (two) radius2.reset(ReadRadiusFunction(converter));
        crossSection = std::make_unique<ACISVarCrossSec>(converter);
    } else if (!converter.TokenIs(ACISWord::no_radius)) {
        // An unknown word leaves the number of radii open, so the stream is marked as failed
        // instead of taking the next fields for something they are not.
        converter.dataStream->setstate(std::ios::failbit);
    }
    if (converter.version >= trailingDataVersion) {
        crossRange.Read(converter);
    } else {
        firstRange.Read(converter);
        crossRange.Read(converter);
        thirdRange.Read(converter);
        firstSwitch = converter.ReadInteger() != 0;
        secondSwitch = converter.ReadInteger() != 0;
    }
    // For versions 108 to 200 the spine range keeps its default with both ends unbounded, and the
    // rolling ball then takes them from the spine curve itself.
    if (converter.version >= 201) {
        spineRange.Read(converter);
        firstCount = converter.ReadInteger();
        thirdValue = converter.ReadReal();
        fourthValue = converter.ReadReal();
        secondCount = converter.ReadInteger();
    }
    // Here the common data comes last, while ReadEarly takes it first. Between versions 108 and
    // 499 it is not read at all.
    if (converter.version >= trailingDataVersion) Read(converter);
}

void ACISBlendsur::WriteRecordName(GConverter& converter) {
    SAT(converter).WriteWord(Keyword());
}

// The layout follows the version being written. Where that layout has a field the blend was not
// read with, the default of the class goes out, for example 1 for firstCount.
void ACISBlendsur::WriteRecordData(GConverter& converter) {
    ACISConverter& sat = SAT(converter);
    if (sat.version < supportedVersion) {
        WriteFull(sat);
        for (ACISBlendsupport* support : {leftSupport.get(), rightSupport.get()})
            WriteEmbeddedSurface(sat, support ? support->surfaceRecord.get() : nullptr, true);
        sat.WriteInteger(legacyInteger);
        WriteInlinePCurve(sat, leftPCurve.get());
        WriteInlinePCurve(sat, rightPCurve.get());
        LineBreak(sat);
        WriteEmbeddedCurve(sat, definingCurve.get(), true);
        WriteRadius(sat, radius1.get());
        sat.WriteInteger(radius2 ? 1 : 0);
        WriteRadius(sat, radius2.get());
        if (crossSection) crossSection->WriteRecordData(sat);
        // Early files hold just the ends of the ranges, so the bounded flags are not written.
        for (const ACISBlendRange* range : {&crossRange, &spineRange}) {
            sat.WriteReal(range->low);
            sat.WriteReal(range->high);
        }
        sat.WriteInteger(firstSwitch ? 1 : 0);
        WriteBareInteger(sat, secondSwitch ? 1 : 0);
        LineBreak(sat);
        return;
    }
    WriteSupport(sat, leftSupport.get());
    WriteSupport(sat, rightSupport.get());
    WriteEmbeddedCurve(sat, definingCurve.get(), true);
    sat.WriteReal(values[0]);
    WriteBareReal(sat, values[1]);
    LineBreak(sat);
    // The word has to agree with the number of radii behind it. If just one of the two is set,
    // single_radius is written and WriteRadius passes over the null one, whichever it is.
    if (radius1 || radius2) {
        *sat.dataStream << WordText(radius1 && radius2 ? ACISWord::two_radii : ACISWord::single_radius);
        LineBreak(sat);
        WriteRadius(sat, radius1.get());
        WriteRadius(sat, radius2.get());
        if (crossSection) crossSection->WriteRecordData(sat);
    } else {
        *sat.dataStream << WordText(ACISWord::no_radius);
        LineBreak(sat);
    }
    if (sat.version >= trailingDataVersion) {
        crossRange.Write(sat);
    } else {
        firstRange.Write(sat);
        crossRange.Write(sat);
        thirdRange.Write(sat);
        sat.WriteInteger(firstSwitch ? 1 : 0);
        WriteBareInteger(sat, secondSwitch ? 1 : 0);
        LineBreak(sat);
    }
    if (sat.version >= 201) {
        spineRange.Write(sat);
        sat.WriteInteger(firstCount);
        sat.WriteReal(thirdValue);
        sat.WriteReal(fourthValue);
        WriteBareInteger(sat, secondCount);
        LineBreak(sat);
    }
    // The closing data keeps its place even without a surface, since ReadSupported reads it for
    // these versions in any case.
    if (sat.version >= trailingDataVersion) {
        if (owner->surface)
            WriteFull(sat);
        else
            WriteNone(sat);
    }
}

void ACISBlendsur::CreateModel(GConverter& converter) {
    // The parameter curves go in before the supports are built, so that a support has its 2D curve
    // when its own CreateModel runs.
    TakePCurve(converter, leftPCurve.get(), leftSupport.get());
    TakePCurve(converter, rightPCurve.get(), rightSupport.get());
    if (leftSupport) leftSupport->CreateModel(converter);
    if (rightSupport) rightSupport->CreateModel(converter);
    if (definingCurve) definingCurve->CreateModel(converter);
}

void ACISRBBlendsur::CreateModel(GConverter& converter) {
    // A surface the spline already has takes precedence, which also makes a second call harmless.
    if (owner->surface) return;
    ACISBlendsur::CreateModel(converter);
    const MbCurve3D* spine = definingCurve ? definingCurve->curve : nullptr;
    if (!spine || !leftSupport || !rightSupport) return;
    // An unbounded end has no usable number, so the end of the spine's own parameter range stands
    // in: for a spine running from 0 to 5 with both ends open, the range becomes 0 to 5. The flags
    // stay 0, so the ends still count as unbounded when written.
    if (!spineRange.lowBounded) spineRange.low = spine->GetTMin();
    if (!spineRange.highBounded) spineRange.high = spine->GetTMax();
    // Both contact curves are built over the same stretch of the spine, so that left and right
    // belong to the same positions of the ball.
    MbRef<MbSurfaceCurve> left(BuildContactCurve(*leftSupport, *spine, spineRange.low, spineRange.high));
    MbRef<MbSurfaceCurve> right(BuildContactCurve(*rightSupport, *spine, spineRange.low, spineRange.high));
    if (!left || !right) return;
    RollingBallFault fault = RollingBallFault::none;
    MbSplineSurface* surface = BuildRollingBallSurface(*spine, *left, *right, crossRange.low, crossRange.high,
                                                       spineRange.low, spineRange.high, fault);
    owner->SetSurface(surface);
    // A blend without samples ends as quietly as a successful one; the other faults are logged
    // with the blend's keyword.
    if (fault == RollingBallFault::none || fault == RollingBallFault::noSamples) return;
    // The arcs of this blend give no control net: its face is left without a surface.
    const std::string keyword(WordText(Keyword()));
    char line[200];
    // A message longer than 199 characters is cut, and the line stays terminated.
    std::snprintf(line, sizeof line, SolidportText(textSatSurfaceSubtype).c_str(), keyword.c_str());
    converter.LogLine(line);
}

ACISVarBlendsur::ACISVarBlendsur(ACISConverter& converter, ACISSpline& owner_)
    : ACISBlendsur(converter, owner_) {
    // Early files have no fields of this class, so secondCurve stays null and both flags keep
    // their default of true.
    if (converter.version < supportedVersion) return;
    secondCurve.reset(ReadEmbeddedCurve(converter));
    convex = ReadBlendFlag(converter, ACISWord::convex, ACISWord::concave);
    // Between versions 108 and 399 the word is absent and envelope stays true.
    if (converter.version >= 400)
        envelope = ReadWordPair(converter, ACISWord::rb_envelope, ACISWord::rb_snapshot);
}

ACISVarBlendsur::~ACISVarBlendsur() = default;

void ACISVarBlendsur::WriteRecordData(GConverter& converter) {
    ACISConverter& sat = SAT(converter);
    // The common part, closing data included, has to come first, as the base constructor reads it
    // before this class reads its own fields.
    ACISBlendsur::WriteRecordData(sat);
    if (sat.version < supportedVersion) return;
    WriteEmbeddedCurve(sat, secondCurve.get(), true);
    WriteBlendFlag(sat, convex, ACISWord::convex, ACISWord::concave);
    LineBreak(sat);
    if (sat.version >= 400) {
        *sat.dataStream << WordText(envelope ? ACISWord::rb_envelope : ACISWord::rb_snapshot);
        LineBreak(sat);
    }
}
