#include "hostapi/kernel/ProfileSolids.h"

#include "hostapi/kernel/CurveOnSurface.h"
#include "hostapi/kernel/MbArc.h"
#include "hostapi/kernel/MbBlendedEdge.h"
#include "hostapi/kernel/MbElementarySurface.h"
#include "hostapi/kernel/MbEllipse3D.h"
#include "hostapi/kernel/MbLine.h"
#include "hostapi/kernel/MbLine3D.h"
#include "hostapi/kernel/MbNurbs3D.h"
#include "hostapi/kernel/MbOffsetCurve.h"
#include "hostapi/kernel/MbPlaneCurve.h"
#include "hostapi/kernel/MbSweptSurface.h"
#include "hostapi/kernel/PrimitiveSolids.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

struct Circle2D {
    MbCartPoint centre;
    double radius;
};

// The circle of an arc from p to q turning by turn: its centre lies left of the chord for a
// counter-clockwise turn of less than a half turn.
Circle2D ArcCircle(const MbCartPoint& p, const MbCartPoint& q, double turn) {
    const double half = 0.5 * std::fabs(turn);
    const double dx = q.x - p.x, dy = q.y - p.y, chord = std::hypot(dx, dy);
    const double radius = 0.5 * chord / std::sin(half);
    const double offset = (turn > 0.0 ? 1.0 : -1.0) * radius * std::cos(half) / chord;
    return {MbCartPoint(0.5 * (p.x + q.x) - dy * offset, 0.5 * (p.y + q.y) + dx * offset), radius};
}

const MbCartPoint& Next(const std::vector<ProfileCorner>& profile, std::size_t i) {
    return profile[(i + 1) % profile.size()].point;
}

// The control points of a Bezier segment from p to q.
std::vector<MbCartPoint> BezierPoles(const MbCartPoint& p, const std::vector<MbCartPoint>& inner,
                                     const MbCartPoint& q) {
    std::vector<MbCartPoint> poles = {p};
    poles.insert(poles.end(), inner.begin(), inner.end());
    poles.push_back(q);
    return poles;
}

// A point of a Bezier curve (de Casteljau).
MbCartPoint BezierPoint(std::vector<MbCartPoint> poles, double t) {
    for (std::size_t n = poles.size(); n-- > 1;)
        for (std::size_t i = 0; i < n; ++i)
            poles[i] = MbCartPoint(poles[i].x + (poles[i + 1].x - poles[i].x) * t,
                                   poles[i].y + (poles[i + 1].y - poles[i].y) * t);
    return poles[0];
}

// The signed area between a Bezier segment and its chord, by a fine polygon of the curve: it only
// decides the profile's running sense and whether it bounds anything.
double BezierBulge(const std::vector<MbCartPoint>& poles) {
    constexpr int pieces = 64;
    double area = 0.0;
    MbCartPoint p = poles.front();
    for (int k = 1; k <= pieces; ++k) {
        const MbCartPoint q = BezierPoint(poles, double(k) / pieces);
        area += 0.5 * (p.x * q.y - q.x * p.y);
        p = q;
    }
    const MbCartPoint &a = poles.front(), &b = poles.back();
    return area - 0.5 * (a.x * b.y - b.x * a.y);
}

// The area the profile bounds, positive when it runs counter-clockwise: its corners' polygon and,
// for each arc, the piece between the chord and the arc.
double SignedArea(const std::vector<ProfileCorner>& profile) {
    double area = 0.0;
    for (std::size_t i = 0; i < profile.size(); ++i) {
        const MbCartPoint &p = profile[i].point, &q = Next(profile, i);
        area += 0.5 * (p.x * q.y - q.x * p.y);
        if (!profile[i].poles.empty()) {
            area += BezierBulge(BezierPoles(p, profile[i].poles, q));
            continue;
        }
        const double turn = profile[i].turn;
        if (turn == 0.0) continue;
        const double r = ArcCircle(p, q, turn).radius, t = std::fabs(turn);
        area += std::copysign(0.5 * r * r * (t - std::sin(t)), turn);
    }
    return area;
}

