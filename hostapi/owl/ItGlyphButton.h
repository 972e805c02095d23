#pragma once

// The host's push button that shows a bitmap instead of a text, with a hint shown under the mouse.
#include "hostapi/owl/TControl.h"

#include <string>

class ItGlyphButton : public TButton {
public:
    ItGlyphButton(TWindow* parent, int id, TModule* module = nullptr) : TButton(parent, id, nullptr, module) {}

    // The bitmap of the module; the hint is the module's string of the same number.
    void SetGlyph(unsigned bitmapId) {
        bitmapId_ = bitmapId;
        hint_ = GetModule() ? GetModule()->LoadString(bitmapId) : std::string();
    }
    unsigned GetGlyph() const { return bitmapId_; }
    const std::string& GetHint() const { return hint_; }

private:
    unsigned bitmapId_ = 0;
    std::string hint_;
};
