/*
 * Declares the surface entities of a STEP boundary representation, from elementary surfaces to
 * splines, swept and trimmed ones. A class's Visit names only the attributes that class adds, in
 * the order of the exchange file, while inherited ones stay in the parent's Visit; references to
 * other entities are held as integers that start as kStepNotSet. On import CreateModel turns these
 * fields into kernelSurface, and on export CreateFromModel goes the other way from the surface
 * given to the constructor. Classes without attributes of their own rely wholly on what they
 * inherit.
 */
#pragma once

#include "hostapi/kernel/MbSurface.h"

class MbFace;
#include "solidport/step_file/STEPRepresentationEntities.h"

// The surfaces of the boundary representation.

class STEPSurface : public STEPGeomRepItem {
    STEP_PLAIN_ENTITY(STEPSurface)
public:
    STEPSurface() = default;
    // Export: the face's own surface (its parameter region bounds approximations) and the
    // surface the entity stands for.
    STEPSurface(MbSurface* faceSurface_, MbSurface* surface) : faceSurface(faceSurface_), kernelSurface(surface) {}
    MbRef<MbSurface> faceSurface;
    // Export: the face itself, which bounds approximations where its surface's own range does not
    // hold it (a face of an extrusion reaches past the unit of its sweep).
    const MbFace* face = nullptr;
    // Built on import, given on export.
    MbRef<MbSurface> kernelSurface;
    // Whether the normal of the entity as written or read agrees with the kernel surface's.
    bool sense = true;
};

// Common part of the surfaces that are fixed by a local coordinate system plus, at most, a few
// sizes. The placement is therefore read once here, and the derived classes add just their radii
// and angles.
class STEPElementarySurface : public STEPSurface {
    STEP_ENTITY(STEPElementarySurface)
public:
    using STEPSurface::STEPSurface;
    STEPElementarySurface() = default;
    template <class V> void Visit(V& v) { v.Ref(position); }
    int32_t position = kStepNotSet;
};

// Needs no attribute beyond the placement: the plane passes through its location, with the normal
// along its axis.
class STEPPlane : public STEPElementarySurface {
    STEP_PLAIN_ENTITY(STEPPlane)
public:
    using STEPElementarySurface::STEPElementarySurface;
    STEPPlane() = default;
    void CreateFromModel(GConverter& converter) override;
    void CreateModel(GConverter& converter) override;
};

class STEPCylindricalSurface : public STEPElementarySurface {
    STEP_ENTITY(STEPCylindricalSurface)
public:
    using STEPElementarySurface::STEPElementarySurface;
    STEPCylindricalSurface() = default;
    void CreateFromModel(GConverter& converter) override;
    void CreateModel(GConverter& converter) override;
    template <class V> void Visit(V& v) { v.Real(radius); }
    double radius = 0.0;
};

// The radius is the one at the placement's location, not at a base or the apex. At height z along
// the axis it is radius + z * tan(semi_angle), so radius 10 with 45 degrees puts the apex at z =
// -10.
class STEPConicalSurface : public STEPElementarySurface {
    STEP_ENTITY(STEPConicalSurface)
public:
    using STEPElementarySurface::STEPElementarySurface;
    STEPConicalSurface() = default;
    void CreateFromModel(GConverter& converter) override;
    void CreateModel(GConverter& converter) override;
    template <class V> void Visit(V& v) {
        v.Real(radius);
        v.Real(semi_angle);
    }
    double radius = 0.0;
    // A plane angle, so the unit that applies is the context's angle unit, not its length unit: 45
    // in a file written in degrees means about 0.785 radians.
    double semi_angle = 0.0;
};

class STEPSphericalSurface : public STEPElementarySurface {
    STEP_ENTITY(STEPSphericalSurface)
public:
    using STEPElementarySurface::STEPElementarySurface;
    STEPSphericalSurface() = default;
    void CreateFromModel(GConverter& converter) override;
    void CreateModel(GConverter& converter) override;
    template <class V> void Visit(V& v) { v.Real(radius); }
    double radius = 0.0;
};

// The major radius runs from the centre to the middle of the tube, and the minor one is the tube's
// own: 20 and 5 give an outer radius of 25 and a hole of radius 15.
class STEPToroidalSurface : public STEPElementarySurface {
    STEP_ENTITY(STEPToroidalSurface)
public:
    using STEPElementarySurface::STEPElementarySurface;
    STEPToroidalSurface() = default;
    void CreateFromModel(GConverter& converter) override;
    void CreateModel(GConverter& converter) override;
    template <class V> void Visit(V& v) {
        v.Real(major_radius);
        v.Real(minor_radius);
    }
    double major_radius = 0.0;
    double minor_radius = 0.0;
};

