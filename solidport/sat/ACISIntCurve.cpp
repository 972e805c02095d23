/*
 * Reads, builds and writes the intersection curves of a SAT file. An ACISIntcurve holds the kernel
 * curve with up to two surfaces and their parameter curves, while its subtype record holds the
 * remaining fields and points back to it as owner. Reading puts B-splines and parameter curves
 * straight into the owner but keeps surfaces as records, which CreateModel later turns into kernel
 * surfaces. Writing goes the other way and makes missing surface records from the owner's kernel
 * surfaces. The layout depends on the converter's version, so the reading and writing branches
 * have to match.
 */
#include "solidport/sat/ACISIntCurve.h"

#include "hostapi/kernel/IntersectionFit.h"
#include "hostapi/kernel/MbCurve.h"
#include "hostapi/kernel/MbNurbs.h"
#include "hostapi/kernel/MbNurbs3D.h"
#include "hostapi/kernel/MbSurfaceCurve.h"
#include "hostapi/kernel/MbSurfaceIntersectionCurve.h"
#include "hostapi/kernel/NurbsForms.h"
#include "solidport/frame/Resources.h"
#include "solidport/sat/ACISBs2Curve.h"
#include "solidport/sat/ACISConverter.h"
#include "solidport/sat/ACISFields.h"
#include "solidport/sat/ACISIntCurveTypes.h"
#include "solidport/sat/ACISSurface.h"

#include <cstdio>

namespace {

// Real files nest a few levels (an intcurve in a projection in a law); hostile ones are cut here
// before the stack runs out.
constexpr int maxNesting = 64;
// Reading and building are counted apart because each recurses by itself, and per thread so that
// one conversion does not use up the limit of another.
thread_local int readNesting = 0;
thread_local int buildNesting = 0;

// Surface records by the kind number of files before version 103.
ACISSurfaceType* ReadSurfaceKind(ACISConverter& converter, std::int32_t kind) {
    switch (kind) {
    case ACISSurface::planeKind:
        return new ACISPlane(converter);
    case ACISSurface::coneKind:
        return new ACISCone(converter);
    case ACISSurface::sphereKind:
        return new ACISSphere(converter);
    case ACISSurface::torusKind:
        return new ACISTorus(converter);
    case ACISSurface::splineKind:
        return new ACISSpline(converter);
    default:
        // WriteSurfaceRecord writes -1 for an absent surface, so a number without a class is taken
        // as no surface and does not fail the stream.
        return nullptr;
    }
}

// A parameter curve field; a missing curve is "nullbs" and a line break.
void WritePCurve(ACISConverter& converter, const MbCurve* curve, const ACISSurfaceType* surface,
                 const double* range, bool forward) {
    if (!WriteBs2Curve(converter, curve, surface ? &surface->mapping : nullptr, range, forward))
        *converter.dataStream << kACISLineBreak;
}

void BuildSurfaceCurve(ACISIntcurve& owner, MbSurface* surface, MbCurve* pcurve) {
    // A curve already present is kept, so trying the first surface and then the second lets the
    // second only fill a gap.
    if (owner.curve || !surface || !pcurve) return;
    owner.SetCurve(new MbSurfaceCurve(*surface, *pcurve, true));
}

} // namespace

void WriteIntervalEnd(ACISConverter& converter, bool bounded, double value) {
    *converter.dataStream << (bounded ? "F " : "I ");
    if (bounded) converter.WriteReal(value);
}

NestedRead::NestedRead(ACISConverter& converter) : NestedRead(converter, readNesting, maxNesting) {}

// The depth goes up even past the limit, because the destructor always takes one off. With a limit
// of 64, level 64 is still accepted and level 65 is not. The ok member is computed through depth,
// so depth must be declared before it in the class.
NestedRead::NestedRead(ACISConverter& converter, int& depth_, int limit)
    : depth(depth_), ok(++depth <= limit) {
    // The enclosing records share this stream, so they see the failure as well.
    if (!ok && !converter.dataStream->fail()) converter.dataStream->setstate(std::ios::failbit);
}

NestedRead::~NestedRead() {
    --depth;
}

ACISSurfaceType* ReadSurfaceRecord(ACISConverter& converter) {
    if (converter.version < 103) return ReadSurfaceKind(converter, converter.ReadInteger());
    return ReadEmbeddedSurface(converter);
}

