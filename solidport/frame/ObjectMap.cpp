#include "solidport/frame/ObjectMap.h"

#include <algorithm>
#include <memory>
#include <new>

std::size_t ObjectMap::Home(Key key) const {
    constexpr std::uint64_t spread = 0x9E3779B97F4A7C15ull;
    if (near_) {
        // Objects lie at least 16 bytes apart; the regions are spread like any key, so that the
        // memory of separate blocks does not pile up in the same slots.
        const std::uint64_t region = (std::uint64_t(key) >> 24) * spread;
        return std::size_t((std::uint64_t(key) >> 4) + (region >> 32)) & (size_ - 1);
    }
    // Addresses share their low bits; the multiply spreads every bit over the top of the word.
    const std::uint64_t mixed = std::uint64_t(key) * spread;
    return std::size_t(mixed >> 32) & (size_ - 1);
}

void ObjectMap::KeepNeighboursNear(bool near) {
    if (near == near_) return;
    near_ = near;
    if (count_ != 0) Rehash(size_);
}

void ObjectMap::Grow() {
    Rehash(size_ ? size_ * 2 : 64);
}

void ObjectMap::Reserve(std::uint32_t pairs) {
    std::size_t newSize = size_ ? size_ : 64;
    while (newSize < std::size_t(pairs) * 2) newSize *= 2;
    if (newSize > size_) Rehash(newSize);
}

void ObjectMap::Rehash(std::size_t newSize) {
    const std::size_t oldSize = size_;
    ByteBlock old;
    if (!old.Allocate(newSize * sizeof(Slot))) throw std::bad_alloc();
    old.Swap(block_);
    size_ = newSize;
    Slot* slots = Slots();
    // A mapped table is zeroed already, which marks every slot free: its pages are first touched by
    // the pairs that land in them.
    if (!block_.Zeroed()) std::uninitialized_fill_n(slots, newSize, Slot{0, 0, false});
    if (count_ == 0) return;
    const Slot* from = reinterpret_cast<const Slot*>(old.Data());
    for (std::size_t i = 0; i < oldSize; ++i)
        if (from[i].used) {
            std::size_t at = Home(from[i].key);
            while (slots[at].used) at = (at + 1) & (newSize - 1);
            slots[at] = from[i];
        }
}

std::int32_t ObjectMap::Find(Key key, bool remove) {
    if (count_ == 0) return -1;
    Slot* slots = Slots();
    const std::size_t mask = size_ - 1;
    std::size_t at = Home(key);
    while (slots[at].used && slots[at].key != key) at = (at + 1) & mask;
    if (!slots[at].used) return -1;
    const std::int32_t value = slots[at].value;
    if (!remove) return value;
    // Backward shift: later pairs of the run that could sit in the hole move into it, so no
    // lookup ever meets a gap before its key.
    std::size_t hole = at;
    for (std::size_t next = (hole + 1) & mask; slots[next].used; next = (next + 1) & mask) {
        const std::size_t home = Home(slots[next].key);
        const bool movable = hole <= next ? (home <= hole || home > next) : (home <= hole && home > next);
        if (movable) {
            slots[hole] = slots[next];
            hole = next;
        }
    }
    slots[hole].used = false;
    --count_;
    return value;
}

bool ObjectMap::Add(Key key, std::int32_t value) {
    if ((std::size_t(count_) + 1) * 2 > size_) Grow();
    Slot* slots = Slots();
    const std::size_t mask = size_ - 1;
    std::size_t at = Home(key);
    while (slots[at].used) {
        if (slots[at].key == key) return false;
        at = (at + 1) & mask;
    }
    slots[at] = Slot{key, value, true};
    ++count_;
    return true;
}

void ObjectMap::Clear() {
    if (count_ == 0) return;
    std::fill_n(Slots(), size_, Slot{0, 0, false});
    count_ = 0;
}

std::vector<BinaryObj> ObjectMap::SortedPairs() const {
    std::vector<BinaryObj> pairs;
    pairs.reserve(count_);
    const Slot* slots = Slots();
    for (std::size_t i = 0; i < size_; ++i)
        if (slots[i].used) pairs.emplace_back(slots[i].value, slots[i].key);
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}
