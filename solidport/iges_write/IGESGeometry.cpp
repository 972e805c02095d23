// Kernel surfaces and curves as IGES entities: surfaces of revolution (120), tabulated cylinders
// (122) and rational B-spline surfaces (128); lines (110), arcs placed by a matrix (100 + 124) and
// rational B-spline curves (126), plane curves by their 2D curve.

#include "solidport/iges_write/IGESWriter.h"

#include "hostapi/kernel/CurveOnSurface.h"
#include "hostapi/kernel/CurveSampling.h"
#include "hostapi/kernel/ExchangeGeometry.h"
#include "hostapi/kernel/FaceParameterCurves.h"
#include "hostapi/kernel/MbArc.h"
#include "hostapi/kernel/MbElementarySurface.h"
#include "hostapi/kernel/MbEllipse3D.h"
#include "hostapi/kernel/MbLine.h"
#include "hostapi/kernel/MbLine3D.h"
#include "hostapi/kernel/MbPlaneCurve.h"
#include "hostapi/kernel/MbSurfaceIntersectionCurve.h"
#include "hostapi/kernel/MbSweptSurface.h"
#include "hostapi/kernel/MbTrimmedCurve3D.h"
#include "hostapi/kernel/NearPoint.h"
#include "hostapi/kernel/NurbsForms.h"
#include "solidport/iges_write/BasicIGES.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

