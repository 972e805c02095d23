/*
 * Keeps lists of counted nodes: adding a node takes a reference, and deleting the list gives it
 * back.
 */
#include "hostapi/paperset/DrfCompFeature.h"

DrfCompFeatureEnum::~DrfCompFeatureEnum() {
    for (DrfCompFeature* n : nodes_) n->Release();
}

void DrfCompFeatureEnum::DrfAdd(DrfCompFeature* node) {
    node->AddRef();
    nodes_.push_back(node);
}

DrfCompFeature* DrfCompFeatureEnum::Find(uint32_t hash, uint32_t key) const {
    for (DrfCompFeature* n : nodes_)
        if (n->pathHash == hash && n->key == key) return n;
    return nullptr;
}

void DrfCompFeature::UpdateSubFeaturesEnum(DrfCompFeatureEnum* list) {
    // The new list takes its references before the old one goes, so nodes in both stay alive.
    auto* kept = new DrfCompFeatureEnum;
    if (list)
        for (DrfCompFeature* n : list->Nodes()) kept->DrfAdd(n);
    delete children_;
    children_ = kept;
}
