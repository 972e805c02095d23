#include "hostapi/kernel/NurbsForms.h"

#include "hostapi/kernel/GaussLegendre.h"
#include "hostapi/kernel/MbArc.h"
#include "hostapi/kernel/MbElementarySurface.h"
#include "hostapi/kernel/MbEllipse3D.h"
#include "hostapi/kernel/MbLine.h"
#include "hostapi/kernel/MbLine3D.h"
#include "hostapi/kernel/MbOffsetCurve.h"
#include "hostapi/kernel/MbOffsetSurface.h"
#include "hostapi/kernel/MbPlaneCurve.h"
#include "hostapi/kernel/MbSplineSurface.h"
#include "hostapi/kernel/MbSurfaceCurve.h"
#include "hostapi/kernel/MbSurfaceIntersectionCurve.h"
#include "hostapi/kernel/MbSweptSurface.h"
#include "hostapi/kernel/MbTrimmedCurve3D.h"
#include "hostapi/kernel/NearPoint.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <vector>

namespace {

// Sample counts tried by the approximations, doubling.
constexpr int kFirstSamples = 9;
constexpr int kMaxCurveSamples = 1025;
constexpr int kMaxSurfaceSamples = 129;
// Conic forms run over at most this many turns.
constexpr double kMaxTurns = 64.0;
// A hyperbola's form runs over at most this span of its parameter (cosh stays far from overflow).
constexpr double kMaxHyperbolicSpan = 256.0;

// One direction of a form: degree, knots and the control values along it. For a conic, (x, y)
// are the coordinates of the unit circle's control points and w their weights; for a line, x
// runs from 0 to 1 with weight 1.
struct Direction {
    int degree = 1;
    std::vector<double> x, y, w, knots;
};

// The unit conic (c(t), s(t)) from t1 to t2 (t1 < t2), with c and s the cosine and sine or their
// hyperbolic kin: one rational quadratic piece per step or less, whose middle point is where the
// end tangents meet (c(m), s(m)) / c(h) with weight c(h), m the middle of the piece and h half
// its span; the knots at the piece ends are the parameter. Empty beyond the span most.
Direction ConicArc(double t1, double t2, double step, double most, double (*c)(double), double (*s)(double)) {
    Direction d;
    d.degree = 2;
    if (!(t2 - t1 <= most)) return d; // no points: refused by the callers' Init
    const int pieces = std::max(1, static_cast<int>(std::ceil((t2 - t1) / step - 1.0e-9)));
    const double span = (t2 - t1) / pieces, ch = c(0.5 * span);
    d.knots.assign(3, t1);
    for (int i = 0; i < pieces; ++i) {
        const double a = t1 + i * span, m = a + 0.5 * span;
        if (i == 0) d.x.push_back(c(a)), d.y.push_back(s(a)), d.w.push_back(1.0);
        d.x.push_back(c(m) / ch), d.y.push_back(s(m) / ch), d.w.push_back(ch);
        const double b = i + 1 == pieces ? t2 : a + span;
        d.x.push_back(c(b)), d.y.push_back(s(b)), d.w.push_back(1.0);
        d.knots.insert(d.knots.end(), i + 1 == pieces ? 3 : 2, b);
    }
    return d;
}

// The unit circle from angle t1 to t2 (t1 < t2): one piece per quarter turn or less.
Direction Arc(double t1, double t2) {
    return ConicArc(t1, t2, 0.5 * Math::PI, kMaxTurns * Math::PI2, std::cos, std::sin);
}

// The unit hyperbola (cosh t, sinh t): one piece per unit of t or less.
Direction HyperbolicArc(double t1, double t2) {
    return ConicArc(t1, t2, 1.0, kMaxHyperbolicSpan, std::cosh, std::sinh);
}

Direction Straight(double t1, double t2) {
    Direction d;
    d.x = {0.0, 1.0}, d.y = {0.0, 0.0}, d.w = {1.0, 1.0};
    d.knots = {t1, t1, t2, t2};
    return d;
}

// A direction from a NURBS curve: its control points are read by the caller; x holds indices.
Direction FromCurve(const NurbsCurveData<MbCartPoint3D>& c) {
    Direction d;
    d.degree = c.degree;
    d.knots = c.knots;
    d.w = c.weights;
    for (int i = 0; i < c.Count(); ++i) d.x.push_back(i), d.y.push_back(0.0);
    return d;
}

template <class P> bool MakeCurve(const Direction& d, const std::vector<P>& points, NurbsCurveData<P>& out) {
    return out.Init(d.degree + 1, false, points.data(), d.w.data(), static_cast<int>(points.size()),
                    d.knots.data(), static_cast<int>(d.knots.size()));
}

// The tensor product of two directions: point(i along u, j along v) with weight wu_i wv_j.
template <class F> MbSplineSurface* MakeSurface(const Direction& u, const Direction& v, F point) {
    Array2<MbCartPoint3D> net;
    Array2<double> weights;
    const uint32_t rows = static_cast<uint32_t>(v.w.size()), cols = static_cast<uint32_t>(u.w.size());
    net.SetSize(rows, cols);
    weights.SetSize(rows, cols);
    for (uint32_t j = 0; j < rows; ++j)
        for (uint32_t i = 0; i < cols; ++i) {
            net(j, i) = point(i, j);
            weights(j, i) = u.w[i] * v.w[j];
        }
    SArray<double> uk, vk;
    for (double k : u.knots) uk.Add(k);
    for (double k : v.knots) vk.Add(k);
    auto* s = new MbSplineSurface();
    if (!s->Init(u.degree + 1, v.degree + 1, false, false, net, weights, uk, vk)) {
        delete s;
        return nullptr;
    }
    return s;
}

// Interpolating cubic through samples of the curve, refined until the midpoints agree. The range
// is cut into kFirstSamples - 1 pieces, each sampled evenly, and only the pieces where a midpoint
// strays halve their spacing (neighbours within one halving of each other, so that the fit does
// not sway between unequal spacings): a curve is sampled as finely as the tolerance needs where it
// needs it, and evenly where it needs it everywhere.
template <class C, class P>
bool Approximate(const C& curve, double t1, double t2, NurbsCurveData<P>& out,
                 double tolerance = kNurbsApproximationTolerance, int mostSamples = kMaxCurveSamples) {
    constexpr int pieces = kFirstSamples - 1;
    int halvings[pieces] = {};
    while (true) {
        // The parameters as fractions of the finest spacing, as an even sampling takes them.
        const int finest = *std::max_element(halvings, halvings + pieces);
        if (finest > 30) return false;
        const double last = double(pieces) * double(1 << finest);
        std::vector<double> params;
        std::vector<int> pieceOf;
        for (int j = 0; j < pieces; ++j)
            for (int k = 0, step = 1 << (finest - halvings[j]); k < (1 << halvings[j]); ++k) {
                params.push_back(t1 +
                                 (t2 - t1) * (double(j) * double(1 << finest) + double(k * step)) / last);
                pieceOf.push_back(j);
            }
        params.push_back(t1 + (t2 - t1) * last / last);
        if (params.size() > std::size_t(mostSamples)) return false;
        std::vector<P> pts(params.size());
        for (std::size_t i = 0; i < params.size(); ++i) curve.PointOn(params[i], pts[i]);
        NurbsCurveData<P> fit;
        if (!fit.Interpolate(pts.data(), params.data(), int(params.size()))) return false;
        bool stray[pieces] = {}, close = true;
        for (std::size_t i = 0; i + 1 < params.size(); ++i) {
            const double t = 0.5 * (params[i] + params[i + 1]);
            P p;
            curve.PointOn(t, p);
            if (!((fit.PointAt(t) - p).Length() <= tolerance)) stray[pieceOf[i]] = true, close = false;
        }
        if (close) {
            out = fit;
            return true;
        }
        for (int j = 0; j < pieces; ++j) halvings[j] += stray[j];
        for (bool graded = false; !graded;) {
            graded = true;
            for (int j = 0; j + 1 < pieces; ++j)
                for (const auto& [low, high] : {std::pair(j, j + 1), std::pair(j + 1, j)})
                    if (halvings[high] > halvings[low] + 1)
                        halvings[low] = halvings[high] - 1, graded = false;
        }
    }
}

bool ConicForm(const MbEllipse3D& e, double t1, double t2, NurbsCurveData<MbCartPoint3D>& out) {
    const MbPlacement3D& pl = e.GetPlacement();
    const Direction d = Arc(t1, t2);
    std::vector<MbCartPoint3D> pts;
    for (size_t i = 0; i < d.x.size(); ++i)
        pts.push_back(pl.origin + pl.axisX * (e.GetMajorRadius() * d.x[i]) +
                      pl.axisY * (e.GetMinorRadius() * d.y[i]));
    return MakeCurve(d, pts, out);
}

bool StraightForm(const MbCartPoint3D& a, const MbCartPoint3D& b, double t1, double t2,
                  NurbsCurveData<MbCartPoint3D>& out) {
    return MakeCurve(Straight(t1, t2), std::vector<MbCartPoint3D>{a, b}, out);
}

bool CurveForm(const MbCurve3D& curve, double t1, double t2, bool exactOnly, int depth,
               NurbsCurveData<MbCartPoint3D>& out);

// The 2D curve's form over [t1, t2] with its control points mapped affinely into space.
template <class Map>
bool MappedForm(const MbCurve& flat, double t1, double t2, NurbsCurveData<MbCartPoint3D>& out,
                const Map& map) {
    MbNurbs form;
    if (!NurbsCurveOf(flat, t1, t2, form)) return false;
    const NurbsCurveData<MbCartPoint>& d = form.GetData();
    std::vector<MbCartPoint3D> pts;
    for (const MbCartPoint& p : d.points) pts.push_back(map(p));
    return out.Init(d.degree + 1, d.closed, pts.data(), d.weights.data(), d.Count(), d.knots.data(),
                    static_cast<int>(d.knots.size()));
}

// 2D kinds whose form is exact: lines, arcs, NURBS and the offsets that are lines or arcs.
bool HasExactForm(const MbCurve& curve) {
    switch (curve.IsA()) {
    case pt_Line:
    case pt_LineSegment:
    case pt_Arc:
    case pt_Nurbs:
        return true;
    case pt_OffsetCurve:
    case pt_TrimmedOffsetCurve:
        return MbRef<MbCurve>(static_cast<const MbOffsetCurve&>(curve).Simplified()).get() != nullptr;
    default:
        return false;
    }
}

// A basis curve over [b1, b2] (either order) given the parameter range [t1, t2].
bool BasisForm(const MbCurve3D& basis, double b1, double b2, double t1, double t2, bool exactOnly, int depth,
               NurbsCurveData<MbCartPoint3D>& out) {
    if (!CurveForm(basis, std::min(b1, b2), std::max(b1, b2), exactOnly, depth + 1, out)) return false;
    if (b2 < b1) out.Inverse();
    return out.SetLimitParam(t1, t2);
}

// A 2D line over [t1, t2] that runs along u or along v of a spline surface, as the surface's
// points on it: the spline's line of the other parameter, cut there.
bool IsolineForm(const MbSurface& surface, const MbCurve& flat, double t1, double t2,
                 NurbsCurveData<MbCartPoint3D>& out) {
    if (surface.IsA() != st_SplineSurface || (flat.IsA() != pt_Line && flat.IsA() != pt_LineSegment))
        return false;
    MbCartPoint a, b;
    flat.PointOn(t1, a);
    flat.PointOn(t2, b);
    const bool alongU = a.y == b.y;
    if (alongU == (a.x == b.x)) return false;
    const auto& spline = static_cast<const MbSplineSurface&>(surface);
    const MbRef<MbNurbs3D> line(alongU ? spline.CurveU(a.y) : spline.CurveV(a.x));
    const double s1 = alongU ? a.x : a.y, s2 = alongU ? b.x : b.y;
    if (!line || !line->GetData().Piece(std::min(s1, s2), std::max(s1, s2), out)) return false;
    if (s2 < s1) out.Inverse();
    return out.SetLimitParam(t1, t2);
}

bool CurveForm(const MbCurve3D& curve, double t1, double t2, bool exactOnly, int depth,
               NurbsCurveData<MbCartPoint3D>& out) {
    constexpr int kMaxDepth = 16; // curves built on curves
    if (!(t2 > t1) || !std::isfinite(t1) || !std::isfinite(t2) || depth > kMaxDepth) return false;
    switch (curve.IsA()) {
    case st_Line3D:
    case st_LineSegment3D: {
        MbCartPoint3D a, b;
        curve.PointOn(t1, a);
        curve.PointOn(t2, b);
        return StraightForm(a, b, t1, t2, out);
    }
    case st_Circle3D:
    case st_Ellipse3D:
    case st_Arc3D:
        return ConicForm(static_cast<const MbEllipse3D&>(curve), t1, t2, out);
    case st_Nurbs3D:
        return static_cast<const MbNurbs3D&>(curve).GetData().Piece(t1, t2, out);
    case st_TrimmedCurve3D: {
        const auto& trimmed = static_cast<const MbTrimmedCurve3D&>(curve);
        return BasisForm(trimmed.GetBasisCurve(), trimmed.ParameterInto(t1), trimmed.ParameterInto(t2), t1,
                         t2, exactOnly, depth, out);
    }
    case st_ReparamCurve3D: {
        const auto& reparam = static_cast<const MbReparamCurve3D&>(curve);
        return BasisForm(reparam.GetBasisCurve(), reparam.GetBasisT(t1), reparam.GetBasisT(t2), t1, t2,
                         exactOnly, depth, out);
    }
    case st_SurfaceIntersectionCurve: {
        const MbCurve3D* space = static_cast<const MbSurfaceIntersectionCurve&>(curve).GetSpaceCurve();
        if (space) return CurveForm(*space, t1, t2, exactOnly, depth + 1, out);
        break;
    }
    case st_SurfaceCurve: {
        // On a plane the 2D form maps exactly; on a spline a 2D line along one parameter is the
        // spline's line of that parameter.
        const auto& sc = static_cast<const MbSurfaceCurve&>(curve);
        const MbSurface& plane = sc.GetSurface();
        if (plane.IsA() == st_Plane && MappedForm(sc.GetCurve(), t1, t2, out, [&](const MbCartPoint& p) {
                MbCartPoint3D q;
                plane.PointOn(p.x, p.y, q);
                return q;
            }))
            return true;
        if (IsolineForm(sc.GetSurface(), sc.GetCurve(), t1, t2, out)) return true;
        break;
    }
    case st_PlaneCurve: {
        const auto& pc = static_cast<const MbPlaneCurve&>(curve);
        if ((!exactOnly || HasExactForm(pc.GetCurve())) &&
            MappedForm(pc.GetCurve(), t1, t2, out,
                       [&](const MbCartPoint& p) { return pc.GetPlacement().PointOn(p.x, p.y); }))
            return true;
        break;
    }
    default:
        break;
    }
    return !exactOnly && Approximate(curve, t1, t2, out);
}

template <class Data> bool CurveForm2D(const MbCurve& curve, double t1, double t2, Data& out) {
    if (!(t2 > t1) || !std::isfinite(t1) || !std::isfinite(t2)) return false;
    switch (curve.IsA()) {
    case pt_Line:
    case pt_LineSegment: {
        MbCartPoint a, b;
        curve.PointOn(t1, a);
        curve.PointOn(t2, b);
        return MakeCurve(Straight(t1, t2), std::vector<MbCartPoint>{a, b}, out);
    }
    case pt_Arc: {
        const auto& arc = static_cast<const MbArc&>(curve);
        const Direction d = Arc(t1, t2);
        std::vector<MbCartPoint> pts;
        for (size_t i = 0; i < d.x.size(); ++i)
            pts.push_back(arc.GetCentre() + arc.GetAxisA() * d.x[i] + arc.GetAxisB() * d.y[i]);
        return MakeCurve(d, pts, out);
    }
    case pt_Nurbs:
        return static_cast<const MbNurbs&>(curve).GetData().Piece(t1, t2, out);
    case pt_OffsetCurve:
    case pt_TrimmedOffsetCurve:
        if (const MbRef<MbCurve> same{static_cast<const MbOffsetCurve&>(curve).Simplified()})
            return CurveForm2D(*same, t1, t2, out);
        return Approximate(curve, t1, t2, out);
    default:
        return Approximate(curve, t1, t2, out);
    }
}

// Interpolating bicubic through a grid of samples, refined until the cell centres agree within
// tolerance.
MbSplineSurface* ApproximateSurface(const MbSurface& s, double u1, double u2, double v1, double v2,
                                    double tolerance = kNurbsApproximationTolerance) {
    for (int n = kFirstSamples; n <= kMaxSurfaceSamples; n = 2 * n - 1) {
        std::vector<double> us(n), vs(n);
        for (int i = 0; i < n; ++i)
            us[i] = u1 + (u2 - u1) * i / (n - 1), vs[i] = v1 + (v2 - v1) * i / (n - 1);
        // Rows first (along u at each v), then the rows' control points along v.
        std::vector<NurbsCurveData<MbCartPoint3D>> rows(n);
        for (int j = 0; j < n; ++j) {
            std::vector<MbCartPoint3D> pts(n);
            for (int i = 0; i < n; ++i) s.PointOn(us[i], vs[j], pts[i]);
            if (!rows[j].Interpolate(pts.data(), us.data(), n)) return nullptr;
        }
        const int cols = rows[0].Count();
        std::vector<NurbsCurveData<MbCartPoint3D>> columns(cols);
        for (int c = 0; c < cols; ++c) {
            std::vector<MbCartPoint3D> pts(n);
            for (int j = 0; j < n; ++j) pts[j] = rows[j].points[c];
            if (!columns[c].Interpolate(pts.data(), vs.data(), n)) return nullptr;
        }
        Direction du, dv;
        du.degree = rows[0].degree, du.knots = rows[0].knots, du.w.assign(cols, 1.0);
        dv.degree = columns[0].degree, dv.knots = columns[0].knots, dv.w.assign(columns[0].Count(), 1.0);
        MbSplineSurface* fit = MakeSurface(du, dv, [&](int i, int j) { return columns[i].points[j]; });
        if (!fit) return nullptr;
        bool close = true;
        for (int i = 0; i + 1 < n && close; ++i)
            for (int j = 0; j + 1 < n && close; ++j) {
                const double u = 0.5 * (us[i] + us[i + 1]), v = 0.5 * (vs[j] + vs[j + 1]);
                MbCartPoint3D p, q;
                s.PointOn(u, v, p);
                fit->PointOn(u, v, q);
                close = p.DistanceToPoint(q) <= tolerance;
            }
        if (close) return fit;
        delete fit;
    }
    return nullptr;
}

MbSplineSurface* ElementaryForm(const MbSurface& s, double u1, double u2, double v1, double v2) {
    const MbPlacement3D& pl = static_cast<const MbElementarySurface&>(s).GetPlacement();
    const MbCartPoint3D& o = pl.origin;
    const MbVector3D &x = pl.axisX, &y = pl.axisY, &z = pl.axisZ;
    switch (s.IsA()) {
    case st_Plane: {
        const Direction du = Straight(u1, u2), dv = Straight(v1, v2);
        return MakeSurface(du, dv, [&](int i, int j) { return pl.PointOn(i ? u2 : u1, j ? v2 : v1); });
    }
    case st_CylinderSurface: {
        const auto& c = static_cast<const MbCylinderSurface&>(s);
        const Direction du = Arc(u1, u2), dv = Straight(v1, v2);
        return MakeSurface(du, dv, [&](int i, int j) {
            return o + (x * du.x[i] + y * du.y[i]) * c.GetRadius() + z * ((j ? v2 : v1) * c.GetHeight());
        });
    }
    case st_ConeSurface: {
        const auto& c = static_cast<const MbConeSurface&>(s);
        const Direction du = Arc(u1, u2), dv = Straight(v1, v2);
        return MakeSurface(du, dv, [&](int i, int j) {
            const double v = j ? v2 : v1;
            return o + (x * du.x[i] + y * du.y[i]) * (c.GetRadius() + v * c.GetIncrement()) +
                   z * (v * c.GetHeight());
        });
    }
    case st_SphereSurface: {
        const double r = static_cast<const MbSphereSurface&>(s).GetRadius();
        const Direction du = Arc(u1, u2), dv = Arc(v1, v2);
        return MakeSurface(du, dv, [&](int i, int j) {
            return o + (x * du.x[i] + y * du.y[i]) * (r * dv.x[j]) + z * (r * dv.y[j]);
        });
    }
    case st_TorusSurface: {
        const auto& t = static_cast<const MbTorusSurface&>(s);
        const double big = t.GetMajorRadius(), small = t.GetMinorRadius();
        const Direction du = Arc(u1, u2), dv = Arc(v1, v2);
        return MakeSurface(du, dv, [&](int i, int j) {
            return o + (x * du.x[i] + y * du.y[i]) * (big + small * dv.x[j]) + z * (small * dv.y[j]);
        });
    }
    default:
        return nullptr;
    }
}

// The analytic surface that an offset of a plane, cylinder, sphere or torus is, with the base's
// parameters: the plane moved along its normal, the other radius grown or shrunk by the distance.
// Which of the two the normal asks for is told by a point of the offset.
MbSurface* OffsetAnalytic(const MbOffsetSurface& off, double radiusChange) {
    const MbSurface& base = off.GetBaseSurface();
    const MbeSpaceType kind = base.IsA();
    if (kind != st_Plane && kind != st_CylinderSurface && kind != st_SphereSurface && kind != st_TorusSurface)
        return nullptr;
    const MbPlacement3D& pl = static_cast<const MbElementarySurface&>(base).GetPlacement();
    switch (kind) {
    case st_Plane: {
        MbVector3D n;
        base.Normal(0.0, 0.0, n);
        MbPlacement3D moved = pl;
        moved.Move(n * off.GetDistance());
        return new MbPlane(moved);
    }
    case st_CylinderSurface: {
        const auto& c = static_cast<const MbCylinderSurface&>(base);
        return new MbCylinderSurface(c.GetRadius() + radiusChange, c.GetHeight(), pl);
    }
    case st_SphereSurface:
        return new MbSphereSurface(static_cast<const MbSphereSurface&>(base).GetRadius() + radiusChange, pl);
    case st_TorusSurface: {
        const auto& t = static_cast<const MbTorusSurface&>(base);
        return new MbTorusSurface(t.GetMajorRadius(), t.GetMinorRadius() + radiusChange, pl, t.GetVMin(),
                                  t.GetVMax());
    }
    default:
        return nullptr;
    }
}

MbSplineSurface* OffsetForm(const MbOffsetSurface& off, double u1, double u2, double v1, double v2) {
    for (double sign : {1.0, -1.0}) {
        MbSurface* analytic = OffsetAnalytic(off, sign * off.GetDistance());
        if (!analytic) return nullptr;
        analytic->AddRef();
        bool same = true;
        for (double f : {0.25, 0.75}) {
            const double u = u1 + (u2 - u1) * f, v = v1 + (v2 - v1) * (1.0 - f);
            MbCartPoint3D p, q;
            off.PointOn(u, v, p);
            analytic->PointOn(u, v, q);
            same = same && p.DistanceToPoint(q) < Math3D::lengthEpsilon;
        }
        MbSplineSurface* form = same ? ElementaryForm(*analytic, u1, u2, v1, v2) : nullptr;
        analytic->Release();
        if (form) return form;
    }
    return nullptr;
}

MbSplineSurface* SweptForm(const MbSurface& s, double u1, double u2, double v1, double v2, bool exactOnly) {
    NurbsCurveData<MbCartPoint3D> a, b;
    switch (s.IsA()) {
    case st_RevolutionSurface: {
        const auto& rev = static_cast<const MbRevolutionSurface&>(s);
        if (!CurveForm(rev.GetProfile(), u1, u2, exactOnly, 0, a)) return nullptr;
        const MbCartPoint3D& origin = rev.GetAxis().GetOrigin();
        const MbVector3D& d = rev.GetAxis().GetAxisZ();
        const Direction du = FromCurve(a), dv = Arc(v1, v2);
        return MakeSurface(du, dv, [&](int i, int j) {
            const MbVector3D xi = a.points[i] - origin, along = d * (xi * d), r = xi - along;
            return origin + along + r * dv.x[j] + (d | xi) * dv.y[j];
        });
    }
    case st_ExtrusionSurface:
    case st_ExpansionSurface: {
        const auto& sum = static_cast<const MbExpansionSurface&>(s);
        if (!CurveForm(sum.GetCurveA(), u1, u2, exactOnly, 0, a) ||
            !CurveForm(sum.GetCurveB(), v1, v2, exactOnly, 0, b))
            return nullptr;
        return MakeSurface(FromCurve(a), FromCurve(b),
                           [&](int i, int j) { return a.points[i] + (b.points[j] - sum.GetReference()); });
    }
    case st_OffsetSurface:
        return OffsetForm(static_cast<const MbOffsetSurface&>(s), u1, u2, v1, v2);
    default:
        return nullptr;
    }
}

// The length over [a, b], a short stretch of a smooth piece: one rule of Gauss.
double StretchLength(const MbCurve3D& curve, double a, double b) {
    double sum = 0.0;
    for (int g = 0; g < 5; ++g) {
        MbVector3D d;
        curve.FirstDer((a + b) * 0.5 + (b - a) * 0.5 * kGaussNodes[g], d);
        sum += kGaussWeights[g] * d.Length();
    }
    return sum * (b - a) * 0.5;
}

// The lengths from t[0] to each of the increasing parameters t.
std::vector<double> LengthsAt(const MbCurve3D& curve, const std::vector<double>& t) {
    std::vector<double> lengths(t.size(), 0.0);
    for (std::size_t i = 1; i < t.size(); ++i)
        lengths[i] = lengths[i - 1] + curve.CalculateLength(t[i - 1], t[i]);
    return lengths;
}

std::vector<double> EvenParams(double t1, double t2, int n) {
    std::vector<double> t(std::size_t(n) + 1);
    for (int i = 0; i <= n; ++i) t[std::size_t(i)] = t1 + (t2 - t1) * i / n;
    t.back() = t2;
    return t;
}

constexpr int kShareSamples = 64;

} // namespace

