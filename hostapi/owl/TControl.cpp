/*
 * Models the standard controls as objects that hold their own text, check state, selection or
 * position. The User... methods play a user's action: they test the input, change the state and
 * then tell the parent through Notify, NotifyRecord or a scroll message. The parent is called
 * directly, so its handler has finished when the method returns. Setters such as SetCheck,
 * SetSelIndex and SetPos change the state without notifying the parent. List and combo boxes share
 * the item and selection bookkeeping of TListItems and react to it in SelectionChanged.
 */
#include "hostapi/owl/TControl.h"

#include "hostapi/owl/Clipboard.h"
#include "hostapi/owl/Cursors.h"
#include "hostapi/owl/Messages.h"
#include "hostapi/platform/MessageBox.h"
#include "hostapi/win/Gdi.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The bounds may come in either order: Clamp(150, 100, 0) gives 100, just as with 0 and 100.
// Up-down controls and sliders may therefore have a reversed range.
int Clamp(int value, int low, int high) {
    return std::max(std::min(low, high), std::min(value, std::max(low, high)));
}

} // namespace

TControl::TControl(TWindow* parent, int id, const char* title, TModule* module) : TWindow(parent, title, module) {
    Attr.Id = id;
    Attr.Style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
}

// The low word is replaced as a whole because it can hold numbers, not just flags: a template's
// CBS_DROPDOWN (2) merged into the default CBS_DROPDOWNLIST (3) would stay 3.
void TControl::ApplyTemplate(const DialogItemTemplate& item) {
    // A text already set, for instance by the constructor, wins over the template's.
    if (GetWindowText().empty()) SetWindowText(item.text.c_str());
    // The control's own style bits (the low word) come from the template when it gives any.
    if (item.style & 0xFFFF) Attr.Style = (Attr.Style & 0xFFFF0000u) | (item.style & 0xFFFF);
    // The high word is merged, so window styles set earlier remain even if the template does not
    // name them.
    Attr.Style |= item.style & 0xFFFF0000u;
    Attr.X = item.x, Attr.Y = item.y, Attr.W = item.cx, Attr.H = item.cy;
}

// The full check of a finished text; without a validator every text passes. AcceptTyped is its
// counterpart for text still being entered.
bool TControl::IsValid(bool reportError) {
    if (!validator_ || validator_->IsValid(GetWindowText().c_str())) return true;
    if (reportError) {
        validator_->Error(this);
        SetFocus();
    }
    return false;
}

// Shortens the caller's string in place, so what is checked is also what the caller stores: with a
// limit of 5, "abcdefg" becomes "abcde". A limit of 0 means none.
bool TControl::AcceptTyped(std::string& text, unsigned limit) const {
    if (limit && text.size() > limit) text.resize(limit);
    return !validator_ || validator_->IsValidInput(text.c_str());
}

// The parent gets the control's id in the low word, the code in the high word and the control's
// handle in lParam. Its answer is returned, or 0 without a parent.
LRESULT TControl::Notify(UINT code) {
    TWindow* parent = GetParentO();
    if (!parent) return 0;
    return parent->HandleMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(Attr.Id), static_cast<WORD>(code)),
                                 reinterpret_cast<LPARAM>(GetHandle()));
}

// The header is the first member of a larger record such as NMUPDOWN, so its address is also the
// record's, and the parent can reach the remaining fields through lParam.
LRESULT TControl::NotifyRecord(NMHDR& header, int code) {
    TWindow* parent = GetParentO();
    if (!parent) return 0;
    header.hwndFrom = GetHandle();
    header.idFrom = static_cast<std::uintptr_t>(Attr.Id);
    header.code = code;
    return parent->HandleMessage(WM_NOTIFY, static_cast<WPARAM>(Attr.Id), reinterpret_cast<LPARAM>(&header));
}

TStatic::TStatic(TWindow* parent, int id, const char* text, TModule* module) : TControl(parent, id, text, module) {
    // A static takes no input, so the Tab key should pass it by.
    Attr.Style &= ~WS_TABSTOP;
}

// The previous icon is handed back to the caller and not destroyed here.
HICON TStatic::SetIcon(HICON icon) {
    const HICON previous = icon_;
    icon_ = icon;
    Invalidate();
    return previous;
}

