#include "hostapi/kernel/occt/OcctBridge.h"
#include "hostapi/kernel/MbArc.h"
#include "hostapi/kernel/MbElementarySurface.h"
#include "hostapi/kernel/MbEllipse3D.h"
#include "hostapi/kernel/MbLine.h"
#include "hostapi/kernel/MbNurbs3D.h"
#include "hostapi/kernel/MbOffsetSurface.h"
#include "hostapi/kernel/MbSplineSurface.h"
#include "hostapi/kernel/MbSurfaceCurve.h"
#include "hostapi/kernel/MbSweptSurface.h"
#include "hostapi/kernel/MbTrimmedCurve3D.h"
#include "hostapi/kernel/NurbsForms.h"
#include "hostapi/kernel/PrimitiveSolids.h"
#include "hostapi/kernel/ProfileSolids.h"
#include "tests/hostapi/kernel/KernelFixtures.h"
#include "tests/hostapi/kernel/LooplessFaceSolid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Exact {
    std::string name;
    std::function<MbSolid*()> make;
    double volume, area;
    std::size_t joins; // edges that stitching the loose faces joins
};

std::vector<Exact> ExactSolids() {
    const MbPlacement3D at(MbCartPoint3D(1, 2, 3), MbVector3D(1, 1, 0), MbVector3D(0, 0, 1));
    const double r0 = 2, r1 = 1, h = 3, slant = std::hypot(r0 - r1, h);
    return {
        {"box", [=] { return CreateBoxSolid(at, 2, 3, 4); }, 24, 2 * (6 + 8 + 12), 12},
        {"cylinder", [=] { return CreateCylinderSolid(at, 1.5, 4); }, kPi * 1.5 * 1.5 * 4,
         2 * kPi * 1.5 * 4 + 2 * kPi * 1.5 * 1.5, 2},
        {"truncated cone", [=] { return CreateConeSolid(at, r0, r1, h); },
         kPi * h / 3 * (r0 * r0 + r0 * r1 + r1 * r1), kPi * (r0 + r1) * slant + kPi * (r0 * r0 + r1 * r1), 2},
        {"pointed cone", [=] { return CreateConeSolid(at, 2, 0, 3); }, kPi * 4 * 3 / 3,
         kPi * 2 * std::hypot(2, 3) + kPi * 4, 1},
        {"sphere", [=] { return CreateSphereSolid(at, 2); }, 4.0 / 3 * kPi * 8, 4 * kPi * 4, 0},
        {"torus", [=] { return CreateTorusSolid(at, 5, 1); }, 2 * kPi * kPi * 5, 4 * kPi * kPi * 5, 0},
    };
}

// Valid by Open CASCADE's check, with the volume and area given (relative accuracies).
void ExpectValidWithMeasures(const MbSolid& solid, double volume, double area, double areaAccuracy = 1e-9) {
    std::string reason;
    EXPECT_TRUE(OcctBridge::CheckSolid(solid, &reason)) << reason;
    double v = 0, a = 0;
    ASSERT_TRUE(OcctBridge::MassProperties(solid, v, a));
    EXPECT_NEAR(v, volume, 1e-9 * volume);
    EXPECT_NEAR(a, area, areaAccuracy * area);
}

TEST(OcctBridgeTest, PrimitivesAreValidWithExactVolumeAndArea) {
    for (const Exact& ex : ExactSolids()) {
        SCOPED_TRACE(ex.name);
        Held h(ex.make());
        ExpectValidWithMeasures(*h.solid, ex.volume, ex.area);
    }
}

// A profile of two corners (a diameter and a half circle) moved into a half-disc prism of exact
// volume and area; profiles and sizes that bound nothing are refused.
TEST(OcctBridgeTest, ProfileSolidsOfHalfDiscsAndRefusals) {
    const MbPlacement3D at(MbCartPoint3D(1, 2, 3), MbVector3D(1, 1, 0), MbVector3D(0, 0, 1));
    const double r = 3, h = 5;
    const std::vector<ProfileCorner> half = {{MbCartPoint(-r, 0)}, {MbCartPoint(r, 0), kPi}};
    Held prism(CreateExtrudedSolid(at, half, h));
    std::string reason;
    EXPECT_TRUE(OcctBridge::CheckSolid(*prism.solid, &reason)) << reason;
    double volume = 0, area = 0;
    ASSERT_TRUE(OcctBridge::MassProperties(*prism.solid, volume, area));
    EXPECT_NEAR(volume, kPi * r * r / 2 * h, 1e-9 * volume);
    EXPECT_NEAR(area, kPi * r * r + (kPi * r + 2 * r) * h, 1e-9 * area);
    const std::vector<ProfileCorner> away = {{MbCartPoint(4, 0)}, {MbCartPoint(6, 0), kPi}};
    const struct {
        const char* name;
        MbSolid* solid;
    } refused[] = {
        {"one corner", CreateExtrudedSolid(at, {{MbCartPoint(0, 0), kPi}}, h)},
        {"a segment of no length", CreateExtrudedSolid(at, {{MbCartPoint(0, 0)}, {MbCartPoint(0, 0)}, {MbCartPoint(1, 1)}}, h)},
        {"no area", CreateExtrudedSolid(at, {{MbCartPoint(0, 0)}, {MbCartPoint(2, 0)}}, h)},
        {"no height", CreateExtrudedSolid(at, half, 0)},
        {"a profile across the axis", CreateRevolvedSolid(at, half, kPi)},
        {"an arc round the axis", CreateRevolvedSolid(at, {{MbCartPoint(1, -1)}, {MbCartPoint(1, 1), 1.5 * kPi}}, kPi)},
        {"a fillet as wide as the box", CreateFilletedBoxSolid(at, 2, 3, 4, 2)},
    };
    for (const auto& k : refused) EXPECT_EQ(k.solid, nullptr) << k.name;
    Held turned(CreateRevolvedSolid(at, away, kPi));
    EXPECT_TRUE(OcctBridge::CheckSolid(*turned.solid, &reason)) << reason;
    // Pappus: the half disc about x = 5 of radius 1, its centroid at 5 from the axis.
    ASSERT_TRUE(OcctBridge::MassProperties(*turned.solid, volume, area));
    EXPECT_NEAR(volume, kPi * (kPi / 2) * 5, 1e-6 * volume);
}

