#pragma once

// Faces read from files of other systems, made fit for the kernel: loops cut along a seam where a
// file bounds a hole by full circles alone, and 2D curves for the edges that run along a parameter
// line of a closed surface, so that each loop closes in the surface's parameters (with edges of no
// length at poles the file leaves open).

#include "hostapi/kernel/MbFace.h"

#include <vector>

// While one lives, on this thread, the faces completed below come from a file whose reals are
// written to the given count of significant digits: curves, surfaces and vertices that its numbers
// mean to meet may lie that much farther apart. Files written to eight digits or more are held to
// a part in ten million of the coordinates, the least a file's numbers agree to; a file whose reals
// all print fewer digits than a float keeps (six) shows no rounding and is held alike.
class FileDigitsScope {
public:
    explicit FileDigitsScope(int digits);
    ~FileDigitsScope();
    FileDigitsScope(const FileDigitsScope&) = delete;
    FileDigitsScope& operator=(const FileDigitsScope&) = delete;

private:
    double saved_;
};

// How far from p a point may lie that the file's numbers mean as p, under the scope above.
double RoundingReach(const MbCartPoint3D& p);
// The largest of those reaches about the curve's ends and middle.
double RoundingReach(const MbCurve3D& curve);

// A copy of a loop that another face took already: new oriented edges on the same edges.
MbLoop* CopyLoop(const MbLoop& loop);

// Points along a loop in its surface's parameters, in the loop's order, eight to an edge and more
// where an edge swings round a closed parameter between two of them (passing a pole): each
// found by Newton steps from where the use's 2D curve (if any) runs at the same share of its way,
// or from the one before, where they reach the point, else by the surface's own projection (past
// its range where ext). Points that do not project are passed over, and whole, where given, is
// then false.
std::vector<MbCartPoint> LoopPoints(const MbSurface& surface, const MbLoop& loop, bool ext = false,
                                    bool* whole = nullptr);

// The half-plane through the axis of cylinders, cones, extrusions of closed sections and
// revolutions in which the seams added to faces lie: every face about one axis cuts along it, so
// circles shared by such faces keep their vertex. A point of the axis, its unit direction and the
// unit direction from it.
struct SeamPlane {
    MbCartPoint3D origin;
    MbVector3D axis, direction;
};

// Makes a face read from a file fit for the kernel. A face on a cylinder, a cone, a sphere, an
// extrusion of a closed section or a full revolution bounded by loops that go round it without a
// seam gets one, in the seam plane of its axis (added to seamPlanes when the axis has none yet); a
// face on a sphere bounded by one ring that goes round it, a seam along the meridian of the ring's
// vertex to the pole the face reaches; a face on a
// B-spline surface closed in one direction, or round the tube of a torus, between two full rings
// gets the surface's parameter line at the start of its period. Then the edges that run along a parameter
// line of a closed surface get their 2D curves, a seam used twice lying on the high u or low v side when the
// face, keeping the surface's sense, runs up the other coordinate there, and the other rings on elementary
// surfaces their projections within the surface's range. The surface is first turned so that its seams lie on
// the boundary of its parameters, wherever the file put them, and so that a face on part of a turn (in either
// closed direction) does not cross that boundary, by the stretch every edge covers.
void CompleteClosedSurfaceFace(MbFace& face, std::vector<SeamPlane>& seamPlanes);

// The point where a use starts or ends (as its loop runs) on a 2D curve that runs along the use's
// edge curve.
MbCartPoint UseEnd(const MbOrientedEdge& use, const MbCurve& curve2D, bool atEnd);

// The whole periods of the surface's closed parameters that bring a point of its parameters nearest
// to the target; none in a coordinate that a pole of the target leaves free (u at a pole in v, v at
// a pole in u).
MbVector PeriodsToward(const MbSurface& surface, const MbCartPoint& from, const MbCartPoint& target);

class MbFaceShell;

// Edges that pass over a pole of one of their faces' surfaces (a great circle through both poles
// of a sphere) are cut at the pole in every loop that uses them: a loop turns along a pole only
// where an edge ends there. The pieces' uses take no 2D curves.
void SplitEdgesAtPoles(MbFaceShell& shell);

// Loops on an elementary surface or a revolution, closed or with poles, whose edges the file gives no 2D
// curves and that no parameter line carries at the surface's pace (a spline circle, a spline profile): the
// edges get their projections, and the loop's curves move by whole periods so that each loop runs on without
// a jump, from its seam or the file's curves where it has them, and within the surface's range; edges of no
// length where a loop passes over a pole.
void CompleteLoopCurves(MbFace& face);

// A loop whose 2D curves were projected each within a turn and that passes a vertex on a seam more
// than once (a face round a torus but for a notch across both seams, its uses in the order of its
// edges, which need not be the one in which they meet in the parameters): the uses along the
// boundary of a closed parameter lie on the side the face keeps them (sameSense: the face's on its
// surface), and the others move by whole periods to run on from them, where the loop passes a
// vertex twice meeting the uses they meet there. False (nothing moved) when no use runs along such
// a boundary.
bool PlaceLoopAtSeams(const MbSurface& surface, bool sameSense, MbLoop& loop);
