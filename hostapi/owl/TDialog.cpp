/*
 * Builds a dialog's controls from its template, runs it modally against a scripted user and logs
 * the outcome. Execute creates the window, hands a DialogUser to the script, pumps messages and
 * cancels whatever is still open. Each DialogUser action looks up a reachable control, calls its
 * User method and pumps again before answering. The script queue, the standing user and the log
 * are shared by all dialogs and last until ResetDialogScripts.
 */
#include "hostapi/owl/TDialog.h"

#include "hostapi/owl/TListWindow.h"
#include "hostapi/owl/TTabControl.h"
#include "hostapi/owl/TTreeWindow.h"
#include "hostapi/platform/KeyFile.h"
#include "hostapi/platform/LastError.h"
#include "hostapi/platform/MessageBox.h"

#include <deque>

namespace {

using velmar::owl::DialogScript;

// Queued scripts are used once, while the standing user stays for later dialogs. A run is logged
// when its dialog finishes, so a dialog run from another's script comes first.
struct DialogState {
    std::deque<DialogScript> scripts;
    DialogScript user;
    std::vector<velmar::owl::DialogRun> runs;
};

DialogState& SharedDialogs() {
    static DialogState state;
    return state;
}

// The control classes of dialog templates.
struct ControlClass {
    const char* name;
    TControl* (*make)(TWindow* parent, int id, DWORD style);
};

TControl* MakeButton(TWindow* parent, int id, DWORD style) {
    // Only the low four bits choose the kind: 0x50010003 gives 3, BS_AUTOCHECKBOX, whatever the
    // window style bits above say.
    switch (style & BS_TYPEMASK) {
    case BS_CHECKBOX: case BS_AUTOCHECKBOX: case BS_3STATE: case BS_AUTO3STATE:
        return new TCheckBox(parent, id);
    case BS_RADIOBUTTON: case BS_AUTORADIOBUTTON:
        return new TRadioButton(parent, id);
    // A group box shares the BUTTON class but must not be pressable; TStatic inherits the refusing
    // UserPress.
    case BS_GROUPBOX:
        return new TStatic(parent, id);
    default:
        return new TButton(parent, id);
    }
}

const ControlClass controlClasses[] = {
    {"BUTTON", MakeButton},
    {"EDIT", [](TWindow* p, int id, DWORD) -> TControl* { return new TEdit(p, id); }},
    {"STATIC", [](TWindow* p, int id, DWORD) -> TControl* { return new TStatic(p, id); }},
    {"COMBOBOX", [](TWindow* p, int id, DWORD) -> TControl* { return new TComboBox(p, id); }},
    {"LISTBOX", [](TWindow* p, int id, DWORD) -> TControl* { return new TListBox(p, id); }},
    {"SysTreeView32", [](TWindow* p, int id, DWORD) -> TControl* { return new TTreeWindow(p, id); }},
    {"SysListView32", [](TWindow* p, int id, DWORD) -> TControl* { return new TListWindow(p, id); }},
    {"SysTabControl32", [](TWindow* p, int id, DWORD) -> TControl* { return new TTabControl(p, id); }},
    {"msctls_updown32", [](TWindow* p, int id, DWORD) -> TControl* { return new TUpDown(p, id); }},
    {"msctls_trackbar32", [](TWindow* p, int id, DWORD) -> TControl* { return new TSlider(p, id); }},
};

TControl* MakeControl(TWindow* parent, const DialogItemTemplate& item) {
    for (const ControlClass& c : controlClasses)
        if (velmar::platform::SameName(c.name, item.className)) return c.make(parent, static_cast<int>(item.id), item.style);
    // An unknown class still gets a control, one that refuses each user action.
    return new TControl(parent, static_cast<int>(item.id));
}

// Searches depth first and returns the first match. A window with the id that is not a TControl
// does not stop the search; its children are searched too.
TControl* FindControl(const TWindow& window, int id) {
    for (TWindow* child : window.Children()) {
        if (child->GetId() == id)
            if (auto* control = dynamic_cast<TControl*>(child)) return control;
        if (TControl* found = FindControl(*child, id)) return found;
    }
    return nullptr;
}

} // namespace

