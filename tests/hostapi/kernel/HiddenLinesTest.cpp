#include "hostapi/kernel/HiddenLines.h"
#include "hostapi/kernel/MbElementarySurface.h"
#include "hostapi/kernel/MbFaceShell.h"
#include "hostapi/kernel/MbLine.h"
#include "hostapi/kernel/MbRect.h"
#include "hostapi/kernel/MbSolid.h"
#include "hostapi/kernel/PrimitiveSolids.h"
#include "hostapi/kernel/ProfileSolids.h"
#include "hostapi/kernel/SectionMap.h"
#include "hostapi/kernel/occt/OcctShape.h"
#include "hostapi/kernel/occt/OcctViewShapes.h"
#include "tests/hostapi/kernel/KernelFixtures.h"
#include "tests/hostapi/kernel/CurveMeasure.h"
#include "tests/hostapi/kernel/OcctHiddenLinesReference.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepLib.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Builder.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <HLRAlgo_Projector.hxx>
#include <HLRBRep_Algo.hxx>
#include <HLRBRep_HLRToShape.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

Totals Measure(const MbVEFVestiges& v) {
    Totals t;
    auto add = [&](const MbVestigeCurve& c) {
        t.visible += Length(c.first, t.visibleCount);
        t.hidden += Length(c.second, t.hiddenCount);
    };
    // Seams are where each modeller puts them; they are compared in no drawing.
    for (uint32_t i = 0; i < v.edges.count; ++i)
        if (v.edges[i]->type != evt_Seam) add(v.edges[i]->curve);
    for (uint32_t i = 0; i < v.faces.count; ++i)
        for (uint32_t k = 0; k < v.faces[i]->outline.count; ++k) add(*v.faces[i]->outline[k]);
    return t;
}

gp_Ax2 Frame(const MbPlacement3D& p) {
    return gp_Ax2(gp_Pnt(p.origin.x, p.origin.y, p.origin.z), gp_Dir(p.axisZ.x, p.axisZ.y, p.axisZ.z),
                  gp_Dir(p.axisX.x, p.axisX.y, p.axisX.z));
}

// Lumps of our solids with their Open CASCADE twins built by Open CASCADE's own primitives.
struct Scene {
    std::string name;
    SArray<MbLump> lumps{0, 1};
    TopoDS_Compound twin;
    Scene() { BRep_Builder().MakeCompound(twin); }
    Scene(const Scene&) = delete;
    ~Scene() {
        for (uint32_t i = 0; i < lumps.count; ++i) lumps[i].solid->Release();
    }
    void Add(MbSolid* solid, const TopoDS_Shape& shape, const MbMatrix3D& m = MbMatrix3D(),
             const void* component = nullptr) {
        solid->AddRef();
        lumps.Add(MbLump(component, solid, m));
        BRep_Builder().Add(twin, shape);
    }
};


