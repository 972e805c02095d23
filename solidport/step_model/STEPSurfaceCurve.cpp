#include "solidport/step_model/STEPSurfaceCurve.h"

#include "hostapi/kernel/CurveOnSurface.h"
#include "hostapi/kernel/Math3D.h"
#include "hostapi/kernel/MbArc.h"
#include "hostapi/kernel/MbCurveEdge.h"
#include "hostapi/kernel/MbEllipse3D.h"
#include "hostapi/kernel/MbFace.h"
#include "hostapi/kernel/MbLine.h"
#include "hostapi/kernel/MbMatrix.h"
#include "hostapi/kernel/MbNurbs.h"
#include "hostapi/kernel/MbNurbs3D.h"
#include "hostapi/kernel/MbSurfaceIntersectionCurve.h"
#include "hostapi/kernel/MbSweptSurface.h"
#include "hostapi/kernel/MbTrimmedCurve3D.h"
#include "hostapi/kernel/NearPoint.h"
#include "hostapi/kernel/NurbsForms.h"
#include "solidport/step_file/STEPEntities.h"
#include "solidport/step_model/STEPCurve.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace {

// An item by its instance number, as the part of the type given, without building anything: on
// export the number is the position in the record list plus one, on import the map gives it.
STEPItem* Numbered(STEPConverter& converter, int32_t id, int type, bool reading) {
    if (id < 0) return nullptr;
    const int32_t index = reading ? converter.FindModelObject(BinaryObj::Key(uint32_t(id))) : id - 1;
    if (index < 0 || uint32_t(index) >= converter.records.count || !converter.records[uint32_t(index)]) return nullptr;
    return static_cast<STEPItem*>(converter.records[uint32_t(index)])->GetPart(type);
}

bool Vector(STEPConverter& converter, int32_t id, bool reading, MbVector3D& v) {
    auto* direction = static_cast<STEPDirection*>(Numbered(converter, id, StepType::DIRECTION, reading));
    if (!direction || direction->direction_ratios.count != 3) return false;
    v = MbVector3D(direction->direction_ratios[0], direction->direction_ratios[1], direction->direction_ratios[2]);
    return true;
}

// A difference of parameters brought into (-period / 2, period / 2]; as it is without a period.
double Wrap(double d, double period) {
    if (!(period > 0.0)) return d;
    return d - period * std::ceil(d / period - 0.5);
}

// The parameters and points of a surface entity: an elementary one by the forms of the schema,
// points in the model's millimetres (the file's lengths times factor), parameters as in the file;
// a B-spline one by the spline written (export) or built (import).
class SurfaceForm {
public:
    bool Init(STEPConverter& converter, STEPItem& item, bool reading, double factor) {
        // A swept surface read is the kernel's sweep of the entity's curve, whose parameter it keeps.
        if (reading && item.GetPart(StepType::SWEPT_SURFACE)) {
            auto* surface = static_cast<STEPSurface*>(item.GetPart(StepType::SURFACE));
            swept_ = surface ? surface->kernelSurface.get() : nullptr;
            turned_ = item.GetPart(StepType::SURFACE_OF_REVOLUTION) != nullptr;
            return swept_ &&
                   (turned_ ? swept_->IsA() == st_RevolutionSurface : swept_->IsA() == st_ExtrusionSurface);
        }
        if (auto* spline = static_cast<STEPBSplineSurface*>(item.GetPart(StepType::B_SPLINE_SURFACE))) {
            auto* surface = static_cast<STEPSurface*>(item.GetPart(StepType::SURFACE));
            spline_ =
                reading ? (surface ? surface->kernelSurface.get() : nullptr) : spline->writtenForm.get();
            affine_ = spline_ && FindAffine();
            return spline_ != nullptr;
        }
        auto* elementary = static_cast<STEPElementarySurface*>(item.GetPart(StepType::ELEMENTARY_SURFACE));
        auto* placement =
            elementary ? static_cast<STEPPlacement*>(Numbered(converter, elementary->position, StepType::AXIS2_PLACEMENT_3D, reading))
                       : nullptr;
        auto* axes = static_cast<STEPAxis2Placement3D*>(placement);
        auto* location =
            placement ? static_cast<STEPCartesianPoint*>(Numbered(converter, placement->location, StepType::CARTESIAN_POINT, reading))
                      : nullptr;
        MbVector3D ref;
        if (!location || location->coordinates.count != 3 || !Vector(converter, axes->axis, reading, z_) ||
            !Vector(converter, axes->ref_direction, reading, ref) || !z_.Normalize())
            return false;
        factor_ = factor;
        origin_ = MbCartPoint3D(location->coordinates[0] * factor, location->coordinates[1] * factor,
                                location->coordinates[2] * factor);
        x_ = ref - z_ * (ref * z_);
        if (!x_.Normalize()) return false;
        y_ = z_ | x_;
        // A degenerate torus is a torus to its parameters.
        kind_ = item.IsKindOf(StepType::TOROIDAL_SURFACE) ? StepType::TOROIDAL_SURFACE : item.GetType();
        switch (kind_) {
        case StepType::PLANE:
            return true;
        case StepType::CYLINDRICAL_SURFACE:
            a_ = static_cast<STEPCylindricalSurface&>(item).radius * factor;
            return true;
        case StepType::CONICAL_SURFACE:
            a_ = static_cast<STEPConicalSurface&>(item).radius * factor;
            b_ = std::tan(static_cast<STEPConicalSurface&>(item).semi_angle);
            return true;
        case StepType::SPHERICAL_SURFACE:
            a_ = static_cast<STEPSphericalSurface&>(item).radius * factor;
            return a_ > 0.0;
        case StepType::TOROIDAL_SURFACE:
            a_ = static_cast<STEPToroidalSurface&>(item).major_radius * factor;
            b_ = static_cast<STEPToroidalSurface&>(item).minor_radius * factor;
            return true;
        default:
            return false;
        }
    }

    MbCartPoint Params(const MbCartPoint3D& p) const {
        if (spline_) {
            double u = 0.0, v = 0.0;
            spline_->NearPointProjection(p, u, v);
            return {u, v};
        }
        const MbVector3D d = p - origin_;
        const double a = d * x_, b = d * y_, h = d * z_;
        switch (kind_) {
        case StepType::PLANE:
            return {a / factor_, b / factor_};
        // Of a point off the surface, the parameters of its foot.
        case StepType::SPHERICAL_SURFACE:
            return {std::atan2(b, a), std::atan2(h, std::hypot(a, b))};
        case StepType::TOROIDAL_SURFACE:
            return {std::atan2(b, a), std::atan2(h, std::hypot(a, b) - a_)};
        case StepType::CONICAL_SURFACE:
            return {std::atan2(b, a), (h + b_ * (std::hypot(a, b) - a_)) / (1.0 + b_ * b_) / factor_};
        default:
            return {std::atan2(b, a), h / factor_};
        }
    }

    MbCartPoint3D Point(const MbCartPoint& uv) const {
        if (spline_) {
            MbCartPoint3D p;
            spline_->PointOn(uv.x, uv.y, p);
            return p;
        }
        const MbVector3D round = x_ * std::cos(uv.x) + y_ * std::sin(uv.x);
        const double h = uv.y * factor_;
        switch (kind_) {
        case StepType::PLANE:
            return origin_ + x_ * (uv.x * factor_) + y_ * h;
        case StepType::CYLINDRICAL_SURFACE:
            return origin_ + round * a_ + z_ * h;
        case StepType::CONICAL_SURFACE:
            return origin_ + round * (a_ + h * b_) + z_ * h;
        case StepType::SPHERICAL_SURFACE:
            return origin_ + round * (a_ * std::cos(uv.y)) + z_ * (a_ * std::sin(uv.y));
        default:
            return origin_ + round * (a_ + b_ * std::cos(uv.y)) + z_ * (b_ * std::sin(uv.y));
        }
    }

