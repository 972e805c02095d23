#include "hostapi/kernel/CurveOnSurface.h"

#include "hostapi/kernel/MbArc.h"
#include "hostapi/kernel/MbBlendedEdge.h"
#include "hostapi/kernel/MbElementarySurface.h"
#include "hostapi/kernel/MbEllipse3D.h"
#include "hostapi/kernel/MbLine.h"
#include "hostapi/kernel/MbLine3D.h"
#include "hostapi/kernel/MbNurbs.h"
#include "hostapi/kernel/MbNurbs3D.h"
#include "hostapi/kernel/MbPlaneCurve.h"
#include "hostapi/kernel/MbTrimmedCurve3D.h"
#include "hostapi/kernel/NearPoint.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>
#include <vector>

namespace {

// Local (x, y) coordinates of points and vectors of a placement.
class PlaneFrame {
public:
    explicit PlaneFrame(const MbPlacement3D& p) {
        ok_ = MbMatrix3D().Init(p.GetOrigin(), p.GetAxisX(), p.GetAxisY(), p.GetAxisZ()).Div(into_);
    }
    bool Ok() const { return ok_; }
    MbCartPoint Point(const MbCartPoint3D& p) const {
        const MbCartPoint3D q = into_.TransformPoint(p);
        return {q.x, q.y};
    }
    MbVector Vector(const MbVector3D& v) const {
        const MbVector3D w = into_.TransformVector(v);
        return {w.x, w.y};
    }

private:
    MbMatrix3D into_;
    bool ok_ = false;
};

// The conic of a circle, an ellipse or an arc of space over basis parameters [t1, t2].
MbCurve* ConicImage(const MbEllipse3D& conic, const PlaneFrame& frame, double t1, double t2, bool reversed) {
    const MbPlacement3D& p = conic.GetPlacement();
    const MbVector b = frame.Vector(p.GetAxisY() * conic.GetMinorRadius());
    // Against the basis P(t) = basis(-t): the second axis turns over and the range is negated.
    return new MbArc(frame.Point(p.GetOrigin()), frame.Vector(p.GetAxisX() * conic.GetMajorRadius()),
                     reversed ? MbVector(-b.x, -b.y) : b, reversed ? -t1 : t1, reversed ? -t2 : t2);
}

bool IsConic(const MbCurve3D& curve) {
    const MbeSpaceType type = curve.IsA();
    return type == st_Circle3D || type == st_Ellipse3D || type == st_Arc3D;
}

// An interpolating spline through the images of the curve at its parameters.
MbCurve* SampledImage(const MbCurve3D& curve, const PlaneFrame& frame) {
    constexpr int samples = 64;
    const double t1 = curve.GetTMin(), t2 = curve.GetTMax();
    if (!(t2 > t1)) return nullptr;
    SArray<MbCartPoint> points;
    SArray<double> params;
    for (int i = 0; i <= samples; ++i) {
        const double t = t1 + (t2 - t1) * i / samples;
        MbCartPoint3D p;
        curve.PointOn(t, p);
        points.Add(frame.Point(p));
        params.Add(t);
    }
    auto* result = new MbNurbs();
    if (result->CreateNURBS4(points, params, false)) return result;
    delete result;
    return nullptr;
}

MbCurve* Image(const MbCurve3D& curve, const PlaneFrame& frame) {
    switch (curve.IsA()) {
    case st_LineSegment3D: {
        const auto& segment = static_cast<const MbLineSegment3D&>(curve);
        return new MbLineSegment(frame.Point(segment.GetPoint1()), frame.Point(segment.GetPoint2()));
    }
    case st_Circle3D:
    case st_Ellipse3D:
    case st_Arc3D:
        return ConicImage(static_cast<const MbEllipse3D&>(curve), frame, curve.GetTMin(), curve.GetTMax(),
                          false);
    case st_TrimmedCurve3D: {
        const auto& trimmed = static_cast<const MbTrimmedCurve3D&>(curve);
        const MbCurve3D& basis = trimmed.GetBasisCurve();
        if (IsConic(basis))
            return ConicImage(static_cast<const MbEllipse3D&>(basis), frame,
                              trimmed.ParameterInto(curve.GetTMin()), trimmed.ParameterInto(curve.GetTMax()),
                              trimmed.GetSense() < 0);
        break;
    }
    case st_Nurbs3D: {
        const auto& nurbs = static_cast<const MbNurbs3D&>(curve);
        SArray<MbCartPoint> points;
        SArray<double> weights, knots;
        for (int i = 0; i < nurbs.GetPointsCount(); ++i) {
            points.Add(frame.Point(nurbs.GetPoint(i)));
            weights.Add(nurbs.GetWeight(i));
        }
        nurbs.GetKnots(knots);
        auto* flat = new MbNurbs();
        if (flat->Init(nurbs.GetOrder(), nurbs.IsPeriodic(), points, weights, knots, nurbs.GetForm()))
            return flat;
        delete flat;
        break;
    }
    case st_PlaneCurve: {
        // The map from the curve's plane into the frame's is affine: the 2D curve carried over.
        const auto& flat = static_cast<const MbPlaneCurve&>(curve);
        const MbPlacement3D& p = flat.GetPlacement();
        const MbCartPoint o = frame.Point(p.GetOrigin());
        const MbVector x = frame.Vector(p.GetAxisX()), y = frame.Vector(p.GetAxisY());
        MbMatrix map;
        map.SetEl(0, 0, x.x), map.SetEl(0, 1, x.y);
        map.SetEl(1, 0, y.x), map.SetEl(1, 1, y.y);
        map.SetEl(2, 0, o.x), map.SetEl(2, 1, o.y);
        MbCurve* image = flat.GetCurve().Duplicate();
        image->Transform(map);
        return image;
    }
    default:
        break;
    }
    return SampledImage(curve, frame);
}

// The refinement stops at this many samples, or at this many times the first round's where the
// curve has more pieces: its cost follows the size of the curve.
constexpr std::size_t kMostSamples = 4096;
constexpr std::size_t kMostRefinement = 8;
constexpr int kRefinementRounds = 6;
constexpr int kMostTrusted = 7;

struct Projected {
    double t;
    MbCartPoint uv;
    bool pole;
    double off; // the curve's distance from the surface there
};

// The parameters of the curve's points on the surface; pole tells that a point lies on a pole
// edge, where the parameter along the edge means nothing.
class Projector {
public:
    Projector(const MbSurface& s, const MbCurve3D& curve, double tolerance)
        : s_(s), curve_(curve),
          tolerance_(tolerance), poles_{s.GetPoleVMin(), s.GetPoleVMax(), s.GetPoleUMin(), s.GetPoleUMax()} {}