void WriteSurfaceRecord(ACISConverter& converter, ACISSurfaceType* record) {
    if (converter.version < 103) {
        // In these versions the kind number takes the place of the keyword, so WriteRecordName is
        // not called.
        converter.WriteInteger(record ? record->GetType() : -1);
        if (record) record->WriteRecordData(converter);
    } else if (record) {
        record->WriteRecordName(converter);
        record->WriteRecordData(converter);
    } else {
        *converter.dataStream << WordText(ACISWord::null_surface);
    }
    *converter.dataStream << kACISLineBreak;
}

// ---------------------------------------------------------------------------------------------
// Intcurve

ACISIntcurve::ACISIntcurve(ACISConverter& converter) : subtype(nullptr), built(false) {
    NestedRead nested(converter);
    if (!nested) return;
    sense = converter.ReadSense(200);
    if (converter.version < 103) {
        // Files this old have no sub-record around the data and no subtype name: the common fields
        // follow directly.
        subtype = new ACISIntCur(converter, *this);
    } else {
        std::int32_t number = -1;
        // The sub-record either stands here in full or is given by number. In the second case
        // subtype stays null, and CreateModel reaches the record through fileSubRecord; it may
        // then belong to another ACISIntcurve.
        const bool inlined = converter.ReadSubRecordRef(number);
        if (inlined && converter.dataStream->good()) subtype = ReadSubtype(converter);
        converter.SkipSubRecord(number, subtype);
        fileSubRecord = converter.HeldSubRecord(inlined, number, subtype);
    }
    ReadRange(converter);
}

ACISIntcurve::ACISIntcurve(MbCurve3D& kernelCurve, bool forward) : subtype(nullptr), built(false) {
    SetCurve(&kernelCurve);
    sense = forward;
    // Both ends are marked unbounded, yet the values 0 and 1 still count: the B-spline and
    // parameter curve writers receive them as the owner's range.
    startBounded = endBounded = 0;
    rangeStart = 0;
    rangeEnd = 1;
    subtype = new ACISExactcur(*this);
}

ACISIntcurve::ACISIntcurve(const MbSurfaceIntersectionCurve& kernelCurve, bool forward)
    : ACISIntcurve(const_cast<MbCurve3D&>(*kernelCurve.GetSpaceCurve()), forward) {
    const MbSurface* one = kernelCurve.GetOneSurfacePnt();
    const MbSurface* two = kernelCurve.GetTwoSurfacePnt();
    // A surface is taken only together with its parameter curve.
    if (one && kernelCurve.GetCurveOne()) {
        SetSurface1(const_cast<MbSurface*>(one));
        SetPCurve1(const_cast<MbCurve*>(kernelCurve.GetCurveOne()));
    }
    // When both sides lie on the same surface, the second pair is left out.
    if (two && two != one && kernelCurve.GetCurveTwo()) {
        SetSurface2(const_cast<MbSurface*>(two));
        SetPCurve2(const_cast<MbCurve*>(kernelCurve.GetCurveTwo()));
    }
    // The cast relies on the delegated constructor having made an ACISExactcur. Any tolerance
    // other than 0 changes the last argument WriteFull gives to WriteBs3Curve, which allows an
    // approximation.
    static_cast<ACISIntCur*>(subtype)->fitTolerance = kNurbsApproximationTolerance;
}

ACISIntcurve::~ACISIntcurve() {
    delete subtype;
}

// CreateModel can pass null to these setters when the other curve lacks the item, so HoldItem has
// to accept it.
void ACISIntcurve::SetSurface1(MbSurface* kernelSurface) {
    HoldItem(surface1, kernelSurface);
}
void ACISIntcurve::SetSurface2(MbSurface* kernelSurface) {
    HoldItem(surface2, kernelSurface);
}
void ACISIntcurve::SetPCurve1(MbCurve* kernelCurve) {
    HoldItem(pcurve1, kernelCurve);
}
void ACISIntcurve::SetPCurve2(MbCurve* kernelCurve) {
    HoldItem(pcurve2, kernelCurve);
}

ACISIntcurveType* ACISIntcurve::ReadSubtype(ACISConverter& converter) {
    // An unknown subtype is logged and does not fail the stream here; the curve is just left
    // without a subtype.
    if (ACISIntcurveType* record = ReadIntcurveSubtype(converter, *this)) return record;
    const std::string token(converter.Token());
    char line[256];
    // The resource text is the format string, so it may use no more than one string argument. A
    // long token is cut to fit the line.
    std::snprintf(line, sizeof line, SolidportText(textSatCurveSubtype).c_str(), token.c_str());
    converter.LogLine(line);
    return nullptr;
}

