#pragma once

// The GDI subset the window modules draw with. A device context records every call with its
// arguments (logical units, as passed) and keeps the state GDI keeps: mapping, clip rectangle,
// selected pen, brush and font, text colour, background mode and the save stack. A recording
// is played back to real files: PNG and PDF through cairo, EMF and WMF through our own writers.
#include "hostapi/win/WinTypes.h"

#include <string>
#include <vector>

// GetDeviceCaps indexes and technologies.
constexpr int TECHNOLOGY = 2;
constexpr int HORZSIZE = 4;
constexpr int VERTSIZE = 6;
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr int RASTERCAPS = 38;
constexpr int RC_BANDING = 0x0002;
constexpr int DT_PLOTTER = 0;
constexpr int DT_RASDISPLAY = 1;
constexpr int DT_RASPRINTER = 2;
constexpr int DT_METAFILE = 5;

// Pens, stock objects, raster operations, background and mapping modes.
constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_NULL = 5;
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int SYSTEM_FONT = 13;
constexpr DWORD PATCOPY = 0x00F00021;
constexpr DWORD WHITENESS = 0x00FF0062;
constexpr DWORD PATINVERT = 0x005A0049;
constexpr int R2_XORPEN = 7;
constexpr int R2_COPYPEN = 13;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;
constexpr int MM_TEXT = 1;
constexpr int MM_ISOTROPIC = 7;
constexpr int MM_ANISOTROPIC = 8;
constexpr int RGN_ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int RUSSIAN_CHARSET = 204;
constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;

HPEN CreatePen(int style, int width, COLORREF color);
HBRUSH CreateSolidBrush(COLORREF color);
// Height in logical units (negative: character height), escapement in tenths of a degree.
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, const char* face);
HGDIOBJ GetStockObject(int index);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// Stock objects are never deleted; an unknown handle gives FALSE.
BOOL DeleteObject(HGDIOBJ object);
// Every object handle passes where an object is asked, as in GDI.
template <class Handle> HGDIOBJ AsObject(Handle h) {
    return reinterpret_cast<HGDIOBJ>(h);
}
inline HGDIOBJ SelectObject(HDC dc, HPEN pen) { return SelectObject(dc, AsObject(pen)); }
inline HGDIOBJ SelectObject(HDC dc, HBRUSH brush) { return SelectObject(dc, AsObject(brush)); }
inline HGDIOBJ SelectObject(HDC dc, HFONT font) { return SelectObject(dc, AsObject(font)); }
inline BOOL DeleteObject(HPEN pen) { return DeleteObject(AsObject(pen)); }
inline BOOL DeleteObject(HBRUSH brush) { return DeleteObject(AsObject(brush)); }
inline BOOL DeleteObject(HFONT font) { return DeleteObject(AsObject(font)); }
inline BOOL DeleteObject(HRGN region) { return DeleteObject(AsObject(region)); }

HRGN CreateRectRgn(int left, int top, int right, int bottom);
// 1 with the clip rectangle (device units) copied into region, 0 when the device has no clip.
int GetClipRgn(HDC dc, HRGN region);
// A null region removes the clip. Result: region kind, or RGN_ERROR.
int SelectClipRgn(HDC dc, HRGN region);
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int GetClipBox(HDC dc, RECT* box);

