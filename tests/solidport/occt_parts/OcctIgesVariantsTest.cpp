// Shapes written by Open CASCADE's IGES writer in its other settings (B-rep objects, other units,
// other curve and surface modes), shapes that stress the reader (seams, poles, apexes, several
// bodies, open shells) and variants of a written file that IGES allows for the same part (which
// curve set a boundary prefers, a missing set, entities placed by a matrix). Each file is read by
// our import as the host program does and judged against Open CASCADE reading the same file: the
// same bodies, each solid valid, the same volume and area, and an open shell never called a solid.

#include "hostapi/kernel/MbFaceShell.h"
#include "hostapi/kernel/MbLump.h"
#include "hostapi/kernel/MbSolid.h"
#include "hostapi/kernel/occt/OcctBridge.h"
#include "hostapi/kernel/occt/OcctMass.h"
#include "hostapi/platform/ExchangeSources.h"
#include "solidport/frame/Convertor3D.h"
#include "tests/solidport/occt_parts/OcctPartShapes.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeSolid.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_NurbsConvert.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <BRep_Builder.hxx>
#include <GProp_GProps.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_OffsetSurface.hxx>
#include <IGESBasic_HArray1OfHArray1OfIGESEntity.hxx>
#include <IGESBasic_HArray1OfHArray1OfInteger.hxx>
#include <IGESControl_Controller.hxx>
#include <IGESControl_Reader.hxx>
#include <IGESControl_Writer.hxx>
#include <IGESData_HArray1OfIGESEntity.hxx>
#include <IGESData_IGESModel.hxx>
#include <IGESData_TransfEntity.hxx>
#include <IGESGeom_BSplineCurve.hxx>
#include <IGESGeom_BSplineSurface.hxx>
#include <IGESGeom_CompositeCurve.hxx>
#include <IGESGeom_CopiousData.hxx>
#include <IGESGeom_CurveOnSurface.hxx>
#include <IGESGeom_HArray1OfCurveOnSurface.hxx>
#include <IGESGeom_Line.hxx>
#include <IGESGeom_RuledSurface.hxx>
#include <IGESGeom_SplineCurve.hxx>
#include <IGESGeom_TransformationMatrix.hxx>
#include <IGESGeom_TrimmedSurface.hxx>
#include <IGESSolid_HArray1OfFace.hxx>
#include <IGESSolid_HArray1OfShell.hxx>
#include <IGESSolid_Loop.hxx>
#include <IGESSolid_ManifoldSolid.hxx>
#include <IGESSolid_Shell.hxx>
#include <Interface_Static.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_HArray1OfReal.hxx>
#include <TColStd_HArray2OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_HArray1OfXYZ.hxx>
#include <TColgp_HArray2OfXYZ.hxx>
#include <TCollection_HAsciiString.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Circ.hxx>
#include <gp_Elips.hxx>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

TopoDS_Shape Moved(const TopoDS_Shape& shape, const gp_Trsf& trsf) {
    return BRepBuilderAPI_Transform(shape, trsf, true).Shape();
}

gp_Trsf Placement() {
    gp_Trsf rotation, translation;
    rotation.SetRotation(gp_Ax1(gp::Origin(), gp_Dir(1, 2, 3)), 0.7);
    translation.SetTranslation(gp_Vec(12, -7, 30));
    return translation * rotation;
}

// The faces of a shape whose centre passes the test, sewn into one shell.
TopoDS_Shape FacesOf(const TopoDS_Shape& shape, const std::function<bool(const gp_Pnt&)>& keep) {
    BRepBuilderAPI_Sewing sewing;
    for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) {
        GProp_GProps props;
        BRepGProp::SurfaceProperties(it.Current(), props);
        if (keep(props.CentreOfMass())) sewing.Add(it.Current());
    }
    sewing.Perform();
    return sewing.SewedShape();
}

// A wire of a line, a circular arc and an elliptic arc in the plane z = 0.
TopoDS_Wire LineArcEllipse() {
    const gp_Pnt a(0, 0, 0), b(20, 0, 0), c(20, 10, 0);
    BRepBuilderAPI_MakeWire wire;
    wire.Add(BRepBuilderAPI_MakeEdge(a, b).Edge());
    wire.Add(BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(gp_Pnt(20, 5, 0), gp::DZ()), 5), b, c).Edge());
    const gp_Elips ellipse(gp_Ax2(gp_Pnt(10, 10, 0), gp::DZ(), gp::DX()), 10, 10 * 0.6);
    wire.Add(BRepBuilderAPI_MakeEdge(ellipse, c, gp_Pnt(0, 10, 0)).Edge());
    wire.Add(BRepBuilderAPI_MakeEdge(gp_Pnt(0, 10, 0), a).Edge());
    return wire.Wire();
}

TopoDS_Shape ShapeNamed(const std::string& name);

