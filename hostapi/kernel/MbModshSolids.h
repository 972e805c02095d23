#pragma once

// Solids placed by several lumps before an export, and after an import.
//
// Our solids share no topology or geometry with one another unless a caller made them so: a
// face's carrier surface may be one object for faces of different solids. InitBreak visits each
// distinct solid of the lumps once (Break) and gives every face that passes the face test a
// carrier of its own when a face of a solid visited earlier uses the same surface object, so each
// solid can be written by itself. The base face test passes no face; the formats' tests pass
// every face. Bound is the inverse step after an import; solids we build share nothing, so it
// only records the solid.

#include "hostapi/kernel/MbLump.h"
#include "hostapi/kernel/MbSolid.h"
#include "shared/containers/SArray.h"

#include <cstdint>
#include <utility>
#include <vector>

class MbModshSolids {
public:
    virtual ~MbModshSolids() = default;

    void InitBreak(SArray<MbLump>& lumps);
    void InitBound(SArray<MbLump>& lumps);
    void Break(MbSolid& solid);
    void Bound(MbSolid& solid);
    // Whether a face takes part in breaking.
    virtual bool IsBreakFace(const MbFace& face) const;

    std::size_t GetSolidsCount() const { return solids_.size(); }

private:
    // Breaks the solids in order; each is counted as visited.
    void BreakAll(const std::vector<MbSolid*>& solids);
    bool Visited(const MbSolid* solid) const;
    void AddVisited(std::vector<const MbSolid*> solids);

    // Sorted flat tables rather than trees: a large export visits every face of tens of thousands
    // of solids, and a tree node per face cost a heap allocation each and a walk across the heap
    // per lookup.
    std::vector<const MbSolid*> solids_;                                     // by address
    std::vector<std::pair<const MbSurface*, const MbSolid*>> surfaceOwners_; // by surface
};

// The face tests of the exchange formats: a file describes each solid's faces on surfaces of its
// own.
class ACISModshSolids : public MbModshSolids {
public:
    bool IsBreakFace(const MbFace& face) const override;
};

class IGESModshSolids : public MbModshSolids {
public:
    bool IsBreakFace(const MbFace& face) const override;
};