    // The period of each parameter (0 without one) and where its range starts: a spline closes
    // where the ends of its range meet, whether or not it is flagged closed.
    double Period(bool u) const {
        if (!spline_)
            return (u ? kind_ != StepType::PLANE : kind_ == StepType::TOROIDAL_SURFACE) ? 2.0 * M_PI : 0.0;
        const double low = u ? spline_->GetUMin() : spline_->GetVMin(),
                     high = u ? spline_->GetUMax() : spline_->GetVMax();
        const double across0 = u ? spline_->GetVMin() : spline_->GetUMin();
        const double across1 = u ? spline_->GetVMax() : spline_->GetUMax();
        constexpr int samples = 8;
        for (int i = 0; i <= samples; ++i) {
            const double w = across0 + (across1 - across0) * i / samples;
            MbCartPoint3D p, q;
            spline_->PointOn(u ? low : w, u ? w : low, p);
            spline_->PointOn(u ? high : w, u ? w : high, q);
            if (!(p.DistanceToPoint(q) <= Math3D::lengthEpsilon)) return 0.0;
        }
        return high - low;
    }
    double Start(bool u) const {
        if (spline_) return u ? spline_->GetUMin() : spline_->GetVMin();
        return 0.0;
    }
    // The spline surface of a B-spline entity; null for an elementary one.
    const MbSurface* Spline() const { return spline_; }
    // The kernel surface of a swept entity read, and the map of its parameters onto the entity's:
    // a revolution turns by the kernel's v and runs along its curve by u, the entity the other way
    // round; an extrusion runs along both as the entity does.
    const MbSurface* Swept() const { return swept_; }
    MbMatrix SweptMap() const {
        MbMatrix map;
        if (turned_) {
            map.SetEl(0, 0, 0.0);
            map.SetEl(0, 1, 1.0);
            map.SetEl(1, 0, 1.0);
            map.SetEl(1, 1, 0.0);
        }
        return map;
    }

    // Whether a B-spline entity's points run affinely with its parameters (a flat patch spanned
    // by two straight sides, as planes go out of some systems): then a space curve on it has an
    // exact image in its parameters, its control points mapped and its knots and weights kept.
    bool Affine() const { return affine_; }

    // The parameters of a point by the affine map: its nearest point in the patch's plane.
    MbCartPoint AffineParams(const MbCartPoint3D& p) const {
        const MbVector3D d = p - origin_;
        const double xx = x_ * x_, xy = x_ * y_, yy = y_ * y_, dx = d * x_, dy = d * y_;
        const double det = xx * yy - xy * xy;
        return {u0_ + (dx * yy - dy * xy) / det, v0_ + (dy * xx - dx * xy) / det};
    }

private:
    // The affine map of a spline entity, sampled across its range.
    bool FindAffine() {
        u0_ = spline_->GetUMin(), v0_ = spline_->GetVMin();
        const double du = spline_->GetUMax() - u0_, dv = spline_->GetVMax() - v0_;
        if (!std::isfinite(du) || !std::isfinite(dv) || !(du > 0.0) || !(dv > 0.0)) return false;
        MbCartPoint3D pu, pv;
        spline_->PointOn(u0_, v0_, origin_);
        spline_->PointOn(u0_ + du, v0_, pu);
        spline_->PointOn(u0_, v0_ + dv, pv);
        x_ = (pu - origin_) / du;
        y_ = (pv - origin_) / dv;
        const double det = (x_ * x_) * (y_ * y_) - (x_ * y_) * (x_ * y_);
        if (!(det > 0.0)) return false;
        constexpr int samples = 4;
        for (int i = 0; i <= samples; ++i)
            for (int j = 0; j <= samples; ++j) {
                const MbCartPoint uv(u0_ + du * i / samples, v0_ + dv * j / samples);
                MbCartPoint3D p;
                spline_->PointOn(uv.x, uv.y, p);
                if (!(p.DistanceToPoint(origin_ + x_ * (uv.x - u0_) + y_ * (uv.y - v0_)) <=
                      Math3D::lengthEpsilon))
                    return false;
            }
        return true;
    }

    const MbSurface* spline_ = nullptr;
    const MbSurface* swept_ = nullptr;
    bool turned_ = false;
    bool affine_ = false;
    int kind_ = 0;
    double factor_ = 1.0;
    MbCartPoint3D origin_;
    MbVector3D x_, y_, z_;
    double a_ = 0.0, b_ = 0.0, u0_ = 0.0, v0_ = 0.0;
};

// The middle of a parameter range and a tenth of it as a step; 0 and 1 for an unbounded range.
void Probe(double low, double high, double& middle, double& step) {
    const bool bounded = std::isfinite(low) && std::isfinite(high) && high - low < 1.0e6 && high > low;
    middle = bounded ? (low + high) * 0.5 : 0.0;
    step = bounded ? (high - low) * 0.1 : 1.0;
}

// The map of the kernel surface's parameters onto the entity's, affine for the surfaces written as
// elementary ones and for splines written in the kernel's parameters: taken at three points about
// the middle of the kernel's range, periodic parameters followed across their seam. One map per
// surface keeps the 2D curves of a face together.
MbMatrix ParameterMap(const MbSurface& kernel, const SurfaceForm& form) {
    double u0, du, v0, dv;
    Probe(kernel.GetUMin(), kernel.GetUMax(), u0, du);
    Probe(kernel.GetVMin(), kernel.GetVMax(), v0, dv);
    // A spline written in the kernel's parameters gives each point back its own: Newton steps
    // from there find it without a search of the whole patch.
    const auto params = [&](double u, double v) {
        MbCartPoint3D p;
        kernel.PointOn(u, v, p);
        double distance = 0.0;
        if (form.Spline() && NearestPointFrom(*form.Spline(), p, u, v, false, distance) &&
            distance <= Math3D::lengthEpsilon)
            return MbCartPoint(u, v);
        return form.Params(p);
    };
    const MbCartPoint at = params(u0, v0), alongU = params(u0 + du, v0), alongV = params(u0, v0 + dv);
    const auto difference = [&](const MbCartPoint& to) {
        return MbCartPoint(Wrap(to.x - at.x, form.Period(true)), Wrap(to.y - at.y, form.Period(false)));
    };
    const MbCartPoint ku = difference(alongU), kv = difference(alongV);
    MbMatrix map;
    map.SetEl(0, 0, ku.x / du);
    map.SetEl(0, 1, ku.y / du);
    map.SetEl(1, 0, kv.x / dv);
    map.SetEl(1, 1, kv.y / dv);
    map.SetEl(2, 0, at.x - u0 * map.El(0, 0) - v0 * map.El(1, 0));
    map.SetEl(2, 1, at.y - u0 * map.El(0, 1) - v0 * map.El(1, 1));
    return map;
}

// How far a written 2D curve may stray from the written space curve (millimetres) and at how many
// points along it that is checked.
constexpr double kCurveOnSurfaceGap = 1.0e-6;
constexpr int kCheckedPoints = 16;

