#pragma once

// The signed area of a polygon in the plane.

#include "hostapi/kernel/MbCartPoint.h"

#include <vector>

// The area of the polygon through the points in turn, closed from the last back to the first:
// positive when it runs anticlockwise. Readers and writers tell a face's outer loop and its loops'
// running sense by it, each from points of its own sampling.
inline double PolygonArea(const std::vector<MbCartPoint>& points) {
    double twice = 0.0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const MbCartPoint& a = points[i];
        const MbCartPoint& b = points[(i + 1) % points.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return 0.5 * twice;
}
