#pragma once

// The unit the host hands over: a solid with its placement. The placement's element (3, 3) is the
// lump's scale. Lumps live in SArray<MbLump> and are copied bytewise, so a lump takes no reference
// by itself: whoever stores a solid in a lump raises its count for that lump and releases it when
// the lump goes.

#include "hostapi/kernel/MbMatrix3D.h"

#include <cstring>

class MbSolid;

struct MbLump {
    const void* component = nullptr; // the host's component the solid stands for, or null
    MbSolid* solid = nullptr;
    MbMatrix3D placement;

    MbLump() = default;
    MbLump(const void* comp, MbSolid* s, const MbMatrix3D& m) : component(comp), solid(s), placement(m) {}
};

// Bytewise equality for the value arrays (the members leave no padding).
inline bool SameBytes(const MbLump& a, const MbLump& b) {
    return std::memcmp(&a, &b, sizeof(MbLump)) == 0;
}
