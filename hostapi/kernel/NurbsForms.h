#pragma once

// NURBS forms of curves and surfaces over a range.
//
// Exact forms: lines and segments (degree 1); circles, arcs and ellipses (rational quadratic, one
// piece per quarter turn or less; the form's parameter is the angle at the piece ends, between
// them the rational parametrisation runs slightly off the angle, the points staying on the conic);
// NURBS pieces; trimmed and reparametrised curves through their basis; intersection curves
// through their space curve; curves on planes and plane curves; offsets of 2D lines and circles.
// Surfaces: planes, cylinders, cones, spheres and tori (tensor products of those arcs and lines), spline
// pieces, revolutions and sum surfaces of curves with exact forms, offsets of planes, cylinders,
// spheres and tori (the analytic surfaces they are).
// Everything else, unless exactOnly, is approximated by interpolating cubic splines refined until
// the form keeps within kNurbsApproximationTolerance of the geometry between its samples; a form
// that does not get there gives none.

#include "hostapi/kernel/MbMatrix3D.h"
#include "hostapi/kernel/MbNurbs.h"
#include "hostapi/kernel/MbNurbs3D.h"
#include "hostapi/kernel/MbSplineSurface.h"

#include <functional>

inline constexpr double kNurbsApproximationTolerance = 1.0e-5; // mm

// The curve over [t1, t2] as a new NURBS curve (range [t1, t2]); null without a form.
MbNurbs3D* NurbsCurveOf(const MbCurve3D& curve, double t1, double t2, bool exactOnly = false);
// The whole curve, into result; false without a form. A closed curve gives the closed form.
bool NurbsCurveOf(const MbCurve3D& curve, MbNurbs3D& result, bool exactOnly = false);
MbNurbs3D* NurbsCurveOf(const MbCurve3D& curve, bool exactOnly = false);
// The whole curve's form for a STEP file, where every edge needs a curve: its NURBS form, or where
// none keeps within kNurbsApproximationTolerance (a curve on a surface whose knots crowd, or that
// bends sharply), a fit within the tolerances files hold their edges to (kNurbsLooseTolerances);
// null where not even that.
inline constexpr double kNurbsLooseTolerances[] = {1.0e-4, 1.0e-3}; // mm
MbNurbs3D* WritableNurbsCurveOf(const MbCurve3D& curve);

// Whether, at equal shares of their parameter ranges, the two curves have run equal shares of
// their lengths, to within tolerance along the longer (a curve of no length runs alike with any).
bool LengthSharesAlike(const MbCurve3D& a, const MbCurve3D& b, double tolerance);
// The curve run by its length: over [0, 1], the parameter the share of the length from the start,
// within tolerance of the curve. A curve whose parameter already runs so keeps its form; otherwise
// each piece between knots of full multiplicity (where the curve may turn) is fitted by a cubic on
// its own, so corners stay. False when a fit does not reach the tolerance.
bool NurbsByLength(const MbNurbs3D& curve, double tolerance, MbNurbs3D& result);

// The conics without ends over [t1, t2] (t1 < t2), exactly, as the exchange formats define them on
// a placement's X and Y axes: the hyperbola origin + a cosh t X + b sinh t Y (rational quadratic
// pieces of at most a unit of t, the knots at their ends the parameter) and the parabola
// origin + f (t^2 X + 2 t Y) (one quadratic piece, at the parabola's own parameter). Null for an
// empty range or one too far out.
MbNurbs3D* HyperbolaNurbs(const MbPlacement3D& placement, double a, double b, double t1, double t2);
MbNurbs3D* ParabolaNurbs(const MbPlacement3D& placement, double f, double t1, double t2);

// The 2D curve over [t1, t2] (t1 < t2, across the seam of a closed curve) into result.
bool NurbsCurveOf(const MbCurve& curve, double t1, double t2, MbNurbs& result);
MbNurbs* NurbsCurveOf(const MbCurve& curve);
// The 2D curve over [t1, t2] as an interpolating cubic that keeps the curve's own parameter, refined
// until it keeps within tolerance of the curve between its samples; false when it does not get there
// with at most mostPoints points (0: the fitter's own bound).
bool NurbsFitOf(const MbCurve& curve, double t1, double t2, double tolerance, MbNurbs& result,
                int mostPoints = 0);

