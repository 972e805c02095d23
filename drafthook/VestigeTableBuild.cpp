/*
 * Moves projected vertices, edges and face outlines into a vestige table, naming each by its
 * component's path, its main name and a hash. The input is used up: curves change hands instead of
 * being copied, and the source lists end empty. Repeated builds with one builder add to the same
 * table, which is how a section gathers its pieces. Path hashes are kept in one shared list during
 * a build and dropped at its end.
 */
#include "drafthook/VestigeTableBuild.h"

#include "drafthook/ViewPlacement.h"
#include "hostapi/kernel/Hash32.h"
#include "hostapi/kernel/MbCartPoint.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

MdNameAlias MakeVestigeName(const MbVestige& vestige, uint32_t seed) {
    MdNameAlias name;
    name.pathHash = vestige.component
                        ? CompPathHashCash::GetComponentPathHash(
                              static_cast<IfComponent*>(const_cast<void*>(vestige.component)))
                        : 0;
    name.mainName = vestige.name.GetMainName();
    name.nameHash = vestige.name.Hash();
    // Seed 0 leaves the hash as it is, so projections and a section's first piece keep plain
    // names.
    if (seed != 0) name.nameHash = Hash32(name.nameHash, seed);
    return name;
}

uint8_t LineKind(uint8_t edgeType) {
    return edgeType == evt_Smooth ? mlk_Smooth : edgeType == evt_Seam ? mlk_Seam : mlk_Edge;
}

// The middle of a curve vestige's full projection; (0, 0) without one.
MbCartPoint Middle(const MbVestigeCurve& c) {
    // The middle is taken by parameter, not by length along the curve.
    MbCartPoint p;
    if (const MbCurve* full = c.GetFullProjection()) full->PointOn(0.5 * (full->GetTMin() + full->GetTMax()), p);
    return p;
}

// Ascending by x, then y, points within Math::LengthEps in a coordinate being level in it.
bool Precedes(const MbCartPoint& a, const MbCartPoint& b) {
    // If LengthEps were 0.1, (1, 5) would precede (2, 0) by x, while (1.05, 0) would precede (1,
    // 3) because their x values are level and y decides.
    if (b.x - Math::LengthEps > a.x) return true;
    return std::fabs(a.x - b.x) < Math::LengthEps && b.y - Math::LengthEps > a.y;
}

// Removes the last item of an owning kernel list and deletes it.
template <class T> void DropLast(PArray<T>& list) {
    list.RemoveAt(list.count - 1, DeleteIfOwned);
}

template <class T> void Empty(PArray<T>& list) {
    list.DeleteAll();
    // The count is zero by now, so this gives the list's storage back.
    list.SetCapacity(list.count);
}

} // namespace

ImpCurveVestige::ImpCurveVestige(const MdNameAlias& name, MbVestigeCurve& from, uint8_t lineKind)
    : MdCurveVestige(name) {
    curve = from.curve;
    // Cleared so that destroying the source vestige does not take the curve with it. The lists
    // below move the same way, but empty ones stay behind with the source.
    from.curve = nullptr;
    for (auto [mine, theirs] : {std::pair{&first, &from.first}, std::pair{&second, &from.second}})
        if (*theirs && (*theirs)->count != 0) {
            *mine = *theirs;
            *theirs = nullptr;
        }
    // Replaces the low two bits and keeps the rest: flag 13 with line kind 2 becomes 14.
    flag = uint8_t((flag & ~3u) | (lineKind & 3u));
}

SSArray<CompPathHash>& CompPathHashCash::Pairs() {
    static SSArray<CompPathHash> pairs(0, 1);
    return pairs;
}

// The component must not be null, as it is dereferenced for a new entry. A stored hash of 0 means
// not yet computed, so a path that really hashes to 0 is just computed again.
uint32_t CompPathHashCash::GetComponentPathHash(IfComponent* component) {
    SSArray<CompPathHash>& pairs = Pairs();
    uint32_t index = 0;
    bool found = false;
    index = pairs.FindPosition(CompPathHash{component, 0}, found);
    // Inserting at the position the search gave keeps the pairs sorted for the next search.
    if (!found) pairs.InsertAt(index, CompPathHash{component, 0});
    CompPathHash& pair = pairs[index];
    if (pair.hash == 0) pair.hash = PathHash(*component);
    return pair.hash;
}

// Entries are keyed by address; kept longer, one could answer for a different component later
// created at the same address.
void CompPathHashCash::Clear() {
    Pairs().count = 0;
    Pairs().SetCapacity(0, true);
}

uint32_t CompPathHashCash::Count() {
    return Pairs().count;
}

MdVestigeTable* BuildVestigeTable(VgTableCreaterImp& builder, MbVEFVestiges& v, uint32_t seed) {
    builder.seed = seed;
    // An existing table is kept and added to.
    if (!builder.table) builder.table = new MdVestigeTable(0);
    MdVestigeTable& table = *builder.table;

    table.Reserve(v.vertices.count);
    // Taking items from the end avoids shifting the others, so they enter the table in reverse
    // order. Each must be read before DropLast destroys it.
    while (v.vertices.count) {
        const MbVestigeVertex1& k = *v.vertices[v.vertices.count - 1];
        table.AddVestige(new ImpVertexVestige(MakeVestigeName(k, seed), k.point, k.flag));
        DropLast(v.vertices);
    }
    Empty(v.vertices);

    table.Reserve(v.edges.count);
    while (v.edges.count) {
        MbVestigeEdge& k = *v.edges[v.edges.count - 1];
        table.AddVestige(new ImpCurveVestige(MakeVestigeName(k, seed), k.curve, LineKind(k.type)));
        DropLast(v.edges);
    }
    Empty(v.edges);

    uint32_t outlines = 0;
    for (uint32_t i = 0; i < v.faces.count; ++i) outlines += v.faces[i]->outline.count;
    table.Reserve(outlines);
    while (v.faces.count) {
        MbVestigeFace& k = *v.faces[v.faces.count - 1];
        const MdNameAlias name = MakeVestigeName(k, seed);
        std::vector<MbVestigeCurve*> curves(k.outline.items, k.outline.items + k.outline.count);
        std::vector<MbCartPoint> middles;
        // Middles are computed before any curve is moved out below.
        for (MbVestigeCurve* c : curves) middles.push_back(Middle(*c));
        std::vector<std::size_t> order(curves.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return Precedes(middles[a], middles[b]); });
        for (std::size_t i = 0; i < order.size(); ++i) {
            MdNameAlias piece = name;
            // The number comes from position, not from the outline's own order: middles (5, 0),
            // (1, 2), (1, 0) get 2, 1 and 0, so a reordered outline keeps its names.
            piece.nameHash = Hash32(name.nameHash, uint32_t(i));
            table.AddVestige(new ImpCurveVestige(piece, *curves[order[i]], mlk_Edge));
        }
        DropLast(v.faces);
    }
    Empty(v.faces);

    CompPathHashCash::Clear();
    return builder.table;
}

// Gives a table even when there are no vestiges, and empties the lists passed in.
MdVestigeTable* MakeProjectionTable(MbVEFVestiges& vestiges) {
    VgTableCreaterImp builder;
    builder.table = new MdVestigeTable(0);
    return BuildVestigeTable(builder, vestiges, 0);
}
