#pragma once

// A copy of a shape whose geometry is moved by a rigid motion, where a located shape would only
// carry the motion along. Open CASCADE's algorithms compose a location at every read of a located
// item's geometry; a copy in place is read as its own primitives are. Surfaces and 3D curves are
// moved (analytic ones in closed form); 2D curves stay shared, since a rigid motion keeps every
// parametrisation.

#include "hostapi/kernel/occt/OcctAddressMap.h"

#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_TShape.hxx>
#include <gp_Trsf.hxx>

#include <vector>

namespace OcctBridge {

class PlacedCopy {
public:
    // False, with nothing made, when the copy could not keep the shape exact: a motion that scales
    // or mirrors, located items, or item data other than points, curves, 2D curves and surfaces.
    // Each call makes a new copy; the one before stays with those who hold it. The tables of what
    // was copied keep their room from copy to copy, so copies of one shape allocate none.
    bool Make(const TopoDS_Shape& shape, const gp_Trsf& motion);

    const TopoDS_Shape& Shape() const { return shape_; }
    // The copy of an item of the shape, with the item's orientation.
    TopoDS_Shape Copied(const TopoDS_Shape& item) const;

    // Moves a shape that nothing else holds where it lies: each of its surfaces, 3D curves and
    // points once, however many items share it, and no item made anew. items are all the faces,
    // edges and vertices of the shape. False, with nothing moved, where a copy would refuse; a
    // failure of Open CASCADE's on the way leaves the shape moved in part.
    static bool MoveInPlace(const TopoDS_Shape& shape, const std::vector<const TopoDS_Shape*>& items,
                            const gp_Trsf& motion);

private:
    Handle(TopoDS_TShape) Copy(const TopoDS_Shape& item);
    Handle(TopoDS_TShape) Vertex(const TopoDS_Shape& vertex);
    Handle(TopoDS_TShape) Edge(const TopoDS_Shape& edge);
    Handle(TopoDS_TShape) Face(const TopoDS_Shape& face);
    Handle(Geom_Surface) Moved(const Handle(Geom_Surface) & surface);
    Handle(Geom_Curve) Moved(const Handle(Geom_Curve) & curve);

    gp_Trsf motion_;
    TopoDS_Shape shape_;
    // The copy of each original, by the original's address.
    AddressMap<Handle(TopoDS_TShape)> items_;
    AddressMap<Handle(Geom_Surface)> surfaces_;
    AddressMap<Handle(Geom_Curve)> curves_;
};

} // namespace OcctBridge
