#pragma once

#include <cstdint>
#include <utility>
#include <vector>

// The records of a read file in groups that refer to one another: two records are in one group
// when a chain of references joins them. A record builds only what it refers to, so the build of
// one group neither reads nor changes the records of another. A file of many bodies keeps each
// body's records apart, spread over the whole file; built group by group, each body is built
// while its records and kernel objects are still in the cache, instead of every body being
// visited again at every level of the file.
class RecordGroups {
public:
    // Forgets every reference and gives back the memory.
    void Clear();
    // The record at index refers to the record at target, while read records have been read.
    // Negative numbers refer to nothing.
    void Link(std::int32_t index, std::int32_t target, std::uint32_t read) {
        if (index < 0 || target < 0) return;
        if (std::uint32_t(index) >= parents_.size() || std::uint32_t(target) >= parents_.size()) {
            LinkFar(index, target, read);
            return;
        }
        // A record's references come one after another: its root is kept from the one before.
        const std::int32_t a = index == linking_ ? linkingRoot_ : Find(index);
        const std::int32_t b = Find(target);
        linking_ = index;
        linkingRoot_ = a < b ? a : b;
        parents_[std::size_t(a < b ? b : a)] = linkingRoot_;
    }
    // The record at index is of a build sequence, numbered from 1: records whose builds share
    // something kept outside the records (the lump list, state kept in the converter).
    void Sequence(std::int32_t index, std::uint32_t sequence);
    // The order in which to build records 0 to count - 1: group by group, the group holding the
    // last record first, and within a group from its last record to its first, as the records
    // would be built from the last to the first. The records of a sequence must keep their order
    // from the last to the first across groups. When they would not, or when all records form
    // one group, the order is left empty: build from the last to the first.
    void BuildOrder(std::uint32_t count, std::vector<std::int32_t>& order);

private:
    // Path halving: each step points a record at its grandparent.
    std::int32_t Find(std::int32_t index) {
        while (parents_[std::size_t(index)] != index) {
            const std::int32_t up = parents_[std::size_t(parents_[std::size_t(index)])];
            parents_[std::size_t(index)] = up;
            index = up;
        }
        return index;
    }
    // The root of a group is its lowest index: the record that began it, usually a body, read
    // before its references ahead, which then join it in one step.
    void Join(std::int32_t a, std::int32_t b) {
        a = Find(a);
        b = Find(b);
        parents_[std::size_t(a < b ? b : a)] = a < b ? a : b;
        linking_ = -1;
    }
    void Grow(std::uint32_t size);
    void LinkFar(std::int32_t index, std::int32_t target, std::uint32_t read);
    // The group of each of records 0 to count - 1, named by its highest index in the list, with
    // the references kept aside applied; false when they all form one group. A reference to a
    // record the file lacks is never followed, but joins what refers to it all the same.
    bool Groups(std::uint32_t count, std::vector<std::int32_t>& groups);

    std::vector<std::int32_t> parents_;
    // The record whose references are being linked, and its root.
    std::int32_t linking_ = -1;
    std::int32_t linkingRoot_ = -1;
    // References far beyond the records read so far: a number in a file may be anything, so they
    // wait for the end of the list rather than sizing the groups after them.
    std::vector<std::pair<std::int32_t, std::int32_t>> far_;
    // Records of a sequence: index and sequence.
    std::vector<std::pair<std::int32_t, std::uint32_t>> sequenced_;
};
