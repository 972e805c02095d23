#pragma once

#include "solidport/xt/ParaSolidGeometry.h"

// B-surfaces and B-curves with their NURBS data: distinct knots with multiplicities, vertices
// in homogeneous form when rational.

XT_NODE_CLASS(ParaSolidBetaSurface, ParaSolidSurface, XtBetaFields, 124)
protected:
    void Build(ParaSolidConverter& converter) override;
};
XT_NODE_CLASS(ParaSolidBetaCurve, ParaSolidCurve, XtBetaFields, 134)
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
