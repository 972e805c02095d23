#pragma once

// Sampling of curves for interpolation, and curves carried into a surface's parameter plane.
//
// CrtIntrpltnPr: points and parameters of a curve for an interpolation of the given degree: at
//   least degree + 1 intervals, each turning the tangent by no more than a tenth of a right
//   angle and keeping the chord's midpoint within tolerance-scaled bounds; closed answers
//   whether the curve is closed.
// CreateStepParams: the sorted union of several parameter lists, values closer than
//   Math3D::paramEpsilon (relative to the whole span) taken once; false when nothing is left.
// SetLimitParam: maps a parameter list linearly so that its first and last values are t1, t2.
// SynchronizeParam: gives a 2D curve the range [t1, t2]: a NURBS curve is reparametrised, any other
//   curve is replaced by its NURBS form (the old one is freed when nothing holds it).
// ProjectCurveOnSurface: the curve's image in the surface's parameter plane as a 2D NURBS with the
//   curve's parameter, made continuous across the seams of closed directions and not held within
//   the surface's range elsewhere, a pole at either end on the line of its neighbouring point; null
//   when the curve cannot be sampled.
// ParameterCurveThrough: the 2D NURBS through points of the surface's parameters at the given
//   parameters, made continuous and kept off poles the same way (the points are changed so).
// AtPoleOf: whether a point of the surface's parameters lies on a pole at an end of its u range
//   (inU) or of its v range, where the other parameter is free.

#include "hostapi/kernel/MbCurve.h"
#include "hostapi/kernel/MbCurve3D.h"
#include "hostapi/kernel/MbNurbs.h"
#include "hostapi/kernel/MbSurface.h"
#include "shared/containers/PArray.h"
#include "shared/containers/SArray.h"

bool CrtIntrpltnPr(int degree, double tolerance, const MbCurve3D& curve, SArray<MbCartPoint3D>& points,
                   SArray<double>& params, bool& closed);
bool CreateStepParams(const RPArray<SArray<double>>& lists, SArray<double>& merged);
void SetLimitParam(SArray<double>& params, double t1, double t2);
void SynchronizeParam(double t1, double t2, MbCurve*& curve);
bool AtPoleOf(const MbSurface& surface, const MbCartPoint& uv, bool inU);
MbCurve* ProjectCurveOnSurface(const MbSurface& surface, const MbCurve3D& curve);
MbNurbs* ParameterCurveThrough(const MbSurface& surface, SArray<MbCartPoint>& pts,
                               const SArray<double>& params);
