/*
 * Keeps a GDI in memory, where a handle is a pointer to a heap object and the sets of live devices
 * and objects tell whether it still counts. Drawing and state calls look the handle up, then pass
 * through Record, which applies the call to the device's state machine and appends it to the
 * device's list. That list is later played into a file, either on request or when a metafile is
 * closed, or ReleaseDC adds it to the picture of the device's window. The sets and the two window
 * maps are shared by the whole process, and ResetGdi empties them.
 */
#include "hostapi/win/Gdi.h"

#include "hostapi/win/GdiDevice.h"

#include "hostapi/platform/ResourceModule.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <utility>

using namespace velmar::win;

// A GDI object behind its handle; stock objects are statics and never freed.
struct HGDIOBJ__ {
    LONG kind; // ObjectKind, or 0 for a region
    bool stock = false;
    // Just the description that matches kind carries a meaning; the others keep their defaults.
    PenDesc pen;
    BrushDesc brush;
    FontDesc font;
    // For kind 0, in device units. CreateRectRgn stores it with left <= right and top <= bottom.
    RECT region{};
};

namespace {

// Owns the objects made by NewObject: membership makes a handle valid, and the size of the set is
// the leak count that tests read. Stock objects are not entered here.
std::set<HGDIOBJ__*>& Objects() {
    static std::set<HGDIOBJ__*> objects;
    return objects;
}
// The live devices, which DeleteDC and ResetGdi free. A handle that is not in this set is treated
// as no device at all.
std::set<HDC__*>& Devices() {
    static std::set<HDC__*> devices;
    return devices;
}
// What each window's devices drew, one device after another.
std::map<HWND, std::vector<velmar::win::GdiCall>>& WindowPictures() {
    static std::map<HWND, std::vector<velmar::win::GdiCall>> pictures;
    return pictures;
}

// Sizes told by SetWindowSurfaceSize. A window without an entry gets a default size in GetDC and
// cannot be written as a picture.
std::map<HWND, SIZE>& WindowSizes() {
    static std::map<HWND, SIZE> sizes;
    return sizes;
}

HGDIOBJ__* MakeStock(LONG kind, PenDesc pen, BrushDesc brush) {
    auto* o = new HGDIOBJ__{kind, true, pen, brush, {}, {}};
    return o;
}

// The position in the table is the public index (WHITE_BRUSH 0 to NULL_PEN 8, SYSTEM_FONT 13), so
// entries must not be moved; 9 to 12 hold null to keep the font at 13. The table is built on first
// use and lives until the process ends, so the same index gives the same handle each time, even
// after ResetGdi.
HGDIOBJ__* Stock(int index) {
    static HGDIOBJ__* const table[] = {
        MakeStock(BrushObject, {}, {BrushSolid, RGB(255, 255, 255)}),
        MakeStock(BrushObject, {}, {BrushSolid, RGB(192, 192, 192)}),
        MakeStock(BrushObject, {}, {BrushSolid, RGB(128, 128, 128)}),
        MakeStock(BrushObject, {}, {BrushSolid, RGB(64, 64, 64)}),
        MakeStock(BrushObject, {}, {BrushSolid, RGB(0, 0, 0)}),
        MakeStock(BrushObject, {}, {BrushNull, 0}),
        MakeStock(PenObject, {PS_SOLID, 0, RGB(255, 255, 255)}, {}),
        MakeStock(PenObject, {PS_SOLID, 0, RGB(0, 0, 0)}, {}),
        MakeStock(PenObject, {PS_NULL, 0, 0}, {}),
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        MakeStock(FontObject, {}, {}),
    };
    return index >= 0 && index < int(std::size(table)) ? table[index] : nullptr;
}

// Turns a handle into its object, or null when it is neither stock nor in the live set. Stock is
// tested first because those objects are not in the set.
HGDIOBJ__* Object(HGDIOBJ h) {
    if (!h) return nullptr;
    if (h->stock || Objects().count(h)) return h;
    return nullptr;
}

// The set is searched by pointer value and the handle is not dereferenced, so a handle already
// deleted simply gives null.
HDC__* Device(HDC dc) {
    return dc && Devices().count(dc) ? dc : nullptr;
}

// Records a call on a device and applies it to the device's state.
bool Record(HDC__* dc, GdiCall call) {
    // The state machine decides first: a call it refuses changes no list and makes the caller
    // report failure. The call is moved into the list only afterwards, since Apply still needs it.
    if (!dc->machine.Apply(call)) return false;
    dc->calls.push_back(std::move(call));
    return true;
}

HDC__* NewDevice(DeviceKind kind, int dpiX, int dpiY, int width, int height) {
    auto* dc = new HDC__;
    dc->kind = kind;
    dc->dpiX = dpiX, dc->dpiY = dpiY, dc->width = width, dc->height = height;
    // The stock handles are set directly, without recording, so a new device has an empty call
    // list and the first SelectObject of a pen, brush or font still returns a handle that can be
    // selected back.
    dc->machine.state.penHandle = Stock(BLACK_PEN);
    dc->machine.state.brushHandle = Stock(WHITE_BRUSH);
    dc->machine.state.fontHandle = Stock(SYSTEM_FONT);
    Devices().insert(dc);
    return dc;
}

// Copies the description to the heap and registers it. The caller then owns the handle and must
// pass it to DeleteObject, or it stays in LiveObjectCount.
HGDIOBJ__* NewObject(HGDIOBJ__ value) {
    auto* o = new HGDIOBJ__(value);
    Objects().insert(o);
    return o;
}

// The typed handles all stand for the same structure, so a cast is enough; kind tells what the
// object really is.
template <class Handle> Handle As(HGDIOBJ__* o) {
    return reinterpret_cast<Handle>(o);
}

constexpr int ScreenDpi = 96;

} // namespace