// How far below 0 a conic's angle still counts as 0 (radians).
constexpr double kTurnStartSlack = 1.0e-9;

// The parameter and the points of a space curve entity as written: a LINE, CIRCLE or ELLIPSE by
// the schema's forms, any other curve by the B-spline it goes out as.
class CurveForm {
public:
    bool Init(STEPCurve& item) {
        const MbCurve3D* curve = item.curve3D.get();
        if (!curve) return false;
        switch (item.GetType()) {
        case StepType::LINE: {
            // As the LINE is written: from the curve's point at 0, by the unit direction there.
            MbVector3D d;
            curve->PointOn(0.0, origin_);
            curve->FirstDer(0.0, d);
            x_ = d;
            kind_ = StepType::LINE;
            return x_.Normalize();
        }
        case StepType::CIRCLE:
        case StepType::ELLIPSE: {
            if (curve->IsA() != st_Circle3D && curve->IsA() != st_Arc3D && curve->IsA() != st_Ellipse3D)
                return false;
            const auto& conic = static_cast<const MbEllipse3D&>(*curve);
            const MbPlacement3D& place = conic.GetPlacement();
            // The placement goes out right-handed: a left-handed one with its axis negated.
            origin_ = place.origin;
            x_ = place.axisX;
            y_ = (place.left ? -place.axisZ : place.axisZ) | x_;
            a_ = conic.GetMajorRadius();
            b_ = item.GetType() == StepType::CIRCLE ? a_ : conic.GetMinorRadius();
            kind_ = StepType::ELLIPSE;
            period_ = 2.0 * M_PI;
            return x_.Normalize() && y_.Normalize() && a_ > 0.0 && b_ > 0.0;
        }
        default:
            spline_ = WrittenSplineOf(item);
            period_ = spline_ && spline_->IsClosed() ? 1.0 : 0.0;
            return bool(spline_);
        }
    }

    double Param(const MbCartPoint3D& p) const {
        const MbVector3D d = p - origin_;
        if (kind_ == StepType::LINE) return d * x_;
        if (kind_ == StepType::ELLIPSE) return std::atan2(d * y_ / b_, d * x_ / a_);
        double t = 0.0;
        spline_->NearPointProjection(p, t);
        return t;
    }

    MbCartPoint3D Point(double s) const {
        if (kind_ == StepType::LINE) return origin_ + x_ * s;
        if (kind_ == StepType::ELLIPSE) return origin_ + x_ * (a_ * std::cos(s)) + y_ * (b_ * std::sin(s));
        MbCartPoint3D p;
        spline_->PointOn(s, p);
        return p;
    }

    // The B-spline a curve other than a line or conic goes out as; null for those.
    const MbNurbs3D* Spline() const { return spline_.get(); }

    // The written parameter along a curve running over it as an affine function a t + b of the
    // curve's own t, followed across the period of a closed curve; false when the curve does not
    // run along the written one so.
    bool Follow(const MbCurve3D& curve, double& a, double& b) const {
        const double t0 = curve.GetTMin(), t1 = curve.GetTMax();
        if (!std::isfinite(t0) || !std::isfinite(t1) || !(t1 > t0)) return false;
        constexpr int quarters = 4;
        MbCartPoint3D p;
        curve.PointOn(t0, p);
        const double s0 = Param(p);
        double s = s0;
        for (int k = 1; k <= quarters; ++k) {
            curve.PointOn(t0 + (t1 - t0) * k / quarters, p);
            s += Wrap(Param(p) - s, period_);
        }
        a = (s - s0) / (t1 - t0);
        b = s0 - a * t0;
        if (!(std::fabs(a) > 0.0)) return false;
        // Readers take a conic's range from its vertices' angles, the lower within the turn from
        // 0 (a hair below 0 counts as 0): the 2D curves of the edge must run over that range.
        if (kind_ == StepType::ELLIPSE)
            b -= period_ * std::floor((std::min(s0, s) + kTurnStartSlack) / period_);
        for (int i = 0; i <= kCheckedPoints; ++i) {
            const double t = t0 + (t1 - t0) * i / kCheckedPoints;
            curve.PointOn(t, p);
            if (!(p.DistanceToPoint(Point(a * t + b)) <= kCurveOnSurfaceGap)) return false;
        }
        return true;
    }

private:
    int kind_ = 0;
    MbRef<MbNurbs3D> spline_;
    MbCartPoint3D origin_;
    MbVector3D x_, y_;
    double a_ = 0.0, b_ = 0.0, period_ = 0.0;
};

// Whether the 2D curve over [s0, s1] on the surface entity runs along the written space curve.
bool RunsOnForm(const MbCurve& onSurface, double s0, double s1, const SurfaceForm& surface,
                const CurveForm& curve) {
    for (int i = 0; i <= kCheckedPoints; ++i) {
        const double s = s0 + (s1 - s0) * i / kCheckedPoints;
        MbCartPoint uv;
        onSurface.PointOn(s, uv);
        if (!(surface.Point(uv).DistanceToPoint(curve.Point(s)) <= kCurveOnSurfaceGap)) return false;
    }
    return true;
}

// How far the ends of a 2D image fitted to an edge may lie off a line of the parameters.
constexpr double kStraight = Math3D::paramRegion;

