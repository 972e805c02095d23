#pragma once

#include "hostapi/kernel/MbCartPoint3D.h"
#include "shared/containers/PArray.h"
#include "solidport/sat/ACISLaw.h"
#include "solidport/sat/ACISSplSur.h"

#include <memory>

class ACISCurveType;
class ACISSurfaceType;

// Five reals of a skin section, kept as read.
struct ACISSkinsurData {
    double values[5];
};

// A surface skinned through section curves. Only read: the fields keep the token stream in step
// and the record complete; the owner keeps the approximation of the common data.
class ACISSkinsur : public ACISSplSur {
public:
    ACISSkinsur(ACISConverter& converter, ACISSpline& owner);

    void WriteRecordName(GConverter& converter) override;
    void WriteRecordData(GConverter& converter) override;
    void CreateModel(GConverter&) override {}

    // "TRUE" / "FALSE", "ARC" / "ISO", "PERPENDICULAR" / "SKIN".
    bool flags[3];
    PArray<ACISCurveType> extraCurves;
    // Section i has entry i in each of these; absent curves and surfaces keep their places.
    PArray<ACISCurveType> sectionCurves;
    PArray<ACISSurfaceType> sectionSurfaces;
    PArray<ACISLaw> sectionLaws;
    SArray<ACISSkinsurData> sectionData;
    SArray<MbVector3D> sectionVectors;
    SArray<double> sectionReals;
};

// A surface through a net of curves in two directions, with a grid of value pairs.
class ACISNetsur : public ACISSplSur {
public:
    ACISNetsur(ACISConverter& converter, ACISSpline& owner);

    void WriteRecordName(GConverter& converter) override;
    void WriteRecordData(GConverter& converter) override;
    void CreateModel(GConverter&) override {}

    PArray<ACISCurveType> secondCurves;
    PArray<ACISCurveType> firstCurves;
    SArray<double> secondParameters;
    SArray<double> firstParameters;
    // One row per second entry, one value per first entry in each row.
    SArray<double> gridA;
    SArray<double> gridB;
};

// A surface given by laws.
class ACISLawsur : public ACISSplSur {
public:
    ACISLawsur(ACISConverter& converter, ACISSpline& owner);

    void WriteRecordName(GConverter& converter) override;
    void WriteRecordData(GConverter& converter) override;
    void CreateModel(GConverter&) override {}

    std::unique_ptr<ACISLaw> surfaceLaw;
    PArray<ACISLaw> laws;
    // Present in files before version 500 only.
    double reals[4];
};
