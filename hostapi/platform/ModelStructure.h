#pragma once

// The host's model structure as STEP exchange reaches it: documents (assemblies and parts) and
// their component builders, reached through interfaces queried by integer identifiers and counted
// by AddRef and Release.

#include <cstdint>

class MbMatrix3D;
class MbPlacement3D;
class MbSolid;

enum ModelInterfaceId : int {
    kIfModelInstanceProperties = 1001,
    kIfModelAssembly = 1003,
    kIfModelDetail = 1004,
};

class IfSomething {
public:
    // The interface of that identifier with one reference, or null.
    virtual IfSomething* QueryInterface(int id) = 0;
    virtual void AddRef() = 0;
    virtual void Release() = 0;

protected:
    virtual ~IfSomething() = default;
};

// The properties of a document, or of the occurrence a builder inserted last. Setters copy the
// text (null allowed); getters answer texts the host owns.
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
// documents answered carry one reference.
class IfModelBuilder : public IfSomething {
public:
    virtual IfSomething* NewSubAssembly(const MbPlacement3D& placement, const char* name) = 0;
    virtual void InsertAssembly(const MbPlacement3D& placement, IfModelAssembly* assembly) = 0;
    virtual IfSomething* NewDetail(const MbPlacement3D& placement, MbSolid* solid, const char* name) = 0;
    virtual void InsertDetail(const MbPlacement3D& placement, IfModelDetail* detail) = 0;
};

class IfModelAssembly : public IfSomething {
public:
    virtual const char* GetName() = 0;
    // A builder with one reference, or null.
    virtual IfModelBuilder* GetBuilder() = 0;
};

class IfModelDetail : public IfSomething {
public:
    virtual const char* GetName() = 0;
    // No reference is taken.
    virtual MbSolid* GetSolid() = 0;
};

// The receiver of the documents an import makes (and the source of an export's).
class IModelStructure {
public:
    virtual ~IModelStructure() = default;
    // New top-level documents with one reference, or null.
    virtual IfSomething* NewAssembly(const char* name) = 0;
    virtual IfSomething* NewDetail(MbSolid* solid, const char* name) = 0;
};

// Holds one reference on a host interface: the one of its identifier queried from an object, or
// one given (a reference taken).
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

// One counted reference held by a record: released when it goes or is replaced.
class IfHolder {
public:
    IfHolder() = default;
    IfHolder(const IfHolder&) = delete;
    IfHolder& operator=(const IfHolder&) = delete;
    ~IfHolder() { Reset(); }
    // Takes over a reference the caller was given.
    void Reset(IfSomething* object = nullptr) {
        if (held_) held_->Release();
        held_ = object;
    }
    IfSomething* get() const { return held_; }
    explicit operator bool() const { return held_ != nullptr; }

private:
    IfSomething* held_ = nullptr;
};
