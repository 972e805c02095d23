#include "solidport/frame/RecordGroups.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace {

struct GroupCase {
    const char* name;
    std::uint32_t count;
    std::vector<std::pair<std::int32_t, std::int32_t>> links;
    // Per record, its build sequence (0: none); empty for none at all.
    std::vector<std::uint32_t> sequences;
    // Empty: built from the last record to the first.
    std::vector<std::int32_t> order;
};

TEST(RecordGroups, OrderGroupByGroup) {
    const GroupCase cases[] = {
        {"no references", 4, {}, {}, {}},
        {"one group", 4, {{0, 1}, {2, 1}, {3, 2}}, {}, {}},
        {"a reference to nothing", 3, {{0, -1}, {1, -1}, {-1, 2}}, {}, {}},
        // Two bodies laid out in turn: each group from its last record to its first, the group
        // of the last record first.
        {"interleaved", 6, {{0, 2}, {2, 4}, {1, 3}, {3, 5}}, {}, {5, 3, 1, 4, 2, 0}},
        {"three groups", 6, {{0, 3}, {1, 4}, {2, 5}}, {}, {5, 2, 4, 1, 3, 0}},
        // Records of one sequence keep their order from the last to the first: 1 before 0,
        // 3 before 2 whatever their groups.
        {"sequences kept", 6, {{0, 2}, {2, 4}, {1, 3}, {3, 5}}, {1, 1, 0, 0, 0, 0}, {5, 3, 1, 4, 2, 0}},
        {"two sequences kept", 6, {{0, 2}, {2, 4}, {1, 3}, {3, 5}}, {1, 1, 2, 2, 0, 0}, {5, 3, 1, 4, 2, 0}},
        // 4 would come before 3, which the file builds first.
        {"sequence broken", 6, {{0, 2}, {2, 4}, {1, 3}, {3, 5}}, {0, 0, 0, 1, 1, 0}, {}},
        // A reference beyond the list names no record; the groups reach no further than the list.
        {"reference beyond the list", 4, {{0, 2}, {1, 3}, {2, 9}}, {}, {3, 1, 2, 0}},
        {"records joined beyond the list", 4, {{0, 9}, {1, 3}, {2, 9}}, {}, {3, 1, 2, 0}},
        {"far reference beyond the list", 4, {{0, 2}, {1, 3}, {2, 2000000000}}, {}, {3, 1, 2, 0}},
    };
    for (const GroupCase& c : cases) {
        SCOPED_TRACE(c.name);
        RecordGroups groups;
        std::uint32_t read = 0;
        for (const auto& [index, target] : c.links) groups.Link(index, target, read++);
        for (std::size_t i = 0; i < c.sequences.size(); ++i) groups.Sequence(std::int32_t(i), c.sequences[i]);
        std::vector<std::int32_t> order{-7};
        groups.BuildOrder(c.count, order);
        EXPECT_EQ(order, c.order);
    }
}

// A reference far ahead of the records read waits for the end of the list, and joins its
// groups once the list reaches it.
TEST(RecordGroups, FarReferenceJoinsWhenReached) {
    const std::int32_t far = 100000;
    RecordGroups groups;
    groups.Link(0, far, 1);
    groups.Link(1, 2, 2);
    std::vector<std::int32_t> order;
    groups.BuildOrder(3, order);
    EXPECT_EQ(order, (std::vector<std::int32_t>{2, 1, 0}));
    for (std::int32_t i = 3; i <= far; ++i) groups.Link(i, 2, std::uint32_t(i));
    groups.BuildOrder(std::uint32_t(far) + 1, order);
    EXPECT_TRUE(order.empty());
}

} // namespace