// An image of a space spline in a surface's parameters, run by the spline's own parameter, that is
// far larger than the spline (fitted across the breaks in the spline's curvature, as images fitted
// in one go are, and integrations over the face then stray) fitted again between the breaks: the
// spline's knots of multiplicity above 1 bound the pieces, each fitted so that the surface's
// points (surfacePoint of the parameters) stay within gap of the spline's. Null where that strays
// or is no smaller.
MbNurbs* RefittedImage(const MbNurbs& image, const MbNurbs3D& spline,
                       const std::function<MbCartPoint3D(const MbCartPoint&)>& surfacePoint, double gap);

// The degrees a 2D curve fitted at a space curve's pace is tried at, and the most poles it may
// have at each per span of the space curve: a cubic unless a quintic takes far fewer poles (the
// image of a half circle written as one rational span, whose parameter runs far off its angle).
constexpr std::pair<int, int> kPacedFits[] = {{3, 24}, {5, 64}};

// Where the feet of a curve's points (foot of its parameter, over [s0, s1]) cross the inner knots
// of a spline surface: its parameters may turn a corner there, and a 2D curve that runs on them
// does too. None on other surfaces.
std::vector<double> KnotCrossings(const MbSurface& surface, const std::function<MbCartPoint(double)>& foot,
                                  double s0, double s1);

// A space curve's 2D curve on a surface at the curve's pace, for a file: the feet of its points
// (foot of its parameter s over [s0, s1], found near an image at that pace), fitted by LightFitOf
// on the knots of the curve's spline form (spline, null for a line or conic; as smooth there as it)
// and at corners (where the feet may turn one), as kPacedFits tries, each span within gap of the
// feet on the surface (surfacePoint of the parameters) at its samples; then checked within gap of
// them at eight points per pole of the spline. An image checked at a few points only may stray
// between them, where a spline that keeps to its surface within a file's uncertainty at its knots
// stands off it. Null where it does not fit.
MbNurbs* PacedImageOf(const std::function<MbCartPoint(double)>& foot,
                      const std::function<MbCartPoint3D(const MbCartPoint&)>& surfacePoint,
                      const MbNurbs3D* spline, double s0, double s1, const std::vector<double>& corners,
                      double gap);

// The space curve that point gives over [t1, t2], fitted as NurbsFitOf fits a 2D curve.
bool NurbsFitOf(const std::function<void(double, MbCartPoint3D&)>& point, double t1, double t2,
                double tolerance, MbNurbs3D& result);
// The 2D curve that point gives over [t1, t2] as a spline of the degree with few spans, for a
// file: a least-squares fit through its ends, its spans halved where it strays until each keeps
// within tolerance of the points between its samples. The spans start at breaks, the joins of the
// pieces the curve is made of: each a parameter and how many times its knot repeats, which the
// smoothness of the curve there asks (the degree where it may turn a corner). False past
// mostPoints poles.
bool LightFitOf(const std::function<MbCartPoint(double)>& point, double t1, double t2, double tolerance,
                std::vector<std::pair<double, int>> breaks, int degree, int mostPoints, MbNurbs& result);

// The surface over [u1, u2] x [v1, v2] as a new spline surface; null without a form.
MbSplineSurface* NurbsSurfaceOf(const MbSurface& surface, double u1, double u2, double v1, double v2,
                                bool exactOnly = false);
// The surface's form for an exchange file, where every face needs its surface: its spline form, or
// where no fit keeps within kNurbsApproximationTolerance (an offset past a knot where its basis
// turns a corner), a fit within the tolerances files hold their edges to; null where not even that.
MbSplineSurface* WritableNurbsSurfaceOf(const MbSurface& surface, double u1, double u2, double v1, double v2);
