/*
 * Reads vertex blends and their boundaries from SAT data and writes them back field by field. The
 * constructor of the blend takes a count and calls ReadBoundaryGeometry for each boundary, which
 * turns the kind into a table index and lets the class found there read itself. In each boundary
 * the base constructor consumes the shared fields before the derived one consumes its own, and the
 * writers call the base in the same place. Fields are known by their position and the converter's
 * version, so a change to the order or to a version test in a constructor needs the same change in
 * the matching WriteRecordData.
 */
#include "solidport/sat/ACISVertexBlend.h"

#include "solidport/sat/ACISBlendSupport.h"
#include "solidport/sat/ACISBs2Curve.h"
#include "solidport/sat/ACISConverter.h"
#include "solidport/sat/ACISCurve.h"
#include "solidport/sat/ACISEntity.h"
#include "solidport/sat/ACISFields.h"
#include "solidport/sat/ACISSurface.h"

#include <algorithm>

namespace {

// Files up to this version lead each boundary with a value, and their pcurve boundaries carry an
// integer more; from the next version on circles carry their pipe and twist fields.
constexpr std::int32_t leadingValueVersion = 105;

using BoundaryClass = ACISKeywordClass<ACISBdygeom>;
// Gives each boundary class a reader of one common signature, so that the table below can hold
// them side by side.
template <class Boundary> constexpr auto ReadBoundary = ReadKeywordClass<ACISBdygeom, Boundary>;

// Indexed by the type code, which is also the kind's code before version 200.
const BoundaryClass boundaryClasses[] = {
    {ACISWord::circle, ReadBoundary<ACISBdyCircle>},
    {ACISWord::degenerate, ReadBoundary<ACISBdyDeg>},
    {ACISWord::pcurve, ReadBoundary<ACISBdyPCurve>},
    {ACISWord::plane, ReadBoundary<ACISBdyPlane>},
};

// Indexed by ACISBdyCircle::CircleKind.
const ACISWord circleWords[] = {ACISWord::cylinder, ACISWord::torus, ACISWord::pipe, ACISWord::given_twist};

void LineBreak(ACISConverter& converter) {
    *converter.dataStream << kACISLineBreak;
}

// The space keeps the flag apart from the next field. A flag that ends its line goes through
// WriteBlendFlag directly, since LineBreak already separates it.
void WriteFlag(ACISConverter& converter, bool value, ACISWord first, ACISWord second) {
    WriteBlendFlag(converter, value, first, second);
    *converter.dataStream << ' ';
}

} // namespace

// The index from ReadBlendKind selects the reader, so the row order must agree with the GetType()
// values: circle 0, degenerate 1, pcurve 2, plane 3. WriteRecordName writes GetType() as the code,
// and a row out of place would read back as another class.
ACISBdygeom* ReadBoundaryGeometry(ACISConverter& converter) {
    const int code = ReadBlendKind(converter, boundaryClasses);
    return code < 0 ? nullptr : boundaryClasses[code].read(converter);
}

// Runs before the derived constructor reads anything, so the shared fields come first in the
// record.
ACISBdygeom::ACISBdygeom(ACISConverter& converter) {
    if (converter.version <= leadingValueVersion) {
        leadingValue = converter.ReadReal();
        // This leaves only the base part: the other base fields keep their defaults and the
        // derived constructor still reads its own fields. With version 105 and a leading value of
        // 2.5, the next thing read is the circle's curve, not the cross flag.
        if (leadingValue != 0.0) return;
    }
    cross = ReadBlendFlag(converter, ACISWord::cross, ACISWord::non_cross);
    vector = converter.ReadVector();
    firstSmooth = ReadBlendFlag(converter, ACISWord::smooth, ACISWord::non_smooth);
    secondSmooth = ReadBlendFlag(converter, ACISWord::smooth, ACISWord::non_smooth);
    trailingValue = converter.ReadReal();
}

// Must be called before WriteRecordData, because ReadBoundaryGeometry needs the kind to choose the
// class that reads the rest.
void ACISBdygeom::WriteRecordName(GConverter& converter) {
    ACISConverter& sat = SAT(converter);
    WriteBlendKind(sat, GetType(), Keyword());
    *sat.dataStream << ' ';
}

