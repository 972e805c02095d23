#include "hostapi/owl/Clipboard.h"

#include <cstring>

namespace {

struct ClipboardState {
    bool open = false;
    HWND owner = nullptr;
    HGLOBAL text = nullptr;
};

ClipboardState& State() {
    static ClipboardState state;
    return state;
}

} // namespace

BOOL OpenClipboard(HWND owner) {
    if (State().open) return FALSE;
    State().open = true;
    State().owner = owner;
    return TRUE;
}

BOOL CloseClipboard() {
    if (!State().open) return FALSE;
    State().open = false;
    State().owner = nullptr;
    return TRUE;
}

BOOL EmptyClipboard() {
    if (!State().open) return FALSE;
    if (State().text) GlobalFree(State().text);
    State().text = nullptr;
    return TRUE;
}

HGLOBAL SetClipboardData(UINT format, HGLOBAL data) {
    if (!State().open || format != CF_TEXT) return nullptr;
    if (State().text && State().text != data) GlobalFree(State().text);
    State().text = data;
    return data;
}

HGLOBAL GetClipboardData(UINT format) {
    return State().open && format == CF_TEXT ? State().text : nullptr;
}

BOOL IsClipboardFormatAvailable(UINT format) {
    return format == CF_TEXT && State().text != nullptr;
}

namespace velmar::owl {

std::string ClipboardText() {
    HGLOBAL block = State().text;
    const char* text = block ? static_cast<const char*>(GlobalLock(block)) : nullptr;
    // A block without its terminating zero is read to its end only.
    const std::string out = text ? std::string(text, strnlen(text, GlobalSize(block))) : std::string();
    if (text) GlobalUnlock(block);
    return out;
}

bool SetClipboardText(const std::string& text, HWND owner) {
    if (!OpenClipboard(owner)) return false;
    HGLOBAL block = GlobalAlloc(GHND, text.size() + 1);
    std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
    GlobalUnlock(block);
    EmptyClipboard();
    SetClipboardData(CF_TEXT, block);
    return CloseClipboard();
}

void ResetClipboard() {
    State().open = true;
    EmptyClipboard();
    State() = ClipboardState();
}

} // namespace velmar::owl
