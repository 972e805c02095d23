#pragma once

// The tree view: items in a hierarchy with texts, data, an expanded state, check boxes and a
// selection; and the host's check list, a tree of check boxes kept in step with an item array and
// an "all" box.
#include "hostapi/owl/TControl.h"

using HTREEITEM = std::uintptr_t;
constexpr HTREEITEM TVI_ROOT = 0;
constexpr HTREEITEM TVI_LAST = ~std::uintptr_t(1);
constexpr UINT TVE_COLLAPSE = 1;
constexpr UINT TVE_EXPAND = 2;

class TTreeWindow : public TControl {
public:
    TTreeWindow(TWindow* parent, int id, TModule* module = nullptr);

    // A new item below parent (TVI_ROOT: at the top), appended; 0 for an unknown parent.
    HTREEITEM InsertItem(HTREEITEM parent, const char* text);
    bool DeleteItem(HTREEITEM item);
    void DeleteAllItems();
    int GetCount() const { return static_cast<int>(items_.size()); }
    HTREEITEM GetRoot() const;
    HTREEITEM GetChild(HTREEITEM item) const;
    HTREEITEM GetNextSibling(HTREEITEM item) const;
    HTREEITEM GetParentItem(HTREEITEM item) const;
    std::string GetItemText(HTREEITEM item) const;
    bool SetItemText(HTREEITEM item, const char* text);
    std::uintptr_t GetItemData(HTREEITEM item) const;
    bool SetItemData(HTREEITEM item, std::uintptr_t data);
    bool Expand(HTREEITEM item, UINT action);
    bool IsExpanded(HTREEITEM item) const;
    HTREEITEM GetSelection() const { return selection_; }
    bool SelectItem(HTREEITEM item);
    bool GetCheck(HTREEITEM item) const;
    bool SetCheck(HTREEITEM item, bool checked);
    // The item at a position of the whole tree in display order (parents before children).
    HTREEITEM ItemAt(int index) const;
    int IndexOf(HTREEITEM item) const;

    // TVN_SELCHANGED.
    bool UserSelect(int index) override;
    // TVN_ITEMEXPANDING, then the change unless the parent answers nonzero.
    bool UserExpand(int index) override;
    // Clicks the item's check box: NM_CLICK.
    bool UserCheckItem(int index, bool checked) override;
    int FindItemText(const std::string& text) const override;

protected:
    struct Item {
        HTREEITEM handle;
        HTREEITEM parent;
        std::string text;
        std::uintptr_t data = 0;
        bool expanded = false;
        bool checked = false;
    };
    // In display order.
    std::vector<Item> items_;

    Item* FindItem(HTREEITEM item);
    const Item* FindItem(HTREEITEM item) const;

private:
    HTREEITEM next_ = 1;
    HTREEITEM selection_ = 0;
};

// One row of a check list: its text, its level (1 the top) and its state, whose two low bits are
// set while it is ticked.
struct ItCheckListItem {
    std::string text;
    int level = 1;
    unsigned char state = 0;

    void SetText(const char* value) { text = value ? value : ""; }
    bool IsChecked() const { return (state & 3) != 0; }
    void SetChecked(bool on) { state = static_cast<unsigned char>(on ? (state | 3) : (state & ~3)); }
};

// The host's check list on a dialog's tree control. Ticking a row ticks or clears the rows below it;
// a row above shows ticked when all of its rows are; the three-state "all" box shows ticked, clear
// or grey. The items stay the caller's and always hold the states shown.
class ItCheckList : public TTreeWindow {
public:
    ItCheckList(TWindow* parent, int treeId, ItCheckListItem* items, int count, int allBoxId,
                TModule* module = nullptr);

    void SetupWindow() override;
    // The "all" box was clicked: every row takes its state.
    void CheckNotifycation();
    bool UserCheckItem(int index, bool checked) override;

private:
    ItCheckListItem* rows_;
    int count_;
    int allBoxId_;

    // Rows below a row: the following ones of a deeper level.
    int EndOfBranch(int index) const;
    void Refresh();
};
