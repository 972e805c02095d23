#include "hostapi/kernel/FaceParameterCurves.h"
#include "hostapi/kernel/MbArc.h"
#include "hostapi/kernel/MbElementarySurface.h"
#include "hostapi/kernel/MbEllipse3D.h"
#include "hostapi/kernel/MbFaceShell.h"
#include "hostapi/kernel/MbModshSolids.h"
#include "hostapi/kernel/MbNurbs3D.h"
#include "hostapi/kernel/MbOffsetCurve.h"
#include "hostapi/kernel/MbOffsetSurface.h"
#include "hostapi/kernel/MbPlaneCurve.h"
#include "hostapi/kernel/MbSplineSurface.h"
#include "hostapi/kernel/MbSurfaceCurve.h"
#include "hostapi/kernel/MbSweptSurface.h"
#include "hostapi/kernel/NurbsForms.h"
#include "hostapi/kernel/PrimitiveSolids.h"
#include "hostapi/kernel/occt/OcctBridge.h"
#include "tests/hostapi/kernel/KernelFixtures.h"
#include "tests/hostapi/kernel/MeshVolume.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

struct Primitive {
    std::string name;
    std::function<MbSolid*()> make;
    std::size_t faces, edges, vertices;
};

std::vector<Primitive> Primitives() {
    const MbPlacement3D at(MbCartPoint3D(1, 2, 3), MbVector3D(0, 1, 1), MbVector3D(1, 0, 0));
    return {
        {"box", [=] { return CreateBoxSolid(at, 2, 3, 4); }, 6, 12, 8},
        {"cylinder", [=] { return CreateCylinderSolid(at, 1.5, 4); }, 3, 3, 2},
        {"truncated cone", [=] { return CreateConeSolid(at, 2, 1, 3); }, 3, 3, 2},
        {"pointed cone", [=] { return CreateConeSolid(at, 2, 0, 3); }, 2, 3, 2},
        {"sphere", [=] { return CreateSphereSolid(at, 2); }, 1, 3, 2},
        {"torus", [=] { return CreateTorusSolid(at, 5, 1); }, 1, 2, 1},
    };
}

// Holds one reference for the test's scope.
std::vector<MbCartPoint3D> VertexPoints(const MbSolid& solid) {
    RPArray<MbVertex> vertices;
    solid.GetShell()->GetVerticesArray(vertices);
    std::vector<MbCartPoint3D> out;
    for (uint32_t i = 0; i < vertices.count; ++i) out.push_back(vertices[i]->GetCartPoint());
    return out;
}

TEST(TopologyTest, PrimitivesAreClosedAndShareTheirEdges) {
    for (const Primitive& pr : Primitives()) {
        SCOPED_TRACE(pr.name);
        Held h(pr.make());
        const MbFaceShell& shell = *h.solid->GetShell();
        EXPECT_EQ(shell.GetFacesCount(), pr.faces);
        RPArray<MbCurveEdge> edges;
        shell.GetEdgesArray(edges);
        EXPECT_EQ(edges.count, pr.edges);
        EXPECT_EQ(VertexPoints(*h.solid).size(), pr.vertices);
        EXPECT_TRUE(shell.IsClosed());
        EXPECT_TRUE(shell.CheckClosed());
        for (std::size_t f = 0; f < shell.GetFacesCount(); ++f)
            EXPECT_FALSE(shell.GetFace(f)->IsBoundaryFace());
        // Every oriented edge's 2D curve lands on its 3D curve at the same parameter.
        for (std::size_t f = 0; f < shell.GetFacesCount(); ++f) {
            const MbFace& face = *shell.GetFace(f);
            const MbLoop& loop = *face.GetLoop(0);
            for (std::size_t e = 0; e < loop.GetEdgesCount(); ++e) {
                const MbOrientedEdge& oe = *loop.GetOrientedEdge(e);
                ASSERT_NE(oe.GetCurve2D(), nullptr);
                const MbCurve3D& curve = oe.GetCurveEdge().GetCurve();
                for (double f01 : {0.0, 0.4, 1.0}) {
                    double t = curve.GetTMin() + f01 * (curve.GetTMax() - curve.GetTMin());
                    MbCartPoint uv;
                    MbCartPoint3D p, q;
                    oe.GetCurve2D()->PointOn(t, uv);
                    face.GetSurface().PointOn(uv.x, uv.y, p);
                    curve.PointOn(t, q);
                    EXPECT_LT(p.DistanceToPoint(q), 1e-9);
                }
                // Consecutive oriented edges meet at a vertex.
                const MbOrientedEdge& next = *loop.GetOrientedEdge((e + 1) % loop.GetEdgesCount());
                EXPECT_EQ(&oe.GetEndVertex(), &next.GetBegVertex());
            }
        }
    }
}