HPEN CreatePen(int style, int width, COLORREF color) {
    return As<HPEN>(NewObject({PenObject, false, {style, width, color}, {}, {}, {}}));
}

HBRUSH CreateSolidBrush(COLORREF color) {
    return As<HBRUSH>(NewObject({BrushObject, false, {}, {BrushSolid, color}, {}, {}}));
}

// The unnamed parameters (width, orientation, strike-out, precisions, quality, pitch) have no
// effect here. Italic and underline become 0 or 1 whatever non-zero value is passed, and a null
// face becomes an empty name.
HFONT CreateFontA(int height, int, int escapement, int, int weight, DWORD italic, DWORD underline, DWORD,
                  DWORD charSet, DWORD, DWORD, DWORD, DWORD, const char* face) {
    FontDesc font{height,           escapement,     weight,           LONG(charSet),
                  face ? face : "", italic ? 1 : 0, underline ? 1 : 0};
    return As<HFONT>(NewObject({FontObject, false, {}, {}, font, {}}));
}

HGDIOBJ GetStockObject(int index) {
    return Stock(index);
}

// Records the object's description rather than its handle, so a recording can be played after the
// object is deleted. The handle is kept in the state beside it, to be returned as the previous one
// by the next selection of that kind. A dead device or object gives null and records nothing.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    HDC__* d = Device(dc);
    HGDIOBJ__* o = Object(object);
    if (!d || !o) return nullptr;
    GdiState& s = d->machine.state;
    HGDIOBJ previous = nullptr;
    if (o->kind == PenObject) {
        Record(d, SelectCall(o->pen));
        previous = std::exchange(s.penHandle, o);
    } else if (o->kind == BrushObject) {
        Record(d, SelectCall(o->brush));
        previous = std::exchange(s.brushHandle, o);
    } else if (o->kind == FontObject) {
        Record(d, SelectCall(o->font));
        previous = std::exchange(s.fontHandle, o);
    } else {
        // Selecting a region sets the clip, as SelectClipRgn does; GDI answers the region kind.
        SelectClipRgn(dc, As<HRGN>(o));
        // This is the number 2 in the type of a handle, not an object: it must not be selected
        // back or deleted. It is returned for an empty region as well.
        return reinterpret_cast<HGDIOBJ>(std::intptr_t(SIMPLEREGION));
    }
    return previous;
}

BOOL DeleteObject(HGDIOBJ object) {
    HGDIOBJ__* o = Object(object);
    if (!o) return FALSE;
    // Success without freeing, so code that deletes whatever it selected may pass a stock object.
    if (o->stock) return TRUE;
    Objects().erase(o);
    delete o;
    return TRUE;
}

// Corners may come in either order: (10, 20, 0, 5) is stored as left 0, top 5, right 10, bottom
// 20. The emptiness tests on regions rely on this order.
HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    HGDIOBJ__ region{0, false, {}, {}, {}, {std::min(left, right), std::min(top, bottom), std::max(left, right),
                                           std::max(top, bottom)}};
    return As<HRGN>(NewObject(region));
}

