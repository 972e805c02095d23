#pragma once

#include "hostapi/kernel/MbCartPoint3D.h"
#include "hostapi/kernel/MbNurbs.h"
#include "hostapi/kernel/RefItem.h"
#include "shared/containers/PArray.h"
#include "solidport/frame/PseudoObj.h"
#include "solidport/sat/ACISSplSur.h"
#include "solidport/sat/ACISWords.h"

#include <cstdint>
#include <memory>

class ACISCurveType;
class ACISSurfaceType;

// One boundary of a vertex blend. Files up to version 105 start it with a value that, when not 0,
// stands for all the other base fields. Before version 200 the kind and the flags are integers
// (0 for the first word).
class ACISBdygeom : public PseudoObj {
public:
    explicit ACISBdygeom(ACISConverter& converter);

    virtual ACISWord Keyword() const = 0;
    void WriteRecordName(GConverter& converter) override;
    // The base fields.
    void WriteRecordData(GConverter& converter) override;

    double leadingValue = 0.0;
    bool cross = true;
    MbVector3D vector;
    bool firstSmooth = true;
    bool secondSmooth = true;
    double trailingValue = 0.0;
};

class ACISBdyCircle : public ACISBdygeom {
public:
    enum CircleKind : std::int32_t { cylinder = 0, torus = 1, pipe = 2, given_twist = 3 };

    explicit ACISBdyCircle(ACISConverter& converter);
    ~ACISBdyCircle() override;

    ACISWord Keyword() const override { return ACISWord::circle; }
    void WriteRecordData(GConverter& converter) override;
    void CreateModel(GConverter& converter) override;
    std::int32_t GetType() override { return 0; }

    std::unique_ptr<ACISCurveType> curveRecord;
    std::int32_t circleKind = cylinder;
    MbCartPoint3D torusPoint;
    MbRef<MbNurbs> pipeCurve;
    bool pipeForward = true;
    double pipeValue = 0.0;
    MbVector3D twist[2];
    double values[2] = {0.0, 0.0};
    bool forward = true;
};

class ACISBdyDeg : public ACISBdygeom {
public:
    explicit ACISBdyDeg(ACISConverter& converter);

    ACISWord Keyword() const override { return ACISWord::degenerate; }
    void WriteRecordData(GConverter& converter) override;
    std::int32_t GetType() override { return 1; }

    MbCartPoint3D point;
    MbVector3D first;
    MbVector3D second;
};

class ACISBdyPCurve : public ACISBdygeom {
public:
    explicit ACISBdyPCurve(ACISConverter& converter);
    ~ACISBdyPCurve() override;

    ACISWord Keyword() const override { return ACISWord::pcurve; }
    void WriteRecordData(GConverter& converter) override;
    void CreateModel(GConverter& converter) override;
    std::int32_t GetType() override { return 2; }

    // Files up to version 105.
    std::int32_t legacyInteger = 0;
    std::unique_ptr<ACISSurfaceType> surfaceRecord;
    MbRef<MbNurbs> bs2Curve;
    bool forward = true;
    double value = 0.0;
};

class ACISBdyPlane : public ACISBdygeom {
public:
    explicit ACISBdyPlane(ACISConverter& converter);
    ~ACISBdyPlane() override;

    ACISWord Keyword() const override { return ACISWord::plane; }
    void WriteRecordData(GConverter& converter) override;
    void CreateModel(GConverter& converter) override;
    std::int32_t GetType() override { return 3; }

    MbVector3D planeVector;
    double values[2] = {0.0, 0.0};
    std::unique_ptr<ACISCurveType> curveRecord;
};

// The kind and the boundary that follows; null with a failed stream for another kind.
ACISBdygeom* ReadBoundaryGeometry(ACISConverter& converter);

// A vertex blend: its boundaries and two values, carried. It has no approximating surface and
// builds none, so its spline record stays without a kernel surface.
class ACISVblsurf : public ACISSplSur {
public:
    ACISVblsurf(ACISConverter& converter, ACISSpline& owner);
    ~ACISVblsurf() override;

    virtual ACISWord Keyword() const { return ACISWord::vertexblendsur; }
    void WriteRecordName(GConverter& converter) override;
    void WriteRecordData(GConverter& converter) override;
    void CreateModel(GConverter&) override {}

    PArray<ACISBdygeom> boundaries;
    std::int32_t trailingInteger = 0;
    double endValue = 0.0;
};

class ACISVbloffsurf : public ACISVblsurf {
public:
    ACISVbloffsurf(ACISConverter& converter, ACISSpline& owner);

    ACISWord Keyword() const override { return ACISWord::offsetvbsur; }
    void WriteRecordData(GConverter& converter) override;

    double offset = 0.0;
};