bool LengthSharesAlike(const MbCurve3D& a, const MbCurve3D& b, double tolerance) {
    const std::vector<double> la = LengthsAt(a, EvenParams(a.GetTMin(), a.GetTMax(), kShareSamples));
    const std::vector<double> lb = LengthsAt(b, EvenParams(b.GetTMin(), b.GetTMax(), kShareSamples));
    const double ta = la.back(), tb = lb.back();
    if (!(ta > tolerance) || !(tb > tolerance)) return true;
    for (std::size_t i = 0; i < la.size(); ++i)
        if (std::fabs(la[i] / ta - lb[i] / tb) * std::max(ta, tb) > tolerance) return false;
    return true;
}

bool NurbsByLength(const MbNurbs3D& curve, double tolerance, MbNurbs3D& result) {
    const NurbsCurveData<MbCartPoint3D>& data = curve.GetData();
    if (!data.IsValid()) return false;
    const double t1 = curve.GetTMin(), t2 = curve.GetTMax();
    // The pieces between the joints where the curve may turn.
    std::vector<double> breaks{t1};
    for (std::size_t i = 0; i < data.knots.size(); ++i) {
        const double k = data.knots[i];
        if (!(k > breaks.back()) || !(k < t2) || (i > 0 && data.knots[i - 1] == k)) continue;
        if (std::count(data.knots.begin(), data.knots.end(), k) >= data.degree) breaks.push_back(k);
    }
    breaks.push_back(t2);
    // Per piece a table of lengths from its start, from which the parameter at a length is found
    // by Newton steps.
    constexpr int tableSteps = 32;
    std::vector<std::vector<double>> params, lengths;
    std::vector<double> starts{0.0};
    for (std::size_t p = 0; p + 1 < breaks.size(); ++p) {
        params.push_back(EvenParams(breaks[p], breaks[p + 1], tableSteps));
        lengths.push_back(LengthsAt(curve, params.back()));
        starts.push_back(starts.back() + lengths.back().back());
    }
    const double total = starts.back();
    bool proportional = true;
    for (std::size_t p = 0; p < params.size() && proportional; ++p)
        for (std::size_t i = 0; i < params[p].size() && proportional; ++i)
            proportional = std::fabs((starts[p] + lengths[p][i]) / std::max(total, tolerance) -
                                     (params[p][i] - t1) / (t2 - t1)) *
                               total <=
                           tolerance;
    if (proportional) {
        result.SetData() = data;
        return result.SetLimitParam(0.0, 1.0);
    }
    const auto at = [&](std::size_t p, double length) {
        const std::vector<double>& l = lengths[p];
        const std::size_t i = std::min<std::size_t>(
            std::size_t(std::upper_bound(l.begin(), l.end(), length) - l.begin()), l.size() - 1);
        const std::size_t j = i == 0 ? 0 : i - 1;
        double t = params[p][j];
        if (l[j + 1] > l[j]) t += (params[p][j + 1] - params[p][j]) * (length - l[j]) / (l[j + 1] - l[j]);
        for (int step = 0; step < 8; ++step) {
            MbVector3D d;
            curve.FirstDer(t, d);
            const double miss = l[j] + StretchLength(curve, params[p][j], t) - length;
            if (!(d.Length() > 0.0) || std::fabs(miss) <= Math::LengthEps * 1.0e-3) break;
            t = std::clamp(t - miss / d.Length(), params[p][j], params[p][j + 1]);
        }
        MbCartPoint3D point;
        curve.PointOn(t, point);
        return point;
    };
    NurbsBundle joined;
    for (std::size_t p = 0; p < params.size(); ++p) {
        const double length = lengths[p].back();
        if (!(length > 0.0)) continue;
        NurbsCurveData<MbCartPoint3D> fit;
        bool close = false;
        for (int m = 8; m <= 4096 && !close; m *= 2) {
            std::vector<MbCartPoint3D> points;
            std::vector<double> shares;
            for (int k = 0; k <= m; ++k) {
                points.push_back(at(p, length * k / m));
                shares.push_back((starts[p] + length * k / m) / total);
            }
            if (!fit.Interpolate(points.data(), shares.data(), m + 1)) return false;
            close = true;
            for (int k = 0; k < m && close; ++k)
                close = fit.PointAt((starts[p] + length * (k + 0.5) / m) / total)
                            .DistanceToPoint(at(p, length * (k + 0.5) / m)) <= tolerance;
        }
        if (!close) return false;
        if (joined.rows.empty())
            joined = fit.ToBundle();
        else if (!joined.Append(fit.ToBundle()))
            return false;
    }
    if (joined.rows.empty()) return false;
    result.SetData().FromBundle(joined, false);
    return result.SetLimitParam(0.0, 1.0);
}