TEST(TopologyTest, EdgesKnowTheirFacesSeamsAndCreases) {
    Held cylinder(CreateCylinderSolid(MbPlacement3D(), 1, 2));
    Held sphere(CreateSphereSolid(MbPlacement3D(), 1));
    for (const Held* h : {&cylinder, &sphere}) {
        RPArray<MbCurveEdge> edges;
        h->solid->GetShell()->GetEdgesArray(edges);
        for (uint32_t i = 0; i < edges.count; ++i) {
            const MbCurveEdge& e = *edges[i];
            const bool seam = e.GetCurve().IsA() == st_LineSegment3D || e.GetCurve().IsA() == st_Arc3D;
            SCOPED_TRACE(e.GetCurve().IsA());
            if (e.IsPole()) continue;
            EXPECT_EQ(e.IsSeam(), seam);
            // A seam lies inside one smooth face; the cylinder's circles are creases.
            EXPECT_EQ(e.IsSmooth(), seam);
            ASSERT_EQ(e.GetUsesCount(), 2u);
            EXPECT_NE(e.GetUse(0)->GetFace(), nullptr);
            EXPECT_EQ(&e.GetUse(0)->GetCurveEdge(), &e);
        }
    }
    // A loop taken out of its face forgets it.
    MbFace& side = *cylinder.solid->GetFace(0);
    MbLoop* loop = side.GetLoop(0);
    loop->AddRef();
    side.DeleteLoop(0);
    EXPECT_EQ(loop->GetFace(), nullptr);
    EXPECT_EQ(loop->GetOrientedEdge(0)->GetFace(), nullptr);
    loop->Release();
}

TEST(TopologyTest, DuplicateAndScaleChangeCoordinatesOnly) {
    for (const Primitive& pr : Primitives()) {
        SCOPED_TRACE(pr.name);
        Held original(pr.make());
        Held copy(original.solid->Duplicate());
        RPArray<MbCurveEdge> a, b;
        original.solid->GetShell()->GetEdgesArray(a);
        copy.solid->GetShell()->GetEdgesArray(b);
        ASSERT_EQ(a.count, b.count);
        EXPECT_EQ(VertexPoints(*copy.solid).size(), pr.vertices); // sharing kept inside the copy
        for (uint32_t i = 0; i < a.count; ++i) EXPECT_NE(a[i], b[i]);
        EXPECT_EQ(copy.solid->GetCreator(), original.solid->GetCreator());

        copy.solid->Scale(2, 2, 2);
        std::vector<MbCartPoint3D> p = VertexPoints(*original.solid), q = VertexPoints(*copy.solid);
        for (std::size_t i = 0; i < p.size(); ++i)
            EXPECT_LT(q[i].DistanceToPoint(MbCartPoint3D(2 * p[i].x, 2 * p[i].y, 2 * p[i].z)), 1e-12);
        EXPECT_EQ(copy.solid->GetFacesCount(), pr.faces);
        EXPECT_TRUE(copy.solid->GetShell()->CheckClosed());
        for (std::size_t f = 0; f < pr.faces; ++f) {
            const auto& s = static_cast<const MbElementarySurface&>(copy.solid->GetFace(f)->GetSurface());
            EXPECT_EQ(s.IsA(), original.solid->GetFace(f)->GetSurface().IsA());
            EXPECT_EQ(s.CheckType(), s.IsA() == st_Plane ? 'R' : 'N');
        }
    }
}

