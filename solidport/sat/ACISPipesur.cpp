/*
 * Reads and writes the pipe, tube and sweep subtypes of a spline surface, each tied to its owning
 * ACISSpline. Constructors take the fields in file order and the WriteRecordData methods put them
 * back in that order, so a change to one side needs the same change to the other. Fields that
 * depend on the version are tested against the converter's version on both sides. For a pipe,
 * CreateModel then makes a kernel surface from the two curves and hands it to the owner.
 */
#include "solidport/sat/ACISPipesur.h"

#include "hostapi/kernel/MbSweptSurface.h"
#include "solidport/sat/ACISConverter.h"
#include "solidport/sat/ACISCurve.h"
#include "solidport/sat/ACISEntity.h"
#include "solidport/sat/ACISFields.h"
#include "solidport/sat/ACISLaw.h"
#include "solidport/sat/ACISSurface.h"

namespace {

// The sweep's modes: before version 200 an integer (not 0 for "normal"), then a word pair.
bool ReadMode(ACISConverter& converter) {
    if (converter.version < 200) return converter.ReadInteger() != 0;
    return ReadWordPair(converter, ACISWord::normal, ACISWord::angled);
}

void WriteMode(ACISConverter& converter, bool normal) {
    // The integer form is normalized: a mode read as 3 counts as normal and is written as 1.
    if (converter.version < 200)
        converter.WriteInteger(normal ? 1 : 0);
    else
        converter.WriteWord(normal ? ACISWord::normal : ACISWord::angled);
}

void ReadReals(ACISConverter& converter, double* values, int n) {
    for (int i = 0; i < n; ++i) values[i] = converter.ReadReal();
}

void WriteReals(ACISConverter& converter, const double* values, int n) {
    for (int i = 0; i < n; ++i) converter.WriteReal(values[i]);
}

void LineBreak(ACISConverter& converter) {
    *converter.dataStream << kACISLineBreak;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Pipe

ACISPipesur::ACISPipesur(ACISConverter& converter, ACISSpline& owner_) : ACISSplSur(&owner_), pipeValue(0) {
    pipeValue = converter.ReadReal();
    firstCurve.reset(ReadEmbeddedCurve(converter));
    secondCurve.reset(ReadEmbeddedCurve(converter));
    // The bounded flags are needed only for the call and then dropped; the writer passes just the
    // two ends of uRange.
    std::uint8_t bounded[2];
    converter.ReadInterval(uRange[0], uRange[1], bounded[0], bounded[1]);
    ReadDiscontinuities(converter);
    owner->pcurveFlag = 1;
}

ACISPipesur::~ACISPipesur() = default;

void ACISPipesur::WriteRecordName(GConverter& converter) {
    SAT(converter).WriteWord(ACISWord::pipesur);
}

void ACISPipesur::WriteRecordData(GConverter& converter) {
    ACISConverter& sat = SAT(converter);
    WriteBareReal(sat, pipeValue);
    LineBreak(sat);
    WriteEmbeddedCurve(sat, firstCurve.get(), true);
    WriteEmbeddedCurve(sat, secondCurve.get(), true);
    WriteInterval(sat, uRange[0], uRange[1]);
    WriteDiscontinuities(sat);
}

void ACISPipesur::CreateModel(GConverter& converter) {
    // Returns early if the owner already has a surface, so repeated calls build only one, or if
    // either embedded curve is absent.
    if (owner->surface || !firstCurve || !secondCurve) return;
    firstCurve->CreateModel(converter);
    secondCurve->CreateModel(converter);
    // A record can be present and still yield no kernel curve, so this is checked after both are
    // built and before either is dereferenced.
    if (!firstCurve->curve || !secondCurve->curve) return;
    // The senses are applied before any range is read, so that the sweep limits below are taken
    // from the curves as they will be used.
    firstCurve->ApplySense();
    secondCurve->ApplySense();
    // The first curve's full range is the fallback. The first record bounded at both ends replaces
    // it, and the first curve has priority: if only the second is bounded, from 0 to 4, the sweep
    // runs from 0 to 4. One bounded end is not enough.
    double sweep[2] = {firstCurve->curve->GetTMin(), firstCurve->curve->GetTMax()};
    for (ACISCurveType* record : {firstCurve.get(), secondCurve.get()})
        if (record->startBounded && record->endBounded) {
            sweep[0] = record->rangeStart, sweep[1] = record->rangeEnd;
            break;
        }
    owner->SetSurface(new MbEvolutionSurface(pipeValue, uRange[0], uRange[1], sweep[0], sweep[1],
                                             *firstCurve->curve, *secondCurve->curve, true, true));
}

// ---------------------------------------------------------------------------------------------
// Tube

ACISTubesur::ACISTubesur(ACISConverter& converter, ACISSpline& owner_) : ACISSplSur(&owner_), tubeValue(0) {
    // A tube has the shared spline-surface fields in front of its own, whereas a sweep has them
    // last. WriteFull stands at the matching place in each writer.
    Read(converter);
    tubeValue = converter.ReadReal();
    tubeCurve.reset(ReadEmbeddedCurve(converter));
    owner->pcurveFlag = 1;
}

ACISTubesur::~ACISTubesur() = default;

void ACISTubesur::WriteRecordName(GConverter& converter) {
    SAT(converter).WriteWord(ACISWord::tubesur);
}

void ACISTubesur::WriteRecordData(GConverter& converter) {
    ACISConverter& sat = SAT(converter);
    WriteFull(sat);
    WriteBareReal(sat, tubeValue);
    LineBreak(sat);
    WriteEmbeddedCurve(sat, tubeCurve.get());
}

// ---------------------------------------------------------------------------------------------
// Sweep

ACISSweepsur::ACISSweepsur(ACISConverter& converter, ACISSpline& owner_)
    : ACISSplSur(&owner_), firstMode(true), secondMode(true), triple1{0, 0, 0}, triples{}, reals{} {
    firstMode = ReadMode(converter);
    firstCurve.reset(ReadEmbeddedCurve(converter));
    secondCurve.reset(ReadEmbeddedCurve(converter));
    secondMode = ReadMode(converter);
    ReadReals(converter, triple1, 3);
    // This triple goes through ReadPoint and must be written with WritePoint, while the others are
    // plain reals.
    triple2 = converter.ReadPoint();
    for (double* triple : triples) ReadReals(converter, triple, 3);
    ReadReals(converter, reals, 2);
    // Slots 2 and 3 exist only before version 500. A version 400 file fills all six reals; a
    // version 500 file fills 0, 1, 4 and 5 and leaves the middle two at zero.
    if (converter.version < 500) ReadReals(converter, reals + 2, 2);
    ReadReals(converter, reals + 4, 2);
    // Older files have no laws, so the pointers stay null. WriteLaw accepts null and writes
    // "null_law" for it.
    if (converter.version >= 202)
        for (std::unique_ptr<ACISLaw>& law : laws) law.reset(ReadLaw(converter));
    Read(converter);
    owner->pcurveFlag = 1;
}

ACISSweepsur::~ACISSweepsur() = default;

void ACISSweepsur::WriteRecordName(GConverter& converter) {
    SAT(converter).WriteWord(ACISWord::sweepsur);
}

void ACISSweepsur::WriteRecordData(GConverter& converter) {
    ACISConverter& sat = SAT(converter);
    WriteMode(sat, firstMode);
    LineBreak(sat);
    WriteEmbeddedCurve(sat, firstCurve.get(), true);
    WriteEmbeddedCurve(sat, secondCurve.get());
    WriteMode(sat, secondMode);
    LineBreak(sat);
    WriteReals(sat, triple1, 3);
    LineBreak(sat);
    sat.WritePoint(triple2);
    for (const double* triple : triples) {
        LineBreak(sat);
        WriteReals(sat, triple, 3);
    }
    LineBreak(sat);
    WriteReals(sat, reals, 2);
    // The same version limits as in the constructor apply here, now against the version being
    // written; reals and laws left out on one side only would put every later field out of step.
    if (sat.version < 500) WriteReals(sat, reals + 2, 2);
    WriteReals(sat, reals + 4, 2);
    if (sat.version >= 202)
        for (std::unique_ptr<ACISLaw>& law : laws) WriteLaw(sat, law.get());
    WriteFull(sat);
}
