/*
 * Boils a component tree down to a change stamp and mirrors it in a tree of DrfCompFeature nodes.
 * Both jobs recurse through ComponentIterator, whose children each come with a reference the
 * walker must release. For the stamp, Record first gathers path hashes and update counters in a
 * sorted list, which ComputeChangeStamp then folds into one number. UpdateFeatureTree instead
 * looks up each child among the node's previous children and reuses the match, so existing nodes
 * are refilled rather than rebuilt.
 */
#include "drafthook/ComponentData.h"

#include "drafthook/ViewPlacement.h"
#include "hostapi/kernel/Hash32.h"

namespace {

// Walks the children of a component: the sub-features of its feature that are components.
class ComponentIterator {
public:
    explicit ComponentIterator(IfComponent* component) {
        if (auto* feature = static_cast<IfFeature*>(component->QueryInterface(kIfFeature))) {
            features_ = feature->GetSubFeatures(true, 0);
            feature->Release();
        }
    }
    // A copy would release the same enumeration twice.
    ComponentIterator(const ComponentIterator&) = delete;
    ComponentIterator& operator=(const ComponentIterator&) = delete;
    ~ComponentIterator() {
        if (features_) features_->Release();
    }
    // The next child with one reference, or null.
    IfComponent* Next() {
        while (features_) {
            // Sub-features that are not components are passed over. QueryInterface gives the child
            // its own reference, so the one on sub can go.
            IfSomething* sub = features_->Next();
            if (!sub) return nullptr;
            auto* child = static_cast<IfComponent*>(sub->QueryInterface(kIfComponent));
            sub->Release();
            if (child) return child;
        }
        return nullptr;
    }

private:
    IfFeatureEnum* features_ = nullptr;
};

// Adds the component, then its whole subtree. A hash already listed keeps its first record and the
// new one is deleted, but the children are walked all the same. Each record added overwrites flag,
// so the last one decides.
void Record(IfComponent* component, DrfUpdateComponentInfos& infos) {
    if (auto* feature = static_cast<IfFeature*>(component->QueryInterface(kIfFeature))) {
        auto* info = new DrfUpdateComponentInfo{PathHash(*component), 0};
        DrfUpdateComponentInfo* existing = nullptr;
        infos.AddSorted(info, existing);
        if (existing != info) {
            delete info;
        } else {
            const uint32_t* counter = feature->GetUpdateCounter();
            if (counter && *counter > info->counter) info->counter = *counter;
            infos.flag = feature->GetSecondSwitch(0);
        }
        feature->Release();
    }
    ComponentIterator children(component);
    while (IfComponent* child = children.Next()) {
        Record(child, infos);
        child->Release();
    }
}

template <class T> bool Answers(IfSomething* object, int32_t id, T*& view) {
    view = static_cast<T*>(object->QueryInterface(id));
    return view != nullptr;
}

void FillFeatureNode(IfFeature& feature, uint32_t hash, DrfCompFeature& node) {
    node.SetFirstValue(feature.GetFirstValue());
    node.pathHash = hash;
    node.key = feature.GetKeyValue();
    // Only bit 0 is replaced here, and bit 2 below; the other bits survive a refresh. Flags of 7
    // with this switch off become 6.
    node.flags = (node.flags & ~1u) | (feature.GetFirstSwitch() ? 1u : 0u);
    node.SetSecondValue(feature.GetSecondValue());
    node.flags = (node.flags & ~4u) | (feature.GetSecondSwitch(0) ? 4u : 0u);
    uint16_t first = 0, second = 0;
    feature.GetNumberPair(first, second);
    node.numbers[0] = first;
    node.numbers[1] = second;
    IfComponent* component = nullptr;
    if (Answers(&feature, kIfComponent, component)) {
        node.SetFileName(component->GetFileName());
        if (D3PartObject* part = component->GetPartObject(0)) node.description = part->GetSecondText();
        node.kind = GetComponentKind(component);
        component->Release();
    }
}

// The key a child node is found by: the name of a referenced object, or the occurrence's key.
uint32_t ChildKey(IfComponent* child) {
    // A referenced object's name goes before an occurrence's key; a child that is neither gets 0.
    uint32_t key = 0;
    IfRefObject* ref = nullptr;
    IfAssmComponent* occurrence = nullptr;
    if (Answers(child, kIfRefObject, ref)) {
        key = ref->GetName().GetMainName();
        ref->Release();
    } else if (Answers(child, kIfAssmComponent, occurrence)) {
        key = occurrence->GetKeyValue();
        occurrence->Release();
    }
    return key;
}

} // namespace