void Fill(Scene& s, int which) {
    switch (which) {
    case 0:
        s.name = "box";
        s.Add(CreateBoxSolid(kAt, 20, 30, 40), BRepPrimAPI_MakeBox(Frame(kAt), 20, 30, 40).Shape());
        break;
    case 1:
        s.name = "cylinder";
        s.Add(CreateCylinderSolid(kAt, 15, 40), BRepPrimAPI_MakeCylinder(Frame(kAt), 15, 40).Shape());
        break;
    case 2:
        s.name = "cone";
        s.Add(CreateConeSolid(kAt, 20, 5, 30), BRepPrimAPI_MakeCone(Frame(kAt), 20, 5, 30).Shape());
        break;
    case 3: {
        // A box with a rounded edge, turned: Open CASCADE rounds its own box's edge.
        s.name = "turned filleted box";
        BRepPrimAPI_MakeBox box(20, 10, 8);
        BRepFilletAPI_MakeFillet fillet(box.Shape());
        for (TopExp_Explorer e(box.Shape(), TopAbs_EDGE); e.More(); e.Next()) {
            const BRepAdaptor_Curve c(TopoDS::Edge(e.Current()));
            const gp_Pnt mid = c.Value(0.5 * (c.FirstParameter() + c.LastParameter()));
            if (std::fabs(mid.X() - 20) < 1e-9 && std::fabs(mid.Z() - 8) < 1e-9)
                fillet.Add(3, TopoDS::Edge(e.Current()));
        }
        MbMatrix3D m;
        m.Rotate(MbVector3D(1, 2, 3), 0.7);
        m.Move(MbVector3D(40, -5, 3));
        gp_Trsf turn;
        turn.SetRotation(gp_Ax1(gp::Origin(), gp_Dir(1, 2, 3)), 0.7);
        turn.SetTranslationPart(gp_Vec(40, -5, 3));
        s.Add(CreateFilletedBoxSolid(MbPlacement3D(), 20, 10, 8, 3),
              BRepBuilderAPI_Transform(fillet.Shape(), turn, true).Shape(), m);
        break;
    }
    case 4: {
        // One solid at three places, the first away from its own: the later ones at home and
        // elsewhere are placed from where the first one is.
        s.name = "one solid at three places";
        MbSolid* box = CreateBoxSolid(MbPlacement3D(), 20, 30, 10);
        const TopoDS_Shape twin = BRepPrimAPI_MakeBox(20, 30, 10).Shape();
        MbMatrix3D turned, lifted;
        turned.Rotate(MbVector3D(0, 0, 1), 0.5);
        turned.Move(MbVector3D(50, 0, 0));
        lifted.Move(MbVector3D(0, 60, 5));
        gp_Trsf turn, lift;
        turn.SetRotation(gp_Ax1(gp::Origin(), gp::DZ()), 0.5);
        turn.SetTranslationPart(gp_Vec(50, 0, 0));
        lift.SetTranslation(gp_Vec(0, 60, 5));
        s.Add(box, BRepBuilderAPI_Transform(twin, turn, true).Shape(), turned);
        s.Add(box, twin);
        s.Add(box, BRepBuilderAPI_Transform(twin, lift, true).Shape(), lifted);
        break;
    }
    default: {
        // Two lumps of one solid, the second placed by its matrix: a box behind a cylinder.
        s.name = "placed lumps";
        s.Add(CreateBoxSolid(MbPlacement3D(), 40, 40, 40), BRepPrimAPI_MakeBox(40, 40, 40).Shape());
        MbMatrix3D m;
        m.Rotate(MbVector3D(1, 0, 0), Math::PI / 2);
        m.Move(MbVector3D(20, -10, 20));
        gp_Ax2 placed(gp_Pnt(20, -10, 20), gp_Dir(0, -1, 0), gp_Dir(1, 0, 0));
        s.Add(CreateCylinderSolid(MbPlacement3D(), 10, 70), BRepPrimAPI_MakeCylinder(placed, 10, 70).Shape(),
              m);
    }
    }
}

const std::vector<MbPlacement3D> kViews = {
    MbPlacement3D(MbCartPoint3D(), MbVector3D(0, 0, 1), MbVector3D(1, 0, 0)),
    MbPlacement3D(MbCartPoint3D(), MbVector3D(1, 0, 0), MbVector3D(0, 1, 0)),
    MbPlacement3D(MbCartPoint3D(), MbVector3D(0, -1, 0), MbVector3D(1, 0, 0)),
    MbPlacement3D(MbCartPoint3D(5, 5, 5), MbVector3D(1, 1, 1), MbVector3D(1, -1, 0)),
    MbPlacement3D(MbCartPoint3D(), MbVector3D(-1, 2, 0.5), MbVector3D(2, 1, 0)),
};

TEST(HiddenLines, VisibleAndHiddenLinesAreThoseOfOpenCascadesModel) {
    for (int which = 0; which < 6; ++which) {
        Scene scene;
        Fill(scene, which);
        for (std::size_t v = 0; v < kViews.size(); ++v) {
            SCOPED_TRACE(scene.name + ", view " + std::to_string(v));
            MbVEFVestiges vestiges;
            ASSERT_TRUE(DetachVisialLines(kViews[v], 0.0, scene.lumps, vestiges));
            const Totals ours = Measure(vestiges);
            const Totals theirs = OcctHiddenLines(scene.twin, Frame(kViews[v]));
            // Hidden parts end where the hiding faces' tolerances say, a few micrometres apart.
            EXPECT_NEAR(ours.visible, theirs.visible, 1e-5 * theirs.visible);
            EXPECT_NEAR(ours.hidden, theirs.hidden, 1e-5 * std::max(1.0, theirs.hidden));
            EXPECT_EQ(ours.visibleCount, theirs.visibleCount);
            EXPECT_EQ(ours.hiddenCount, theirs.hiddenCount);
        }
    }
}

