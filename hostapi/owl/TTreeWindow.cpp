/*
 * Stores a tree as a flat list in display order, each item followed by its descendants and holding
 * its parent's handle, so walking the tree means scanning the list. InsertItem and DeleteItem keep
 * that order, and the lookups of children and siblings rely on it. ItCheckList fills such a tree
 * from an array of rows with levels, where row i and item i are the same line. It changes the rows
 * first, then Refresh carries the ticks over to the tree and the "all" box.
 */
#include "hostapi/owl/TTreeWindow.h"

#include <algorithm>

TTreeWindow::TTreeWindow(TWindow* parent, int id, TModule* module) : TControl(parent, id, nullptr, module) {}

TTreeWindow::Item* TTreeWindow::FindItem(HTREEITEM item) {
    for (Item& i : items_)
        if (i.handle == item) return &i;
    return nullptr;
}

const TTreeWindow::Item* TTreeWindow::FindItem(HTREEITEM item) const {
    // Shares the search of the other overload, which changes nothing, so casting const away does
    // no harm here.
    return const_cast<TTreeWindow*>(this)->FindItem(item);
}

HTREEITEM TTreeWindow::InsertItem(HTREEITEM parent, const char* text) {
    // 0 stands for no item, here and in the other methods that return a handle.
    if (parent != TVI_ROOT && !FindItem(parent)) return 0;
    // After the parent's last descendant, so that the list stays in display order.
    std::size_t at = items_.size();
    if (parent != TVI_ROOT) {
        // With A, A1, A1a, B in the list and A as parent, the scan passes A1 and A1a, whose
        // parents lead up to A, and stops at B: the new item goes to index 3.
        at = static_cast<std::size_t>(IndexOf(parent)) + 1;
        while (at < items_.size()) {
            HTREEITEM up = items_[at].parent;
            while (up != TVI_ROOT && up != parent) up = FindItem(up)->parent;
            if (up != parent) break;
            ++at;
        }
    }
    // The counter only goes up here, so deleting an item does not free its handle for the next
    // one.
    Item item{next_++, parent, text ? text : ""};
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(at), item);
    return item.handle;
}

bool TTreeWindow::DeleteItem(HTREEITEM item) {
    const int index = IndexOf(item);
    if (index < 0) return false;
    std::vector<HTREEITEM> gone{item};
    auto isGone = [&gone](HTREEITEM h) { return std::find(gone.begin(), gone.end(), h) != gone.end(); };
    // Descendants directly follow their item, so the scan ends at the first one whose parent is
    // not going: deleting A from A, A1, A1a, B collects A1 and A1a and stops at B.
    for (std::size_t i = static_cast<std::size_t>(index) + 1; i < items_.size() && isGone(items_[i].parent); ++i)
        gone.push_back(items_[i].handle);
    items_.erase(std::remove_if(items_.begin(), items_.end(), [&](const Item& i) { return isGone(i.handle); }),
                 items_.end());
    // The selection is dropped without a notification.
    if (isGone(selection_)) selection_ = 0;
    return true;
}

void TTreeWindow::DeleteAllItems() {
    items_.clear();
    selection_ = 0;
}

HTREEITEM TTreeWindow::GetRoot() const {
    return items_.empty() ? 0 : items_.front().handle;
}

HTREEITEM TTreeWindow::GetChild(HTREEITEM item) const {
    const int index = IndexOf(item);
    if (index < 0 || static_cast<std::size_t>(index) + 1 >= items_.size()) return 0;
    const Item& next = items_[static_cast<std::size_t>(index) + 1];
    // A first child can only be the very next item; if that one has another parent, there are no
    // children.
    return next.parent == item ? next.handle : 0;
}

HTREEITEM TTreeWindow::GetNextSibling(HTREEITEM item) const {
    const Item* self = FindItem(item);
    if (!self) return 0;
    // Descendants in between have a different parent and are passed over.
    for (std::size_t i = static_cast<std::size_t>(IndexOf(item)) + 1; i < items_.size(); ++i)
        if (items_[i].parent == self->parent) return items_[i].handle;
    return 0;
}

