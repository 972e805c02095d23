#pragma once

#include "hostapi/kernel/MbCartPoint3D.h"
#include "hostapi/kernel/MbMatrix.h"
#include "solidport/sat/ACISEntity.h"
#include "solidport/sat/ACISSubRecord.h"
#include "solidport/sat/ACISWords.h"

class ACISEllipse;
class ACISSplSur;
class MbConeSurface;
class MbCylinderSurface;
class MbPlacement3D;
class MbSphereSurface;
class MbSurface;
class MbTorusSurface;

// A vector of the same length as v, perpendicular to it; false (w unchanged) for a zero v.
bool MakePerpendicular(const MbVector3D& v, MbVector3D& w);
// Keeps w when it is non-zero and perpendicular to v; otherwise replaces it by MakePerpendicular
// and clears ok. False when v is zero.
bool EnsurePerpendicular(const MbVector3D& v, MbVector3D& w, std::uint8_t& ok);

// Geometry of a SAT surface entity: the kernel surface built from the record (import) or the
// surfaces it was made from (export), with the flags the face and edge records read.
class ACISSurfaceType : public PseudoObj {
public:
    ACISSurfaceType();
    ~ACISSurfaceType() override;

    // The keyword of the geometry; the entity writes it with "-surface".
    virtual ACISWord Keyword() const { return ACISWord::null_surface; }
    void WriteRecordName(GConverter& converter) override;
    // The ranges, from version 106.
    void WriteRecordData(GConverter& converter) override;

    void ReadRanges(ACISConverter& converter);
    void SetSurface(MbSurface* kernelSurface);
    // Export: the SAT ranges of the face surface's parameter region and the mapping onto them;
    // without keepDirections SAT u follows kernel v and SAT v kernel u.
    void SetParamRanges(double u0, double u1, double v0, double v1, bool keepDirections);
    // Sphere and torus export: SAT's u and v are the face surface's v and u.
    void SwapParameters();

    // Export: the face's surface and the surface whose kind chose the record.
    MbSurface* faceSurface;
    MbSurface* surface;
    // Kernel parameters of the face surface to SAT parameters; the parameter curves are written
    // through it.
    MbMatrix mapping;
    // 0 when the SAT surface runs opposite to the kernel surface.
    std::uint8_t forward;
    double uRange[2];
    double vRange[2];
    // u low, u high, v low, v high: 1 for a bounded end.
    std::uint8_t bounded[4];
    // The surface's parameter curves may be used as they stand.
    std::uint8_t pcurveFlag;

protected:
    // Export: keeps both surfaces with one reference each.
    void SetSurfaces(MbSurface& face, MbSurface& kernel);
    // A right-handed frame from a normal (or pole) and a reference direction, turned over for a
    // reversed sense; false when the normal is zero.
    bool MakePlacement(const MbCartPoint3D& origin, const MbVector3D& z, MbVector3D x, bool reversed,
                       MbPlacement3D& placement);
    // The sense of plane, sphere and torus: from version 200 the words forward_v and reverse_v.
    void WriteSense(ACISConverter& converter, bool reversed) const;
    // A record read without a kernel surface (a zero normal, pole or base curve) has no data to
    // write: it is written as null_surface, and true is returned.
    bool WriteNullSurface(ACISConverter& converter) const;
};

class ACISPlane : public ACISSurfaceType {
public:
    explicit ACISPlane(ACISConverter& converter);
    ACISPlane(MbSurface& face, MbSurface& plane);

    ACISWord Keyword() const override { return ACISWord::plane; }
    void WriteRecordData(GConverter& converter) override;
    std::int32_t GetType() override { return 0; }
};

// Cones and elliptic or circular cylinders, given by a base ellipse and the half-angle.
class ACISCone : public ACISSurfaceType {
public:
    explicit ACISCone(ACISConverter& converter);
    ACISCone(MbSurface& face, MbCylinderSurface& cylinder);
    ACISCone(MbSurface& face, MbConeSurface& cone);
    ~ACISCone() override;

    ACISWord Keyword() const override { return ACISWord::cone; }
    void WriteRecordData(GConverter& converter) override;
    std::int32_t GetType() override { return 1; }

    ACISEllipse* baseEllipse;
    double sine;
    double cosine;
    double uScale;

private:
    void SetBase(MbSurface& face, const MbPlacement3D& kernelPlacement, double radius, double height);
};

class ACISSphere : public ACISSurfaceType {
public:
    explicit ACISSphere(ACISConverter& converter);
    ACISSphere(MbSurface& face, MbSphereSurface& sphere);

    ACISWord Keyword() const override { return ACISWord::sphere; }
    void WriteRecordData(GConverter& converter) override;
    std::int32_t GetType() override { return 2; }
};

class ACISTorus : public ACISSurfaceType {
public:
    explicit ACISTorus(ACISConverter& converter);
    ACISTorus(MbSurface& face, MbTorusSurface& torus);

    ACISWord Keyword() const override { return ACISWord::torus; }
    void WriteRecordData(GConverter& converter) override;
    std::int32_t GetType() override { return 3; }
};

// Free-form surfaces: the geometry is kept in a subtype record, read inline or referred to by its
// sub-record number when several spline records share it.
class ACISSpline : public ACISSurfaceType {
public:
    explicit ACISSpline(ACISConverter& converter);
    // Export: a surface without analytic SAT form, as a revolution, sum or exact surface.
    ACISSpline(MbSurface& face, MbSurface& kernel);
    ~ACISSpline() override;

    ACISWord Keyword() const override { return ACISWord::spline; }
    void WriteRecordData(GConverter& converter) override;
    void CreateModel(GConverter& converter) override;
    std::int32_t GetType() override { return 4; }

    ACISSplSur* subtype;
    // The sub-record as the file gave it (inline or referred to).
    ACISSubRecord fileSubRecord;
    bool built;
};

// Export factory: the geometry record for a face's surface (face) and its basis (kernel); a
// spline record for every surface without analytic SAT form.
ACISSurfaceType* MakeSatSurface(MbSurface& face, MbSurface& kernel);

// The surface entity a face points to: plane-surface, cone-surface, sphere-surface,
// torus-surface, spline-surface.
class ACISSurface : public ACISEntity {
public:
    static constexpr std::int32_t kind = kindSurface;
    // Geometry kinds the record loop passes.
    enum GeometryKind : std::int32_t { planeKind = 0, coneKind = 1, sphereKind = 2, torusKind = 3, splineKind = 4 };

    ACISSurface(ACISConverter& converter, std::int32_t geometryKind);
    explicit ACISSurface(MbSurface& faceSurface);
    ~ACISSurface() override;

    void WriteRecordName(GConverter& converter) override;
    void WriteRecordData(GConverter& converter) override;
    void CreateModel(GConverter& converter) override;
    std::int32_t GetType() override { return kind; }

    ACISSurfaceType* geometry;
};
