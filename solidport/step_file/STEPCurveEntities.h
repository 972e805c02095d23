#pragma once

#include "hostapi/kernel/MbCurve.h"
#include "hostapi/kernel/MbCurve3D.h"
#include "hostapi/kernel/MbNurbs3D.h"
#include "solidport/step_file/STEPConverter.h"
#include "solidport/step_file/STEPProductEntities.h"

class MbPlacement3D;

// Points, directions, vectors, placements, curves and the cartesian transformation operator.

class STEPPoint : public STEPGeomRepItem {
    STEP_PLAIN_ENTITY(STEPPoint)
};

class STEPCartesianPoint : public STEPPoint {
    STEP_ENTITY(STEPCartesianPoint)
public:
    STEPCartesianPoint() = default;
    explicit STEPCartesianPoint(const MbCartPoint3D& point);
    explicit STEPCartesianPoint(const MbCartPoint& point);
    template <class V> void Visit(V& v) { v.Reals(coordinates); }
    StepRealList coordinates;
};

class STEPAxis2Placement3D : public STEPPlacement {
    STEP_ENTITY(STEPAxis2Placement3D)
public:
    template <class V> void Visit(V& v) {
        v.Ref(axis);
        v.Ref(ref_direction);
    }
    // Export: location, axis and ref_direction made and numbered in that order, as given.
    void SetFromMatrix(const MbMatrix3D& matrix, STEPConverter& converter);
    // Export: the axis negated for a left-handed placement, so the written one is right-handed.
    void SetFromPlacement(const MbPlacement3D& placement, STEPConverter& converter);
    // Import: the frame with its location times factor, the axes made unit and perpendicular
    // (Y = Z x X); false, the output untouched, when it cannot be read.
    bool GetMatrix(MbMatrix3D& matrix, STEPConverter& converter, double factor);
    bool GetPlacement(MbPlacement3D& placement, STEPConverter& converter, double factor);
    int32_t axis = kStepNotSet;
    int32_t ref_direction = kStepNotSet;
};

// The placement of a conic in the plane (a curve of a surface's parameters): location and the
// direction of its X axis; Y is X turned a quarter anticlockwise.
class STEPAxis2Placement2D : public STEPPlacement {
    STEP_ENTITY(STEPAxis2Placement2D)
public:
    template <class V> void Visit(V& v) { v.Ref(ref_direction); }
    int32_t ref_direction = kStepNotSet;
};

class STEPCurve : public STEPGeomRepItem {
    STEP_PLAIN_ENTITY(STEPCurve)
public:
    STEPCurve() = default;
    // Export: the entity stands for this kernel curve.
    explicit STEPCurve(MbCurve3D* curve) : curve3D(curve) {}
    // The kernel curves built on import (the 2D one in a two-dimensional representation), or
    // given on export; several items may share one.
    MbRef<MbCurve3D> curve3D;
    MbRef<MbCurve> curve2D;
};

class STEPLine : public STEPCurve {
    STEP_ENTITY(STEPLine)
public:
    template <class V> void Visit(V& v) {
        v.Ref(pnt);
        v.Ref(dir);
    }
    using STEPCurve::STEPCurve;
    STEPLine() = default;
    void CreateFromModel(GConverter& converter) override;
    void CreateModel(GConverter& converter) override;
    int32_t pnt = kStepNotSet;
    int32_t dir = kStepNotSet;
};

class STEPDirection : public STEPGeomRepItem {
    STEP_ENTITY(STEPDirection)
public:
    STEPDirection() = default;
    STEPDirection(const MbVector3D& vector, bool negate);
    template <class V> void Visit(V& v) { v.Reals(direction_ratios); }
    StepRealList direction_ratios;
};

class STEPVector : public STEPGeomRepItem {
    STEP_ENTITY(STEPVector)
public:
    template <class V> void Visit(V& v) {
        v.Ref(orientation);
        v.Real(magnitude);
    }
    int32_t orientation = kStepNotSet;
    double magnitude = 0.0;
};

class STEPConic : public STEPCurve {
    STEP_ENTITY(STEPConic)
public:
    using STEPCurve::STEPCurve;
    STEPConic() = default;
    template <class V> void Visit(V& v) { v.Ref(position); }
    int32_t position = kStepNotSet;
};

class STEPCircle : public STEPConic {
    STEP_ENTITY(STEPCircle)
public:
    using STEPConic::STEPConic;
    STEPCircle() = default;
    template <class V> void Visit(V& v) { v.Real(radius); }
    void CreateFromModel(GConverter& converter) override;
    void CreateModel(GConverter& converter) override;
    double radius = 0.0;
};

class STEPBoundedCurve : public STEPCurve {
    STEP_PLAIN_ENTITY(STEPBoundedCurve)
public:
    using STEPCurve::STEPCurve;
    STEPBoundedCurve() = default;
};