std::vector<ProfileCorner> Reversed(const std::vector<ProfileCorner>& profile) {
    std::vector<ProfileCorner> reversed;
    for (std::size_t k = profile.size(); k-- > 0;)
        reversed.push_back(
            {Next(profile, k), -profile[k].turn, {profile[k].poles.rbegin(), profile[k].poles.rend()}});
    return reversed;
}

// Segments of some length, arcs short of a whole turn, and an area inside.
bool IsDrawable(const std::vector<ProfileCorner>& profile) {
    if (profile.size() < 2) return false;
    for (std::size_t i = 0; i < profile.size(); ++i)
        if (profile[i].point.DistanceToPoint(Next(profile, i)) < Math3D::lengthEpsilon ||
            !(std::fabs(profile[i].turn) < Math::PI2 - Math3D::angleEpsilon))
            return false;
    return std::fabs(SignedArea(profile)) > Math3D::lengthEpsilon;
}

// The segment leaving a corner in the frame's plane, and the basis and distance of an offset
// that runs on it.
MbCurve* FlatSegment(const ProfileCorner& from, const MbCartPoint& to, double scale) {
    if (from.turn == 0.0) return new MbLineSegment(from.point, to);
    const Circle2D circle = ArcCircle(from.point, to, from.turn);
    const MbVector a = (from.point - circle.centre) * scale;
    const MbVector b = MbVector(-a.y, a.x) * (from.turn > 0.0 ? 1.0 : -1.0);
    return new MbArc(circle.centre, a, b, 0.0, std::fabs(from.turn));
}
MbCurve* OffsetSegment(const ProfileCorner& from, const MbCartPoint& to) {
    if (from.turn == 0.0) {
        // The basis lies 1 mm to the right of the segment.
        const double length = from.point.DistanceToPoint(to);
        const MbVector right = MbVector(to.y - from.point.y, from.point.x - to.x) * (1.0 / length);
        return new MbOffsetCurve(MbLineSegment(from.point + right, to + right), 1.0, false);
    }
    // Twice the radius about the same centre: half of it to the left of a counter-clockwise arc.
    const MbRef<MbCurve> basis(FlatSegment(from, to, 2.0));
    const double r = ArcCircle(from.point, to, from.turn).radius;
    return new MbOffsetCurve(*basis, from.turn > 0.0 ? r : -r, false);
}

// The segment leaving a corner, in space on the frame's plane.
MbCurve3D* SegmentCurve(const MbPlacement3D& frame, const ProfileCorner& from, const MbCartPoint& to,
                        ProfileCurves curves) {
    if (curves != ProfileCurves::Space && from.poles.empty()) {
        const MbRef<MbCurve> flat(curves == ProfileCurves::Plane ? FlatSegment(from, to, 1.0)
                                                                 : OffsetSegment(from, to));
        return new MbPlaneCurve(frame, *flat, false);
    }
    const MbCartPoint3D p = frame.PointOn(from.point.x, from.point.y), q = frame.PointOn(to.x, to.y);
    if (!from.poles.empty()) {
        SArray<MbCartPoint3D> points;
        for (const MbCartPoint& pole : BezierPoles(from.point, from.poles, to))
            points.Add(frame.PointOn(pole.x, pole.y));
        SArray<double> weights, knots;
        weights.Fill(points.count, 1.0);
        for (uint32_t k = 0; k < 2 * points.count; ++k) knots.Add(k < points.count ? 0.0 : 1.0);
        auto* bezier = new MbNurbs3D();
        bezier->Init(int(points.count), false, points, weights, knots);
        return bezier;
    }
    if (from.turn == 0.0) return new MbLineSegment3D(p, q);
    const Circle2D circle = ArcCircle(from.point, to, from.turn);
    const MbCartPoint3D centre = frame.PointOn(circle.centre.x, circle.centre.y);
    const MbVector3D x = MbVector3D(centre, p).Normalized();
    const MbVector3D y = (frame.axisZ | x) * (from.turn > 0.0 ? 1.0 : -1.0);
    return new MbArc3D(MbPlacement3D(centre, x, y, x | y, false), circle.radius, std::fabs(from.turn));
}

