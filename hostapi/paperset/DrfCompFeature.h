#pragma once

// The drawing's copy of a model's feature tree: one node per component, matched from one update
// to the next by the component's path hash and key, so that a drawing keeps its nodes. Nodes are
// counted: a new node's one reference belongs to whoever made it.

#include <cstdint>
#include <string>
#include <vector>

class DrfCompFeature;

// A list of child nodes; it holds one reference on each.
class DrfCompFeatureEnum {
public:
    DrfCompFeatureEnum() = default;
    DrfCompFeatureEnum(const DrfCompFeatureEnum&) = delete;
    DrfCompFeatureEnum& operator=(const DrfCompFeatureEnum&) = delete;
    ~DrfCompFeatureEnum();

    void DrfAdd(DrfCompFeature* node);
    DrfCompFeature* Find(uint32_t hash, uint32_t key) const;
    const std::vector<DrfCompFeature*>& Nodes() const { return nodes_; }

private:
    std::vector<DrfCompFeature*> nodes_;
};

class DrfCompFeature {
public:
    explicit DrfCompFeature(DrfCompFeature* parent) : parent_(parent) {}
    DrfCompFeature(const DrfCompFeature&) = delete;
    DrfCompFeature& operator=(const DrfCompFeature&) = delete;
    ~DrfCompFeature() { delete children_; }

    // The node's start once it is made: it counts as a fresh node until its first update.
    void Attach() { attached = true; }
    void AddRef() { ++count_; }
    void Release() {
        if (--count_ <= 0) delete this;
    }
    void SetFirstValue(double v) { firstValue = v; }
    void SetSecondValue(double v) { secondValue = v; }
    void SetFileName(const char* name) { fileName = name ? name : ""; }
    // Takes the new children (their nodes), letting go of the ones not in it.
    void UpdateSubFeaturesEnum(DrfCompFeatureEnum* list);
    const DrfCompFeatureEnum* Children() const { return children_; }
    DrfCompFeatureEnum* children() { return children_; }
    DrfCompFeature* Parent() const { return parent_; }

    uint32_t pathHash = 0;
    uint32_t key = 0;
    double firstValue = 0, secondValue = 0;
    uint32_t flags = 0; // bit 0 the first switch, bit 2 the second
    uint16_t numbers[2] = {0, 0};
    std::string fileName, description;
    int kind = 0;
    bool attached = false;

private:
    DrfCompFeature* parent_;
    DrfCompFeatureEnum* children_ = nullptr;
    int count_ = 1;
};