int GetClipRgn(HDC dc, HRGN region) {
    HDC__* d = Device(dc);
    HGDIOBJ__* r = Object(reinterpret_cast<HGDIOBJ>(region));
    // Failure is -1 because 0 already means that the device has no clip. In that case the region
    // is left as it was.
    if (!d || !r || r->kind != 0) return -1;
    if (!d->machine.state.clip) return 0;
    r->region = *d->machine.state.clip;
    return 1;
}

int SelectClipRgn(HDC dc, HRGN region) {
    HDC__* d = Device(dc);
    if (!d) return RGN_ERROR;
    if (!region) {
        // The first argument says whether a rectangle follows: a lone 0 removes the clip, while 1
        // is followed by left, top, right and bottom.
        Record(d, {"SelectClipRgn", {0}, {}});
        return SIMPLEREGION;
    }
    HGDIOBJ__* r = Object(reinterpret_cast<HGDIOBJ>(region));
    if (!r || r->kind != 0) return RGN_ERROR;
    // The rectangle is copied into the call, so the region may be changed or deleted afterwards.
    // An empty one is recorded too and clips everything, which the result NULLREGION tells.
    const RECT& c = r->region;
    Record(d, {"SelectClipRgn", {1, c.left, c.top, c.right, c.bottom}, {}});
    return c.right > c.left && c.bottom > c.top ? SIMPLEREGION : NULLREGION;
}

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
    HDC__* d = Device(dc);
    if (!d) return RGN_ERROR;
    Record(d, {"IntersectClipRect", {left, top, right, bottom}, {}});
    // The clip is read without a test, so applying IntersectClipRect must leave one set even on a
    // device that had none before.
    const RECT& c = *d->machine.state.clip;
    return c.right > c.left && c.bottom > c.top ? SIMPLEREGION : NULLREGION;
}

int GetClipBox(HDC dc, RECT* box) {
    HDC__* d = Device(dc);
    if (!d || !box) return RGN_ERROR;
    const GdiState& s = d->machine.state;
    // Without a clip the box is the whole surface. The rectangle is in device units, so its
    // corners are mapped back to logical units for the caller, while the result is judged on the
    // device rectangle, where a mapping with a flipped axis cannot make it look empty.
    const RECT c = s.clip ? *s.clip : RECT{0, 0, d->width, d->height};
    *box = {RoundHalfAway(s.FromDeviceX(c.left)), RoundHalfAway(s.FromDeviceY(c.top)),
            RoundHalfAway(s.FromDeviceX(c.right)), RoundHalfAway(s.FromDeviceY(c.bottom))};
    return c.right > c.left && c.bottom > c.top ? SIMPLEREGION : NULLREGION;
}

int SaveDC(HDC dc) {
    HDC__* d = Device(dc);
    if (!d) return 0;
    Record(d, {"SaveDC", {}, {}});
    // Read after the call is applied, so it is the level just saved, the number to give RestoreDC
    // to return to this state.
    return d->machine.SaveLevel();
}

BOOL RestoreDC(HDC dc, int level) {
    HDC__* d = Device(dc);
    return d && Record(d, {"RestoreDC", {level}, {}});
}

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous) {
    HDC__* d = Device(dc);
    if (!d) return FALSE;
    // Must be read before recording, because applying the call moves the position.
    if (previous) *previous = d->machine.state.position;
    return Record(d, {"MoveToEx", {x, y}, {}});
}

BOOL LineTo(HDC dc, int x, int y) {
    HDC__* d = Device(dc);
    return d && Record(d, {"LineTo", {x, y}, {}});
}

BOOL Polyline(HDC dc, const POINT* points, int count) {
    HDC__* d = Device(dc);
    // A line needs two points; a shorter list fails and leaves no call behind.
    if (!d || !points || count < 2) return FALSE;
    GdiCall call{"Polyline", {}, {}};
    // Points are flattened into x, y pairs: (1, 2) and (3, 4) become the arguments 1, 2, 3, 4.
    for (int i = 0; i < count; ++i) call.args.insert(call.args.end(), {points[i].x, points[i].y});
    return Record(d, std::move(call));
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
    HDC__* d = Device(dc);
    return d && Record(d, {"Rectangle", {left, top, right, bottom}, {}});
}

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) {
    HDC__* d = Device(dc);
    return d && Record(d, {"Ellipse", {left, top, right, bottom}, {}});
}