MbNurbs3D* NurbsCurveOf(const MbCurve3D& curve, double t1, double t2, bool exactOnly) {
    NurbsCurveData<MbCartPoint3D> data;
    if (!CurveForm(curve, t1, t2, exactOnly, 0, data)) return nullptr;
    auto* result = new MbNurbs3D();
    result->SetData() = data;
    return result;
}

bool NurbsCurveOf(const MbCurve3D& curve, MbNurbs3D& result, bool exactOnly) {
    if (curve.IsA() == st_Nurbs3D) {
        result.SetData() = static_cast<const MbNurbs3D&>(curve).GetData();
        return result.IsValid();
    }
    NurbsCurveData<MbCartPoint3D> data;
    if (!CurveForm(curve, curve.GetTMin(), curve.GetTMax(), exactOnly, 0, data)) return false;
    if (curve.IsClosed()) data.UnClamped(true);
    result.SetData() = data;
    return true;
}

MbNurbs3D* NurbsCurveOf(const MbCurve3D& curve, bool exactOnly) {
    auto* result = new MbNurbs3D();
    if (!NurbsCurveOf(curve, *result, exactOnly)) {
        delete result;
        return nullptr;
    }
    return result;
}

MbNurbs3D* WritableNurbsCurveOf(const MbCurve3D& curve) {
    if (MbNurbs3D* form = NurbsCurveOf(curve)) return form;
    const auto point = [&curve](double t, MbCartPoint3D& p) { curve.PointOn(t, p); };
    // A curve that turns where its pieces join (a curve on a surface whose 2D curve has corners)
    // takes more samples in one fit than a fit may have: it is fitted piece by piece.
    const std::vector<double> breaks = ParameterBreaks(curve, curve.GetTMin(), curve.GetTMax());
    for (const double tolerance : kNurbsLooseTolerances) {
        std::unique_ptr<MbNurbs3D> fit(new MbNurbs3D());
        if (NurbsFitOf(point, curve.GetTMin(), curve.GetTMax(), tolerance, *fit)) return fit.release();
        std::unique_ptr<MbNurbs3D> joined;
        for (std::size_t i = 0; i + 1 < breaks.size() && breaks.size() > 2; ++i) {
            std::unique_ptr<MbNurbs3D> piece(new MbNurbs3D());
            if (!NurbsFitOf(point, breaks[i], breaks[i + 1], tolerance, *piece) ||
                (joined && !joined->AddCurve(*piece, false))) {
                joined.reset();
                break;
            }
            if (!joined) joined = std::move(piece);
        }
        if (joined) return joined.release();
    }
    return nullptr;
}

