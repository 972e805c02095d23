// Parts made by Open CASCADE's modelling (fillets, chamfers, booleans, sweeps, lofts, shells,
// drafts), written by its STEP writer in each schema it offers and by its IGES writer as trimmed
// surfaces, and read by our readers through the converter object as the host program does: each
// gives one solid with the faces, volume and area of the shape it was written from, valid in Open
// CASCADE's check.

#include "bench/random_parts/RandomPart.h"
#include "bench/random_parts/RoundedReals.h"
#include "hostapi/kernel/MbFaceShell.h"
#include "hostapi/kernel/MbLump.h"
#include "hostapi/kernel/MbSolid.h"
#include "hostapi/kernel/occt/OcctBridge.h"
#include "hostapi/kernel/occt/OcctMass.h"
#include "hostapi/model/HostModel.h"
#include "hostapi/platform/ExchangeSources.h"
#include "solidport/frame/Convertor3D.h"
#include "tests/solidport/occt_parts/OcctPartShapes.h"

#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_NurbsConvert.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepFilletAPI_MakeChamfer.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepGProp.hxx>
#include <BRepLib.hxx>
#include <BRepOffsetAPI_DraftAngle.hxx>
#include <BRepOffsetAPI_MakePipe.hxx>
#include <BRepOffsetAPI_MakePipeShell.hxx>
#include <BRepOffsetAPI_MakeThickSolid.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <BRepTools.hxx>
#include <BRepTools_ReShape.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <Geom2d_Curve.hxx>
#include <Geom2d_Line.hxx>
#include <GeomAPI_Interpolate.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Plane.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <IGESControl_Controller.hxx>
#include <IGESControl_Reader.hxx>
#include <IGESControl_Writer.hxx>
#include <Interface_Static.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <STEPControl_Reader.hxx>
#include <STEPControl_Writer.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TColgp_HArray1OfPnt.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>
#include <gp_Ax2.hxx>
#include <gp_Circ.hxx>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

TopoDS_Wire CircleWire(const gp_Pnt& centre, double radius) {
    return BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(centre, gp::DZ()), radius)).Edge())
        .Wire();
}

// The last face of a shape that lies on a surface of the given kind.
template <class Kind> TopoDS_Face FaceOn(const TopoDS_Shape& shape) {
    TopoDS_Face found;
    for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next())
        if (Handle(Kind)::DownCast(BRep_Tool::Surface(TopoDS::Face(it.Current())))) found = TopoDS::Face(it.Current());
    return found;
}

// The edges of a shape whose both vertices satisfy the test.
template <class Test> std::vector<TopoDS_Edge> EdgesWhere(const TopoDS_Shape& shape, Test test) {
    std::vector<TopoDS_Edge> edges;
    TopTools_IndexedMapOfShape map;
    TopExp::MapShapes(shape, TopAbs_EDGE, map);
    for (int i = 1; i <= map.Extent(); ++i) {
        const TopoDS_Edge& edge = TopoDS::Edge(map(i));
        TopoDS_Vertex a, b;
        TopExp::Vertices(edge, a, b);
        if (test(BRep_Tool::Pnt(a)) && test(BRep_Tool::Pnt(b))) edges.push_back(edge);
    }
    return edges;
}

TopoDS_Face FaceWhere(const TopoDS_Shape& shape, const std::function<bool(const gp_Pnt&)>& test) {
    for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) {
        GProp_GProps props;
        BRepGProp::SurfaceProperties(it.Current(), props);
        if (test(props.CentreOfMass())) return TopoDS::Face(it.Current());
    }
    return TopoDS_Face();
}

// A pipe of the section given at x = -20 bent round the corner at the origin from along x to along
// y, or to along -y: the bend is the section turned about the z axis.
TopoDS_Shape BentPipe(const TopoDS_Wire& section, double toward = 1) {
    BRepBuilderAPI_MakePolygon spine(gp_Pnt(-20, 0, 0), gp::Origin(), gp_Pnt(0, 20 * toward, 0));
    BRepOffsetAPI_MakePipeShell sweep(spine.Wire());
    sweep.SetTransitionMode(BRepBuilderAPI_RoundCorner);
    sweep.Add(section);
    sweep.Build();
    sweep.MakeSolid();
    return sweep.Shape();
}

// A pipe of a triangle so bent: two sides of the triangle cross the axis, and the bend's faces on
// them are cones to apexes within them, which the writer gives as lines turned, the apexes past the
// lines' points at 1.
TopoDS_Shape BentTrianglePipe(double toward) {
    return BentPipe(
        BRepBuilderAPI_MakePolygon(gp_Pnt(-20, 1, 3), gp_Pnt(-20, 2.6, -1.5), gp_Pnt(-20, -2.6, -2.5), true)
            .Wire(),
        toward);
}

// A pipe of radius 3 so bent, a ball of radius 1.5 about the point given, and what both hold.
TopoDS_Shape BentPipeAbout(const gp_Pnt& centre) {
    const TopoDS_Shape pipe =
        BentPipe(BRepBuilderAPI_MakeWire(
                     BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(gp_Pnt(-20, 0, 0), gp::DX()), 3)).Edge())
                     .Wire());
    return BRepAlgoAPI_Common(pipe, BRepPrimAPI_MakeSphere(centre, 1.5).Shape()).Shape();
}

enum class Writer {
    StepAp214,
    StepAp203,
    StepWithout2DCurves,
    IgesFaces,
    IgesFacesWithout2DCurves,
    IgesBRep
};

bool IsIges(Writer writer) {
    return writer == Writer::IgesFaces || writer == Writer::IgesFacesWithout2DCurves ||
           writer == Writer::IgesBRep;
}

