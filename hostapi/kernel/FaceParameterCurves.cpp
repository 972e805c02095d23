#include "hostapi/kernel/FaceParameterCurves.h"

#include "hostapi/kernel/CurveOnSurface.h"
#include "hostapi/kernel/CurveSampling.h"
#include "hostapi/kernel/ExchangeGeometry.h"
#include "hostapi/kernel/MbElementarySurface.h"
#include "hostapi/kernel/MbEllipse3D.h"
#include "hostapi/kernel/MbFaceShell.h"
#include "hostapi/kernel/MbLine.h"
#include "hostapi/kernel/MbLine3D.h"
#include "hostapi/kernel/MbNurbs3D.h"
#include "hostapi/kernel/MbOffsetSurface.h"
#include "hostapi/kernel/MbSplineSurface.h"
#include "hostapi/kernel/MbSurfaceCurve.h"
#include "hostapi/kernel/MbSweptSurface.h"
#include "hostapi/kernel/NearPoint.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

// A copy of a loop that another face took already: new oriented edges on the same edges.
MbLoop* CopyLoop(const MbLoop& loop) {
    auto* copy = new MbLoop();
    for (std::size_t i = 0; i < loop.GetEdgesCount(); ++i) {
        const MbOrientedEdge& edge = *loop.GetOrientedEdge(i);
        copy->AddEdge(*new MbOrientedEdge(edge.GetCurveEdge(), edge.GetOrientation()));
    }
    return copy;
}

namespace {

// The surface whose kind gives a closed surface its axis and its generators: an offset goes round
// its basis' axis, along generators of the same kind.
const MbSurface& Shape(const MbSurface& surface) {
    return surface.IsA() == st_OffsetSurface
               ? Shape(static_cast<const MbOffsetSurface&>(surface).GetBaseSurface())
               : surface;
}

// Whether StartingAt can turn the surface.
bool Turnable(const MbSurface& surface) {
    switch (Shape(surface).IsA()) {
    case st_ExtrusionSurface:
    case st_RevolutionSurface:
    case st_CylinderSurface:
    case st_ConeSurface:
    case st_SphereSurface:
    case st_TorusSurface:
        return true;
    default:
        return false;
    }
}

// A closed surface of the same shape whose parameters start at (u0, v0): the kernel wants a
// seam on the boundary of the parameter range, wherever the file put it.
MbSurface* StartingAt(const MbSurface& surface, double u0, double v0) {
    const MbeSpaceType type = surface.IsA();
    if (type == st_OffsetSurface) {
        const auto& offset = static_cast<const MbOffsetSurface&>(surface);
        MbSurface* base = StartingAt(offset.GetBaseSurface(), u0, v0);
        return base ? new MbOffsetSurface(*base, offset.GetDistance(), true) : nullptr;
    }
    if (type == st_ExtrusionSurface) {
        const auto& extrusion = static_cast<const MbExtrusionSurface&>(surface);
        MbCurve3D* section = extrusion.GetCurveA().Trimmed(u0, u0, 1);
        return section ? new MbExtrusionSurface(extrusion, *section, true) : nullptr;
    }
    if (type == st_RevolutionSurface) {
        const auto& revolution = static_cast<const MbRevolutionSurface&>(surface);
        const MbCurve3D& profile = revolution.GetProfile();
        MbCurve3D* turned = u0 != surface.GetUMin() ? profile.Trimmed(u0, u0, 1) : nullptr;
        if (u0 != surface.GetUMin() && !turned) return nullptr;
        auto* made = new MbRevolutionSurface(turned ? *turned : profile, revolution.GetAxis(), v0,
                                             v0 + revolution.GetAngle(), turned != nullptr);
        // A straight profile keeps the stretch of it the surface had.
        if (!turned) made->SetProfileRange(surface.GetUMin(), surface.GetUMax());
        return made;
    }
    if (!Turnable(surface)) return nullptr;
    MbPlacement3D placement = static_cast<const MbElementarySurface&>(surface).GetPlacement();
    placement.RotateAboutZ(u0 - surface.GetUMin());
    switch (type) {
    case st_CylinderSurface: {
        const auto& cylinder = static_cast<const MbCylinderSurface&>(surface);
        return new MbCylinderSurface(cylinder.GetRadius(), cylinder.GetHeight(), placement);
    }
    case st_ConeSurface: {
        const auto& cone = static_cast<const MbConeSurface&>(surface);
        return new MbConeSurface(cone.GetRadius(), cone.GetAngle(), cone.GetHeight(), placement,
                                 cone.GetVMin(), cone.GetVMax());
    }
    case st_SphereSurface:
        return new MbSphereSurface(static_cast<const MbSphereSurface&>(surface).GetRadius(), placement);
    case st_TorusSurface: {
        const auto& torus = static_cast<const MbTorusSurface&>(surface);
        const double span = surface.GetVMax() - surface.GetVMin();
        return new MbTorusSurface(torus.GetMajorRadius(), torus.GetMinorRadius(), placement, v0, v0 + span);
    }
    default:
        return nullptr;
    }
}

// A difference of parameters brought into (-period / 2, period / 2].
double Wrapped(double d, bool closed, double period) {
    if (!closed || period <= 0) return d;
    return d - period * std::ceil(d / period - 0.5);
}

// An edge along which one surface parameter is constant: that coordinate and the other one as a
// linear function of the edge curve's parameter.
struct IsoLine {
    bool alongV = false; // u constant, v varying
    double constant = 0;
    double start = 0; // the varying coordinate at parameter 0
    double slope = 0;
};

// A point of the curve this near the surface is taken to lie on it, where Newton steps from the
// line's point reach its foot.
constexpr double kNearLine = 1.0e3 * Math3D::lengthEpsilon;

// How far apart two points of a file may lie that its numbers mean as one, as a share of the
// coordinates: files give curves, surfaces and vertices that agree only to the precision of their
// numbers, eight significant digits some parts in a hundred million of the coordinates apart.
constexpr double kLeastRoundingShare = 1.0e-7;
thread_local double roundingShare = kLeastRoundingShare;

} // namespace

// Never nearer than two points are one.
double RoundingReach(const MbCartPoint3D& p) {
    return std::max(Math3D::lengthEpsilon,
                    roundingShare * std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)}));
}

double RoundingReach(const MbCurve3D& curve) {
    double reach = 0.0;
    for (int i = 0; i <= 2; ++i) {
        MbCartPoint3D p;
        curve.PointOn(curve.GetTMin() + 0.5 * i * (curve.GetTMax() - curve.GetTMin()), p);
        reach = std::max(reach, RoundingReach(p));
    }
    return reach;
}

namespace {

bool OnBoundary(double value, double low, double high) {
    return std::fabs(value - low) < Math3D::paramRegion || std::fabs(value - high) < Math3D::paramRegion;
}

struct Range {
    double low, high;
    bool closed;
};

// The end of a range nearer the value.
double NearerEnd(double value, const Range& range) {
    return value - range.low < range.high - value ? range.low : range.high;
}

// Whether a point of the parameters lies on the boundary of the range of a closed parameter (u
// where alongV, the line through it running along v): where parameters compare, or as near the
// boundary's point in space as the file's numbers put points, and at least as a writer that holds
// its geometry to a tenth of a micrometre keeps a seam by the edge of its surface.
bool NearBoundary(const MbSurface& surface, const MbCartPoint& p, bool alongV, const Range& fixed) {
    const double at = alongV ? p.x : p.y;
    if (OnBoundary(at, fixed.low, fixed.high)) return true;
    const double boundary = NearerEnd(at, fixed);
    MbCartPoint3D on, off;
    surface.PointOn(p.x, p.y, on);
    surface.PointOn(alongV ? boundary : p.x, alongV ? p.y : boundary, off);
    return on.DistanceToPoint(off) < std::max(RoundingReach(on), kNearLine);
}

// Whether a line of the parameters at a constant of a closed parameter lies on the boundary of its
// range: where parameters compare, or where it runs as near the boundary's line in space as the
// file's numbers put its points, or as a writer that holds its geometry to a tenth of a
// micrometre keeps a seam by the edge of its surface. A surface that cannot be turned to start at
// the line (a turn of a closed spline that does not repeat) keeps a seam that a rounded vertex
// projects a hair off the profile's end; left where it projects, both its uses would lie on one
// side.
bool LineOnBoundary(const MbSurface& surface, const IsoLine& line, const MbCurve3D& curve,
                    const Range& fixed) {
    for (double at : {0.0, 0.5, 1.0}) {
        const double varying =
            line.start + line.slope * (curve.GetTMin() + at * (curve.GetTMax() - curve.GetTMin()));
        const MbCartPoint p =
            line.alongV ? MbCartPoint(line.constant, varying) : MbCartPoint(varying, line.constant);
        if (!NearBoundary(surface, p, line.alongV, fixed)) return false;
    }
    return true;
}

bool FindIsoLine(const MbSurface& surface, const MbCurve3D& curve, IsoLine& line) {
    const double t0 = curve.GetTMin(), t1 = curve.GetTMax();
    // Two inner points a quarter of the range apart: a full turn stays unambiguous.
    const double ta = t0 + 0.25 * (t1 - t0), tb = t0 + 0.5 * (t1 - t0);
    MbCartPoint3D pa, pb;
    curve.PointOn(ta, pa);
    curve.PointOn(tb, pb);
    double ua = 0, va = 0;
    if (!surface.NearPointProjection(pa, ua, va, true)) return false;
    // The second point from the first one's foot: on the surface it is its own foot.
    double ub = ua, vb = va, distance = 0;
    if (!(NearestPointFrom(surface, pb, ub, vb, true, distance) && distance < kNearLine) &&
        !surface.NearPointProjection(pb, ub, vb, true))
        return false;
    const double du = Wrapped(ub - ua, surface.IsUClosed(), surface.GetUMax() - surface.GetUMin());
    const double dv = Wrapped(vb - va, surface.IsVClosed(), surface.GetVMax() - surface.GetVMin());
    if (std::fabs(du) < Math3D::paramRegion && std::fabs(dv) >= Math3D::paramRegion)
        line = {true, ua, va - dv / (tb - ta) * ta, dv / (tb - ta)};
    else if (std::fabs(dv) < Math3D::paramRegion && std::fabs(du) >= Math3D::paramRegion)
        line = {false, va, ua - du / (tb - ta) * ta, du / (tb - ta)};
    else
        return false;
    // The line must hold elsewhere too, up to both ends: a B-spline surface need not run with the
    // curve's parameter, nor need a curve fitted through points (a chart's last step is shorter).
    // The curve's points are compared by their feet on the surface: files give curves and surfaces
    // that agree only to the precision of their numbers.
    for (double at : {0.0, 0.1, 0.3, 0.7, 0.9, 1.0}) {
        const double t = t0 + at * (t1 - t0), varying = line.start + line.slope * t;
        MbCartPoint3D p, foot, on;
        curve.PointOn(t, p);
        double u = line.alongV ? line.constant : varying, v = line.alongV ? varying : line.constant;
        surface.PointOn(u, v, on);
        // From the line's point: a point of the curve that lies there is its own foot; any other
        // goes to the global search.
        if (!(NearestPointFrom(surface, p, u, v, true, distance) && distance < kNearLine) &&
            !surface.NearPointProjection(p, u, v, true))
            return false;
        surface.PointOn(u, v, foot);
        // Farther off, the curve keeps another pace than the line (a circle turned off the surface's
        // parameter) and is projected.
        if (!(foot.DistanceToPoint(on) < RoundingReach(p))) return false;
    }
    // A line that runs as near a closed parameter's boundary as the file's numbers put its points is
    // the seam there: left a hair off, it would turn the surface by that hair, and the rings the
    // file gives would run on past the turned boundary.
    const Range fixed = line.alongV ? Range{surface.GetUMin(), surface.GetUMax(), surface.IsUClosed()}
                                    : Range{surface.GetVMin(), surface.GetVMax(), surface.IsVClosed()};
    if (fixed.closed && !OnBoundary(line.constant, fixed.low, fixed.high) &&
        LineOnBoundary(surface, line, curve, fixed))
        line.constant = NearerEnd(line.constant, fixed);
    return true;
}

// Whether a use along the boundary of a closed parameter (alongV: along v, at a closed u) lies on
// its high side: when the face, keeping the surface's sense, runs up the other coordinate there.
bool SeamOnHighSide(bool rising, bool sameSense, bool alongV) {
    return (rising == sameSense) == alongV;
}

// The point where a use starts or ends in the surface's parameters.
MbCartPoint UseEnd(const MbOrientedEdge& use, bool atEnd) {
    return ::UseEnd(use, *use.GetCurve2D(), atEnd);
}

// Whether a point of the parameters lies on the pole at v: where parameters compare, or as near the
// pole's point in space as a file's numbers put its points (a cone's seam ends at a vertex the file
// rounds, a hair short of the apex that its rounded radius and angle put a little farther off).
bool NearPole(const MbSurface& surface, const MbCartPoint& p, double v) {
    if (std::fabs(p.y - v) < Math3D::paramRegion) return true;
    MbCartPoint3D at, pole;
    surface.PointOn(p.x, p.y, at);
    surface.PointOn(p.x, v, pole);
    return at.DistanceToPoint(pole) < RoundingReach(pole);
}

// Files give no edges at the poles of a sphere or the apex of a cone; the kernel closes a loop
// there with an edge of no length running along the pole's parameter line.
void ClosePoles(const MbSurface& surface, MbLoop& loop) {
    const std::size_t n = loop.GetEdgesCount();
    std::vector<MbOrientedEdge*> ring;
    bool added = false;
    for (std::size_t i = 0; i < n; ++i) {
        MbOrientedEdge* use = loop.GetOrientedEdge(i);
        MbOrientedEdge* following = loop.GetOrientedEdge((i + 1) % n);
        use->AddRef();
        ring.push_back(use);
        if (!use->GetCurve2D() || !following->GetCurve2D()) continue;
        const MbCartPoint from = UseEnd(*use, true), to = UseEnd(*following, false);
        if (std::fabs(from.x - to.x) < Math3D::paramRegion && std::fabs(from.y - to.y) < Math3D::paramRegion)
            continue;
        const bool atPole = std::fabs(from.y - to.y) < Math3D::paramRegion &&
                            ((surface.GetPoleVMin() && NearPole(surface, from, surface.GetVMin())) ||
                             (surface.GetPoleVMax() && NearPole(surface, from, surface.GetVMax())));
        if (!atPole) continue;
        MbVertex& vertex = use->GetEndVertex();
        auto* pole = new MbCurveEdge(
            vertex, vertex, *new MbLineSegment3D(vertex.GetCartPoint(), vertex.GetCartPoint()), true);
        auto* poleUse = new MbOrientedEdge(*pole, true);
        poleUse->SetCurve2D(new MbLineSegment(from, to));
        poleUse->AddRef();
        ring.push_back(poleUse);
        added = true;
    }
    if (added) {
        loop.DeleteEdges();
        for (MbOrientedEdge* use : ring) loop.AddEdge(*use);
    }
    for (MbOrientedEdge* use : ring) use->Release();
}

// The axis that a closed surface goes round and the parameter that goes round it: cylinders,
// cones, spheres and extrusions of closed sections turn in u, revolutions in v. An extrusion's axis runs
// through the middle of its section.
struct Turning {
    MbCartPoint3D origin;
    MbVector3D axis;
    bool inV = false;
    double period = 0;