TEST(HiddenLines, BoxSeenFromACornerShowsSevenVerticesAndThreeHiddenEdges) {
    Scene scene;
    scene.Add(CreateBoxSolid(MbPlacement3D(), 10, 10, 10), BRepPrimAPI_MakeBox(10, 10, 10).Shape(),
              MbMatrix3D(), &scene);
    MbVEFVestiges v;
    ASSERT_TRUE(DetachVisialLines(kViews[3], 0.0, scene.lumps, v));
    ASSERT_EQ(v.vertices.count, 8u);
    ASSERT_EQ(v.edges.count, 12u);
    EXPECT_EQ(v.faces.count, 0u);
    int seen = 0, hiddenEdges = 0;
    for (uint32_t i = 0; i < v.vertices.count; ++i) {
        seen += v.vertices[i]->flag & vvf_Visible;
        EXPECT_EQ(v.vertices[i]->component, &scene);
    }
    for (uint32_t i = 0; i < v.edges.count; ++i) {
        const MbVestigeEdge& e = *v.edges[i];
        EXPECT_EQ(e.type, evt_Sharp);
        ASSERT_NE(e.curve.curve, nullptr);
        EXPECT_NEAR(Length(*e.curve.curve), 10 * std::sqrt(2.0 / 3.0), 1e-9); // an edge at 35.26 degrees
        hiddenEdges += e.curve.first == nullptr;
    }
    EXPECT_EQ(seen, 7);
    EXPECT_EQ(hiddenEdges, 3);
}

// A box seen square on: every hidden edge lies under a visible one, so the view has no hidden
// line at all (the four edges seen end on give none); seen from a corner its three hidden edges
// stay.
TEST(HiddenLines, NoHiddenLineWhereAVisibleEdgeLiesOnIt) {
    for (const bool corner : {false, true}) {
        Scene scene;
        scene.Add(CreateBoxSolid(MbPlacement3D(), 10, 20, 30), BRepPrimAPI_MakeBox(10, 20, 30).Shape());
        MbVEFVestiges v;
        ASSERT_TRUE(DetachVisialLines(corner ? kViews[3] : kViews[0], 0.0, scene.lumps, v));
        ASSERT_EQ(v.edges.count, corner ? 12u : 8u);
        int hidden = 0;
        for (uint32_t i = 0; i < v.edges.count; ++i) Length(v.edges[i]->curve.second, hidden);
        EXPECT_EQ(hidden, corner ? 3 : 0);
    }
}

// A cylinder seen along its axis: its bottom circle lies wholly under its top one, so the view has
// no hidden line, wherever the cylinder stands (the point nearest a circle may lie past its seam).
TEST(HiddenLines, NoHiddenLineUnderACircleSeenAlongItsAxis) {
    const MbCartPoint3D centres[] = {{0, 0, 0}, {10, 40, 10}, {40, 10, 10}, {-25, 7, 3}, {70, 100, -20}};
    for (const MbCartPoint3D& centre : centres) {
        SCOPED_TRACE(std::to_string(centre.x) + " " + std::to_string(centre.y));
        Scene scene;
        const MbPlacement3D at(centre, MbVector3D(0, 0, 1), MbVector3D(1, 0, 0));
        scene.Add(CreateCylinderSolid(at, 5, 15), BRepPrimAPI_MakeCylinder(Frame(at), 5, 15).Shape());
        MbVEFVestiges v;
        ASSERT_TRUE(DetachVisialLines(kViews[0], 0.0, scene.lumps, v));
        int visible = 0, hidden = 0;
        double seen = 0;
        for (uint32_t i = 0; i < v.edges.count; ++i) {
            seen += Length(v.edges[i]->curve.first, visible);
            Length(v.edges[i]->curve.second, hidden);
        }
        EXPECT_EQ(hidden, 0);
        // The top circle, and the seam seen end on.
        EXPECT_NEAR(seen, 2 * Math::PI * 5, 1e-6);
    }
}

// A cylinder's seam runs along x = r, y = 0. Seen along y it lies on the outline, where it is drawn
// as a sharp line; seen along x, or turned a quarter about its axis so that the seam faces the view,
// it stays a seam.
TEST(HiddenLines, SeamOnTheOutlineIsDrawnSharp) {
    struct Case {
        MbVector3D sight, x;
        double turn;
        bool outline;
    } cases[] = {{MbVector3D(0, -1, 0), MbVector3D(1, 0, 0), 0.0, true},
                 {MbVector3D(0, 1, 0), MbVector3D(-1, 0, 0), 0.0, true},
                 {MbVector3D(1, 0, 0), MbVector3D(0, 1, 0), 0.0, false},
                 {MbVector3D(0, -1, 0), MbVector3D(1, 0, 0), Math::PI / 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sight.x << "," << c.sight.y << " turn " << c.turn);
        MbSolid* cylinder = CreateCylinderSolid(MbPlacement3D(), 5, 15);
        MbMatrix3D turn;
        turn.Rotate(MbVector3D(0, 0, 1), c.turn);
        SArray<MbLump> lumps(0, 1);
        lumps.Add(MbLump(nullptr, cylinder, turn));
        MbVEFVestiges v;
        const bool ok = DetachVisialLines(MbPlacement3D(MbCartPoint3D(), c.sight, c.x), 0.0, lumps, v);
        cylinder->Release();
        ASSERT_TRUE(ok);
        // The seam is the edge whose ends are 15 apart, along the axis.
        int seams = 0, lines = 0;
        for (uint32_t i = 0; i < v.edges.count; ++i) {
            const MbCurve* full = v.edges[i]->curve.curve;
            ASSERT_NE(full, nullptr);
            MbCartPoint a, b;
            full->GetLimitPoint(1, a);
            full->GetLimitPoint(2, b);
            if (std::fabs(a.DistanceToPoint(b) - 15) > 1e-9) continue;
            ++lines;
            seams += v.edges[i]->type == evt_Seam;
        }
        EXPECT_EQ(lines, 1);
        EXPECT_EQ(seams, c.outline ? 0 : 1);
    }
}