// A part Open CASCADE builds.
const struct Part {
    const char* name;
    std::function<TopoDS_Shape()> make;
    // Open CASCADE's reading of a STEP file of the part, its own as ours, gives it back.
    bool occtReadsStep = true;
    // Our reading of its IGES trimmed surfaces gives it back.
    bool igesFaces = true;
    // Our writers and readers of the other formats give back what our STEP reading made of it.
    bool writtenBack = true;
} parts[] = {
    {"filleted_box",
     [] {
         const TopoDS_Shape box = BRepPrimAPI_MakeBox(30, 20, 10).Shape();
         BRepFilletAPI_MakeFillet fillet(box);
         for (const TopoDS_Edge& edge : EdgesWhere(box, [](const gp_Pnt& p) { return p.Z() > 5; }))
             fillet.Add(2, edge);
         for (const TopoDS_Edge& edge : EdgesWhere(box, [](const gp_Pnt&) { return true; })) {
             TopoDS_Vertex a, b;
             TopExp::Vertices(edge, a, b);
             if (std::abs(BRep_Tool::Pnt(a).Z() - BRep_Tool::Pnt(b).Z()) > 1) fillet.Add(3, edge);
         }
         return fillet.Shape();
     }},
    // Every edge rounded: the corners are octants of spheres, on which the writer gives the
    // curves from the pole as splines.
    {"rounded_box",
     [] {
         const TopoDS_Shape box = BRepPrimAPI_MakeBox(40, 30, 20).Shape();
         BRepFilletAPI_MakeFillet fillet(box);
         for (const TopoDS_Edge& edge : EdgesWhere(box, [](const gp_Pnt&) { return true; }))
             fillet.Add(3, edge);
         return fillet.Shape();
     }},
    // Two rounds of a tilted box meeting at a corner: the writer gives the spline edge between them
    // on a turn of a round's cylinder past the first, and its straight edges on the first.
    {"tilted_box_rounds_meeting",
     [] {
         const gp_Ax2 axis(gp::Origin(), gp_Dir(1, 1, 1));
         const TopoDS_Shape box = BRepPrimAPI_MakeBox(axis, 40, 30, 20).Shape();
         // The edges from the origin along the box's x and along its height: their points have
         // no part along the other two directions.
         const auto along = [](const gp_Dir& a, const gp_Dir& b) {
             return [a, b](const gp_Pnt& p) {
                 const gp_Vec v(gp::Origin(), p);
                 return std::abs(v.Dot(gp_Vec(a))) < 1e-9 && std::abs(v.Dot(gp_Vec(b))) < 1e-9;
             };
         };
         BRepFilletAPI_MakeFillet fillet(box);
         for (const auto& test :
              {along(axis.YDirection(), axis.Direction()), along(axis.XDirection(), axis.YDirection())})
             for (const TopoDS_Edge& edge : EdgesWhere(box, test)) fillet.Add(3, edge);
         return fillet.Shape();
     }},
    {"chamfered_box",
     [] {
         const TopoDS_Shape box = BRepPrimAPI_MakeBox(30, 20, 10).Shape();
         BRepFilletAPI_MakeChamfer chamfer(box);
         for (const TopoDS_Edge& edge : EdgesWhere(box, [](const gp_Pnt& p) { return p.Z() > 5; }))
             chamfer.Add(2, edge);
         return chamfer.Shape();
     }},
    {"plate_with_holes_and_pockets",
     [] {
         TopoDS_Shape plate = BRepPrimAPI_MakeBox(60, 40, 8).Shape();
         for (double x : {10.0, 50.0})
             plate = BRepAlgoAPI_Cut(
                         plate, BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(x, 20, -1), gp::DZ()), 4, 10).Shape())
                         .Shape();
         plate = BRepAlgoAPI_Cut(plate, BRepPrimAPI_MakeBox(gp_Pnt(22, 8, 4), 16, 10, 5).Shape()).Shape();
         return BRepAlgoAPI_Cut(plate,
                                BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(30, 30, 5), gp::DZ()), 3, 4).Shape())
             .Shape();
     }},
    {"revolved_spline",
     [] {
         const Handle(Geom_BSplineCurve) curve = Spline({{10, 0, 0}, {14, 0, 6}, {9, 0, 13}, {12, 0, 20}});
         const TopoDS_Face profile = BRepBuilderAPI_MakeFace(Polyline(curve, {{6, 0, 20}, {6, 0, 0}})).Face();
         return BRepPrimAPI_MakeRevol(profile, gp_Ax1(gp::Origin(), gp::DZ())).Shape();
     }},
    {"revolved_spline_part_turn",
     [] {
         const Handle(Geom_BSplineCurve) curve = Spline({{10, 0, 0}, {14, 0, 6}, {9, 0, 13}, {12, 0, 20}});
         const TopoDS_Face profile = BRepBuilderAPI_MakeFace(Polyline(curve, {{6, 0, 20}, {6, 0, 0}})).Face();
         return BRepPrimAPI_MakeRevol(profile, gp_Ax1(gp::Origin(), gp::DZ()), 1.5 * M_PI).Shape();
     }},
    {"extruded_spline",
     [] {
         const Handle(Geom_BSplineCurve) curve = Spline({{0, 0, 0}, {10, 6, 0}, {20, -3, 0}, {30, 4, 0}});
         const TopoDS_Face profile =
             BRepBuilderAPI_MakeFace(Polyline(curve, {{30, 15, 0}, {0, 15, 0}})).Face();
         return BRepPrimAPI_MakePrism(profile, gp_Vec(0, 0, 12)).Shape();
     }},
    {"loft",
     [] {
         BRepOffsetAPI_ThruSections loft(Standard_True);
         loft.AddWire(CircleWire({0, 0, 0}, 10));
         loft.AddWire(CircleWire({2, 0, 12}, 6));
         loft.AddWire(CircleWire({0, 1, 25}, 8));
         return loft.Shape();
     }},
    {"pipe",
     [] {
         const Handle(Geom_BSplineCurve) spine = Spline({{0, 0, 0}, {5, 5, 20}, {15, 0, 35}, {30, 5, 40}});
         const TopoDS_Wire path = BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(spine).Edge()).Wire();
         gp_Vec tangent;
         gp_Pnt start;
         spine->D1(spine->FirstParameter(), start, tangent);
         const TopoDS_Face profile =
             BRepBuilderAPI_MakeFace(
                 BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(start, tangent), 2)).Edge())
                     .Wire())
                 .Face();
         return BRepOffsetAPI_MakePipe(path, profile).Shape();
     }},
    {"shelled_box",
     [] {
         const TopoDS_Shape box = BRepPrimAPI_MakeBox(30, 20, 10).Shape();
         TopTools_ListOfShape open;
         open.Append(FaceWhere(box, [](const gp_Pnt& p) { return p.Z() > 9.9; }));
         BRepOffsetAPI_MakeThickSolid shell;
         shell.MakeThickSolidByJoin(box, open, -2, 1e-6);
         return shell.Shape();
     }},
    // A prism of a closed spline hollowed with its top open: the inner side lies on the offset of
    // the prism's spline extrusion, which Open CASCADE's integration over the offset itself takes a
    // percent off. (Our writers do not yet give it back.)
    {"shelled_spline_prism",
     [] {
         Handle(TColgp_HArray1OfPnt) points = new TColgp_HArray1OfPnt(1, 5);
         const double at[5][2] = {{20, 0}, {6, 17}, {-14, 9}, {-15, -10}, {5, -16}};
         for (int i = 0; i < 5; ++i) points->SetValue(i + 1, gp_Pnt(at[i][0], at[i][1], 0));
         GeomAPI_Interpolate interpolate(points, Standard_True, 1e-7);
         interpolate.Perform();
         const TopoDS_Face section =
             BRepBuilderAPI_MakeFace(
                 BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(interpolate.Curve()).Edge()).Wire())
                 .Face();
         const TopoDS_Shape prism = BRepPrimAPI_MakePrism(section, gp_Vec(0, 0, 25)).Shape();
         TopTools_ListOfShape open;
         open.Append(FaceWhere(prism, [](const gp_Pnt& p) { return p.Z() > 24.9; }));
         BRepOffsetAPI_MakeThickSolid shell;
         shell.MakeThickSolidByJoin(prism, open, -1.5, 1e-6);
         return shell.Shape();
     },
     true, true, false},
    {"drafted_box",
     [] {
         const TopoDS_Shape box = BRepPrimAPI_MakeBox(30, 20, 10).Shape();
         BRepOffsetAPI_DraftAngle draft(box);
         const gp_Pln neutral(gp::Origin(), gp::DZ());
         for (TopExp_Explorer it(box, TopAbs_FACE); it.More(); it.Next()) {
             Handle(Geom_Plane) plane =
                 Handle(Geom_Plane)::DownCast(BRep_Tool::Surface(TopoDS::Face(it.Current())));
             if (!plane.IsNull() && std::abs(plane->Axis().Direction().Z()) < 0.5)
                 draft.Add(TopoDS::Face(it.Current()), gp::DZ(), 5 * M_PI / 180, neutral);
         }
         draft.Build();
         return draft.Shape();
     }},
    {"sphere_cut_by_cylinder",
     [] {
         return BRepAlgoAPI_Cut(BRepPrimAPI_MakeSphere(15).Shape(),
                                BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(3, 0, -20), gp::DZ()), 5, 40).Shape())
             .Shape();
     }},
    // The same turned into splines: the seam of the ball's spline runs along its boundary at another
    // pace than the surface's parameter, each converted on its own.
    {"sphere_cut_by_cylinder_as_splines",
     [] {
         return BRepBuilderAPI_NurbsConvert(
                    BRepAlgoAPI_Cut(
                        BRepPrimAPI_MakeSphere(15).Shape(),
                        BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(3, 0, -20), gp::DZ()), 5, 40).Shape())
                        .Shape(),
                    Standard_True)
             .Shape();
     }},
    // A block fused onto a ball across its seam, clear of the poles: the ball's face runs along the
    // seam from each pole to the block's rim, and the rim leaves the seam outside what it encloses.
    // Open CASCADE's reading takes the face for the rest of the ball.
    {"ball_with_block_across_its_seam",
     [] {
         return BRepAlgoAPI_Fuse(BRepPrimAPI_MakeSphere(10).Shape(),
                                 BRepPrimAPI_MakeBox(gp_Pnt(5, -3, -3), gp_Pnt(20, 3, 3)).Shape())
             .Shape();
     },
     false},
    // The same of a torus, the block across the circle its tube starts at: the torus's face runs
    // along both seams, and its loop takes the seam of the tube's start there and back at once, as
    // other writers give it, where Open CASCADE walks round the square of the parameters. Our
    // Parasolid and IGES surface round trips of such a face do not give it back.
    {"torus_with_block_across_its_seam",
     [] {
         const TopoDS_Shape part =
             BRepAlgoAPI_Fuse(BRepPrimAPI_MakeTorus(20, 6).Shape(),
                              BRepPrimAPI_MakeBox(gp_Pnt(-3, 23, -3), gp_Pnt(3, 35, 3)).Shape())
                 .Shape();
         const TopoDS_Face torus = FaceOn<Geom_ToroidalSurface>(part);
         const TopoDS_Wire wire = BRepTools::OuterWire(torus);
         std::vector<TopoDS_Shape> uses;
         for (TopoDS_Iterator it(wire); it.More(); it.Next()) uses.push_back(it.Value());
         if (uses.size() != 12) return TopoDS_Shape();
         BRep_Builder builder;
         TopoDS_Wire walk;
         builder.MakeWire(walk);
         for (const std::size_t i : {10, 11, 5, 0, 1, 2, 3, 4, 6, 7, 8, 9}) builder.Add(walk, uses[i]);
         TopoDS_Face face = TopoDS::Face(torus.EmptyCopied());
         builder.Add(face, walk.Oriented(wire.Orientation()));
         Handle(BRepTools_ReShape) reshape = new BRepTools_ReShape;
         reshape->Replace(torus, face);
         return reshape->Apply(part);
     },
     false, true, false},
    // A dent of a ball whose poles lean off the end it is cut from: the dent's rim is a circle
    // about another axis than the ball's own.
    {"dent_of_tilted_ball",
     [] {
         const gp_Ax2 end(gp_Pnt(5.5, 6.25, 11.48), gp_Dir(0.6412, 0.5676, -0.5165),
                          gp_Dir(-0.6628, 0.7488, 0));
         return BRepAlgoAPI_Cut(
                    BRepPrimAPI_MakeCylinder(end, 17.6, 35.2).Shape(),
                    BRepPrimAPI_MakeSphere(gp_Ax2(gp_Pnt(3.9, 2.07, 6.1), gp_Dir(1, 1, 1)), 12.56).Shape())
             .Shape();
     }},
    {"cone_frustum", [] { return BRepPrimAPI_MakeCone(10, 4, 15).Shape(); }},
    // A ball's dent in the side of a cone, clear of its seam: the writer's 2D curve of the dent's rim
    // lies a turn away from the range the cone's face takes.
    {"dented_cone",
     [] {
         return BRepAlgoAPI_Cut(BRepPrimAPI_MakeCone(15, 5, 30).Shape(),
                                BRepPrimAPI_MakeSphere(gp_Pnt(3.6052, 11.09566, 10), 3).Shape())
             .Shape();
     }},
    // A block cut into the side of a cone, clear of its seam, the 2D curves of the notch's rim on
    // the cone a turn away from the range of the cone's face, as booleans may leave them: the
    // writer gives those of its arcs as lines, which reach past the arcs' ends. The IGES reading
    // of trimmed surfaces leaves such a hole on its turn.
    {"cone_notched_by_a_block_a_turn_off",
     [] {
         const TopoDS_Shape part =
             BRepAlgoAPI_Cut(BRepPrimAPI_MakeCone(15, 5, 30).Shape(),
                             BRepPrimAPI_MakeBox(gp_Pnt(-20, 8, 10), gp_Pnt(-2, 20, 20)).Shape())
                 .Shape();
         const TopoDS_Face side = FaceOn<Geom_ConicalSurface>(part);
         const TopoDS_Wire outer = BRepTools::OuterWire(side);
         for (TopExp_Explorer wire(side, TopAbs_WIRE); wire.More(); wire.Next()) {
             if (wire.Current().IsSame(outer)) continue;
             for (TopExp_Explorer it(wire.Current(), TopAbs_EDGE); it.More(); it.Next()) {
                 const TopoDS_Edge& edge = TopoDS::Edge(it.Current());
                 double first = 0.0, last = 0.0;
                 Handle(Geom2d_Curve) curve = BRep_Tool::CurveOnSurface(edge, side, first, last);
                 curve = Handle(Geom2d_Curve)::DownCast(curve->Translated(gp_Vec2d(2 * M_PI, 0)));
                 BRep_Builder().UpdateEdge(edge, curve, side, BRep_Tool::Tolerance(edge));
             }
         }
         return part;
     },
     true, false},
    // A dent in the tube of a torus clear of both seams: the face is bounded by the two seams, each
    // run both ways, as one loop round the whole square of its parameters, and by the dent's rim as
    // a hole. The writer gives the seams' uses in an order that walks the square the way the hole
    // runs.
    {"torus_with_dent",
     [] {
         return BRepAlgoAPI_Cut(BRepPrimAPI_MakeTorus(20, 6).Shape(),
                                BRepPrimAPI_MakeSphere(gp_Pnt(0, 20, 6), 3).Shape())
             .Shape();
     }},
    // A wavy spline patch raised into a slab, its first span across a sliver of 4e-9 (as rounds
    // leave where pieces of their surfaces meet): over [0, 1] that span's knots lie within what
    // IGES writing cleans to zero.
    {"slab_on_sliver_span",
     [] {
         TColgp_Array2OfPnt poles(1, 2, 1, 4);
         for (int i = 1; i <= 2; ++i)
             for (int j = 1; j <= 4; ++j)
                 poles(i, j) = gp_Pnt(30.0 * (i - 1), 8.0 * (j - 1), 3.0 * std::sin(1.3 * i + 1.1 * j));
         TColStd_Array1OfReal knots(1, 2);
         TColStd_Array1OfInteger uMults(1, 2), vMults(1, 2);
         knots(1) = 0, knots(2) = 1, uMults(1) = uMults(2) = 2, vMults(1) = vMults(2) = 4;
         Handle(Geom_BSplineSurface) patch =
             new Geom_BSplineSurface(poles, knots, knots, uMults, vMults, 1, 3);
         patch->InsertVKnot(4e-9, 3, 0.0);
         return BRepPrimAPI_MakePrism(BRepBuilderAPI_MakeFace(patch, 1e-7).Face(), gp_Vec(0, 0, 10)).Shape();
     }},
    {"helix_sweep",
     [] {
         // Two turns of a helix of pitch 12 round a cylinder of radius 10: a line in the cylinder's
         // parameters.
         Handle(Geom_CylindricalSurface) cylinder = new Geom_CylindricalSurface(gp_Ax3(gp::XOY()), 10);
         Handle(Geom2d_Line) line = new Geom2d_Line(gp_Pnt2d(0, 0), gp_Dir2d(2 * M_PI, 12));
         const double length = 2 * std::hypot(2 * M_PI, 12);
         TopoDS_Edge edge = BRepBuilderAPI_MakeEdge(line, cylinder, 0, length).Edge();
         BRepLib::BuildCurves3d(edge);
         const TopoDS_Wire path = BRepBuilderAPI_MakeWire(edge).Wire();
         BRepOffsetAPI_MakePipeShell sweep(path);
         sweep.SetMode(gp::DZ());
         sweep.Add(BRepBuilderAPI_MakeWire(
                       BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(gp_Pnt(10, 0, 0), gp::DY()), 2)).Edge())
                       .Wire());
         sweep.Build();
         sweep.MakeSolid();
         return sweep.Shape();
     }},
    // Of a pipe bent round a corner, what lies within a ball about a pole of the bend, where the
    // circle of the section, turned about an axis across its middle, crosses the axis: the bend's
    // face comes to the pole along one section's arc and leaves it along the other's, a quarter
    // turn on, and each point of the bend lies on its surface twice. At the top pole the circle
    // starts; at the bottom one it is halfway round. (Our writers do not yet give it back.)
    {"bent_pipe_about_its_bends_top_pole", [] { return BentPipeAbout(gp_Pnt(0.5, -0.5, 3)); }, true, true,
     false},
    {"bent_pipe_about_its_bends_bottom_pole", [] { return BentPipeAbout(gp_Pnt(0.5, -0.5, -3)); }, true, true,
     false},
    // The triangle pipe: faces on its cones reach past the unit of their lines (our writers do not
    // yet give it back). Bent the other way, a bend's face comes to the apex from a line's point
    // and lies on the line past its point at 1 alone. Within a ball about an apex, the bend's face
    // there is measured over the line past its point at 1.
    {"triangle_pipe_bent", [] { return BentTrianglePipe(1); }, true, true, false},
    {"triangle_pipe_bent_the_other_way", [] { return BentTrianglePipe(-1); }, true, true, false},
    {"triangle_pipe_about_an_apex",
     [] {
         return BRepAlgoAPI_Common(BentTrianglePipe(1),
                                   BRepPrimAPI_MakeSphere(gp_Pnt(0.5, -0.5, -2), 1.5).Shape())
             .Shape();
     },
     true, true, false},
};

