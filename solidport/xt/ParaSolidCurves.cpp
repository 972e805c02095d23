/*
 * Turns line, circle, ellipse, trimmed and surface curve nodes into kernel curves on import, and
 * fills the same nodes from kernel curves on export. On import, a node that refers to others has
 * them create their models first, then derives its own curve from theirs. On export the
 * constructors copy what the kernel curve alone can tell; trimmed curves and curves on surfaces
 * need a second step, once the node they refer to has been completed. Lengths change unit on the
 * way, and parameterScale does the same for curve parameters.
 */
#include "solidport/xt/ParaSolidCurves.h"

#include "hostapi/kernel/MbCurve.h"
#include "hostapi/kernel/MbEllipse3D.h"
#include "hostapi/kernel/MbLine3D.h"
#include "hostapi/kernel/MbNurbs.h"
#include "hostapi/kernel/MbSurface.h"
#include "hostapi/kernel/MbSurfaceCurve.h"
#include "hostapi/kernel/MbSurfaceIntersectionCurve.h"
#include "hostapi/kernel/NurbsForms.h"
#include "solidport/xt/ParaSolidBSpline.h"

namespace {

// The parameter of a point on a curve, or the fallback when it does not project.
double ParameterOf(const MbCurve3D& curve, const MbCartPoint3D& point, double fallback) {
    // A separate result variable keeps whatever a failed projection leaves behind from reaching
    // the caller.
    double t = fallback;
    return curve.NearPointProjection(point, t) ? t : fallback;
}

} // namespace

void ParaSolidLine::Build(ParaSolidConverter&) {
    const MbCartPoint3D start = XtPoint(pvec);
    // The unbounded line becomes a segment one metre long for a unit direction: (0.6, 0.8, 0)
    // spans (600, 800, 0) millimetres. Trimmed curves on it do not depend on that length, as they
    // take their own end points.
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
    // An intersection is cut by its end points and the basis sense; the file's parameters are not
    // consulted.
    if (kind == st_SurfaceIntersectionCurve) {
        MbCurve3D* piece = static_cast<const MbSurfaceIntersectionCurve*>(curve)->Trimmed(p1, p2, forward);
        SetCurve(piece ? piece : new MbLineSegment3D(p1, p2));
        return;
    }
    // A null parameter is recovered by projecting the end point. If that fails, the piece starts
    // at the end of the basis range where its sense begins: the minimum when forward, the maximum
    // when reversed.
    double t1 = IsNullReal(parm_1) ? ParameterOf(*curve, p1, forward ? curve->GetTMin() : curve->GetTMax())
                                   : parm_1 * basis->parameterScale;
    double t2 = IsNullReal(parm_2) ? ParameterOf(*curve, p2, forward ? curve->GetTMax() : curve->GetTMin())
                                   : parm_2 * basis->parameterScale;
    // On a closed basis the piece may run across its seam.
    if (curve->IsClosed() && t2 <= t1 + Math3D::paramEpsilon) t2 += curve->GetPeriod();
    // When the kernel returns no piece, the straight segment between the file's end points stands
    // in, so the node still has a curve.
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
    // On import the matrix takes file parameters to those of the kernel surface. For a swept
    // surface it scales the second one by 1000, so 0.05 along the sweep becomes 50.
    if (base->parameterMatrix) {
        onSurface = bCurve->curve2D->Duplicate();
        onSurface->Transform(*base->parameterMatrix);
    }
    SetCurve2D(onSurface);
    SetCurve(new MbSurfaceCurve(*base->nodeSurface, *onSurface, true));
}

// ---------------------------------------------------------------------------------------------
// Export

namespace {

// The centre, normal and x axis of a conic.
template <class Node> void WriteConicFrame(Node& node, const MbPlacement3D& p) {
    node.centre = XtMetres(p.origin);
    // A left-handed placement has its y axis opposite to z cross x. Negating the normal keeps y: x
    // (1,0,0), y (0,1,0), z (0,0,-1) gives normal (0,0,1), whose cross product with x is y again.
    node.normal = p.left ? -p.axisZ : p.axisZ;
    node.x_axis = p.axisX;
}

} // namespace

ParaSolidLine::ParaSolidLine(const MbLine3D& line, std::int32_t index, std::int32_t ownerIndex)
    : ParaSolidFieldNode(index) {
    owner = ownerIndex;
    SetCurve(line.Duplicate());
    // The file's parameter is the length along the line.
    parameterScale = line.GetDirection().Length() * ParaSolidConverter::exportFactor;
    pvec = XtMetres(line.GetOrigin());
    direction = line.Tangent(0.0);
}

ParaSolidLine::ParaSolidLine(const MbLineSegment3D& segment, std::int32_t index, std::int32_t ownerIndex)
    : ParaSolidFieldNode(index) {
    owner = ownerIndex;
    SetCurve(segment.Duplicate());
    // The segment's parameter runs from 0 to 1, so its length in metres is the factor to the
    // file's: at 50 mm, parameter 1 is written as 0.05.
    parameterScale = (segment.GetPoint2() - segment.GetPoint1()).Length() * ParaSolidConverter::exportFactor;
    pvec = XtMetres(segment.GetPoint1());
    direction = segment.Tangent(0.0);
}

ParaSolidCircle::ParaSolidCircle(const MbCircle3D& circle, std::int32_t index, std::int32_t ownerIndex)
    : ParaSolidFieldNode(index) {
    owner = ownerIndex;
    SetCurve(circle.Duplicate());
    WriteConicFrame(*this, circle.GetPlacement());
    radius = circle.GetRadius() * ParaSolidConverter::exportFactor;
}