    // The point at t from a start nearby (the neighbouring sample, the fit's own guess), and by
    // the surface's global projection where Newton steps from there leave the range or come no
    // nearer than the tolerance or than twice the neighbours' distance (a curve that runs beside
    // the surface is followed, not searched for at every sample). A pole gives no start: the
    // parameter along it means nothing. Extended: the curve lies on the surface, whose range may
    // stop short of it (a surface the file leaves unbounded has a nominal range only).
    bool Project(double t, const MbCartPoint3D& p, const MbCartPoint* start, double near, Projected& out) {
        return Project(t, p, {start}, near, out);
    }

    // Samples after this one are not the neighbours of those before.
    void Restart() { off_ = -1.0, run_ = trusted_ = 0; }

    // The same from the first of several starts whose steps come near enough, the nearest foot
    // they found competing with the global projection where none does.
    bool Project(double t, const MbCartPoint3D& p, std::initializer_list<const MbCartPoint*> starts,
                 double near, Projected& out) {
        // The nearest foot the steps found within the range, and the nearest they found at all.
        double u = 0.0, v = 0.0, distance = std::numeric_limits<double>::infinity();
        double stepU = 0.0, stepV = 0.0, stepDistance = distance;
        for (const MbCartPoint* start : starts) {
            if (!start) continue;
            double su = start->x, sv = start->y, found = 0.0;
            if (!NearestPointFrom(s_, p, su, sv, true, found)) continue;
            if (found < stepDistance) stepU = su, stepV = sv, stepDistance = found;
            if (!Inside(su, sv) || !(found < distance)) continue;
            u = su, v = sv, distance = found;
            if (distance <= std::max(tolerance_, 2 * near)) break;
        }
        bool beside = distance <= std::max(tolerance_, 2 * near);
        // Steps the global projection agreed with are trusted for the next samples, twice as many
        // after each agreement up to seven, while the distance keeps its pace: a curve that stands
        // off its surface by more than its neighbours did, or a little past its range (another
        // face's edge, within the file's tolerance), is searched for at every eighth sample.
        if (!beside && trusted_ > 0 && !PastPole(stepU, stepV) &&
            std::fabs(stepDistance - off_) <= 2.0 * pace_ + tolerance_) {
            --trusted_;
            u = stepU, v = stepV, distance = stepDistance, beside = true;
        }
        if (!beside) {
            double gu = 0.0, gv = 0.0;
            if (!s_.NearPointProjection(p, gu, gv, true) || !std::isfinite(gu) || !std::isfinite(gv))
                return false;
            // Past a pole the extension folds back over the surface, near points across the pole.
            if (PastPole(gu, gv) &&
                (!s_.NearPointProjection(p, gu, gv, false) || !std::isfinite(gu) || !std::isfinite(gv)))
                return false;
            MbCartPoint3D on;
            s_.PointOn(gu, gv, on);
            const double global = on.DistanceToPoint(p);
            const double e = Math3D::paramEpsilon;
            const bool agreed = std::isfinite(stepDistance) && off_ >= 0.0 &&
                                std::fabs(gu - stepU) <= e * (1.0 + s_.GetUMax() - s_.GetUMin()) &&
                                std::fabs(gv - stepV) <= e * (1.0 + s_.GetVMax() - s_.GetVMin());
            trusted_ = run_ = agreed ? std::min(2 * run_ + 1, kMostTrusted) : 0;
            if (agreed) pace_ = std::fabs(stepDistance - off_);
            if (!(global >= distance)) u = gu, v = gv, distance = global;
        }
        off_ = distance;
        out.t = t;
        out.uv = MbCartPoint(u, v);
        out.pole = IsPoleAt(s_, u, v);
        out.off = distance;
        if (!out.pole) NearPole(p, out);
        return true;
    }

