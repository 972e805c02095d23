// Surfaces made from other nodes (swept, spun, offset, rolling-ball blends) and intersection
// curves rebuilt from their charts, read from hand-made nodes and checked against closed forms;
// solids on such surfaces checked by Open CASCADE.

#include "XtFile.h"

#include "hostapi/kernel/MbCurve3D.h"
#include "hostapi/kernel/MbSurface.h"
#include "hostapi/kernel/MbSurfaceIntersectionCurve.h"
#include "hostapi/kernel/occt/OcctBridge.h"
#include "solidport/xt/ParaSolidCurves.h"
#include "solidport/xt/ParaSolidSurfaces.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

const double pi = 3.14159265358979323846;
const std::string header = "0 0 0 0 0 0 +";

MbCartPoint3D At(const MbSurface& s, double u, double v) {
    MbCartPoint3D p;
    s.PointOn(u, v, p);
    return p;
}

// The kernel point of a node's file parameters.
MbCartPoint3D AtFile(const ParaSolidSurface& node, double u, double v) {
    MbCartPoint p(u, v);
    if (node.parameterMatrix) p.Transform(*node.parameterMatrix);
    return At(*node.nodeSurface, p.x, p.y);
}

std::string Real(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.15g ", value);
    return text;
}

// A chart of n + 1 points of the circle of radius 10 mm about z at height 5 mm, closed (its first
// point repeated) or a quarter of it.
std::string ChartText(int index, int n, double baseScale, bool closed) {
    std::string text = "40 " + std::to_string(n + 1) + " " + std::to_string(index) + " 0 " + Real(baseScale) +
                       std::to_string(n + 1) + " .0001 .1 ??";
    for (int i = 0; i <= n; ++i) {
        const double a = (closed ? 2 * pi : pi / 2) * i / n;
        text += Real(0.01 * std::cos(a)) + Real(0.01 * std::sin(a)) + ".005 ";
    }
    return text;
}

// A cylinder of radius 10 mm about z and the plane z = 5 mm, nodes 2 and 3.
const std::string cylinderAndPlane =
    "51 2 " + header + "0 0 0 0 0 1 .01 1 0 0 50 3 " + header + "0 0 .005 0 0 1 1 0 0 ";

} // namespace

// Extrusions and revolutions of lines and circles are planes, cylinders and cones; the parameter
// matrices carry file parameters (metres) to kernel points.
TEST(ParaSolidDerived, SweptAndSpun) {
    {
        // A line along x from (1, 0, 0) mm swept along z: the plane y = 0, (u, v) -> (1 + u, 0, v).
        ReadNodes n("67 1 " + header + "2 0 0 1 0 30 2 " + header + ".001 0 0 1 0 0 ");
        auto* node = n.Get<ParaSolidSweptSurf>(1, 1006);
        ASSERT_NE(node->nodeSurface, nullptr);
        const MbCartPoint3D p = AtFile(*node, 0.002, 0.003);
        EXPECT_NEAR(p.x, 3, 1e-9);
        EXPECT_NEAR(p.y, 0, 1e-9);
        EXPECT_NEAR(p.z, 3, 1e-9);
        EXPECT_NEAR(AtFile(*node, -0.5, -0.2).z, -200, 1e-9);
    }
    {
        // A circle of radius 4 mm swept along a slanted direction: every point 4 mm from the axis
        // through the circle's centre along the sweep.
        ReadNodes n("67 1 " + header + "2 0 .6 .8 0 31 2 " + header + "0 0 0 0 .6 .8 1 0 0 .004 ");
        const MbSurface& s = *n.Get<ParaSolidSweptSurf>(1, 1006)->nodeSurface;
        for (double u : {0.0, 1.0, 4.0})
            for (double v : {-7.0, 0.0, 30.0}) {
                const MbCartPoint3D p = At(s, u, v);
                const MbVector3D w(p.x, p.y, p.z), a(0, 0.6, 0.8);
                EXPECT_NEAR((w - a * (w * a)).Length(), 4, 1e-9);
            }
    }
    {
        // A line from (10, 0, 0) mm rising at 45 degrees towards the axis z spun about it: the
        // cone r = 10 - z; a line parallel to the axis: the cylinder r = 10.
        ReadNodes cone("68 1 " + header + "2 0 0 0 0 0 1 ?????0 30 2 " + header +
                      ".01 0 0 -.707106781186548 0 .707106781186548 ");
        ReadNodes cylinder("68 1 " + header + "2 0 0 0 0 0 1 ?????0 30 2 " + header + ".01 0 0 0 0 1 ");
        for (double u : {0.0, 0.003, 0.009})
            for (double v : {0.0, 2.0, 5.0}) {
                const MbCartPoint3D p = AtFile(*cone.Get<ParaSolidSpunSurf>(1, 1006), u, v);
                EXPECT_NEAR(std::hypot(p.x, p.y), 10 - p.z, 1e-9);
                const MbCartPoint3D q = AtFile(*cylinder.Get<ParaSolidSpunSurf>(1, 1006), u, v);
                EXPECT_NEAR(std::hypot(q.x, q.y), 10, 1e-9);
                EXPECT_NEAR(q.z, u * 1000, 1e-9);
            }
    }
    {
        // A profile whose start lies on the axis, given as start and start_param with a null end:
        // a half circle from the pole (0, 0, 10) mm spun to a sphere.
        ReadNodes n("68 1 " + header + "2 0 0 0 0 0 1 0 0 .01 ?0 ??0 31 2 " + header + "0 0 0 0 1 0 0 0 1 .01 ");
        const MbSurface& s = *n.Get<ParaSolidSpunSurf>(1, 1006)->nodeSurface;
        EXPECT_NEAR(s.GetUMin(), 0, 1e-12);
        EXPECT_TRUE(s.GetPoleUMin());
        for (double u : {0.0, 1.0, 3.0})
            for (double v : {0.0, 4.0}) {
                const MbCartPoint3D p = At(s, u, v);
                EXPECT_NEAR(std::hypot(p.x, p.y, p.z), 10, 1e-9);
            }
    }
}