// An icon static names its picture by number in the text: "#101" loads icon 101 from the dialog's
// module. The base gets a copy without the text, or "#101" would become the window text.
void TStatic::ApplyTemplate(const DialogItemTemplate& item) {
    const bool picture = (item.style & 0x1F) == SS_ICON && item.text.size() > 1 && item.text[0] == '#';
    if (!picture) return TControl::ApplyTemplate(item);
    DialogItemTemplate plain = item;
    plain.text.clear();
    TControl::ApplyTemplate(plain);
    const TWindow* dialog = GetParentO();
    SetIcon(LoadIconA(dialog ? dialog->GetModule() : nullptr,
                      unsigned(std::strtoul(item.text.c_str() + 1, nullptr, 10))));
}

TButton::TButton(TWindow* parent, int id, const char* text, TModule* module) : TControl(parent, id, text, module) {}

bool TButton::UserPress() {
    Notify(BN_CLICKED);
    return true;
}

TCheckBox::TCheckBox(TWindow* parent, int id, const char* text, TModule* module) : TButton(parent, id, text, module) {
    Attr.Style |= BS_AUTOCHECKBOX;
}

bool TCheckBox::IsThreeState() const {
    // The button type is a number in the low bits, not a set of flags, so it is masked and
    // compared whole. Testing the bits of BS_3STATE (5) would also match BS_GROUPBOX (7).
    const DWORD kind = Attr.Style & BS_TYPEMASK;
    return kind == BS_3STATE || kind == BS_AUTO3STATE;
}

void TCheckBox::SetCheck(UINT state) {
    // A two-state box has no grayed state and shows it as checked.
    state_ = state == BF_GRAYED && !IsThreeState() ? BF_CHECKED : std::min(state, BF_GRAYED);
}

// Three states go round as unchecked, checked, grayed and back to unchecked; two states just swap.
void TCheckBox::Toggle() {
    if (IsThreeState())
        SetCheck((state_ + 1) % 3);
    else
        SetCheck(state_ == BF_CHECKED ? BF_UNCHECKED : BF_CHECKED);
}

bool TCheckBox::UserPress() {
    // The state changes first, so a BN_CLICKED handler reads the new one.
    Toggle();
    return TButton::UserPress();
}

// Every click sends its own BN_CLICKED, and a box already as wanted gets none. Grayed counts as
// not checked: ticking a grayed box goes through unchecked and takes two clicks, while unticking a
// checked three-state box stops at grayed after one.
bool TCheckBox::UserTick(bool on) {
    // Clicks until the box shows what the user wants (at most two for three states).
    for (int clicks = 0; clicks < 3 && (state_ == BF_CHECKED) != on; ++clicks) UserPress();
    return (state_ == BF_CHECKED) == on;
}

TRadioButton::TRadioButton(TWindow* parent, int id, const char* text, TModule* module)
    : TCheckBox(parent, id, text, module) {
    // The type set by the TCheckBox constructor must be cleared first: BS_AUTOCHECKBOX (3) merged
    // with BS_AUTORADIOBUTTON (9) would give 11, which is BS_OWNERDRAW.
    Attr.Style = (Attr.Style & ~BS_TYPEMASK) | BS_AUTORADIOBUTTON;
}

// Collects the other radio buttons of this one's group, in the order of the parent's children. A
// button with WS_GROUP starts a group: it discards what was gathered before this button was met
// and ends the walk afterwards. With A and C starting groups in A, B, C, D, button D gets C, and
// button A gets B.
std::vector<TRadioButton*> TRadioButton::Group() const {
    std::vector<TRadioButton*> group;
    if (!GetParentO()) return group;
    bool mine = false;
    for (TWindow* sibling : GetParentO()->Children()) {
        auto* radio = dynamic_cast<TRadioButton*>(sibling);
        if (!radio) continue;
        if (radio->Attr.Style & WS_GROUP) {
            if (mine) break;
            group.clear();
        }
        if (radio == this)
            mine = true;
        else
            group.push_back(radio);
    }
    return group;
}