TEST(TopologyTest, DetachShellsAndUnionWithRestore) {
    Held first(CreateBoxSolid(MbPlacement3D(), 1, 1, 1));
    Held second(CreateBoxSolid(
        MbPlacement3D(MbCartPoint3D(5, 0, 0), MbVector3D(0, 0, 1), MbVector3D(1, 0, 0)), 2, 2, 2));
    MbFaceShell& shell = *first.solid->GetShell();
    shell.UnionWith(*second.solid->GetShell());
    EXPECT_EQ(shell.GetFacesCount(), 12u);
    EXPECT_EQ(second.solid->GetFacesCount(), 0u);

    RPArray<MbFaceShell> parts;
    ASSERT_EQ(DetachShells(shell, parts, true), 1u);
    ASSERT_EQ(parts.count, 1u);
    EXPECT_EQ(shell.GetFacesCount(), 6u);
    EXPECT_EQ(parts[0]->GetFacesCount(), 6u);
    EXPECT_TRUE(shell.IsClosed());
    EXPECT_TRUE(parts[0]->IsClosed());
    parts[0]->AddRef();
    shell.UnionWith(*parts[0]);
    EXPECT_EQ(shell.GetFacesCount(), 12u);
    EXPECT_EQ(parts[0]->GetFacesCount(), 0u);
    parts[0]->Release();
    // Three parts: the first stays, the others follow in the order of their first faces.
    Held third(CreateBoxSolid(
        MbPlacement3D(MbCartPoint3D(-5, 0, 0), MbVector3D(0, 0, 1), MbVector3D(1, 0, 0)), 1, 1, 1));
    const MbFace* firstOfSecond = shell.GetFace(6);
    const MbFace* firstOfThird = third.solid->GetFace(0);
    shell.UnionWith(*third.solid->GetShell());
    RPArray<MbFaceShell> three;
    ASSERT_EQ(DetachShells(shell, three, true), 2u);
    EXPECT_EQ(shell.GetFacesCount(), 6u);
    EXPECT_EQ(three[0]->GetFace(0), firstOfSecond);
    EXPECT_EQ(three[1]->GetFace(0), firstOfThird);
    for (std::uint32_t i = 0; i < three.count; ++i) {
        EXPECT_EQ(three[i]->GetFacesCount(), 6u);
        three[i]->AddRef();
        shell.UnionWith(*three[i]);
        three[i]->Release();
    }
    EXPECT_EQ(shell.GetFacesCount(), 18u);
    // An open shell: the bottom removed leaves the sides on the border, the top inside.
    shell.DeleteFace(0);
    EXPECT_FALSE(shell.CheckClosed());
    EXPECT_FALSE(shell.GetFace(0)->IsBoundaryFace());
    EXPECT_TRUE(shell.GetFace(1)->IsBoundaryFace());
}

TEST(TopologyTest, ReferenceCountsOfSharedItems) {
    MbSolid* solid = CreateBoxSolid(MbPlacement3D(), 1, 2, 3);
    EXPECT_EQ(solid->GetUseCount(), 0u); // fresh: no reference yet
    EXPECT_EQ(solid->GetShell()->GetUseCount(), 1u);
    RPArray<MbCurveEdge> edges;
    solid->GetShell()->GetEdgesArray(edges);
    for (uint32_t i = 0; i < edges.count; ++i) {
        EXPECT_EQ(edges[i]->GetUseCount(), 2u); // one per oriented edge
        EXPECT_EQ(edges[i]->GetUsesCount(), 2u);
    }
    MbFace& face = *solid->GetFace(0);
    MbSurface& old = face.GetSurface();
    MbSurface* other = old.Duplicate();
    EXPECT_FALSE(face.ChangeCarrier(*other, old));
    EXPECT_TRUE(face.ChangeCarrier(old, *other));
    EXPECT_EQ(other->GetUseCount(), 1u);
    solid->AddRef();
    EXPECT_EQ(solid->Release(), 0u);
}

TEST(TopologyTest, BreakingSharedSurfacesBetweenSolids) {
    Held a(CreateBoxSolid(MbPlacement3D(), 1, 1, 1));
    Held b(CreateBoxSolid(MbPlacement3D(), 1, 1, 1));
    MbSurface& shared = a.solid->GetFace(0)->GetSurface();
    b.solid->GetFace(0)->ChangeCarrier(b.solid->GetFace(0)->GetSurface(), shared);
    SArray<MbLump> lumps;
    lumps.Add(MbLump(nullptr, a.solid, MbMatrix3D()));
    lumps.Add(MbLump(nullptr, b.solid, MbMatrix3D()));
    lumps.Add(MbLump(nullptr, a.solid, MbMatrix3D()));

    MbModshSolids none;
    none.InitBreak(lumps);
    EXPECT_EQ(&b.solid->GetFace(0)->GetSurface(), &shared); // the base test breaks nothing
    EXPECT_EQ(none.GetSolidsCount(), 2u);

    ACISModshSolids acis;
    acis.InitBreak(lumps);
    EXPECT_EQ(&a.solid->GetFace(0)->GetSurface(), &shared);
    EXPECT_NE(&b.solid->GetFace(0)->GetSurface(), &shared);
    EXPECT_TRUE(b.solid->GetFace(0)->GetSurface().IsSame(shared));
}