const struct Format {
    const char* name;
    Writer writer;
    // The significant digits the file's reals are rewritten with after writing (0: as written).
    int digits = 0;
    // The distance uncertainty a STEP file then states (0: as written).
    double uncertainty = 0;
} formats[] = {
    {"STEP_AP214", Writer::StepAp214},
    {"STEP_AP203", Writer::StepAp203},
    {"IGES_faces", Writer::IgesFaces},
};

// What a shape has: its faces, volume and area, integrated as the kernel does.
struct Measures {
    std::size_t solids = 0, faces = 0;
    double volume = 0.0, area = 0.0;
};

Measures Measure(const TopoDS_Shape& shape) {
    Measures out;
    TopTools_IndexedMapOfShape solids, faces;
    TopExp::MapShapes(shape, TopAbs_SOLID, solids);
    TopExp::MapShapes(shape, TopAbs_FACE, faces);
    out.solids = std::size_t(solids.Extent());
    out.faces = std::size_t(faces.Extent());
    OcctBridge::ShapeMass(shape, out.volume, &out.area);
    out.volume = std::abs(out.volume);
    return out;
}

bool Write(const TopoDS_Shape& shape, Writer writer, const fs::path& path) {
    // Open CASCADE's writers share the setting of the 2D curves: each case gives it its own value,
    // once the IGES controller, which sets its own values when first called, has been set up.
    IGESControl_Controller::Init();
    Interface_Static::SetIVal(
        "write.surfacecurve.mode",
        writer == Writer::StepWithout2DCurves || writer == Writer::IgesFacesWithout2DCurves ? 0 : 1);
    if (IsIges(writer)) {
        IGESControl_Writer iges("MM", writer == Writer::IgesBRep ? 1 : 0);
        return iges.AddShape(shape) && (iges.ComputeModel(), iges.Write(path.c_str()));
    }
    STEPControl_Writer step;
    Interface_Static::SetCVal("write.step.schema", writer == Writer::StepAp203 ? "AP203" : "AP214IS");
    Interface_Static::SetCVal("write.step.unit", "MM");
    return step.Transfer(shape, STEPControl_AsIs) == IFSelect_RetDone &&
           step.Write(path.c_str()) == IFSelect_RetDone;
}

