#include "hostapi/kernel/occt/OcctMass.h"

#include <BRepBuilderAPI_NurbsConvert.hxx>
#include <BRepGProp.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_BezierSurface.hxx>
#include <Geom_ElementarySurface.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <algorithm>
#include <cmath>
#include <optional>

namespace OcctBridge {
namespace {

// Relative accuracy asked of the integration, a coarser one that checks it, and the agreement
// asked of the two: the bounds are not met to the digit (faces on rational B-splines end some
// 1e-8 apart), while the fixed rule misses such faces by parts of a percent.
constexpr double kAccuracy = 1.0e-12;
constexpr double kCheckAccuracy = 1.0e-9;
constexpr double kAgreement = 1.0e-6;

using Adaptive = double (*)(const TopoDS_Shape&, double accuracy);
using Fixed = double (*)(const TopoDS_Shape&);

// The adaptive result where two bounds agree on it.
std::optional<double> Agreed(Adaptive adaptive, const TopoDS_Shape& shape) {
    const double value = adaptive(shape, kAccuracy), check = adaptive(shape, kCheckAccuracy);
    if (std::abs(value - check) <= kAgreement * std::max(std::abs(value), std::abs(check))) return value;
    return std::nullopt;
}

// Whether every face lies on a surface whose spans the adaptive integration finds itself: an
// elementary surface or a B-spline one, unwrapped from its trim.
bool SettlesAtOneBound(const TopoDS_Shape& shape) {
    for (TopExp_Explorer faces(shape, TopAbs_FACE); faces.More(); faces.Next()) {
        Handle(Geom_Surface) surface = BRep_Tool::Surface(TopoDS::Face(faces.Current()));
        while (const auto trimmed = Handle(Geom_RectangularTrimmedSurface)::DownCast(surface))
            surface = trimmed->BasisSurface();
        if (surface.IsNull() || !(surface->IsKind(STANDARD_TYPE(Geom_ElementarySurface)) ||
                                  surface->IsKind(STANDARD_TYPE(Geom_BSplineSurface)) ||
                                  surface->IsKind(STANDARD_TYPE(Geom_BezierSurface))))
            return false;
    }
    return true;
}

// The adaptive integration is exact where the fixed Gauss rule falls short (faces bounded by dense
// 2D curves), but on some faces (linear extrusions, swept B-splines, surfaces evaluated through an
// adaptor) it reports convergence at a wrong value, a different one for each bound asked. It
// finds the spans of B-spline surfaces, not those of a B-spline curve that a surface sweeps, and
// steps across them as if the surface were smooth there: the shape's B-spline form, made once
// when needed, shows them. Where that does not settle it either, the fixed rule holds. A shape of
// elementary and B-spline surfaces alone is integrated once.
double Integrate(const TopoDS_Shape& shape, std::optional<bool>& settles,
                 std::optional<TopoDS_Shape>& splines, Adaptive adaptive, Fixed fixed) {
    if (!settles) settles = SettlesAtOneBound(shape);
    if (*settles) return adaptive(shape, kAccuracy);
    if (const std::optional<double> value = Agreed(adaptive, shape)) return *value;
    try {
        if (!splines) {
            splines = TopoDS_Shape();
            BRepBuilderAPI_NurbsConvert converted(shape, Standard_True);
            if (converted.IsDone()) splines = converted.Shape();
        }
        if (!splines->IsNull())
            if (const std::optional<double> value = Agreed(adaptive, *splines)) return *value;
    } catch (const Standard_Failure&) {
    }
    return fixed(shape);
}

double AdaptiveVolume(const TopoDS_Shape& shape, double accuracy) {
    GProp_GProps props;
    BRepGProp::VolumeProperties(shape, props, accuracy, Standard_True);
    return props.Mass();
}

double FixedVolume(const TopoDS_Shape& shape) {
    GProp_GProps props;
    BRepGProp::VolumeProperties(shape, props, Standard_True);
    return props.Mass();
}

double AdaptiveArea(const TopoDS_Shape& shape, double accuracy) {
    GProp_GProps props;
    BRepGProp::SurfaceProperties(shape, props, accuracy);
    return props.Mass();
}

double FixedArea(const TopoDS_Shape& shape) {
    GProp_GProps props;
    BRepGProp::SurfaceProperties(shape, props);
    return props.Mass();
}

} // namespace

void ShapeMass(const TopoDS_Shape& shape, double& volume, double* area) {
    std::optional<bool> settles;
    std::optional<TopoDS_Shape> splines;
    volume = Integrate(shape, settles, splines, AdaptiveVolume, FixedVolume);
    if (area) *area = Integrate(shape, settles, splines, AdaptiveArea, FixedArea);
}

} // namespace OcctBridge
