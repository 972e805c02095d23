/*
 * Keeps the drawing state of a device context by replaying recorded calls, and maps coordinates
 * between logical and device units. GdiMachine::Apply picks its branch by the call's name and
 * changes the state the conversions read, so the order of calls matters: a clip is worked out with
 * the mapping in force at that moment. The SelectCall functions write object descriptions in the
 * argument order Apply reads, so both must change together.
 */
#include "hostapi/win/GdiState.h"

#include <algorithm>

namespace velmar::win {

namespace {

bool Scaled(int mapMode) {
    return mapMode == MM_ANISOTROPIC || mapMode == MM_ISOTROPIC;
}

} // namespace

double GdiState::ScaleX() const {
    return Scaled(mapMode) && windowExt.cx ? viewportExt.cx * viewportScaleX / windowExt.cx : 1.0;
}
double GdiState::ScaleY() const {
    return Scaled(mapMode) && windowExt.cy ? viewportExt.cy * viewportScaleY / windowExt.cy : 1.0;
}
double GdiState::ToDeviceX(double x) const {
    return (x - windowOrg.x) * ScaleX() + viewportOrg.x;
}
double GdiState::ToDeviceY(double y) const {
    return (y - windowOrg.y) * ScaleY() + viewportOrg.y;
}
// The division relies on a scale that is not zero, which Apply keeps by refusing zero extents and
// factors.
double GdiState::FromDeviceX(double x) const {
    return (x - viewportOrg.x) / ScaleX() + windowOrg.x;
}
double GdiState::FromDeviceY(double y) const {
    return (y - viewportOrg.y) / ScaleY() + windowOrg.y;
}

// A negative scale swaps the sides, so they are sorted after rounding.
RECT GdiState::ToDevice(LONG left, LONG top, LONG right, LONG bottom) const {
    const LONG x1 = RoundHalfAway(ToDeviceX(left)), x2 = RoundHalfAway(ToDeviceX(right));
    const LONG y1 = RoundHalfAway(ToDeviceY(top)), y2 = RoundHalfAway(ToDeviceY(bottom));
    return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

bool GdiMachine::Apply(const GdiCall& call) {
    const std::string& n = call.name;
    const std::vector<LONG>& a = call.args;
    // Arguments the call does not carry read as 0.
    auto arg = [&a](size_t i) { return i < a.size() ? a[i] : LONG(0); };
    if (n == "SelectObject") {
        if (arg(0) == PenObject) state.pen = {arg(1), arg(2), COLORREF(arg(3))};
        else if (arg(0) == BrushObject) state.brush = {arg(1), COLORREF(arg(2))};
        else if (arg(0) == FontObject)
            state.font = {arg(1), arg(2), arg(3), arg(4), call.text, arg(5), arg(6)};
    } else if (n == "SelectClipRgn") {
        // This rectangle is already in device units and replaces the clip; a zero first argument
        // removes it.
        if (arg(0)) state.clip = RECT{arg(1), arg(2), arg(3), arg(4)};
        else state.clip.reset();
    } else if (n == "IntersectClipRect") {
        RECT r = state.ToDevice(arg(0), arg(1), arg(2), arg(3));
        if (state.clip) {
            r = {std::max(r.left, state.clip->left), std::max(r.top, state.clip->top),
                 std::min(r.right, state.clip->right), std::min(r.bottom, state.clip->bottom)};
            // Rectangles that do not meet leave an empty clip, not an inverted one: 0 to 10 with
            // 20 to 30 gives left 20 and right 20.
            if (r.right < r.left) r.right = r.left;
            if (r.bottom < r.top) r.bottom = r.top;
        }
        state.clip = r;
    } else if (n == "SaveDC") {
        saved_.push_back(state);
    } else if (n == "RestoreDC") {
        const LONG level = arg(0);
        // A positive level counts saves from the first, a negative one back from the latest: with
        // three saved, 1 restores index 0 and -1 index 2. The restored save and later ones are
        // dropped.
        const LONG keep = level > 0 ? level - 1 : LONG(saved_.size()) + level;
        if (level == 0 || keep < 0 || keep >= LONG(saved_.size())) return false;
        state = saved_[size_t(keep)];
        saved_.resize(size_t(keep));
    } else if (n == "MoveToEx" || n == "LineTo") {
        state.position = {arg(0), arg(1)};
    } else if (n == "Polyline") {
        if (a.size() >= 2) state.position = {a[a.size() - 2], a.back()};
    } else if (n == "SetBkMode") {
        state.bkMode = int(arg(0));
    } else if (n == "SetROP2") {
        state.rop2 = int(arg(0));
    } else if (n == "SetTextColor") {
        state.textColor = COLORREF(arg(0));
    } else if (n == "SetMapMode") {
        state.mapMode = int(arg(0));
        if (!Scaled(state.mapMode)) {
            state.windowExt = state.viewportExt = {1, 1};
            state.viewportScaleX = state.viewportScaleY = 1;
        }
    } else if (n == "SetWindowOrgEx") {
        state.windowOrg = {arg(0), arg(1)};
    } else if (n == "SetViewportOrgEx") {
        state.viewportOrg = {arg(0), arg(1)};
    } else if (n == "SetWindowExtEx" || n == "SetViewportExtEx") {
        // A refused call leaves the state as it was.
        if (!Scaled(state.mapMode) || !arg(0) || !arg(1)) return false;
        if (n == "SetWindowExtEx") {
            state.windowExt = {arg(0), arg(1)};
        } else {
            // A new extent discards the scaling gathered on the old one.
            state.viewportExt = {arg(0), arg(1)};
            state.viewportScaleX = state.viewportScaleY = 1;
        }
    } else if (n == "ScaleViewportExtEx") {
        if (!Scaled(state.mapMode) || !arg(0) || !arg(1) || !arg(2) || !arg(3)) return false;
        state.viewportScaleX *= double(arg(0)) / arg(1);
        state.viewportScaleY *= double(arg(2)) / arg(3);
    }
    // Names without a branch also end here and count as applied.
    return true;
}

GdiCall SelectCall(const PenDesc& pen) {
    return {"SelectObject", {PenObject, pen.style, pen.width, LONG(pen.color)}, {}};
}
GdiCall SelectCall(const BrushDesc& brush) {
    return {"SelectObject", {BrushObject, brush.style, LONG(brush.color)}, {}};
}
GdiCall SelectCall(const FontDesc& font) {
    return {
        "SelectObject",
        {FontObject, font.height, font.escapement, font.weight, font.charSet, font.italic, font.underline},
        font.face};
}

} // namespace velmar::win
