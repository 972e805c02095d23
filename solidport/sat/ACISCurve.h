#pragma once

#include "solidport/sat/ACISEntity.h"
#include "solidport/sat/ACISWords.h"

class MbArc3D;
class MbCurve;
class MbCurve3D;
class MbEllipse3D;
class MbLine3D;
class MbLineSegment3D;
class MbSurface;

// Geometry of a SAT curve entity: the kernel curve and its SAT parameter range.
class ACISCurveType : public PseudoObj {
public:
    ACISCurveType();
    ~ACISCurveType() override;

    // The keyword of the geometry; the entity writes it with "-curve".
    virtual ACISWord Keyword() const { return ACISWord::null_curve; }
    void WriteRecordName(GConverter& converter) override;
    // The range: "F" and a value, or "I", for each end.
    void WriteRecordData(GConverter& converter) override;

    // From version 106: the interval field.
    void ReadRange(ACISConverter& converter);
    // Keeps the kernel curve with one reference.
    void SetCurve(MbCurve3D* kernelCurve);
    // A reversed record inverts its kernel curve and parameter curves once and becomes forward.
    void ApplySense();

    MbCurve3D* curve;
    // Intcurves only: the surfaces the curve lies on and its images in their parameters; one
    // reference each.
    MbSurface* surface1;
    MbCurve* pcurve1;
    MbSurface* surface2;
    MbCurve* pcurve2;
    double rangeStart;
    double rangeEnd;
    std::uint8_t startBounded;
    std::uint8_t endBounded;
    // 1 forward, 0 reversed.
    std::uint8_t sense;
    // 1 when the import fitted the kernel curve onto both surfaces: it lies on the faces that
    // meet at its edges, and their 2D curves are its images there.
    std::uint8_t onSurfaces;

protected:
    // Export: both ends bounded alike; reversed curves take the range negated and swapped.
    void SetRange(double start, double end, bool bounded);
};

// Circles, circular arcs and ellipses. The SAT parameter runs half a turn behind the kernel's,
// so the written axes are negated where the radius is positive.
class ACISEllipse : public ACISCurveType {
public:
    explicit ACISEllipse(ACISConverter& converter);
    // A circle or an ellipse, whole or trimmed by (t1, t2) with a trim sense.
    ACISEllipse(MbEllipse3D& ellipse, bool forward, bool bounded, const double* trim, int trimSense);
    ACISEllipse(MbArc3D& arc, bool forward, bool bounded);

    ACISWord Keyword() const override { return ACISWord::ellipse; }
    void WriteRecordData(GConverter& converter) override;
};

// Lines and line segments.
class ACISStraight : public ACISCurveType {
public:
    explicit ACISStraight(ACISConverter& converter);
    ACISStraight(MbLine3D& line, bool forward, bool bounded, const double* trim, int trimSense);
    ACISStraight(MbLineSegment3D& segment, bool forward, bool bounded);

    ACISWord Keyword() const override { return ACISWord::straight; }
    void WriteRecordData(GConverter& converter) override;
};

// Export factory: the geometry record of a kernel curve; curves without an analytic SAT form are
// written as their exact B-spline (an intcurve).
ACISCurveType* MakeSatCurve(MbCurve3D& curve, bool forward, bool bounded);

// The curve entity an edge points to: keyword ellipse-curve, straight-curve, intcurve-curve.
class ACISCurve : public ACISEntity {
public:
    static constexpr std::int32_t kind = kindCurve;
    // Geometry kinds the record loop passes.
    enum GeometryKind : std::int32_t { ellipseKind = 0, straightKind = 1, intcurveKind = 2 };

    ACISCurve(ACISConverter& converter, std::int32_t geometryKind);
    ACISCurve(MbCurve3D& curve, bool forward, bool bounded);
    ~ACISCurve() override;

    void WriteRecordName(GConverter& converter) override;
    void WriteRecordData(GConverter& converter) override;
    void CreateModel(GConverter& converter) override;
    std::int32_t GetType() override { return kind; }

    ACISCurveType* geometry;
};
