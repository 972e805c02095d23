#pragma once

// The surface nodes: plane (108), the analytic surfaces of B-rep objects (plane 190, cylinder
// 192, cone 194, sphere 196, torus 198), parametric spline surface (114), ruled surface (118),
// surface of revolution (120), tabulated cylinder (122), rational B-spline surface (128) and offset
// surface (140).

#include "solidport/iges_read/IGSBaseNode.h"

class MbMatrix;

class IGSSurface : public IGSBaseNode {
public:
    using IGSBaseNode::IGSBaseNode;
    ~IGSSurface() override;
    std::int32_t GetType() override { return nodeSurface; }

    MbSurface* surface = nullptr;
    // Maps the entity's own parameters to the kernel surface's; null when they agree.
    MbMatrix* paramMap = nullptr;
    // Curves in the entity's parameter space may be used on the surface, and it may become a bare face.
    bool hasParamSpace = true;
    // Whether the kernel surface's normal is the entity's; faces on it are turned when not.
    bool sameSense = true;
    // How far the surface may lie off the curves the writer put on it, beyond the rounding of each
    // number, where the writer's rounding is levered: a revolution's axis given by two points
    // close together turns by their last places over its length.
    double slip = 0.0;
    // The part of the surface the entity itself spans, where that is less than the whole (a spline
    // given over part of its knots); faces bounded by the surface's own range lie on it, while
    // trimming curves keep the whole surface.
    MbSurface* domain = nullptr;

    // The surface a face bounded by the surface's own range lies on.
    MbSurface& Domain() const;
    // Widens the range of a cylinder or cone along its axis to hold the edges of a face on it:
    // the analytic surfaces of B-rep objects are unbounded that way.
    static void FitAxialRange(MbFace& face);

protected:
    // Takes the built surface, places it by the entity's matrix and registers the node. A surface
    // built from the file's lengths (written) is brought to millimetres; one built on another
    // surface node's is in them already.
    void Keep(GConverter& converter, MbSurface* built, bool written = true);
};

#define IGES_SURFACE_NODE(Name)                                                                              \
    class Name : public IGSSurface {                                                                         \
    public:                                                                                                  \
        using IGSSurface::IGSSurface;                                                                        \
        void CreateModel(GConverter& converter) override;                                                    \
    };
IGES_SURFACE_NODE(IGSIfPlaneIGES)
IGES_SURFACE_NODE(IGSIfPlaneSurfaceIGES)
IGES_SURFACE_NODE(IGSIfCylindricalSurfaceIGES)
IGES_SURFACE_NODE(IGSIfConicalSurfaceIGES)
IGES_SURFACE_NODE(IGSIfSphericalSurfaceIGES)
IGES_SURFACE_NODE(IGSIfToroidalSurfaceIGES)
IGES_SURFACE_NODE(IGSIfParametricSplineSurfaceIGES)
IGES_SURFACE_NODE(IGSIfRuledSurfaceIGES)
IGES_SURFACE_NODE(IGSIfSurfaceOfRevolutionIGES)
IGES_SURFACE_NODE(IGSIfTabulatedCylinderIGES)
IGES_SURFACE_NODE(IGSIfRationalBSplineSurfaceIGES)
IGES_SURFACE_NODE(IGSIfOffsetSurfaceIGES)
#undef IGES_SURFACE_NODE