BOOL Arc(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) {
    HDC__* d = Device(dc);
    return d && Record(d, {"Arc", {left, top, right, bottom, xStart, yStart, xEnd, yEnd}, {}});
}

BOOL TextOutA(HDC dc, int x, int y, const char* text, int length) {
    HDC__* d = Device(dc);
    if (!d || !text || length < 0) return FALSE;
    // The text ends at the given length or at its first zero byte, whichever comes first, so a
    // length larger than the string does not read past its end.
    return Record(d, {"TextOutA", {x, y}, std::string(text, strnlen(text, size_t(length)))});
}

BOOL GetTextExtentPoint32A(HDC dc, const char* text, int length, SIZE* size) {
    HDC__* d = Device(dc);
    if (!d || !text || length < 0 || !size) return FALSE;
    *size = MeasureText(d->machine.state.font, std::string(text, strnlen(text, size_t(length))));
    return TRUE;
}

// Measures on the given device or on a screen device borrowed for the call. Selecting the font and
// selecting the old one back are both recorded on the given device, so measuring with a font adds
// two calls to its list. The borrowed device belongs to no window, and its calls vanish with it.
SIZE GetTextSize(const char* text, HFONT font, HDC dc) {
    HDC screen = dc ? nullptr : GetDC(nullptr);
    HDC on = dc ? dc : screen;
    HGDIOBJ old = font ? SelectObject(on, font) : nullptr;
    SIZE size;
    if (text) GetTextExtentPoint32A(on, text, int(std::strlen(text)), &size);
    // The old font goes back before the release, while the device still exists.
    if (font) SelectObject(on, old);
    if (screen) ReleaseDC(nullptr, screen);
    return size;
}

// Drops one byte at a time from the end until the measured width fits: if five characters measure
// 60 and four measure 48, a width of 50 draws four. When not even one fits, an empty text is still
// recorded.
BOOL OutTextFixedLen(HDC dc, int x, int y, const char* text, int width) {
    if (!Device(dc) || !text) return FALSE;
    int length = int(std::strlen(text));
    SIZE size{};
    while (length > 0 && GetTextExtentPoint32A(dc, text, length, &size) && size.cx > width) --length;
    return TextOutA(dc, x, y, text, length);
}

int GetSystemMetrics(int index) {
    return index == SM_CXBORDER ? 1 : index == SM_CYDLGFRAME ? 3 : 0;
}

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
    HDC__* d = Device(dc);
    return d && Record(d, {"PatBlt", {x, y, width, height, LONG(rop)}, {}});
}

COLORREF GetSysColor(int index) {
    switch (index) {
    case COLOR_WINDOW:
    case COLOR_HIGHLIGHTTEXT:
        return RGB(255, 255, 255);
    case COLOR_HIGHLIGHT:
        return RGB(0, 0, 128);
    case COLOR_BTNFACE:
        return RGB(192, 192, 192);
    default:
        return RGB(0, 0, 0);
    }
}

namespace {

// Runs the drawing with the brush selected, then selects the device's own brush again (GDI's
// white one when it had none).
template <class Draw> void WithBrush(HDC dc, HGDIOBJ brush, Draw draw) {
    const HGDIOBJ previous = SelectObject(dc, brush);
    draw();
    SelectObject(dc, previous ? previous : GetStockObject(WHITE_BRUSH));
}

} // namespace

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    // The brush is checked first: selecting an invalid one would fail and leave the device's own
    // brush to paint the rectangle.
    if (!Device(dc) || !rect || !Object(AsObject(brush))) return 0;
    WithBrush(dc, AsObject(brush), [&] {
        PatBlt(dc, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, PATCOPY);
    });
    return 1;
}

BOOL DrawFocusRect(HDC dc, const RECT* rect) {
    if (!Device(dc) || !rect) return FALSE;
    // The four edges are separate strips that must not overlap, since inverting a dot twice
    // restores it. The side strips therefore start one dot below the top and are h - 2 high: for
    // (0, 0, 10, 5) the top and bottom are 10 wide at y 0 and 4, and the sides run from y 1 for 3
    // dots.
    const LONG w = rect->right - rect->left, h = rect->bottom - rect->top;
    WithBrush(dc, GetStockObject(WHITE_BRUSH), [&] {
        PatBlt(dc, rect->left, rect->top, w, 1, PATINVERT);
        PatBlt(dc, rect->left, rect->bottom - 1, w, 1, PATINVERT);
        PatBlt(dc, rect->left, rect->top + 1, 1, h - 2, PATINVERT);
        PatBlt(dc, rect->right - 1, rect->top + 1, 1, h - 2, PATINVERT);
    });
    return TRUE;
}

