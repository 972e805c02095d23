#pragma once

class ACISConverter;
class MbCurve;
class MbMatrix;
class MbNurbs;

// The bs2_curve field: a curve in the parameters of a surface, in the text form of the
// bs3_curve field with two coordinates per control point.

// Writes the curve's exact B-spline: reversed for a reversed sense, then mapped by the surface's
// parameter mapping and onto the range, each when given; "nullbs" when there is no curve or no
// exact B-spline of it. True when a curve was written.
bool WriteBs2Curve(ACISConverter& converter, const MbCurve* curve, const MbMatrix* map, const double* range,
                   bool forward);

// Reads the field into a new curve (the caller keeps it). Null with the stream still good: the
// file holds no curve; null with the stream failed: a read error, a cancel, or a B-spline the
// kernel refuses.
MbNurbs* ReadBs2Curve(ACISConverter& converter);

// The exact B-spline of a 2D curve over its whole range; null for kinds that have none.
MbNurbs* NurbsForm(const MbCurve& curve);