// A surface shared by three solids stays with the solid of the earliest lump, whatever the
// solids' addresses; the faces of the others get copies of their own, and a second pass over the
// same lumps changes nothing.
TEST(TopologyTest, BreakingKeepsASharedSurfaceWithTheFirstLump) {
    Held a(CreateBoxSolid(MbPlacement3D(), 1, 1, 1));
    Held b(CreateBoxSolid(MbPlacement3D(), 2, 2, 2));
    Held c(CreateBoxSolid(MbPlacement3D(), 3, 3, 3));
    for (const bool reversed : {false, true}) {
        MbSolid* order[] = {a.solid, b.solid, c.solid};
        if (reversed) std::swap(order[0], order[2]);
        MbSurface& shared = order[0]->GetFace(1)->GetSurface();
        for (MbSolid* other : {order[1], order[2]})
            other->GetFace(2)->ChangeCarrier(other->GetFace(2)->GetSurface(), shared);
        order[0]->GetFace(3)->ChangeCarrier(order[0]->GetFace(3)->GetSurface(), shared);
        SArray<MbLump> lumps;
        for (MbSolid* solid : order) lumps.Add(MbLump(nullptr, solid, MbMatrix3D()));
        lumps.Add(MbLump(nullptr, order[1], MbMatrix3D()));

        ACISModshSolids breaking;
        breaking.InitBreak(lumps);
        EXPECT_EQ(breaking.GetSolidsCount(), 3u);
        EXPECT_EQ(&order[0]->GetFace(1)->GetSurface(), &shared);
        EXPECT_EQ(&order[0]->GetFace(3)->GetSurface(), &shared); // shared inside one solid stays
        const MbSurface* copy1 = &order[1]->GetFace(2)->GetSurface();
        const MbSurface* copy2 = &order[2]->GetFace(2)->GetSurface();
        EXPECT_NE(copy1, &shared);
        EXPECT_NE(copy2, &shared);
        EXPECT_NE(copy1, copy2);
        EXPECT_TRUE(copy1->IsSame(shared));
        EXPECT_TRUE(copy2->IsSame(shared));
        breaking.InitBreak(lumps);
        EXPECT_EQ(&order[1]->GetFace(2)->GetSurface(), copy1);
        EXPECT_EQ(&order[2]->GetFace(2)->GetSurface(), copy2);
    }
}

TEST(TopologyTest, ShellNamesAndReverse) {
    Held h(CreateCylinderSolid(MbPlacement3D(), 1, 2));
    MbFaceShell& shell = *h.solid->GetShell();
    shell.SetShellNames(MbSNameMaker(77));
    EXPECT_EQ(shell.GetFace(2)->GetName().GetMainName(), 77u);
    EXPECT_EQ(shell.GetFace(2)->GetName().index, 2u);
    MbVector3D before, after;
    shell.GetFace(0)->Normal(0, 0.5, before);
    const MbOrientedEdge* first = shell.GetFace(0)->GetLoop(0)->GetOrientedEdge(0);
    shell.Reverse();
    shell.GetFace(0)->Normal(0, 0.5, after);
    EXPECT_LT((before + after).Length(), 1e-12);
    const MbLoop& loop = *shell.GetFace(0)->GetLoop(0);
    EXPECT_EQ(loop.GetOrientedEdge(loop.GetEdgesCount() - 1), first);
    EXPECT_FALSE(first->GetOrientation());
}

} // namespace

