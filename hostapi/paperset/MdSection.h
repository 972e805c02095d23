#pragma once

// The drawing's records of a section: the section line with the names of its segments, and the
// hatch contours of each cut component.

#include "hostapi/kernel/MbContour.h"
#include "shared/containers/PArray.h"
#include "shared/containers/SArray.h"

#include <cstdint>

class MdDraft3DSectionContour {
public:
    explicit MdDraft3DSectionContour(uint32_t identifier) : id(identifier) {}
    MdDraft3DSectionContour(const MdDraft3DSectionContour&) = delete;
    MdDraft3DSectionContour& operator=(const MdDraft3DSectionContour&) = delete;
    ~MdDraft3DSectionContour() {
        if (contour) contour->Release();
    }

    MbContour* contour = nullptr; // one reference held
    uint32_t id;
    SArray<unsigned int> names{0, 1};
};

class MdDetailHatchContour {
public:
    // Takes the list.
    MdDetailHatchContour(uint32_t hash, PArray<MbContour>* list) : pathHash(hash), contours(list) {}
    MdDetailHatchContour(const MdDetailHatchContour&) = delete;
    MdDetailHatchContour& operator=(const MdDetailHatchContour&) = delete;
    ~MdDetailHatchContour() { delete contours; }
    // Ordered by the hash as a signed number.
    bool operator<(const MdDetailHatchContour& b) const { return int32_t(pathHash) < int32_t(b.pathHash); }
    bool operator==(const MdDetailHatchContour& b) const { return pathHash == b.pathHash; }

    uint32_t pathHash;
    PArray<MbContour>* contours;
};

// At most one record per component, in the order of their hashes.
class MdDetailHatchContours : public SPArray<MdDetailHatchContour> {
public:
    MdDetailHatchContours() : SPArray<MdDetailHatchContour>(0, 1, true) {}
    MdDetailHatchContour* Find(uint32_t hash) const;
};