// A torus whose minor radius exceeds the major one, so that the tube crosses the axis and the
// surface falls into an outer and an inner part; select_outer tells which is meant. Only the
// import is overridden here, while CreateFromModel comes from the ordinary torus.
class STEPDegenerateToroidalSurface : public STEPToroidalSurface {
    STEP_ENTITY(STEPDegenerateToroidalSurface)
public:
    STEPDegenerateToroidalSurface() = default;
    void CreateModel(GConverter& converter) override;
    template <class V> void Visit(V& v) { v.Logical(select_outer); }
    bool select_outer = true;
};

class STEPBoundedSurface : public STEPSurface {
    STEP_PLAIN_ENTITY(STEPBoundedSurface)
public:
    using STEPSurface::STEPSurface;
    STEPBoundedSurface() = default;
};

class STEPBSplineSurface : public STEPBoundedSurface {
    STEP_ENTITY(STEPBSplineSurface)
public:
    // The calls follow the attribute order of the entity, so moving one would shift every value
    // after it into the wrong field.
    template <class V> void Visit(V& v) {
        v.Int(u_degree);
        v.Int(v_degree);
        // The outer list runs along u and the inner ones along v, so the number of rows is the
        // number of poles in u.
        v.RefGrid(control_points_list);
        v.Enum(surface_form, kSurfaceFormTable, -1, -1, true);
        v.Logical(u_closed);
        v.Logical(v_closed);
        v.Logical(self_intersect);
    }
    using STEPBoundedSurface::STEPBoundedSurface;
    STEPBSplineSurface() = default;
    // Shared by the whole B-spline family and the complex instances made of it.
    void CreateFromModel(GConverter& converter) override;
    void CreateModel(GConverter& converter) override;
    // Export: the spline surface as written, whose parameters the 2D curves on it follow.
    MbRef<MbSurface> writtenForm;
    int32_t u_degree = 0;
    int32_t v_degree = 0;
    StepRefGrid control_points_list{0, 1, true};
    int32_t surface_form = 6;
    bool u_closed = false;
    bool v_closed = false;
    bool self_intersect = false;
};

// Knots are stored as distinct values, each paired with the multiplicity at the same index. In
// each direction the multiplicities add up to poles + degree + 1: degree 3 with 4 poles and knots
// (0, 1) needs multiplicities (4, 4), since 8 = 4 + 3 + 1.
class STEPBSplineSurfaceWithKnots : public STEPBSplineSurface {
    STEP_ENTITY(STEPBSplineSurfaceWithKnots)
public:
    template <class V> void Visit(V& v) {
        v.Ints(u_multiplicities, true);
        v.Ints(v_multiplicities, true);
        v.Reals(u_knots, true);
        v.Reals(v_knots, true);
        v.Enum(knot_spec, kKnotTypeTable, -1, -1, true);
    }
    using STEPBSplineSurface::STEPBSplineSurface;
    STEPBSplineSurfaceWithKnots() = default;
    StepIntList u_multiplicities;
    StepIntList v_multiplicities;
    StepRealList u_knots;
    StepRealList v_knots;
    int32_t knot_spec = 3;
};

// Holds one weight per control point, in a grid of the same shape as control_points_list. It is a
// sibling of the class with knots, not a child, so a rational surface with explicit knots is a
// complex instance of both.
class STEPRationalBSplineSurface : public STEPBSplineSurface {
    STEP_ENTITY(STEPRationalBSplineSurface)
public:
    template <class V> void Visit(V& v) { v.RealGrid(weights_data, true); }
    StepRealGrid weights_data{0, 1, true};
};

class STEPSweptSurface : public STEPSurface {
    STEP_ENTITY(STEPSweptSurface)
public:
    template <class V> void Visit(V& v) { v.Ref(swept_curve); }
    int32_t swept_curve = kStepNotSet;
};

// The swept curve gives u and the extrusion vector gives v, whose length scales the parameter:
// with a vector of length 10, v = 2 lies 20 from the curve.
class STEPSurfaceOfLinearExtrusion : public STEPSweptSurface {
    STEP_ENTITY(STEPSurfaceOfLinearExtrusion)
public:
    template <class V> void Visit(V& v) { v.Ref(extrusion_axis); }
    void CreateModel(GConverter& converter) override;
    int32_t extrusion_axis = kStepNotSet;
};