TEST(OcctBridgeTest, TriangulationVolumeApproachesTheExactOne) {
    for (const Exact& ex : ExactSolids()) {
        SCOPED_TRACE(ex.name);
        Held h(ex.make());
        double previous = -1;
        for (auto [deflection, angle] : {std::pair(0.1, 0.5), std::pair(0.03, 0.3), std::pair(0.007, 0.07)}) {
            MbGrid grid;
            ASSERT_TRUE(OcctBridge::Triangulate(*h.solid, deflection, angle, grid));
            double error = std::fabs(grid.Volume() - ex.volume) / ex.volume;
            // Each point's normal is its face's outward normal: it points along the triangles'.
            for (std::size_t t = 0; t < grid.TrianglesCount(); t += 7) {
                MbCartPoint3D p1, p2, p3;
                grid.GetTrianglePoints(t, p1, p2, p3);
                MbVector3D n = (p2 - p1) | (p3 - p1);
                if (n.Length() > 1e-9) {
                    EXPECT_GT(n * grid.GetNormal(grid.GetTriangle(t)[0]), 0.0);
                }
            }
            if (ex.name == "box") {
                EXPECT_LT(error, 1e-12);
            } else if (previous >= 0) {
                EXPECT_LT(error, previous);
            }
            previous = error;
        }
        EXPECT_LT(previous, 1e-3);
    }
}

TEST(OcctBridgeTest, ScaledAndMovedSolidsKeepExactMeasures) {
    Held h(CreateTorusSolid(MbPlacement3D(), 4, 1));
    MbMatrix3D m;
    m.Rotate(MbVector3D(1, 2, 0), 0.4).Move(MbVector3D(3, 0, -1));
    m.SetScale(0.5);
    h.solid->Transform(m);
    EXPECT_TRUE(OcctBridge::CheckSolid(*h.solid));
    double volume = 0, area = 0;
    ASSERT_TRUE(OcctBridge::MassProperties(*h.solid, volume, area));
    const double expected = 2 * kPi * kPi * 4 * 1 * 0.125;
    EXPECT_NEAR(volume, expected, 1e-9 * expected);
}

// A whole turn of a profile from a point of the axis back to it: half an ellipse of semi-axes a
// (away from the axis) and c (along it), running down the axis so that the face looks outward.
MbSurface* SpunHalfEllipse(double a, double c) {
    const MbCartPoint3D centre(1, 2, 3);
    const MbEllipse3D ellipse(MbPlacement3D(centre, MbVector3D(0, 1, 0), MbVector3D(1, 0, 0)), a, c);
    const MbRef<MbCurve3D> half(ellipse.Trimmed(-kPi / 2, kPi / 2, 1));
    return new MbRevolutionSurface(*half, MbAxis3D(centre, MbVector3D(0, 0, 1)), 0, 2 * kPi, true);
}

// The offset by d of a whole turn of an ellipse (semi-axes a away from the axis and c along it,
// its centre r from the axis) given as a closed B-spline, running so that the face looks outward.
MbSurface* OffsetOfSpunSplineEllipse(double r, double a, double c, double d) {
    const MbCartPoint3D origin(1, 2, 3);
    const MbEllipse3D ellipse(
        MbPlacement3D(origin + MbVector3D(r, 0, 0), MbVector3D(0, 1, 0), MbVector3D(1, 0, 0)), a, c);
    const MbRef<MbNurbs3D> spline(NurbsCurveOf(ellipse, true));
    if (!spline) return nullptr;
    const MbRef<MbSurface> spun(
        new MbRevolutionSurface(*spline, MbAxis3D(origin, MbVector3D(0, 0, 1)), 0, 2 * kPi, true));
    return new MbOffsetSurface(*spun, d, true);
}

