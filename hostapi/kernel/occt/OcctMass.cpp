#include "hostapi/kernel/occt/OcctMass.h"

#include "hostapi/kernel/GaussLegendre.h"
#include "hostapi/kernel/occt/OcctAdaptors.h"

#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_NurbsConvert.hxx>
#include <BRepGProp_Domain.hxx>
#include <BRepGProp_Face.hxx>
#include <BRepGProp_Sinert.hxx>
#include <BRepGProp_Vinert.hxx>
#include <BRepLib.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <Geom2dAdaptor_Curve.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_BezierCurve.hxx>
#include <Geom_BezierSurface.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_ElementarySurface.hxx>
#include <Geom_Plane.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_SurfaceOfLinearExtrusion.hxx>
#include <Geom_SurfaceOfRevolution.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_DataMapOfShapeShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Wire.hxx>

#include <algorithm>
#include <cmath>
#include <optional>
#include <queue>
#include <vector>

namespace OcctBridge {
namespace {

// Relative accuracy asked of the integration, a coarser one that checks it, and the agreement
// asked of the two: the bounds are not met to the digit (faces on rational B-splines end some
// 1e-8 apart), while the fixed rule misses such faces by parts of a percent.
constexpr double kAccuracy = 1.0e-12;
constexpr double kCheckAccuracy = 1.0e-9;
constexpr double kAgreement = 1.0e-6;

// One face's share of a volume (about a given point) or of an area: by the adaptive rule to a
// relative accuracy, or by the fixed Gauss rule where accuracy is 0.
using Share = double (*)(const TopoDS_Face& face, const gp_Pnt& about, double accuracy);

// Volumes (BRepGProp_Vinert) and areas (BRepGProp_Sinert) alike.
template <class Integral> double FaceIntegral(const TopoDS_Face& face, const gp_Pnt& about, double accuracy) {
    BRepGProp_Face surface(face);
    Integral integral;
    integral.SetLocation(about);
    if (!TopoDS_Iterator(face).More()) {
        accuracy > 0 ? (void)integral.Perform(surface, accuracy) : integral.Perform(surface);
    } else {
        BRepGProp_Domain domain(face);
        accuracy > 0 ? (void)integral.Perform(surface, domain, accuracy) : integral.Perform(surface, domain);
    }
    return integral.Mass();
}

// The most a face's share may come to, for faces whose share is a sum of parts of both signs;
// 0 where it is not.
using Size = double (*)(const TopoDS_Face& face, const gp_Pnt& about);

// A face's share of a volume is a third of its area times its normal's reach from the point: the
// box round the face bounds it, where the parts of a face turning about the point cancel out.
double VolumeSize(const TopoDS_Face& face, const gp_Pnt& about) {
    Bnd_Box box;
    BRepBndLib::Add(face, box, Standard_False);
    if (box.IsVoid()) return 0.0;
    double x0, y0, z0, x1, y1, z1;
    box.Get(x0, y0, z0, x1, y1, z1);
    const double reach = gp_Vec(std::max(std::abs(x0 - about.X()), std::abs(x1 - about.X())),
                                std::max(std::abs(y0 - about.Y()), std::abs(y1 - about.Y())),
                                std::max(std::abs(z0 - about.Z()), std::abs(z1 - about.Z())))
                             .Magnitude();
    const double dx = x1 - x0, dy = y1 - y0, dz = z1 - z0;
    return std::max({dx * dy, dy * dz, dz * dx}) * reach / 3.0;
}

double NoSize(const TopoDS_Face&, const gp_Pnt&) { return 0.0; }

// A share's integrand per unit of u and of v at a point S of the surface with its derivatives Su
// and Sv: for a volume (S - about) . (Su x Sv) / 3, for an area |Su x Sv|.
using LocalIntegrand = double (*)(const gp_Pnt& point, const gp_Vec& du, const gp_Vec& dv, const gp_Pnt& about);

double LocalVolume(const gp_Pnt& point, const gp_Vec& du, const gp_Vec& dv, const gp_Pnt& about) {
    return gp_Vec(about, point).Dot(du.Crossed(dv)) / 3.0;
}

double LocalArea(const gp_Pnt&, const gp_Vec& du, const gp_Vec& dv, const gp_Pnt&) {
    return du.Crossed(dv).Magnitude();
}

// What is integrated: each face's share, its size, its integrand at a point of the surface,
// whether a reversed face's share changes sign, whether only closed shells count, and whether the
// integrand is a polynomial of the point and its derivatives (of degree 3, a volume's).
struct Measure {
    Share share;
    Size size;
    LocalIntegrand local;
    bool sided;
    bool closedShellsOnly;
    bool polynomial;
};

// Gauss-Kronrod 7-15 on [-1, 1]: the nodes from one end to the middle, their Kronrod weights, and
// the Gauss weights of every second of them.
constexpr double kKronrodNodes[8] = {
    0.991455371120812639, 0.949107912342758525, 0.864864423359769073, 0.741531185599394440,
    0.586087235467691130, 0.405845151377397167, 0.207784955007898468, 0.0};
constexpr double kKronrodWeights[8] = {0.022935322010529225, 0.063092092629978553, 0.104790010322250184,
                                       0.140653259715525919, 0.169004726639267903, 0.190350578064785410,
                                       0.204432940075298892, 0.209482141084727828};
constexpr double kGaussOfKronrod[4] = {0.129484966168869693, 0.279705391489276668, 0.381830050505118945,
                                       0.417959183673469388};

// Gauss-Kronrod 3-7 alike: along 2D curves of more than kDenseSpans spans on rational B-spline
// surfaces of degree up to kShortRuleDegree, whose every point along the boundary costs an
// integral across: the pieces between the curves' knots are short and smooth enough for it there.
constexpr double kKronrod7Nodes[4] = {0.960491268708020283, 0.774596669241483377, 0.434243749346802558, 0.0};
constexpr double kKronrod7Weights[4] = {0.104656226026467265, 0.268488089868333440, 0.401397414775962222,
                                        0.450916538658474143};
constexpr double kGaussOfKronrod7[2] = {0.555555555555555556, 0.888888888888888889};

// A Gauss-Kronrod rule: its nodes from one end to the middle, their Kronrod weights, and the Gauss
// weights of every second of them.
struct KronrodRule {
    int points;
    const double* nodes;
    const double* weights;
    const double* gauss;
};
constexpr KronrodRule kKronrod15{8, kKronrodNodes, kKronrodWeights, kGaussOfKronrod};
constexpr KronrodRule kKronrod7{4, kKronrod7Nodes, kKronrod7Weights, kGaussOfKronrod7};

// The five-point Gauss rule is exact for polynomials of degree up to 9, as a volume's integrand is
// along a parameter in which its surface is a polynomial of degree up to 3 (the point, one
// derivative of degree one less and the other of the same).
constexpr int kMostExactDegree = 3;

// f at the rule's nodes on [from, to]: each node's pair about the middle in turn, the middle last.
template <class F> void KronrodValues(const KronrodRule& rule, const F& f, double from, double to, double* values) {
    const double middle = 0.5 * (from + to), half = 0.5 * (to - from);
    for (int k = 0; k + 1 < rule.points; ++k) {
        const double x = half * rule.nodes[k];
        values[2 * k] = f(middle - x), values[2 * k + 1] = f(middle + x);
    }
    values[2 * rule.points - 2] = f(middle);
}

// The Kronrod rule's sum of g of those values, and the Gauss rule's of the values themselves, on [-1, 1].
template <class G> double KronrodSum(const KronrodRule& rule, const double* values, const G& g) {
    const int last = rule.points - 1;
    double sum = 0.0;
    for (int k = 0; k < last; ++k) sum += rule.weights[k] * (g(values[2 * k]) + g(values[2 * k + 1]));
    return sum + rule.weights[last] * g(values[2 * last]);
}

double GaussSum(const KronrodRule& rule, const double* values) {
    const int last = rule.points - 1;
    double sum = 0.0;
    for (int k = 1; k <= last; k += 2)
        sum += rule.gauss[k / 2] * (k < last ? values[2 * k] + values[2 * k + 1] : values[2 * last]);
    return sum;
}
constexpr int kDenseSpans = 8;
constexpr int kShortRuleDegree = 3;

// A piece of a loop's parameter range with the integral over it by the Kronrod rule and how far the
// Gauss rule falls from that.
struct Piece {
    int edge;
    double from, to, value, error;
    bool operator<(const Piece& other) const { return error < other.error; }
};

// Where the boundary integral of a face stops refining: this far from the sum of the pieces'
// magnitudes, or at this many pieces.
constexpr double kBoundaryAccuracy = 1.0e-13;
constexpr int kMostBoundaryPieces = 20000;

// The parameters within a curve's range where its pieces join with less smoothness than they have
// inside, its ends among them.
template <class Adaptor> std::vector<double> Breaks(const Adaptor& curve) {
    TColStd_Array1OfReal breaks(1, curve.NbIntervals(GeomAbs_CN) + 1);
    curve.Intervals(breaks, GeomAbs_CN);
    return std::vector<double>(breaks.begin(), breaks.end());
}

// Where one coordinate of a 2D curve (0 u, 1 v) between from and to passes one of the values, or
// one of them moved by whole periods where the period is positive: found between samples where it
// changes sides, then by halving.
std::vector<double> Crossings(const Geom2d_Curve& curve, int coordinate, double from, double to,
                              const std::vector<double>& values, double period) {
    constexpr int kSamples = 16;
    std::vector<double> found;
    if (values.empty()) return found;
    const auto at = [&](double t) { return curve.Value(t).Coord(coordinate + 1); };
    double t0 = from, u0 = at(from);
    for (int i = 1; i <= kSamples; ++i) {
        const double t1 = from + (to - from) * i / kSamples, u1 = at(t1);
        const double low = std::min(u0, u1), high = std::max(u0, u1);
        for (const double value : values) {
            const double firstTurn = period > 0.0 ? std::ceil((low - value) / period) : 0.0,
                         lastTurn = period > 0.0 ? std::floor((high - value) / period) : 0.0;
            for (double turn = firstTurn; turn <= lastTurn; turn += 1.0) {
                const double crossed = value + turn * period;
                if (!(crossed > low && crossed < high)) continue;
                double a = t0, b = t1;
                const bool rising = u1 > u0;
                for (double middle = 0.5 * (a + b); middle > a && middle < b; middle = 0.5 * (a + b))
                    (at(middle) < crossed) == rising ? a = middle : b = middle;
                found.push_back(0.5 * (a + b));
            }
        }
        t0 = t1, u0 = u1;
    }
    std::sort(found.begin(), found.end());
    return found;
}

// How a face's share is taken along its boundary, by the surface it lies on.
// Along: linear extrusions S(u, v) = C(u) + v d, whose integrand per unit of u and v does not vary
// along v: by Green's theorem the integral over the face is that of -(v - v0) f(u) du along its
// loops. Being periodic in u where C is, it does not mind 2D curves a turn off one another.
// Round: surfaces turned about an axis, u the angle (cylinders, cones, spheres, tori and surfaces
// of revolution of B-spline curves), and planes: the integrand is a + b cos u + c sin u (a
// constant on a plane), so the integral over the face is that of H(u, v) dv along its loops, H the
// integral from the face's least u to u, exact by a rule of two points for such functions. It is
// the form Open CASCADE integrates in, so that faces whose 2D curves meet only to a tolerance come
// to the same value.
// Spans: B-spline and Bezier surfaces, whose integrand is smooth within each span of their knots:
// H the integral along one coordinate from the face's least value of it, taken span by span by
// the adaptive Kronrod rule: along that of fewer spans where the loops close, else along u.
// Round and Spans want the loops closed in the parameter plane. (Open CASCADE's reading of IGES
// surfaces of revolution, of trimmed lines and circles, gives some faces whose share comes out of
// the opposite sign along their boundaries, cause not found: those take the adaptive path.)
enum class Boundary { none, along, round, spans };

struct BoundaryRule {
    Boundary kind = Boundary::none;
    std::vector<double> breaks[2]; // the surface's own knots in u and in v
    double period[2] = {0.0, 0.0}; // of those knots, where the surface is periodic in that coordinate
    int across = 0;                // the coordinate the inner integral runs along: 0 u, 1 v
};

// The knots of a B-spline surface in one coordinate, the last left out where it is periodic: it is
// the first a period on.
std::vector<double> SurfaceKnots(const TColStd_Array1OfReal& knots, bool periodic) {
    return std::vector<double>(knots.begin(), knots.end() - (periodic ? 1 : 0));
}

// Whether the curve is a B-spline or Bezier curve, trimmed or not.
bool SplineCurve(Handle(Geom_Curve) curve) {
    while (const auto trimmed = Handle(Geom_TrimmedCurve)::DownCast(curve)) curve = trimmed->BasisCurve();
    return curve->IsKind(STANDARD_TYPE(Geom_BSplineCurve)) || curve->IsKind(STANDARD_TYPE(Geom_BezierCurve));
}

BoundaryRule RuleFor(const Handle(Geom_Surface)& surface) {
    BoundaryRule rule;
    const auto curveBreaks = [&](const Handle(Geom_Curve) & curve, int coordinate) {
        rule.breaks[coordinate] = Breaks(GeomAdaptor_Curve(curve));
        rule.period[coordinate] = curve->IsPeriodic() ? curve->Period() : 0.0;
    };
    if (const auto extrusion = Handle(Geom_SurfaceOfLinearExtrusion)::DownCast(surface)) {
        rule.kind = Boundary::along;
        curveBreaks(extrusion->BasisCurve(), 0);
    } else if (const auto revolution = Handle(Geom_SurfaceOfRevolution)::DownCast(surface);
               !revolution.IsNull() && SplineCurve(revolution->BasisCurve())) {
        rule.kind = Boundary::round;
        curveBreaks(revolution->BasisCurve(), 1);
    } else if (surface->IsKind(STANDARD_TYPE(Geom_Plane)) ||
               surface->IsKind(STANDARD_TYPE(Geom_CylindricalSurface)) ||
               surface->IsKind(STANDARD_TYPE(Geom_ConicalSurface)) ||
               surface->IsKind(STANDARD_TYPE(Geom_SphericalSurface)) ||
               surface->IsKind(STANDARD_TYPE(Geom_ToroidalSurface))) {
        rule.kind = Boundary::round;
    } else if (const auto spline = Handle(Geom_BSplineSurface)::DownCast(surface)) {
        rule.kind = Boundary::spans;
        rule.breaks[0] = SurfaceKnots(spline->UKnots(), spline->IsUPeriodic());
        rule.breaks[1] = SurfaceKnots(spline->VKnots(), spline->IsVPeriodic());
        rule.period[0] = spline->IsUPeriodic() ? spline->UPeriod() : 0.0;
        rule.period[1] = spline->IsVPeriodic() ? spline->VPeriod() : 0.0;
        rule.across = rule.breaks[1].size() < rule.breaks[0].size() ? 1 : 0;
    } else if (surface->IsKind(STANDARD_TYPE(Geom_BezierSurface))) {
        rule.kind = Boundary::spans;
    }
    return rule;
}

// Half the offset from the middle of an interval of half-width h at which two points of weight h
// integrate a + b cos x + c sin x exactly: h cos(offset) = sin h.
double RoundOffset(double h) {
    h = std::abs(h);
    if (h < 1e-2) {
        // 1 - sin(h)/h by its series, which the difference loses to rounding.
        const double h2 = h * h, drop = h2 / 6.0 * (1.0 - h2 / 20.0 * (1.0 - h2 / 42.0 * (1.0 - h2 / 72.0)));
        return 2.0 * std::asin(std::sqrt(0.5 * drop));
    }
    return std::acos(std::sin(h) / h);
}

// How far the loops of the face stay from closing in the parameter plane: the largest distance, in
// either coordinate, from where a use of an edge ends to the nearest start of another; nothing
// where an edge has no 2D curve on it. A 2D curve a turn off the others is a period away.
std::optional<double> LoopGap(const TopoDS_Face& forward) {
    double gap = 0.0;
    for (TopoDS_Iterator wires(forward); wires.More(); wires.Next()) {
        std::vector<gp_Pnt2d> starts, ends;
        for (TopExp_Explorer edges(wires.Value(), TopAbs_EDGE); edges.More(); edges.Next()) {
            const TopoDS_Edge& edge = TopoDS::Edge(edges.Current());
            double first = 0.0, last = 0.0;
            const Handle(Geom2d_Curve) curve = BRep_Tool::CurveOnSurface(edge, forward, first, last);
            if (curve.IsNull()) return std::nullopt;
            const bool reversed = edge.Orientation() == TopAbs_REVERSED;
            starts.push_back(curve->Value(reversed ? last : first));
            ends.push_back(curve->Value(reversed ? first : last));
        }
        for (const gp_Pnt2d& end : ends) {
            double nearest = INFINITY;
            for (const gp_Pnt2d& start : starts)
                nearest =
                    std::min(nearest, std::max(std::abs(start.X() - end.X()), std::abs(start.Y() - end.Y())));
            gap = std::max(gap, nearest);
        }
    }
    return gap;
}

// The most a face's loops may stay from closing in its parameter plane for the rules that want them
// closed, and the most for the share not to depend on the coordinate integrated across, against
// the face's extent in the plane.
constexpr double kMostLoopGap = 1.0e-4;
constexpr double kClosedGap = 1.0e-11;

// Where the integral across a face's spans stops halving its pieces: the sum of their error
// estimates this far from the integral of the integrand's magnitude, or at this many pieces.
constexpr double kAcrossAccuracy = 1.0e-13;
constexpr int kMostAcrossPieces = 200;

// A piece of the range across, with its integral by the Kronrod rule, the error QUADPACK's estimate
// gives it (the Gauss rule's distance scaled by the integrand's spread there) and the integral of
// the integrand's magnitude.
struct AcrossPiece {
    double from, to, value, error, magnitude;
};

template <class Integrand> AcrossPiece KronrodAcross(const Integrand& f, double from, double to) {
    double values[15];
    KronrodValues(kKronrod15, f, from, to, values);
    const double half = 0.5 * (to - from);
    const double fine = KronrodSum(kKronrod15, values, [](double y) { return y; });
    const double coarse = GaussSum(kKronrod15, values);
    const double spread = KronrodSum(kKronrod15, values, [&](double y) { return std::abs(y - 0.5 * fine); });
    double error = std::abs(fine - coarse);
    if (spread > 0.0 && error > 0.0) error = spread * std::min(1.0, std::pow(200.0 * error / spread, 1.5));
    return {from, to, half * fine, std::abs(half) * error,
            std::abs(half) * KronrodSum(kKronrod15, values, [](double y) { return std::abs(y); })};
}

// The integral of f from `from` to `to` (either way round), cut at the knots and, where the period
// is positive, at their repeats a whole period on; the piece of the largest error halved until
// the errors come within kAcrossAccuracy of the integral of |f|, or of `scale` (the integrand's
// size over the face) times the length: where f is small against the rest of the face, as along
// an edge that a surface's patch shrinks to, its rounding is no error worth refining. Where f is
// a polynomial of degree up to 9 between the cuts (exact), each piece by the five-point Gauss rule
// alone, as exactly and with a third of the points. Nothing where that takes too many pieces.
template <class Integrand>
std::optional<double> Across(const Integrand& f, double from, double to, const std::vector<double>& knots,
                             double period, double scale, bool exact) {
    if (from == to) return 0.0;
    const double sign = to < from ? -1.0 : 1.0;
    if (to < from) std::swap(from, to);
    thread_local std::vector<double> cuts;
    thread_local std::vector<AcrossPiece> pieces;
    cuts.assign(1, from);
    for (const double knot : knots) {
        if (period <= 0.0) {
            if (knot > from && knot < to) cuts.push_back(knot);
            continue;
        }
        for (double at = knot + std::ceil((from - knot) / period) * period; at < to; at += period)
            if (at > from) cuts.push_back(at);
    }
    std::sort(cuts.begin() + 1, cuts.end());
    cuts.push_back(to);
    if (static_cast<int>(cuts.size()) > kMostAcrossPieces) return std::nullopt;
    if (exact) {
        double sum = 0.0;
        for (size_t i = 0; i + 1 < cuts.size(); ++i) {
            const double middle = 0.5 * (cuts[i] + cuts[i + 1]), half = 0.5 * (cuts[i + 1] - cuts[i]);
            for (int g = 0; g < 5; ++g) sum += half * kGaussWeights[g] * f(middle + half * kGaussNodes[g]);
        }
        return std::isfinite(sum) ? std::optional<double>(sign * sum) : std::nullopt;
    }
    pieces.clear();
    double error = 0.0, magnitude = 0.0;
    for (size_t i = 0; i + 1 < cuts.size(); ++i) {
        pieces.push_back(KronrodAcross(f, cuts[i], cuts[i + 1]));
        error += pieces.back().error, magnitude += pieces.back().magnitude;
    }
    const double least = scale * (to - from);
    while (error > kAcrossAccuracy * std::max(magnitude, least)) {
        if (!std::isfinite(error) || static_cast<int>(pieces.size()) >= kMostAcrossPieces) {
            return std::nullopt;
        }
        const auto worst =
            std::max_element(pieces.begin(), pieces.end(),
                             [](const AcrossPiece& a, const AcrossPiece& b) { return a.error < b.error; });
        const double middle = 0.5 * (worst->from + worst->to);
        const AcrossPiece first = KronrodAcross(f, worst->from, middle),
                          second = KronrodAcross(f, middle, worst->to);
        error += first.error + second.error - worst->error;
        magnitude += first.magnitude + second.magnitude - worst->magnitude;
        // The second half goes to the end, which may move the pieces: the first takes the place
        // of the whole before.
        *worst = first;
        pieces.push_back(second);
    }
    double sum = 0.0;
    for (const AcrossPiece& piece : pieces) sum += piece.value;
    return std::isfinite(sum) ? std::optional<double>(sign * sum) : std::nullopt;
}

// The share of a face on a surface of an Along, Round or Spans rule, along its boundary (each
// piece of the loops between the knots of its 2D curve and the points where it passes the
// surface's own knots, refined where the two rules disagree): exact to the rounding, where Open
// CASCADE's integration over the face adapts to a bound and, on linear extrusions, comes out parts
// in ten thousand off when the swept curve's range begins at or just before the face, on B-spline
// surfaces parts in a hundred thousand off the value it gives at another bound. Nothing where the
// face has no loops, an edge no 2D curve on it, or the rule does not hold for it.
std::optional<double> BoundaryShare(const Measure& measure, const TopoDS_Face& face, const gp_Pnt& about) {
    TopLoc_Location location;
    Handle(Geom_Surface) surface = BRep_Tool::Surface(face, location);
    while (const auto trimmed = Handle(Geom_RectangularTrimmedSurface)::DownCast(surface))
        surface = trimmed->BasisSurface();
    const gp_Trsf& placing = location.Transformation();
    if (surface.IsNull() || !TopoDS_Iterator(face).More() || placing.IsNegative() ||
        placing.ScaleFactor() != 1.0)
        return std::nullopt;
    BoundaryRule rule = RuleFor(surface);
    if (rule.kind == Boundary::none) return std::nullopt;
    const bool along = rule.kind == Boundary::along, spans = rule.kind == Boundary::spans;
    const gp_Pnt local = about.Transformed(placing.Inverted());
    const TopoDS_Face forward = TopoDS::Face(face.Oriented(TopAbs_FORWARD));
    // Round and Spans want loops that close: to 1e-4, as Open CASCADE's integration reads them.
    const std::optional<double> gap = along ? 0.0 : LoopGap(forward);
    if (!gap || *gap >= kMostLoopGap) return std::nullopt;
    double u0, u1, v0, v1;
    BRepTools::UVBounds(forward, u0, u1, v0, v1);
    // Where the loops close only to a tolerance, the share depends on the coordinate integrated
    // across: that of Open CASCADE's form, u, then.
    if (*gap > kClosedGap * std::max(u1 - u0, v1 - v0)) rule.across = 0;
    GeomAdaptor_Surface spline;
    if (spans) spline.Load(surface);
    // Rational surfaces of low degree: no rule integrates them exactly, and the short rule follows
    // them on short pieces with fewer points (the long one is exact on polynomial pieces).
    const bool low = spans && std::max(spline.UDegree(), spline.VDegree()) <= kShortRuleDegree &&
                     (spline.IsURational() || spline.IsVRational());
    // Polynomial surfaces of low degree across: the integrand is a polynomial on each span there.
    const bool exact = spans && measure.polynomial && !spline.IsURational() && !spline.IsVRational() &&
                       (rule.across == 0 ? spline.UDegree() : spline.VDegree()) <= kMostExactDegree;
    std::vector<Handle(Geom2d_Curve)> curves;
    std::vector<double> signs;
    std::vector<bool> dense;
    std::priority_queue<Piece> pieces;
    double start = 0.0, sum = 0.0, magnitude = 0.0, error = 0.0, scale = 0.0;
    bool failed = false;
    try {
        const auto inner = [&](double u, double v) {
            gp_Pnt point;
            gp_Vec du, dv;
            spans ? spline.D1(u, v, point, du, dv) : surface->D1(u, v, point, du, dv);
            return measure.local(point, du, dv, local);
        };
        const auto integrand = [&](int edge, double t) {
            gp_Pnt2d at;
            gp_Vec2d d;
            curves[edge]->D1(t, at, d);
            const double u = at.X(), v = at.Y();
            if (along) {
                return -d.X() * (v - start) * inner(u, 0.5 * (v + start));
            }
            if (spans) {
                const int c = rule.across;
                const double slope = c == 0 ? d.Y() : -d.X();
                if (slope == 0.0) return 0.0;
                const auto across = [&](double x) { return c == 0 ? inner(x, v) : inner(u, x); };
                const std::optional<double> share =
                    Across(across, start, c == 0 ? u : v, rule.breaks[c], rule.period[c], scale, exact);
                failed |= !share;
                return share ? slope * *share : 0.0;
            }
            const double half = 0.5 * (u - start), middle = 0.5 * (u + start);
            const double offset = RoundOffset(half);
            return d.Y() * half * (inner(middle - offset, v) + inner(middle + offset, v));
        };
        const auto kronrod = [&](int edge, double from, double to) {
            const KronrodRule& rule = dense[edge] ? kKronrod7 : kKronrod15;
            double values[15];
            KronrodValues(rule, [&](double t) { return integrand(edge, t); }, from, to, values);
            const double fine = KronrodSum(rule, values, [](double y) { return y; }),
                         coarse = GaussSum(rule, values);
            const double scale = signs[edge] * 0.5 * (to - from);
            return Piece{edge, from, to, scale * fine, std::abs(scale * (fine - coarse))};
        };
        if (spans) {
            // The integrand's size over the face: its largest magnitude at a grid of points.
            constexpr int kGrid = 5;
            for (int i = 0; i < kGrid; ++i)
                for (int j = 0; j < kGrid; ++j)
                    scale = std::max(scale, std::abs(inner(u0 + (u1 - u0) * (i + 0.5) / kGrid,
                                                           v0 + (v1 - v0) * (j + 0.5) / kGrid)));
        }
        for (TopExp_Explorer edges(forward, TopAbs_EDGE); edges.More(); edges.Next()) {
            const TopoDS_Edge& edge = TopoDS::Edge(edges.Current());
            if (edge.Orientation() != TopAbs_FORWARD && edge.Orientation() != TopAbs_REVERSED) continue;
            double first = 0.0, last = 0.0;
            const Handle(Geom2d_Curve) curve = BRep_Tool::CurveOnSurface(edge, forward, first, last);
            if (curve.IsNull()) return std::nullopt;
            if (curves.empty()) start = along ? curve->Value(first).Y() : spans && rule.across == 1 ? v0 : u0;
            curves.push_back(curve);
            signs.push_back(edge.Orientation() == TopAbs_REVERSED ? -1.0 : 1.0);
            const std::vector<double> breaks = Breaks(Geom2dAdaptor_Curve(curve, first, last));
            dense.push_back(low && static_cast<int>(breaks.size()) > kDenseSpans);
            for (size_t i = 0; i + 1 < breaks.size(); ++i) {
                std::vector<double> ends =
                    Crossings(*curve, 0, breaks[i], breaks[i + 1], rule.breaks[0], rule.period[0]);
                const std::vector<double> more =
                    Crossings(*curve, 1, breaks[i], breaks[i + 1], rule.breaks[1], rule.period[1]);
                ends.insert(ends.end(), more.begin(), more.end());
                std::sort(ends.begin(), ends.end());
                ends.insert(ends.begin(), breaks[i]);
                ends.push_back(breaks[i + 1]);
                for (size_t j = 0; j + 1 < ends.size(); ++j) {
                    const Piece piece = kronrod(static_cast<int>(curves.size()) - 1, ends[j], ends[j + 1]);
                    sum += piece.value, magnitude += std::abs(piece.value), error += piece.error;
                    pieces.push(piece);
                }
            }
        }
        while (!failed && error > kBoundaryAccuracy * magnitude && std::isfinite(error)) {
            if (static_cast<int>(pieces.size()) >= kMostBoundaryPieces) return std::nullopt;
            const Piece worst = pieces.top();
            pieces.pop();
            const double middle = 0.5 * (worst.from + worst.to);
            sum -= worst.value, magnitude -= std::abs(worst.value), error -= worst.error;
            for (const Piece& half :
                 {kronrod(worst.edge, worst.from, middle), kronrod(worst.edge, middle, worst.to)}) {
                sum += half.value, magnitude += std::abs(half.value), error += half.error;
                pieces.push(half);
            }
        }
    } catch (const Standard_Failure&) {
        return std::nullopt;
    }
    if (failed) return std::nullopt;
    // Summed afresh: the running sum has taken and given back the value of every piece split.
    for (sum = 0.0; !pieces.empty(); pieces.pop()) sum += pieces.top().value;
    if (!std::isfinite(sum)) return std::nullopt;
    return measure.sided && face.Orientation() == TopAbs_REVERSED ? -sum : sum;
}

// The adaptive result where two bounds agree on it, judged against the share or, where the parts
// of the face cancel, against its size: a share near nought does not make its digits matter more.
std::optional<double> Agreed(const Measure& measure, const TopoDS_Face& face, const gp_Pnt& about) {
    const double value = measure.share(face, about, kAccuracy), check = measure.share(face, about, kCheckAccuracy);
    const double apart = std::abs(value - check), share = std::max(std::abs(value), std::abs(check));
    if (apart <= kAgreement * share || apart <= kAgreement * measure.size(face, about)) return value;
    return std::nullopt;
}

// Whether the face lies on a surface whose spans the adaptive integration finds itself: an
// elementary surface or a B-spline one, unwrapped from its trim.
bool SettlesAtOneBound(const TopoDS_Face& face) {
    Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
    while (const auto trimmed = Handle(Geom_RectangularTrimmedSurface)::DownCast(surface))
        surface = trimmed->BasisSurface();
    return !surface.IsNull() && (surface->IsKind(STANDARD_TYPE(Geom_ElementarySurface)) ||
                                 surface->IsKind(STANDARD_TYPE(Geom_BSplineSurface)) ||
                                 surface->IsKind(STANDARD_TYPE(Geom_BezierSurface)));
}

// Whether the edge's 3D curve is one of ours that only we evaluate (an intersection curve, a curve
// on a surface), which Open CASCADE cannot convert to a B-spline.
bool OwnCurve(const TopoDS_Edge& edge) {
    double first = 0.0, last = 0.0;
    Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, first, last);
    while (const auto trimmed = Handle(Geom_TrimmedCurve)::DownCast(curve)) curve = trimmed->BasisCurve();
    return !curve.IsNull() && curve->IsKind(STANDARD_TYPE(OcctCurveOf));
}

// The face itself where every 3D curve of its edges is Open CASCADE's own; otherwise a copy whose
// edges of our curves take B-splines made from their 2D curves instead, as the conversion to
// B-splines converts the 3D curves too and fails on ours. The integration reads only the 2D curves.
TopoDS_Face ConvertibleFace(const TopoDS_Face& face) {
    bool own = false;
    for (TopExp_Explorer edges(face, TopAbs_EDGE); edges.More() && !own; edges.Next())
        own = OwnCurve(TopoDS::Edge(edges.Current()));
    if (!own) return face;
    const TopoDS_Face copy = TopoDS::Face(BRepBuilderAPI_Copy(face, Standard_False).Shape());
    BRep_Builder builder;
    for (TopExp_Explorer edges(copy, TopAbs_EDGE); edges.More(); edges.Next()) {
        const TopoDS_Edge& edge = TopoDS::Edge(edges.Current());
        if (OwnCurve(edge))
            builder.UpdateEdge(edge, Handle(Geom_Curve)(), TopLoc_Location(), BRep_Tool::Tolerance(edge));
    }
    BRepLib::BuildCurves3d(copy);
    return copy;
}

// The face in B-spline form, or a null face where the conversion fails or leaves its 2D curves
// beyond the range of a surface that does not close: the conversion keeps them where they were on
// a periodic surface, a turn off its B-spline copy, which is then integrated where it does not
// reach.
TopoDS_Face SplineFace(const TopoDS_Face& face) {
    try {
        BRepBuilderAPI_NurbsConvert converted(ConvertibleFace(face), Standard_True);
        if (!converted.IsDone()) return {};
        TopExp_Explorer first(converted.Shape(), TopAbs_FACE);
        if (!first.More()) return {};
        const TopoDS_Face spline = TopoDS::Face(first.Current());
        const Handle(Geom_Surface) surface = BRep_Tool::Surface(spline);
        if (surface.IsNull()) return {};
        double u0, u1, v0, v1, fu0, fu1, fv0, fv1;
        surface->Bounds(u0, u1, v0, v1);
        BRepTools::UVBounds(spline, fu0, fu1, fv0, fv1);
        const double slackU = 1e-6 * (u1 - u0), slackV = 1e-6 * (v1 - v0);
        if ((!surface->IsUPeriodic() && (fu0 < u0 - slackU || fu1 > u1 + slackU)) ||
            (!surface->IsVPeriodic() && (fv0 < v0 - slackV || fv1 > v1 + slackV)))
            return {};
        return spline;
    } catch (const Standard_Failure&) {
        return {};
    }
}

// Open CASCADE's adaptive integration takes at most 1953 intervals along an edge: beyond that it
// leaves out part of the edge and still reports convergence, and the fixed rule strays as well.
// Spans of a 2D curve per edge are kept below that, with room for the intervals' own division.
constexpr int kMostSpansPerEdge = 500;

// An edge's 2D curve on the face, unwrapped from its trims, and its range.
Handle(Geom2d_Curve) BareCurveOnFace(const TopoDS_Edge& edge, const TopoDS_Face& face, double& first, double& last) {
    Handle(Geom2d_Curve) curve = BRep_Tool::CurveOnSurface(edge, face, first, last);
    while (const auto trimmed = Handle(Geom2d_TrimmedCurve)::DownCast(curve)) curve = trimmed->BasisCurve();
    return curve;
}

// The spans of an edge's 2D curve on the face within its range.
int SpanCount(const TopoDS_Edge& edge, const TopoDS_Face& face) {
    double first, last;
    const auto spline = Handle(Geom2d_BSplineCurve)::DownCast(BareCurveOnFace(edge, face, first, last));
    if (spline.IsNull()) return 1;
    int spans = 1;
    for (int i = 1; i <= spline->NbKnots(); ++i)
        if (spline->Knot(i) > first && spline->Knot(i) < last) ++spans;
    return spans;
}

// Whether an edge's 2D curve on the face is a polyline (a B-spline of degree 1). On a surface
// that curves across it, the adaptive integration steps over such a curve's spans of unequal
// lengths as if they were a smooth curve's and converges to a wrong value (a thousandth of a
// torus bounded by projected seams); the same curve raised to degree 2 integrates right.
bool PolylineOnFace(const TopoDS_Edge& edge, const TopoDS_Face& face) {
    double first, last;
    const auto spline = Handle(Geom2d_BSplineCurve)::DownCast(BareCurveOnFace(edge, face, first, last));
    return !spline.IsNull() && spline->Degree() == 1;
}

// The 2D curve the integration reads for a use of an edge: a polyline raised to degree 2.
Handle(Geom2d_Curve) IntegratedCurve(const TopoDS_Edge& use, const TopoDS_Face& face, double& first, double& last) {
    const Handle(Geom2d_Curve) curve = BareCurveOnFace(use, face, first, last);
    const auto spline = Handle(Geom2d_BSplineCurve)::DownCast(curve);
    if (spline.IsNull() || spline->Degree() != 1) return curve;
    const auto raised = Handle(Geom2d_BSplineCurve)::DownCast(spline->Copy());
    raised->IncreaseDegree(2);
    return Handle(Geom2d_Curve)(raised);
}

// For the integration only: the face with each edge whose 2D curve has too many spans cut into
// edges of fewer, on the same 2D curve, and each polyline raised to degree 2; or a null face where
// no edge needs either. Only the 2D curves and the surface count there, so the new edges have no
// space curves. Edges a face uses twice (seams) are kept whole, one edge for both uses. The
// iterators hand each edge with its wire's orientation already applied.
TopoDS_Face IntegrationFace(const TopoDS_Face& face) {
    const TopoDS_Face forward = TopoDS::Face(face.Oriented(TopAbs_FORWARD));
    bool rebuild = false;
    for (TopExp_Explorer edges(forward, TopAbs_EDGE); edges.More() && !rebuild; edges.Next()) {
        const TopoDS_Edge& edge = TopoDS::Edge(edges.Current());
        rebuild = PolylineOnFace(edge, forward) ||
                  (!BRep_Tool::IsClosed(edge, forward) && SpanCount(edge, forward) > kMostSpansPerEdge);
    }
    if (!rebuild) return {};
    TopLoc_Location location;
    const Handle(Geom_Surface) surface = BRep_Tool::Surface(forward, location);
    BRep_Builder builder;
    TopoDS_Face rebuilt = TopoDS::Face(forward.EmptyCopied());
    TopTools_DataMapOfShapeShape seams; // a seam's new edge, for its second use
    for (TopoDS_Iterator wires(forward); wires.More(); wires.Next()) {
        if (wires.Value().ShapeType() != TopAbs_WIRE) {
            builder.Add(rebuilt, wires.Value());
            continue;
        }
        TopoDS_Wire wire;
        builder.MakeWire(wire);
        for (TopoDS_Iterator uses(wires.Value()); uses.More(); uses.Next()) {
            const TopoDS_Edge& edge = TopoDS::Edge(uses.Value());
            const TopAbs_Orientation orientation = edge.Orientation();
            const double tolerance = BRep_Tool::Tolerance(edge);
            if (BRep_Tool::IsClosed(edge, forward)) {
                if (!PolylineOnFace(edge, forward)) {
                    builder.Add(wire, edge);
                    continue;
                }
                const TopoDS_Edge bare = TopoDS::Edge(edge.Oriented(TopAbs_FORWARD));
                if (!seams.IsBound(bare)) {
                    double first, last;
                    const Handle(Geom2d_Curve) along = IntegratedCurve(bare, forward, first, last);
                    const Handle(Geom2d_Curve) against =
                        IntegratedCurve(TopoDS::Edge(bare.Reversed()), forward, first, last);
                    TopoDS_Edge seam;
                    builder.MakeEdge(seam);
                    builder.UpdateEdge(seam, along, against, surface, location, tolerance);
                    builder.Range(seam, surface, location, first, last);
                    seams.Bind(bare, seam);
                }
                builder.Add(wire, seams.Find(bare).Oriented(orientation));
                continue;
            }
            const int spans = SpanCount(edge, forward);
            if (spans <= kMostSpansPerEdge && !PolylineOnFace(edge, forward)) {
                builder.Add(wire, edge);
                continue;
            }
            double first, last;
            const Handle(Geom2d_Curve) curve = IntegratedCurve(edge, forward, first, last);
            const int pieces = (spans + kMostSpansPerEdge - 1) / kMostSpansPerEdge;
            for (int i = 0; i < pieces; ++i) {
                TopoDS_Edge piece;
                builder.MakeEdge(piece);
                builder.UpdateEdge(piece, curve, surface, location, tolerance);
                builder.Range(piece, surface, location, first + (last - first) * i / pieces,
                              first + (last - first) * (i + 1) / pieces);
                builder.Add(wire, piece.Oriented(orientation));
            }
        }
        builder.Add(rebuilt, wire);
    }
    return TopoDS::Face(rebuilt.Oriented(face.Orientation()));
}

// Faces of planes, elementary surfaces, surfaces of revolution, linear extrusions and B-spline and
// Bezier surfaces take their share along their boundaries, once: Open CASCADE's adaptive
// integration settles parts in a million off on B-spline faces of high degree and where a patch's
// normal vanishes at a corner. For the others, and where the boundary rule does not hold, the
// adaptive integration is exact where the fixed Gauss rule falls short (faces bounded by dense 2D
// curves), but on some faces (swept B-splines, surfaces evaluated through an adaptor) it reports
// convergence at a wrong value, a different one for each bound asked. It finds the spans of
// B-spline surfaces, not those of a B-spline curve that a surface sweeps, and steps across them as
// if the surface were smooth there: such a face's B-spline form shows them. Where that does not
// settle it either, the fixed rule holds. A face of an elementary or B-spline surface is integrated
// once. Face by face, so that the faces integrated well keep their own surfaces. Each face is
// integrated with its heavy edges in pieces, its B-spline form made from the face itself, whose
// edges still have their space curves.
double FaceShare(const Measure& measure, const TopoDS_Face& face, const gp_Pnt& about) {
    if (const std::optional<double> value = BoundaryShare(measure, face, about)) return *value;
    const auto light = [](const TopoDS_Face& f) {
        const TopoDS_Face lighter = IntegrationFace(f);
        return lighter.IsNull() ? f : lighter;
    };
    const TopoDS_Face lighter = light(face);
    if (SettlesAtOneBound(face)) return measure.share(lighter, about, kAccuracy);
    if (const std::optional<double> value = Agreed(measure, lighter, about)) return *value;
    const TopoDS_Face spline = SplineFace(face);
    if (!spline.IsNull())
        if (const std::optional<double> value = Agreed(measure, light(spline), about)) return *value;
    return measure.share(lighter, about, 0.0);
}

// The mean of the shape's vertices. Volumes are taken about it, as Open CASCADE takes them for a
// whole shape: faces that meet only to their tolerance leave slivers, whose volume grows with the
// distance of the point they are taken about.
gp_Pnt MeanVertex(const TopoDS_Shape& shape) {
    gp_XYZ sum(0, 0, 0);
    int count = 0;
    for (TopExp_Explorer vertices(shape, TopAbs_VERTEX); vertices.More(); vertices.Next(), ++count)
        sum += BRep_Tool::Pnt(TopoDS::Vertex(vertices.Current())).XYZ();
    return gp_Pnt(count ? sum / count : sum);
}

// The sum of the shares of the faces, taken as Open CASCADE takes them for the whole shape: the
// faces of its closed shells only for a volume.
double Integrate(const TopoDS_Shape& shape, const Measure& measure) {
    const gp_Pnt about = MeanVertex(shape);
    double sum = 0.0;
    const auto addFaces = [&](const TopoDS_Shape& part) {
        for (TopExp_Explorer faces(part, TopAbs_FACE); faces.More(); faces.Next()) {
            const TopoDS_Face& face = TopoDS::Face(faces.Current());
            if (face.Orientation() == TopAbs_FORWARD || face.Orientation() == TopAbs_REVERSED)
                sum += FaceShare(measure, face, about);
        }
    };
    if (!measure.closedShellsOnly) {
        addFaces(shape);
        return sum;
    }
    for (TopExp_Explorer shells(shape, TopAbs_SHELL); shells.More(); shells.Next())
        if (BRep_Tool::IsClosed(shells.Current())) addFaces(shells.Current());
    return sum;
}

const Measure kVolume{FaceIntegral<BRepGProp_Vinert>, VolumeSize, LocalVolume, true, true, true};
const Measure kArea{FaceIntegral<BRepGProp_Sinert>, NoSize, LocalArea, false, false, false};

} // namespace

void ShapeMass(const TopoDS_Shape& shape, double& volume, double* area) {
    volume = Integrate(shape, kVolume);
    if (area) *area = Integrate(shape, kArea);
}

double FaceMass(const TopoDS_Face& face, const gp_Pnt& about, bool volume) {
    return FaceShare(volume ? kVolume : kArea, face, about);
}

} // namespace OcctBridge
