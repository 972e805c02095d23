/*
 * Reads, writes and builds parameter curves, given either by reference to a curve entity's
 * geometry or through a subtype record. Reading goes from ReadFields to a subtype's constructor,
 * where exppc and lawpc put the B-spline straight into the owning ACISPCurve; the surface waits
 * for CreateModel, because its record must build a kernel surface first. Writing repeats the field
 * order of reading, and the converter's version selects the older or newer form. A subtype works
 * on its owner, so a referred sub-record may fill another ACISPCurve, from which CreateModel then
 * copies.
 */
#include "solidport/sat/ACISPCurve.h"

#include "hostapi/kernel/MbCurve.h"
#include "hostapi/kernel/MbCurve3D.h"
#include "hostapi/kernel/MbNurbs.h"
#include "hostapi/kernel/MbSurface.h"
#include "solidport/frame/Resources.h"
#include "solidport/sat/ACISBs2Curve.h"
#include "solidport/sat/ACISConverter.h"
#include "solidport/sat/ACISCurve.h"
#include "solidport/sat/ACISFields.h"
#include "solidport/sat/ACISIntCurve.h"
#include "solidport/sat/ACISLaw.h"
#include "solidport/sat/ACISSurface.h"

#include <cmath>
#include <cstdio>

namespace {

// Gives the subtype constructors one common signature, so that the table below can hold them as
// plain function pointers.
template <class Subtype> ACISPCurveType* Read(ACISConverter& converter, ACISPCurve& owner) {
    return new Subtype(converter, owner);
}

struct PCurveSubtype {
    ACISWord keyword;
    ACISPCurveType* (*read)(ACISConverter&, ACISPCurve&);
};

const PCurveSubtype subtypes[] = {
    {ACISWord::exppc, Read<ACISExppc>},
    {ACISWord::imppc, Read<ACISImppc>},
    {ACISWord::lawpc, Read<ACISLawpc>},
};

// Before version 105 the file has no offset, so nothing is consumed and the caller's zeros stay.
// WriteOffset has the same condition; the two must change together.
void ReadOffset(ACISConverter& converter, double (&offset)[2]) {
    if (converter.version < 105) return;
    offset[0] = converter.ReadReal();
    offset[1] = converter.ReadReal();
}

void WriteOffset(ACISConverter& converter, const double (&offset)[2]) {
    if (converter.version < 105) return;
    converter.WriteReal(offset[0]);
    converter.WriteReal(offset[1]);
}

// The fit tolerance the writers put in place of the one read.
void WriteFitTolerance(ACISConverter& converter) {
    WriteBareReal(converter, Math::LengthEps);
    *converter.dataStream << kACISLineBreak;
}

// The surface record an exppc or lawpc builds on: its kernel surface becomes the owner's.
void TakeSurface(GConverter& converter, ACISPCurve& owner, ACISSurfaceType* record) {
    // A surface the owner already has is kept. The record has to run CreateModel before its
    // surface is taken, since that call is what builds it.
    if (owner.surface || !record) return;
    record->CreateModel(converter);
    owner.SetSurface(record->surface);
}

// The geometry of the entity record the export made for a kernel object, found by the object.
template <class Entity> auto* ExportedGeometry(GConverter& converter, const void* kernelObject) {
    // Null is a normal result, for a null object as well as for one without a record;
    // ACISExppc::WriteRecordData then writes without a mapping or with the default range.
    Entity* entity =
        kernelObject ? FindRecord<Entity>(converter, converter.FindModelObject(kernelObject)) : nullptr;
    return entity ? entity->geometry : nullptr;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Parameter curve entity

ACISPCurve::ACISPCurve()
    : spaceCurve(nullptr), surface(nullptr), parameterCurve(nullptr), built(false), referenceKind(0),
      referenced(-1), sense(1), offset{0, 0} {}

ACISPCurve::ACISPCurve(ACISConverter& converter)
    : ACISEntity(converter), spaceCurve(nullptr), surface(nullptr), parameterCurve(nullptr), built(false),
      referenceKind(0), referenced(-1), sense(1), offset{0, 0} {
    ReadFields(converter);
}

// The exppc made here has no surface record. Its writer finds the face's and the edge's geometry
// through the surface and space curve held here, so both must be set before writing.
ACISPCurve::ACISPCurve(MbSurface& surface_, MbCurve3D& spaceCurve_, MbCurve& parameterCurve_, bool forward)
    : ACISPCurve() {
    HoldItem(surface, &surface_);
    HoldItem(spaceCurve, &spaceCurve_);
    HoldItem(parameterCurve, &parameterCurve_);
    sense = forward;
    subtype = std::make_unique<ACISExppc>(*this);
}

// The subtype points back at this record, so it is destroyed first, while the kernel objects are
// still held.
ACISPCurve::~ACISPCurve() {
    subtype.reset();
    HoldItem<MbCurve3D>(spaceCurve, nullptr);
    HoldItem<MbSurface>(surface, nullptr);
    HoldItem<MbCurve>(parameterCurve, nullptr);
}

void ACISPCurve::SetSurface(MbSurface* kernelSurface) {
    HoldItem(surface, kernelSurface);
}

void ACISPCurve::SetParameterCurve(MbCurve* kernelCurve) {
    HoldItem(parameterCurve, kernelCurve);
}

void ACISPCurve::ReadFields(ACISConverter& converter) {
    NestedRead nested(converter);
    // When nesting is refused the fields keep their constructor defaults: kind 0, no subtype, no
    // curve.
    if (!nested) return;
    referenceKind = converter.ReadInteger();
    // A reference has no sense field of its own; CreateModel derives the sense from the sign of
    // referenceKind.
    if (referenceKind != 0) {
        referenced = converter.ReadPointer();
        ReadOffset(converter, offset);
        return;
    }
    sense = converter.ReadSense(200);
    // Before version 105 the exppc fields follow directly, with no sub-record around them, no
    // keyword and no offset after them.
    if (converter.version < 105) {
        subtype = std::make_unique<ACISExppc>(converter, *this);
        return;
    }
    std::int32_t number = -1;
    // Only an inline sub-record is parsed here, and only while the stream is good. SkipSubRecord
    // and HeldSubRecord run in each case, with a null subtype for a reference or an unknown
    // keyword. WriteFields and CreateModel look at fileSubRecord before they turn to subtype.
    const bool inlined = converter.ReadSubRecordRef(number);
    if (inlined && converter.dataStream->good()) subtype.reset(ReadSubtype(converter));
    converter.SkipSubRecord(number, subtype.get());
    fileSubRecord = converter.HeldSubRecord(inlined, number, subtype.get());
    ReadOffset(converter, offset);
}

// Compares the current token with the table and lets the matching constructor read the rest into
// this record. An unknown keyword is logged, cut to the line buffer if long, and gives null, which
// the caller passes on.
ACISPCurveType* ACISPCurve::ReadSubtype(ACISConverter& converter) {
    for (const PCurveSubtype& entry : subtypes)
        if (converter.TokenIs(entry.keyword)) return entry.read(converter, *this);
    const std::string token(converter.Token());
    char line[256];
    std::snprintf(line, sizeof line, SolidportText(textSatPCurveSubtype).c_str(), token.c_str());
    converter.LogLine(line);
    return nullptr;
}

void ACISPCurve::WriteRecordName(GConverter& converter) {
    SAT(converter).WriteWord(ACISWord::pcurve);
}

void ACISPCurve::WriteRecordData(GConverter& converter) {
    ACISEntity::WriteRecordData(converter);
    WriteFields(SAT(converter));
}

// Parameter curves written by this module are reversed themselves rather than marked reversed.
void ACISPCurve::WriteFields(ACISConverter& converter) {
    converter.WriteInteger(referenceKind);
    if (referenceKind != 0) {
        converter.WritePointer(referenced);
        WriteOffset(converter, offset);
        return;
    }
    if (converter.version < 200)
        converter.WriteInteger(0);
    else
        converter.WriteWord(ACISWord::forward);
    // Mirrors ReadFields: the subtype's data goes out bare, without a keyword or an offset.
    if (converter.version < 105) {
        if (subtype) subtype->WriteRecordData(converter);
        return;
    }
    // A sub-record that came from a file is written through its held form. Otherwise the kernel
    // parameter curve serves as the key, or this record when there is no curve.
    if (fileSubRecord.read)
        converter.WriteSubRecord(fileSubRecord);
    else
        converter.WriteSubRecordRef(parameterCurve ? BinaryObj::Key(parameterCurve) : BinaryObj::Key(this),
                                    subtype.get());
    WriteOffset(converter, offset);
}

void ACISPCurve::CreateModel(GConverter& converter) {
    if (referenceKind != 0) {
        // An existing curve or surface means the reference was resolved earlier; stopping here
        // also keeps the offset below from being applied twice. Kinds beyond 2 in either direction
        // build nothing.
        if (parameterCurve || surface || referenceKind < -2 || referenceKind > 2) return;
        ACISCurve* entity = FindRecord<ACISCurve>(converter, referenced);
        if (!entity) return;
        entity->CreateModel(converter);
        if (ACISCurveType* geometry = entity->geometry) {
            // The magnitude picks the side and the sign picks the sense: -2 takes surface2 and
            // pcurve2 and sets sense to 0.
            const bool first = referenceKind == 1 || referenceKind == -1;
            SetSurface(first ? geometry->surface1 : geometry->surface2);
            MbCurve* source = first ? geometry->pcurve1 : geometry->pcurve2;
            // The curve is duplicated because the offset step moves it in place, and the
            // geometry's own pcurve must not move with it.
            SetParameterCurve(source ? source->Duplicate() : nullptr);
        }
        sense = referenceKind > 0;
    } else {
        if (built) return;
        // Set before building, so that a second call returns at once, even after a failure, and
        // cannot shift the curve again.
        built = true;
        // A held sub-record of another family fails the cast and builds nothing.
        ACISPCurveType* record =
            fileSubRecord.read ? dynamic_cast<ACISPCurveType*>(fileSubRecord.record) : subtype.get();
        if (!record) return;
        record->CreateModel(converter);
        // For a referred sub-record the owner is the ACISPCurve that read it. The subtype fills
        // that owner, and whatever is missing here is taken from it, the curve as a duplicate so
        // that this record's offset leaves the other's curve alone.
        ACISPCurve& from = *record->owner;
        if (&from != this) {
            if (!spaceCurve) HoldItem(spaceCurve, from.spaceCurve);
            if (!surface) SetSurface(from.surface);
            if (!parameterCurve && from.parameterCurve) SetParameterCurve(from.parameterCurve->Duplicate());
        }
    }
    // One component above the tolerance is enough to move the curve by both: an offset of (0.5, 0)
    // shifts it by 0.5 in the first parameter.
    if (parameterCurve &&
        (std::fabs(offset[0]) > Math3D::paramEpsilon || std::fabs(offset[1]) > Math3D::paramEpsilon))
        parameterCurve->Move(MbVector(offset[0], offset[1]));
}

// ---------------------------------------------------------------------------------------------
// exppc

ACISExppc::ACISExppc(ACISConverter& converter, ACISPCurve& owner_) : ACISPCurveType(owner_) {
    owner->SetParameterCurve(ReadBs2Curve(converter));
    // The tolerance is read only to stay in step with the file; WriteFitTolerance supplies
    // another.
    converter.ReadReal();
    surfaceRecord.reset(ReadSurfaceRecord(converter));
}

ACISExppc::ACISExppc(ACISPCurve& owner_) : ACISPCurveType(owner_) {}

ACISExppc::~ACISExppc() = default;

void ACISExppc::WriteRecordName(GConverter& converter) {
    SAT(converter).WriteWord(ACISWord::exppc);
}

// On export the surface is the face's: the geometry record the export made for it. The curve is
// written over the range of its edge's curve, reversed for a reversed coedge.
void ACISExppc::WriteRecordData(GConverter& converter) {
    ACISConverter& sat = SAT(converter);
    ACISSurfaceType* surface =
        surfaceRecord ? surfaceRecord.get() : ExportedGeometry<ACISSurface>(sat, owner->surface);
    double range[2] = {0, 1};
    if (ACISCurveType* edgeCurve = ExportedGeometry<ACISCurve>(sat, owner->spaceCurve)) {
        range[0] = edgeCurve->rangeStart;
        range[1] = edgeCurve->rangeEnd;
    }
    // Reversal negates and swaps the ends, keeping the range ascending: 2 to 5 becomes -5 to -2,
    // and 0 to 4 becomes -4 to 0.
    if (!owner->sense) {
        const double start = range[0];
        range[0] = -range[1];
        range[1] = 0.0 - start; // 0 rather than -0 in the file
    }
    WriteBs2Curve(sat, owner->parameterCurve, surface ? &surface->mapping : nullptr, range, owner->sense);
    WriteFitTolerance(sat);
    WriteSurfaceRecord(sat, surface);
}

// Only the surface is left to build, since the B-spline was given to the owner on reading.
void ACISExppc::CreateModel(GConverter& converter) {
    TakeSurface(converter, *owner, surfaceRecord.get());
}

// ---------------------------------------------------------------------------------------------
// imppc

ACISImppc::ACISImppc(ACISConverter& converter, ACISPCurve& owner_)
    : ACISPCurveType(owner_), intcurve(std::make_unique<ACISIntcurve>(converter)), firstSurface(true) {
    // The flag follows the intcurve, which the initializer list has already read. Before version
    // 200 it is an integer, where any nonzero value means surface 1.
    if (converter.version < 200)
        firstSurface = converter.ReadInteger() != 0;
    else
        firstSurface = ReadWordPair(converter, ACISWord::surf1, ACISWord::surf2);
}

ACISImppc::~ACISImppc() = default;

void ACISImppc::WriteRecordName(GConverter& converter) {
    SAT(converter).WriteWord(ACISWord::imppc);
}

void ACISImppc::WriteRecordData(GConverter& converter) {
    ACISConverter& sat = SAT(converter);
    intcurve->WriteRecordData(sat);
    if (sat.version < 200)
        sat.WriteInteger(firstSurface ? 1 : 0);
    else
        sat.WriteWord(firstSurface ? ACISWord::surf1 : ACISWord::surf2);
}

void ACISImppc::CreateModel(GConverter& converter) {
    // An owner that has its curve is left alone. Otherwise the intcurve is built first, and the
    // curve and surface are then taken from the same side, so that the curve lies in the
    // parameters of its own surface.
    if (owner->parameterCurve) return;
    intcurve->CreateModel(converter);
    owner->SetParameterCurve(firstSurface ? intcurve->pcurve1 : intcurve->pcurve2);
    if (!owner->surface) owner->SetSurface(firstSurface ? intcurve->surface1 : intcurve->surface2);
}

// ---------------------------------------------------------------------------------------------
// lawpc

ACISLawpc::ACISLawpc(ACISConverter& converter, ACISPCurve& owner_) : ACISPCurveType(owner_), reals{0, 0} {
    // The order is fixed by the file: B-spline, tolerance, surface, law, two reals.
    // WriteRecordData repeats it.
    owner->SetParameterCurve(ReadBs2Curve(converter));
    converter.ReadReal();
    surfaceRecord.reset(ReadSurfaceRecord(converter));
    law.reset(ReadLaw(converter));
    reals[0] = converter.ReadReal();
    reals[1] = converter.ReadReal();
}

ACISLawpc::~ACISLawpc() = default;

void ACISLawpc::WriteRecordName(GConverter& converter) {
    SAT(converter).WriteWord(ACISWord::lawpc);
}

void ACISLawpc::WriteRecordData(GConverter& converter) {
    ACISConverter& sat = SAT(converter);
    // Unlike an exppc, the curve goes out without mapping, range or reversal.
    WriteBs2Curve(sat, owner->parameterCurve, nullptr, nullptr, true);
    WriteFitTolerance(sat);
    WriteSurfaceRecord(sat, surfaceRecord.get());
    WriteLaw(sat, law.get());
    sat.WriteReal(reals[0]);
    sat.WriteReal(reals[1]);
}

// The law takes no part in building; only the surface is passed to the owner.
void ACISLawpc::CreateModel(GConverter& converter) {
    TakeSurface(converter, *owner, surfaceRecord.get());
}
