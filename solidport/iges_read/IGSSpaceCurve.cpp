#include "solidport/iges_read/IGSSpaceCurve.h"

#include "hostapi/kernel/CurveOnSurface.h"
#include "hostapi/kernel/MbEllipse3D.h"
#include "hostapi/kernel/MbLine3D.h"
#include "hostapi/kernel/MbNurbs3D.h"
#include "hostapi/kernel/MbOffsetCurve.h"
#include "hostapi/kernel/MbPlaneCurve.h"
#include "hostapi/kernel/MbTrimmedCurve3D.h"
#include "solidport/frame/GConverter.h"
#include "solidport/iges_read/IGESRecords.h"

#include <algorithm>
#include <cmath>

IGSSpaceCurve::~IGSSpaceCurve() {
    ReleaseItem(curve);
}

void IGSSpaceCurve::Keep(MbCurve3D* built) {
    curve = AddRefItem(built);
    MbMatrix3D m;
    if (ReadEntityMatrix(entity, m)) curve->Transform(m);
}

void IGSIfArcOrCircleIGES::CreateModel(GConverter& converter) {
    if (curve) return;
    auto* e = dynamic_cast<IfArcOrCircleIGES*>(entity);
    if (!e) return;
    MbPlacement3D placement;
    placement.SetOrigin(MbCartPoint3D(e->GetX1(), e->GetY1(), e->GetZT()));
    double u1x = e->GetX2() - e->GetX1(), u1y = e->GetY2() - e->GetY1();
    double u2x = e->GetX3() - e->GetX1(), u2y = e->GetY3() - e->GetY1();
    const double r1 = std::hypot(u1x, u1y), r2 = std::hypot(u2x, u2y);
    if (r1 < Math3D::lengthEpsilon || r2 < Math3D::lengthEpsilon) return;
    // Ends that the file's resolution does not tell apart close the circle: a writer gives a
    // whole turn that starts a hair before its end's angle so.
    const double apart = FileTolerance(converter);
    const bool full = std::fabs(u1x - u2x) < apart && std::fabs(u1y - u2y) < apart;
    u1x /= r1, u1y /= r1, u2x /= r2, u2y /= r2;
    MbRef<MbCurve3D> circle(new MbCircle3D(placement, (r1 + r2) * 0.5));
    MbMatrix3D m;
    if (ReadEntityMatrix(entity, m)) circle->Transform(m);
    auto angle = [](double x, double y) {
        const double t = std::acos(std::clamp(x, -1.0, 1.0));
        return y < 0.0 ? Math::PI2 - t : t;
    };
    if (full && std::fabs(u1y) <= Math3D::constParamEpsilon && u1x > 0.0) {
        curve = AddRefItem(circle.get());
        return;
    }
    // The arc runs counter-clockwise from start to end: an end angle below the start wraps
    // through 2 pi, equal angles give the whole circle (the kernel's trimming of a periodic basis).
    const double t1 = angle(u1x, u1y), t2 = full ? t1 : angle(u2x, u2y);
    curve = AddRefItem(static_cast<MbCurve3D*>(new MbTrimmedCurve3D(*circle, t1, t2, 1, true)));
}

void IGSIfLineSegIGES::CreateModel(GConverter&) {
    if (curve) return;
    auto* e = dynamic_cast<IfLineSegIGES*>(entity);
    if (!e) return;
    Keep(new MbLineSegment3D(MbCartPoint3D(e->GetX1(), e->GetY1(), e->GetZ1()),
                             MbCartPoint3D(e->GetX2(), e->GetY2(), e->GetZ2())));
}

namespace {

// How far apart, as a share of a curve's size, points that meet may lie as a file's six or so
// digits print them.
constexpr double kWrittenJoint = 1.0e-5;

} // namespace

