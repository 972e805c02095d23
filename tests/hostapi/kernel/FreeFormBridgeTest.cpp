// Solids whose faces and edges carry free-form geometry convert to Open CASCADE, pass its check
// and keep their exact volume.

#include "hostapi/kernel/MbElementarySurface.h"
#include "hostapi/kernel/MbEllipse3D.h"
#include "hostapi/kernel/MbOffsetSurface.h"
#include "hostapi/kernel/MbSurfaceCurve.h"
#include "hostapi/kernel/MbSweptSurface.h"
#include "hostapi/kernel/NurbsForms.h"
#include "hostapi/kernel/PrimitiveSolids.h"
#include "hostapi/kernel/occt/OcctBridge.h"
#include "hostapi/kernel/occt/OcctFreeForm.h"
#include "hostapi/kernel/occt/OcctShape.h"
#include "tests/hostapi/kernel/KernelFixtures.h"

#include <Geom2d_BSplineCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

struct HeldSolid {
    explicit HeldSolid(MbSolid* s) : solid(s) { solid->AddRef(); }
    ~HeldSolid() { solid->Release(); }
    MbSolid* solid;
};

void ExpectValidVolume(const MbSolid& solid, double expected) {
    std::string reason;
    EXPECT_TRUE(OcctBridge::CheckSolid(solid, &reason)) << reason;
    double volume = 0, area = 0;
    ASSERT_TRUE(OcctBridge::MassProperties(solid, volume, area));
    EXPECT_NEAR(volume, expected, 1e-7 * expected);
}


// Planes become their spline form or an offset of a plane behind them, and straight edges
// their NURBS form: all keep the parameters, so the edges' 2D curves still fit.
TEST(FreeFormBridge, BoxOnSplinesOffsetsAndNurbsEdges) {
    HeldSolid box(CreateBoxSolid(kAt, 2, 3, 4));
    int planes = 0;
    for (std::size_t i = 0; i < box.solid->GetFacesCount(); ++i) {
        MbFace& face = *box.solid->GetFace(i);
        const auto& plane = static_cast<const MbPlane&>(face.GetSurface());
        ASSERT_EQ(plane.IsA(), st_Plane);
        MbSurface* replacement = nullptr;
        if (planes++ % 2 == 0) {
            replacement = NurbsSurfaceOf(plane, -100, 100, -100, 100, true);
        } else {
            MbVector3D n;
            plane.Normal(0, 0, n);
            MbPlacement3D behind = plane.GetPlacement();
            behind.Move(n * -2.5);
            replacement = new MbOffsetSurface(*new MbPlane(behind), 2.5, true);
        }
        ASSERT_NE(replacement, nullptr);
        ASSERT_TRUE(face.ChangeCarrier(plane, *replacement));
    }
    RPArray<MbCurveEdge> edges;
    box.solid->GetShell()->GetEdgesArray(edges);
    for (uint32_t i = 0; i < edges.count; ++i) {
        const MbCurve3D& curve = edges[i]->GetCurve();
        MbNurbs3D* form = NurbsCurveOf(curve, curve.GetTMin(), curve.GetTMax(), true);
        ASSERT_NE(form, nullptr);
        edges[i]->ChangeCurve(*form);
    }
    ExpectValidVolume(*box.solid, 24.0);
}

