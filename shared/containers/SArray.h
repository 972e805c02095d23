#pragma once

// Growable arrays of plain values. Elements are bytes to the array: they are copied, moved and
// compared as blocks, and no constructor, destructor or assignment of T runs inside it. The host's
// kernel takes these arrays by reference, so the field order below is part of that interface.

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

namespace containers {

// The growth step every array template uses when it is full: the owner's step when above 2,
// otherwise an eighth of the array, kept between 4 and 1024 elements.
inline uint32_t GrowthStep(uint32_t count, uint16_t delta) {
    if (delta > 2) return delta;
    return std::clamp<uint32_t>(count / 8, 4, 1024);
}

// count + extra as a capacity; a sum beyond 32 bits is an allocation failure, not a wrap.
inline uint32_t CapacityFor(uint32_t count, uint64_t extra) {
    const uint64_t total = uint64_t(count) + extra;
    if (total > UINT32_MAX) throw std::bad_alloc();
    return uint32_t(total);
}

// Resizes a C block of n elements (0 releases it). Failure throws rather than leaving a block
// smaller than the capacity the caller is about to record.
template <class T> T* ReallocateBlock(T* block, uint32_t n) {
    static_assert(alignof(T) <= alignof(std::max_align_t), "the C allocator cannot align this type");
    if (n == 0) {
        std::free(block);
        return nullptr;
    }
    void* grown = std::realloc(static_cast<void*>(block), size_t(n) * sizeof(T));
    if (!grown) throw std::bad_alloc();
    return static_cast<T*>(grown);
}

// Element types whose bytes an array may move although they copy themselves in their own way (a
// record owning a name, say): an array slot takes such an element over, owned parts included. They
// say so by specialising this. Arrays of them move their elements but never duplicate them.
template <class T> struct MovedBytewise : std::is_trivially_copyable<T> {};

// Types whose bytes are all value bytes: comparing their object representation is exact.
template <class T>
constexpr bool HasNoPadding = std::is_scalar_v<T> || std::has_unique_object_representations_v<T>;

// Bytewise equality of two scalars; element types with padding build their SameBytes from it.
template <class T> bool BytesEqual(const T& a, const T& b) {
    static_assert(HasNoPadding<T>, "BytesEqual compares only types without padding");
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

template <class T, class = void> struct HasSameBytes : std::false_type {};
template <class T>
struct HasSameBytes<T, std::void_t<decltype(SameBytes(std::declval<const T&>(), std::declval<const T&>()))>>
    : std::true_type {};

// Bytewise equality of two elements. Padding bytes hold whatever the copy left there, so a type that
// may have padding (a struct with a floating-point member, for instance) supplies
// `bool SameBytes(const T&, const T&)` beside itself, comparing each field with BytesEqual.
template <class T> bool ItemBytesEqual(const T& a, const T& b) {
    if constexpr (HasSameBytes<T>::value) {
        return SameBytes(a, b);
    } else {
        static_assert(HasNoPadding<T>,
                      "element type may hold padding: declare SameBytes(const T&, const T&)");
        return std::memcmp(&a, &b, sizeof(T)) == 0;
    }
}

// The halving loop of the sorted arrays. at(i) gives element i; each round tests the two ends for
// equality first, which decides which of several equal elements is reported when == is looser than <.
template <class At, class X>
uint32_t SortedHalving(At at, const X& x, uint32_t lo, uint32_t hi, bool& found) {
    while (lo + 1 < hi) {
        if (at(lo) == x) return found = true, lo;
        if (at(hi) == x) return found = true, hi;
        const uint32_t mid = lo + (hi - lo) / 2;
        if (at(mid) < x)
            lo = mid;
        else if (x < at(mid))
            hi = mid;
        else
            return found = true, mid;
    }
    return hi;
}

// Position of the element equal to x (found) or where x belongs (not found), over n sorted elements.
template <class At, class X> uint32_t SortedPosition(uint32_t n, At at, const X& x, bool& found) {
    found = false;
    if (n == 0 || x < at(0)) return 0;
    const uint32_t last = n - 1;
    if (at(last) < x) return n;
    if (n == 1) return found = true, 0;
    if (n == 2) {
        if (at(0) == x) return found = true, 0;
        found = at(1) == x;
        return 1;
    }
    return SortedHalving(at, x, 0, last, found);
}

// Index of the element equal to x, or -1.
template <class At, class X> int32_t SortedFind(uint32_t n, At at, const X& x) {
    if (n == 0) return -1;
    if (n <= 2) {
        if (at(0) == x) return 0;
        return n == 2 && at(1) == x ? 1 : -1;
    }
    const uint32_t last = n - 1;
    if (x < at(0) || at(last) < x) return -1;
    bool found = false;
    const uint32_t index = SortedHalving(at, x, 0, last, found);
    return found ? int32_t(index) : -1;
}

// Quicksort of slots lo..hi: Hoare partition around the middle slot, read once; notBefore(a, b) is
// true when a does not come before b. The scans stay inside lo..hi even for a test that is not an
// order (a tolerance comparison, say), and recursion goes into the smaller part only, so its depth
// stays logarithmic.
template <class E, class NotBefore> void QuickSort(E* slot, int64_t lo, int64_t hi, NotBefore notBefore) {
    while (lo < hi) {
        const E pivot = slot[(lo + hi) / 2];
        int64_t i = lo, j = hi;
        do {
            while (i < hi && !notBefore(slot[i], pivot)) ++i;
            while (j > lo && !notBefore(pivot, slot[j])) --j;
            if (i <= j) {
                alignas(E) unsigned char held[sizeof(E)];
                std::memcpy(held, &slot[i], sizeof(E));
                std::memcpy(static_cast<void*>(&slot[i]), &slot[j], sizeof(E));
                std::memcpy(static_cast<void*>(&slot[j]), held, sizeof(E));
                ++i;
                --j;
            }
        } while (i <= j);
        if (j - lo < hi - i) {
            QuickSort(slot, lo, j, notBefore);
            lo = i;
        } else {
            QuickSort(slot, i, hi, notBefore);
            hi = j;
        }
    }
}

} // namespace containers

template <class T> class SArray {
public:
    uint32_t count = 0;
    uint32_t capacity = 0;
    uint16_t delta;
    T* items = nullptr;

    explicit SArray(uint32_t initialCapacity = 0, uint16_t delta = 1) : delta(delta) {
        static_assert(containers::MovedBytewise<T>::value, "SArray moves its elements bytewise");
        SetCapacity(initialCapacity, true);
    }
    SArray(const SArray& other) : delta(other.delta) {
        static_assert(std::is_trivially_copyable_v<T>, "elements with a copy of their own are not duplicated bytewise");
        // Elements past the other's count are undefined, so only the used ones are copied.
        SetCapacity(other.capacity, true);
        CopyFrom(other.items, other.count);
    }
    SArray& operator=(const SArray& other) { return Assign(other); }
    virtual ~SArray() { SetCapacity(0, true); }

    T& operator[](uint32_t index) { return items[index]; }
    const T& operator[](uint32_t index) const { return items[index]; }

    void SetCapacity(uint32_t n, bool clear) {
        if (n != capacity) {
            items = containers::ReallocateBlock(items, n);
            capacity = n;
        }
        count = clear ? 0 : std::min(count, n);
    }
    void ReserveForAdds(uint32_t n) {
        const uint32_t room = capacity - count;
        if (n > room && uint64_t(n) > uint64_t(room) + containers::GrowthStep(count, delta))
            SetCapacity(containers::CapacityFor(count, n), false);
    }
    void Reserve(uint32_t n) {
        if (capacity - count < n) SetCapacity(containers::CapacityFor(count, n), false);
    }
    void Shrink() {
        if (count < capacity) SetCapacity(count, false);
    }

    T* AddEmpty() {
        GrowIfFull();
        return items + count++;
    }
    T* AddItems(uint32_t n) {
        if (n == 0) return nullptr;
        Reserve(n);
        T* first = items + count;
        count += n;
        return first;
    }
    T* Add(const T& item) { return InsertAt(count, item); }
    // index must be below count; count - 1 appends.
    T* InsertAfter(const T& item, uint32_t index) { return InsertAt(index + 1, item); }
    // index must not exceed count.
    T* InsertAt(uint32_t index, const T& item) {
        assert(index <= count);
        // item may live in this array's own block, which growing can move.
        alignas(T) unsigned char copy[sizeof(T)];
        std::memcpy(copy, &item, sizeof(T));
        GrowIfFull();
        std::memmove(static_cast<void*>(items + index + 1), items + index, size_t(count - index) * sizeof(T));
        std::memcpy(static_cast<void*>(items + index), copy, sizeof(T));
        ++count;
        return items + index;
    }
    T* InsertBefore(const T& existing, const T& item) {
        const int32_t index = Find(existing);
        return index < 0 ? nullptr : InsertAt(uint32_t(index), item);
    }

    int32_t Find(const T& item) const {
        for (uint32_t i = 0; i < count; ++i)
            if (containers::ItemBytesEqual(items[i], item)) return int32_t(i);
        return -1;
    }
    bool Contains(const T& item) const { return Find(item) != -1; }
    void RemoveValue(const T& item) {
        const int32_t index = Find(item);
        if (index >= 0) RemoveAt(uint32_t(index));
    }
    // Later elements move down one place; index must be below count.
    void RemoveAt(uint32_t index) {
        assert(index < count);
        std::memmove(static_cast<void*>(items + index), items + index + 1, size_t(count - index - 1) * sizeof(T));
        --count;
    }

    void Fill(uint32_t n, const T& item) {
        static_assert(std::is_trivially_copyable_v<T>, "elements with a copy of their own are not duplicated bytewise");
        alignas(T) unsigned char copy[sizeof(T)];
        std::memcpy(copy, &item, sizeof(T));
        count = 0;
        Reserve(n);
        count = n;
        for (uint32_t i = 0; i < n; ++i) std::memcpy(static_cast<void*>(items + i), copy, sizeof(T));
    }
    SArray& Assign(const SArray& other) {
        static_assert(std::is_trivially_copyable_v<T>, "elements with a copy of their own are not duplicated bytewise");
        if (&other == this) return *this;
        count = 0;
        Reserve(other.count);
        CopyFrom(other.items, other.count);
        return *this;
    }
    SArray& Append(const SArray& other) {
        static_assert(std::is_trivially_copyable_v<T>, "elements with a copy of their own are not duplicated bytewise");
        if (other.count == 0) return *this;
        const uint32_t added = other.count;
        Reserve(added);
        // other may be this array: its block is read only after the reserve.
        std::memcpy(static_cast<void*>(items + count), other.items, size_t(added) * sizeof(T));
        count += added;
        return *this;
    }

    // compare(a, b) answers negative, zero or positive; equal elements keep no particular order.
    void Sort(int (*compare)(const T*, const T*)) {
        if (count > 1)
            containers::QuickSort(items, 0, int64_t(count) - 1,
                                  [compare](const T& a, const T& b) { return compare(&a, &b) >= 0; });
    }

    bool Equals(const SArray& other) const {
        if (count != other.count) return false;
        for (uint32_t i = 0; i < count; ++i)
            if (!containers::ItemBytesEqual(items[i], other.items[i])) return false;
        return true;
    }
    bool NotEquals(const SArray& other) const { return !Equals(other); }
    bool operator==(const SArray& other) const { return Equals(other); }
    bool operator!=(const SArray& other) const { return !Equals(other); }

protected:
    void GrowIfFull() {
        if (count == capacity)
            SetCapacity(containers::CapacityFor(capacity, containers::GrowthStep(count, delta)), false);
    }

private:
    void CopyFrom(const T* source, uint32_t n) {
        if (n != 0) std::memcpy(static_cast<void*>(items), source, size_t(n) * sizeof(T));
        count = n;
    }
};

// Kept in ascending order by T's < without two elements equal by T's ==; the two operators must
// agree. Add, InsertAt and Fill do not keep the order: callers who use them keep it themselves.
template <class T> class SSArray : public SArray<T> {
public:
    explicit SSArray(uint32_t initialCapacity = 0, uint16_t delta = 1) : SArray<T>(initialCapacity, delta) {}

    // Null when an equal element is present; index is then that element's position.
    T* AddSorted(const T& item, uint32_t& index) {
        bool found = false;
        index = containers::SortedPosition(this->count, At(), item, found);
        return found ? nullptr : this->InsertAt(index, item);
    }
    int32_t FindSorted(const T& item) const { return containers::SortedFind(this->count, At(), item); }
    uint32_t FindPosition(const T& item, bool& found) const {
        return containers::SortedPosition(this->count, At(), item, found);
    }

private:
    auto At() const {
        return [this](uint32_t i) -> const T& { return this->items[i]; };
    }
};

// A value array of unsigned ints that the parts-list documents extend with fields of their own.
template <class T> class IMArray : public SArray<unsigned int> {
public:
    explicit IMArray(uint32_t initialCapacity = 0, uint16_t delta = 1)
        : SArray<unsigned int>(initialCapacity, delta) {}
};
