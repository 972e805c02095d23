#pragma once

// Seams for faces of closed surfaces whose loops wind around a closed direction (a band between
// two circles of a cylinder, as exchange files give it). Open CASCADE bounds a face by loops that
// close in its surface's parameters, so such a face covers nothing for its integration and its
// mesh until a seam edge, used twice with 2D curves a period apart, joins each loop that winds one
// way to one that winds the other way into one loop.

#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>

#include <vector>

namespace OcctBridge {

// Joins the winding loops of a face (every edge with its 2D curve on it) in pairs; uPeriod and
// vPeriod are the periods of Open CASCADE's parameters, 0 in a direction that is not closed.
// The seam runs along a parameter line where a vertex of each loop lies on one, exact as the
// surface's own curve there; otherwise straight in the parameters between the nearest two.
// Loops that cannot be paired, or joined without crossing the face's other loops, stay as they
// are. The seams made are appended to seams.
void JoinWindingLoops(const TopoDS_Face& face, double uPeriod, double vPeriod,
                      std::vector<TopoDS_Edge>& seams);

} // namespace OcctBridge
