#pragma once

// The host's in-memory model: top-level documents (assemblies and parts), each assembly holding
// its component occurrences at placements, every object counted and answering the interfaces of
// hostapi/model/ModelStructure.h. An import fills it through IModelStructure and the builders; an
// export walks it through the same interfaces; WalkModel visits it with each document's place.

#include "hostapi/kernel/MbMatrix3D.h"
#include "hostapi/model/ModelStructure.h"

#include <functional>
#include <string>
#include <vector>

// Counted by AddRef and Release from one reference at creation; freed at zero.
template <class Interface> class CountedObject : public Interface {
public:
    int32_t AddRef() override { return ++count_; }
    int32_t Release() override {
        if (--count_ > 0) return count_;
        delete this;
        return 0;
    }

protected:
    virtual ~CountedObject() = default;

private:
    int32_t count_ = 1;
};

// A text that may be absent.
class ModelText {
public:
    void Set(const char* text);
    const char* Get() const { return present_ ? text_.c_str() : nullptr; }

private:
    std::string text_;
    bool present_ = false;
};

// Name, designation, author and description lines of a document or an occurrence; counted with
// the object that holds it.
class ModelProperties final : public IfModelInstanceProperties {
public:
    explicit ModelProperties(IfSomething& owner) : owner_(owner) {}
    ModelProperties(const ModelProperties&) = delete;
    ModelProperties& operator=(const ModelProperties&) = delete;

    IfSomething* QueryInterface(int id) override { return owner_.QueryInterface(id); }
    int32_t AddRef() override { return owner_.AddRef(); }
    int32_t Release() override { return owner_.Release(); }
    void SetName(const char* text) override { name_.Set(text); }
    const char* GetName() override { return name_.Get(); }
    void SetDesignation(const char* text) override { designation_.Set(text); }
    const char* GetDesignation() override { return designation_.Get(); }
    void SetAuthor(const char* text) override { author_.Set(text); }
    const char* GetAuthor() override { return author_.Get(); }
    // A null line is kept as an empty one.
    void AddTextLine(const char* text) override { lines_.emplace_back(text ? text : ""); }
    const char* GetTextLine(int index) override;
    // The texts of another (the owner stays).
    void CopyTexts(const ModelProperties& other);

private:
    IfSomething& owner_;
    ModelText name_, designation_, author_;
    std::vector<std::string> lines_;
};

// What assemblies and parts share: the name given when made, the properties, and a key that no
// other document of the process has.
template <class Interface, int Id> class StructureDocument : public CountedObject<Interface> {
public:
    explicit StructureDocument(const char* name);
    IfSomething* QueryInterface(int id) override;
    const char* GetName() override { return name_.Get(); }
    int32_t Key() const { return key_; }
    ModelProperties& Properties() { return properties_; }

private:
    ModelText name_;
    ModelProperties properties_{*this};
    int32_t key_;
};

class ModelDetail final : public StructureDocument<IfModelDetail, kIfModelDetail> {
public:
    // Takes a reference on the solid (null: an empty part).
    ModelDetail(MbSolid* solid, const char* name);
    MbSolid* GetSolid() override { return solid_; }

private:
    ~ModelDetail() override;
    MbSolid* solid_;
};

class ModelAssembly;

// One placed occurrence of a document in an assembly; holds a reference on the document.
class ModelOccurrence final : public CountedObject<IModelComponent> {
public:
    ModelOccurrence(const MbPlacement3D& placement, ModelAssembly* assembly, ModelDetail* detail);
    IfSomething* QueryInterface(int id) override;
    int32_t GetDocumentKey() override;
    void GetPlacement(MbPlacement3D& placement) override { placement = placement_; }
    bool IsAssembly() override { return assembly_ != nullptr; }
    bool IsExcluded() override { return excluded_; }
    IfSomething* GetAssembly() override;
    IfSomething* GetDetail() override;