TDialog::TDialog(TWindow* parent, unsigned resId, TModule* module) : TWindow(parent, nullptr, module), resId_(resId) {
    Attr.Style = WS_VISIBLE;
}

const DialogTemplate* TDialog::GetTemplate() const {
    return GetModule() ? GetModule()->FindDialog(resId_) : nullptr;
}

bool TDialog::Create() {
    if (IsCreated()) return true;
    const DialogTemplate* dialog = GetTemplate();
    if (!dialog) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return false;
    }
    // The program's own caption wins, and so does its size if either dimension is set.
    if (GetCaption().empty()) SetCaption(dialog->caption.c_str());
    if (!Attr.W && !Attr.H) Attr.W = dialog->cx, Attr.H = dialog->cy;
    std::vector<TWindow*> order;
    for (const DialogItemTemplate& item : dialog->items) {
        TWindow* child = ChildWithId(static_cast<int>(item.id));
        auto* control = dynamic_cast<TControl*>(child);
        if (!child) control = MakeControl(this, item);
        // A child the program made that is not a TControl keeps its own text and style, but still
        // takes its place in the order.
        if (control) control->ApplyTemplate(item);
        order.push_back(child ? child : control);
    }
    // Template order matters beyond looks: radio button groups run from one WS_GROUP item to the
    // next.
    SetChildOrder(order);
    // Lets the same object run again; left true, it would make DialogUser refuse everything.
    ended_ = false;
    return TWindow::Create();
}

int TDialog::Execute() {
    modal_ = true;
    result_ = IDCANCEL;
    // A failed creation uses up no script and logs no run.
    if (!Create()) {
        modal_ = false;
        return -1;
    }
    DialogState& state = SharedDialogs();
    DialogScript script;
    if (!state.scripts.empty()) {
        // Taken off the queue before it runs, so a dialog opened by this script gets the next one.
        script = std::move(state.scripts.front());
        state.scripts.pop_front();
    } else {
        script = state.user;
    }
    // Calling an empty std::function would throw; without a script the dialog goes on to be
    // cancelled below.
    if (script) {
        velmar::owl::DialogUser user(*this);
        script(user);
    }
    velmar::owl::PumpMessages();
    if (!ended_) Destroy(IDCANCEL);
    modal_ = false;
    state.runs.push_back({GetModule() ? GetModule()->Name() : "", resId_, GetCaption(), result_});
    return result_;
}

void TDialog::CloseWindow(int retVal) {
    if (!modal_) {
        TWindow::CloseWindow(retVal);
        return;
    }
    // When CanClose refuses, the dialog stays open and its result is unchanged.
    if (CanClose()) Destroy(retVal);
}

void TDialog::Destroy(int retVal) {
    // Only a modal dialog with a live window records a result, so a further call once the window
    // is gone cannot overwrite it.
    if (modal_ && IsCreated()) {
        result_ = retVal;
        ended_ = true;
    }
    TWindow::Destroy(retVal);
}

bool TDialog::Find(TEventInfo& info) {
    static const TResponseTable<TDialog> table{
        velmar::owl::EvCommand(IDOK, &TDialog::CmOk),
        velmar::owl::EvCommand(IDCANCEL, &TDialog::CmCancel),
    };
    return table.Find(*this, info) || TWindow::Find(info);
}

LRESULT TDialog::DefaultProcessing(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_CLOSE) {
        CmCancel();
        return 0;
    }
    // The system uses the low four bits of wParam itself, so they are masked off: 0xF063 counts as
    // 0xF060, SC_CLOSE. A greyed Close is swallowed here too.
    if (msg == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE) {
        if (systemMenu_.IsMenuItemEnabled(SC_CLOSE)) CmCancel();
        return 0;
    }
    return TWindow::DefaultProcessing(msg, wParam, lParam);
}

void TDialog::CmOk() {
    CloseWindow(IDOK);
}

