#pragma once

#include "solidport/sat/ACISEntity.h"
#include "solidport/sat/ACISSubRecord.h"

#include <memory>

class ACISIntcurve;
class ACISLaw;
class ACISPCurveType;
class ACISSurfaceType;
class MbCurve;
class MbCurve3D;
class MbSurface;

// A coedge's parameter curve: the image of its edge in the parameters of the face's surface. It
// either refers to parameter curve 1 or 2 of an intcurve entity (reference kinds +-1, +-2, negative
// for the reversed sense) or defines one through a subtype record: exppc (an explicit B-spline on a
// surface), imppc (taken from an intcurve's surfaces) or lawpc (a B-spline with a law). Blend and
// law records embed the same fields without the entity around them.
class ACISPCurve : public ACISEntity {
public:
    static constexpr std::int32_t kind = kindPCurve;

    explicit ACISPCurve(ACISConverter& converter);
    // An empty record that embedding records read the fields into.
    ACISPCurve();
    // Export: the parameter curve of a coedge on the face's surface, written as an exppc.
    ACISPCurve(MbSurface& surface, MbCurve3D& spaceCurve, MbCurve& parameterCurve, bool forward);
    ~ACISPCurve() override;

    void WriteRecordName(GConverter& converter) override;
    void WriteRecordData(GConverter& converter) override;
    void CreateModel(GConverter& converter) override;
    std::int32_t GetType() override { return kind; }

    // The fields after the attribute pointer, shared with the embedding records.
    void ReadFields(ACISConverter& converter);
    void WriteFields(ACISConverter& converter);
    // The subtype record named by the converter's token, or null (logged).
    ACISPCurveType* ReadSubtype(ACISConverter& converter);

    void SetSurface(MbSurface* kernelSurface);
    void SetParameterCurve(MbCurve* kernelCurve);

    MbCurve3D* spaceCurve;
    MbSurface* surface;
    MbCurve* parameterCurve;
    std::unique_ptr<ACISPCurveType> subtype;
    // The sub-record as the file gave it (inline or referred to).
    ACISSubRecord fileSubRecord;
    bool built;
    // 0: defined by the subtype; +-1, +-2: parameter curve 1 or 2 of the referenced intcurve.
    std::int32_t referenceKind;
    std::int32_t referenced;
    std::uint8_t sense;
    double offset[2];
};

// Base of the parameter-curve subtypes; the owner receives what they read and build (not owned).
class ACISPCurveType : public PseudoObj {
public:
    explicit ACISPCurveType(ACISPCurve& owner_) : owner(&owner_) {}

    ACISPCurve* owner;
};

// An explicit B-spline on a surface.
class ACISExppc : public ACISPCurveType {
public:
    ACISExppc(ACISConverter& converter, ACISPCurve& owner);
    // Export: the surface is the one of the face, borrowed when written.
    explicit ACISExppc(ACISPCurve& owner);
    ~ACISExppc() override;

    void WriteRecordName(GConverter& converter) override;
    void WriteRecordData(GConverter& converter) override;
    void CreateModel(GConverter& converter) override;

    std::unique_ptr<ACISSurfaceType> surfaceRecord;
};

// A parameter curve of an intcurve, on its surface 1 or 2.
class ACISImppc : public ACISPCurveType {
public:
    ACISImppc(ACISConverter& converter, ACISPCurve& owner);
    ~ACISImppc() override;

    void WriteRecordName(GConverter& converter) override;
    void WriteRecordData(GConverter& converter) override;
    void CreateModel(GConverter& converter) override;

    std::unique_ptr<ACISIntcurve> intcurve;
    bool firstSurface;
};

// A B-spline on a surface with a law, carried.
class ACISLawpc : public ACISPCurveType {
public:
    ACISLawpc(ACISConverter& converter, ACISPCurve& owner);
    ~ACISLawpc() override;

    void WriteRecordName(GConverter& converter) override;
    void WriteRecordData(GConverter& converter) override;
    void CreateModel(GConverter& converter) override;

    std::unique_ptr<ACISSurfaceType> surfaceRecord;
    std::unique_ptr<ACISLaw> law;
    double reals[2];
};