namespace {

int WriteAxis(IGESData& data, const MbCartPoint3D& origin, const MbVector3D& direction) {
    const MbCartPoint3D end = origin + direction;
    LineSegIGES axis(origin.x, origin.y, origin.z, end.x, end.y, end.z);
    return data.WriteEntity(&IGESData::WriteLineSeg, &axis);
}

// u' = u a + v b + c and v' = u d + v e + f.
MbMatrix ParameterMap(double a, double b, double c, double d, double e, double f) {
    MbMatrix m;
    m.SetEl(0, 0, a);
    m.SetEl(1, 0, b);
    m.SetEl(2, 0, c);
    m.SetEl(0, 1, d);
    m.SetEl(1, 1, e);
    m.SetEl(2, 1, f);
    return m;
}

// The circle of the same parameter that an ellipse of equal radii stands for (some files give
// circles so); none for any other curve.
std::optional<MbCircle3D> CircleOf(const MbCurve3D& curve) {
    if (curve.IsA() != st_Ellipse3D) return std::nullopt;
    const auto& ellipse = static_cast<const MbEllipse3D&>(curve);
    if (!(std::fabs(ellipse.GetMajorRadius() - ellipse.GetMinorRadius()) <= 1e-12 * ellipse.GetMajorRadius()))
        return std::nullopt;
    return MbCircle3D(ellipse.GetPlacement(), ellipse.GetMajorRadius());
}

// The arc of a basis circle from t1 to t2 as a trimmed curve runs it.
MbArc3D* TrimmedArc(const MbTrimmedCurve3D& curve, const MbCircle3D& circle) {
    if (curve.GetSense() > 0) return new MbArc3D(circle, curve.GetTrimParam1(), curve.GetTrimParam2());
    auto* arc = new MbArc3D(circle, curve.GetTrimParam2(), curve.GetTrimParam1());
    arc->Inverse();
    return arc;
}

// How far a 2D curve fitted again may stray from its written space curve (millimetres).
constexpr double kImageGap = 1.0e-6;
// How near the feet of the written curve a 2D curve fitted at its pace keeps: well within the gap.
constexpr double kPaceGap = 0.5 * kImageGap;

// How far a plane's patch reaches beyond its face, relative to the face's extent.
constexpr double kPlaneMargin = 0.01;

// How far a face's boundary may reach past the range of its surface, in millimetres: files give
// edges a few hundredths off their faces' surfaces, and their projections land that far outside.
constexpr double kRangeTolerance = 0.05;

// The range of a direction of a spline without a span at either end so thin that the cleaning of
// values near zero, once the spline runs over [0, 1], would stack its knots past the degree (a
// piece that starts a hair from a knot, a sliver between two knots), where that span is no
// larger than the file's resolution: gap(from, to) gives how far the spline's points between two parameters
// stray from those at the second. False where nothing is left out.
bool WithoutSliverEnds(const SArray<double>& knots, double& low, double& high,
                       const std::function<double(double, double)>& gap) {
    const double sliver = Math::LengthEps * (high - low);
    bool cut = false;
    for (std::uint32_t i = 0; i < knots.count; ++i)
        if (knots[i] > low) {
            if (knots[i] - low < sliver && knots[i] < high && gap(low, knots[i]) < Math::LengthEps)
                low = knots[i], cut = true;
            break;
        }
    for (std::uint32_t i = knots.count; i-- > 0;)
        if (knots[i] < high) {
            if (high - knots[i] < sliver && knots[i] > low && gap(high, knots[i]) < Math::LengthEps)
                high = knots[i], cut = true;
            break;
        }
    return cut;
}

// How far the points of a spline surface between two values of one parameter stray from those at
// the second, sampled across the other parameter.
double SurfaceGap(const MbSplineSurface& spline, bool u, double from, double to) {
    constexpr int samples = 8;
    double most = 0.0;
    for (int i = 0; i <= samples; ++i) {
        const double across = u ? spline.GetVMin() + (spline.GetVMax() - spline.GetVMin()) * i / samples
                                : spline.GetUMin() + (spline.GetUMax() - spline.GetUMin()) * i / samples;
        MbCartPoint3D end;
        u ? spline.PointOn(to, across, end) : spline.PointOn(across, to, end);
        for (const double t : {from, 0.5 * (from + to)}) {
            MbCartPoint3D p;
            u ? spline.PointOn(t, across, p) : spline.PointOn(across, t, p);
            most = std::max(most, p.DistanceToPoint(end));
        }
    }
    return most;
}

// Brings the box [u] x [v] into the surface's range in the directions that do not wrap, and gives
// how far it reached past, as a length on the surface (the overshoot of a parameter times the
// surface's speed along that side).
double ClampToRange(const MbSurface& surface, double u[2], double v[2]) {
    const double range[2][2] = {{surface.GetUMin(), surface.GetUMax()},
                                {surface.GetVMin(), surface.GetVMax()}};
    const bool wraps[2] = {surface.IsUClosed(), surface.IsVClosed()};
    double* box[2] = {u, v};
    double past = 0.0;
    constexpr int samples = 16;
    for (int d = 0; d < 2; ++d) {
        if (wraps[d]) continue;
        for (int end = 0; end < 2; ++end) {
            const double over = end ? box[d][1] - range[d][1] : range[d][0] - box[d][0];
            if (!(over > 0.0)) continue;
            box[d][end] = range[d][end];
            const int across = 1 - d;
            for (int k = 0; k <= samples; ++k) {
                const double t = range[across][0] + (range[across][1] - range[across][0]) * k / samples;
                MbVector3D speed;
                if (d == 0)
                    surface.DeriveU(range[0][end], t, speed);
                else
                    surface.DeriveV(t, range[1][end], speed);
                past = std::max(past, over * speed.Length());
            }
        }
    }
    return past;
}

// The unit arc from angle 0 over span, run by its angle: pieces of degree 11 that take the arc's
// point and first five derivatives at both ends (so they join smoothly), each over at most a
// quarter turn, where they keep within h^12 / (4^6 12!) = 1.2e-10 of the arc. A cubic fit to 1e-8
// took 64 times the pieces and 6 times the poles.
bool UnitArcByAngle(double span, MbNurbs& result) {
    constexpr int matched = 5, degree = 2 * matched + 1;
    if (!(span > 0 && span <= 2 * Math::PI2)) return false;
    const int pieces = std::max(1, int(std::ceil(span / (Math::PI / 2) - 1e-9)));
    const double h = span / pieces;
    std::vector<MbCartPoint> points(std::size_t(pieces * degree + 1));
    std::vector<double> knots(points.size() + degree + 1, 0.0);
    // The j-th derivative of the piece at an end: h^j (cos, sin)(s + j pi/2), times (n - j)! / n!
    // as a difference of its control points.
    auto difference = [h](double s, int j) {
        double scale = 1.0;
        for (int i = 0; i < j; ++i) scale *= h / (degree - i);
        return MbCartPoint(scale * std::cos(s + j * Math::PI / 2), scale * std::sin(s + j * Math::PI / 2));
    };
    for (int k = 0; k < pieces; ++k) {
        MbCartPoint* b = points.data() + k * degree;
        const double s0 = k * h, s1 = (k + 1) * h;
        for (int j = 0; j <= matched; ++j) {
            // Forward differences at the start: b_j = D_j - sum (-1)^(j-i) C(j,i) b_i, i < j.
            MbCartPoint start = difference(s0, j), end = difference(s1, j);
            double c = 1.0; // C(j, i)
            for (int i = 0; i < j; ++i) {
                const double sign = (j - i) % 2 ? -1.0 : 1.0;
                start = MbCartPoint(start.x - sign * c * b[i].x, start.y - sign * c * b[i].y);
                // Backward differences at the end: sum (-1)^i C(j,i) b_(n-i), i <= j.
                const double back = i % 2 ? -1.0 : 1.0;
                end = MbCartPoint(end.x - back * c * b[degree - i].x, end.y - back * c * b[degree - i].y);
                c = c * (j - i) / (i + 1);
            }
            b[j] = start;
            const double sign = j % 2 ? -1.0 : 1.0;
            b[degree - j] = MbCartPoint(sign * end.x, sign * end.y);
        }
        for (int i = 1; i <= degree; ++i) knots[std::size_t(k * degree + i)] = s0;
    }
    for (std::size_t i = points.size(); i < knots.size(); ++i) knots[i] = span;
    const std::vector<double> weights(points.size(), 1.0);
    NurbsCurveData<MbCartPoint> data;
    if (!data.Init(degree + 1, false, points.data(), weights.data(), int(points.size()), knots.data(),
                   int(knots.size())))
        return false;
    result.SetData() = data;
    return true;
}

// The kind of an edge's curve as it is written: a trimmed curve's basis, an intersection curve's
// space curve.
MbeSpaceType WrittenKind(const MbCurve3D& curve) {
    if (curve.IsA() == st_SurfaceIntersectionCurve) {
        const MbCurve3D* space = static_cast<const MbSurfaceIntersectionCurve&>(curve).GetSpaceCurve();
        return space ? WrittenKind(*space) : st_Undefined;
    }
    return curve.IsA() == st_TrimmedCurve3D ? curve.GetBasisCurve().IsA() : curve.IsA();
}

// The image of a line or a circle on an elementary surface where it is straight in the surface's
// parameters (a generator or a parallel of a cone, cylinder, sphere or torus): a line with the
// curve's own parameter, found near the guide (the file's 2D curve, which may be a fit) and
// checked along the whole curve. Null where the image is not straight. A fit of 1e-5 on a small
// part misses its neighbours' exact curves by as much, and the volume with them.
MbCurve* StraightImage(const MbSurface& surface, const MbCurve3D& curve, const MbCurve& guide) {
    const MbeSpaceType kind = WrittenKind(curve), type = surface.IsA();
    const bool straight = kind == st_LineSegment3D || kind == st_Line3D || kind == st_Circle3D ||
                          kind == st_Arc3D || kind == st_Ellipse3D;
    if (!straight || type < st_ConeSurface || type > st_TorusSurface) return nullptr;
    const double t1 = curve.GetTMin(), t2 = curve.GetTMax();
    if (!(t2 > t1)) return nullptr;
    // Two inner points fix the line: an end may lie on a pole, where the parameters are free.
    const double at[2] = {t1 + 0.25 * (t2 - t1), t1 + 0.75 * (t2 - t1)};
    MbCartPoint uv[2];
    double scale = 1.0;
    for (int k = 0; k < 2; ++k) {
        MbCartPoint3D p;
        curve.PointOn(at[k], p);
        MbCartPoint near;
        guide.PointOn(at[k], near);
        uv[k] = near;
        double distance = 0;
        if (!NearestPointFrom(surface, p, uv[k].x, uv[k].y, true, distance)) return nullptr;
        // The search brings a closed direction into the range; a seam's side is the guide's.
        uv[k] = uv[k] + PeriodsToward(surface, uv[k], near);
        scale += std::fabs(p.x) + std::fabs(p.y) + std::fabs(p.z);
    }
    const MbVector direction = (uv[1] - uv[0]) * (1.0 / (at[1] - at[0]));
    const MbCartPoint origin = uv[0] - direction * at[0];
    const double tolerance = 1.0e-9 + 1.0e-13 * scale;
    constexpr int checks = 8;
    for (int k = 0; k <= checks; ++k) {
        const double t = t1 + (t2 - t1) * k / checks;
        const MbCartPoint q = origin + direction * t;
        MbCartPoint3D on, p;
        surface.PointOn(q.x, q.y, on);
        curve.PointOn(t, p);
        if (!(on.DistanceToPoint(p) <= tolerance)) return nullptr;
    }
    return new MbLine(origin, direction);
}

} // namespace

