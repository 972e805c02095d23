/*
 * Reads and writes two spline surface records around the B-spline data, which the inherited Read
 * and WriteFull handle. Each writer must keep the field order of its reading constructor, because
 * the fields carry no names.
 */
#include "solidport/sat/ACISExactsur.h"

#include "solidport/sat/ACISConverter.h"
#include "solidport/sat/ACISEntity.h"
#include "solidport/sat/ACISFields.h"
#include "solidport/sat/ACISSurface.h"

ACISExactsur::ACISExactsur(ACISConverter& converter, ACISSpline& owner_) : ACISSplSur(&owner_) {
    Read(converter);
    // Below version 201 the record has no ranges, and reading them would consume whatever follows.
    if (converter.version >= 201) ReadRanges(converter);
    owner->pcurveFlag = 1;
}

ACISExactsur::ACISExactsur(ACISSpline& owner_) : ACISSplSur(&owner_) {
    // On export ACISFace passes this flag to its loops; with 0, AppendPCurve returns -1 and
    // coedges get no 2D curve.
    owner->pcurveFlag = 1;
    owner->SetParamRanges(0, 1, 0, 1, true);
}

void ACISExactsur::WriteRecordName(GConverter& converter) {
    SAT(converter).WriteWord(ACISWord::exactsur);
}

void ACISExactsur::WriteRecordData(GConverter& converter) {
    ACISConverter& sat = SAT(converter);
    WriteFull(sat);
    if (sat.version >= 201) WriteRanges(sat);
}

ACISSubsur::ACISSubsur(ACISConverter& converter, ACISSpline& owner_)
    : ACISSplSur(&owner_), subURange{0, 0}, subVRange{0, 0}, finite{0, 0, 0, 0} {
    converter.ReadInterval(subURange[0], subURange[1], finite[0], finite[1]);
    converter.ReadInterval(subVRange[0], subVRange[1], finite[2], finite[3]);
    Read(converter);
    owner->pcurveFlag = 1;
}

void ACISSubsur::WriteRecordName(GConverter& converter) {
    SAT(converter).WriteWord(ACISWord::subsur);
}

void ACISSubsur::WriteRecordData(GConverter& converter) {
    ACISConverter& sat = SAT(converter);
    WriteInterval(sat, subURange[0], subURange[1], finite[0], finite[1]);
    WriteInterval(sat, subVRange[0], subVRange[1], finite[2], finite[3]);
    *sat.dataStream << kACISLineBreak;
    WriteFull(sat);
}
