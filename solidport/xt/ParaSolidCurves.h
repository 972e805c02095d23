#pragma once

#include "solidport/xt/ParaSolidGeometry.h"

// Lines, circles, ellipses, intersection curves with their charts and limits, trimmed curves
// and curves on surfaces.

XT_NODE_CLASS(ParaSolidLine, ParaSolidCurve, XtLineFields, 30)
protected:
    void Build(ParaSolidConverter& converter) override;
};
XT_NODE_CLASS(ParaSolidCircle, ParaSolidCurve, XtCircleFields, 31)
protected:
    void Build(ParaSolidConverter& converter) override;
};
XT_NODE_CLASS(ParaSolidEllipse, ParaSolidCurve, XtEllipseFields, 32)
protected:
    void Build(ParaSolidConverter& converter) override;
};
XT_NODE_CLASS(ParaSolidIntersection, ParaSolidCurve, XtIntersectionFields, 38)
};
XT_NODE_CLASS(ParaSolidChart, ParaSolidArrayBase, XtChartFields, 40)
};
XT_NODE_CLASS(ParaSolidLimit, ParaSolidArrayBase, XtLimitFields, 41)
};
XT_NODE_CLASS(ParaSolidTrimmedCurve, ParaSolidCurve, XtTrimmedCurveFields, 133)
    bool IsTrimmedCurve() const override { return true; }

protected:
    void Build(ParaSolidConverter& converter) override;
};
XT_NODE_CLASS(ParaSolidSpCurve, ParaSolidCurve, XtSpCurveFields, 137)
    bool IsSpCurve() const override { return true; }

protected:
    void Build(ParaSolidConverter& converter) override;
};