int IGESWriter::ExportRevolution(const MbCartPoint3D& origin, const MbVector3D& axis, MbCurve3D* generatrix,
                                 CurveRange& range, bool withTypes) {
    MbRef<MbCurve3D> held(generatrix);
    const int axisLine = WriteAxis(data_, origin, axis);
    const int curve = generatrix ? ExportCurve(*generatrix, true, &range) : 0;
    if (curve <= 0) return 0;
    auto* revolution = new SurfaceOfRevolutionIGES();
    revolution->axis = axisLine;
    revolution->generatrix = curve;
    revolution->endAngle = Math::PI2;
    if (withTypes) {
        revolution->sourceSurfaceType = surfaceType_;
        revolution->basisSurfaceType = basisType_;
    }
    return data_.WriteUnique(&IGESData::WriteSurfaceOfRevolution, revolution);
}

IGESWriter::SurfaceResult IGESWriter::ExportSurface(const MbFace& face) {
    SurfaceResult result;
    const MbSurface& surface = face.GetSurface();
    result.kernel = &surface;
    const MbSurface& basis = surface.GetBasisSurface();
    surfaceType_ = surface.IsA();
    basisType_ = &basis != &surface ? basis.IsA() : 0;
    double u[2], v[2];
    NormalizeParamRegSrf(face, u, v);
    CurveRange range;
    switch (basis.IsA()) {
    case st_ConeSurface:
    case st_CylinderSurface:
    case st_SphereSurface:
    case st_TorusSurface: {
        // About the placement's axis; u is the angle, the generatrix the line or arc along v.
        const MbPlacement3D& place = static_cast<const MbElementarySurface&>(basis).GetPlacement();
        MbVector3D z = place.GetAxisZ();
        z.Normalize();
        if (place.IsLeft()) z = -z;
        result.number =
            ExportRevolution(place.GetOrigin(), z, IsolineV(basis, u[0], v[0], v[1]), range, false);
        if (result.number <= 0) return result;
        const double k = (range.t1 - range.t0) / (v[1] - v[0]);
        result.parameters = ParameterMap(0, k, range.t0 - v[0] * k, 1, 0, -u[0]);
        result.sameNormal = false;
        result.pcurves = true;
        return result;
    }
    case st_ExtrusionSurface: {
        // The directrix along u, moved along the extrusion over the part of v the face uses.
        const auto& extrusion = static_cast<const MbExtrusionSurface&>(basis);
        MbRef<MbCurve3D> directrix(IsolineU(basis, v[0], u[0], u[1]));
        const int curve = directrix ? ExportCurve(*directrix, true) : 0;
        if (curve <= 0) return result;
        MbCartPoint3D start;
        directrix->GetLimitPoint(1, start);
        const MbCartPoint3D end = start + extrusion.GetDirection() * (v[1] - v[0]);
        auto* tabulated = new TabCylinderIGES();
        tabulated->directrix = curve;
        tabulated->lx = end.x, tabulated->ly = end.y, tabulated->lz = end.z;
        tabulated->sourceSurfaceType = surfaceType_;
        tabulated->basisSurfaceType = basisType_;
        result.number = data_.WriteUnique(&IGESData::WriteTabCylinder, tabulated);
        // A tabulated cylinder runs u over [0, 1] along its whole directrix, whatever the
        // directrix's own parameters (an arc's angle), as readers take it.
        result.parameters = ParameterMap(1 / (u[1] - u[0]), 0, -u[0] / (u[1] - u[0]), 0, 1 / (v[1] - v[0]),
                                         -v[0] / (v[1] - v[0]));
        result.pcurves = true;
        return result;
    }
    case st_RevolutionSurface: {
        // A whole closed revolution goes the spline way.
        const bool whole = basis.IsUClosed() && basis.IsVClosed() &&
                           (basis.GetUMax() - basis.GetUMin()) - (u[1] - u[0]) < Math3D::paramRegion &&
                           (basis.GetVMax() - basis.GetVMin()) - (v[1] - v[0]) < Math3D::paramRegion;
        if (whole) break;
        const auto& revolved = static_cast<const MbRevolutionSurface&>(basis);
        result.number = ExportRevolution(revolved.GetAxis().GetOrigin(), revolved.GetAxis().GetAxisZ(),
                                         IsolineU(basis, v[0], u[0], u[1]), range, true);
        if (result.number <= 0) return result;
        const double k = (range.t1 - range.t0) / (u[1] - u[0]);
        result.parameters = ParameterMap(k, 0, range.t0 - u[0] * k, 0, 1, -v[0]);
        result.pcurves = true;
        return result;
    }
    default:
        break;
    }
    if (basis.IsA() == st_Plane) {
        // A patch that only just holds the face has its boundary tangent to the patch's sides
        // (a disc's circle), where readers that project the boundary themselves clip it.
        const double margin = kPlaneMargin * std::max(u[1] - u[0], v[1] - v[0]);
        u[0] -= margin, u[1] += margin, v[0] -= margin, v[1] += margin;
    }
    MbRef<MbSplineSurface> spline(NurbsSurfaceOf(basis, u[0], u[1], v[0], v[1], true));
    if (!spline) {
        // A face may reach a little past the range of a surface whose form cannot be widened (a
        // spline ends at its knots): its boundary is then written on the form over the range,
        // which readers carry on past its end. A face that reaches further asks for surface
        // that is not there.
        double uIn[2] = {u[0], u[1]}, vIn[2] = {v[0], v[1]};
        const double past = ClampToRange(basis, uIn, vIn);
        if (past > 0.0) spline = NurbsSurfaceOf(basis, uIn[0], uIn[1], vIn[0], vIn[1], true);
        if (spline && past > kRangeTolerance) return result;
        if (spline) std::copy(uIn, uIn + 2, u), std::copy(vIn, vIn + 2, v);
    }
    // Surfaces without an exact form are fitted.
    if (!spline) spline = NurbsSurfaceOf(basis, u[0], u[1], v[0], v[1]);
    if (!spline) return result;
    spline->UnClampedV(false);
    spline->UnClampedU(false);
    SArray<double> uKnots, vKnots;
    spline->GetUKnots(uKnots);
    spline->GetVKnots(vKnots);
    double uRange[2] = {spline->GetUMin(), spline->GetUMax()},
           vRange[2] = {spline->GetVMin(), spline->GetVMax()};
    const bool uCut = WithoutSliverEnds(uKnots, uRange[0], uRange[1], [&](double from, double to) {
        return SurfaceGap(*spline, true, from, to);
    });
    if (WithoutSliverEnds(vKnots, vRange[0], vRange[1],
                          [&](double from, double to) { return SurfaceGap(*spline, false, from, to); }) ||
        uCut)
        if (MbSplineSurface* piece = spline->Piece(uRange[0], uRange[1], vRange[0], vRange[1]))
            spline = piece;
    result.parameters = spline->SetLimitParam(0, 1, 0, 1);
    result.spline = spline;
    auto* entity = new RationalBSplineSurfaceIGES(*spline);
    entity->sourceSurfaceType = surfaceType_;
    entity->basisSurfaceType = basisType_;
    result.number = data_.WriteUnique(&IGESData::WriteRationalBSplineSurface, entity);
    result.pcurves = true;
    return result;
}

