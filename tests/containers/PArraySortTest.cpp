/*
 * Checks a sortable pointer array: how it grows, how it removes and takes over ranges, how it
 * sorts, and its searches by key, by locating function and by comparison. The growth, sorting and
 * searching tests use arrays that do not own their items and point into a vector, so reordering
 * the array never changes the vector itself. The ownership tests use Tracked objects and compare
 * the log of deletions. Search results are checked against std::lower_bound, a std::set or a
 * formula for the expected index.
 */
#include "shared/containers/PArraySort.h"

#include "containers/Tracked.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <set>
#include <vector>

namespace {

// Non-owning arrays over values kept in a vector.
using Sorted = PArraySort<uintptr_t>;

uintptr_t KeyOf(const uintptr_t* p) {
    return *p;
}
// The key is the first argument and the item the second; a negative answer places the key before
// the item.
int Compare(const uintptr_t* key, const uintptr_t* item) {
    return *key < *item ? -1 : *key > *item ? 1 : 0;
}
// The test given to Sort answers true when its first argument belongs at or behind the second, so
// >= gives ascending order. The first parameter is the caller's data, not needed here.
bool Ascending(void*, const uintptr_t* a, const uintptr_t* b) {
    return *a >= *b;
}

// The array holds addresses of the vector's elements, so the vector must not be resized while the
// array is in use.
void Point(Sorted& a, std::vector<uintptr_t>& values) {
    for (uintptr_t& v : values) a.Add(&v);
}
std::vector<uintptr_t> Values(const Sorted& a) {
    std::vector<uintptr_t> v;
    for (uint32_t i = 0; i < a.count; ++i) v.push_back(*a[i]);
    return v;
}

TEST(PArraySortGrowth, StepWidensWithTheCount) {
    const struct {
        uint16_t delta;
        bool autoDelta;
        uint32_t count;
        uint32_t capacity;
        uint16_t grownDelta;
        bool grownAutoDelta;
    } cases[] = {
        {1, true, 0, 1, 1, true},
        {1, true, 100, 101, 1, true},
        {1, true, 101, 106, 5, true},
        {1, true, 999, 1004, 5, true},
        {1, true, 1000, 1050, 50, true},
        {1, true, 9999, 10049, 50, true},
        {1, true, 10000, 10500, 500, true},
        {1, true, 99999, 100499, 500, true},
        {1, true, 100000, 105000, 5000, false},
        {200, true, 2000, 2200, 200, true},
        // A step of 0 leaves the array full; the inherited insert grows it by an eighth.
        {0, true, 50, 56, 0, true},
        {1, false, 40, 45, 1, false},
    };
    // One more than the largest count, for the item that is inserted last.
    std::vector<uintptr_t> values(100001);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "delta " << c.delta << " count " << c.count);
        // The capacity equals the count, so the array is exactly full and the insertion below has
        // to grow it. Without automatic widening, 40 slots become 40 + 40 / 8 = 45 and the step
        // stays 1.
        Sorted a(c.count, c.delta, false);
        a.autoDelta = c.autoDelta;
        for (uint32_t i = 0; i < c.count; ++i) a.Add(&values[i]);
        ASSERT_EQ(a.capacity, c.count);
        a.InsertAt(0, &values[c.count]);
        EXPECT_EQ(a.capacity, c.capacity);
        EXPECT_EQ(a.delta, c.grownDelta);
        EXPECT_EQ(a.autoDelta, c.grownAutoDelta);
        EXPECT_EQ(a[0], &values[c.count]);
    }
}

TEST(PArraySortGrowth, OneSlotAtATimeUpTo101) {
    std::vector<uintptr_t> values(200);
    Sorted a(0, 1, false);
    std::vector<uint32_t> capacities;
    for (uintptr_t& v : values) {
        a.InsertAfter(&v, a.count);
        // Only changes of capacity are recorded, so the list shows each growth once.
        if (capacities.empty() || capacities.back() != a.capacity) capacities.push_back(a.capacity);
    }
    std::vector<uint32_t> expected(101);
    std::iota(expected.begin(), expected.end(), 1);
    // From 101 slots on the step is 5, which gives 106, 111 and so on; 201 is the first capacity
    // that holds all 200 values.
    for (uint32_t c = 106; c <= 201; c += 5) expected.push_back(c);
    EXPECT_EQ(capacities, expected);
    EXPECT_EQ(a.delta, 5u);
}

