/*
 * Orders vestiges by name and adds them to a table that takes ownership even of a refused
 * duplicate.
 */
#include "hostapi/paperset/MdVestigeTable.h"

#include <tuple>

bool MdNameAlias::operator<(const MdNameAlias& b) const {
    return std::tie(pathHash, mainName, nameHash) < std::tie(b.pathHash, b.mainName, b.nameHash);
}

MdCurveVestige::~MdCurveVestige() {
    delete curve;
    delete first;
    delete second;
}

bool MdVestigeTable::AddVestige(MdPrimVestige* vestige) {
    uint32_t index = 0;
    if (AddSorted(vestige, index)) return true;
    delete vestige;
    return false;
}

void MdVestigeTable::Reserve(uint32_t n) {
    // Growing by at least delta spares small requests a resize each time.
    if (capacity - count < n) SetCapacity(count + std::max<uint32_t>(n, delta));
}
