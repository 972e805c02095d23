/*
 * Gives faces of different solids separate carrier surfaces and remembers what has been visited.
 * InitBreak and Break both end in BreakAll, which groups the faces by surface, picks one owning
 * solid for each surface and replaces the carrier on the faces of the others. The two member
 * tables persist between calls, so a solid handled earlier keeps its surface against later ones.
 * They must stay sorted by address, as lookups are binary searches, and they hold bare addresses
 * without taking references.
 */
#include "hostapi/kernel/MbModshSolids.h"

#include <algorithm>
#include <functional>

void MbModshSolids::InitBreak(SArray<MbLump>& lumps) {
    // The distinct solids not visited before, in the order of their first lumps.
    std::vector<std::pair<MbSolid*, std::uint32_t>> found;
    found.reserve(lumps.count);
    for (uint32_t i = 0; i < lumps.count; ++i)
        if (lumps[i].solid && !Visited(lumps[i].solid)) found.emplace_back(lumps[i].solid, i);
    // Pairs sort by solid, then by lump index, so the entry that survives unique has the solid's
    // lowest index. Lumps B, A, B give (A, 1) and (B, 0), and the second sort restores the order
    // B, A. That order decides who keeps a shared surface.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end(),
                            [](const auto& a, const auto& b) { return a.first == b.first; }),
                found.end());
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    std::vector<MbSolid*> solids;
    solids.reserve(found.size());
    for (const auto& solid : found) solids.push_back(solid.first);
    BreakAll(solids);
}

// Solids recorded here count as visited, so a later InitBreak on the same object passes over them.
// Repeated solids are dropped in AddVisited.
void MbModshSolids::InitBound(SArray<MbLump>& lumps) {
    std::vector<const MbSolid*> solids;
    solids.reserve(lumps.count);
    for (uint32_t i = 0; i < lumps.count; ++i)
        if (lumps[i].solid) solids.push_back(lumps[i].solid);
    AddVisited(std::move(solids));
}

void MbModshSolids::Break(MbSolid& solid) {
    BreakAll({&solid});
}

void MbModshSolids::Bound(MbSolid& solid) {
    AddVisited({&solid});
}

// Every face that passes the test, with its surface, is listed and the list sorted by surface:
// the first solid to use a surface (before this call, or first in the order given) keeps it, and
// the faces of other solids on it get copies, made in the order of the faces.
void MbModshSolids::BreakAll(const std::vector<MbSolid*>& solids) {
    struct Use {
        const MbSurface* surface;
        std::size_t order; // of the face among all faces listed
        std::uint32_t solid;
        MbFace* face;
    };
    std::size_t faces = 0;
    for (const MbSolid* solid : solids) faces += solid->GetFacesCount();
    std::vector<Use> uses;
    uses.reserve(faces);
    for (std::uint32_t s = 0; s < solids.size(); ++s)
        for (std::size_t i = 0; i < solids[s]->GetFacesCount(); ++i) {
            MbFace& face = *solids[s]->GetFace(i);
            // The list's size before the insertion serves as the running number of the face.
            if (IsBreakFace(face)) uses.push_back(Use{&face.GetSurface(), uses.size(), s, &face});
        }
    std::sort(uses.begin(), uses.end(), [](const Use& a, const Use& b) {
        // std::less gives a total order even for unrelated pointers. Ties go by face order, so
        // each group starts with its earliest use.
        return a.surface != b.surface ? std::less<const MbSurface*>()(a.surface, b.surface)
                                      : a.order < b.order;
    });

    std::vector<std::pair<const MbSurface*, const MbSolid*>> owners;
    // Points into uses, which must not grow or be reordered from here on.
    std::vector<const Use*> copied;
    for (std::size_t first = 0; first < uses.size();) {
        const MbSurface* surface = uses[first].surface;
        std::size_t end = first + 1;
        while (end < uses.size() && uses[end].surface == surface) ++end;
        const auto known =
            std::lower_bound(surfaceOwners_.begin(), surfaceOwners_.end(), surface,
                             [](const auto& owner, const MbSurface* key) { return owner.first < key; });
        // The earliest use in the group decides, unless an earlier call has already recorded an
        // owner for this surface.
        const MbSolid* owner = solids[uses[first].solid];
        if (known != surfaceOwners_.end() && known->first == surface)
            owner = known->second;
        else
            owners.emplace_back(surface, owner);
        for (std::size_t k = first; k < end; ++k)
            if (solids[uses[k].solid] != owner) copied.push_back(&uses[k]);
        first = end;
    }
    // The groups came in address order; sorting back makes the copies in face order, independent
    // of where the surfaces lie in memory.
    std::sort(copied.begin(), copied.end(), [](const Use* a, const Use* b) { return a->order < b->order; });
    for (const Use* use : copied) {
        MbSurface& surface = const_cast<MbSurface&>(*use->surface);
        // Duplicate is called once per face, so two faces of one solid that shared the surface get
        // separate copies.
        use->face->ChangeCarrier(surface, *surface.Duplicate());
    }

    // Kept as an index because insert may reallocate and invalidate iterators. The new owners are
    // already sorted, as the groups were walked by ascending surface, and none of their surfaces
    // is in the table yet.
    const std::size_t before = surfaceOwners_.size();
    surfaceOwners_.insert(surfaceOwners_.end(), owners.begin(), owners.end());
    std::inplace_merge(surfaceOwners_.begin(), surfaceOwners_.begin() + std::ptrdiff_t(before),
                       surfaceOwners_.end());
    AddVisited(std::vector<const MbSolid*>(solids.begin(), solids.end()));
}

bool MbModshSolids::Visited(const MbSolid* solid) const {
    return std::binary_search(solids_.begin(), solids_.end(), solid);
}

// Takes its own list to sort, then merges it into the sorted table and drops repeats: {A, C} with
// {B, C} becomes {A, B, C}.
void MbModshSolids::AddVisited(std::vector<const MbSolid*> solids) {
    std::sort(solids.begin(), solids.end());
    const std::size_t before = solids_.size();
    solids_.insert(solids_.end(), solids.begin(), solids.end());
    std::inplace_merge(solids_.begin(), solids_.begin() + std::ptrdiff_t(before), solids_.end());
    solids_.erase(std::unique(solids_.begin(), solids_.end()), solids_.end());
}

bool MbModshSolids::IsBreakFace(const MbFace&) const {
    // With no face listed, BreakAll makes no copies and just records the solids as visited.
    return false;
}
bool ACISModshSolids::IsBreakFace(const MbFace&) const {
    return true;
}
bool IGESModshSolids::IsBreakFace(const MbFace&) const {
    return true;
}
