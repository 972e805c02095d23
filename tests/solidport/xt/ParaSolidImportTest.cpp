// Transmit files imported as solids: the samples and hand-made files checked by Open CASCADE and
// by closed forms from the files' own numbers; every geometry node against its closed form;
// assemblies placed; broken chains and references that end instead of looping.

#include "XtFile.h"
#include "tests/solidport/xt/XtTestSupport.h"

#include "hostapi/kernel/MbCurve.h"
#include "hostapi/kernel/MbCurve3D.h"
#include "hostapi/kernel/MbElementarySurface.h"
#include "hostapi/kernel/MbFaceShell.h"
#include "hostapi/kernel/MbNurbs.h"
#include "hostapi/kernel/MbSurface.h"
#include "hostapi/kernel/occt/OcctBridge.h"
#include "solidport/frame/Convertor3D.h"
#include "solidport/frame/Resources.h"
#include "solidport/xt/ParaSolidAssembly.h"
#include "solidport/xt/ParaSolidBSpline.h"
#include "solidport/xt/ParaSolidCurves.h"
#include "solidport/xt/ParaSolidNodes.h"
#include "solidport/xt/ParaSolidSurfaces.h"
#include "solidport/xt/ParaSolidTransform.h"

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace {

void ExpectPoint(const MbCartPoint3D& p, double x, double y, double z) {
    EXPECT_NEAR(p.x, x, 1e-9 * (1 + std::fabs(x)));
    EXPECT_NEAR(p.y, y, 1e-9 * (1 + std::fabs(y)));
    EXPECT_NEAR(p.z, z, 1e-9 * (1 + std::fabs(z)));
}

} // namespace

// The samples of an accepted schema give valid solids; the nut is a tube whose volume is
// pi (R^2 - r^2) h of the radii and the length its nodes give.
TEST(ParaSolidImport, Samples) {
    if (!HaveSamples()) GTEST_SKIP() << "no sample files in " << VELMAR_SAMPLES_DIR;
    XtFile nut(XtFile::Sample("nut.x_t"));
    ASSERT_TRUE(nut.Import()) << nut.LogText();
    ASSERT_EQ(nut.lumps.count, 1u);
    const MbSolid& tube = *nut.lumps[0].solid;
    EXPECT_EQ(tube.GetShell()->GetFacesCount(), 4u);
    EXPECT_TRUE(OcctBridge::CheckSolid(tube));
    double outer = 0, inner = 1e9, low = 1e9, high = -1e9;
    for (std::uint32_t i = 0; i < nut.converter->records.count; ++i) {
        auto* node = static_cast<ParaSolidBase*>(nut.converter->records[i]);
        if (node->Code() == ParaSolidCylinder::code) {
            const double r = static_cast<ParaSolidCylinder*>(node)->radius * 1000;
            outer = std::max(outer, r), inner = std::min(inner, r);
        } else if (node->Code() == ParaSolidPlane::code) {
            const double x = static_cast<ParaSolidPlane*>(node)->pvec.x * 1000; // the planes are x = const
            low = std::min(low, x), high = std::max(high, x);
        }
    }
    EXPECT_NEAR(Volume(tube), pi * (outer * outer - inner * inner) * (high - low), 1e-6 * Volume(tube));

    XtFile ring(XtFile::Sample("ring.x_t"));
    ASSERT_TRUE(ring.Import()) << ring.LogText();
    ASSERT_EQ(ring.lumps.count, 1u);
    EXPECT_EQ(ring.lumps[0].solid->GetShell()->GetFacesCount(), 12u);
    EXPECT_TRUE(OcctBridge::CheckSolid(*ring.lumps[0].solid));
    EXPECT_GT(Volume(*ring.lumps[0].solid), 0);

    // A file with a schema of its own: a cylinder between two planes across its axis, whose
    // volume is pi r^2 h of the cylinder's radius and the planes' distance along the axis.
    XtFile rod(XtFile::Sample("Part1.x_t"));
    ASSERT_TRUE(rod.Import()) << rod.LogText();
    ASSERT_EQ(rod.lumps.count, 1u);
    const MbSolid& solid = *rod.lumps[0].solid;
    EXPECT_EQ(solid.GetShell()->GetFacesCount(), 3u);
    EXPECT_TRUE(OcctBridge::CheckSolid(solid));
    const ParaSolidCylinder* cylinder = nullptr;
    std::vector<const ParaSolidPlane*> planes;
    for (std::uint32_t i = 0; i < rod.converter->records.count; ++i) {
        auto* node = static_cast<ParaSolidBase*>(rod.converter->records[i]);
        if (node->Code() == ParaSolidCylinder::code) cylinder = static_cast<ParaSolidCylinder*>(node);
        if (node->Code() == ParaSolidPlane::code) planes.push_back(static_cast<ParaSolidPlane*>(node));
    }
    ASSERT_NE(cylinder, nullptr);
    ASSERT_EQ(planes.size(), 2u);
    const auto along = [&](const ParaSolidPlane* plane) {
        const MbVector3D& a = cylinder->axis;
        return ((plane->pvec.x - cylinder->pvec.x) * a.x + (plane->pvec.y - cylinder->pvec.y) * a.y +
                (plane->pvec.z - cylinder->pvec.z) * a.z) *
               1000;
    };
    const double r = cylinder->radius * 1000, h = std::fabs(along(planes[0]) - along(planes[1]));
    EXPECT_GT(h, 100.0);
    EXPECT_NEAR(Volume(solid), pi * r * r * h, 1e-6 * pi * r * r * h);
}