// How the start section (the profile on the frame's plane) moves: the sweep parameter runs over
// [0, Span()].
class Sweep {
public:
    explicit Sweep(const MbPlacement3D& frame) : frame_(frame) {}
    virtual ~Sweep() = default;

    const MbPlacement3D& Frame() const { return frame_; }
    virtual double Span() const = 0;
    // The end section is the start section.
    virtual bool Whole() const { return false; }
    // The motion of the start section onto the end section.
    virtual MbMatrix3D EndMotion() const = 0;
    // The direction a point of the start section moves in.
    virtual MbVector3D Velocity(const MbCartPoint3D& p) const = 0;
    // The path of a point of the start section, with the sweep parameter.
    virtual MbCurve3D* Path(const MbCartPoint3D& p) const = 0;
    // The surface a segment sweeps, boxed when its parameters are the segment's and the sweep's.
    virtual MbSurface* Side(const MbCurve3D& segment, bool& boxed) const = 0;

private:
    MbPlacement3D frame_;
};

class Extrusion : public Sweep {
public:
    Extrusion(const MbPlacement3D& frame, double height) : Sweep(frame), d_(frame.axisZ * height) {}

    double Span() const override { return 1.0; }
    MbMatrix3D EndMotion() const override { return MbMatrix3D().Move(d_); }
    MbVector3D Velocity(const MbCartPoint3D&) const override { return d_; }
    MbCurve3D* Path(const MbCartPoint3D& p) const override { return new MbLineSegment3D(p, p + d_); }
    // A line sweeps a plane facing outwards, an arc an extrusion.
    MbSurface* Side(const MbCurve3D& segment, bool& boxed) const override {
        boxed = segment.IsA() != st_LineSegment3D;
        if (boxed) return new MbExtrusionSurface(segment, d_, false);
        MbCartPoint3D p, q;
        segment.PointOn(segment.GetTMin(), p);
        segment.PointOn(segment.GetTMax(), q);
        const MbVector3D x = MbVector3D(p, q).Normalized();
        return new MbPlane(MbPlacement3D(p, x | d_.Normalized(), x));
    }

private:
    MbVector3D d_;
};

class Revolution : public Sweep {
public:
    Revolution(const MbPlacement3D& frame, double angle)
        : Sweep(frame), axis_(frame.origin, frame.axisY), angle_(std::min(angle, Math::PI2)) {}

    double Span() const override { return angle_; }
    bool Whole() const override { return angle_ > Math::PI2 - Math3D::angleEpsilon; }
    MbMatrix3D EndMotion() const override {
        const MbVector3D o(axis_.GetOrigin());
        return MbMatrix3D().Move(-o).Rotate(axis_.GetAxisZ(), angle_).Move(o);
    }
    MbVector3D Velocity(const MbCartPoint3D& p) const override {
        return axis_.GetAxisZ() | MbVector3D(axis_.GetOrigin(), p);
    }
    // The circle about the axis, counter-clockwise from the point.
    MbCurve3D* Path(const MbCartPoint3D& p) const override {
        const MbVector3D& d = axis_.GetAxisZ();
        const MbCartPoint3D foot = axis_.GetOrigin() + d * (MbVector3D(axis_.GetOrigin(), p) * d);
        const MbVector3D x = MbVector3D(foot, p).Normalized();
        return new MbArc3D(MbPlacement3D(foot, x, d | x, d, false), foot.DistanceToPoint(p), angle_);
    }
    MbSurface* Side(const MbCurve3D& segment, bool& boxed) const override {
        boxed = true;
        return new MbRevolutionSurface(segment, axis_, 0.0, angle_, false);
    }

private:
    MbAxis3D axis_;
    double angle_;
};

// A surface put in place of the one the sweep gives a segment (null: the sweep's).
using SideSurface = std::function<MbSurface*(const MbCurve3D& segment)>;

// The 2D curves of a face's edges: boxed (u, v) lines, or the edges projected onto the surface.
MbCurve* BoxLine(double u, double v, bool alongU) {
    return new MbLine(MbCartPoint(u, v), alongU ? MbVector(1.0, 0.0) : MbVector(0.0, 1.0));
}