int IGESWriter::ExportCurve(const MbCurve3D& curve, bool sense, CurveRange* range) {
    auto setRange = [range](double t0, double t1, bool angular = false) {
        if (range) *range = CurveRange{t0, t1, angular, nullptr, false};
    };
    switch (curve.IsA()) {
    case st_LineSegment3D: {
        MbCartPoint3D a, b;
        curve.GetLimitPoint(sense ? 1 : 2, a);
        curve.GetLimitPoint(sense ? 2 : 1, b);
        LineSegIGES line(a.x, a.y, a.z, b.x, b.y, b.z);
        setRange(0, 1);
        return data_.WriteEntity(&IGESData::WriteLineSeg, &line);
    }
    case st_Circle3D:
    case st_Arc3D: {
        // A right-handed matrix puts the arc counter-clockwise in its plane from (R, 0).
        const auto& circle = static_cast<const MbCircle3D&>(curve);
        const MbPlacement3D& place = circle.GetPlacement();
        const bool full = curve.IsA() == st_Circle3D;
        const double radius = circle.GetRadius();
        const double angle = full ? Math::PI2 : static_cast<const MbArc3D&>(curve).GetAngle();
        const double flip = sense ? 1.0 : -1.0;
        MbMatrix3D m;
        MbVector3D x = place.GetAxisX(), y = place.GetAxisY() * flip, z = x | y;
        for (MbVector3D* axis : {&x, &y, &z}) axis->Normalize();
        m.SetRow(0, x);
        m.SetRow(1, y);
        m.SetRow(2, z);
        m.SetRow(3, MbVector3D(place.GetOrigin().x, place.GetOrigin().y, place.GetOrigin().z));
        Matrix3DIGES matrix(m);
        ArcOrCircleIGES arc;
        arc.matrix = data_.WriteEntity(&IGESData::WriteMatrix, &matrix);
        arc.x2 = radius;
        arc.x3 = full ? radius : radius * std::cos(angle);
        arc.y3 = full ? 0.0 : radius * std::sin(angle);
        if (!sense && !full) {
            // Against the arc: from its end back to (R, 0), in the mirrored frame.
            arc.x2 = radius * std::cos(angle);
            arc.y2 = -radius * std::sin(angle);
            arc.x3 = radius;
            arc.y3 = -0.0;
        }
        setRange(0, angle, true);
        return data_.WriteEntity(&IGESData::WriteArcOrCircle, &arc);
    }
    case st_TrimmedCurve3D: {
        const auto& trimmed = static_cast<const MbTrimmedCurve3D&>(curve);
        switch (trimmed.GetBasisCurve().IsA()) {
        case st_Line3D:
        case st_LineSegment3D: {
            MbCartPoint3D a, b;
            curve.GetLimitPoint(1, a);
            curve.GetLimitPoint(2, b);
            return ExportCurve(MbLineSegment3D(a, b), sense, range);
        }
        case st_Circle3D:
        case st_Arc3D: {
            MbRef<MbCurve3D> arc(
                TrimmedArc(trimmed, static_cast<const MbCircle3D&>(trimmed.GetBasisCurve())));
            return ExportCurve(*arc, sense, range);
        }
        case st_Ellipse3D: {
            const std::optional<MbCircle3D> circle = CircleOf(trimmed.GetBasisCurve());
            if (!circle) break;
            MbRef<MbCurve3D> arc(TrimmedArc(trimmed, *circle));
            return ExportCurve(*arc, sense, range);
        }
        default:
            break;
        }
        break;
    }
    case st_Ellipse3D: {
        const std::optional<MbCircle3D> circle = CircleOf(curve);
        if (!circle) break;
        return ExportCurve(*circle, sense, range);
    }
    case st_ReparamCurve3D: {
        // A straight or circular basis taken whole is written by its own rule.
        const auto& reparam = static_cast<const MbReparamCurve3D&>(curve);
        const MbCurve3D& basis = reparam.GetBasisCurve();
        const bool whole =
            std::fabs(reparam.GetBasisT(curve.GetTMin()) - basis.GetTMin()) < Math3D::paramEpsilon &&
            std::fabs(reparam.GetBasisT(curve.GetTMax()) - basis.GetTMax()) < Math3D::paramEpsilon;
        const MbeSpaceType type = basis.IsA();
        if (whole && (type == st_LineSegment3D || type == st_Circle3D || type == st_Arc3D))
            return ExportCurve(basis, sense, range);
        break;
    }
    case st_PlaneCurve: {
        // 2D segments, circles and arcs as their kinds of space, and so offsets that are such
        // curves: readers measure an extrusion of a rational arc short (0.8% of its area).
        // Other 2D kinds as splines.
        const auto& flat = static_cast<const MbPlaneCurve&>(curve);
        const MbePlaneType kind = flat.GetCurve().IsA();
        const bool conic = kind == pt_LineSegment || kind == pt_Arc || kind == pt_OffsetCurve ||
                           kind == pt_TrimmedOffsetCurve;
        const MbRef<MbCurve3D> same(conic ? flat.SpaceCurve() : nullptr);
        if (!same) break;
        if (same->IsA() == st_LineSegment3D || (flat.IsClosed() && flat.GetTMin() == 0.0))
            return ExportCurve(*same, sense, range);
        const MbRef<MbCurve3D> arc(
            new MbArc3D(static_cast<const MbCircle3D&>(*same), flat.GetTMin(), flat.GetTMax()));
        return ExportCurve(*arc, sense, range);
    }
    case st_SurfaceIntersectionCurve: {
        auto& intersection =
            const_cast<MbSurfaceIntersectionCurve&>(static_cast<const MbSurfaceIntersectionCurve&>(curve));
        const MbCurve3D* space = intersection.CreateSpaceCrv();
        return space ? ExportCurve(*space, sense, range) : 0;
    }
    default:
        break;
    }
    MbRef<MbNurbs3D> nurbs(NurbsCurveOf(curve));
    if (!nurbs) return 0;
    nurbs->UnClamped(false);
    SArray<double> knots;
    for (int i = 0; i < nurbs->GetKnotsCount(); ++i) knots.Add(nurbs->GetKnot(i));
    double low = nurbs->GetTMin(), high = nurbs->GetTMax();
    const auto gap = [&](double from, double to) {
        MbCartPoint3D p, q, end;
        nurbs->PointOn(from, p);
        nurbs->PointOn(0.5 * (from + to), q);
        nurbs->PointOn(to, end);
        return std::max(p.DistanceToPoint(end), q.DistanceToPoint(end));
    };
    if (WithoutSliverEnds(knots, low, high, gap))
        if (MbNurbs3D* piece = NurbsCurveOf(*nurbs, low, high)) nurbs = piece;
    if (!sense) nurbs->Inverse();
    nurbs->SetLimitParam(0, 1);
    setRange(nurbs->GetTMin(), nurbs->GetTMax());
    if (range) {
        range->spline = nurbs;
        range->reversed = !sense;
    }
    RationalBSplineCurve3DIGES entity(*nurbs);
    const int number = data_.WriteEntity(&IGESData::WriteRationalBSplineCurve, &entity);
    return number > 0 ? number : 0;
}

