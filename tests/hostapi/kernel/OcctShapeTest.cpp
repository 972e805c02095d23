// The bridge's geometry maps: Open CASCADE's curve at alpha t + beta and surface at
// (au u + bu, av v + bv) are our curve at t and surface at (u, v).

#include "hostapi/kernel/occt/OcctShape.h"
#include "hostapi/kernel/MbElementarySurface.h"
#include "hostapi/kernel/MbEllipse3D.h"
#include "hostapi/kernel/MbLine3D.h"
#include "hostapi/kernel/MbTrimmedCurve3D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr double kPi = Math::PI;

MbPlacement3D Tilted(bool left = false) {
    return MbPlacement3D(MbCartPoint3D(1, -2, 3), MbVector3D(1, 1, 1), MbVector3D(1, -1, 0), left);
}

struct Held3D {
    explicit Held3D(MbCurve3D* c) : curve(c) { curve->AddRef(); }
    ~Held3D() { curve->Release(); }
    MbCurve3D* curve;
};

TEST(OcctShapeTest, CurvesMapOntoOpenCascadeParameters) {
    const std::vector<std::pair<std::string, std::function<MbCurve3D*()>>> cases = {
        {"line", [] { return new MbLine3D(MbCartPoint3D(1, 2, 3), MbVector3D(0, 3, 4)); }},
        {"segment", [] { return new MbLineSegment3D(MbCartPoint3D(1, 2, 3), MbCartPoint3D(4, 0, 1)); }},
        {"left-handed circle", [] { return new MbCircle3D(Tilted(true), 2); }},
        {"ellipse along its minor axis", [] { return new MbEllipse3D(Tilted(), 1, 3); }},
        {"ellipse with a negative radius", [] { return new MbEllipse3D(Tilted(), -3, 1); }},
        {"arc", [] { return new MbArc3D(Tilted(), 2, 2.0); }},
        {"trimmed circle against it",
         [] { return new MbTrimmedCurve3D(MbCircle3D(Tilted(), 1), 1.0, 5.0, -1, false); }},
        {"trimmed segment against it",
         [] {
             return new MbTrimmedCurve3D(MbLineSegment3D(MbCartPoint3D(), MbCartPoint3D(1, 1, 0)), 0.8, 0.2,
                                         -1, false);
         }},
        {"reparametrised arc run backwards",
         [] { return new MbReparamCurve3D(MbArc3D(Tilted(), 2, 2.0), 2.0, 0.5, 0, 1, false); }},
    };
    for (const auto& [name, make] : cases) {
        SCOPED_TRACE(name);
        Held3D c(make());
        OcctBridge::OcctCurve occ = OcctBridge::MakeCurve(*c.curve);
        ASSERT_FALSE(occ.curve.IsNull());
        EXPECT_GT(occ.alpha, 0.0);
        for (int i = 0; i <= 6; ++i) {
            double t = c.curve->GetTMin() + (c.curve->GetTMax() - c.curve->GetTMin()) * i / 6;
            if (c.curve->IsA() == st_Line3D) t = -2 + i;
            MbCartPoint3D p;
            c.curve->PointOn(t, p);
            gp_Pnt q = occ.curve->Value(occ.alpha * t + occ.beta);
            EXPECT_LT(q.Distance(gp_Pnt(p.x, p.y, p.z)), 1e-9) << "t = " << t;
        }
    }
}

TEST(OcctShapeTest, SurfacesMapOntoOpenCascadeParameters) {
    MbPlacement3D stretched = Tilted();
    stretched.axisX = stretched.axisX * 2.0, stretched.axisY = stretched.axisY * 0.5;
    const std::vector<std::pair<std::string, std::function<MbSurface*()>>> cases = {
        {"plane on axes of other lengths", [=] { return new MbPlane(stretched); }},
        {"left-handed cylinder", [] { return new MbCylinderSurface(2, 3, Tilted(true)); }},
        {"cylinder of negative height", [] { return new MbCylinderSurface(2, -3, Tilted()); }},
        {"cone", [] { return new MbConeSurface(2, 0.4, 3, Tilted(), -1, 1); }},
        {"cone of negative radius", [] { return new MbConeSurface(-2, 0.4, 3, Tilted(), -1, 1); }},
        {"sphere of negative radius", [] { return new MbSphereSurface(-2, Tilted()); }},
        {"left-handed torus", [] { return new MbTorusSurface(5, 1, Tilted(true)); }},
        {"torus of negative minor radius", [] { return new MbTorusSurface(5, -1, Tilted()); }},
        {"elliptic cylinder", [=] { return new MbCylinderSurface(2, 3, stretched); }},
    };
    for (const auto& [name, make] : cases) {
        SCOPED_TRACE(name);
        MbSurface* s = make();
        s->AddRef();
        OcctBridge::OcctSurface occ = OcctBridge::MakeSurface(*s);
        ASSERT_FALSE(occ.surface.IsNull());
        for (int i = 0; i <= 4; ++i)
            for (int j = 0; j <= 4; ++j) {
                // Over the range, the plane's within a few units of its origin.
                const double u0 = std::max(s->GetUMin(), -3.0), u1 = std::min(s->GetUMax(), 3.0);
                const double v0 = std::max(s->GetVMin(), -3.0), v1 = std::min(s->GetVMax(), 3.0);
                double u = u0 + (u1 - u0) * i / 4, v = v0 + (v1 - v0) * j / 4;
                MbCartPoint3D p;
                s->PointOn(u, v, p);
                gp_Pnt q = occ.surface->Value(occ.au * u + occ.bu, occ.av * v + occ.bv);
                EXPECT_LT(q.Distance(gp_Pnt(p.x, p.y, p.z)), 1e-9) << u << ", " << v;
            }
        s->Release();
    }
}

} // namespace
