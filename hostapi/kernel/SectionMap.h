#pragma once

// Sections of lumps along a section line drawn on a view: each straight segment of the line cuts
// the model with the plane through it and the line of sight, and the part beyond the plane (on
// the side the section is looked at from) makes one piece. A piece gives the vestiges of what the
// section view shows and, per cut component, the contours of the cut faces for hatching. Pieces
// are drawn in the look placement: the view placement turned a quarter about the first segment.

#include "hostapi/kernel/MbContour.h"
#include "hostapi/kernel/MbLump.h"
#include "hostapi/kernel/MbMatrix3D.h"
#include "hostapi/kernel/MbVestiges.h"
#include "shared/containers/PArray.h"
#include "shared/containers/SArray.h"

#include <memory>
#include <vector>

// A lump to section: cut marks a lump to be cut (otherwise shown whole), second one whose view
// beyond the cut is drawn too (otherwise only the cut faces).
struct MbMappingLump : MbLump {
    bool cut = true;
    bool second = true;
    MbMappingLump() = default;
    MbMappingLump(const MbLump& lump, bool c, bool s) : MbLump(lump), cut(c), second(s) {}
};

// The cut faces of one component in a piece; the contours are owned.
struct MbHatchEntry {
    const void* component = nullptr;
    PArray<MbContour>* contours = nullptr;
};

struct MbSectionPiece {
    MbSectionPiece() = default;
    MbSectionPiece(const MbSectionPiece&) = delete;
    MbSectionPiece& operator=(const MbSectionPiece&) = delete;
    ~MbSectionPiece();

    MbVEFVestiges vestiges;
    std::vector<MbHatchEntry> hatches;
    std::size_t segment = 0;
};

class MbSectionMapIterator {
public:
    MbSectionMapIterator(const SArray<MbMappingLump>& lumps, const MbPlacement3D& place, const MbContour& contour,
                         bool lookSide);
    ~MbSectionMapIterator();
    MbSectionMapIterator(const MbSectionMapIterator&) = delete;
    MbSectionMapIterator& operator=(const MbSectionMapIterator&) = delete;

    bool More() const;
    // The piece of the next segment (the caller owns it), or null when the segment cuts nothing.
    MbSectionPiece* Next();
    const MbPlacement3D& GetLookPlace() const { return look_; }

    // 0 for a contour that makes a section line: straight segments of length, each starting where
    // the previous ends, no two crossing and none turning straight back; a code otherwise
    // (1 no segments, 2 a segment without length or not straight, 3 a gap, 4 segments that cross
    // or fold back).
    static int ContourValidityCheck(const MbContour& contour);

private:
    struct Shapes;
    std::unique_ptr<Shapes> shapes_;
    const MbContour& contour_;
    MbPlacement3D place_, look_;
    bool lookSide_;
    std::size_t next_ = 0;
};
