/*
 * Lets a user edit an array of property items through one list, inside a dialog that may have
 * tabs. Selecting a row copies the item's value into the list window's text, typing replaces that
 * text and marks it as typed, and Commit hands it to the item's Accept. OK passes through the same
 * Commit, so a value still being typed reaches its item before the dialog closes. The list and the
 * dialog work on the caller's array by reference, so the array has to outlive both. The tab part
 * holds no controls itself: it shows and hides children of the dialog according to the page
 * templates.
 */
#include "hostapi/owl/PyPropertyDialog.h"

#include "hostapi/owl/Messages.h"
#include "hostapi/platform/MessageBox.h"

#include <cmath>
#include <cstdio>

PyPropItem::PyPropItem(unsigned kind, const char* name, double value) : kind_(kind), name_(name ? name : ""), value_(value) {}

PyPropItem::PyPropItem(unsigned kind, const char* name, const char* text)
    : kind_(kind), name_(name ? name : ""), text_(text ? text : "") {}

// Kind() has already dropped the ReadOnly bit, so a read-only Integer is written like any other
// Integer. Fifteen significant digits let a Real of 0.1 appear as "0.1" without the binary
// rounding tail that more digits would bring out.
std::string PyPropItem::Shown() const {
    char buffer[64];
    switch (Kind()) {
    case Integer:
    case Long:
        std::snprintf(buffer, sizeof buffer, "%.0f", value_);
        return buffer;
    case Real:
        std::snprintf(buffer, sizeof buffer, "%.15g", value_);
        return buffer;
    default:
        return text_;
    }
}

// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3. This matters for Real items and for
// values given to the constructor, since Accept lets no fraction into an Integer or Long.
int PyPropItem::ToInt() const {
    return int(std::lround(value_));
}

long PyPropItem::ToLong() const {
    return std::lround(value_);
}

// The members are written after the last check that can fail, so a refusal leaves the old value
// whole. The validator sees the raw text first, for text items too.
bool PyPropItem::Accept(const std::string& typed) {
    if (IsReadOnly()) return false;
    if (validator_ && !validator_->IsValid(typed.c_str())) return false;
    if (Kind() == Text) {
        text_ = typed;
        return true;
    }
    double value = 0;
    if (!ItLowRangeValidator::ParseNumber(typed.c_str(), value)) return false;
    // A parsed 2.5 differs from its floor 2 and is refused, while a parsed 3.0 passes as a whole
    // number.
    if ((Kind() == Integer || Kind() == Long) && value != std::floor(value)) return false;
    value_ = value;
    return true;
}

PyPropertyList::PyPropertyList(TWindow* parent, PArray<PyPropItem>& items)
    : TControl(parent, Id), items_(items) {}

std::string PyPropertyList::GetRow(int index) const {
    // The range is checked on the signed index, because a negative one would turn into a huge
    // number in the cast to uint32_t below.
    if (index < 0 || index >= GetCount()) return "";
    const PyPropItem& item = *items_[uint32_t(index)];
    return item.Name() + "\t" + item.Shown();
}

// With nothing typed there is nothing to refuse, so this succeeds. The typed_ flag is dropped up
// front, so a refused value is reported once and a further Commit returns true with the item's old
// value in place.
bool PyPropertyList::Commit() {
    if (!typed_) return true;
    typed_ = false;
    const bool taken = sel_ >= 0 && sel_ < GetCount() && items_[uint32_t(sel_)]->Accept(GetWindowText());
    if (!taken && sel_ >= 0 && sel_ < GetCount())
        if (TValidator* validator = items_[uint32_t(sel_)]->GetValidator()) validator->Error(GetParentO());
    // The text is rewritten from the item in both cases: a refusal brings the old value back, and
    // an accepted Real that parsed as 1.5 reads "1.5" however it was typed.
    SetWindowText(sel_ >= 0 && sel_ < GetCount() ? items_[uint32_t(sel_)]->Shown().c_str() : "");
    return taken;
}

// The old index could name a different item after the array changed. A typed_ flag left set with
// no selection would make the next Commit return false.
void PyPropertyList::Reinit() {
    sel_ = -1;
    typed_ = false;
    SetWindowText("");
}

bool PyPropertyList::UserSelect(int index) {
    if (index < 0 || index >= GetCount()) return false;
    // This must run while sel_ still names the old row, because Commit writes to the item at sel_.
    Commit();
    sel_ = index;
    SetWindowText(items_[uint32_t(index)]->Shown().c_str());
    return true;
}