bool TRadioButton::UserTick(bool on) {
    // A user can tick a radio button, never clear it.
    if (!on) return state_ == BF_UNCHECKED;
    for (TRadioButton* other : Group()) other->Uncheck();
    Check();
    // TButton's version only notifies. TCheckBox's would toggle first and clear the button just
    // checked.
    TButton::UserPress();
    return true;
}

TEdit::TEdit(TWindow* parent, int id, const char* text, unsigned textLimit, TModule* module)
    : TControl(parent, id, text, module), limit_(textLimit) {}

void TEdit::SetReadOnly(bool readOnly) {
    if (readOnly)
        Attr.Style |= ES_READONLY;
    else
        Attr.Style &= ~ES_READONLY;
}

bool TEdit::CanClose() {
    // A disabled or read-only edit does not hold the window open, since the user could not correct
    // it. IsValid comes last because it reports the fault and moves the focus.
    return TControl::CanClose() && (!IsWindowEnabled() || IsReadOnly() || IsValid(true));
}

// The argument is the complete new text, not the characters added to it.
bool TEdit::UserType(const std::string& text) {
    std::string value = text;
    if (IsReadOnly() || !AcceptTyped(value, limit_)) return false;
    SetWindowText(value.c_str());
    Notify(EN_CHANGE);
    return true;
}

// The receiving code in DefaultProcessing writes through these addresses as int, so the two places
// have to agree on that type.
void TEdit::GetSelection(int& start, int& end) {
    HandleMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
}

void TEdit::SetSelection(int start, int end) {
    HandleMessage(EM_SETSEL, WPARAM(start), LPARAM(end));
}

// Leaves the caret at the end with nothing selected.
void TEdit::TextChanged() {
    selStart_ = selEnd_ = GetWindowText().size();
}

// Works out the whole text a paste would give and leaves the control alone, so that callers can
// test it first. With "hello", selection 1 to 3 and "XY" on the clipboard the result is "hXYlo".
bool TEdit::PastedText(std::string& text) const {
    if (!IsClipboardFormatAvailable(CF_TEXT) || !OpenClipboard(GetHandle())) return false;
    std::string line = velmar::owl::ClipboardText();
    CloseClipboard();
    // A single-line edit takes the clipboard up to its first line break: "ab\r\ncd" gives "ab".
    // Without a break the whole text is kept.
    line = line.substr(0, line.find_first_of("\r\n"));
    text = GetWindowText();
    text.replace(selStart_, selEnd_ - selStart_, line);
    return true;
}

// Takes the complete new text, not just the inserted part.
void TEdit::ReplaceSelection(const std::string& text) {
    // The caret goes after what came in: what followed the selection stays behind it.
    const std::size_t after = GetWindowText().size() - selEnd_;
    SetWindowText(text.c_str());
    // For "hello" with 1 to 3 replaced, 5 - 3 = 2 characters stay behind, so in "hXYlo" the caret
    // lands at 5 - 2 = 3, after "XY". The minimum keeps the subtraction from wrapping when a limit
    // cut the text shorter than that tail.
    selStart_ = selEnd_ = text.size() - std::min(after, text.size());
    Notify(EN_CHANGE);
}

void TEdit::Paste() {
    std::string text;
    if (IsReadOnly() || !PastedText(text) || !AcceptTyped(text, limit_)) {
        MessageBeep(0);
        return;
    }
    ReplaceSelection(text);
}

