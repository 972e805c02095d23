/*
 * Keeps the tabs and the index of the selected one, and switches pages through SetSel. The index
 * is -1 exactly while there are no tabs. Only UserSelect notifies the parent.
 */
#include "hostapi/owl/TTabControl.h"

TTabControl::TTabControl(TWindow* parent, int id, TModule* module) : TControl(parent, id, nullptr, module) {}

int TTabControl::Add(const char* text, TWindow* page) {
    tabs_.push_back(Tab{text ? text : "", page});
    const int index = GetCount() - 1;
    // True for the first tab, and again for the first one added after all were deleted.
    if (sel_ < 0)
        SetSel(index);
    else if (page)
        page->ShowWindow(SW_HIDE);
    return index;
}

std::string TTabControl::GetText(int index) const {
    return index >= 0 && index < GetCount() ? tabs_[static_cast<std::size_t>(index)].text : std::string();
}

TWindow* TTabControl::GetPage(int index) const {
    return index >= 0 && index < GetCount() ? tabs_[static_cast<std::size_t>(index)].page : nullptr;
}

int TTabControl::SetSel(int index) {
    if (index < 0 || index >= GetCount()) return -1;
    const int old = sel_;
    sel_ = index;
    // Goes over all tabs, not just the old and new one; tabs without a page are skipped.
    for (int i = 0; i < GetCount(); ++i)
        if (TWindow* page = tabs_[static_cast<std::size_t>(i)].page) page->ShowWindow(i == sel_ ? SW_SHOW : SW_HIDE);
    return old;
}

bool TTabControl::Delete(int index) {
    if (index < 0 || index >= GetCount()) return false;
    tabs_.erase(tabs_.begin() + index);
    // With the last of three tabs selected, deleting it moves the index from 2 to 1. Deleting the
    // only tab gives -1, and no page is shown.
    if (sel_ >= GetCount()) sel_ = GetCount() - 1;
    if (sel_ >= 0) SetSel(sel_);
    return true;
}

bool TTabControl::UserSelect(int index) {
    if (index < 0 || index >= GetCount()) return false;
    // The page is switched before the parent hears of it. The notification also goes out when the
    // tab was already selected.
    SetSel(index);
    NMHDR header;
    NotifyRecord(header, TCN_SELCHANGE);
    return true;
}

int TTabControl::FindItemText(const std::string& text) const {
    for (int i = 0; i < GetCount(); ++i)
        if (GetText(i) == text) return i;
    return -1;
}