// Input in progress gets the validator's lighter IsValidInput check; the full check waits for
// Commit. Refused input changes neither the text nor typed_.
bool PyPropertyList::UserType(const std::string& text) {
    if (sel_ < 0 || sel_ >= GetCount()) return false;
    const PyPropItem& item = *items_[uint32_t(sel_)];
    if (item.IsReadOnly()) return false;
    if (item.GetValidator() && !item.GetValidator()->IsValidInput(text.c_str())) return false;
    SetWindowText(text.c_str());
    typed_ = true;
    return true;
}

// Compares the name alone, not the whole "name<tab>value" row, and the first of several equal
// names wins.
int PyPropertyList::FindItemText(const std::string& text) const {
    for (int i = 0; i < GetCount(); ++i)
        if (items_[uint32_t(i)]->Name() == text) return i;
    return -1;
}

bool PyPropertyFrameOwner::ConfirmContent() {
    return !frame_ || frame_->Commit();
}

void PyPropertyFrameOwner::ReinitWindow() {
    if (frame_) frame_->Reinit();
}

ItTabControl::ItTabControl(TWindow* parent, int id, int frameId, std::vector<unsigned> pages, TModule* module)
    : TTabControl(parent, id, module), frameId_(frameId), pages_(std::move(pages)) {}

// A page whose template is not found still gets a tab, with an empty caption. Tab number i
// therefore keeps matching pages_[i], which ShowPage relies on.
void ItTabControl::AddPages() {
    TModule* module = GetParentO() ? GetParentO()->GetModule() : GetModule();
    for (unsigned page : pages_) {
        const DialogTemplate* t = module ? module->FindDialog(page) : nullptr;
        Add(t ? t->caption.c_str() : "");
    }
    ShowPage();
}

void ItTabControl::ShowPage() {
    TWindow* parent = GetParentO();
    TModule* module = parent ? parent->GetModule() : nullptr;
    if (!module) return;
    // The other pages first, so that a control on two pages stays shown.
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < pages_.size(); ++i) {
            // Pass 0 handles the unselected pages and pass 1 the selected one: with three pages
            // and tab 1 chosen, pages 0 and 2 are hidden first, then page 1 is shown.
            const bool selected = int(i) == GetSel();
            if (selected != (pass == 1)) continue;
            if (const DialogTemplate* t = module->FindDialog(pages_[i]))
                for (const DialogItemTemplate& item : t->items)
                    if (TWindow* control = parent->ChildWithId(int(item.id))) control->ShowWindow(selected ? SW_SHOW : SW_HIDE);
        }
}

PyPropertyDialog::PyPropertyDialog(TWindow* parent, unsigned resId, PArray<PyPropItem>& items, TModule* module)
    : SiDialog(parent, resId, module), PyPropertyFrameOwner(items) {
    // SiDialog is the first base, so the window part is already built when the list takes this
    // dialog as its parent.
    frame_ = new PyPropertyList(this, items);
}

// A derived dialog has to set tabControl before this runs, or its tabs are not filled.
void PyPropertyDialog::SetupWindow() {
    SiDialog::SetupWindow();
    if (tabControl) tabControl->AddPages();
}

void PyPropertyDialog::TabControlSelectionProcessing() {
    if (tabControl) tabControl->ShowPage();
}

void PyPropertyDialog::CmOk() {
    // A refused value keeps the dialog open, as a refused edit does.
    if (ConfirmContent()) SiDialog::CmOk();
}

// The tab control's id is known only per object, so its notification is matched by hand, while the
// static table is shared by all dialogs of this class. The table is searched before SiDialog, so
// IDOK reaches the CmOk that confirms first.
bool PyPropertyDialog::Find(TEventInfo& info) {
    if (tabControl && info.Msg == WM_NOTIFY && info.Id == UINT(tabControl->GetId()) && info.Code == TCN_SELCHANGE) {
        info.Object = this;
        info.Handler = [this](WPARAM, LPARAM) { return TabControlSelectionProcessing(), LRESULT(0); };
        return true;
    }
    static const TResponseTable<PyPropertyDialog> table{velmar::owl::EvCommand(IDOK, &PyPropertyDialog::CmOk)};
    return table.Find(*this, info) || SiDialog::Find(info);
}

bool PyPropertyOwner::StartPropertyWindow(PyPropertyDialog& dialog, PArray<PyPropItem>&, TPoint start) {
    if (start.x != INT32_MAX || start.y != INT32_MAX) dialog.Attr.X = start.x, dialog.Attr.Y = start.y;
    return dialog.Execute() == IDOK;
}
