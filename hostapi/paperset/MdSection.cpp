/*
 * Finds a component's hatch record by a temporary key without a list.
 */
#include "hostapi/paperset/MdSection.h"

MdDetailHatchContour* MdDetailHatchContours::Find(uint32_t hash) const {
    const MdDetailHatchContour key(hash, nullptr);
    const int32_t i = FindSorted(&key);
    return i < 0 ? nullptr : items[i];
}
