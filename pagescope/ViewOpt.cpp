/*
 * Keeps the output filter in two forms: plain numbers in the option items, which persist, and a
 * GrFilter object for use. GetFilter unpacks the items into the object once and then returns the
 * same object; SetFilter packs a given filter into the items and copies it. Types and curve styles
 * are stored as bit masks, so the two methods must agree on what each bit means.
 */
#include "pagescope/ViewOpt.h"

#include "pagescope/PageScopeResources.h"

#include "hostapi/owl/TWindow.h"

#include <vector>

void ViewOpt::PrUint32CfgItem::GetDefaultValue() {
    switch (Key()) {
    // This is the key of filterFlagsItem, of which GetFilter uses the low 16 bits, 0xF71F.
    case 12042: value_ = 0xFFFFF71Ful; break; // -2273 as unsigned
    case 12045: value_ = 256; break;          // style 8 listed
    default: value_ = 0; break;
    }
    // The value was written directly, so the state is set by hand: at its default and with nothing
    // to save.
    state = static_cast<unsigned char>((state | atDefault) & ~modified);
}

ViewOpt::ViewOpt()
    : ItOptionContainer(10), colorTypeItem(ViewOptSection, 12048, 7006, false, PageScopeInstance()),
      thinLineItem(ViewOptSection, 12049, 7007, false, PageScopeInstance()),
      rasterDiscreteItem(ViewOptSection, 12050, 7008, false, PageScopeInstance()),
      paperModeItem(ViewOptSection, 12046, 7004, false, PageScopeInstance()),
      filterModeItem(ViewOptSection, 12041, 0, false, PageScopeInstance()),
      filterFlagsItem(ViewOptSection, 12042, 0, false, PageScopeInstance()),
      lowTypesItem(ViewOptSection, 12043, 0, false, PageScopeInstance()),
      highTypesItem(ViewOptSection, 12044, 0, false, PageScopeInstance()),
      curveStylesItem(ViewOptSection, 12045, 0, false, PageScopeInstance()),
      freeRotate3DItem(ViewOptSection, 12047, 7005, false, PageScopeInstance()) {
    // Reading stands in the body because the items must all be constructed first.
    ReadOptions(nullptr);
}

ViewOpt::~ViewOpt() = default;

void ViewOpt::Reset() {
    // The off state has no default text: the host item's own default is 0.
    filterModeItem.SetValue(0);
    for (ItOptionItem* item : Items()) item->GetDefaultValue();
    filterBuilt = false;
    // Emptied as well because GetFilter assigns the type and style lists only when they are not
    // empty; old lists would otherwise survive the rebuild.
    filter = GrFilter(nullptr, nullptr, 0);
}

ViewOpt* ViewOpt::GetOpt(ViewOptKind kind) {
    return kind == GlobalViewOptions ? &opt : nullptr;
}

// The returned pointer is to the member, so callers must not delete it.
GrFilter* ViewOpt::GetFilter() {
    if (filterBuilt) return &filter;
    filterBuilt = true;
    filter.offState = static_cast<std::uint8_t>(filterModeItem.Value() & 0xFF);
    filter.flags = static_cast<std::uint16_t>(filterFlagsItem.Value() & 0xFFFF);
    std::vector<MdeObjectType> types;
    for (int t = 0; t < 32; ++t)
        if (lowTypesItem.Value() >> t & 1) types.push_back(t);
    // The second mask starts again at bit 0: a value of 1 there means type 32, and bit 10 means
    // type 42.
    for (int t = 32; t <= 42; ++t)
        if (highTypesItem.Value() >> (t - 32) & 1) types.push_back(t);
    if (!types.empty()) {
        // The list is handed over as a bare pointer, so -1 marks its end.
        types.push_back(-1);
        filter.SetDisableTypes(types.data());
    }
    IDArray styles(5);
    // One bit serves every 32nd style: bit 8 lists style 8 and also 40, if the bank has that many.
    for (int k = 0; k < GrCurveStylesBank::Get().Count(); ++k)
        if (curveStylesItem.Value() >> (k % 32) & 1) styles.Add(WsStyleId(k & 0x3FFF));
    if (styles.Count()) filter.styles = styles;
    return &filter;
}

void ViewOpt::SetFilter(const GrFilter* f) {
    unsigned long low = 0, high = 0, styles = 0;
    if (f) {
        // At most 43 types: the filter's list is read as the host reads it.
        for (size_t i = 0; i < f->disabledTypes.size() && i < 43; ++i) {
            const MdeObjectType t = f->disabledTypes[i];
            // The reverse of the unpacking in GetFilter: type 5 sets bit 5 of the low mask, type
            // 35 bit 3 of the high one. Negative numbers set nothing.
            if (t >= 0 && t < 32) low |= 1ul << t;
            else if (t >= 32 && t < 64) high |= 1ul << (t - 32);
        }
        for (int i = 0; i < f->styles.Count(); ++i) styles |= 1ul << ((f->styles[i] & 0x3FFF) % 32);
    }
    // Only items whose value changes are marked modified.
    filterModeItem.SetValue(f ? int(f->offState) : 0);
    filterFlagsItem.SetValue(f ? static_cast<unsigned long>(f->flags) : 0ul);
    lowTypesItem.SetValue(low);
    highTypesItem.SetValue(high);
    curveStylesItem.SetValue(styles);
    filter = f ? *f : GrFilter(nullptr, nullptr, 0);
    // Sent last, so that a window reacting to it finds the new filter in place.
    if (TWindow* main = GetMainWindow()) main->HandleMessage(WM_FILTERCHANGED, 0, 0);
}