const std::vector<std::pair<const char*, std::function<TopoDS_Shape()>>>& Shapes() {
    static const std::vector<std::pair<const char*, std::function<TopoDS_Shape()>>> shapes = {
        {"box", [] { return BRepPrimAPI_MakeBox(30, 20, 10).Shape(); }},
        {"cylinder",
         [] { return BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(1, 2, 3), gp_Dir(0, 1, 1)), 5, 12).Shape(); }},
        {"sphere", [] { return BRepPrimAPI_MakeSphere(gp_Pnt(3, 1, 2), 7).Shape(); }},
        {"cone_apex", [] { return BRepPrimAPI_MakeCone(6, 0, 10).Shape(); }},
        {"cone_frustum",
         [] { return BRepPrimAPI_MakeCone(gp_Ax2(gp_Pnt(0, 0, 0), gp::DX()), 3, 8, 10).Shape(); }},
        {"torus", [] { return BRepPrimAPI_MakeTorus(12, 3).Shape(); }},
        {"torus_through_cylinder",
         [] {
             // A cylinder through the tube of a torus: the curves where they meet run aslant in the
             // torus's parameters, which tell its two angles apart.
             const gp_Ax2 axis(gp_Pnt(4.2, -1, 5.7), gp_Dir(0, 1, 1), gp_Dir(0, 1, -1));
             return BRepAlgoAPI_Fuse(
                        BRepPrimAPI_MakeTorus(axis, 18.7, 7.5).Shape(),
                        BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(8.6, -15.3, -9.6), gp::DZ()), 8, 42.3).Shape())
                 .Shape();
         }},
        {"cylinder_round_rim",
         [] {
             // A round of more than half the radius on the rim of a cylinder: a spindle torus,
             // whose tube crosses its axis.
             const TopoDS_Shape cylinder = BRepPrimAPI_MakeCylinder(4, 10).Shape();
             BRepFilletAPI_MakeFillet fillet(cylinder);
             TopTools_IndexedMapOfShape edges;
             TopExp::MapShapes(cylinder, TopAbs_EDGE, edges);
             for (int i = 1; i <= edges.Extent(); ++i) {
                 const BRepAdaptor_Curve curve(TopoDS::Edge(edges(i)));
                 if (curve.GetType() == GeomAbs_Circle && curve.Value(0).Z() > 5)
                     fillet.Add(2.5, curve.Edge());
             }
             return fillet.Shape();
         }},
        {"tilted_cone_round_base",
         [] {
             // A round on the base of a tilted cone: a torus face between two circles, each closed
             // on a vertex of its own.
             const gp_Ax2 axis(gp_Pnt(17, 12.4, -16), gp_Dir(1, 1, 1), gp_Dir(1, 0, -1));
             const TopoDS_Shape cone = BRepPrimAPI_MakeCone(axis, 11.1, 5.1, 23).Shape();
             BRepFilletAPI_MakeFillet fillet(cone);
             TopTools_IndexedMapOfShape edges;
             TopExp::MapShapes(cone, TopAbs_EDGE, edges);
             for (int i = 1; i <= edges.Extent(); ++i) {
                 const BRepAdaptor_Curve curve(TopoDS::Edge(edges(i)));
                 if (curve.GetType() == GeomAbs_Circle && curve.Circle().Radius() > 10)
                     fillet.Add(1.8, curve.Edge());
             }
             return fillet.Shape();
         }},
        {"cylinder_cross_holes",
         [] {
             // Holes through the side of a cylinder, one across its seam.
             TopoDS_Shape body = BRepPrimAPI_MakeCylinder(10, 30).Shape();
             body = BRepAlgoAPI_Cut(
                        body, BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(-20, 0, 10), gp::DX()), 2, 40).Shape())
                        .Shape();
             return BRepAlgoAPI_Cut(
                        body, BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, -20, 20), gp::DY()), 3, 40).Shape())
                 .Shape();
         }},
        {"sphere_with_bore",
         [] {
             return BRepAlgoAPI_Cut(
                        BRepPrimAPI_MakeSphere(10).Shape(),
                        BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, -20), gp::DZ()), 3, 40).Shape())
                 .Shape();
         }},
        {"revolved_part_turn",
         [] {
             BRepBuilderAPI_MakeWire wire;
             wire.Add(BRepBuilderAPI_MakeEdge(gp_Pnt(5, 0, 0), gp_Pnt(12, 0, 0)).Edge());
             wire.Add(BRepBuilderAPI_MakeEdge(gp_Pnt(12, 0, 0), gp_Pnt(9, 0, 15)).Edge());
             wire.Add(BRepBuilderAPI_MakeEdge(gp_Pnt(9, 0, 15), gp_Pnt(5, 0, 15)).Edge());
             wire.Add(BRepBuilderAPI_MakeEdge(gp_Pnt(5, 0, 15), gp_Pnt(5, 0, 0)).Edge());
             const TopoDS_Face profile = BRepBuilderAPI_MakeFace(wire.Wire()).Face();
             return BRepPrimAPI_MakeRevol(profile, gp_Ax1(gp::Origin(), gp::DZ()), 1.25 * M_PI).Shape();
         }},
        {"part_turn_rounds_meeting",
         [] {
             // A round along a slanted edge of a part turn meeting the round of an arc: the writer
             // gives the spline faces' edges between the two rounds as model-space curves that
             // miss their neighbours' ends by thousandths, where the parameter-space curves meet.
             const gp_Pnt a(4.75, 0, 0), b(11.9, 0, 0), c(18.73, 0, 10.95), d(4.75, 0, 28.63);
             BRepBuilderAPI_MakeWire wire;
             wire.Add(BRepBuilderAPI_MakeEdge(a, b).Edge());
             wire.Add(BRepBuilderAPI_MakeEdge(b, c).Edge());
             wire.Add(BRepBuilderAPI_MakeEdge(c, d).Edge());
             wire.Add(BRepBuilderAPI_MakeEdge(d, a).Edge());
             const TopoDS_Shape body = BRepPrimAPI_MakeRevol(BRepBuilderAPI_MakeFace(wire.Wire()).Face(),
                                                             gp_Ax1(gp::Origin(), gp::DZ()), 3.2369)
                                           .Shape();
             BRepFilletAPI_MakeFillet fillet(body);
             TopTools_IndexedMapOfShape edges;
             TopExp::MapShapes(body, TopAbs_EDGE, edges);
             for (int i = 1; i <= edges.Extent(); ++i) {
                 const BRepAdaptor_Curve curve(TopoDS::Edge(edges(i)));
                 const gp_Pnt p = curve.Value(curve.FirstParameter()), q = curve.Value(curve.LastParameter());
                 if (curve.GetType() == GeomAbs_Line && p.Distance(b) < 1e-6 && q.Distance(c) < 1e-6)
                     fillet.Add(1.42, curve.Edge());
                 if (curve.GetType() == GeomAbs_Circle && std::abs(p.Z() - c.Z()) < 1e-6)
                     fillet.Add(1.84, curve.Edge());
             }
             return fillet.Shape();
         }},
        {"extruded_line_arc_ellipse",
         [] {
             return BRepPrimAPI_MakePrism(BRepBuilderAPI_MakeFace(LineArcEllipse()).Face(), gp_Vec(0, 0, 8))
                 .Shape();
         }},
        {"placed_box_and_cylinder",
         [] {
             return Moved(BRepAlgoAPI_Fuse(
                              BRepPrimAPI_MakeBox(20, 20, 10).Shape(),
                              BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(10, 10, 5), gp::DZ()), 4, 15).Shape())
                              .Shape(),
                          Placement());
         }},
        {"two_solids",
         [] {
             return Compound({BRepPrimAPI_MakeBox(10, 10, 10).Shape(),
                              BRepPrimAPI_MakeSphere(gp_Pnt(30, 0, 0), 5).Shape()});
         }},
        {"one_solid_placed_twice",
         [] {
             const TopoDS_Shape cylinder = BRepPrimAPI_MakeCylinder(4, 9).Shape();
             gp_Trsf away;
             away.SetTranslation(gp_Vec(20, 0, 0));
             return Compound({cylinder, cylinder.Moved(TopLoc_Location(away))});
         }},
        {"open_box",
         [] {
             return FacesOf(BRepPrimAPI_MakeBox(30, 20, 10).Shape(),
                            [](const gp_Pnt& p) { return p.Z() < 9.9; });
         }},
        {"cone_parabola",
         [] {
             // A cone cut by a plane parallel to a generator, 2 x + z = 10: a parabola bounds the cut.
             gp_Trsf beyond;
             beyond.SetTransformation(gp_Ax3(gp_Pnt(5, 0, 0), gp_Dir(-1, 0, 2), gp_Dir(2, 0, 1)));
             beyond.Invert();
             return BRepAlgoAPI_Cut(
                        BRepPrimAPI_MakeCone(10, 0, 20).Shape(),
                        Moved(BRepPrimAPI_MakeBox(gp_Pnt(0, -50, -50), 100, 100, 100).Shape(), beyond))
                 .Shape();
         }},
        {"cone_hyperbola",
         [] {
             // A cone cut by a plane parallel to its axis, x = 4: a hyperbola bounds the cut.
             return BRepAlgoAPI_Cut(BRepPrimAPI_MakeCone(10, 0, 20).Shape(),
                                    BRepPrimAPI_MakeBox(gp_Pnt(4, -50, -50), gp_Pnt(100, 50, 50)).Shape())
                 .Shape();
         }},
        {"extruded_spline",
         [] {
             const Handle(Geom_BSplineCurve) curve = Spline({{0, 0, 0}, {10, 6, 0}, {20, -3, 0}, {30, 4, 0}});
             return BRepPrimAPI_MakePrism(
                        BRepBuilderAPI_MakeFace(Polyline(curve, {{30, 15, 0}, {0, 15, 0}})).Face(),
                        gp_Vec(0, 0, 12))
                 .Shape();
         }},
        {"nurbs_extruded_spline",
         [] { return BRepBuilderAPI_NurbsConvert(ShapeNamed("extruded_spline")).Shape(); }},
        {"extruded_closed_spline",
         [] {
             // A prism of one closed spline: its side a linear extrusion, bounded by curves of ours.
             const Handle(Geom_BSplineCurve) curve =
                 Spline({{26, 0, 0}, {22, 7, 0}, {15, 5, 0}, {14, -3, 0}, {21, -8, 0}}, true);
             return BRepPrimAPI_MakePrism(
                        BRepBuilderAPI_MakeFace(
                            BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(curve).Edge()).Wire())
                            .Face(),
                        gp_Vec(0, 0, 20))
                 .Shape();
         }},
        {"nurbs_sphere_with_bore",
         [] { return BRepBuilderAPI_NurbsConvert(ShapeNamed("sphere_with_bore")).Shape(); }},
        {"rounded_tee",
         [] {
             // A branch pipe rounded into a main pipe: the round's spline faces meet the branch
             // where the file's parameter-space curve on the branch ends a tenth of a micron from
             // the vertex that the model-space curves and the round's curves share.
             const gp_Ax2 main(gp_Pnt(420, 60, 0), gp::DZ()), branch(gp_Pnt(420, 60, 15), gp::DX());
             BRepAlgoAPI_Fuse tee(BRepPrimAPI_MakeCylinder(main, 10.846323009744532, 30).Shape(),
                                  BRepPrimAPI_MakeCylinder(branch, 6.304142928349517, 25).Shape());
             BRepFilletAPI_MakeFillet fillet(tee.Shape());
             for (const TopoDS_Shape& edge : tee.SectionEdges())
                 fillet.Add(1.8011836938141477, TopoDS::Edge(edge));
             return fillet.Shape();
         }},
        {"rounded_box_far_out",
         [] {
             // A box rounded on every edge, a metre out: the file's points keep only the micron's
             // tenths there, so its corner balls' meridians end a fifth of a micron aside of the
             // poles they run into.
             const TopoDS_Shape box =
                 BRepPrimAPI_MakeBox(gp_Pnt(360, 1080, 0), 33.83271382480098, 27.0157868421761, 24).Shape();
             BRepFilletAPI_MakeFillet fillet(box);
             for (TopExp_Explorer it(box, TopAbs_EDGE); it.More(); it.Next())
                 fillet.Add(2.819392818733415, TopoDS::Edge(it.Current()));
             return fillet.Shape();
         }},
        {"offset_face",
         [] {
             // A face on an offset of a cylinder, open.
             const Handle(Geom_Surface) offset =
                 new Geom_OffsetSurface(new Geom_CylindricalSurface(gp_Ax3(gp::XOY()), 6), 2.0);
             return BRepBuilderAPI_MakeFace(offset, 0, 0.75 * M_PI, 0, 10, 1e-7).Shape();
         }},
        {"single_face",
         [] {
             // Half a cylinder's side: open, whatever a reader does with it.
             const Handle(Geom_CylindricalSurface) cylinder =
                 new Geom_CylindricalSurface(gp_Ax3(gp::XOY()), 6);
             return BRepBuilderAPI_MakeFace(cylinder, 0, M_PI, 0, 10, 1e-7).Shape();
         }},
    };
    return shapes;
}

