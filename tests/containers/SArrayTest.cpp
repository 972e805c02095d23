/*
 * Tests the value array and its sorted variant: field layout, growth, capacity changes, editing,
 * comparison and search. Many tests start from an array filled exactly to its capacity, so that
 * the next insertion must replace the block and the new capacity shows the step used. Others pass
 * the array or one of its own elements as the source, where moving the storage could spoil the
 * input. Sorting and sorted insertion are also run on random data with fixed seeds against the
 * standard library, so a failure can be repeated.
 */
#include "shared/containers/SArray.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <vector>

namespace {

// A full array of n elements, its capacity exactly n.
SArray<int> FullArray(uint32_t n, uint16_t delta) {
    // The capacity is set up front, so the adds never grow the array and the step doesn't affect
    // it yet.
    SArray<int> a(n, delta);
    for (uint32_t i = 0; i < n; ++i) a.Add(int(i));
    return a;
}

std::vector<int> Values(const SArray<int>& a) {
    return std::vector<int>(a.items, a.items + a.count);
}

// The host's kernel reads these fields in place: order and widths are part of its interface.
template <class A> std::vector<size_t> Offsets(const A& a) {
    auto at = [&a](const void* field) {
        return size_t(static_cast<const char*>(field) - reinterpret_cast<const char*>(&a));
    };
    return {at(&a.count), at(&a.capacity), at(&a.delta), at(&a.items)};
}

TEST(SArrayLayout, FieldOrderAndWidths) {
    const SArray<double> a;
    // With 8-byte pointers the offsets are 8, 12, 16 and 24: delta takes two bytes at 16, and
    // padding brings items to the next pointer boundary.
    const std::vector<size_t> expected = {sizeof(void*), sizeof(void*) + 4, sizeof(void*) + 8,
                                          2 * sizeof(void*) + 8};
    EXPECT_EQ(Offsets(a), expected);
    EXPECT_EQ(sizeof a.count, 4u);
    EXPECT_EQ(sizeof a.capacity, 4u);
    EXPECT_EQ(sizeof a.delta, 2u);
    EXPECT_EQ(sizeof(SArray<double>), 3 * sizeof(void*) + 8);
    EXPECT_TRUE(std::has_virtual_destructor_v<SArray<double>>);
}

struct GrowthCase {
    uint16_t delta;
    uint32_t count;
    uint32_t grownCapacity;
};

TEST(SArrayGrowth, FullArrayGrowsByOneStep) {
    // Deltas 0, 1 and 2 all select the automatic step, which fits count / 8 held between 4 and
    // 1024: 40 gives 5, 8191 gives 1023, 100000 gives 1024. A delta from 3 up is the step itself.
    const GrowthCase cases[] = {
        {0, 0, 4},           {1, 0, 4},   {2, 0, 4},       {2, 31, 35},
        {1, 32, 36},         {0, 40, 45}, {1, 8191, 9214}, {0, 8192, 9216},
        {1, 100000, 101024}, {3, 10, 13}, {1000, 0, 1000}, {1000, 5000, 6000},
    };
    for (const GrowthCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "delta " << c.delta << " count " << c.count);
        SArray<int> a = FullArray(c.count, c.delta);
        ASSERT_EQ(a.capacity, c.count);
        a.Add(-1);
        EXPECT_EQ(a.capacity, c.grownCapacity);
        EXPECT_EQ(a.count, c.count + 1);
        EXPECT_EQ(a[c.count], -1);
    }
}

TEST(SArrayGrowth, AutomaticStepSequence) {
    SArray<int> a(0, 1);
    std::vector<uint32_t> capacities;
    for (int i = 0; i < 100; ++i) {
        // Notes the capacity just before an add has to grow it. From 40 on the step follows the
        // size: 40 + 5 = 45, 45 + 5 = 50, 50 + 6 = 56.
        if (a.count == a.capacity) capacities.push_back(a.capacity);
        a.Add(i);
    }
    const std::vector<uint32_t> expected = {0,  4,  8,  12, 16, 20, 24, 28, 32, 36,
                                            40, 45, 50, 56, 63, 70, 78, 87, 97};
    EXPECT_EQ(capacities, expected);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(a[i], i);
}

