#pragma once

// Trimmed parametric surfaces (144) and their boundaries, curves on parametric surfaces (142).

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
};

// 144: trimmed parametric surface, a face of its base surface bounded by its boundary loops.
class IGSIfTrimmedParametricSurfaceIGES : public IGSBaseNode {
public:
    using IGSBaseNode::IGSBaseNode;
    ~IGSIfTrimmedParametricSurfaceIGES() override;
    std::int32_t GetType() override { return nodeTrimmedSurface; }
    void CreateModel(GConverter& converter) override;

    MbFace* face = nullptr;
};

// A curve given in a parameter space (x for u, y for v) as a 2D curve, or null.
MbCurve* ToParamCurve(const MbCurve3D& curve);

// A face's boundary curves, given in its entity's parameter space (null where a curve is missing),
// brought into its kernel surface's parameters: mapped by the surface's parameter map and moved by
// whole turns onto its angles.
void PlaceParamCurves(const IGSSurface& base, std::vector<std::vector<MbRef<MbCurve>>>& boundaries);