// Hand-made files: a torus body; assemblies of it; a sheet body; bodies that give no solid.
TEST(ParaSolidImport, BodiesAndAssemblies) {
    const double torus = 2 * pi * pi * 30 * 10 * 10;
    {
        XtFile file(XtFile::Fixture("torus.x_t"));
        ASSERT_TRUE(file.Import()) << file.LogText();
        ASSERT_EQ(file.lumps.count, 1u);
        EXPECT_TRUE(OcctBridge::CheckSolid(*file.lumps[0].solid));
        EXPECT_NEAR(Volume(*file.lumps[0].solid), torus, 1e-6 * torus);
        EXPECT_TRUE(file.lumps[0].placement.IsSingle());
    }
    {
        // Two instances of one body: two lumps on one solid, the transforms as placements.
        XtFile file(XtFile::Fixture("assembly_two_instances.x_t"));
        ASSERT_TRUE(file.Import()) << file.LogText();
        ASSERT_EQ(file.lumps.count, 2u);
        EXPECT_EQ(file.lumps[0].solid, file.lumps[1].solid);
        ExpectPoint(file.lumps[0].placement.TransformPoint(MbCartPoint3D(1, 0, 0)), 101, 0, 0);
        ExpectPoint(file.lumps[1].placement.TransformPoint(MbCartPoint3D(1, 0, 0)), 0, 201, 0);
    }
    {
        // A nested assembly: the inner transform applies first.
        XtFile file(XtFile::Fixture("assembly_nested.x_t"));
        ASSERT_TRUE(file.Import()) << file.LogText();
        ASSERT_EQ(file.lumps.count, 1u);
        ExpectPoint(file.lumps[0].placement.TransformPoint(MbCartPoint3D(0, 0, 0)), 0, 100, 50);
    }
    {
        // A sheet body comes in as the open shell of its faces: here one face of a whole torus,
        // without loops.
        XtFile file(XtFile::Fixture("sheet_body.x_t"));
        ASSERT_TRUE(file.Import()) << file.LogText();
        ASSERT_EQ(file.lumps.count, 1u);
        ASSERT_EQ(file.lumps[0].solid->GetFacesCount(), 1u);
        EXPECT_EQ(file.lumps[0].solid->GetFace(0)->GetLoopsCount(), 0u);
        EXPECT_EQ(file.lumps[0].solid->GetFace(0)->GetSurface().IsA(), st_TorusSurface);
    }
    const struct {
        const char* file;
        unsigned logged;
    } refused[] = {
        {"body_type_4.x_t", textXtBadStructure},
        // An assembly placing itself, an instance chain and a shell chain that come back, a fin
        // loop that never returns to its first fin, a trimmed curve on itself: no hang, no solid.
        {"cycles.x_t", textNoSolids},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.file);
        XtFile file(XtFile::Fixture(c.file));
        EXPECT_FALSE(file.Import());
        EXPECT_EQ(file.lumps.count, 0u);
        EXPECT_EQ(file.LogText(), SolidportText(c.logged) + "\n");
    }
}

// The host's converter object reads transmit files.
TEST(ParaSolidImport, ConverterObject) {
    XtFile file(XtFile::Fixture("torus.x_t"));
    Convertor3D converter;
    SArray<MbLump> lumps(0, 1);
    ASSERT_TRUE(converter.ImportXT(&file.source, lumps, nullptr));
    ASSERT_EQ(lumps.count, 1u);
    lumps[0].solid->Release();
}

