#pragma once

// The list view: columns, rows of texts with item data, a selection and check boxes.
#include "hostapi/owl/TControl.h"

constexpr UINT LVIS_SELECTED = 0x0002;
constexpr UINT LVIS_CHECKED = 0x2000;

class TListWindow : public TControl {
public:
    TListWindow(TWindow* parent, int id, TModule* module = nullptr);

    struct Column {
        std::string text;
        int width;
    };
    int InsertColumn(int index, const char* text, int width);
    int GetColumnCount() const { return static_cast<int>(columns_.size()); }
    const Column* GetColumn(int index) const;
    bool DeleteColumn(int index);

    // A new row with the first column's text; -1 or an index beyond the rows appends.
    int InsertItem(const char* text, int index = -1);
    bool SetItemText(int index, int subItem, const char* text);
    std::string GetItemText(int index, int subItem = 0) const;
    int GetItemCount() const { return static_cast<int>(rows_.size()); }
    bool DeleteItem(int index);
    void DeleteAllItems();
    std::uintptr_t GetItemData(int index) const;
    bool SetItemData(int index, std::uintptr_t data);
    // The row's picture: an index into the list's image list (0 for a row given none; -1 for no
    // row).
    int GetItemImage(int index) const;
    bool SetItemImage(int index, int image);
    // The first selected row, -1 when none.
    int GetSelIndex() const;
    // Selects one row (clearing the others); -1 clears the selection.
    bool SetSel(int index);
    bool GetCheck(int index) const;
    bool SetCheck(int index, bool checked);

    // Selecting a row: LVN_ITEMCHANGED for the rows whose state changed.
    bool UserSelect(int index) override;
    // Selecting, then NM_DBLCLK.
    bool UserDoubleClick(int index) override;
    bool UserCheckItem(int index, bool checked) override;
    // LVN_COLUMNCLICK.
    bool UserClickColumn(int column) override;
    int FindItemText(const std::string& text) const override;

private:
    struct Row {
        std::vector<std::string> texts;
        std::uintptr_t data = 0;
        UINT state = 0;
        int image = 0;
    };
    std::vector<Column> columns_;
    std::vector<Row> rows_;

    bool IsRow(int index) const { return index >= 0 && static_cast<std::size_t>(index) < rows_.size(); }
    void SetState(int index, UINT state);
};
