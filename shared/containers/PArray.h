#pragma once

// Arrays of object pointers: RPArray borrows its objects, PArray may own them (the owns flag) and
// deletes them by the delete mode of each removal, SPArray keeps them in the order of the objects.
// The host's kernel fills these arrays by reference, so the field order below is part of that
// interface.

#include "shared/containers/SArray.h"

// What happens to an object that leaves an owning container.
enum DeleteMode : uint8_t {
    DeleteIfOwned = 0, // deleted when the container owns its objects
    KeepItem = 1,      // never deleted: handed back to the caller
    DeleteItem = 2,    // always deleted
};

namespace containers {

// The language's delete of one object; owned texts (char) are arrays.
template <class T> void DeleteObject(T* object) {
    static_assert(sizeof(T) > 0, "deleting an object of incomplete type");
    if constexpr (std::is_same_v<std::remove_cv_t<T>, char>)
        delete[] object;
    else
        delete object;
}

inline bool ShouldDelete(DeleteMode mode, bool owns) {
    return mode == DeleteItem || (mode == DeleteIfOwned && owns);
}

// SetSize of the owning pointer arrays: emptied first when clear is set, surplus objects of an
// owning array leave from the back through RemoveAt, then the storage holds exactly n pointers.
template <class A> void SetOwningSize(A& array, uint32_t n, bool clear, bool owning) {
    if (clear && array.count != 0) {
        if (owning)
            array.DeleteAll();
        else
            array.count = 0;
    }
    if (n < array.count) {
        if (owning && n == 0)
            array.DeleteAll();
        else if (owning)
            while (array.count > n) array.RemoveAt(array.count - 1, DeleteIfOwned);
        array.count = n;
    }
    array.SetCapacity(n);
}

} // namespace containers

template <class T> class RPArray {
public:
    uint32_t count = 0;
    uint32_t capacity = 0;
    uint16_t delta = 1;
    T** items = nullptr;

    RPArray() = default;
    RPArray(uint32_t initialCapacity, uint16_t delta) : delta(delta) { SetCapacity(initialCapacity); }
    RPArray(const RPArray&) = delete;
    RPArray& operator=(const RPArray&) = delete;
    virtual ~RPArray() { SetCapacity(0); }

    T*& operator[](uint32_t index) { return items[index]; }
    T* operator[](uint32_t index) const { return items[index]; }

    void SetCapacity(uint32_t n) {
        if (n == capacity) return;
        items = containers::ReallocateBlock(items, n);
        capacity = n;
        count = std::min(count, n);
    }
    void ReserveForAdds(uint32_t n) { ReserveForAddsWithStep(n, containers::GrowthStep(count, delta)); }
    void Reserve(uint32_t n) {
        if (capacity - count < n) SetCapacity(containers::CapacityFor(count, n));
    }
    void Shrink() {
        if (count < capacity) SetCapacity(count);
    }
    RPArray& Flush() {
        count = 0;
        return *this;
    }

    void Add(T* item) {
        GrowIfFull();
        items[count++] = item;
    }
    // The index is clamped to the last pointer; an empty array appends.
    void InsertAfter(T* item, uint32_t index) {
        if (count == 0) return Add(item);
        InsertAt(std::min(index, count - 1) + 1, item);
    }
    // The index is clamped to count.
    void InsertAt(uint32_t index, T* item) {
        GrowIfFull();
        index = std::min(index, count);
        std::memmove(items + index + 1, items + index, size_t(count - index) * sizeof(T*));
        items[index] = item;
        ++count;
    }
    void AddArray(const RPArray& other) { InsertArray(other, count); }
    void InsertArray(const RPArray& other, uint32_t index) {
        const uint32_t added = other.count;
        if (added == 0) return;
        index = std::min(index, count);
        Reserve(added);
        std::memmove(items + index + added, items + index, size_t(count - index) * sizeof(T*));
        if (&other == this) {
            // The block now holds this array's pointers split around the gap.
            std::memcpy(items + index, items, size_t(index) * sizeof(T*));
            std::memcpy(items + 2 * index, items + index + added, size_t(added - index) * sizeof(T*));
        } else {
            std::memcpy(items + index, other.items, size_t(added) * sizeof(T*));
        }
        count += added;
    }

    int32_t IndexOf(const T* item) const {
        for (uint32_t i = 0; i < count; ++i)
            if (items[i] == item) return int32_t(i);
        return -1;
    }
    int32_t Find(const T* item) const { return IndexOf(item); }
    bool Contains(const T* item) const { return IndexOf(item) != -1; }

    // index must be below count.
    void DetachAt(uint32_t index) {
        assert(index < count);
        std::memmove(items + index, items + index + 1, size_t(count - index - 1) * sizeof(T*));
        --count;
    }
    bool DetachItem(const T* item) {
        const int32_t index = IndexOf(item);
        if (index < 0) return false;
        DetachAt(uint32_t(index));
        return true;
    }

protected:
    void GrowIfFull() {
        if (count == capacity)
            SetCapacity(containers::CapacityFor(capacity, containers::GrowthStep(count, delta)));
    }
    void ReserveForAddsWithStep(uint32_t n, uint32_t step) {
        const uint32_t room = capacity - count;
        if (n > room && uint64_t(n) > uint64_t(room) + step) SetCapacity(containers::CapacityFor(count, n));
    }
};