// An offset of a revolution whose offset profile passes through the axis keeps the larger part of
// the profile's range, from the axis on; other offsets lie at their distance from the basis.
TEST(ParaSolidDerived, Offsets) {
    {
        // The cone r = 10 - z spun from a profile 13 mm long that stops short of the axis (it would
        // meet it after 10 sqrt(2) mm). Offset 2 mm inwards the profile meets the axis after
        // 10 sqrt(2) - 2 mm: the larger part, up to there, is kept and ends on the axis. Offset
        // outwards it never meets the axis and keeps its whole range.
        const double root = (std::sqrt(200.0) - 2) / 13;
        int trimmed = 0;
        for (const char* distance : {".002", "-.002"}) {
            SCOPED_TRACE(distance);
            ReadNodes n("60 1 " + header + "VT2 " + distance + " 0 68 2 " + header + "3 0 0 0 0 0 1 ?????0 133 3 " +
                        header + "4 .01 0 0 " + Real(0.01 - 0.013 / std::sqrt(2.0)) + "0 " +
                        Real(0.013 / std::sqrt(2.0)) + "??30 4 " + header +
                        ".01 0 0 -.707106781186548 0 .707106781186548 ");
            const MbSurface& s = *n.Get<ParaSolidOffsetSurf>(1, 1006)->nodeSurface;
            EXPECT_NEAR(s.GetUMin(), 0, 1e-12);
            if (s.GetUMax() < 1 - 1e-9) {
                ++trimmed;
                EXPECT_NEAR(s.GetUMax(), root, 1e-9);
                const MbCartPoint3D p = At(s, s.GetUMax(), 1.0);
                EXPECT_NEAR(std::hypot(p.x, p.y), 0, 1e-7);
            }
        }
        EXPECT_EQ(trimmed, 1);
    }
    {
        // An offset over a basis of sense '-' goes the other way along the kernel's normal.
        for (const char* sense : {"+", "-"}) {
            SCOPED_TRACE(sense);
            ReadNodes n("60 1 " + header + "VT2 .003 0 51 2 0 0 0 0 0 0 " + sense + "0 0 0 0 0 1 .01 1 0 0 ");
            const MbSurface& s = *n.Get<ParaSolidOffsetSurf>(1, 1006)->nodeSurface;
            const MbCartPoint3D p = At(s, 1.0, 4.0);
            EXPECT_NEAR(std::hypot(p.x, p.y), sense[0] == '+' ? 13 : 7, 1e-9);
        }
    }
}

// A rolling-ball blend of the floor z = 0 and the wall x = 0 with a line spine at (r, y, r): a
// quarter of the cylinder of radius r about the spine, its edges on the two planes.
TEST(ParaSolidDerived, BlendedEdge) {
    const double r = 3;
    ReadNodes n("56 1 " + header + "R2 3 4 .003 .003 1 1 0 0 0 0 50 2 " + header + "0 0 0 0 0 1 1 0 0 50 3 " +
               header + "0 0 0 1 0 0 0 1 0 30 4 " + header + ".003 0 .003 0 1 0 ");
    const MbSurface* s = n.Get<ParaSolidBlendedEdge>(1, 1006)->nodeSurface;
    ASSERT_NE(s, nullptr);
    for (int i = 0; i <= 10; ++i)
        for (double v : {0.0, 0.5, 1.0}) {
            const MbCartPoint3D p = At(*s, s->GetUMin() + (s->GetUMax() - s->GetUMin()) * i / 10, v);
            EXPECT_NEAR(std::hypot(p.x - r, p.z - r), r, 1e-6);
            EXPECT_NEAR(p.y, v * 1000, 1e-6);
        }
    const MbCartPoint3D a = At(*s, s->GetUMin(), 0.2), b = At(*s, s->GetUMax(), 0.2);
    EXPECT_NEAR(std::min(std::fabs(a.x), std::fabs(a.z)) + std::min(std::fabs(b.x), std::fabs(b.z)), 0, 1e-6);
    EXPECT_NEAR(std::hypot(a.x - b.x, a.z - b.z), r * std::sqrt(2.0), 1e-6);
    // Type 'E' and a missing spine build no surface.
    ReadNodes e("56 1 " + header + "E2 3 4 .003 .003 1 1 0 0 0 0 50 2 " + header + "0 0 0 0 0 1 1 0 0 50 3 " +
               header + "0 0 0 1 0 0 0 1 0 30 4 " + header + ".003 0 .003 0 1 0 ");
    EXPECT_EQ(e.Get<ParaSolidBlendedEdge>(1, 1006)->nodeSurface, nullptr);
}