// The solids our import gives, with their placements in the model; released with the object.
struct ReadSolids {
    ~ReadSolids() {
        for (MbSolid* solid : solids) solid->Release();
    }
    bool result = false;
    std::vector<MbSolid*> solids;
    std::string log;
};

void Read(const fs::path& path, Writer writer, ReadSolids& out) {
    std::unique_ptr<Convertor3D> converter(static_cast<Convertor3D*>(GetConvertor3D()));
    FileNameSource source(path.string());
    if (IsIges(writer)) {
        SArray<MbLump> lumps;
        out.result = converter->ImportIGES(&source, lumps, nullptr);
        for (std::uint32_t i = 0; i < lumps.count; ++i) out.solids.push_back(lumps[i].solid);
    } else {
        HostModel model;
        out.result = converter->ImportSTEP(&source, &model, nullptr);
        WalkModel(model, [&out](const ModelVisit& visit) {
            DetailPtr part(visit.document);
            if (part && part->GetSolid()) out.solids.push_back(AddRefItem(part->GetSolid()));
        });
    }
    fs::path log = path;
    std::ifstream in(log.replace_extension(".log"), std::ios::binary);
    out.log.assign(std::istreambuf_iterator<char>(in), {});
}

// The part written in the format and read back by our reader: one solid with the part's faces,
// valid, of its volume and area to the share given (a part whose edges kept a wide tolerance
// comes in with the slivers of its gaps).
void ExpectReadAsWritten(const Part& part, const Format& format, const fs::path& dir, double share = 1e-6) {
    const TopoDS_Shape shape = part.make();
    const Measures original = Measure(shape);
    ASSERT_EQ(original.solids, 1u);
    const fs::path path = dir / (std::string(part.name) + (IsIges(format.writer) ? ".igs" : ".stp"));
    ASSERT_TRUE(Write(shape, format.writer, path));
    if (format.digits) {
        std::ifstream in(path, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        const std::string rounded = IsIges(format.writer) ? random_parts::RoundIges(text, format.digits)
                                                          : random_parts::RoundStep(text, format.digits);
        ASSERT_NE(rounded, text);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << rounded;
    }
    if (format.uncertainty > 0) {
        std::ifstream in(path, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        const std::string stated = "UNCERTAINTY_MEASURE_WITH_UNIT(LENGTH_MEASURE(";
        const std::size_t at = text.find(stated);
        ASSERT_NE(at, std::string::npos);
        const std::size_t from = at + stated.size(), to = text.find(')', from);
        std::ostringstream value;
        value << std::scientific << format.uncertainty;
        text.replace(from, to - from, value.str());
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }

    ReadSolids read;
    Read(path, format.writer, read);
    EXPECT_TRUE(read.result) << read.log;
    ASSERT_EQ(read.solids.size(), 1u) << read.log;
    const MbSolid& solid = *read.solids[0];
    EXPECT_EQ(std::size_t(solid.GetFacesCount()), original.faces);
    EXPECT_TRUE(solid.GetShell()->IsClosed());
    std::string reason;
    EXPECT_TRUE(OcctBridge::CheckSolid(solid, &reason)) << reason;
    double volume = 0.0, area = 0.0;
    ASSERT_TRUE(OcctBridge::MassProperties(solid, volume, area));
    // Its faces point out of it.
    EXPECT_GT(volume, 0.0);
    EXPECT_NEAR(std::abs(volume), original.volume, share * original.volume);
    EXPECT_NEAR(area, original.area, share * original.area);
}

class OcctPartsRead : public OcctFilesTest<std::tuple<const Part*, const Format*>> {};

TEST_P(OcctPartsRead, SameSolidAsWritten) {
    const auto [part, format] = GetParam();
    if (format->writer == Writer::IgesFaces && !part->igesFaces) GTEST_SKIP() << "its IGES trimmed surfaces";
    ExpectReadAsWritten(*part, *format, dir);
}

// A ring turned whole from a closed spline profile, dented by a ball where the circle of the
// profile's start runs: the ring's face keeps the profile at the start of the turn whole, a closed
// edge that its one loop runs both ways, and the circle cut in two. Open CASCADE's writer gives
// the profile's two uses at each other's places in that loop, which then seems to sweep more than
// the whole surface.
TopoDS_Shape DentedSplineRing(const gp_Pnt& ball) {
    Handle(TColgp_HArray1OfPnt) points = new TColgp_HArray1OfPnt(1, 5);
    const double at[5][2] = {{26, 0}, {22, 5}, {16, 4}, {15, -3}, {21, -6}};
    for (int i = 0; i < 5; ++i) points->SetValue(i + 1, gp_Pnt(at[i][0], 0, at[i][1]));
    GeomAPI_Interpolate interpolate(points, Standard_True, 1e-7);
    interpolate.Perform();
    const TopoDS_Face profile =
        BRepBuilderAPI_MakeFace(
            BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(interpolate.Curve()).Edge()).Wire())
            .Face();
    return BRepAlgoAPI_Cut(BRepPrimAPI_MakeRevol(profile, gp::OZ()).Shape(),
                           BRepPrimAPI_MakeSphere(ball, 3).Shape())
        .Shape();
}

// A closed spline profile in the plane z = 0, swept by the vector, and of that the part within
// a ball.
TopoDS_Shape SplinePrismInBall(const gp_Vec& sweep, const gp_Pnt& centre, double radius) {
    Handle(TColgp_HArray1OfPnt) points = new TColgp_HArray1OfPnt(1, 5);
    const double at[5][2] = {{20, 0}, {6, 17}, {-14, 9}, {-15, -10}, {5, -16}};
    for (int i = 0; i < 5; ++i) points->SetValue(i + 1, gp_Pnt(at[i][0], at[i][1], 0));
    GeomAPI_Interpolate interpolate(points, Standard_True, 1e-7);
    interpolate.Perform();
    const TopoDS_Face profile =
        BRepBuilderAPI_MakeFace(
            BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(interpolate.Curve()).Edge()).Wire())
            .Face();
    const TopoDS_Shape prism = BRepPrimAPI_MakePrism(profile, sweep).Shape();
    return BRepAlgoAPI_Common(prism, BRepPrimAPI_MakeSphere(centre, radius).Shape()).Shape();
}