// Here u is the angle about the axis and v the parameter of the swept curve, the reverse of the
// extrusion, where the curve takes u.
class STEPSurfaceOfRevolution : public STEPSweptSurface {
    STEP_ENTITY(STEPSurfaceOfRevolution)
public:
    template <class V> void Visit(V& v) { v.Ref(axis_position); }
    void CreateModel(GConverter& converter) override;
    int32_t axis_position = kStepNotSet;
};

// The distance is signed: a positive one goes along the normal of the basis surface, a negative
// one against it.
class STEPOffsetSurface : public STEPSurface {
    STEP_ENTITY(STEPOffsetSurface)
public:
    template <class V> void Visit(V& v) {
        v.Ref(basis_surface);
        v.Real(distance);
        v.Logical(self_intersect);
    }
    void CreateModel(GConverter& converter) override;
    int32_t basis_surface = kStepNotSet;
    double distance = 0.0;
    bool self_intersect = false;
};

// Only parent_surface is held; the transitions and senses are passed over.
class STEPSurfacePatch : public STEPItem {
    STEP_ENTITY(STEPSurfacePatch)
public:
    template <class V> void Visit(V& v) { v.Ref(parent_surface); }
    int32_t parent_surface = kStepNotSet;
};

class STEPSurfaceReplica : public STEPSurface {
    STEP_ENTITY(STEPSurfaceReplica)
public:
    template <class V> void Visit(V& v) {
        v.Ref(parent_surface);
        v.Ref(transformation);
    }
    int32_t parent_surface = kStepNotSet;
    int32_t transformation = kStepNotSet;
};

// segments: the schema's list of lists of patches, one row per u index.
class STEPRectangularCompositeSurface : public STEPBoundedSurface {
    STEP_ENTITY(STEPRectangularCompositeSurface)
public:
    template <class V> void Visit(V& v) { v.RefGrid(segments); }
    StepRefGrid segments{0, 1, true};
};

// When implicit_outer is true the natural edge of the basis surface is the outer bound, so
// boundaries need not list it.
class STEPCurveBoundedSurface : public STEPBoundedSurface {
    STEP_ENTITY(STEPCurveBoundedSurface)
public:
    template <class V> void Visit(V& v) {
        v.Ref(basis_surface);
        v.Refs(boundaries);
        v.Logical(implicit_outer);
    }
    int32_t basis_surface = kStepNotSet;
    StepIntList boundaries;
    bool implicit_outer = false;
};

// The trims are parameter values of the basis surface, so their units depend on its kind: on a
// cylinder u1 and u2 are angles, while v1 and v2 are lengths. The two senses tell whether each
// parameter runs the same way as on the basis surface.
class STEPRectangularTrimmedSurface : public STEPBoundedSurface {
    STEP_ENTITY(STEPRectangularTrimmedSurface)
public:
    template <class V> void Visit(V& v) {
        v.Ref(basis_surface);
        v.Real(u1);
        v.Real(u2);
        v.Real(v1);
        v.Real(v2);
        v.Logical(usense);
        v.Logical(vsense);
    }
    // Import: the basis surface, shared; the face's loops bound it.
    void CreateModel(GConverter& converter) override;
    int32_t basis_surface = kStepNotSet;
    double u1 = 0.0;
    double u2 = 0.0;
    double v1 = 0.0;
    double v2 = 0.0;
    bool usense = false;
    bool vsense = false;
};

// The file gives no knots for this form; they follow from degree and pole count, single and one
// apart. Degree 3 with 5 poles means the nine knots -3 to 5.
class STEPUniformSurface : public STEPBSplineSurface {
    STEP_PLAIN_ENTITY(STEPUniformSurface)
};

// Like the uniform form, but the end knots are repeated degree + 1 times: degree 2 with 5 poles
// means 0, 0, 0, 1, 2, 3, 3, 3.
class STEPQuasiUniformSurface : public STEPBSplineSurface {
    STEP_PLAIN_ENTITY(STEPQuasiUniformSurface)
};

// The knots are implied by Bezier segments, with end multiplicity degree + 1 and inner
// multiplicity degree: degree 3 with 7 poles makes two segments and multiplicities 4, 3, 4.
class STEPBezierSurface : public STEPBSplineSurface {
    STEP_PLAIN_ENTITY(STEPBezierSurface)
};