MbRef<MbCurve> IGESWriter::ParameterCurveOf(const MbFace& face, const MbOrientedEdge& coedge, bool ownCurve,
                                            bool planeImage) {
    const MbCurve3D& curve = coedge.GetCurveEdge().GetCurve();
    const MbSurface& surface = face.GetSurface();
    MbRef<MbCurve> given;
    if (ownCurve && coedge.GetCurve2D())
        given = coedge.GetCurve2D();
    else if (curve.IsA() == st_SurfaceIntersectionCurve)
        given = const_cast<MbCurve*>(static_cast<const MbSurfaceIntersectionCurve&>(curve).ChooseCurvePlus(
            surface, face.IsSameSense(), coedge.IsAlongCurve()));
    if (given) {
        if (coedge.GetCurveEdge().IsPole()) return given;
        MbRef<MbCurve> exact(StraightImage(surface, curve, *given));
        return exact ? exact : given;
    }
    // On a plane the image of a segment or a conic is exact and runs as the written curve does
    // (other kinds' forms need not); left to readers, a circle's is fitted to their own tolerance.
    const MbeSpaceType kind = WrittenKind(curve);
    const bool simple = kind == st_LineSegment3D || kind == st_Line3D || kind == st_Circle3D ||
                        kind == st_Ellipse3D || kind == st_Arc3D;
    if (planeImage && simple && surface.IsA() == st_Plane)
        return GetPlanarImage(curve, static_cast<const MbPlane&>(surface).GetPlacement());
    return nullptr;
}

