/*
 * Keeps a clipboard for the process in one shared state: an open flag, the owner and one text
 * block. Putting, taking and emptying work only between OpenClipboard and CloseClipboard, while
 * ClipboardText and the format test read without opening. A block handed over belongs to the
 * clipboard, which frees it when it is replaced or emptied.
 */
#include "hostapi/owl/Clipboard.h"

#include <cstring>

namespace {

struct ClipboardState {
    bool open = false;
    HWND owner = nullptr;
    HGLOBAL text = nullptr;
};

ClipboardState& SharedClipboard() {
    static ClipboardState state;
    return state;
}

} // namespace

BOOL OpenClipboard(HWND owner) {
    // Opening does not nest: a second call fails even for the same owner.
    if (SharedClipboard().open) return FALSE;
    SharedClipboard().open = true;
    SharedClipboard().owner = owner;
    return TRUE;
}

BOOL CloseClipboard() {
    if (!SharedClipboard().open) return FALSE;
    SharedClipboard().open = false;
    SharedClipboard().owner = nullptr;
    return TRUE;
}

BOOL EmptyClipboard() {
    if (!SharedClipboard().open) return FALSE;
    if (SharedClipboard().text) GlobalFree(SharedClipboard().text);
    SharedClipboard().text = nullptr;
    return TRUE;
}

HGLOBAL SetClipboardData(UINT format, HGLOBAL data) {
    if (!SharedClipboard().open || format != CF_TEXT) return nullptr;
    // Putting back the block already held must not free it.
    if (SharedClipboard().text && SharedClipboard().text != data) GlobalFree(SharedClipboard().text);
    SharedClipboard().text = data;
    return data;
}

HGLOBAL GetClipboardData(UINT format) {
    return SharedClipboard().open && format == CF_TEXT ? SharedClipboard().text : nullptr;
}

BOOL IsClipboardFormatAvailable(UINT format) {
    return format == CF_TEXT && SharedClipboard().text != nullptr;
}

namespace velmar::owl {

std::string ClipboardText() {
    HGLOBAL block = SharedClipboard().text;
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
    // Frees the former text; the new block then passes to the clipboard and must not be freed
    // here.
    EmptyClipboard();
    SetClipboardData(CF_TEXT, block);
    return CloseClipboard();
}

void ResetClipboard() {
    // EmptyClipboard refuses a closed clipboard, and the block would then be lost unfreed when the
    // state is replaced.
    SharedClipboard().open = true;
    EmptyClipboard();
    SharedClipboard() = ClipboardState();
}

} // namespace velmar::owl