    // From where the samples before lead, their last step in the parameters carried on to t (on
    // a curve that bends gently, nearer than the sample before), else from the sample before; from
    // the neighbour's start for the first one.
    bool Project(double t, const std::vector<Projected>& before, const MbCartPoint* first, Projected& out) {
        MbCartPoint3D p;
        curve_.PointOn(t, p);
        if (before.empty()) return Project(t, p, first, 0.0, out);
        const Projected& previous = before.back();
        if (previous.pole) return Project(t, p, nullptr, 0.0, out);
        const Projected* earlier =
            before.size() > 1 && !before[before.size() - 2].pole ? &before[before.size() - 2] : nullptr;
        MbCartPoint ahead;
        if (earlier)
            ahead =
                previous.uv + (previous.uv - earlier->uv) * ((t - previous.t) / (previous.t - earlier->t));
        return Project(t, p, {earlier ? &ahead : nullptr, &previous.uv}, previous.off, out);
    }

private:
    // A point whose foot lies no farther from a pole than the curve lies from the surface there
    // is taken to be at the pole: its angle about the pole is not told by the curve, and a fresh
    // foot may be half a turn off the curve's own side (a line that ends a little aside of a
    // cone's tip). It gets the parameter along the pole from its neighbours, as a point on it.
    void NearPole(const MbCartPoint3D& p, Projected& out) const {
        MbCartPoint3D foot;
        s_.PointOn(out.uv.x, out.uv.y, foot);
        for (int edge = 0; edge < 4; ++edge) {
            if (!poles_[edge]) continue;
            MbCartPoint at = out.uv;
            if (edge < 2)
                at.y = edge == 0 ? s_.GetVMin() : s_.GetVMax();
            else
                at.x = edge == 2 ? s_.GetUMin() : s_.GetUMax();
            MbCartPoint3D pole;
            s_.PointOn(at.x, at.y, pole);
            if (!(foot.DistanceToPoint(pole) <= std::max(out.off, tolerance_))) continue;
            out.uv = at;
            out.pole = true;
            out.off = pole.DistanceToPoint(p);
            return;
        }
    }

    // Beyond a range edge that collapses to a point.
    bool PastPole(double u, double v) const {
        const double e = Math3D::paramEpsilon;
        return (poles_[0] && v < s_.GetVMin() - e) || (poles_[1] && v > s_.GetVMax() + e) ||
               (poles_[2] && u < s_.GetUMin() - e) || (poles_[3] && u > s_.GetUMax() + e);
    }

    bool Inside(double u, double v) const {
        const double e = Math3D::paramEpsilon;
        return (s_.IsUPeriodic() || (u >= s_.GetUMin() - e && u <= s_.GetUMax() + e)) &&
               (s_.IsVPeriodic() || (v >= s_.GetVMin() - e && v <= s_.GetVMax() + e));
    }

