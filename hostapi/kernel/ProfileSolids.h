#pragma once

// Solids swept from a closed profile of lines, circular arcs and Bezier curves drawn in a
// placement's XY plane: moved along the placement's Z (faces of lines on planes, of the others on
// extrusions) or turned about its Y axis (every side face on a revolution, plane caps unless the
// turn is whole); and a box with one edge rounded by the rolling-ball blend of its two planes.
// Shared vertices and edges, a closed shell and a 2D curve on every oriented edge, as the
// primitive solids; each solid is fresh. Null for a profile of fewer than two corners, a segment
// of no length or no area inside, a sweep of no size, or a turned profile that reaches the axis.

#include "hostapi/kernel/MbSolid.h"

#include <vector>

// A corner of a profile: its point (x, y) and the segment that leaves it for the next corner (the
// last for the first): a line for a turn of 0, otherwise a circular arc turning by that signed
// angle (counter-clockwise positive, less than a whole turn); with poles, the Bezier curve whose
// inner control points they are (the turn is then not used). Either running sense will do.
struct ProfileCorner {
    MbCartPoint point;
    double turn = 0.0;
    std::vector<MbCartPoint> poles = {};
};

// The curves the profile's lines and arcs (and the side surfaces swept from them) are built on:
// lines and arcs of space; 2D segments and arcs on the profile's plane (MbPlaneCurve); or, on that
// plane, offsets of other 2D segments and arcs (a segment shifted by 1 mm, an arc of twice the
// radius about the same centre) at the distance that brings them onto the profile. Bezier
// segments stay curves of space.
enum class ProfileCurves { Space, Plane, PlaneOffset };

// The profile moved along the placement's Z by height.
MbSolid* CreateExtrudedSolid(const MbPlacement3D& place, const std::vector<ProfileCorner>& profile,
                             double height, ProfileCurves curves = ProfileCurves::Space);
// The profile turned by angle (up to a whole turn) counter-clockwise about the placement's Y axis;
// x is the distance from the axis.
MbSolid* CreateRevolvedSolid(const MbPlacement3D& place, const std::vector<ProfileCorner>& profile,
                             double angle, ProfileCurves curves = ProfileCurves::Space);
// A box with a corner at the origin and edges a, b, c along the placement's X, Y, Z whose edge at
// x = a, z = c is rounded with radius r (below a and c) by the blend of the top and the side.
MbSolid* CreateFilletedBoxSolid(const MbPlacement3D& place, double a, double b, double c, double r);
