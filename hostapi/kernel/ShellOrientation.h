#pragma once

// Faces of a stitched shell turned so that they agree: files that give faces without a side
// (IGES trimmed surfaces) leave each face on its surface's normal side.

#include "hostapi/kernel/MbSolid.h"

#include <optional>
#include <vector>

// Turns faces over so that every edge shared by two faces is run one way by each; every
// edge-connected part that is closed is then turned outward (a positive volume). Returns the
// number of faces turned.
std::size_t OrientFaces(MbSolid& solid);

// Turns the closed edge-connected parts of a solid's shell, each as a whole, so that the one
// bounding the largest volume points outward and every other (a cavity) inward, as a file's
// faces may all point the wrong way. Returns the number of parts turned.
std::size_t OrientShells(MbSolid& solid);

// Whether a solid whose shell is one closed edge-connected part points into the volume it bounds,
// told by its faces without integrating the volume; empty where they do not tell it surely, or
// the shell is open or of several parts.
std::optional<bool> SolidPointsInward(const MbSolid& solid);

// Bodies made of one closed shell each (faces outward) that lie inside another's become its
// cavities: their faces turned inward and moved into its shell, and their place in the list set to
// null. A body inside a cavity stays one of its own; open shells are left alone.
void GatherCavities(std::vector<MbRef<MbSolid>>& bodies);