    const MbSurface& s_;
    const MbCurve3D& curve_;
    double tolerance_;
    // Which range edges collapse to a point: v = min, v = max, u = min, u = max.
    bool poles_[4];
    // The last sample's distance (negative before the first), the pace at which it changed where
    // the global projection last agreed, and the steps trusted after that.
    double off_ = -1.0, pace_ = 0.0;
    int run_ = 0, trusted_ = 0;
};

// The sample nearest sample i, before or after it, for which skip is false; null when none.
template <class Skip>
const Projected* NearestSample(const std::vector<Projected>& samples, std::size_t i, Skip skip) {
    for (std::size_t d = 1; d < samples.size(); ++d) {
        if (i >= d && !skip(samples[i - d])) return &samples[i - d];
        if (i + d < samples.size() && !skip(samples[i + d])) return &samples[i + d];
    }
    return nullptr;
}

// Brings the samples onto one sheet of the closed directions and gives pole samples the
// parameter along the pole of their nearest neighbour that is not on it. A closed direction that
// does not repeat (a spline whose edges meet) has its seam at both ends of the range: a sample
// there lies at the end its nearest neighbour off the seam lies towards, for the projection
// lands at either; a sample whose point lies within the tolerance of the seam's is on it, as the
// points of a curve given to a file's digits land a hair inside the range.
std::vector<Projected> Unwrapped(const MbSurface& s, std::vector<Projected> samples, double tolerance) {
    double uPeriod = 0.0, vPeriod = 0.0;
    RepeatPeriods(s, uPeriod, vPeriod);
    for (std::size_t i = 1; i < samples.size(); ++i) {
        MbCartPoint& uv = samples[i].uv;
        const MbCartPoint& prev = samples[i - 1].uv;
        if (uPeriod > 0.0) uv.x -= std::round((uv.x - prev.x) / uPeriod) * uPeriod;
        if (vPeriod > 0.0) uv.y -= std::round((uv.y - prev.y) / vPeriod) * vPeriod;
    }
    const auto seamSide = [&](bool closed, double period, double low, double high, double MbCartPoint::*at) {
        if (!closed || period > 0.0) return;
        const double near = (high - low) * 1e-9;
        const auto onSeam = [&](const Projected& p) {
            if (std::fabs(p.uv.*at - low) <= near || std::fabs(p.uv.*at - high) <= near) return true;
            MbCartPoint end = p.uv;
            end.*at = p.uv.*at - low < high - p.uv.*at ? low : high;
            MbCartPoint3D here, there;
            s.PointOn(p.uv.x, p.uv.y, here);
            s.PointOn(end.x, end.y, there);
            return here.DistanceToPoint(there) <= tolerance;
        };
        // The neighbours taken lie off the seam, so none of them moves.
        for (std::size_t i = 0; i < samples.size(); ++i) {
            if (!onSeam(samples[i])) continue;
            if (const Projected* off = NearestSample(samples, i, onSeam))
                samples[i].uv.*at = off->uv.*at - low < high - off->uv.*at ? low : high;
        }
    };
    seamSide(s.IsUClosed(), uPeriod, s.GetUMin(), s.GetUMax(), &MbCartPoint::x);
    seamSide(s.IsVClosed(), vPeriod, s.GetVMin(), s.GetVMax(), &MbCartPoint::y);
    const bool uPole = s.GetPoleUMin() || s.GetPoleUMax();
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (!samples[i].pole) continue;
        const Projected* near = NearestSample(samples, i, [](const Projected& p) { return p.pole; });
        if (!near) continue;
        if (uPole)
            samples[i].uv.y = near->uv.y;
        else
            samples[i].uv.x = near->uv.x;
    }
    return samples;
}

MbCurve* Interpolated(const std::vector<Projected>& samples) {
    SArray<MbCartPoint> points;
    SArray<double> params;
    for (const Projected& s : samples) {
        points.Add(s.uv);
        params.Add(s.t);
    }
    auto* result = new MbNurbs();
    if (result->CreateNURBS4(points, params, false)) return result;
    delete result;
    return nullptr;
}

// A point halfway between two samples: the curve's, and the 2D image's guess of its parameters.
struct Midpoint {
    double t;
    MbCartPoint3D p;
    MbCartPoint uv;
    double deviation; // of the image from the curve there
};

// The distance between the curve and the surface point of its 2D image at t.
double DeviationAt(const MbSurface& s, const MbCurve3D& curve, const MbCurve& image, double t) {
    MbCartPoint uv;
    image.PointOn(t, uv);
    MbCartPoint3D on, p;
    s.PointOn(uv.x, uv.y, on);
    curve.PointOn(t, p);
    return on.DistanceToPoint(p);
}

// The largest distance between the curve and the surface point of its 2D image between the
// samples, at a quarter, half and three quarters of each stretch: samples spaced unevenly let the
// image stray off the middle too. The midpoints are the next round's samples.
double Deviation(const MbSurface& s, const MbCurve3D& curve, const MbCurve& image,
                 const std::vector<Projected>& samples, std::vector<Midpoint>& midpoints) {
    double worst = 0.0;
    midpoints.clear();
    for (std::size_t i = 1; i < samples.size(); ++i) {
        const double a = samples[i - 1].t, b = samples[i].t;
        Midpoint m;
        m.t = 0.5 * (a + b);
        image.PointOn(m.t, m.uv);
        MbCartPoint3D on;
        s.PointOn(m.uv.x, m.uv.y, on);
        curve.PointOn(m.t, m.p);
        m.deviation = std::max({on.DistanceToPoint(m.p), DeviationAt(s, curve, image, 0.75 * a + 0.25 * b),
                                DeviationAt(s, curve, image, 0.25 * a + 0.75 * b)});
        worst = std::max(worst, m.deviation);
        midpoints.push_back(m);
    }
    return worst;
}

// The parameters of the samples and of the points halfway between them, in turn, with the curve's
// points there.
struct Checkpoints {
    std::vector<double> t;
    std::vector<MbCartPoint3D> p;
};

Checkpoints CheckpointsOf(const MbCurve3D& curve, const std::vector<Projected>& samples) {
    Checkpoints points;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (i > 0) points.t.push_back(0.5 * (samples[i - 1].t + samples[i].t));
        points.t.push_back(samples[i].t);
    }
    points.p.resize(points.t.size());
    for (std::size_t i = 0; i < points.t.size(); ++i) curve.PointOn(points.t[i], points.p[i]);
    return points;
}