TopoDS_Shape ShapeNamed(const std::string& name) {
    for (const auto& [n, make] : Shapes())
        if (name == n) return make();
    return {};
}

// What a body, or a set of them, has.
struct Measures {
    std::size_t solids = 0, faces = 0;
    double volume = 0.0, area = 0.0;
};

// How Open CASCADE reads the file: its faces and their area; its solids and their volume, where
// it reads faces alone (trimmed surfaces) the closed shells it sews them into. Integrated as the
// kernel does: Open CASCADE's fixed rule misses faces on rational B-splines by parts of a percent.
Measures OcctRead(const fs::path& path) {
    IGESControl_Reader reader;
    Measures out;
    if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) return out;
    reader.TransferRoots();
    const TopoDS_Shape shape = reader.OneShape();
    TopTools_IndexedMapOfShape faces;
    TopExp::MapShapes(shape, TopAbs_FACE, faces);
    out.faces = std::size_t(faces.Extent());
    for (int i = 1; i <= faces.Extent(); ++i) {
        double volume = 0.0, area = 0.0;
        OcctBridge::ShapeMass(faces(i), volume, &area);
        out.area += area;
    }
    TopoDS_Shape bodies = shape;
    if (!TopExp_Explorer(shape, TopAbs_SOLID).More()) {
        BRepBuilderAPI_Sewing sewing(1e-4);
        sewing.Add(shape);
        sewing.Perform();
        // The shells sewing gives, and a face it leaves alone (a whole sphere) as a shell of its own.
        BRep_Builder builder;
        TopoDS_Compound solids;
        builder.MakeCompound(solids);
        std::vector<TopoDS_Shell> shells;
        for (TopExp_Explorer it(sewing.SewedShape(), TopAbs_SHELL); it.More(); it.Next())
            shells.push_back(TopoDS::Shell(it.Current()));
        for (TopExp_Explorer it(sewing.SewedShape(), TopAbs_FACE, TopAbs_SHELL); it.More(); it.Next()) {
            TopoDS_Shell shell;
            builder.MakeShell(shell);
            builder.Add(shell, it.Current());
            shell.Closed(BRep_Tool::IsClosed(shell));
            shells.push_back(shell);
        }
        for (const TopoDS_Shell& shell : shells)
            if (BRep_Tool::IsClosed(shell)) {
                BRepBuilderAPI_MakeSolid solid(shell);
                if (solid.IsDone()) builder.Add(solids, solid.Solid());
            }
        bodies = solids;
    }
    for (TopExp_Explorer it(bodies, TopAbs_SOLID); it.More(); it.Next()) {
        double volume = 0.0;
        OcctBridge::ShapeMass(it.Current(), volume, nullptr);
        out.volume += std::abs(volume);
        ++out.solids;
    }
    return out;
}

// What the written shape has, for the bodies Open CASCADE's reader leaves as faces.
Measures ShapeMeasures(const TopoDS_Shape& shape) {
    Measures out;
    TopTools_IndexedMapOfShape solids, faces;
    TopExp::MapShapes(shape, TopAbs_SOLID, solids);
    TopExp::MapShapes(shape, TopAbs_FACE, faces);
    out.solids = std::size_t(solids.Extent());
    out.faces = std::size_t(faces.Extent());
    for (int i = 1; i <= solids.Extent(); ++i) {
        double volume = 0.0;
        OcctBridge::ShapeMass(solids(i), volume, nullptr);
        out.volume += std::abs(volume);
    }
    double volume = 0.0;
    OcctBridge::ShapeMass(shape, volume, &out.area);
    return out;
}

// A change made to the written model before it goes to the file: IGES gives the same part so too.
using Variant = std::function<void(IGESData_IGESModel&)>;

// Every curve on a surface gets the preference flag given (0 none, 1 parameter space, 2 model
// space, 3 either) and keeps the sets asked for.
Variant Representations(int preference, bool uv, bool space) {
    return [=](IGESData_IGESModel& model) {
        for (int i = 1; i <= model.NbEntities(); ++i) {
            auto curve = Handle(IGESGeom_CurveOnSurface)::DownCast(model.Entity(i));
            if (curve.IsNull()) continue;
            curve->Init(curve->CreationMode(), curve->Surface(), uv ? curve->CurveUV() : nullptr,
                        space ? curve->Curve3D() : nullptr, preference);
        }
    };
}

// Every curve on a surface prefers the set given (1 parameter space, 2 model space) or loses its
// parameter-space set (0).
Variant Boundaries(int preference) {
    return preference == 0 ? Representations(2, false, true) : Representations(preference, true, true);
}

// One change after the other.
Variant Both(const Variant& first, const Variant& second) {
    return [=](IGESData_IGESModel& model) {
        first(model);
        second(model);
    };
}

// The Global section's model scale set: readers take the coordinates in the units whatever it says.
Variant ModelScale(double scale) {
    return [scale](IGESData_IGESModel& model) { model.ChangeGlobalSection().SetScale(scale); };
}

// The units given by name (flag 3) instead of by their flag.
Variant NamedUnits(const char* name) {
    return [name](IGESData_IGESModel& model) {
        model.ChangeGlobalSection().SetUnitFlag(3);
        model.ChangeGlobalSection().SetUnitName(new TCollection_HAsciiString(name));
    };
}

// The placement of Placement() as a matrix entity.
Handle(IGESGeom_TransformationMatrix) PlacementMatrix() {
    const gp_Trsf t = Placement();
    Handle(TColStd_HArray2OfReal) values = new TColStd_HArray2OfReal(1, 3, 1, 4);
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 4; ++c) values->SetValue(r, c, t.Value(r, c));
    Handle(IGESGeom_TransformationMatrix) matrix = new IGESGeom_TransformationMatrix;
    matrix->Init(values);
    return matrix;
}

// The top entities of the file (trimmed surfaces, B-rep objects) placed by a matrix: the shape is
// written where the matrix takes it from.
Variant PlacedByMatrix() {
    return [](IGESData_IGESModel& model) {
        const Handle(IGESGeom_TransformationMatrix) matrix = PlacementMatrix();
        model.AddEntity(matrix);
        for (int i = 1; i <= model.NbEntities(); ++i) {
            const Handle(IGESData_IGESEntity) entity = model.Entity(i);
            if (entity->IsKind(STANDARD_TYPE(IGESGeom_TrimmedSurface)) ||
                entity->IsKind(STANDARD_TYPE(IGESSolid_ManifoldSolid)))
                entity->InitTransf(matrix);
        }
    };
}