namespace {

// A plane form of the placement's X and Y axes as a new space curve; null where it does not fit.
MbNurbs3D* PlacedForm(const Direction& d, const MbPlacement3D& placement, double sx, double sy) {
    std::vector<MbCartPoint3D> points;
    for (std::size_t i = 0; i < d.x.size(); ++i)
        points.push_back(placement.origin + placement.axisX * (sx * d.x[i]) +
                         placement.axisY * (sy * d.y[i]));
    NurbsCurveData<MbCartPoint3D> data;
    if (!MakeCurve(d, points, data)) return nullptr;
    auto* result = new MbNurbs3D();
    result->SetData() = data;
    return result;
}

} // namespace

MbNurbs3D* HyperbolaNurbs(const MbPlacement3D& placement, double a, double b, double t1, double t2) {
    if (!(t2 > t1) || !std::isfinite(t1) || !std::isfinite(t2) || std::fabs(t1) > kMaxHyperbolicSpan ||
        std::fabs(t2) > kMaxHyperbolicSpan)
        return nullptr;
    return PlacedForm(HyperbolicArc(t1, t2), placement, a, b);
}

MbNurbs3D* ParabolaNurbs(const MbPlacement3D& placement, double f, double t1, double t2) {
    if (!(t2 > t1) || !std::isfinite(t1) || !std::isfinite(t2)) return nullptr;
    // A quadratic in t: one Bezier piece runs at the parabola's own parameter.
    Direction d;
    d.degree = 2;
    d.x = {t1 * t1, t1 * t2, t2 * t2}, d.y = {2.0 * t1, t1 + t2, 2.0 * t2}, d.w = {1.0, 1.0, 1.0};
    d.knots = {t1, t1, t1, t2, t2, t2};
    return PlacedForm(d, placement, f, f);
}