namespace {

// A solid as files give it: two plane caps (normals along -z and +z of the frame) bounded by one
// ring each, and a side that goes round between the rings with no seam and no 2D curves. The rings
// run counter-clockwise about the frame's z; the side's surface faces outwards.
MbSolid* RingedSolid(MbSurface& side, const MbPlacement3D& bottomFrame, MbCurve3D& bottom,
                     const MbPlacement3D& topFrame, MbCurve3D& top) {
    MbCartPoint3D p, q;
    bottom.PointOn(bottom.GetTMin(), p);
    top.PointOn(top.GetTMin(), q);
    auto* lowVertex = new MbVertex(p);
    auto* highVertex = new MbVertex(q);
    auto* low = new MbCurveEdge(*lowVertex, *lowVertex, bottom, true);
    auto* high = new MbCurveEdge(*highVertex, *highVertex, top, true);
    const auto loopOf = [](MbCurveEdge& edge, bool orientation) {
        auto* loop = new MbLoop();
        loop->AddEdge(*new MbOrientedEdge(edge, orientation));
        return loop;
    };
    auto* shell = new MbFaceShell();
    auto* floor = new MbFace(*new MbPlane(bottomFrame), false);
    floor->AddLoop(*loopOf(*low, false));
    auto* roof = new MbFace(*new MbPlane(topFrame), true);
    roof->AddLoop(*loopOf(*high, true));
    auto* wall = new MbFace(side, true);
    wall->AddLoop(*loopOf(*low, true));
    wall->AddLoop(*loopOf(*high, false));
    std::vector<SeamPlane> seamPlanes;
    for (MbFace* face : {floor, roof, wall}) {
        CompleteClosedSurfaceFace(*face, seamPlanes);
        shell->AddFace(*face);
    }
    shell->SetClosed(true);
    return new MbSolid(shell, nullptr);
}

// The offset of the basis, at the distance or against it, whose point at (u, v) is the target.
MbOffsetSurface* OffsetThrough(const MbSurface& basis, double distance, double u, double v,
                               const MbCartPoint3D& target) {
    for (double sign : {1.0, -1.0}) {
        auto* offset = new MbOffsetSurface(basis, sign * distance, false);
        MbCartPoint3D p;
        offset->PointOn(u, v, p);
        if (p.DistanceToPoint(target) < 1e-9) return offset;
        delete offset;
    }
    return nullptr;
}

} // namespace

// Faces on offsets of closed surfaces between two rings, as files give them, get their seams:
// the side of a truncated cone on the offset of a cone (2 mm out: radii 10 + 2 cos a and
// 15 + 2 cos a, 20 apart along the axis) and the side of a prism on the offset of an extrusion of
// an ellipse (semi-axes 8 and 5, 1.5 mm out, 12 high: the area grows by the perimeter times the
// distance and a circle of that radius). Each solid is valid with the volume of its closed form.
TEST(TopologyTest, FacesOnOffsetsGetTheirSeams) {
    const double pi = 3.14159265358979323846;
    const MbVector3D z = MbVector3D(1, 2, 2).Normalized(), x = MbVector3D(2, -1, 0).Normalized(), y = z | x;
    const MbCartPoint3D origin(3, -2, 7);
    const auto frameAt = [&](double height) { return MbPlacement3D(origin + z * height, x, y, z, false); };
    const auto ring = [&](double height, double radius) { return new MbCircle3D(frameAt(height), radius); };
    {
        SCOPED_TRACE("cone");
        const double angle = std::atan(0.25), d = 2, length = 20;
        const MbConeSurface cone(10, angle, length, frameAt(0), 0, 1);
        const double ra = 10 + d * std::cos(angle), rb = 15 + d * std::cos(angle),
                     shift = -d * std::sin(angle);
        MbOffsetSurface* side = OffsetThrough(cone, d, 0, 0, origin + z * shift + x * ra);
        ASSERT_NE(side, nullptr);
        MbRef<MbSolid> solid(RingedSolid(*side, frameAt(shift), *ring(shift, ra), frameAt(shift + length),
                                         *ring(shift + length, rb)));
        std::string reason;
        EXPECT_TRUE(OcctBridge::CheckSolid(*solid, &reason)) << reason;
        const double expected = pi * length * (ra * ra + ra * rb + rb * rb) / 3;
        EXPECT_NEAR(MeshVolume(*solid), expected, 1e-4 * expected);
    }
    {
        SCOPED_TRACE("extrusion of an ellipse");
        const double a = 8, b = 5, d = 1.5, height = 12;
        const MbArc ellipse(MbCartPoint(), MbVector(a, 0), MbVector(0, b), 0, 2 * pi);
        const MbExtrusionSurface prism(*new MbPlaneCurve(frameAt(0), ellipse, false), z * height, true);
        // The offset curve to the right of the ellipse, which runs counter-clockwise, is outside it.
        const auto outline = [&](double at) {
            return new MbPlaneCurve(frameAt(at), *new MbOffsetCurve(ellipse, -d, false), true);
        };
        MbOffsetSurface* side = OffsetThrough(prism, d, 0, 0, origin + x * (a + d));
        ASSERT_NE(side, nullptr);
        MbRef<MbSolid> solid(RingedSolid(*side, frameAt(0), *outline(0), frameAt(height), *outline(height)));
        std::string reason;
        EXPECT_TRUE(OcctBridge::CheckSolid(*solid, &reason)) << reason;
        // The perimeter by Simpson's rule over a quarter.
        constexpr int n = 2000;
        double quarter = 0;
        for (int k = 0; k <= n; ++k) {
            const double t = pi / 2 * k / n, w = k == 0 || k == n ? 1 : k % 2 ? 4 : 2;
            quarter += w * std::hypot(a * std::sin(t), b * std::cos(t));
        }
        const double perimeter = 4 * quarter * (pi / 2 / n) / 3;
        const double expected = height * (pi * a * b + perimeter * d + pi * d * d);
        EXPECT_NEAR(MeshVolume(*solid), expected, 1e-4 * expected);
    }
}

