#pragma once

// Which way a closed set of faces points, told by the kernel's own geometry rather than by
// measuring the volume it bounds.

#include "hostapi/kernel/MbFace.h"

#include <optional>
#include <vector>

// Whether closed faces that agree along their shared edges point into the volume they bound. The
// point where they reach farthest along a direction decides: the faces about it point out of the
// volume there. Only a point whose faces all say the same, clearly, counts; where no direction
// finds one the answer is empty.
std::optional<bool> FacesPointInward(const std::vector<const MbFace*>& faces);