// Surfaces closed both ways, or closed one way between two poles, bound a solid by one face without
// loops: a torus, a spun half circle (a sphere), a spun half ellipse (a prolate spheroid, its
// area 2 pi a^2 (1 + c asin(e) / (a e)) with e^2 = 1 - a^2 / c^2), and the offset of a spun ellipse
// (by Pappus, the offset curve of the ellipse of perimeter L = 4 a E(e) bounds pi a c + L d + pi d^2
// and is L + 2 pi d long, both about their centre r from the axis).
TEST(OcctBridgeTest, FaceWithoutLoopsCoversItsClosedSurface) {
    const double e = std::sqrt(1 - 4.0 / 9);
    const double perimeter = 4 * 3 * std::comp_ellint_2(e);
    const struct {
        const char* name;
        MbSurface* surface;
        double volume, area;
    } closed[] = {
        {"torus", new MbTorusSurface(10, 2, MbPlacement3D()), 2 * kPi * kPi * 10 * 4, 4 * kPi * kPi * 10 * 2},
        {"spun half circle", SpunHalfEllipse(3, 3), 4 * kPi * 27 / 3, 4 * kPi * 9},
        {"spun half ellipse", SpunHalfEllipse(2, 3), 4 * kPi * 4 * 3 / 3, 2 * kPi * 4 * (1 + 3 * std::asin(e) / (2 * e))},
        {"offset of a spun spline ellipse", OffsetOfSpunSplineEllipse(10, 3, 2, 0.5),
         2 * kPi * 10 * (kPi * 3 * 2 + perimeter * 0.5 + kPi * 0.25),
         2 * kPi * 10 * (perimeter + 2 * kPi * 0.5)},
    };
    for (const auto& k : closed) {
        SCOPED_TRACE(k.name);
        ASSERT_NE(k.surface, nullptr);
        Held solid(LooplessFaceSolid(*k.surface));
        // Areas of surfaces without a form of Open CASCADE's own are integrated up to the poles.
        ExpectValidWithMeasures(*solid.solid, k.volume, k.area, 1e-6);
        MbGrid grid;
        ASSERT_TRUE(OcctBridge::Triangulate(*solid.solid, 0.02, 0.2, grid));
        EXPECT_NEAR(grid.Volume(), k.volume, 1e-2 * k.volume);
    }
    double volume = 0, area = 0;
    // An open surface bounds nothing by itself.
    Held plane(LooplessFaceSolid(*new MbPlane(MbPlacement3D())));
    EXPECT_FALSE(OcctBridge::CheckSolid(*plane.solid));
    EXPECT_FALSE(OcctBridge::MassProperties(*plane.solid, volume, area));
}

TEST(OcctBridgeTest, TurnedOverSolidHasNegativeVolume) {
    Held h(CreateCylinderSolid(MbPlacement3D(), 1, 1));
    h.solid->GetShell()->Reverse();
    double volume = 0, area = 0;
    ASSERT_TRUE(OcctBridge::MassProperties(*h.solid, volume, area));
    EXPECT_NEAR(volume, -kPi, 1e-9);
    EXPECT_TRUE(OcctBridge::CheckSolid(*h.solid));
}

// The check with the rough volume judges as the check alone, and its volume points as the shells
// do: near the exact one, negative once they are turned over.
TEST(OcctBridgeTest, CheckWithRoughVolumeGivesTheCheckAndTheSign) {
    for (const Exact& ex : ExactSolids()) {
        for (const bool turned : {false, true}) {
            SCOPED_TRACE(ex.name + (turned ? ", turned over" : ""));
            Held h(ex.make());
            if (turned) h.solid->GetShell()->Reverse();
            std::string reason;
            double volume = 0;
            EXPECT_EQ(OcctBridge::CheckAndRoughVolume(*h.solid, &reason, volume),
                      OcctBridge::CheckSolid(*h.solid));
            EXPECT_NEAR(volume, turned ? -ex.volume : ex.volume, 1e-3 * ex.volume);
        }
    }
    Held open(CreateBoxSolid(MbPlacement3D(), 2, 3, 4));
    ASSERT_TRUE(open.solid->GetShell()->DeleteFace(0));
    std::string reason, alone;
    double volume = 0;
    EXPECT_FALSE(OcctBridge::CheckAndRoughVolume(*open.solid, &reason, volume));
    EXPECT_FALSE(OcctBridge::CheckSolid(*open.solid, &alone));
    EXPECT_EQ(reason, alone);
}

// The solid's faces, each with edges and vertices of its own, as a file without topology gives them.
MbSolid* Exploded(const MbSolid& solid) {
    auto* shell = new MbFaceShell();
    for (std::size_t f = 0; f < solid.GetFacesCount(); ++f) {
        auto* single = new MbFaceShell();
        single->AddFace(*solid.GetFace(f));
        MbFaceShell* copy = single->Duplicate();
        copy->AddRef();
        shell->AddFace(*copy->GetFace(0));
        copy->Release();
        single->Release();
    }
    return new MbSolid(shell, nullptr);
}