namespace {

// Whether every edge of the shell's faces begins and ends at its vertices.
bool EdgesMeetTheirVertices(const MbFaceShell& shell) {
    for (std::size_t f = 0; f < shell.GetFacesCount(); ++f)
        for (std::size_t l = 0; l < shell.GetFace(f)->GetLoopsCount(); ++l) {
            const MbLoop& loop = *shell.GetFace(f)->GetLoop(l);
            for (std::size_t e = 0; e < loop.GetEdgesCount(); ++e) {
                const MbCurveEdge& edge = loop.GetOrientedEdge(e)->GetCurveEdge();
                MbCartPoint3D a, b;
                edge.GetCurve().PointOn(edge.GetCurve().GetTMin(), a);
                edge.GetCurve().PointOn(edge.GetCurve().GetTMax(), b);
                if (!edge.IsSameSense()) std::swap(a, b);
                if (a.DistanceToPoint(edge.GetBegVertex().GetCartPoint()) > 1e-9 ||
                    b.DistanceToPoint(edge.GetEndVertex().GetCartPoint()) > 1e-9)
                    return false;
            }
        }
    return true;
}

// A cylinder whose side is two bands: the lower one with its seam, from the file, at an angle off
// the start of the turn; the upper one on a closed spline between the middle ring and the top one,
// with no seam. The spline band gets its seam on its own parameter line at the start of its turn,
// and the middle ring's vertex, where the lower seam ends, stays where it is.
TEST(CompleteClosedSurfaceFace, RingHeldByANeighboursSeamKeepsItsVertex) {
    const double r = 4, h = 6, angle = 1.0;
    const MbCartPoint3D o(1, 2, 3);
    const MbVector3D z(0, 0, 1), x(0.6, 0.8, 0);
    const MbPlacement3D at(o, z, x), top(o + z * h, z, x);
    auto* cylinder = new MbCylinderSurface(r, h, at);
    MbSplineSurface* spline = NurbsSurfaceOf(MbCylinderSurface(r, h, at), 0, 2 * kPi, 0.5, 1, true);
    ASSERT_NE(spline, nullptr);
    MbCartPoint3D p;
    cylinder->PointOn(angle, 0, p);
    auto* foot = new MbVertex(p);
    MbCartPoint3D held;
    cylinder->PointOn(angle, 0.5, held);
    auto* middle = new MbVertex(held);
    cylinder->PointOn(0, 1, p);
    auto* head = new MbVertex(p);
    auto* low = new MbCurveEdge(*foot, *foot, *CurveU(*cylinder, 0, angle, angle + 2 * kPi), true);
    auto* mid = new MbCurveEdge(*middle, *middle, *CurveU(*cylinder, 0.5, angle, angle + 2 * kPi), true);
    auto* high = new MbCurveEdge(*head, *head, *CurveU(*cylinder, 1, 0, 2 * kPi), true);
    auto* seam = new MbCurveEdge(*foot, *middle, *CurveV(*cylinder, angle, 0, 0.5), true);
    const auto loopOf = [](std::vector<std::pair<MbCurveEdge*, bool>> uses) {
        auto* loop = new MbLoop();
        for (const auto& [edge, along] : uses) loop->AddEdge(*new MbOrientedEdge(*edge, along));
        return loop;
    };
    auto* floor = new MbFace(*new MbPlane(at), false);
    floor->AddLoop(*loopOf({{low, false}}));
    auto* roof = new MbFace(*new MbPlane(top), true);
    roof->AddLoop(*loopOf({{high, true}}));
    auto* lower = new MbFace(*cylinder, true);
    lower->AddLoop(*loopOf({{low, true}, {seam, true}, {mid, false}, {seam, false}}));
    auto* upper = new MbFace(*spline, true);
    upper->AddLoop(*loopOf({{mid, true}}));
    upper->AddLoop(*loopOf({{high, false}}));
    auto* shell = new MbFaceShell();
    std::vector<SeamPlane> seamPlanes;
    for (MbFace* face : {floor, roof, lower, upper}) shell->AddFace(*face);
    for (MbFace* face : {floor, roof, lower, upper}) CompleteClosedSurfaceFace(*face, seamPlanes);
    shell->SetClosed(true);
    MbRef<MbSolid> solid(new MbSolid(shell, nullptr));
    EXPECT_TRUE(EdgesMeetTheirVertices(*shell));
    EXPECT_LT(middle->GetCartPoint().DistanceToPoint(held), 1e-9);
    std::string reason;
    EXPECT_TRUE(OcctBridge::CheckSolid(*solid, &reason)) << reason;
    double volume = 0, area = 0;
    ASSERT_TRUE(OcctBridge::MassProperties(*solid, volume, area));
    EXPECT_NEAR(volume, kPi * r * r * h, 1e-7 * kPi * r * r * h);
    EXPECT_NEAR(area, 2 * kPi * r * (r + h), 1e-7 * 2 * kPi * r * (r + h));
}

} // namespace

