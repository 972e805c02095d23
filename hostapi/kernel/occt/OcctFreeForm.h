#pragma once

// Native Open CASCADE forms of the free-form kinds (rows of the conversion tables in
// OcctShape.cpp): NURBS curves and spline surfaces as B-splines with our parameters, extrusions
// as linear extrusions of their converted curve, revolutions as revolutions of their converted
// profile (with the parameters swapped). The other free-form kinds are evaluated through
// the exact adaptors of OcctAdaptors.h.

#include "hostapi/kernel/MbNurbs.h"
#include "hostapi/kernel/occt/OcctShape.h"

namespace OcctBridge {

bool NurbsCurve3D(const MbCurve3D& curve, OcctCurve& out);
bool SplineSurface(const MbSurface& surface, OcctSurface& out);
bool ExtrusionSurface(const MbSurface& surface, OcctSurface& out);
bool RevolutionSurface(const MbSurface& surface, OcctSurface& out);
bool OffsetSurface(const MbSurface& surface, OcctSurface& out);
// A 2D NURBS curve in Open CASCADE's parameters of its edge and face: its knots through the
// edge's map, its poles through the face's (both maps are affine, so the B-spline stays exact).
// Null where the curve is not valid.
Handle(Geom2d_Curve) NurbsCurve2D(const MbNurbs& curve, const OcctCurve& edgeMap, const OcctSurface& faceMap);

} // namespace OcctBridge
