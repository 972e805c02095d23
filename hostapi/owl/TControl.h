#pragma once

// Controls of dialogs. Each holds its state; what a user does (types, ticks, selects, presses)
// changes the state and notifies the parent exactly as the window system's control would.
#include "hostapi/owl/TValidator.h"
#include "hostapi/owl/TWindow.h"

#include <memory>
#include <string>
#include <vector>

// Button styles (low four bits).
constexpr DWORD BS_PUSHBUTTON = 0;
constexpr DWORD BS_DEFPUSHBUTTON = 1;
constexpr DWORD BS_CHECKBOX = 2;
constexpr DWORD BS_AUTOCHECKBOX = 3;
constexpr DWORD BS_RADIOBUTTON = 4;
constexpr DWORD BS_3STATE = 5;
constexpr DWORD BS_AUTO3STATE = 6;
constexpr DWORD BS_GROUPBOX = 7;
constexpr DWORD BS_AUTORADIOBUTTON = 9;
constexpr DWORD SS_ICON = 3;
constexpr DWORD BS_TYPEMASK = 0x0F;

// Check states.
constexpr UINT BF_UNCHECKED = 0;
constexpr UINT BF_CHECKED = 1;
constexpr UINT BF_GRAYED = 2;

// Edit and combo box styles.
constexpr DWORD ES_READONLY = 0x0800;
constexpr DWORD CBS_DROPDOWN = 0x0002;
constexpr DWORD CBS_DROPDOWNLIST = 0x0003;

class TControl : public TWindow {
public:
    TControl(TWindow* parent, int id, const char* title = nullptr, TModule* module = nullptr);

    // What a user can do with a control; false when this control does not take the action.
    virtual bool UserType(const std::string&) { return false; }
    virtual bool UserTick(bool) { return false; }
    virtual bool UserSelect(int) { return false; }
    virtual bool UserDoubleClick(int) { return false; }
    virtual bool UserPress() { return false; }
    virtual bool UserSpin(int) { return false; }
    virtual bool UserSlide(int) { return false; }
    virtual bool UserCheckItem(int, bool) { return false; }
    virtual bool UserExpand(int) { return false; }
    virtual bool UserClickColumn(int) { return false; }
    // The index of a text among the control's items, -1 when none.
    virtual int FindItemText(const std::string&) const { return -1; }

    // Takes the text and the style of its item in the dialog template.
    virtual void ApplyTemplate(const DialogItemTemplate& item);

    // The control owns its validator (edits and combo boxes use one).
    void SetValidator(TValidator* validator) { validator_.reset(validator); }
    TValidator* GetValidator() const { return validator_.get(); }
    // Whether the validator accepts the text; with reportError, an unacceptable text is told to
    // the user and the control takes the focus.
    bool IsValid(bool reportError = false);

protected:
    // A text as typed: cut to the limit (0: none); false when the validator refuses it.
    bool AcceptTyped(std::string& text, unsigned limit) const;
    // WM_COMMAND with the code to the parent.
    LRESULT Notify(UINT code);
    // WM_NOTIFY to the parent with the header filled in.
    LRESULT NotifyRecord(NMHDR& header, int code);

private:
    std::unique_ptr<TValidator> validator_;
};

class TStatic : public TControl {
public:
    TStatic(TWindow* parent, int id, const char* text = nullptr, TModule* module = nullptr);
    std::string GetText() const { return GetWindowText(); }
    void SetText(const char* text) { SetWindowText(text); }
    // The icon a picture static shows (STM_SETICON); the previous one is returned.
    HICON SetIcon(HICON icon);
    HICON GetIcon() const { return icon_; }
    // A template's picture static (SS_ICON) names its icon "#number" in the dialog's module.
    void ApplyTemplate(const DialogItemTemplate& item) override;

private:
    HICON icon_ = nullptr;
};

class TButton : public TControl {
public:
    TButton(TWindow* parent, int id, const char* text = nullptr, TModule* module = nullptr);
    bool UserPress() override;
};

class TCheckBox : public TButton {
public:
    TCheckBox(TWindow* parent, int id, const char* text = nullptr, TModule* module = nullptr);

    UINT GetCheck() const { return state_; }
    void SetCheck(UINT state);
    void Check() { SetCheck(BF_CHECKED); }
    void Uncheck() { SetCheck(BF_UNCHECKED); }
    void Toggle();
    bool IsThreeState() const;

    // A click: toggles (cycling through grey for three states) and tells the parent.
    bool UserPress() override;
    // Sets the state the user wants, by clicks.
    bool UserTick(bool on) override;

protected:
    UINT state_ = BF_UNCHECKED;
};

// A radio button: ticking it clears the others of its group, which runs from an item with
// WS_GROUP to the next one among the parent's radio buttons (all of them without groups).
class TRadioButton : public TCheckBox {
public:
    TRadioButton(TWindow* parent, int id, const char* text = nullptr, TModule* module = nullptr);
    bool UserPress() override { return UserTick(true); }
    bool UserTick(bool on) override;
    // The other radio buttons of the group.
    std::vector<TRadioButton*> Group() const;
};