// The B-spline surface entity given anew: its poles moved by a placement, its closed and periodic
// flags set in each direction as asked.
void Reinit(const Handle(IGESGeom_BSplineSurface) & s, const gp_Trsf& move, const bool closed[2],
            const bool periodic[2]) {
    const int ku = s->UpperIndexU(), kv = s->UpperIndexV(), mu = s->DegreeU(), mv = s->DegreeV();
    Handle(TColStd_HArray1OfReal) knotsU = new TColStd_HArray1OfReal(-mu, ku + 1);
    Handle(TColStd_HArray1OfReal) knotsV = new TColStd_HArray1OfReal(-mv, kv + 1);
    for (int j = -mu; j <= ku + 1; ++j) knotsU->SetValue(j, s->KnotU(j));
    for (int j = -mv; j <= kv + 1; ++j) knotsV->SetValue(j, s->KnotV(j));
    Handle(TColStd_HArray2OfReal) weights = new TColStd_HArray2OfReal(0, ku, 0, kv);
    Handle(TColgp_HArray2OfXYZ) poles = new TColgp_HArray2OfXYZ(0, ku, 0, kv);
    for (int a = 0; a <= ku; ++a)
        for (int b = 0; b <= kv; ++b) {
            weights->SetValue(a, b, s->Weight(a, b));
            poles->SetValue(a, b, s->Pole(a, b).Transformed(move).XYZ());
        }
    const int form = s->FormNumber();
    s->Init(ku, kv, mu, mv, closed[0], closed[1], s->IsPolynomial(true), periodic[0], periodic[1], knotsU,
            knotsV, weights, poles, s->UMin(), s->UMax(), s->VMin(), s->VMax());
    s->SetFormNumber(form);
}

// Every B-spline surface not placed already given in a space of its own: its poles taken back by
// Placement(), whose matrix its entity then names, so that it stands where it stood.
Variant SurfacesUnderMatrix() {
    return [](IGESData_IGESModel& model) {
        const Handle(IGESGeom_TransformationMatrix) matrix = PlacementMatrix();
        model.AddEntity(matrix);
        for (int i = 1; i <= model.NbEntities(); ++i) {
            const auto s = Handle(IGESGeom_BSplineSurface)::DownCast(model.Entity(i));
            if (s.IsNull() || s->HasTransf()) continue;
            const bool closed[2] = {s->IsClosedU(), s->IsClosedV()},
                       periodic[2] = {s->IsPeriodicU(), s->IsPeriodicV()};
            Reinit(s, Placement().Inverted(), closed, periodic);
            s->InitTransf(matrix);
        }
    };
}

// Every B-spline surface whose first and last lines of poles coincide in a direction flagged closed
// there, and periodic too when asked: the same surface.
Variant ClosedFlags(bool periodic) {
    return [periodic](IGESData_IGESModel& model) {
        for (int i = 1; i <= model.NbEntities(); ++i) {
            const auto s = Handle(IGESGeom_BSplineSurface)::DownCast(model.Entity(i));
            if (s.IsNull()) continue;
            bool closed[2] = {true, true};
            for (int b = 0; b <= s->UpperIndexV(); ++b)
                closed[0] = closed[0] && s->Pole(0, b).Distance(s->Pole(s->UpperIndexU(), b)) < 1e-9;
            for (int a = 0; a <= s->UpperIndexU(); ++a)
                closed[1] = closed[1] && s->Pole(a, 0).Distance(s->Pole(a, s->UpperIndexV())) < 1e-9;
            const bool flags[2] = {closed[0] && periodic, closed[1] && periodic};
            Reinit(s, gp_Trsf(), closed, flags);
        }
    };
}

// Every B-spline curve that spans its whole knot range given with that range reversed (V0 above
// V1), as some writers give it: the same curve.
Variant ReversedCurveRanges() {
    return [](IGESData_IGESModel& model) {
        for (int i = 1; i <= model.NbEntities(); ++i) {
            const auto c = Handle(IGESGeom_BSplineCurve)::DownCast(model.Entity(i));
            if (c.IsNull()) continue;
            const int k = c->UpperIndex(), m = c->Degree();
            if (c->UMin() != c->Knot(0) || c->UMax() != c->Knot(k - m + 1)) continue;
            Handle(TColStd_HArray1OfReal) knots = new TColStd_HArray1OfReal(-m, k + 1);
            for (int j = -m; j <= k + 1; ++j) knots->SetValue(j, c->Knot(j));
            Handle(TColStd_HArray1OfReal) weights = new TColStd_HArray1OfReal(0, k);
            Handle(TColgp_HArray1OfXYZ) poles = new TColgp_HArray1OfXYZ(0, k);
            for (int j = 0; j <= k; ++j)
                weights->SetValue(j, c->Weight(j)), poles->SetValue(j, c->Pole(j).XYZ());
            c->Init(k, m, c->IsPlanar(), c->IsClosed(), c->IsPolynomial(true), c->IsPeriodic(), knots,
                    weights, poles, c->UMax(), c->UMin(), c->Normal());
        }
    };
}

// Every trimmed surface bounded by nothing but the rectangle of its B-spline surface's own range
// given as that: the outer boundary left to the surface (N1 = 0).
Variant OwnBoundaries() {
    return [](IGESData_IGESModel& model) {
        for (int i = 1; i <= model.NbEntities(); ++i) {
            const auto trimmed = Handle(IGESGeom_TrimmedSurface)::DownCast(model.Entity(i));
            if (trimmed.IsNull() || !trimmed->HasOuterContour() || trimmed->NbInnerContours() > 0) continue;
            const auto surface = Handle(IGESGeom_BSplineSurface)::DownCast(trimmed->Surface());
            if (surface.IsNull()) continue;
            // The rectangle: the boundary's lines and polylines reach its corners and no farther.
            std::vector<gp_Pnt> corners;
            std::vector<Handle(IGESData_IGESEntity)> curves{trimmed->OuterContour()->CurveUV()};
            if (const auto composite = Handle(IGESGeom_CompositeCurve)::DownCast(curves[0]);
                !composite.IsNull()) {
                curves.clear();
                for (int k = 1; k <= composite->NbCurves(); ++k) curves.push_back(composite->Curve(k));
            }
            bool straight = true;
            for (const Handle(IGESData_IGESEntity) & curve : curves) {
                if (const auto line = Handle(IGESGeom_Line)::DownCast(curve); !line.IsNull()) {
                    corners.push_back(line->StartPoint()), corners.push_back(line->EndPoint());
                } else if (const auto spline = Handle(IGESGeom_BSplineCurve)::DownCast(curve);
                           !spline.IsNull() && spline->Degree() == 1) {
                    for (int k = 0; k <= spline->UpperIndex(); ++k) corners.push_back(spline->Pole(k));
                } else {
                    straight = false;
                }
            }
            if (!straight || corners.empty()) continue;
            const double range[4] = {surface->UMin(), surface->UMax(), surface->VMin(), surface->VMax()};
            double reach[4] = {HUGE_VAL, -HUGE_VAL, HUGE_VAL, -HUGE_VAL};
            for (const gp_Pnt& p : corners) {
                reach[0] = std::min(reach[0], p.X()), reach[1] = std::max(reach[1], p.X());
                reach[2] = std::min(reach[2], p.Y()), reach[3] = std::max(reach[3], p.Y());
            }
            bool whole = true;
            for (int k = 0; k < 4; ++k)
                whole = whole && std::fabs(reach[k] - range[k]) <= 1e-9 * (range[k | 1] - range[k & 2]);
            if (whole) trimmed->Init(surface, 0, nullptr, nullptr);
        }
    };
}

// Every loop of a B-rep object without the parameter-space curves of its edges (K = 0): the edges'
// model-space curves alone bound the faces.
Variant LoopsWithoutParameterCurves() {
    return [](IGESData_IGESModel& model) {
        for (int i = 1; i <= model.NbEntities(); ++i) {
            const auto loop = Handle(IGESSolid_Loop)::DownCast(model.Entity(i));
            if (loop.IsNull()) continue;
            const int n = loop->NbEdges();
            Handle(TColStd_HArray1OfInteger) types = new TColStd_HArray1OfInteger(1, n),
                                             index = new TColStd_HArray1OfInteger(1, n),
                                             orient = new TColStd_HArray1OfInteger(1, n),
                                             counts = new TColStd_HArray1OfInteger(1, n, 0);
            Handle(IGESData_HArray1OfIGESEntity) edges = new IGESData_HArray1OfIGESEntity(1, n);
            for (int k = 1; k <= n; ++k) {
                types->SetValue(k, loop->EdgeType(k));
                edges->SetValue(k, loop->Edge(k));
                index->SetValue(k, loop->ListIndex(k));
                orient->SetValue(k, loop->Orientation(k) ? 1 : 0);
            }
            loop->Init(types, edges, index, orient, counts, new IGESBasic_HArray1OfHArray1OfInteger(1, n),
                       new IGESBasic_HArray1OfHArray1OfIGESEntity(1, n));
        }
    };
}