// The cylinder's side as the extrusion of its base circle, and the rims as closed NURBS circles.
TEST(FreeFormBridge, CylinderOnExtrusionAndNurbsRims) {
    const double r = 1.5, h = 4.0;
    HeldSolid cylinder(CreateCylinderSolid(kAt, r, h));
    bool replaced = false;
    for (std::size_t i = 0; i < cylinder.solid->GetFacesCount(); ++i) {
        MbFace& face = *cylinder.solid->GetFace(i);
        if (face.GetSurface().IsA() != st_CylinderSurface) continue;
        const auto& side = static_cast<const MbCylinderSurface&>(face.GetSurface());
        auto* base = new MbCircle3D(side.GetPlacement(), side.GetRadius());
        auto* extrusion = new MbExtrusionSurface(*base, side.GetPlacement().axisZ * side.GetHeight(), true);
        replaced = face.ChangeCarrier(side, *extrusion);
    }
    ASSERT_TRUE(replaced);
    const double expected = Math::PI * r * r * h;
    ExpectValidVolume(*cylinder.solid, expected);

    // The rims as curves on the extrusion: its iso lines v = 0 and v = 1, with the circles' parameter.
    const MbSurface* extrusion = nullptr;
    for (std::size_t i = 0; i < cylinder.solid->GetFacesCount(); ++i)
        if (cylinder.solid->GetFace(i)->GetSurface().IsA() == st_ExtrusionSurface)
            extrusion = &cylinder.solid->GetFace(i)->GetSurface();
    ASSERT_NE(extrusion, nullptr);
    RPArray<MbCurveEdge> edges;
    cylinder.solid->GetShell()->GetEdgesArray(edges);
    int rims = 0;
    for (uint32_t i = 0; i < edges.count; ++i) {
        if (edges[i]->GetCurve().IsA() != st_Circle3D) continue;
        const auto& circle = static_cast<const MbCircle3D&>(edges[i]->GetCurve());
        const double v = circle.GetPlacement().origin.DistanceToPoint(kAt.origin) < 1e-9 ? 0.0 : 1.0;
        SArray<MbCartPoint> ends;
        SArray<double> weights, knots;
        ends.Add(MbCartPoint(0, v)), ends.Add(MbCartPoint(Math::PI2, v));
        weights.Add(1), weights.Add(1);
        for (double k : {0.0, 0.0, Math::PI2, Math::PI2}) knots.Add(k);
        auto* line = new MbNurbs();
        ASSERT_TRUE(line->Init(2, false, ends, weights, knots));
        edges[i]->ChangeCurve(*new MbSurfaceCurve(*extrusion, *line, true));
        ++rims;
    }
    EXPECT_EQ(rims, 2);
    ExpectValidVolume(*cylinder.solid, expected);
}

// Closed NURBS forms convert with our parameters kept (the maps are the identity).
TEST(FreeFormBridge, ClosedFormsConvertWithTheirParameters) {
    MbCircle3D circle(kAt, 4.0);
    MbNurbs3D* ring = NurbsCurveOf(circle, true);
    ASSERT_NE(ring, nullptr);
    ring->AddRef();
    ASSERT_TRUE(ring->IsPeriodic());
    const OcctBridge::OcctCurve curve = OcctBridge::MakeCurve(*ring);
    ASSERT_FALSE(curve.curve.IsNull());
    MbTorusSurface torus(6.0, 2.0, kAt);
    MbSplineSurface* donut = NurbsSurfaceOf(torus, 0.0, Math::PI2, -Math::PI, Math::PI, true);
    ASSERT_NE(donut, nullptr);
    donut->AddRef();
    donut->UnClampedU(true);
    donut->UnClampedV(true);
    EXPECT_TRUE(donut->IsUPeriodic() && donut->IsVPeriodic());
    const OcctBridge::OcctSurface surface = OcctBridge::MakeSurface(*donut);
    ASSERT_FALSE(surface.surface.IsNull());
    for (double t : {0.0, 0.4, 3.0, 6.1}) {
        MbCartPoint3D p, q;
        ring->PointOn(t, p);
        const gp_Pnt o = curve.curve->Value(curve.alpha * t + curve.beta);
        EXPECT_LT(p.DistanceToPoint(MbCartPoint3D(o.X(), o.Y(), o.Z())), 1e-9);
        donut->PointOn(t, t - 3.0, q);
        const gp_Pnt s =
            surface.surface->Value(surface.au * t + surface.bu, surface.av * (t - 3.0) + surface.bv);
        EXPECT_LT(q.DistanceToPoint(MbCartPoint3D(s.X(), s.Y(), s.Z())), 1e-9);
    }
    ring->Release();
    donut->Release();
}

