/*
 * Tests the pointer arrays, above all who deletes an object that leaves its container. Tracked
 * objects append their id to one shared log as they are destroyed, so a test compares that log
 * with the ids it expects, in order of deletion. The log outlives a single test, so the fixture
 * empties it beforehand, and the table-driven tests that read it empty it again for each case.
 * Objects that a container gives up undeleted are deleted by the test, after the log was checked,
 * because that deletion is logged too.
 */
#include "shared/containers/PArray.h"

#include "containers/Tracked.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

class PArrayTest : public testing::Test {
protected:
    void SetUp() override { Tracked::Deleted().clear(); }

    // An array of new objects with the given ids.
    static void Fill(RPArray<Tracked>& a, std::initializer_list<int> ids) {
        for (int id : ids) a.Add(new Tracked(id));
    }
    // A null slot becomes -1, which no object in these tests has as its id.
    static std::vector<int> Ids(const RPArray<Tracked>& a) {
        std::vector<int> ids;
        for (uint32_t i = 0; i < a.count; ++i) ids.push_back(a[i] ? a[i]->id : -1);
        return ids;
    }
    static const std::vector<int>& Deleted() { return Tracked::Deleted(); }
};

// The host's kernel fills these arrays in place: the owning fields follow the pointer array's.
TEST(PArrayLayout, FieldOrder) {
    const PArray<Tracked> a;
    auto at = [&a](const void* field) {
        return static_cast<const char*>(field) - reinterpret_cast<const char*>(&a);
    };
    EXPECT_EQ(at(&a.count), ptrdiff_t(sizeof(void*)));
    EXPECT_LT(at(&a.count), at(&a.capacity));
    EXPECT_LT(at(&a.capacity), at(&a.delta));
    EXPECT_LT(at(&a.delta), at(&a.items));
    EXPECT_LT(at(&a.items), at(&a.owns));
    EXPECT_LT(at(&a.owns), at(&a.itemBeingDeleted));
    // RPArray must add no storage to the array of pointers it builds on; a new field there would
    // shift the owning fields behind it.
    EXPECT_EQ(sizeof(RPArray<Tracked>), sizeof(SArray<Tracked*>));
}

// Whether an object leaving an owning container is deleted, by delete mode and owns flag.
struct ModeCase {
    DeleteMode mode;
    bool owns;
    bool deleted;
};
// KeepItem and DeleteItem override the owns flag in both directions; with DeleteIfOwned the flag
// decides.
const ModeCase modeCases[] = {
    {DeleteIfOwned, true, true}, {DeleteIfOwned, false, false}, {KeepItem, true, false},
    {KeepItem, false, false},    {DeleteItem, true, true},      {DeleteItem, false, true},
};

TEST_F(PArrayTest, DeleteModeMatrix) {
    for (const ModeCase& c : modeCases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " owns " << c.owns);
        {
            SetUp();
            PArray<Tracked> a(0, 1, c.owns);
            Fill(a, {1, 2, 3});
            Tracked* kept = a[1];
            Tracked* result = a.RemoveAt(1, c.mode);
            // The result is the object if it still exists and null if it was deleted, so a caller
            // never gets a dangling pointer.
            EXPECT_EQ(result, c.deleted ? nullptr : kept);
            EXPECT_EQ(Ids(a), (std::vector<int>{1, 3}));
            EXPECT_EQ(Deleted(), c.deleted ? std::vector<int>{2} : std::vector<int>{});
            if (!c.deleted) delete kept;
            // Makes the destructor free the objects still inside, 1 and 3, in the cases that
            // started without ownership. The removed object is no longer in the array, so it isn't
            // deleted twice.
            a.owns = true;
        }
        {
            SetUp();
            PArray<Tracked> a(0, 1, c.owns);
            Fill(a, {1, 2, 3});
            Tracked* kept = a[2];
            Tracked* result = a.RemoveItem(kept, c.mode);
            EXPECT_EQ(result, c.deleted ? nullptr : kept);
            EXPECT_EQ(Deleted(), c.deleted ? std::vector<int>{3} : std::vector<int>{});
            // The stranger lives on the stack and isn't in the array, so even DeleteItem must
            // leave it alone. Null therefore means either deleted or not found.
            Tracked stranger(9);
            EXPECT_EQ(a.RemoveItem(&stranger, c.mode), nullptr);
            EXPECT_EQ(a.count, 2u);
            if (!c.deleted) delete kept;
            a.owns = true;
        }
        {
            SetUp();
            PArray<Tracked> a(0, 1, c.owns);
            Fill(a, {1, 2});
            // Flush sets count to 0, so the pointers are copied first; in the cases that keep the
            // objects this copy is the way left to free them.
            std::vector<Tracked*> objects(a.items, a.items + a.count);
            EXPECT_EQ(&a.Flush(c.mode), &a);
            EXPECT_EQ(a.count, 0u);
            EXPECT_EQ(Deleted(), c.deleted ? (std::vector<int>{1, 2}) : std::vector<int>{});
            if (!c.deleted)
                for (Tracked* t : objects) delete t;
        }
    }
}