    // Parameters with the turning one first, and back.
    MbCartPoint Ordered(const MbCartPoint& uv) const { return inV ? MbCartPoint(uv.y, uv.x) : uv; }
    MbCartPoint3D PointAt(const MbSurface& surface, double turn, double along) const {
        MbCartPoint3D p;
        surface.PointOn(inV ? along : turn, inV ? turn : along, p);
        return p;
    }
};

bool FindTurning(const MbSurface& surface, Turning& turning) {
    const MbSurface& shape = Shape(surface);
    switch (shape.IsA()) {
    case st_CylinderSurface:
    case st_ConeSurface:
    case st_SphereSurface:
    case st_TorusSurface: {
        const MbPlacement3D& placement = static_cast<const MbElementarySurface&>(shape).GetPlacement();
        turning = {placement.origin, placement.axisZ, false, surface.GetUMax() - surface.GetUMin()};
        break;
    }
    case st_RevolutionSurface: {
        const MbAxis3D& axis = static_cast<const MbRevolutionSurface&>(shape).GetAxis();
        turning = {axis.GetOrigin(), axis.GetAxisZ(), true, surface.GetVMax() - surface.GetVMin()};
        break;
    }
    case st_ExtrusionSurface: {
        turning = {{},
                   static_cast<const MbExtrusionSurface&>(shape).GetDirection(),
                   false,
                   surface.GetUMax() - surface.GetUMin()};
        const double v = std::clamp(0.0, surface.GetVMin(), surface.GetVMax());
        constexpr int samples = 64;
        MbVector3D sum;
        for (int k = 0; k < samples; ++k)
            sum += MbVector3D(turning.PointAt(surface, surface.GetUMin() + turning.period * k / samples, v)) /
                   samples;
        turning.origin = MbCartPoint3D(sum.x, sum.y, sum.z);
        break;
    }
    default:
        return false;
    }
    turning.axis.Normalize();
    return (turning.inV ? surface.IsVClosed() : surface.IsUClosed()) && turning.period > 0;
}

// Whether a point of the parameters lies on a pole of the surface.
bool AtPole(const MbSurface& surface, const MbCartPoint& p) {
    return (surface.GetPoleVMin() && std::fabs(p.y - surface.GetVMin()) < Math3D::paramRegion) ||
           (surface.GetPoleVMax() && std::fabs(p.y - surface.GetVMax()) < Math3D::paramRegion);
}

// Whether a point of the parameters lies on a pole where the parameter along the pole (0 for u,
// 1 for v) takes any value.
bool FreeAtPole(const MbSurface& surface, const MbCartPoint& p, int coordinate) {
    if (coordinate == 0) return AtPole(surface, p);
    return (surface.GetPoleUMin() && std::fabs(p.x - surface.GetUMin()) < Math3D::paramRegion) ||
           (surface.GetPoleUMax() && std::fabs(p.x - surface.GetUMax()) < Math3D::paramRegion);
}

// A use's feet from first on that lie at a pole take the parameter along it, which there means
// nothing (the steps leave it anywhere), from the nearest foot of the use off the pole: the use
// comes to the pole at that place.
void PlaceFeetAtPoles(const MbSurface& surface, std::vector<MbCartPoint>& points, std::size_t first) {
    for (int c = 0; c < 2; ++c) {
        const auto free = [&](std::size_t i) { return FreeAtPole(surface, points[i], c); };
        for (std::size_t i = first; i < points.size(); ++i) {
            if (!free(i)) continue;
            std::size_t from = points.size();
            for (std::size_t d = 1; from == points.size() && (i >= first + d || i + d < points.size()); ++d) {
                if (i + d < points.size() && !free(i + d)) from = i + d;
                if (i >= first + d && !free(i - d)) from = i - d;
            }
            if (from == points.size()) continue;
            (c ? points[i].y : points[i].x) = c ? points[from].y : points[from].x;
        }
    }
}

// Whether a loop passes over a pole: it goes round the surface only in appearance.
bool OverPole(const MbSurface& surface, const std::vector<MbCartPoint>& points) {
    return std::any_of(points.begin(), points.end(),
                       [&](const MbCartPoint& p) { return AtPole(surface, p); });
}

// A loop of one closed edge that goes round the surface (a full circle), with the constant
// parameter of its line. byPoints: a circle whose parameter does not run with the surface's (a
// spline circle) is known by its points, which all have that constant.
bool IsFullCircle(const MbSurface& surface, const Turning& turning, const MbLoop& loop, double& at,
                  bool byPoints = false) {
    IsoLine line;
    if (loop.GetEdgesCount() != 1) return false;
    const MbCurveEdge& edge = loop.GetOrientedEdge(0)->GetCurveEdge();
    if (&edge.GetBegVertex() != &edge.GetEndVertex()) return false;
    if (FindIsoLine(surface, edge.GetCurve(), line)) {
        at = line.constant;
        return line.alongV == turning.inV;
    }
    if (!byPoints) return false;
    std::vector<MbCartPoint> points = LoopPoints(surface, loop);
    if (points.empty()) return false;
    for (MbCartPoint& p : points) p = turning.Ordered(p);
    for (const MbCartPoint& p : points)
        if (std::fabs(p.y - points.front().y) >= Math3D::paramRegion) return false;
    at = points.front().y;
    return true;
}

} // namespace

std::vector<MbCartPoint> LoopPoints(const MbSurface& surface, const MbLoop& loop, bool ext, bool* whole) {
    constexpr int perEdge = 8;
    // Where an edge passes a pole a hair off, its closed parameter swings by half a turn within a
    // stretch that samples far apart step over: their short steps would say it went round the other
    // way. Such a step is halved, again and again, down to this depth, while its ends lie apart (at
    // a pole itself the parameter means nothing), taking at most so many feet more for a use.
    constexpr int kMostHalvings = 16, kMostAdded = 4 * kMostHalvings;
    const double period[2] = {surface.IsUClosed() ? surface.GetUMax() - surface.GetUMin() : 0.0,
                              surface.IsVClosed() ? surface.GetVMax() - surface.GetVMin() : 0.0};
    std::vector<MbCartPoint> points;
    if (whole) *whole = true;
    for (std::size_t e = 0; e < loop.GetEdgesCount(); ++e) {
        const MbOrientedEdge& use = *loop.GetOrientedEdge(e);
        const MbCurve3D& curve = use.GetCurveEdge().GetCurve();
        const MbCurve* curve2D = use.GetCurve2D();
        const double t0 = curve.GetTMin(), t1 = curve.GetTMax();
        const auto pointAt = [&](double at, MbCartPoint3D& p) {
            curve.PointOn(use.IsAlongCurve() ? t0 + (t1 - t0) * at : t1 - (t1 - t0) * at, p);
        };
        // The foot of the point at the share of the use's way, near from (the foot before, if any).
        const auto footAt = [&](double at, const MbCartPoint* from, MbCartPoint& uv) {
            MbCartPoint3D p;
            pointAt(at, p);
            // A point of the loop is its own foot near where the use's 2D curve runs at the same
            // share of its way, or near the foot before: the steps from there find it unless the
            // loop leaves the surface.
            const auto stepFrom = [&](MbCartPoint guess) {
                double distance = 0;
                if (!NearestPointFrom(surface, p, guess.x, guess.y, ext, distance) || !(distance < kNearLine))
                    return false;
                uv = guess;
                return true;
            };
            if (curve2D) {
                const double c0 = curve2D->GetTMin(), c1 = curve2D->GetTMax();
                MbCartPoint guess;
                curve2D->PointOn(use.IsAlongCurve() ? c0 + (c1 - c0) * at : c1 - (c1 - c0) * at, guess);
                if (stepFrom(guess)) return true;
            }
            if (from && stepFrom(*from)) return true;
            uv = from ? *from : MbCartPoint();
            return surface.NearPointProjection(p, uv.x, uv.y, ext);
        };
        const auto swings = [&](const MbCartPoint& a, const MbCartPoint& b) {
            return (period[0] > 0 && std::fabs(Wrapped(b.x - a.x, true, period[0])) > 0.25 * period[0]) ||
                   (period[1] > 0 && std::fabs(Wrapped(b.y - a.y, true, period[1])) > 0.25 * period[1]);
        };
        const auto apart = [&](double a, double b) {
            MbCartPoint3D pa, pb;
            pointAt(a, pa);
            pointAt(b, pb);
            return pa.DistanceToPoint(pb) > kNearLine;
        };
        int added = 0;
        // The feet between two feet at shares a and b where the step between them swings.
        const auto between = [&](auto& self, double a, const MbCartPoint& fa, double b, const MbCartPoint& fb,
                                 int depth) -> void {
            if (depth == kMostHalvings || added >= kMostAdded || !swings(fa, fb) || !apart(a, b)) return;
            const double middle = 0.5 * (a + b);
            MbCartPoint fm;
            if (!footAt(middle, &fa, fm)) return;
            ++added;
            self(self, a, fa, middle, fm, depth + 1);
            points.push_back(fm);
            self(self, middle, fm, b, fb, depth + 1);
        };
        bool found = false;
        MbCartPoint last;
        double lastAt = 0.0;
        const std::size_t first = points.size();
        for (int k = 0; k <= perEdge; ++k) {
            const double at = double(k) / perEdge;
            MbCartPoint uv;
            const MbCartPoint* from = found ? &last : (points.empty() ? nullptr : &points.back());
            if (!footAt(at, from, uv)) {
                if (whole && k < perEdge) *whole = false;
                continue;
            }
            if (found) between(between, lastAt, last, at, uv, 0);
            // The use's end is the next one's start, taken there; but for an end at a pole, where
            // the two uses come in at their own places along it.
            if (k < perEdge || FreeAtPole(surface, uv, 0) || FreeAtPole(surface, uv, 1)) points.push_back(uv);
            found = true, last = uv, lastAt = at;
        }
        PlaceFeetAtPoles(surface, points, first);
    }
    return points;
}

