#include "solidport/iges_read/IGSSpaceCurve.h"

#include "hostapi/kernel/MbEllipse3D.h"
#include "hostapi/kernel/MbLine3D.h"
#include "hostapi/kernel/MbNurbs3D.h"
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

void IGSIfArcOrCircleIGES::CreateModel(GConverter&) {
    if (curve) return;
    auto* e = dynamic_cast<IfArcOrCircleIGES*>(entity);
    if (!e) return;
    MbPlacement3D placement;
    placement.SetOrigin(MbCartPoint3D(e->GetX1(), e->GetY1(), e->GetZT()));
    double u1x = e->GetX2() - e->GetX1(), u1y = e->GetY2() - e->GetY1();
    double u2x = e->GetX3() - e->GetX1(), u2y = e->GetY3() - e->GetY1();
    const double r1 = std::hypot(u1x, u1y), r2 = std::hypot(u2x, u2y);
    if (r1 < Math3D::lengthEpsilon || r2 < Math3D::lengthEpsilon) return;
    const bool full = std::fabs(u1x - u2x) < Math::LengthEps && std::fabs(u1y - u2y) < Math::LengthEps;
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
        if (joint.DistanceToPoint(start) > 1.0e-5 * size + Math3D::lengthEpsilon) return;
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
    built->UnClamped(e->GetPROP2() != 0 || e->GetPROP4() != 0);
    // The entity is the part V0..V1 of its spline: cut there, keeping the parameter.
    double v0 = e->GetV0(), v1 = e->GetV1();
    if (!built->IsPeriodic() && CutsRange(v0, v1, built->GetTMin(), built->GetTMax())) {
        MbRef<MbNurbs3D> piece(new MbNurbs3D());
        if (built->Piece(v0, v1, *piece)) built = piece;
    }
    Keep(built.get());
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

void IGSIfContourIGES::CreateModel(GConverter& converter) {
    if (curves.count) return;
    auto* e = dynamic_cast<IfContourIGES*>(entity);
    if (!e) return;
    for (std::int32_t i = 0; i < e->GetDECount(); ++i) CurvesOf(Built(converter, e->GetDE(i)), curves);
}
