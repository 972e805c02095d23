#pragma once
// Placements and holders the kernel's tests share.

#include "hostapi/kernel/Math3D.h"
#include "hostapi/kernel/MbMatrix3D.h"
#include "hostapi/kernel/MbSolid.h"

namespace {

constexpr double kPi = Math::PI;

// A frame at no special place or angle, right-handed unless asked otherwise.
inline MbPlacement3D Tilted(bool left = false) {
    return MbPlacement3D(MbCartPoint3D(1, -2, 3), MbVector3D(1, 1, 1), MbVector3D(1, -1, 0), left);
}

const MbPlacement3D kAt(MbCartPoint3D(1, 2, 3), MbVector3D(1, 1, 0), MbVector3D(0, 0, 1));

// Holds a solid for the length of a test.
struct Held {
    explicit Held(MbSolid* s) : solid(s) { solid->AddRef(); }
    ~Held() { solid->Release(); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    MbSolid* solid;
};

} // namespace
