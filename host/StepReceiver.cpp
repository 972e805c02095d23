// The host's model structure for STEP import: the assemblies and parts the import makes, kept as
// counted documents with their components, then laid out as the placed solids of a model.

#include "host/ModelExchange.h"

#include "hostapi/kernel/MbSolid.h"
#include "hostapi/platform/ExchangeSources.h"
#include "hostapi/platform/ModelStructure.h"

#include <string>
#include <vector>

namespace {

// Counting shared by every document and builder.
template <class Base> class Counted : public Base {
public:
    void AddRef() override { ++count_; }
    void Release() override {
        if (--count_ == 0) delete this;
    }

private:
    // Starts at 1: whoever calls new owns the first reference. The last Release deletes the
    // object, so it must live on the heap.
    int count_ = 1;
};

class Part : public Counted<IfModelDetail> {
public:
    // The part holds its own reference on the solid until its destructor; a null name becomes an
    // empty one.
    Part(MbSolid* solid, const char* name) : solid_(AddRefItem(solid)), name_(name ? name : "") {}
    ~Part() override { ReleaseItem(solid_); }
    IfSomething* QueryInterface(int id) override {
        // Null for any other id lets LayOut tell parts from assemblies; a match hands the caller a
        // reference to release.
        if (id != kIfModelDetail) return nullptr;
        AddRef();
        return this;
    }
    const char* GetName() override { return name_.c_str(); }
    MbSolid* GetSolid() override { return solid_; }

private:
    MbSolid* solid_;
    std::string name_;
};

class Assembly;

// One occurrence of a document, placed relative to the assembly that holds it. A document may
// stand in several components, each with its own reference.
struct Component {
    MbPlacement3D placement;
    IfSomething* document; // one reference
};

class Builder : public Counted<IfModelBuilder> {
public:
    explicit Builder(Assembly& assembly);
    ~Builder() override;
    IfSomething* QueryInterface(int) override { return nullptr; }
    IfSomething* NewSubAssembly(const MbPlacement3D& placement, const char* name) override;
    void InsertAssembly(const MbPlacement3D& placement, IfModelAssembly* assembly) override;
    IfSomething* NewDetail(const MbPlacement3D& placement, MbSolid* solid, const char* name) override;
    void InsertDetail(const MbPlacement3D& placement, IfModelDetail* detail) override;

private:
    Assembly& assembly_;
};

class Assembly : public Counted<IfModelAssembly> {
public:
    explicit Assembly(const char* name) : name_(name ? name : "") {}
    ~Assembly() override {
        for (Component& component : components) component.document->Release();
    }
    IfSomething* QueryInterface(int id) override {
        if (id != kIfModelAssembly) return nullptr;
        AddRef();
        return this;
    }
    const char* GetName() override { return name_.c_str(); }
    IfModelBuilder* GetBuilder() override { return new Builder(*this); }
    // Takes one more reference on the document.
    void Insert(const MbPlacement3D& placement, IfSomething* document) {
        if (!document) return;
        document->AddRef();
        components.push_back({placement, document});
    }

    std::vector<Component> components;

private:
    std::string name_;
};

Builder::Builder(Assembly& assembly) : assembly_(assembly) {
    // Keeps the assembly alive as long as the builder, even if the caller releases the assembly
    // first.
    assembly_.AddRef();
}
Builder::~Builder() {
    assembly_.Release();
}
IfSomething* Builder::NewSubAssembly(const MbPlacement3D& placement, const char* name) {
    auto* made = new Assembly(name);
    // The count is now 2: the reference from new goes to the caller and the one from Insert stays
    // with the component, so the document outlives the caller's Release.
    assembly_.Insert(placement, made);
    return made;
}
void Builder::InsertAssembly(const MbPlacement3D& placement, IfModelAssembly* assembly) {
    assembly_.Insert(placement, assembly);
}
IfSomething* Builder::NewDetail(const MbPlacement3D& placement, MbSolid* solid, const char* name) {
    auto* made = new Part(solid, name);
    assembly_.Insert(placement, made);
    return made;
}
void Builder::InsertDetail(const MbPlacement3D& placement, IfModelDetail* detail) {
    assembly_.Insert(placement, detail);
}

// The top-level documents of one import.
class Receiver : public IModelStructure {
public:
    ~Receiver() override {
        for (IfSomething* document : documents_) document->Release();
    }
    IfSomething* NewAssembly(const char* name) override { return Keep(new Assembly(name)); }
    IfSomething* NewDetail(MbSolid* solid, const char* name) override { return Keep(new Part(solid, name)); }

    // Every part's solid placed by the placements of the assemblies above it.
    void LayOut(Model& model) const {
        for (IfSomething* document : documents_) LayOut(document, MbMatrix3D(), model, 0);
    }

private:
    // The returned document has a count of 2: one reference for the caller, one that the
    // destructor releases.
    IfSomething* Keep(IfSomething* document) {
        document->AddRef();
        documents_.push_back(document);
        return document;
    }
    // Descends to the parts, carrying the combined placement of the assemblies above. Assemblies
    // are expanded at depths 0 to 63, so one that contains itself cannot recurse forever; a part
    // at depth 64 is still added, an assembly there is skipped with its contents.
    static void LayOut(IfSomething* document, const MbMatrix3D& place, Model& model, int depth) {
        if (IfPtr<IfModelDetail, kIfModelDetail> part{document}) {
            if (part->GetSolid()) model.Add(part->GetSolid(), place);
        } else if (IfPtr<IfModelAssembly, kIfModelAssembly> assembly{document}; assembly && depth < 64) {
            // The cast needs every inserted assembly to be an Assembly made here, as components
            // belongs to that class.
            for (const Component& component : static_cast<Assembly*>(assembly.get())->components) {
                MbMatrix3D local;
                component.placement.GetMatrixFrom(local);
                // The component's own matrix stands on the left: a part in a subassembly of a top
                // assembly gets part * (subassembly * top).
                LayOut(component.document, local * place, model, depth + 1);
            }
        }
    }

    std::vector<IfSomething*> documents_;
};

} // namespace

bool ReadSTEP(IConvertor3D& converter, const std::string& path, Model& model, IProgressIndicator* progress) {
    FileNameSource source(path);
    model.Clear();
    Receiver receiver;
    const bool ok = converter.ImportSTEP(&source, &receiver, progress);
    // Runs even when the import fails, so the parts received by then are in the model beside the
    // false result. It must come before receiver goes out of scope and releases its documents.
    receiver.LayOut(model);
    return ok;
}
