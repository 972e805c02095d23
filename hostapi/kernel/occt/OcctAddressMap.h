#pragma once

// A map from the addresses of objects to values, for the bookkeeping of conversions that meet
// each object several times: open addressing in one table kept at least half empty, so that a
// conversion allocates for it once or a few times, not for every entry. Entries stay in place
// until the table grows; after Reserve(n) it does not grow for the first n keys.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace OcctBridge {

// Where a table of size slots (a power of two) starts looking for an address: the address spread
// over the table by a multiplicative hash, since objects lie on aligned, evenly spaced addresses.
inline std::size_t AddressSlot(const void* key, std::size_t size) {
    return std::size_t((std::uint64_t(reinterpret_cast<std::uintptr_t>(key)) * 0x9E3779B97F4A7C15ull) >> 32) &
           (size - 1);
}

template <class V> class AddressMap {
public:
    // Room for count keys without growing; the entries made so far are kept.
    void Reserve(std::size_t count) {
        if (2 * count > slots_.size()) Rehash(RoomFor(count));
    }
    // Empties the map, which keeps its room.
    void Clear() {
        for (Slot& slot : slots_) slot = Slot();
        count_ = 0;
    }
    const V* Find(const void* key) const { return const_cast<AddressMap*>(this)->Find(key); }
    V* Find(const void* key) {
        if (slots_.empty()) return nullptr;
        for (std::size_t i = Start(key);; i = (i + 1) & (slots_.size() - 1)) {
            if (slots_[i].key == key) return &slots_[i].value;
            if (!slots_[i].key) return nullptr;
        }
    }
    // The key's value, made by V's default constructor when the key is new.
    V& operator[](const void* key) {
        if (2 * (count_ + 1) > slots_.size()) Rehash(std::max<std::size_t>(kLeast, 2 * slots_.size()));
        std::size_t i = Start(key);
        while (slots_[i].key && slots_[i].key != key) i = (i + 1) & (slots_.size() - 1);
        if (!slots_[i].key) slots_[i].key = key, ++count_;
        return slots_[i].value;
    }
    // Calls act(key, value) for every entry, in no particular order.
    template <class Act> void ForEach(const Act& act) {
        for (Slot& slot : slots_)
            if (slot.key) act(slot.key, slot.value);
    }

private:
    static constexpr std::size_t kLeast = 64;
    struct Slot {
        const void* key = nullptr;
        V value{};
    };
    static std::size_t RoomFor(std::size_t count) {
        std::size_t size = kLeast;
        while (size < 2 * count) size *= 2;
        return size;
    }
    std::size_t Start(const void* key) const { return AddressSlot(key, slots_.size()); }
    void Rehash(std::size_t size) {
        std::vector<Slot> old(size);
        old.swap(slots_);
        count_ = 0;
        for (Slot& slot : old)
            if (slot.key) (*this)[slot.key] = std::move(slot.value);
    }
    std::vector<Slot> slots_;
    std::size_t count_ = 0;
};

} // namespace OcctBridge