namespace {

// How many times a loop goes round (a signed count of turns), its points with the turning
// parameter first.
int Turns(double period, const std::vector<MbCartPoint>& points) {
    double travel = 0;
    for (std::size_t i = 0; i < points.size(); ++i)
        travel += Wrapped(points[(i + 1) % points.size()].x - points[i].x, true, period);
    return int(std::lround(travel / period));
}

// The unit direction from the axis to a point.
MbVector3D FromAxis(const Turning& turning, const MbCartPoint3D& p) {
    const MbVector3D r = p - turning.origin;
    MbVector3D d = r - turning.axis * (r * turning.axis);
    d.Normalize();
    return d;
}

// Moves the vertex of a closed edge to the point of its curve nearest to the target and starts
// the curve there.
bool StartClosedEdgeAt(MbCurveEdge& circle, const MbCartPoint3D& target) {
    const MbCurve3D* from = &circle.GetCurve().GetBasisCurve();
    // A spline circle clamped at its vertex is brought into its periodic form to start elsewhere.
    MbRef<MbNurbs3D> periodic;
    if (from->IsA() == st_Nurbs3D && !from->IsPeriodic()) {
        periodic = MbRef<MbNurbs3D>(static_cast<MbNurbs3D*>(from->Duplicate()));
        periodic->UnClamped(true);
        from = periodic.get();
    }
    const MbCurve3D& basis = *from;
    double t = basis.GetTMin();
    if (!basis.NearPointProjection(target, t, true)) return false;
    // A start a rounding short of the end of the period is its beginning.
    if (basis.IsPeriodic() && basis.GetTMax() - t < Math3D::paramEpsilon) t = basis.GetTMin();
    MbCurve3D* turn = basis.Trimmed(t, t, 1);
    if (!turn) return false;
    MbCartPoint3D moved;
    basis.PointOn(t, moved);
    circle.GetBegVertex().SetCartPoint(moved);
    circle.ChangeCurve(*turn);
    return true;
}

// Moves the vertex of a full circle about the axis into the half-plane of the direction and
// starts the circle there.
bool StartCircleToward(const Turning& turning, MbCurveEdge& circle, const MbVector3D& direction) {
    const MbCartPoint3D& vertex = circle.GetBegVertex().GetCartPoint();
    const MbCartPoint3D foot = turning.origin + turning.axis * ((vertex - turning.origin) * turning.axis);
    return StartClosedEdgeAt(circle, foot + direction * vertex.DistanceToPoint(foot));
}

// Whether the vertex of a loop's full circle is held by a face completed before: a loop there
// runs through it on other edges too (the seam cut through it), and would come apart if the
// vertex moved or the circle started elsewhere.
bool IsHeld(const MbLoop& circle) {
    const MbCurveEdge& edge = circle.GetOrientedEdge(0)->GetCurveEdge();
    for (std::size_t i = 0; i < edge.GetUsesCount(); ++i)
        if (const MbLoop* loop = edge.GetUse(i)->GetLoop();
            loop && loop != &circle && loop->GetEdgesCount() > 1)
            return true;
    return false;
}

SeamPlane* FindSeamPlane(std::vector<SeamPlane>& planes, const Turning& turning) {
    for (SeamPlane& plane : planes) {
        const MbVector3D r = turning.origin - plane.origin;
        if ((turning.axis | plane.axis).Length() < Math3D::angleEpsilon &&
            (r - plane.axis * (r * plane.axis)).Length() < Math3D::lengthEpsilon)
            return &plane;
    }
    return nullptr;
}

// The side of a circle's loop on which the face lies along the other parameter than the turning
// one: +1 toward higher, -1 toward lower values. The face lies on the left of a loop that, the face
// keeping its surface's sense, runs up v (toward lower u), or runs up u (toward higher v).
int FaceSide(const MbFace& face, const Turning& turning, const MbLoop& circle) {
    std::vector<MbCartPoint> points = LoopPoints(face.GetSurface(), circle);
    for (MbCartPoint& p : points) p = turning.Ordered(p);
    const bool rising = Turns(turning.period, points) > 0;
    return (rising == face.IsSameSense()) != turning.inV ? 1 : -1;
}

// The arc of the tube of a torus between two points of one of its meridians, of the two that
// which leaves the first point toward higher v (side +1) or lower v (side -1); null when the
// points lie on no meridian.
MbCurve3D* TubeArc(const MbTorusSurface& torus, const MbCartPoint3D& from, const MbCartPoint3D& to,
                   int side) {
    const MbPlacement3D& placement = torus.GetPlacement();
    MbVector3D z = placement.axisZ;
    z.Normalize();
    const MbVector3D r = from - placement.origin;
    MbVector3D d = r - z * (r * z);
    if (d.Length() < Math3D::lengthEpsilon) return nullptr;
    d.Normalize();
    const MbCartPoint3D centre = placement.origin + d * torus.GetMajorRadius();
    const double minor = std::fabs(torus.GetMinorRadius());
    // Points of a file lie on its surfaces to the file's precision, relative to the torus's size.
    const double tolerance =
        Math3D::lengthEpsilon + Math3D::constDoubleRegion * (std::fabs(torus.GetMajorRadius()) + minor);
    if (std::fabs(from.DistanceToPoint(centre) - minor) > tolerance ||
        std::fabs(to.DistanceToPoint(centre) - minor) > tolerance ||
        std::fabs((to - centre) * (d | z)) > tolerance)
        return nullptr;
    const MbCircle3D tube(MbPlacement3D(centre, d, z, d | z, false), minor);
    const auto angle = [&](const MbCartPoint3D& p) { return std::atan2((p - centre) * z, (p - centre) * d); };
    const double a1 = angle(from);
    double a2 = angle(to);
    while (a2 <= a1) a2 += 2 * Math::PI;
    // The tube's angle runs with v where the minor radius is positive. (A projection of the arc's
    // middle would not tell: on a spindle torus it may fall outside the part of the tube kept.)
    if ((torus.GetMinorRadius() > 0) == (side > 0)) return new MbArc3D(tube, a1, a2);
    auto* arc = new MbArc3D(tube, a2 - 2 * Math::PI, a1);
    arc->Inverse();
    return arc;
}

// The seam between two vertices on one generator: a straight segment, on a sphere the meridian's
// arc, on a torus the tube's arc, or on a revolution the profile's piece between them turned to
// their angle (on its offset the offset's line along the profile). A closed profile holds two
// pieces between them: the one that leaves the first
// vertex on the face's side (+1 toward the profile's higher parameters, -1 toward its lower ones).
MbCurve3D* SeamCurve(const MbSurface& surface, const MbCartPoint3D& from, const MbCartPoint3D& to, int side) {
    if (surface.IsA() == st_TorusSurface)
        if (MbCurve3D* arc = TubeArc(static_cast<const MbTorusSurface&>(surface), from, to, side)) return arc;
    if (surface.IsA() == st_SphereSurface) {
        double u1 = 0, v1 = 0, u2 = 0, v2 = 0;
        if (surface.NearPointProjection(from, u1, v1, false) &&
            surface.NearPointProjection(to, u2, v2, false))
            if (MbCurve3D* meridian = IsolineV(surface, u1, std::min(v1, v2), std::max(v1, v2))) {
                if (v1 > v2) meridian->Inverse();
                return meridian;
            }
    }
    if (surface.IsA() == st_RevolutionSurface) {
        const auto& revolution = static_cast<const MbRevolutionSurface&>(surface);
        const MbCurve3D& profile = revolution.GetProfile();
        double u1 = 0, v1 = 0, u2 = 0, v2 = 0;
        if (surface.NearPointProjection(from, u1, v1, false) &&
            surface.NearPointProjection(to, u2, v2, false)) {
            if (profile.IsPeriodic() && (u2 - u1) * side < 0) u2 += side * profile.GetPeriod();
            if (MbCurve3D* piece = profile.Trimmed(u1, u2, u2 > u1 ? 1 : -1)) {
                piece->Transform(revolution.Rotation(v1));
                return piece;
            }
        }
    }
    if (surface.IsA() == st_OffsetSurface && Shape(surface).IsA() == st_RevolutionSurface) {
        // The offset of the profile's piece: the offset's line along the profile at their angle.
        double u1 = 0, v1 = 0, u2 = 0, v2 = 0;
        if (surface.NearPointProjection(from, u1, v1, false) &&
            surface.NearPointProjection(to, u2, v2, false)) {
            if (surface.IsUClosed() && (u2 - u1) * side < 0)
                u2 += side * (surface.GetUMax() - surface.GetUMin());
            if (MbCurve3D* piece = IsolineU(surface, v1, std::min(u1, u2), std::max(u1, u2))) {
                if (u1 > u2) piece->Inverse();
                return piece;
            }
        }
    }
    // The generators of the other surfaces (and of their offsets) are straight.
    return new MbLineSegment3D(from, to);
}

// Makes one loop of two loops that go round the face: the first loop from the start of its edge
// circleFirst round, the seam from there to the start of the other loop's edge first, the other
// loop from that edge round, and the seam back.
void JoinAlongSeam(MbFace& face, std::size_t circleLoop, std::size_t circleFirst, std::size_t otherLoop,
                   std::size_t first, MbCurve3D& seamCurve) {
    MbLoop& circle = *face.GetLoop(circleLoop);
    MbLoop& other = *face.GetLoop(otherLoop);
    MbVertex& start = other.GetOrientedEdge(first)->GetBegVertex();
    auto* seam = new MbCurveEdge(circle.GetOrientedEdge(circleFirst)->GetBegVertex(), start, seamCurve, true);
    std::vector<MbOrientedEdge*> ring;
    for (std::size_t i = 0; i < circle.GetEdgesCount(); ++i)
        ring.push_back(circle.GetOrientedEdge((circleFirst + i) % circle.GetEdgesCount()));
    ring.push_back(new MbOrientedEdge(*seam, true));
    for (std::size_t i = 0; i < other.GetEdgesCount(); ++i)
        ring.push_back(other.GetOrientedEdge((first + i) % other.GetEdgesCount()));
    ring.push_back(new MbOrientedEdge(*seam, false));
    for (MbOrientedEdge* use : ring) use->AddRef();
    face.DeleteLoop(std::max(circleLoop, otherLoop));
    face.DeleteLoop(std::min(circleLoop, otherLoop));
    auto* merged = new MbLoop();
    for (MbOrientedEdge* use : ring) merged->AddEdge(*use);
    face.InsertLoop(0, *merged);
    for (MbOrientedEdge* use : ring) use->Release();
}

// The loops of a face that go round its closed surface, and the points of the others (holes) with
// the turning parameter first. False when the face has a seam already or not two such loops.
bool FindRoundLoops(const MbFace& face, const Turning& turning, std::vector<std::size_t>& round,
                    std::vector<MbCartPoint>& holes) {
    const MbSurface& surface = face.GetSurface();
    std::map<const MbCurveEdge*, int> uses;
    for (std::size_t l = 0; l < face.GetLoopsCount(); ++l) {
        const MbLoop& loop = *face.GetLoop(l);
        for (std::size_t e = 0; e < loop.GetEdgesCount(); ++e)
            if (++uses[&loop.GetOrientedEdge(e)->GetCurveEdge()] > 1) return false;
        std::vector<MbCartPoint> points = LoopPoints(surface, loop);
        if (OverPole(surface, points)) return false;
        for (MbCartPoint& p : points) p = turning.Ordered(p);
        if (Turns(turning.period, points) != 0)
            round.push_back(l);
        else
            holes.insert(holes.end(), points.begin(), points.end());
    }
    return round.size() == 2;
}

// The surface's line of constant turning parameter (the seam's place) between two values of the
// other one, running from the first toward the second in the direction of the sign.
MbCurve3D* ParameterLine(const MbSurface& surface, const Turning& turning, double turn, double from,
                         double to, int sign) {
    if (surface.IsA() == st_SplineSurface) {
        const auto& spline = static_cast<const MbSplineSurface&>(surface);
        const MbRef<MbNurbs3D> line(turning.inV ? spline.CurveU(turn) : spline.CurveV(turn));
        return line ? line->Trimmed(from, to, sign) : nullptr;
    }
    // The tube of a torus turns in v: its parameter line there is a circle about the axis.
    const auto& torus = static_cast<const MbTorusSurface&>(surface);
    MbPlacement3D placement = torus.GetPlacement();
    placement.origin = placement.origin + placement.axisZ * (torus.GetMinorRadius() * std::sin(turn));
    const MbCircle3D circle(placement, torus.GetMajorRadius() + torus.GetMinorRadius() * std::cos(turn));
    if (sign > 0) return new MbArc3D(circle, from, to);
    auto* arc = new MbArc3D(circle, to, from);
    arc->Inverse();
    return arc;
}

// A face on a surface whose rings have no axis to turn about (a B-spline surface closed in one
// direction, the tube of a torus) bounded by two full rings along the closed direction, each at
// one value of the other parameter, and no seam: the seam is the surface's parameter line at the
// start of the period (or through the vertex of a ring that a face done before holds), running from
// the first ring through the face to the second, and both rings start there. On a surface that
// cannot be turned a held ring keeps its vertex and is cut where the line crosses it instead.
bool CutAt(MbCurveEdge& edge, const MbCartPoint3D& p);

void AddParameterLineSeam(MbFace& face) {
    const MbSurface& surface = face.GetSurface();
    Turning turning;
    if (surface.IsA() == st_SplineSurface && surface.IsUClosed() != surface.IsVClosed())
        turning.inV = surface.IsVClosed();
    else if (surface.IsA() == st_TorusSurface && surface.IsVClosed())
        turning.inV = true;
    else
        return;
    const double start = turning.inV ? surface.GetVMin() : surface.GetUMin();
    turning.period = (turning.inV ? surface.GetVMax() : surface.GetUMax()) - start;
    std::vector<std::size_t> round;
    std::vector<MbCartPoint> holes;
    if (face.GetLoopsCount() < 2 || !(turning.period > 0) || !FindRoundLoops(face, turning, round, holes))
        return;
    double at[2];
    bool held[2];
    for (int k = 0; k < 2; ++k) {
        if (!IsFullCircle(surface, turning, *face.GetLoop(round[k]), at[k], true)) return;
        // Only a surface that can be turned takes its seam elsewhere than at its start.
        held[k] = Turnable(surface) && IsHeld(*face.GetLoop(round[k]));
    }
    // A ring held by a face before keeps its vertex: the seam runs through it, and must meet the
    // other ring's vertex there when that is held too.
    double turn = start;
    for (int k = 1; k >= 0; --k)
        if (held[k]) {
            MbCartPoint uv;
            const MbCartPoint3D& p =
                face.GetLoop(round[k])->GetOrientedEdge(0)->GetBegVertex().GetCartPoint();
            if (!surface.NearPointProjection(p, uv.x, uv.y, false)) return;
            turn = turning.Ordered(uv).x;
        }
    for (int k = 0; k < 2; ++k)
        if (held[k] &&
            face.GetLoop(round[k])->GetOrientedEdge(0)->GetBegVertex().GetCartPoint().DistanceToPoint(
                turning.PointAt(surface, turn, at[k])) > Math3D::lengthEpsilon)
            return;
    // Across a closed direction the side of the first ring where the face lies.
    int sign = at[1] > at[0] ? 1 : -1;
    if (turning.inV ? surface.IsUClosed() : surface.IsVClosed())
        sign = FaceSide(face, turning, *face.GetLoop(round[0]));
    MbCurve3D* seam = ParameterLine(surface, turning, turn, at[0], at[1], sign);
    if (!seam) return;
    std::size_t first[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
        MbLoop& ring = *face.GetLoop(round[k]);
        if (held[k]) continue;
        MbCurveEdge& edge = ring.GetOrientedEdge(0)->GetCurveEdge();
        const MbCartPoint3D target = turning.PointAt(surface, turn, at[k]);
        bool placed = false;
        if (!IsHeld(ring)) {
            placed = StartClosedEdgeAt(edge, target);
        } else {
            const MbCurve3D& curve = edge.GetCurve();
            double t = curve.GetTMin();
            MbCartPoint3D on = target;
            if (curve.NearPointProjection(target, t, false)) curve.PointOn(t, on);
            placed = on.DistanceToPoint(edge.GetBegVertex().GetCartPoint()) < Math3D::lengthEpsilon ||
                     CutAt(edge, on);
            for (std::size_t e = 0; placed && e < ring.GetEdgesCount(); ++e)
                if (ring.GetOrientedEdge(e)->GetBegVertex().GetCartPoint().DistanceToPoint(on) <
                    Math3D::lengthEpsilon)
                    first[k] = e;
        }
        if (!placed) {
            delete seam;
            return;
        }
    }
    JoinAlongSeam(face, round[0], first[0], round[1], first[1], *seam);
}

// Replaces each use of the edge by uses of the two pieces, in the loops that hold them.
void ReplaceUses(MbCurveEdge& edge, MbCurveEdge& first, MbCurveEdge& second) {
    std::vector<MbLoop*> loops;
    for (std::size_t i = 0; i < edge.GetUsesCount(); ++i)
        if (MbLoop* loop = edge.GetUse(i)->GetLoop();
            loop && std::find(loops.begin(), loops.end(), loop) == loops.end())
            loops.push_back(loop);
    for (MbLoop* loop : loops) {
        std::vector<MbOrientedEdge*> ring;
        for (std::size_t i = 0; i < loop->GetEdgesCount(); ++i) {
            MbOrientedEdge* use = loop->GetOrientedEdge(i);
            if (&use->GetCurveEdge() != &edge) {
                ring.push_back(use);
            } else if (use->GetOrientation()) {
                ring.push_back(new MbOrientedEdge(first, true));
                ring.push_back(new MbOrientedEdge(second, true));
            } else {
                ring.push_back(new MbOrientedEdge(second, false));
                ring.push_back(new MbOrientedEdge(first, false));
            }
        }
        // Every use the loop keeps stays alive while the loop lets go of them.
        for (MbOrientedEdge* use : ring) use->AddRef();
        loop->DeleteEdges();
        for (MbOrientedEdge* use : ring) loop->AddEdge(*use);
        for (MbOrientedEdge* use : ring) use->Release();
    }
}

// Cuts the edge where its curve passes over the point inside its range; whether it did. A point
// at an end of the curve or at a vertex, to the precision of a file's numbers, is no cut: a file's
// vertex may lie off its curve's end by more than the curve runs from there to the point, and its
// numbers put a vertex at a pole only to their own precision.
bool CutAt(MbCurveEdge& edge, const MbCartPoint3D& p) {
    const MbCurve3D& curve = edge.GetCurve();
    const double t1 = curve.GetTMin(), t2 = curve.GetTMax();
    double t = t1;
    MbCartPoint3D on, start, end;
    if (!curve.NearPointProjection(p, t, false)) return false;
    curve.PointOn(t, on);
    curve.PointOn(t1, start);
    curve.PointOn(t2, end);
    if (!(on.DistanceToPoint(p) < Math3D::lengthEpsilon) || !(t > t1 + Math3D::paramEpsilon) ||
        !(t < t2 - Math3D::paramEpsilon) || p.DistanceToPoint(start) < RoundingReach(p) ||
        p.DistanceToPoint(end) < RoundingReach(p) ||
        p.DistanceToPoint(edge.GetBegVertex().GetCartPoint()) < RoundingReach(p) ||
        p.DistanceToPoint(edge.GetEndVertex().GetCartPoint()) < RoundingReach(p))
        return false;
    MbCurve3D* low = curve.Trimmed(t1, t, 1);
    MbCurve3D* high = curve.Trimmed(t, t2, 1);
    if (!low || !high) {
        delete low;
        delete high;
        return false;
    }
    auto* pole = new MbVertex(p);
    const bool sense = edge.IsSameSense();
    // The curve runs from the begin vertex when the edge keeps its sense, from the end otherwise.
    auto* first = new MbCurveEdge(edge.GetBegVertex(), *pole, sense ? *low : *high, sense);
    auto* second = new MbCurveEdge(*pole, edge.GetEndVertex(), sense ? *high : *low, sense);
    const MbRef<MbCurveEdge> keep(&edge), keepFirst(first), keepSecond(second);
    ReplaceUses(edge, *first, *second);
    return true;
}

// Samples of an edge's curve searched for the place where it crosses a generator, and the
// halvings that then narrow the place down.
constexpr int kCrossingSamples = 32;
constexpr int kCrossingHalvings = 50;

// Cuts an edge of the loop where it crosses the generator through the point; whether one was cut.
bool CutAtGenerator(const MbSurface& surface, const Turning& turning, const MbLoop& loop,
                    const MbCartPoint3D& through) {
    MbCartPoint uvThrough;
    if (!surface.NearPointProjection(through, uvThrough.x, uvThrough.y, false)) return false;
    const double turn = turning.Ordered(uvThrough).x;
    // The generators of a surface about an axis lie in half-planes through it: the crossing is
    // narrowed by the distance from that plane, which does not wait on a projection's accuracy.
    const bool aboutAxis = Shape(surface).IsA() != st_ExtrusionSurface;
    MbVector3D normal = turning.axis | FromAxis(turning, through);
    normal.Normalize();
    for (std::size_t e = 0; e < loop.GetEdgesCount(); ++e) {
        MbCurveEdge& edge = loop.GetOrientedEdge(e)->GetCurveEdge();
        const MbCurve3D& curve = edge.GetCurve();
        // The turn of the curve's point at t from the generator's, within half a period.
        const auto off = [&](double t, double& d) {
            MbCartPoint3D p;
            curve.PointOn(t, p);
            MbCartPoint uv;
            if (!surface.NearPointProjection(p, uv.x, uv.y, false)) return false;
            d = Wrapped(turning.Ordered(uv).x - turn, true, turning.period);
            return true;
        };
        const double t1 = curve.GetTMin(), t2 = curve.GetTMax();
        double a = t1, da = 0;
        if (edge.IsPole() || !off(a, da)) continue;
        for (int k = 1; k <= kCrossingSamples; ++k) {
            double b = t1 + (t2 - t1) * k / kCrossingSamples, db = 0;
            if (!off(b, db)) break;
            // A change of sign across the generator, not across the opposite one.
            if ((da < 0) != (db < 0) && std::fabs(da - db) < 0.5 * turning.period) {
                const auto side = [&](double t) {
                    MbCartPoint3D p;
                    curve.PointOn(t, p);
                    return (p - turning.origin) * normal;
                };
                // The plane brackets the crossing unless a sample lies on it within a rounding.
                const bool byPlane = aboutAxis && (side(a) < 0) != (side(b) < 0);
                const bool below = byPlane ? side(a) < 0 : da < 0;
                for (int h = 0; h < kCrossingHalvings; ++h) {
                    const double m = 0.5 * (a + b);
                    double dm = 0;
                    if (byPlane)
                        dm = side(m);
                    else if (!off(m, dm))
                        break;
                    if ((dm < 0) == below)
                        a = m;
                    else
                        b = m;
                }
                MbCartPoint3D p;
                curve.PointOn(0.5 * (a + b), p);
                return CutAt(edge, p);
            }
            a = b, da = db;
        }
    }
    return false;
}

// Two loops round the face of several edges each (circles that a file splits into arcs) whose
// vertices include two on one generator, where the file's seam meets them: the seam joins those
// two as they lie, the two nearest along the generator where there are more (an edge of a notch may
// lie on the generator, which the seam must not run along). Where no two vertices share a
// generator, the first loop is cut where the generator of the second's first vertex crosses it.
void JoinAtCommonGenerator(MbFace& face, const Turning& turning, std::size_t loopA, std::size_t loopB,
                           std::vector<SeamPlane>& seamPlanes, bool cut = false) {
    const MbSurface& surface = face.GetSurface();
    const MbLoop& a = *face.GetLoop(loopA);
    const MbLoop& b = *face.GetLoop(loopB);
    // A vertex's parameters, the turning one first.
    const auto paramsOf = [&](const MbLoop& loop, std::size_t e, MbCartPoint& at) {
        MbCartPoint uv;
        if (!surface.NearPointProjection(loop.GetOrientedEdge(e)->GetBegVertex().GetCartPoint(), uv.x, uv.y,
                                         false))
            return false;
        at = turning.Ordered(uv);
        return true;
    };
    double nearest = 0;
    std::size_t first = 0, other = 0;
    bool found = false;
    for (std::size_t i = 0; i < a.GetEdgesCount(); ++i) {
        MbCartPoint pi;
        if (!paramsOf(a, i, pi)) return;
        for (std::size_t j = 0; j < b.GetEdgesCount(); ++j) {
            MbCartPoint pj;
            if (!paramsOf(b, j, pj)) return;
            const double along = std::fabs(pj.y - pi.y);
            if (std::fabs(Wrapped(pj.x - pi.x, true, turning.period)) < Math3D::paramRegion &&
                (!found || along < nearest))
                nearest = along, first = i, other = j, found = true;
        }
    }
    if (!found) {
        if (!cut && CutAtGenerator(surface, turning, a, b.GetOrientedEdge(0)->GetBegVertex().GetCartPoint()))
            JoinAtCommonGenerator(face, turning, loopA, loopB, seamPlanes, true);
        return;
    }
    const MbCartPoint3D& from = a.GetOrientedEdge(first)->GetBegVertex().GetCartPoint();
    if (!FindSeamPlane(seamPlanes, turning))
        seamPlanes.push_back({turning.origin, turning.axis, FromAxis(turning, from)});
    MbCurve3D* seam = SeamCurve(surface, from, b.GetOrientedEdge(other)->GetBegVertex().GetCartPoint(),
                                FaceSide(face, turning, a));
    JoinAlongSeam(face, loopA, first, loopB, other, *seam);
}

// Files of other systems bound a face on a closed surface (a cylinder, a cone, a band of a sphere,
// an extrusion of a closed section, a full revolution) by two loops that go round it (a full circle and a
// second circle or loop) with no seam, beside any holes. The kernel wants the face cut along a generator: the
// circle's vertex is moved to the generator of the other loop's vertex nearest to it, and the two loops
// become one with a seam between the vertices. Between two circles the seam lies in the axis's seam plane,
// chosen clear of the holes by the first face about that axis.
void AddMissingSeam(MbFace& face, std::vector<SeamPlane>& seamPlanes) {
    const MbSurface& surface = face.GetSurface();
    Turning turning;
    if (face.GetLoopsCount() < 2 || !FindTurning(surface, turning)) return;
    std::vector<std::size_t> round;
    std::vector<MbCartPoint> holes;
    if (!FindRoundLoops(face, turning, round, holes)) return;
    double at = 0, otherAt = 0;
    std::size_t circleLoop = round[1], otherLoop = round[0];
    // A circle whose parameter runs with the surface's is preferred: it starts anew exactly.
    const auto findCircle = [&](bool byPoints) {
        if (IsFullCircle(surface, turning, *face.GetLoop(circleLoop), at, byPoints)) return true;
        std::swap(circleLoop, otherLoop);
        return IsFullCircle(surface, turning, *face.GetLoop(circleLoop), at, byPoints);
    };
    if (!findCircle(false) && !findCircle(true)) {
        JoinAtCommonGenerator(face, turning, round[0], round[1], seamPlanes);
        return;
    }
    // A circle whose vertex a face done before holds stays as it is: the other loop is moved to it
    // when that is a circle free to move, else the loops are joined where they lie.
    const bool otherCircle = IsFullCircle(surface, turning, *face.GetLoop(otherLoop), otherAt);
    if (IsHeld(*face.GetLoop(circleLoop))) {
        if (!otherCircle || IsHeld(*face.GetLoop(otherLoop))) {
            JoinAtCommonGenerator(face, turning, round[0], round[1], seamPlanes);
            return;
        }
        std::swap(circleLoop, otherLoop);
        std::swap(at, otherAt);
    }
    SeamPlane* plane = FindSeamPlane(seamPlanes, turning);
    MbLoop& other = *face.GetLoop(otherLoop);
    std::size_t first = 0;
    MbVector3D direction;
    if (otherCircle && IsHeld(other)) {
        direction = FromAxis(turning, other.GetOrientedEdge(0)->GetBegVertex().GetCartPoint());
    } else if (otherCircle) {
        if (plane) {
            direction = plane->direction;
        } else {
            // The generator farthest from every hole between the circles.
            const double period = turning.period;
            const auto clearance = [&](double turn) {
                double least = period;
                for (const MbCartPoint& p : holes)
                    if ((p.y - at) * (p.y - otherAt) <= 0)
                        least = std::min(least, std::fabs(Wrapped(p.x - turn, true, period)));
                return least;
            };
            MbCartPoint uv;
            if (!surface.NearPointProjection(other.GetOrientedEdge(0)->GetBegVertex().GetCartPoint(), uv.x,
                                             uv.y, false))
                return;
            const double low = turning.inV ? surface.GetVMin() : surface.GetUMin();
            double turn = turning.Ordered(uv).x, bestClearance = clearance(turn);
            for (int k = 0; k < 64; ++k) {
                const double candidate = low + period * k / 64, c = clearance(candidate);
                if (c > 2 * bestClearance) turn = candidate, bestClearance = c;
            }
            direction = FromAxis(turning, turning.PointAt(surface, turn, otherAt));
        }
        if (!StartCircleToward(turning, other.GetOrientedEdge(0)->GetCurveEdge(), direction)) return;
    } else {
        // The other loop's vertex nearest to the circle along the generators.
        double nearest = -1;
        for (std::size_t e = 0; e < other.GetEdgesCount(); ++e) {
            const MbCartPoint3D& p = other.GetOrientedEdge(e)->GetBegVertex().GetCartPoint();
            MbCartPoint uv;
            if (!surface.NearPointProjection(p, uv.x, uv.y, false)) return;
            const double along = turning.Ordered(uv).y;
            if (nearest < 0 || std::fabs(along - at) < nearest)
                nearest = std::fabs(along - at), first = e, direction = FromAxis(turning, p);
        }
    }
    if (!plane) seamPlanes.push_back({turning.origin, turning.axis, direction});
    MbCurveEdge& circle = face.GetLoop(circleLoop)->GetOrientedEdge(0)->GetCurveEdge();
    if (!StartCircleToward(turning, circle, direction)) return;
    const MbVertex& start = other.GetOrientedEdge(first)->GetBegVertex();
    JoinAlongSeam(face, circleLoop, 0, otherLoop, first,
                  *SeamCurve(surface, circle.GetBegVertex().GetCartPoint(), start.GetCartPoint(),
                             FaceSide(face, turning, *face.GetLoop(circleLoop))));
}

// Files of other systems bound a face on a sphere that reaches a pole (a hemisphere, a sphere
// with a cap cut off) by the ring alone. The kernel wants the face cut along a meridian: a seam
// from the ring's first vertex to the pole the face reaches, and back (the pole's edge is added
// with the 2D curves).
void AddPoleSeam(MbFace& face) {
    const MbSurface& surface = face.GetSurface();
    if (!surface.IsUClosed() || surface.IsVClosed() || (!surface.GetPoleVMin() && !surface.GetPoleVMax()))
        return;
    const Turning turning{{}, {}, false, surface.GetUMax() - surface.GetUMin()};
    if (!(turning.period > 0)) return;
    std::map<const MbCurveEdge*, int> uses;
    std::size_t roundLoop = face.GetLoopsCount(), rounds = 0;
    for (std::size_t l = 0; l < face.GetLoopsCount(); ++l) {
        const MbLoop& loop = *face.GetLoop(l);
        for (std::size_t e = 0; e < loop.GetEdgesCount(); ++e) {
            const MbCurveEdge& edge = loop.GetOrientedEdge(e)->GetCurveEdge();
            if (++uses[&edge] > 1 || edge.IsPole()) return;
        }
        const std::vector<MbCartPoint> points = LoopPoints(surface, loop);
        if (OverPole(surface, points)) return;
        if (Turns(turning.period, points) != 0) roundLoop = l, ++rounds;
    }
    if (rounds != 1) return;
    MbLoop& ring = *face.GetLoop(roundLoop);
    const int side = FaceSide(face, turning, ring);
    if (!(side > 0 ? surface.GetPoleVMax() : surface.GetPoleVMin())) return;
    const double pole = side > 0 ? surface.GetVMax() : surface.GetVMin();
    MbVertex& start = ring.GetOrientedEdge(0)->GetBegVertex();
    double u = 0, v = 0;
    if (!surface.NearPointProjection(start.GetCartPoint(), u, v, false)) return;
    MbCurve3D* meridian = IsolineV(surface, u, std::min(v, pole), std::max(v, pole));
    if (!meridian) return;
    MbCartPoint3D top;
    surface.PointOn(u, pole, top);
    auto* apex = new MbVertex(top);
    const bool up = pole > v;
    auto* seam =
        up ? new MbCurveEdge(start, *apex, *meridian, true) : new MbCurveEdge(*apex, start, *meridian, true);
    ring.AddEdge(*new MbOrientedEdge(*seam, up));
    ring.AddEdge(*new MbOrientedEdge(*seam, !up));
}

// Files of other systems bound a face on a sphere by full circles about another axis through its
// centre than the sphere's own (a ball cut across its axis, a hole round that other axis), which
// may pass a hair off the sphere's poles, where no 2D curve follows them closely. The face is put
// on the same sphere turned to the circles' axis: the circles then run along its parameter lines,
// and the face is cut as a cap or a zone of it. The circles' 2D curves are left to be found anew.
void AlignSphereToRings(MbFace& face) {
    const MbSurface& surface = face.GetSurface();
    if (surface.IsA() != st_SphereSurface || face.GetLoopsCount() == 0) return;
    const auto& sphere = static_cast<const MbSphereSurface&>(surface);
    const MbPlacement3D& placement = sphere.GetPlacement();
    const double radius = std::fabs(sphere.GetRadius());
    // Points of a file lie on its surfaces to the file's precision, relative to the sphere's size.
    const double tolerance = Math3D::lengthEpsilon + Math3D::constDoubleRegion * radius;
    MbVector3D axis;
    for (std::size_t l = 0; l < face.GetLoopsCount(); ++l) {
        const MbLoop& loop = *face.GetLoop(l);
        if (loop.GetEdgesCount() != 1) return;
        const MbCurveEdge& edge = loop.GetOrientedEdge(0)->GetCurveEdge();
        const auto* circle = dynamic_cast<const MbCircle3D*>(&edge.GetCurve().GetBasisCurve());
        if (&edge.GetBegVertex() != &edge.GetEndVertex() || !circle) return;
        MbVector3D z = circle->GetPlacement().axisZ;
        if (!z.Normalize()) return;
        const MbVector3D off = placement.origin - circle->GetPlacement().origin;
        if ((off - z * (off * z)).Length() > tolerance) return;
        if (l == 0)
            axis = z;
        else if ((axis | z).Length() * radius > tolerance)
            return;
    }
    MbVector3D own = placement.axisZ;
    if (!own.Normalize() || (own | axis).Length() * radius <= tolerance) return;
    MbVector3D x = placement.axisX;
    if (!x.Normalize() || (x | axis).Length() < 0.5) x = own;
    face.ChangeCarrier(surface,
                       *new MbSphereSurface(sphere.GetRadius(),
                                            MbPlacement3D(placement.origin, axis, x, placement.IsLeft())));
    for (std::size_t l = 0; l < face.GetLoopsCount(); ++l)
        face.GetLoop(l)->GetOrientedEdge(0)->SetCurve2D(nullptr);
}

void JoinLoop(const MbSurface& surface, MbLoop& loop, const std::vector<bool>& made);
void JoinStrayUses(const MbFace& face, MbLoop& loop);

// Whether a 2D curve keeps its points on the turned carrier moved by whole periods into its range,
// and by how much: a carrier only started elsewhere along its closed parameters (a revolution's
// profile trimmed at another point, its turn from another angle) keeps every point's parameters.
// Projection would do as well but where the surface passes a point twice (a circle turned about a
// line across it, as a pipe's bend tighter than its section): there it may land on the other
// sheet, where no shift carries the curve.
bool KeptUpToPeriods(const MbSurface& before, const MbSurface& after, const MbCurve& curve, MbVector& shift) {
    const double t0 = curve.GetTMin(), t1 = curve.GetTMax();
    if (!std::isfinite(t0) || !std::isfinite(t1)) return false;
    MbCartPoint middle;
    curve.PointOn(0.5 * (t0 + t1), middle);
    const auto into = [](double at, bool closed, double low, double high) {
        const double period = high - low;
        return closed && period > 0 ? -period * std::floor((at - low) / period) : 0.0;
    };
    shift = MbVector(into(middle.x, after.IsUClosed(), after.GetUMin(), after.GetUMax()),
                     into(middle.y, after.IsVClosed(), after.GetVMin(), after.GetVMax()));
    for (const double t : {t0, 0.5 * (t0 + t1), t1}) {
        MbCartPoint uv;
        curve.PointOn(t, uv);
        MbCartPoint3D was, is;
        before.PointOn(uv.x, uv.y, was);
        after.PointOn(uv.x + shift.x, uv.y + shift.y, is);
        if (!(was.DistanceToPoint(is) <= Math3D::lengthEpsilon)) return false;
    }
    return true;
}

// The 2D curves the face's edges have already, carried from the carrier before onto the face's
// turned one: each moves by the turn at its middle, which also brings it into the new range (a
// copy, so that an edge's own curves on the surfaces stay as they are; one copy for uses that
// share a curve). A curve whose middle lands on the boundary of a closed parameter (a line at the
// new start of the turn) may land on either side of the range: its loop then places it where its
// neighbours meet it.
void CarryCurves2D(MbFace& face, const MbSurface& before) {
    const MbSurface& after = face.GetSurface();
    std::map<const MbCurve*, MbCurve*> carried;
    std::set<const MbCurve*> onBoundary;
    for (std::size_t l = 0; l < face.GetLoopsCount(); ++l) {
        MbLoop& loop = *face.GetLoop(l);
        std::vector<bool> unsure(loop.GetEdgesCount(), false);
        for (std::size_t e = 0; e < loop.GetEdgesCount(); ++e) {
            MbOrientedEdge& use = *loop.GetOrientedEdge(e);
            const MbCurve* curve = use.GetCurve2D();
            if (!curve) continue;
            auto [at, fresh] = carried.emplace(curve, nullptr);
            if (fresh) {
                MbCartPoint middle, moved;
                curve->PointOn(0.5 * (curve->GetTMin() + curve->GetTMax()), middle);
                MbCartPoint3D p;
                before.PointOn(middle.x, middle.y, p);
                MbVector kept;
                const bool same = KeptUpToPeriods(before, after, *curve, kept);
                if (same) moved = middle + kept;
                if (same || after.NearPointProjection(p, moved.x, moved.y, true)) {
                    at->second = curve->Duplicate();
                    at->second->Move(moved - middle);
                    if ((after.IsUClosed() && OnBoundary(moved.x, after.GetUMin(), after.GetUMax())) ||
                        (after.IsVClosed() && OnBoundary(moved.y, after.GetVMin(), after.GetVMax())))
                        onBoundary.insert(at->second);
                }
            }
            unsure[e] = onBoundary.count(at->second) != 0;
            use.SetCurve2D(at->second); // none where the curve has no place on the turned carrier
        }
        if (std::find(unsure.begin(), unsure.end(), true) != unsure.end()) JoinLoop(after, loop, unsure);
    }
}

// A closed edge of some length (a ring round a closed surface, a closed curve within it).
bool IsRing(const MbCurveEdge& edge) {
    return &edge.GetBegVertex() == &edge.GetEndVertex() && !edge.IsPole();
}

// A curve's image in the surface's parameters, whole periods away from the projection so that
// its middle lies within the range: a ring whose vertex is on the parameter boundary runs from
// one side of the range to the other. Null when the curve does not project. The image bounds the
// face as it is: it keeps to the curve within the kernel's tolerance, as a file's 2D curve would.
MbCurve* ProjectedWithin(const MbSurface& surface, const MbCurve3D& curve, const Range& u, const Range& v) {
    MbCurve* image = CurveOntoSurface(surface, curve, Math3D::lengthEpsilon);
    if (!image) return nullptr;
    MbCartPoint middle;
    image->PointOn(0.5 * (image->GetTMin() + image->GetTMax()), middle);
    const auto into = [](double at, const Range& range) {
        const double period = range.high - range.low;
        return range.closed && period > 0 ? -period * std::floor((at - range.low) / period) : 0.0;
    };
    image->Move(MbVector(into(middle.x, u), into(middle.y, v)));
    return image;
}

// The periods of the surface's closed parameters (0 for an open one).
struct Periods {
    double u = 0, v = 0;
};

Periods ClosedPeriods(const MbSurface& surface) {
    const double u = surface.GetUMax() - surface.GetUMin(), v = surface.GetVMax() - surface.GetVMin();
    return {surface.IsUClosed() && u > 0 ? u : 0.0, surface.IsVClosed() && v > 0 ? v : 0.0};
}

// The distance from the start to a value of a closed parameter, within one period (a rounding
// short of the start counts as the start).
double FromStart(double value, double start, double period) {
    return value - start - period * std::floor((value - start) / period + Math3D::paramRegion / period);
}

// Points along a curve that no parameter line carries, for the stretch of the turns it covers.
constexpr int kSpanSamples = 16;

// A stretch of a closed parameter's turn that an edge covers: where it starts, how wide it is, and
// how far the edge may reach before its start where the stretch is known from samples alone.
struct Stretch {
    double start = 0, width = 0, slack = 0;
};

// Whether two stretches share more than a point; period 0 where the parameter is open.
bool Overlap(const Stretch& a, const Stretch& b, double period) {
    if (period > 0)
        return FromStart(b.start, a.start, period) < a.width - Math3D::paramRegion ||
               FromStart(a.start, b.start, period) < b.width - Math3D::paramRegion;
    return std::min(a.start + a.width, b.start + b.width) - std::max(a.start, b.start) > Math3D::paramRegion;
}

// The stretches in u and in v that a curve covers on a surface, its points followed across the
// seams. False where a point does not project. The surface is taken beyond its range: a swept
// surface's own range may be far shorter than its faces (an extrusion by a vector of length 1), and
// a point pinned to its end would land on another generator where the sweep runs aslant. The curve
// may reach past its farthest samples by as much as it moves from one sample to the next: that is
// the stretches' slack.
bool SampledSpans(const MbSurface& surface, const MbCurve3D& curve, Stretch& u, Stretch& v) {
    const Periods periods = ClosedPeriods(surface);
    const double period[2] = {periods.u, periods.v};
    double last[2] = {}, low[2] = {}, high[2] = {}, step[2] = {};
    bool seen[2] = {false, false};
    for (int k = 0; k <= kSpanSamples; ++k) {
        MbCartPoint3D p;
        curve.PointOn(curve.GetTMin() + (curve.GetTMax() - curve.GetTMin()) * k / kSpanSamples, p);
        MbCartPoint uv;
        if (!surface.NearPointProjection(p, uv.x, uv.y, true)) return false;
        // At a pole the parameter along it takes any value: the sample tells nothing of it, and
        // would stretch the span by as much as a half turn.
        const double at[2] = {uv.x, uv.y};
        for (int c = 0; c < 2; ++c) {
            if (FreeAtPole(surface, uv, c)) continue;
            double value = at[c];
            if (seen[c]) {
                value = last[c] + Wrapped(value - last[c], period[c] > 0, period[c]);
                step[c] = std::max(step[c], std::fabs(value - last[c]));
            }
            low[c] = seen[c] ? std::min(low[c], value) : value;
            high[c] = seen[c] ? std::max(high[c], value) : value;
            last[c] = value;
            seen[c] = true;
        }
    }
    if (!seen[0] || !seen[1]) return false;
    u = {low[0], high[0] - low[0], step[0]};
    v = {low[1], high[1] - low[1], step[1]};
    return true;
}

// Where a face that covers part of a closed parameter's turn starts it: at the start of one of its
// edges' stretches such that the stretches then reach least far, within one turn; the given start
// where none does. Stretches that each fit in the turn from some start may still leave the face
// across its end (a face from just short of that start round to past it), so the nearest reach
// is taken, not the first that fits. A stretch known from samples is started before by its slack,
// within the part of the turn the face leaves free.
double StartOfTurn(const std::vector<Stretch>& spans, double low, double period, double start) {
    const Stretch* best = nullptr;
    double bestReach = period + Math3D::paramRegion;
    for (const Stretch& candidate : spans) {
        double reach = 0.0;
        for (const Stretch& span : spans)
            reach = std::max(reach, FromStart(span.start, candidate.start, period) + span.width);
        if (reach < bestReach - Math3D::paramRegion || (!best && reach <= bestReach)) {
            best = &candidate;
            bestReach = reach;
        }
    }
    if (!best) return start;
    const double first = low + FromStart(best->start, low, period);
    if (OnBoundary(first, low, low + period)) return start;
    return first - std::min(best->slack, std::max(0.0, 0.5 * (period - bestReach)));
}

// The 2D curve of a use of a seam whose curve runs along the boundary of a closed parameter at
// another pace than the surface's (a spline seam of a spline surface, each converted on its own):
// the straight line along the boundary, on the side the face keeps it (as for lines, SetIsoCurves),
// at the curve's pace. Null where the curve keeps off the boundary.
MbCurve* SeamAlongBoundary(const MbFace& face, const MbOrientedEdge& use, const Range& u, const Range& v) {
    const MbSurface& surface = face.GetSurface();
    const MbCurve3D& curve = use.GetCurveEdge().GetCurve();
    constexpr int kSamples = 16;
    std::vector<MbCartPoint> feet;
    // The image keeps off the curve by as much as the boundary does.
    double reach = kNearLine;
    for (int i = 0; i <= kSamples; ++i) {
        MbCartPoint3D p;
        curve.PointOn(curve.GetTMin() + (curve.GetTMax() - curve.GetTMin()) * i / kSamples, p);
        reach = std::max(reach, RoundingReach(p));
        MbCartPoint uv = feet.empty() ? MbCartPoint() : feet.back();
        double distance = 0;
        if (!(!feet.empty() && NearestPointFrom(surface, p, uv.x, uv.y, true, distance) &&
              distance < kNearLine) &&
            !surface.NearPointProjection(p, uv.x, uv.y, true))
            return nullptr;
        feet.push_back(uv);
    }
    for (const bool alongV : {true, false}) {
        const Range& fixed = alongV ? u : v;
        const Range& varying = alongV ? v : u;
        const double period = varying.high - varying.low;
        bool onBoundary = fixed.closed;
        double from = alongV ? feet.front().y : feet.front().x, to = from;
        for (std::size_t i = 0; i < feet.size() && onBoundary; ++i) {
            // A seam's end at a pole may have its foot anywhere along the pole.
            onBoundary =
                FreeAtPole(surface, feet[i], alongV ? 0 : 1) || NearBoundary(surface, feet[i], alongV, fixed);
            if (i > 0)
                to += Wrapped((alongV ? feet[i].y : feet[i].x) - (alongV ? feet[i - 1].y : feet[i - 1].x),
                              varying.closed, period);
        }
        if (!onBoundary || std::fabs(to - from) < Math3D::paramRegion) continue;
        const bool rising = (to > from) == use.IsAlongCurve();
        const double constant = SeamOnHighSide(rising, face.IsSameSense(), alongV) ? fixed.high : fixed.low;
        if (varying.closed && period > 0) {
            const double shift =
                period * std::floor((std::min(from, to) - varying.low + Math3D::paramRegion) / period);
            from -= shift, to -= shift;
        }
        const MbRef<MbNurbs> image(
            alongV ? StraightNurbs(MbCartPoint(constant, from), MbCartPoint(constant, to), 0.0, 1.0)
                   : StraightNurbs(MbCartPoint(from, constant), MbCartPoint(to, constant), 0.0, 1.0));
        if (!image) return nullptr;
        return CurveAlongImage(surface, *image, curve, reach, IsRing(use.GetCurveEdge()));
    }
    return nullptr;
}

// A use given a line of its surface's parameters, along v or along u.
struct PlacedLine {
    MbOrientedEdge* use;
    bool alongV;
};

// Lines of the parameters that cross at a vertex of both meet there: a file puts the vertex on
// each of their curves only to the rounding of its numbers, and its own distance along the one from
// the other's constant would leave the loop open in the parameters by as much. Each line's varying
// coordinate at an end takes the constant of a crossing line at that vertex where the two points
// lie within that rounding and farther apart than parameters compare; the constants stay.
void MeetCrossingLines(const MbSurface& surface, const std::vector<PlacedLine>& placed) {
    for (const PlacedLine& a : placed) {
        const MbCurveEdge& edge = a.use->GetCurveEdge();
        const MbCurve3D& curve = edge.GetCurve();
        const auto& line = static_cast<const MbLine&>(*a.use->GetCurve2D());
        const bool closed = a.alongV ? surface.IsVClosed() : surface.IsUClosed();
        const double period =
            a.alongV ? surface.GetVMax() - surface.GetVMin() : surface.GetUMax() - surface.GetUMin();
        const double t[2] = {curve.GetTMin(), curve.GetTMax()};
        const MbVertex* ends[2] = {&edge.GetBegVertex(), &edge.GetEndVertex()};
        double w[2], met[2];
        bool meets[2] = {false, false};
        for (int i = 0; i < 2; ++i) {
            MbCartPoint p;
            line.PointOn(t[i], p);
            w[i] = met[i] = a.alongV ? p.y : p.x;
            for (const PlacedLine& b : placed) {
                const MbCurveEdge& other = b.use->GetCurveEdge();
                if (b.alongV == a.alongV ||
                    (&other.GetBegVertex() != ends[i] && &other.GetEndVertex() != ends[i]))
                    continue;
                const MbCartPoint& origin = static_cast<const MbLine&>(*b.use->GetCurve2D()).GetOrigin();
                double c = a.alongV ? origin.y : origin.x;
                if (closed && period > 0) c += period * std::round((w[i] - c) / period);
                // Ends nearer than parameters compare meet already.
                if (std::fabs(c - w[i]) < Math3D::paramRegion) break;
                MbCartPoint q = p;
                (a.alongV ? q.y : q.x) = c;
                MbCartPoint3D from, to;
                surface.PointOn(p.x, p.y, from);
                surface.PointOn(q.x, q.y, to);
                if (!(from.DistanceToPoint(to) < RoundingReach(ends[i]->GetCartPoint()))) continue;
                met[i] = c;
                meets[i] = true;
                break;
            }
        }
        if (!meets[0] && !meets[1]) continue;
        // One end met: the line moves along itself; both: it runs between them.
        if (meets[0] != meets[1]) met[meets[0] ? 1 : 0] += meets[0] ? met[0] - w[0] : met[1] - w[1];
        const double slope = (met[1] - met[0]) / (t[1] - t[0]), start = met[0] - slope * t[0];
        if (!(std::fabs(slope) > 0) || !std::isfinite(start)) continue;
        const double constant = a.alongV ? line.GetOrigin().x : line.GetOrigin().y;
        if (a.alongV)
            a.use->SetCurve2D(new MbLine(MbCartPoint(constant, start), MbVector(0, slope)));
        else
            a.use->SetCurve2D(new MbLine(MbCartPoint(start, constant), MbVector(slope, 0)));
    }
}

// Gives the edges of a face on a closed surface that run along a parameter line their 2D
// curves, so that each loop closes in the surface's parameters. A line on the parameter
// boundary (a seam, used twice) lies on the high u or low v side when the face, keeping the
// surface's sense, runs up the other coordinate there. A ring on an elementary surface that runs
// along no such line (a circle fitted through points, whose parameter does not run with the
// surface's) gets its projection (in closed form there) within the range. The surface is first
// turned so that its seams lie on the boundary, wherever the file put them, and a face on part of a
// turn within one period.
void SetIsoCurves(MbFace& face) {
    const MbSurface& carrier = face.GetSurface();
    if (!carrier.IsUClosed() && !carrier.IsVClosed()) return;
    // The edges in the order of the loops, not of their addresses: the start chosen below is the
    // same in every run. The poles a face completed before holds cover no stretch of a turn: the
    // projection of their point lands anywhere in it.
    std::map<const MbCurveEdge*, int> uses;
    std::vector<const MbCurveEdge*> edges;
    for (std::size_t l = 0; l < face.GetLoopsCount(); ++l)
        for (std::size_t e = 0; e < face.GetLoop(l)->GetEdgesCount(); ++e) {
            const MbCurveEdge& edge = face.GetLoop(l)->GetOrientedEdge(e)->GetCurveEdge();
            if (!edge.IsPole() && ++uses[&edge] == 1) edges.push_back(&edge);
        }
    double u0 = carrier.GetUMin(), v0 = carrier.GetVMin();
    const double uPeriod = carrier.GetUMax() - carrier.GetUMin();
    const double vPeriod = carrier.GetVMax() - carrier.GetVMin();
    bool seamInU = false, seamInV = false;
    std::vector<Stretch> uSpans, vSpans;                   // the edges' stretches in u and in v
    std::vector<double> sides;                             // u of edges running along v, used once
    std::vector<const MbCurveEdge*> crooked;               // edges along no parameter line
    std::map<const MbCurveEdge*, IsoLine> lines;           // the others
    std::vector<std::pair<IsoLine, Stretch>> once;         // lines used once, with their stretch
    for (const MbCurveEdge* edge : edges) {
        const int count = uses[edge];
        IsoLine line;
        if (!FindIsoLine(carrier, edge->GetCurve(), line)) {
            crooked.push_back(edge);
            continue;
        }
        lines[edge] = line;
        if (count == 1 && line.alongV) sides.push_back(line.constant);
        if (count == 2 && line.alongV && carrier.IsUClosed()) {
            seamInU = true;
            if (!OnBoundary(line.constant, carrier.GetUMin(), carrier.GetUMax())) u0 = line.constant;
        }
        if (count == 2 && !line.alongV && carrier.IsVClosed()) {
            seamInV = true;
            if (!OnBoundary(line.constant, carrier.GetVMin(), carrier.GetVMax())) v0 = line.constant;
        }
        const MbCurve3D& curve = edge->GetCurve();
        const double a = line.start + line.slope * curve.GetTMin(),
                     b = line.start + line.slope * curve.GetTMax();
        const Stretch along{std::min(a, b), std::fabs(b - a)};
        // Two edges of the face along one parameter line, side by side, are the two sides of its
        // seam, given as edges of their own: the face lies on both sides of the line and goes
        // round the whole turn from it.
        const bool fixedClosed = line.alongV ? carrier.IsUClosed() : carrier.IsVClosed();
        if (count == 1 && fixedClosed) {
            const double low = line.alongV ? carrier.GetUMin() : carrier.GetVMin(),
                         high = line.alongV ? carrier.GetUMax() : carrier.GetVMax();
            const double varyingPeriod =
                line.alongV ? (carrier.IsVClosed() ? vPeriod : 0.0) : (carrier.IsUClosed() ? uPeriod : 0.0);
            for (const auto& [other, span] : once)
                if (other.alongV == line.alongV &&
                    std::fabs(Wrapped(other.constant - line.constant, true, high - low)) <
                        Math3D::paramRegion &&
                    Overlap(along, span, varyingPeriod)) {
                    (line.alongV ? seamInU : seamInV) = true;
                    if (!OnBoundary(line.constant, low, high)) (line.alongV ? u0 : v0) = line.constant;
                }
            once.emplace_back(line, along);
        }
        (line.alongV ? vSpans : uSpans).push_back(along);
        // The line bounds the face at its constant too (a meridian of a lune with notches in it).
        (line.alongV ? uSpans : vSpans).push_back({line.constant, 0.0});
    }
    const bool turnU = !seamInU && carrier.IsUClosed() && uPeriod > 0;
    const bool turnV = !seamInV && carrier.IsVClosed() && vPeriod > 0;
    // The other edges cover their own stretch of a turn: a face may reach beyond its edges along
    // parameter lines (a B-spline edge that runs round part of a cylinder).
    if ((turnU || turnV) && !crooked.empty() && Turnable(carrier))
        for (const MbCurveEdge* edge : crooked) {
            Stretch u, v;
            if (!SampledSpans(carrier, edge->GetCurve(), u, v)) continue;
            uSpans.push_back(u);
            vSpans.push_back(v);
        }
    // A face that covers part of a turn is turned so that it does not cross the parameter boundary:
    // it starts where an edge starts and every edge then fits in one turn.
    if (turnU) u0 = StartOfTurn(uSpans, carrier.GetUMin(), uPeriod, u0);
    if (turnV) v0 = StartOfTurn(vSpans, carrier.GetVMin(), vPeriod, v0);
    // A face between edges along v alone (a lune of a sphere between two meridians) starts at one
    // of them: the face lies on one side of it within the turn.
    if (turnU && !sides.empty() && sides.size() == edges.size()) {
        const double first = carrier.GetUMin() + FromStart(sides.front(), carrier.GetUMin(), uPeriod);
        if (!OnBoundary(first, carrier.GetUMin(), carrier.GetUMax())) u0 = first;
    }
    // On the carrier as it was, the lines found above hold.
    bool unturned = true;
    if (u0 != carrier.GetUMin() || v0 != carrier.GetVMin())
        if (MbSurface* turned = StartingAt(carrier, u0, v0)) {
            const MbRef<const MbSurface> before(&carrier);
            face.ChangeCarrier(carrier, *turned);
            CarryCurves2D(face, *before);
            unturned = false;
        }
    const MbSurface& surface = face.GetSurface();
    const Range u{surface.GetUMin(), surface.GetUMax(), surface.IsUClosed()};
    const Range v{surface.GetVMin(), surface.GetVMax(), surface.IsVClosed()};
    std::vector<PlacedLine> placed;
    for (std::size_t l = 0; l < face.GetLoopsCount(); ++l)
        for (std::size_t e = 0; e < face.GetLoop(l)->GetEdgesCount(); ++e) {
            MbOrientedEdge& use = *face.GetLoop(l)->GetOrientedEdge(e);
            const MbCurve3D& curve = use.GetCurveEdge().GetCurve();
            IsoLine line;
            if (use.GetCurve2D()) continue;
            const auto known = lines.find(&use.GetCurveEdge());
            const bool found = unturned ? known != lines.end() : FindIsoLine(surface, curve, line);
            if (unturned && found) line = known->second;
            if (!found) {
                // A ring used twice is a seam too, off its parameter line by the precision of
                // the file's numbers: its two uses take the two sides, not one projection.
                MbRef<MbCurve> image;
                if (uses[&use.GetCurveEdge()] == 2) image = SeamAlongBoundary(face, use, u, v);
                if (!image && IsRing(use.GetCurveEdge()) &&
                    dynamic_cast<const MbElementarySurface*>(&surface))
                    image = ProjectedWithin(surface, curve, u, v);
                use.SetCurve2D(image.get());
                continue;
            }
            const Range& fixed = line.alongV ? u : v;
            const Range& varying = line.alongV ? v : u;
            // The varying coordinate runs within its range, its middle there: a file's vertex may lie
            // before the seam by the rounding of its numbers, farther than parameters compare.
            const double period = varying.high - varying.low;
            if (varying.closed && period > 0) {
                const double middle = line.start + line.slope * 0.5 * (curve.GetTMin() + curve.GetTMax());
                line.start -= period * std::floor((middle - varying.low) / period);
            }
            double constant = line.constant;
            if (fixed.closed && LineOnBoundary(surface, line, curve, fixed)) {
                const bool rising = (line.slope > 0) == use.IsAlongCurve();
                constant = SeamOnHighSide(rising, face.IsSameSense(), line.alongV) ? fixed.high : fixed.low;
            }
            const double start = line.start;
            if (line.alongV)
                use.SetCurve2D(new MbLine(MbCartPoint(constant, start), MbVector(0, line.slope)));
            else
                use.SetCurve2D(new MbLine(MbCartPoint(start, constant), MbVector(line.slope, 0)));
            placed.push_back({&use, line.alongV});
        }
    MeetCrossingLines(surface, placed);
    for (std::size_t l = 0; l < face.GetLoopsCount(); ++l) {
        JoinStrayUses(face, *face.GetLoop(l));
        ClosePoles(surface, *face.GetLoop(l));
    }
}

} // namespace

