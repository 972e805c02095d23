#pragma once

#include "solidport/frame/BinaryObj.h"
#include "solidport/frame/ByteBlock.h"

#include <cstdint>
#include <vector>

// A map of the converter: each key (a kernel object's address or a number) at most once, with a
// 32-bit value. Records look keys up once or more per kernel object they write or read, so the
// map is hashed: adding, finding and removing cost the same at a thousand pairs as at millions.
// Its lookups land anywhere in the table, so a large table lies in huge pages.
class ObjectMap {
public:
    using Key = BinaryObj::Key;

    // The value stored for the key, or -1; with remove the pair leaves the map.
    std::int32_t Find(Key key, bool remove = false);
    // Adds the pair unless the key is present; false when it was (the stored value stays).
    bool Add(Key key, std::int32_t value);
    // Room for pairs in all, so that adding them never grows the table: an export knows from the model
    // about how many kernel objects it will enter, and growing step by step would build every
    // smaller table on the way and move each pair once per doubling.
    void Reserve(std::uint32_t pairs);
    // Empties the map; its storage stays for the next conversion.
    void Clear();
    // Keys that are addresses, looked up about in the order their objects lie in memory (an export
    // walking one solid after another), take slots in the order of their addresses within each
    // 16 MB of memory: the slots of neighbouring objects share cache lines, and a walk through
    // memory walks through the table instead of missing the cache at every pair.
    void KeepNeighboursNear(bool near);
    std::uint32_t Count() const { return count_; }
    // The pairs in ascending order of their keys.
    std::vector<BinaryObj> SortedPairs() const;
    // Replaces every stored value v by change(v).
    template <class Change> void ChangeValues(Change change) {
        Slot* slots = Slots();
        for (std::size_t i = 0; i < size_; ++i)
            if (slots[i].used) slots[i].value = change(slots[i].value);
    }

private:
    struct Slot {
        Key key;
        std::int32_t value;
        bool used;
    };
    std::size_t Home(Key key) const;
    void Grow();
    void Rehash(std::size_t newSize);
    Slot* Slots() const { return reinterpret_cast<Slot*>(block_.Data()); }

    ByteBlock block_;      // the slots
    std::size_t size_ = 0; // slots in the block: a power of two, at most half of them used
    std::uint32_t count_ = 0;
    bool near_ = false;
};
