#pragma once

// Extrusions and revolutions whose profile is a curve of a plane: the file has no plane curves,
// so an offset profile is written as the offset surface of the sweep of its basis, and a
// revolution whose axis lies in the profile's plane gives the spun surface its x_axis.

#include "hostapi/kernel/MbCartPoint3D.h"

class MbExtrusionSurface;
class MbOffsetSurface;
class MbRevolutionSurface;

// The revolution's axis lies in the plane of its plane-curve profile.
bool IsAxisInProfile(const MbRevolutionSurface& revolution);
// The unit direction from the axis to the middle of the profile, perpendicular to the axis.
MbVector3D ProfileXAxis(const MbRevolutionSurface& revolution);
// The same surface as the offset of the sweep of the profile's basis, with the sweep's own
// parameters: a new surface, or null where the profile is no offset of a plane curve on equal
// perpendicular axes (and, for a revolution, where its axis leaves the profile's plane).
MbOffsetSurface* ProfileOffsetSurface(const MbExtrusionSurface& extrusion);
MbOffsetSurface* ProfileOffsetSurface(const MbRevolutionSurface& revolution);