// Every geometry node against the closed form of its fields (metres in the file, millimetres
// in the kernel).
TEST(ParaSolidImport, GeometryNodes) {
    const char* header = "0 0 0 0 0 0 +";
    const struct {
        const char* name;
        std::string text;
        std::function<void(ReadNodes&)> check;
    } cases[] = {
        {"plane", "50 1 " + std::string(header) + ".01 .02 .03 0 0 2 3 0 0 ",
         [](ReadNodes& n) {
             auto* node = n.Get<ParaSolidPlane>(1, 1006);
             MbCartPoint3D p;
             node->nodeSurface->PointOn(5, 7, p);
             ExpectPoint(p, 15, 27, 30);
             EXPECT_EQ(node->parameterMatrix->El(0, 0), 1000);
         }},
        {"cylinder, negative radius turns X and Y", "51 1 " + std::string(header) + "0 0 0 0 0 1 -.005 1 0 0 ",
         [](ReadNodes& n) {
             const MbSurface& s = *n.Get<ParaSolidCylinder>(1, 1006)->nodeSurface;
             MbCartPoint3D p;
             s.PointOn(0, 0, p);
             ExpectPoint(p, -5, 0, 0);
             s.PointOn(pi / 2, 3, p);
             ExpectPoint(p, 0, -5, 3);
         }},
        {"cone", "52 1 " + std::string(header) + "0 0 0 0 0 1 .01 .6 .8 1 0 0 ",
         [](ReadNodes& n) {
             const MbSurface& s = *n.Get<ParaSolidCone>(1, 1006)->nodeSurface;
             EXPECT_EQ(s.IsA(), st_ConeSurface);
             for (double v : {0.0, 2.0, -4.0}) {
                 MbCartPoint3D p;
                 s.PointOn(0.3, v, p);
                 EXPECT_NEAR(std::hypot(p.x, p.y), 10 + p.z * 0.75, 1e-9);
             }
         }},
        {"cone with negative radius", "52 1 " + std::string(header) + "0 0 0 0 0 1 -.01 .6 .8 1 0 0 ",
         [](ReadNodes& n) {
             const MbSurface& s = *n.Get<ParaSolidCone>(1, 1006)->nodeSurface;
             for (double v : {0.0, 2.0}) {
                 MbCartPoint3D p;
                 s.PointOn(0.3, v, p);
                 EXPECT_NEAR(std::hypot(p.x, p.y), std::fabs(-10 + p.z * 0.75), 1e-9);
             }
             MbCartPoint3D p;
             s.PointOn(0, 0, p);
             ExpectPoint(p, -10, 0, 0);
         }},
        {"cone with sine 0 is a cylinder", "52 1 " + std::string(header) + "0 0 0 0 0 1 .01 0 1 1 0 0 ",
         [](ReadNodes& n) { EXPECT_EQ(n.Get<ParaSolidCone>(1, 1006)->nodeSurface->IsA(), st_CylinderSurface); }},
        {"sphere with negative radius turns all axes", "53 1 " + std::string(header) + ".001 0 0 -.004 0 0 1 1 0 0 ",
         [](ReadNodes& n) {
             const MbSurface& s = *n.Get<ParaSolidSphere>(1, 1006)->nodeSurface;
             MbCartPoint3D p;
             s.PointOn(0, 0, p);
             ExpectPoint(p, 1 - 4, 0, 0);
             for (double u : {0.5, 2.0})
                 for (double v : {-1.0, 0.4}) {
                     s.PointOn(u, v, p);
                     EXPECT_NEAR(std::hypot(p.x - 1, p.y, p.z), 4, 1e-9);
                 }
         }},
        {"torus", "54 1 " + std::string(header) + "0 0 .01 0 0 1 .03 .01 1 0 0 ",
         [](ReadNodes& n) {
             const MbSurface& s = *n.Get<ParaSolidTorus>(1, 1006)->nodeSurface;
             for (double u : {0.0, 1.0, 4.0})
                 for (double v : {-2.0, 0.0, 1.5}) {
                     MbCartPoint3D p;
                     s.PointOn(u, v, p);
                     EXPECT_NEAR(std::pow(std::hypot(p.x, p.y) - 30, 2) + std::pow(p.z - 10, 2), 100, 1e-7);
                 }
         }},
        {"torus with R = 0 is a sphere", "54 1 " + std::string(header) + "0 0 0 0 0 1 0 .01 1 0 0 ",
         [](ReadNodes& n) { EXPECT_EQ(n.Get<ParaSolidTorus>(1, 1006)->nodeSurface->IsA(), st_SphereSurface); }},
        {"torus with R < r keeps its outer part", "54 1 " + std::string(header) + "0 0 0 0 0 1 .005 .01 1 0 0 ",
         [](ReadNodes& n) {
             const MbSurface& s = *n.Get<ParaSolidTorus>(1, 1006)->nodeSurface;
             EXPECT_NEAR(s.GetVMin(), std::acos(0.5) - pi, 1e-12);
             EXPECT_NEAR(s.GetVMax(), pi - std::acos(0.5), 1e-12);
         }},
        {"torus with minor radius 0 is not built", "54 1 " + std::string(header) + "0 0 0 0 0 1 .03 0 1 0 0 ",
         [](ReadNodes& n) { EXPECT_EQ(n.Get<ParaSolidTorus>(1, 1006)->nodeSurface, nullptr); }},
        {"line", "30 1 " + std::string(header) + ".001 .002 .003 0 1 0 ",
         [](ReadNodes& n) {
             auto* node = n.Get<ParaSolidLine>(1, 1008);
             MbCartPoint3D p;
             node->kernelCurve->PointOn(node->kernelCurve->GetTMin(), p);
             ExpectPoint(p, 1, 2, 3);
             node->kernelCurve->PointOn(node->kernelCurve->GetTMax(), p);
             ExpectPoint(p, 1, 1002, 3);
             EXPECT_EQ(node->parameterScale, 1000);
         }},
        {"circle", "31 1 " + std::string(header) + "0 0 0 0 0 -1 0 1 0 .002 ",
         [](ReadNodes& n) {
             const MbCurve3D& c = *n.Get<ParaSolidCircle>(1, 1008)->kernelCurve;
             for (double t : {0.0, 1.0, 2.5}) {
                 MbCartPoint3D p;
                 c.PointOn(t, p);
                 // X = (0, 1, 0), Y = Z x X = (0, 0, -1) x (0, 1, 0) = (1, 0, 0).
                 ExpectPoint(p, 2 * std::sin(t), 2 * std::cos(t), 0);
             }
         }},
        {"ellipse", "32 1 " + std::string(header) + ".001 0 0 0 0 1 1 0 0 .003 .001 ",
         [](ReadNodes& n) {
             const MbCurve3D& c = *n.Get<ParaSolidEllipse>(1, 1008)->kernelCurve;
             MbCartPoint3D p;
             c.PointOn(0.7, p);
             ExpectPoint(p, 1 + 3 * std::cos(0.7), std::sin(0.7), 0);
         }},
        {"trimmed circle from its points", "133 1 " + std::string(header) + "2 .002 0 0 0 .002 0 ??31 2 " +
                                               std::string(header) + "0 0 0 0 0 1 1 0 0 .002 ",
         [](ReadNodes& n) {
             const MbCurve3D& c = *n.Get<ParaSolidTrimmedCurve>(1, 1008)->kernelCurve;
             MbCartPoint3D p;
             c.PointOn(c.GetTMin(), p);
             ExpectPoint(p, 2, 0, 0);
             c.PointOn(c.GetTMax(), p);
             ExpectPoint(p, 0, 2, 0);
             c.PointOn((c.GetTMin() + c.GetTMax()) / 2, p);
             ExpectPoint(p, std::sqrt(2.0), std::sqrt(2.0), 0);
         }},
        {"trimmed line", "133 1 " + std::string(header) + "2 0 0 0 .005 0 0 0 5 30 2 " + std::string(header) +
                             "0 0 0 1 0 0 ",
         [](ReadNodes& n) {
             const MbCurve3D& c = *n.Get<ParaSolidTrimmedCurve>(1, 1008)->kernelCurve;
             EXPECT_EQ(c.IsA(), st_LineSegment3D);
             MbCartPoint3D p;
             c.PointOn(c.GetTMax(), p);
             ExpectPoint(p, 5, 0, 0);
         }},
        // A quadratic with equal weights 2: rational in the file, the same curve as without them.
        {"rational B-curve with equal weights", "134 1 " + std::string(header) +
                                                    "2 3 136 2 2 3 4 2 1 FFT1 4 5 6 45 12 4 0 0 0 2 .002 .002 0 2 "
                                                    ".004 0 0 2 127 2 5 3 3 128 2 6 0 1 ",
         [](ReadNodes& n) {
             const MbCurve3D& c = *n.Get<ParaSolidBetaCurve>(1, 1008)->kernelCurve;
             MbCartPoint3D p;
             c.PointOn(0.5, p);
             ExpectPoint(p, 1, 0.5, 0); // (1-t)^2 P0 + 2t(1-t) P1 + t^2 P2 with P1 = (1, 1, 0), P2 = (2, 0, 0)
         }},
        {"B-curve of degree 300 is not built", "134 1 " + std::string(header) +
                                                   "2 3 136 2 300 3 3 2 1 FFF1 4 5 6 45 9 4 0 0 0 .001 .001 0 "
                                                   ".002 0 0 127 2 5 3 3 128 2 6 0 1 ",
         [](ReadNodes& n) { EXPECT_EQ(n.Get<ParaSolidBetaCurve>(1, 1008)->kernelCurve, nullptr); }},
        // A bilinear patch; vertices for each u index, v fastest.
        {"B-surface", "124 1 " + std::string(header) +
                          "2 3 126 2 FF1 1 2 2 1 1 2 2 FFF1 3 4 5 5 6 6 45 12 4 0 0 0 0 .001 0 .002 0 0 .002 .001 .001 "
                          "127 2 5 2 2 128 2 6 0 1 ",
         [](ReadNodes& n) {
             const MbSurface& s = *n.Get<ParaSolidBetaSurface>(1, 1006)->nodeSurface;
             MbCartPoint3D p;
             s.PointOn(0.5, 0.25, p);
             // (1-u)(1-v)(0,0,0) + (1-u)v(0,1,0) + u(1-v)(2,0,0) + uv(2,1,1)
             ExpectPoint(p, 1, 0.25, 0.125);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReadNodes nodes(c.text);
        c.check(nodes);
    }
}

// References that the file gets wrong: a null rotation, counts whose product passes 32 bits, a
// 2D curve shared by two curves on surfaces.
TEST(ParaSolidImport, MendedReferences) {
    {
        ReadNodes nodes("100 1 0 0 0 0 ?.01 0 0 1 1 ?");
        const MbMatrix3D m = nodes.Get<ParaSolidTransform>(1, 100)->Matrix();
        ExpectPoint(m.TransformPoint(MbCartPoint3D(1, 2, 3)), 11, 2, 3);
    }
    {
        // 2^30 x 2^30 vertices of width 3 with three values given: not built, nothing read past them.
        ReadNodes nodes("124 1 0 0 0 0 0 0 +2 3 126 2 FF1 1 1073741824 1073741824 1 1 2 2 FFF1 3 4 5 5 6 6 "
                       "45 3 4 0 0 0 127 2 5 2 2 128 2 6 0 1 ");
        EXPECT_EQ(nodes.Get<ParaSolidBetaSurface>(1, 1006)->nodeSurface, nullptr);
    }
    {
        // One B-curve of the plane under two curves on surfaces, each surface mapping it by its
        // own parameter matrix: the B-curve keeps its own values.
        ReadNodes nodes("137 1 0 0 0 0 0 0 +3 4 137 2 0 0 0 0 0 0 +5 4 50 3 0 0 0 0 0 0 +0 0 0 0 0 1 1 0 0 "
                       "50 5 0 0 0 0 0 0 +0 0 .01 0 0 1 1 0 0 134 4 0 0 0 0 0 0 +6 7 136 6 1 2 2 2 1 FFF1 8 9 "
                       "10 45 4 8 0 0 .001 .002 127 2 9 2 2 128 2 10 0 1 ",
                       8100);
        const MbCurve* shared = nodes.Get<ParaSolidBetaCurve>(4, 1008)->curve2D;
        ASSERT_NE(shared, nullptr);
        MbCartPoint p;
        shared->PointOn(shared->GetTMax(), p);
        EXPECT_NEAR(p.x, 0.001, 1e-15);
        EXPECT_NEAR(p.y, 0.002, 1e-15);
        for (std::int32_t index : {1, 2}) {
            const MbCurve3D* curve = nodes.Get<ParaSolidSpCurve>(index, 1008)->kernelCurve;
            ASSERT_NE(curve, nullptr);
            MbCartPoint3D q;
            curve->PointOn(curve->GetTMax(), q);
            ExpectPoint(q, 1, 2, index == 1 ? 0 : 10);
        }
    }
}