// A hole in a torus bounded by one closed edge off the parameter lines, as a file gives it with no
// 2D curve: a loop that wiggles about its middle, its curve the image of a 2D spline on the torus.
// The 2D curve the face gets for the ring keeps to the ring as closely as the kernel's tolerance,
// all the way round: a coarse fit left the hole's boundary 1e-4 off, enough to make a loop close
// beside it cross it.
TEST(CompleteClosedSurfaceFace, RingOffTheParameterLinesKeepsToItsCurve) {
    const MbPlacement3D at(MbCartPoint3D(1, 2, 3), MbVector3D(0, 0, 1), MbVector3D(0.6, 0.8, 0));
    auto* torus = new MbTorusSurface(12, 3, at);
    constexpr int n = 240;
    SArray<MbCartPoint> points;
    SArray<double> params;
    for (int k = 0; k <= n; ++k) {
        const double t = 2 * kPi * k / n;
        points.Add(MbCartPoint(1 + 0.4 * std::cos(t) + 0.05 * std::cos(7 * t), 0.5 + 0.6 * std::sin(t) + 0.05 * std::sin(9 * t)));
        params.Add(t);
    }
    auto* loop2D = new MbNurbs();
    ASSERT_TRUE(loop2D->CreateNURBS4(points, params, true));
    auto* ring = new MbSurfaceCurve(*torus, *loop2D, true);
    MbCartPoint3D p;
    ring->PointOn(ring->GetTMin(), p);
    auto* vertex = new MbVertex(p);
    auto* edge = new MbCurveEdge(*vertex, *vertex, *ring, true);
    auto* face = new MbFace(*torus, true);
    auto* loop = new MbLoop();
    loop->AddEdge(*new MbOrientedEdge(*edge, false));
    face->AddLoop(*loop);
    MbRef<MbFaceShell> shell(new MbFaceShell());
    shell->AddFace(*face);
    std::vector<SeamPlane> seamPlanes;
    CompleteClosedSurfaceFace(*face, seamPlanes);
    const MbOrientedEdge& use = *face->GetLoop(0)->GetOrientedEdge(0);
    const MbCurve* curve2D = use.GetCurve2D();
    ASSERT_NE(curve2D, nullptr);
    double worst = 0;
    for (int k = 0; k <= 2000; ++k) {
        const double t = ring->GetTMin() + (ring->GetTMax() - ring->GetTMin()) * k / 2000;
        MbCartPoint uv;
        MbCartPoint3D q;
        ring->PointOn(t, p);
        curve2D->PointOn(t, uv);
        face->GetSurface().PointOn(uv.x, uv.y, q);
        worst = std::max(worst, p.DistanceToPoint(q));
    }
    EXPECT_LT(worst, 1e-6);
}

