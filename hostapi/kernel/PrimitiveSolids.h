#pragma once

// Primitive solids with shared vertices and edges, closed shells, and a 2D curve on every
// oriented edge. Each solid is fresh (no reference taken); the axis placements are right-handed.

#include "hostapi/kernel/MbSolid.h"

#include <vector>

// One oriented edge of a loop: the edge, its orientation and its 2D curve on the face's surface
// (taken over by the oriented edge).
struct EdgeUse {
    MbCurveEdge* edge;
    bool orientation;
    MbCurve* curve2D;
};

// A face on the surface, in its sense or against it, bounded by one loop of the uses in order.
MbFace* MakeFace(MbSurface& surface, const std::vector<EdgeUse>& loop, bool sense = true);
// The solid of a closed shell of the faces.
MbSolid* MakeSolid(const std::vector<MbFace*>& faces);

// A box with a corner at the origin and edges a, b, c along the placement's X, Y, Z.
MbSolid* CreateBoxSolid(const MbPlacement3D& place, double a, double b, double c);
// A cylinder of radius r about the placement's Z axis from z = 0 to z = h.
MbSolid* CreateCylinderSolid(const MbPlacement3D& place, double r, double h);
// A truncated cone about Z: radius r0 at z = 0, r1 at z = h (r1 may be 0: a pointed cone).
MbSolid* CreateConeSolid(const MbPlacement3D& place, double r0, double r1, double h);
// A sphere of radius r about the placement's origin.
MbSolid* CreateSphereSolid(const MbPlacement3D& place, double r);
// A torus about Z, major radius R > minor radius r.
MbSolid* CreateTorusSolid(const MbPlacement3D& place, double R, double r);
