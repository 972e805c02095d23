/*
 * Holds the process-wide drawing state: the resolution variables, the devices being drawn to with
 * their pens, the drawing switches and the pen table. SetVars and ReleaseVars work as a stack, so
 * a temporary target can change the variables and have them put back. Pens are kept per device and
 * live until that device is detached, the cache is disabled or everything is reset. ObjsOpt turns
 * pen widths into dots using the resolution currently set in SyVars, so the resolution has to be
 * set before widths are asked for.
 */
#include "hostapi/win/SyVars.h"

#include "hostapi/win/Gdi.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

namespace {

constexpr double ScreenDpi = 96.0;

struct Snapshot {
    int mode, colorType;
    bool onlyThinLine;
    double xd, yd, ixd, iyd, sag;
    HDC outIC;
    int maxClip, minClip;
    bool printPreview;
    void* state; // what SetVars was given, handed to the release function
};

std::vector<Snapshot>& Saved() {
    static std::vector<Snapshot> saved;
    return saved;
}

Snapshot Take() {
    // Filled by position, so the order must follow the fields of Snapshot. The state pointer is
    // added by SetVars.
    return {SyVars::mode,  SyVars::colorType, SyVars::onlyThinLine, SyVars::XDiskrete, SyVars::YDiskrete,
            SyVars::InverseXDiskrete, SyVars::InverseYDiskrete, SyVars::DRAW_SAG, SyVars::outIC,
            SyVars::maxClipInt, SyVars::minClipInt, SyVars::printPreview, nullptr};
}

void Put(const Snapshot& s) {
    SyVars::mode = s.mode, SyVars::colorType = s.colorType, SyVars::onlyThinLine = s.onlyThinLine;
    SyVars::XDiskrete = s.xd, SyVars::YDiskrete = s.yd, SyVars::InverseXDiskrete = s.ixd;
    SyVars::InverseYDiskrete = s.iyd, SyVars::DRAW_SAG = s.sag, SyVars::outIC = s.outIC;
    SyVars::maxClipInt = s.maxClip, SyVars::minClipInt = s.minClip, SyVars::printPreview = s.printPreview;
}

struct Globals {
    HDC printerIC = nullptr;
    HDC current = nullptr;
    // Devices given to SwitchDrawTo and not yet detached; KeepPen accepts pens for these alone.
    std::set<HDC> cache;
    bool penCache = true;
    // Keyed by device and pen number. The cache owns these handles and deletes them in FreePens.
    std::map<std::pair<HDC, int>, HPEN> pens;
    COLORREF strictColor = NoStrictColor;
    bool penHidden = false;
    bool textAsRectangle = false, textAsRectangleDisabled = false;
    bool outsideFrame = true, insideFrame = true, stamp = true;
};

Globals& G() {
    static Globals g;
    return g;
}

} // namespace

void SetPrinterIC(HDC ic) {
    G().printerIC = ic;
}

HDC GetPrinterIC() {
    return G().printerIC;
}

// These starting values are repeated in Reset; change both together.
int SyVars::mode = 0;
int SyVars::colorType = 3;
bool SyVars::onlyThinLine = false;
double SyVars::XDiskrete = 25.4 / ScreenDpi;
double SyVars::YDiskrete = 25.4 / ScreenDpi;
double SyVars::InverseXDiskrete = ScreenDpi / 25.4;
double SyVars::InverseYDiskrete = ScreenDpi / 25.4;
double SyVars::DRAW_SAG = 25.4 / ScreenDpi / 2;
HDC SyVars::outIC = nullptr;
int SyVars::maxClipInt = 8191;
int SyVars::minClipInt = -8191;
bool SyVars::printPreview = false;

// Saves the variables before set changes them. Calls nest, and each needs its own ReleaseVars,
// last one first.
void SyVars::SetVars(void (*set)(void*), void* state) {
    Saved().push_back(Take());
    Saved().back().state = state;
    if (set) set(state);
}

void SyVars::ReleaseVars(void (*release)(void*)) {
    if (Saved().empty()) return;
    // Copied because the pop destroys the entry. Popping before the call lets release use SetVars
    // and ReleaseVars itself without meeting this entry again.
    const Snapshot saved = Saved().back();
    Saved().pop_back();
    // Runs while the temporary values are still in force; Put then overwrites anything it changes
    // in them. With nothing saved, release is not called at all.
    if (release) release(saved.state);
    Put(saved);
}

int SyVars::Depth() {
    return int(Saved().size());
}

// Millimetres per dot and the inverse: 300 dpi gives about 0.0847 and 11.81. Neither value may be
// zero. DRAW_SAG is not adjusted, so callers that want it to follow set it afterwards.
void SyVars::SetResolution(double dpiX, double dpiY) {
    XDiskrete = 25.4 / dpiX, YDiskrete = 25.4 / dpiY;
    InverseXDiskrete = 1.0 / XDiskrete, InverseYDiskrete = 1.0 / YDiskrete;
}

void SyVars::Reset() {
    // Saved entries are dropped without calling a release function for their state.
    Saved().clear();
    mode = 0, colorType = 3, onlyThinLine = false;
    SetResolution(ScreenDpi, ScreenDpi);
    // Half a dot, so it must come after SetResolution has renewed XDiskrete.
    DRAW_SAG = XDiskrete / 2, outIC = nullptr, maxClipInt = 8191, minClipInt = -8191, printPreview = false;
}

void SetScreenVars(HDC) {
    SyVars::SetResolution(ScreenDpi, ScreenDpi);
    SyVars::mode = 0;
    SyVars::DRAW_SAG = SyVars::XDiskrete / 2;
}

