#pragma once

// Response tables: which handler of a window answers which message, command or notification.
#include "hostapi/owl/Messages.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

// The state a command has in menus and tool bars, asked of the windows before a menu is shown.
class TCommandEnabler {
public:
    explicit TCommandEnabler(UINT id) : id_(id) {}
    virtual ~TCommandEnabler() = default;

    UINT GetId() const { return id_; }
    virtual void Enable(bool enable = true) {
        enabled_ = enable;
        handled_ = true;
    }
    enum { Unchecked = 0, Checked = 1, Indeterminate = 2 };
    virtual void SetCheck(int state) { check_ = state; }
    virtual void SetText(const char* text) { text_ = text ? text : ""; }

    bool IsEnabled() const { return enabled_; }
    int GetCheck() const { return check_; }
    const std::string& GetText() const { return text_; }
    // Whether some handler answered for the command.
    bool WasHandled() const { return handled_; }

private:
    UINT id_;
    bool enabled_ = true;
    bool handled_ = false;
    int check_ = Unchecked;
    std::string text_;
};

// An internal message number: asking a window for a command's state (lParam: the TCommandEnabler).
constexpr UINT WM_COMMAND_ENABLE = 0x7FFF0001;

class TEventHandler {
public:
    // What is looked for: the message with, for commands and notifications, the id and the code.
    // Find fills in the handler bound to the window that answers.
    struct TEventInfo {
        TEventInfo(UINT msg, UINT id = 0, int code = 0) : Msg(msg), Id(id), Code(code) {}
        UINT Msg;
        UINT Id;
        int Code;
        TEventHandler* Object = nullptr;
        std::function<LRESULT(WPARAM, LPARAM)> Handler;
    };

    virtual ~TEventHandler() = default;
    // Searches this class's table, then its bases'; true when an entry answers.
    virtual bool Find(TEventInfo& info);
};

// One entry of a response table of class T.
template <class T>
struct TResponseTableEntry {
    UINT Msg;
    UINT Id;
    int Code;
    std::function<LRESULT(T&, WPARAM, LPARAM)> Handler;
};

// A class's table, searched in order. A class's Find searches its own table first, then its
// base's Find, so derived entries hide their bases' ones.
template <class T>
class TResponseTable {
public:
    TResponseTable(std::initializer_list<TResponseTableEntry<T>> entries) : entries_(entries) {}

    bool Find(T& self, TEventHandler::TEventInfo& info) const {
        for (const auto& e : entries_) {
            if (e.Msg != info.Msg) continue;
            const bool keyed = info.Msg == WM_COMMAND || info.Msg == WM_NOTIFY || info.Msg == WM_COMMAND_ENABLE;
            if (keyed && (e.Id != info.Id || e.Code != info.Code)) continue;
            info.Object = &self;
            auto handler = e.Handler;
            info.Handler = [handler, &self](WPARAM w, LPARAM l) { return handler(self, w, l); };
            return true;
        }
        return false;
    }

private:
    std::vector<TResponseTableEntry<T>> entries_;
};

// Entry makers, one per handler shape.
namespace velmar::owl {

// A message with both parameters: LRESULT T::f(WPARAM, LPARAM).
template <class T>
TResponseTableEntry<T> EvMessage(UINT msg, LRESULT (T::*f)(WPARAM, LPARAM)) {
    return {msg, 0, 0, [f](T& t, WPARAM w, LPARAM l) { return (t.*f)(w, l); }};
}
// A command from a menu, an accelerator or a button: void T::f().
template <class T>
TResponseTableEntry<T> EvCommand(UINT id, void (T::*f)()) {
    return {WM_COMMAND, id, 0, [f](T& t, WPARAM, LPARAM) { return (t.*f)(), LRESULT(0); }};
}
// A command whose handler answers the sender: int T::f().
template <class T>
TResponseTableEntry<T> EvCommand(UINT id, int (T::*f)()) {
    return {WM_COMMAND, id, 0, [f](T& t, WPARAM, LPARAM) { return LRESULT((t.*f)()); }};
}
// A command whose handler takes its id: void T::f(UINT).
template <class T>
TResponseTableEntry<T> EvCommandWithId(UINT id, void (T::*f)(UINT)) {
    return {WM_COMMAND, id, 0, [f, id](T& t, WPARAM, LPARAM) { return (t.*f)(id), LRESULT(0); }};
}
// A child control's notification carried by WM_COMMAND: void T::f().
template <class T>
TResponseTableEntry<T> EvChildNotify(UINT id, UINT code, void (T::*f)()) {
    return {WM_COMMAND, id, static_cast<int>(code), [f](T& t, WPARAM, LPARAM) { return (t.*f)(), LRESULT(0); }};
}
// A common control's WM_NOTIFY: LRESULT T::f(NMHDR&); the record is the control's own.
template <class T>
TResponseTableEntry<T> EvNotify(UINT id, int code, LRESULT (T::*f)(NMHDR&)) {
    return {WM_NOTIFY, id, code,
            [f](T& t, WPARAM, LPARAM l) { return (t.*f)(*reinterpret_cast<NMHDR*>(l)); }};
}
// The state of a command: void T::f(TCommandEnabler&).
template <class T>
TResponseTableEntry<T> EvCommandEnable(UINT id, void (T::*f)(TCommandEnabler&)) {
    return {WM_COMMAND_ENABLE, id, 0, [f](T& t, WPARAM, LPARAM l) {
                return (t.*f)(*reinterpret_cast<TCommandEnabler*>(l)), LRESULT(0);
            }};
}

} // namespace velmar::owl