MbRef<MbCurve> IGESWriter::ProjectedCurveOf(const MbFace& face, const MbOrientedEdge& coedge) {
    if (coedge.GetCurveEdge().IsPole()) return nullptr;
    const MbSurface& surface = face.GetSurface();
    const MbCurve3D& curve = coedge.GetCurveEdge().GetCurve();
    MbRef<MbCurve> projected(ProjectCurveOnSurface(surface, curve));
    if (!projected) return nullptr;
    MbRef<MbCurve> exact(StraightImage(surface, curve, *projected));
    return exact ? exact : projected;
}

bool IGESWriter::FitArc(const MbArc& arc, double t1, double t2, MbNurbs& result) {
    if (!UnitArcByAngle(t2 - t1, result)) return false;
    // P(t1 + s) = centre + cos(s) A' + sin(s) B', with A' and B' the arc's axes turned by t1.
    const double c = std::cos(t1), s = std::sin(t1);
    const MbVector a = arc.GetAxisA() * c + arc.GetAxisB() * s, b = arc.GetAxisB() * c - arc.GetAxisA() * s;
    const MbCartPoint& centre = arc.GetCentre();
    result.Transform(ParameterMap(a.x, b.x, centre.x, a.y, b.y, centre.y));
    return result.SetLimitParam(t1, t2);
}

