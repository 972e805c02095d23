#include "solidport/xt/ParaSolidCurves.h"

#include "hostapi/kernel/MbCurve.h"
#include "hostapi/kernel/MbEllipse3D.h"
#include "hostapi/kernel/MbLine3D.h"
#include "hostapi/kernel/MbSurface.h"
#include "hostapi/kernel/MbSurfaceCurve.h"
#include "solidport/xt/ParaSolidBSpline.h"

namespace {

// The parameter of a point on a curve, or the fallback when it does not project.
double ParameterOf(const MbCurve3D& curve, const MbCartPoint3D& point, double fallback) {
    double t = fallback;
    return curve.NearPointProjection(point, t) ? t : fallback;
}

} // namespace

void ParaSolidLine::Build(ParaSolidConverter&) {
    const MbCartPoint3D start = XtPoint(pvec);
    SetCurve(new MbLineSegment3D(start, start + direction * ParaSolidConverter::importFactor));
    parameterScale = ParaSolidConverter::importFactor;
}

void ParaSolidCircle::Build(ParaSolidConverter&) {
    SetCurve(new MbCircle3D(XtPlacement(centre, normal, x_axis), radius * ParaSolidConverter::importFactor));
}

void ParaSolidEllipse::Build(ParaSolidConverter&) {
    SetCurve(new MbEllipse3D(XtPlacement(centre, normal, x_axis), major_radius * ParaSolidConverter::importFactor,
                             minor_radius * ParaSolidConverter::importFactor));
}

void ParaSolidTrimmedCurve::Build(ParaSolidConverter& converter) {
    auto* basis = FindNodeAs<ParaSolidCurve>(converter, basis_curve);
    if (!basis) return;
    basis->CreateModel(converter);
    const MbCurve3D* curve = basis->kernelCurve;
    if (!curve) return;
    const MbCartPoint3D p1 = XtPoint(point_1), p2 = XtPoint(point_2);
    const MbeSpaceType kind = curve->IsA();
    if (kind == st_Line3D || kind == st_LineSegment3D) {
        SetCurve(new MbLineSegment3D(p1, p2));
        return;
    }
    const bool forward = basis->IsPositive();
    double t1 = IsNullReal(parm_1) ? ParameterOf(*curve, p1, forward ? curve->GetTMin() : curve->GetTMax())
                                   : parm_1 * basis->parameterScale;
    double t2 = IsNullReal(parm_2) ? ParameterOf(*curve, p2, forward ? curve->GetTMax() : curve->GetTMin())
                                   : parm_2 * basis->parameterScale;
    // On a closed basis the piece may run across its seam.
    if (curve->IsClosed() && t2 <= t1 + Math3D::paramEpsilon) t2 += curve->GetPeriod();
    MbCurve3D* piece = curve->Trimmed(t1, t2, 1);
    SetCurve(piece ? piece : new MbLineSegment3D(p1, p2));
}

void ParaSolidSpCurve::Build(ParaSolidConverter& converter) {
    auto* base = FindNodeAs<ParaSolidSurface>(converter, surface);
    auto* bCurve = FindNodeAs<ParaSolidCurve>(converter, b_curve);
    if (!base || !bCurve) return;
    base->CreateModel(converter);
    bCurve->CreateModel(converter);
    if (!base->nodeSurface || !bCurve->curve2D) return;
    // The 2D curve may serve other curves on other surfaces: it is mapped as a copy.
    MbCurve* onSurface = bCurve->curve2D;
    if (base->parameterMatrix) {
        onSurface = bCurve->curve2D->Duplicate();
        onSurface->Transform(*base->parameterMatrix);
    }
    SetCurve2D(onSurface);
    SetCurve(new MbSurfaceCurve(*base->nodeSurface, *onSurface, true));
}
