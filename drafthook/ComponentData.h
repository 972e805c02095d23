#pragma once

// Data of a model's components for drawings: the change stamp by which a view knows the model
// changed, the drawing's copy of the feature tree, and the kind code of a component.

#include "hostapi/modelitem/D3Interfaces.h"
#include "hostapi/paperset/DrfCompFeature.h"
#include "shared/containers/FDPArray.h"

#include <cstdint>

struct DrfUpdateComponentInfo {
    uint32_t hash = 0;
    uint32_t counter = 0;
};

// Records kept in the order of the wrapped difference of their hashes, one per hash.
class DrfUpdateComponentInfos : public SFDPArray<DrfUpdateComponentInfo> {
public:
    DrfUpdateComponentInfos();
    ~DrfUpdateComponentInfos() override;
    static int Compare(const DrfUpdateComponentInfo* a, const DrfUpdateComponentInfo* b);
    bool flag = false;
};

// The stamp of the model under top (null: 0) and the second switch of the last component recorded.
void ComputeChangeStamp(IfComponent* top, uint32_t& stamp, bool& flag);
// Builds or refreshes node (made when null) from the component and rebuilds its children, reusing
// the old nodes that match by path hash and key; false when the component has no feature.
bool UpdateFeatureTree(IfComponent* component, DrfCompFeature* parent, DrfCompFeature*& node);
// 17 a standard or bought part, 16 an assembly, 11 any other.
int GetComponentKind(IfComponent* component);
