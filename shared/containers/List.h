#pragma once

// A singly linked list of object pointers that may own its objects (with the delete modes of the
// pointer arrays), an iterator that edits the list where it walks, and closing into a ring.

#include "shared/containers/PArray.h"

template <class T> struct ListItem {
    ListItem* next = nullptr;
    T* item = nullptr;
};

template <class T> class LIterator;

template <class T> class List {
public:
    using Node = ListItem<T>;

    bool owns;
    int32_t count = 0;
    Node* head = nullptr;
    Node* tail = nullptr;
    Node* nodeBeingFreed = nullptr;
    T* itemBeingDeleted = nullptr;

    explicit List(bool owns = true) : owns(owns) {}
    List(const List&) = delete;
    List& operator=(const List&) = delete;
    virtual ~List() { Flush(DeleteIfOwned); }

    // A ring stays closed: the new tail points to the head.
    void Append(T* item) { LinkLast(new Node{tail ? tail->next : nullptr, item}); }
    void Prepend(T* item) {
        Node* node = new Node{nullptr, item};
        if (tail)
            LinkFirst(node, node);
        else
            head = tail = node;
        ++count;
    }
    // Appends when after is null or not in the list.
    void InsertAfterItem(T* item, const T* after) {
        Node* node = after ? NodeOf(after) : nullptr;
        if (node)
            LinkAfter(node, new Node{nullptr, item});
        else
            Append(item);
    }
    void AddUnique(T* item) {
        if (!Contains(item)) Append(item);
    }
    bool Contains(const T* item) const { return NodeOf(item) != nullptr; }

    // Splicing a list into itself would make a cycle, so it is refused.
    void AppendList(List& other) {
        if (&other == this || !other.head) return;
        if (tail) {
            other.tail->next = tail->next;
            tail->next = other.head;
        } else {
            head = other.head;
        }
        tail = other.tail;
        TakeCount(other);
    }
    void PrependList(List& other) {
        if (&other == this || !other.head) return;
        if (tail) {
            LinkFirst(other.head, other.tail);
        } else {
            other.tail->next = nullptr;
            head = other.head;
            tail = other.tail;
        }
        TakeCount(other);
    }
    // Links a node the caller made with new; the list releases it like its own.
    void AppendNode(Node* node) {
        node->next = nullptr;
        LinkLast(node);
    }

    void CloseRing() {
        if (tail) tail->next = head;
    }
    void OpenRing() {
        if (tail) tail->next = nullptr;
    }

    bool Detach(const T* item) {
        Node* previous = nullptr;
        Node* node = NodeOf(item, &previous);
        if (!node) return false;
        Unlink(previous, node);
        FreeNode(node);
        return true;
    }
    bool Remove(T* item, DeleteMode mode) {
        if (!Detach(item)) return false;
        if (containers::ShouldDelete(mode, owns)) DestroyItem(item);
        return true;
    }

    // The list is empty before the first object or node goes, so destructors that look at it see it
    // empty.
    void Flush(DeleteMode mode) {
        const bool deleting = containers::ShouldDelete(mode, owns);
        Node* node = head;
        const int32_t n = count;
        head = tail = nullptr;
        count = 0;
        // A ring is walked once round.
        for (int32_t i = 0; i < n && node; ++i) {
            Node* next = node->next;
            if (deleting) DestroyItem(node->item);
            FreeNode(node);
            node = next;
        }
    }

    // The node whose next is node; null for null and for the head.
    Node* FindPrevious(const Node* node) const {
        if (!node || node == head) return nullptr;
        Node* walk = head;
        for (int32_t i = 0; i < count && walk; ++i, walk = walk->next)
            if (walk->next == node) return walk;
        return nullptr;
    }

private:
    friend class LIterator<T>;

    // Searches walk at most count nodes, so a list closed into a ring cannot trap them.
    Node* NodeOf(const T* item, Node** previous = nullptr) const {
        Node* before = nullptr;
        Node* walk = head;
        for (int32_t i = 0; i < count && walk; ++i, before = walk, walk = walk->next) {
            if (walk->item != item) continue;
            if (previous) *previous = before;
            return walk;
        }
        return nullptr;
    }
    // The chain first..last goes before the head; a ring stays closed over the new head.
    void LinkFirst(Node* first, Node* last) {
        last->next = head;
        if (tail->next == head) tail->next = first;
        head = first;
    }
    void LinkLast(Node* node) {
        if (tail)
            tail->next = node;
        else
            head = node;
        tail = node;
        ++count;
    }
    void LinkAfter(Node* node, Node* added) {
        added->next = node->next;
        node->next = added;
        if (node == tail) tail = added;
        ++count;
    }
    void Unlink(Node* previous, Node* node) {
        if (previous)
            previous->next = node->next;
        else
            head = node == tail ? nullptr : node->next;
        if (node == tail)
            tail = previous;
        else if (tail->next == node) // a ring closes over its new head
            tail->next = head;
        --count;
    }
    void TakeCount(List& other) {
        count += other.count;
        other.head = other.tail = nullptr;
        other.count = 0;
    }
    void DestroyItem(T* item) {
        if (!item) return;
        itemBeingDeleted = item;
        containers::DeleteObject(item);
        itemBeingDeleted = nullptr;
    }
    void FreeNode(Node* node) {
        nodeBeingFreed = node;
        delete node;
        nodeBeingFreed = nullptr;
    }
};

// Walks a list and edits it at the walking position; the list is changed only through the
// iterator while it is in use.
template <class T> class LIterator {
public:
    using Node = ListItem<T>;

    List<T>* list;
    Node* current;
    Node* previous = nullptr;

    explicit LIterator(List<T>& list) : list(&list), current(list.head) {}
    virtual ~LIterator() = default;

    T* Next() {
        if (!current) return nullptr;
        previous = current;
        current = current->next;
        return previous->item;
    }

    void InsertAfterCurrent(T* item) {
        if (current)
            list->LinkAfter(current, new Node{nullptr, item});
        else
            list->Append(item);
    }
    void InsertListAfterCurrent(List<T>& other) {
        if (&other == list || !other.head) return;
        if (!current) return list->AppendList(other);
        SpliceAfter(current, other);
    }
    void InsertBeforeCurrent(T* item) {
        if (previous) {
            Node* added = new Node{nullptr, item};
            list->LinkAfter(previous, added);
            previous = added;
        } else {
            list->Prepend(item);
            previous = list->head;
        }
    }
    void InsertListBeforeCurrent(List<T>& other) {
        if (&other == list || !other.head) return;
        Node* last = other.tail;
        if (previous)
            SpliceAfter(previous, other);
        else
            list->PrependList(other);
        previous = last;
    }

    void RemoveCurrent(DeleteMode mode) {
        if (!current) return;
        Node* node = current;
        if (containers::ShouldDelete(mode, list->owns)) list->DestroyItem(node->item);
        current = node->next == node ? nullptr : node->next;
        list->Unlink(previous, node);
        list->FreeNode(node);
        previous = list->FindPrevious(current);
    }

private:
    void SpliceAfter(Node* node, List<T>& other) {
        other.tail->next = node->next;
        node->next = other.head;
        if (node == list->tail) list->tail = other.tail;
        list->TakeCount(other);
    }
};