void IGSIfSplineIGES::CreateModel(GConverter&) {
    if (curve) return;
    auto* e = dynamic_cast<IfSplineIGES*>(entity);
    if (!e) return;
    // Per coordinate the coefficients A, B, C, D of the cubic A + B s + C s^2 + D s^3 of each
    // segment, s running from 0 at the segment's break point.
    using List = double (IfSplineIGES::*)(std::int32_t);
    using Count = std::int32_t (IfSplineIGES::*)();
    static const List lists[3][4] = {
        {&IfSplineIGES::GetAX, &IfSplineIGES::GetBX, &IfSplineIGES::GetCX, &IfSplineIGES::GetDX},
        {&IfSplineIGES::GetAY, &IfSplineIGES::GetBY, &IfSplineIGES::GetCY, &IfSplineIGES::GetDY},
        {&IfSplineIGES::GetAZ, &IfSplineIGES::GetBZ, &IfSplineIGES::GetCZ, &IfSplineIGES::GetDZ}};
    static const Count counts[] = {
        &IfSplineIGES::GetAXCount, &IfSplineIGES::GetBXCount, &IfSplineIGES::GetCXCount,
        &IfSplineIGES::GetDXCount, &IfSplineIGES::GetAYCount, &IfSplineIGES::GetBYCount,
        &IfSplineIGES::GetCYCount, &IfSplineIGES::GetDYCount, &IfSplineIGES::GetAZCount,
        &IfSplineIGES::GetBZCount, &IfSplineIGES::GetCZCount, &IfSplineIGES::GetDZCount};
    const std::int32_t n = e->GetTCount() - 1;
    if (n < 1) return;
    for (const Count count : counts)
        if ((e->*count)() < n) return;
    // Each segment as a cubic Bezier piece over its own span of the parameter, which the curve
    // keeps: consecutive pieces share their joint, the knots stand three times at each break.
    SArray<MbCartPoint3D> points;
    SArray<double> weights, knots;
    double size = 0.0;
    for (std::int32_t i = 0; i < n; ++i) {
        const double h = e->GetT(i + 1) - e->GetT(i);
        if (!(h > 0.0)) return;
        double b[4][3];
        for (int c = 0; c < 3; ++c) {
            const double a0 = (e->*lists[c][0])(i), a1 = (e->*lists[c][1])(i)*h,
                         a2 = (e->*lists[c][2])(i)*h * h, a3 = (e->*lists[c][3])(i)*h * h * h;
            b[0][c] = a0, b[1][c] = a0 + a1 / 3.0, b[2][c] = a0 + (2.0 * a1 + a2) / 3.0,
            b[3][c] = a0 + a1 + a2 + a3;
        }
        if (i == 0) points.Add(MbCartPoint3D(b[0][0], b[0][1], b[0][2]));
        // The segments meet where the file's six or so digits put them; farther apart the curve breaks.
        MbCartPoint3D& joint = points[points.count - 1];
        const MbCartPoint3D start(b[0][0], b[0][1], b[0][2]);
        for (int k = 1; k < 4; ++k) {
            const MbCartPoint3D p(b[k][0], b[k][1], b[k][2]);
            size = std::max(size, p.DistanceToPoint(points[0]));
        }
        if (joint.DistanceToPoint(start) > kWrittenJoint * size + Math3D::lengthEpsilon) return;
        joint =
            MbCartPoint3D((joint.x + start.x) * 0.5, (joint.y + start.y) * 0.5, (joint.z + start.z) * 0.5);
        for (int k = 1; k < 4; ++k) points.Add(MbCartPoint3D(b[k][0], b[k][1], b[k][2]));
        for (int r = 0; r < (i == 0 ? 4 : 3); ++r) knots.Add(e->GetT(i));
    }
    for (int r = 0; r < 4; ++r) knots.Add(e->GetT(n));
    for (std::uint32_t i = 0; i < points.count; ++i) weights.Add(1.0);
    MbRef<MbNurbs3D> built(new MbNurbs3D());
    if (built->Init(4, false, points, weights, knots)) Keep(built.get());
}

