#pragma once

// Volume and area of an Open CASCADE shape, integrated to a bound.

#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Pnt.hxx>

namespace OcctBridge {

// The volume bounded by the shape's closed shells and, unless area is null, the area of all its faces.
void ShapeMass(const TopoDS_Shape& shape, double& volume, double* area);

// One face's share of the volume about the point (by its orientation's sign) or its area, as
// ShapeMass takes it.
double FaceMass(const TopoDS_Face& face, const gp_Pnt& about, bool volume);

} // namespace OcctBridge
