#pragma once

// The chart of an intersection curve: the points where the curve is sampled (they lie on both
// surfaces), and the curve rebuilt from them.
//
// CreateIntersectionChart: samples the curve so that no chord leaves it by more than a hundredth
//   of the tolerance and no step turns the tangent by more than a tenth of a radian, each step at
//   least a ten-thousandth of the range. An end where the two surfaces touch (their normals
//   parallel) is special: the Newton steps that bring points onto both surfaces break down there,
//   so the chart begins (or ends) a step inside and the end point is given apart. The errors are
//   those of the chart as made: the largest distance of the curve from a chord and the largest
//   turn of the tangent over a step. A closed curve is charted without repeating its first point;
//   its parameters end with the one where it closes, one more than its points.
// RebuildIntersection: the curve through the chart's points, point i at parameter base + scale i,
//   with the special points (of limits of type 'T') added before the first and after the last
//   point, and a closed chart (its last point its first) made closed, then brought onto both
//   surfaces within the tolerance where that moves it no further than the chordal error; its 2D
//   curves are the space curve's inversions on the two surfaces. Null with fewer than two points,
//   a scale of zero, or a surface the curve does not invert on.

#include "hostapi/kernel/MbSurface.h"
#include "hostapi/kernel/MbSurfaceIntersectionCurve.h"
#include "shared/containers/SArray.h"

struct IntersectionChart {
    SArray<MbCartPoint3D> points;
    SArray<double> params;
    double chordalError = 0.0;
    double angularError = 0.0;
    bool closed = false;
    bool startSpecial = false;
    bool endSpecial = false;
    MbCartPoint3D startPoint;
    MbCartPoint3D endPoint;
};

bool CreateIntersectionChart(const MbSurface& surface1, const MbSurface& surface2, const MbCurve3D& curve,
                             double tolerance, IntersectionChart& chart);

// The points are in the kernel's units, as are base, scale, the chordal error and the tolerance; a
// special point may be null.
MbSurfaceIntersectionCurve* RebuildIntersection(const MbSurface& surface1, const MbSurface& surface2,
                                                const SArray<MbCartPoint3D>& points, double base,
                                                double scale, const MbCartPoint3D* startSpecial,
                                                const MbCartPoint3D* endSpecial, double chordalError,
                                                double tolerance);
