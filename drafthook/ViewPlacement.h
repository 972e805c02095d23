#pragma once

// The view placement of a drawing view, and the lumps a view shows.

#include "hostapi/kernel/MbMatrix3D.h"
#include "hostapi/kernel/MbLump.h"
#include "hostapi/modelitem/D3Interfaces.h"
#include "shared/containers/SArray.h"

class MbVector;

// View kinds: -1 a quarter turn towards a direction, 0 as the matrix says, 1 from the opposite
// side, 2-5 quarter turns towards (0, -1), (0, 1), (1, 0), (-1, 0), 6 the isometric orientation in
// the model's frame; other values act as 0.
void MakeViewPlacement(const MbMatrix3D& matrix, MbPlacement3D& placement, int kind, const MbVector* direction);
// Turns the placement a quarter towards the 2D direction (x, y), when it has a length.
void QuarterTurn(MbPlacement3D& placement, double x, double y);

// The path hash of a component.
uint32_t PathHash(IfComponent& component);
// Whether the component or one of its ancestors has a path hash of the sorted set.
bool UnderListed(IfComponent* component, const SSArray<uint32_t>& hashes);
// The hashes as a sorted set without repeats.
void SortedHashes(const SArray<unsigned int>& hashes, SSArray<uint32_t>& set);

// Fills the lumps of the top component, turning an assembly's lump switch on for the collection
// when the assembly flag asks for it, and drops the lumps under excluded components.
void CollectViewLumps(IfComponent& top, const SArray<unsigned int>& excluded, SArray<MbLump>& lumps, bool assembly);