// How near the written curve a 2D curve fitted to its pace keeps (millimetres): well within the
// gap, which readers take as the edge's tolerance.
constexpr double kPaceGap = 0.5 * kCurveOnSurfaceGap;
// The 2D curve of an edge that runs along a line of its surface's parameters (a generator of a
// cylinder, a meridian or parallel of a sphere): the segment between the ends of the kernel's 2D
// curve mapped onto the entity's parameters, over the written curve's range. Readers take a 2D
// curve at the space curve's pace: where the edge does not run evenly along the segment (a rational
// arc's parameter is no angle), its poles stay on the segment and their spacing follows the edge,
// a cubic of as few spans as keep it there. Null when the segment leaves the edge's curve.
MbNurbs* StraightImage(MbCartPoint p0, MbCartPoint p1, const MbCurve3D& curve, const MbSurface& kernel,
                       const MbMatrix& map, const SurfaceForm& surface, double s0, double s1, bool reversed) {
    const double t0 = curve.GetTMin(), t1 = curve.GetTMax();
    // At a pole any u is the same point: a meridian's end there takes the u of its other end.
    const auto atPole = [&](const MbCartPoint& p) {
        return (kernel.GetPoleVMin() && std::fabs(p.y - kernel.GetVMin()) < kStraight) ||
               (kernel.GetPoleVMax() && std::fabs(p.y - kernel.GetVMax()) < kStraight);
    };
    if (atPole(p1) && !atPole(p0)) p1.x = p0.x;
    if (atPole(p0) && !atPole(p1)) p0.x = p1.x;
    p0 = map.TransformPoint(p0);
    p1 = map.TransformPoint(p1);
    const MbVector along(p1.x - p0.x, p1.y - p0.y);
    // Along u or along v only: a slanted straight image is a helix's, which the segment misses.
    if (!(std::hypot(along.x, along.y) > kStraight) ||
        (std::fabs(along.x) > kStraight && std::fabs(along.y) > kStraight))
        return nullptr;
    bool even = true;
    double length = 0.0;
    MbCartPoint3D before;
    for (int i = 0; i <= kCheckedPoints; ++i) {
        const double f = double(i) / kCheckedPoints;
        const MbCartPoint3D p = surface.Point(MbCartPoint(p0.x + along.x * f, p0.y + along.y * f));
        double t = t0 + (t1 - t0) * f;
        MbCartPoint3D q;
        curve.PointOn(t, q);
        // The pace is also judged off the even split, where a spline's knots may lie.
        if (i < kCheckedPoints) {
            const double g = (i + 0.5) / kCheckedPoints;
            MbCartPoint3D middle;
            curve.PointOn(t0 + (t1 - t0) * g, middle);
            even = even && middle.DistanceToPoint(surface.Point(
                               MbCartPoint(p0.x + along.x * g, p0.y + along.y * g))) <= kPaceGap;
        }
        even = even && p.DistanceToPoint(q) <= kPaceGap;
        if (i > 0) length += q.DistanceToPoint(before);
        before = q;
        if (!curve.NearPointProjection(p, t)) return nullptr;
        curve.PointOn(t, q);
        if (!(p.DistanceToPoint(q) <= kCurveOnSurfaceGap)) return nullptr;
    }
    const MbCartPoint q0 = reversed ? p1 : p0, q1 = reversed ? p0 : p1;
    if (even) {
        SArray<MbCartPoint> points(2, 1);
        points.Add(q0);
        points.Add(q1);
        SArray<double> weights(2, 1), knots(4, 1);
        weights.Add(1.0);
        weights.Add(1.0);
        for (const double k : {s0, s0, s1, s1}) knots.Add(k);
        auto* segment = new MbNurbs();
        if (segment->Init(2, false, points, weights, knots)) return segment;
        delete segment;
        return nullptr;
    }
    // The share of the segment's way at which the edge's point at s lies: the step of the moving
    // parameter from where an even pace puts it, taken within half a period of an angle.
    const bool alongU = std::fabs(along.x) > kStraight;
    const double period = surface.Period(alongU), span = alongU ? q1.x - q0.x : q1.y - q0.y;
    const auto edgePoint = [&](double s) {
        const double f = (s - s0) / (s1 - s0);
        MbCartPoint3D p;
        curve.PointOn(reversed ? t1 - (t1 - t0) * f : t0 + (t1 - t0) * f, p);
        return p;
    };
    const auto point = [&](double s) {
        const double even = (s - s0) / (s1 - s0);
        const MbCartPoint3D p = edgePoint(s);
        // On a spline the foot is first sought by steps from the segment's point at an even pace,
        // on the line it lies on; the whole search only where they do not reach the surface.
        MbCartPoint at(q0.x + (q1.x - q0.x) * even, q0.y + (q1.y - q0.y) * even);
        double distance = 0.0;
        if (!surface.Spline() ||
            !NearestPointBeside(*surface.Spline(), p, at.x, at.y, false, kCurveOnSurfaceGap, distance))
            at = surface.Params(p);
        const double from = (alongU ? q0.x : q0.y) + span * even;
        const double share = even + Wrap((alongU ? at.x : at.y) - from, period) / span;
        return MbCartPoint(q0.x + (q1.x - q0.x) * share, q0.y + (q1.y - q0.y) * share);
    };
    const double scale = std::hypot(along.x, along.y) / std::max(length, Math3D::lengthEpsilon);
    const std::vector<double> corners =
        surface.Spline() ? KnotCrossings(*surface.Spline(), point, s0, s1) : std::vector<double>();
    for (const auto& [degree, most] : kPacedFits) {
        std::vector<std::pair<double, int>> breaks;
        for (const double corner : corners) breaks.emplace_back(corner, degree);
        MbRef<MbNurbs> paced(new MbNurbs());
        if (!LightFitOf(point, s0, s1, kPaceGap * scale, breaks, degree, most, *paced)) continue;
        bool near = true;
        for (int i = 0; i <= 2 * kCheckedPoints && near; ++i) {
            const double s = s0 + (s1 - s0) * i / (2 * kCheckedPoints);
            MbCartPoint uv;
            paced->PointOn(s, uv);
            near = surface.Point(uv).DistanceToPoint(edgePoint(s)) <= kCurveOnSurfaceGap;
        }
        if (near) return new MbNurbs(*paced);
    }
    return nullptr;
}

// The 2D curve of an edge on a surface entity at the pace of the curve written for it, found from
// an image at that pace (guess): the feet of the curve's points on the surface, each found from the
// image's point nearby (within a period of an angle, or by Newton steps on a spline), fitted as
// PacedImageOf fits them. Null where it does not fit.
MbNurbs* PacedImage(const MbCurve& guess, const CurveForm& written, const SurfaceForm& surface, double s0,
                    double s1) {
    bool found = true;
    // A foot on a seam is taken on the image's side of it.
    const double period[2] = {surface.Period(true), surface.Period(false)};
    const auto foot = [&](double s) {
        MbCartPoint uv;
        guess.PointOn(s, uv);
        const MbCartPoint3D p = written.Point(s);
        MbCartPoint at = uv;
        double distance = 0.0;
        if (surface.Spline())
            found = found && NearestPointFrom(*surface.Spline(), p, at.x, at.y, false, distance);
        else
            at = surface.Params(p);
        return MbCartPoint(uv.x + Wrap(at.x - uv.x, period[0]), uv.y + Wrap(at.y - uv.y, period[1]));
    };
    const std::vector<double> corners =
        surface.Spline() ? KnotCrossings(*surface.Spline(), foot, s0, s1) : std::vector<double>();
    MbNurbs* paced = PacedImageOf(
        foot, [&](const MbCartPoint& uv) { return surface.Point(uv); }, written.Spline(), s0, s1, corners,
        kPaceGap);
    if (!found) delete paced;
    return found ? paced : nullptr;
}

// The feet of a curve's ends on a spline. Where the spline closes without repeating, its seam lies
// at both ends of the range: an end on it takes the side the curve runs from, told by the foot of
// the curve's point a checked step inside, which only such an end looks for.
bool EndFeet(const MbSurface& spline, const MbCurve3D& curve, MbCartPoint feet[2]) {
    const double t0 = curve.GetTMin(), t1 = curve.GetTMax(), inside = (t1 - t0) / kCheckedPoints;
    for (int i = 0; i < 2; ++i) {
        MbCartPoint3D end;
        curve.PointOn(i ? t1 : t0, end);
        if (!spline.NearPointProjection(end, feet[i].x, feet[i].y, true)) return false;
        bool nearFound = false;
        MbCartPoint near;
        const auto onSeamSide = [&](bool closed, double period, double low, double high,
                                    double MbCartPoint::*at) {
            const double on = (high - low) * 1.0e-9;
            const bool onSeam = std::fabs(feet[i].*at - low) <= on || std::fabs(feet[i].*at - high) <= on;
            if (!closed || period > 0.0 || !onSeam) return true;
            if (!nearFound) {
                MbCartPoint3D next;
                curve.PointOn(i ? t1 - inside : t0 + inside, next);
                if (!spline.NearPointProjection(next, near.x, near.y, true)) return false;
                nearFound = true;
            }
            feet[i].*at = near.*at - low < high - near.*at ? low : high;
            return true;
        };
        if (!onSeamSide(spline.IsUClosed(), spline.GetUPeriod(), spline.GetUMin(), spline.GetUMax(),
                        &MbCartPoint::x) ||
            !onSeamSide(spline.IsVClosed(), spline.GetVPeriod(), spline.GetVMin(), spline.GetVMax(),
                        &MbCartPoint::y))
            return false;
    }
    return true;
}

