#pragma once

#include "hostapi/kernel/MbMatrix.h"
#include "hostapi/kernel/MbMatrix3D.h"
#include "solidport/xt/ParaSolidFields.h"

#include <memory>

class MbCurve;
class MbCurve3D;
class MbSurface;

// Base of the surface nodes: the surface header and the kernel surface the node stands for.
// Every surface node answers 1006 to GetType.
class ParaSolidSurface : public ParaSolidBase, public XtSurfaceHeaderFields {
public:
    static constexpr std::int32_t findType = 1006;

    ParaSolidSurface(std::int32_t index, bool counted = false) : ParaSolidBase(index, counted) {}
    ParaSolidSurface(ParaSolidConverter& converter, bool counted = false) : ParaSolidBase(converter, counted) {}
    ~ParaSolidSurface() override;

    std::int32_t GetType() override { return findType; }
    void VisitFields(XtFieldVisitor& visitor, std::int32_t schema) override {
        XtSurfaceHeaderFields::Visit(visitor, schema);
    }
    bool IsPositive() const { return sense == '+'; }

    // The kernel surface after CreateModel; null when the node could not be built.
    MbSurface* nodeSurface = nullptr;
    // Maps the node's (u, v) to the kernel surface's; none for the identity.
    std::unique_ptr<MbMatrix> parameterMatrix;
    // False when the kernel surface only approximates the node's.
    bool exact = true;

protected:
    // Takes the built surface (one reference).
    void SetSurface(MbSurface* surface);
    // The parameter matrix, made on first use.
    MbMatrix& Matrix();
};

class ParaSolidArraySurface : public ParaSolidSurface {
public:
    explicit ParaSolidArraySurface(std::int32_t index) : ParaSolidSurface(index, true) {}
    explicit ParaSolidArraySurface(ParaSolidConverter& converter) : ParaSolidSurface(converter, true) {}
};

// Base of the curve nodes: the curve header and the kernel curve (or, for the B-curves of
// curves on surfaces, the 2D curve) the node stands for. Every curve node answers 1008.
class ParaSolidCurve : public ParaSolidBase, public XtCurveHeaderFields {
public:
    static constexpr std::int32_t findType = 1008;

    ParaSolidCurve(std::int32_t index, bool counted = false) : ParaSolidBase(index, counted) {}
    ParaSolidCurve(ParaSolidConverter& converter, bool counted = false) : ParaSolidBase(converter, counted) {}
    ~ParaSolidCurve() override;

    std::int32_t GetType() override { return findType; }
    void VisitFields(XtFieldVisitor& visitor, std::int32_t schema) override {
        XtCurveHeaderFields::Visit(visitor, schema);
    }
    bool IsPositive() const { return sense == '+'; }
    virtual bool IsTrimmedCurve() const { return false; }
    virtual bool IsSpCurve() const { return false; }

    MbCurve3D* kernelCurve = nullptr;
    MbCurve* curve2D = nullptr;
    // File parameter per kernel parameter's unit: lines and intersections differ from 1.
    double parameterScale = 1.0;

protected:
    // Take the built curve (one reference).
    void SetCurve(MbCurve3D* curve);
    void SetCurve2D(MbCurve* curve);
};

class ParaSolidArrayCurve : public ParaSolidCurve {
public:
    explicit ParaSolidArrayCurve(std::int32_t index) : ParaSolidCurve(index, true) {}
    explicit ParaSolidArrayCurve(ParaSolidConverter& converter) : ParaSolidCurve(converter, true) {}
};

// A point of a vertex; pvec in metres.
XT_NODE_CLASS(ParaSolidPoint, ParaSolidBase, XtPointFields, 29)
    // In millimetres.
    MbCartPoint3D Point() const;
};

// The placement of a file's origin (metres), axis and x direction: Z the unit axis, X the x
// direction made orthogonal to Z and unit, Y = Z x X; a vector of length 0 is taken as read.
MbPlacement3D XtPlacement(const MbVector3D& origin, const MbVector3D& axis, const MbVector3D& xAxis);
// A vector of the file in millimetres.
MbCartPoint3D XtPoint(const MbVector3D& metres);
bool IsNullReal(double value);