TEST_F(PArrayTest, DestructorDeletesOnlyOwnedObjects) {
    Tracked* borrowed = new Tracked(5);
    {
        PArray<Tracked> owning(0, 1, true);
        Fill(owning, {1, 2});
        // A null element is allowed in an owning array: the destructor passes over it and the log
        // gets no entry for it.
        owning.Add(nullptr);
        PArray<Tracked> borrowing(0, 1, false);
        borrowing.Add(borrowed);
        RPArray<Tracked> plain(4, 1);
        plain.Add(borrowed);
    }
    // The borrowed object sat in two containers that went out of scope, yet 5 is missing from the
    // log: a PArray with owns false and a plain RPArray both leave it alive.
    EXPECT_EQ(Deleted(), (std::vector<int>{1, 2}));
    delete borrowed;
}

TEST_F(PArrayTest, DestructorSeesEmptyArrayDuringDeleteAll) {
    PArray<Tracked> a;
    Fill(a, {1, 2, 3});
    std::vector<std::vector<int>> seen;
    // The hooks hold references to a and seen. As seen is destroyed before a, they must all have
    // run by the end of DeleteAll, not in the array's destructor.
    for (uint32_t i = 0; i < a.count; ++i)
        a[i]->onDelete = [&a, &seen](Tracked* self) {
            EXPECT_EQ(a.count, 0u);
            EXPECT_EQ(a.itemBeingDeleted, self);
            std::vector<int> slots;
            // Reads items directly because count is already 0 at this point. A null slot is noted
            // as 0, so the first call finds 0 in slot 0 and still 2 in slot 1.
            for (uint32_t s = 0; s < 3; ++s) slots.push_back(a.items[s] ? a.items[s]->id : 0);
            seen.push_back(slots);
        };
    const uint32_t capacity = a.capacity;
    a.DeleteAll();
    EXPECT_EQ(a.itemBeingDeleted, nullptr);
    // DeleteAll empties the array but keeps its block, unlike SetSize(0), which brings the
    // capacity down to 0.
    EXPECT_EQ(a.capacity, capacity);
    EXPECT_EQ(Deleted(), (std::vector<int>{1, 2, 3}));
    // Each object's slot is null by the time it is deleted; later slots still hold theirs.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0][0], 0);
    EXPECT_EQ(seen[0][1], 2);
    EXPECT_EQ(seen[2][2], 0);
}

TEST_F(PArrayTest, RemovedObjectSeesArrayWithoutItself) {
    PArray<Tracked> a;
    Fill(a, {1, 2, 3});
    // The gap is closed before the object is deleted, so its destructor finds two elements and
    // can't find itself; itemBeingDeleted is then its link to the removal in progress.
    a[0]->onDelete = [&a](Tracked* self) {
        EXPECT_EQ(a.count, 2u);
        EXPECT_EQ(a.IndexOf(self), -1);
        EXPECT_EQ(a.itemBeingDeleted, self);
    };
    a.RemoveAt(0, DeleteIfOwned);
    EXPECT_EQ(Ids(a), (std::vector<int>{2, 3}));
}

