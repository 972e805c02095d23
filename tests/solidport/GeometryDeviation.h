#pragma once

// How far one curve or surface strays from another: the largest distance from points spread over
// the first one's range to their projections on the second.

#include "hostapi/kernel/MbCurve3D.h"
#include "hostapi/kernel/MbSurface.h"

#include <algorithm>

inline double Deviation(const MbSurface& from, const MbSurface& to, int steps = 8) {
    double worst = 0;
    for (int i = 0; i <= steps; ++i)
        for (int j = 0; j <= steps; ++j) {
            const double u = from.GetUMin() + (from.GetUMax() - from.GetUMin()) * i / steps;
            const double v = from.GetVMin() + (from.GetVMax() - from.GetVMin()) * j / steps;
            MbCartPoint3D p, q;
            from.PointOn(u, v, p);
            double s = 0, t = 0;
            to.NearPointProjection(p, s, t, true);
            to.PointOn(s, t, q);
            worst = std::max(worst, p.DistanceToPoint(q));
        }
    return worst;
}

inline double Deviation(const MbCurve3D& from, const MbCurve3D& to, int steps = 40) {
    double worst = 0;
    for (int i = 0; i <= steps; ++i) {
        MbCartPoint3D p, q;
        from.PointOn(from.GetTMin() + (from.GetTMax() - from.GetTMin()) * i / steps, p);
        double t = to.GetTMin();
        to.NearPointProjection(p, t, true);
        to.PointOn(t, q);
        worst = std::max(worst, p.DistanceToPoint(q));
    }
    return worst;
}
