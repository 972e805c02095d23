/*
 * Checks a singly linked list with head, tail and count, the iterator that edits it in place, and
 * a small array with an 8-bit count. Tracked objects log their ids when deleted, so a test can
 * compare both what remains in a list and what was freed, in order. Ids reads a list and checks
 * its links at the same time, which makes each comparison a structural check too. The iterator
 * edits are table-driven: each case gives a starting list, an edit, and the expected list and
 * position.
 */
#include "shared/containers/List.h"
#include "shared/containers/LiSArray.h"

#include "containers/Tracked.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class ListTest : public testing::Test {
protected:
    // The deletion log is shared by all tests, so it is emptied before each one.
    void SetUp() override { Tracked::Deleted().clear(); }

    // The ids from the head, checking that count, tail and the end of the chain agree.
    static std::vector<int> Ids(const List<Tracked>& list) {
        // The walk is bounded by count as well as by null, so a closed ring is read once round. A
        // chain that ends early fails the size check, and one that runs on fails the check of the
        // tail's next pointer. Null items read as -1.
        std::vector<int> ids;
        const ListItem<Tracked>* last = nullptr;
        const ListItem<Tracked>* node = list.head;
        for (int32_t i = 0; i < list.count && node; ++i, last = node, node = node->next)
            ids.push_back(node->item ? node->item->id : -1);
        EXPECT_EQ(int32_t(ids.size()), list.count);
        EXPECT_EQ(last, list.tail);
        EXPECT_TRUE(!list.tail || !list.tail->next || list.tail->next == list.head);
        return ids;
    }
    static void Fill(List<Tracked>& list, std::initializer_list<int> ids) {
        for (int id : ids) list.Append(new Tracked(id));
    }
    // There is no bounds check: index must be below the list's count.
    static Tracked* ItemAt(const List<Tracked>& list, int index) {
        ListItem<Tracked>* node = list.head;
        while (index-- > 0) node = node->next;
        return node->item;
    }
};

TEST_F(ListTest, AppendPrependAndInsertAfter) {
    List<Tracked> a, b;
    a.Append(new Tracked(1));
    EXPECT_EQ(a.head, a.tail);
    b.Prepend(new Tracked(1));
    EXPECT_EQ(b.head, b.tail);

    a.Prepend(new Tracked(0));
    Tracked* two = new Tracked(2);
    // A null anchor, or one that is not in the list, appends. Objects 2 and 3 go to the end this
    // way, giving {0, 1, 2, 3} before 4 and 5 are placed after their anchors.
    a.InsertAfterItem(two, nullptr);
    Tracked stranger(99);
    a.InsertAfterItem(new Tracked(3), &stranger);
    a.InsertAfterItem(new Tracked(4), ItemAt(a, 0));
    a.InsertAfterItem(new Tracked(5), ItemAt(a, 4));
    EXPECT_EQ(Ids(a), (std::vector<int>{0, 4, 1, 2, 3, 5}));

    // The object is already in the list, so the count stays at 6.
    a.AddUnique(two);
    EXPECT_EQ(a.count, 6);
    EXPECT_TRUE(a.Contains(two));
    EXPECT_FALSE(a.Contains(&stranger));
}