class STEPBSplineCurve : public STEPBoundedCurve {
    STEP_ENTITY(STEPBSplineCurve)
public:
    template <class V> void Visit(V& v) {
        v.Int(degree);
        v.Refs(control_points_list, true);
        v.Enum(curve_form, kCurveFormTable, -1, -1, true);
        v.Logical(closed_curve);
        v.Logical(self_intersect);
    }
    using STEPBoundedCurve::STEPBoundedCurve;
    STEPBSplineCurve() = default;
    // Shared by the whole B-spline family and the complex instances made of it.
    void CreateFromModel(GConverter& converter) override;
    void CreateModel(GConverter& converter) override;
    int32_t degree = 0;
    StepIntList control_points_list;
    int32_t curve_form = 4;
    bool closed_curve = false;
    bool self_intersect = false;
    // Export: the B-spline the kernel curve goes out as, made once; null until asked for.
    MbRef<MbNurbs3D> writtenForm;
};

class STEPBSplineCurveWithKnots : public STEPBSplineCurve {
    STEP_ENTITY(STEPBSplineCurveWithKnots)
public:
    template <class V> void Visit(V& v) {
        v.Ints(knot_multiplicities, true);
        v.Reals(knots, true);
        v.Enum(knot_spec, kKnotTypeTable, -1, -1, true);
    }
    using STEPBSplineCurve::STEPBSplineCurve;
    STEPBSplineCurveWithKnots() = default;
    StepIntList knot_multiplicities;
    StepRealList knots;
    int32_t knot_spec = 3;
};

class STEPRationalBSplineCurve : public STEPBSplineCurve {
    STEP_ENTITY(STEPRationalBSplineCurve)
public:
    template <class V> void Visit(V& v) { v.Reals(weights_data, true); }
    StepRealList weights_data;
};

class STEPAxis1Placement : public STEPPlacement {
    STEP_ENTITY(STEPAxis1Placement)
public:
    template <class V> void Visit(V& v) { v.Ref(axis); }
    int32_t axis = kStepNotSet;
};

class STEPSurfaceCurve : public STEPCurve {
    STEP_ENTITY(STEPSurfaceCurve)
public:
    template <class V> void Visit(V& v) {
        v.Ref(curve_3d);
        v.Refs(associated_geometry);
        v.Enum(master_representation, kMasterRepresentationTable);
    }
    // Import: the kernel curve of curve_3d (also for the intersection and seam curves).
    void CreateModel(GConverter& converter) override;
    int32_t curve_3d = kStepNotSet;
    StepIntList associated_geometry;
    int32_t master_representation = 2;
};

class STEPIntersectionCurve : public STEPSurfaceCurve {
    STEP_PLAIN_ENTITY(STEPIntersectionCurve)
};

class STEPPCurve : public STEPCurve {
    STEP_ENTITY(STEPPCurve)
public:
    template <class V> void Visit(V& v) {
        v.Ref(basis_surface);
        v.Ref(reference_to_curve);
    }
    int32_t basis_surface = kStepNotSet;
    int32_t reference_to_curve = kStepNotSet;
};

class STEPEllipse : public STEPConic {
    STEP_ENTITY(STEPEllipse)
public:
    using STEPConic::STEPConic;
    STEPEllipse() = default;
    template <class V> void Visit(V& v) {
        v.Real(semi_axis_1);
        v.Real(semi_axis_2);
    }
    void CreateFromModel(GConverter& converter) override;
    void CreateModel(GConverter& converter) override;
    double semi_axis_1 = 0.0;
    double semi_axis_2 = 0.0;
};

// Only basis_curve is held; the trimming attributes are passed over.
class STEPTrimmedCurve : public STEPBoundedCurve {
    STEP_ENTITY(STEPTrimmedCurve)
public:
    // The trims and the sense are read, not written: export never makes a trimmed curve.
    template <class V> void Visit(V& v) {
        v.Ref(basis_curve);
        if constexpr (!V::kWriting) {
            if (!v.c.AttributeGiven()) return;
            v.c.ReadTrimming(trim_1);
            if (!v.c.AttributeGiven()) return;
            v.c.ReadTrimming(trim_2);
            if (v.c.AttributeGiven()) v.Logical(sense_agreement);
        }
    }
    // Import: the whole basis curve, shared, or reversed where the sense disagrees; the edges
    // bound it.
    void CreateModel(GConverter& converter) override;
    int32_t basis_curve = kStepNotSet;
    StepTrimming trim_1, trim_2;
    bool sense_agreement = true;
};

