#pragma once

// The curve nodes: circular arc (100), conic arc (104), copious data (106), line (110), parametric spline
// curve (112), rational B-spline curve (126), offset curve (130), and the composite curve (102), a list of
// its members' curves.

#include "solidport/iges_read/IGSBaseNode.h"

class IGSSpaceCurve : public IGSBaseNode {
public:
    using IGSBaseNode::IGSBaseNode;
    ~IGSSpaceCurve() override;
    std::int32_t GetType() override { return nodeSpaceCurve; }

    MbCurve3D* curve = nullptr;

protected:
    // Takes the built curve and places it by the entity's matrix.
    void Keep(MbCurve3D* built);
};

#define IGES_CURVE_NODE(Name)                                                                                \
    class Name : public IGSSpaceCurve {                                                                      \
    public:                                                                                                  \
        using IGSSpaceCurve::IGSSpaceCurve;                                                                  \
        void CreateModel(GConverter& converter) override;                                                    \
    };
IGES_CURVE_NODE(IGSIfArcOrCircleIGES)
IGES_CURVE_NODE(IGSIfConicArcIGES)
IGES_CURVE_NODE(IGSIfCopiousDataIGES)
IGES_CURVE_NODE(IGSIfLineSegIGES)
IGES_CURVE_NODE(IGSIfSplineIGES)
IGES_CURVE_NODE(IGSIfRationalBSplineCurveIGES)
IGES_CURVE_NODE(IGSIfOffsetCurveIGES)
#undef IGES_CURVE_NODE

// 102: composite curve, the curves of its members in order, nested composites flattened.
class IGSIfContourIGES : public IGSBaseNode {
public:
    using IGSBaseNode::IGSBaseNode;
    ~IGSIfContourIGES() override;
    std::int32_t GetType() override { return nodeContour; }
    void CreateModel(GConverter& converter) override;

    PArray<MbCurve3D> curves{5, 5, false};
};

// Appends the curves a curve node gives (its own curve, or a composite's), one reference each, in
// the file's units.
void CurvesOf(IGSBaseNode* node, PArray<MbCurve3D>& out);
// The same curves in model space: in millimetres.
void ModelCurvesOf(const GConverter& converter, IGSBaseNode* node, PArray<MbCurve3D>& out);
