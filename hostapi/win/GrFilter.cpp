/*
 * Decides what gets drawn from two lists of what is switched off and a flag word of what is
 * switched on, so an empty filter passes every type and system style but no user style. A nonzero
 * offState overrides all of these in the queries and leaves the lists untouched. The curve style
 * names sit in a fixed table, apart from the filter.
 */
#include "hostapi/win/GrFilter.h"

#include <algorithm>

int IDArray::Find(WsStyleId id) const {
    const auto found = std::find(ids_.begin(), ids_.end(), id);
    return found == ids_.end() ? -1 : int(found - ids_.begin());
}

void IDArray::Remove(WsStyleId id) {
    // Add lets duplicates in, so every copy has to go.
    ids_.erase(std::remove(ids_.begin(), ids_.end(), id), ids_.end());
}

GrFilter::GrFilter(const MdeObjectType* types, const IDArray* disabledStyles, std::uint16_t flagWord) : flags(flagWord) {
    SetDisableTypes(types);
    if (disabledStyles) styles = *disabledStyles;
}

void GrFilter::SetDisableTypes(const MdeObjectType* types) {
    disabledTypes.clear();
    for (int i = 0; types && types[i] != -1; ++i) disabledTypes.push_back(types[i]);
}

bool GrFilter::IsType(MdeObjectType type) const {
    return offState != 0 || std::find(disabledTypes.begin(), disabledTypes.end(), type) == disabledTypes.end();
}

void GrFilter::EnableType(MdeObjectType type, bool on) {
    // Erasing first keeps one entry however often a type is switched off.
    disabledTypes.erase(std::remove(disabledTypes.begin(), disabledTypes.end(), type), disabledTypes.end());
    if (!on) disabledTypes.push_back(type);
}

bool GrFilter::IsStyle(WsStyleId id) const {
    if (offState != 0) return true;
    // Either top bit is enough: 0x4001 follows the UserStyles switch, and the list is not
    // consulted.
    if (id & UserStyleMask) return Switch(UserStyles);
    return styles.Find(id) == -1;
}

void GrFilter::EnableStyle(WsStyleId id, bool on) {
    styles.Remove(id);
    if (!on) styles.Add(id);
}

bool GrFilter::operator==(const GrFilter& f) const {
    // The lists compare in order, so {3, 5} and {5, 3} make filters unequal.
    return offState == f.offState && flags == f.flags && picture == f.picture && disabledTypes == f.disabledTypes &&
           styles == f.styles;
}

namespace {

const char* const styleNames[] = {
    "Основная", "Тонкая", "Осевая", "Штриховая", "Для линии обрыва", "Вспомогательная", "Утолщенная",
    "Штрихпунктирная тонкая", "Для линии сгиба", "Штриховая утолщенная",
};

} // namespace

const GrCurveStylesBank& GrCurveStylesBank::Get() {
    static const GrCurveStylesBank bank;
    return bank;
}

int GrCurveStylesBank::Count() const {
    return int(sizeof styleNames / sizeof *styleNames);
}

const char* GrCurveStylesBank::Name(int number) const {
    return number >= 0 && number < Count() ? styleNames[number] : nullptr;
}