// Intersection curves from charts: a closed chart with one limit 'H' gives the closed circle
// within the chordal error, an open one with a limit 'T' runs through its special point; a chart
// of 40 segments over a parameter range of 2 is widened to 5 (scale 2.5); a chart whose points all
// share one parameter builds nothing; a trimmed curve on an intersection is its piece.
TEST(ParaSolidDerived, Intersections) {
    {
        ReadNodes n("38 1 " + header + "2 3 4 5 5 " + cylinderAndPlane + ChartText(4, 40, 1, true) + "41 1 5 H.01 0 .005 ");
        auto* node = n.Get<ParaSolidIntersection>(1, 1008);
        const MbCurve3D* c = node->kernelCurve;
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(c->IsClosed());
        for (int k = 0; k <= 200; ++k) {
            MbCartPoint3D p;
            c->PointOn(c->GetTMin() + (c->GetTMax() - c->GetTMin()) * k / 200, p);
            EXPECT_NEAR(std::hypot(p.x, p.y), 10, 0.1);
            EXPECT_NEAR(p.z, 5, 1e-9);
        }
    }
    {
        ReadNodes n("38 1 " + header + "2 3 4 5 6 " + cylinderAndPlane + ChartText(4, 40, 50, false) +
                   "41 2 5 T.00999 -.0005 .005 .01 0 .005 41 1 6 L0 .01 .005 ");
        auto* node = n.Get<ParaSolidIntersection>(1, 1008);
        const MbCurve3D* c = node->kernelCurve;
        ASSERT_NE(c, nullptr);
        EXPECT_FALSE(c->IsClosed());
        EXPECT_NEAR(node->parameterScale, 0.001 * 2.5, 1e-15);
        EXPECT_NEAR(c->GetTMax() - c->GetTMin(), 5 * (1 + 0.05 / 40 * 0), 0.2);
        MbCartPoint3D p;
        c->PointOn(c->GetTMin(), p);
        EXPECT_NEAR(p.x, 9.99, 1e-9);
        EXPECT_NEAR(p.y, -0.5, 1e-9);
        c->PointOn(c->GetTMax(), p);
        EXPECT_NEAR(p.y, 10, 1e-9);
    }
    {
        ReadNodes n("38 1 " + header + "2 3 4 5 5 " + cylinderAndPlane + ChartText(4, 40, 0, true) + "41 1 5 H.01 0 .005 ");
        EXPECT_EQ(n.Get<ParaSolidIntersection>(1, 1008)->kernelCurve, nullptr);
    }
    {
        ReadNodes n("133 7 " + header + "1 0 .01 .005 -.01 0 .005 ??38 1 " + header + "2 3 4 5 5 " + cylinderAndPlane +
                   ChartText(4, 40, 1, true) + "41 1 5 H.01 0 .005 ");
        const MbCurve3D* c = n.Get<ParaSolidTrimmedCurve>(7, 1008)->kernelCurve;
        ASSERT_NE(c, nullptr);
        MbCartPoint3D p;
        c->PointOn(c->GetTMin(), p);
        EXPECT_NEAR(p.y, 10, 1e-6);
        c->PointOn(c->GetTMax(), p);
        EXPECT_NEAR(p.x, -10, 1e-6);
        c->PointOn(0.5 * (c->GetTMin() + c->GetTMax()), p);
        EXPECT_NEAR(p.x, -10 * std::sqrt(0.5), 0.01);
        EXPECT_NEAR(p.y, 10 * std::sqrt(0.5), 0.01);
    }
}

// Solids bounded by one face on a derived surface: a spun circle (a torus) and an offset of it;
// Open CASCADE finds them valid with the volumes of their closed forms.
TEST(ParaSolidDerived, Solids) {
    const struct {
        const char* file;
        double volume;
    } cases[] = {
        {"spun_torus.x_t", 2 * pi * pi * 30 * 10 * 10},
        {"offset_torus.x_t", 2 * pi * pi * 30 * 12 * 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        XtFile file(XtFile::Fixture(c.file));
        ASSERT_TRUE(file.Import()) << file.LogText();
        ASSERT_EQ(file.lumps.count, 1u);
        const MbSolid& solid = *file.lumps[0].solid;
        std::string reason;
        EXPECT_TRUE(OcctBridge::CheckSolid(solid, &reason)) << reason;
        double volume = 0, area = 0;
        ASSERT_TRUE(OcctBridge::MassProperties(solid, volume, area));
        // Open CASCADE integrates these surfaces through their evaluators: no native counterpart.
        EXPECT_NEAR(volume, c.volume, 1e-5 * c.volume);
    }
}