MbCartPoint UseEnd(const MbOrientedEdge& use, const MbCurve& curve2D, bool atEnd) {
    const MbCurve3D& curve = use.GetCurveEdge().GetCurve();
    MbCartPoint p;
    curve2D.PointOn(atEnd == use.IsAlongCurve() ? curve.GetTMax() : curve.GetTMin(), p);
    return p;
}

MbVector PeriodsToward(const MbSurface& surface, const MbCartPoint& from, const MbCartPoint& target) {
    const Periods periods = ClosedPeriods(surface);
    const bool uFree = AtPole(surface, target);
    const bool vFree =
        (surface.GetPoleUMin() && std::fabs(target.x - surface.GetUMin()) < Math3D::paramRegion) ||
        (surface.GetPoleUMax() && std::fabs(target.x - surface.GetUMax()) < Math3D::paramRegion);
    return {periods.u > 0 && !uFree ? periods.u * std::round((target.x - from.x) / periods.u) : 0.0,
            periods.v > 0 && !vFree ? periods.v * std::round((target.y - from.y) / periods.v) : 0.0};
}

namespace {

// Moves a use's 2D curve by a whole number of periods: a copy, since other uses may share it.
// Whether it moved.
bool MoveUse(MbOrientedEdge& use, const MbVector& by) {
    if ((by.x == 0.0 && by.y == 0.0) || !use.GetCurve2D()) return false;
    MbCurve* moved = use.GetCurve2D()->Duplicate();
    moved->Move(by);
    use.SetCurve2D(moved);
    return true;
}

// The whole periods that bring a loop's 2D curves, which leave the surface's range, into it; none
// where they do not fit in it (a loop across the parameter boundary).
MbVector PeriodsIntoRange(const MbSurface& surface, const Periods& periods, const MbLoop& loop) {
    double low[2] = {HUGE_VAL, HUGE_VAL}, high[2] = {-HUGE_VAL, -HUGE_VAL};
    for (std::size_t i = 0; i < loop.GetEdgesCount(); ++i) {
        if (!loop.GetOrientedEdge(i)->GetCurve2D()) continue;
        // Over the edge's range: a 2D curve may reach beyond it.
        const MbCurve& curve = *loop.GetOrientedEdge(i)->GetCurve2D();
        const MbCurve3D& edge = loop.GetOrientedEdge(i)->GetCurveEdge().GetCurve();
        for (int k = 0; k <= 4; ++k) {
            MbCartPoint p;
            curve.PointOn(edge.GetTMin() + (edge.GetTMax() - edge.GetTMin()) * k / 4, p);
            low[0] = std::min(low[0], p.x), high[0] = std::max(high[0], p.x);
            low[1] = std::min(low[1], p.y), high[1] = std::max(high[1], p.y);
        }
    }
    const auto into = [](double lo, double hi, double from, double to, double period) {
        if (!(period > 0) || (lo > from - Math3D::paramRegion && hi < to + Math3D::paramRegion)) return 0.0;
        const double by = -period * std::floor((lo - from + Math3D::paramRegion) / period);
        return hi + by < to + Math3D::paramRegion ? by : 0.0;
    };
    return {into(low[0], high[0], surface.GetUMin(), surface.GetUMax(), periods.u),
            into(low[1], high[1], surface.GetVMin(), surface.GetVMax(), periods.v)};
}

// Which uses of a loop are uses of a seam: their edge's other use is on the same face.
std::vector<bool> SeamUses(const MbLoop& loop) {
    std::vector<bool> seam(loop.GetEdgesCount(), false);
    const MbFace* face = loop.GetFace();
    for (std::size_t i = 0; face && i < seam.size(); ++i) {
        const MbOrientedEdge* use = loop.GetOrientedEdge(i);
        const MbCurveEdge& edge = use->GetCurveEdge();
        for (std::size_t k = 0; k < edge.GetUsesCount(); ++k)
            seam[i] =
                seam[i] || (edge.GetUse(k) && edge.GetUse(k) != use && edge.GetUse(k)->GetFace() == face);
    }
    return seam;
}

// Whether a placed use of the loop other than use i (nor a use of its edge) starts (or, atEnd, ends)
// at the vertex at the point in the parameters.
bool PlacedUseAt(const MbLoop& loop, const std::vector<bool>& placed, std::size_t i, const MbVertex& vertex,
                 const MbCartPoint& p, bool atEnd) {
    const MbOrientedEdge& use = *loop.GetOrientedEdge(i);
    for (std::size_t j = 0; j < loop.GetEdgesCount(); ++j) {
        const MbOrientedEdge& other = *loop.GetOrientedEdge(j);
        if (j == i || !placed[j] || !other.GetCurve2D() || &other.GetCurveEdge() == &use.GetCurveEdge() ||
            &(atEnd ? other.GetEndVertex() : other.GetBegVertex()) != &vertex)
            continue;
        const MbCartPoint at = UseEnd(other, atEnd);
        if (std::fabs(at.x - p.x) < Math3D::paramRegion && std::fabs(at.y - p.y) < Math3D::paramRegion)
            return true;
    }
    return false;
}

// Whether a use starts (or, atEnd, ends) where, in the parameters, a placed use of the loop other
// than its neighbour there ends (starts) at the same vertex, and no other placed use starts (ends)
// there: a loop that passes a vertex twice, on either side of a seam, meets itself there, and the
// use keeps its place beside that other use. The other use of its own edge (a seam's) is no such
// use: it lies a period away.
bool MeetsAnotherUse(const MbLoop& loop, const std::vector<bool>& placed, std::size_t i, bool atEnd) {
    const std::size_t n = loop.GetEdgesCount(), neighbour = atEnd ? (i + 1) % n : (i + n - 1) % n;
    const MbOrientedEdge& use = *loop.GetOrientedEdge(i);
    const MbVertex& vertex = atEnd ? use.GetEndVertex() : use.GetBegVertex();
    const MbCartPoint at = UseEnd(use, atEnd);
    std::vector<bool> others(placed);
    others[neighbour] = false;
    return PlacedUseAt(loop, others, i, vertex, at, !atEnd) &&
           !PlacedUseAt(loop, placed, i, vertex, at, atEnd);
}

// Where a use that starts (or, atEnd, ends) at its vertex is to meet the loop there, given the point
// where its neighbour in the loop meets it. A loop may pass a vertex on a seam twice, its uses there
// in another order than the one in which they meet in the parameters: where a placed use other than
// the use arrives at that point (leaves from it), the use leaves from where a placed use arrives
// that none leaves from (arrives where a placed use leaves that none arrives at).
MbCartPoint MeetingPoint(const MbLoop& loop, const std::vector<bool>& placed, std::size_t i, bool atEnd,
                         const MbCartPoint& target) {
    const MbOrientedEdge& use = *loop.GetOrientedEdge(i);
    const MbVertex& vertex = atEnd ? use.GetEndVertex() : use.GetBegVertex();
    if (!PlacedUseAt(loop, placed, i, vertex, target, atEnd)) return target;
    for (std::size_t k = 0; k < loop.GetEdgesCount(); ++k) {
        const MbOrientedEdge& other = *loop.GetOrientedEdge(k);
        if (k == i || !placed[k] || !other.GetCurve2D() || &other.GetCurveEdge() == &use.GetCurveEdge() ||
            &(atEnd ? other.GetBegVertex() : other.GetEndVertex()) != &vertex)
            continue;
        const MbCartPoint free = UseEnd(other, !atEnd);
        if (!PlacedUseAt(loop, placed, i, vertex, free, atEnd)) return free;
    }
    return target;
}

// The loop's 2D curves, moved by whole periods where the one before ends, so that it runs on
// without jumps (but at poles, which ClosePoles bridges, and at uses left without a curve), from a
// use placed before (a seam's, which stay, or one of the file's) when there is one, where the loop
// passes a vertex twice meeting the uses it meets there in the parameters (MeetsAnotherUse,
// MeetingPoint);
// then, where anything moved, the whole loop by whole periods into the surface's range.
// Projections, and 2D curves of edges whose curve runs along a parameter line at another pace than
// the surface's, land in the period the projection picks, which need not be the one of the face.
void JoinLoop(const MbSurface& surface, MbLoop& loop, const std::vector<bool>& made,
              const std::vector<bool>& seam) {
    const Periods periods = ClosedPeriods(surface);
    const std::size_t n = loop.GetEdgesCount();
    if ((periods.u <= 0 && periods.v <= 0) || n == 0) return;
    const auto has = [&](std::size_t i) { return loop.GetOrientedEdge(i)->GetCurve2D() != nullptr; };
    std::size_t start = 0;
    for (std::size_t i = n; i-- > 0;)
        if (!made[i] && has(i)) start = i;
    for (std::size_t i = n; i-- > 0;)
        if (seam[i] && !made[i] && has(i)) start = i;
    std::vector<bool> placed(n, false);
    for (std::size_t i = 0; i < n; ++i) placed[i] = seam[i] && !made[i] && has(i);
    placed[start] = true;
    bool moved = false;
    for (std::size_t k = 1; k < n; ++k) {
        const std::size_t i = (start + k) % n, before = (i + n - 1) % n;
        if (placed[i] || !placed[before] || !has(before) || !has(i)) continue;
        MbOrientedEdge& use = *loop.GetOrientedEdge(i);
        const MbCartPoint end = UseEnd(*loop.GetOrientedEdge(before), true);
        if (!MeetsAnotherUse(loop, placed, i, false))
            moved = MoveUse(use, PeriodsToward(surface, UseEnd(use, false),
                                               MeetingPoint(loop, placed, i, false, end))) ||
                    moved;
        placed[i] = !AtPole(surface, end) || !made[i];
    }
    for (std::size_t k = n; k-- > 1;) {
        const std::size_t i = (start + k) % n, after = (i + 1) % n;
        if (placed[i] || !has(i) || !has(after)) continue;
        MbOrientedEdge& use = *loop.GetOrientedEdge(i);
        const MbCartPoint start = UseEnd(*loop.GetOrientedEdge(after), false);
        if (!MeetsAnotherUse(loop, placed, i, true))
            moved = MoveUse(use, PeriodsToward(surface, UseEnd(use, true),
                                               MeetingPoint(loop, placed, i, true, start))) ||
                    moved;
        placed[i] = true;
    }
    if (!moved && std::find(made.begin(), made.end(), true) == made.end()) return;
    const MbVector by = PeriodsIntoRange(surface, periods, loop);
    for (std::size_t i = 0; i < n; ++i) MoveUse(*loop.GetOrientedEdge(i), by);
}

// A seam's uses lie on the boundary of the range, a period apart, and stay: the file's curves may
// lie on another turn than theirs.
void JoinLoop(const MbSurface& surface, MbLoop& loop, const std::vector<bool>& made) {
    JoinLoop(surface, loop, made, SeamUses(loop));
}

// Whether a 2D curve keeps one parameter constant: the image of an edge along a parameter line.
bool IsParameterLine(const MbCurve& curve) {
    MbCartPoint first, p;
    curve.PointOn(curve.GetTMin(), first);
    bool alongU = true, alongV = true;
    for (int k = 1; k <= 8; ++k) {
        curve.PointOn(curve.GetTMin() + (curve.GetTMax() - curve.GetTMin()) * k / 8, p);
        alongU = alongU && std::fabs(p.y - first.y) < Math3D::paramRegion;
        alongV = alongV && std::fabs(p.x - first.x) < Math3D::paramRegion;
    }
    return alongU || alongV;
}

// Projections for the uses of a loop that have no 2D curve, joined to the rest of the loop. Off
// the poles only the images of parameter lines are kept: those are the ones that may lie on the
// seam, on the side the projection cannot tell; Open CASCADE places the others.
void ProjectLoop(const MbSurface& surface, MbLoop& loop) {
    const bool poles = surface.GetPoleVMin() || surface.GetPoleVMax();
    const std::size_t n = loop.GetEdgesCount();
    std::vector<bool> made(n, false);
    for (std::size_t i = 0; i < n; ++i) {
        MbOrientedEdge& use = *loop.GetOrientedEdge(i);
        if (use.GetCurve2D()) continue;
        // A point of the curve on the seam of a closed spline projects a hair inside the range by
        // the rounding of the file's numbers: it lies on the seam, on its neighbours' side.
        const MbCurve3D& curve = use.GetCurveEdge().GetCurve();
        MbCurve* projected = CurveOntoSurface(surface, curve, Math3D::lengthEpsilon, 4, nullptr, HUGE_VAL,
                                              RoundingReach(curve));
        if (projected && !poles && !IsParameterLine(*projected)) {
            delete projected;
            projected = nullptr;
        }
        if (!projected) continue;
        use.SetCurve2D(projected);
        made[i] = true;
    }
    JoinLoop(surface, loop, made);
}

// Uses of a loop jump by whole periods from one to the next where their 2D curves came from
// different sources (a file's curves on a turn beyond the first, lines found here within it): the
// face is bounded in two places at once. Where two uses meet off the poles they must meet in the
// parameters too, but for the one jump by its turns of a loop that goes round, where it closes; a
// loop through a pole does not go round (a pole takes any u). Each use is moved to where the one
// before it ends, from a seam's use, which stays (its two sides lie a period apart), or else from
// the first use and then the loop into the surface's range. Loops with edges at their poles
// already are left to ClosePoles.
void JoinStrayUses(const MbFace& face, MbLoop& loop) {
    const MbSurface& surface = face.GetSurface();
    const std::size_t n = loop.GetEdgesCount();
    const std::vector<bool> seam = SeamUses(loop);
    MbVector total;
    bool jumps = false, throughPole = false;
    for (std::size_t i = 0; i < n; ++i) {
        const MbOrientedEdge& use = *loop.GetOrientedEdge(i);
        const MbOrientedEdge& next = *loop.GetOrientedEdge((i + 1) % n);
        const MbCurveEdge& edge = use.GetCurveEdge();
        if (edge.IsPole() || !use.GetCurve2D() || !next.GetCurve2D()) return;
        const MbCartPoint end = UseEnd(use, true);
        throughPole = throughPole || AtPole(surface, end);
        const MbVector jump = PeriodsToward(surface, UseEnd(next, false), end);
        total = MbVector(total.x + jump.x, total.y + jump.y);
        jumps = jumps || jump.x != 0.0 || jump.y != 0.0;
    }
    const bool onSeam = std::find(seam.begin(), seam.end(), true) != seam.end();
    if (!jumps) {
        // A loop that runs on without a jump may still lie whole periods off the range (the file's
        // curve of a hole on another turn than the face's): it is brought in.
        const MbVector by = onSeam ? MbVector() : PeriodsIntoRange(surface, ClosedPeriods(surface), loop);
        for (std::size_t i = 0; i < n; ++i) MoveUse(*loop.GetOrientedEdge(i), by);
        return;
    }
    if (!throughPole && (total.x != 0.0 || total.y != 0.0)) return;
    const std::size_t start = std::size_t(std::find(seam.begin(), seam.end(), true) - seam.begin()) % n;
    // Forward from the start; a use that follows a pole is placed by the use after it instead.
    std::vector<bool> placed(seam);
    placed[start] = true;
    for (std::size_t k = 1; k < n; ++k) {
        const std::size_t i = (start + k) % n, before = (i + n - 1) % n;
        if (placed[i] || !placed[before]) continue;
        const MbCartPoint end = UseEnd(*loop.GetOrientedEdge(before), true);
        if (AtPole(surface, end)) continue;
        MbOrientedEdge& use = *loop.GetOrientedEdge(i);
        if (!MeetsAnotherUse(loop, placed, i, false))
            MoveUse(use, PeriodsToward(surface, UseEnd(use, false), end));
        placed[i] = true;
    }
    for (std::size_t k = n; k-- > 1;) {
        const std::size_t i = (start + k) % n, after = (i + 1) % n;
        if (placed[i] || !placed[after]) continue;
        MbOrientedEdge& use = *loop.GetOrientedEdge(i);
        if (!MeetsAnotherUse(loop, placed, i, true))
            MoveUse(use,
                    PeriodsToward(surface, UseEnd(use, true), UseEnd(*loop.GetOrientedEdge(after), false)));
        placed[i] = true;
    }
    if (seam[start]) return;
    const MbVector by = PeriodsIntoRange(surface, ClosedPeriods(surface), loop);
    for (std::size_t i = 0; i < n; ++i) MoveUse(*loop.GetOrientedEdge(i), by);
}

} // namespace

