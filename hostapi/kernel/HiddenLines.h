#pragma once

// Hidden-line projection of lumps on a view, and break curves cut to the model's outline.
//
// A view placement looks at its XY plane from the side of +Z (the view direction is -Z); vestiges
// and curves of the view are in the placement's x and y.

#include "hostapi/kernel/MbLump.h"
#include "hostapi/kernel/MbVestiges.h"
#include "shared/containers/SArray.h"

class MbPlacement3D;

// A point where a curve of the plane meets another: the point, its parameter on the first curve
// and on the other.
struct MbCrossPoint {
    MbCartPoint point;
    double t1 = 0.0;
    double t2 = 0.0;
};

// Appends the vestiges of the lumps seen in the view: every edge with its visible and hidden pieces
// (edges seen end on give none), every vertex with whether it is seen, and the outlines of curved
// faces. sag is kept for callers that ask for a tessellated projection; 0 gives the exact one.
// False, with nothing appended, when a lump does not convert or the projection fails.
bool DetachVisialLines(const MbPlacement3D& place, double sag, const SArray<MbLump>& lumps, MbVEFVestiges& vestiges);

// Appends to pieces (owned by the caller) the parts of a curve of the view that lie over the
// model, where the line of sight through a point meets one of the lumps; the parts are cut again
// at the crossings' parameters on the curve. False when a lump does not convert.
bool CutLimitCurve(const MbPlacement3D& place, const SArray<MbLump>& lumps, double sag, const MbCurve& curve,
                   const SArray<MbCrossPoint>& crossings, PArray<MbCurve>& pieces);