// The handle is the address of the module's own resource. It is not entered among the live
// objects, so it does not count as a leak and is not for DeleteObject.
HBITMAP LoadBitmapA(HINSTANCE__* module, unsigned id) {
    return reinterpret_cast<HBITMAP>(const_cast<BitmapResource*>(module ? module->FindBitmap(id) : nullptr));
}

const BitmapResource* BitmapResourceOf(HBITMAP bitmap) {
    return reinterpret_cast<const BitmapResource*>(bitmap);
}

// Not recorded, unlike the selection of a pen or brush: the bitmap matters only as a source, and
// BitBlt copies its pixels into the target's recording.
HBITMAP SelectObject(HDC dc, HBITMAP bitmap) {
    HDC__* d = Device(dc);
    return d ? std::exchange(d->bitmap, bitmap) : nullptr;
}

BOOL BitBlt(HDC dc, int x, int y, int width, int height, HDC source, int sx, int sy, DWORD rop) {
    HDC__* d = Device(dc);
    HDC__* s = Device(source);
    // The source must be a live device with a bitmap selected; what was drawn on the source by
    // recorded calls is not copied.
    const BitmapResource* b = s ? BitmapResourceOf(s->bitmap) : nullptr;
    if (!d || !b || sx < 0 || sy < 0 || (rop != SRCCOPY && rop != SRCAND && rop != MERGEPAINT)) return FALSE;
    // Cuts the copy at the bitmap's right and bottom edges: with a bitmap 16 wide, sx 10 and width
    // 20, 6 columns remain. The pixel loop depends on this to stay inside the bitmap.
    width = std::min(width, b->width - sx);
    height = std::min(height, b->height - sy);
    // A start beyond the bitmap leaves nothing to copy, which counts as success and records
    // nothing.
    if (width <= 0 || height <= 0) return TRUE;
    // The size after cutting is stored, so a player knows that width * height pixels follow these
    // five arguments: a copy of 2 by 3 has 11 in all. The mask keeps the low 24 bits of each
    // pixel.
    GdiCall call{"BitBlt", {x, y, width, height, LONG(rop)}, {}};
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i)
            call.args.push_back(LONG(b->pixels[size_t((sy + j) * b->width + sx + i)] & 0xFFFFFF));
    return Record(d, std::move(call));
}

int SetROP2(HDC dc, int mode) {
    HDC__* d = Device(dc);
    // Valid modes run from 1 to 16, which leaves 0 free as the failure result.
    if (!d || mode < 1 || mode > 16) return 0;
    const int previous = d->machine.state.rop2;
    Record(d, {"SetROP2", {mode}, {}});
    return previous;
}

