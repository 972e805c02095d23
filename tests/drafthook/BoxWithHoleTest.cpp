// A box with a hole through it, made and written by Open CASCADE, read by our STEP import, then
// projected and cut: the lines against Open CASCADE's own hidden-line removal of its own shape,
// the cut against the closed form.
#include "drafthook/Draft3DSectionImp.h"
#include "hostapi/kernel/HiddenLines.h"
#include "hostapi/modelitem/StandardViews.h"
#include "tests/drafthook/DraftModel.h"
#include "tests/hostapi/kernel/CurveMeasure.h"
#include "tests/hostapi/kernel/OcctHiddenLinesReference.h"
#include "tests/solidport/step_model/StepImport.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepLib.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Tool.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <HLRAlgo_Projector.hxx>
#include <HLRBRep_Algo.hxx>
#include <HLRBRep_HLRToShape.hxx>
#include <STEPControl_Writer.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gtest/gtest.h>

#include <cmath>

namespace {

class BoxWithHole : public ::testing::Test {
protected:
    void SetUp() override {
        // 40 x 30 x 20, a hole of radius 8 along z through (20, 15).
        shape = BRepAlgoAPI_Cut(BRepPrimAPI_MakeBox(40, 30, 20).Shape(),
                                BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(20, 15, -1), gp::DZ()), 8, 22).Shape())
                    .Shape();
        path = (std::filesystem::temp_directory_path() / ("velmar_hole_" + std::to_string(getpid()) + ".stp"))
                   .string();
        STEPControl_Writer writer;
        writer.Transfer(shape, STEPControl_AsIs);
        ASSERT_EQ(writer.Write(path.c_str()), IFSelect_RetDone);
        import = std::make_unique<StepImport>(path);
        ASSERT_TRUE(import->ok);
        ASSERT_EQ(import->lumps.count, 1u);
    }
    void TearDown() override {
        import.reset();
        std::filesystem::remove(path);
    }
    TopoDS_Shape shape;
    std::string path;
    std::unique_ptr<StepImport> import;
};

TEST_F(BoxWithHole, VisibleAndHiddenLinesAreThoseOfOpenCascade) {
    for (int n : {1, 3, 5, 7}) {
        SCOPED_TRACE("view " + std::to_string(n));
        MbPlacement3D view;
        MakeStandartOrts(n, view);
        MbVEFVestiges v;
        ASSERT_TRUE(DetachVisialLines(view, 0.0, import->lumps, v));
        double visible = 0, hidden = 0;
        int pieces = 0;
        for (uint32_t i = 0; i < v.edges.count; ++i)
            if (v.edges[i]->type != evt_Seam) {
                visible += Length(v.edges[i]->curve.first, pieces);
                hidden += Length(v.edges[i]->curve.second, pieces);
            }
        for (uint32_t i = 0; i < v.faces.count; ++i)
            for (uint32_t k = 0; k < v.faces[i]->outline.count; ++k) {
                visible += Length(v.faces[i]->outline[k]->first, pieces);
                hidden += Length(v.faces[i]->outline[k]->second, pieces);
            }
        const Totals theirs =
            OcctHiddenLines(shape, gp_Ax2(gp::Origin(), gp_Dir(view.axisZ.x, view.axisZ.y, view.axisZ.z),
                                          gp_Dir(view.axisX.x, view.axisX.y, view.axisX.z)));
        const double theirVisible = theirs.visible, theirHidden = theirs.hidden;
        EXPECT_NEAR(visible, theirVisible, 1e-5 * theirVisible);
        EXPECT_NEAR(hidden, theirHidden, 1e-5 * std::max(1.0, theirHidden));
    }
}

// The box's vertical edge at (40, 30) rounded off: seen from a corner, the two lines where the
// round meets the flat faces are tangent edges; the hole's side, one face on a whole cylinder,
// has one seam; the other 15 edges (13 of the box, the hole's two circles) are sharp.
TEST_F(BoxWithHole, EdgesAreSharpTangentOrSeams) {
    BRepFilletAPI_MakeFillet fillet(shape);
    for (TopExp_Explorer e(shape, TopAbs_EDGE); e.More(); e.Next()) {
        const gp_Pnt a = BRep_Tool::Pnt(TopExp::FirstVertex(TopoDS::Edge(e.Current())));
        const gp_Pnt b = BRep_Tool::Pnt(TopExp::LastVertex(TopoDS::Edge(e.Current())));
        if (a.Distance(gp_Pnt(40, 30, a.Z())) < 1e-9 && b.Distance(gp_Pnt(40, 30, b.Z())) < 1e-9)
            fillet.Add(5, TopoDS::Edge(e.Current()));
    }
    ASSERT_EQ(fillet.NbContours(), 1);
    STEPControl_Writer writer;
    writer.Transfer(fillet.Shape(), STEPControl_AsIs);
    const std::string rounded = path + ".rounded.stp";
    ASSERT_EQ(writer.Write(rounded.c_str()), IFSelect_RetDone);
    {
        StepImport read(rounded);
        ASSERT_TRUE(read.ok);
        MbVEFVestiges v;
        ASSERT_TRUE(DetachVisialLines(
            MbPlacement3D(MbCartPoint3D(), MbVector3D(1, -2, 3), MbVector3D(2, 1, 0)), 0.0, read.lumps, v));
        int sharp = 0, smooth = 0, seams = 0;
        for (uint32_t i = 0; i < v.edges.count; ++i)
            (v.edges[i]->type == evt_Smooth ? smooth : v.edges[i]->type == evt_Seam ? seams : sharp)++;
        EXPECT_EQ(smooth, 2);
        EXPECT_EQ(seams, 1);
        EXPECT_EQ(sharp, 15);
    }
    std::filesystem::remove(rounded);
}

// Seen from the front (x right, z up), cut through the hole's axis at x = 20: two 7 x 20 walls.
TEST_F(BoxWithHole, SectionThroughTheHoleIsTwoWalls) {
    D3Component* part = D3Component::New("К-1", "Корпус");
    part->AddSolid(*import->lumps[0].solid);
    auto doc = Document(part);
    SArray<MbLump> lumps(0, 2);
    doc->Top()->GetLumps(lumps, true);
    MdDraft3DSectionContour* record = nullptr;
    MdDetailHatchContours hatches;
    MbPlacement3D front;
    MakeStandartOrts(1, front);
    Draft3DSectionImp section(record, hatches, false);
    SArray<MbCartPoint> line(0, 1);
    line.Add(MbCartPoint(20, 50));
    line.Add(MbCartPoint(20, -50));
    ASSERT_TRUE(section.InitContour(line, front, false));
    MdVestigeTable* table = section.InitSection(lumps, SArray<unsigned int>(0, 1));
    ASSERT_EQ(hatches.count, 1u);
    const PArray<MbContour>& contours = *hatches[0]->contours;
    ASSERT_EQ(contours.count, 2u);
    for (uint32_t i = 0; i < contours.count; ++i) EXPECT_NEAR(Area(*contours[i]), 7 * 20, 1e-6);
    EXPECT_GT(table->count, 0u);
    delete table;
    delete record;
}

} // namespace