// Whether the image keeps within the tolerance of the curve at the checkpoints.
bool KeepsTo(const MbSurface& s, const MbCurve& image, const Checkpoints& points, double tolerance) {
    for (std::size_t i = 0; i < points.t.size(); ++i) {
        MbCartPoint uv;
        image.PointOn(points.t[i], uv);
        MbCartPoint3D on;
        s.PointOn(uv.x, uv.y, on);
        if (!(on.DistanceToPoint(points.p[i]) <= tolerance)) return false;
    }
    return true;
}

// The image through every second sample, the last kept, as long as it keeps to the curve as the
// tolerance asks: a 2D curve no heavier than that (a spline's pieces, sampled four times each,
// often need one sample each).
MbCurve* Thinned(const MbSurface& s, const MbCurve3D& curve, const std::vector<Projected>& samples,
                 MbCurve* image, double tolerance) {
    std::vector<Projected> kept = samples;
    const Checkpoints checkpoints = kept.size() > 2 ? CheckpointsOf(curve, samples) : Checkpoints();
    while (kept.size() > 2) {
        std::vector<Projected> fewer;
        for (std::size_t i = 0; i < kept.size(); i += 2) fewer.push_back(kept[i]);
        if (kept.size() % 2 == 0) fewer.push_back(kept.back());
        MbCurve* thinner = Interpolated(fewer);
        if (!thinner) break;
        if (!KeepsTo(s, *thinner, checkpoints, tolerance)) {
            delete thinner;
            break;
        }
        delete image;
        image = thinner;
        kept.swap(fewer);
    }
    return image;
}

} // namespace

bool IsPoleAt(const MbSurface& s, double u, double v, double share) {
    const double du = (s.GetUMax() - s.GetUMin()) * share, dv = (s.GetVMax() - s.GetVMin()) * share;
    // Whether an edge collapses costs samples along it: asked only of the edge the point is on.
    return (std::fabs(v - s.GetVMin()) <= dv && s.GetPoleVMin()) ||
           (std::fabs(v - s.GetVMax()) <= dv && s.GetPoleVMax()) ||
           (std::fabs(u - s.GetUMin()) <= du && s.GetPoleUMin()) ||
           (std::fabs(u - s.GetUMax()) <= du && s.GetPoleUMax());
}

void RepeatPeriods(const MbSurface& s, double& uPeriod, double& vPeriod) {
    const bool angular = s.IsA() == st_CylinderSurface || s.IsA() == st_ConeSurface ||
                         s.IsA() == st_SphereSurface || s.IsA() == st_TorusSurface ||
                         s.IsA() == st_EvolutionSurface ||
                         (s.IsA() == st_BlendedEdge && static_cast<const MbBlendedEdge&>(s).IsCircular());
    uPeriod = angular ? Math::PI2 : s.GetUPeriod();
    vPeriod = s.IsA() == st_TorusSurface ? Math::PI2 : s.GetVPeriod();
}

MbCurve* GetPlanarImage(const MbCurve3D& curve, const MbPlacement3D& placement) {
    const PlaneFrame frame(placement);
    return frame.Ok() ? Image(curve, frame) : nullptr;
}