// The B-spline is written reversed for a reversed curve, so the sense is always forward. A curve
// already written as a sub-record is referred to by its number; one read from a file by the
// number its sub-record takes in this file.
void ACISIntcurve::WriteRecordData(GConverter& converter) {
    ACISConverter& sat = SAT(converter);
    if (sat.version < 200)
        sat.WriteInteger(0);
    else
        sat.WriteWord(ACISWord::forward);
    // The key is the kernel curve where there is one, so two records on the same curve share one
    // sub-record; otherwise the record itself is the key.
    if (fileSubRecord.read)
        sat.WriteSubRecord(fileSubRecord);
    else
        sat.WriteSubRecordRef(curve ? BinaryObj::Key(curve) : BinaryObj::Key(this), subtype);
    ACISCurveType::WriteRecordData(converter);
}

void ACISIntcurve::CreateModel(GConverter& converter) {
    if (built) return;
    // Set before the work starts, so a record that leads back to itself returns at once instead of
    // recursing without end. A build that gave nothing is not tried again either.
    built = true;
    // A number may lead to a sub-record of another class; the cast then gives null and nothing is
    // built.
    ACISIntcurveType* record =
        fileSubRecord.read ? dynamic_cast<ACISIntcurveType*>(fileSubRecord.record) : subtype;
    if (!record || buildNesting >= maxNesting) return;
    ++buildNesting;
    record->CreateModel(converter);
    --buildNesting;
    // The subtype puts its results into its own owner. When that is another curve, they are taken
    // over from there, each only where this curve has none; onSurfaces describes the curve and so
    // travels with it.
    const ACISIntcurve& from = *record->owner;
    if (&from == this) return;
    if (!curve) {
        SetCurve(from.curve);
        onSurfaces = from.onSurfaces;
    }
    if (!surface1) SetSurface1(from.surface1);
    if (!pcurve1) SetPCurve1(from.pcurve1);
    if (!surface2) SetSurface2(from.surface2);
    if (!pcurve2) SetPCurve2(from.pcurve2);
}

// ---------------------------------------------------------------------------------------------
// Common int_cur data

ACISIntCur::ACISIntCur(ACISIntcurve& owner_)
    : ACISIntcurveType(owner_), fitTolerance(0), closure(0), range{1, 0}, safeRange{0, 0}, safeBounded{0, 0} {
}

ACISIntCur::ACISIntCur(ACISConverter& converter, ACISIntcurve& owner_) : ACISIntCur(owner_) {
    // Before version 500 there is no form word and the curve is always given in full. From 500 on,
    // "full" brings the B-spline, "summary" only knots, tolerance and closure, and any other word
    // is read as a range and closure.
    bool full = true;
    if (converter.version >= 500) {
        converter.ReadToken();
        full = converter.TokenIs(ACISWord::full);
        if (converter.TokenIs(ACISWord::summary)) {
            knots.Read(converter);
            fitTolerance = converter.ReadReal();
            closure = ReadClosureWord(converter);
        } else if (!full) {
            std::uint8_t bounded[2];
            converter.ReadInterval(range[0], range[1], bounded[0], bounded[1]);
            closure = ReadClosureWord(converter);
        }
    }
    if (full) {
        owner->SetCurve(ReadBs3Curve(converter));
        fitTolerance = converter.ReadReal();
    }
    // This order, two surfaces and then two parameter curves, is the one WriteSurfacesAndPCurves
    // writes; the two must change together.
    surfaceRecord1.reset(ReadSurfaceRecord(converter));
    surfaceRecord2.reset(ReadSurfaceRecord(converter));
    owner->SetPCurve1(ReadBs2Curve(converter));
    owner->SetPCurve2(ReadBs2Curve(converter));
    // For older versions the safe range keeps its initial state, 0 to 0 with both ends unbounded.
    if (converter.version >= 107)
        converter.ReadInterval(safeRange[0], safeRange[1], safeBounded[0], safeBounded[1]);
    if (converter.version >= 300)
        for (ACISArDouble& list : lists) list.Read(converter);
}

ACISIntCur::~ACISIntCur() = default;

void ACISIntCur::CreateModel(GConverter& converter) {
    // A sub-record that several curves refer to is built once for each of them, so surfaces
    // already set are skipped.
    if (!owner->surface1 && surfaceRecord1) {
        surfaceRecord1->CreateModel(converter);
        owner->SetSurface1(surfaceRecord1->surface);
    }
    if (!owner->surface2 && surfaceRecord2) {
        surfaceRecord2->CreateModel(converter);
        owner->SetSurface2(surfaceRecord2->surface);
    }
}

