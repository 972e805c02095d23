#pragma once

#include "solidport/frame/PseudoObj.h"
#include "solidport/sat/ACISBs3Curve.h"

#include <cstdint>

class ACISConverter;
class ACISSpline;

// Base of the records a spline surface keeps its geometry in: the owner is the spline record
// that holds this one (not owned).
class ACISSplineType : public PseudoObj {
public:
    explicit ACISSplineType(ACISSpline* owner_) : owner(owner_) {}

    ACISSpline* owner;
};

// Data every spline-surface subtype carries: how the surface is approximated (a full B-spline
// surface, a summary or nothing), the fit tolerance, the parameter ranges, closure and
// singularity in both directions, and six discontinuity arrays. The full form gives the owner its
// kernel surface on import.
class ACISSplSur : public ACISSplineType {
public:
    // Closure codes: 0 open, 1 closed, 2 periodic; singularity codes: 0 none, 1 low, 2 high, 3 both.
    explicit ACISSplSur(ACISSpline* owner);

    // The whole block; the full form stores the surface read as the owner's kernel surface.
    void Read(ACISConverter& converter);
    // The u and v ranges as two interval fields; whether an end was finite is not kept.
    void ReadRanges(ACISConverter& converter);
    // From version 300: the six discontinuity arrays.
    void ReadDiscontinuities(ACISConverter& converter);

    // The three written forms; each ends with the discontinuity arrays from version 300.
    void WriteFull(ACISConverter& converter);
    void WriteSummary(ACISConverter& converter);
    void WriteNone(ACISConverter& converter);
    void WriteDiscontinuities(ACISConverter& converter);
    // The four ends of the ranges, each as a finite interval end.
    void WriteRanges(ACISConverter& converter);

    ACISArDouble summary1;
    ACISArDouble summary2;
    ACISArDouble discontinuities[6];
    double fitTolerance;
    // Empty (low above high) until read or set.
    double uRange[2];
    double vRange[2];
    std::int32_t uClosure;
    std::int32_t vClosure;
    std::int32_t uSingularity;
    std::int32_t vSingularity;

protected:
    // The upper-case closure and singularity words, then a line break.
    void WriteShape(ACISConverter& converter);
};