bool NurbsCurveOf(const MbCurve& curve, double t1, double t2, MbNurbs& result) {
    NurbsCurveData<MbCartPoint> data;
    if (!CurveForm2D(curve, t1, t2, data)) return false;
    result.SetData() = data;
    return true;
}

MbNurbs* NurbsCurveOf(const MbCurve& curve) {
    auto* result = new MbNurbs();
    if (curve.IsA() == pt_Nurbs) {
        result->SetData() = static_cast<const MbNurbs&>(curve).GetData();
        return result;
    }
    if (!NurbsCurveOf(curve, curve.GetTMin(), curve.GetTMax(), *result)) {
        delete result;
        return nullptr;
    }
    if (curve.IsClosed()) result->UnClamped(true);
    return result;
}

namespace {

template <class C, class Nurbs>
bool FitOf(const C& curve, double t1, double t2, double tolerance, Nurbs& result,
           int mostPoints = kMaxCurveSamples) {
    typename Nurbs::Data data;
    if (!(t2 > t1) || !std::isfinite(t1) || !std::isfinite(t2) ||
        !Approximate(curve, t1, t2, data, tolerance, std::min(mostPoints, kMaxCurveSamples)))
        return false;
    result.SetData() = data;
    return true;
}

} // namespace

bool NurbsFitOf(const MbCurve& curve, double t1, double t2, double tolerance, MbNurbs& result,
                int mostPoints) {
    return FitOf(curve, t1, t2, tolerance, result, mostPoints > 0 ? mostPoints : kMaxCurveSamples);
}