const Part ringParts[] = {
    {"spline_ring_dented_a_quarter_round", [] { return DentedSplineRing(gp_Pnt(0, 26, 0)); }},
    {"spline_ring_dented_an_eighth_round", [] { return DentedSplineRing(gp_Pnt(18, 18, 0)); }},
    // Dented where the circle of the profile's start crosses the profile itself: the ring's face
    // runs round a patch across both its seams, and its loop passes each vertex on a seam twice, in
    // the file's order not the one in which its uses meet on the surface.
    {"spline_ring_dented_across_both_seams", [] { return DentedSplineRing(gp_Pnt(26, 0, 0)); }},
    // Swept aslant, within a ball about the profile's start halfway up: the side's face is a patch
    // about its seam bounded by the ball's cut alone. The writer gives the extrusion a vector of
    // length 1, far shorter than the height the patch stands at.
    {"aslant_spline_prism_in_a_ball",
     [] { return SplinePrismInBall(gp_Vec(12, 7, 25), gp_Pnt(26, 3.5, 12.5), 6); }},
    // Swept straight up, within a ball about a point of its side away from the profile's start: the
    // side's face is a patch within the turn, bounded by the ball's cut alone, whose farthest
    // reaches along the profile fall between points taken along the cut. Its IGES trimmed surfaces
    // come in 4e-4 over the part's volume.
    {"spline_prism_in_a_ball", [] { return SplinePrismInBall(gp_Vec(0, 0, 25), gp_Pnt(-4, 15, 12), 7); },
     true, false},
    // A ball turned into splines and notched across its seam at the equator: the seam runs from
    // the notch to each pole, where its points take any longitude. Open CASCADE's reading of the
    // STEP file we write of it takes the ball's face for the notch.
    {"ball_as_splines_notched_across_its_seam",
     [] {
         return BRepBuilderAPI_NurbsConvert(
                    BRepAlgoAPI_Cut(
                        BRepPrimAPI_MakeSphere(10).Shape(),
                        BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(10, -20, 0), gp::DY()), 3, 40).Shape())
                        .Shape(),
                    Standard_True)
             .Shape();
     },
     false},
    // The same of a plain ball: its face's loop runs down the seam to each pole and up its other
    // side, passing the notch's corners on the seam twice.
    {"ball_notched_across_its_seam",
     [] {
         return BRepAlgoAPI_Cut(BRepPrimAPI_MakeSphere(10).Shape(),
                                BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(10, -20, 0), gp::DY()), 3, 40).Shape())
             .Shape();
     },
     false},
    // A ball about a point of a cylinder's seam, and of the two what both hold: the cylinder's face
    // is a patch about its seam, bounded by the ball's cut alone.
    {"ball_on_a_cylinders_seam",
     [] {
         return BRepAlgoAPI_Common(BRepPrimAPI_MakeCylinder(10, 40).Shape(),
                                   BRepPrimAPI_MakeSphere(gp_Pnt(10, 0, 20), 4).Shape())
             .Shape();
     }},
};

class OcctRingPartsRead : public OcctFilesTest<std::tuple<const Part*, const Format*>> {};

TEST_P(OcctRingPartsRead, SameSolidAsWritten) {
    const auto [part, format] = GetParam();
    if (format->writer == Writer::IgesFaces && !part->igesFaces) GTEST_SKIP() << "its IGES trimmed surfaces";
    ExpectReadAsWritten(*part, *format, dir);
}

// Parts of the random parts generator that once came in wrong, by seed, each written as the
// generator writes it: a ring on a ball whose file's 2D curve keeps to the edge by the writer's
// precision only between the points where a fit looks (726); a chamfer's edges whose file's 2D
// curves no fit brings to the edge's pace (1593); a face of an aslant prism of a closed spline
// ending on the generator through the spline's start, which a search past the end of the turned
// section found a millimetre and a half away (1539); a round of a loft on a B-spline whose end row,
// where the round closes to a point, is a fraction of a micron long (2868); a revolution of a
// spline whose face's loop passes the corner where its two seams cross three times, its edges along
// the seams given in another order than they meet there (3748); a ball turned into splines whose
// seam's two uses, both projected, run to the pole a period apart (3875); a cap of a spline prism
// bounded by two edges that run on one from the other, whose 2D curves cross beside their vertex
// as well as meeting at it (3518, whose part is two solids, each written on its own); a ball cut
// by a spline prism, whose 2D curve past the pole, refitted along the file's, had a piece a hair
// long (4268); a cone cut by revolutions, whose side's loop passes the seam four times, the file's
// curves between two of those passes a turn back from the rest (4326); a ball turned into splines
// less a hole the fused torus leaves, whose loop runs from the hole's rim to the pole and back
// (4679); a lens between a ball and a revolution of a spline, bounded by one closed edge whose 2D
// curve on the revolution turns sharply and whose volume by a fixed rule takes the wrong sign
// (5598, whose second solid it is); a round of a loft whose edge ends a hair short of a pole of
// its B-spline face, its vertex farther off the curve's end than that, and was cut there into a
// piece of no length (6252); a round of a loft whose face narrows to a spike between an edge of the
// file's 2D curve and one whose curve strays from the file's by more than its stated accuracy, and
// is projected: the two leave their vertex a hundredth of a radian apart and cross 0.04 mm on,
// within the tolerance of the projected edge (6484); a prism of a closed spline read as a clamped
// curve opened at a corner of a face on it, which Open CASCADE's integration over the face, in
// either form, took 3.4e-4 short (4666).
class RandomPartsRead : public OcctFilesTest<unsigned long long> {};

