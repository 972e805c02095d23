#pragma once

#include "shared/containers/SArray.h"
#include "solidport/xt/ParaSolidGeometry.h"

class MbCircle3D;
class MbCurve;
class MbEllipse3D;
class MbLine3D;
class MbLineSegment3D;
class MbSurfaceIntersectionCurve;

// Lines, circles, ellipses, intersection curves with their charts and limits, trimmed curves
// and curves on surfaces. The export constructors take the fields from a copy of the kernel
// curve, which the node keeps.

XT_NODE_CLASS(ParaSolidLine, ParaSolidCurve, XtLineFields, 30)
    ParaSolidLine(const MbLine3D& line, std::int32_t index, std::int32_t owner);
    ParaSolidLine(const MbLineSegment3D& segment, std::int32_t index, std::int32_t owner);

protected:
    void Build(ParaSolidConverter& converter) override;
};
XT_NODE_CLASS(ParaSolidCircle, ParaSolidCurve, XtCircleFields, 31)
    ParaSolidCircle(const MbCircle3D& circle, std::int32_t index, std::int32_t owner);

protected:
    void Build(ParaSolidConverter& converter) override;
};
XT_NODE_CLASS(ParaSolidEllipse, ParaSolidCurve, XtEllipseFields, 32)
    ParaSolidEllipse(const MbEllipse3D& ellipse, std::int32_t index, std::int32_t owner);
    // A circle whose axes are not unit and perpendicular.
    ParaSolidEllipse(const MbCircle3D& circle, std::int32_t index, std::int32_t owner);

protected:
    void Build(ParaSolidConverter& converter) override;
};
XT_NODE_CLASS(ParaSolidIntersection, ParaSolidCurve, XtIntersectionFields, 38)
    // Export: over a kernel intersection curve; CreateFromModel writes its two surfaces, its chart
    // and its limits.
    ParaSolidIntersection(const MbSurfaceIntersectionCurve& curve, std::int32_t index, std::int32_t owner);
    void CreateFromModel(GConverter& converter) override;

    // The chordal tolerance of written charts, in millimetres.
    static constexpr double chartTolerance = 0.3;
    // How close a rebuilt intersection keeps to both surfaces: the modeller's linear resolution
    // (1e-8 m), in millimetres.
    static constexpr double fitTolerance = 1.0e-5;
    // Export: the chart's points (millimetres) and their parameters on the kernel curve.
    SArray<MbCartPoint3D> chartPoints;
    SArray<double> chartParams;

protected:
    void Build(ParaSolidConverter& converter) override;
};
// The intersection node of an edge whose kernel curve is an intersection without a form of its
// own: appended after the nodes of its two surfaces and written with its chart and limits; start
// and end become the chart's first and last parameters. Null, and nothing of it left in the
// record list, when no chart can be made.
ParaSolidIntersection* AppendIntersection(ParaSolidConverter& converter, const MbSurfaceIntersectionCurve& curve,
                                          std::int32_t owner, double& start, double& end);
XT_NODE_CLASS(ParaSolidChart, ParaSolidArrayBase, XtChartFields, 40)
};
XT_NODE_CLASS(ParaSolidLimit, ParaSolidArrayBase, XtLimitFields, 41)
};
XT_NODE_CLASS(ParaSolidTrimmedCurve, ParaSolidCurve, XtTrimmedCurveFields, 133)
    // Export: over the curve node that becomes its basis; Complete fills it.
    ParaSolidTrimmedCurve(std::int32_t index, std::int32_t owner);
    bool IsTrimmedCurve() const override { return true; }
    // The piece of the basis node's kernel curve from parameter start to end: its end points and
    // parameters in the file's units; the trimmed curve becomes a geometric owner of the basis.
    void Complete(ParaSolidConverter& converter, ParaSolidCurve& basis, double start, double end);

protected:
    void Build(ParaSolidConverter& converter) override;
};
XT_NODE_CLASS(ParaSolidSpCurve, ParaSolidCurve, XtSpCurveFields, 137)
    // Export: a 2D curve on the surface of a surface node, with a sense. CreateFromModel writes it
    // as a B-curve over [0, 1] in the node's parameters, running with the sense ('+' after).
    ParaSolidSpCurve(const MbCurve& curve, std::int32_t index, std::int32_t owner, char sense,
                     std::int32_t surface);
    void CreateFromModel(GConverter& converter) override;
    bool IsSpCurve() const override { return true; }

protected:
    void Build(ParaSolidConverter& converter) override;
};

// The kernel parameter per file parameter of a curve node: a line's kernel segment spans one
// metre of its file parameter, as its file parameter does.
double KernelParameterScale(const ParaSolidCurve& node);
