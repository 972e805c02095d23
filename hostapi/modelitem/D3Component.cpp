/*
 * Keeps a tree of reference-counted components and answers the interfaces drawings use. A parent
 * holds one reference on each child and solid; the pointer back to the parent is uncounted and is
 * cleared when the parent goes. Placements are stored relative to the parent and combined along
 * the chain, upwards for one component and downwards when lumps are gathered. Having children is
 * what makes a component an assembly, so its interfaces change with the first occurrence added.
 */
#include "hostapi/modelitem/D3Component.h"

#include "hostapi/kernel/Hash32.h"

#include <algorithm>

namespace {

// Hands out the sub-features of a component one by one, each with one reference.
class D3FeatureEnum final : public IfFeatureEnum {
public:
    // The list is a copy and each component in it is held, so the enumeration stays valid if the
    // assembly changes or goes meanwhile.
    explicit D3FeatureEnum(const std::vector<D3Component*>& items) : items_(items) {
        for (D3Component* c : items_) c->AddRef();
    }
    IfSomething* QueryInterface(int32_t) override { return nullptr; }
    int32_t AddRef() override { return ++count_; }
    int32_t Release() override {
        if (count_ > 1) return --count_;
        delete this;
        return 0;
    }
    IfSomething* Next() override {
        if (next_ >= items_.size()) return nullptr;
        return items_[next_++]->QueryInterface(kIfFeature);
    }

private:
    ~D3FeatureEnum() {
        for (D3Component* c : items_) c->Release();
    }
    std::vector<D3Component*> items_;
    std::size_t next_ = 0;
    int32_t count_ = 0;
};

} // namespace

uint32_t ComponentPath::Hash() const {
    uint32_t h = 0x811C9DC5u;
    for (uint32_t key : keys) h = Hash32(h, key);
    return h;
}

D3Component* D3Component::New(const std::string& designation, const std::string& name) {
    auto* c = new D3Component(designation, name);
    // The count starts at 0, where Release does nothing, so without this reference the component
    // could not be freed by its caller.
    c->AddRef();
    return c;
}

D3Component::D3Component(const std::string& designation, const std::string& name)
    : designation_(designation), nameText_(name) {}

D3Component::~D3Component() {
    for (MbSolid* s : solids_) s->Release();
    for (D3Component* c : children_) {
        // Others may still hold the child, so its link is cleared first; after Release the child
        // may be gone.
        c->parent_ = nullptr;
        c->Release();
    }
}

int32_t D3Component::Release() {
    // A count already at zero has nothing left to give back.
    if (count_ == 0) return 0;
    if (--count_ > 0) return count_;
    delete this;
    return 0;
}

void D3Component::AddSolid(MbSolid& solid) {
    solid.AddRef();
    solids_.push_back(&solid);
    Touch();
}

void D3Component::AddOccurrence(D3Component& child, const MbMatrix3D& placement, Kind kind) {
    child.AddRef();
    child.parent_ = this;
    // Taken before the push, so keys start at 1 and 0 stays with a component never placed. Parent,
    // key and placement are single fields: each occurrence needs its own component.
    child.key_ = uint32_t(children_.size() + 1);
    child.name_ = MbName{child.key_, 0};
    child.placement_ = placement;
    child.kind_ = kind;
    children_.push_back(&child);
    Touch();
}

MbMatrix3D D3Component::WorldPlacement() const {
    return parent_ ? MbMatrix3D(placement_, parent_->WorldPlacement()) : placement_;
}

IfSomething* D3Component::QueryInterface(int32_t id) {
    IfSomething* view = nullptr;
    switch (id) {
    case kIfComponent:
        // Each interface has its own IfSomething base, so the cast must name the one wanted; all
        // of them share one count.
        view = static_cast<IfComponent*>(this);
        break;
    case kIfFeature:
        view = static_cast<IfFeature*>(this);
        break;
    case kIfRefObject:
        view = static_cast<IfRefObject*>(this);
        break;
    case kIfD3Assembly:
        if (IsAssemblyNode()) view = static_cast<IfD3Assembly*>(this);
        break;
    case kIfAssmComponent:
        if (parent_) view = static_cast<IfAssmComponent*>(this);
        break;
    case kIfOptionsDetail:
        if (!IsAssemblyNode()) view = static_cast<IfOptionsDetail*>(this);
        break;
    default:
        break;
    }
    if (view) AddRef();
    return view;
}

void D3Component::GetComponentPath(ComponentPath& path, int) {
    path.keys.clear();
    // The top has no parent and adds no key, so its path is empty. Occurrence 3 inside occurrence
    // 1 collects 3, 1 and is reversed to 1, 3.
    for (const D3Component* c = this; c->parent_; c = c->parent_) path.keys.push_back(c->key_);
    std::reverse(path.keys.begin(), path.keys.end());
}

IfComponent* D3Component::GetParentComponent(int) {
    if (!parent_) return nullptr;
    parent_->AddRef();
    return parent_;
}

void D3Component::GetLumps(SArray<MbLump>& lumps, bool) {
    // Only the switch of the component asked counts; CollectLumps goes through nested assemblies
    // without testing theirs.
    if (IsAssemblyNode() && !lumpSwitch_) return;
    CollectLumps(WorldPlacement(), lumps);
}

void D3Component::CollectLumps(const MbMatrix3D& world, SArray<MbLump>& lumps) {
    // The lumps borrow the solids: they stay valid while the model lives.
    for (MbSolid* s : solids_) lumps.Add(MbLump(static_cast<IfComponent*>(this), s, world));
    for (D3Component* c : children_) c->CollectLumps(MbMatrix3D(c->placement_, world), lumps);
}

IfFeatureEnum* D3Component::GetSubFeatures(bool, int) {
    auto* e = new D3FeatureEnum(children_);
    e->AddRef();
    return e;
}

void D3Component::GetNumberPair(uint16_t& first, uint16_t& second) {
    // Both numbers are cut to 16 bits: key 65537 would come out as 1.
    first = uint16_t(key_);
    second = uint16_t(children_.size());
}
