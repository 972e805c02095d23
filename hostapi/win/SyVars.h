#pragma once

// The host's drawing variables: one set, process-wide, describing the device being drawn on
// (its kind of output, colour mode, dot size) and the switches of sheet elements. A drawing
// installs its own set with SetVars and gives it back with ReleaseVars, always in pairs.
#include "hostapi/win/WinTypes.h"

#include <functional>

class SyVars {
public:
    static int mode;            // 0 screen, 1 screen painting, 2 printing
    static int colorType;       // OutColorType of the output
    static bool onlyThinLine;
    static double XDiskrete;    // size of one device dot in mm
    static double YDiskrete;
    static double InverseXDiskrete;
    static double InverseYDiskrete;
    static double DRAW_SAG;     // curve sag allowed when curves become lines, in mm
    static HDC outIC;           // information context of the output
    static int maxClipInt;      // device coordinates clipped to these
    static int minClipInt;
    static bool printPreview;   // the host is in print preview

    // Saves every variable, then calls set with the state; ReleaseVars calls release with the
    // state of the last SetVars, then restores what that SetVars saved. Pairs nest.
    static void SetVars(void (*set)(void*), void* state);
    static void ReleaseVars(void (*release)(void*));
    static int Depth();
    // Sets the dot size from a resolution in dots per inch.
    static void SetResolution(double dpiX, double dpiY);
    // The screen's variables at start.
    static void Reset();
};

// Screen variables of the host (the screen's resolution, mode 0).
void SetScreenVars(HDC dc);

// The information context of the current printer that the host measures against while a print
// preview is open; null when there is none. The caller keeps the context.
void SetPrinterIC(HDC ic);
HDC GetPrinterIC();

// The host's cache of drawing devices: the current drawing device and the devices it knows.
HDC CacheCurrentDC();
void SwitchDrawTo(HDC dc);
bool IsDCInCache(HDC dc);
void DetachCacheItem(HDC dc);

// The host's pen cache: the standard pens a device in the device cache was given are kept with
// it and given again by number, as made (width and colour of the drawing variables then), until
// the device leaves the cache. Printing turns the cache off, so that every pen is made for the
// variables it is drawn under; turning it off frees the kept pens.
void DisablePenCache();
void EnablePenCache();
bool PenCacheEnabled();
// The kept pen of that number for the device, or null; Keep hands a pen to the cache (false when
// the cache is off or the device is not in the device cache: the caller keeps it).
HPEN CachedPen(HDC dc, int n);
bool KeepPen(HDC dc, int n, HPEN pen);

// Colour and pen requests of the drawing: a strict colour overrides every object's own
// (0xff000000 = none), a hidden pen draws nothing.
constexpr COLORREF NoStrictColor = 0xff000000;
void WantStrictColor(COLORREF color);
COLORREF CacheStrictColor();
void WantHidePen(int hide, int);
bool PenHidden();

// Texts drawn as their frames only, and the frame, inner frame and stamp of drawing sheets.
void SetFlagTextOnlyAsRectangle(bool on);
void SetFlagDisableTextAsRectangle(bool on);
bool TextOnlyAsRectangle();
void SetEnableDrawOutsideFrame(bool on);
void SetEnableDrawInsideFrame(bool on);
void SetEnableDrawStamp(bool on);
bool EnableDrawOutsideFrame();
bool EnableDrawInsideFrame();
bool EnableDrawStamp();

// The host's ten standard pens and their mode: on paper a pen has its width in mm (times the
// width factor, unless only thin lines are drawn); on screen every line is one dot.
class ObjsOpt {
public:
    static constexpr int PenCount = 10;
    struct Pen {
        double width; // mm
        COLORREF color;
        int style;    // GDI pen style
    };

    static ObjsOpt opt;

    Pen pens[PenCount];
    bool paperPen = false;
    float widthFactor = 1.0f;
    bool thinOnly = false;
    // How far paper sheets are shifted down from the grid of the layout, in mm.
    float sheetOffset = 0.0f;

    ObjsOpt();
    void SetPaperPenMode(float factor, bool, bool thin);
    void SetScreenPenMode();
    // Pen n (1-10; others give pen 1) and its width in device dots of the current variables.
    const Pen& GetPen(int n) const;
    int DeviceWidth(int n) const;
    // The same for a pen of one's own (a user's curve style).
    int DeviceWidth(const Pen& pen) const;
    // The widest of the standard pens in device dots.
    int MaxDeviceWidth() const;
    void Reset() { *this = ObjsOpt(); }
};

// Resets every drawing variable, the device cache, the requests and the pens (test fixtures).
void ResetDrawingGlobals();