TEST(PArraySortGrowth, ReserveForAddsUsesTheWidenedStep) {
    std::vector<uintptr_t> values(200);
    Sorted a(200, 1, false);
    for (uint32_t i = 0; i < 200; ++i) a.Add(&values[i]);
    // At 200 items the widened step is 5. A request within one step leaves the capacity alone,
    // while the request for 6 below reserves exactly 200 + 6.
    a.ReserveForAdds(5);
    EXPECT_EQ(a.capacity, 200u);
    a.ReserveForAdds(6);
    EXPECT_EQ(a.capacity, 206u);
}

class PArraySortTest : public testing::Test {
protected:
    void SetUp() override { Tracked::Deleted().clear(); }
    static void Fill(PArraySort<Tracked>& a, int n) {
        // Ids equal the starting indexes, which lets a test name objects by position.
        for (int id = 0; id < n; ++id) a.Add(new Tracked(id));
    }
    static std::vector<int> Ids(const PArraySort<Tracked>& a) {
        std::vector<int> ids;
        for (uint32_t i = 0; i < a.count; ++i) ids.push_back(a[i]->id);
        return ids;
    }
};

TEST_F(PArraySortTest, RemoveRange) {
    const struct {
        uint32_t index, n;
        DeleteMode mode;
        bool owns;
        std::vector<int> ids;
        std::vector<int> deleted;
    } cases[] = {
        {5, 100, DeleteIfOwned, true, {0, 1, 2, 3, 4}, {5, 6, 7}},
        {8, 1, DeleteIfOwned, true, {0, 1, 2, 3, 4, 5, 6, 7}, {}},
        {2, 0, DeleteItem, true, {0, 1, 2, 3, 4, 5, 6, 7}, {}},
        {1, 3, KeepItem, true, {0, 4, 5, 6, 7}, {}},
        {1, 3, DeleteIfOwned, false, {0, 4, 5, 6, 7}, {}},
        {0, 2, DeleteItem, false, {2, 3, 4, 5, 6, 7}, {0, 1}},
    };
    for (const auto& c : cases) {
        SetUp();
        // Filled inside the block but freed after it, once the array can no longer touch these
        // objects.
        std::vector<Tracked*> left;
        {
            PArraySort<Tracked> a(0, 1, c.owns);
            Fill(a, 8);
            // The pointers are saved first, because removed items that were not deleted can no
            // longer be reached through the array.
            std::vector<Tracked*> all(a.items, a.items + a.count);
            a.RemoveRange(c.index, c.n, c.mode);
            EXPECT_EQ(Ids(a), c.ids) << "index " << c.index << " n " << c.n;
            EXPECT_EQ(Tracked::Deleted(), c.deleted);
            // Objects neither deleted nor left to an owning array are the test's to delete.
            for (int id = 0; id < 8; ++id)
                if (std::find(c.deleted.begin(), c.deleted.end(), id) == c.deleted.end() &&
                    (!c.owns || a.IndexOf(all[id]) < 0))
                    left.push_back(all[id]);
        }
        for (Tracked* t : left) delete t;
    }
}

TEST_F(PArraySortTest, DetachRangeDeletesNothing) {
    PArraySort<Tracked> a;
    Fill(a, 4);
    Tracked* first = a[0];
    Tracked* second = a[1];
    // The array owns its items by default, yet detaching deletes none of them, so the test frees
    // both.
    a.DetachRange(0, 2);
    EXPECT_EQ(Ids(a), (std::vector<int>{2, 3}));
    EXPECT_TRUE(Tracked::Deleted().empty());
    delete first;
    delete second;
}

TEST_F(PArraySortTest, AddArrayMovesOwnership) {
    {
        PArraySort<Tracked> a;
        PArray<Tracked> b;
        Fill(a, 2);
        b.Add(new Tracked(10));
        b.Add(new Tracked(11));
        a.InsertArray(b, 1);
        // The receiving array owns its items and takes over these, so the source must give up
        // ownership; otherwise 10 and 11 would be deleted twice.
        EXPECT_FALSE(b.owns);
        EXPECT_EQ(Ids(a), (std::vector<int>{0, 10, 11, 1}));

        PArraySort<Tracked> borrower(0, 1, false);
        PArray<Tracked> c;
        c.Add(new Tracked(20));
        // A receiver that does not own its items takes no ownership, so the source stays
        // responsible for 20.
        borrower.AddArray(c);
        EXPECT_TRUE(c.owns);
    }
    std::vector<int> deleted = Tracked::Deleted();
    // Sorting makes the check independent of the order of destruction; each id must appear exactly
    // once.
    std::sort(deleted.begin(), deleted.end());
    EXPECT_EQ(deleted, (std::vector<int>{0, 1, 10, 11, 20}));
}