TEST(SArrayGrowth, EveryInsertingMemberGrowsByTheStep) {
    using Insert = void (*)(SArray<int>&);
    const Insert inserts[] = {
        [](SArray<int>& a) { *a.AddEmpty() = 7; },    [](SArray<int>& a) { a.Add(7); },
        [](SArray<int>& a) { a.InsertAfter(7, 0); },  [](SArray<int>& a) { a.InsertAt(0, 7); },
        [](SArray<int>& a) { a.InsertBefore(0, 7); },
    };
    for (Insert insert : inserts) {
        // 40 elements give an automatic step of 5, which differs from the minimum of 4, so a
        // member with a fixed step would show up.
        SArray<int> a = FullArray(40, 1);
        insert(a);
        EXPECT_EQ(a.capacity, 45u);
        EXPECT_EQ(a.count, 41u);
    }
}

TEST(SArrayCapacity, ReserveAddsNoStep) {
    SArray<int> a = FullArray(10, 1);
    a.Reserve(5);
    EXPECT_EQ(a.capacity, 15u);
    // Reserve counts from the elements in use, not from the capacity: five places are already
    // free, so the second call changes nothing.
    a.Reserve(5);
    EXPECT_EQ(a.capacity, 15u);

    SArray<int> b = FullArray(10, 1);
    *b.AddItems(3) = 1;
    EXPECT_EQ(b.capacity, 13u);
    EXPECT_EQ(b.count, 13u);
    // Adding no items returns null, so the result may be dereferenced only for a count above zero.
    EXPECT_EQ(b.AddItems(0), nullptr);
    EXPECT_EQ(b.count, 13u);
}

TEST(SArrayCapacity, ReserveForAddsOnlyBeyondOneStep) {
    // 6 in use, 10 free, automatic step 4: the room and one step cover 14 additions.
    const struct {
        uint32_t n;
        // Up to 14 additions the capacity stays at 16. Beyond that it becomes exactly count + n,
        // so 15 gives 6 + 15 = 21.
        uint32_t capacity;
    } cases[] = {{1, 16}, {14, 16}, {15, 21}, {100, 106}};
    for (const auto& c : cases) {
        SArray<int> a(16, 1);
        a.AddItems(6);
        a.ReserveForAdds(c.n);
        EXPECT_EQ(a.capacity, c.capacity) << "n " << c.n;
        EXPECT_EQ(a.count, 6u);
    }
}

TEST(SArrayCapacity, SetCapacityAndShrink) {
    SArray<int> a = FullArray(10, 1);
    // Without the clear flag the elements that fit are kept and the rest are cut off.
    a.SetCapacity(4, false);
    EXPECT_EQ(a.count, 4u);
    EXPECT_EQ(Values(a), (std::vector<int>{0, 1, 2, 3}));

    int* block = a.items;
    // An unchanged capacity with the clear flag empties the array but keeps the block, so pointers
    // to the storage stay valid.
    a.SetCapacity(a.capacity, true);
    EXPECT_EQ(a.count, 0u);
    EXPECT_EQ(a.items, block);

    // Capacity 0 gives up the block altogether, and items becomes null.
    a.SetCapacity(0, false);
    EXPECT_EQ(a.items, nullptr);
    EXPECT_EQ(a.count, 0u);
    EXPECT_EQ(a.capacity, 0u);

    SArray<int> b(40, 1);
    b.Add(1);
    b.Shrink();
    EXPECT_EQ(b.capacity, 1u);
    EXPECT_EQ(b[0], 1);
}

TEST(SArrayEdit, InsertPositions) {
    SArray<int> a;
    for (int v : {1, 2, 3}) a.Add(v);
    // The argument order differs between members: InsertAfter takes the value first, InsertAt the
    // index first, and InsertBefore the existing value and then the new one. With int elements a
    // swap still compiles.
    a.InsertAfter(4, a.count - 1);
    a.InsertAt(a.count, 5);
    a.InsertAt(0, 0);
    a.InsertAfter(9, 1);
    EXPECT_EQ(Values(a), (std::vector<int>{0, 1, 9, 2, 3, 4, 5}));

    // InsertBefore searches for its first argument; as 42 is absent, it returns null and inserts
    // nothing. RemoveValue likewise ignores a missing value.
    EXPECT_EQ(a.InsertBefore(42, 7), nullptr);
    EXPECT_EQ(*a.InsertBefore(2, 8), 8);
    a.RemoveValue(9);
    a.RemoveValue(42);
    EXPECT_EQ(Values(a), (std::vector<int>{0, 1, 8, 2, 3, 4, 5}));
    a.RemoveAt(0);
    EXPECT_EQ(Values(a), (std::vector<int>{1, 8, 2, 3, 4, 5}));
}

