#pragma once

#include "hostapi/kernel/MbCurve3D.h"
#include "shared/containers/SArray.h"

#include <cstdint>
#include <initializer_list>

class MbCurve;
class MbNurbs3D;
class MbPlacement3D;
class STEPConverter;
class STEPCurve;
class STEPItem;

// Export: the numbered curve entity for a kernel curve (a LINE, a CIRCLE or a B-spline); null when
// there is none. Its attributes are filled when the export driver reaches it. A trimmed curve is
// written as its basis; reversed is toggled when the trimmed curve runs against it.
STEPCurve* CreateSTEPCurve(STEPConverter& converter, MbCurve3D* curve, bool* reversed = nullptr);
// Import: the offset of a 2D curve by d to the left of its tangent, at the basis' parameter: exact
// for a line and a circle, fitted otherwise as the offsets of space are (joined by arcs about the
// corners of a basis that has them); null where it does not fit.
MbCurve* OffsetCurve2D(const MbCurve& basis, double d);
// Import: a HYPERBOLA or PARABOLA has no ends: the edges that use one bound it. The piece of the
// curve entity (one of them, or a surface curve over one) from the point of it nearest to first
// to the one nearest to second, as an exact NURBS curve; null for any other curve.
MbCurve3D* OpenConicPiece(STEPConverter& converter, STEPItem& curve, const MbCartPoint3D& first,
                          const MbCartPoint3D& second);
// Import: the same open conic across every point of the file along its axis, and as far again on
// each side (a circle of the file reaches no further from its centre than that): the curve a surface
// is swept from, where its faces may lie anywhere along it. Null for any other curve.
MbCurve3D* OpenConicAcross(STEPConverter& converter, STEPItem& curve);
// Export: the B-spline a curve goes out as (on [0, 1]); null when it has none.
MbNurbs3D* WrittenSplineCurve(const MbCurve3D& curve);
// Export: the B-spline a curve entity made by CreateSTEPCurve goes out as, made once and kept in
// it; null for a line or conic, and for a curve that has no B-spline form.
MbNurbs3D* WrittenSplineOf(STEPCurve& item);
// Export: whether the curve entity can be written: a line or conic, or a curve with a B-spline form.
bool CurveWritable(STEPCurve& item);

// Import: a DIRECTION as a unit vector: the schema normalises a direction of any length. Its first
// count values (2 or 3; a plane's third component 0), where it has exactly that many or, unless
// exact, more. False where the item is missing, has fewer values or one not finite, or has no
// length; a direction of no length is logged with its number.
bool UnitDirection(STEPConverter& converter, STEPItem* direction, uint32_t count, bool exact,
                   MbVector3D& unit);
// Import: the placement of an AXIS2_PLACEMENT_3D, its origin unscaled, its axes unit and
// perpendicular; false, the placement untouched, when it cannot be read.
bool ReadAxis2Placement3D(MbPlacement3D& placement, STEPConverter& converter, int32_t number);
// Export: a new numbered AXIS2_PLACEMENT_3D of the placement; its number goes to number.
bool AddAxis2Placement3D(const MbPlacement3D& placement, STEPConverter& converter, int32_t& number);

// Import: the knot vector of a B-spline direction of degree d over n control points, from the
// item's multiplicities and knots, or from its uniform, quasi-uniform or Bezier kind; false when
// the item gives none.
bool SplineKnots(STEPItem& item, const SArray<int>* multiplicities, const SArray<double>* knots, int d, int n,
                 int uniformType, int quasiUniformType, int bezierType, SArray<double>& result);
// Whether a knot vector fits n control points of degree d: non-decreasing finite values, n + d + 1
// of them, more points than the degree.
bool SplineKnotsFit(const SArray<double>& knots, int d, int n);
// Import: the knots of one period of a periodic direction of degree d over n control points, n + 1
// of them, carried on by the period at both ends, d knots each: the knots of the open form whose
// control points repeat the first d at the end.
void WrapPeriodicKnots(SArray<double>& knots, int d, int n);
// Whether a control point with its weight repeats another: the closed form of a periodic net
// leaves out the points that its open form repeats, and only those.
bool RepeatsPoint(const MbCartPoint3D& p, double wp, const MbCartPoint3D& q, double wq);
// Whether every weight is finite and positive.
bool SplineWeightsFit(const SArray<double>& weights);

// Export: the knot vector as the lengths of its runs of equal knots and one knot per run.
void SplitKnots(const SArray<double>& vector, SArray<int>& multiplicities, SArray<double>& knots);
// Export: the item is written as a complex instance of these new components, in this order.
void WriteAsComplex(STEPItem& item, std::initializer_list<STEPItem*> components);
