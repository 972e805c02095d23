/*
 * Keeps a list view's columns and rows in two vectors and answers every query from them. Rows are
 * addressed by their current position, so inserting or deleting one shifts the indexes after it.
 * Selection and tick are bits of a row's state; SetSel and SetCheck both change them through
 * SetState, which also tells the parent. The methods for user actions call the same setters and
 * add a notification of their own for double clicks and column clicks.
 */
#include "hostapi/owl/TListWindow.h"

TListWindow::TListWindow(TWindow* parent, int id, TModule* module) : TControl(parent, id, nullptr, module) {}

int TListWindow::InsertColumn(int index, const char* text, int width) {
    // An index equal to the count is valid and appends; anything outside the range is turned into
    // that.
    if (index < 0 || static_cast<std::size_t>(index) > columns_.size()) index = GetColumnCount();
    columns_.insert(columns_.begin() + index, Column{text ? text : "", width});
    return index;
}

const TListWindow::Column* TListWindow::GetColumn(int index) const {
    return index >= 0 && index < GetColumnCount() ? &columns_[static_cast<std::size_t>(index)] : nullptr;
}

bool TListWindow::DeleteColumn(int index) {
    if (!GetColumn(index)) return false;
    columns_.erase(columns_.begin() + index);
    return true;
}

int TListWindow::InsertItem(const char* text, int index) {
    // With three rows, the indexes 3, 7 and -1 all become 3, the end.
    if (!IsRow(index)) index = GetItemCount();
    Row row;
    row.texts.push_back(text ? text : "");
    rows_.insert(rows_.begin() + index, row);
    return index;
}

bool TListWindow::SetItemText(int index, int subItem, const char* text) {
    // The upper bound limits how far a row can grow below; the number of columns is not consulted.
    if (!IsRow(index) || subItem < 0 || subItem > 255) return false;
    auto& texts = rows_[static_cast<std::size_t>(index)].texts;
    // A new row holds one text. Setting sub-item 3 grows it to four, and the texts between stay
    // empty.
    if (texts.size() <= static_cast<std::size_t>(subItem)) texts.resize(static_cast<std::size_t>(subItem) + 1);
    texts[static_cast<std::size_t>(subItem)] = text ? text : "";
    return true;
}

std::string TListWindow::GetItemText(int index, int subItem) const {
    if (!IsRow(index) || subItem < 0) return {};
    const auto& texts = rows_[static_cast<std::size_t>(index)].texts;
    // A cell that was not set reads as empty, just like a missing row.
    return static_cast<std::size_t>(subItem) < texts.size() ? texts[static_cast<std::size_t>(subItem)] : std::string();
}

bool TListWindow::DeleteItem(int index) {
    if (!IsRow(index)) return false;
    rows_.erase(rows_.begin() + index);
    return true;
}

void TListWindow::DeleteAllItems() {
    rows_.clear();
}

// 0 is also the value of a row given no data, so it does not prove that the row is missing.
std::uintptr_t TListWindow::GetItemData(int index) const {
    return IsRow(index) ? rows_[static_cast<std::size_t>(index)].data : 0;
}

bool TListWindow::SetItemData(int index, std::uintptr_t data) {
    if (!IsRow(index)) return false;
    rows_[static_cast<std::size_t>(index)].data = data;
    return true;
}

int TListWindow::GetItemImage(int index) const {
    return IsRow(index) ? rows_[static_cast<std::size_t>(index)].image : -1;
}

bool TListWindow::SetItemImage(int index, int image) {
    if (!IsRow(index)) return false;
    rows_[static_cast<std::size_t>(index)].image = image;
    return true;
}

int TListWindow::GetSelIndex() const {
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].state & LVIS_SELECTED) return static_cast<int>(i);
    return -1;
}

bool TListWindow::SetSel(int index) {
    // -1 gets past this check and matches no row below, which clears the selection. Any other bad
    // index leaves it unchanged.
    if (index != -1 && !IsRow(index)) return false;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const UINT state = rows_[i].state;
        // Only the selection bit changes, so ticks survive. Rows go in order: moving the selection
        // from row 2 to row 0 notifies for row 0 while row 2 is still selected, then for row 2.
        SetState(static_cast<int>(i), static_cast<int>(i) == index ? state | LVIS_SELECTED : state & ~LVIS_SELECTED);
    }
    return true;
}

bool TListWindow::GetCheck(int index) const {
    return IsRow(index) && (rows_[static_cast<std::size_t>(index)].state & LVIS_CHECKED);
}

bool TListWindow::SetCheck(int index, bool checked) {
    if (!IsRow(index)) return false;
    const UINT state = rows_[static_cast<std::size_t>(index)].state;
    SetState(index, checked ? state | LVIS_CHECKED : state & ~LVIS_CHECKED);
    return true;
}

// Every change of a row's state is told to the parent, as the list view does.
void TListWindow::SetState(int index, UINT state) {
    Row& row = rows_[static_cast<std::size_t>(index)];
    // Selecting a selected row again sends nothing.
    if (row.state == state) return;
    NMLISTVIEW record;
    record.iItem = index;
    record.uOldState = row.state;
    record.uNewState = state;
    // Stored before the notification, so a parent that queries the list sees the new state.
    row.state = state;
    // Rows can be selected or ticked before the window exists; that is stored silently.
    if (IsCreated()) NotifyRecord(record.hdr, LVN_ITEMCHANGED);
}

bool TListWindow::UserSelect(int index) {
    // The row check keeps out -1, which SetSel would take as a request to clear.
    return IsRow(index) && SetSel(index);
}

bool TListWindow::UserDoubleClick(int index) {
    // On a row that is already the only one selected, just NM_DBLCLK is sent.
    if (!UserSelect(index)) return false;
    NMHDR header;
    NotifyRecord(header, NM_DBLCLK);
    return true;
}

bool TListWindow::UserCheckItem(int index, bool checked) {
    return SetCheck(index, checked);
}

bool TListWindow::UserClickColumn(int column) {
    if (!GetColumn(column)) return false;
    NMLISTVIEW record;
    record.iSubItem = column;
    NotifyRecord(record.hdr, LVN_COLUMNCLICK);
    return true;
}

int TListWindow::FindItemText(const std::string& text) const {
    // Compares the first column only, for an exact match.
    for (int i = 0; i < GetItemCount(); ++i)
        if (GetItemText(i) == text) return i;
    return -1;
}
