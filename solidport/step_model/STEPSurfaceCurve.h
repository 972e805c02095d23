#pragma once

#include <cstdint>

class MbCurveEdge;
class STEPConverter;
class STEPCurve;

// Export: the SURFACE_CURVE of an edge whose curve goes out as a B-spline (curve) and whose faces
// hold its 2D curves: curve_3d is that B-spline, and each face whose surface went out as an
// elementary surface gets a PCURVE with the 2D curve in the surface's parameters, parametrised
// like the B-spline. Readers then take the edge on each face as the kernel has it instead of
// projecting the B-spline anew. Null, nothing added, when no face gets a PCURVE.
STEPCurve* CreateSTEPSurfaceCurve(STEPConverter& converter, const MbCurveEdge& edge, STEPCurve& curve);

class MbFace;
class STEPFace;

// Import: the uses of a face's edges whose SURFACE_CURVE has a PCURVE on the face's surface entity
// (an elementary one) get that 2D curve, mapped into the kernel surface's parameters, when it runs
// along the edge's curve as its curve_3d does; a seam keeps what the kernel makes of it. factor is
// the representation's length factor.
void ReadFaceCurves(STEPConverter& converter, const STEPFace& record, int32_t surface, MbFace& face, double factor);
