#pragma once

// The Windows value types and handles that the window modules pass around. Handles are opaque
// pointers to distinct incomplete types, so that a pen can never be passed where a window is asked.
#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using LONG = std::int32_t;
using BOOL = int;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using COLORREF = DWORD;

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

#define VELMAR_DECLARE_HANDLE(name) \
    struct name##__;                \
    using name = name##__*

VELMAR_DECLARE_HANDLE(HWND);
VELMAR_DECLARE_HANDLE(HDC);
VELMAR_DECLARE_HANDLE(HGDIOBJ);
VELMAR_DECLARE_HANDLE(HPEN);
VELMAR_DECLARE_HANDLE(HBRUSH);
VELMAR_DECLARE_HANDLE(HFONT);
VELMAR_DECLARE_HANDLE(HRGN);
VELMAR_DECLARE_HANDLE(HBITMAP);
VELMAR_DECLARE_HANDLE(HMENU);
VELMAR_DECLARE_HANDLE(HCURSOR);
VELMAR_DECLARE_HANDLE(HICON);
VELMAR_DECLARE_HANDLE(HINSTANCE);
VELMAR_DECLARE_HANDLE(HMETAFILE);
VELMAR_DECLARE_HANDLE(HENHMETAFILE);
VELMAR_DECLARE_HANDLE(HGLOBAL);

#undef VELMAR_DECLARE_HANDLE

struct POINT {
    LONG x = 0;
    LONG y = 0;
};

struct SIZE {
    LONG cx = 0;
    LONG cy = 0;
};

// Right and bottom are exclusive, as in GDI.
struct RECT {
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
};

constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
    return COLORREF(r) | (COLORREF(g) << 8) | (COLORREF(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c) { return BYTE(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return BYTE((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return BYTE((c >> 16) & 0xFF); }
