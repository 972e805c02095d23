#pragma once

// Mouse cursors and icons: a module's cursor and icon resources, the system's own cursors, the
// cursor of a window class (shown over every window of that class), a window's own cursor, the
// cursor shown now, the cursor's position on the screen, and the window that has captured the
// mouse.
#include "hostapi/owl/TWindow.h"

constexpr int GCL_HCURSOR = -12;
constexpr unsigned IDC_ARROW = 32512;
constexpr unsigned IDC_WAIT = 32514;
constexpr unsigned IDC_SIZEWE = 32644;

// The module's cursor of that number (a null module: the system's arrow, wait or west-east sizing cursor);
// null when there is none.
HCURSOR LoadCursorA(HINSTANCE__* module, unsigned id);
// The resource behind a loaded cursor, or null.
const CursorResource* CursorResourceOf(HCURSOR cursor);
// The module's icon of that number, null when it has none; and the picture behind one.
HICON LoadIconA(HINSTANCE__* module, unsigned id);
const BitmapResource* IconResourceOf(HICON icon);
// GCL_HCURSOR: the class of the window shows this cursor from now on; the previous one comes
// back. Other indexes are not kept and give 0.
std::uintptr_t SetClassLongA(HWND window, int index, std::uintptr_t value);
// The cursor of the window's class, or null.
HCURSOR GetClassCursor(HWND window);
// Shows the cursor; the one shown before comes back.
HCURSOR SetCursor(HCURSOR cursor);
// The cursor shown now (the arrow at start).
HCURSOR GetCursor();
BOOL GetCursorPos(POINT* point);
// Moving the cursor (also to where it is) shows the cursor of the window under it: its own, else
// its class's, else the arrow.
BOOL SetCursorPos(int x, int y);
// Screen and client coordinates of a window are the same in the stand-in: no window has an offset.
BOOL ScreenToClient(HWND window, POINT* point);

// The window that takes every mouse message until it releases the mouse (or goes); the one that
// had it before, or null.
HWND SetCapture(HWND window);
BOOL ReleaseCapture();
HWND GetCapture();

namespace velmar::owl {
// The mouse's message as the window system delivers it: to the window that has captured the
// mouse, else to the window under the mouse. The point is in screen coordinates, which are
// those of every window here. The handler's answer, 0 when no window takes it.
LRESULT SendMouseMessage(HWND under, UINT msg, UINT keys, POINT point);
// The cursors shown, one for every SetCursor and SetCursorPos, in order.
const std::vector<HCURSOR>& ShownCursors();
// Forgets the class cursors, the position and the cursors shown (test fixtures).
void ResetCursors();
} // namespace velmar::owl