MbNurbs* IGESWriter::PacedCurveOf(const MbNurbs& curve, const SurfaceResult& surface, const CurveRange& along,
                                  bool against) {
    const double s0 = along.t0, s1 = along.t1;
    MbMatrix back;
    if (!(s1 > s0) || !surface.parameters.Div(back)) return nullptr;
    const auto foot = [&](double s) {
        MbCartPoint uv;
        curve.PointOn(against ? s0 + s1 - s : s, uv);
        return uv;
    };
    // The written spline's own points, else the kernel's, whose parameters the written surface's
    // map onto affinely (an angle and a generatrix's parameter).
    const auto point = [&](const MbCartPoint& uv) {
        MbCartPoint3D p;
        if (surface.spline) {
            surface.spline->PointOn(uv.x, uv.y, p);
        } else {
            const MbCartPoint at = back.TransformPoint(uv);
            surface.kernel->PointOn(at.x, at.y, p);
        }
        return p;
    };
    const std::vector<double> corners =
        surface.spline ? KnotCrossings(*surface.spline, foot, s0, s1) : std::vector<double>();
    MbNurbs* paced = PacedImageOf(foot, point, along.spline.get(), s0, s1, corners, kPaceGap);
    if (paced && against) paced->Inverse();
    return paced;
}