int SaveDC(HDC dc);
// level > 0: that saved level; level < 0: relative to the top (-1 = the last save).
BOOL RestoreDC(HDC dc, int level);

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
BOOL LineTo(HDC dc, int x, int y);
BOOL Polyline(HDC dc, const POINT* points, int count);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
// Counter-clockwise on the device from the start radial to the end radial.
BOOL Arc(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
// Text in code page 1251, its reference point the top left of the first character.
BOOL TextOutA(HDC dc, int x, int y, const char* text, int length);
// The logical size of a line of text in the device's font.
BOOL GetTextExtentPoint32A(HDC dc, const char* text, int length, SIZE* size);
// The host's measure of a text in a font (null: the device's), on a device (null: the screen).
SIZE GetTextSize(const char* text, HFONT font, HDC dc);
// The host's text in a box of that width: the longest head of the text that fits, at (x, y).
BOOL OutTextFixedLen(HDC dc, int x, int y, const char* text, int width);

// The classic scheme's colours of windows, selections and buttons.
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_BTNTEXT = 18;
// The colour of that index; black for others.
COLORREF GetSysColor(int index);
// Fills with the brush, the device's own brush staying selected.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
// The focus rectangle: its one-dot edges inverted (solid here, where GDI dots them), so that
// drawing it again takes it away.
BOOL DrawFocusRect(HDC dc, const RECT* rect);

// Raster operations of a bitmap onto a picture: a copy; the picture's dark parts and the
// bitmap's kept; the picture's light parts and the bitmap's dark ones made light.
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD SRCAND = 0x008800C6;
constexpr DWORD MERGEPAINT = 0x00BB0226;
// The module's bitmap of that number, null when it has none; the module keeps it, nothing is freed.
struct HINSTANCE__;
struct BitmapResource;
HBITMAP LoadBitmapA(HINSTANCE__* module, unsigned id);
// The picture behind a loaded bitmap, or null.
const BitmapResource* BitmapResourceOf(HBITMAP bitmap);
// Selects the bitmap that a memory device holds, the source of BitBlt; the previous one.
HBITMAP SelectObject(HDC dc, HBITMAP bitmap);
// Copies the part of the source device's bitmap from (sx, sy) onto the device at (x, y) by the
// raster operation (SRCCOPY, SRCAND or MERGEPAINT), cut to the bitmap. Recorded with the
// pixels copied (0xRRGGBB, row by row) after the place, size and operation.
BOOL BitBlt(HDC dc, int x, int y, int width, int height, HDC source, int sx, int sy, DWORD rop);

constexpr int SM_CXBORDER = 5;
constexpr int SM_CYDLGFRAME = 8;
// The window system's metrics: SM_CXBORDER 1 dot, SM_CYDLGFRAME 3 dots; others 0.
int GetSystemMetrics(int index);
// A negative width or height extends the rectangle to the left or upwards.
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
// The mix of pen and picture; the previous one, 0 on failure.
int SetROP2(HDC dc, int mode);

int SetBkMode(HDC dc, int mode);
COLORREF SetTextColor(HDC dc, COLORREF color);
int GetDeviceCaps(HDC dc, int index);

int SetMapMode(HDC dc, int mode);
BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* previous);
BOOL SetWindowExtEx(HDC dc, int cx, int cy, SIZE* previous);
BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* previous);
BOOL SetViewportExtEx(HDC dc, int cx, int cy, SIZE* previous);
BOOL ScaleViewportExtEx(HDC dc, int xNum, int xDenom, int yNum, int yDenom, SIZE* previous);
BOOL DPtoLP(HDC dc, POINT* points, int count);
BOOL LPtoDP(HDC dc, POINT* points, int count);

// A memory device like the given one (the screen's without one).
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
// The device of a window: a screen device of the window's size (see SetWindowSurfaceSize).
HDC GetDC(HWND window);
HDC GetWindowDC(HWND window);
int ReleaseDC(HWND window, HDC dc);

// Metafile devices: the file is written when the device is closed. frame is in 0.01 mm.
HDC CreateEnhMetaFileA(HDC reference, const char* file, const RECT* frame, const char* description);
HENHMETAFILE CloseEnhMetaFile(HDC dc);
BOOL DeleteEnhMetaFile(HENHMETAFILE metafile);
HDC CreateMetaFileA(const char* file);
HMETAFILE CloseMetaFile(HDC dc);
BOOL DeleteMetaFile(HMETAFILE metafile);

namespace velmar::win {

// One recorded call: its name and integer arguments as passed (logical units) and, for text
// calls and fonts, its text. Objects are recorded by their description, not by handle.
struct GdiCall {
    std::string name;
    std::vector<LONG> args;
    std::string text;

    // "Name(a, b, c)" or "Name(a, b, "text")": the form tests compare.
    std::string ToString() const;
};

enum class DeviceKind { Plotter = DT_PLOTTER, Display = DT_RASDISPLAY, Printer = DT_RASPRINTER, Metafile = DT_METAFILE };

// A recording device of the given kind, resolution (dots per inch) and page size (dots).
HDC CreateRecordingDC(DeviceKind kind, int dpiX, int dpiY, int width, int height);

// Whether the handle names a device that exists.
bool IsLiveDevice(HDC dc);

// The calls recorded on a device since it was made or last cleared, oldest first.
const std::vector<GdiCall>& RecordedCalls(HDC dc);
// The calls of one name, as their ToString forms.
std::vector<std::string> RecordedCalls(HDC dc, const std::string& name);
void ClearRecordedCalls(HDC dc);

// The longest side of a PNG picture in dots: the graphics library makes no larger image.
constexpr int MaxPictureDots = 32767;

// Plays a device's recording into a file chosen by extension: .png, .pdf, .emf or .wmf. The page
// is the device's size at its resolution. False (and a line on standard error) on failure.
bool WriteRecording(HDC dc, const std::string& path);
// Plays several devices' recordings as the pages of one PDF, in order.
bool WriteRecordingPages(const std::vector<HDC>& pages, const std::string& path);

// The size a window's device reports until its owner tells another one.
void SetWindowSurfaceSize(HWND window, int width, int height);
// What the window's devices have drawn on it, in order, each device's calls from the default
// state (between a save and the restore of that level); kept until the window goes.
const std::vector<GdiCall>& WindowPicture(HWND window);
// Plays the window's picture at the window's size into a PNG; false for a window without one.
bool WriteWindowPicture(HWND window, const std::string& path);
// Forgets the size and picture of a window whose handle goes.
void ForgetWindowSurface(HWND window);

// The number of live devices and of live non-stock objects, so tests can find leaks.
int LiveDeviceCount();
int LiveObjectCount();
// Deletes every device and object made since the start or the last reset (test fixtures).
void ResetGdi();

} // namespace velmar::win