// A part of a turn of a closed spline profile, and on it a ring along the profile at the middle of
// the turn, at another pace than the profile's (no line of the parameters at the surface's pace),
// from a vertex that a file's six digits put a hair before the profile's start, farther than
// points are one. The ring's 2D curve runs round from one end of the profile's range to the other,
// keeping to the ring; where it projected, its start lay at the range's far end and its first
// stretch swept back across the whole range.
TEST(CompleteLoopCurves, RingFromARoundedVertexOnTheSeamOfAProfileRunsRoundOnce) {
    const MbCartPoint3D o(1, 2, 3);
    const double a = 6, b = 2, turn = 2.0, before = 1e-5;
    SArray<MbCartPoint3D> points;
    SArray<double> params;
    constexpr int n = 12;
    for (int k = 0; k <= n; ++k) {
        const double t = 2 * kPi * (k % n) / n;
        points.Add(MbCartPoint3D(o.x + a + b * std::cos(t), o.y, o.z + b * std::sin(t)));
        params.Add(2 * kPi * k / n);
    }
    auto* profile = new MbNurbs3D();
    ASSERT_TRUE(profile->CreateNURBS4(points, params, false));
    auto* surface = new MbRevolutionSurface(*profile, MbAxis3D(o, MbVector3D(0, 0, 1)), 0, turn, true);
    ASSERT_TRUE(surface->IsUClosed());
    const double u1 = surface->GetUMin(), u2 = surface->GetUMax(), period = u2 - u1;
    // The ring's points at another pace than the profile's, from a hair before the profile's
    // start round to it.
    SArray<MbCartPoint3D> ringPoints;
    SArray<double> ringParams;
    constexpr int m = 64;
    for (int k = 0; k <= m; ++k) {
        const double s = double(k) / m;
        double u = u1 + period * (s + 0.05 * std::sin(2 * kPi * s)) - before;
        if (u < u1) u += period;
        MbCartPoint3D p;
        surface->PointOn(u, 0.5 * turn, p);
        ringPoints.Add(p);
        ringParams.Add(s);
    }
    auto* ringCurve = new MbNurbs3D();
    ASSERT_TRUE(ringCurve->CreateNURBS4(ringPoints, ringParams, false));
    auto* vertex = new MbVertex(ringPoints[0]);
    auto* ring = new MbCurveEdge(*vertex, *vertex, *ringCurve, true);
    auto* face = new MbFace(*surface, true);
    auto* loop = new MbLoop();
    loop->AddEdge(*new MbOrientedEdge(*ring, true));
    face->AddLoop(*loop);
    MbRef<MbFaceShell> shell(new MbFaceShell());
    shell->AddFace(*face);
    std::vector<SeamPlane> seamPlanes;
    {
        const FileDigitsScope digits(6);
        CompleteClosedSurfaceFace(*face, seamPlanes);
        CompleteLoopCurves(*face);
    }
    const MbCurve* curve2D = face->GetLoop(0)->GetOrientedEdge(0)->GetCurve2D();
    ASSERT_NE(curve2D, nullptr);
    double worst = 0;
    for (int k = 0; k <= 2000; ++k) {
        const double t = ringCurve->GetTMin() + (ringCurve->GetTMax() - ringCurve->GetTMin()) * k / 2000;
        MbCartPoint uv;
        MbCartPoint3D p, q;
        ringCurve->PointOn(t, p);
        curve2D->PointOn(t, uv);
        face->GetSurface().PointOn(uv.x, uv.y, q);
        worst = std::max(worst, p.DistanceToPoint(q));
    }
    EXPECT_LT(worst, 1e-4);
}
