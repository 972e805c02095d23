#pragma once

// A section line: a contour whose segments carry names, so that a line drawn again keeps the
// names of the segments that still lie where they lay, and the associative objects on them stay.

#include "hostapi/kernel/MbContour.h"
#include "hostapi/kernel/MbSolid.h"

#include <cstdint>
#include <vector>

class ComparableContour : public MbContour {
public:
    explicit ComparableContour(uint32_t mainName) : names_(mainName) {}
    void Add(MbCurve& segment, uint32_t name);
    uint32_t GetMainName() const { return names_.GetMainName(); }
    uint32_t GetName(std::size_t segment) const { return segmentNames_[segment]; }
    void SetName(std::size_t segment, uint32_t name) { segmentNames_[segment] = name; }
    const MbSNameMaker& GetNameMaker() const { return names_; }

private:
    MbSNameMaker names_;
    std::vector<uint32_t> segmentNames_;
};

// Contours handed to the comparison, not owned.
using ArrContours = std::vector<ComparableContour*>;

// Gives each segment of the new contours the name of the old segment it lies on: the same
// straight line (or circle) with overlapping extents. Segments that match nothing keep theirs.
void CompareContours(const ArrContours& old, const ArrContours& fresh, bool strict);