    void SetExcluded(bool excluded) { excluded_ = excluded; }
    ModelProperties& Properties() { return properties_; }
    ModelAssembly* Assembly() const { return assembly_; }
    ModelDetail* Detail() const { return detail_; }
    const MbPlacement3D& Placement() const { return placement_; }

private:
    ~ModelOccurrence() override;
    MbPlacement3D placement_;
    ModelAssembly* assembly_;
    ModelDetail* detail_;
    bool excluded_ = false;
    ModelProperties properties_{*this};
};

class ModelAssembly final : public StructureDocument<IfModelAssembly, kIfModelAssembly> {
public:
    explicit ModelAssembly(const char* name) : StructureDocument(name) {}
    IfModelBuilder* GetBuilder() override;
    IModelComponent* NextComponent() override;

    // A new occurrence of the document (one reference held by the assembly), or null when the
    // document is an assembly that holds this one.
    ModelOccurrence* Insert(const MbPlacement3D& placement, ModelAssembly* assembly, ModelDetail* detail);
    // Whether the assembly is this one or occurs anywhere below it.
    bool Holds(const ModelAssembly* assembly) const;
    const std::vector<ModelOccurrence*>& Occurrences() const { return occurrences_; }

private:
    ~ModelAssembly() override;
    std::vector<ModelOccurrence*> occurrences_;
    std::size_t next_ = 0;
};

// Inserts into one assembly (holding a reference on it) and remembers the last occurrence. Its
// properties are those of the occurrence it inserted last; before its first insert they are held
// for the occurrence it inserts next, which takes them.
class ModelBuilder final : public CountedObject<IfModelBuilder> {
public:
    explicit ModelBuilder(ModelAssembly& assembly);
    IfSomething* QueryInterface(int id) override;
    IfSomething* NewSubAssembly(const MbPlacement3D& placement, const char* name) override;
    void InsertAssembly(const MbPlacement3D& placement, IfModelAssembly* assembly) override;
    IfSomething* NewDetail(const MbPlacement3D& placement, MbSolid* solid, const char* name) override;
    void InsertDetail(const MbPlacement3D& placement, IfModelDetail* detail) override;

private:
    ~ModelBuilder() override;
    void Inserted(ModelOccurrence* occurrence);
    ModelAssembly& assembly_;
    ModelOccurrence* last_ = nullptr; // one reference
    ModelProperties next_{*this};
};

// The model: its top-level documents in the order made. To export, its document is its one
// top-level document, or an assembly of all of them at the origin when there are several.
class HostModel final : public IModelStructure {
public:
    HostModel() = default;
    HostModel(const HostModel&) = delete;
    HostModel& operator=(const HostModel&) = delete;
    ~HostModel() override;

    bool IsAssembly() override;
    bool UseLumps() override { return useLumps_; }
    IfSomething* NewAssembly(const char* name) override;
    IfSomething* GetAssembly() override;
    IfSomething* NewDetail(MbSolid* solid, const char* name) override;
    IfSomething* GetDetail() override;

    void SetUseLumps(bool useLumps) { useLumps_ = useLumps; }
    // Top-level documents; the model holds one reference on each.
    const std::vector<IfSomething*>& Documents() const { return documents_; }
    void Clear();

private:
    IfSomething* Keep(IfSomething* document);
    std::vector<IfSomething*> documents_;
    // The assembly made of several top-level documents for export, and how many it holds.
    ModelAssembly* gathered_ = nullptr;
    std::size_t gatheredCount_ = 0;
    bool useLumps_ = false;
};

// One document met in a walk of a model, parents before their components.
struct ModelVisit {
    int depth = 0;                       // 0 for a top-level document
    IfSomething* document = nullptr;     // no reference taken
    IModelComponent* component = nullptr; // the occurrence; null at the top level
    MbMatrix3D place;                    // the document's coordinates into the model's
};

// Visits every top-level document and, depth first in the host's order, every occurrence below.
void WalkModel(const HostModel& model, const std::function<void(const ModelVisit&)>& visit);