// The 2D curve of an edge (curve, over its range) on a surface entity, run with the written space
// curve's parameter s = a t + b: the kernel's 2D curve (onSurface, null for none) through the map
// of the kernel surface's parameters onto the entity's, else, on a spline the kernel's parameters
// do not map onto affinely (the angle of a revolution written with rational arcs), the edge's
// curve projected onto the spline. Null when neither runs along the written curve.
MbNurbs* WrittenCurve(const MbCurve* onSurface, const MbCurve3D& curve, const MbSurface& kernel,
                      const SurfaceForm& surface, const CurveForm& written, double a, double b) {
    const double t0 = curve.GetTMin(), t1 = curve.GetTMax();
    const double s0 = a * t0 + b, s1 = a * t1 + b;
    const auto along = [&](const MbCurve& c, const MbMatrix& map) -> MbNurbs* {
        auto* nurbs = new MbNurbs();
        if (!NurbsCurveOf(c, t0, t1, *nurbs) || !nurbs->IsValid()) {
            delete nurbs;
            return nullptr;
        }
        nurbs->Transform(map);
        if (a < 0.0) nurbs->Inverse();
        if (!nurbs->SetLimitParam(std::min(s0, s1), std::max(s0, s1)) ||
            !RunsOnForm(*nurbs, std::min(s0, s1), std::max(s0, s1), surface, written)) {
            delete nurbs;
            return nullptr;
        }
        return nurbs;
    };
    if (written.Spline() && surface.Affine()) {
        // Exact, and no larger than the space curve: its control points mapped into the patch.
        const MbNurbs3D& spline = *written.Spline();
        SArray<MbCartPoint> points(spline.GetPointsCount(), 1);
        for (int i = 0; i < spline.GetPointsCount(); ++i) points.Add(surface.AffineParams(spline.GetPoint(i)));
        SArray<double> weights, knots;
        spline.GetWeights(weights);
        spline.GetKnots(knots);
        auto* image = new MbNurbs();
        if (image->Init(spline.GetOrder(), spline.IsPeriodic(), points, weights, knots) &&
            RunsOnForm(*image, std::min(s0, s1), std::max(s0, s1), surface, written))
            return image;
        delete image;
    }
    // An image on a parameter line drawn through many points goes out as its segment, any other
    // image of a spline as a fit at the spline's pace.
    const auto written2D = [&](const MbCurve& image, const MbSurface& on, const MbMatrix& map) -> MbNurbs* {
        MbNurbs* nurbs = along(image, map);
        if (!nurbs || nurbs->GetPointsCount() <= 2) return nurbs;
        MbCartPoint p0, p1;
        image.PointOn(curve.GetTMin(), p0);
        image.PointOn(curve.GetTMax(), p1);
        MbNurbs* smaller =
            StraightImage(p0, p1, curve, on, map, surface, std::min(s0, s1), std::max(s0, s1), a < 0.0);
        // The image of a spline is fitted at its pace, or goes out as none: one checked only at a
        // few points runs off its pace between them, and readers fit it again, slowly and heavily.
        if (!smaller) smaller = PacedImage(*nurbs, written, surface, std::min(s0, s1), std::max(s0, s1));
        if (!smaller && !written.Spline()) return nurbs;
        delete nurbs;
        return smaller;
    };
    if (onSurface)
        if (MbNurbs* nurbs = written2D(*onSurface, kernel, ParameterMap(kernel, surface))) return nurbs;
    if (!surface.Spline()) return nullptr;
    const MbSurface& spline = *surface.Spline();
    // An edge along a line of the spline's parameters is told by the feet of its ends alone.
    MbCartPoint feet[2];
    if (EndFeet(spline, curve, feet))
        if (MbNurbs* segment = StraightImage(feet[0], feet[1], curve, spline, MbMatrix(), surface,
                                             std::min(s0, s1), std::max(s0, s1), a < 0.0))
            return segment;
    // A curve that stands off the spline farther than the gap has no 2D curve to keep to it.
    MbRef<MbCurve> projected(
        CurveOntoSurface(spline, curve, 0.1 * kCurveOnSurfaceGap, 4, nullptr, kCurveOnSurfaceGap));
    return projected ? written2D(*projected, spline, MbMatrix()) : nullptr;
}

// The middle point of a 2D curve.
MbCartPoint Middle(const MbCurve& curve) {
    MbCartPoint uv;
    curve.PointOn(0.5 * (curve.GetTMin() + curve.GetTMax()), uv);
    return uv;
}

// Moves a 2D curve along one of its parameters.
void MoveAlong(MbNurbs& curve, bool u, double by) {
    MbMatrix move;
    move.SetEl(2, u ? 0 : 1, by);
    curve.Transform(move);
}

// The two 2D curves of a seam on its surface entity, one at each end of the period across which
// the surface closes: when both came out alike (projected) the second is moved by the period;
// then both are moved by whole periods so that the first end lies at the start of the range.
bool PlaceSeam(MbNurbs& first, MbNurbs& second, const SurfaceForm& surface) {
    const MbCartPoint m1 = Middle(first), m2 = Middle(second);
    for (const bool u : {true, false}) {
        const double period = surface.Period(u);
        if (!(period > 0.0)) continue;
        const double p1 = u ? m1.x : m1.y;
        double p2 = u ? m2.x : m2.y;
        const double near = 1.0e-3 * period;
        if (m1.DistanceToPoint(m2) < near) {
            const double side = Wrap(p1 - surface.Start(u), period) < 0.5 * period ? period : -period;
            MoveAlong(second, u, side);
            p2 += side;
        } else if (std::fabs(std::fabs(p2 - p1) - period) > near) {
            continue;
        }
        const double shift = -period * std::round((std::min(p1, p2) - surface.Start(u)) / period);
        MoveAlong(first, u, shift);
        MoveAlong(second, u, shift);
        return true;
    }
    return false;
}

// The basis of trimmed curves, down to a surface intersection curve; null when there is none.
const MbSurfaceIntersectionCurve* Intersection(const MbCurve3D& curve) {
    const MbCurve3D* c = &curve;
    while (c->IsA() == st_TrimmedCurve3D) c = &c->GetBasisCurve();
    return c->IsA() == st_SurfaceIntersectionCurve ? static_cast<const MbSurfaceIntersectionCurve*>(c) : nullptr;
}

// The file's one parameter-space context, a complex instance made on first use.
int32_t ParametricContext(STEPConverter& converter) {
    StepDefaultData& shared = converter.DefaultData();
    if (shared.parametricContextId < 0) {
        auto* context = new MultipleDerivedSTEP();
        converter.AddItem(context);
        context->AddComponent(new STEPGeometricRepContext(2, nullptr, nullptr));
        context->AddComponent(new STEPParametricRepContext());
        context->AddComponent(new STEPRepresentationContext(nullptr, nullptr));
        shared.parametricContextId = context->id;
    }
    return shared.parametricContextId;
}

struct FaceCurve {
    int32_t surface;
    SurfaceForm form;
    MbRef<MbNurbs> curve;
};