HDC CacheCurrentDC() {
    return G().current;
}
// Null stops drawing to a device but leaves the earlier ones, and their pens, in the cache.
void SwitchDrawTo(HDC dc) {
    G().current = dc;
    if (dc) G().cache.insert(dc);
}
bool IsDCInCache(HDC dc) {
    return G().cache.count(dc) != 0;
}
namespace {

// Frees the kept pens of one device, or of all with none.
void FreePens(HDC dc) {
    auto& pens = G().pens;
    for (auto i = pens.begin(); i != pens.end();)
        if (!dc || i->first.first == dc) {
            DeleteObject(i->second);
            // erase returns the next entry, which keeps the loop valid while it removes.
            i = pens.erase(i);
        } else {
            ++i;
        }
}

} // namespace

void DetachCacheItem(HDC dc) {
    G().cache.erase(dc);
    if (G().current == dc) G().current = nullptr;
    FreePens(dc);
}

// Frees the pens at once, so handles got from CachedPen before this must no longer be used.
void DisablePenCache() {
    G().penCache = false;
    FreePens(nullptr);
}
void EnablePenCache() {
    G().penCache = true;
}
bool PenCacheEnabled() {
    return G().penCache;
}

HPEN CachedPen(HDC dc, int n) {
    const auto found = G().pens.find({dc, n});
    return found == G().pens.end() ? nullptr : found->second;
}

// On true the cache owns the pen and will delete it; on false it stays with the caller.
bool KeepPen(HDC dc, int n, HPEN pen) {
    if (!G().penCache || !IsDCInCache(dc)) return false;
    G().pens[{dc, n}] = pen;
    return true;
}

void WantStrictColor(COLORREF color) {
    G().strictColor = color;
}
COLORREF CacheStrictColor() {
    return G().strictColor;
}
// Zero hides the pen and any other value shows it; the second argument is ignored.
void WantHidePen(int hide, int) {
    G().penHidden = hide == 0;
}
bool PenHidden() {
    return G().penHidden;
}

void SetFlagTextOnlyAsRectangle(bool on) {
    G().textAsRectangle = on;
}
void SetFlagDisableTextAsRectangle(bool on) {
    G().textAsRectangleDisabled = on;
}
// Disabling wins over the request but does not forget it, so the request holds again once the
// disabling is lifted.
bool TextOnlyAsRectangle() {
    return G().textAsRectangle && !G().textAsRectangleDisabled;
}
void SetEnableDrawOutsideFrame(bool on) {
    G().outsideFrame = on;
}
void SetEnableDrawInsideFrame(bool on) {
    G().insideFrame = on;
}
void SetEnableDrawStamp(bool on) {
    G().stamp = on;
}
bool EnableDrawOutsideFrame() {
    return G().outsideFrame;
}
bool EnableDrawInsideFrame() {
    return G().insideFrame;
}
bool EnableDrawStamp() {
    return G().stamp;
}

ObjsOpt ObjsOpt::opt;

// Widths are in millimetres, as DeviceWidth multiplies them by dots per millimetre. The order
// fixes the pen numbers used by GetPen.
ObjsOpt::ObjsOpt()
    // Main, thin, axial, dashed, hatch, auxiliary, thick, for a break, marked and the hidden pen.
    : pens{{0.5, RGB(0, 0, 0), PS_SOLID},    {0.18, RGB(0, 0, 0), PS_SOLID},  {0.18, RGB(255, 0, 0), PS_DASH},
           {0.35, RGB(0, 0, 255), PS_DASH},  {0.18, RGB(0, 128, 0), PS_SOLID}, {0.18, RGB(128, 128, 128), PS_DOT},
           {1.0, RGB(0, 0, 0), PS_SOLID},    {0.18, RGB(0, 0, 0), PS_SOLID},  {0.5, RGB(255, 0, 255), PS_SOLID},
           {0.25, RGB(0, 0, 0), PS_DOT}} {}

void ObjsOpt::SetPaperPenMode(float factor, bool, bool thin) {
    paperPen = true, widthFactor = factor, thinOnly = thin;
}

void ObjsOpt::SetScreenPenMode() {
    paperPen = false, widthFactor = 1.0f, thinOnly = false;
}

// Pens count from 1; a number out of range gives the main pen.
const ObjsOpt::Pen& ObjsOpt::GetPen(int n) const {
    return pens[n >= 1 && n <= PenCount ? n - 1 : 0];
}

int ObjsOpt::DeviceWidth(int n) const {
    return DeviceWidth(GetPen(n));
}

int ObjsOpt::DeviceWidth(const Pen& pen) const {
    if (!paperPen || thinOnly || SyVars::onlyThinLine) return 1;
    // At 300 dpi and factor 1, a 0.5 mm pen is 5.9, so 6 dots, and a 0.18 mm pen is 2. Thin pens
    // never fall below one dot. The horizontal resolution serves for both directions.
    return std::max(1, int(std::lround(pen.width * widthFactor * SyVars::InverseXDiskrete)));
}

int ObjsOpt::MaxDeviceWidth() const {
    int widest = 0;
    for (int n = 1; n <= PenCount; ++n) widest = std::max(widest, DeviceWidth(n));
    return widest;
}

void ResetDrawingGlobals() {
    SyVars::Reset();
    // Must come before the globals are replaced, which would lose the pen handles without deleting
    // them.
    FreePens(nullptr);
    G() = Globals();
    ObjsOpt::opt.Reset();
}
