#pragma once

// Lumps as Open CASCADE shapes in place, with the names of their faces, edges and vertices, for
// the view algorithms (hidden lines, break curves, sections).

#include "hostapi/kernel/MbCurve.h"
#include "hostapi/kernel/MbFace.h"
#include "hostapi/kernel/MbLump.h"
#include "hostapi/kernel/MbVestiges.h"
#include "shared/containers/SArray.h"

#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Ax2.hxx>
#include <gp_Trsf.hxx>

#include <memory>
#include <vector>

class MbPlacement3D;

namespace OcctBridge {

// Our matrix on row vectors as Open CASCADE's transformation.
gp_Trsf Trsf(const MbMatrix3D& m);
// The view's frame: origin, Z towards the viewer, X.
gp_Ax2 ViewFrame(const MbPlacement3D& place);

// Lists of numbers, one an item, in one array: item i's are values[start[i]] up to
// values[start[i + 1]].
struct ItemLists {
    std::vector<uint32_t> start{0};
    std::vector<int> values;

    struct List {
        const int *first, *last;
        const int* begin() const { return first; }
        const int* end() const { return last; }
        bool empty() const { return first == last; }
        std::size_t size() const { return std::size_t(last - first); }
        int front() const { return *first; }
        int back() const { return last[-1]; }
    };
    std::size_t size() const { return start.size() - 1; }
    List operator[](std::size_t item) const {
        return {values.data() + start[item], values.data() + start[item + 1]};
    }
    // The lists of items 0 to items - 1 from (item, value) pairs, each item's values in the order
    // of the pairs.
    void Gather(const std::vector<std::pair<int, int>>& pairs, std::size_t items);
};

// The items of a solid, named and related by their places in the lists of a ViewShape: shared
// by every lump of the solid. Faces carry the names the solid gave them; an edge or vertex is named
// after the faces it bounds, so a rebuilt model gives its items the same names again.
struct ViewItems {
    std::vector<MbName> faceNames, edgeNames, vertexNames;
    ItemLists edgeFaces, vertexEdges; // the faces at each edge, edges at each vertex, in order
};

// A shape in place with its faces, edges and vertices in the order of its ViewItems.
struct ViewShape {
    TopoDS_Shape shape;
    std::vector<TopoDS_Shape> faces, edges, vertices;
};

// One lump in place; lumps of one solid at one place share their shape.
struct ViewLump {
    const void* component = nullptr;
    std::shared_ptr<const ViewShape> placed;
    std::shared_ptr<const ViewItems> items;
};

// False when a lump's solid does not convert or its placement does not apply.
bool MakeViewLumps(const SArray<MbLump>& lumps, std::vector<ViewLump>& out);
// The lump of a shape whose faces, in the order of the map, have the names given.
ViewLump NamedLump(const void* component, const TopoDS_Shape& shape, const TopTools_IndexedMapOfShape& faces,
                   std::vector<MbName> faceNames);
// The hidden-line projection of lumps in place (see DetachVisialLines).
bool ProjectViewLumps(const MbPlacement3D& place, const std::vector<ViewLump>& shapes,
                      MbVEFVestiges& vestiges);

// A curve of a plane edge (in x and y) as our curve: lines, circles and ellipses exactly, B-splines
// by their poles, anything else interpolated. Null when the edge has no curve.
MbCurve* PlaneCurve(const TopoDS_Shape& edge);

} // namespace OcctBridge
