#pragma once

#include "shared/containers/SArray.h"
#include "solidport/frame/PseudoObj.h"

#include <cstdint>

class ACISConverter;
class MbCurve3D;
class MbNurbs3D;
class MbSurface;

// The bs3_curve field: the text form of a (possibly rational) B-spline that carries every
// free-form curve of a SAT file.

// Writes the kernel curve's exact B-spline (or, with exactOnly false, its approximation where it
// has no exact one), reversed for a reversed sense and mapped onto the range when one is given;
// "nullbs" when there is no curve or no B-spline of it. True when a curve was written.
bool WriteBs3Curve(ACISConverter& converter, const MbCurve3D* curve, const double* range, bool forward,
                   bool exactOnly = true);

// Reads the field into a new curve (the caller keeps it). Null with the stream still good: the
// file holds no curve; null with the stream failed: a read error or a cancel.
MbNurbs3D* ReadBs3Curve(ACISConverter& converter);

// The exact B-spline of a kernel curve over its whole range; null for kinds that have none.
MbNurbs3D* NurbsForm(const MbCurve3D& curve);

// True as soon as a weight differs from the first by Math::LengthEps or more.
bool HasVaryingWeights(const SArray<double>& weights);

// Singularity codes of a surface's parameters by the length of the isolines at their limits: 0
// neither end, 1 the lower, 2 the upper, 3 both ends collapse to a point. A code that is not -1
// is kept.
void ProbeSurfaceDegeneracy(const MbSurface& surface, std::int32_t& uCode, std::int32_t& vCode);

// The knot list of the B-spline fields: distinct knots with their multiplicities, the end runs one
// shorter than in the clamped vector. The reader takes the number of pairs and appends the
// clamped vector to knots; it refuses a multiplicity above the degree and knots that would promise
// more control points (of pointText characters at least) than the rest of the file holds.
bool ReadKnotList(ACISConverter& converter, std::int32_t pairs, int degree, std::int64_t pointText,
                  SArray<double>& knots);
// The number of pairs, a line break, then the pairs; without withCount the pairs alone.
void WriteKnotList(ACISConverter& converter, const SArray<double>& knots, bool withCount = true);

// A counted list of reals. Read appends to the values; a count that is not a number fails the
// stream, any other count outside 1 to 999999 reads nothing.
class ACISArDouble : public PseudoObj {
public:
    ACISArDouble() : values(0, 5) {}

    void Read(ACISConverter& converter);
    // The count, each value (a line break after every tenth), and a closing line break.
    void WriteRecordData(GConverter& converter) override;

    SArray<double> values;
};
