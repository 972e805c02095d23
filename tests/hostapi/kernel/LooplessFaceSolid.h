#pragma once

#include "hostapi/kernel/MbSolid.h"

// A file may give a full torus as one face without loops: the face covers its whole surface.
inline MbSolid* LooplessFaceSolid(MbSurface& surface) {
    auto* shell = new MbFaceShell();
    shell->AddFace(*new MbFace(surface, true));
    shell->SetClosed(true);
    return new MbSolid(shell, nullptr);
}