int IGESWriter::WriteParameterNurbs(const MbCurve& curve, double t1, double t2, const MbMatrix& parameters,
                                    bool reverse, const CurveRange* along, const SurfaceResult* on) {
    MbRef<MbNurbs> form(new MbNurbs());
    // Along an arc the 2D curve must run by the angle as the arc does: a reader pairs the two by
    // their parameters, and a rational conic form runs off the angle between its pieces.
    const bool fitted = along && along->angular && curve.IsA() == pt_Arc;
    if (fitted) {
        if (!FitArc(static_cast<const MbArc&>(curve), t1, t2, *form)) return 0;
    } else if (!NurbsCurveOf(curve, t1, t2, *form)) {
        return 0;
    }
    if (on && along && along->spline && form->SetLimitParam(along->t0, along->t1)) {
        // Compared with the written spline at its own parameters, the way it runs.
        if (along->reversed) form->Inverse();
        const auto point = [on](const MbCartPoint& uv) {
            MbCartPoint3D p;
            on->kernel->PointOn(uv.x, uv.y, p);
            return p;
        };
        if (MbNurbs* smaller = RefittedImage(*form, *along->spline, point, kImageGap)) form = smaller;
        if (along->reversed) form->Inverse();
    }
    MbNurbs& nurbs = *form;
    nurbs.UnClamped(false);
    if (reverse) nurbs.Inverse();
    nurbs.Transform(parameters);
    nurbs.SetLimitParam(along ? along->t0 : 0.0, along ? along->t1 : 1.0);
    // Readers integrate across a face span by span of its 2D curves: the lighter one goes out. An
    // arc's image on a plane stays exact.
    if (on && along && !fitted && nurbs.GetPointsCount() > 2)
        if (MbRef<MbNurbs> paced = PacedCurveOf(nurbs, *on, *along, reverse != along->reversed);
            paced && paced->GetPointsCount() < nurbs.GetPointsCount())
            form = paced;
    RationalBSplineCurve3DIGES entity(*form);
    const int number = data_.WriteEntity(&IGESData::WriteRationalBSplineCurve, &entity);
    return number > 0 ? number : 0;
}
