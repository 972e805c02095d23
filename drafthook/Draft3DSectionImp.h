#pragma once

// A section of a model along a line drawn on one of its views: the line as a contour whose
// segments keep their names from one rebuild to the next, the model cut along it, and the cut
// faces of each component collected for hatching. Exported for the host's drawing code.

#include "hostapi/kernel/ComparableContour.h"
#include "hostapi/kernel/MbLump.h"
#include "hostapi/kernel/MbMatrix3D.h"
#include "hostapi/paperset/MdSection.h"
#include "hostapi/paperset/MdVestigeTable.h"
#include "shared/containers/SArray.h"
#include "shared/export.h"

class VELMAR_EXPORT Draft3DSectionImp {
public:
    Draft3DSectionImp(MdDraft3DSectionContour*& contourRecord, MdDetailHatchContours& hatches, bool sectionFlag);
    ~Draft3DSectionImp();
    Draft3DSectionImp(const Draft3DSectionImp&) = delete;
    Draft3DSectionImp& operator=(const Draft3DSectionImp&) = delete;

    bool InitContour(const SArray<MbCartPoint>& points, const MbPlacement3D& placement, bool sideFlag);
    MdVestigeTable* InitSection(const SArray<MbLump>& lumps, const SArray<unsigned int>& ids);
    bool GetLookPlace(MbPlacement3D& place) const;
    unsigned GetMainId();
    bool LookSide() const { return lookSide_; }

private:
    ComparableContour* contour_ = nullptr;
    MbPlacement3D placement_;
    MdDraft3DSectionContour*& record_;
    bool lookSide_ = false;
    bool sectionFlag_;
    MdDetailHatchContours& hatches_;
};

// Fewer than two points, or a first segment shorter than Math::LengthEps in both coordinates.
bool TooShortSectionLine(const SArray<MbCartPoint>& points);
// The contour of a polyline: one named segment per pair of points; the caller owns it.
ComparableContour* MakePolylineContour(uint32_t identifier, const SArray<MbCartPoint>& points);

extern "C" {
// 1 when the polyline makes a valid section line, else 0.
VELMAR_EXPORT int _IsValidPoints(const SArray<MbCartPoint>& points);
}
