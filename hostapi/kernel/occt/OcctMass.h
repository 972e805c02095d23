#pragma once

// Volume and area of an Open CASCADE shape, integrated to a bound.

#include <TopoDS_Shape.hxx>

namespace OcctBridge {

// The volume bounded by the shape's closed shells and, unless area is null, the area of all its faces.
void ShapeMass(const TopoDS_Shape& shape, double& volume, double* area);

} // namespace OcctBridge