TEST_P(RandomPartsRead, SameSolidAsWritten) {
    const unsigned long long seed = GetParam();
    const random_parts::Part part = random_parts::MakePart(seed);
    ASSERT_FALSE(part.shape.IsNull()) << part.recipe;
    int solid = 0;
    for (TopExp_Explorer it(part.shape, TopAbs_SOLID); it.More(); it.Next(), ++solid) {
        SCOPED_TRACE("solid " + std::to_string(solid));
        ExpectReadAsWritten({"random", [&] { return it.Current(); }}, formats[0], dir);
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomPartsRead,
                         testing::Values(726ull, 1539ull, 1593ull, 2868ull, 3518ull, 3748ull, 3875ull,
                                         4268ull, 4326ull, 4666ull, 4679ull, 5598ull, 6252ull, 6484ull));

// Parts of the generator that came in wrong written as systems that give no 2D curves write them,
// so that every edge is projected onto its faces: revolutions of splines cut by cones, whose
// projections have thousands of spans (23); a ball turned into splines, where a loop passes near
// its pole (57).
class RandomPartsWithout2DCurvesRead : public OcctFilesTest<unsigned long long> {};

TEST_P(RandomPartsWithout2DCurvesRead, SameSolidAsWritten) {
    const unsigned long long seed = GetParam();
    const random_parts::Part part = random_parts::MakePart(seed);
    ASSERT_FALSE(part.shape.IsNull()) << part.recipe;
    ExpectReadAsWritten({"random", [&] { return part.shape; }},
                        {"STEP_without_2D_curves", Writer::StepWithout2DCurves}, dir);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomPartsWithout2DCurvesRead, testing::Values(23ull, 57ull));

// Parts of the generator that came in wrong written as STEP whose reals have 8 significant digits (6
// where said), as writers that print fewer digits give them, so that a curve and the surface it runs
// along agree only to the file's rounding: a prism of a closed spline chamfered, whose chamfer's
// closed edges on the side have 2D curves below the extrusion's unit height, and whose projections
// ended on the seam's wrong side (52); one fused with a torus and rounded, whose side's profile at
// the bottom is a line of the side's parameters only to the rounding (50); a revolution of a spline
// through part of a turn, whose profiles at the ends of the turn came in as no parameter lines, and
// the body as a small ring instead of the whole (83); a prism of a closed spline whose profile's
// vertex lies before the side's seam by the rounding, whose line of the parameters was put a turn on
// (80, 6 digits); a revolution rounded, written to 6 digits stating their uncertainty of 1e-4, whose
// round's closed edge on a cone has its file's 2D curve at another pace and off the edge by the
// rounding: a fit of it at the edge's pace strayed across the cone by a hundredth (187; its volume
// and area to 1e-5, as six digits move its faces by some parts in a million).
class RandomPartsRoundedRead : public OcctFilesTest<std::tuple<unsigned long long, int, double>> {};

TEST_P(RandomPartsRoundedRead, SameSolidAsWritten) {
    const auto [seed, digits, uncertainty] = GetParam();
    const random_parts::Part part = random_parts::MakePart(seed);
    ASSERT_FALSE(part.shape.IsNull()) << part.recipe;
    ExpectReadAsWritten({"random", [&] { return part.shape; }},
                        {"STEP_rounded", Writer::StepAp214, digits, uncertainty}, dir, uncertainty > 0 ? 1e-5 : 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomPartsRoundedRead,
                         testing::Values(std::tuple(50ull, 8, 0.0), std::tuple(52ull, 8, 0.0),
                                         std::tuple(83ull, 8, 0.0), std::tuple(80ull, 6, 0.0),
                                         std::tuple(187ull, 6, 1e-4)));

// Parts of the generator written as STEP whose reals have 6 significant digits, whose edges run along
// parameter lines of their faces only to a part in a hundred thousand of the coordinates, the rounding
// of the file's numbers, and came in as no lines of the parameters: a cylinder fused with a cone to a
// point (24), a ball cut by a torus (77), and two turns of a closed spline through part of a turn
// (2), whose circle at the profile's start, a seam of the turn's face, projects a hair inside the
// profile's range from its rounded vertex, where our kernel cannot start the profile; and a turn of a
// spline cut, rounded and turned into splines (193) and a loft fused with a turn of a spline (38),
// whose seam along the boundary of a closed spline surface's range lies off it by more than
// parameters compare, within the rounding of the file's numbers, and was given no 2D curves; and a
// whole turn of a closed spline cut by a torus across the profile's seam (289), whose cut's 2D curve
// on the turn, projected, ends a hair past the range where its rounded vertex lies and was left a
// turn away from the rest of its loop; and a cylinder fused with a ball and a loft and cut by a cone
// (120), two of whose circles on a flat face leave their vertex touching and run along each other
// beside it, where the check found them crossing; and part of a turn of a spline fused with a box and
// turned into splines (580), whose closed edges' rounded vertices project a hair before the end of
// their curves' period, so that the edges ran on into the next period, past the file's 2D curves.
// The file's numbers are the part's to that rounding, and so are its volume and area.
class RandomPartsSixDigitsRead : public OcctFilesTest<unsigned long long> {};

TEST_P(RandomPartsSixDigitsRead, SameSolidAsWritten) {
    const random_parts::Part part = random_parts::MakePart(GetParam());
    ASSERT_FALSE(part.shape.IsNull()) << part.recipe;
    int solid = 0;
    for (TopExp_Explorer it(part.shape, TopAbs_SOLID); it.More(); it.Next(), ++solid) {
        SCOPED_TRACE("solid " + std::to_string(solid));
        ExpectReadAsWritten({"random", [&] { return it.Current(); }}, {"STEP_rounded", Writer::StepAp214, 6},
                            dir, 1e-5);
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomPartsSixDigitsRead,
                         testing::Values(24ull, 77ull, 2ull, 193ull, 38ull, 289ull, 120ull, 580ull));

// Parts of the generator that came in wrong written as IGES trimmed surfaces: prisms of closed
// splines, whose sides, on linear extrusions bounded by 2D curves of thousands of spans, are
// integrated in B-spline form (160); a revolution of a closed spline cut by a torus across both its
// seams, whose boundary leaves the corner of the seams on other sides than it reached it by (289); a
// cone fused with a cone to a point and rounded, whose face's loop comes to a corner and back along
// one line, the two curves crossing a hundredth of a micron from their vertex (1211).
class RandomIgesPartsRead : public OcctFilesTest<unsigned long long> {};

TEST_P(RandomIgesPartsRead, SameSolidAsWritten) {
    const random_parts::Part part = random_parts::MakePart(GetParam());
    ASSERT_FALSE(part.shape.IsNull()) << part.recipe;
    ExpectReadAsWritten({"random", [&] { return part.shape; }}, formats[2], dir);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomIgesPartsRead, testing::Values(160ull, 289ull, 1211ull));

// Parts of the generator taken one form further that came in wrong written as IGES trimmed
// surfaces: a box rounded and chamfered less a pipe swept within it, a void whose box, from its
// faces' surfaces over the parameters their loops reach, stands out of the box's; read as a solid
// of its own (98).
class RandomFormedIgesPartsRead : public OcctFilesTest<unsigned long long> {};

TEST_P(RandomFormedIgesPartsRead, SameSolidAsWritten) {
    const random_parts::Part part = random_parts::MakeFormedPart(GetParam());
    ASSERT_FALSE(part.shape.IsNull()) << part.recipe;
    ExpectReadAsWritten({"random", [&] { return part.shape; }}, formats[2], dir);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomFormedIgesPartsRead, testing::Values(98ull));

// Parts of the generator taken one form further that came in wrong written as STEP: a revolution of
// a spline cut and shelled outward, whose faces on the offset of the revolution, two of them lenses
// along its seam, came in turned over and bounded the rest of the surface (209); a box fused with a
// sweep bent along a line, whose bend's narrow face on a line turned about an axis it crosses comes
// to the apex past the line's point at 1, and came in turned over (510).
class RandomFormedPartsRead : public OcctFilesTest<unsigned long long> {};

TEST_P(RandomFormedPartsRead, SameSolidAsWritten) {
    const random_parts::Part part = random_parts::MakeFormedPart(GetParam());
    ASSERT_FALSE(part.shape.IsNull()) << part.recipe;
    ExpectReadAsWritten({"random", [&] { return part.shape; }}, formats[0], dir, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomFormedPartsRead, testing::Values(209ull, 510ull));

// Parts of the generator that came in wrong written as IGES B-rep objects: a ball turned into
// splines and notched from its seam, whose file's curve of the notch's edge on the ball keeps to
// the edge only within the edge's tolerance, more loosely than the file's resolution, and whose
// edge projected alone lay on the seam's other side (832).
class RandomIgesBRepPartsRead : public OcctFilesTest<unsigned long long> {};

TEST_P(RandomIgesBRepPartsRead, SameSolidAsWritten) {
    const random_parts::Part part = random_parts::MakePart(GetParam());
    ASSERT_FALSE(part.shape.IsNull()) << part.recipe;
    ExpectReadAsWritten({"random", [&] { return part.shape; }}, {"IGES_brep", Writer::IgesBRep}, dir);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomIgesBRepPartsRead, testing::Values(832ull));

// Parts of the generator written as IGES B-rep objects or trimmed surfaces whose reals have 6
// significant digits: a box with a revolution of a closed spline and a ball in common, whose edges
// run along parameter lines of their faces only to a part in a hundred thousand of the coordinates,
// the rounding of the file's numbers, and came in as no lines of the parameters (17, B-rep); a
// chamfered prism of a closed spline, whose seam so found lies a hair farther off the profile's start
// than parameters compare and turned the side by that hair, its rings then placed a turn off (52,
// B-rep); two part turns of a closed spline, whose surfaces, about axes their digits turn by a part
// in ten thousand, slip micrometres off the caps' curves, and the caps came in as bodies of their own
// (2, trimmed surfaces). The file's numbers are the part's to that rounding: half a unit of the
// sixth digit of coordinates under 100, 5e-5 mm, by which each face may move, and the volume change
// by its area times that (a sliver of 0.007 mm3 in 17 by 2e-3 of it).
class RandomIgesSixDigitsRead : public OcctFilesTest<std::tuple<unsigned long long, Writer>> {};

TEST_P(RandomIgesSixDigitsRead, SameSolidAsWritten) {
    const random_parts::Part part = random_parts::MakePart(std::get<0>(GetParam()));
    ASSERT_FALSE(part.shape.IsNull()) << part.recipe;
    int solid = 0;
    for (TopExp_Explorer it(part.shape, TopAbs_SOLID); it.More(); it.Next(), ++solid) {
        SCOPED_TRACE("solid " + std::to_string(solid));
        const Measures written = Measure(it.Current());
        ExpectReadAsWritten({"random", [&] { return it.Current(); }},
                            {"IGES_rounded", std::get<1>(GetParam()), 6}, dir,
                            std::max(1e-5, 5e-5 * written.area / written.volume));
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomIgesSixDigitsRead,
                         testing::Values(std::tuple(17ull, Writer::IgesBRep),
                                         std::tuple(52ull, Writer::IgesBRep),
                                         std::tuple(2ull, Writer::IgesFaces)));

// Parts of the generator that came in wrong written as IGES trimmed surfaces whose boundaries, as
// many writers give them, have model-space curves alone: a revolution of a closed spline cut by a
// torus across both its seams, whose loop passes the corner of the seams and each vertex on a seam
// twice in another order than its uses meet there in the parameters (289); a prism of a closed
// spline whose side is split along its seam, one face bounded by the seam and a curve that leaves
// it and comes back to it past the end of the spline's range (1332); a cone to a point fused with a
// cylinder, and one fused with a loft, whose curves meet the apex a hair off it (24, 264).
class RandomIgesWithout2DCurvesPartsRead : public OcctFilesTest<unsigned long long> {};

TEST_P(RandomIgesWithout2DCurvesPartsRead, SameSolidAsWritten) {
    const random_parts::Part part = random_parts::MakePart(GetParam());
    ASSERT_FALSE(part.shape.IsNull()) << part.recipe;
    ExpectReadAsWritten({"random", [&] { return part.shape; }},
                        {"IGES_faces_without_2D_curves", Writer::IgesFacesWithout2DCurves}, dir);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomIgesWithout2DCurvesPartsRead, testing::Values(24ull, 264ull, 289ull, 1332ull));

// Parts of the generator written so with their reals rounded to 8 significant digits, whose loops
// pass a vertex twice and have a curve that does not project onto its face's spline surface: a prism
// cut and fused with cylinders, rounded and turned into splines (68), whose reading crashed.
class RandomIgesRoundedWithout2DCurvesPartsRead : public OcctFilesTest<unsigned long long> {};

TEST_P(RandomIgesRoundedWithout2DCurvesPartsRead, SameSolidAsWritten) {
    const random_parts::Part part = random_parts::MakePart(GetParam());
    ASSERT_FALSE(part.shape.IsNull()) << part.recipe;
    ExpectReadAsWritten({"random", [&] { return part.shape; }},
                        {"IGES_faces_without_2D_curves_rounded", Writer::IgesFacesWithout2DCurves, 8}, dir);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomIgesRoundedWithout2DCurvesPartsRead, testing::Values(68ull));

// Parts of the generator that came in wrong written as IGES trimmed surfaces whose reals are rounded
// to 6 significant digits: a loft on a spline closed without repeating, fused with a cylinder and
// rounded, whose bottom ring lies 3e-5 beside the loft's seam and, projected again for its stitched
// edge, went halfway round and back (35, whose part is two solids, each written on its own); a ball
// with a revolution, a ball cut out and chamfered, whose chamfer's edge on the ball, projected
// onto it again, had a knot 5e-7 beside the even break of its range and swung 3.6 mm off (43).
class RandomIgesRoundedPartsRead : public OcctFilesTest<unsigned long long> {};

TEST_P(RandomIgesRoundedPartsRead, SameSolidAsWritten) {
    const random_parts::Part part = random_parts::MakePart(GetParam());
    ASSERT_FALSE(part.shape.IsNull()) << part.recipe;
    int solid = 0;
    for (TopExp_Explorer it(part.shape, TopAbs_SOLID); it.More(); it.Next(), ++solid) {
        SCOPED_TRACE("solid " + std::to_string(solid));
        // Six digits move a face by up to a few millionths of its place: the volume and area
        // follow to that share.
        ExpectReadAsWritten({"random", [&] { return it.Current(); }},
                            {"IGES_faces_rounded", Writer::IgesFaces, 6}, dir, 1e-5);
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomIgesRoundedPartsRead, testing::Values(35ull, 43ull));

// Parts of the generator whose edges kept a wide tolerance, written so, judged within the share of
// their volume and area the slivers of their gaps leave: a prism cut by a loft and rounded within
// 0.043, whose round's edges, joined across that gap, run through a vertex nearer their corner than
// it, the far end of a short edge from there (695).
class LooseRandomIgesWithout2DCurvesPartsRead : public OcctFilesTest<unsigned long long> {};

TEST_P(LooseRandomIgesWithout2DCurvesPartsRead, SameSolidAsWritten) {
    const random_parts::Part part = random_parts::MakePart(GetParam());
    ASSERT_FALSE(part.shape.IsNull()) << part.recipe;
    ExpectReadAsWritten({"random", [&] { return part.shape; }},
                        {"IGES_faces_without_2D_curves", Writer::IgesFacesWithout2DCurves}, dir, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Seeds, LooseRandomIgesWithout2DCurvesPartsRead, testing::Values(695ull));

// Ring parts written so: the rings dented a quarter and an eighth round, whose loop, in the file's
// order, runs round part of the ring twice; the ring dented across both its seams, whose loop
// passes each vertex on a seam twice, the profile's uses at each other's places, and which meets
// itself at those vertices only with each use placed beside the one it meets there in the
// parameters, where no other use is placed; the spline prisms whose sides are patches bounded by a
// ball's cut alone; the balls notched across their seam, whose loop meets itself in the parameters
// only across both poles; a cylinder's patch about its seam, whose cylinder, read as a revolution
// of a line, is not marked periodic while its projections still land a turn apart.
class OcctRingPartsWithout2DCurvesRead : public OcctFilesTest<const Part*> {};

TEST_P(OcctRingPartsWithout2DCurvesRead, SameSolidAsWritten) {
    ExpectReadAsWritten(*GetParam(), {"IGES_faces_without_2D_curves", Writer::IgesFacesWithout2DCurves}, dir);
}

INSTANTIATE_TEST_SUITE_P(Parts, OcctRingPartsWithout2DCurvesRead,
                         testing::ValuesIn([] {
                             std::vector<const Part*> all;
                             for (const Part& part : ringParts) all.push_back(&part);
                             return all;
                         }()),
                         [](const auto& info) { return std::string(info.param->name); });

// Open CASCADE's reading of a STEP or B-rep IGES file that we wrote.
TopoDS_Shape OcctRead(const fs::path& path) {
    if (path.extension() == ".stp") {
        STEPControl_Reader reader;
        if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) return TopoDS_Shape();
        reader.TransferRoots();
        return reader.OneShape();
    }
    IGESControl_Reader reader;
    if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) return TopoDS_Shape();
    reader.TransferRoots();
    return reader.OneShape();
}

// What our import read right, written by each of our writers and read back by our reader of that
// format, is still the part Open CASCADE built; so is Open CASCADE's reading of the STEP and
// B-rep IGES files. (Its reading of trimmed surfaces gives faces, not a solid.)
class OcctPartsWritten : public OcctFilesTest<const Part*> {};

TEST_P(OcctPartsWritten, OurWritersGiveItBack) {
    const Part* part = GetParam();
    if (!part->writtenBack) GTEST_SKIP() << "not through the other formats";
    const TopoDS_Shape shape = part->make();
    const Measures original = Measure(shape);
    const fs::path path = dir / (std::string(part->name) + ".stp");
    ASSERT_TRUE(Write(shape, Writer::StepAp214, path));
    ReadSolids read;
    Read(path, Writer::StepAp214, read);
    ASSERT_EQ(read.solids.size(), 1u) << read.log;
    ASSERT_TRUE(OcctBridge::CheckSolid(*read.solids[0]));
    using Job = std::function<bool(Convertor3D&, IFileNameSource*, SArray<MbLump>&)>;
    const Job writeStep = [](Convertor3D& c, IFileNameSource* s, SArray<MbLump>& l) {
        HostModel model;
        IfHolder detail(model.NewDetail(l[0].solid, "part"));
        return c.ExportSTEP(s, &model, nullptr);
    };
    const Job writeIges = [](Convertor3D& c, IFileNameSource* s, SArray<MbLump>& l) {
        return c.ExportIGES(s, l, nullptr);
    };
    const Job readIges = [](Convertor3D& c, IFileNameSource* s, SArray<MbLump>& l) {
        return c.ImportIGES(s, l, nullptr);
    };
    const struct {
        const char* name;
        bool surfaces, outside;
        Job write, read;
    } formats[] = {
        {"part.sat", false, false,
         [](Convertor3D& c, IFileNameSource* s, SArray<MbLump>& l) { return c.ExportSAT(s, l, nullptr); },
         [](Convertor3D& c, IFileNameSource* s, SArray<MbLump>& l) {
             return c.ImportSAT(s, l, nullptr, nullptr);
         }},
        {"part.x_t", false, false,
         [](Convertor3D& c, IFileNameSource* s, SArray<MbLump>& l) { return c.ExportXT(s, l, nullptr); },
         [](Convertor3D& c, IFileNameSource* s, SArray<MbLump>& l) { return c.ImportXT(s, l, nullptr); }},
        {"written.stp", false, true, writeStep, nullptr},
        {"surfaces.igs", true, false, writeIges, readIges},
        {"brep.igs", false, true, writeIges, readIges},
    };
    for (const auto& format : formats) {
        SCOPED_TRACE(format.name);
        std::unique_ptr<Convertor3D> converter(static_cast<Convertor3D*>(GetConvertor3D()));
        const fs::path file = dir / (std::string(part->name) + "_" + format.name);
        FileNameSource written(file.string(), format.surfaces);
        SArray<MbLump> out;
        out.Add(MbLump(nullptr, AddRefItem(read.solids[0]), MbMatrix3D()));
        ASSERT_TRUE(format.write(*converter, &written, out));
        ReleaseItem(out[0].solid);
        if (format.read) {
            SArray<MbLump> back;
            EXPECT_TRUE(format.read(*converter, &written, back));
            ASSERT_EQ(back.count, 1u);
            std::string reason;
            EXPECT_TRUE(OcctBridge::CheckSolid(*back[0].solid, &reason)) << reason;
            double volume = 0.0, area = 0.0;
            EXPECT_TRUE(OcctBridge::MassProperties(*back[0].solid, volume, area));
            EXPECT_NEAR(volume, original.volume, 1e-6 * original.volume);
            for (std::uint32_t i = 0; i < back.count; ++i) ReleaseItem(back[i].solid);
        }
        if (format.outside && (part->occtReadsStep || fs::path(file).extension() != ".stp")) {
            const TopoDS_Shape outside = OcctRead(file);
            const Measures measures = Measure(outside);
            EXPECT_EQ(measures.solids, 1u);
            EXPECT_TRUE(BRepCheck_Analyzer(outside).IsValid());
            EXPECT_NEAR(measures.volume, original.volume, 1e-6 * original.volume);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Parts, OcctPartsWritten, testing::Range(std::begin(parts), std::end(parts)),
                         [](const auto& info) { return std::string(info.param->name); });
// The balls notched across their seams: a transmit face has no seam, and the face of the ball read
// back from it is bounded by the notch's rim alone, across the seam of its surface.
INSTANTIATE_TEST_SUITE_P(RingParts, OcctPartsWritten, testing::Values(&ringParts[5], &ringParts[6]),
                         [](const auto& info) { return std::string(info.param->name); });

std::string PartAndFormatName(const testing::TestParamInfo<std::tuple<const Part*, const Format*>>& info) {
    return std::string(std::get<0>(info.param)->name) + "_" + std::get<1>(info.param)->name;
}

INSTANTIATE_TEST_SUITE_P(Parts, OcctRingPartsRead,
                         testing::Combine(testing::Range(std::begin(ringParts), std::end(ringParts)),
                                          testing::Range(std::begin(formats), std::end(formats))),
                         PartAndFormatName);

INSTANTIATE_TEST_SUITE_P(Parts, OcctPartsRead,
                         testing::Combine(testing::Range(std::begin(parts), std::end(parts)),
                                          testing::Range(std::begin(formats), std::end(formats))),
                         PartAndFormatName);

} // namespace
