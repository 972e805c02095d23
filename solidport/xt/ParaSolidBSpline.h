#pragma once

#include "solidport/xt/ParaSolidGeometry.h"

// B-surfaces and B-curves with their NURBS data: distinct knots with multiplicities, vertices
// in homogeneous form when rational.

class MbFace;
class MbNurbs;
class MbNurbs3D;

// Export writes closed splines periodic: a curve with its first vertices repeated after the
// last, a surface with the clamped knots of one period and one vertex per control point.
XT_NODE_CLASS(ParaSolidBetaSurface, ParaSolidSurface, XtBetaFields, 124)
    // Over a face's surface: a spline surface as it is, any other surface by its B-spline form
    // over its range (over the face's region where the range is unbounded).
    ParaSolidBetaSurface(const MbSurface& surface, const MbFace* face, std::int32_t index, std::int32_t owner);
    void CreateFromModel(GConverter& converter) override;

protected:
    void Build(ParaSolidConverter& converter) override;

private:
    double region[4] = {0.0, 1.0, 0.0, 1.0};
};
XT_NODE_CLASS(ParaSolidBetaCurve, ParaSolidCurve, XtBetaFields, 134)
    // Over a copy of the curve.
    ParaSolidBetaCurve(const MbNurbs3D& curve, std::int32_t index, std::int32_t owner);
    // The 2D curve of a curve on a surface, over a copy, written mapped by the surface node's
    // parameter matrix (kept by the surface node; none for the identity). No owner.
    ParaSolidBetaCurve(const MbNurbs& curve, const MbMatrix* surfaceParameters, std::int32_t index);
    void CreateFromModel(GConverter& converter) override;

    const MbMatrix* surfaceParameters = nullptr;

protected:
    void Build(ParaSolidConverter& converter) override;
};
XT_NODE_CLASS(ParaSolidNURBSSurf, ParaSolidBase, XtNURBSSurfFields, 126)
};
XT_NODE_CLASS(ParaSolidSurfaceData, ParaSolidBase, XtSurfaceDataFields, 125)
};
XT_NODE_CLASS(ParaSolidNURBSCurve, ParaSolidBase, XtNURBSCurveFields, 136)
};
XT_NODE_CLASS(ParaSolidCurveData, ParaSolidBase, XtCurveDataFields, 135)
};
XT_NODE_CLASS(ParaSolidBSplineVertices, ParaSolidArrayBase, XtRealValuesFields, 45)
};
XT_NODE_CLASS(ParaSolidKnotMult, ParaSolidArrayBase, XtIntValuesFields, 127)
};
XT_NODE_CLASS(ParaSolidKnotSet, ParaSolidArrayBase, XtRealValuesFields, 128)
};
