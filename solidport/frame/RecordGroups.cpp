#include "solidport/frame/RecordGroups.h"

#include <algorithm>
#include <cstdint>
#include <limits>

void RecordGroups::Clear() {
    linking_ = -1;
    parents_ = {};
    far_ = {};
    sequenced_ = {};
}

void RecordGroups::Sequence(std::int32_t index, std::uint32_t sequence) {
    if (index >= 0 && sequence != 0) sequenced_.emplace_back(index, sequence);
}

void RecordGroups::Grow(std::uint32_t size) {
    const auto from = std::int32_t(parents_.size());
    parents_.resize(size);
    for (std::int32_t i = from; i < std::int32_t(size); ++i) parents_[std::size_t(i)] = i;
}

// A file refers near the record being read, or a level of the file ahead at most, a few times
// the records read so far: the groups grow that far, doubling, and what lies beyond waits.
void RecordGroups::LinkFar(std::int32_t index, std::int32_t target, std::uint32_t read) {
    const std::uint64_t high = std::uint64_t(index > target ? index : target);
    const std::uint64_t limit = 4 * std::uint64_t(read) + 4096;
    if (high >= limit) {
        far_.emplace_back(index, target);
        return;
    }
    std::uint64_t size = parents_.size() < 4096 ? 4096 : 2 * std::uint64_t(parents_.size());
    if (size <= high) size = high + 1;
    if (size > limit) size = limit;
    const std::uint64_t indices = std::uint64_t(std::numeric_limits<std::int32_t>::max()) + 1;
    if (size > indices) size = indices;
    Grow(std::uint32_t(size));
    Join(index, target);
}

bool RecordGroups::Groups(std::uint32_t count, std::vector<std::int32_t>& groups) {
    if (count < 2 || (parents_.empty() && far_.empty())) return false;
    if (parents_.size() < count) Grow(count);
    for (const auto& [index, target] : far_)
        if (std::uint32_t(index) < count && std::uint32_t(target) < count) Join(index, target);
    groups.resize(count);
    for (std::uint32_t i = 0; i < count; ++i) groups[i] = Find(std::int32_t(i));
    // A group is named by its highest index, which orders the groups.
    std::vector<std::int32_t> highest(count);
    for (std::uint32_t i = 0; i < count; ++i) highest[std::size_t(groups[i])] = std::int32_t(i);
    bool several = false;
    for (std::uint32_t i = 0; i < count; ++i) {
        groups[i] = highest[std::size_t(groups[i])];
        several = several || groups[i] != groups[0];
    }
    return several;
}

void RecordGroups::BuildOrder(std::uint32_t count, std::vector<std::int32_t>& order) {
    order.clear();
    std::vector<std::int32_t> groups;
    if (!Groups(count, groups)) return;
    // Each group's first place in the order: groups by descending highest index.
    std::vector<std::int32_t> next(count, 0);
    for (std::uint32_t i = 0; i < count; ++i) ++next[std::size_t(groups[i])];
    std::int32_t place = 0;
    for (std::uint32_t r = count; r-- > 0;) {
        const std::int32_t size = next[r];
        next[r] = place;
        place += size;
    }
    std::sort(sequenced_.begin(), sequenced_.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    auto sequenced = sequenced_.cbegin();
    // By sequence: the place of its record built last so far.
    std::vector<std::int32_t> lastPlaces;
    order.resize(count);
    for (std::uint32_t i = count; i-- > 0;) {
        const std::int32_t at = next[std::size_t(groups[i])]++;
        order[std::size_t(at)] = std::int32_t(i);
        for (; sequenced != sequenced_.cend() && sequenced->first >= std::int32_t(i); ++sequenced) {
            if (sequenced->first != std::int32_t(i)) continue;
            const std::size_t s = sequenced->second;
            if (s >= lastPlaces.size()) lastPlaces.resize(s + 1, -1);
            if (at < lastPlaces[s]) {
                order.clear();
                return;
            }
            lastPlaces[s] = at;
        }
    }
}