ParaSolidEllipse::ParaSolidEllipse(const MbEllipse3D& ellipse, std::int32_t index, std::int32_t ownerIndex)
    : ParaSolidFieldNode(index) {
    owner = ownerIndex;
    SetCurve(ellipse.Duplicate());
    WriteConicFrame(*this, ellipse.GetPlacement());
    major_radius = ellipse.GetMajorRadius() * ParaSolidConverter::exportFactor;
    minor_radius = ellipse.GetMinorRadius() * ParaSolidConverter::exportFactor;
}

ParaSolidEllipse::ParaSolidEllipse(const MbCircle3D& circle, std::int32_t index, std::int32_t ownerIndex)
    : ParaSolidFieldNode(index) {
    owner = ownerIndex;
    SetCurve(circle.Duplicate());
    const MbPlacement3D& p = circle.GetPlacement();
    WriteConicFrame(*this, p);
    // The radii along the placement's axes, which the file takes as unit.
    major_radius = circle.GetRadius() * p.axisX.Length() * ParaSolidConverter::exportFactor;
    // With radius 10 and axes of length 2 and 1, the radii written are 0.02 and 0.01.
    minor_radius = circle.GetRadius() * p.axisY.Length() * ParaSolidConverter::exportFactor;
}

ParaSolidTrimmedCurve::ParaSolidTrimmedCurve(std::int32_t index, std::int32_t ownerIndex) : ParaSolidFieldNode(index) {
    owner = ownerIndex;
}

void ParaSolidTrimmedCurve::Complete(ParaSolidConverter& converter, ParaSolidCurve& basis, double start, double end) {
    // Must come first: completing an intersection basis produces the chart points read below.
    basis.CreateFromModel(converter);
    basis_curve = basis.nodeIndex;
    const bool forward = basis.IsPositive();
    // Against a reversed basis the piece is written from its end to its start, and the points
    // below follow the same swap.
    parm_1 = forward ? start : end;
    parm_2 = forward ? end : start;
    const auto* intersection = dynamic_cast<const ParaSolidIntersection*>(&basis);
    if (intersection && intersection->chartPoints.count > 0) {
        // The ends of the chart: its first point and the point of its last parameter.
        const SArray<MbCartPoint3D>& points = intersection->chartPoints;
        // Charts can have more parameters than points: 6 parameters on 5 points wrap to point 0,
        // while 5 on 5 give point 4. Adding the point count first keeps the unsigned sum from
        // wrapping below zero when there are no parameters.
        const std::uint32_t last = (intersection->chartParams.count + points.count - 1) % points.count;
        point_1 = XtMetres(points[forward ? 0 : last]);
        point_2 = XtMetres(points[forward ? last : 0]);
    } else if (const MbCurve3D* curve = basis.kernelCurve) {
        if (curve->IsClosed() && curve->IsPeriodic()) {
            // The second parameter must lie beyond the first in the running direction. On a circle
            // from 5 to 1, forward gives 5 to 7.283 and reversed gives 1 to -1.283; equal
            // parameters become a full turn.
            const double period = curve->GetPeriod();
            if (forward && parm_1 >= parm_2) parm_2 += period;
            if (!forward && parm_1 <= parm_2) parm_2 -= period;
        }
        MbCartPoint3D p1, p2;
        curve->PointOn(parm_1, p1);
        curve->PointOn(parm_2, p2);
        point_1 = XtMetres(p1);
        point_2 = XtMetres(p2);
    }
    // Scaled only now, because the points above are evaluated at kernel parameters.
    parm_1 *= basis.parameterScale;
    parm_2 *= basis.parameterScale;
    AddGeometricOwner(converter, basis.geometric_owner, nodeIndex, basis.nodeIndex);
}

ParaSolidSpCurve::ParaSolidSpCurve(const MbCurve& curve, std::int32_t index, std::int32_t ownerIndex,
                                   char written, std::int32_t surfaceIndex)
    : ParaSolidFieldNode(index) {
    owner = ownerIndex;
    sense = written;
    surface = surfaceIndex;
    SetCurve2D(curve.Duplicate());
}

void ParaSolidSpCurve::CreateFromModel(GConverter& base) {
    auto& converter = static_cast<ParaSolidConverter&>(base);
    // Keeps a repeated call from writing a second B-curve.
    if (node_id || b_curve || !curve2D) return;
    ParaSolidCurve::CreateFromModel(converter);
    auto* carrier = ExportedNode<ParaSolidSurface>(converter, surface);
    if (!carrier) return;
    AddGeometricOwner(converter, carrier->geometric_owner, nodeIndex, surface);
    // Swept, spun and offset surfaces fill their parameter matrix here, so this has to precede its
    // use for the B-curve.
    carrier->CreateFromModel(converter);
    MbNurbs* form = NurbsCurveOf(*curve2D);
    if (!form) {
        // Dropping the 2D curve marks the failure: b_curve stays unset and later calls return at
        // once.
        SetCurve2D(nullptr);
        return;
    }
    if (!IsPositive()) {
        // Reversing the spline itself lets the sense become '+' without changing the direction
        // described.
        form->Inverse();
        sense = '+';
    }
    // Any original range is mapped to 0 to 1: over 2 to 5, the old 3.5 becomes 0.5.
    form->SetLimitParam(0.0, 1.0);
    SetCurve2D(form);
    b_curve = AppendNode(converter,
                         new ParaSolidBetaCurve(*form, carrier->parameterMatrix.get(), converter.GetCount()));
}