// Two components of one part at one place: each shows the lines the part shows alone, at the
// part's own place or moved there by their matrix.
TEST(HiddenLines, ComponentsAtOnePlaceShowTheLinesOfOne) {
    MbSolid* box = CreateBoxSolid(MbPlacement3D(), 10, 20, 30);
    box->AddRef();
    MbMatrix3D moved;
    moved.Rotate(MbVector3D(0, 1, 0), 0.4);
    moved.Move(MbVector3D(5, -7, 2));
    for (const MbMatrix3D& m : {MbMatrix3D(), moved}) {
        SCOPED_TRACE(m.IsSingle() ? "at its own place" : "moved");
        const int first = 0, second = 0;
        SArray<MbLump> one(0, 1), two(0, 1);
        one.Add(MbLump(&first, box, m));
        two.Add(MbLump(&first, box, m));
        two.Add(MbLump(&second, box, m));
        MbVEFVestiges alone, both;
        ASSERT_TRUE(DetachVisialLines(kViews[3], 0.0, one, alone));
        ASSERT_TRUE(DetachVisialLines(kViews[3], 0.0, two, both));
        ASSERT_EQ(both.edges.count, 2 * alone.edges.count);
        ASSERT_EQ(both.vertices.count, 2 * alone.vertices.count);
        const Totals single = Measure(alone);
        for (const int* component : {&first, &second}) {
            MbVEFVestiges own;
            for (uint32_t i = 0; i < both.edges.count; ++i)
                if (both.edges[i]->component == component) own.edges.Add(both.edges.RemoveAt(i--, KeepItem));
            const Totals t = Measure(own);
            EXPECT_EQ(t.visibleCount, single.visibleCount);
            EXPECT_EQ(t.hiddenCount, single.hiddenCount);
            EXPECT_NEAR(t.visible, single.visible, 1e-9 * single.visible);
            EXPECT_NEAR(t.hidden, single.hidden, 1e-9 * single.visible);
        }
    }
    box->Release();
}

// What a view shows of each named item: the lengths and counts of an edge's visible and hidden
// pieces, or whether a vertex is seen.
struct ItemLines {
    Totals lines;
    bool seen = false;
};

std::map<std::pair<int, uint32_t>, ItemLines> ByName(const MbVEFVestiges& v) {
    std::map<std::pair<int, uint32_t>, ItemLines> items;
    for (uint32_t i = 0; i < v.edges.count; ++i) {
        ItemLines& item = items[{1, v.edges[i]->name.Hash()}];
        item.lines.visible += Length(v.edges[i]->curve.first, item.lines.visibleCount);
        item.lines.hidden += Length(v.edges[i]->curve.second, item.lines.hiddenCount);
    }
    for (uint32_t i = 0; i < v.faces.count; ++i)
        for (uint32_t k = 0; k < v.faces[i]->outline.count; ++k) {
            ItemLines& item = items[{2, v.faces[i]->name.Hash()}];
            item.lines.visible += Length(v.faces[i]->outline[k]->first, item.lines.visibleCount);
            item.lines.hidden += Length(v.faces[i]->outline[k]->second, item.lines.hiddenCount);
        }
    for (uint32_t i = 0; i < v.vertices.count; ++i)
        items[{0, v.vertices[i]->name.Hash()}].seen = v.vertices[i]->flag & vvf_Visible;
    return items;
}

