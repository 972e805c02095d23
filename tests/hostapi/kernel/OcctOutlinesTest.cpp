// Outlines in closed form against Open CASCADE's own search over the same shapes: the same outlined
// shape, item for item, and drawn by its hidden-line algorithm the same lines.
#include "hostapi/kernel/occt/OcctOutlines.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepTopAdaptor_MapOfShapeTool.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <HLRAlgo_Projector.hxx>
#include <HLRBRep_Algo.hxx>
#include <HLRBRep_Data.hxx>
#include <HLRBRep_HLRToShape.hxx>
#include <HLRTopoBRep_OutLiner.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One view of one shape. The sight goes to the projector as the main direction of its axes, so it
// points from the shape towards the eye: a negative z looks from below. The flag outlined tells
// whether any face is expected to carry an outline; only the first test reads it.
struct Case {
    std::string name;
    TopoDS_Shape shape;
    gp_Dir sight;
    bool outlined = true;
};

// Only the main direction is given, so gp_Ax2 picks the X direction itself. The turn of the
// picture about the sight is left open, which changes no length.
gp_Ax2 View(const gp_Dir& sight) {
    return gp_Ax2(gp::Origin(), sight);
}

// The base circle lies at the axis's location. An angle below 2 pi starts at the axis's X
// direction and leaves flat cut sides.
TopoDS_Shape Cylinder(const gp_Ax2& axis, double r, double h, double angle = 2 * M_PI) {
    return BRepPrimAPI_MakeCylinder(axis, r, h, angle).Shape();
}

// The lengths of every kind of line the hidden-line algorithm draws from an outliner, seen and hidden;
// ours has its faces classified on their originals.
std::vector<double> Drawn(const Handle(HLRTopoBRep_OutLiner) & outliner, const gp_Dir& sight, bool ours) {
    Handle(HLRBRep_Algo) algo = new HLRBRep_Algo();
    // The outliner has to be filled already, for the same sight as the projector set here, since
    // outlines depend on the direction of view.
    algo->Load(outliner);
    algo->Projector(HLRAlgo_Projector(View(sight)));
    algo->Update();
    // Update builds the data structure and Hide works from it, so the classification has to stand
    // between the two.
    if (ours) OcctBridge::ClassifyOnOriginals(*algo->DataStructure(), *outliner);
    algo->Hide();
    HLRBRep_HLRToShape out(algo);
    std::vector<double> lengths;
    for (const TopoDS_Shape& lines :
         {out.VCompound(), out.HCompound(), out.OutLineVCompound(), out.OutLineHCompound(),
          out.Rg1LineVCompound(), out.Rg1LineHCompound(), out.RgNLineVCompound(), out.RgNLineHCompound()}) {
        GProp_GProps props;
        if (!lines.IsNull()) BRepGProp::LinearProperties(lines, props);
        // A kind with no lines comes as a null shape and still takes its place as 0, so that an
        // index means the same kind in both lists.
        lengths.push_back(lines.IsNull() ? 0.0 : props.Mass());
    }
    return lengths;
}

// Vertices are taken without the edge's orientation, so first and last follow the edge's curve
// even where the edge is used reversed. The edge needs both vertices.
gp_Pnt End(const TopoDS_Shape& edge, bool last) {
    TopoDS_Vertex v0, v1;
    TopExp::Vertices(TopoDS::Edge(edge), v0, v1);
    return BRep_Tool::Pnt(last ? v1 : v0);
}