// The surface entity of a face and its form; null when the face went out without one.
STEPItem* FaceSurface(STEPConverter& converter, const MbFace& face, int32_t& surface, SurfaceForm& form) {
    auto* faceItem = static_cast<STEPFaceSurface*>(
        Numbered(converter, converter.FindModelObject(&face), StepType::FACE_SURFACE, false));
    surface = faceItem ? faceItem->face_geometry : kStepNotSet;
    STEPItem* surfaceItem = Numbered(converter, surface, StepType::SURFACE, false);
    return surfaceItem && form.Init(converter, *surfaceItem, false, 1.0) ? surfaceItem : nullptr;
}

} // namespace

STEPCurve* CreateSTEPSurfaceCurve(STEPConverter& converter, const MbCurveEdge& edge, STEPCurve& curve) {
    const MbCurve3D* written = curve.curve3D.get();
    if (!written) return nullptr;
    const bool seam = edge.IsSeam();
    // Besides seams, edges whose curve goes out as a B-spline need their 2D curves, and lines and
    // conics on B-spline surfaces: readers find those on elementary surfaces themselves, and on a
    // spline only by a search of it.
    const bool lineOrConic = !seam && curve.GetType() != StepType::B_SPLINE_CURVE_WITH_KNOTS;
    const auto onSpline = [&](const MbFace& face) {
        int32_t surface = kStepNotSet;
        SurfaceForm form;
        return FaceSurface(converter, face, surface, form) && form.Spline();
    };
    bool anyOnSpline = false;
    for (std::size_t i = 0; i < edge.GetUsesCount() && lineOrConic; ++i)
        anyOnSpline = anyOnSpline || (edge.GetUse(i)->GetFace() && onSpline(*edge.GetUse(i)->GetFace()));
    if (lineOrConic && !anyOnSpline) return nullptr;
    CurveForm form;
    double a = 1.0, b = 0.0;
    const MbCurve3D& own = edge.GetCurve();
    if (!form.Init(curve) || !form.Follow(own, a, b)) return nullptr;
    // The kernel's 2D curves run with the edge's curve: those of its intersection, else those of
    // the uses.
    const MbSurfaceIntersectionCurve* intersection = Intersection(own);
    std::vector<FaceCurve> faces;
    for (std::size_t i = 0; i < edge.GetUsesCount(); ++i) {
        const MbOrientedEdge& use = *edge.GetUse(i);
        const MbFace* face = use.GetFace();
        if (!face) continue;
        const MbCurve* onSurface =
            intersection && !seam
                ? intersection->ChooseCurvePlus(face->GetSurface(), face->IsSameSense(), use.IsAlongCurve())
                : nullptr;
        if (!onSurface) onSurface = use.GetCurve2D();
        int32_t surface = kStepNotSet;
        SurfaceForm surfaceForm;
        if (!FaceSurface(converter, *face, surface, surfaceForm) || (lineOrConic && !surfaceForm.Spline()))
            continue;
        if (!seam &&
            std::any_of(faces.begin(), faces.end(), [&](const FaceCurve& f) { return f.surface == surface; }))
            continue;
        if (MbNurbs* nurbs = WrittenCurve(onSurface, own, face->GetSurface(), surfaceForm, form, a, b))
            faces.push_back({surface, surfaceForm, nurbs});
        else if (seam)
            return nullptr;
    }
    if (seam ? faces.size() != 2 || faces[0].surface != faces[1].surface ||
                   !PlaceSeam(*faces[0].curve, *faces[1].curve, faces[0].form)
             : faces.empty())
        return nullptr;
    STEPSurfaceCurve* surfaceCurve = seam ? new STEPSeamCurve() : new STEPSurfaceCurve();
    converter.AddItem(surfaceCurve);
    surfaceCurve->curve_3d = curve.id;
    for (FaceCurve& face : faces) {
        auto* pcurve = new STEPPCurve();
        converter.AddItem(pcurve);
        pcurve->basis_surface = face.surface;
        auto* definition = new STEPDefinitionalRepresentation();
        converter.AddItem(definition);
        pcurve->reference_to_curve = definition->id;
        auto* spline = new STEPBSplineCurveWithKnots();
        spline->curve2D = face.curve.get();
        converter.AddItem(spline);
        definition->items.Add(spline->id);
        definition->context_of_items = ParametricContext(converter);
        surfaceCurve->associated_geometry.Add(pcurve->id);
    }
    return surfaceCurve;
}

namespace {

// The 2D NURBS of a B-spline entity, its values times factor; null when it is none or does not fit.
MbNurbs* PlaneSpline(STEPConverter& converter, STEPItem& item, double factor) {
    auto* spline = static_cast<STEPBSplineCurve*>(item.GetPart(StepType::B_SPLINE_CURVE));
    if (!spline || spline->degree < 1) return nullptr;
    const int d = spline->degree;
    SArray<MbCartPoint> points(spline->control_points_list.count, 1);
    for (uint32_t i = 0; i < spline->control_points_list.count; ++i) {
        auto* point = static_cast<STEPCartesianPoint*>(
            Numbered(converter, spline->control_points_list[i], StepType::CARTESIAN_POINT, true));
        if (!point || point->coordinates.count != 2 || !std::isfinite(point->coordinates[0]) ||
            !std::isfinite(point->coordinates[1]))
            return nullptr;
        const MbCartPoint p(point->coordinates[0] * factor, point->coordinates[1] * factor);
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return nullptr;
        points.Add(p);
    }
    const int n = int(points.count);
    auto* withKnots = static_cast<STEPBSplineCurveWithKnots*>(item.GetPart(StepType::B_SPLINE_CURVE_WITH_KNOTS));
    SArray<double> knots;
    if (!SplineKnots(item, withKnots ? &withKnots->knot_multiplicities : nullptr, withKnots ? &withKnots->knots : nullptr,
                     d, n, StepType::UNIFORM_CURVE, StepType::QUASI_UNIFORM_CURVE, StepType::BEZIER_CURVE, knots) ||
        !SplineKnotsFit(knots, d, n))
        return nullptr;
    SArray<double> weights(uint32_t(n), 1);
    auto* rational = static_cast<STEPRationalBSplineCurve*>(item.GetPart(StepType::RATIONAL_B_SPLINE_CURVE));
    if (rational && rational->weights_data.count == uint32_t(n))
        weights.Assign(rational->weights_data);
    else
        weights.Fill(uint32_t(n), 1.0);
    if (!SplineWeightsFit(weights)) return nullptr;
    auto* nurbs = new MbNurbs();
    if (!nurbs->Init(d + 1, false, points, weights, knots) || !nurbs->IsValid()) {
        delete nurbs;
        return nullptr;
    }
    return nurbs;
}

// How deep offsets of offsets are followed: a file may refer in a circle.
constexpr int kMostNestedOffsets = 8;

// A 2D direction of the file, made unit; false where it is none.
bool PlaneDirection(STEPConverter& converter, int32_t id, MbVector& d) {
    MbVector3D unit;
    if (!UnitDirection(converter, Numbered(converter, id, StepType::DIRECTION, true), 2, true, unit))
        return false;
    d = MbVector(unit.x, unit.y);
    return true;
}

// A circle or ellipse of the plane about its AXIS2_PLACEMENT_2D: centre + cos t a X + sin t b Y,
// Y being X turned a quarter anticlockwise; the X axis is the x direction where the placement
// gives none.
MbCurve* PlaneConic(STEPConverter& converter, STEPConic& conic, double a, double b, double factor) {
    auto* placement = static_cast<STEPAxis2Placement2D*>(
        Numbered(converter, conic.position, StepType::AXIS2_PLACEMENT_2D, true));
    auto* location = placement ? static_cast<STEPCartesianPoint*>(Numbered(converter, placement->location,
                                                                           StepType::CARTESIAN_POINT, true))
                               : nullptr;
    if (!location || location->coordinates.count != 2) return nullptr;
    MbVector x(1.0, 0.0);
    if (placement->ref_direction >= 0 && !PlaneDirection(converter, placement->ref_direction, x))
        return nullptr;
    const MbCartPoint centre(location->coordinates[0] * factor, location->coordinates[1] * factor);
    a *= factor, b *= factor;
    if (!std::isfinite(centre.x) || !std::isfinite(centre.y) || !std::isfinite(a) || !std::isfinite(b) ||
        !(a > Math3D::lengthEpsilon) || !(b > Math3D::lengthEpsilon))
        return nullptr;
    const MbVector y(-x.y, x.x);
    return new MbArc(centre, x * a, y * b, 0.0, Math::PI2);
}

} // namespace

