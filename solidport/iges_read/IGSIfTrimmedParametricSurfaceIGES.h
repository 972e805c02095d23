#pragma once

// Trimmed parametric surfaces (144) and their boundaries, curves on parametric surfaces (142);
// bounded surfaces (143) and their boundaries (141), which other writers give in their place.

#include "hostapi/kernel/RefItem.h"
#include "solidport/iges_read/IGSBaseNode.h"

#include <vector>

class IGSSurface;

// 142: curve on a parametric surface: its model-space curves and its parameter-space curves.
class IGSIfCurveOnParametricSurfaceIGES : public IGSBaseNode {
public:
    using IGSBaseNode::IGSBaseNode;
    ~IGSIfCurveOnParametricSurfaceIGES() override;
    std::int32_t GetType() override { return nodeCurveOnSurface; }
    void CreateModel(GConverter& converter) override;

    MbSurface* surface = nullptr;
    PArray<MbCurve3D> modelCurves{5, 5, false};
    PArray<MbCurve> paramCurves{5, 5, false};
    // PREF: which of the two the file holds to be the better (1 parameter space, 2 model space).
    std::int32_t preference = 0;

protected:
    // Takes the surface the record points to, where it was built and none is taken yet.
    void TakeSurface(GConverter& converter, IfBasicIGES* record);
};

// 141: boundary, the model-space curves of a loop each with its sense and its own parameter-space
// curves, taken as one curve on a surface.
class IGSIfBoundaryIGES : public IGSIfCurveOnParametricSurfaceIGES {
public:
    using IGSIfCurveOnParametricSurfaceIGES::IGSIfCurveOnParametricSurfaceIGES;
    void CreateModel(GConverter& converter) override;
};

// 144: trimmed parametric surface, a face of its base surface bounded by its boundary loops.
class IGSIfTrimmedParametricSurfaceIGES : public IGSBaseNode {
public:
    using IGSBaseNode::IGSBaseNode;
    ~IGSIfTrimmedParametricSurfaceIGES() override;
    std::int32_t GetType() override { return nodeTrimmedSurface; }
    void CreateModel(GConverter& converter) override;

    MbFace* face = nullptr;

protected:
    // Makes the face of the surface bounded by the boundaries (142 or 141); with ownOuter the
    // surface's own range is its outer boundary, and the boundaries given are holes.
    void Trim(GConverter& converter, IfBasicIGES* surfaceRecord,
              const std::vector<IfBasicIGES*>& boundaryRecords, bool ownOuter);
};

// 143: bounded surface, a face of its surface bounded by its boundaries (141).
class IGSIfBoundedSurfaceIGES : public IGSIfTrimmedParametricSurfaceIGES {
public:
    using IGSIfTrimmedParametricSurfaceIGES::IGSIfTrimmedParametricSurfaceIGES;
    void CreateModel(GConverter& converter) override;
};

// The face of a bounded plane (108 of form 1) that no trimmed surface claims: the plane
// bounded by the closed curve PTR, placed by the plane's matrix as the plane is; null for an
// unbounded plane or one whose curve makes no loop.
MbFace* BoundedPlaneFace(GConverter& converter, const IGSSurface& plane);

// A curve given in a parameter space (x for u, y for v) as a 2D curve, or null.
MbCurve* ToParamCurve(const MbCurve3D& curve);

// A face's boundary curves, given in its entity's parameter space (null where a curve is missing),
// brought into its kernel surface's parameters: mapped by the surface's parameter map and moved by
// whole turns onto its angles.
void PlaceParamCurves(const IGSSurface& base, std::vector<std::vector<MbRef<MbCurve>>>& boundaries);
