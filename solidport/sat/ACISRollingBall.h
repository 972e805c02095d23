#pragma once

#include "hostapi/kernel/MbCartPoint3D.h"
#include "hostapi/kernel/MbNurbs3D.h"
#include "shared/containers/PArray.h"
#include "shared/containers/SArray.h"

#include <cstdint>

class ACISBlendsupport;
class MbCurve3D;
class MbSplineSurface;
class MbSurfaceCurve;

// The surface of a ball rolling along a spine between two supports: at every sample of the spine
// a circular arc from the left contact point to the right one, fitted by a NURBS curve; the arcs'
// control points, interpolated along the spine, give the control net. u runs across the arcs, v
// along the spine.

// Why a construction gave no surface; the faults the data may hide are logged by the caller.
enum class RollingBallFault : std::uint8_t {
    none,
    // The samples of the three curves could not be merged (nothing a file can be blamed for).
    noSamples,
    // Nothing to interpolate: no merged parameter, or an arc fit without control points.
    emptyNet,
    // Arc fits of different sizes, or a fit that failed; their columns cannot form a net.
    unevenArcs,
    // The interpolation along the spine or the net itself was refused.
    refused,
};

// A ball's contact curve on a surface support: the support's 2D curve, or the spine trimmed to
// [low, high] projected into the surface's parameters and given that range. Null when the
// support is no surface support with a kernel surface, or the projection fails.
MbSurfaceCurve* BuildContactCurve(ACISBlendsupport& support, const MbCurve3D& spine, double low, double high);

// The blend surface over the spine range [spineLow, spineHigh] with the arc direction's range
// [crossLow, crossHigh]; null with the reason in fault.
MbSplineSurface* BuildRollingBallSurface(const MbCurve3D& spine, const MbCurve3D& left,
                                         const MbCurve3D& right, double crossLow, double crossHigh,
                                         double spineLow, double spineHigh, RollingBallFault& fault);

// Refills arc with the NURBS through n points (n >= 2) of the arc about centre that starts at
// centre + first and turns by angle towards second; the parameter is the turning angle, kept
// increasing by a fixed step where the angle step is too small to tell points apart.
bool BuildArcCurve(MbNurbs3D& arc, SArray<MbCartPoint3D>& points, SArray<double>& params,
                   const MbCartPoint3D& centre, const MbVector3D& first, const MbVector3D& second,
                   double angle, int n);

// The control points of successive arc fits gathered by index: column j holds control point j of
// every arc. Every arc must have as many control points as the first, and at least one.
class ArcColumns {
public:
    explicit ArcColumns(std::uint32_t samples) : samples_(samples) {}

    // False (nothing added) for an arc whose size differs from the first's or is zero.
    bool Add(const MbNurbs3D& arc);
    std::uint32_t Count() const { return columns_.count; }
    const SArray<MbCartPoint3D>& Column(std::uint32_t j) const { return *columns_[j]; }

private:
    std::uint32_t samples_;
    PArray<SArray<MbCartPoint3D>> columns_;
};

// The net of the surface from the merged spine samples and the gathered columns: each column
// interpolated along the spine; null with the reason in fault.
MbSplineSurface* InterpolateArcColumns(const ArcColumns& columns, const SArray<double>& samples,
                                       const MbNurbs3D& arc, RollingBallFault& fault);