TEST(SArrayEdit, ItemFromOwnStorageSurvivesGrowth) {
    SArray<int> a = FullArray(40, 1);
    // The argument is an element of the full block that this add replaces, so its value must be
    // saved before the old block goes.
    a.Add(a[39]);
    // There is room this time, 41 of 45, but the elements move up by one while the argument still
    // refers to one of them.
    a.InsertAt(0, a[40]);
    EXPECT_EQ(a[41], 39);
    EXPECT_EQ(a[0], 39);

    SArray<int> b = FullArray(4, 1);
    b.Fill(100, b[3]);
    EXPECT_EQ(b.count, 100u);
    EXPECT_EQ(b[99], 3);
}

TEST(SArrayEdit, AssignAppendAndCopy) {
    SArray<int> a(40, 1);
    for (int v : {1, 2, 3}) a.Add(v);
    SArray<int> copy(a);
    // The copy takes over the spare capacity and the delta as well as the three elements.
    EXPECT_EQ(copy.capacity, 40u);
    EXPECT_EQ(copy.delta, 1u);
    EXPECT_TRUE(copy == a);

    SArray<int> b = FullArray(2, 5);
    b.Assign(a);
    EXPECT_EQ(Values(b), Values(a));
    b.Append(a);
    EXPECT_EQ(Values(b), (std::vector<int>{1, 2, 3, 1, 2, 3}));
    // The source grows while it is appended, so the length must be fixed at the start: 6 elements
    // become 12.
    b.Append(b);
    EXPECT_EQ(b.count, 12u);
    EXPECT_EQ(b[11], 3);
}

TEST(SArrayEdit, AssignToItselfKeepsTheElements) {
    SArray<int> a = FullArray(5, 1);
    // Clearing the target before copying would lose the elements here, as source and target are
    // the same array.
    a.Assign(a);
    EXPECT_EQ(Values(a), (std::vector<int>{0, 1, 2, 3, 4}));
    const SArray<int>& same = a;
    a = same;
    EXPECT_EQ(a.count, 5u);
}

TEST(SArrayEdit, Sort) {
    SArray<int> a;
    for (int v : {5, -3, 9, 0, 5, 2}) a.Add(v);
    a.Sort([](const int* x, const int* y) { return *x < *y ? -1 : *x > *y; });
    EXPECT_EQ(Values(a), (std::vector<int>{-3, 0, 2, 5, 5, 9}));

    std::mt19937 random(1);
    SArray<int> many;
    for (int i = 0; i < 5000; ++i) many.Add(int(random() % 100));
    std::vector<int> expected = Values(many);
    std::sort(expected.begin(), expected.end());
    // The plain difference can't overflow because the values lie between 0 and 99.
    many.Sort([](const int* x, const int* y) { return *x - *y; });
    EXPECT_EQ(Values(many), expected);
}

// A tolerance comparison is no order; sorting with it must still stay inside the array.
TEST(SArrayEdit, SortWithToleranceComparison) {
    std::mt19937 random(2);
    SArray<double> a;
    for (int i = 0; i < 3000; ++i) a.Add(double(random() % 1000) / 100.0);
    std::vector<double> before(a.items, a.items + a.count);
    // Equality isn't transitive here: 0.0 equals 0.4 and 0.4 equals 0.8, yet 0.0 is less than 0.8.
    a.Sort([](const double* x, const double* y) { return std::fabs(*x - *y) < 0.5 ? 0 : *x < *y ? -1 : 1; });
    std::vector<double> after(a.items, a.items + a.count);
    // The resulting order is undefined, so both copies are sorted properly before comparing. This
    // proves that no element was lost, duplicated or read from outside.
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before);
}

TEST(SArrayCompare, DoublesCompareByBytes) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    SArray<double> a;
    a.Add(-0.0);
    a.Add(nan);
    // The == operator would call 0.0 and -0.0 equal and a NaN unequal to itself. By bytes it is
    // the reverse: the sign bit separates the zeros, and the same NaN is found.
    EXPECT_EQ(a.Find(0.0), -1);
    EXPECT_EQ(a.Find(-0.0), 0);
    EXPECT_EQ(a.Find(nan), 1);
    EXPECT_FALSE(a.Contains(-nan));
}