int SetBkMode(HDC dc, int mode) {
    HDC__* d = Device(dc);
    if (!d || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    const int previous = d->machine.state.bkMode;
    Record(d, {"SetBkMode", {mode}, {}});
    return previous;
}

COLORREF SetTextColor(HDC dc, COLORREF color) {
    HDC__* d = Device(dc);
    // All bits set cannot be a colour made by RGB, so callers can tell failure from black, which
    // is 0.
    if (!d) return 0xFFFFFFFF;
    const COLORREF previous = d->machine.state.textColor;
    Record(d, {"SetTextColor", {LONG(color)}, {}});
    return previous;
}

int GetDeviceCaps(HDC dc, int index) {
    HDC__* d = Device(dc);
    if (!d) return 0;
    switch (index) {
    case TECHNOLOGY: return int(d->kind);
    case LOGPIXELSX: return d->dpiX;
    case LOGPIXELSY: return d->dpiY;
    case HORZRES: return d->width;
    case VERTRES: return d->height;
    case RASTERCAPS: return d->rasterCaps;
    // Millimetres from dots, rounded to the nearest: 1024 dots at 96 per inch are 270.93 mm, so
    // 271. The division needs a resolution above zero, which CreateRecordingDC demands.
    case HORZSIZE: return int(d->width * 25.4 / d->dpiX + 0.5);
    case VERTSIZE: return int(d->height * 25.4 / d->dpiY + 0.5);
    default: return 0;
    }
}

int SetMapMode(HDC dc, int mode) {
    HDC__* d = Device(dc);
    // Other mapping modes fail with 0 and leave the current mode in place.
    if (!d || (mode != MM_TEXT && mode != MM_ISOTROPIC && mode != MM_ANISOTROPIC)) return 0;
    const int previous = d->machine.state.mapMode;
    Record(d, {"SetMapMode", {mode}, {}});
    return previous;
}

namespace {

// Shared by the two origin setters. The name selects what is recorded and applied, the member what
// is reported as previous, so both must stand for the same origin.
BOOL SetPoint(HDC dc, const char* name, POINT GdiState::*member, int x, int y, POINT* previous) {
    HDC__* d = Device(dc);
    if (!d) return FALSE;
    if (previous) *previous = d->machine.state.*member;
    return Record(d, {name, {x, y}, {}});
}

// The same scheme for the two extents, with the old value read before the call replaces it.
BOOL SetExtent(HDC dc, const char* name, SIZE GdiState::*member, int cx, int cy, SIZE* previous) {
    HDC__* d = Device(dc);
    if (!d) return FALSE;
    if (previous) *previous = d->machine.state.*member;
    return Record(d, {name, {cx, cy}, {}});
}

} // namespace

BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* previous) {
    return SetPoint(dc, "SetWindowOrgEx", &GdiState::windowOrg, x, y, previous);
}
BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* previous) {
    return SetPoint(dc, "SetViewportOrgEx", &GdiState::viewportOrg, x, y, previous);
}
BOOL SetWindowExtEx(HDC dc, int cx, int cy, SIZE* previous) {
    return SetExtent(dc, "SetWindowExtEx", &GdiState::windowExt, cx, cy, previous);
}
BOOL SetViewportExtEx(HDC dc, int cx, int cy, SIZE* previous) {
    return SetExtent(dc, "SetViewportExtEx", &GdiState::viewportExt, cx, cy, previous);
}

BOOL ScaleViewportExtEx(HDC dc, int xNum, int xDenom, int yNum, int yDenom, SIZE* previous) {
    HDC__* d = Device(dc);
    if (!d) return FALSE;
    if (previous) *previous = d->machine.state.viewportExt;
    // The factors are recorded as passed; the new extent is worked out when the call is applied,
    // here and again in playback.
    return Record(d, {"ScaleViewportExtEx", {xNum, xDenom, yNum, yDenom}, {}});
}

BOOL DPtoLP(HDC dc, POINT* points, int count) {
    HDC__* d = Device(dc);
    if (!d || !points) return FALSE;
    const GdiState& s = d->machine.state;
    for (int i = 0; i < count; ++i)
        points[i] = {RoundHalfAway(s.FromDeviceX(points[i].x)), RoundHalfAway(s.FromDeviceY(points[i].y))};
    return TRUE;
}

BOOL LPtoDP(HDC dc, POINT* points, int count) {
    HDC__* d = Device(dc);
    if (!d || !points) return FALSE;
    const GdiState& s = d->machine.state;
    for (int i = 0; i < count; ++i)
        points[i] = {RoundHalfAway(s.ToDeviceX(points[i].x)), RoundHalfAway(s.ToDeviceY(points[i].y))};
    return TRUE;
}

// The new device copies kind and resolution but not the size, which is 1 by 1. A metafile's
// companion becomes a display device, because a metafile device would be accepted by the metafile
// closing functions.
HDC CreateCompatibleDC(HDC dc) {
    HDC__* d = Device(dc);
    return d ? NewDevice(d->kind == DeviceKind::Metafile ? DeviceKind::Display : d->kind, d->dpiX, d->dpiY, 1, 1)
             : NewDevice(DeviceKind::Display, ScreenDpi, ScreenDpi, 1, 1);
}

// The recording goes with the device. For a window's device this also skips the window's picture,
// so drawing that should be kept must end with ReleaseDC.
BOOL DeleteDC(HDC dc) {
    HDC__* d = Device(dc);
    if (!d) return FALSE;
    Devices().erase(d);
    delete d;
    return TRUE;
}

