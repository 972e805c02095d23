#pragma once

// The Windows value types and handles that the window modules pass around. Handles are opaque
// pointers to distinct incomplete types, so that a pen can never be passed where a window is asked.
#include <algorithm>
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

// The window class library's point, size and rectangle: the plain values with the operations the
// modules call on them. Right and bottom stay exclusive.
struct TPoint : POINT {
    TPoint() = default;
    TPoint(LONG px, LONG py) { x = px, y = py; }
    bool operator==(const TPoint& p) const { return x == p.x && y == p.y; }
    bool operator!=(const TPoint& p) const { return !(*this == p); }
};

struct TSize : SIZE {
    TSize() = default;
    TSize(LONG w, LONG h) { cx = w, cy = h; }
    bool operator==(const TSize& s) const { return cx == s.cx && cy == s.cy; }
    bool operator!=(const TSize& s) const { return !(*this == s); }
};

struct TRect : RECT {
    TRect() = default;
    TRect(LONG l, LONG t, LONG r, LONG b) { left = l, top = t, right = r, bottom = b; }
    TRect(const RECT& r) : RECT(r) {}

    LONG Width() const { return right - left; }
    LONG Height() const { return bottom - top; }
    TPoint TopLeft() const { return {left, top}; }
    TPoint BottomRight() const { return {right, bottom}; }
    // Nothing inside: right not beyond left or bottom not beyond top.
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool Contains(const TPoint& p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    // Left above right and top above bottom are exchanged.
    TRect& Normalize() {
        if (left > right) std::swap(left, right);
        if (top > bottom) std::swap(top, bottom);
        return *this;
    }
    TRect& Inflate(LONG dx, LONG dy) {
        left -= dx, top -= dy, right += dx, bottom += dy;
        return *this;
    }
    TRect& Offset(LONG dx, LONG dy) {
        left += dx, top += dy, right += dx, bottom += dy;
        return *this;
    }
    // The common part; empty (all zero) when the two do not meet.
    TRect operator&(const TRect& r) const {
        TRect c(std::max(left, r.left), std::max(top, r.top), std::min(right, r.right), std::min(bottom, r.bottom));
        return c.IsEmpty() ? TRect() : c;
    }
    bool operator==(const TRect& r) const {
        return left == r.left && top == r.top && right == r.right && bottom == r.bottom;
    }
    bool operator!=(const TRect& r) const { return !(*this == r); }
};