TEST(PArraySort, Reverse) {
    for (int n : {0, 1, 2, 3, 4, 7}) {
        std::vector<uintptr_t> values(n);
        std::iota(values.begin(), values.end(), 0);
        Sorted a(0, 1, false);
        Point(a, values);
        a.Reverse();
        // Only the pointers are reversed, so the vector still has its first order and can supply
        // the expected one.
        std::vector<uintptr_t> expected(values.rbegin(), values.rend());
        EXPECT_EQ(Values(a), expected) << n;
    }
}

TEST(PArraySort, SortWholeAndPart) {
    std::mt19937 random(3);
    for (int n : {0, 1, 2, 3, 16, 17, 1000}) {
        std::vector<uintptr_t> values(n);
        // Only 50 different values, so the longer arrays contain many equal items.
        for (uintptr_t& v : values) v = random() % 50;
        Sorted a(0, 1, false);
        Point(a, values);
        a.Sort(nullptr, Ascending);
        std::vector<uintptr_t> expected = values;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Values(a), expected) << n;
    }

    std::vector<uintptr_t> values = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
    Sorted a(0, 1, false);
    Point(a, values);
    // Both bounds are inclusive: slots 2 to 6 hold 7, 6, 5, 4, 3 and are put in order, while the
    // rest stays as it was.
    a.Sort(nullptr, Ascending, 2, 6);
    EXPECT_EQ(Values(a), (std::vector<uintptr_t>{9, 8, 3, 4, 5, 6, 7, 2, 1, 0}));
    // An end beyond the array is cut to the last slot, so only slots 8 and 9 are sorted. The two
    // calls after it cover a single slot each and change nothing.
    a.Sort(nullptr, Ascending, 8, 100);
    EXPECT_EQ(Values(a), (std::vector<uintptr_t>{9, 8, 3, 4, 5, 6, 7, 2, 0, 1}));
    a.Sort(nullptr, Ascending, 9, 100);
    a.Sort(nullptr, Ascending, 5, 5);
    EXPECT_EQ(Values(a), (std::vector<uintptr_t>{9, 8, 3, 4, 5, 6, 7, 2, 0, 1}));

    // Descending through the data argument.
    bool descending = true;
    a.Sort(&descending, [](void* data, const uintptr_t* x, const uintptr_t* y) {
        return *static_cast<bool*>(data) ? *x <= *y : *x >= *y;
    });
    EXPECT_EQ(Values(a), (std::vector<uintptr_t>{9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
}

TEST(PArraySort, SortWithFaultyTestStaysInside) {
    std::vector<uintptr_t> values(300);
    std::iota(values.rbegin(), values.rend(), 0);
    Sorted a(0, 1, false);
    Point(a, values);
    // A test that is always false describes no valid order, so the resulting order is not checked.
    // What must hold is that Sort stays within the array and each of the 300 pointers survives.
    a.Sort(nullptr, [](void*, const uintptr_t*, const uintptr_t*) { return false; });
    EXPECT_EQ(a.count, 300u);
    std::vector<uintptr_t> sorted = Values(a);
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, std::vector<uintptr_t>(values.rbegin(), values.rend()));
}

// Key searches agree with a lower bound over the range, in the linear (< 16 slots), halving
// (< 4096) and interpolating regimes, with pointer-sized keys.
TEST(PArraySort, KeySearchRegimes) {
    const struct {
        const char* name;
        uint32_t n;
        uintptr_t (*key)(uint32_t i);
    } cases[] = {
        {"linear", 10, [](uint32_t i) { return uintptr_t(3 * i + 1); }},
        {"halving", 1000, [](uint32_t i) { return uintptr_t(3 * i + 1); }},
        {"interpolating", 20000, [](uint32_t i) { return uintptr_t(3 * i + 1); }},
        {"squares", 20000, [](uint32_t i) { return uintptr_t(i) * i; }},
        {"runs", 20000, [](uint32_t i) { return uintptr_t(i / 700) * 5; }},
        {"wide keys", 20000, [](uint32_t i) { return (uintptr_t(i) << 44) + (uintptr_t(i) * i); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uintptr_t> keys(c.n);
        for (uint32_t i = 0; i < c.n; ++i) keys[i] = c.key(i);
        Sorted a(0, 1, false);
        Point(a, keys);

        // Besides the end keys, this seeks values at and beyond the extremes, up to the largest
        // possible key.
        std::vector<uintptr_t> sought = {0, keys.back(), keys.back() + 1, UINTPTR_MAX};
        // Long arrays are sampled: with 20000 keys, every 67th is sought, along with the value one
        // above it.
        for (uint32_t i = 0; i < c.n; i += 1 + c.n / 300) {
            sought.push_back(keys[i]);
            sought.push_back(keys[i] + 1);
        }
        // Both ends are inclusive, and an end past the array means its last slot. The third range
        // leaves out keys on both sides, so some sought keys exist in the array but not in the
        // range.
        const std::pair<uint32_t, uint32_t> ranges[] = {{0, UINT32_MAX}, {0, c.n - 1}, {c.n / 3, c.n - 2}};
        for (auto [from, to] : ranges) {
            const uint32_t last = std::min(to, c.n - 1);
            for (uintptr_t key : sought) {
                // The added 1 turns the inclusive end into the exclusive one that lower_bound
                // expects.
                const auto lower = std::lower_bound(keys.begin() + from, keys.begin() + last + 1, key);
                const int32_t expected = int32_t(lower - keys.begin());
                const bool present = lower != keys.begin() + last + 1 && *lower == key;
                // A value no search returns, so an index that was not written would be noticed.
                int32_t index = -7;
                ASSERT_EQ(a.KeySearch(key, KeyOf, index, from, to), present) << key << " from " << from;
                ASSERT_EQ(index, expected) << key << " from " << from;
            }
        }
        int32_t index = 0;
        EXPECT_TRUE(a.KeySearchItem(&keys[c.n / 2], KeyOf, index));
        // Keys are compared rather than indexes, because the search gives the first of equal keys:
        // in the runs, slot 10000 has the same key as slot 9800, where its run starts.
        EXPECT_EQ(keys[index], keys[c.n / 2]);
    }
}

TEST(PArraySort, KeySearchBounds) {
    std::vector<uintptr_t> keys = {10, 20, 30};
    Sorted a(0, 1, false);
    int32_t index = 5;
    // An empty array, a start past the last slot and a start behind the end all give index -1,
    // which marks an empty range.
    EXPECT_FALSE(a.KeySearch(10, KeyOf, index));
    EXPECT_EQ(index, -1);
    Point(a, keys);
    EXPECT_FALSE(a.KeySearch(10, KeyOf, index, 3, 9));
    EXPECT_EQ(index, -1);
    EXPECT_FALSE(a.KeySearch(10, KeyOf, index, 2, 1));
    EXPECT_EQ(index, -1);
    // A key above the whole range gives the slot just behind it, here 2, and one below it gives
    // the start of the range, as the last check shows with 1.
    EXPECT_FALSE(a.KeySearch(99, KeyOf, index, 0, 1));
    EXPECT_EQ(index, 2);
    EXPECT_FALSE(a.KeySearch(1, KeyOf, index, 1, 2));
    EXPECT_EQ(index, 1);
}

// End keys of a long range that are equal would make the interpolation divide by zero.
TEST(PArraySort, KeySearchOverEqualEndKeys) {
    // 5000 keys are enough to reach the interpolating search.
    std::vector<uintptr_t> keys(5000, 42);
    Sorted a(0, 1, false);
    Point(a, keys);
    int32_t index = 0;
    EXPECT_FALSE(a.KeySearch(41, KeyOf, index));
    EXPECT_EQ(index, 0);
    EXPECT_FALSE(a.KeySearch(43, KeyOf, index));
    EXPECT_EQ(index, 5000);
    // The first match within the range counts, so a search that starts at 17 answers 17.
    EXPECT_TRUE(a.KeySearch(42, KeyOf, index, 17));
    EXPECT_EQ(index, 17);
}

TEST(PArraySort, LocateSearch) {
    for (uint32_t n : {10u, 1000u}) {
        std::vector<uintptr_t> keys(n);
        for (uint32_t i = 0; i < n; ++i) keys[i] = 2 * i;
        Sorted a(0, 1, false);
        Point(a, keys);
        // Answers 0 for an item before the sought place, 2 for a match and 1 for an item behind
        // it. The sought value arrives through the data pointer, as the lambda captures nothing.
        auto locate = [](void* data, const uintptr_t* p) {
            const uintptr_t sought = *static_cast<uintptr_t*>(data);
            return *p < sought ? 0 : *p == sought ? 2 : 1;
        };
        for (uintptr_t sought = 0; sought <= 2 * n; ++sought) {
            int32_t index = -7;
            const bool found = a.LocateSearch(&sought, locate, index, 0, n - 1);
            ASSERT_EQ(found, sought % 2 == 0 && sought < 2 * n) << sought;
            // The keys are 0, 2, 4 and so on. Sought 6 is in slot 3, and the missing 5 gives (5 +
            // 1) / 2 = 3 as well, the slot of the next larger key.
            ASSERT_EQ(index, int32_t((sought + 1) / 2)) << sought;
        }
    }
}

TEST(PArraySort, CompareSearch) {
    Sorted a(0, 1, false);
    uintptr_t key = 5;
    int32_t index = 77;
    // An empty array answers -2 and leaves the index as it was.
    EXPECT_EQ(a.CompareSearch(&key, Compare, index), -2);
    EXPECT_EQ(index, 77);

    // 40 ones then 60 fives: the first probe hits a five and walks back to the first one.
    std::vector<uintptr_t> values(100, 5);
    std::fill(values.begin(), values.begin() + 40, 1);
    Point(a, values);
    const struct {
        uintptr_t key;
        int result;
        int32_t index;
    } cases[] = {{5, 0, 40}, {1, 0, 0}, {3, -1, 40}, {9, 2, 99}, {0, -1, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(a.CompareSearch(&c.key, Compare, index), c.result) << c.key;
        EXPECT_EQ(index, c.index) << c.key;
    }
}

// Comparisons that answer a difference rather than -1: every negative answer places the key before.
TEST(PArraySort, FindOrInsertWithAnyNegativeAnswer) {
    const Sorted::Comparison comparisons[] = {
        Compare,
        [](const uintptr_t* key, const uintptr_t* item) { return int(*key) - int(*item); },
        [](const uintptr_t* key, const uintptr_t* item) {
            return *key < *item ? -100 : *key > *item ? 3 : 0;
        },
    };
    for (Sorted::Comparison compare : comparisons) {
        std::mt19937 random(11);
        std::vector<uintptr_t> values(2000);
        for (uintptr_t& v : values) v = random() % 700;
        Sorted a(0, 1, false);
        std::set<uintptr_t> model;
        for (uintptr_t& v : values) {
            const bool present = model.count(v) != 0;
            // The set holds the same distinct values, so the number of smaller ones is the index
            // where the value is or will be inserted.
            const int32_t expected = int32_t(std::distance(model.begin(), model.lower_bound(v)));
            int32_t index = -1;
            // Null means that an equal item was already there and nothing was inserted; index then
            // names that item.
            uintptr_t* result = a.FindOrInsert(&v, compare, index);
            ASSERT_EQ(result == nullptr, present) << v;
            ASSERT_EQ(index, expected) << v;
            if (!present) {
                ASSERT_EQ(a[index], &v);
            }
            model.insert(v);
        }
        EXPECT_EQ(Values(a), std::vector<uintptr_t>(model.begin(), model.end()));
    }
}

TEST(PArraySort, FindOrInsertAtTheEnds) {
    uintptr_t values[] = {5, 9, 1};
    Sorted a(0, 1, false);
    int32_t index = -1;
    EXPECT_EQ(a.FindOrInsert(&values[0], Compare, index), &values[0]);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(a.FindOrInsert(&values[1], Compare, index), &values[1]);
    EXPECT_EQ(index, 1);
    // 1 goes to the front and moves 5 and 9 up, which is why the repeated 9 below is found at
    // index 2.
    EXPECT_EQ(a.FindOrInsert(&values[2], Compare, index), &values[2]);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(a.FindOrInsert(&values[1], Compare, index), nullptr);
    EXPECT_EQ(index, 2);
}

} // namespace