// Every face of every shell of a B-rep object with its orientation flag turned, and the shell's
// own flag turned too: each face keeps its side.
Variant TurnedFaceFlags() {
    return [](IGESData_IGESModel& model) {
        const auto turned = [](const Handle(IGESSolid_Shell) & shell) {
            Handle(IGESSolid_HArray1OfFace) faces = new IGESSolid_HArray1OfFace(1, shell->NbFaces());
            Handle(TColStd_HArray1OfInteger) flags = new TColStd_HArray1OfInteger(1, shell->NbFaces());
            for (int i = 1; i <= shell->NbFaces(); ++i) {
                faces->SetValue(i, shell->Face(i));
                flags->SetValue(i, shell->Orientation(i) ? 0 : 1);
            }
            shell->Init(faces, flags);
        };
        for (int i = 1; i <= model.NbEntities(); ++i) {
            const auto solid = Handle(IGESSolid_ManifoldSolid)::DownCast(model.Entity(i));
            if (solid.IsNull()) continue;
            turned(solid->Shell());
            Handle(IGESSolid_HArray1OfShell) voids;
            Handle(TColStd_HArray1OfInteger) voidFlags;
            if (solid->NbVoidShells() > 0) {
                voids = new IGESSolid_HArray1OfShell(1, solid->NbVoidShells());
                voidFlags = new TColStd_HArray1OfInteger(1, solid->NbVoidShells());
                for (int v = 1; v <= solid->NbVoidShells(); ++v) {
                    turned(solid->VoidShell(v));
                    voids->SetValue(v, solid->VoidShell(v));
                    voidFlags->SetValue(v, solid->VoidOrientationFlag(v) ? 0 : 1);
                }
            }
            solid->Init(solid->Shell(), !solid->OrientationFlag(), voids, voidFlags);
        }
    };
}

// A change of one curve entity: its replacement, or null to keep it; uv tells a curve in a
// surface's parameters from one in model space.
using CurveSwap = std::function<Handle(IGESData_IGESEntity)(const Handle(IGESData_IGESEntity)&, bool uv)>;

// The curve, or the members of a composite one, changed by swap; a replacement takes the place of
// the entity it replaces in the file.
Handle(IGESData_IGESEntity) Swapped(IGESData_IGESModel& model, const Handle(IGESData_IGESEntity) & curve,
                                    bool uv, const CurveSwap& swap) {
    if (curve.IsNull()) return curve;
    if (auto composite = Handle(IGESGeom_CompositeCurve)::DownCast(curve); !composite.IsNull()) {
        Handle(IGESData_HArray1OfIGESEntity) members =
            new IGESData_HArray1OfIGESEntity(1, composite->NbCurves());
        for (int i = 1; i <= composite->NbCurves(); ++i)
            members->SetValue(i, Swapped(model, composite->Curve(i), uv, swap));
        composite->Init(members);
        return composite;
    }
    const Handle(IGESData_IGESEntity) replacement = swap(curve, uv);
    if (replacement.IsNull()) return curve;
    if (const int at = model.Number(curve); at > 0)
        model.ReplaceEntity(at, replacement);
    else
        model.AddEntity(replacement);
    return replacement;
}

// Every curve of every boundary, both sets, changed by swap.
Variant BoundaryCurves(const CurveSwap& swap) {
    return [swap](IGESData_IGESModel& model) {
        for (int i = 1; i <= model.NbEntities(); ++i) {
            auto curve = Handle(IGESGeom_CurveOnSurface)::DownCast(model.Entity(i));
            if (curve.IsNull()) continue;
            const Handle(IGESData_IGESEntity) uv = Swapped(model, curve->CurveUV(), true, swap);
            const Handle(IGESData_IGESEntity) space = Swapped(model, curve->Curve3D(), false, swap);
            curve->Init(curve->CreationMode(), curve->Surface(), uv, space, curve->PreferenceMode());
        }
    };
}