class TEdit : public TControl {
public:
    TEdit(TWindow* parent, int id, const char* text = nullptr, unsigned textLimit = 0, TModule* module = nullptr);

    std::string GetText() const { return GetWindowText(); }
    int GetText(char* buf, int size) const { return GetWindowText(buf, size); }
    void SetText(const char* text) { SetWindowText(text); }
    // What the user may type; the program's own texts are not cut. 0: no limit.
    void LimitText(unsigned limit) { limit_ = limit; }
    void SetReadOnly(bool readOnly);
    bool IsReadOnly() const { return (Attr.Style & ES_READONLY) != 0; }
    bool CanClose() override;

    // Replaces the text as typed: cut to the limit, refused when read-only or when the validator
    // does not let it be typed; EN_CHANGE to the parent.
    bool UserType(const std::string& text) override;

    // The selection, from its first character to the one after it (EM_GETSEL, EM_SETSEL); a new
    // text leaves none at its end.
    void GetSelection(int& start, int& end);
    void SetSelection(int start, int end);
    // The clipboard's text in place of the selection as typed: refused as typing is. The control
    // itself (WM_PASTE) takes the clipboard's first line, cut to the limit, and knows nothing of
    // validators.
    virtual void Paste();
    void Copy() { HandleMessage(WM_COPY); }
    void Cut() { HandleMessage(WM_CUT); }

protected:
    // Taking and losing the focus: EN_SETFOCUS and EN_KILLFOCUS to the parent; the selection and
    // clipboard messages.
    LRESULT DefaultProcessing(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void TextChanged() override;

private:
    unsigned limit_;
    std::size_t selStart_ = 0, selEnd_ = 0;

    // The text with the clipboard's first line in place of the selection, or false without one.
    bool PastedText(std::string& text) const;
    void ReplaceSelection(const std::string& text);
};

// The items of a list box or combo box.
struct ListItem {
    std::string text;
    std::uintptr_t data = 0;
};

// The items of a list box or combo box with the selected one.
class TListItems {
public:
    virtual ~TListItems() = default;

    int AddString(const char* text) { return InsertString(text, -1); }
    // -1 or an index beyond the items appends.
    int InsertString(const char* text, int index);
    // The count left, -1 for no such item.
    int DeleteString(int index);
    void ClearList();
    int GetCount() const { return static_cast<int>(items_.size()); }
    int GetSelIndex() const { return sel_; }
    // -1 clears the selection; an index beyond the items gives -1 and changes nothing.
    int SetSelIndex(int index);
    std::string GetString(int index) const;
    // The first item after the given index with exactly that text, -1 when none.
    int FindString(const char* text, int after = -1) const;
    std::uintptr_t GetItemData(int index) const;
    int SetItemData(int index, std::uintptr_t data);

protected:
    bool IsItem(int index) const { return index >= 0 && static_cast<std::size_t>(index) < items_.size(); }
    // Runs after the selection changed.
    virtual void SelectionChanged() {}
    int sel_ = -1;

private:
    std::vector<ListItem> items_;
};

// Owner-drawn lists: the style, and the records of WM_MEASUREITEM and WM_DRAWITEM.
constexpr DWORD LBS_OWNERDRAWFIXED = 0x0010;
constexpr UINT ODT_LISTBOX = 2;
constexpr UINT ODA_DRAWENTIRE = 1;
constexpr UINT ODA_SELECT = 2;
constexpr UINT ODA_FOCUS = 4;
constexpr UINT ODS_SELECTED = 1;
constexpr UINT ODS_FOCUS = 0x10;
struct MEASUREITEMSTRUCT {
    UINT CtlType, CtlID, itemID, itemWidth, itemHeight;
    std::uintptr_t itemData;
};
struct DRAWITEMSTRUCT {
    UINT CtlType, CtlID, itemID, itemAction, itemState;
    HWND hwndItem;
    HDC hDC;
    RECT rcItem;
    std::uintptr_t itemData;
};

namespace velmar::owl {
// WM_MEASUREITEM: void T::f(UINT control, MEASUREITEMSTRUCT&); WM_DRAWITEM: void T::f(UINT control, const
// DRAWITEMSTRUCT&).
template <class T> TResponseTableEntry<T> EvMeasureItem(void (T::*f)(UINT, MEASUREITEMSTRUCT&)) {
    return {WM_MEASUREITEM, 0, 0, [f](T& t, WPARAM w, LPARAM l) {
                return (t.*f)(UINT(w), *reinterpret_cast<MEASUREITEMSTRUCT*>(l)), LRESULT(1);
            }};
}
template <class T> TResponseTableEntry<T> EvDrawItem(void (T::*f)(UINT, const DRAWITEMSTRUCT&)) {
    return {WM_DRAWITEM, 0, 0, [f](T& t, WPARAM w, LPARAM l) {
                return (t.*f)(UINT(w), *reinterpret_cast<const DRAWITEMSTRUCT*>(l)), LRESULT(1);
            }};
}
} // namespace velmar::owl

// A list box. An owner-drawn one (LBS_OWNERDRAWFIXED) asks its parent for the size of its rows
// when it is made (WM_MEASUREITEM, proposing 16 dots and the list's width) and has the parent draw
// each row on its device when it paints, and the selected row's focus rectangle when it gains or
// loses the focus (WM_DRAWITEM); a change of selection repaints it.
class TListBox : public TControl, public TListItems {
public:
    TListBox(TWindow* parent, int id, TModule* module = nullptr);

