/*
 * Checks arrays of record pointers that dispose of their records through a deleter function, and
 * the sorted variant that finds and inserts by a comparison function. Most tests fill an array
 * with heap-allocated ints, remove or replace some, then compare what is left with the log the
 * deleters wrote. The logs and the watched pointer are globals because a deleter is a plain
 * function, so the fixture has to reset them before each test. Records that an array hands back
 * undisposed are freed by the test itself.
 */
#include "shared/containers/FDPArray.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

namespace {

// Records are plain ints; the deleters log what they receive (-1 for null) and free the record.
std::vector<int> disposed;
// Kept apart from the first log so that a test can tell which of the two deleters ran.
std::vector<int> disposedByOther;
// The array whose state Dispose records while it runs, or null to record nothing; it must be reset
// before that array goes away.
FDPArray<int>* watched;
// For each call to Dispose, the watched array's count and whether itemBeingDeleted was the record
// passed in.
std::vector<std::pair<uint32_t, bool>> seenByDeleter;

int LogOf(const int* p) {
    return p ? *p : -1;
}
void Dispose(int* p) {
    // Logging comes first because it reads the record that is freed at the end.
    disposed.push_back(LogOf(p));
    if (watched) seenByDeleter.push_back({watched->count, watched->itemBeingDeleted == p});
    delete p;
}
void DisposeOther(int* p) {
    disposedByOther.push_back(LogOf(p));
    delete p;
}

class FDPArrayTest : public testing::Test {
protected:
    void SetUp() override {
        disposed.clear();
        disposedByOther.clear();
        seenByDeleter.clear();
        watched = nullptr;
    }
    // Each value becomes a heap record; if the array has no deleter, the caller has to free them.
    static void Fill(RPArray<int>& a, std::initializer_list<int> values) {
        for (int v : values) a.Add(new int(v));
    }
    static std::vector<int> Values(const RPArray<int>& a) {
        std::vector<int> v;
        for (uint32_t i = 0; i < a.count; ++i) v.push_back(LogOf(a[i]));
        return v;
    }
};

// An array owns its records exactly when it has a deleter; modes 0 and 2 both need one.
TEST_F(FDPArrayTest, DeleteModeMatrix) {
    const struct {
        DeleteMode mode;
        bool withDeleter;
        bool disposed;
    } cases[] = {
        {DeleteIfOwned, true, true},   {KeepItem, true, false},  {DeleteItem, true, true},
        {DeleteIfOwned, false, false}, {KeepItem, false, false}, {DeleteItem, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " deleter " << c.withDeleter);
        // The logs must start empty for each case, not just for each test.
        SetUp();
        FDPArray<int> a(0, 1, c.withDeleter ? Dispose : nullptr);
        Fill(a, {1, 2, 3, 4});
        int* second = a[1];
        // Null means that the record was disposed of; otherwise the caller gets the pointer back
        // and owns it.
        int* result = a.RemoveAt(1, c.mode);
        EXPECT_EQ(result, c.disposed ? nullptr : second);
        // With 2 gone the array is {1, 3, 4}, so index 2 now holds 4.
        int* fourth = a[2];
        EXPECT_EQ(a.RemoveItem(fourth, c.mode), c.disposed ? nullptr : fourth);
        // A record that is not in the array gives null in each mode and must not reach the
        // deleter, since it lives on the stack.
        int stranger = 9;
        EXPECT_EQ(a.RemoveItem(&stranger, c.mode), nullptr);
        EXPECT_EQ(Values(a), (std::vector<int>{1, 3}));
        EXPECT_EQ(disposed, c.disposed ? (std::vector<int>{2, 4}) : std::vector<int>{});
        // The remaining pointers are copied because Flush empties the array, and without disposal
        // they would leak.
        std::vector<int*> rest(a.items, a.items + a.count);
        a.Flush(c.mode);
        EXPECT_EQ(a.count, 0u);
        EXPECT_EQ(disposed, c.disposed ? (std::vector<int>{2, 4, 1, 3}) : std::vector<int>{});
        if (!c.disposed) {
            for (int* p : rest) delete p;
            delete second;
            delete fourth;
        }
    }
}

TEST_F(FDPArrayTest, DeleterSeesEverySlotWithTheArrayEmpty) {
    {
        FDPArray<int> a(0, 1, Dispose);
        Fill(a, {1, 2});
        // A null slot is passed to the deleter as well, and logged as -1.
        a.Add(nullptr);
        watched = &a;
        a.DeleteAll();
        EXPECT_EQ(a.itemBeingDeleted, nullptr);
        // Recording stops here, so the destructor's call for record 5 appears in the disposed log
        // but not in the list of seen states.
        watched = nullptr;
        Fill(a, {5});
    }
    EXPECT_EQ(disposed, (std::vector<int>{1, 2, -1, 5}));
    const std::vector<std::pair<uint32_t, bool>> seen = {{0, true}, {0, true}, {0, true}};
    EXPECT_EQ(seenByDeleter, seen);
}

TEST_F(FDPArrayTest, WithoutDeleterNothingIsDisposed) {
    // These records live on the stack, so a delete by the array would be invalid.
    int values[] = {1, 2, 3};
    FDPArray<int> a;
    for (int& v : values) a.Add(&v);
    a.DeleteAll();
    EXPECT_EQ(a.count, 0u);
    for (int& v : values) a.Add(&v);
    a.SetSize(1, false);
    EXPECT_EQ(Values(a), std::vector<int>{1});
    EXPECT_TRUE(disposed.empty());
}

TEST_F(FDPArrayTest, RemoveWithAnotherFunction) {
    FDPArray<int> a(0, 1, Dispose);
    Fill(a, {1, 2, 3});
    // The function passed in replaces the array's own deleter for this one call.
    EXPECT_EQ(a.RemoveAtWith(0, DisposeOther), nullptr);
    int* third = a[1];
    // A null function means no disposal: the record is unlinked and returned, and the test frees
    // it at the end.
    EXPECT_EQ(a.RemoveItemWith(third, nullptr), third);
    int stranger = 0;
    EXPECT_EQ(a.RemoveItemWith(&stranger, DisposeOther), nullptr);
    EXPECT_EQ(disposedByOther, std::vector<int>{1});
    EXPECT_TRUE(disposed.empty());
    EXPECT_EQ(Values(a), std::vector<int>{2});
    delete third;
}

TEST_F(FDPArrayTest, SetSizeDisposesSurplusFromTheBack) {
    FDPArray<int> a(0, 1, Dispose);
    Fill(a, {1, 2, 3, 4, 5});
    // Shrinking disposes from the back, 5 then 4 then 3, and cuts the capacity to exactly 2.
    a.SetSize(2, false);
    EXPECT_EQ(Values(a), (std::vector<int>{1, 2}));
    EXPECT_EQ(a.capacity, 2u);
    EXPECT_EQ(disposed, (std::vector<int>{5, 4, 3}));
    // With true as second argument the existing records are disposed of too, this time front to
    // back, and only the capacity becomes 6.
    a.SetSize(6, true);
    EXPECT_EQ(a.count, 0u);
    EXPECT_EQ(a.capacity, 6u);
    EXPECT_EQ(disposed, (std::vector<int>{5, 4, 3, 1, 2}));
}

TEST_F(FDPArrayTest, Assign) {
    FDPArray<int> a(0, 1, Dispose);
    Fill(a, {1, 2});
    RPArray<int> other;
    Fill(other, {7, 8, 9});
    // The old records 1 and 2 are disposed of, and the array then holds the very pointers 7, 8 and
    // 9.
    a.Assign(other);
    EXPECT_EQ(disposed, (std::vector<int>{1, 2}));
    EXPECT_EQ(Values(a), (std::vector<int>{7, 8, 9}));

    // Assigning the array to itself keeps its records: they are neither disposed nor lost.
    a.Assign(a);
    EXPECT_EQ(Values(a), (std::vector<int>{7, 8, 9}));
    EXPECT_EQ(disposed, (std::vector<int>{1, 2}));
}

TEST_F(FDPArrayTest, FlushWith) {
    FDPArray<int> a(0, 1, Dispose);
    Fill(a, {1, 2});
    int* first = a[0];
    int* second = a[1];
    // A null function empties the array without disposing, and the answer is the array's own
    // address. The two records saved above can therefore be added again.
    EXPECT_EQ(a.FlushWith(nullptr), &a);
    EXPECT_EQ(a.count, 0u);
    a.Add(first);
    a.Add(second);

    // Static, because a lambda with captures could not be converted to a plain function pointer.
    static uint32_t bulkCount;
    static int result;
    // The function is called once with the whole block and its count, in place of the deleter, and
    // its return value is passed through.
    void* answer = a.FlushWith([](int** items, uint32_t count) -> void* {
        bulkCount = count;
        for (uint32_t i = 0; i < count; ++i) delete items[i];
        return &result;
    });
    EXPECT_EQ(answer, &result);
    EXPECT_EQ(bulkCount, 2u);
    EXPECT_EQ(a.count, 0u);
    EXPECT_TRUE(disposed.empty());
}

// The item comes first: a positive answer means that the key belongs before the item.
int CompareValues(const int* item, const int* key) {
    return *item - *key;
}

TEST_F(FDPArrayTest, SortedAddAndFind) {
    SFDPArray<int> a(0, 5, Dispose, CompareValues);
    int* out = nullptr;
    int* first = new int(50);
    EXPECT_EQ(a.AddSorted(first, out), 0u);
    EXPECT_EQ(out, first);

    int same = 50;
    // An equal record is not added: the index and out name the one already there, so the local
    // variable never enters the array.
    EXPECT_EQ(a.AddSorted(&same, out), 0u);
    EXPECT_EQ(out, first);
    EXPECT_EQ(a.count, 1u);

    std::mt19937 random(5);
    std::set<int> model = {50};
    for (int step = 0; step < 1500; ++step) {
        int* value = new int(int(random() % 600));
        const bool present = model.count(*value) != 0;
        // The number of smaller values in the set is the index at which the array must hold or
        // insert the value.
        const uint32_t expected = uint32_t(std::distance(model.begin(), model.lower_bound(*value)));
        ASSERT_EQ(a.AddSorted(value, out), expected);
        if (present) {
            ASSERT_NE(out, value);
            ASSERT_EQ(*out, *value);
            // The array did not take the duplicate, so it still belongs to the test.
            delete value;
        } else {
            ASSERT_EQ(out, value);
            model.insert(*value);
        }
    }
    EXPECT_EQ(Values(a), std::vector<int>(model.begin(), model.end()));

    // The range reaches past both ends of the possible values 0 to 599.
    for (int key = -1; key <= 601; ++key) {
        const bool present = model.count(key) != 0;
        const int32_t expected = present ? int32_t(std::distance(model.begin(), model.find(key))) : -1;
        int* last = nullptr;
        ASSERT_EQ(a.FindSorted(&key, last), expected) << key;
        ASSERT_EQ(a.ContainsKey(&key), present);
        ASSERT_EQ(a.FindItem(&key), present ? a[uint32_t(expected)] : nullptr);
        if (present) {
            ASSERT_EQ(last, a[uint32_t(expected)]);
        }
    }
}

TEST_F(FDPArrayTest, SortedProbesFromTheEnds) {
    static int comparisons;
    auto counting = [](const int* item, const int* key) {
        ++comparisons;
        return *item - *key;
    };
    SFDPArray<int> a(0, 5, nullptr, counting);
    int values[] = {10, 20, 30, 40};
    int* out = nullptr;
    for (int& v : values) a.AddSorted(&v, out);

    int key = 5;
    int* last = nullptr;
    comparisons = 0;
    // The first item is compared first; 10 - 5 is positive, so the key lies before the whole array
    // and one comparison settles it.
    EXPECT_EQ(a.FindSorted(&key, last), -1);
    EXPECT_EQ(comparisons, 1);
    EXPECT_EQ(last, &values[0]);
    EXPECT_EQ(a.FindItem(&key), nullptr);

    key = 40;
    comparisons = 0;
    // The first item does not match and the last one does, so two comparisons are enough.
    EXPECT_EQ(a.FindSorted(&key, last), 3);
    EXPECT_EQ(comparisons, 2);

    SFDPArray<int> empty(0, 1, nullptr, counting);
    EXPECT_EQ(empty.FindSorted(&key, last), -1);
    EXPECT_EQ(empty.AddSorted(&values[1], out), 0u);
    EXPECT_EQ(out, &values[1]);

    // A comparison that reads the records in reverse order finds nothing in this ascending array.
    key = 20;
    auto reversed = [](const int* item, const int* k) { return *k - *item; };
    // For key 20 the first probe answers 20 - 10 = 10, which reads as a key before the array, and
    // the search ends there. Key 10 answers 0 on the same probe and is found.
    EXPECT_EQ(a.FindSortedWith(&key, reversed, last), -1);
    key = 10;
    EXPECT_EQ(a.FindSortedWith(&key, reversed, last), 0);
}

} // namespace