// Two doubles and an int: four padding bytes at the end.
struct Padded {
    double x;
    int tag;
};
// Compares member by member, which leaves the padding out. A member added to Padded has to be
// added here too.
bool SameBytes(const Padded& a, const Padded& b) {
    return containers::BytesEqual(a.x, b.x) && containers::BytesEqual(a.tag, b.tag);
}

Padded MakePadded(double x, int tag, unsigned char fill) {
    Padded p;
    // The fill comes first so that the members overwrite their own bytes and the padding alone
    // keeps the pattern.
    std::memset(static_cast<void*>(&p), fill, sizeof p);
    p.x = x;
    p.tag = tag;
    return p;
}

TEST(SArrayCompare, PaddingIsNeverCompared) {
    SArray<Padded> a, b;
    a.Add(MakePadded(1.5, 7, 0x00));
    b.Add(MakePadded(1.5, 7, 0xAB));
    EXPECT_TRUE(a.Equals(b));
    EXPECT_EQ(a.Find(MakePadded(1.5, 7, 0x5C)), 0);
    EXPECT_EQ(a.Find(MakePadded(-1.5, 7, 0x00)), -1);
    EXPECT_TRUE(a.NotEquals(SArray<Padded>()));
}

TEST(SArrayCompare, EqualsIgnoresCapacity) {
    EXPECT_TRUE(SArray<int>(0, 1) == SArray<int>(50, 1));
    SArray<int> a = FullArray(3, 1), b = FullArray(4, 1);
    EXPECT_TRUE(a != b);
    // Cutting b to three elements leaves 0, 1, 2, the same as a.
    b.SetCapacity(3, false);
    EXPECT_TRUE(a == b);
    b[2] = 9;
    EXPECT_TRUE(a.NotEquals(b));
}

TEST(SSArray, EdgeCases) {
    SSArray<int> a;
    // Starts with the wrong value, as does index below, so the checks prove that the call writes
    // its output even for an empty array.
    bool found = true;
    EXPECT_EQ(a.FindPosition(5, found), 0u);
    EXPECT_FALSE(found);
    EXPECT_EQ(a.FindSorted(5), -1);

    uint32_t index = 99;
    EXPECT_EQ(*a.AddSorted(5, index), 5);
    EXPECT_EQ(index, 0u);
    for (int v : {1, 9, 7}) a.AddSorted(v, index);
    EXPECT_EQ(a.AddSorted(7, index), nullptr);
    // The elements are now 1, 5, 7, 9. The refused 7 reports where its equal is, and a value above
    // all others gets the position count.
    EXPECT_EQ(index, 2u);
    EXPECT_EQ(a.count, 4u);
    EXPECT_EQ(a.FindPosition(100, found), 4u);
    EXPECT_FALSE(found);
    EXPECT_EQ(a.FindPosition(6, found), 2u);
    EXPECT_FALSE(found);
    EXPECT_EQ(a.FindPosition(9, found), 3u);
    EXPECT_TRUE(found);
}

// Against an ordered set: sorted inserts of random values, at every size from 0 on.
TEST(SSArray, AgreesWithOrderedSet) {
    std::mt19937 random(7);
    SSArray<int> a;
    std::set<int> model;
    for (int step = 0; step < 3000; ++step) {
        const int v = int(random() % 1000);
        // The number of smaller elements is the position the array must report, for present and
        // absent values alike. It is taken before the model changes.
        const auto lower = std::distance(model.begin(), model.lower_bound(v));
        const bool present = model.count(v) != 0;

        bool found = false;
        ASSERT_EQ(a.FindPosition(v, found), uint32_t(lower));
        ASSERT_EQ(found, present);
        ASSERT_EQ(a.FindSorted(v), present ? int32_t(lower) : -1);

        uint32_t index = 0;
        int* added = a.AddSorted(v, index);
        ASSERT_EQ(added == nullptr, present);
        ASSERT_EQ(index, uint32_t(lower));
        // Inserting a value already in the set does nothing, so the model refuses duplicates just
        // as the array does.
        model.insert(v);
    }
    ASSERT_EQ(std::vector<int>(a.items, a.items + a.count), std::vector<int>(model.begin(), model.end()));
}

} // namespace