void ACISBdygeom::WriteRecordData(GConverter& converter) {
    ACISConverter& sat = SAT(converter);
    if (sat.version <= leadingValueVersion) {
        WriteBareReal(sat, leadingValue);
        LineBreak(sat);
        // The same exact test as in the constructor, so the shortened form is written just when
        // the reader would stop there. Above version 105 the leading value is left out and the
        // base fields are written in full, with their defaults if the shortened form was read.
        if (leadingValue != 0.0) return;
    }
    WriteFlag(sat, cross, ACISWord::cross, ACISWord::non_cross);
    sat.WriteVector(vector);
    WriteFlag(sat, firstSmooth, ACISWord::smooth, ACISWord::non_smooth);
    WriteFlag(sat, secondSmooth, ACISWord::smooth, ACISWord::non_smooth);
    WriteBareReal(sat, trailingValue);
    LineBreak(sat);
}

// The circle kind has to be known before the fields after it can be read, as it decides which of
// them are present. Members that belong to another kind keep their defaults.
ACISBdyCircle::ACISBdyCircle(ACISConverter& converter) : ACISBdygeom(converter) {
    curveRecord.reset(ReadEmbeddedCurve(converter));
    if (converter.version < 200) {
        const std::int32_t code = converter.ReadInteger();
        // Keeps circleKind within 0 to 3, which WriteRecordData relies on to index circleWords. A
        // code of 7 leaves the default cylinder in version 105, while in version 106 to 199 it
        // also fails the stream.
        if (code >= 0 && code <= given_twist)
            circleKind = code;
        else if (converter.version > leadingValueVersion)
            converter.dataStream->setstate(std::ios::failbit);
    } else {
        // ReadBlendKind gives a negative index for a word that is not in the table; raising it to
        // 0 makes the kind cylinder and keeps it a valid index.
        circleKind = std::max(ReadBlendKind(converter, circleWords), 0);
    }
    // The torus point is present in every version, unlike the pipe and twist fields below.
    if (circleKind == torus) torusPoint = converter.ReadPoint();
    // Up to version 105 a pipe or given_twist circle has its kind but no fields for it, so reading
    // goes straight on to the two values.
    if (converter.version > leadingValueVersion) {
        if (circleKind == pipe) {
            pipeCurve = MbRef<MbNurbs>(ReadBs2Curve(converter));
            pipeForward = converter.ReadSense(200);
            pipeValue = converter.ReadReal();
        } else if (circleKind == given_twist) {
            twist[0] = converter.ReadVector();
            twist[1] = converter.ReadVector();
        }
    }
    values[0] = converter.ReadReal();
    values[1] = converter.ReadReal();
    forward = converter.ReadSense(200);
}

// Defined here because unique_ptr needs the complete ACISCurveType to delete it, and the header
// only declares that class.
ACISBdyCircle::~ACISBdyCircle() = default;

void ACISBdyCircle::WriteRecordData(GConverter& converter) {
    ACISConverter& sat = SAT(converter);
    ACISBdygeom::WriteRecordData(sat);
    WriteEmbeddedCurve(sat, curveRecord.get());
    // Passes both the code and the word, since the form written depends on the version. The index
    // is in range as long as circleKind stays within 0 to 3.
    WriteBlendKind(sat, circleKind, circleWords[circleKind]);
    *sat.dataStream << ' ';
    if (circleKind == torus) sat.WritePoint(torusPoint);
    // Has to match the version test in the constructor; otherwise the two values and the flag at
    // the end would be read from the wrong place.
    if (sat.version > leadingValueVersion) {
        if (circleKind == pipe) {
            WriteBs2Curve(sat, pipeCurve.get(), nullptr, nullptr, true);
            WriteFlag(sat, pipeForward, ACISWord::forward, ACISWord::reversed);
            sat.WriteReal(pipeValue);
        } else if (circleKind == given_twist) {
            sat.WriteVector(twist[0]);
            sat.WriteVector(twist[1]);
        }
    }
    sat.WriteReal(values[0]);
    sat.WriteReal(values[1]);
    WriteBlendFlag(sat, forward, ACISWord::forward, ACISWord::reversed);
    LineBreak(sat);
}

// Only the embedded curve is passed on; pipeCurve is already a kernel curve when it is read.
void ACISBdyCircle::CreateModel(GConverter& converter) {
    if (curveRecord) curveRecord->CreateModel(converter);
}

ACISBdyDeg::ACISBdyDeg(ACISConverter& converter) : ACISBdygeom(converter) {
    point = converter.ReadPoint();
    first = converter.ReadVector();
    second = converter.ReadVector();
}

void ACISBdyDeg::WriteRecordData(GConverter& converter) {
    ACISConverter& sat = SAT(converter);
    ACISBdygeom::WriteRecordData(sat);
    sat.WritePoint(point);
    sat.WriteVector(first);
    sat.WriteVector(second);
}

