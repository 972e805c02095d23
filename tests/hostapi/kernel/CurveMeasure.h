#pragma once

// Lengths and areas of curves of the plane measured from their points alone: chord sums on 4096
// and 8192 steps, extrapolated (exact to the second order whatever the curve's knots), and the
// shoelace sum over points along a closed contour.

#include "hostapi/kernel/MbContour.h"
#include "shared/containers/PArray.h"

#include <cmath>

template <class Curve> double Chords(const Curve& c, int n) {
    double sum = 0;
    MbCartPoint p, q;
    c.PointOn(c.GetTMin(), p);
    for (int i = 1; i <= n; ++i, p = q) {
        c.PointOn(c.GetTMin() + (c.GetTMax() - c.GetTMin()) * i / n, q);
        sum += p.DistanceToPoint(q);
    }
    return sum;
}

inline double Length(const MbCurve& c) {
    const double coarse = Chords(c, 4096), fine = Chords(c, 8192);
    return fine + (fine - coarse) / 3;
}

// Total length of a piece list; count grows by its pieces.
inline double Length(const PArray<MbCurve>* list, int& count) {
    double sum = 0;
    if (list)
        for (uint32_t i = 0; i < list->count; ++i, ++count) sum += Length(*(*list)[i]);
    return sum;
}

inline double Area(const MbContour& c) {
    double sum = 0;
    const int n = 4000;
    MbCartPoint p, q;
    c.PointOn(c.GetTMin(), p);
    for (int i = 1; i <= n; ++i, p = q) {
        c.PointOn(c.GetTMin() + (c.GetTMax() - c.GetTMin()) * i / n, q);
        sum += p.x * q.y - q.x * p.y;
    }
    return std::fabs(sum) / 2;
}
