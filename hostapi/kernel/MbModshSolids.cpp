#include "hostapi/kernel/MbModshSolids.h"

void MbModshSolids::InitBreak(SArray<MbLump>& lumps) {
    for (uint32_t i = 0; i < lumps.count; ++i)
        if (lumps[i].solid && !solids_.count(lumps[i].solid)) Break(*lumps[i].solid);
}

void MbModshSolids::InitBound(SArray<MbLump>& lumps) {
    for (uint32_t i = 0; i < lumps.count; ++i)
        if (lumps[i].solid) Bound(*lumps[i].solid);
}

void MbModshSolids::Break(MbSolid& solid) {
    solids_.insert(&solid);
    for (std::size_t i = 0; i < solid.GetFacesCount(); ++i) {
        MbFace& face = *solid.GetFace(i);
        if (!IsBreakFace(face)) continue;
        MbSurface& surface = face.GetSurface();
        auto [it, added] = surfaceOwners_.emplace(&surface, &solid);
        if (!added && it->second != &solid) face.ChangeCarrier(surface, *surface.Duplicate());
    }
}

void MbModshSolids::Bound(MbSolid& solid) {
    solids_.insert(&solid);
}

bool MbModshSolids::IsBreakFace(const MbFace&) const {
    return false;
}
bool ACISModshSolids::IsBreakFace(const MbFace&) const {
    return true;
}
bool IGESModshSolids::IsBreakFace(const MbFace&) const {
    return true;
}
