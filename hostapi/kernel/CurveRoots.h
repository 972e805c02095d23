#pragma once

// Steps, roots and axis crossings along curves.
//
// SagStep: the parameter step from t after which the chord leaves the curve by at most sag, from
//   the radius of curvature R and the speed |C'| at t: 2 R acos(1 - sag / R) / |C'| (the whole
//   range where the curve is straight), never below minStep (nor for a sag of zero), so a scan
//   always moves on.
// NormalDerivative: the derivative of a surface's unit normal along u (alongU) or v.
// NewtonRoot: Newton steps t -= f / f' from t, at most maxIterations of them, kept within
//   [low, high]; true when a step fell below Math3D::constParamEpsilon.
// ScanRoots: the roots of f over [t1, t2]: a scan in steps given by step(t) (the last point is t2,
//   taken as soon as the next point would pass t2 minus 0.3 times the step there) that starts a
//   Newton iteration wherever one Newton step is shorter than the scan step or f changes its sign;
//   every root found once, increasing. At most maxScanPoints points are visited.
// AxisRoots: the parameters in [t1, t2] where the curve F, moved by distance along the unit normals
//   of a surface of revolution over it (normals at (t, 0); none for distance 0), passes through
//   the axis: roots of g = W . F' with W = F + d N - P0 - A (A . (F + d N - P0)), kept where |W|
//   is below tolerance.

#include "hostapi/kernel/MbCurve3D.h"
#include "hostapi/kernel/MbSurface.h"

#include <functional>
#include <vector>

double SagStep(const MbCurve3D& curve, double t, double sag, double minStep);

MbVector3D NormalDerivative(const MbSurface& surface, double u, double v, bool alongU);

// The value and the derivative of a function at t; false where it cannot be evaluated.
using RootFunction = std::function<bool(double t, double& f, double& df)>;

bool NewtonRoot(const RootFunction& fn, double& t, double low, double high, int maxIterations);

inline constexpr int maxScanPoints = 100000;

std::vector<double> ScanRoots(const RootFunction& fn, double t1, double t2, const std::function<double(double)>& step,
                              int maxIterations);

std::vector<double> AxisRoots(const MbCurve3D& profile, const MbAxis3D& axis, double t1, double t2,
                              double distance = 0.0, const MbSurface* normals = nullptr,
                              double tolerance = Math3D::lengthEpsilon);