// A part placed by a matrix shows, item by item, the lines of the same part built where the
// matrix puts it, behind a box at the origin that hides some of them: turned and moved, and
// scaled as well.
TEST(HiddenLines, PlacedPartShowsTheLinesOfThePartBuiltInPlace) {
    struct Motion {
        const char* name;
        MbVector3D axis;
        double angle, scale;
        MbVector3D move;
    };
    const Motion motions[] = {
        {"turned about x", MbVector3D(1, 0, 0), Math::PI / 2, 1, MbVector3D(20, -10, 20)},
        {"turned askew", MbVector3D(1, 2, 3), 0.7, 1, MbVector3D(-15, 35, 5)},
        {"scaled", MbVector3D(0, 0, 1), 0.3, 1.5, MbVector3D(30, 30, -10)}};
    using Make = MbSolid* (*)(const MbPlacement3D&, double);
    const std::pair<const char*, Make> parts[] = {
        {"box", [](const MbPlacement3D& p, double k) { return CreateBoxSolid(p, 20 * k, 30 * k, 40 * k); }},
        {"cylinder", [](const MbPlacement3D& p, double k) { return CreateCylinderSolid(p, 10 * k, 50 * k); }},
        {"cone", [](const MbPlacement3D& p, double k) { return CreateConeSolid(p, 15 * k, 5 * k, 30 * k); }}};
    for (const Motion& motion : motions)
        for (const auto& [name, make] : parts) {
            MbMatrix3D m;
            m.Rotate(motion.axis, motion.angle);
            m.Scale(motion.scale);
            m.Move(motion.move);
            MbPlacement3D there;
            const double k = there.TransformKeepingScale(m);
            MbSolid* hider = CreateBoxSolid(MbPlacement3D(), 30, 30, 30);
            MbSolid* part = make(MbPlacement3D(), 1);
            MbSolid* built = make(there, k);
            SArray<MbLump> placed(0, 1), inPlace(0, 1);
            placed.Add(MbLump(nullptr, AddRefItem(hider), MbMatrix3D()));
            placed.Add(MbLump(nullptr, AddRefItem(part), m));
            inPlace.Add(MbLump(nullptr, AddRefItem(hider), MbMatrix3D()));
            inPlace.Add(MbLump(nullptr, AddRefItem(built), MbMatrix3D()));
            int hidden = 0;
            for (std::size_t view = 0; view < kViews.size(); ++view) {
                SCOPED_TRACE(std::string(motion.name) + ", " + name + ", view " + std::to_string(view));
                MbVEFVestiges a, b;
                ASSERT_TRUE(DetachVisialLines(kViews[view], 0.0, placed, a));
                ASSERT_TRUE(DetachVisialLines(kViews[view], 0.0, inPlace, b));
                const auto ours = ByName(a), theirs = ByName(b);
                ASSERT_EQ(ours.size(), theirs.size());
                for (const auto& [key, item] : theirs) {
                    const auto found = ours.find(key);
                    ASSERT_NE(found, ours.end());
                    const Totals &x = found->second.lines, &y = item.lines;
                    EXPECT_EQ(x.visibleCount, y.visibleCount);
                    EXPECT_EQ(x.hiddenCount, y.hiddenCount);
                    EXPECT_NEAR(x.visible, y.visible, 1e-6 * (1 + y.visible));
                    EXPECT_NEAR(x.hidden, y.hidden, 1e-6 * (1 + y.hidden));
                    EXPECT_EQ(found->second.seen, item.seen);
                    hidden += y.hiddenCount;
                }
            }
            EXPECT_GT(hidden, 0);
            for (const SArray<MbLump>* lumps : {&placed, &inPlace})
                for (uint32_t i = 0; i < lumps->count; ++i) (*lumps)[i].solid->Release();
        }
}

