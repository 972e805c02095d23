#pragma once

#include "solidport/sat/ACISSplSur.h"

class MbSurface;

// The subtype keyword in the converter's token and that subtype's fields: a new record owned by
// the owner, or null when no class reads the keyword. Spline records nested inside subtypes
// deeper than a fixed limit fail the stream.
ACISSplSur* ReadSplineSubtype(ACISConverter& converter, ACISSpline& owner);

// Export: the subtype for the owner's kernel surface: a revolution surface as "rotsur" and an
// extrusion or expansion surface as "sumsur" unless the face covers their closed ranges, every
// other surface as "exactsur".
ACISSplSur* MakeSplineSubtype(ACISSpline& owner);

// The face surface uses the whole closed range of the kernel surface in u (in v).
bool CoversFullU(const MbSurface& face, const MbSurface& kernel);
bool CoversFullV(const MbSurface& face, const MbSurface& kernel);