// The B-spline curve entity as Open CASCADE's curve, when it spans its whole knot range.
Handle(Geom_BSplineCurve) WholeSpline(const Handle(IGESData_IGESEntity) & entity) {
    const auto spline = Handle(IGESGeom_BSplineCurve)::DownCast(entity);
    if (spline.IsNull()) return nullptr;
    const int k = spline->UpperIndex(), m = spline->Degree();
    if (spline->UMin() != spline->Knot(0) || spline->UMax() != spline->Knot(k - m + 1)) return nullptr;
    TColgp_Array1OfPnt poles(1, k + 1);
    TColStd_Array1OfReal weights(1, k + 1);
    for (int i = 0; i <= k; ++i)
        poles.SetValue(i + 1, spline->Pole(i)), weights.SetValue(i + 1, spline->Weight(i));
    std::vector<double> values;
    std::vector<int> runs;
    for (int i = -m; i <= k + 1; ++i) {
        if (values.empty() || spline->Knot(i) != values.back())
            values.push_back(spline->Knot(i)), runs.push_back(0);
        ++runs.back();
    }
    TColStd_Array1OfReal knots(1, int(values.size()));
    TColStd_Array1OfInteger mults(1, int(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i)
        knots.SetValue(int(i) + 1, values[i]), mults.SetValue(int(i) + 1, runs[i]);
    return new Geom_BSplineCurve(poles, weights, knots, mults, m);
}

// Polylines (B-spline curves of degree 1, and lines) as copious data: 2D polylines (form 11, or 63
// when closed) in a surface's parameters, 3D polylines (form 12) in model space.
Handle(IGESData_IGESEntity) AsCopiousData(const Handle(IGESData_IGESEntity) & curve, bool uv) {
    std::vector<gp_Pnt> points;
    if (const auto line = Handle(IGESGeom_Line)::DownCast(curve); !line.IsNull()) {
        points = {line->StartPoint(), line->EndPoint()};
    } else if (const Handle(Geom_BSplineCurve) spline = WholeSpline(curve);
               !spline.IsNull() && spline->Degree() == 1 && !spline->IsRational()) {
        for (int i = 1; i <= spline->NbPoles(); ++i) points.push_back(spline->Pole(i));
    }
    if (points.empty()) return nullptr;
    const int size = uv ? 2 : 3;
    Handle(TColStd_HArray1OfReal) data = new TColStd_HArray1OfReal(1, int(points.size()) * size);
    for (std::size_t i = 0; i < points.size(); ++i)
        for (int c = 0; c < size; ++c) data->SetValue(int(i) * size + c + 1, points[i].Coord(c + 1));
    Handle(IGESGeom_CopiousData) copious = new IGESGeom_CopiousData;
    copious->Init(uv ? 1 : 2, 0.0, data);
    copious->SetPolyline(true);
    if (uv && points.size() > 3 && points.front().Distance(points.back()) == 0.0) copious->SetClosedPath2D();
    return copious;
}

// Polynomial B-spline curves up to cubics as parametric spline curves, one cubic per span.
Handle(IGESData_IGESEntity) AsSplineCurve(const Handle(IGESData_IGESEntity) & curve, bool uv) {
    const Handle(Geom_BSplineCurve) spline = WholeSpline(curve);
    if (spline.IsNull() || spline->Degree() > 3 || spline->IsRational()) return nullptr;
    const int n = spline->NbKnots() - 1;
    Handle(TColStd_HArray1OfReal) breaks = new TColStd_HArray1OfReal(1, n + 1);
    Handle(TColStd_HArray2OfReal) cubics[3];
    Handle(TColStd_HArray1OfReal) ends[3];
    for (int c = 0; c < 3; ++c)
        cubics[c] = new TColStd_HArray2OfReal(1, n, 1, 4), ends[c] = new TColStd_HArray1OfReal(1, 4);
    for (int i = 1; i <= n + 1; ++i) {
        const int span = std::min(i, n);
        gp_Pnt p;
        gp_Vec d1, d2, d3;
        spline->LocalD3(spline->Knot(i), span, span + 1, p, d1, d2, d3);
        breaks->SetValue(i, spline->Knot(i));
        // A + B s + C s^2 + D s^3 from the span's start, and the same at the curve's end.
        const double terms[3][4] = {{p.X(), d1.X(), d2.X() / 2, d3.X() / 6},
                                    {p.Y(), d1.Y(), d2.Y() / 2, d3.Y() / 6},
                                    {p.Z(), d1.Z(), d2.Z() / 2, d3.Z() / 6}};
        for (int c = 0; c < 3; ++c)
            for (int k = 0; k < 4; ++k) {
                const double value = uv && c == 2 ? 0.0 : terms[c][k];
                if (i <= n)
                    cubics[c]->SetValue(i, k + 1, value);
                else
                    ends[c]->SetValue(k + 1, value);
            }
    }
    Handle(IGESGeom_SplineCurve) cubic = new IGESGeom_SplineCurve;
    cubic->Init(3, spline->Degree(), uv ? 2 : 3, breaks, cubics[0], cubics[1], cubics[2], ends[0], ends[1],
                ends[2]);
    return cubic;
}

// The B-spline curve entity of the poles, weights and knots given.
Handle(IGESGeom_BSplineCurve)
    SplineEntity(int degree, const std::vector<double>& knots, const std::vector<gp_XYZ>& poles,
                 const std::vector<double>& weights) {
    const int k = int(poles.size()) - 1;
    Handle(TColStd_HArray1OfReal) t = new TColStd_HArray1OfReal(-degree, k + 1);
    for (int i = 0; i < int(knots.size()); ++i) t->SetValue(i - degree, knots[std::size_t(i)]);
    Handle(TColStd_HArray1OfReal) w = new TColStd_HArray1OfReal(0, k);
    Handle(TColgp_HArray1OfXYZ) p = new TColgp_HArray1OfXYZ(0, k);
    bool polynomial = true;
    for (int i = 0; i <= k; ++i) {
        w->SetValue(i, weights[std::size_t(i)]), p->SetValue(i, poles[std::size_t(i)]);
        polynomial = polynomial && weights[std::size_t(i)] == weights[0];
    }
    Handle(IGESGeom_BSplineCurve) curve = new IGESGeom_BSplineCurve;
    curve->Init(k, degree, false, false, polynomial, false, t, w, p, knots[std::size_t(degree)],
                knots[std::size_t(k + 1)], gp_XYZ(0, 0, 0));
    return curve;
}

// Every B-spline surface of a trimmed surface that is ruled (two lines of poles of degree 1 in
// one direction) as a ruled surface over its two edge curves (form 1; form 0 when not byParameter,
// the same surface where the two curves are one curve moved), the second curve reversed
// under DIRFLG 1 when reversed; the boundaries' curves in its parameters mapped onto the ruled
// surface's [0, 1] x [0, 1].
Variant RuledSurfaces(bool reversed, bool byParameter = true) {
    return [reversed, byParameter](IGESData_IGESModel& model) {
        for (int i = 1; i <= model.NbEntities(); ++i) {
            const auto trimmed = Handle(IGESGeom_TrimmedSurface)::DownCast(model.Entity(i));
            if (trimmed.IsNull()) continue;
            const auto surface = Handle(IGESGeom_BSplineSurface)::DownCast(trimmed->Surface());
            if (surface.IsNull()) continue;
            // along: the direction of the curves (0: u, the surface ruled in v).
            int along = 0;
            if (surface->DegreeV() == 1 && surface->UpperIndexV() == 1)
                along = 0;
            else if (surface->DegreeU() == 1 && surface->UpperIndexU() == 1)
                along = 1;
            else
                continue;
            const int degree = along ? surface->DegreeV() : surface->DegreeU();
            const int k = along ? surface->UpperIndexV() : surface->UpperIndexU();
            Handle(IGESGeom_BSplineCurve) edges[2];
            for (int r = 0; r < 2; ++r) {
                std::vector<double> knots, weights;
                std::vector<gp_XYZ> poles;
                for (int j = -degree; j <= k + 1; ++j)
                    knots.push_back(along ? surface->KnotV(j) : surface->KnotU(j));
                for (int j = 0; j <= k; ++j) {
                    poles.push_back((along ? surface->Pole(r, j) : surface->Pole(j, r)).XYZ());
                    weights.push_back(along ? surface->Weight(r, j) : surface->Weight(j, r));
                }
                if (r == 1 && reversed) {
                    std::reverse(poles.begin(), poles.end());
                    std::reverse(weights.begin(), weights.end());
                    std::vector<double> mirrored;
                    for (auto it = knots.rbegin(); it != knots.rend(); ++it)
                        mirrored.push_back(knots.front() + knots.back() - *it);
                    knots = mirrored;
                }
                edges[r] = SplineEntity(degree, knots, poles, weights);
                model.AddEntity(edges[r]);
            }
            Handle(IGESGeom_RuledSurface) ruled = new IGESGeom_RuledSurface;
            ruled->Init(edges[0], edges[1], reversed ? 1 : 0, 0);
            ruled->SetRuledByParameter(byParameter);
            model.ReplaceEntity(model.Number(surface), ruled);
            // (u, v) of the B-spline surface to (s, t) of the ruled one.
            const double u0 = surface->KnotU(0),
                         u1 = surface->KnotU(surface->UpperIndexU() - surface->DegreeU() + 1);
            const double v0 = surface->KnotV(0),
                         v1 = surface->KnotV(surface->UpperIndexV() - surface->DegreeV() + 1);
            const auto map = [&](const gp_XYZ& p) {
                const double u = (p.X() - u0) / (u1 - u0), v = (p.Y() - v0) / (v1 - v0);
                return along ? gp_XYZ(v, u, 0) : gp_XYZ(u, v, 0);
            };
            bool mapped = true;
            const CurveSwap remap = [&](const Handle(IGESData_IGESEntity) & curve,
                                        bool) -> Handle(IGESData_IGESEntity) {
                if (const auto line = Handle(IGESGeom_Line)::DownCast(curve); !line.IsNull()) {
                    Handle(IGESGeom_Line) moved = new IGESGeom_Line;
                    moved->Init(map(line->StartPoint().XYZ()), map(line->EndPoint().XYZ()));
                    return moved;
                }
                const auto spline = Handle(IGESGeom_BSplineCurve)::DownCast(curve);
                if (spline.IsNull()) {
                    mapped = false;
                    return nullptr;
                }
                std::vector<double> knots, weights;
                std::vector<gp_XYZ> poles;
                for (int j = -spline->Degree(); j <= spline->UpperIndex() + 1; ++j)
                    knots.push_back(spline->Knot(j));
                for (int j = 0; j <= spline->UpperIndex(); ++j)
                    poles.push_back(map(spline->Pole(j).XYZ())), weights.push_back(spline->Weight(j));
                return SplineEntity(spline->Degree(), knots, poles, weights);
            };
            const auto boundary = [&](const Handle(IGESGeom_CurveOnSurface) & curve) {
                mapped = true;
                const Handle(IGESData_IGESEntity) uv = Swapped(model, curve->CurveUV(), true, remap);
                curve->Init(curve->CreationMode(), ruled, mapped ? uv : nullptr, curve->Curve3D(),
                            mapped ? curve->PreferenceMode() : 2);
            };
            if (trimmed->HasOuterContour()) boundary(trimmed->OuterContour());
            Handle(IGESGeom_HArray1OfCurveOnSurface) inner;
            if (trimmed->NbInnerContours() > 0) {
                inner = new IGESGeom_HArray1OfCurveOnSurface(1, trimmed->NbInnerContours());
                for (int j = 1; j <= trimmed->NbInnerContours(); ++j) {
                    boundary(trimmed->InnerContour(j));
                    inner->SetValue(j, trimmed->InnerContour(j));
                }
            }
            trimmed->Init(ruled, trimmed->OuterBoundaryType(), trimmed->OuterContour(), inner);
        }
    };
}

struct Case {
    const char* name;
    const char* shape;
    int brep;         // write.iges.brep.mode
    const char* unit; // write.iges.unit
    std::vector<std::pair<const char*, const char*>> settings;
    Variant variant;               // null: as written
    bool placed = false;           // the shape is written from where PlacedByMatrix takes it
    const char* pending = nullptr; // why our import does not read the case right yet
    int entity = 0;                // an entity type the variant must have put in the file
    // How near the volume and area read come to the written part's and Open CASCADE's, as a share
    // of them: a file's spline faces stand for rolling-ball rounds to a few millionths.
    double closeness = 1e-6;
};

// The number of entities of the type in the file's directory.
int EntitiesOfType(const fs::path& path, int type) {
    std::ifstream in(path);
    int count = 0;
    for (std::string line; std::getline(in, line);)
        if (line.size() >= 73 && line[72] == 'D' && std::atoi(line.substr(0, 8).c_str()) == type) ++count;
    // Each entry has two lines.
    return count / 2;
}

const Case cases[] = {
    // B-rep objects: planes as 190, the curved faces of the analytic shapes on 192 to 198.
    {"brep_box", "box", 1, "MM", {}, nullptr},
    {"brep_cylinder", "cylinder", 1, "MM", {}, nullptr},
    {"brep_sphere", "sphere", 1, "MM", {}, nullptr},
    {"brep_cone_apex", "cone_apex", 1, "MM", {}, nullptr},
    {"brep_cone_frustum", "cone_frustum", 1, "MM", {}, nullptr},
    {"brep_torus", "torus", 1, "MM", {}, nullptr},
    {"brep_cylinder_cross_holes", "cylinder_cross_holes", 1, "MM", {}, nullptr},
    {"brep_torus_through_cylinder", "torus_through_cylinder", 1, "MM", {}, nullptr},
    {"brep_cylinder_round_rim", "cylinder_round_rim", 1, "MM", {}, nullptr},
    {"brep_tilted_cone_round_base", "tilted_cone_round_base", 1, "MM", {}, nullptr},
    {"brep_sphere_with_bore", "sphere_with_bore", 1, "MM", {}, nullptr},
    {"brep_revolved_part_turn", "revolved_part_turn", 1, "MM", {}, nullptr},
    {"brep_extruded_line_arc_ellipse", "extruded_line_arc_ellipse", 1, "MM", {}, nullptr},
    {"brep_extruded_closed_spline", "extruded_closed_spline", 1, "MM", {}, nullptr},
    {"brep_placed_box_and_cylinder", "placed_box_and_cylinder", 1, "MM", {}, nullptr},
    {"brep_two_solids", "two_solids", 1, "MM", {}, nullptr},
    {"brep_inch", "cylinder_cross_holes", 1, "IN", {}, nullptr},
    {"brep_metre", "placed_box_and_cylinder", 1, "M", {}, nullptr},
    {"brep_under_matrix", "cylinder_cross_holes", 1, "MM", {}, PlacedByMatrix(), true},
    // Trimmed surfaces in Open CASCADE's other settings.
    {"faces_sphere_poles", "sphere", 0, "MM", {}, nullptr},
    {"faces_cone_apex", "cone_apex", 0, "MM", {}, nullptr},
    {"faces_torus", "torus", 0, "MM", {}, nullptr},
    {"faces_cylinder_cross_holes", "cylinder_cross_holes", 0, "MM", {}, nullptr},
    {"faces_sphere_with_bore", "sphere_with_bore", 0, "MM", {}, nullptr},
    {"faces_revolved_part_turn", "revolved_part_turn", 0, "MM", {}, nullptr},
    {"faces_extruded_line_arc_ellipse", "extruded_line_arc_ellipse", 0, "MM", {}, nullptr},
    {"faces_extruded_closed_spline", "extruded_closed_spline", 0, "MM", {}, nullptr},
    {"faces_rounded_tee", "rounded_tee", 0, "MM", {}, nullptr},
    {"faces_rounded_box_far_out", "rounded_box_far_out", 0, "MM", {}, nullptr},
    {"faces_inch", "cylinder_cross_holes", 0, "IN", {}, nullptr},
    {"faces_metre", "placed_box_and_cylinder", 0, "M", {}, nullptr},
    {"faces_two_solids", "two_solids", 0, "MM", {}, nullptr},
    {"faces_one_solid_placed_twice", "one_solid_placed_twice", 0, "MM", {}, nullptr},
    {"faces_open_box", "open_box", 0, "MM", {}, nullptr},
    {"faces_single_face", "single_face", 0, "MM", {}, nullptr},
    {"faces_plane_mode_1", "placed_box_and_cylinder", 0, "MM", {{"write.iges.plane.mode", "1"}}, nullptr},
    {"faces_surface_mode_0", "cylinder_cross_holes", 0, "MM", {{"write.iges.surface.mode", "0"}}, nullptr},
    // Parabolas and hyperbolas as conic arcs (104), in model space and in the parameters of a plane.
    {"faces_parabola",
     "cone_parabola",
     0,
     "MM",
     {{"write.iges.curve.mode", "0"}},
     nullptr,
     false,
     nullptr,
     104},
    {"faces_hyperbola",
     "cone_hyperbola",
     0,
     "MM",
     {{"write.iges.curve.mode", "0"}},
     nullptr,
     false,
     nullptr,
     104},
    {"faces_parabola_model_space",
     "cone_parabola",
     0,
     "MM",
     {{"write.iges.curve.mode", "0"}},
     Boundaries(0),
     false,
     nullptr,
     104},
    {"brep_hyperbola",
     "cone_hyperbola",
     1,
     "MM",
     {{"write.iges.curve.mode", "0"}},
     nullptr,
     false,
     nullptr,
     104},
    // Planes as B-spline surfaces and circles as arcs (100) placed by matrices, in the planes'
    // parameters too.
    {"faces_plane_mode_1_curve_mode_0",
     "placed_box_and_cylinder",
     0,
     "MM",
     {{"write.iges.plane.mode", "1"}, {"write.iges.curve.mode", "0"}},
     nullptr},
    {"faces_curve_mode_0", "extruded_line_arc_ellipse", 0, "MM", {{"write.iges.curve.mode", "0"}}, nullptr},
    {"faces_offset_mode_1", "sphere_with_bore", 0, "MM", {{"write.iges.offset.mode", "1"}}, nullptr},
    {"faces_precision_max", "torus", 0, "MM", {{"write.precision.mode", "1"}}, nullptr},
    {"faces_precision_given",
     "cylinder_cross_holes",
     0,
     "MM",
     {{"write.precision.mode", "2"}, {"write.precision.val", "0.01"}},
     nullptr},
    // One part, given several ways.
    {"faces_prefer_parameter_space", "cylinder_cross_holes", 0, "MM", {}, Boundaries(1)},
    {"faces_prefer_model_space", "cylinder_cross_holes", 0, "MM", {}, Boundaries(2)},
    {"faces_model_space_only", "cylinder_cross_holes", 0, "MM", {}, Boundaries(0)},
    {"faces_model_space_only_sphere", "sphere_with_bore", 0, "MM", {}, Boundaries(0)},
    {"faces_model_space_only_poles", "sphere", 0, "MM", {}, Boundaries(0)},
    {"faces_model_space_only_apex", "cone_apex", 0, "MM", {}, Boundaries(0)},
    {"faces_model_space_only_torus", "torus", 0, "MM", {}, Boundaries(0)},
    {"faces_model_scale", "cylinder_cross_holes", 0, "MM", {}, ModelScale(2.0)},
    {"brep_model_scale", "placed_box_and_cylinder", 1, "MM", {}, ModelScale(0.5)},
    {"faces_units_by_name", "placed_box_and_cylinder", 0, "IN", {}, NamedUnits("IN")},
    {"brep_rational_sphere", "nurbs_sphere_with_bore", 1, "MM", {}, nullptr},
    {"faces_offset_surface", "offset_face", 0, "MM", {}, nullptr},
    {"faces_under_matrix", "cylinder_cross_holes", 0, "MM", {}, PlacedByMatrix(), true},
    {"faces_surfaces_under_matrix", "nurbs_sphere_with_bore", 0, "MM", {}, SurfacesUnderMatrix()},
    {"brep_surfaces_under_matrix", "nurbs_extruded_spline", 1, "MM", {}, SurfacesUnderMatrix()},
    {"faces_inch_model_scale", "cylinder_cross_holes", 0, "IN", {}, ModelScale(2.0)},
    {"faces_own_boundaries", "nurbs_extruded_spline", 0, "MM", {}, OwnBoundaries()},
    {"faces_reversed_curve_ranges", "cylinder_cross_holes", 0, "MM", {}, ReversedCurveRanges()},
    {"brep_reversed_curve_ranges", "nurbs_extruded_spline", 1, "MM", {}, ReversedCurveRanges()},
    {"faces_closed_flags", "nurbs_sphere_with_bore", 0, "MM", {}, ClosedFlags(false)},
    {"faces_periodic_flags", "nurbs_sphere_with_bore", 0, "MM", {}, ClosedFlags(true)},
    {"brep_periodic_flags", "nurbs_sphere_with_bore", 1, "MM", {}, ClosedFlags(true)},
    {"brep_face_flags_turned", "cylinder_cross_holes", 1, "MM", {}, TurnedFaceFlags()},
    {"brep_loops_without_parameter_curves",
     "cylinder_cross_holes",
     1,
     "MM",
     {},
     LoopsWithoutParameterCurves()},
    {"brep_loops_without_parameter_curves_sphere",
     "sphere_with_bore",
     1,
     "MM",
     {},
     LoopsWithoutParameterCurves()},
    {"brep_loops_without_parameter_curves_nurbs",
     "nurbs_extruded_spline",
     1,
     "MM",
     {},
     LoopsWithoutParameterCurves()},
    {"brep_face_flags_turned_two_solids", "two_solids", 1, "MM", {}, TurnedFaceFlags()},
    // Entities Open CASCADE's writer never writes, put in place of those it wrote for the same
    // curves and surfaces: copious data for polylines, parametric spline curves for polynomial
    // B-spline curves, ruled surfaces for B-spline surfaces ruled between two curves.
    {"faces_copious_data_boundaries",
     "cylinder_cross_holes",
     0,
     "MM",
     {},
     BoundaryCurves(AsCopiousData),
     false,
     nullptr,
     106},
    {"faces_copious_data_box",
     "placed_box_and_cylinder",
     0,
     "MM",
     {},
     BoundaryCurves(AsCopiousData),
     false,
     nullptr,
     106},
    {"faces_spline_curve_boundaries",
     "extruded_spline",
     0,
     "MM",
     {},
     BoundaryCurves(AsSplineCurve),
     false,
     nullptr,
     112},
    {"faces_ruled_surfaces", "nurbs_extruded_spline", 0, "MM", {}, RuledSurfaces(false), false, nullptr, 118},
    {"faces_ruled_by_length",
     "nurbs_extruded_spline",
     0,
     "MM",
     {},
     RuledSurfaces(false, false),
     false,
     nullptr,
     118},
    // Either set of a boundary alone, and the other preference flags.
    {"faces_no_preference", "cylinder_cross_holes", 0, "MM", {}, Representations(0, true, true)},
    {"faces_either_preferred", "sphere_with_bore", 0, "MM", {}, Representations(3, true, true)},
    {"faces_parameter_space_only",
     "cylinder_cross_holes",
     0,
     "MM",
     {},
     Representations(1, true, false),
     false,
     "a plane (108) has no parameters of its own: boundaries given in them alone are placed by "
     "Open CASCADE's own choice of axes, which the file does not carry"},
    {"faces_parameter_space_only_torus", "torus", 0, "MM", {}, Representations(0, true, false)},
    {"faces_copious_data_model_space",
     "cylinder_cross_holes",
     0,
     "MM",
     {},
     Both(BoundaryCurves(AsCopiousData), Boundaries(0)),
     false,
     nullptr,
     106},
    {"faces_rounds_meeting", "part_turn_rounds_meeting", 0, "MM", {}, nullptr, false, nullptr, 0, 1e-5},
    {"faces_ruled_surfaces_reversed",
     "nurbs_extruded_spline",
     0,
     "MM",
     {},
     RuledSurfaces(true),
     false,
     nullptr,
     118},
};

bool Write(const Case& c, const TopoDS_Shape& shape, const fs::path& path) {
    IGESControl_Controller::Init();
    Interface_Static::SetCVal("write.iges.unit", c.unit);
    Interface_Static::SetIVal("write.iges.brep.mode", c.brep);
    const char* defaults[][2] = {{"write.iges.plane.mode", "0"}, {"write.iges.surface.mode", "1"},
                                 {"write.iges.curve.mode", "1"}, {"write.iges.offset.mode", "0"},
                                 {"write.precision.mode", "0"},  {"write.precision.val", "0.0001"}};
    for (const auto& d : defaults) Interface_Static::SetCVal(d[0], d[1]);
    for (const auto& [key, value] : c.settings) Interface_Static::SetCVal(key, value);
    IGESControl_Writer writer(c.unit, c.brep);
    if (!writer.AddShape(shape)) return false;
    writer.ComputeModel();
    if (c.variant) {
        c.variant(*writer.Model());
        writer.ComputeModel();
    }
    const bool written = writer.Write(path.c_str());
    for (const auto& d : defaults) Interface_Static::SetCVal(d[0], d[1]);
    return written;
}

class OcctIgesVariants : public OcctFilesTest<const Case*> {};

TEST_P(OcctIgesVariants, SamePartAsOpenCascadeReads) {
    const Case& c = *GetParam();
    if (c.pending) GTEST_SKIP() << c.pending;
    TopoDS_Shape shape = ShapeNamed(c.shape);
    ASSERT_FALSE(shape.IsNull());
    const Measures written = ShapeMeasures(shape);
    if (c.placed) shape = Moved(shape, Placement().Inverted());
    const fs::path path = dir / (std::string(c.name) + ".igs");
    ASSERT_TRUE(Write(c, shape, path));
    if (c.entity) {
        ASSERT_GT(EntitiesOfType(path, c.entity), 0);
    }

    // Open CASCADE's reading is the judge; it reads back the part written, to the precision of
    // the file's curves. A variant gives the part the file gave as written: Open CASCADE's
    // reading of that one is the judge (it reads a variant less closely, from model-space curves
    // alone, say), and of the variant it must find the same faces.
    Measures occt = OcctRead(path);
    ASSERT_EQ(occt.faces, written.faces);
    if (c.variant) {
        Case plain = c;
        plain.variant = nullptr;
        const fs::path asWritten = dir / (std::string(c.name) + "_as_written.igs");
        ASSERT_TRUE(Write(plain, shape, asWritten));
        occt = OcctRead(asWritten);
    }
    ASSERT_EQ(occt.faces, written.faces);
    ASSERT_EQ(occt.solids, written.solids);
    ASSERT_NEAR(occt.area, written.area, 1e-4 * written.area);
    ASSERT_NEAR(occt.volume, written.volume, 1e-4 * std::max(written.volume, 1.0));

    std::unique_ptr<Convertor3D> converter(static_cast<Convertor3D*>(GetConvertor3D()));
    FileNameSource source(path.string());
    SArray<MbLump> lumps;
    const bool result = converter->ImportIGES(&source, lumps, nullptr);
    std::string log;
    {
        fs::path logPath = path;
        std::ifstream in(logPath.replace_extension(".log"), std::ios::binary);
        log.assign(std::istreambuf_iterator<char>(in), {});
    }
    EXPECT_TRUE(result) << log;
    std::size_t solids = 0, faces = 0;
    double volume = 0.0, area = 0.0;
    for (std::uint32_t i = 0; i < lumps.count; ++i) {
        const MbSolid& solid = *lumps[i].solid;
        faces += solid.GetFacesCount();
        double v = 0.0, a = 0.0;
        EXPECT_TRUE(OcctBridge::MassProperties(solid, v, a));
        area += a;
        if (solid.GetShell()->IsClosed()) {
            ++solids;
            std::string reason;
            EXPECT_TRUE(OcctBridge::CheckSolid(solid, &reason)) << "body " << i << ": " << reason;
            EXPECT_GT(v, 0.0) << "body " << i << " is inside out";
            volume += std::abs(v);
        }
    }
    for (std::uint32_t i = 0; i < lumps.count; ++i) lumps[i].solid->Release();
    EXPECT_EQ(solids, occt.solids) << log;
    EXPECT_EQ(faces, occt.faces) << log;
    // Open CASCADE reads trimmed surfaces as faces: the volume is the written part's.
    EXPECT_NEAR(volume, written.volume, c.closeness * std::max(written.volume, 1.0));
    EXPECT_NEAR(area, occt.area, c.closeness * occt.area);
}

INSTANTIATE_TEST_SUITE_P(Cases, OcctIgesVariants, testing::ValuesIn([] {
                             std::vector<const Case*> list;
                             for (const Case& c : cases) list.push_back(&c);
                             return list;
                         }()),
                         [](const auto& info) { return std::string(info.param->name); });

} // namespace