// Each call makes a fresh device with default state and its own empty recording; nothing carries
// over from an earlier device of the same window. Its size is fixed now, and a later
// SetWindowSurfaceSize affects only devices made after it.
HDC GetDC(HWND window) {
    const auto found = WindowSizes().find(window);
    const SIZE size = found != WindowSizes().end() ? found->second : SIZE{1024, 768};
    HDC__* d = NewDevice(DeviceKind::Display, ScreenDpi, ScreenDpi, size.cx, size.cy);
    d->window = window;
    return d;
}

HDC GetWindowDC(HWND window) {
    return GetDC(window);
}

// The window argument is not used: the device remembers its window from GetDC.
int ReleaseDC(HWND, HDC dc) {
    // A window's surface keeps what was drawn on it; each device of it starts from the default
    // state, which the saved level around its calls gives back.
    if (HDC__* d = Device(dc); d && d->window && !d->calls.empty()) {
        std::vector<velmar::win::GdiCall>& picture = WindowPictures()[d->window];
        picture.push_back({"SaveDC", {}, {}});
        picture.insert(picture.end(), d->calls.begin(), d->calls.end());
        // Restoring level 1 returns to the save placed before this block, also when the device's
        // own calls left further saves open.
        picture.push_back({"RestoreDC", {1}, {}});
    }
    return DeleteDC(dc);
}

namespace {

// A metafile device: logical units are the reference device's dots; the frame (0.01 mm) gives
// the page, or the reference device's page without one.
HDC__* NewMetafileDevice(HDC reference, const char* file, const RECT* frame, bool enhanced) {
    HDC__* ref = Device(reference);
    const int dpiX = ref ? ref->dpiX : ScreenDpi, dpiY = ref ? ref->dpiY : ScreenDpi;
    int width = ref ? ref->width : 1024, height = ref ? ref->height : 768;
    if (frame) {
        // The frame is in 0.01 mm and an inch has 2540 of these: a width of 21000 at 96 dots per
        // inch is 793.7, rounded to 794.
        width = int((frame->right - frame->left) * dpiX / 2540.0 + 0.5);
        height = int((frame->bottom - frame->top) * dpiY / 2540.0 + 0.5);
    }
    HDC__* d = NewDevice(DeviceKind::Metafile, dpiX, dpiY, std::max(width, 1), std::max(height, 1));
    d->metafilePath = file ? file : "";
    d->enhanced = enhanced;
    // Without a frame the writer is told to take the frame from the drawing; width and height then
    // come from the reference device or the screen default.
    d->frameFromDrawing = !frame;
    return d;
}

// Writes the metafile of a device being closed; the handle returned stands for the written file.
template <class Handle> Handle CloseMetafile(HDC dc, bool enhanced) {
    HDC__* d = Device(dc);
    // A device of the wrong sort, or of the other metafile format, is refused and stays alive for
    // its proper closing function.
    if (!d || d->kind != DeviceKind::Metafile || d->enhanced != enhanced) return nullptr;
    const Page page{d->dpiX, d->dpiY, d->width, d->height, d->frameFromDrawing};
    // No path means there is nothing to write and counts as success. The recording must be written
    // before DeleteDC, which frees the calls and the path; the device is deleted even when writing
    // fails.
    const bool written = d->metafilePath.empty() ||
                         (enhanced ? WriteEmf(d->calls, page, d->metafilePath) : WriteWmf(d->calls, page, d->metafilePath));
    DeleteDC(dc);
    // The handle carries no picture data. It is a plain kind 0 object that stays in
    // LiveObjectCount until the matching delete function is called.
    return written ? reinterpret_cast<Handle>(NewObject({0, false, {}, {}, {}, {}})) : nullptr;
}

} // namespace

HDC CreateEnhMetaFileA(HDC reference, const char* file, const RECT* frame, const char*) {
    return NewMetafileDevice(reference, file, frame, true);
}
HENHMETAFILE CloseEnhMetaFile(HDC dc) {
    return CloseMetafile<HENHMETAFILE>(dc, true);
}
BOOL DeleteEnhMetaFile(HENHMETAFILE metafile) {
    return DeleteObject(reinterpret_cast<HGDIOBJ>(metafile));
}
HDC CreateMetaFileA(const char* file) {
    return NewMetafileDevice(nullptr, file, nullptr, false);
}
HMETAFILE CloseMetaFile(HDC dc) {
    return CloseMetafile<HMETAFILE>(dc, false);
}
BOOL DeleteMetaFile(HMETAFILE metafile) {
    return DeleteObject(reinterpret_cast<HGDIOBJ>(metafile));
}