DrfUpdateComponentInfos::DrfUpdateComponentInfos() : SFDPArray<DrfUpdateComponentInfo>(0, 5, nullptr, &Compare) {}

DrfUpdateComponentInfos::~DrfUpdateComponentInfos() {
    for (uint32_t i = 0; i < count; ++i) delete items[i];
    count = 0;
}

// For a = 1 and b = 0xFFFFFFFF the difference wraps to 2, so 1 sorts after 0xFFFFFFFF, where a
// plain unsigned comparison would put it first.
int DrfUpdateComponentInfos::Compare(const DrfUpdateComponentInfo* a, const DrfUpdateComponentInfo* b) {
    // The wrapped difference is the stored order: stamps kept in drawings depend on it.
    return int32_t(a->hash - b->hash);
}

void ComputeChangeStamp(IfComponent* top, uint32_t& stamp, bool& flag) {
    DrfUpdateComponentInfos infos;
    if (top) Record(top, infos);
    stamp = 0;
    for (uint32_t i = 0; i < infos.count; ++i) {
        const uint32_t h = Hash32(infos[i]->hash, infos[i]->counter);
        // Three records give Hash32(h2, Hash32(h1, h0)), so the sorted order is part of the
        // result. Without records the stamp stays 0.
        stamp = i == 0 ? h : Hash32(h, stamp);
    }
    flag = infos.flag;
}

// Returns false, leaving node as it was, for a null component or one that is no feature. A null
// node is created with one reference, which passes to the caller.
bool UpdateFeatureTree(IfComponent* component, DrfCompFeature* parent, DrfCompFeature*& node) {
    IfFeature* feature = nullptr;
    if (!component || !Answers(component, kIfFeature, feature)) return false;
    if (!node) {
        node = new DrfCompFeature(parent);
        node->Attach();
    }
    FillFeatureNode(*feature, PathHash(*component), *node);
    feature->Release();

    // The old list is searched for every child, so it is updated only after the loop. Children
    // gone from the component are simply missing from fresh.
    const DrfCompFeatureEnum* previous = node->Children();
    DrfCompFeatureEnum fresh;
    ComponentIterator children(component);
    while (IfComponent* child = children.Next()) {
        DrfCompFeature* candidate = previous ? previous->Find(PathHash(*child), ChildKey(child)) : nullptr;
        const bool made = candidate == nullptr;
        if (UpdateFeatureTree(child, node, candidate)) {
            fresh.DrfAdd(candidate);
            // A new node's own reference passes to the list.
            if (made) candidate->Release();
        }
        child->Release();
    }
    node->UpdateSubFeaturesEnum(&fresh);
    return true;
}

int GetComponentKind(IfComponent* component) {
    IfAssmComponent* occurrence = nullptr;
    IfD3Assembly* assembly = nullptr;
    int kind = 11;
    if (Answers(component, kIfAssmComponent, occurrence)) {
        // The first and second kinds are asked before the third, so an occurrence answering to
        // both gets 17. One of no kind gets 11 and is not tried as an assembly.
        kind = occurrence->IsFirstKind() || occurrence->IsSecondKind() ? 17 : occurrence->IsThirdKind() ? 16 : 11;
        occurrence->Release();
    } else if (Answers(component, kIfD3Assembly, assembly)) {
        kind = 16;
        assembly->Release();
    }
    return kind;
}
