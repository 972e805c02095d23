/*
 * Reads and writes the records of tapered surfaces. The base constructor takes the fields common
 * to the tapers from the stream, and a derived constructor then reads its own trailing values, so
 * construction order is file order. Writing mirrors this: a derived WriteRecordData calls the base
 * version before adding its values. Version 500 divides two layouts of the common part, and the
 * fields of the layout that was not read keep their initial values.
 */
#include "solidport/sat/ACISTapersur.h"

#include "hostapi/kernel/MbNurbs.h"
#include "solidport/sat/ACISBs2Curve.h"
#include "solidport/sat/ACISConverter.h"
#include "solidport/sat/ACISCurve.h"
#include "solidport/sat/ACISEntity.h"
#include "solidport/sat/ACISFields.h"
#include "solidport/sat/ACISSurface.h"

namespace {

// The index is the closure code, so this order has to agree with the integers stored before
// version 200; both forms end up in the same field.
constexpr ACISWord kClosureWords[] = {ACISWord::open, ACISWord::closed, ACISWord::periodic};

} // namespace

// closure starts at 3, one past the word table, so a word that matches none of the three can be
// told from open, which is 0.
ACISTapersur::ACISTapersur(ACISConverter& converter, ACISSpline& owner_)
    : ACISSplSur(&owner_), parameterCurve(nullptr), range1{0, 0}, range2{0, 0}, bounded{0, 0, 0, 0},
      closure(3), taperValue(1.0) {
    surface.reset(ReadEmbeddedSurface(converter));
    curve.reset(ReadEmbeddedCurve(converter));
    if (converter.version < 500) {
        converter.ReadInterval(range1[0], range1[1], bounded[0], bounded[1]);
        converter.ReadInterval(range2[0], range2[1], bounded[2], bounded[3]);
        if (converter.version < 200) {
            closure = converter.ReadInteger();
        } else {
            converter.ReadToken();
            // A token equal to the closed word matches at index 1 and sets closure to 1; without a
            // match it stays 3.
            for (std::int32_t code = 0; code < 3; ++code)
                if (converter.TokenIs(kClosureWords[code])) closure = code;
        }
        ReadDiscontinuities(converter);
    } else {
        // The reference taken here is the one the destructor gives back; in the older layout the
        // pointer stays null.
        parameterCurve = AddRefItem(ReadBs2Curve(converter));
        taperValue = converter.ReadReal();
        Read(converter);
    }
    owner->pcurveFlag = 1;
}

ACISTapersur::~ACISTapersur() {
    ReleaseItem(parameterCurve);
}

void ACISTapersur::ReadTaperReals(ACISConverter& converter, double* values, int n) {
    for (int i = 0; i < n; ++i) values[i] = converter.ReadReal();
}

void ACISTapersur::WriteTaperReals(GConverter& converter, const double* values, int n) {
    for (int i = 0; i < n; ++i) SAT(converter).WriteReal(values[i]);
}

// Keyword is virtual, so a derived taper gets its own record name without overriding this method.
void ACISTapersur::WriteRecordName(GConverter& converter) {
    SAT(converter).WriteWord(Keyword());
}

void ACISTapersur::WriteRecordData(GConverter& converter) {
    ACISConverter& sat = SAT(converter);
    WriteEmbeddedSurface(sat, surface.get());
    WriteEmbeddedCurve(sat, curve.get());
    if (sat.version < 500) {
        WriteInterval(sat, range1[0], range1[1], bounded[0], bounded[1]);
        WriteInterval(sat, range2[0], range2[1], bounded[2], bounded[3]);
        // Before version 200 the code goes out as it is, 3 included. Later the range test guards
        // the table index, since an integer read from an old record can have any value.
        if (sat.version < 200)
            sat.WriteInteger(closure);
        else if (closure >= 0 && closure < 3)
            sat.WriteWord(kClosureWords[closure]);
        else
            *sat.dataStream << "unknown ";
        WriteDiscontinuities(sat);
    } else {
        WriteBs2Curve(sat, parameterCurve, nullptr, nullptr, true);
        sat.WriteReal(taperValue);
        // Stands where the constructor calls Read for the common spline data.
        WriteNone(sat);
    }
}

// Only the embedded surface and curve are passed on, each if present; no taper surface is built
// here.
void ACISTapersur::CreateModel(GConverter& converter) {
    if (surface) surface->CreateModel(converter);
    if (curve) curve->CreateModel(converter);
}

ACISEdgeTapersur::ACISEdgeTapersur(ACISConverter& converter, ACISSpline& owner_)
    : ACISTapersur(converter, owner_), direction{0, 0, 0} {
    // The base constructor has already consumed the common fields, so the stream stands at the
    // direction.
    ReadTaperReals(converter, direction, 3);
}

void ACISEdgeTapersur::WriteRecordData(GConverter& converter) {
    ACISTapersur::WriteRecordData(converter);
    WriteTaperReals(converter, direction, 3);
}

ACISOrthoTapersur::ACISOrthoTapersur(ACISConverter& converter, ACISSpline& owner_)
    : ACISTapersur(converter, owner_), sense(1) {
    sense = converter.ReadSense(200);
}

void ACISOrthoTapersur::WriteRecordData(GConverter& converter) {
    ACISTapersur::WriteRecordData(converter);
    ACISConverter& sat = SAT(converter);
    // The integer is the inverse of the field: sense 1 is written as 0 and sense 0 as 1.
    if (sat.version < 200)
        sat.WriteInteger(sense ? 0 : 1);
    else
        sat.WriteWord(sense ? ACISWord::forward : ACISWord::reversed);
}

ACISShadowTapersur::ACISShadowTapersur(ACISConverter& converter, ACISSpline& owner_)
    : ACISTapersur(converter, owner_), direction{0, 0, 0}, values{0, 1.0} {
    ReadTaperReals(converter, direction, 3);
    ReadTaperReals(converter, values, 2);
}

void ACISShadowTapersur::WriteRecordData(GConverter& converter) {
    ACISTapersur::WriteRecordData(converter);
    // Same order as in the constructor: three direction components, then the two values, five
    // reals after the common part.
    WriteTaperReals(converter, direction, 3);
    WriteTaperReals(converter, values, 2);
}