namespace velmar::win {

std::string GdiCall::ToString() const {
    std::string s = name + "(";
    for (size_t i = 0; i < args.size(); ++i) s += (i ? ", " : "") + std::to_string(args[i]);
    // TextOutA shows its quotes even for an empty text, as in TextOutA(1, 2, ""), while other
    // calls show a text only when they have one.
    if (!text.empty() || name == "TextOutA") s += (args.empty() ? "\"" : ", \"") + text + "\"";
    return s + ")";
}

HDC CreateRecordingDC(DeviceKind kind, int dpiX, int dpiY, int width, int height) {
    if (dpiX <= 0 || dpiY <= 0 || width <= 0 || height <= 0) return nullptr;
    return NewDevice(kind, dpiX, dpiY, width, height);
}

bool IsLiveDevice(HDC dc) {
    return Device(dc) != nullptr;
}

// The reference leads into the device itself: it sees later calls and ends with the device. A dead
// handle gives a shared empty list.
const std::vector<GdiCall>& RecordedCalls(HDC dc) {
    static const std::vector<GdiCall> none;
    HDC__* d = Device(dc);
    return d ? d->calls : none;
}

std::vector<std::string> RecordedCalls(HDC dc, const std::string& name) {
    std::vector<std::string> out;
    for (const GdiCall& c : RecordedCalls(dc))
        if (c.name == name) out.push_back(c.ToString());
    return out;
}

void ClearRecordedCalls(HDC dc) {
    // Only the list is emptied. The mapping and the selected objects stay in force, though the
    // calls that set them are no longer in the recording.
    if (HDC__* d = Device(dc)) d->calls.clear();
}

bool WriteRecording(HDC dc, const std::string& path) {
    HDC__* d = Device(dc);
    if (!d) return false;
    const Page page{d->dpiX, d->dpiY, d->width, d->height};
    // The last four characters are compared exactly, so ".PNG" is reported as unknown, as is a
    // path shorter than four.
    const std::string ext = path.size() >= 4 ? path.substr(path.size() - 4) : "";
    if (ext == ".png") return WriteCairo(d->calls, page, path, false);
    if (ext == ".pdf") return WriteCairo(d->calls, page, path, true);
    if (ext == ".emf") return WriteEmf(d->calls, page, path);
    if (ext == ".wmf") return WriteWmf(d->calls, page, path);
    std::fprintf(stderr, "%s: unknown picture format (use .png, .pdf, .emf or .wmf)\n", path.c_str());
    return false;
}

// One dead handle stops everything before a file is written. The page list points at the devices'
// own calls, so the devices must live until WritePdf returns.
bool WriteRecordingPages(const std::vector<HDC>& pages, const std::string& path) {
    std::vector<PdfPage> played;
    for (HDC dc : pages) {
        HDC__* d = Device(dc);
        if (!d) return false;
        played.push_back({&d->calls, Page{d->dpiX, d->dpiY, d->width, d->height}});
    }
    return WritePdf(played, path);
}

void SetWindowSurfaceSize(HWND window, int width, int height) {
    WindowSizes()[window] = {width, height};
}

const std::vector<GdiCall>& WindowPicture(HWND window) {
    static const std::vector<GdiCall> none;
    const auto found = WindowPictures().find(window);
    return found == WindowPictures().end() ? none : found->second;
}

bool WriteWindowPicture(HWND window, const std::string& path) {
    const auto size = WindowSizes().find(window);
    // A size must have been told first. A window that has one but no drawing is still written,
    // from an empty list of calls.
    if (size == WindowSizes().end()) return false;
    return WriteCairo(WindowPicture(window),
                      Page{ScreenDpi, ScreenDpi, int(size->second.cx), int(size->second.cy)}, path, false);
}

// Release the window's devices before this call: a later ReleaseDC would start a new picture under
// the old handle.
void ForgetWindowSurface(HWND window) {
    WindowSizes().erase(window);
    WindowPictures().erase(window);
}

int LiveDeviceCount() {
    return int(Devices().size());
}

int LiveObjectCount() {
    return int(Objects().size());
}

// Handles still held from before become invalid, apart from stock ones, which are outside the set.
void ResetGdi() {
    for (HDC__* d : Devices()) delete d;
    Devices().clear();
    for (HGDIOBJ__* o : Objects()) delete o;
    Objects().clear();
    WindowSizes().clear();
    WindowPictures().clear();
}

} // namespace velmar::win