HTREEITEM TTreeWindow::GetParentItem(HTREEITEM item) const {
    const Item* self = FindItem(item);
    // A top-level item gives TVI_ROOT; 0 means that the item is unknown.
    return self ? self->parent : 0;
}

std::string TTreeWindow::GetItemText(HTREEITEM item) const {
    const Item* self = FindItem(item);
    return self ? self->text : std::string();
}

bool TTreeWindow::SetItemText(HTREEITEM item, const char* text) {
    Item* self = FindItem(item);
    if (!self) return false;
    self->text = text ? text : "";
    return true;
}

std::uintptr_t TTreeWindow::GetItemData(HTREEITEM item) const {
    const Item* self = FindItem(item);
    return self ? self->data : 0;
}

bool TTreeWindow::SetItemData(HTREEITEM item, std::uintptr_t data) {
    Item* self = FindItem(item);
    if (!self) return false;
    self->data = data;
    return true;
}

bool TTreeWindow::Expand(HTREEITEM item, UINT action) {
    Item* self = FindItem(item);
    if (!self) return false;
    // Any action other than TVE_EXPAND collapses the item.
    self->expanded = action == TVE_EXPAND;
    return true;
}

bool TTreeWindow::IsExpanded(HTREEITEM item) const {
    const Item* self = FindItem(item);
    return self && self->expanded;
}

bool TTreeWindow::SelectItem(HTREEITEM item) {
    // 0 is accepted and clears the selection. Unlike UserSelect, this sends no notification.
    if (item && !FindItem(item)) return false;
    selection_ = item;
    return true;
}

bool TTreeWindow::GetCheck(HTREEITEM item) const {
    const Item* self = FindItem(item);
    return self && self->checked;
}

bool TTreeWindow::SetCheck(HTREEITEM item, bool checked) {
    Item* self = FindItem(item);
    if (!self) return false;
    self->checked = checked;
    return true;
}

HTREEITEM TTreeWindow::ItemAt(int index) const {
    // The index counts all items, including those inside collapsed branches.
    return index >= 0 && index < GetCount() ? items_[static_cast<std::size_t>(index)].handle : 0;
}

int TTreeWindow::IndexOf(HTREEITEM item) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].handle == item) return static_cast<int>(i);
    return -1;
}

bool TTreeWindow::UserSelect(int index) {
    const HTREEITEM item = ItemAt(index);
    if (!item) return false;
    NMTREEVIEW record;
    record.itemOld = selection_;
    record.itemNew = item;
    // Changed before the notification, so the parent reads the new selection; the old one is in
    // the record.
    selection_ = item;
    NotifyRecord(record.hdr, TVN_SELCHANGED);
    return true;
}

bool TTreeWindow::UserExpand(int index) {
    const HTREEITEM item = ItemAt(index);
    if (!item) return false;
    NMTREEVIEW record;
    record.action = IsExpanded(item) ? TVE_COLLAPSE : TVE_EXPAND;
    record.itemNew = item;
    // Asked before the change: a nonzero answer from the parent stops it and the item stays as it
    // was.
    if (NotifyRecord(record.hdr, TVN_ITEMEXPANDING)) return false;
    return Expand(item, record.action);
}

bool TTreeWindow::UserCheckItem(int index, bool checked) {
    const HTREEITEM item = ItemAt(index);
    if (!item) return false;
    // Ticked before NM_CLICK goes out, so the handler finds the new state.
    SetCheck(item, checked);
    NMHDR header;
    NotifyRecord(header, NM_CLICK);
    return true;
}

int TTreeWindow::FindItemText(const std::string& text) const {
    for (int i = 0; i < GetCount(); ++i)
        if (items_[static_cast<std::size_t>(i)].text == text) return i;
    return -1;
}