void IGSIfRationalBSplineCurveIGES::CreateModel(GConverter&) {
    if (curve) return;
    auto* e = dynamic_cast<IfRationalBSplineCurveIGES*>(entity);
    if (!e) return;
    const std::int32_t k = e->GetK(), m = e->GetM();
    if (k < 1 || m < 0 || e->GetTCount() != k + m + 2 || e->GetWCount() != k + 1 || e->GetXCount() != k + 1 ||
        e->GetYCount() != k + 1 || e->GetZCount() != k + 1)
        return;
    SArray<MbCartPoint3D> points;
    SArray<double> weights, knots;
    for (std::int32_t i = 0; i <= k; ++i) {
        points.Add(MbCartPoint3D(e->GetX(i), e->GetY(i), e->GetZ(i)));
        weights.Add(e->GetW(i));
    }
    for (std::int32_t i = 0; i < e->GetTCount(); ++i) knots.Add(e->GetT(i));
    MbRef<MbNurbs3D> built(new MbNurbs3D());
    if (!built->Init(m + 1, false, points, weights, knots)) return;
    const bool declaredClosed = e->GetPROP2() != 0 || e->GetPROP4() != 0;
    built->UnClamped(declaredClosed);
    // A curve the file declares closed whose ends its digits leave apart (the knots of a periodic
    // curve repeat only to them) closes where they meet: its end poles move to their middle.
    if (declaredClosed && !built->IsPeriodic()) {
        std::vector<MbCartPoint3D>& poles = built->SetData().points;
        double size = 0.0;
        for (const MbCartPoint3D& pole : poles) size = std::max(size, pole.DistanceToPoint(poles.front()));
        MbCartPoint3D &first = poles.front(), &last = poles.back();
        if (first.DistanceToPoint(last) <= kWrittenJoint * size) {
            first = last =
                MbCartPoint3D((first.x + last.x) * 0.5, (first.y + last.y) * 0.5, (first.z + last.z) * 0.5);
            built->UnClamped(true);
        }
    }
    // The entity is the part V0..V1 of its spline: cut there, keeping the parameter.
    double v0 = e->GetV0(), v1 = e->GetV1();
    if (!built->IsPeriodic() && CutsRange(v0, v1, built->GetTMin(), built->GetTMax())) {
        MbRef<MbNurbs3D> piece(new MbNurbs3D());
        if (built->Piece(v0, v1, *piece)) built = piece;
    }
    Keep(built.get());
}

namespace {

// The rational quadratic arc of a conic Q(p) = 0 from p0 to p2 (a parabola's or hyperbola's, or
// an ellipse's under half a turn): its middle pole where the end tangents meet, its weight where
// the line from the chord's middle to that pole crosses the conic. An arc whose end tangents both
// run along its chord within the resolution (far out along a hyperbola's asymptote) is its chord.
// Null when the tangents do not meet on the arc's side.
MbNurbs3D* ConicArc(const double q[6], const MbCartPoint& p0, const MbCartPoint& p2, double z) {
    const auto value = [q](const MbCartPoint& p) {
        return q[0] * p.x * p.x + q[1] * p.x * p.y + q[2] * p.y * p.y + q[3] * p.x + q[4] * p.y + q[5];
    };
    const auto gradient = [q](const MbCartPoint& p) {
        return MbVector(2 * q[0] * p.x + q[1] * p.y + q[3], q[1] * p.x + 2 * q[2] * p.y + q[4]);
    };
    // The tangent lines g . (p - pk) = 0 meet at p1.
    const MbVector g0 = gradient(p0), g2 = gradient(p2);
    const double det = g0.x * g2.y - g0.y * g2.x;
    SArray<MbCartPoint3D> points;
    SArray<double> weights, knots;
    const auto spline = [&](int order) -> MbNurbs3D* {
        auto* made = new MbNurbs3D();
        if (made->Init(order, false, points, weights, knots)) return made;
        delete made;
        return nullptr;
    };
    if (std::fabs(det) < Math::LengthEps * g0.Length() * g2.Length()) {
        const MbVector chord(p2.x - p0.x, p2.y - p0.y);
        const auto across = [&chord](const MbVector& g) { return std::fabs(chord.x * g.x + chord.y * g.y); };
        if (!(chord.Length() > Math::LengthEps && across(g0) <= Math::LengthEps * g0.Length() &&
              across(g2) <= Math::LengthEps * g2.Length()))
            return nullptr;
        for (const MbCartPoint& p : {p0, p2}) points.Add(MbCartPoint3D(p.x, p.y, z)), weights.Add(1.0);
        for (const double t : {0.0, 0.0, 1.0, 1.0}) knots.Add(t);
        return spline(2);
    }
    const double c0 = g0.x * p0.x + g0.y * p0.y, c2 = g2.x * p2.x + g2.y * p2.y;
    const MbCartPoint p1((c0 * g2.y - c2 * g0.y) / det, (g0.x * c2 - g2.x * c0) / det);
    const MbCartPoint m((p0.x + p2.x) * 0.5, (p0.y + p2.y) * 0.5);
    const MbVector d(p1.x - m.x, p1.y - m.y);
    // Q(m + l d) = a l^2 + b l + c, with a root l in (0, 1): the weight is l / (1 - l).
    const double a = q[0] * d.x * d.x + q[1] * d.x * d.y + q[2] * d.y * d.y;
    const double b = gradient(m).x * d.x + gradient(m).y * d.y, c = value(m);
    double l = -1.0;
    if (std::fabs(a) < Math::LengthEps * (std::fabs(b) + std::fabs(c)))
        l = b != 0.0 ? -c / b : -1.0;
    else if (const double disc = b * b - 4 * a * c; disc >= 0.0)
        for (const double root : {(-b - std::sqrt(disc)) / (2 * a), (-b + std::sqrt(disc)) / (2 * a)})
            if (root > 0.0 && root < 1.0) l = root;
    if (!(l > 0.0 && l < 1.0)) return nullptr;
    for (const MbCartPoint& p : {p0, p1, p2}) points.Add(MbCartPoint3D(p.x, p.y, z));
    for (const double w : {1.0, l / (1.0 - l), 1.0}) weights.Add(w);
    for (const double t : {0.0, 0.0, 0.0, 1.0, 1.0, 1.0}) knots.Add(t);
    return spline(3);
}

} // namespace