// The schema's second supertype, FUNCTIONALLY_DEFINED_TRANSFORMATION, is an owned item that holds
// name and description; a component of a complex instance has no such part.
class STEPCartesianTransformationOperator : public STEPGeomRepItem {
    STEP_ENTITY(STEPCartesianTransformationOperator)
public:
    template <class V> void Visit(V& v) {
        if constexpr (V::kWriting) {
            if (!owner && transformation) transformation->Visit(v);
        } else if (id != kStepComponentId) {
            transformation = std::make_unique<STEPFunctionallyDefinedTransformation>();
            transformation->Visit(v);
        }
        v.Ref(axis1);
        v.Ref(axis2);
        v.Ref(local_origin);
        v.Real(scale);
    }
    std::unique_ptr<STEPFunctionallyDefinedTransformation> transformation;
    int32_t axis1 = kStepNotSet;
    int32_t axis2 = kStepNotSet;
    int32_t local_origin = kStepNotSet;
    double scale = 0.0;
};

class STEPCartesianTransformationOperator3d : public STEPCartesianTransformationOperator {
    STEP_ENTITY(STEPCartesianTransformationOperator3d)
public:
    template <class V> void Visit(V& v) { v.Ref(axis3); }
    int32_t axis3 = kStepNotSet;
};

class STEPHyperbola : public STEPConic {
    STEP_ENTITY(STEPHyperbola)
public:
    template <class V> void Visit(V& v) {
        v.Real(semi_axis);
        v.Real(semi_imag_axis);
    }
    double semi_axis = 0.0;
    double semi_imag_axis = 0.0;
};

class STEPParabola : public STEPConic {
    STEP_ENTITY(STEPParabola)
public:
    template <class V> void Visit(V& v) { v.Real(focal_dist); }
    double focal_dist = 0.0;
};

class STEPSeamCurve : public STEPSurfaceCurve {
    STEP_PLAIN_ENTITY(STEPSeamCurve)
};

class STEPOffsetCurve2d : public STEPCurve {
    STEP_ENTITY(STEPOffsetCurve2d)
public:
    template <class V> void Visit(V& v) {
        v.Ref(basis_curve);
        v.Real(distance);
        v.Logical(self_intersect);
    }
    int32_t basis_curve = kStepNotSet;
    double distance = 0.0;
    bool self_intersect = false;
};

class STEPOffsetCurve3d : public STEPCurve {
    STEP_ENTITY(STEPOffsetCurve3d)
public:
    template <class V> void Visit(V& v) {
        v.Ref(basis_curve);
        v.Real(distance);
        v.Logical(self_intersect);
        v.Ref(ref_direction);
    }
    // Import: the basis moved by the distance along ref_direction crossed with its tangent, at the
    // basis' parameter: exact for a line, and for a circle square to ref_direction; fitted
    // otherwise.
    void CreateModel(GConverter& converter) override;
    int32_t basis_curve = kStepNotSet;
    double distance = 0.0;
    bool self_intersect = false;
    int32_t ref_direction = kStepNotSet;
};

class STEPCurveReplica : public STEPCurve {
    STEP_ENTITY(STEPCurveReplica)
public:
    template <class V> void Visit(V& v) {
        v.Ref(parent_curve);
        v.Ref(transformation);
    }
    int32_t parent_curve = kStepNotSet;
    int32_t transformation = kStepNotSet;
};

class STEPPolyline : public STEPBoundedCurve {
    STEP_ENTITY(STEPPolyline)
public:
    template <class V> void Visit(V& v) { v.Refs(points); }
    void CreateModel(GConverter& converter) override;
    StepIntList points;
};

class STEPUniformCurve : public STEPBSplineCurve {
    STEP_PLAIN_ENTITY(STEPUniformCurve)
};

class STEPQuasiUniformCurve : public STEPBSplineCurve {
    STEP_PLAIN_ENTITY(STEPQuasiUniformCurve)
};

class STEPBezierCurve : public STEPBSplineCurve {
    STEP_PLAIN_ENTITY(STEPBezierCurve)
};

class STEPCompositeCurve : public STEPBoundedCurve {
    STEP_ENTITY(STEPCompositeCurve)
public:
    template <class V> void Visit(V& v) {
        v.Refs(segments);
        v.Logical(self_intersect);
    }
    // Import: the segments joined into one curve, each in its sense.
    void CreateModel(GConverter& converter) override;
    StepIntList segments;
    bool self_intersect = false;
};

// The transition is passed over; same_sense and parent_curve are read, not written: export never
// makes a composite curve.
class STEPCompositeCurveSegment : public STEPItem {
    STEP_ENTITY(STEPCompositeCurveSegment)
public:
    template <class V> void Visit(V& v) {
        if constexpr (!V::kWriting) {
            if (!v.c.AttributeGiven()) return;
            v.c.ReadEnum();
            if (!v.c.AttributeGiven()) return;
            v.Logical(same_sense);
            if (v.c.AttributeGiven()) v.Ref(parent_curve);
        }
    }
    bool same_sense = true;
    int32_t parent_curve = kStepNotSet;
};

class STEPCompositeCurveOnSurface : public STEPCompositeCurve {
    STEP_PLAIN_ENTITY(STEPCompositeCurveOnSurface)
};

class STEPBoundaryCurve : public STEPCompositeCurveOnSurface {
    STEP_PLAIN_ENTITY(STEPBoundaryCurve)
};
