#include "hostapi/owl/Cursors.h"

#include <map>
#include <typeindex>

namespace {

struct CursorState {
    std::map<std::type_index, HCURSOR> classCursors;
    POINT position{0, 0};
    std::vector<HCURSOR> shown;
    HWND under = nullptr; // the window the last cursor change was for
};

CursorState& State() {
    static CursorState state;
    return state;
}

} // namespace

HCURSOR LoadCursorA(HINSTANCE__* module, unsigned id) {
    const CursorResource* found = module ? module->FindCursor(id) : nullptr;
    return reinterpret_cast<HCURSOR>(const_cast<CursorResource*>(found));
}

const CursorResource* CursorResourceOf(HCURSOR cursor) {
    return reinterpret_cast<const CursorResource*>(cursor);
}

std::uintptr_t SetClassLongA(HWND window, int index, std::uintptr_t value) {
    TWindow* w = GetWindowPtr(window);
    if (!w || index != GCL_HCURSOR) return 0;
    HCURSOR& cursor = State().classCursors[std::type_index(typeid(*w))];
    const HCURSOR previous = cursor;
    cursor = reinterpret_cast<HCURSOR>(value);
    State().under = window;
    return reinterpret_cast<std::uintptr_t>(previous);
}

HCURSOR GetClassCursor(HWND window) {
    TWindow* w = GetWindowPtr(window);
    if (!w) return nullptr;
    const auto found = State().classCursors.find(std::type_index(typeid(*w)));
    return found == State().classCursors.end() ? nullptr : found->second;
}

BOOL GetCursorPos(POINT* point) {
    if (!point) return 0;
    *point = State().position;
    return 1;
}

BOOL SetCursorPos(int x, int y) {
    State().position = POINT{x, y};
    State().shown.push_back(GetClassCursor(State().under));
    return 1;
}

BOOL ScreenToClient(HWND window, POINT*) {
    return GetWindowPtr(window) != nullptr;
}

namespace velmar::owl {

const std::vector<HCURSOR>& ShownCursors() {
    return State().shown;
}

void ResetCursors() {
    State() = CursorState();
}

} // namespace velmar::owl
