// Volumes and areas of Open CASCADE shapes as the bridge integrates them, judged by Open CASCADE's
// Gauss-Kronrod integration of the same solid.
#include "hostapi/kernel/occt/OcctMass.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <GeomAPI_Interpolate.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <TColgp_HArray1OfPnt.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Trsf2d.hxx>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A ring cut through by a prism of a closed spline: the prism's faces lie on a linear extrusion,
// where the adaptive integration settles on a different value for each bound asked.
TopoDS_Shape RingCutBySplinePrism() {
    const gp_Pnt corners[] = {{26, 0, -20}, {22, 7, -20}, {15, 5, -20}, {14, -3, -20}, {21, -8, -20}};
    Handle(TColgp_HArray1OfPnt) points = new TColgp_HArray1OfPnt(1, 5);
    for (int i = 0; i < 5; ++i) points->SetValue(i + 1, corners[i]);
    GeomAPI_Interpolate spline(points, Standard_True, 1e-7);
    spline.Perform();
    const TopoDS_Face base =
        BRepBuilderAPI_MakeFace(
            BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(spline.Curve()).Edge()).Wire())
            .Face();
    const TopoDS_Shape prism = BRepPrimAPI_MakePrism(base, gp_Vec(0, 0, 40)).Shape();
    return BRepAlgoAPI_Cut(BRepPrimAPI_MakeTorus(gp_Ax2(), 20, 6).Shape(), prism).Shape();
}

// Moves the 2D curves of the shape's faces on tori a whole turn along the ring, as a solid read from
// a file may have them: the same faces, described a turn on.
void TurnToricCurves(const TopoDS_Shape& shape) {
    gp_Trsf2d turn;
    turn.SetTranslation(gp_Vec2d(2 * M_PI, 0));
    BRep_Builder builder;
    for (TopExp_Explorer faces(shape, TopAbs_FACE); faces.More(); faces.Next()) {
        const TopoDS_Face& face = TopoDS::Face(faces.Current());
        if (!BRep_Tool::Surface(face)->IsKind(STANDARD_TYPE(Geom_ToroidalSurface))) continue;
        for (TopExp_Explorer edges(face, TopAbs_EDGE); edges.More(); edges.Next()) {
            const TopoDS_Edge edge = TopoDS::Edge(edges.Current().Oriented(TopAbs_FORWARD));
            const auto moved = [&](const TopoDS_Edge& use) {
                double first, last;
                Handle(Geom2d_Curve) curve =
                    Handle(Geom2d_Curve)::DownCast(BRep_Tool::CurveOnSurface(use, face, first, last)->Copy());
                curve->Transform(turn);
                return curve;
            };
            if (BRep_Tool::IsClosed(edge, face))
                builder.UpdateEdge(edge, moved(edge), moved(TopoDS::Edge(edge.Reversed())), face,
                                   BRep_Tool::Tolerance(edge));
            else
                builder.UpdateEdge(edge, moved(edge), face, BRep_Tool::Tolerance(edge));
        }
    }
}

double KronrodVolume(const TopoDS_Shape& shape) {
    GProp_GProps props;
    BRepGProp::VolumePropertiesGK(shape, props, 1e-9, Standard_True);
    return props.Mass();
}

TEST(OcctMassTest, FacesOfAnExtrusionDoNotMoveCurvesATurnOffOnOtherFaces) {
    const TopoDS_Shape shape = RingCutBySplinePrism();
    const double expected = KronrodVolume(shape);
    // Well short of the ring's 2 pi^2 R r^2, well over nothing.
    ASSERT_GT(expected, 0.3 * 2 * M_PI * M_PI * 20 * 36);
    ASSERT_LT(expected, 0.95 * 2 * M_PI * M_PI * 20 * 36);
    double volume = 0, area = 0;
    OcctBridge::ShapeMass(shape, volume, &area);
    EXPECT_NEAR(volume, expected, 1e-7 * expected);

    TurnToricCurves(shape);
    ASSERT_NEAR(KronrodVolume(shape), expected, 1e-7 * expected);
    double turnedVolume = 0, turnedArea = 0;
    OcctBridge::ShapeMass(shape, turnedVolume, &turnedArea);
    EXPECT_NEAR(turnedVolume, expected, 1e-7 * expected);
    EXPECT_NEAR(turnedArea, area, 1e-7 * area);
}

} // namespace