void CompleteLoopCurves(MbFace& face) {
    const MbSurface& surface = face.GetSurface();
    // The projection follows a closed surface across its seam where it repeats (the elementary
    // ones and revolutions); Open CASCADE places the curves of edges on other closed surfaces.
    const bool repeats =
        dynamic_cast<const MbElementarySurface*>(&surface) || surface.IsA() == st_RevolutionSurface;
    if (!surface.GetPoleVMin() && !surface.GetPoleVMax() &&
        !(repeats && (surface.IsUClosed() || surface.IsVClosed())))
        return;
    for (std::size_t l = 0; l < face.GetLoopsCount(); ++l) {
        MbLoop& loop = *face.GetLoop(l);
        bool missing = false;
        for (std::size_t e = 0; e < loop.GetEdgesCount(); ++e)
            missing = missing || !loop.GetOrientedEdge(e)->GetCurve2D();
        if (!missing) {
            JoinStrayUses(face, loop);
            continue;
        }
        ProjectLoop(surface, loop);
        ClosePoles(surface, loop);
    }
}

bool PlaceLoopAtSeams(const MbSurface& surface, bool sameSense, MbLoop& loop) {
    const Periods periods = ClosedPeriods(surface);
    const std::size_t n = loop.GetEdgesCount();
    std::vector<bool> seam(n, false);
    for (std::size_t i = 0; i < n; ++i) {
        MbOrientedEdge& use = *loop.GetOrientedEdge(i);
        if (!use.GetCurve2D() || !IsParameterLine(*use.GetCurve2D())) continue;
        const MbCartPoint a = UseEnd(use, false), b = UseEnd(use, true);
        const bool alongV = std::fabs(a.x - b.x) < Math3D::paramRegion;
        const double constant = alongV ? a.x : a.y;
        const double from = alongV ? a.y : a.x, to = alongV ? b.y : b.x;
        const double period = alongV ? periods.u : periods.v, other = alongV ? periods.v : periods.u;
        const double low = alongV ? surface.GetUMin() : surface.GetVMin();
        const double high = alongV ? surface.GetUMax() : surface.GetVMax();
        const double otherLow = alongV ? surface.GetVMin() : surface.GetUMin();
        if (!(period > 0) || std::fabs(to - from) < Math3D::paramRegion ||
            !OnBoundary(low + FromStart(constant, low, period), low, high))
            continue;
        const double side = SeamOnHighSide(to > from, sameSense, alongV) ? high : low;
        // The other coordinate starts within its range.
        const double turns =
            other > 0 ? other * std::floor((std::min(from, to) - otherLow + Math3D::paramRegion) / other)
                      : 0.0;
        MoveUse(use, alongV ? MbVector(side - constant, -turns) : MbVector(-turns, side - constant));
        seam[i] = true;
    }
    if (std::find(seam.begin(), seam.end(), true) == seam.end()) return false;
    std::vector<bool> made(n);
    for (std::size_t i = 0; i < n; ++i) made[i] = !seam[i];
    JoinLoop(surface, loop, made, seam);
    return true;
}

