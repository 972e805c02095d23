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
    // Export: numbers the node within its owner's body and links it into the body's surfaces.
    void CreateFromModel(GConverter& converter) override;
    bool IsPositive() const { return sense == '+'; }

    // The kernel surface after CreateModel (import) or the one written (export); null when the
    // node could not be built.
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
    // Export: numbers the node within its owner's body and links it into the body's curves.
    void CreateFromModel(GConverter& converter) override;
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
    ParaSolidPoint(const MbCartPoint3D& point, std::int32_t index, std::int32_t owner);
    // Export: numbers the node within its vertex's body and links it into the body's points.
    void CreateFromModel(GConverter& converter) override;
    // In millimetres.
    MbCartPoint3D Point() const;
};

class MbFace;
class ParaSolidEdge;
class ParaSolidFace;

// Export. The node of a face's surface: the one already written for the carrier (or the face
// surface), else a new one of the carrier's kind, a B-surface for kinds without a node of their
// own. The face joins the faces on the surface. Never null.
ParaSolidSurface* MakeSurfaceNode(ParaSolidConverter& converter, const MbSurface& faceSurface,
                                  const MbSurface& carrier, std::int32_t owner, ParaSolidFace* face);
// The node of a curve: the one already written for it (the edge then joins the edges on it), or
// a new line, circle, ellipse or B-curve; null for other kinds.
ParaSolidCurve* MakeCurveNode(ParaSolidConverter& converter, const MbCurve3D& curve, std::int32_t owner,
                              ParaSolidEdge* edge);
// A B-curve over the curve's B-spline form; null when it has none.
ParaSolidCurve* MakeSplineCurveNode(ParaSolidConverter& converter, const MbCurve3D& curve, std::int32_t owner,
                                    ParaSolidEdge* edge);
// The curve a curve is cut from, with the cut's start and end on it and whether it runs along
// it: trimmed and reparametrised curves give their basis, intersections their space curve.
const MbCurve3D* UnwrapCurve(const MbCurve3D& curve, double& start, double& end, bool& sense);
// Records that a node depends on shared geometry: a geometric-owner node in the shared node's
// ring of owners.
void AddGeometricOwner(ParaSolidConverter& converter, std::int32_t& geometricOwner, std::int32_t dependent,
                       std::int32_t shared);
// A point of the kernel in metres.
MbVector3D XtMetres(const MbCartPoint3D& point);

// The placement of a file's origin (metres), axis and x direction: Z the unit axis, X the x
// direction made orthogonal to Z and unit, Y = Z x X; a vector of length 0 is taken as read.
MbPlacement3D XtPlacement(const MbVector3D& origin, const MbVector3D& axis, const MbVector3D& xAxis);
// A vector of the file in millimetres.
MbCartPoint3D XtPoint(const MbVector3D& metres);
bool IsNullReal(double value);