MbCurve* CurveOntoSurface(const MbSurface& surface, const MbCurve3D& curve, double tolerance,
                          int pieceSamples, const MbCartPoint* start, double reach, double seam) {
    if (surface.IsA() == st_Plane)
        return GetPlanarImage(curve, static_cast<const MbPlane&>(surface).GetPlacement());
    const double t1 = curve.GetTMin(), t2 = curve.GetTMax();
    if (!(t2 > t1) || !std::isfinite(t1) || !std::isfinite(t2)) return nullptr;
    Projector projector(surface, curve, tolerance);
    // Samples on every piece of the curve, each from its neighbour; then the points halfway
    // between them added, round by round, until the image keeps to the curve.
    const std::vector<double> breaks = ParameterBreaks(curve, t1, t2);
    const int perPiece = std::max(1, pieceSamples);
    std::vector<Projected> samples;
    for (std::size_t k = 0; k + 1 < breaks.size(); ++k)
        for (int i = k == 0 ? 0 : 1; i <= perPiece; ++i) {
            Projected p;
            if (!projector.Project(breaks[k] + (breaks[k + 1] - breaks[k]) * i / perPiece, samples, start,
                                   p) ||
                p.off > reach)
                return nullptr;
            samples.push_back(p);
        }
    const std::size_t most = std::max(kMostSamples, kMostRefinement * samples.size());
    MbCurve* best = nullptr;
    double bestDeviation = 0.0;
    std::vector<Projected> bestSamples;
    std::vector<Midpoint> midpoints;
    for (int round = 0; round < kRefinementRounds; ++round) {
        const std::vector<Projected> unwrapped = Unwrapped(surface, samples, std::max(tolerance, seam));
        MbCurve* image = Interpolated(unwrapped);
        if (!image) break;
        const double deviation = Deviation(surface, curve, *image, unwrapped, midpoints);
        // A round that does not cut the deviation by a quarter shows that more samples will not
        // help: the curve leaves the surface, or its points project onto far parts of it.
        const bool converging = !best || deviation < 0.75 * bestDeviation;
        if (!best || deviation < bestDeviation) {
            delete best;
            best = image, bestDeviation = deviation, bestSamples = unwrapped;
        } else {
            delete image;
        }
        // After the last round the next one's samples would serve only to look for one beyond
        // reach, and the image's deviation at them bounds how far off the surface they lie.
        const bool last = round + 1 == kRefinementRounds && bestDeviation <= reach;
        // Only the stretches that stray get samples halfway: a curve that needs them in one place
        // keeps few elsewhere, and its image stays no heavier than the curve asks.
        const auto strays = [&](const Midpoint& m) { return !(m.deviation <= tolerance); };
        const std::size_t added = std::size_t(std::count_if(midpoints.begin(), midpoints.end(), strays));
        if (!converging || bestDeviation <= tolerance || samples.size() + added > most || last) break;
        std::vector<Projected> finer;
        finer.reserve(samples.size() + added);
        projector.Restart();
        bool projected = true;
        for (std::size_t i = 0; i < midpoints.size(); ++i) {
            finer.push_back(samples[i]);
            if (!strays(midpoints[i])) continue;
            Projected p;
            const bool start = !samples[i].pole && !samples[i + 1].pole;
            projected = projector.Project(midpoints[i].t, midpoints[i].p, start ? &midpoints[i].uv : nullptr,
                                          std::max(samples[i].off, samples[i + 1].off), p);
            if (!projected) break;
            if (p.off > reach) {
                delete best;
                return nullptr;
            }
            finer.push_back(p);
        }
        if (!projected) break;
        finer.push_back(samples.back());
        samples.swap(finer);
    }
    return bestDeviation <= tolerance ? Thinned(surface, curve, bestSamples, best, tolerance) : best;
}

namespace {

// Pieces of the image per piece of the space curve, and the image's points searched first for
// the one nearest a sample.
constexpr int kAlongPieces = 16;
constexpr int kImageSamples = 128;
// Golden-section steps that narrow a sample's parameter on the image from two scan steps to a
// millionth of one, where the Newton steps below do not settle.
constexpr int kNarrowingSteps = 30;
constexpr double kNarrowed = 1.0e-6;
constexpr int kNewtonSteps = 8;

// Newton steps on the square distance from p to the image's point, from at within [a, b], the
// surface's first derivatives carried along the image: where they settle within settled, at.
// A step past an end of the range stops at the end, where the nearest point of one that the
// curve leaves there lies.
bool StepsOnImage(const MbSurface& s, const MbNurbs& image, const MbCartPoint3D& p, double a, double b,
                  double settled, double& at) {
    for (int i = 0; i < kNewtonSteps; ++i) {
        MbCartPoint uv;
        MbVector duv;
        image.PointOn(at, uv);
        image.FirstDer(at, duv);
        MbCartPoint3D q;
        MbVector3D d[5];
        s.Explore(uv.x, uv.y, q, d, false);
        const MbVector3D along = d[0] * duv.x + d[1] * duv.y;
        const double square = along * along;
        if (!(square > 0.0)) return false;
        const double next = std::clamp(at + ((p - q) * along) / square, a, b);
        if (!std::isfinite(next)) return false;
        const double step = next - at;
        at = next;
        if (std::abs(step) <= settled) return true;
    }
    return false;
}

// The parameter of the image's point nearest p within [a, b]: Newton steps from the scanned place
// at; the golden-section search where they do not settle.
double NearestOnImage(const MbSurface& s, const MbNurbs& image, const MbCartPoint3D& p, double a, double b,
                      double at) {
    if (StepsOnImage(s, image, p, a, b, kNarrowed * 0.5 * (b - a), at)) return at;
    const auto away = [&](double t) {
        MbCartPoint uv;
        image.PointOn(t, uv);
        MbCartPoint3D q;
        s.PointOn(uv.x, uv.y, q);
        return q.DistanceToPoint(p);
    };
    const double g = 0.5 * (std::sqrt(5.0) - 1.0);
    double c = b - g * (b - a), d = a + g * (b - a), fc = away(c), fd = away(d);
    for (int i = 0; i < kNarrowingSteps; ++i) {
        if (fc < fd)
            b = d, d = c, fd = fc, c = b - g * (b - a), fc = away(c);
        else
            a = c, c = d, fc = fd, d = a + g * (b - a), fd = away(d);
    }
    return 0.5 * (a + b);
}

// How far p lies from the image's point at s across the surface: what it stands off along the
// surface's normal there is the space curve's distance from the surface, not from the image.
double Aside(const MbSurface& s, const MbNurbs& image, double at, const MbCartPoint3D& p) {
    MbCartPoint uv;
    image.PointOn(at, uv);
    MbCartPoint3D q;
    s.PointOn(uv.x, uv.y, q);
    MbVector3D n;
    s.Normal(uv.x, uv.y, n);
    const MbVector3D d = p - q;
    return (d - n * (d * n)).Length();
}

// How far p lies from the image's point at s.
double Apart(const MbSurface& s, const MbNurbs& image, double at, const MbCartPoint3D& p) {
    MbCartPoint uv;
    image.PointOn(at, uv);
    MbCartPoint3D q;
    s.PointOn(uv.x, uv.y, q);
    return q.DistanceToPoint(p);
}

// Drops the samples the image's pace does not need: each stretch from a sample kept runs on to
// the farthest sample whose linear run puts every sample between no farther from its point than
// keep, never past a break of the curve, where the image stays cut as the curve is. The stretch is doubled
// while it holds, then halved back, so a curve of many samples at an even pace costs a few passes over them;
// every cut left is a knot of full multiplicity that the checks and integrations downstream pay for.
void ThinSamples(const MbSurface& s, const MbNurbs& image, const std::vector<MbCartPoint3D>& points,
                 double keep, std::vector<double>& ss, std::vector<double>& ts) {
    const std::size_t n = ss.size();
    const auto holds = [&](std::size_t i, std::size_t j) {
        for (std::size_t k = i + 1; k < j; ++k) {
            const double at = ss[i] + (ss[j] - ss[i]) * (ts[k] - ts[i]) / (ts[j] - ts[i]);
            if (!(Apart(s, image, at, points[k]) <= keep)) return false;
        }
        return true;
    };
    std::vector<double> keptS{ss.front()}, keptT{ts.front()};
    for (std::size_t i = 0; i + 1 < n;) {
        const std::size_t end = std::min(n, (i / kAlongPieces + 1) * kAlongPieces + 1);
        std::size_t good = i + 1, step = 1;
        while (good + step < end && holds(i, good + step)) good += step, step *= 2;
        for (step /= 2; step > 0; step /= 2)
            if (good + step < end && holds(i, good + step)) good += step;
        keptS.push_back(ss[good]);
        keptT.push_back(ts[good]);
        i = good;
    }
    ss.swap(keptS);
    ts.swap(keptT);
}

} // namespace