TEST(Outlines, AreThoseOfOpenCascadesSearch) {
    // The cylinder runs from z = -1 to 21 through a box of height 20, so no cap of the tool
    // coincides with a face of the box.
    const TopoDS_Shape hole = BRepAlgoAPI_Cut(BRepPrimAPI_MakeBox(40, 30, 20).Shape(),
                                              Cylinder(gp_Ax2(gp_Pnt(20, 15, -1), gp::DZ()), 8, 22))
                                  .Shape();
    const TopoDS_Shape boss = BRepAlgoAPI_Fuse(BRepPrimAPI_MakeBox(30, 30, 10).Shape(),
                                               Cylinder(gp_Ax2(gp_Pnt(15, 15, 10), gp::DZ()), 6, 8))
                                  .Shape();
    // The cylinder stands on the box's top at z = 10 but is not fused to it: two solids that touch
    // and share no face or edge.
    TopoDS_Compound pair;
    BRep_Builder().MakeCompound(pair);
    BRep_Builder().Add(pair, BRepPrimAPI_MakeBox(20, 20, 10).Shape());
    BRep_Builder().Add(pair, Cylinder(gp_Ax2(gp_Pnt(10, 10, 10), gp::DZ()), 5, 15));
    // No outline is expected where the sight lies inside the cone's slope. The cone from radius 2
    // to 5 over 10 has slope 0.3 and the sight (0.1, 0, 1) leans by 0.1, so 0.1 cos t - 0.3, the
    // side's normal along the sight, is negative at every angle t.
    const Case cases[] = {
        {"cylinder seen from a corner", Cylinder(gp_Ax2(gp_Pnt(10, 10, 10), gp::DZ()), 5, 15),
         gp_Dir(1, -1, 1)},
        {"cylinder seen from below", Cylinder(gp_Ax2(gp_Pnt(10, 10, 10), gp::DZ()), 5, 15), gp_Dir(1, 1, -1)},
        {"cylinder along its axis", Cylinder(gp_Ax2(gp_Pnt(1, 2, 3), gp::DZ()), 5, 15), gp_Dir(0, 0, 1),
         false},
        {"tilted cylinder", Cylinder(gp_Ax2(gp_Pnt(1, 2, 3), gp_Dir(1, 2, 2), gp_Dir(2, -1, 0)), 5, 15),
         gp_Dir(1, -1, 1)},
        {"half cylinder", Cylinder(gp_Ax2(gp::Origin(), gp::DZ()), 6, 10, M_PI), gp_Dir(0.3, -1, 0.4)},
        {"half cylinder with one outline", Cylinder(gp_Ax2(gp::Origin(), gp::DZ()), 6, 10, M_PI),
         gp_Dir(1, -0.2, 0.4)},
        {"box with a hole", hole, gp_Dir(1, -1, 1)},
        {"box with a hole seen obliquely", hole, gp_Dir(-0.3, 0.8, 0.5)},
        {"boss on a plate", boss, gp_Dir(0.2, -0.9, 0.4)},
        {"box and cylinder", pair, gp_Dir(1, -1, 1)},
        {"cone narrowing up", BRepPrimAPI_MakeCone(gp_Ax2(gp::Origin(), gp::DZ()), 5, 2, 10).Shape(),
         gp_Dir(1, -1, 1)},
        {"cone widening up", BRepPrimAPI_MakeCone(gp_Ax2(gp_Pnt(1, 2, 3), gp::DZ()), 2, 5, 10).Shape(),
         gp_Dir(0.3, -1, 0.2)},
        {"cone from below", BRepPrimAPI_MakeCone(gp_Ax2(gp_Pnt(1, 2, 3), gp::DZ()), 2, 5, 10).Shape(),
         gp_Dir(-1, -1, -1)},
        {"cone seen into its opening",
         BRepPrimAPI_MakeCone(gp_Ax2(gp_Pnt(1, 2, 3), gp::DZ()), 2, 5, 10).Shape(), gp_Dir(0.1, 0, 1), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both outliners start from the same shape, not copies, so that the originals they report
        // can be compared by IsSame.
        Handle(HLRTopoBRep_OutLiner) ours = new HLRTopoBRep_OutLiner(c.shape);
        Handle(HLRTopoBRep_OutLiner) theirs = new HLRTopoBRep_OutLiner(c.shape);
        const HLRAlgo_Projector projector(View(c.sight));
        // A failed ASSERT leaves the test function, so the cases after it do not run.
        ASSERT_TRUE(OcctBridge::FillOutlines(*ours, projector));
        BRepTopAdaptor_MapOfShapeTool tools;
        // The 0 asks for no isoparametric lines.
        theirs->Fill(projector, tools, 0);

        // Face by face the same original, and on it the same outlines between the same points.
        HLRTopoBRep_Data &our = ours->DataStructure(), &their = theirs->DataStructure();
        // The maps number faces in the order of traversal, so comparing by index also requires
        // both outlined shapes to hold their faces in the same order.
        TopTools_IndexedMapOfShape ourFaces, theirFaces;
        TopExp::MapShapes(ours->OutLinedShape(), TopAbs_FACE, ourFaces);
        TopExp::MapShapes(theirs->OutLinedShape(), TopAbs_FACE, theirFaces);
        ASSERT_EQ(ourFaces.Extent(), theirFaces.Extent());
        int outlines = 0;
        for (int i = 1; i <= ourFaces.Extent(); ++i) {
            const TopoDS_Face old = TopoDS::Face(our.NewSOldS(ourFaces(i)));
            ASSERT_TRUE(old.IsSame(their.NewSOldS(theirFaces(i))));
            ASSERT_EQ(our.FaceHasIntL(old), their.FaceHasIntL(old));
            // Only lines within a face (IntL) are compared below, so neither side may have
            // recorded any as OutL.
            ASSERT_FALSE(our.FaceHasOutL(old) || their.FaceHasOutL(old));
            if (!their.FaceHasIntL(old)) continue;
            const TopTools_ListOfShape &a = our.FaceIntL(old), &b = their.FaceIntL(old);
            // The loop below tests only the end of the first list, so the lengths have to agree
            // beforehand.
            ASSERT_EQ(a.Extent(), b.Extent());
            for (auto x = a.cbegin(), y = b.cbegin(); x != a.cend(); ++x, ++y, ++outlines)
                for (const bool last : {false, true}) {
                    // First is compared with first and last with last, so an outline running the
                    // opposite way fails too.
                    EXPECT_LT(End(*x, last).Distance(End(*y, last)), 1e-7);
                    TopoDS_Vertex v0, v1, w0, w1;
                    TopExp::Vertices(TopoDS::Edge(*x), v0, v1);
                    TopExp::Vertices(TopoDS::Edge(*y), w0, w1);
                    EXPECT_EQ(our.IsOutV(last ? v1 : v0), their.IsOutV(last ? w1 : w0));
                }
        }
        // Edge by edge the same pieces.
        TopTools_IndexedMapOfShape edges;
        // These are the edges of the original shape, by which both sides look up their pieces. For
        // the sight (1, -1, 1) the outlines of an upright cylinder lie at 45 and 225 degrees; with
        // the seam at 0 they divide a rim into three pieces, compared in order and direction.
        TopExp::MapShapes(c.shape, TopAbs_EDGE, edges);
        for (int i = 1; i <= edges.Extent(); ++i) {
            const TopoDS_Edge& e = TopoDS::Edge(edges(i));
            ASSERT_EQ(our.EdgeHasSplE(e), their.EdgeHasSplE(e));
            if (!their.EdgeHasSplE(e)) continue;
            ASSERT_EQ(our.EdgeSplE(e).Extent(), their.EdgeSplE(e).Extent());
            for (auto x = our.EdgeSplE(e).cbegin(), y = their.EdgeSplE(e).cbegin();
                 x != our.EdgeSplE(e).cend(); ++x, ++y)
                for (const bool last : {false, true}) EXPECT_LT(End(*x, last).Distance(End(*y, last)), 1e-7);
        }
        // Two sides that both found nothing would agree above, so the count is held against what
        // the case expects.
        EXPECT_EQ(outlines > 0, c.outlined);

        const std::vector<double> ourLines = Drawn(ours, c.sight, true),
                                  theirLines = Drawn(theirs, c.sight, false);
        for (std::size_t k = 0; k < ourLines.size(); ++k) EXPECT_NEAR(ourLines[k], theirLines[k], 1e-6) << k;
    }
}

TEST(Outlines, ShapesTheyDoNotTakeAreLeftToTheSearch) {
    const TopoDS_Shape cylinder = Cylinder(gp_Ax2(gp::Origin(), gp::DZ()), 5, 15);
    // Both entries are the same cylinder at the same place, so a lookup by original face or edge
    // cannot tell one use from the other.
    TopoDS_Compound twice;
    BRep_Builder().MakeCompound(twice);
    BRep_Builder().Add(twice, cylinder);
    BRep_Builder().Add(twice, cylinder);
    // For the sight (0, -1, 0.3) the outlines fall at 0 and 180 degrees, and the seam is at 0. For
    // (0, 1, 0.3) they fall at the same angles, which are the two straight borders of the half
    // cylinder.
    const Case cases[] = {
        {"one cylinder twice", twice, gp_Dir(1, -1, 1)},
        {"cone to its apex", BRepPrimAPI_MakeCone(6, 0, 10).Shape(), gp_Dir(1, -1, 1)},
        {"sphere", BRepPrimAPI_MakeSphere(5).Shape(), gp_Dir(1, -1, 1)},
        {"outline along the seam", Cylinder(gp_Ax2(gp::Origin(), gp::DZ()), 5, 15), gp_Dir(0, -1, 0.3)},
        {"outline along the border", Cylinder(gp_Ax2(gp::Origin(), gp::DZ()), 6, 10, M_PI),
         gp_Dir(0, 1, 0.3)},
        {"sight nearly along the axis", Cylinder(gp_Ax2(gp::Origin(), gp::DZ()), 5, 15), gp_Dir(1e-8, 0, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HLRTopoBRep_OutLiner outliner(c.shape);
        EXPECT_FALSE(OcctBridge::FillOutlines(outliner, HLRAlgo_Projector(View(c.sight))));
        // A refusal must also leave the outliner without an outlined shape, not with a partly
        // built one.
        EXPECT_TRUE(outliner.OutLinedShape().IsNull());
    }
}

} // namespace
