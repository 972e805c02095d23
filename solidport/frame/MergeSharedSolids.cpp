#include "solidport/frame/GConverter.h"

#include "hostapi/kernel/Math3D.h"
#include "hostapi/kernel/MbFace.h"
#include "hostapi/kernel/MbFaceShell.h"
#include "hostapi/kernel/MbLump.h"
#include "hostapi/kernel/MbSolid.h"
#include "hostapi/kernel/MbSurface.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace {

// One lump of the caller's list, ordered by its solid's address and then by its scale; lumps
// that tie keep the order of the list.
struct SortLumpObj {
    MbLump* lump;
};

bool LumpBefore(const SortLumpObj& a, const SortLumpObj& b) {
    const auto sa = reinterpret_cast<std::uintptr_t>(a.lump->solid);
    const auto sb = reinterpret_cast<std::uintptr_t>(b.lump->solid);
    if (sa != sb) return sa < sb;
    return a.lump->placement.GetScale() < b.lump->placement.GetScale();
}

// Faces of different solids stop sharing a carrier surface; the solid met first (the lowest
// address) keeps its surfaces.
void SeparateSharedSurfaces(const std::vector<std::vector<SortLumpObj>>& groups) {
    std::map<const MbSurface*, const MbSolid*> owners;
    for (const auto& group : groups) {
        const MbSolid* solid = group.front().lump->solid;
        for (std::size_t i = 0; i < solid->GetFacesCount(); ++i) {
            MbFace* face = solid->GetFace(i);
            if (!face) continue;
            MbSurface& carrier = face->GetSurface();
            const auto [at, added] = owners.emplace(&carrier, solid);
            if (added || at->second == solid) continue;
            MbSurface* copy = carrier.Duplicate();
            if (!face->ChangeCarrier(carrier, *copy)) copy->Release();
        }
    }
}

// The first lump's scale goes into the solid; a lump at another scale gets a duplicate at its own
// scale, made from the solid as it was placed. Every placement ends with scale 1.
void ApplyScales(std::vector<SortLumpObj>& group) {
    MbSolid* solid = group.front().lump->solid;
    const double s0 = group.front().lump->placement.GetScale();
    group.front().lump->placement.SetScale(1.0);
    for (std::size_t i = 1; i < group.size(); ++i) {
        MbLump& lump = *group[i].lump;
        const double s = lump.placement.GetScale();
        lump.placement.SetScale(1.0);
        if (!(std::fabs(s0 - s) >= Math3D::lengthEpsilon)) continue;
        MbSolid* copy = solid->Duplicate();
        copy->Scale(s, s, s);
        ReleaseItem(lump.solid);
        lump = MbLump(nullptr, AddRefItem(copy), lump.placement);
    }
    if (std::fabs(s0 - 1.0) > Math3D::lengthEpsilon) solid->Scale(s0, s0, s0);
}

} // namespace

void GConverter::MergeSharedSolids() {
    std::vector<SortLumpObj> sorted;
    sorted.reserve(lumps->count);
    for (std::uint32_t i = 0; i < lumps->count; ++i)
        if ((*lumps)[i].solid) sorted.push_back({&(*lumps)[i]});
    std::stable_sort(sorted.begin(), sorted.end(), LumpBefore);

    std::vector<std::vector<SortLumpObj>> groups;
    for (const SortLumpObj& entry : sorted) {
        if (groups.empty() || groups.back().front().lump->solid != entry.lump->solid) groups.emplace_back();
        groups.back().push_back(entry);
    }
    if (lumps->count > 1) SeparateSharedSurfaces(groups);
    for (auto& group : groups) ApplyScales(group);
}
