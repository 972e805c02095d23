#pragma once

#include <cstdint>

class MbCurveEdge;
class STEPConverter;
class STEPCurve;

// Export: the SURFACE_CURVE of an edge whose curve goes out as a B-spline (curve), or the
// SEAM_CURVE of a seam, with a PCURVE on the surface entity of each face: the kernel's 2D curve in
// the entity's parameters (an elementary surface, or the B-spline written for any other), run
// with curve's parameter as written; a seam's two at the two ends of the surface's period.
// Readers then take the edge on each face as the kernel has it instead of projecting anew. Null,
// nothing added, when no face gets a PCURVE (for a seam: when not both do).
STEPCurve* CreateSTEPSurfaceCurve(STEPConverter& converter, const MbCurveEdge& edge, STEPCurve& curve);

class MbFace;
class STEPFace;

// Import: the uses of a face's edges whose SURFACE_CURVE has a PCURVE on the face's surface entity
// (an elementary or B-spline one) get that 2D curve, mapped into the kernel surface's parameters,
// when it runs along the edge's curve as its curve_3d does; a seam keeps what the kernel makes of
// it. factor is the representation's length factor.
void ReadFaceCurves(STEPConverter& converter, const STEPFace& record, int32_t surface, MbFace& face, double factor);

class MbCurve;
class STEPItem;

// Import: the 2D curve of a curve entity of the plane (a B-spline, a LINE, a CIRCLE or ELLIPSE
// placed by an AXIS2_PLACEMENT_2D, an OFFSET_CURVE_2D of one of them), its values times factor,
// at the entity's parameter; null for any other entity and for one that does not fit. depth
// counts the offsets followed so far.
MbCurve* PlaneCurveOf(STEPConverter& converter, STEPItem& item, double factor, int depth = 0);
