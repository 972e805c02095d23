#pragma once

// Kernel queries the exchange writers need beside the objects' own operations: the region of a
// surface a face uses, isolines whose parameter runs linearly with the surface's, and the
// edge-connected parts of a shell.

#include "hostapi/kernel/MbFaceShell.h"
#include "hostapi/kernel/MbSolid.h"

// The parameter region the face uses on its surface: a closed direction keeps the surface's
// whole range, another the extent of the face's boundary (the 2D curves of its edges, or their
// points projected onto the surface). Without a boundary, the surface's range.
void NormalizeParamRegSrf(const MbFace& face, double uRange[2], double vRange[2]);

// The isoline along u at v (IsolineU) or along v at u (IsolineV) over [t1, t2], exact: a line
// segment or a circular arc on the analytic surfaces, CurveU / CurveV otherwise. Its parameter is
// an affine function of the surface's (an arc's is the angle from t1; a segment's runs over
// [0, 1]); null for an empty range.
MbCurve3D* IsolineU(const MbSurface& surface, double v, double t1, double t2);
MbCurve3D* IsolineV(const MbSurface& surface, double u, double t1, double t2);

// Gives every face of the solid that no loop bounds (a whole sphere or torus) the loop of its
// parameter range's sides, as topology writers need it: a side where the surface closes is one
// seam edge used both ways, a side that shrinks to a point a pole edge.
void BoundWholeFaces(MbSolid& solid);

// The edge-connected parts of a shell, in the order of their first faces, as new shells holding
// the same faces (one reference each); the shell itself is left as it is. Returns their number.
std::size_t ShellParts(const MbFaceShell& shell, RPArray<MbFaceShell>& parts);
