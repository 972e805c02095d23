/*
 * Holds the mouse position, the current cursor and the capture in one shared state, and works out
 * which cursor a window shows. A window's own cursor comes before the one set for its class, and
 * the arrow stands in when there is neither. Cursor and icon handles are simply the addresses of
 * their resources. Each cursor shown is also logged until ResetCursors starts afresh.
 */
#include "hostapi/owl/Cursors.h"

#include "hostapi/owl/Messages.h"

#include <map>
#include <typeindex>

namespace {

// The system's cursors: plain pictures of their own size, told apart by their numbers.
const CursorResource* SystemCursor(unsigned id) {
    // Static, because the address serves as the handle and must stay the same between calls.
    static const CursorResource arrow{
        IDC_ARROW, 0, 0, {IDC_ARROW, 32, 32, std::vector<std::uint32_t>(32 * 32)}};
    static const CursorResource wait{
        IDC_WAIT, 16, 16, {IDC_WAIT, 32, 32, std::vector<std::uint32_t>(32 * 32)}};
    static const CursorResource sizeWE{
        IDC_SIZEWE, 16, 16, {IDC_SIZEWE, 32, 32, std::vector<std::uint32_t>(32 * 32)}};
    return id == IDC_ARROW ? &arrow : id == IDC_WAIT ? &wait : id == IDC_SIZEWE ? &sizeWE : nullptr;
}

HCURSOR Handle(const CursorResource* cursor) {
    return reinterpret_cast<HCURSOR>(const_cast<CursorResource*>(cursor));
}

struct CursorState {
    // Keyed by the window object's actual C++ type, so a derived window class does not share its
    // base's entry.
    std::map<std::type_index, HCURSOR> classCursors;
    POINT position{0, 0};
    std::vector<HCURSOR> shown;
    HCURSOR current = Handle(SystemCursor(IDC_ARROW));
    HWND under = nullptr; // the window the last cursor change was for
    HWND capture = nullptr;
};

CursorState& SharedCursors() {
    static CursorState state;
    return state;
}

// What a window shows when the cursor comes over it.
HCURSOR WantedCursor(HWND window) {
    // A window that no longer exists has neither its own nor a class cursor and so gets the arrow.
    const TWindow* w = GetWindowPtr(window);
    if (w && w->GetCursor()) return w->GetCursor();
    const HCURSOR cursor = GetClassCursor(window);
    return cursor ? cursor : Handle(SystemCursor(IDC_ARROW));
}

} // namespace

HCURSOR LoadCursorA(HINSTANCE__* module, unsigned id) {
    // A null module means the system's cursors, of which only the three above are known; other
    // numbers give null.
    return Handle(module ? module->FindCursor(id) : SystemCursor(id));
}

const CursorResource* CursorResourceOf(HCURSOR cursor) {
    return reinterpret_cast<const CursorResource*>(cursor);
}

HICON LoadIconA(HINSTANCE__* module, unsigned id) {
    return reinterpret_cast<HICON>(const_cast<BitmapResource*>(module ? module->FindIcon(id) : nullptr));
}

const BitmapResource* IconResourceOf(HICON icon) {
    return reinterpret_cast<const BitmapResource*>(icon);
}

std::uintptr_t SetClassLongA(HWND window, int index, std::uintptr_t value) {
    TWindow* w = GetWindowPtr(window);
    if (!w || index != GCL_HCURSOR) return 0;
    // The first call for a class creates an empty entry, so the previous value returned is 0.
    HCURSOR& cursor = SharedCursors().classCursors[std::type_index(typeid(*w))];
    const HCURSOR previous = cursor;
    cursor = reinterpret_cast<HCURSOR>(value);
    // Nothing is shown yet; the next SetCursorPos shows this window's cursor.
    SharedCursors().under = window;
    return reinterpret_cast<std::uintptr_t>(previous);
}

HCURSOR GetClassCursor(HWND window) {
    TWindow* w = GetWindowPtr(window);
    if (!w) return nullptr;
    const auto found = SharedCursors().classCursors.find(std::type_index(typeid(*w)));
    return found == SharedCursors().classCursors.end() ? nullptr : found->second;
}

HCURSOR SetCursor(HCURSOR cursor) {
    const HCURSOR previous = SharedCursors().current;
    SharedCursors().current = cursor;
    // Logged even when the cursor is the same as before, so the log counts calls and not changes.
    SharedCursors().shown.push_back(cursor);
    return previous;
}

HCURSOR GetCursor() {
    return SharedCursors().current;
}

bool TWindow::SetCursor(TModule* module, unsigned resId) {
    // Resource 0 takes the window's own cursor away, which brings back the class cursor or the
    // arrow.
    const HCURSOR cursor = resId ? LoadCursorA(module, resId) : nullptr;
    if (cursor == cursor_) return false;
    cursor_ = cursor;
    POINT at;
    GetCursorPos(&at);
    // The new cursor is shown at once only if the mouse is over the window; otherwise it is just
    // stored.
    if (IsCreated() && ScreenToClient(GetHandle(), &at) && GetClientRect().Contains(TPoint(at.x, at.y))) {
        SharedCursors().under = GetHandle();
        ::SetCursor(WantedCursor(GetHandle()));
    }
    return true;
}

BOOL GetCursorPos(POINT* point) {
    if (!point) return 0;
    *point = SharedCursors().position;
    return 1;
}

BOOL SetCursorPos(int x, int y) {
    // The cursor comes from the window last remembered, not from one looked up at x, y.
    SharedCursors().position = POINT{x, y};
    ::SetCursor(WantedCursor(SharedCursors().under));
    return 1;
}

BOOL ScreenToClient(HWND window, POINT*) {
    // Client and screen coordinates are treated as one, so the point stays as it is and only the
    // window is checked.
    return GetWindowPtr(window) != nullptr;
}

HWND SetCapture(HWND window) {
    const HWND previous = SharedCursors().capture;
    // An unknown or null window leaves the capture as it was; ReleaseCapture is what clears it.
    if (GetWindowPtr(window)) SharedCursors().capture = window;
    return previous;
}

BOOL ReleaseCapture() {
    SharedCursors().capture = nullptr;
    return 1;
}

HWND GetCapture() {
    // A window that went has let the mouse go.
    if (SharedCursors().capture && !GetWindowPtr(SharedCursors().capture)) SharedCursors().capture = nullptr;
    return SharedCursors().capture;
}

namespace velmar::owl {

LRESULT SendMouseMessage(HWND under, UINT msg, UINT keys, POINT point) {
    // The capturing window gets the message wherever the mouse is.
    const HWND to = GetCapture() ? GetCapture() : under;
    if (!GetWindowPtr(to)) return 0;
    // Each coordinate is packed into 16 bits, so -1 travels as 65535 and the receiver must read it
    // as signed.
    return SendMessageA(to, msg, keys, MAKELPARAM(WORD(point.x), WORD(point.y)));
}

const std::vector<HCURSOR>& ShownCursors() {
    return SharedCursors().shown;
}

void ResetCursors() {
    SharedCursors() = CursorState();
}

} // namespace velmar::owl