bool NurbsFitOf(const std::function<void(double, MbCartPoint3D&)>& point, double t1, double t2,
                double tolerance, MbNurbs3D& result) {
    struct Points {
        const std::function<void(double, MbCartPoint3D&)>& point;
        void PointOn(double t, MbCartPoint3D& p) const { point(t, p); }
    } curve{point};
    return FitOf(curve, t1, t2, tolerance, result);
}

namespace {

// Samples a least-squares fit takes on each span, and checks between them.
constexpr int kLightFitSamples = 12;

// The spline of degree p on the knots through the first and last samples, nearest the rest in
// least squares.
bool LeastSquaresFit(int p, const std::vector<double>& knots, const std::vector<double>& params,
                     const std::vector<MbCartPoint>& samples, std::vector<MbCartPoint>& poles) {
    const int n = int(knots.size()) - p - 1, free = n - 2;
    poles.assign(std::size_t(n), MbCartPoint());
    poles.front() = samples.front(), poles.back() = samples.back();
    if (free <= 0) return free == 0;
    // The normal equations of the free poles, dense: a file's 2D curve has a few dozen.
    std::vector<double> a(std::size_t(free) * free, 0.0), bx(std::size_t(free), 0.0),
        by(std::size_t(free), 0.0);
    double basis[BSpline::kInPlaceOrder];
    for (std::size_t k = 0; k < params.size(); ++k) {
        const int span = BSpline::FindSpan(knots, p, n, params[k]);
        BSpline::BasisDerivatives(knots, span, p, params[k], 0, basis);
        double rx = samples[k].x, ry = samples[k].y;
        for (int j = 0; j <= p; ++j) {
            const int i = span - p + j;
            if (i == 0) rx -= basis[j] * poles.front().x, ry -= basis[j] * poles.front().y;
            if (i == n - 1) rx -= basis[j] * poles.back().x, ry -= basis[j] * poles.back().y;
        }
        for (int j = 0; j <= p; ++j) {
            const int i = span - p + j - 1;
            if (i < 0 || i >= free) continue;
            bx[std::size_t(i)] += basis[j] * rx, by[std::size_t(i)] += basis[j] * ry;
            for (int m = 0; m <= p; ++m) {
                const int l = span - p + m - 1;
                if (l >= 0 && l < free) a[std::size_t(i) * free + l] += basis[j] * basis[m];
            }
        }
    }
    // Cholesky: the matrix is symmetric and positive definite while every span holds samples.
    for (int i = 0; i < free; ++i) {
        for (int j = 0; j <= i; ++j) {
            double sum = a[std::size_t(i) * free + j];
            for (int k = 0; k < j; ++k) sum -= a[std::size_t(i) * free + k] * a[std::size_t(j) * free + k];
            if (i == j) {
                if (!(sum > 0.0)) return false;
                a[std::size_t(i) * free + i] = std::sqrt(sum);
            } else {
                a[std::size_t(i) * free + j] = sum / a[std::size_t(j) * free + j];
            }
        }
    }
    for (std::vector<double>* b : {&bx, &by}) {
        std::vector<double>& v = *b;
        for (int i = 0; i < free; ++i) {
            for (int k = 0; k < i; ++k) v[std::size_t(i)] -= a[std::size_t(i) * free + k] * v[std::size_t(k)];
            v[std::size_t(i)] /= a[std::size_t(i) * free + i];
        }
        for (int i = free - 1; i >= 0; --i) {
            for (int k = i + 1; k < free; ++k)
                v[std::size_t(i)] -= a[std::size_t(k) * free + i] * v[std::size_t(k)];
            v[std::size_t(i)] /= a[std::size_t(i) * free + i];
        }
    }
    for (int i = 0; i < free; ++i)
        poles[std::size_t(i) + 1] = MbCartPoint(bx[std::size_t(i)], by[std::size_t(i)]);
    for (const MbCartPoint& pole : poles)
        if (!std::isfinite(pole.x) || !std::isfinite(pole.y)) return false;
    return true;
}

} // namespace

