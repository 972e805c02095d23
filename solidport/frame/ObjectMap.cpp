#include "solidport/frame/ObjectMap.h"

#include <algorithm>

std::size_t ObjectMap::Home(Key key) const {
    // Addresses share their low bits; the multiply spreads every bit over the top of the word.
    const std::uint64_t mixed = std::uint64_t(key) * 0x9E3779B97F4A7C15ull;
    return std::size_t(mixed >> 32) & (slots_.size() - 1);
}

void ObjectMap::Grow() {
    std::vector<Slot> old(slots_.empty() ? 64 : slots_.size() * 2, Slot{0, 0, false});
    old.swap(slots_);
    for (const Slot& slot : old)
        if (slot.used) {
            std::size_t at = Home(slot.key);
            while (slots_[at].used) at = (at + 1) & (slots_.size() - 1);
            slots_[at] = slot;
        }
}

std::int32_t ObjectMap::Find(Key key, bool remove) {
    if (count_ == 0) return -1;
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = Home(key);
    while (slots_[at].used && slots_[at].key != key) at = (at + 1) & mask;
    if (!slots_[at].used) return -1;
    const std::int32_t value = slots_[at].value;
    if (!remove) return value;
    // Backward shift: later pairs of the run that could sit in the hole move into it, so no
    // lookup ever meets a gap before its key.
    std::size_t hole = at;
    for (std::size_t next = (hole + 1) & mask; slots_[next].used; next = (next + 1) & mask) {
        const std::size_t home = Home(slots_[next].key);
        const bool movable = hole <= next ? (home <= hole || home > next) : (home <= hole && home > next);
        if (movable) {
            slots_[hole] = slots_[next];
            hole = next;
        }
    }
    slots_[hole].used = false;
    --count_;
    return value;
}

bool ObjectMap::Add(Key key, std::int32_t value) {
    if ((std::size_t(count_) + 1) * 2 > slots_.size()) Grow();
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = Home(key);
    while (slots_[at].used) {
        if (slots_[at].key == key) return false;
        at = (at + 1) & mask;
    }
    slots_[at] = Slot{key, value, true};
    ++count_;
    return true;
}

void ObjectMap::Clear() {
    if (count_ == 0) return;
    for (Slot& slot : slots_) slot.used = false;
    count_ = 0;
}

std::vector<BinaryObj> ObjectMap::SortedPairs() const {
    std::vector<BinaryObj> pairs;
    pairs.reserve(count_);
    for (const Slot& slot : slots_)
        if (slot.used) pairs.emplace_back(slot.value, slot.key);
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}