TEST(OcctBridgeTest, StitchedFacesMakeTheSolidAgain) {
    for (const Exact& ex : ExactSolids()) {
        SCOPED_TRACE(ex.name);
        Held original(ex.make());
        Held loose(Exploded(*original.solid));
        EXPECT_EQ(loose.solid->GetShell()->CheckClosed(), ex.joins == 0);
        EXPECT_EQ(FacesStitch(*loose.solid), ex.joins);
        EXPECT_TRUE(loose.solid->GetShell()->IsClosed());
        std::string reason;
        EXPECT_TRUE(OcctBridge::CheckSolid(*loose.solid, &reason)) << reason;
        double volume = 0, area = 0;
        ASSERT_TRUE(OcctBridge::MassProperties(*loose.solid, volume, area));
        EXPECT_NEAR(volume, ex.volume, 1e-7 * ex.volume);
    }
}

// Each seam's second use moved onto an edge of its own, on a copy of the curve between the same
// vertices, keeping its 2D curve: the two borders of one face that a file without topology gives
// where a closed surface meets itself. The count of seams split.
std::size_t SplitSeams(MbSolid& solid) {
    RPArray<MbCurveEdge> edges;
    solid.GetShell()->GetEdgesArray(edges);
    std::size_t split = 0;
    for (uint32_t i = 0; i < edges.count; ++i) {
        MbCurveEdge& seam = *edges[i];
        if (!seam.IsSeam()) continue;
        MbOrientedEdge& use = *seam.GetUse(1);
        const MbRef<MbCurve> curve2D(use.GetCurve2D());
        use.ChangeCurveEdge(*new MbCurveEdge(seam.GetBegVertex(), seam.GetEndVertex(),
                                             *seam.GetCurve().Duplicate(), seam.IsSameSense()),
                            use.GetOrientation());
        use.SetCurve2D(curve2D.get());
        ++split;
    }
    return split;
}

// Stitching joins the two borders of a face on a closed surface into its seam, with both uses'
// 2D curves a period apart, on the sides where each lay: the solid passes Open CASCADE's check
// with its closed-form volume.
TEST(OcctBridgeTest, StitchedSeamsKeepBothCurves) {
    for (const Exact& ex : ExactSolids()) {
        SCOPED_TRACE(ex.name);
        Held original(ex.make());
        Held loose(Exploded(*original.solid));
        const std::size_t split = SplitSeams(*loose.solid);
        if (split == 0) continue; // a box
        EXPECT_EQ(FacesStitch(*loose.solid), ex.joins + split);
        EXPECT_TRUE(loose.solid->GetShell()->IsClosed());
        ExpectValidWithMeasures(*loose.solid, ex.volume, ex.area);
    }
}

