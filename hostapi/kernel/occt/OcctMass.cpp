#include "hostapi/kernel/occt/OcctMass.h"

#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>

#include <algorithm>
#include <cmath>

namespace OcctBridge {
namespace {

// Relative accuracy asked of the integration, a coarser one that checks it, and the agreement
// asked of the two: the bounds are not met to the digit (faces on rational B-splines end some
// 1e-8 apart), while the fixed rule misses such faces by parts of a percent.
constexpr double kAccuracy = 1.0e-12;
constexpr double kCheckAccuracy = 1.0e-9;
constexpr double kAgreement = 1.0e-6;

// The adaptive integration is exact where the fixed Gauss rule falls short (faces bounded by dense
// 2D curves), but on some faces (linear extrusions, swept B-splines, surfaces evaluated through an
// adaptor) it reports convergence at a wrong value, a different one for each bound asked; there
// the fixed rule holds. The adaptive result is taken when two bounds agree on it.
template <class Adaptive, class Fixed> double Integrate(Adaptive adaptive, Fixed fixed) {
    const double value = adaptive(kAccuracy), check = adaptive(kCheckAccuracy);
    if (std::abs(value - check) <= kAgreement * std::max(std::abs(value), std::abs(check))) return value;
    return fixed();
}

} // namespace

void ShapeMass(const TopoDS_Shape& shape, double& volume, double* area) {
    volume = Integrate(
        [&shape](double accuracy) {
            GProp_GProps props;
            BRepGProp::VolumeProperties(shape, props, accuracy, Standard_True);
            return props.Mass();
        },
        [&shape] {
            GProp_GProps props;
            BRepGProp::VolumeProperties(shape, props, Standard_True);
            return props.Mass();
        });
    if (!area) return;
    *area = Integrate(
        [&shape](double accuracy) {
            GProp_GProps props;
            BRepGProp::SurfaceProperties(shape, props, accuracy);
            return props.Mass();
        },
        [&shape] {
            GProp_GProps props;
            BRepGProp::SurfaceProperties(shape, props);
            return props.Mass();
        });
}

} // namespace OcctBridge
