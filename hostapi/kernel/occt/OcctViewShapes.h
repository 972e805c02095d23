#pragma once

// Lumps as Open CASCADE shapes in place, with the names of their faces, edges and vertices, for
// the view algorithms (hidden lines, break curves, sections).

#include "hostapi/kernel/MbLump.h"
#include "hostapi/kernel/MbCurve.h"
#include "hostapi/kernel/MbFace.h"
#include "hostapi/kernel/MbVestiges.h"
#include "shared/containers/SArray.h"

#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Ax2.hxx>
#include <gp_Trsf.hxx>

#include <vector>

class MbPlacement3D;

namespace OcctBridge {

// Our matrix on row vectors as Open CASCADE's transformation.
gp_Trsf Trsf(const MbMatrix3D& m);
// The view's frame: origin, Z towards the viewer, X.
gp_Ax2 ViewFrame(const MbPlacement3D& place);

// One lump in place. Faces carry the names the solid gave them; an edge or vertex is named after
// the faces it bounds, so a rebuilt model gives its items the same names again.
struct ViewLump {
    const void* component = nullptr;
    TopoDS_Shape shape;
    TopTools_IndexedMapOfShape faces, edges, vertices;
    std::vector<MbName> faceNames, edgeNames, vertexNames; // by map index - 1
    TopTools_IndexedDataMapOfShapeListOfShape edgeFaces;
    TopTools_IndexedDataMapOfShapeListOfShape vertexEdges; // filled by MakeViewLumps
};

// False when a lump's solid does not convert or its placement does not apply.
bool MakeViewLumps(const SArray<MbLump>& lumps, std::vector<ViewLump>& out);
// Fills the edge and vertex maps and names of a lump whose shape, face map and face names are set.
void NameItems(ViewLump& lump);
// The hidden-line projection of lumps in place (see DetachVisialLines).
bool ProjectViewLumps(const MbPlacement3D& place, const std::vector<ViewLump>& shapes, MbVEFVestiges& vestiges);

// A curve of a plane edge (in x and y) as our curve: lines, circles and ellipses exactly, B-splines
// by their poles, anything else interpolated. Null when the edge has no curve.
MbCurve* PlaneCurve(const TopoDS_Shape& edge);

} // namespace OcctBridge
