#pragma once

// An owning pointer array for large collections sorted and searched through caller functions: a
// growth step that widens as the array grows, a quicksort, searches by key, by locate test and by
// three-way comparison, find-or-insert, removal of a range and reversal.

#include "shared/containers/PArray.h"

template <class T> class PArraySort : public PArray<T> {
public:
    // True when a does not come before b in the wanted order (a >= b for ascending order).
    using OrderTest = bool (*)(void* data, const T* a, const T* b);
    // Objects are sorted by ascending key; a key may be an address, so it is pointer-sized.
    using KeyFunction = uintptr_t (*)(const T* item);
    // 0 when the sought object lies after item, non-zero at or before it, 2 exactly at it.
    using LocateTest = int (*)(void* data, const T* item);
    // Negative when key comes before item, 0 when equal, positive when it comes after.
    using Comparison = int (*)(const T* key, const T* item);

    bool autoDelta = true;

    explicit PArraySort(uint32_t initialCapacity = 0, uint16_t delta = 1, bool owns = true)
        : PArray<T>(initialCapacity, delta, owns) {}

    void InsertAfter(T* item, uint32_t index) {
        GrowIfFull();
        RPArray<T>::InsertAfter(item, index);
    }
    void InsertAt(uint32_t index, T* item) {
        GrowIfFull();
        RPArray<T>::InsertAt(index, item);
    }
    void ReserveForAdds(uint32_t n) { this->ReserveForAddsWithStep(n, WidenedStep()); }

    // The objects come along: when this array owns its objects, other stops owning them.
    void AddArray(PArray<T>& other) { InsertArray(other, this->count); }
    void InsertArray(PArray<T>& other, uint32_t index) {
        RPArray<T>::InsertArray(other, index);
        if (this->owns && &other != this) other.owns = false;
    }

    void RemoveRange(uint32_t index, uint32_t n, DeleteMode mode) {
        if (n == 0 || index >= this->count) return;
        n = std::min(n, this->count - index);
        if (containers::ShouldDelete(mode, this->owns)) {
            for (uint32_t i = index; i < index + n; ++i) {
                T* item = this->items[i];
                this->items[i] = nullptr;
                this->Delete(item);
            }
        }
        std::memmove(this->items + index, this->items + index + n,
                     size_t(this->count - index - n) * sizeof(T*));
        this->count -= n;
    }
    void DetachRange(uint32_t index, uint32_t n) { RemoveRange(index, n, KeepItem); }

    void Reverse() {
        if (this->count > 1) std::reverse(this->items, this->items + this->count);
    }

    // Quicksort of slots from..min(to, count - 1). test must hold for an object against itself.
    void Sort(void* data, OrderTest test, uint32_t from = 0, uint32_t to = UINT32_MAX) {
        if (this->count < 2 || from >= to || from >= this->count - 1) return;
        containers::QuickSort(this->items, from, std::min(to, this->count - 1),
                              [data, test](const T* a, const T* b) { return test(data, a, b); });
    }

    // True when an object with the key lies in slots from..to. index is then its slot, otherwise
    // the first slot of the range with a greater key (to + 1 when there is none), -1 for no range.
    bool KeySearch(uintptr_t key, KeyFunction keyOf, int32_t& index, uint32_t from = 0,
                   uint32_t to = UINT32_MAX) const {
        uint32_t s = from, e = to;
        if (!ClampRange(s, e, index)) return false;
        auto keyAt = [&](uint32_t slot) { return keyOf(this->items[slot]); };
        for (;;) {
            const uint32_t len = e - s;
            if (len < 16) {
                for (uint32_t slot = s; slot <= e; ++slot) {
                    const uintptr_t k = keyAt(slot);
                    if (k >= key) {
                        index = int32_t(slot);
                        return k == key;
                    }
                }
                return false;
            }
            if (len < 4096) {
                const uint32_t m = s + len / 2;
                (keyAt(m) < key ? s : e) = m;
                continue;
            }
            const uintptr_t first = keyAt(s);
            if (first == key) {
                index = int32_t(s);
                return true;
            }
            // The estimate only narrows the range; the last key bounds it, so equal end keys never
            // divide by zero.
            const uintptr_t last = keyAt(e);
            uint32_t d = s;
            if (key >= last)
                d = e;
            else if (key > first)
                d = s + uint32_t((unsigned __int128)(key - first) * len / (last - first));
            if (keyAt(d) < key) {
                s = d;
                if (e - d > 2048) {
                    const uint32_t p = d + (e - d) / 10;
                    (keyAt(p) < key ? s : e) = p;
                }
            } else {
                e = d;
                if (d - s > 2048) {
                    const uint32_t p = d - (d - s) / 10;
                    (keyAt(p) < key ? s : e) = p;
                }
            }
        }
    }
    bool KeySearchItem(const T* item, KeyFunction keyOf, int32_t& index, uint32_t from = 0,
                       uint32_t to = UINT32_MAX) const {
        return KeySearch(keyOf(item), keyOf, index, from, to);
    }

    // True when locate answers 2 in slots from..to; index as for KeySearch.
    bool LocateSearch(void* data, LocateTest locate, int32_t& index, uint32_t from = 0,
                      uint32_t to = UINT32_MAX) const {
        uint32_t s = from, e = to;
        if (!ClampRange(s, e, index)) return false;
        while (e - s >= 16) {
            const uint32_t m = s + (e - s) / 2;
            (locate(data, this->items[m]) == 0 ? s : e) = m;
        }
        for (uint32_t slot = s; slot <= e; ++slot) {
            const int answer = locate(data, this->items[slot]);
            if (answer != 0) {
                index = int32_t(slot);
                return answer == 2;
            }
        }
        return false;
    }

    // -2 for an empty array; 0 with the first equal object reached; -1 with the slot to insert at;
    // 2 with the last slot when key comes after every object. Every negative comparison counts as
    // "before", whatever its size.
    int CompareSearch(const T* key, Comparison compare, int32_t& index) const {
        if (this->count == 0) return -2;
        uint32_t lo = 0, hi = this->count - 1, step = this->count - 1;
        while (step >= 16) {
            step /= 2;
            uint32_t n = lo + step;
            const int r = compare(key, this->items[n]);
            if (r > 0) {
                lo = n;
            } else if (r < 0) {
                hi = n;
            } else {
                while (n > 0 && compare(key, this->items[n - 1]) == 0) --n;
                index = int32_t(n);
                return 0;
            }
        }
        for (uint32_t i = lo; i <= hi; ++i) {
            const int r = compare(key, this->items[i]);
            if (r <= 0) {
                index = int32_t(i);
                return r < 0 ? -1 : 0;
            }
        }
        index = int32_t(hi);
        return 2;
    }

    // Null with the equal object's slot when one is present; otherwise item goes to its place.
    T* FindOrInsert(T* item, Comparison compare, int32_t& index) {
        switch (CompareSearch(item, compare, index)) {
        case 0:
            return nullptr;
        case -1:
            break;
        default: // empty, or after every object
            index = int32_t(this->count);
            break;
        }
        InsertAt(uint32_t(index), item);
        return item;
    }

private:
    // The widened step, raising delta as the array grows past 100, 1000, 10000 and 100000 pointers.
    uint32_t WidenedStep() {
        if (!autoDelta) return containers::GrowthStep(this->count, this->delta);
        const uint32_t n = this->count;
        if (n > 100) {
            const uint16_t least = n < 1000 ? 5 : n <= 9999 ? 50 : n <= 99999 ? 500 : 5000;
            this->delta = std::max(this->delta, least);
            if (least == 5000) autoDelta = false;
        }
        return this->delta;
    }
    // A widened step of 0 leaves the array full; the inherited insert then grows it once more.
    void GrowIfFull() {
        if (this->count == this->capacity)
            this->SetSize(containers::CapacityFor(this->capacity, WidenedStep()), false);
    }

    bool ClampRange(uint32_t& from, uint32_t& to, int32_t& index) const {
        index = -1;
        if (this->count == 0 || from >= this->count || to < from) return false;
        to = std::min(to, this->count - 1);
        index = int32_t(to) + 1;
        return true;
    }
};