// One face of a box wrote a corner a little more than the stitching tolerance off the corner its
// two neighbours share, yet within the tolerance of their edges there, near their ends: the corner
// is one, and no piece of an edge shorter than the tolerance is cut off there for a loop to run
// there and back. The box is whole again, valid with its own volume and area.
TEST(OcctBridgeTest, StitchingMergesACornerWrittenJustBeyondTheToleranceAlongAnEdge) {
    const double off = 0.8 * kStitchTolerance; // each way: sqrt(2) times that from the corner
    const struct {
        const char* name;
        MbVector3D by;
    } cases[] = {
        {"along x and up", MbVector3D(off, 0, off)},
        {"along y and up", MbVector3D(0, off, off)},
        {"along x and y", MbVector3D(off, off, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Held original(CreateBoxSolid(MbPlacement3D(), 2, 3, 4));
        Held loose(Exploded(*original.solid));
        // The top face's own copy of the corner at the origin's top.
        MbVertex* corner = nullptr;
        for (std::size_t f = 0; f < loose.solid->GetFacesCount() && !corner; ++f) {
            const MbLoop& loop = *loose.solid->GetFace(f)->GetLoop(0);
            bool top = true;
            for (std::size_t e = 0; e < loop.GetEdgesCount(); ++e)
                top = top && loop.GetOrientedEdge(e)->GetCurveEdge().GetBegVertex().GetCartPoint().z == 4.0;
            for (std::size_t e = 0; e < loop.GetEdgesCount() && top && !corner; ++e) {
                MbVertex& v = loop.GetOrientedEdge(e)->GetCurveEdge().GetBegVertex();
                if (v.GetCartPoint().DistanceToPoint(MbCartPoint3D(0, 0, 4)) == 0.0) corner = &v;
            }
        }
        ASSERT_NE(corner, nullptr);
        corner->SetCartPoint(MbCartPoint3D(0, 0, 4) + c.by);
        ASSERT_GT(corner->GetCartPoint().DistanceToPoint(MbCartPoint3D(0, 0, 4)), kStitchTolerance);
        FacesStitch(*loose.solid);
        EXPECT_TRUE(loose.solid->GetShell()->IsClosed());
        RPArray<MbCurveEdge> edges;
        loose.solid->GetShell()->GetEdgesArray(edges);
        EXPECT_EQ(edges.count, 12u);
        ExpectValidWithMeasures(*loose.solid, 24, 52);
    }
}

// A failed check says what failed: a box without its top is open, and the loose faces of a box
// share no edge; neither reason is the bare name of the checker.
TEST(OcctBridgeTest, FailedCheckNamesWhatFailed) {
    Held open(CreateBoxSolid(MbPlacement3D(), 2, 3, 4));
    ASSERT_TRUE(open.solid->GetShell()->DeleteFace(0));
    Held loose(Exploded(*Held(CreateBoxSolid(MbPlacement3D(), 2, 3, 4)).solid));
    for (const MbSolid* solid : {open.solid, loose.solid}) {
        std::string reason;
        EXPECT_FALSE(OcctBridge::CheckSolid(*solid, &reason));
        EXPECT_GT(reason.size(), std::string("Open CASCADE: ").size()) << reason;
        EXPECT_NE(reason.back(), ' ') << reason;
        EXPECT_NE(reason.back(), ':') << reason;
        const bool named =
            reason.find("shell") != std::string::npos || reason.find("face") != std::string::npos ||
            reason.find("edge") != std::string::npos || reason.find("Standard_") != std::string::npos;
        EXPECT_TRUE(named) << reason;
    }
}

// A cylinder and a circle under a type code that has no native Open CASCADE form.
class ForeignCylinder : public MbCylinderSurface {
public:
    explicit ForeignCylinder(const MbCylinderSurface& s) : MbCylinderSurface(s) {}
    MbeSpaceType IsA() const override { return st_Undefined; }
    MbSurface* Duplicate() const override { return new ForeignCylinder(*this); }
};

class ForeignCircle : public MbCircle3D {
public:
    explicit ForeignCircle(const MbCircle3D& c) : MbCircle3D(c) {}
    MbeSpaceType IsA() const override { return st_Undefined; }
    MbCurve3D* Duplicate() const override { return new ForeignCircle(*this); }
};

TEST(OcctBridgeTest, KindsWithoutNativeFormsAreEvaluatedExactly) {
    Held h(CreateCylinderSolid(MbPlacement3D(), 1.5, 4));
    MbFace& side = *h.solid->GetFace(0);
    const auto& cylinder = static_cast<const MbCylinderSurface&>(side.GetSurface());
    side.ChangeCarrier(cylinder, *new ForeignCylinder(cylinder));
    RPArray<MbCurveEdge> edges;
    h.solid->GetShell()->GetEdgesArray(edges);
    for (uint32_t i = 0; i < edges.count; ++i)
        if (edges[i]->GetCurve().IsA() == st_Circle3D)
            edges[i]->ChangeCurve(*new ForeignCircle(static_cast<const MbCircle3D&>(edges[i]->GetCurve())));

    std::string reason;
    EXPECT_TRUE(OcctBridge::CheckSolid(*h.solid, &reason)) << reason;
    double volume = 0, area = 0;
    ASSERT_TRUE(OcctBridge::MassProperties(*h.solid, volume, area));
    const double expected = kPi * 1.5 * 1.5 * 4;
    EXPECT_NEAR(volume, expected, 1e-9 * expected);
    MbGrid grid;
    ASSERT_TRUE(OcctBridge::Triangulate(*h.solid, 0.01, 0.1, grid));
    EXPECT_NEAR(grid.Volume(), expected, 2e-3 * expected);
}

TEST(OcctBridgeTest, UnconvertibleSolidsFailCleanly) {
    auto* empty = new MbSolid(new MbFaceShell(), nullptr);
    empty->AddRef();
    std::string reason;
    EXPECT_FALSE(OcctBridge::CheckSolid(*empty, &reason));
    EXPECT_FALSE(reason.empty());
    MbGrid grid;
    EXPECT_FALSE(OcctBridge::Triangulate(*empty, 0.1, 0.5, grid));
    empty->Release();
}

// A prism of height h over the triangle with sides of length 10 from its first corner at the origin,
// along x and at the angle from it, whose two vertices at that corner lie off it outward along the
// angle's bisector, as a writer's rounding leaves them: the edges round the faces keep their lines
// through the corner and end where the vertices project onto them, a little past it; the upright edge
// there runs through the vertices.
MbSolid* WedgeWithACornerOff(double angle, double off, double h) {
    const MbCartPoint3D corners[3] = {MbCartPoint3D(0, 0, 0), MbCartPoint3D(10, 0, 0),
                                      MbCartPoint3D(10 * std::cos(angle), 10 * std::sin(angle), 0)};
    const MbVector3D up(0, 0, 1), outward(-std::cos(angle / 2), -std::sin(angle / 2), 0);
    MbVertex* vertices[2][3];
    for (int level = 0; level < 2; ++level)
        for (int i = 0; i < 3; ++i)
            vertices[level][i] =
                new MbVertex(corners[i] + up * (level * h) + (i == 0 ? outward * off : MbVector3D()));
    // Where a vertex projects onto the line through two corners.
    const auto foot = [](const MbVertex& v, const MbCartPoint3D& a, const MbCartPoint3D& b) {
        MbVector3D along = b - a;
        along.Normalize();
        return a + along * ((v.GetCartPoint() - a) * along);
    };
    MbCurveEdge *around[2][3], *upright[3];
    for (int level = 0; level < 2; ++level)
        for (int i = 0; i < 3; ++i) {
            MbVertex &from = *vertices[level][i], &to = *vertices[level][(i + 1) % 3];
            const MbCartPoint3D a = corners[i] + up * (level * h),
                                b = corners[(i + 1) % 3] + up * (level * h);
            around[level][i] =
                new MbCurveEdge(from, to, *new MbLineSegment3D(foot(from, a, b), foot(to, a, b)), true);
        }
    for (int i = 0; i < 3; ++i)
        upright[i] = new MbCurveEdge(
            *vertices[0][i], *vertices[1][i],
            *new MbLineSegment3D(vertices[0][i]->GetCartPoint(), vertices[1][i]->GetCartPoint()), true);
    auto* shell = new MbFaceShell();
    const auto face = [&](MbSurface& plane, bool sense, std::vector<std::pair<MbCurveEdge*, bool>> uses) {
        auto* loop = new MbLoop();
        for (const auto& [edge, along] : uses) loop->AddEdge(*new MbOrientedEdge(*edge, along));
        auto* made = new MbFace(plane, sense);
        made->AddLoop(*loop);
        shell->AddFace(*made);
    };
    face(*new MbPlane(corners[0], corners[1], corners[2]), false,
         {{around[0][2], false}, {around[0][1], false}, {around[0][0], false}});
    face(*new MbPlane(corners[0] + up * h, corners[1] + up * h, corners[2] + up * h), true,
         {{around[1][0], true}, {around[1][1], true}, {around[1][2], true}});
    for (int i = 0; i < 3; ++i) {
        const int next = (i + 1) % 3;
        face(*new MbPlane(corners[i], corners[next], corners[i] + up), true,
             {{around[0][i], true}, {upright[next], true}, {around[1][i], false}, {upright[i], false}});
    }
    return new MbSolid(shell, new MbSimpleCreator(*shell, nullptr, true));
}

// The edges at the corner cross their neighbours' near the vertex there, on the bottom and top faces
// farther from it than the ends of their curves lie: the vertex's tolerance reaches the crossing,
// as the check wants of a meeting.
TEST(OcctBridgeTest, EdgesThatCrossNearTheirVertex) {
    const double angle = kPi / 6, h = 5;
    for (double off : {5e-5, 1e-6}) {
        SCOPED_TRACE(off);
        Held wedge(WedgeWithACornerOff(angle, off, h));
        std::string reason;
        EXPECT_TRUE(OcctBridge::CheckSolid(*wedge.solid, &reason)) << reason;
        double volume = 0, area = 0;
        ASSERT_TRUE(OcctBridge::MassProperties(*wedge.solid, volume, area));
        // The faces leave slivers as wide as the offset between them, along sides of 10 by h.
        EXPECT_NEAR(volume, 50 * std::sin(angle) * h, 10 * off * h);
    }
}

// The band of a cone from radius r0 at v = 0 up to r1 at v = 1, height h, as a spline.
MbSplineSurface* ConeBand(double r0, double r1, double h) {
    const MbConeSurface cone(r0, std::atan((r1 - r0) / h), h, MbPlacement3D(), 0.0, 1.0);
    return NurbsSurfaceOf(cone, 0, 2 * kPi, 0, 1, true);
}

// An edge of a surface along the 2D line from p to q.
MbCurveEdge* LineEdge(const MbSurface& surface, MbVertex& a, MbVertex& b, const MbCartPoint& p,
                      const MbCartPoint& q) {
    const MbRef<MbCurve> line(new MbLineSegment(p, q));
    return new MbCurveEdge(a, b, *new MbSurfaceCurve(surface, *line, true), true);
}

// A use of the edge in the loop whose 2D curve is the line from p to q, run with the edge's curve.
void AddUse(MbLoop& loop, MbCurveEdge& edge, bool along, const MbCartPoint& p, const MbCartPoint& q) {
    auto* use = new MbOrientedEdge(edge, along);
    use->SetCurve2D(new MbLineSegment(p, q));
    loop.AddEdge(*use);
}

MbVertex* VertexAt(const MbSurface& surface, const MbCartPoint& uv) {
    MbCartPoint3D p;
    surface.PointOn(uv.x, uv.y, p);
    return new MbVertex(p);
}

// The check and area of a body of the one face on the surface bounded by the loop.
void ExpectSheet(MbSurface& surface, MbLoop& loop, double area) {
    auto* face = new MbFace(surface, true);
    face->AddLoop(loop);
    auto* shell = new MbFaceShell();
    shell->AddFace(*face);
    Held sheet(new MbSolid(shell, new MbSimpleCreator(*shell, nullptr, true)));
    std::string reason;
    double measured = 0;
    EXPECT_TRUE(OcctBridge::CheckSurfaceModel(*sheet.solid, &reason, &measured)) << reason;
    EXPECT_NEAR(measured, area, 1e-3);
}

// A band of a cone as a spline, from radius 0.5 at v = 0 up to 10 at v = 1, bounded by its top
// circle, its seam and its bottom circle in two halves; the first half's 2D curve starts a hair
// short of the seam, as a file's curves end off by its writer's rounding. Where the bottom meets
// the seam two uses leave the vertex, and the check takes the one whose 2D curve starts there
// within the vertex's tolerance as a step of the parameters at the surface's fastest pace, 20
// times the gap in space: the vertex's tolerance reaches the gap as the check measures it.
TEST(OcctBridgeTest, CurvesThatEndAHairApartWhereTheSurfaceIsSlow) {
    const double r0 = 0.5, r1 = 10, h = 4;
    for (double step : {2e-5, 1e-6}) {
        SCOPED_TRACE(step);
        MbSplineSurface* band = ConeBand(r0, r1, h);
        ASSERT_NE(band, nullptr);
        const double u0 = band->GetUMin(), u1 = band->GetUMax(), um = (u0 + u1) / 2;
        MbVertex &seamFoot = *VertexAt(*band, MbCartPoint(u0, 0)),
                 &half = *VertexAt(*band, MbCartPoint(um, 0)),
                 &seamTop = *VertexAt(*band, MbCartPoint(u0, 1));
        MbCurveEdge* seam = LineEdge(*band, seamFoot, seamTop, MbCartPoint(u0, 0), MbCartPoint(u0, 1));
        MbCurveEdge* first = LineEdge(*band, seamFoot, half, MbCartPoint(u0, 0), MbCartPoint(um, 0));
        MbCurveEdge* second = LineEdge(*band, half, seamFoot, MbCartPoint(um, 0), MbCartPoint(u1, 0));
        MbCurveEdge* top = LineEdge(*band, seamTop, seamTop, MbCartPoint(u0, 1), MbCartPoint(u1, 1));
        auto* loop = new MbLoop();
        AddUse(*loop, *seam, false, MbCartPoint(u0, 0), MbCartPoint(u0, 1));
        AddUse(*loop, *first, true, MbCartPoint(u0 - step * (u1 - u0), 0), MbCartPoint(um, 0));
        AddUse(*loop, *second, true, MbCartPoint(um, 0), MbCartPoint(u1, 0));
        AddUse(*loop, *seam, true, MbCartPoint(u1, 0), MbCartPoint(u1, 1));
        AddUse(*loop, *top, false, MbCartPoint(u0, 1), MbCartPoint(u1, 1));
        ExpectSheet(*band, *loop, kPi * (r0 + r1) * std::hypot(r1 - r0, h));
    }
}

// The same band as a spline periodic round the axis, whose face's seam runs along a knot inside
// the spline's range: its loop spans the turn from there, past the range's end, where the spline
// repeats. Open CASCADE's spline ends with the range unless it repeats too.
TEST(OcctBridgeTest, FaceAcrossTheEndOfAPeriodicSplinesRange) {
    const double r0 = 3, r1 = 6, h = 4;
    MbSplineSurface* band = ConeBand(r0, r1, h);
    ASSERT_NE(band, nullptr);
    band->UnClampedU(true);
    ASSERT_TRUE(band->IsUPeriodic());
    const double u0 = band->GetUMin(), u1 = band->GetUMax();
    // A knot inside the range, as near its middle as the knots allow.
    double at = u0;
    for (const double knot : band->UKnots())
        if (std::fabs(knot - (u0 + u1) / 2) < std::fabs(at - (u0 + u1) / 2)) at = knot;
    ASSERT_GT(at, u0 + 0.1 * (u1 - u0));
    const double end = at + (u1 - u0);
    MbVertex &foot = *VertexAt(*band, MbCartPoint(at, 0)), &head = *VertexAt(*band, MbCartPoint(at, 1));
    MbCurveEdge* seam = LineEdge(*band, foot, head, MbCartPoint(at, 0), MbCartPoint(at, 1));
    MbCurveEdge* bottom = LineEdge(*band, foot, foot, MbCartPoint(at, 0), MbCartPoint(end, 0));
    MbCurveEdge* top = LineEdge(*band, head, head, MbCartPoint(at, 1), MbCartPoint(end, 1));
    auto* loop = new MbLoop();
    AddUse(*loop, *bottom, true, MbCartPoint(at, 0), MbCartPoint(end, 0));
    AddUse(*loop, *seam, true, MbCartPoint(end, 0), MbCartPoint(end, 1));
    AddUse(*loop, *top, false, MbCartPoint(at, 1), MbCartPoint(end, 1));
    AddUse(*loop, *seam, false, MbCartPoint(at, 0), MbCartPoint(at, 1));
    ExpectSheet(*band, *loop, kPi * (r0 + r1) * std::hypot(r1 - r0, h));
}

// A face of a plane between a line and an arc of a circle that ends a hair above the line's
// vertex, almost along it (a writer's rounding), so that the two cross a little way from the
// vertex; the arc's parameters run from past a whole turn, as a file's trimmed circle may give
// them, where the search for the crossing counts them within the first turn. The vertex's
// tolerance reaches the crossing all the same: the face is valid, of the area its curves bound.
TEST(OcctBridgeTest, ArcPastAWholeTurnThatCrossesItsNeighbourNearTheirVertex) {
    const double radius = 1, turn = 2 * kPi, gap = 3e-5, length = 5;
    // The arc runs up to a little short of the circle's top at (0, 0), a radian from its start.
    const double end = kPi / 2 - 2e-3, start = end - 1;
    auto* plane =
        new MbPlane(MbPlacement3D(MbCartPoint3D(0, 0, 0), MbVector3D(0, 0, -1), MbVector3D(1, 0, 0)));
    auto* circle = new MbCircle3D(
        MbPlacement3D(MbCartPoint3D(0, -radius, 0), MbVector3D(0, 0, 1), MbVector3D(1, 0, 0)), radius);
    MbCartPoint3D s, e;
    circle->PointOn(start, s);
    circle->PointOn(end, e);
    const MbCartPoint3D p = e - MbVector3D(0, gap, 0), q = p + MbVector3D(length, 0, 0);
    auto *atP = new MbVertex(p), *atQ = new MbVertex(q), *atS = new MbVertex(s);
    auto* top = new MbCurveEdge(*atP, *atQ, *new MbLineSegment3D(p, q), true);
    auto* side = new MbCurveEdge(*atQ, *atS, *new MbLineSegment3D(q, s), true);
    auto* arc =
        new MbCurveEdge(*atS, *atP, *new MbTrimmedCurve3D(*circle, turn + start, turn + end, 1), true);
    auto* loop = new MbLoop();
    for (MbCurveEdge* edge : {top, side, arc}) loop->AddEdge(*new MbOrientedEdge(*edge, true));
    // The triangle of its corners less the segment of the circle that the arc cuts into it.
    const double triangle = 0.5 * std::fabs((q.x - p.x) * (s.y - p.y) - (s.x - p.x) * (q.y - p.y));
    ExpectSheet(*plane, *loop, triangle - 0.5 * radius * radius * (1 - std::sin(1.0)));
}

// Each face of the primitives alone, turned against its loops: a surface model bounded on the other
// side of its loops, whose area is negative, is never valid.
TEST(OcctBridgeTest, SheetBoundedOnTheWrongSideIsNeverValid) {
    for (const Exact& primitive : ExactSolids()) {
        Held whole(primitive.make());
        for (std::size_t k = 0; k < whole.solid->GetShell()->GetFacesCount(); ++k) {
            SCOPED_TRACE(primitive.name + " face " + std::to_string(k));
            Held sheet(whole.solid->Duplicate());
            MbFaceShell& shell = *sheet.solid->GetShell();
            for (std::size_t j = shell.GetFacesCount(); j-- > 0;)
                if (j != k) shell.DeleteFace(j);
            MbFace& face = *shell.GetFace(0);
            face.SetSameSense(!face.IsSameSense());
            std::string reason;
            double area = 0;
            EXPECT_FALSE(OcctBridge::CheckSurfaceModel(*sheet.solid, &reason, &area)) << area;
            EXPECT_LT(area, 0.0);
        }
    }
}

// A square of a plane whose parameters run at two paces (its y axis twice as long as its x axis)
// with a corner rounded by a quarter circle a hundredth of a micron across, whose 2D curve is the
// quarter of an ellipse there: its points on the face lie nearer each other than a fit through
// them allows. The sheet converts, valid, of the square's area.
TEST(OcctBridgeTest, CornerRoundedFinerThanTheFitsToleranceConverts) {
    const double r = 1e-8;
    auto* plane = new MbPlane(MbPlacement3D(MbCartPoint3D(0, 0, 0), MbVector3D(1, 0, 0), MbVector3D(0, 2, 0),
                                            MbVector3D(0, 0, 1), false));
    // The face's parameters of a point of the square: y runs at half the pace.
    const auto uv = [](double x, double y) { return MbCartPoint(x, y / 2); };
    const MbCartPoint3D corners[] = {{0, 0, 0}, {1, 0, 0}, {1, 1 - r, 0}, {1 - r, 1, 0}, {0, 1, 0}};
    MbVertex* vertices[5];
    for (int i = 0; i < 5; ++i) vertices[i] = new MbVertex(corners[i]);
    auto* loop = new MbLoop();
    for (int i = 0; i < 5; ++i) {
        const int next = (i + 1) % 5;
        const MbCartPoint3D &a = corners[i], &b = corners[next];
        MbCurveEdge* edge = nullptr;
        MbOrientedEdge* use = nullptr;
        if (i == 2) {
            auto* circle = new MbCircle3D(
                MbPlacement3D(MbCartPoint3D(1 - r, 1 - r, 0), MbVector3D(0, 0, 1), MbVector3D(1, 0, 0)), r);
            edge = new MbCurveEdge(*vertices[i], *vertices[next],
                                   *new MbTrimmedCurve3D(*circle, 0, kPi / 2, 1), true);
            use = new MbOrientedEdge(*edge, true);
            use->SetCurve2D(new MbArc(uv(1 - r, 1 - r), MbVector(r, 0), MbVector(0, r / 2), 0, kPi / 2));
        } else {
            edge = new MbCurveEdge(*vertices[i], *vertices[next], *new MbLineSegment3D(a, b), true);
            use = new MbOrientedEdge(*edge, true);
            use->SetCurve2D(new MbLineSegment(uv(a.x, a.y), uv(b.x, b.y)));
        }
        loop->AddEdge(*use);
    }
    ExpectSheet(*plane, *loop, 1.0);
}

} // namespace