bool LightFitOf(const std::function<MbCartPoint(double)>& curvePoint, double t1, double t2, double tolerance,
                std::vector<std::pair<double, int>> breaks, int degree, int mostPoints, MbNurbs& result) {
    // A halved span's samples are the points it was judged at: each point, often a projection
    // onto a surface, is found once.
    std::unordered_map<double, MbCartPoint> found;
    const auto point = [&](double t) {
        const auto [at, added] = found.try_emplace(t);
        if (added) at->second = curvePoint(t);
        return at->second;
    };
    const int p = degree;
    if (p < 1 || p >= BSpline::kInPlaceOrder || !(t2 > t1) || !std::isfinite(t1) || !std::isfinite(t2) ||
        !(tolerance > 0.0))
        return false;
    // The ends of the spans and their knots' multiplicities; the first and last are the range's.
    std::sort(breaks.begin(), breaks.end());
    std::vector<std::pair<double, int>> ends{{t1, p + 1}};
    // A break at a hair from an end or from the break before (a curve's end a rounding past a knot
    // of its surface) is that one: a span of no length would be cut off when the curve is trimmed
    // to its range, its end with it.
    const double hair = Math3D::paramEpsilon * (t2 - t1);
    for (const auto& [at, times] : breaks) {
        if (!(at > ends.back().first + hair && at < t2 - hair)) continue;
        ends.emplace_back(at, std::clamp(times, 1, p));
    }
    ends.emplace_back(t2, p + 1);
    while (true) {
        std::vector<double> knots;
        for (const auto& [at, times] : ends) knots.insert(knots.end(), std::size_t(times), at);
        const int poles = int(knots.size()) - p - 1;
        if (poles > mostPoints) return false;
        std::vector<double> params;
        std::vector<MbCartPoint> samples;
        for (std::size_t e = 0; e + 1 < ends.size(); ++e)
            for (int k = e ? 1 : 0; k <= kLightFitSamples; ++k) {
                const double a = ends[e].first, b = ends[e + 1].first;
                params.push_back(k == kLightFitSamples ? b : a + (b - a) * k / kLightFitSamples);
                samples.push_back(point(params.back()));
            }
        std::vector<MbCartPoint> fitted;
        if (!LeastSquaresFit(p, knots, params, samples, fitted)) return false;
        NurbsCurveData<MbCartPoint> fit;
        const std::vector<double> weights(fitted.size(), 1.0);
        if (!fit.Init(p + 1, false, fitted.data(), weights.data(), int(fitted.size()), knots.data(),
                      int(knots.size())))
            return false;
        // Each span is judged at its samples and halfway between them, and halved where it strays.
        std::vector<std::pair<double, int>> split{ends.front()};
        for (std::size_t e = 0; e + 1 < ends.size(); ++e) {
            const double a = ends[e].first, b = ends[e + 1].first;
            bool strays = false;
            for (int k = 1; k < 2 * kLightFitSamples && !strays; ++k) {
                const double t = a + (b - a) * k / (2 * kLightFitSamples);
                strays = !(fit.PointAt(t).DistanceToPoint(point(t)) <= tolerance);
            }
            if (strays) split.emplace_back(0.5 * (a + b), 1);
            split.push_back(ends[e + 1]);
        }
        if (split.size() == ends.size()) {
            result.SetData() = fit;
            return true;
        }
        ends.swap(split);
    }
}

std::vector<double> KnotCrossings(const MbSurface& surface, const std::function<MbCartPoint(double)>& foot,
                                  double s0, double s1) {
    std::vector<double> crossings;
    if (surface.IsA() != st_SplineSurface || !(s1 > s0)) return crossings;
    const auto& spline = static_cast<const MbSplineSurface&>(surface);
    std::vector<double> inner[2];
    for (const int k : {0, 1}) {
        SArray<double> knots;
        k ? spline.GetVKnots(knots) : spline.GetUKnots(knots);
        std::vector<int> runs;
        BSpline::KnotRuns(knots.items, knots.count, inner[k], runs);
        if (inner[k].size() >= 2)
            inner[k] = std::vector<double>(inner[k].begin() + 1, inner[k].end() - 1);
        else
            inner[k].clear();
    }
    constexpr int samples = 64, halvings = 48;
    MbCartPoint before = foot(s0);
    for (int i = 1; i <= samples; ++i) {
        const double a = s0 + (s1 - s0) * (i - 1) / samples, b = s0 + (s1 - s0) * i / samples;
        const MbCartPoint after = foot(b);
        for (const int k : {0, 1})
            for (const double knot : inner[k]) {
                const double from = k ? before.y : before.x, to = k ? after.y : after.x;
                // A sample on the knot is the crossing (the middle of an arc symmetric about it).
                if (from == knot && i > 1) crossings.push_back(a);
                if ((from - knot) * (to - knot) >= 0.0) continue;
                double low = a, high = b;
                for (int h = 0; h < halvings; ++h) {
                    const double middle = 0.5 * (low + high);
                    const MbCartPoint at = foot(middle);
                    ((k ? at.y : at.x) - knot) * (from - knot) > 0.0 ? low = middle : high = middle;
                }
                crossings.push_back(0.5 * (low + high));
            }
        before = after;
    }
    return crossings;
}