MbCurve* PlaneCurveOf(STEPConverter& converter, STEPItem& item, double factor, int depth) {
    if (item.GetPart(StepType::B_SPLINE_CURVE)) return PlaneSpline(converter, item, factor);
    if (auto* line = static_cast<STEPLine*>(item.GetPart(StepType::LINE))) {
        auto* point =
            static_cast<STEPCartesianPoint*>(Numbered(converter, line->pnt, StepType::CARTESIAN_POINT, true));
        auto* vector = static_cast<STEPVector*>(Numbered(converter, line->dir, StepType::VECTOR, true));
        MbVector unit;
        if (!point || point->coordinates.count != 2 || !vector ||
            !PlaneDirection(converter, vector->orientation, unit))
            return nullptr;
        // The schema's line runs from its point by its vector at each unit of its parameter.
        const MbCartPoint origin(point->coordinates[0] * factor, point->coordinates[1] * factor);
        const MbVector step = unit * (vector->magnitude * factor);
        if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(step.x) ||
            !std::isfinite(step.y) || step.Length() < Math3D::lengthEpsilon)
            return nullptr;
        return new MbLine(origin, step);
    }
    if (auto* circle = static_cast<STEPCircle*>(item.GetPart(StepType::CIRCLE)))
        return PlaneConic(converter, *circle, circle->radius, circle->radius, factor);
    if (auto* ellipse = static_cast<STEPEllipse*>(item.GetPart(StepType::ELLIPSE)))
        return PlaneConic(converter, *ellipse, ellipse->semi_axis_1, ellipse->semi_axis_2, factor);
    if (auto* offset = static_cast<STEPOffsetCurve2d*>(item.GetPart(StepType::OFFSET_CURVE_2D))) {
        STEPItem* basis = Numbered(converter, offset->basis_curve, StepType::CURVE, true);
        const double d = offset->distance * factor;
        if (!basis || depth >= kMostNestedOffsets || !std::isfinite(d)) return nullptr;
        MbRef<MbCurve> curve(PlaneCurveOf(converter, *basis, factor, depth + 1));
        return curve ? OffsetCurve2D(*curve, d) : nullptr;
    }
    return nullptr;
}