template <class T> class PArray : public RPArray<T> {
public:
    bool owns;
    T* itemBeingDeleted = nullptr;

    explicit PArray(uint32_t initialCapacity = 0, uint16_t delta = 1, bool owns = true)
        : RPArray<T>(initialCapacity, delta), owns(owns) {}
    ~PArray() override {
        if (owns) DeleteAll();
    }

    PArray& Flush(DeleteMode mode) {
        if (containers::ShouldDelete(mode, owns))
            DeleteAll();
        else
            this->count = 0;
        return *this;
    }

    // Surplus objects of an owning array are deleted from the back; the storage then holds exactly n.
    void SetSize(uint32_t n, bool clear) { containers::SetOwningSize(*this, n, clear, owns); }

    // The pointer leaves first; a deleted object's destructor sees the array without it.
    T* RemoveAt(uint32_t index, DeleteMode mode) {
        T* item = this->items[index];
        this->DetachAt(index);
        if (!containers::ShouldDelete(mode, owns)) return item;
        Delete(item);
        return nullptr;
    }
    T* RemoveItem(const T* item, DeleteMode mode) {
        const int32_t index = this->IndexOf(item);
        return index < 0 ? nullptr : RemoveAt(uint32_t(index), mode);
    }

    // Deletes every object whether or not the array owns them. The array is empty before the first
    // deletion, so a destructor that looks at it finds count 0 and itself in itemBeingDeleted.
    void DeleteAll() {
        const uint32_t n = this->count;
        this->count = 0;
        for (uint32_t i = 0; i < n; ++i) {
            T* item = this->items[i];
            this->items[i] = nullptr;
            Delete(item);
        }
    }

protected:
    void Delete(T* item) {
        if (!item) return;
        itemBeingDeleted = item;
        containers::DeleteObject(item);
        itemBeingDeleted = nullptr;
    }
};

// Kept in ascending order of the pointed-to objects by T's < without two equal by T's ==.
template <class T> class SPArray : public PArray<T> {
public:
    explicit SPArray(uint32_t initialCapacity = 0, uint16_t delta = 1, bool owns = true)
        : PArray<T>(initialCapacity, delta, owns) {}

    // Null when an equal object is present (the caller keeps its object); index is then its slot.
    T* AddSorted(T* item, uint32_t& index) {
        bool found = false;
        index = containers::SortedPosition(this->count, At(), *item, found);
        if (found) return nullptr;
        this->InsertAt(index, item);
        return item;
    }
    int32_t FindSorted(const T* item) const { return containers::SortedFind(this->count, At(), *item); }
    uint32_t FindPosition(const T* item, bool& found) const {
        return containers::SortedPosition(this->count, At(), *item, found);
    }

private:
    auto At() const {
        return [this](uint32_t i) -> const T& { return *this->items[i]; };
    }
};

// Iteration over an owning pointer array, shared by PIArray and PMIArray.
template <class T> class PArrayIteration : public virtual PArray<T> {
public:
    // count is read again before each call, so the function may remove or add pointers.
    void ForEach(void (*function)(T*)) {
        for (uint32_t i = 0; i < this->count; ++i) function(this->items[i]);
    }
    void ForEach(void (*function)(T*, void*), void* data) {
        for (uint32_t i = 0; i < this->count; ++i) function(this->items[i], data);
    }
    int32_t FirstThat(int (*test)(T*, void*), void* data, uint32_t from) const {
        for (uint32_t i = from; i < this->count; ++i)
            if (test(this->items[i], data)) return int32_t(i);
        return -1;
    }

protected:
    PArrayIteration() = default;
};

template <class T> class PIArray : public PArrayIteration<T> {
public:
    explicit PIArray(uint32_t initialCapacity = 0, uint16_t delta = 1, bool owns = true)
        : PArray<T>(initialCapacity, delta, owns) {}
};

template <class T> class PMIArray : public PArrayIteration<T> {
public:
    explicit PMIArray(uint32_t initialCapacity = 0, uint16_t delta = 1, bool owns = true)
        : PArray<T>(initialCapacity, delta, owns) {}
};