TEST_F(PArrayTest, InsertIndexesAreClamped) {
    const struct {
        const char* name;
        void (*insert)(RPArray<Tracked>&, Tracked*);
        std::vector<int> ids;
    } cases[] = {
        {"InsertAfter 100", [](RPArray<Tracked>& a, Tracked* p) { a.InsertAfter(p, 100); }, {1, 2, 3, 9}},
        {"InsertAfter 0", [](RPArray<Tracked>& a, Tracked* p) { a.InsertAfter(p, 0); }, {1, 9, 2, 3}},
        {"InsertAt 100", [](RPArray<Tracked>& a, Tracked* p) { a.InsertAt(100, p); }, {1, 2, 3, 9}},
        {"InsertAt 0", [](RPArray<Tracked>& a, Tracked* p) { a.InsertAt(0, p); }, {9, 1, 2, 3}},
    };
    for (const auto& c : cases) {
        PArray<Tracked> a;
        Fill(a, {1, 2, 3});
        c.insert(a, new Tracked(9));
        EXPECT_EQ(Ids(a), c.ids) << c.name;
    }
    PArray<Tracked> empty;
    // With no element to insert after, index 7 is clamped to the start and the object becomes
    // element 0.
    empty.InsertAfter(new Tracked(4), 7);
    EXPECT_EQ(Ids(empty), std::vector<int>{4});
}

TEST_F(PArrayTest, InsertArray) {
    const struct {
        uint32_t index;
        std::vector<int> ids;
    } cases[] = {
        {0, {10, 11, 1, 2, 3, 4}},
        {1, {1, 10, 11, 2, 3, 4}},
        {4, {1, 2, 3, 4, 10, 11}},
        {100, {1, 2, 3, 4, 10, 11}},
    };
    for (const auto& c : cases) {
        // After the insertion 10 and 11 are in both arrays. As other doesn't own them, they are
        // deleted once, by a.
        PArray<Tracked> a, other(0, 1, false);
        Fill(a, {1, 2, 3, 4});
        Fill(other, {10, 11});
        a.InsertArray(other, c.index);
        EXPECT_EQ(Ids(a), c.ids) << "index " << c.index;
        EXPECT_EQ(Ids(other), (std::vector<int>{10, 11}));
        a.AddArray(RPArray<Tracked>());
        EXPECT_EQ(a.count, 6u);
    }
}

TEST_F(PArrayTest, InsertArrayIntoItself) {
    RPArray<Tracked> a;
    Tracked objects[] = {Tracked(1), Tracked(2), Tracked(3)};
    for (Tracked& t : objects) a.Add(&t);
    // The source is the array being changed, so its elements must be taken as they were before the
    // tail moved: 1, then the old 1 2 3, then the tail 2 3.
    a.InsertArray(a, 1);
    EXPECT_EQ(Ids(a), (std::vector<int>{1, 1, 2, 3, 2, 3}));
    a.AddArray(a);
    EXPECT_EQ(a.count, 12u);
    EXPECT_EQ(a[11]->id, 3);
}

TEST_F(PArrayTest, DetachAndFlushLeaveObjectsAlone) {
    PArray<Tracked> a;
    Fill(a, {1, 2, 3});
    std::vector<Tracked*> all(a.items, a.items + a.count);
    EXPECT_TRUE(a.DetachItem(all[1]));
    EXPECT_FALSE(a.DetachItem(all[1]));
    a.DetachAt(0);
    EXPECT_EQ(Ids(a), std::vector<int>{3});
    // The qualified call picks the base version, which drops the pointers without deleting,
    // although the array owns its objects. PArray's own Flush takes a delete mode instead.
    a.RPArray<Tracked>::Flush();
    EXPECT_EQ(a.count, 0u);
    EXPECT_TRUE(Deleted().empty());
    for (Tracked* t : all) delete t;
}

