#pragma once

// Reference counting of kernel objects.
//
// A fresh object (from a constructor or a Duplicate) holds no reference. A holder that keeps an
// object calls AddRef once and gives the reference back with Release; Release frees the object
// when no reference is left, and also frees an object that was never referenced (a holder may
// release an object it created but never stored). Copies never copy the count.
//
// GeometricItem: curves, surfaces, solids. TopologicalItem: shells, faces, loops, edges,
// vertices. MatObj: 2D objects of the plane mathematics.

#include <cstddef>

class MbRefItem {
public:
    MbRefItem(const MbRefItem&) : useCount_(0) {}
    MbRefItem& operator=(const MbRefItem&) { return *this; }
    virtual ~MbRefItem() = default;

    std::size_t AddRef() const { return ++useCount_; }
    // Gives back one reference; frees the object at zero. Returns the references left.
    std::size_t Release() const {
        if (useCount_ > 1) return --useCount_;
        useCount_ = 0;
        delete this;
        return 0;
    }
    std::size_t GetUseCount() const { return useCount_; }

protected:
    MbRefItem() = default;

private:
    mutable std::size_t useCount_ = 0;
};

class GeometricItem : public MbRefItem {};
class TopologicalItem : public MbRefItem {};
class MatObj : public MbRefItem {};

// Null-safe helpers for holders.
template <class T> inline T* AddRefItem(T* item) {
    if (item) item->AddRef();
    return item;
}
template <class T> inline void ReleaseItem(T*& item) {
    if (item) item->Release();
    item = nullptr;
}

// An owning handle: keeps one reference while it points at an object.
template <class T> class MbRef {
public:
    MbRef() = default;
    MbRef(T* item) : item_(AddRefItem(item)) {}
    MbRef(const MbRef& other) : item_(AddRefItem(other.item_)) {}
    MbRef(MbRef&& other) noexcept : item_(other.item_) { other.item_ = nullptr; }
    MbRef& operator=(MbRef other) noexcept {
        T* held = item_;
        item_ = other.item_;
        other.item_ = held;
        return *this;
    }
    ~MbRef() { ReleaseItem(item_); }

    T* get() const { return item_; }
    T* operator->() const { return item_; }
    T& operator*() const { return *item_; }
    explicit operator bool() const { return item_ != nullptr; }

private:
    T* item_ = nullptr;
};