LRESULT TEdit::DefaultProcessing(UINT msg, WPARAM wParam, LPARAM lParam) {
    // The focus messages only add a notification here and still go on to the base at the end.
    if (msg == WM_SETFOCUS) Notify(EN_SETFOCUS);
    if (msg == WM_KILLFOCUS) Notify(EN_KILLFOCUS);
    const std::string text = GetWindowText();
    // The text may have become shorter since the selection was set. Keeping start <= end <= size
    // lets the substr and erase calls below work without leaving the text.
    selEnd_ = std::min(selEnd_, text.size()), selStart_ = std::min(selStart_, selEnd_);
    if (msg == EM_GETSEL) {
        if (wParam) *reinterpret_cast<int*>(wParam) = int(selStart_);
        if (lParam) *reinterpret_cast<int*>(lParam) = int(selEnd_);
        // The end goes into the high word and the start into the low one: 1 to 3 gives 3 * 65536 +
        // 1 = 196609.
        return LRESULT(selEnd_ << 16 | selStart_);
    }
    if (msg == EM_SETSEL) {
        // -1 as the start takes the selection away; an end of -1 or beyond is the text's end.
        const int start = int(wParam), end = int(lParam);
        const std::size_t e = end < 0 ? text.size() : std::min(std::size_t(end), text.size());
        // For a text of 5 characters, 0 and -1 select all of it. A start behind the end is pulled
        // back to it, so 4 and 2 leave the caret at 2 with nothing selected.
        selStart_ = start < 0 ? e : std::min(std::size_t(start), e);
        selEnd_ = start < 0 ? selStart_ : e;
        return 0;
    }
    if (msg == WM_COPY || msg == WM_CUT) {
        // An empty selection leaves the clipboard as it was. A cut removes the text only after the
        // clipboard has taken it, and on a read-only edit it acts as a copy.
        if (selEnd_ == selStart_ ||
            !velmar::owl::SetClipboardText(text.substr(selStart_, selEnd_ - selStart_), GetHandle()))
            return 0;
        if (msg == WM_CUT && !IsReadOnly())
            ReplaceSelection(std::string(text).erase(selStart_, selEnd_ - selStart_));
        return 0;
    }
    if (msg == WM_PASTE) {
        std::string pasted;
        if (IsReadOnly() || !PastedText(pasted)) return 0;
        if (limit_ && pasted.size() > limit_) pasted.resize(limit_);
        ReplaceSelection(pasted);
        return 0;
    }
    return TControl::DefaultProcessing(msg, wParam, lParam);
}

// An index that names no item appends. A selection at or behind the new row moves down with its
// item, so the same item stays selected and SelectionChanged is not needed.
int TListItems::InsertString(const char* text, int index) {
    if (!IsItem(index)) index = static_cast<int>(items_.size());
    items_.insert(items_.begin() + index, ListItem{text ? text : "", 0});
    if (sel_ >= index) ++sel_;
    return index;
}

// Returns the number of items left, or -1 if there was no such item. Deleting the selected item
// clears the selection; deleting an earlier one shifts it, so with row 3 selected, removing row 1
// leaves 2 selected.
int TListItems::DeleteString(int index) {
    if (!IsItem(index)) return -1;
    items_.erase(items_.begin() + index);
    if (sel_ == index) {
        sel_ = -1;
        SelectionChanged();
    } else if (sel_ > index) {
        --sel_;
    }
    return GetCount();
}

void TListItems::ClearList() {
    items_.clear();
    sel_ = -1;
    SelectionChanged();
}

// -1 clears the selection, while another index without an item changes nothing. Both return -1, so
// the result alone does not tell them apart.
int TListItems::SetSelIndex(int index) {
    if (index != -1 && !IsItem(index)) return -1;
    sel_ = index;
    SelectionChanged();
    return index;
}

std::string TListItems::GetString(int index) const {
    return IsItem(index) ? items_[static_cast<std::size_t>(index)].text : std::string();
}

// Looks for an exact match behind the given row, without wrapping round: after 2 starts at row 3,
// and -1 starts at the top. Passing the last result back in finds the next duplicate.
int TListItems::FindString(const char* text, int after) const {
    const std::string wanted = text ? text : "";
    for (std::size_t i = after < 0 ? 0 : static_cast<std::size_t>(after) + 1; i < items_.size(); ++i)
        if (items_[i].text == wanted) return static_cast<int>(i);
    return -1;
}

std::uintptr_t TListItems::GetItemData(int index) const {
    return IsItem(index) ? items_[static_cast<std::size_t>(index)].data : 0;
}

int TListItems::SetItemData(int index, std::uintptr_t data) {
    if (!IsItem(index)) return -1;
    items_[static_cast<std::size_t>(index)].data = data;
    return 0;
}

TListBox::TListBox(TWindow* parent, int id, TModule* module) : TControl(parent, id, nullptr, module) {}

