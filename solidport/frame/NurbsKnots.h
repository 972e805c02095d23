#pragma once

#include "hostapi/kernel/MbCartPoint3D.h"
#include "shared/containers/Array2.h"
#include "shared/containers/SArray.h"

// The lengths of the runs of exactly equal consecutive knots, in order.
void KnotMultiplicities(const SArray<double>& knots, SArray<int>& multiplicities);

// Brings the knots of a closed spline of n control points, given with the points of its first
// span repeated at the end, into the unclamped periodic form: knots that repeat the period are
// appended. Returns the count of points that form keeps (n where the knots do not fit the degree).
uint32_t UnclampPeriodicKnots(int degree, SArray<double>& knots, uint32_t n);

// Brings the closed directions of a control net (u along the columns, v along the rows) into the
// unclamped periodic form in which a closed spline surface is handed to the kernel: knots that
// repeat the period are appended and the rows or columns that repeat the first ones removed.
// A direction whose sizes do not fit its degree is left as it is.
void UnclampPeriodicNurbs(Array2<MbCartPoint3D>& net, Array2<double>& weights, bool uClosed, int uDegree,
                          SArray<double>& uKnots, bool vClosed, int vDegree, SArray<double>& vKnots);
