/*
 * Turns a view's matrix and kind into a placement, and gathers the lumps the view shows. The
 * placement starts from the matrix and is then flipped, turned or reoriented by kind. Lumps come
 * from the top component and are filtered by climbing from a lump's component through its parents,
 * looking up path hashes in a sorted set.
 */
#include "drafthook/ViewPlacement.h"

#include "hostapi/kernel/Math3D.h"
#include "hostapi/kernel/MbCartPoint.h"
#include "hostapi/modelitem/StandardViews.h"

#include <cstring>

// The axis lies in the placement's plane at right angles to the direction: (0, -1) gives the axis
// (1, 0).
void QuarterTurn(MbPlacement3D& placement, double x, double y) {
    if (x * x + y * y <= Math3D::lengthEpsilonByTwo) return;
    const MbVector3D along = placement.VectorOn(-y, x);
    placement.Rotate(MbAxis3D(placement.GetOrigin(), along), -1.5707963267948966);
}

void MakeViewPlacement(const MbMatrix3D& matrix, MbPlacement3D& placement, int kind, const MbVector* direction) {
    static_assert(sizeof(MbMatrix3D) == 16 * sizeof(double), "the host passes matrices as 16 doubles");
    MbMatrix3D m;
    std::memcpy(static_cast<void*>(&m), &matrix, sizeof(MbMatrix3D));
    placement.Transform(m);
    static const double turns[4][2] = {{0, -1}, {0, 1}, {1, 0}, {-1, 0}};
    switch (kind) {
    case 1: {
        const MbCartPoint3D origin = placement.GetOrigin();
        // With X negated and Y kept, X cross Y points the opposite way.
        const MbVector3D x = placement.GetAxisX() * -1.0, y = placement.GetAxisY();
        placement.InitXY(origin, x, y);
        break;
    }
    case 2:
    case 3:
    case 4:
    case 5:
        QuarterTurn(placement, turns[kind - 2][0], turns[kind - 2][1]);
        break;
    case 6: {
        MbMatrix3D taken;
        // The matrix is saved before the standard orientation is set, then applied on top of it.
        placement.GetMatrixFrom(taken);
        MakeStandartOrts(7, placement);
        placement.Transform(taken);
        break;
    }
    case -1:
        if (direction) QuarterTurn(placement, direction->x, direction->y);
        break;
    default:
        break;
    }
}

uint32_t PathHash(IfComponent& component) {
    ComponentPath path;
    component.GetComponentPath(path, 0);
    return path.Hash();
}

void SortedHashes(const SArray<unsigned int>& hashes, SSArray<uint32_t>& set) {
    if (set.capacity < hashes.count) set.SetCapacity(hashes.count, false);
    uint32_t index;
    for (uint32_t i = 0; i < hashes.count; ++i) set.AddSorted(hashes[i], index);
}

bool UnderListed(IfComponent* component, const SSArray<uint32_t>& hashes) {
    if (hashes.count == 0) return false;
    // This extra reference lets each turn of the loop release the component it holds, the caller's
    // and the parents alike.
    component->AddRef();
    while (component) {
        const bool listed = hashes.FindSorted(PathHash(*component)) >= 0;
        IfComponent* parent = listed ? nullptr : component->GetParentComponent(0);
        component->Release();
        if (listed) return true;
        component = parent;
    }
    return false;
}

void CollectViewLumps(IfComponent& top, const SArray<unsigned int>& excluded, SArray<MbLump>& lumps, bool assembly) {
    IfD3Assembly* switched = nullptr;
    if (assembly) {
        auto* a = static_cast<IfD3Assembly*>(top.QueryInterface(kIfD3Assembly));
        // Only a switch found off is turned on and later off again, so an assembly already
        // switched on keeps its state.
        if (a && !a->GetLumpSwitch()) {
            a->SetLumpSwitch(true);
            switched = a;
        } else if (a) {
            a->Release();
        }
    }
    top.GetLumps(lumps, assembly);
    if (switched) {
        switched->SetLumpSwitch(false);
        switched->Release();
    }
    SSArray<uint32_t> set(0, 1);
    SortedHashes(excluded, set);
    // Runs backwards because RemoveAt shifts later entries. Lumps without a component go too, even
    // with nothing excluded.
    for (uint32_t i = lumps.count; i-- > 0;) {
        auto* component = static_cast<IfComponent*>(const_cast<void*>(lumps[i].component));
        if (!component || UnderListed(component, set)) lumps.RemoveAt(i);
    }
}