void TListBox::SetupWindow() {
    TControl::SetupWindow();
    if (!IsOwnerDrawn() || !GetParentO()) return;
    // Defaults of 16 high and as wide as the list stand unless the parent's handler overwrites
    // them. The parent is asked once, and all rows share the answer.
    MEASUREITEMSTRUCT measure{ODT_LISTBOX, UINT(GetId()), 0, UINT(Attr.W), 16, 0};
    GetParentO()->HandleMessage(WM_MEASUREITEM, WPARAM(GetId()), reinterpret_cast<LPARAM>(&measure));
    itemHeight_ = int(measure.itemHeight), itemWidth_ = int(measure.itemWidth);
}

// The record lives on the stack and is valid during the parent's handler only. Row 2 at a height
// of 16 gets the band from 32 to 48.
void TListBox::DrawRow(HDC dc, int row, UINT action, bool focused) {
    if (!GetParentO()) return;
    const UINT state = (row == sel_ ? ODS_SELECTED : 0) | (row == sel_ && focused ? ODS_FOCUS : 0);
    DRAWITEMSTRUCT draw{ODT_LISTBOX,
                        UINT(GetId()),
                        UINT(row),
                        action,
                        state,
                        GetHandle(),
                        dc,
                        RECT{0, row * itemHeight_, Attr.W, (row + 1) * itemHeight_},
                        IsItem(row) ? GetItemData(row) : 0};
    GetParentO()->HandleMessage(WM_DRAWITEM, WPARAM(GetId()), reinterpret_cast<LPARAM>(&draw));
}

void TListBox::Paint(TDC& dc, bool erase, TRect& rect) {
    TControl::Paint(dc, erase, rect);
    if (!IsOwnerDrawn()) return;
    // Stops at the first row that would begin below the list: with a height of 40 and rows of 16,
    // rows 0 to 2 are drawn, the last one partly.
    for (int row = 0; row < GetCount() && row * itemHeight_ < Attr.H; ++row)
        DrawRow(dc, row, ODA_DRAWENTIRE, HasFocus());
}

// The focus is still the list's while it is being lost.
void TListBox::FocusChanged(bool focused) {
    if (!IsOwnerDrawn() || !IsItem(sel_)) return;
    const HDC dc = ::GetDC(GetHandle());
    DrawRow(dc, sel_, ODA_FOCUS, focused);
    ::ReleaseDC(GetHandle(), dc);
}

void TListBox::SelectionChanged() {
    if (IsOwnerDrawn()) Invalidate();
}

bool TListBox::Find(TEventInfo& info) {
    static const TResponseTable<TListBox> table{
        {WM_SETFOCUS, 0, 0,
         [](TListBox& list, WPARAM, LPARAM) { return list.FocusChanged(true), LRESULT(0); }},
        {WM_KILLFOCUS, 0, 0,
         [](TListBox& list, WPARAM, LPARAM) { return list.FocusChanged(false), LRESULT(0); }},
    };
    return table.Find(*this, info) || TControl::Find(info);
}

// The parent is notified even when the row was already selected.
bool TListBox::UserSelect(int index) {
    if (!IsItem(index)) return false;
    SetSelIndex(index);
    Notify(LBN_SELCHANGE);
    return true;
}

// The parent hears LBN_SELCHANGE before LBN_DBLCLK, so its selection handler has run by then.
bool TListBox::UserDoubleClick(int index) {
    if (!UserSelect(index)) return false;
    Notify(LBN_DBLCLK);
    return true;
}

TComboBox::TComboBox(TWindow* parent, int id, unsigned textLimit, TModule* module)
    : TControl(parent, id, nullptr, module), limit_(textLimit) {
    Attr.Style |= CBS_DROPDOWNLIST;
}

void TComboBox::SelectionChanged() {
    // Writes the text directly: SetText would look the string up again and move sel_ to the first
    // of several equal items.
    TControl::SetWindowText(sel_ < 0 ? "" : GetString(sel_).c_str());
}

void TComboBox::SetText(const char* text) {
    std::string value = text ? text : "";
    if (limit_ && value.size() > limit_) value.resize(limit_);
    const int match = FindString(value.c_str());
    // Set without SelectionChanged, which would blank the text when nothing matches. A free text
    // thus stays visible with sel_ at -1.
    sel_ = match;
    TControl::SetWindowText(value.c_str());
}

bool TComboBox::CanClose() {
    return TControl::CanClose() && (!IsWindowEnabled() || IsValid(true));
}