MbNurbs* PacedImageOf(const std::function<MbCartPoint(double)>& foot,
                      const std::function<MbCartPoint3D(const MbCartPoint&)>& surfacePoint,
                      const MbNurbs3D* spline, double s0, double s1, const std::vector<double>& corners,
                      double gap) {
    constexpr int checked = 16;
    if (!(s1 > s0) || !std::isfinite(s0) || !std::isfinite(s1)) return nullptr;
    // How far the surface's points move per unit of its parameters about the feet.
    constexpr double h = 1.0e-6;
    double speed = 0.0;
    for (int i = 0; i <= checked; ++i) {
        const MbCartPoint uv = foot(s0 + (s1 - s0) * i / checked);
        const MbCartPoint3D p = surfacePoint(uv);
        speed = std::max({speed, surfacePoint(MbCartPoint(uv.x + h, uv.y)).DistanceToPoint(p) / h,
                          surfacePoint(MbCartPoint(uv.x, uv.y + h)).DistanceToPoint(p) / h});
    }
    if (!(speed > 0.0) || !std::isfinite(speed)) return nullptr;
    std::vector<double> values{s0, s1};
    std::vector<int> runs{1, 1};
    int degree3D = 0, poles3D = checked;
    if (spline) {
        SArray<double> knots;
        spline->GetKnots(knots);
        BSpline::KnotRuns(knots.items, knots.count, values, runs);
        degree3D = spline->GetOrder() - 1, poles3D = spline->GetPointsCount();
    }
    constexpr int polesPerPole = 3;
    for (const auto& [degree, most] : kPacedFits) {
        std::vector<std::pair<double, int>> breaks;
        for (std::size_t i = 0; i < values.size() && degree3D > 0; ++i)
            breaks.emplace_back(values[i], degree - (degree3D - runs[i]));
        for (const double corner : corners) breaks.emplace_back(corner, degree);
        MbRef<MbNurbs> paced(new MbNurbs());
        if (!LightFitOf(foot, s0, s1, gap / speed, breaks, degree,
                        std::max(most * int(values.size() - 1), polesPerPole * poles3D), *paced))
            continue;
        bool near = true;
        for (int i = 0; i <= 8 * poles3D && near; ++i) {
            const double s = s0 + (s1 - s0) * i / (8 * poles3D);
            MbCartPoint uv;
            paced->PointOn(s, uv);
            near = surfacePoint(uv).DistanceToPoint(surfacePoint(foot(s))) <= 2.0 * gap;
        }
        if (near) return new MbNurbs(*paced);
    }
    return nullptr;
}

MbNurbs* RefittedImage(const MbNurbs& image, const MbNurbs3D& spline,
                       const std::function<MbCartPoint3D(const MbCartPoint&)>& surfacePoint, double gap) {
    constexpr int checked = 16;
    const double s0 = image.GetTMin(), s1 = image.GetTMax();
    if (image.GetPointsCount() <= 2 * spline.GetPointsCount() || !(s1 > s0)) return nullptr;
    // How far the surface's points move per unit of its parameters, along the image.
    constexpr double h = 1.0e-4;
    double scale = 0.0;
    for (int i = 0; i <= checked; ++i) {
        MbCartPoint uv;
        image.PointOn(s0 + (s1 - s0) * i / checked, uv);
        const MbCartPoint3D p = surfacePoint(uv);
        scale = std::max({scale, surfacePoint(MbCartPoint(uv.x + h, uv.y)).DistanceToPoint(p) / h,
                          surfacePoint(MbCartPoint(uv.x, uv.y + h)).DistanceToPoint(p) / h});
    }
    if (!(scale > 0.0) || !std::isfinite(scale)) return nullptr;
    std::vector<double> ends{s0};
    for (int i = 0; i < spline.GetKnotsCount();) {
        const double knot = spline.GetKnot(i);
        int m = 0;
        for (; i < spline.GetKnotsCount() && spline.GetKnot(i) == knot; ++i) ++m;
        if (m > 1 && knot > ends.back() && knot < s1) ends.push_back(knot);
    }
    ends.push_back(s1);
    MbRef<MbNurbs> joined;
    const int most = image.GetPointsCount();
    for (std::size_t i = 0; i + 1 < ends.size(); ++i) {
        // The pieces share their ends, and each fit takes its first samples at least: a piece past
        // its share of the image's points makes the whole no smaller, and its fit stops there.
        const int after = int(ends.size()) - 2 - int(i);
        const int share =
            most - 1 - (kFirstSamples - 1) * after - (joined ? joined->GetPointsCount() - 1 : 0);
        if (share < kFirstSamples) return nullptr;
        MbRef<MbNurbs> piece(new MbNurbs());
        if (!NurbsFitOf(image, ends[i], ends[i + 1], 0.25 * gap / scale, *piece, share)) return nullptr;
        if (!joined)
            joined = piece;
        else if (!joined->AddCurve(*piece, false))
            return nullptr;
    }
    if (!joined || joined->GetPointsCount() >= image.GetPointsCount()) return nullptr;
    for (int i = 0; i <= checked; ++i) {
        const double s = s0 + (s1 - s0) * i / checked;
        MbCartPoint uv;
        MbCartPoint3D p;
        joined->PointOn(s, uv);
        spline.PointOn(s, p);
        if (!(surfacePoint(uv).DistanceToPoint(p) <= gap)) return nullptr;
    }
    return new MbNurbs(*joined);
}

MbSplineSurface* NurbsSurfaceOf(const MbSurface& surface, double u1, double u2, double v1, double v2,
                                bool exactOnly) {
    if (!(u2 > u1) || !(v2 > v1) || !std::isfinite(u1 + u2 + v1 + v2)) return nullptr;
    MbSplineSurface* form = nullptr;
    switch (surface.IsA()) {
    case st_Plane:
    case st_CylinderSurface:
    case st_ConeSurface:
    case st_SphereSurface:
    case st_TorusSurface:
        form = ElementaryForm(surface, u1, u2, v1, v2);
        break;
    case st_SplineSurface:
        form = static_cast<const MbSplineSurface&>(surface).Piece(u1, u2, v1, v2);
        break;
    default:
        form = SweptForm(surface, u1, u2, v1, v2, exactOnly);
        break;
    }
    if (!form && !exactOnly) form = ApproximateSurface(surface, u1, u2, v1, v2);
    return form;
}

MbSplineSurface* WritableNurbsSurfaceOf(const MbSurface& surface, double u1, double u2, double v1, double v2) {
    if (MbSplineSurface* form = NurbsSurfaceOf(surface, u1, u2, v1, v2)) return form;
    if (!(u2 > u1) || !(v2 > v1) || !std::isfinite(u1 + u2 + v1 + v2)) return nullptr;
    for (const double tolerance : kNurbsLooseTolerances)
        if (MbSplineSurface* fit = ApproximateSurface(surface, u1, u2, v1, v2, tolerance)) return fit;
    return nullptr;
}