// The rows stay in the caller's array and are changed there, so it must outlive this window. A
// null array or a negative count makes an empty list.
ItCheckList::ItCheckList(TWindow* parent, int treeId, ItCheckListItem* items, int count, int allBoxId,
                         TModule* module)
    : TTreeWindow(parent, treeId, module), rows_(items), count_(items ? std::max(count, 0) : 0), allBoxId_(allBoxId) {}

void ItCheckList::SetupWindow() {
    TTreeWindow::SetupWindow();
    // Starts from an empty tree, because ItemAt(i) must match rows_[i].
    DeleteAllItems();
    // Each row hangs below the nearest row before it of a smaller level.
    std::vector<std::pair<int, HTREEITEM>> path;
    // The path holds the open ancestors by rising level. For levels 0, 1, 2, 1 the fourth row
    // drops the 2 and the first 1 and hangs below row 0. Each row lands at the end of the list, so
    // items keep the order of the rows.
    for (int i = 0; i < count_; ++i) {
        while (!path.empty() && path.back().first >= rows_[i].level) path.pop_back();
        const HTREEITEM item = InsertItem(path.empty() ? TVI_ROOT : path.back().second, rows_[i].text.c_str());
        path.emplace_back(rows_[i].level, item);
    }
    Refresh();
}

int ItCheckList::EndOfBranch(int index) const {
    // One past the last row below: for levels 0, 1, 2, 1, 0, row 0 gives 4 and row 1 gives 3.
    int end = index + 1;
    while (end < count_ && rows_[end].level > rows_[index].level) ++end;
    return end;
}

// Rows with rows below show ticked when all of those are; the tree and the "all" box follow.
void ItCheckList::Refresh() {
    // Runs from the bottom up, so inner rows are settled before the rows above read them. For
    // levels 0, 1, 2, 2 with the last row unticked, row 1 is cleared first and then row 0.
    for (int i = count_ - 1; i >= 0; --i) {
        const int end = EndOfBranch(i);
        // A row with nothing below keeps its own tick.
        if (end == i + 1) continue;
        bool all = true;
        for (int j = i + 1; j < end; ++j)
            if (rows_[j].level == rows_[i].level + 1 && !rows_[j].IsChecked()) all = false;
        rows_[i].SetChecked(all);
    }
    int ticked = 0;
    for (int i = 0; i < count_; ++i) {
        SetCheck(ItemAt(i), rows_[i].IsChecked());
        ticked += rows_[i].IsChecked();
    }
    // The count includes rows that have others below. Two of three ticked give grey; zero is
    // tested first, so an empty list shows unticked.
    if (auto* all = dynamic_cast<TCheckBox*>(GetParentO() ? GetParentO()->ChildWithId(allBoxId_) : nullptr))
        all->SetCheck(ticked == 0 ? BF_UNCHECKED : ticked == count_ ? BF_CHECKED : BF_GRAYED);
}

void ItCheckList::CheckNotifycation() {
    auto* all = dynamic_cast<TCheckBox*>(GetParentO() ? GetParentO()->ChildWithId(allBoxId_) : nullptr);
    // A grey box clicked by the user goes on to ticked, as a tick for all rows.
    const bool on = !all || all->GetCheck() != BF_UNCHECKED;
    // Without an "all" box every row gets ticked. Refresh then sets the box to match the rows.
    for (int i = 0; i < count_; ++i) rows_[i].SetChecked(on);
    Refresh();
}

bool ItCheckList::UserCheckItem(int index, bool checked) {
    if (index < 0 || index >= count_) return false;
    // A tick applies to the whole branch; its end depends only on levels, so it does not move
    // during the loop.
    for (int i = index; i < EndOfBranch(index); ++i) rows_[i].SetChecked(checked);
    // Comes before the base call, whose NM_CLICK must find the rows, the tree and the "all" box
    // already in agreement.
    Refresh();
    return TTreeWindow::UserCheckItem(index, checked);
}