namespace {

// Cuts of one face's edges at most: a curve passes over a pole of a surface at most twice.
constexpr int kMostPoleCuts = 8;

// The points of the surface's poles.
std::vector<MbCartPoint3D> PolePoints(const MbSurface& surface) {
    std::vector<MbCartPoint3D> poles;
    const double u = 0.5 * (surface.GetUMin() + surface.GetUMax()),
                 v = 0.5 * (surface.GetVMin() + surface.GetVMax());
    const auto add = [&](bool pole, double at_u, double at_v) {
        if (!pole) return;
        MbCartPoint3D p;
        surface.PointOn(at_u, at_v, p);
        poles.push_back(p);
    };
    add(surface.GetPoleVMin(), u, surface.GetVMin());
    add(surface.GetPoleVMax(), u, surface.GetVMax());
    add(surface.GetPoleUMin(), surface.GetUMin(), v);
    add(surface.GetPoleUMax(), surface.GetUMax(), v);
    return poles;
}

} // namespace

void SplitEdgesAtPoles(MbFaceShell& shell) {
    for (std::size_t f = 0; f < shell.GetFacesCount(); ++f) {
        const MbFace& face = *shell.GetFace(f);
        const std::vector<MbCartPoint3D> poles = PolePoints(face.GetSurface());
        if (poles.empty()) continue;
        bool cut = true;
        for (int round = 0; cut && round < kMostPoleCuts; ++round) {
            cut = false;
            for (std::size_t l = 0; l < face.GetLoopsCount() && !cut; ++l) {
                const MbLoop& loop = *face.GetLoop(l);
                for (std::size_t e = 0; e < loop.GetEdgesCount() && !cut; ++e) {
                    MbCurveEdge& edge = loop.GetOrientedEdge(e)->GetCurveEdge();
                    for (std::size_t k = 0; k < poles.size() && !cut && !edge.IsPole(); ++k)
                        cut = CutAt(edge, poles[k]);
                }
            }
        }
    }
}

void CompleteClosedSurfaceFace(MbFace& face, std::vector<SeamPlane>& seamPlanes) {
    AlignSphereToRings(face);
    AddMissingSeam(face, seamPlanes);
    AddParameterLineSeam(face);
    AddPoleSeam(face);
    SetIsoCurves(face);
}

FileDigitsScope::FileDigitsScope(int digits) : saved_(roundingShare) {
    // A number written to d digits is off by half a unit of its last one; the points built from
    // several of them (a placement, a radius, a curve's poles) by some such halves, of the largest
    // coordinate's order: a unit of the d-th digit.
    constexpr int kFloatDigits = 6;
    if (digits >= kFloatDigits) roundingShare = std::max(kLeastRoundingShare, std::pow(10.0, 1 - digits));
}

FileDigitsScope::~FileDigitsScope() {
    roundingShare = saved_;
}
