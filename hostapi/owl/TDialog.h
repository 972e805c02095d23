#pragma once

// Dialogs made from a module's dialog template, run modally by a scripted user: the test or the
// host program says what the user types, ticks, selects and presses.
#include "hostapi/owl/Messages.h"
#include "hostapi/owl/TControl.h"
#include "hostapi/owl/TMenu.h"

#include <functional>
#include <string>
#include <vector>


class TDialog : public TWindow {
public:
    TDialog(TWindow* parent, unsigned resId, TModule* module = nullptr);

    // Takes the caption and the controls of the template: a control the program made for an item
    // takes the item's text and style, every other item gets a control of its class. False when
    // the module has no such template.
    bool Create() override;
    // Runs the dialog modally: the next scripted user acts on it; a dialog the user leaves open
    // ends as when its window is closed (IDCANCEL). -1 when it cannot be made.
    virtual int Execute();
    // Validates (CanClose), then ends with the result.
    void CloseWindow(int retVal = 1) override;
    // A modal dialog ends with the result.
    void Destroy(int retVal = 0) override;
    bool Find(TEventInfo& info) override;
    // WM_CLOSE is Cancel, and so is the system menu's Close while it is not grey.
    LRESULT DefaultProcessing(UINT msg, WPARAM wParam, LPARAM lParam) override;
    TMenu& GetSystemMenu() { return systemMenu_; }

    void CmOk();
    void CmCancel();

    unsigned GetResId() const { return resId_; }
    const DialogTemplate* GetTemplate() const;
    bool IsModal() const { return modal_; }
    bool HasEnded() const { return ended_; }
    int GetResult() const { return result_; }
    // The control of that id, on the dialog or on one of its pages; null when none.
    TControl* GetControl(int id) const;

private:
    unsigned resId_;
    TMenu systemMenu_{{{SC_MOVE, "&Move"}, {SC_CLOSE, "&Close"}}};
    bool modal_ = false;
    bool ended_ = false;
    int result_ = 0;
};

namespace velmar::owl {

// What a user does in a running dialog. Every action is refused (false) for a control that does
// not exist, is disabled or hidden, or does not take it, and after the dialog has ended; after each
// action the posted messages are handled, as the modal loop would.
class DialogUser {
public:
    explicit DialogUser(TDialog& dialog) : dialog_(dialog) {}

    TDialog& Dialog() { return dialog_; }
    unsigned ResourceId() const { return dialog_.GetResId(); }

    bool Type(int id, const std::string& text);
    bool Tick(int id, bool on = true);
    bool Select(int id, int index);
    // The item of that text.
    bool Select(int id, const std::string& text);
    bool DoubleClick(int id, int index);
    bool Press(int id);
    bool Spin(int id, int steps);
    bool Slide(int id, int position);
    bool CheckItem(int id, int index, bool on = true);
    bool Expand(int id, int index);
    bool ClickColumn(int id, int column);
    // Clicks into a control: it takes the focus from the one that had it.
    bool Focus(int id);
    // Closes the window (as its close box): Cancel.
    bool Close();

    // What the dialog shows: a control's text, "" when there is none.
    std::string Text(int id) const;
    bool IsEnabled(int id) const;

private:
    TDialog& dialog_;

    // The control a user can reach, or null.
    TControl* Reach(int id) const;
    bool Done(bool acted);
};

using DialogScript = std::function<void(DialogUser&)>;

// A script for the next dialog that is executed; scripts are taken in order.
void QueueDialogScript(DialogScript script);
// The user who answers the dialogs no script is queued for (none: such dialogs are cancelled).
void SetDialogUser(DialogScript user);

struct DialogRun {
    std::string module;
    unsigned resId;
    std::string caption;
    int result;
};
const std::vector<DialogRun>& ExecutedDialogs();
int QueuedDialogScripts();
void ResetDialogScripts();

} // namespace velmar::owl
