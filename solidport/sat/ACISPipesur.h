#pragma once

#include "hostapi/kernel/MbCartPoint3D.h"
#include "solidport/sat/ACISSplSur.h"

#include <memory>

class ACISCurveType;
class ACISLaw;

// A pipe swept along a curve: builds the exact evolution surface on import. It carries no
// B-spline approximation, only the u range and the discontinuity arrays of the common data.
class ACISPipesur : public ACISSplSur {
public:
    ACISPipesur(ACISConverter& converter, ACISSpline& owner);
    ~ACISPipesur() override;

    void WriteRecordName(GConverter& converter) override;
    void WriteRecordData(GConverter& converter) override;
    void CreateModel(GConverter& converter) override;

    std::unique_ptr<ACISCurveType> firstCurve;
    std::unique_ptr<ACISCurveType> secondCurve;
    double pipeValue;
};

// A tube about a curve; the owner keeps the approximation of the common data.
class ACISTubesur : public ACISSplSur {
public:
    ACISTubesur(ACISConverter& converter, ACISSpline& owner);
    ~ACISTubesur() override;

    void WriteRecordName(GConverter& converter) override;
    void WriteRecordData(GConverter& converter) override;
    void CreateModel(GConverter&) override {}

    std::unique_ptr<ACISCurveType> tubeCurve;
    double tubeValue;
};

// A general sweep; its fields are kept to be written back, the owner keeps the approximation.
class ACISSweepsur : public ACISSplSur {
public:
    ACISSweepsur(ACISConverter& converter, ACISSpline& owner);
    ~ACISSweepsur() override;

    void WriteRecordName(GConverter& converter) override;
    void WriteRecordData(GConverter& converter) override;
    void CreateModel(GConverter&) override {}

    // true for "normal", false for "angled".
    bool firstMode;
    std::unique_ptr<ACISCurveType> firstCurve;
    std::unique_ptr<ACISCurveType> secondCurve;
    std::unique_ptr<ACISLaw> laws[3];
    bool secondMode;
    double triple1[3];
    MbCartPoint3D triple2;
    double triples[3][3];
    // Reals 3 and 4 exist in files before version 500 only.
    double reals[6];
};