MbNurbs* CurveAlongImage(const MbSurface& surface, const MbNurbs& image, const MbCurve3D& curve,
                         double tolerance, bool closed, bool whole) {
    const double t1 = curve.GetTMin(), t2 = curve.GetTMax(), s1 = image.GetTMin(), s2 = image.GetTMax();
    if (!(t2 > t1) || !(s2 > s1) || !std::isfinite(t1) || !std::isfinite(t2) || image.IsPeriodic())
        return nullptr;
    const double step = (s2 - s1) / kImageSamples;
    // The image's points, scanned only for a sample whose steps from its neighbour do not reach it.
    std::vector<MbCartPoint3D> scan;
    const std::vector<double> breaks = ParameterBreaks(curve, t1, t2);
    std::vector<double> ts, ss;
    std::vector<MbCartPoint3D> points;
    // The image's place nearest a point, among the scanned ones from first on.
    const double alike = closed ? tolerance : 0.0;
    const auto nearest = [&](const MbCartPoint3D& p, std::size_t first) {
        if (scan.empty()) {
            scan.resize(kImageSamples + 1);
            for (int k = 0; k <= kImageSamples; ++k) {
                MbCartPoint uv;
                image.PointOn(s1 + step * k, uv);
                surface.PointOn(uv.x, uv.y, scan[k]);
            }
        }
        // Square distances compare as the distances do, but with the margin of a closed curve's first
        // sample.
        const double margin = ss.empty() ? alike : 0.0;
        const auto away = [&](std::size_t j) {
            const MbVector3D r = scan[j] - p;
            return margin > 0.0 ? r.Length() : r * r;
        };
        std::size_t best = first;
        double bestAway = away(first);
        for (std::size_t j = first + 1; j < scan.size(); ++j)
            if (const double d = away(j); d < bestAway - margin) best = j, bestAway = d;
        const double s =
            NearestOnImage(surface, image, p, std::max(s1, s1 + step * (double(best) - 1)),
                           std::min(s2, s1 + step * (double(best) + 1)), s1 + step * double(best));
        return std::make_pair(best, s);
    };
    // An image whose ends meet on the surface, for a curve not taken as closed, has every sample
    // placed by the scan, whose nearest place takes its start over its end alike.
    bool stepping = closed;
    if (!closed) {
        MbCartPoint a, b;
        image.PointOn(s1, a);
        image.PointOn(s2, b);
        MbCartPoint3D pa, pb;
        surface.PointOn(a.x, a.y, pa);
        surface.PointOn(b.x, b.y, pb);
        stepping = !(pa.DistanceToPoint(pb) <= tolerance);
    }
    std::size_t last = 0;
    for (std::size_t k = 0; k + 1 < breaks.size(); ++k)
        for (int i = k == 0 ? 0 : 1; i <= kAlongPieces; ++i) {
            const double t = breaks[k] + (breaks[k + 1] - breaks[k]) * i / kAlongPieces;
            MbCartPoint3D p;
            curve.PointOn(t, p);
            // The samples follow the image: each is looked for on from the one before, at the pace
            // of the last two (the first at the image's start), and the image is scanned whole only
            // where the steps from there do not settle onto a place beyond the one before that
            // keeps to the curve.
            const double from = ss.empty() ? s1 : ss.back();
            double s = from;
            if (ss.size() > 1)
                s += (ss.back() - ss[ss.size() - 2]) / (ts.back() - ts[ts.size() - 2]) * (t - ts.back());
            else if (!ss.empty())
                s += (s2 - s1) / (t2 - t1) * (t - ts.back());
            s = std::clamp(s, from, s2);
            if (!stepping || !StepsOnImage(surface, image, p, from, s2, kNarrowed * step, s) ||
                (!ss.empty() && !(s > ss.back())) || !(Aside(surface, image, s, p) <= tolerance)) {
                std::size_t best = 0;
                std::tie(best, s) = nearest(p, 0);
                if (closed && !ss.empty() && !(s > ss.back())) std::tie(best, s) = nearest(p, last);
                last = best;
                const bool behind = !ss.empty() && !(s > ss.back());
                // A curve taken to the image's ends may run on beyond an end: its samples there
                // have the end for their place, as near as the search narrows it.
                if (whole && behind && (ss.back() <= s1 + step || ss.back() >= s2 - step)) continue;
                if (!(Aside(surface, image, s, p) <= tolerance) || behind) return nullptr;
            } else {
                last = std::min(std::size_t(kImageSamples), std::size_t((s - s1) / step));
            }
            ts.push_back(t);
            ss.push_back(s);
            points.push_back(p);
        }
    if (whole) {
        if (ss.size() < 2 || !(ss[1] > s1) || !(ss[ss.size() - 2] < s2)) return nullptr;
        ss.front() = s1;
        ss.back() = s2;
        ts.back() = t2;
        curve.PointOn(t2, points.back());
        if (!(Aside(surface, image, s1, points.front()) <= tolerance) ||
            !(Aside(surface, image, s2, points.back()) <= tolerance))
            return nullptr;
    }
    // The pace may stray between the samples kept as far as the curve itself stands off the image
    // at a sample: that is the distance the edge's curves keep apart at one parameter anyway; and
    // by half the distance at which points are one, below any edge's tolerance.
    double apart = 0.0;
    for (std::size_t k = 0; k < ss.size(); ++k)
        apart = std::max(apart, Apart(surface, image, ss[k], points[k]));
    ThinSamples(surface, image, points, std::max(apart, Math3D::lengthEpsilonByTwo), ss, ts);
    // The image cut at every sample kept in one bundle, each piece run over its samples' stretch
    // of the curve's parameter.
    NurbsBundle joined = image.GetData().ToBundle();
    if (!joined.Retime(ss, ts)) return nullptr;
    auto* along = new MbNurbs();
    along->SetData().FromBundle(joined, false);
    return along;
}