// Whatever a view shows lies over the part: a sphere, a torus given as one face without edges,
// each seen from several sides, keep every point of every curve within their outline's box.
TEST(HiddenLines, CurvesStayWithinThePartsOutline) {
    struct Round {
        const char* name;
        MbSolid* solid;
        double reach; // distance from the centre to the outline
    };
    auto* torusShell = new MbFaceShell();
    torusShell->AddFace(*new MbFace(*new MbTorusSurface(12, 3, MbPlacement3D(), -Math::PI, Math::PI), true));
    torusShell->SetClosed(true);
    const Round rounds[] = {{"sphere", CreateSphereSolid(MbPlacement3D(), 10), 10},
                            {"torus without edges", new MbSolid(torusShell, nullptr), 15}};
    for (const Round& r : rounds) {
        SArray<MbLump> lumps(0, 1);
        lumps.Add(MbLump(nullptr, AddRefItem(r.solid), MbMatrix3D()));
        for (std::size_t view = 0; view < kViews.size(); ++view) {
            SCOPED_TRACE(std::string(r.name) + ", view " + std::to_string(view));
            MbVEFVestiges v;
            ASSERT_TRUE(DetachVisialLines(kViews[view], 0.0, lumps, v));
            // The view's origin seen from the part's centre.
            const MbPlacement3D& at = kViews[view];
            const MbVector3D off = MbCartPoint3D() - at.origin;
            const MbCartPoint centre(off * at.axisX / at.axisX.Length(), off * at.axisY / at.axisY.Length());
            int curves = 0;
            const auto check = [&](const PArray<MbCurve>* list) {
                for (uint32_t i = 0; list && i < list->count; ++i, ++curves)
                    for (int k = 0; k <= 100; ++k) {
                        const MbCurve& c = *(*list)[i];
                        MbCartPoint p;
                        c.PointOn(c.GetTMin() + (c.GetTMax() - c.GetTMin()) * k / 100, p);
                        EXPECT_LE(p.DistanceToPoint(centre), r.reach * (1 + 1e-6)) << p.x << " " << p.y;
                    }
            };
            for (uint32_t i = 0; i < v.edges.count; ++i)
                check(v.edges[i]->curve.first), check(v.edges[i]->curve.second);
            for (uint32_t i = 0; i < v.faces.count; ++i)
                for (uint32_t k = 0; k < v.faces[i]->outline.count; ++k)
                    check(v.faces[i]->outline[k]->first), check(v.faces[i]->outline[k]->second);
            EXPECT_GT(curves, 0);
        }
        lumps[0].solid->Release();
    }
}

TEST(HiddenLines, NamesAreUniqueAndComeBackWhenTheModelIsBuiltAgain) {
    auto names = [](int which) {
        Scene scene;
        Fill(scene, which);
        MbVEFVestiges v;
        EXPECT_TRUE(DetachVisialLines(kViews[3], 0.0, scene.lumps, v));
        std::vector<std::pair<uint32_t, uint32_t>> all;
        for (uint32_t i = 0; i < v.vertices.count; ++i) all.emplace_back(0, v.vertices[i]->name.Hash());
        for (uint32_t i = 0; i < v.edges.count; ++i) all.emplace_back(1, v.edges[i]->name.Hash());
        for (uint32_t i = 0; i < v.faces.count; ++i) all.emplace_back(2, v.faces[i]->name.Hash());
        return all;
    };
    for (int which : {0, 1}) {
        const auto first = names(which), again = names(which);
        EXPECT_EQ(first, again);
        const std::set<std::pair<uint32_t, uint32_t>> distinct(first.begin(), first.end());
        EXPECT_EQ(distinct.size(), first.size());
    }
}

// A box 40 x 30 x 20 cut at y = 10 along a line drawn on the top view, looked at square on the
// cut: the part beyond it, or the cut face alone, shows a 40 x 20 rectangle whose four corners are
// seen; the corners behind them are not.
TEST(HiddenLines, SectionSeesTheCornersOfTheCut) {
    MbSolid* box = CreateBoxSolid(MbPlacement3D(), 40, 30, 20);
    box->AddRef();
    MbContour line;
    line.AddSegment(*new MbLineSegment(MbCartPoint(-50, 10), MbCartPoint(50, 10)));
    for (const bool beyond : {true, false}) {
        SCOPED_TRACE(beyond ? "the part beyond the cut" : "the cut face alone");
        SArray<MbMappingLump> lumps(0, 1);
        lumps.Add(MbMappingLump(MbLump(nullptr, box, MbMatrix3D()), true, beyond));
        MbSectionMapIterator sections(lumps, kViews[0], line, true);
        ASSERT_TRUE(sections.More());
        std::unique_ptr<MbSectionPiece> piece(sections.Next());
        ASSERT_NE(piece, nullptr);
        const MbVEFVestiges& v = piece->vestiges;
        EXPECT_EQ(v.vertices.count, beyond ? 8u : 4u);
        MbRect seen;
        int count = 0;
        for (uint32_t i = 0; i < v.vertices.count; ++i)
            if (v.vertices[i]->flag & vvf_Visible) seen.Include(v.vertices[i]->point), ++count;
        EXPECT_EQ(count, 4);
        EXPECT_NEAR(seen.GetWidth(), 40, 1e-9);
        EXPECT_NEAR(seen.GetHeight(), 20, 1e-9);
    }
    box->Release();
}