bool TComboBox::UserSelect(int index) {
    if (!IsItem(index)) return false;
    // The selection and text are in place before the three notifications, so a handler of any of
    // them reads the new item.
    SetSelIndex(index);
    Notify(CBN_SELCHANGE);
    Notify(CBN_SELENDOK);
    Notify(CBN_CLOSEUP);
    return true;
}

bool TComboBox::UserType(const std::string& text) {
    std::string value = text;
    if (!IsEditable() || !AcceptTyped(value, limit_)) return false;
    SetText(value.c_str());
    Notify(CBN_EDITCHANGE);
    return true;
}

TUpDown::TUpDown(TWindow* parent, int id, TWindow* buddy, TModule* module)
    : TControl(parent, id, nullptr, module), buddy_(buddy) {}

void TUpDown::SetRange(int low, int high) {
    low_ = low, high_ = high;
    // Pulls the position into the new range and rewrites the buddy's text.
    SetPos(pos_);
}

// Returns the position before the call, not the one now in force.
int TUpDown::SetPos(int pos) {
    const int old = pos_;
    pos_ = Clamp(pos, low_, high_);
    if (buddy_) buddy_->SetWindowText(std::to_string(pos_).c_str());
    return old;
}

void TUpDown::SetBuddy(TWindow* buddy) {
    buddy_ = buddy;
    SetPos(pos_);
}

bool TUpDown::UserSpin(int steps) {
    // The buddy's text is what the user sees: a typed number counts.
    if (buddy_) {
        double shown = 0.0;
        if (ItLowRangeValidator::ParseNumber(buddy_->GetWindowText().c_str(), shown))
            pos_ = Clamp(static_cast<int>(shown), low_, high_);
    }
    NMUPDOWN record;
    record.iPos = pos_;
    record.iDelta = steps;
    // The parent is asked before the move, with the current position and the step; a nonzero
    // answer stops it. In a range of 0 to 10 with 9 typed and 3 steps, it sees 9 and 3, and then
    // SetPos stops at 10.
    if (NotifyRecord(record.hdr, UDN_DELTAPOS)) return false;
    SetPos(pos_ + steps);
    if (TWindow* parent = GetParentO())
        parent->HandleMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(pos_)),
                              reinterpret_cast<LPARAM>(GetHandle()));
    return true;
}

// The edit makes itself the buddy of its up-down, so each position set there appears as this
// edit's text. It starts at the low bound: a range of -5 to 5 shows -5.
ItUpDownEdit::ItUpDownEdit(TWindow* parent, int editId, int upDownId, int low, int high, TModule* module)
    : TEdit(parent, editId, nullptr, 0, module), upDown_(new TUpDown(parent, upDownId, this, module)) {
    upDown_->SetRange(low, high);
    upDown_->SetPos(low);
}

// Reads what the user typed without correcting it: "50" in a range of 0 to 10 returns 10 while the
// text stays. Text that is no number gives the up-down's last position, and fractions are cut off.
int ItUpDownEdit::GetPos() const {
    double shown = 0.0;
    if (!ItLowRangeValidator::ParseNumber(GetText().c_str(), shown)) return upDown_->GetPos();
    int low = 0, high = 0;
    upDown_->GetRange(low, high);
    return Clamp(static_cast<int>(shown), low, high);
}

TSlider::TSlider(TWindow* parent, int id, unsigned, TModule* module) : TControl(parent, id, nullptr, module) {}

void TSlider::SetRange(int low, int high) {
    low_ = low, high_ = high;
    // The position follows the range at once, so it cannot lie outside the new bounds; the parent
    // is not told.
    pos_ = Clamp(pos_, low_, high_);
}

void TSlider::SetPosition(int pos) {
    pos_ = Clamp(pos, low_, high_);
}

// The parent gets the new position in the high word of SB_THUMBPOSITION, then SB_ENDSCROLL with 0
// there, so a handler of the second has to ask the slider for the position.
bool TSlider::UserSlide(int pos) {
    SetPosition(pos);
    if (TWindow* parent = GetParentO()) {
        const LPARAM self = reinterpret_cast<LPARAM>(GetHandle());
        parent->HandleMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(pos_)), self);
        parent->HandleMessage(WM_HSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0), self);
    }
    return true;
}
