#pragma once

// The state a device context keeps between calls, driven by the recorded calls themselves: the
// live device and every playback apply the same calls to the same machine, so a file shows what
// the device was asked to draw.
#include "hostapi/win/Gdi.h"

#include <optional>
#include <string>
#include <vector>

namespace velmar::win {

// Object descriptions as recorded by SelectObject: kind, then the kind's values.
enum ObjectKind : LONG { PenObject = 1, BrushObject = 2, FontObject = 3 };
constexpr LONG BrushSolid = 0;
constexpr LONG BrushNull = 1;

struct PenDesc {
    LONG style = PS_SOLID;
    LONG width = 0;
    COLORREF color = 0;
};
struct BrushDesc {
    LONG style = BrushSolid;
    COLORREF color = RGB(255, 255, 255);
};
struct FontDesc {
    LONG height = 0; // 0: the device's default size
    LONG escapement = 0;
    LONG weight = FW_NORMAL;
    LONG charSet = RUSSIAN_CHARSET;
    std::string face;
    LONG italic = 0, underline = 0;
};

struct GdiState {
    PenDesc pen;
    BrushDesc brush;
    FontDesc font;
    HGDIOBJ penHandle = nullptr, brushHandle = nullptr, fontHandle = nullptr;
    std::optional<RECT> clip; // device units; none = the whole device
    int mapMode = MM_TEXT;
    POINT windowOrg, viewportOrg;
    SIZE windowExt{1, 1}, viewportExt{1, 1};
    // What ScaleViewportExtEx has made of the viewport since its extent was set, kept exact: a
    // tenth of an extent that is no multiple of ten would otherwise scale the two axes unevenly.
    double viewportScaleX = 1, viewportScaleY = 1;
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN; // how pens mix with the picture
    COLORREF textColor = 0;
    POINT position; // logical

    // Logical to device and back, with the current mapping.
    double ToDeviceX(double x) const;
    double ToDeviceY(double y) const;
    double FromDeviceX(double x) const;
    double FromDeviceY(double y) const;
    // Device units per logical unit along each axis (signed).
    double ScaleX() const;
    double ScaleY() const;
    // A logical rectangle on the device, left <= right and top <= bottom.
    RECT ToDevice(LONG left, LONG top, LONG right, LONG bottom) const;
};

class GdiMachine {
public:
    GdiState state;

    // Applies a recorded call; false when the call cannot apply (a restore without its save).
    bool Apply(const GdiCall& call);
    int SaveLevel() const { return int(saved_.size()); }

private:
    std::vector<GdiState> saved_;
};

// The description of a selected object as SelectObject records it.
GdiCall SelectCall(const PenDesc& pen);
GdiCall SelectCall(const BrushDesc& brush);
GdiCall SelectCall(const FontDesc& font);

// Rounds half away from zero, as device values are rounded everywhere.
inline LONG RoundHalfAway(double v) {
    return LONG(v > 0 ? v + 0.5 : v - 0.5);
}

} // namespace velmar::win