TEST(HiddenLines, BreakCurveIsCutToTheOutline) {
    Scene scene;
    scene.Add(CreateCylinderSolid(MbPlacement3D(), 10, 30), BRepPrimAPI_MakeCylinder(10, 30).Shape());
    // Seen from above the cylinder is a disc of radius 10: a line across it keeps its chord.
    const MbLineSegment line(MbCartPoint(-30, 6), MbCartPoint(30, 6));
    PArray<MbCurve> pieces(0, 1, true);
    ASSERT_TRUE(CutLimitCurve(kViews[0], scene.lumps, 0.0, line, SArray<MbCrossPoint>(0, 1), pieces));
    ASSERT_EQ(pieces.count, 1u);
    MbCartPoint a, b;
    pieces[0]->GetLimitPoint(1, a);
    pieces[0]->GetLimitPoint(2, b);
    // Within the tolerance of the line-of-sight test.
    EXPECT_NEAR(a.x, -8, 1e-6);
    EXPECT_NEAR(b.x, 8, 1e-6);
    // A crossing at x = 0 cuts the chord in two.
    SArray<MbCrossPoint> crossings(0, 1);
    crossings.Add(MbCrossPoint{MbCartPoint(0, 6), 0.5, 0.0});
    PArray<MbCurve> cut(0, 1, true);
    ASSERT_TRUE(CutLimitCurve(kViews[0], scene.lumps, 0.0, line, crossings, cut));
    EXPECT_EQ(cut.count, 2u);
}

// A box of 20 x 10 x 8 whose edge at x = 20, z = 8 is rounded with radius 3, turned and seen from
// a corner.
struct FilletedBox {
    static constexpr double a = 20, b = 10, c = 8, r = 3;
    MbMatrix3D turn;
    MbPlacement3D view{MbCartPoint3D(), MbVector3D(1, -1, 1), MbVector3D(1, 1, 0)};

    // The view's coordinates of a point of the unturned box.
    MbCartPoint Seen(double x, double y, double z) const {
        const MbCartPoint3D p = turn.TransformPoint(MbCartPoint3D(x, y, z));
        const MbVector3D d(p.x - view.origin.x, p.y - view.origin.y, p.z - view.origin.z);
        return MbCartPoint(d * view.axisX, d * view.axisY);
    }
    // The point of the round at angle t from the side towards the top, at y.
    MbCartPoint Round(double t, double y) const {
        return Seen(a - r + r * std::cos(t), y, c - r + r * std::sin(t));
    }
    MbVector3D Turned(double x, double y, double z) const {
        return turn.TransformVector(MbVector3D(x, y, z));
    }
    // The extent of the solid in the view: its sharp corners and the arcs at the ends of the round,
    // each arc's extreme along an axis of the view in closed form.
    MbRect Extent() const {
        MbRect extent;
        for (double x : {0.0, a})
            for (double y : {0.0, b})
                for (double z : {0.0, c})
                    if (x == 0.0 || z == 0.0) extent.Include(Seen(x, y, z));
        const MbVector3D ex = Turned(1, 0, 0), ez = Turned(0, 0, 1);
        for (double y : {0.0, b})
            for (const MbVector3D& axis : {view.axisX, view.axisY})
                for (double sign : {1.0, -1.0})
                    extent.Include(Round(
                        std::clamp(std::atan2(sign * (ez * axis), sign * (ex * axis)), 0.0, 0.5 * M_PI), y));
        return extent;
    }
    // The angle on the round where the line of sight touches it, or a negative one where it
    // touches nowhere inside: the normal cos t X + sin t Z square to the view's Z.
    double Silhouette() const {
        const MbVector3D& sight = view.axisZ;
        const double t = std::atan2(-(Turned(1, 0, 0) * sight), Turned(0, 0, 1) * sight);
        for (double k : {t, t + M_PI, t - M_PI})
            if (k > 1e-3 && k < 0.5 * M_PI - 1e-3) return k;
        return -1.0;
    }
};

struct Turn {
    MbVector3D axis;
    double angle;
};
const Turn kTurns[] = {{MbVector3D(0, 0, 1), 0.0}, {MbVector3D(1, 2, 3), 0.7}, {MbVector3D(1, 2, 3), 1.0},
                       {MbVector3D(0, 1, 0), 1.0}, {MbVector3D(0, 1, 0), 1.5}, {MbVector3D(1, 0, 0), 0.5},
                       {MbVector3D(1, 2, 3), 1.5}, {MbVector3D(0, 1, 0), -0.8}};