TEST_F(ListTest, JoiningLists) {
    List<Tracked> a, b, empty;
    Fill(a, {1, 2});
    Fill(b, {3, 4});
    a.AppendList(empty);
    EXPECT_EQ(Ids(a), (std::vector<int>{1, 2}));
    // Joining moves the nodes and leaves the source empty, so no object ends up in two lists.
    empty.AppendList(a);
    EXPECT_EQ(Ids(empty), (std::vector<int>{1, 2}));
    EXPECT_EQ(Ids(a), std::vector<int>{});
    EXPECT_EQ(a.head, nullptr);

    empty.AppendList(b);
    EXPECT_EQ(Ids(empty), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(b.count, 0);
    Fill(b, {7, 8});
    empty.PrependList(b);
    EXPECT_EQ(Ids(empty), (std::vector<int>{7, 8, 1, 2, 3, 4}));
    EXPECT_EQ(b.tail, nullptr);
    a.PrependList(empty);
    EXPECT_EQ(Ids(a), (std::vector<int>{7, 8, 1, 2, 3, 4}));

    // A list joined to itself is left as it is.
    a.AppendList(a);
    a.PrependList(a);
    EXPECT_EQ(Ids(a), (std::vector<int>{7, 8, 1, 2, 3, 4}));

    // The node comes with a meaningless next pointer, which AppendNode must overwrite; otherwise
    // the tail would lead out of the list and Ids would fail.
    ListItem<Tracked>* node = new ListItem<Tracked>{reinterpret_cast<ListItem<Tracked>*>(&a), new Tracked(9)};
    a.AppendNode(node);
    EXPECT_EQ(Ids(a), (std::vector<int>{7, 8, 1, 2, 3, 4, 9}));
}

// The list's delete modes are those of the pointer arrays.
TEST_F(ListTest, RemoveByMode) {
    const struct {
        DeleteMode mode;
        bool owns;
        bool deleted;
    } cases[] = {
        {DeleteIfOwned, true, true}, {DeleteIfOwned, false, false}, {KeepItem, true, false},
        {KeepItem, false, false},    {DeleteItem, true, true},      {DeleteItem, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " owns " << c.owns);
        SetUp();
        // Declared outside the inner block so that the surviving objects are freed only after the
        // list has been destroyed.
        std::vector<Tracked*> kept;
        {
            List<Tracked> list(c.owns);
            Fill(list, {1, 2, 3});
            Tracked* two = ItemAt(list, 1);
            Tracked* three = ItemAt(list, 2);
            EXPECT_TRUE(list.Remove(two, c.mode));
            EXPECT_FALSE(list.Remove(two, c.mode));
            LIterator<Tracked> it(list);
            // The list is {1, 3} by now, so one step puts the iterator on 3.
            it.Next();
            it.RemoveCurrent(c.mode);
            EXPECT_EQ(Ids(list), std::vector<int>{1});
            EXPECT_EQ(Tracked::Deleted(), c.deleted ? (std::vector<int>{2, 3}) : std::vector<int>{});
            if (!c.deleted) kept = {two, three};
            // A list that does not own its objects leaves object 1 behind when it is destroyed.
            if (!c.owns) kept.push_back(ItemAt(list, 0));
        }
        for (Tracked* t : kept) delete t;
    }
}

// Lists are derived from (the parts-list documents' entry list is one); the delete modes stay
// visible by name inside the derived class.
struct EntryList : List<Tracked> {
    bool Drop(Tracked* entry) { return Remove(entry, DeleteItem); }
};

TEST_F(ListTest, DerivedListRemoves) {
    EntryList list;
    Fill(list, {1, 2});
    EXPECT_TRUE(list.Drop(ItemAt(list, 0)));
    EXPECT_EQ(Tracked::Deleted(), std::vector<int>{1});
}

TEST_F(ListTest, DetachKeepsTheObject) {
    List<Tracked> list;
    Fill(list, {1, 2, 3});
    Tracked* last = ItemAt(list, 2);
    // Even an owning list does not delete a detached object; it passes to the caller.
    EXPECT_TRUE(list.Detach(last));
    EXPECT_EQ(Ids(list), (std::vector<int>{1, 2}));
    EXPECT_TRUE(Tracked::Deleted().empty());
    delete last;
}

TEST_F(ListTest, FlushShowsAnEmptyList) {
    List<Tracked> list;
    Fill(list, {1, 2, 3});
    list.Append(nullptr);
    // Only the first three slots get a hook, because the fourth holds a null item.
    for (int i = 0; i < 3; ++i)
        ItemAt(list, i)->onDelete = [&list](Tracked* self) {
            // The hook runs while Flush is deleting: the list must already look empty and name the
            // object being deleted, so that a destructor which looks at the list finds no
            // half-removed nodes.
            EXPECT_EQ(list.count, 0);
            EXPECT_EQ(list.head, nullptr);
            EXPECT_EQ(list.itemBeingDeleted, self);
            EXPECT_EQ(list.nodeBeingFreed, nullptr);
        };
    list.Flush(DeleteIfOwned);
    EXPECT_EQ(Tracked::Deleted(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(list.itemBeingDeleted, nullptr);
    // The flushed list must still accept new objects.
    Fill(list, {4});
}

TEST_F(ListTest, FindPrevious) {
    List<Tracked> list;
    Fill(list, {1, 2, 3});
    EXPECT_EQ(list.FindPrevious(nullptr), nullptr);
    // Null, the head and a node from elsewhere have no predecessor in the list, and all three give
    // null.
    EXPECT_EQ(list.FindPrevious(list.head), nullptr);
    EXPECT_EQ(list.FindPrevious(list.tail), list.head->next);
    ListItem<Tracked> stranger;
    EXPECT_EQ(list.FindPrevious(&stranger), nullptr);
}

TEST_F(ListTest, Rings) {
    List<Tracked> list;
    Fill(list, {1, 2});
    list.CloseRing();
    EXPECT_EQ(list.tail->next, list.head);
    // Appending to a closed ring has to link the new tail back to the head.
    list.Append(new Tracked(3));
    EXPECT_EQ(list.tail->next, list.head);
    EXPECT_EQ(Ids(list), (std::vector<int>{1, 2, 3}));

    // Searches stop after one round.
    const auto stranger = std::make_unique<Tracked>(0);
    EXPECT_FALSE(list.Contains(stranger.get()));
    EXPECT_FALSE(list.Remove(stranger.get(), DeleteItem));

    // Removing the head or the tail keeps the ring closed.
    EXPECT_TRUE(list.Remove(ItemAt(list, 0), DeleteIfOwned));
    EXPECT_EQ(list.tail->next, list.head);
    EXPECT_TRUE(list.Remove(ItemAt(list, 1), DeleteIfOwned));
    EXPECT_EQ(list.tail->next, list.head);
    // One node is left, so the ring now consists of a node that points to itself.
    EXPECT_EQ(Ids(list), std::vector<int>{2});

    list.OpenRing();
    EXPECT_EQ(list.tail->next, nullptr);
    list.CloseRing();

    // Adding at the front keeps the ring closed over the new head.
    list.Prepend(new Tracked(1));
    EXPECT_EQ(list.tail->next, list.head);
    List<Tracked> front;
    Fill(front, {7, 8});
    list.PrependList(front);
    EXPECT_EQ(list.tail->next, list.head);
    EXPECT_EQ(Ids(list), (std::vector<int>{7, 8, 1, 2}));
    // The destructor releases a closed ring once round.
}

// One row of the iterator table. The last two fields give the iterator's position after the edit,
// as ids.
struct IteratorCase {
    const char* name;
    std::vector<int> start;
    // A plain function pointer, so the edits must be lambdas without captures; everything they
    // need is reached through the iterator.
    void (*edit)(LIterator<Tracked>&);
    std::vector<int> result;
    int current; // id at current, 0 for none
    int previous;
};

// The fixture's Fill is protected and cannot be called from the lambdas in the table below.
void AddTo(List<Tracked>& list, const std::vector<int>& ids) {
    for (int id : ids) list.Append(new Tracked(id));
}

const IteratorCase iteratorCases[] = {
    {"next at the end", {}, [](LIterator<Tracked>& it) { EXPECT_EQ(it.Next(), nullptr); }, {}, 0, 0},
    {"remove the last node",
     {1, 2, 3},
     [](LIterator<Tracked>& it) {
         // Removing the last node leaves both current and previous null; previous does not fall
         // back to node 2.
         it.Next();
         it.Next();
         it.RemoveCurrent(DeleteIfOwned);
     },
     {1, 2},
     0,
     0},
    {"insert before after removing the last",
     {1, 2},
     [](LIterator<Tracked>& it) {
         // After that removal the iterator has no previous node, so the insertion goes to the
         // front: {1} becomes {9, 1}, not {1, 9}.
         it.Next();
         it.RemoveCurrent(DeleteIfOwned);
         it.InsertBeforeCurrent(new Tracked(9));
     },
     {9, 1},
     0,
     9},
    {"remove in the middle",
     {1, 2, 3},
     [](LIterator<Tracked>& it) {
         // current moves on to the following node 3, while previous stays at 1.
         it.Next();
         it.RemoveCurrent(DeleteIfOwned);
     },
     {1, 3},
     3,
     1},
    {"remove the head", {1, 2}, [](LIterator<Tracked>& it) { it.RemoveCurrent(DeleteIfOwned); }, {2}, 2, 0},
    {"insert before twice at the head",
     {3},
     [](LIterator<Tracked>& it) {
         // current stays on 3 and previous moves to the inserted node, so repeated insertions keep
         // their order: 1, then 2, then 3.
         it.InsertBeforeCurrent(new Tracked(1));
         it.InsertBeforeCurrent(new Tracked(2));
     },
     {1, 2, 3},
     3,
     2},
    {"insert after the tail",
     {1, 2},
     [](LIterator<Tracked>& it) {
         // The new node becomes the tail, but the iterator stays on 2.
         it.Next();
         it.InsertAfterCurrent(new Tracked(9));
     },
     {1, 2, 9},
     2,
     1},
    {"insert after at the end",
     {1},
     [](LIterator<Tracked>& it) {
         // Stepping off the end leaves previous at 1, so unlike after a removal the new node lands
         // at the end.
         it.Next();
         it.InsertAfterCurrent(new Tracked(9));
     },
     {1, 9},
     0,
     1},
    {"insert a list after current",
     {1, 2},
     [](LIterator<Tracked>& it) {
         List<Tracked> other;
         AddTo(other, {7, 8});
         it.InsertListAfterCurrent(other);
         EXPECT_EQ(other.count, 0);
         // Three steps pass 7 and 8 and reach 2. The other list was emptied by the first
         // insertion, so inserting it again changes nothing.
         it.Next();
         it.Next();
         it.Next();
         it.InsertListAfterCurrent(other);
     },
     {1, 7, 8, 2},
     2,
     8},
    {"insert a list after the tail",
     {1, 2},
     [](LIterator<Tracked>& it) {
         it.Next();
         List<Tracked> other;
         AddTo(other, {7, 8});
         it.InsertListAfterCurrent(other);
     },
     {1, 2, 7, 8},
     2,
     1},
    {"insert a list at the end",
     {1},
     [](LIterator<Tracked>& it) {
         it.Next();
         List<Tracked> other;
         AddTo(other, {7, 8});
         it.InsertListAfterCurrent(other);
     },
     {1, 7, 8},
     0,
     1},
    {"insert a list before current",
     {1, 2},
     [](LIterator<Tracked>& it) {
         // previous ends on 8, the last node that was moved in, and current stays on 2.
         it.Next();
         List<Tracked> other;
         AddTo(other, {7, 8});
         it.InsertListBeforeCurrent(other);
     },
     {1, 7, 8, 2},
     2,
     8},
    {"insert a list before the head",
     {1, 2},
     [](LIterator<Tracked>& it) {
         // There is no previous node at the head, so the list's head has to change to 7.
         List<Tracked> other;
         AddTo(other, {7, 8});
         it.InsertListBeforeCurrent(other);
     },
     {7, 8, 1, 2},
     1,
     8},
    {"insert a list before at the end",
     {1, 2},
     [](LIterator<Tracked>& it) {
         // Past the end, the inserted list goes behind the tail and previous moves to 8, so the
         // single node inserted next follows it as 9.
         it.Next();
         it.Next();
         List<Tracked> other;
         AddTo(other, {7, 8});
         it.InsertListBeforeCurrent(other);
         it.InsertBeforeCurrent(new Tracked(9));
     },
     {1, 2, 7, 8, 9},
     0,
     9},
};

TEST_F(ListTest, IteratorEdits) {
    for (const IteratorCase& c : iteratorCases) {
        SCOPED_TRACE(c.name);
        List<Tracked> list;
        AddTo(list, c.start);
        LIterator<Tracked> it(list);
        c.edit(it);
        EXPECT_EQ(Ids(list), c.result);
        // Null is reported as 0, which works because no case uses 0 as an id.
        EXPECT_EQ(it.current ? it.current->item->id : 0, c.current);
        EXPECT_EQ(it.previous ? it.previous->item->id : 0, c.previous);
        EXPECT_EQ(it.list, &list);
    }
}

TEST(LiSArray, StorageRoundsUpToEven) {
    LiSArray<unsigned> a;
    EXPECT_TRUE(a.Reallocate(3));
    ASSERT_NE(a.items, nullptr);
    // Four slots are written though three were asked for, which relies on the rounding.
    for (unsigned i = 0; i < 4; ++i) a.items[i] = i;
    a.count = 3;
    unsigned* block = a.items;
    EXPECT_TRUE(a.Reallocate(3));
    EXPECT_TRUE(a.Reallocate(4));
    // Requests for 3 and 4 both come to four slots, so the block stays where it is.
    EXPECT_EQ(a.items, block);
    EXPECT_TRUE(a.Reallocate(5));
    // A request for 5 gives six slots, all of which are written here.
    for (unsigned i = 0; i < 6; ++i) a.items[i] = i;
    a.count = 5;
    EXPECT_EQ(a.items[3], 3u);
}

TEST(LiSArray, CountStaysWithinEightBits) {
    LiSArray<unsigned> a;
    EXPECT_TRUE(a.Reallocate(254));
    for (unsigned i = 0; i < 254; ++i) a.items[i] = i;
    a.count = 254;
    unsigned* block = a.items;
    // 254 is the largest even number that fits in eight bits; 255 would round up to 256. The
    // refused calls leave the block and its contents alone.
    EXPECT_FALSE(a.Reallocate(255));
    EXPECT_FALSE(a.Reallocate(1000));
    EXPECT_EQ(a.items, block);
    EXPECT_EQ(a.items[253], 253u);
    EXPECT_TRUE(a.Reallocate(0));
    EXPECT_EQ(a.items, nullptr);
    // The block is gone, so the count is reset to match it.
    a.count = 0;
}

} // namespace