// Pieces joined end to end can leave knots nanometres apart, where Open CASCADE's same-parameter
// pass splits a curve and asks for memory without bound. The bridge removes such a knot where the
// curve stays put, and else gives no curve (the edge's 2D curve is then made again).
TEST(FreeFormBridge, KnotsNanometresApartAreRemovedOrTheCurveIsNotUsed) {
    const double joint = 0.5, sliver = 7e-9;
    // A smooth cubic with two simple knots a sliver apart, made by knot insertion.
    TColgp_Array1OfPnt2d bezier(1, 4);
    bezier.SetValue(1, gp_Pnt2d(0, 0)), bezier.SetValue(2, gp_Pnt2d(0.3, 0.8));
    bezier.SetValue(3, gp_Pnt2d(0.7, -0.2)), bezier.SetValue(4, gp_Pnt2d(1, 0.5));
    TColStd_Array1OfReal ends(1, 2);
    TColStd_Array1OfInteger fours(1, 2);
    ends.SetValue(1, 0), ends.SetValue(2, 1), fours.Init(4);
    Geom2d_BSplineCurve smooth(bezier, ends, fours, 3);
    smooth.InsertKnot(joint), smooth.InsertKnot(joint + sliver);
    SArray<MbCartPoint> points;
    SArray<double> weights, knots;
    for (int i = 1; i <= smooth.NbPoles(); ++i)
        points.Add(MbCartPoint(smooth.Pole(i).X(), smooth.Pole(i).Y())), weights.Add(1.0);
    for (int i = 1; i <= smooth.NbKnots(); ++i)
        for (int m = 0; m < smooth.Multiplicity(i); ++m) knots.Add(smooth.Knot(i));
    MbNurbs curve;
    ASSERT_TRUE(curve.Init(4, false, points, weights, knots));
    const auto spline = Handle(Geom2d_BSplineCurve)::DownCast(
        OcctBridge::NurbsCurve2D(curve, OcctBridge::OcctCurve{}, OcctBridge::OcctSurface{}));
    ASSERT_FALSE(spline.IsNull());
    EXPECT_EQ(spline->NbKnots(), 3);
    for (int i = 0; i <= 40; ++i) {
        const double t = i / 40.0;
        MbCartPoint p;
        curve.PointOn(t, p);
        EXPECT_LT(spline->Value(t).Distance(gp_Pnt2d(p.x, p.y)), 1e-9) << t;
    }

    // Two pieces meeting at an angle, with a sliver collapsed to their common point between them:
    // the sliver's knot cannot go without moving the curve.
    const MbCartPoint a[] = {{0, 0}, {0.2, 0.4}, {0.4, 0.1}, {0.6, 0.3}};
    const MbCartPoint b[] = {{0.6, 0.3}, {0.7, 0.9}, {0.9, 0.2}, {1.0, 0.5}};
    points.count = weights.count = knots.count = 0;
    for (const MbCartPoint& p : a) points.Add(p);
    for (int i = 0; i < 2; ++i) points.Add(a[3]);
    for (const MbCartPoint& p : b) points.Add(p);
    for (uint32_t i = 0; i < points.count; ++i) weights.Add(1.0);
    for (double k : {0.0, 0.0, 0.0, 0.0, joint, joint, joint, joint + sliver, joint + sliver, joint + sliver,
                     1.0, 1.0, 1.0, 1.0})
        knots.Add(k);
    MbNurbs corner;
    ASSERT_TRUE(corner.Init(4, false, points, weights, knots));
    const auto cornered = Handle(Geom2d_BSplineCurve)::DownCast(
        OcctBridge::NurbsCurve2D(corner, OcctBridge::OcctCurve{}, OcctBridge::OcctSurface{}));
    if (!cornered.IsNull()) {
        for (int i = 2; i <= cornered->NbKnots(); ++i)
            EXPECT_GT(cornered->Knot(i) - cornered->Knot(i - 1), 1e-7);
    }
}

} // namespace