// Every edge of the turned box is drawn, visible or hidden; the outline of the round lies where the
// line of sight touches it; the drawing spans what the solid spans in the view.
TEST(HiddenLines, TurnedFilletedBoxIsDrawnWhole) {
    for (const Turn& turn : kTurns) {
        SCOPED_TRACE(testing::Message() << "turn " << turn.angle << " about " << turn.axis.x << ","
                                        << turn.axis.y << "," << turn.axis.z);
        FilletedBox box;
        box.turn.Rotate(turn.axis, turn.angle);
        MbSolid* solid = CreateFilletedBoxSolid(MbPlacement3D(), box.a, box.b, box.c, box.r);
        ASSERT_NE(solid, nullptr);
        SArray<MbLump> lumps(0, 1);
        lumps.Add(MbLump(nullptr, solid, box.turn));
        MbVEFVestiges v;
        const bool ok = DetachVisialLines(box.view, 0.0, lumps, v);
        solid->Release();
        ASSERT_TRUE(ok);
        // The box's twelve edges less the rounded one, the two where the round meets the top and
        // the side, and the round's arcs at the ends.
        EXPECT_EQ(v.edges.count, 15u);
        for (uint32_t i = 0; i < v.edges.count; ++i)
            EXPECT_TRUE(v.edges[i]->curve.first || v.edges[i]->curve.second);
        MbRect drawn;
        const auto points = [](const PArray<MbCurve>* list,
                               const std::function<void(const MbCartPoint&)>& at) {
            for (uint32_t i = 0; list && i < list->count; ++i) {
                const MbCurve& curve = *(*list)[i];
                for (int k = 0; k <= 256; ++k) {
                    MbCartPoint p;
                    curve.PointOn(curve.GetTMin() + (curve.GetTMax() - curve.GetTMin()) * k / 256, p);
                    at(p);
                }
            }
        };
        const auto include = [&](const MbCartPoint& p) { drawn.Include(p); };
        for (uint32_t i = 0; i < v.edges.count; ++i)
            points(v.edges[i]->curve.first, include), points(v.edges[i]->curve.second, include);
        const double t = box.Silhouette();
        const MbCartPoint s0 = box.Round(t, 0.0), s1 = box.Round(t, box.b);
        int outlines = 0;
        for (uint32_t i = 0; i < v.faces.count; ++i)
            for (uint32_t k = 0; k < v.faces[i]->outline.count; ++k) {
                ++outlines;
                const MbVestigeCurve& outline = *v.faces[i]->outline[k];
                const auto onSilhouette = [&](const MbCartPoint& p) {
                    include(p);
                    const MbVector along = s1 - s0, off = p - s0;
                    const double f =
                        (off.x * along.x + off.y * along.y) / (along.x * along.x + along.y * along.y);
                    EXPECT_GE(f, -1e-6);
                    EXPECT_LE(f, 1 + 1e-6);
                    EXPECT_NEAR(std::fabs(off.x * along.y - off.y * along.x) / std::hypot(along.x, along.y),
                                0.0, 1e-5);
                };
                points(outline.first, onSilhouette), points(outline.second, onSilhouette);
            }
        EXPECT_EQ(outlines, t > 0.0 ? 1 : 0);
        const MbRect expected = box.Extent();
        EXPECT_NEAR(drawn.x1, expected.x1, 1e-3);
        EXPECT_NEAR(drawn.x2, expected.x2, 1e-3);
        EXPECT_NEAR(drawn.y1, expected.y1, 1e-3);
        EXPECT_NEAR(drawn.y2, expected.y2, 1e-3);
    }
}

// A shape whose surfaces Open CASCADE's projection cannot follow (the round evaluated as our own
// surface, turned) loses its lines there: the projection then fails, never reports a drawing
// without the solid as whole.
TEST(HiddenLines, SolidThatLosesItsLinesFailsTheProjection) {
    for (const Turn& turn : kTurns) {
        SCOPED_TRACE(testing::Message() << "turn " << turn.angle);
        FilletedBox box;
        box.turn.Rotate(turn.axis, turn.angle);
        MbSolid* solid = CreateFilletedBoxSolid(MbPlacement3D(), box.a, box.b, box.c, box.r);
        ASSERT_NE(solid, nullptr);
        solid->Transform(box.turn);
        OcctBridge::OcctSolid converted;
        std::string why;
        const bool made = OcctBridge::MakeSolid(*solid, converted, why);
        solid->Release();
        ASSERT_TRUE(made) << why;
        TopTools_IndexedMapOfShape faces;
        TopExp::MapShapes(converted.solid, TopAbs_FACE, faces);
        const std::vector<OcctBridge::ViewLump> lumps{
            OcctBridge::NamedLump(nullptr, converted.solid, faces, std::vector<MbName>(faces.Extent()))};
        MbVEFVestiges v;
        if (OcctBridge::ProjectViewLumps(box.view, lumps, v))
            EXPECT_EQ(v.edges.count, 15u);
        else
            EXPECT_EQ(v.edges.count, 0u);
    }
}

} // namespace
