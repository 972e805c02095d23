#pragma once

// Type codes answered by IsA() of curves and surfaces (space) and of 2D curves (plane). The
// exchange formats test these numbers, so they never change.
enum MbeSpaceType : int {
    st_Undefined = 0,
    // Curves of space.
    st_Line3D = 9,
    st_LineSegment3D = 10,
    st_Circle3D = 12,
    st_Ellipse3D = 13,
    st_Arc3D = 16,
    st_Nurbs3D = 22,
    st_PlaneCurve = 28,
    st_TrimmedCurve3D = 30,
    st_ReparamCurve3D = 31,
    st_SurfaceCurve = 36,
    st_SurfaceIntersectionCurve = 37,
    // Surfaces.
    st_Plane = 46,
    st_ConeSurface = 47,
    st_CylinderSurface = 48,
    st_SphereSurface = 49,
    st_TorusSurface = 50,
    st_ExtrusionSurface = 56,
    st_RevolutionSurface = 57,
    st_EvolutionSurface = 59,
    st_ExpansionSurface = 60,
    st_SplineSurface = 66,
    st_OffsetSurface = 69,
    st_BlendedEdge = 88,
    st_BlendBound = 89,
};

enum MbePlaneType : int {
    pt_Undefined = 0,
    pt_Line = 1,
    pt_LineSegment = 2,
    pt_Arc = 3,
    pt_Nurbs = 10,
    pt_OffsetCurve = 16,
    pt_TrimmedOffsetCurve = 22,
};
