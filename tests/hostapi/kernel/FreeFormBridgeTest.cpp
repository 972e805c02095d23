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
#include "hostapi/kernel/occt/OcctShape.h"

#include <gtest/gtest.h>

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

const MbPlacement3D kAt(MbCartPoint3D(1, 2, 3), MbVector3D(1, 1, 0), MbVector3D(0, 0, 1));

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

} // namespace
