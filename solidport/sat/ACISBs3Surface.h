#pragma once

#include <cstdint>

class ACISConverter;
class ACISSurfaceType;
class MbSplineSurface;

// The bs3_surface field: the text form of a (possibly rational) B-spline surface that carries
// every free-form surface of a SAT file.

// Reads the field into a new surface (the caller keeps it). Null with the stream still good: the
// file holds no surface; null with the stream failed: a read error or a cancel.
MbSplineSurface* ReadBs3Surface(ACISConverter& converter);

// Writes the record's kernel surface over its face's parameter region, reparametrised onto the
// record's SAT ranges; the record's parameter mapping becomes the map from the face's kernel
// parameters to the SAT ones. "nullbs" when there is no surface or no NURBS form of it.
void WriteBs3Surface(ACISConverter& converter, ACISSurfaceType& record);

// Writes a NURBS surface as it stands. uPeriodic and vPeriodic tell a closed direction of the
// surface it stands for from one that only closes in this piece.
void WriteBs3Surface(ACISConverter& converter, const MbSplineSurface& nurbs, bool uPeriodic, bool vPeriodic);