void ACISIntCur::BuildFirstSurfaceCurve() {
    BuildSurfaceCurve(*owner, owner->surface1, owner->pcurve1);
}

void ACISIntCur::BuildSecondSurfaceCurve() {
    BuildSurfaceCurve(*owner, owner->surface2, owner->pcurve2);
}

void ACISIntCur::FitOntoSurfaces() {
    // One parameter curve is enough to stop the fit; it is meant for a curve with two surfaces and
    // neither of them.
    if (!owner->curve || !owner->surface1 || !owner->surface2 || owner->pcurve1 || owner->pcurve2) return;
    MbNurbs3D* fitted = FitToIntersection(*owner->curve, *owner->surface1, *owner->surface2, Math3D::lengthEpsilon);
    // When the fit fails, the curve read from the file stays in place.
    if (!fitted) return;
    owner->SetCurve(fitted);
    owner->onSurfaces = 1;
}

void ACISIntCur::WriteFull(ACISConverter& converter) {
    if (converter.version >= 500) converter.WriteWord(ACISWord::full);
    const double ownerRange[2] = {owner->rangeStart, owner->rangeEnd};
    // A curve that its surfaces give exactly may go out as an approximation within the fit tolerance.
    WriteBs3Curve(converter, owner->curve, ownerRange, owner->sense, fitTolerance == 0.0);
    // No blank is needed after the number, as the line break separates it from the next field.
    WriteBareReal(converter, fitTolerance);
    *converter.dataStream << kACISLineBreak;
    WriteSurfacesAndPCurves(converter);
}

void ACISIntCur::WriteSummary(ACISConverter& converter) {
    converter.WriteWord(ACISWord::summary);
    // Knots, tolerance and closure go out in the order in which the constructor reads them back.
    knots.WriteRecordData(converter);
    converter.WriteReal(fitTolerance);
    ACISConverter::WriteClosure(*converter.dataStream, closure);
    *converter.dataStream << kACISLineBreak;
    WriteSurfacesAndPCurves(converter);
}

void ACISIntCur::WriteNone(ACISConverter& converter) {
    converter.WriteWord(ACISWord::none);
    WriteIntervalEnd(converter, true, range[0]);
    WriteIntervalEnd(converter, true, range[1]);
    ACISConverter::WriteClosure(*converter.dataStream, closure);
    *converter.dataStream << kACISLineBreak;
    WriteSurfacesAndPCurves(converter);
}

void ACISIntCur::WriteSummaryOrFull(ACISConverter& converter) {
    // The reading constructor fills the knots only from a summary, which brings no B-spline, so
    // such a curve goes out as a summary again.
    if (knots.values.count != 0)
        WriteSummary(converter);
    else
        WriteFull(converter);
}

void ACISIntCur::WriteSurfacesAndPCurves(ACISConverter& converter) {
    // Has to come first: WritePCurve takes the mapping of each parameter curve from its surface
    // record.
    MakeSurfaceRecords(converter);
    WriteSurfaceRecord(converter, surfaceRecord1.get());
    WriteSurfaceRecord(converter, surfaceRecord2.get());
    // The parameter curves get the same range and sense as the B-spline in WriteFull, so that they
    // stay in step when the curve is reversed.
    const double ownerRange[2] = {owner->rangeStart, owner->rangeEnd};
    WritePCurve(converter, owner->pcurve1, surfaceRecord1.get(), ownerRange, owner->sense);
    WritePCurve(converter, owner->pcurve2, surfaceRecord2.get(), ownerRange, owner->sense);
    if (converter.version >= 107) {
        WriteIntervalEnd(converter, safeBounded[0], safeRange[0]);
        WriteIntervalEnd(converter, safeBounded[1], safeRange[1]);
    }
    if (converter.version >= 300)
        for (ACISArDouble& list : lists) list.WriteRecordData(converter);
}

void ACISIntCur::MakeSurfaceRecords(ACISConverter&) {
    // A record read from the file or made by an earlier write is used again. With neither a record
    // nor a kernel surface the pointer stays null, and WriteSurfaceRecord writes the absent form.
    if (!surfaceRecord1 && owner->surface1)
        surfaceRecord1.reset(MakeSatSurface(*owner->surface1, *owner->surface1));
    if (!surfaceRecord2 && owner->surface2)
        surfaceRecord2.reset(MakeSatSurface(*owner->surface2, *owner->surface2));
}