namespace {

// How far a 2D curve read for an edge may lie from the edge's curve (millimetres) where the file
// states no wider uncertainty of its geometry.
constexpr double kEdgeCurveGap = 1.0e-5;

// How far a curve and the image of a file's 2D curve may lie apart by the rounding of the file's
// numbers alone: a unit in the sixth significant digit of the curve's coordinates, never less than
// the reader's own gap.
double RoundingGap(const MbCurve3D& curve) {
    double reach = 0.0;
    for (int i = 0; i < 3; ++i) {
        MbCartPoint3D p;
        curve.PointOn(curve.GetTMin() + (curve.GetTMax() - curve.GetTMin()) * i / 3.0, p);
        reach = std::max({reach, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
    }
    return std::max(kEdgeCurveGap, 1.0e-5 * reach);
}

// How far a curve stands off a surface at most, among samples each found from the point of a 2D
// curve on the surface at the same share of its range.
double StandOff(const MbSurface& surface, const MbCurve3D& curve, const MbCurve& image) {
    constexpr int kSamples = 16;
    double most = 0.0;
    for (int i = 0; i <= kSamples; ++i) {
        MbCartPoint3D p;
        curve.PointOn(curve.GetTMin() + (curve.GetTMax() - curve.GetTMin()) * i / kSamples, p);
        MbCartPoint uv;
        image.PointOn(image.GetTMin() + (image.GetTMax() - image.GetTMin()) * i / kSamples, uv);
        double distance = 0.0;
        if (!NearestPointFrom(surface, p, uv.x, uv.y, false, distance)) return HUGE_VAL;
        most = std::max(most, distance);
    }
    return most;
}

// The 2D curve of a PCURVE on the surface entity, in the file's parameters: a NURBS, or a line
// where keepLines; null without one.
MbCurve* PCurveOn(STEPConverter& converter, const STEPSurfaceCurve& onSurfaces, int32_t surface, bool keepLines) {
    for (uint32_t i = 0; i < onSurfaces.associated_geometry.count; ++i) {
        auto* pcurve =
            static_cast<STEPPCurve*>(Numbered(converter, onSurfaces.associated_geometry[i], StepType::PCURVE, true));
        if (!pcurve || pcurve->basis_surface != surface) continue;
        auto* definition = static_cast<STEPRepresentation*>(
            Numbered(converter, pcurve->reference_to_curve, StepType::DEFINITIONAL_REPRESENTATION, true));
        STEPItem* item = definition && definition->items.count
                             ? Numbered(converter, definition->items[0], StepType::CURVE, true)
                             : nullptr;
        // Lines and conics this reader finds on elementary surfaces itself; splines, and offsets
        // that are none, it keeps. A line on a spline, the seam of a spline that runs on past it
        // among them, says which side of the seam the edge bounds: the edge's points lie on both.
        MbCurve* curve = item ? PlaneCurveOf(converter, *item, 1.0) : nullptr;
        if (curve && (curve->IsA() == pt_Nurbs || (keepLines && curve->IsA() == pt_Line))) return curve;
        delete curve;
        return nullptr;
    }
    return nullptr;
}

// The piece of a 2D line within the surface's parameter range, at the line's parameter; null where
// the line passes by the range. A file's line on the range's edge lies there to its digits.
MbNurbs* LineWithinRange(const MbLine& line, const MbSurface& surface) {
    const double low[2] = {surface.GetUMin(), surface.GetVMin()};
    const double high[2] = {surface.GetUMax(), surface.GetVMax()};
    const double origin[2] = {line.GetOrigin().x, line.GetOrigin().y};
    const double step[2] = {line.GetDirection().x, line.GetDirection().y};
    const double length = std::hypot(step[0], step[1]);
    double from = -HUGE_VAL, to = HUGE_VAL;
    for (int k = 0; k < 2; ++k) {
        const double margin = 1.0e-9 * (high[k] - low[k]);
        if (std::fabs(step[k]) <= 1.0e-12 * length) {
            // Along the other parameter.
            if (origin[k] < low[k] - margin || origin[k] > high[k] + margin) return nullptr;
            continue;
        }
        const double a = (low[k] - margin - origin[k]) / step[k], b = (high[k] + margin - origin[k]) / step[k];
        from = std::max(from, std::min(a, b));
        to = std::min(to, std::max(a, b));
    }
    if (!(from < to) || !std::isfinite(from) || !std::isfinite(to)) return nullptr;
    auto* piece = new MbNurbs();
    if (NurbsCurveOf(line, from, to, *piece)) return piece;
    delete piece;
    return nullptr;
}

// Whether a 2D curve keeps within the surface's parameter range where the range is not closed, by
// a hundredth of it: a point of a sphere taken past a pole (a latitude beyond a right angle, a
// longitude half a turn on) lies on the sphere all the same, and a file may write a curve so. The
// straight direction of a cylinder or of a linear extrusion, and the line of a revolution of a line,
// has no end in the file: the kernel's range there is only the unit of its parameter.
bool WithinRange(const MbCurve& curve, const MbSurface& surface) {
    constexpr int kSamples = 16;
    const double low[2] = {surface.GetUMin(), surface.GetVMin()};
    const double high[2] = {surface.GetUMax(), surface.GetVMax()};
    const bool straight = surface.IsA() == st_CylinderSurface || surface.IsA() == st_ExtrusionSurface;
    const MbeSpaceType profile = surface.IsA() == st_RevolutionSurface
                                     ? static_cast<const MbRevolutionSurface&>(surface).GetProfile().IsA()
                                     : st_Undefined;
    const bool lineTurned = profile == st_Line3D || profile == st_LineSegment3D;
    const bool endless[2] = {surface.IsUClosed() || lineTurned, surface.IsVClosed() || straight};
    for (int i = 0; i <= kSamples; ++i) {
        MbCartPoint p;
        curve.PointOn(curve.GetTMin() + (curve.GetTMax() - curve.GetTMin()) * i / kSamples, p);
        for (int k = 0; k < 2; ++k) {
            const double at = k ? p.y : p.x, margin = 0.01 * (high[k] - low[k]);
            if (!endless[k] && (at < low[k] - margin || at > high[k] + margin)) return false;
        }
    }
    return true;
}

} // namespace

void ReadFaceCurves(STEPConverter& converter, const STEPFace& record, int32_t surface, MbFace& face,
                    double factor) {
    // The surface curves of the face's edges, by kernel edge.
    std::map<const MbCurveEdge*, const STEPSurfaceCurve*> onSurfaces;
    for (uint32_t b = 0; b < record.bounds.count; ++b) {
        auto* bound = static_cast<STEPFaceBound*>(Numbered(converter, record.bounds[b], StepType::FACE_BOUND, true));
        auto* loop = bound ? static_cast<STEPEdgeLoop*>(Numbered(converter, bound->bound, StepType::EDGE_LOOP, true))
                           : nullptr;
        if (!loop || !loop->path) continue;
        for (uint32_t e = 0; e < loop->path->edge_list.count; ++e) {
            auto* use =
                static_cast<STEPOrientedEdge*>(Numbered(converter, loop->path->edge_list[e], StepType::ORIENTED_EDGE, true));
            auto* edge = use ? static_cast<STEPEdgeCurve*>(Numbered(converter, use->edge_element, StepType::EDGE_CURVE, true))
                             : nullptr;
            if (!edge || !edge->edge) continue;
            auto* curve = static_cast<STEPSurfaceCurve*>(
                Numbered(converter, edge->edge_geometry, StepType::SURFACE_CURVE, true));
            // The file's 2D curves of an edge cut at a pass run on through the piece cut off, and
            // from the pass miss their neighbours' where the surface folds or slows near the vertex.
            if (curve && !curve->GetPart(StepType::SEAM_CURVE) && !edge->cutAtPass)
                onSurfaces[edge->edge.get()] = curve;
        }
    }
    STEPItem* surfaceItem = Numbered(converter, surface, StepType::SURFACE, true);
    SurfaceForm form;
    MbMatrix back;
    // A face on the spline built from the entity has the entity's parameters.
    if (onSurfaces.empty() || !surfaceItem || !form.Init(converter, *surfaceItem, true, factor)) return;
    if (form.Swept()) {
        if (form.Swept() != &face.GetSurface() || !form.SweptMap().Div(back)) return;
    } else if (form.Spline() != &face.GetSurface() && !ParameterMap(face.GetSurface(), form).Div(back)) {
        return;
    }
    // The file's 2D curves are what its writer bounded the face with: kept wherever they lie as
    // near the edge's curve as the writer holds its geometry.
    const double gap = std::max(kEdgeCurveGap, converter.currentRepresentation->GetUncertainty());
    std::map<const MbCurveEdge*, int> usesInFace;
    for (std::size_t l = 0; l < face.GetLoopsCount(); ++l)
        for (std::size_t e = 0; e < face.GetLoop(l)->GetEdgesCount(); ++e)
            ++usesInFace[&face.GetLoop(l)->GetOrientedEdge(e)->GetCurveEdge()];
    for (std::size_t l = 0; l < face.GetLoopsCount(); ++l)
        for (std::size_t e = 0; e < face.GetLoop(l)->GetEdgesCount(); ++e) {
            MbOrientedEdge& use = *face.GetLoop(l)->GetOrientedEdge(e);
            const MbCurveEdge& edge = use.GetCurveEdge();
            const auto found = onSurfaces.find(&edge);
            if (found == onSurfaces.end() || usesInFace[&edge] != 1) continue;
            MbRef<MbCurve> read(PCurveOn(converter, *found->second, surface, form.Spline() != nullptr));
            if (!read) continue;
            read->Transform(back);
            MbRef<MbNurbs> curve(read->IsA() == pt_Line
                                     ? LineWithinRange(static_cast<const MbLine&>(*read), face.GetSurface())
                                     : static_cast<MbNurbs*>(read.get()));
            if (!curve) continue;
            if (!WithinRange(*curve, face.GetSurface())) continue;
            // The gap says how far apart the file's geometry may lie, not how far a point of the 2D
            // curve may stray along the edge from the edge's point at its parameter: a file may
            // state millimetres. A file's angles lie in any turn of a circle.
            IntoTurnOf(*curve, edge.GetCurve());
            if (RunsAlong(*curve, face.GetSurface(), edge.GetCurve(), kEdgeCurveGap)) {
                use.SetCurve2D(curve.get());
            } else {
                // A 2D curve at another pace than the edge's curve bounds the face all the same.
                // An edge from a vertex back to it has both ends of its image there. Such an image
                // is retimed only where it keeps to the edge within the rounding of the file's
                // numbers: one that strays by a file's wide uncertainty bounds the face apart from
                // the faces beside it.
                const bool closed = &edge.GetBegVertex() == &edge.GetEndVertex();
                MbRef<MbNurbs> along(CurveAlongImage(face.GetSurface(), *curve, edge.GetCurve(),
                                                     closed ? std::min(gap, RoundingGap(edge.GetCurve())) : gap,
                                                     closed));
                // An edge whose curve stands off the face, within the file's uncertainty, is bounded
                // by the file's 2D curve whole where the curve strays across the face from it no
                // farther than by that uncertainty and its stand-off: the file holds its geometry
                // so, and the curve's projection there may cross its neighbours'. A curve that
                // stands off farther than the file holds its geometry is projected.
                if (!along && !closed) {
                    const double off = StandOff(face.GetSurface(), edge.GetCurve(), *curve);
                    if (off > kEdgeCurveGap && off <= gap)
                        along = CurveAlongImage(face.GetSurface(), *curve, edge.GetCurve(), gap + off, false, true);
                }
                if (along) use.SetCurve2D(along.get());
            }
        }
}
