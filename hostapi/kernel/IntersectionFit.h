#pragma once

// The curve where two surfaces meet, fitted exactly from an approximation of it: points of the
// approximation are brought onto both surfaces (Newton steps on the two tangent planes) and a
// cubic B-spline is laid through them at the approximation's own parameters, closed where it is.
// The points are doubled on each piece of the approximation until the curve keeps within the
// tolerance of both surfaces halfway between them, so that it has no more spans than it needs.

#include "hostapi/kernel/MbNurbs.h"
#include "hostapi/kernel/MbNurbs3D.h"
#include "hostapi/kernel/MbSurface.h"

#include <cmath>

// Null where a point does not come onto both surfaces within the tolerance, or only further than
// reach from the approximation; the closest fit when none keeps within the tolerance. With
// keepEnds an open curve's ends stay where the approximation has them (at its edge's vertices).
// Where onSurface1 and onSurface2 are given they receive the fit's 2D curves on the two surfaces,
// through the feet of its points at the same parameters (null, and no fit, where one cannot be made).
MbNurbs3D* FitToIntersection(const MbCurve3D& approximation, const MbSurface& surface1,
                             const MbSurface& surface2, double tolerance, double reach = HUGE_VAL,
                             bool keepEnds = false, MbNurbs** onSurface1 = nullptr,
                             MbNurbs** onSurface2 = nullptr);