bool IntoTurnOf(MbNurbs& onSurface, const MbCurve3D& curve) {
    // A trimmed curve keeps its basis's parameter, or its negative: it repeats with the basis.
    const double period = curve.IsPeriodic()                 ? curve.GetPeriod()
                          : curve.IsA() == st_TrimmedCurve3D ? curve.GetBasisCurve().GetPeriod()
                                                             : 0.0;
    const double t0 = curve.GetTMin(), t1 = curve.GetTMax();
    const double c0 = onSurface.GetTMin(), c1 = onSurface.GetTMax();
    const auto covers = [&](double shift) {
        return c0 + shift <= t0 + Math3D::paramEpsilon && c1 + shift >= t1 - Math3D::paramEpsilon;
    };
    if (covers(0.0)) return true;
    if (!(period > Math3D::paramEpsilon) || !std::isfinite(t0 - c0)) return false;
    // The least shift that brings its end past the curve's.
    const double shift = period * std::ceil((t1 - Math3D::paramEpsilon - c1) / period);
    return covers(shift) && onSurface.SetLimitParam(c0 + shift, c1 + shift);
}

bool RunsAlong(const MbCurve& onSurface, const MbSurface& surface, const MbCurve3D& curve, double gap) {
    constexpr int samples = 16;
    const double t0 = curve.GetTMin(), t1 = curve.GetTMax();
    if (onSurface.GetTMin() > t0 + Math3D::paramEpsilon || onSurface.GetTMax() < t1 - Math3D::paramEpsilon)
        return false;
    for (int i = 0; i <= samples; ++i) {
        const double t = t0 + (t1 - t0) * i / samples;
        MbCartPoint uv;
        onSurface.PointOn(t, uv);
        MbCartPoint3D p, q;
        surface.PointOn(uv.x, uv.y, p);
        curve.PointOn(t, q);
        if (!(p.DistanceToPoint(q) <= gap)) return false;
    }
    return true;
}