void IGSIfConicArcIGES::CreateModel(GConverter&) {
    if (curve) return;
    auto* e = dynamic_cast<IfConicIGES*>(entity);
    if (!e) return;
    const double q[6] = {e->GetA(), e->GetB(), e->GetC(), e->GetD(), e->GetE(), e->GetF()};
    const MbCartPoint p0(e->GetX1(), e->GetY1()), p2(e->GetX2(), e->GetY2());
    const double z = e->GetZT();
    // An ellipse (B^2 < 4AC): its centre where the gradient vanishes, its axes along the
    // quadratic form's eigenvectors; the arc runs counter-clockwise from start to end, the whole
    // ellipse when they coincide.
    const double det = 4 * q[0] * q[2] - q[1] * q[1];
    if (det > 0.0) {
        const MbCartPoint centre((q[1] * q[4] - 2 * q[2] * q[3]) / det,
                                 (q[1] * q[3] - 2 * q[0] * q[4]) / det);
        const double f = q[5] + (q[3] * centre.x + q[4] * centre.y) * 0.5;
        // Of the two axes the one nearer the definition's x axis comes first, whichever is the
        // longer: an arc's angle counts from there, as writers give the edges' parameters (a conic
        // in standard position runs as x = a cos t, y = b sin t).
        double angle = 0.5 * std::atan2(q[1], q[0] - q[2]);
        if (angle > 0.25 * Math::PI) angle -= 0.5 * Math::PI;
        if (angle < -0.25 * Math::PI) angle += 0.5 * Math::PI;
        const double cs = std::cos(angle), sn = std::sin(angle);
        // The form's values along the rotated axes.
        const double a1 = q[0] * cs * cs + q[1] * cs * sn + q[2] * sn * sn;
        const double a2 = q[0] * sn * sn - q[1] * cs * sn + q[2] * cs * cs;
        if (!(-f / a1 > 0.0) || !(-f / a2 > 0.0)) return;
        const double ra = std::sqrt(-f / a1), rb = std::sqrt(-f / a2);
        const MbVector3D x(cs, sn, 0.0), y(-sn, cs, 0.0);
        MbRef<MbCurve3D> ellipse(new MbEllipse3D(
            MbPlacement3D(MbCartPoint3D(centre.x, centre.y, z), x, y, MbVector3D(0, 0, 1), false), ra, rb));
        MbMatrix3D m;
        if (ReadEntityMatrix(entity, m)) ellipse->Transform(m);
        const auto at = [&](const MbCartPoint& p) {
            const double dx = p.x - centre.x, dy = p.y - centre.y;
            const double t = std::atan2((-sn * dx + cs * dy) / rb, (cs * dx + sn * dy) / ra);
            return t < 0.0 ? t + Math::PI2 : t;
        };
        const bool full = p0.DistanceToPoint(p2) < Math::LengthEps;
        const double t1 = at(p0), t2 = full ? t1 : at(p2);
        if (full && t1 < Math3D::paramEpsilon) {
            curve = AddRefItem(ellipse.get());
            return;
        }
        curve = AddRefItem(static_cast<MbCurve3D*>(new MbTrimmedCurve3D(*ellipse, t1, t2, 1, true)));
        return;
    }
    // A parabola or hyperbola: the arc between its ends is the one on their branch.
    if (MbNurbs3D* arc = ConicArc(q, p0, p2, z)) Keep(arc);
}

