#pragma once

// Vestige tables of projections and sections: the kernel's vestiges turned into drawing-side
// vestiges under stable names, with a cache of the components' path hashes for one build.

#include "hostapi/kernel/MbVestiges.h"
#include "hostapi/modelitem/D3Interfaces.h"
#include "hostapi/paperset/MdVestigeTable.h"
#include "shared/containers/SArray.h"

#include <memory>

class ImpVertexVestige : public MdVertexVestige {
public:
    using MdVertexVestige::MdVertexVestige;
};

class ImpCurveVestige : public MdCurveVestige {
public:
    // Takes over the curve and the piece lists that exist and are not empty.
    ImpCurveVestige(const MdNameAlias& name, MbVestigeCurve& from, uint8_t lineKind);
};

// A component and its path hash (0: not computed yet).
struct CompPathHash {
    const void* component = nullptr;
    uint32_t hash = 0;
    bool operator<(const CompPathHash& b) const {
        return reinterpret_cast<uintptr_t>(component) < reinterpret_cast<uintptr_t>(b.component);
    }
    bool operator==(const CompPathHash& b) const { return component == b.component; }
};

// The module's cache of path hashes: holds pairs only while one build runs.
class CompPathHashCash {
public:
    static uint32_t GetComponentPathHash(IfComponent* component);
    // Emptied, its storage freed.
    static void Clear();
    static uint32_t Count();

private:
    static SSArray<CompPathHash>& Pairs();
};

struct VgTableCreaterImp {
    MdVestigeTable* table = nullptr;
    uint32_t seed = 0;
};

// Holds one builder state; the table is not deleted with it.
class VgTableCreater {
public:
    VgTableCreater() : imp(std::make_unique<VgTableCreaterImp>()) {}
    std::unique_ptr<VgTableCreaterImp> imp;
};

// Converts and frees every kernel vestige into the builder's table (made when missing) under the
// seed; the lists are empty afterwards, the cache emptied.
MdVestigeTable* BuildVestigeTable(VgTableCreaterImp& builder, MbVEFVestiges& vestiges, uint32_t seed);
// A new table of the vestiges, seed 0; the caller owns it.
MdVestigeTable* MakeProjectionTable(MbVEFVestiges& vestiges);