    bool IsOwnerDrawn() const { return (Attr.Style & LBS_OWNERDRAWFIXED) != 0; }
    // The rows' size the parent gave (an owner-drawn list's, once made).
    int GetItemHeight() const { return itemHeight_; }
    int GetItemWidth() const { return itemWidth_; }
    void SetupWindow() override;
    void Paint(TDC& dc, bool erase, TRect& rect) override;
    bool Find(TEventInfo& info) override;

    bool UserSelect(int index) override;
    bool UserDoubleClick(int index) override;
    int FindItemText(const std::string& text) const override { return FindString(text.c_str()); }
    // How far the list scrolls across, in dots (LB_SETHORIZONTALEXTENT).
    void SetHorizontalExtent(int extent) { horizontalExtent_ = extent; }
    int GetHorizontalExtent() const { return horizontalExtent_; }
    // The list's font; null: the window system's, which lists are drawn in here.
    HFONT GetWindowFont() const { return nullptr; }

protected:
    void SelectionChanged() override;

private:
    int horizontalExtent_ = 0;
    int itemHeight_ = 16, itemWidth_ = 0;

    // Has the parent draw a row on the device.
    void DrawRow(HDC dc, int row, UINT action, bool focused);
    void FocusChanged(bool focused);
};

class TComboBox : public TControl, public TListItems {
public:
    TComboBox(TWindow* parent, int id, unsigned textLimit = 0, TModule* module = nullptr);

    // The text in the box: the selected item's, or what was typed into an editable box.
    std::string GetText() const { return GetWindowText(); }
    void SetText(const char* text);
    void LimitText(unsigned limit) { limit_ = limit; }
    bool IsEditable() const { return (Attr.Style & 0x3) == CBS_DROPDOWN; }
    bool CanClose() override;

    // CBN_SELCHANGE, CBN_SELENDOK and CBN_CLOSEUP, as a choice from the dropped list sends them.
    bool UserSelect(int index) override;
    // Only an editable box takes typing: CBN_EDITCHANGE.
    bool UserType(const std::string& text) override;
    int FindItemText(const std::string& text) const override { return FindString(text.c_str()); }

private:
    unsigned limit_;

    void SelectionChanged() override;
};

// An up-down control: a position within a range, shown in its buddy window's text.
class TUpDown : public TControl {
public:
    TUpDown(TWindow* parent, int id, TWindow* buddy = nullptr, TModule* module = nullptr);

    void SetRange(int low, int high);
    void GetRange(int& low, int& high) const { low = low_, high = high_; }
    // Kept within the range; the buddy shows it.
    int SetPos(int pos);
    int GetPos() const { return pos_; }
    void SetBuddy(TWindow* buddy);
    TWindow* GetBuddy() const { return buddy_; }

    // Steps up (positive) or down: UDN_DELTAPOS to the parent, which may refuse the step by a
    // nonzero answer, then the new position and WM_VSCROLL.
    bool UserSpin(int steps) override;

private:
    int low_ = 0, high_ = 100, pos_ = 0;
    TWindow* buddy_;
};

// The host's edit with an up-down control beside it.
class ItUpDownEdit : public TEdit {
public:
    ItUpDownEdit(TWindow* parent, int editId, int upDownId, int low, int high, TModule* module = nullptr);

    void SetPos(int pos) { upDown_->SetPos(pos); }
    int GetPos() const;
    void SetRange(int low, int high) { upDown_->SetRange(low, high); }
    TUpDown& GetUpDown() { return *upDown_; }

private:
    TUpDown* upDown_;
};

// A slider: a position within a range, moved by the user with WM_HSCROLL to the parent.
class TSlider : public TControl {
public:
    TSlider(TWindow* parent, int id, unsigned thumbResId = 0, TModule* module = nullptr);

    void SetRange(int low, int high);
    void GetRange(int& low, int& high) const { low = low_, high = high_; }
    void SetPosition(int pos);
    int GetPosition() const { return pos_; }
    void SetRuler(int ticks) { ticks_ = ticks; }

    bool UserSlide(int pos) override;

private:
    int low_ = 0, high_ = 100, pos_ = 0, ticks_ = 0;
};

using THSlider = TSlider;
