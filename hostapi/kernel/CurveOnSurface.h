#pragma once

// Curves carried between space and the parameter plane of a surface, for the exchange readers.
//
// GetPlanarImage: the curve in a placement's plane, (x, y) of its local coordinates, z dropped,
//   with the curve's own parameter. Exact for segments, conics (an arc of the plane whose axes
//   are the images of the conic's), trimmed conics, NURBS and plane curves (the map is affine:
//   offsets stay exact when it keeps shapes, see MbOffsetCurve.h); any other curve
//   is interpolated through its images.
// CurveOntoSurface: a space curve lying on a surface as a 2D curve in the surface's parameters,
//   with the space curve's parameter. Planes exactly (the planar image in the plane's frame);
//   other surfaces at samples laid through by an interpolating spline, refined until the surface
//   point of the 2D curve keeps within the tolerance of the curve between samples. Each sample is
//   found by Newton steps from where the samples before lead, from its neighbour or from the
//   spline's guess, and by the surface's own global projection only where those do not reach the
//   surface; the refinement stops at a few
//   thousand samples, or at a few times the first round's on a curve of many pieces.
//   Closed directions are unwrapped so the 2D curve is continuous; at a pole the parameter along
//   the pole is taken from the neighbouring samples. The refinement starts from pieceSamples
//   samples on each piece of the curve: one keeps the pieces of a curve that is known to lie on
//   the surface (its 2D curve then has as many spans as it). start, where given, is where the curve's
//   start lies in the surface's parameters as a neighbour tells (the end of another 2D curve
//   through that point): the first sample is looked for from there before the whole surface is
//   searched. Null when the curve does not project, or stands farther than reach off the surface at a sample
//   (no 2D curve can then keep to it). On a closed direction that does not repeat, a sample whose
//   point lies within the larger of the tolerance and seam of the seam's is taken as on it: the
//   faces of a stitched edge meet only within what they were stitched with.
// CurveAlongImage: a 2D curve that a file gives for a space curve on a surface, at the space
//   curve's parameter: the 2D curve's own image, cut at the points nearest the space curve's
//   samples and each piece run linearly between its samples' parameters, so the image keeps its
//   shape and only its pace changes. Only the cuts the pace needs are made, and those at the
//   curve's breaks: a run over several samples stays one piece where it puts each of them no
//   farther from the curve's point than the farthest sample lies from the image.
//   Each sample's place is followed on from the one before (on a
//   surface folded near itself the nearest place of the whole image may lie on another fold); the
//   whole image is searched only where those steps do not reach the curve, and at every sample of
//   an image whose ends meet on the surface for a curve not taken as closed. Null when a sample
//   lies farther than the tolerance from the image across the surface (how far the space curve
//   stands off the surface along its normal is its own distance from the surface), or the image
//   runs back against the curve. A closed curve (closed true) starts and ends at one point, which
//   its image reaches at both its ends: its first sample takes the earlier of two places alike,
//   and a sample whose nearest place lies behind the last one's looks on from that one. whole: the
//   image's ends are taken for the curve's, the image kept to its ends, where the curve stands off
//   the surface so that its ends' nearest places on the image fall short of them.

#include "hostapi/kernel/MbCurve.h"
#include "hostapi/kernel/MbCurve3D.h"
#include "hostapi/kernel/MbNurbs.h"
#include "hostapi/kernel/MbSurface.h"

#include <cmath>

// True where (u, v) lies on a range edge of the surface that collapses to a point, within that
// share of the range (a file's parameters reach a pole only to the digits they are printed with).
bool IsPoleAt(const MbSurface& surface, double u, double v, double share = 1e-9);
// The periods by which the surface's points repeat along u and v (0: none): those of its closed
// directions, and a whole turn for the angles of a cylinder, cone, sphere or torus, and for the
// angle about the spine of a pipe or a circular blend, whatever part of a turn the surface spans,
// since a projection lands anywhere in the turn.
void RepeatPeriods(const MbSurface& surface, double& uPeriod, double& vPeriod);
MbCurve* GetPlanarImage(const MbCurve3D& curve, const MbPlacement3D& placement);
MbCurve* CurveOntoSurface(const MbSurface& surface, const MbCurve3D& curve, double tolerance,
                          int pieceSamples = 4, const MbCartPoint* start = nullptr, double reach = HUGE_VAL,
                          double seam = 0.0);
MbNurbs* CurveAlongImage(const MbSurface& surface, const MbNurbs& image, const MbCurve3D& curve,
                         double tolerance, bool closed = false, bool whole = false);
// Shifts a 2D curve's parameter by whole periods of the space curve's (a closed curve's, or its
// basis's where it is trimmed from a periodic one) so that its range covers the space curve's: a
// file gives a curve on a surface in any turn of a circle's angle. False, and the curve unchanged,
// where no shift covers it; true without a shift where it covers it already.
bool IntoTurnOf(MbNurbs& onSurface, const MbCurve3D& curve);
// Whether a 2D curve on the surface runs along the space curve at the same parameters, within gap
// (the 2D curve's range covering the space curve's).
bool RunsAlong(const MbCurve& onSurface, const MbSurface& surface, const MbCurve3D& curve, double gap);
