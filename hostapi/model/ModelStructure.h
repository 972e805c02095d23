#pragma once

// The host's model structure as model exchange reaches it: documents (assemblies and parts), their
// component occurrences and component builders, reached through interfaces queried by integer
// identifiers and counted by AddRef and Release. The in-memory host model that implements them is
// hostapi/model/HostModel.h.

#include "shared/IfSomething.h"

#include <cstdint>

class MbMatrix3D;
class MbPlacement3D;
class MbSolid;

// IfSomething: QueryInterface(id) answers the interface of that identifier with one reference, or
// null; AddRef and Release count.
enum ModelInterfaceId : int {
    // Any object answers 0 with its identity: two interfaces are of one object when both answer
    // the same pointer.
    kIfSomething = 0,
    kIfModelInstanceProperties = 1001,
    kIfModelAssembly = 1003,
    kIfModelDetail = 1004,
};

// The properties of a document, of an occurrence, or of the occurrence a builder inserted last.
// Setters copy the text (null allowed); getters answer texts the host owns, null when not set.
class IfModelInstanceProperties : public IfSomething {
public:
    virtual void SetName(const char* text) = 0;
    virtual const char* GetName() = 0;
    virtual void SetDesignation(const char* text) = 0;
    virtual const char* GetDesignation() = 0;
    virtual void SetAuthor(const char* text) = 0;
    virtual const char* GetAuthor() = 0;
    virtual void AddTextLine(const char* text) = 0;
    // Null past the last line.
    virtual const char* GetTextLine(int index) = 0;
};

class IfModelAssembly;
class IfModelDetail;

// Inserts components into one assembly, at placements in the assembly's coordinates. The
// documents answered carry one reference. Queried for kIfModelInstanceProperties it answers the
// properties of the occurrence it inserted last.
class IfModelBuilder : public IfSomething {
public:
    // Null when the document could not be made.
    virtual IfSomething* NewSubAssembly(const MbPlacement3D& placement, const char* name) = 0;
    // An assembly that contains this one (or is it) is refused: the structure stays a tree of
    // documents.
    virtual void InsertAssembly(const MbPlacement3D& placement, IfModelAssembly* assembly) = 0;
    virtual IfSomething* NewDetail(const MbPlacement3D& placement, MbSolid* solid, const char* name) = 0;
    virtual void InsertDetail(const MbPlacement3D& placement, IfModelDetail* detail) = 0;
};

// One occurrence of a document in an assembly. Answers kIfModelInstanceProperties with the
// occurrence's own properties (its instance name).
class IModelComponent : public IfSomething {
public:
    // The same for every occurrence of one document, different for different documents.
    virtual int32_t GetDocumentKey() = 0;
    // In the coordinates of the assembly that holds the occurrence, millimetres.
    virtual void GetPlacement(MbPlacement3D& placement) = 0;
    virtual bool IsAssembly() = 0;
    // An excluded occurrence is left out of an export.
    virtual bool IsExcluded() = 0;
    // The occurrence's document with one reference, or null when it is not of that kind.
    virtual IfSomething* GetAssembly() = 0;
    virtual IfSomething* GetDetail() = 0;
};

class IfModelAssembly : public IfSomething {
public:
    // The document's name (given when it was made), or null.
    virtual const char* GetName() = 0;
    // A builder with one reference, or null.
    virtual IfModelBuilder* GetBuilder() = 0;
    // The next occurrence with one reference, in insertion order; null after the last, and the
    // next call starts again at the first.
    virtual IModelComponent* NextComponent() = 0;
};

class IfModelDetail : public IfSomething {
public:
    virtual const char* GetName() = 0;
    // No reference is taken; null for an empty part.
    virtual MbSolid* GetSolid() = 0;
};

// The receiver of the documents an import makes, and the source of an export's.
class IModelStructure {
public:
    virtual ~IModelStructure() = default;
    // Whether the document to export is an assembly.
    virtual bool IsAssembly() = 0;
    // True: the caller's lumps are exported instead of the structure.
    virtual bool UseLumps() = 0;
    // New top-level documents with one reference, or null.
    virtual IfSomething* NewAssembly(const char* name) = 0;
    // The document to export with one reference, or null when it is not of that kind.
    virtual IfSomething* GetAssembly() = 0;
    virtual IfSomething* NewDetail(MbSolid* solid, const char* name) = 0;
    virtual IfSomething* GetDetail() = 0;
};

// Holds one reference on a host interface: the one of its identifier queried from an object, or
// one handed over.
template <class T, int Id> class IfPtr {
public:
    IfPtr() = default;
    explicit IfPtr(IfSomething* object) : held_(object ? static_cast<T*>(object->QueryInterface(Id)) : nullptr) {}
    IfPtr(const IfPtr&) = delete;
    IfPtr& operator=(const IfPtr&) = delete;
    ~IfPtr() {
        if (held_) held_->Release();
    }
    T* get() const { return held_; }
    T* operator->() const { return held_; }
    explicit operator bool() const { return held_ != nullptr; }

private:
    T* held_ = nullptr;
};

using AssemblyPtr = IfPtr<IfModelAssembly, kIfModelAssembly>;
using DetailPtr = IfPtr<IfModelDetail, kIfModelDetail>;
using PropertiesPtr = IfPtr<IfModelInstanceProperties, kIfModelInstanceProperties>;

// One counted reference: released when it goes or is replaced.
template <class T> class IfHold {
public:
    IfHold() = default;
    // Takes over a reference the caller was given.
    explicit IfHold(T* object) : held_(object) {}
    IfHold(const IfHold&) = delete;
    IfHold& operator=(const IfHold&) = delete;
    ~IfHold() { Reset(); }
    void Reset(T* object = nullptr) {
        if (held_) held_->Release();
        held_ = object;
    }
    T* get() const { return held_; }
    T* operator->() const { return held_; }
    explicit operator bool() const { return held_ != nullptr; }

private:
    T* held_ = nullptr;
};

using IfHolder = IfHold<IfSomething>;