ACISBdyPCurve::ACISBdyPCurve(ACISConverter& converter) : ACISBdygeom(converter) {
    // Sits between the base fields and the surface, and is present even when a nonzero leading
    // value cut the base fields short.
    if (converter.version <= leadingValueVersion) legacyInteger = converter.ReadInteger();
    surfaceRecord.reset(ReadEmbeddedSurface(converter));
    bs2Curve = MbRef<MbNurbs>(ReadBs2Curve(converter));
    forward = converter.ReadSense(200);
    value = converter.ReadReal();
}

// Out of line for the same reason as in ACISBdyCircle, here for ACISSurfaceType.
ACISBdyPCurve::~ACISBdyPCurve() = default;

void ACISBdyPCurve::WriteRecordData(GConverter& converter) {
    ACISConverter& sat = SAT(converter);
    ACISBdygeom::WriteRecordData(sat);
    if (sat.version <= leadingValueVersion) sat.WriteInteger(legacyInteger);
    WriteEmbeddedSurface(sat, surfaceRecord.get());
    WriteBs2Curve(sat, bs2Curve.get(), nullptr, nullptr, true);
    WriteFlag(sat, forward, ACISWord::forward, ACISWord::reversed);
    sat.WriteReal(value);
}

void ACISBdyPCurve::CreateModel(GConverter& converter) {
    if (surfaceRecord) surfaceRecord->CreateModel(converter);
}

ACISBdyPlane::ACISBdyPlane(ACISConverter& converter) : ACISBdygeom(converter) {
    planeVector = converter.ReadVector();
    values[0] = converter.ReadReal();
    values[1] = converter.ReadReal();
    // The curve comes last here, whereas in a circle it directly follows the base fields.
    curveRecord.reset(ReadEmbeddedCurve(converter));
}

ACISBdyPlane::~ACISBdyPlane() = default;

void ACISBdyPlane::WriteRecordData(GConverter& converter) {
    ACISConverter& sat = SAT(converter);
    ACISBdygeom::WriteRecordData(sat);
    sat.WriteVector(planeVector);
    sat.WriteReal(values[0]);
    sat.WriteReal(values[1]);
    WriteEmbeddedCurve(sat, curveRecord.get());
}

void ACISBdyPlane::CreateModel(GConverter& converter) {
    if (curveRecord) curveRecord->CreateModel(converter);
}

// The loop stops as soon as the stream is no longer good, so a large count in a broken record
// cannot keep it running. A count of 0 or less reads no boundaries.
ACISVblsurf::ACISVblsurf(ACISConverter& converter, ACISSpline& owner_)
    : ACISSplSur(&owner_), boundaries(0, 6, true) {
    const std::int32_t count = converter.ReadInteger();
    // A null boundary is not stored, so the array holds no null entries and WriteRecordData can
    // use each one unchecked. If the second of three kinds is unknown, the stream fails and the
    // array ends with one boundary.
    for (std::int32_t i = 0; i < count && converter.dataStream->good(); ++i)
        if (ACISBdygeom* boundary = ReadBoundaryGeometry(converter)) boundaries.Add(boundary);
    trailingInteger = converter.ReadInteger();
    endValue = converter.ReadReal();
}

ACISVblsurf::~ACISVblsurf() = default;

// Keyword() is virtual, so ACISVbloffsurf writes its own word through this method.
void ACISVblsurf::WriteRecordName(GConverter& converter) {
    SAT(converter).WriteWord(Keyword());
}

void ACISVblsurf::WriteRecordData(GConverter& converter) {
    ACISConverter& sat = SAT(converter);
    // Writes the number of boundaries held, not the count once read, so the number always agrees
    // with the records that follow.
    sat.WriteInteger(boundaries.count);
    for (std::uint32_t i = 0; i < boundaries.count; ++i) {
        boundaries[i]->WriteRecordName(sat);
        boundaries[i]->WriteRecordData(sat);
    }
    sat.WriteInteger(trailingInteger);
    WriteBareReal(sat, endValue);
    LineBreak(sat);
}

// The base constructor consumes the whole vertex blend, its end value included, so the offset is
// the last field of the record.
ACISVbloffsurf::ACISVbloffsurf(ACISConverter& converter, ACISSpline& owner_)
    : ACISVblsurf(converter, owner_) {
    offset = converter.ReadReal();
}

void ACISVbloffsurf::WriteRecordData(GConverter& converter) {
    ACISConverter& sat = SAT(converter);
    // The base part goes first because the constructor reads the offset only after it.
    ACISVblsurf::WriteRecordData(sat);
    sat.WriteReal(offset);
}