TEST_F(PArrayTest, SetSize) {
    const struct {
        bool owns;
        uint32_t n;
        bool clear;
        std::vector<int> ids;
        std::vector<int> deleted;
    } cases[] = {
        {true, 2, false, {1, 2}, {5, 4, 3}},    {false, 2, false, {1, 2}, {}},
        {true, 10, false, {1, 2, 3, 4, 5}, {}}, {true, 0, false, {}, {1, 2, 3, 4, 5}},
        {true, 3, true, {}, {1, 2, 3, 4, 5}},   {false, 3, true, {}, {}},
    };
    for (const auto& c : cases) {
        SetUp();
        PArray<Tracked> a(0, 1, c.owns);
        Fill(a, {1, 2, 3, 4, 5});
        std::vector<Tracked*> all(a.items, a.items + a.count);
        a.SetSize(c.n, c.clear);
        EXPECT_EQ(Ids(a), c.ids) << "n " << c.n << " clear " << c.clear;
        EXPECT_EQ(a.capacity, c.n);
        EXPECT_EQ(Deleted(), c.deleted);
        if (!c.owns)
            for (Tracked* t : all) delete t;
    }
}

TEST_F(PArrayTest, OwnedTextsAreArrays) {
    PArray<char> texts;
    for (const char* s : {"first", "second"}) {
        // The copies come from new[], so the array has to release char elements with delete[];
        // plain delete would be undefined behaviour.
        char* copy = new char[std::strlen(s) + 1];
        std::strcpy(copy, s);
        texts.Add(copy);
    }
    texts.RemoveAt(0, DeleteIfOwned);
    EXPECT_STREQ(texts[0], "second");
}

TEST_F(PArrayTest, SortedArray) {
    SPArray<Tracked> a;
    uint32_t index = 0;
    for (int id : {5, 1, 9, 7, 3}) {
        Tracked* t = new Tracked(id);
        EXPECT_EQ(a.AddSorted(t, index), t);
    }
    EXPECT_EQ(Ids(a), (std::vector<int>{1, 3, 5, 7, 9}));

    Tracked duplicate(7);
    // A refused duplicate stays with the caller, so a stack object will do here. The index then
    // points to the equal element already present, 7 at position 3.
    EXPECT_EQ(a.AddSorted(&duplicate, index), nullptr);
    EXPECT_EQ(index, 3u);
    EXPECT_EQ(a.count, 5u);

    const Tracked six(6), nine(9);
    bool found = true;
    // 6 would go before 7, at position 3. The searches match by id and not by address, since six
    // and nine are separate objects that were never added.
    EXPECT_EQ(a.FindPosition(&six, found), 3u);
    EXPECT_FALSE(found);
    EXPECT_EQ(a.FindSorted(&nine), 4);
    EXPECT_EQ(a.FindSorted(&six), -1);
}

TEST_F(PArrayTest, IterationMembers) {
    PIArray<Tracked> a;
    Fill(a, {1, 2, 3, 4});
    int sum = 0;
    a.ForEach([](Tracked* t, void* total) { *static_cast<int*>(total) += t->id; }, &sum);
    EXPECT_EQ(sum, 10);

    auto even = [](Tracked* t, void*) { return int(t->id % 2 == 0); };
    // The search includes the start index and returns an absolute position: from 2 it finds id 4
    // at index 3. A start equal to count gives -1.
    EXPECT_EQ(a.FirstThat(even, nullptr, 0), 1);
    EXPECT_EQ(a.FirstThat(even, nullptr, 2), 3);
    EXPECT_EQ(a.FirstThat(even, nullptr, 4), -1);

    // The count is read again before each call, so the function may shrink the array.
    PMIArray<Tracked> b;
    Fill(b, {1, 2, 3});
    // The callback takes no context argument, and a lambda with captures wouldn't convert to a
    // function pointer, so the array is reached through a static.
    static PMIArray<Tracked>* current;
    current = &b;
    // The first call removes 3, the second removes 2, which is the very object it was called for.
    // Then index 2 is beyond the count of 1 and the loop ends.
    b.ForEach([](Tracked*) { current->RemoveAt(current->count - 1, DeleteIfOwned); });
    EXPECT_EQ(b.count, 1u);
    EXPECT_EQ(Deleted(), (std::vector<int>{3, 2}));
}

} // namespace