void IGSIfCopiousDataIGES::CreateModel(GConverter&) {
    if (curve) return;
    auto* e = dynamic_cast<IfCopiousDataIGES*>(entity);
    if (!e) return;
    // Points (forms 1, 2), polylines (11, 12) and a closed planar polyline (63), with or without
    // their own z (IP 2, or the common ZT of IP 1): each the polyline through its points. A 2D form
    // serves as a boundary in a surface's parameters, x standing for u and y for v.
    const std::int32_t form = entity->GetForm(), ip = e->GetIP();
    const bool planar = form == 1 || form == 11 || form == 63;
    if (!(planar ? ip == 1 : (form == 2 || form == 12) && ip == 2)) return;
    SArray<MbCartPoint3D> points;
    SArray<double> weights, knots;
    double length = 0.0;
    knots.Add(0.0);
    const auto add = [&](const MbCartPoint3D& p) {
        // A point repeated adds no piece: the parameter runs with the length along the polyline.
        if (points.count) {
            const double step = p.DistanceToPoint(points[points.count - 1]);
            if (!(step > Math3D::lengthEpsilon)) return;
            length += step;
        }
        points.Add(p);
        knots.Add(length);
        weights.Add(1.0);
    };
    for (std::int32_t i = 0; i < e->GetXCount() && i < e->GetYCount(); ++i)
        add(MbCartPoint3D(e->GetX(i), e->GetY(i), planar ? e->GetZT() : e->GetZ(i)));
    if (form == 63 && points.count > 2) {
        const MbCartPoint3D first = points[0];
        add(first);
    }
    if (points.count < 2) return;
    knots.Add(length);
    MbRef<MbNurbs3D> built(new MbNurbs3D());
    if (built->Init(2, false, points, weights, knots, ncf_PolylineForm)) Keep(built.get());
}

void IGSIfOffsetCurveIGES::CreateModel(GConverter& converter) {
    if (curve) return;
    auto* e = dynamic_cast<IfOffsetCurveIGES*>(entity);
    // Only the uniform offset (FLAG 1) of a plane curve: the others vary along a function.
    if (!e || e->GetFLAG() != 1) return;
    auto* base = dynamic_cast<IGSSpaceCurve*>(Built(converter, e->GetBC()));
    MbVector3D normal(e->GetVX(), e->GetVY(), e->GetVZ());
    if (!base || !base->curve || !(normal.Length() > Math3D::lengthEpsilon)) return;
    normal.Normalize();
    // The base curve in the plane of its start square to the normal; the offset runs along the
    // normal crossed with the tangent, inward of a circle counter-clockwise about the normal.
    MbCartPoint3D origin;
    base->curve->PointOn(base->curve->GetTMin(), origin);
    MbVector3D x = std::fabs(normal.x) < 0.9 ? MbVector3D(1, 0, 0) : MbVector3D(0, 1, 0);
    x = x - normal * (x * normal);
    x.Normalize();
    const MbPlacement3D plane(origin, x, normal | x, normal, false);
    MbRef<MbCurve> image(GetPlanarImage(*base->curve, plane));
    if (!image) return;
    double t1 = e->GetTT1(), t2 = e->GetTT2();
    MbRef<MbCurve> offset(CutsRange(t1, t2, image->GetTMin(), image->GetTMax())
                              ? new MbOffsetCurve(*image, e->GetD1(), t1, t2, true)
                              : new MbOffsetCurve(*image, e->GetD1(), true));
    Keep(new MbPlaneCurve(plane, *offset, true));
}

IGSIfContourIGES::~IGSIfContourIGES() {
    ReleaseAll(curves);
}

void CurvesOf(IGSBaseNode* node, PArray<MbCurve3D>& out) {
    if (auto* single = dynamic_cast<IGSSpaceCurve*>(node)) {
        if (single->curve) out.Add(AddRefItem(single->curve));
    } else if (auto* contour = dynamic_cast<IGSIfContourIGES*>(node)) {
        for (std::uint32_t i = 0; i < contour->curves.count; ++i) out.Add(AddRefItem(contour->curves[i]));
    }
}

void ModelCurvesOf(const GConverter& converter, IGSBaseNode* node, PArray<MbCurve3D>& out) {
    const std::uint32_t from = out.count;
    CurvesOf(node, out);
    const double unit = FileUnit(converter);
    if (unit == 1.0) return;
    for (std::uint32_t i = from; i < out.count; ++i) {
        MbCurve3D* scaled = out[i]->Duplicate();
        scaled->Transform(MbMatrix3D().Scale(unit));
        ReleaseItem(out[i]);
        out[i] = AddRefItem(scaled);
    }
}

void IGSIfContourIGES::CreateModel(GConverter& converter) {
    if (curves.count) return;
    auto* e = dynamic_cast<IfContourIGES*>(entity);
    if (!e) return;
    for (std::int32_t i = 0; i < e->GetDECount(); ++i) CurvesOf(Built(converter, e->GetDE(i)), curves);
}
