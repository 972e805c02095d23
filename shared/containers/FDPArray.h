#pragma once

// Pointer arrays that dispose of their objects through a deleter function chosen when the array is
// made: an array with a deleter owns its objects, one without does not. SFDPArray also keeps its
// pointers in the order of a stored comparison.

#include "shared/containers/PArray.h"

template <class T> class FDPArray : public RPArray<T> {
public:
    using Deleter = void (*)(T* item);
    // Called once with the storage block and the count when the array empties itself in one go.
    using BulkFunction = void* (*)(T** items, uint32_t count);

    Deleter deleter;
    T* itemBeingDeleted = nullptr;

    explicit FDPArray(uint32_t initialCapacity = 0, uint16_t delta = 1, Deleter deleter = nullptr)
        : RPArray<T>(initialCapacity, delta), deleter(deleter) {}
    ~FDPArray() override { DeleteAll(); }

    // Empty before the first call; the deleter receives every slot, nulls included.
    void DeleteAll() {
        const uint32_t n = this->count;
        this->count = 0;
        if (!deleter) return;
        for (uint32_t i = 0; i < n; ++i) {
            T* item = this->items[i];
            this->items[i] = nullptr;
            Dispose(item, deleter);
        }
    }
    FDPArray& Flush(DeleteMode mode) {
        if (containers::ShouldDelete(mode, deleter != nullptr))
            DeleteAll();
        else
            this->count = 0;
        return *this;
    }
    void* FlushWith(BulkFunction bulk) {
        const uint32_t n = this->count;
        this->count = 0;
        return bulk ? bulk(this->items, n) : this;
    }

    // Surplus objects go to the deleter from the back; the storage then holds exactly n.
    void SetSize(uint32_t n, bool clear) { containers::SetOwningSize(*this, n, clear, deleter != nullptr); }

    // Modes 0 and 2 both dispose only through a deleter: without one nothing is deleted.
    T* RemoveAt(uint32_t index, DeleteMode mode) {
        return RemoveAtWith(index, mode == KeepItem ? nullptr : deleter);
    }
    T* RemoveItem(const T* item, DeleteMode mode) {
        const int32_t index = this->IndexOf(item);
        return index < 0 ? nullptr : RemoveAt(uint32_t(index), mode);
    }
    // The given function disposes of the pointer in place of the stored deleter.
    T* RemoveAtWith(uint32_t index, Deleter function) {
        T* item = this->items[index];
        this->DetachAt(index);
        if (!function) return item;
        Dispose(item, function);
        return nullptr;
    }
    T* RemoveItemWith(const T* item, Deleter function) {
        const int32_t index = this->IndexOf(item);
        return index < 0 ? nullptr : RemoveAtWith(uint32_t(index), function);
    }

    // Assigning the array to itself keeps it as it is.
    void Assign(const RPArray<T>& other) {
        if (&other == this) return;
        DeleteAll();
        this->AddArray(other);
    }

private:
    void Dispose(T* item, Deleter function) {
        itemBeingDeleted = item;
        function(item);
        itemBeingDeleted = nullptr;
    }
};

template <class T> class SFDPArray : public FDPArray<T> {
public:
    // Negative when item comes before key, 0 when it matches, positive when it comes after.
    using Comparison = int (*)(const T* item, const T* key);

    Comparison compare;

    SFDPArray(uint32_t initialCapacity, uint16_t delta, typename FDPArray<T>::Deleter deleter,
              Comparison compare)
        : FDPArray<T>(initialCapacity, delta, deleter), compare(compare) {}

    // The index of a matching object (existing := it, nothing inserted), or of item inserted at its
    // place (existing := item).
    uint32_t AddSorted(T* item, T*& existing) {
        bool found = false;
        const uint32_t place = Probe(item, compare, existing, found);
        if (found) return place;
        existing = item;
        this->InsertAt(place, item);
        return place;
    }
    // last is the last object compared: the match on success.
    int32_t FindSorted(const T* key, T*& last) const { return FindSortedWith(key, compare, last); }
    T* FindItem(const T* key) const {
        T* last = nullptr;
        return FindSorted(key, last) < 0 ? nullptr : last;
    }
    bool ContainsKey(const T* key) const {
        T* last = nullptr;
        return FindSorted(key, last) != -1;
    }
    int32_t FindSortedWith(const T* key, Comparison comparison, T*& last) const {
        bool found = false;
        const uint32_t place = Probe(key, comparison, last, found);
        return found ? int32_t(place) : -1;
    }

private:
    // Slot of the matching object (found) or the place for key: first and last slots, then halving.
    uint32_t Probe(const T* key, Comparison comparison, T*& last, bool& found) const {
        found = false;
        const uint32_t n = this->count;
        if (n == 0) {
            last = nullptr;
            return 0;
        }
        auto at = [&](uint32_t slot) {
            last = this->items[slot];
            return comparison(last, key);
        };
        const int first = at(0);
        if (first == 0) return found = true, 0;
        if (first > 0) return 0;
        if (n == 1) return 1;
        const int end = at(n - 1);
        if (end < 0) return n;
        if (end == 0) return found = true, n - 1;
        if (n == 2) return 1;
        uint32_t lo = 0, hi = n - 1;
        while (lo + 1 < hi) {
            const uint32_t m = lo + (hi - lo) / 2;
            const int r = at(m);
            if (r == 0) return found = true, m;
            (r > 0 ? hi : lo) = m;
        }
        return hi;
    }
};