// A face bounded by the uses, which run counter-clockwise seen from outside: against its surface
// when the surface's normal points inwards at p (outward there along outward).
MbFace* OutwardFace(MbSurface& surface, std::vector<EdgeUse> uses, const MbCartPoint3D& p,
                    const MbVector3D& outward) {
    double u = 0.0, v = 0.0;
    MbVector3D normal;
    surface.NearPointProjection(p, u, v);
    surface.Normal(u, v, normal);
    const bool sense = normal * outward >= 0.0;
    if (!sense) {
        // Against its surface the face keeps its loop in the surface's sense.
        std::reverse(uses.begin(), uses.end());
        for (EdgeUse& use : uses) use.orientation = !use.orientation;
    }
    return MakeFace(surface, uses, sense);
}

MbCurve* Projected(const MbSurface& surface, const MbCurveEdge& edge) {
    return CurveOntoSurface(surface, edge.GetCurve(), Math3D::lengthEpsilon, 1);
}

MbSolid* SweepProfile(const Sweep& sweep, std::vector<ProfileCorner> profile, ProfileCurves curves,
                      const SideSurface& replace = {}) {
    if (!IsDrawable(profile) || !(sweep.Span() > Math3D::paramEpsilon)) return nullptr;
    const MbPlacement3D& frame = sweep.Frame();
    // Counter-clockwise about the motion, so that the side faces' loops run up their sweeps.
    const MbCartPoint3D start = frame.PointOn(profile[0].point.x, profile[0].point.y);
    const double side = sweep.Velocity(start) * frame.axisZ > 0.0 ? 1.0 : -1.0;
    const MbVector3D normal = frame.axisZ * side;
    if ((SignedArea(profile) > 0.0) != (side > 0.0)) profile = Reversed(profile);

    const std::size_t n = profile.size();
    const MbMatrix3D end = sweep.EndMotion();
    const bool whole = sweep.Whole();
    std::vector<MbVertex*> first(n), last(n);
    std::vector<MbCurveEdge*> bottom(n), top(n), path(n);
    for (std::size_t i = 0; i < n; ++i) {
        const MbCartPoint3D p = frame.PointOn(profile[i].point.x, profile[i].point.y);
        first[i] = new MbVertex(p);
        last[i] = whole ? first[i] : new MbVertex(end.TransformPoint(p));
        path[i] = new MbCurveEdge(*first[i], *last[i], *sweep.Path(p), true);
    }
    std::vector<MbFace*> faces;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        MbCurve3D* curve = SegmentCurve(frame, profile[i], profile[j].point, curves);
        bottom[i] = new MbCurveEdge(*first[i], *first[j], *curve, true);
        if (whole) {
            top[i] = bottom[i];
        } else {
            MbCurve3D* moved = curve->Duplicate();
            moved->Transform(end);
            top[i] = new MbCurveEdge(*last[i], *last[j], *moved, true);
        }
        bool boxed = false;
        MbSurface* surface = replace ? replace(*curve) : nullptr;
        if (!surface) surface = sweep.Side(*curve, boxed);
        const double t0 = curve->GetTMin(), t1 = curve->GetTMax();
        std::vector<EdgeUse> uses = {{bottom[i], true, nullptr},
                                     {path[j], true, nullptr},
                                     {top[i], false, nullptr},
                                     {path[i], false, nullptr}};
        if (boxed) {
            uses[0].curve2D = BoxLine(0.0, 0.0, true);
            uses[1].curve2D = BoxLine(t1, 0.0, false);
            uses[2].curve2D = BoxLine(0.0, sweep.Span(), true);
            uses[3].curve2D = BoxLine(t0, 0.0, false);
        } else {
            for (EdgeUse& use : uses) use.curve2D = Projected(*surface, *use.edge);
        }
        const double middle = 0.5 * (t0 + t1);
        MbCartPoint3D p;
        curve->PointOn(middle, p);
        faces.push_back(OutwardFace(*surface, uses, p, curve->Tangent(middle) | sweep.Velocity(p)));
    }
    if (!whole) {
        // The caps face against the motion at the start and along it at the end.
        auto* begin = new MbPlane(MbPlacement3D(frame.origin, -normal, frame.axisX));
        auto* finish = new MbPlane(MbPlacement3D(end.TransformPoint(frame.origin), end.TransformVector(normal),
                                                 end.TransformVector(frame.axisX)));
        std::vector<EdgeUse> startLoop, finishLoop;
        for (std::size_t k = n; k-- > 0;) startLoop.push_back({bottom[k], false, Projected(*begin, *bottom[k])});
        for (std::size_t k = 0; k < n; ++k) finishLoop.push_back({top[k], true, Projected(*finish, *top[k])});
        faces.push_back(MakeFace(*begin, startLoop));
        faces.push_back(MakeFace(*finish, finishLoop));
    }
    return MakeSolid(faces);
}