// Modal cancelling skips CanClose, so text a validator refuses cannot hold the user in the dialog.
void TDialog::CmCancel() {
    if (modal_)
        Destroy(IDCANCEL);
    else
        ShutDownWindow(IDCANCEL);
}

TControl* TDialog::GetControl(int id) const {
    return FindControl(*this, id);
}

namespace velmar::owl {

TControl* DialogUser::Reach(int id) const {
    if (!dialog_.IsCreated() || dialog_.HasEnded()) return nullptr;
    TControl* control = dialog_.GetControl(id);
    if (!control || !control->IsCreated()) return nullptr;
    // Checks the control and each window between it and the dialog, so a control on a hidden or
    // disabled page is out of reach.
    for (const TWindow* w = control; w && w != &dialog_; w = w->GetParentO())
        if (!w->IsWindowEnabled() || !w->IsWindowVisible()) return nullptr;
    return control;
}

// The action has already run when its answer arrives here; pumping may then end the dialog, and
// later actions are refused.
bool DialogUser::Done(bool acted) {
    PumpMessages();
    return acted;
}

bool DialogUser::Type(int id, const std::string& text) {
    TControl* c = Reach(id);
    return Done(c && c->UserType(text));
}

bool DialogUser::Focus(int id) {
    TControl* c = Reach(id);
    if (c) c->SetFocus();
    return Done(c != nullptr);
}

bool DialogUser::Tick(int id, bool on) {
    TControl* c = Reach(id);
    return Done(c && c->UserTick(on));
}

bool DialogUser::Select(int id, int index) {
    TControl* c = Reach(id);
    return Done(c && c->UserSelect(index));
}

bool DialogUser::Select(int id, const std::string& text) {
    TControl* c = Reach(id);
    // A text not found is passed on as index -1.
    return Done(c && c->UserSelect(c->FindItemText(text)));
}

bool DialogUser::DoubleClick(int id, int index) {
    TControl* c = Reach(id);
    return Done(c && c->UserDoubleClick(index));
}

bool DialogUser::Press(int id) {
    TControl* c = Reach(id);
    return Done(c && c->UserPress());
}

bool DialogUser::Spin(int id, int steps) {
    TControl* c = Reach(id);
    return Done(c && c->UserSpin(steps));
}

bool DialogUser::Slide(int id, int position) {
    TControl* c = Reach(id);
    return Done(c && c->UserSlide(position));
}

bool DialogUser::CheckItem(int id, int index, bool on) {
    TControl* c = Reach(id);
    return Done(c && c->UserCheckItem(index, on));
}

bool DialogUser::Expand(int id, int index) {
    TControl* c = Reach(id);
    return Done(c && c->UserExpand(index));
}

bool DialogUser::ClickColumn(int id, int column) {
    TControl* c = Reach(id);
    return Done(c && c->UserClickColumn(column));
}

bool DialogUser::Close() {
    if (!dialog_.IsCreated() || dialog_.HasEnded()) return false;
    dialog_.HandleMessage(WM_CLOSE);
    // True means the message was delivered to an open dialog.
    return Done(true);
}

// Bypasses Reach, so hidden and disabled controls can be read as well.
std::string DialogUser::Text(int id) const {
    TControl* control = dialog_.GetControl(id);
    return control ? control->GetWindowText() : std::string();
}

// Also false for a hidden control and once the dialog has ended.
bool DialogUser::IsEnabled(int id) const {
    return Reach(id) != nullptr;
}

void QueueDialogScript(DialogScript script) {
    SharedDialogs().scripts.push_back(std::move(script));
}

void SetDialogUser(DialogScript user) {
    SharedDialogs().user = std::move(user);
}

// Refers to the live log: later runs appear in it and a reset empties it.
const std::vector<DialogRun>& ExecutedDialogs() {
    return SharedDialogs().runs;
}

int QueuedDialogScripts() {
    return static_cast<int>(SharedDialogs().scripts.size());
}

void ResetDialogScripts() {
    SharedDialogs() = DialogState{};
}

} // namespace velmar::owl
