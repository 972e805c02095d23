#pragma once

#include "hostapi/kernel/MbCartPoint3D.h"
#include "solidport/sat/ACISSplSur.h"

#include <memory>

class ACISCurveType;
class ACISSurfaceType;

// A profile curve turned about an axis: the exact revolution surface on import; on export the
// form of kernel revolution surfaces whose faces do not cover their closed range.
class ACISRotsur : public ACISSplSur {
public:
    ACISRotsur(ACISConverter& converter, ACISSpline& owner);
    // Export: the owner's kernel surface is a revolution surface.
    explicit ACISRotsur(ACISSpline& owner);
    ~ACISRotsur() override;

    void WriteRecordName(GConverter& converter) override;
    void WriteRecordData(GConverter& converter) override;
    void CreateModel(GConverter& converter) override;

    std::unique_ptr<ACISCurveType> profile;
    MbCartPoint3D axisPoint;
    MbVector3D axisDirection;
};

// The sum of two curves through a reference point: an extrusion surface when the second curve is
// straight, an expansion surface otherwise.
class ACISSumsur : public ACISSplSur {
public:
    ACISSumsur(ACISConverter& converter, ACISSpline& owner);
    // Export: the owner's kernel surface is an extrusion or expansion surface.
    explicit ACISSumsur(ACISSpline& owner);
    ~ACISSumsur() override;

    void WriteRecordName(GConverter& converter) override;
    void WriteRecordData(GConverter& converter) override;
    void CreateModel(GConverter& converter) override;

    std::unique_ptr<ACISCurveType> firstCurve;
    std::unique_ptr<ACISCurveType> secondCurve;
    MbCartPoint3D referencePoint;
};

// A surface at a distance from a base surface. Its reader leaves the owner's pcurve flag alone;
// the build takes the base's flag and parameter mapping.
class ACISOffsur : public ACISSplSur {
public:
    ACISOffsur(ACISConverter& converter, ACISSpline& owner);
    ~ACISOffsur() override;

    void WriteRecordName(GConverter& converter) override;
    void WriteRecordData(GConverter& converter) override;
    void CreateModel(GConverter& converter) override;

    std::unique_ptr<ACISSurfaceType> baseSurface;
    double distance;
};