MbPlacement3D UnitFrame(const MbPlacement3D& place) {
    return MbPlacement3D(place.origin, place.axisZ, place.axisX);
}

} // namespace

MbSolid* CreateExtrudedSolid(const MbPlacement3D& place, const std::vector<ProfileCorner>& profile,
                             double height, ProfileCurves curves) {
    if (!(height > Math3D::lengthEpsilon)) return nullptr;
    return SweepProfile(Extrusion(UnitFrame(place), height), profile, curves);
}

MbSolid* CreateRevolvedSolid(const MbPlacement3D& place, const std::vector<ProfileCorner>& profile,
                             double angle, ProfileCurves curves) {
    // Off the axis: no corner on it and no arc across it.
    for (std::size_t i = 0; i < profile.size(); ++i) {
        double nearest = profile[i].point.x;
        for (const MbCartPoint& pole : profile[i].poles) nearest = std::min(nearest, pole.x);
        if (profile[i].poles.empty() && profile[i].turn != 0.0 &&
            profile[i].point.DistanceToPoint(Next(profile, i)) > Math3D::lengthEpsilon) {
            const Circle2D circle = ArcCircle(profile[i].point, Next(profile, i), profile[i].turn);
            nearest = circle.centre.x - circle.radius;
        }
        if (!(nearest > Math3D::lengthEpsilon)) return nullptr;
    }
    return SweepProfile(Revolution(UnitFrame(place), angle), profile, curves);
}

MbSolid* CreateFilletedBoxSolid(const MbPlacement3D& place, double a, double b, double c, double r) {
    const double eps = Math3D::lengthEpsilon;
    if (!(r > eps) || !(a - r > eps) || !(c - r > eps) || !(b > eps)) return nullptr;
    const MbPlacement3D frame = UnitFrame(place);
    // The box's end y = b in X and Z, moved along -Y over the box.
    const MbPlacement3D section(frame.PointOn(0.0, b, 0.0), frame.axisX, frame.axisZ, frame.axisX | frame.axisZ,
                                false);
    const std::vector<ProfileCorner> profile = {
        {MbCartPoint(0, 0)}, {MbCartPoint(a, 0)}, {MbCartPoint(a, c - r), 0.5 * Math::PI}, {MbCartPoint(a - r, c)},
        {MbCartPoint(0, c)}};
    const MbRef<MbPlane> top(new MbPlane(MbPlacement3D(frame.PointOn(0.0, 0.0, c), frame.axisZ, frame.axisX)));
    const MbRef<MbPlane> side(new MbPlane(MbPlacement3D(frame.PointOn(a, 0.0, 0.0), frame.axisX, frame.axisY)));
    const MbRef<MbCurve3D> spine(new MbLineSegment3D(frame.PointOn(a - r, 0.0, c - r), frame.PointOn(a - r, b, c - r)));
    // The ball lies below the top: a negative distance along its normal.
    const SideSurface blend = [&](const MbCurve3D& segment) -> MbSurface* {
        return segment.IsA() == st_Arc3D ? MbBlendedEdge::Create(*top, *side, *spine, -r, -r) : nullptr;
    };
    return SweepProfile(Extrusion(section, b), profile, ProfileCurves::Space, blend);
}
