#pragma once

// Seams for faces of closed surfaces whose loops wind around a closed direction (a band between
// two circles of a cylinder, as exchange files give it). Open CASCADE bounds a face by loops that
// close in its surface's parameters, so such a face covers nothing for its integration and its
// mesh until a seam edge, used twice with 2D curves a period apart, joins each loop that winds one
// way to one that winds the other way into one loop.

#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>

#include <functional>
#include <vector>

namespace OcctBridge {

// Places the 2D curves of the face's loops that were projected (placed tells those already in
// place) by whole periods of Open CASCADE's parameters (0 where not periodic): each loop runs on
// from its first edge in place, every edge starting where the one before it ends (where the loop
// passes a vertex on a seam twice, where the edge in place that it meets there ends), and a loop with
// none in place lies with its middle within a period above low. A projection lands anywhere in a
// turn, so the order in which edges were projected then makes no difference. Where a loop passes a
// pole, the next edge lies where the loop, running along the pole's line with the face on its
// left, reaches it within a turn. A loop whose curves in place meet only whole periods apart has
// all but its seams placed so. In a direction where the surface closes without repeating (a
// B-spline whose ends meet), a loop moves only where all its curves stay within low and high.
void PlaceLoops(const TopoDS_Face& face, const double period[2], const double low[2], const double high[2],
                const std::function<bool(const TopoDS_Edge&)>& placed);

// Gives the face's loops the degenerate edges that Open CASCADE wants where a loop passes a pole
// of the surface (an apex, the end of a profile on the axis it turns about): where an edge ends
// at a vertex in the parameters apart from where the next edge leaves it, along a line on which
// the surface collapses to the vertex. Faces on surfaces that collapse nowhere are passed over.
// The edges made are appended to made.
void ClosePoles(const TopoDS_Face& face, std::vector<TopoDS_Edge>& made);

// Joins the winding loops of a face (every edge with its 2D curve on it) in pairs; uPeriod and
// vPeriod are the periods of Open CASCADE's parameters, 0 in a direction that is not closed.
// The seam runs along a parameter line where a vertex of each loop lies on one, exact as the
// surface's own curve there; otherwise straight in the parameters between the nearest two.
// A loop that winds alone (a sphere's cap, a cone's side up to its apex) is closed by a seam from
// where it starts to the end of the face's range on its side, low or high, where the surface
// collapses to a point, and by a degenerate edge there. Loops that cannot be paired or capped, or
// joined without crossing the face's other loops, stay as they are. The seams made are appended
// to seams, the degenerate edges to poles.
void JoinWindingLoops(const TopoDS_Face& face, double uPeriod, double vPeriod, const double low[2],
                      const double high[2], std::vector<TopoDS_Edge>& seams, std::vector<TopoDS_Edge>& poles);

} // namespace OcctBridge
