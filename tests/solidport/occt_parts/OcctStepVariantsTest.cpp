// STEP files as other systems write them, judged against Open CASCADE reading the same file: its
// STEP writer in its other settings (schemas, assembly mode, units, precision, surface curve,
// vertex and non-manifold modes), shapes that stress a reader (placed and nested assemblies,
// voids, open shells, swept, offset and rational surfaces, seams, poles, apexes, torus cuts), and
// hand-made variants of its files that state the same solid another way STEP allows. Each case
// gives Open CASCADE's solids, each valid, with its volume, area and centroid where it places it.

#include "hostapi/kernel/occt/OcctBridge.h"
#include "hostapi/kernel/occt/OcctShape.h"
#include "tests/solidport/occt_parts/OcctPartShapes.h"
#include "tests/solidport/occt_parts/OcctStepFiles.h"

#include <BOPAlgo_Builder.hxx>
#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_NurbsConvert.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepGProp.hxx>
#include <BRepOffsetAPI_MakeOffsetShape.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <BRep_Builder.hxx>
#include <GProp_GProps.hxx>
#include <GeomAPI_Interpolate.hxx>
#include <GeomConvert_CompCurveToBSplineCurve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_BezierCurve.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Line.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Interface_Static.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <STEPControl_Controller.hxx>
#include <STEPControl_Reader.hxx>
#include <STEPControl_Writer.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TColgp_HArray1OfPnt.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Solid.hxx>
#include <gp_Ax3.hxx>
#include <gp_Circ.hxx>
#include <gp_Pln.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using Args = std::vector<std::string>;

// Every face on a plane gets the plane turned over (its axis negated, a new placement) and its
// same_sense inverted.
void FlipPlanes(StepRecords& file) {
    for (int face : file.Of("ADVANCED_FACE")) {
        auto [keyword, args] = StepRecords::Split(file.records[face]);
        const auto plane = StepRecords::Split(file.records[StepRecords::Ref(args[2])]);
        if (plane.first != "PLANE") continue;
        auto axis = StepRecords::Split(file.records[StepRecords::Ref(plane.second[1])]);
        auto direction = StepRecords::Split(file.records[StepRecords::Ref(axis.second[2])]);
        std::vector<std::string> ratios = StepRecords::List(direction.second[1]);
        std::string negated = "(";
        for (std::size_t i = 0; i < ratios.size(); ++i)
            negated += (i ? "," : "") + StepRecords::Real(-std::stod(ratios[i]));
        direction.second[1] = negated + ")";
        axis.second[2] = "#" + std::to_string(file.Add(StepRecords::Join(direction.first, direction.second)));
        std::vector<std::string> planeArgs = plane.second;
        planeArgs[1] = "#" + std::to_string(file.Add(StepRecords::Join(axis.first, axis.second)));
        args[2] = "#" + std::to_string(file.Add(StepRecords::Join("PLANE", planeArgs)));
        args[3] = StepRecords::Flip(args[3]);
        file.records[face] = StepRecords::Join(keyword, args);
    }
}

// Every edge curve runs the other way (vertices exchanged, same_sense inverted), and so every
// oriented edge on it.
void ReverseEdges(StepRecords& file) {
    file.Edit("EDGE_CURVE", [](Args& a) {
        std::swap(a[1], a[2]);
        a[4] = StepRecords::Flip(a[4]);
    });
    file.Edit("ORIENTED_EDGE", [](Args& a) { a[4] = StepRecords::Flip(a[4]); });
}

// Every bound runs its loop the other way.
void TurnBounds(StepRecords& file) {
    for (const char* bound : {"FACE_BOUND", "FACE_OUTER_BOUND"})
        file.Edit(bound, [](Args& a) { a[2] = StepRecords::Flip(a[2]); });
}

// Every loop lists its edges the other way round, each oriented edge turned, and its bound's
// orientation is inverted.
void ReverseLoops(StepRecords& file) {
    file.Edit("EDGE_LOOP", [](Args& a) { a[1] = StepRecords::Reversed(a[1]); });
    file.Edit("ORIENTED_EDGE", [](Args& a) { a[4] = StepRecords::Flip(a[4]); });
    TurnBounds(file);
}

// Plane angles in degrees: the radian unit of the context becomes a conversion-based degree over
// a radian, measured as the given kind, and the angles of the file are converted.
void Degrees(StepRecords& file, const std::string& measure) {
    for (auto& [number, body] : file.records) {
        if (body.find("PLANE_ANGLE_UNIT") == std::string::npos || body.find(".RADIAN.") == std::string::npos)
            continue;
        const int radian = file.Add(body);
        const int dimensions = file.Add("DIMENSIONAL_EXPONENTS(0.,0.,0.,0.,0.,0.,0.)");
        const int factor = file.Add("PLANE_ANGLE_MEASURE_WITH_UNIT(" + measure + "(0.0174532925199433),#" +
                                    std::to_string(radian) + ")");
        file.records[number] = "(CONVERSION_BASED_UNIT('DEGREE',#" + std::to_string(factor) +
                               ")NAMED_UNIT(#" + std::to_string(dimensions) + ")PLANE_ANGLE_UNIT())";
        break;
    }
    file.Edit("CONICAL_SURFACE", [](Args& a) { a[3] = StepRecords::Real(std::stod(a[3]) * 180.0 / M_PI); });
}

// Every face lists its bounds the other way round, the outer one last.
void OuterBoundsLast(StepRecords& file) {
    file.Edit("ADVANCED_FACE", [](Args& a) { a[1] = StepRecords::Reversed(a[1]); });
}

// Every face turned over (same_sense inverted, its loops run the other way), and the shell that
// holds them given as an oriented closed shell that turns them back.
void ShellTurnedBack(StepRecords& file) {
    file.Edit("ADVANCED_FACE", [](Args& a) { a[3] = StepRecords::Flip(a[3]); });
    TurnBounds(file);
    file.Edit("MANIFOLD_SOLID_BREP", [&file](Args& a) {
        a[1] = "#" + std::to_string(file.Add("ORIENTED_CLOSED_SHELL('',*," + a[1] + ",.F.)"));
    });
}

void Replace(StepRecords& file, const std::string& from, const std::string& to) {
    for (auto& [number, body] : file.records)
        for (std::size_t at = body.find(from); at != std::string::npos; at = body.find(from, at + to.size()))
            body.replace(at, from.size(), to);
}

// The context states no uncertainty.
void NoUncertainty(StepRecords& file) {
    for (auto& [number, body] : file.records) {
        const std::size_t at = body.find("GLOBAL_UNCERTAINTY_ASSIGNED_CONTEXT(");
        if (at == std::string::npos) continue;
        body.erase(at, body.find(')', body.find(')', at) + 1) + 1 - at);
    }
}

// A face in the XZ plane: the spline and straight lines back to its start through the points.
TopoDS_Face Profile(const Handle(Geom_BSplineCurve) & curve, std::initializer_list<gp_Pnt> back) {
    return BRepBuilderAPI_MakeFace(Polyline(curve, back)).Face();
}

// A plate with two cylindrical holes, a conical one and a spherical dent: faces whose sense is not
// their surface's, seams, and circles that start and end at one vertex.
TopoDS_Shape Plate() {
    TopoDS_Shape plate = BRepPrimAPI_MakeBox(60, 40, 8).Shape();
    for (double x : {10.0, 50.0})
        plate = BRepAlgoAPI_Cut(plate,
                                BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(x, 20, -1), gp::DZ()), 4, 10).Shape())
                    .Shape();
    plate =
        BRepAlgoAPI_Cut(plate, BRepPrimAPI_MakeCone(gp_Ax2(gp_Pnt(30, 20, -1), gp::DZ()), 8, 3, 10).Shape())
            .Shape();
    return BRepAlgoAPI_Cut(plate, BRepPrimAPI_MakeSphere(gp_Pnt(30, 5, 8), 4).Shape()).Shape();
}

// The plate's volume in closed form: the box less two cylinders, the frustum of the cone between
// the box's faces (radius 7.5 at the bottom, 3.5 at the top) and the hemisphere of the dent.
const double kPlateVolume = 60.0 * 40.0 * 8.0 - 2.0 * M_PI * 4.0 * 4.0 * 8.0 -
                            M_PI * 8.0 / 3.0 * (7.5 * 7.5 + 7.5 * 3.5 + 3.5 * 3.5) -
                            2.0 / 3.0 * M_PI * 4.0 * 4.0 * 4.0;

gp_Trsf Placement(double dx, double dy, double dz, double turn, const gp_Dir& axis) {
    gp_Trsf rotation, move;
    rotation.SetRotation(gp_Ax1(gp::Origin(), axis), turn);
    move.SetTranslation(gp_Vec(dx, dy, dz));
    return move * rotation;
}

// A bracket placed three times in a subassembly that is itself placed twice, and once more at
// the top: every occurrence shares the one solid.
TopoDS_Shape Assembly() {
    const TopoDS_Shape part =
        BRepAlgoAPI_Cut(BRepPrimAPI_MakeBox(20, 10, 6).Shape(),
                        BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(5, 5, -1), gp::DZ()), 2, 8).Shape())
            .Shape();
    BRep_Builder builder;
    TopoDS_Compound sub, top;
    builder.MakeCompound(sub);
    builder.Add(sub, part);
    builder.Add(sub, part.Moved(TopLoc_Location(Placement(30, 0, 0, M_PI / 2, gp::DZ()))));
    builder.Add(sub, part.Moved(TopLoc_Location(Placement(0, 40, 5, 0.7, gp_Dir(1, 1, 0)))));
    builder.MakeCompound(top);
    builder.Add(top, sub.Moved(TopLoc_Location(Placement(100, 0, 0, 0.3, gp::DX()))));
    builder.Add(top, sub.Moved(TopLoc_Location(Placement(0, -80, 20, 1.0, gp_Dir(1, 1, 1)))));
    builder.Add(top, part.Moved(TopLoc_Location(Placement(-50, 0, 0, 0, gp::DZ()))));
    return top;
}

// Two boxes and a cylinder that share the faces where they touch.
TopoDS_Shape TouchingSolids() {
    BOPAlgo_Builder builder;
    builder.AddArgument(BRepPrimAPI_MakeBox(20, 20, 10).Shape());
    builder.AddArgument(BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 10), 20, 20, 5).Shape());
    builder.AddArgument(BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(10, 10, 15), gp::DZ()), 4, 6).Shape());
    builder.Perform();
    return builder.Shape();
}

// A box with a spherical and a box-shaped cavity: one solid of three shells.
TopoDS_Shape BoxWithVoids() {
    TopoDS_Solid solid = TopoDS::Solid(BRepPrimAPI_MakeBox(gp_Pnt(-20, -20, -20), 40, 40, 40).Shape());
    BRep_Builder builder;
    for (const TopoDS_Shape& cavity : {BRepPrimAPI_MakeSphere(gp_Pnt(-8, 0, 0), 6).Shape(),
                                       BRepPrimAPI_MakeBox(gp_Pnt(5, -5, -5), 8, 10, 10).Shape()}) {
        TopExp_Explorer shell(cavity, TopAbs_SHELL);
        builder.Add(solid, shell.Current().Reversed());
    }
    return solid;
}

// Five faces of a box, sewn: a shell that bounds nothing.
TopoDS_Shape OpenShell() {
    const TopoDS_Shape box = BRepPrimAPI_MakeBox(30, 20, 10).Shape();
    BRepBuilderAPI_Sewing sewing;
    int kept = 0;
    for (TopExp_Explorer it(box, TopAbs_FACE); it.More(); it.Next())
        if (kept++ < 5) sewing.Add(it.Current());
    sewing.Perform();
    return sewing.SewedShape();
}

TopoDS_Shape RevolvedSpline(const gp_Ax1& axis) {
    const TopoDS_Face profile =
        Profile(Spline({{10, 0, 0}, {14, 0, 6}, {9, 0, 13}, {12, 0, 20}}), {{6, 0, 20}, {6, 0, 0}});
    return BRepPrimAPI_MakeRevol(profile, axis).Shape();
}

// A loft offset outward: its spline face becomes an offset surface.
TopoDS_Shape OffsetLoft() {
    BRepOffsetAPI_ThruSections loft(Standard_True);
    for (const auto& [centre, radius] :
         {std::pair{gp_Pnt(0, 0, 0), 10.0}, {gp_Pnt(2, 0, 12), 6.0}, {gp_Pnt(0, 1, 25), 8.0}})
        loft.AddWire(
            BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(centre, gp::DZ()), radius)).Edge())
                .Wire());
    BRepOffsetAPI_MakeOffsetShape offset;
    offset.PerformBySimple(loft.Shape(), 1.5);
    return offset.Shape();
}

// A torus cut by half-spaces square to its axis and along it.
TopoDS_Shape TorusHalves() {
    const TopoDS_Shape torus = BRepPrimAPI_MakeTorus(gp_Ax2(gp::Origin(), gp::DZ()), 20, 6).Shape();
    return Compound(
        {BRepAlgoAPI_Common(torus, BRepPrimAPI_MakeBox(gp_Pnt(-40, 3, -10), 80, 40, 20).Shape()).Shape(),
         BRepAlgoAPI_Cut(torus, BRepPrimAPI_MakeBox(gp_Pnt(-40, -40, 2), 80, 80, 20).Shape()).Shape()});
}

Handle(Geom_BSplineCurve)
    KnotSpline(std::initializer_list<gp_Pnt> points, std::initializer_list<double> values,
               std::initializer_list<int> multiplicities, int degree) {
    TColgp_Array1OfPnt poles(1, int(points.size()));
    TColStd_Array1OfReal knots(1, int(values.size()));
    TColStd_Array1OfInteger mults(1, int(multiplicities.size()));
    int i = 1;
    for (const gp_Pnt& p : points) poles.SetValue(i++, p);
    i = 1;
    for (double k : values) knots.SetValue(i++, k);
    i = 1;
    for (int m : multiplicities) mults.SetValue(i++, m);
    return new Geom_BSplineCurve(poles, knots, mults, degree);
}

// A slab bounded by a Bezier arc, a spline on uniform knots and one on quasi-uniform knots,
// joined by straight lines, swept along the vector.
TopoDS_Shape SplineSlab(const gp_Vec& sweep) {
    TColgp_Array1OfPnt bezier(1, 4);
    bezier.SetValue(1, gp_Pnt(0, 0, 0));
    bezier.SetValue(2, gp_Pnt(8, -6, 0));
    bezier.SetValue(3, gp_Pnt(16, 4, 0));
    bezier.SetValue(4, gp_Pnt(24, 0, 0));
    const Handle(Geom_Curve)
        curves[] = {new Geom_BezierCurve(bezier),
                    KnotSpline({{24, 0, 0}, {30, 2, 0}, {36, -2, 0}, {42, 4, 0}, {48, 0, 0}, {54, 3, 0}},
                               {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 3),
                    KnotSpline({{50, 20, 0}, {40, 26, 0}, {30, 18, 0}, {20, 25, 0}, {10, 20, 0}},
                               {0, 1, 2, 3}, {3, 1, 1, 3}, 2)};
    BRepBuilderAPI_MakeWire wire;
    gp_Pnt from = curves[2]->Value(curves[2]->LastParameter());
    for (const Handle(Geom_Curve) & curve : curves) {
        const gp_Pnt start = curve->Value(curve->FirstParameter());
        wire.Add(BRepBuilderAPI_MakeEdge(from, start).Edge());
        wire.Add(BRepBuilderAPI_MakeEdge(curve).Edge());
        from = curve->Value(curve->LastParameter());
    }
    return BRepPrimAPI_MakePrism(BRepBuilderAPI_MakeFace(wire.Wire()).Face(), sweep).Shape();
}

TopoDS_Shape NurbsSlab() {
    return BRepBuilderAPI_NurbsConvert(SplineSlab(gp_Vec(0, 0, 10))).Shape();
}

// Planes cutting cones along their axis and along a generator meet them in a hyperbola and a
// parabola, which the writer gives as such: curves without ends, bounded by their edges.
TopoDS_Shape ConeCutAlongAxis() {
    return BRepAlgoAPI_Common(BRepPrimAPI_MakeCone(12, 3, 20).Shape(),
                              BRepPrimAPI_MakeBox(gp_Pnt(-20, -4, -1), 40, 30, 30).Shape())
        .Shape();
}

TopoDS_Shape ConeCutAlongGenerator() {
    // The half-space's plane through (2, 0, 0) turned about y to the generators' slope.
    gp_Trsf turn;
    turn.SetRotation(gp_Ax1(gp_Pnt(2, 0, 0), gp::DY()), std::atan2(10.0, 20.0));
    const TopoDS_Shape box = BRepPrimAPI_MakeBox(gp_Pnt(2, -30, -30), 40, 60, 80).Shape();
    const TopoDS_Shape side = BRepBuilderAPI_Transform(box, turn).Shape();
    return BRepAlgoAPI_Common(BRepPrimAPI_MakeCone(10, 0, 20).Shape(), side).Shape();
}

// A tilted torus cut by a plane: the section is a closed spline that starts where it crosses the
// torus' seam, and one of its edges ends there, at the spline's end.
TopoDS_Shape TorusCutAcrossSeam() {
    return BRepAlgoAPI_Common(BRepPrimAPI_MakeTorus(gp_Ax2(gp::Origin(), gp_Dir(0, 1, 1)), 12, 5).Shape(),
                              BRepPrimAPI_MakeBox(gp_Pnt(6, -30, -30), 30, 60, 32).Shape())
        .Shape();
}

// A sphere less a cap away from its seam and its poles: the writer bounds the face by the cap's
// circle and a vertex loop at a pole, a face that covers the rest of the sphere.
TopoDS_Shape SphereLessCap() {
    const TopoDS_Shape beyond = BRepPrimAPI_MakeBox(gp_Pnt(-10, -14, -10), 20, 10, 20).Shape();
    return BRepAlgoAPI_Cut(BRepPrimAPI_MakeSphere(7).Shape(), beyond).Shape();
}
// The ball less the cap of height 3 at y < -4: 4/3 pi r^3 - pi h^2 (3 r - h) / 3.
const double kSphereLessCapVolume = 4.0 / 3.0 * M_PI * 343 - M_PI * 9 * (21 - 3) / 3;

// Every sphere's seam turned a quarter turn back about its axis, across the cap of SphereLessCap:
// the reference direction X becomes X x Z.
void TurnSphereSeams(StepRecords& file) {
    for (int sphere : file.Of("SPHERICAL_SURFACE")) {
        auto [keyword, args] = StepRecords::Split(file.records[sphere]);
        auto axis = StepRecords::Split(file.records[StepRecords::Ref(args[1])]);
        const auto ratios = [&](int k) {
            const auto direction = StepRecords::Split(file.records[StepRecords::Ref(axis.second[k])]);
            const std::vector<std::string> r = StepRecords::List(direction.second[1]);
            return gp_Vec(std::stod(r[0]), std::stod(r[1]), std::stod(r[2]));
        };
        const gp_Vec turned = ratios(3).Crossed(ratios(2));
        const std::string x = StepRecords::Real(turned.X()), y = StepRecords::Real(turned.Y()),
                          z = StepRecords::Real(turned.Z());
        axis.second[3] = "#" + std::to_string(file.Add("DIRECTION('',(" + x + "," + y + "," + z + "))"));
        args[1] = "#" + std::to_string(file.Add(StepRecords::Join(axis.first, axis.second)));
        file.records[sphere] = StepRecords::Join(keyword, args);
    }
}

// A slanted cut of a cylinder: ellipses and the spline Open CASCADE writes for its seam's piece.
TopoDS_Shape SlantCut() {
    return BRepAlgoAPI_Cut(
               BRepPrimAPI_MakeCylinder(10, 30).Shape(),
               BRepPrimAPI_MakeBox(gp_Ax2(gp_Pnt(-30, -30, 20), gp_Dir(0.3, 0, 1)), 60, 60, 40).Shape())
        .Shape();
}

TopoDS_Shape Slab() {
    return SplineSlab(gp_Vec(2, 3, 10));
}

// A vase turned about the axis its profile runs along: poles at both ends, and cut faces where
// the turn is not whole.
TopoDS_Shape Vase(double turn) {
    const Handle(Geom_BSplineCurve) side = Spline({{0, 0, 0}, {8, 0, 4}, {5, 0, 12}, {7, 0, 20}, {0, 0, 24}});
    BRepBuilderAPI_MakeWire wire(BRepBuilderAPI_MakeEdge(side).Edge());
    wire.Add(BRepBuilderAPI_MakeEdge(side->EndPoint(), side->StartPoint()).Edge());
    return BRepPrimAPI_MakeRevol(BRepBuilderAPI_MakeFace(wire.Wire()).Face(), gp::OZ(), turn).Shape();
}

// A prism on a face bounded by one periodic spline: an edge that starts and ends at one vertex.
TopoDS_Shape ClosedSplinePrism() {
    Handle(TColgp_HArray1OfPnt) points = new TColgp_HArray1OfPnt(1, 5);
    const gp_Pnt through[] = {{0, 0, 0}, {20, -4, 0}, {28, 12, 0}, {12, 24, 0}, {-6, 14, 0}};
    for (int i = 0; i < 5; ++i) points->SetValue(i + 1, through[i]);
    GeomAPI_Interpolate interpolate(points, Standard_True, 1e-7);
    interpolate.Perform();
    const TopoDS_Wire wire =
        BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(interpolate.Curve()).Edge()).Wire();
    return BRepPrimAPI_MakePrism(BRepBuilderAPI_MakeFace(wire).Face(), gp_Vec(1, 2, 15)).Shape();
}

// A prism on a face bounded by one spline on knots that run on past its ends, each knot once, whose
// ends meet without its last points repeating its first: a periodic loop with a knot inserted.
TopoDS_Shape ClosedUnclampedSplinePrism() {
    const gp_Pnt q[] = {{0, 0, 0}, {20, -6, 0}, {32, 10, 0}, {16, 26, 0}, {-4, 18, 0}};
    const Handle(Geom_BSplineCurve) loop =
        KnotSpline({q[0], q[1], q[2], q[3], q[4], q[0], q[1], q[2]}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
                   {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 3);
    loop->InsertKnot(3.5);
    const TopoDS_Wire wire = BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(loop).Edge()).Wire();
    return BRepPrimAPI_MakePrism(BRepBuilderAPI_MakeFace(wire).Face(), gp_Vec(0, 0, 10)).Shape();
}

// A prism on a face of a cubic spline surface whose knots run on past its ends, each knot once:
// its range is the middle of the knot vector, and its boundary curves the same kind.
TopoDS_Shape UnclampedSurfacePrism() {
    TColgp_Array2OfPnt poles(1, 5, 1, 5);
    for (int i = 1; i <= 5; ++i)
        for (int j = 1; j <= 5; ++j)
            poles.SetValue(i, j, gp_Pnt(8.0 * i, 7.0 * j, 2.0 * std::sin(i + 0.5 * j)));
    TColStd_Array1OfReal knots(1, 9);
    TColStd_Array1OfInteger mults(1, 9);
    for (int i = 1; i <= 9; ++i) knots.SetValue(i, 1.5 * i), mults.SetValue(i, 1);
    const Handle(Geom_BSplineSurface) surface =
        new Geom_BSplineSurface(poles, knots, knots, mults, mults, 3, 3);
    return BRepPrimAPI_MakePrism(BRepBuilderAPI_MakeFace(surface, 1e-7).Face(), gp_Vec(0, 0, 12)).Shape();
}

TopoDS_Shape SeamsAndPoles() {
    return Compound({BRepPrimAPI_MakeSphere(gp_Pnt(0, 0, 0), 7).Shape(),
                     BRepPrimAPI_MakeCone(6, 0, 10).Shape(),
                     BRepPrimAPI_MakeCone(gp_Ax2(gp_Pnt(30, 0, 0), -gp::DZ()), 0, 6, 10).Shape(),
                     BRepPrimAPI_MakeTorus(gp_Ax2(gp_Pnt(0, 40, 0), gp::DX()), 10, 3).Shape(),
                     BRepPrimAPI_MakeSphere(gp_Pnt(30, 40, 0), 5, -0.5, 1.2, 4.0).Shape()});
}

// A cylinder of radius 5 and height 12 as B-spline surfaces: its side closed in one parameter.
TopoDS_Shape SplineCylinder() {
    return BRepBuilderAPI_NurbsConvert(BRepPrimAPI_MakeCylinder(5, 12).Shape()).Shape();
}
const double kSplineCylinderVolume = M_PI * 5 * 5 * 12;

const double kSphereRadius = 7;
TopoDS_Shape Sphere() {
    return BRepPrimAPI_MakeSphere(kSphereRadius).Shape();
}

const struct Case {
    const char* name;
    std::function<TopoDS_Shape()> make;
    Settings settings = {};
    std::function<void(StepRecords&)> edit = {};
    double volume = 0.0; // the part's volume in closed form, where it has one
} cases[] = {
    {"ap242", Plate, {{"write.step.schema", "AP242DIS"}}},
    {"inch", Plate, {{"write.step.unit", "INCH"}}},
    {"metre", Plate, {{"write.step.unit", "M"}}},
    {"foot_ap214cd", Plate, {{"write.step.unit", "FT"}, {"write.step.schema", "AP214CD"}}},
    {"precision_least", Plate, {{"write.precision.mode", "-1"}}},
    {"precision_greatest", Plate, {{"write.precision.mode", "1"}}},
    {"precision_value", Plate, {{"write.precision.mode", "2"}, {"write.precision.val", "0.01"}}},
    {"no_surface_curves", Plate, {{"write.surfacecurve.mode", "0"}}},
    {"single_vertices", Plate, {{"write.step.vertex.mode", "1"}}},
    {"nonmanifold", Plate, {{"write.step.nonmanifold", "1"}}},
    {"nonmanifold_touching_solids", TouchingSolids, {{"write.step.nonmanifold", "1"}}},
    {"touching_solids", TouchingSolids},
    {"assembly_placed_and_nested", Assembly, {{"write.step.assembly", "1"}}},
    {"assembly_ap203", Assembly, {{"write.step.assembly", "1"}, {"write.step.schema", "AP203"}}},
    {"assembly_off", Assembly, {{"write.step.assembly", "0"}}},
    {"assembly_inch", Assembly, {{"write.step.assembly", "1"}, {"write.step.unit", "INCH"}}},
    {"assembly_ap242_metre",
     Assembly,
     {{"write.step.assembly", "1"}, {"write.step.schema", "AP242DIS"}, {"write.step.unit", "M"}}},
    {"compound_of_solids",
     [] {
         return Compound({BRepPrimAPI_MakeBox(10, 10, 10).Shape(),
                          BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(30, 0, 0), gp::DZ()), 5, 12).Shape(),
                          BRepPrimAPI_MakeSphere(gp_Pnt(0, 40, 0), 7).Shape()});
     }},
    {"box_with_voids", BoxWithVoids},
    {"box_with_voids_ap203", BoxWithVoids, {{"write.step.schema", "AP203"}}},
    {"open_shell", OpenShell},
    {"single_face", [] { return BRepBuilderAPI_MakeFace(gp_Pln(gp::XOY()), 0, 10, 0, 10).Shape(); }},
    {"revolution_about_tilted_axis",
     [] { return RevolvedSpline(gp_Ax1(gp_Pnt(1, 2, 3), gp_Dir(0.1, 0.2, 1))); }},
    {"linear_extrusion_slanted",
     [] {
         const TopoDS_Face profile =
             Profile(Spline({{0, 0, 0}, {10, 0, 6}, {20, 0, -3}, {30, 0, 4}}), {{30, 0, 15}, {0, 0, 15}});
         return BRepPrimAPI_MakePrism(profile, gp_Vec(3, 12, 2)).Shape();
     }},
    {"offset_surfaces", OffsetLoft},
    {"rational_cylinder_and_sphere",
     [] {
         return Compound(
             {BRepBuilderAPI_NurbsConvert(BRepPrimAPI_MakeCylinder(5, 12).Shape()).Shape(),
              BRepBuilderAPI_NurbsConvert(BRepPrimAPI_MakeSphere(gp_Pnt(0, 30, 0), 7).Shape()).Shape()});
     }},
    {"rational_plate", [] { return BRepBuilderAPI_NurbsConvert(Plate()).Shape(); }},
    {"seams_and_poles", SeamsAndPoles},
    {"torus_half_spaces", TorusHalves},
    {"cone_apex_up", [] { return BRepPrimAPI_MakeCone(6, 0, 10).Shape(); }},
    {"slanted_cut", SlantCut},
    {"cone_cut_along_axis", ConeCutAlongAxis},
    {"cone_cut_along_generator", ConeCutAlongGenerator},
    {"torus_cut_across_its_seam", TorusCutAcrossSeam},
    {"sphere_less_cap", SphereLessCap, {}, {}, kSphereLessCapVolume},
    {"spline_slab", Slab},
    {"spline_slab_converted", NurbsSlab},
    {"vase_about_its_axis", [] { return Vase(2.0 * M_PI); }},
    {"vase_three_quarters_about_its_axis", [] { return Vase(1.5 * M_PI); }},
    {"closed_spline_prism", ClosedSplinePrism},
    {"closed_spline_prism_without_surface_curves", ClosedSplinePrism, {{"write.surfacecurve.mode", "0"}}},
    {"unclamped_spline_surface_prism", UnclampedSurfacePrism},
    {"closed_unclamped_spline_prism", ClosedUnclampedSplinePrism, {{"write.surfacecurve.mode", "0"}}},
    {"planes_turned_over", Plate, {}, FlipPlanes},
    {"edges_reversed", Plate, {}, ReverseEdges},
    {"loops_reversed", Plate, {}, ReverseLoops},
    {"voids_loops_reversed", BoxWithVoids, {}, ReverseLoops},
    {"outer_bounds_last", Plate, {}, OuterBoundsLast},
    {"assembly_edges_reversed", Assembly, {{"write.step.assembly", "1"}}, ReverseEdges},
    {"face_bounds_only", Plate, {}, [](StepRecords& f) { Replace(f, "FACE_OUTER_BOUND(", "FACE_BOUND("); }},
    {"shell_turned_back", Plate, {}, ShellTurnedBack},
    {"rational_shell_turned_back",
     [] { return BRepBuilderAPI_NurbsConvert(Plate()).Shape(); },
     {},
     ShellTurnedBack},
    {"degrees",
     Plate,
     {{"write.surfacecurve.mode", "0"}},
     [](StepRecords& f) { Degrees(f, "PLANE_ANGLE_MEASURE"); }},
    {"degrees_positive_measure",
     Plate,
     {{"write.surfacecurve.mode", "0"}},
     [](StepRecords& f) { Degrees(f, "POSITIVE_PLANE_ANGLE_MEASURE"); }},
    {"centimetres", Plate, {}, [](StepRecords& f) { Replace(f, ".MILLI.,.METRE.", ".CENTI.,.METRE."); }},
    {"no_uncertainty", Plate, {}, NoUncertainty},
    {"spline_cylinder_closed_in_u",
     SplineCylinder,
     {{"write.surfacecurve.mode", "0"}},
     {},
     kSplineCylinderVolume},
};

using OcctStepVariants = OcctStepFilesTest<const Case*>;

TEST_P(OcctStepVariants, SameSolidsAsOpenCascade) {
    const Case& c = *GetParam();
    std::string text = OcctStepText(c.make(), c.settings);
    ASSERT_FALSE(text.empty());
    if (c.edit) {
        StepRecords records(text);
        c.edit(records);
        text = records.Text();
    }
    TempStepFile file(text, c.name);
    std::vector<Placed> theirs;
    ASSERT_TRUE(OcctSolids(file.path, theirs));
    const StepImport import(file.path);
    ExpectSameSolids(theirs, import);
    if (c.volume > 0.0) {
        SCOPED_TRACE("the closed form");
        ExpectVolume(c.volume, import);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, OcctStepVariants, testing::Range(std::begin(cases), std::end(cases)),
                         [](const auto& info) { return std::string(info.param->name); });

class OcctStepEdited : public OcctStepFilesTest<int> {};

// The sphere's seam turned across the hole of a face that covers the rest of the sphere: the
// file's 2D curves then lie a quarter turn off their surface, and Open CASCADE's reading strays;
// the closed form judges ours.
TEST_F(OcctStepEdited, SphereLessCapWithItsSeamAcrossTheCap) {
    StepRecords records(OcctStepText(SphereLessCap(), {}));
    TurnSphereSeams(records);
    TempStepFile file(records.Text(), "sphere_seam_across_cap");
    const StepImport import(file.path);
    ExpectVolume(kSphereLessCapVolume, import);
}

// The same parts written with the entity forms other systems use where Open CASCADE's writer uses
// others: curves trimmed, composed, reversed or given as special B-spline kinds, swept, trimmed and
// special B-spline surfaces, faces without the advanced restrictions, mapped and related
// representations, voids and units written otherwise. Judged by Open CASCADE reading the file it
// wrote, its solids moved where the edit places them, and by Open CASCADE reading the edited file
// where it does.

gp_XYZ Triple(const StepRecords& file, int number) {
    const std::vector<std::string> values =
        StepRecords::List(StepRecords::Split(file.records.at(number)).second[1]);
    return gp_XYZ(std::stod(values[0]), std::stod(values[1]), values.size() > 2 ? std::stod(values[2]) : 0.0);
}

std::string Tuple(const gp_XYZ& v) {
    return "(" + StepRecords::Real(v.X()) + "," + StepRecords::Real(v.Y()) + "," + StepRecords::Real(v.Z()) +
           ")";
}

std::string Ref(int number) {
    return "#" + std::to_string(number);
}

gp_Ax3 Axes(const StepRecords& file, int number) {
    const Args a = StepRecords::Split(file.records.at(number)).second;
    return gp_Ax3(gp_Pnt(Triple(file, StepRecords::Ref(a[1]))), gp_Dir(Triple(file, StepRecords::Ref(a[2]))),
                  gp_Dir(Triple(file, StepRecords::Ref(a[3]))));
}

int AddPoint(StepRecords& file, const gp_XYZ& p) {
    return file.Add("CARTESIAN_POINT(''," + Tuple(p) + ")");
}

int AddAxes(StepRecords& file, const gp_Ax3& axes) {
    const int origin = AddPoint(file, axes.Location().XYZ());
    const int z = file.Add("DIRECTION(''," + Tuple(axes.Direction().XYZ()) + ")");
    const int x = file.Add("DIRECTION(''," + Tuple(axes.XDirection().XYZ()) + ")");
    return file.Add("AXIS2_PLACEMENT_3D(''," + Ref(origin) + "," + Ref(z) + "," + Ref(x) + ")");
}

gp_Pnt VertexPoint(const StepRecords& file, int vertex) {
    return gp_Pnt(Triple(file, StepRecords::Ref(StepRecords::Split(file.records.at(vertex)).second[1])));
}

// The parameter of a point on a line, circle or ellipse record as the schema counts it; false for
// other curves.
bool Parameter(const StepRecords& file, int curve, const gp_Pnt& p, double& t) {
    const auto [keyword, a] = StepRecords::Split(file.records.at(curve));
    if (keyword == "LINE") {
        const Args vector = StepRecords::Split(file.records.at(StepRecords::Ref(a[2]))).second;
        const gp_Vec along(gp_Dir(Triple(file, StepRecords::Ref(vector[1]))));
        t = gp_Vec(gp_Pnt(Triple(file, StepRecords::Ref(a[1]))), p).Dot(along) / std::stod(vector[2]);
        return true;
    }
    if (keyword != "CIRCLE" && keyword != "ELLIPSE") return false;
    const gp_Ax3 axes = Axes(file, StepRecords::Ref(a[1]));
    const gp_Vec r(axes.Location(), p);
    double x = r.Dot(gp_Vec(axes.XDirection())), y = r.Dot(gp_Vec(axes.YDirection()));
    if (keyword == "ELLIPSE") x /= std::stod(a[2]), y /= std::stod(a[3]);
    t = std::atan2(y, x);
    if (t < 0.0) t += 2.0 * M_PI;
    return true;
}

// Where an edge runs along its curve: from and to in the curve's direction, parameters when the
// curve is a line or a conic (to beyond from, by a turn on a closed edge).
struct Span {
    int basis;
    gp_Pnt from, to;
    bool closed, byParameter;
    double t1 = 0.0, t2 = 0.0;
};

// Each edge curve's curve (the curve_3d of a surface curve) given anew by make, which returns the
// new record and whether it runs against the old one.
void EachEdgeSpan(StepRecords& file, const std::function<std::pair<int, bool>(const Span&)>& make) {
    for (int edge : file.Of("EDGE_CURVE")) {
        auto [keyword, a] = StepRecords::Split(file.records[edge]);
        const int geometry = StepRecords::Ref(a[3]);
        auto [curveKeyword, curveArgs] = StepRecords::Split(file.records[geometry]);
        const bool onSurface = curveKeyword == "SURFACE_CURVE" || curveKeyword == "SEAM_CURVE";
        const bool same = StepRecords::Trim(a[4]) == ".T.";
        const gp_Pnt begin = VertexPoint(file, StepRecords::Ref(a[1])),
                     end = VertexPoint(file, StepRecords::Ref(a[2]));
        Span span{onSurface ? StepRecords::Ref(curveArgs[1]) : geometry, same ? begin : end,
                  same ? end : begin, StepRecords::Ref(a[1]) == StepRecords::Ref(a[2]), false};
        span.byParameter =
            Parameter(file, span.basis, span.from, span.t1) && Parameter(file, span.basis, span.to, span.t2);
        if (span.byParameter && file.records[span.basis].rfind("LINE", 0) != 0 && span.t2 <= span.t1 + 1e-9)
            span.t2 += 2.0 * M_PI;
        const auto [curve, against] = make(span);
        if (onSurface) {
            curveArgs[1] = Ref(curve);
            file.records[geometry] = StepRecords::Join(curveKeyword, curveArgs);
        } else {
            a[3] = Ref(curve);
        }
        if (against) a[4] = StepRecords::Flip(a[4]);
        file.records[edge] = StepRecords::Join(keyword, a);
    }
}

std::string TrimValue(StepRecords& file, const gp_Pnt& p, double t, bool byParameter) {
    return byParameter ? "(PARAMETER_VALUE(" + StepRecords::Real(t) + "))"
                       : "(" + Ref(AddPoint(file, p.XYZ())) + ")";
}

// The piece of the basis curve from t1 to t2 (by points unless byParameter), in the basis's
// sense or against it; null (0) where a closed edge has no parameters to trim it by. A conic's
// parameters are written in units of angle radians (the file's plane angle unit).
int AddTrimmed(StepRecords& file, const Span& s, double t1, double t2, const gp_Pnt& p1, const gp_Pnt& p2,
               bool byParameter, bool sense, double angle = 1.0) {
    if (s.closed && !byParameter) return 0;
    if (file.records[s.basis].rfind("LINE", 0) != 0) t1 /= angle, t2 /= angle;
    const std::string first = TrimValue(file, sense ? p1 : p2, sense ? t1 : t2, byParameter);
    const std::string second = TrimValue(file, sense ? p2 : p1, sense ? t2 : t1, byParameter);
    return file.Add("TRIMMED_CURVE(''," + Ref(s.basis) + "," + first + "," + second + "," +
                    (sense ? ".T." : ".F.") + "," + (byParameter ? ".PARAMETER." : ".CARTESIAN.") + ")");
}

// Every edge's curve trimmed to the edge, by parameters where it can, in its own sense or against
// it.
void TrimmedCurves(StepRecords& file, bool byParameter, bool sense, double angle = 1.0) {
    EachEdgeSpan(file, [&](const Span& s) {
        const int trimmed =
            AddTrimmed(file, s, s.t1, s.t2, s.from, s.to, byParameter && s.byParameter, sense, angle);
        return trimmed ? std::pair{trimmed, !sense} : std::pair{s.basis, false};
    });
}

// Every edge's curve as a composite curve against the edge, of one segment, or of two on lines and
// conics (listed from the end, each against its piece).
void CompositeCurves(StepRecords& file, bool split) {
    EachEdgeSpan(file, [&](const Span& s) {
        std::vector<int> pieces;
        if (split && s.byParameter) {
            const double middle = 0.5 * (s.t1 + s.t2);
            pieces = {AddTrimmed(file, s, middle, s.t2, {}, {}, true, true),
                      AddTrimmed(file, s, s.t1, middle, {}, {}, true, true)};
        } else {
            pieces = {AddTrimmed(file, s, s.t1, s.t2, s.from, s.to, s.byParameter, true)};
        }
        if (!pieces[0]) return std::pair{s.basis, false};
        std::string segments;
        for (int piece : pieces)
            segments += (segments.empty() ? "" : ",") +
                        Ref(file.Add("COMPOSITE_CURVE_SEGMENT(.CONTINUOUS.,.F.," + Ref(piece) + ")"));
        return std::pair{file.Add("COMPOSITE_CURVE('',(" + segments + "),.F.)"), true};
    });
}

// The components of a complex record, or the record itself as one.
std::vector<std::pair<std::string, Args>> Components(const std::string& body) {
    if (body[0] != '(') return {StepRecords::Split(body)};
    std::vector<std::pair<std::string, Args>> out;
    int depth = 0;
    bool quoted = false;
    std::string part;
    for (std::size_t i = 1; i + 1 < body.size(); ++i) {
        const char c = body[i];
        if (c == '\'') quoted = !quoted;
        part += c;
        if (quoted) continue;
        if (c == '(') ++depth;
        if (c == ')' && --depth == 0) {
            out.push_back(StepRecords::Split(StepRecords::Trim(part)));
            part.clear();
        }
    }
    return out;
}

std::string Complex(const std::vector<std::pair<std::string, Args>>& parts) {
    std::string out = "(";
    for (const auto& [keyword, args] : parts)
        out +=
            (args.size() == 1 && args[0].empty() ? keyword + "()" : StepRecords::Join(keyword, args)) + " ";
    return out + ")";
}

// The special B-spline kinds whose implicit knots a knot vector matches (up to a linear change of
// parameter, which leaves the curve as it is): equally spaced values with the multiplicities of
// the kind.
enum SplineKind { uniform, quasiUniform, bezier };

bool KnotsOfKind(const std::string& multiplicities, const std::string& knots, int degree, SplineKind kind) {
    const std::vector<std::string> m = StepRecords::List(multiplicities), k = StepRecords::List(knots);
    if (m.size() < 2 || m.size() != k.size()) return false;
    const double step = std::stod(k[1]) - std::stod(k[0]);
    for (std::size_t i = 0; i < k.size(); ++i) {
        if (std::abs(std::stod(k[i]) - std::stod(k[0]) - double(i) * step) > 1e-9 * std::abs(step))
            return false;
        const int expected = kind == uniform               ? 1
                             : i == 0 || i + 1 == k.size() ? degree + 1
                             : kind == bezier              ? degree
                                                           : 1;
        // A straight piece is the same on any equally spaced knots.
        if (std::stoi(m[i]) != expected && !(degree == 1 && kind == uniform)) return false;
    }
    return true;
}

const char* KindKeyword(SplineKind kind, bool surface) {
    static const char* names[2][3] = {{"UNIFORM_CURVE", "QUASI_UNIFORM_CURVE", "BEZIER_CURVE"},
                                      {"UNIFORM_SURFACE", "QUASI_UNIFORM_SURFACE", "BEZIER_SURFACE"}};
    return names[surface][kind];
}

std::string EqualWeights(std::size_t count) {
    std::string w;
    for (std::size_t i = 0; i < count; ++i) w += i ? ",2." : "2.";
    return "(" + w + ")";
}

// Every weight 2 for a plain spline's points: the same curve or surface as a rational one.
std::string EqualWeights(const std::string& points, bool surface) {
    const std::vector<std::string> rows = StepRecords::List(points);
    if (!surface) return EqualWeights(rows.size());
    std::string out;
    for (const std::string& row : rows)
        out += (out.empty() ? "" : ",") + EqualWeights(StepRecords::List(row).size());
    return "(" + out + ")";
}

// Every B-spline curve or surface whose knots match the kind is written as that kind, its knot
// lists left out; plain ones stay plain, or become rational complexes of equal weights.
void SplineKinds(StepRecords& file, SplineKind kind, bool rational) {
    for (auto& [number, body] : file.records) {
        std::vector<std::pair<std::string, Args>> parts = Components(body);
        Args spline, knots;
        std::size_t knotsAt = parts.size();
        bool surface = false;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const std::string& keyword = parts[i].first;
            if (keyword == "B_SPLINE_CURVE" || keyword == "B_SPLINE_SURFACE") spline = parts[i].second;
            if (keyword != "B_SPLINE_CURVE_WITH_KNOTS" && keyword != "B_SPLINE_SURFACE_WITH_KNOTS") continue;
            knotsAt = i;
            knots = parts[i].second;
            surface = keyword == "B_SPLINE_SURFACE_WITH_KNOTS";
        }
        if (knotsAt == parts.size()) continue;
        const std::string name = parts.size() == 1 ? knots[0] : "''";
        if (parts.size() == 1) {
            // A simple record: its name, the spline's attributes, then those of the knots.
            const std::size_t own = surface ? 8 : 6;
            spline.assign(knots.begin() + 1, knots.begin() + own);
            knots.erase(knots.begin(), knots.begin() + own);
        }
        const bool fits = surface ? KnotsOfKind(knots[0], knots[2], std::stoi(spline[0]), kind) &&
                                        KnotsOfKind(knots[1], knots[3], std::stoi(spline[1]), kind)
                                  : KnotsOfKind(knots[0], knots[1], std::stoi(spline[0]), kind);
        if (!fits) continue;
        const std::string which = surface ? "SURFACE" : "CURVE";
        if (parts.size() == 1 && !rational) {
            Args own{name};
            own.insert(own.end(), spline.begin(), spline.end());
            body = StepRecords::Join(KindKeyword(kind, surface), own);
            continue;
        }
        if (parts.size() == 1) {
            parts = {{"BOUNDED_" + which, {""}},
                     {"B_SPLINE_" + which, spline},
                     {"", {""}},
                     {which, {""}},
                     {"GEOMETRIC_REPRESENTATION_ITEM", {""}},
                     {"RATIONAL_B_SPLINE_" + which, {EqualWeights(spline[surface ? 2 : 1], surface)}},
                     {"REPRESENTATION_ITEM", {name}}};
            knotsAt = 2;
        }
        parts[knotsAt] = {KindKeyword(kind, surface), {""}};
        std::sort(parts.begin(), parts.end());
        body = Complex(parts);
    }
}

// Every surface of a face on a plane or an elementary surface of revolution trimmed to a range
// that holds the face, in the surface's senses; the faces become plain face surfaces, which may
// lie on any surface.
void TrimmedSurfaces(StepRecords& file) {
    const std::string turn = StepRecords::Real(2.0 * M_PI);
    const std::map<std::string, std::string> ranges = {
        {"PLANE", "-1000.,1000.,-1000.,1000."},
        {"CYLINDRICAL_SURFACE", "0.," + turn + ",-1000.,1000."},
        {"CONICAL_SURFACE", "0.," + turn + ",-100.,100."},
        {"SPHERICAL_SURFACE",
         "0.," + turn + "," + StepRecords::Real(-M_PI / 2) + "," + StepRecords::Real(M_PI / 2)},
        {"TOROIDAL_SURFACE", "0.," + turn + ",0.," + turn}};
    for (int face : file.Of("ADVANCED_FACE")) {
        auto [keyword, a] = StepRecords::Split(file.records[face]);
        const auto range = ranges.find(StepRecords::Split(file.records[StepRecords::Ref(a[2])]).first);
        if (range == ranges.end()) continue;
        a[2] = Ref(file.Add("RECTANGULAR_TRIMMED_SURFACE(''," + a[2] + "," + range->second + ",.T.,.T.)"));
        file.records[face] = StepRecords::Join("FACE_SURFACE", a);
    }
}

// Every direction written at twice its length: a direction stands for its unit vector.
void LongDirections(StepRecords& file) {
    file.Edit("DIRECTION", [](Args& a) {
        std::string ratios;
        for (const std::string& r : StepRecords::List(a[1]))
            ratios += (ratios.empty() ? "(" : ",") + StepRecords::Real(2.0 * std::stod(r));
        a[1] = ratios + ")";
    });
}

// The list of every surface curve's and seam's parameter-space curves changed by change.
void SurfaceCurvePcurves(StepRecords& file, const std::function<std::string(const std::string&)>& change) {
    for (const char* keyword : {"SURFACE_CURVE", "SEAM_CURVE"})
        file.Edit(keyword, [&](Args& a) { a[2] = change(a[2]); });
}

std::string FirstOnly(const std::string& list) {
    return "(" + StepRecords::List(list)[0] + ")";
}

// The solid's representation as a copy of it placed by mapped items, one per target, from its
// origin placement; the outer representation of the keyword given keeps its unit placements.
void Mapped(StepRecords& file, const std::string& outer, const gp_Ax3& origin,
            const std::vector<gp_Ax3>& targets) {
    const int rep = file.Of("ADVANCED_BREP_SHAPE_REPRESENTATION")[0];
    auto [keyword, a] = StepRecords::Split(file.records[rep]);
    Args inner = a;
    const int from = AddAxes(file, origin);
    inner[1] = inner[1].substr(0, inner[1].size() - 1) + "," + Ref(from) + ")";
    const int map = file.Add("REPRESENTATION_MAP(" + Ref(from) + "," +
                             Ref(file.Add(StepRecords::Join(keyword, inner))) + ")");
    std::string items;
    for (const std::string& item : StepRecords::List(a[1]))
        if (file.records[StepRecords::Ref(item)].rfind("AXIS2_PLACEMENT_3D", 0) == 0) items += item + ",";
    for (const gp_Ax3& target : targets)
        items += Ref(file.Add("MAPPED_ITEM(''," + Ref(map) + "," + Ref(AddAxes(file, target)) + ")")) + ",";
    a[1] = "(" + items.substr(0, items.size() - 1) + ")";
    file.records[rep] = StepRecords::Join(outer, a);
}

gp_Trsf Displacement(const gp_Ax3& from, const gp_Ax3& to) {
    gp_Trsf t;
    t.SetDisplacement(from, to);
    return t;
}

const gp_Ax3 turnedOrigin(gp_Pnt(3, -2, 5), gp_Dir(0.2, 0.3, 0.9), gp_Dir(1, 0, 0));
const gp_Ax3 targetA(gp_Pnt(40, 10, -7), gp_Dir(0, 1, 1), gp_Dir(1, 0, 0));
const gp_Ax3 targetB(gp_Pnt(-30, 60, 2), gp_Dir(1, 0, 0), gp_Dir(0, 0.6, 0.8));

// The representations of every relationship given the other way round, and so the items of its
// transformation.
void SwappedRelationships(StepRecords& file) {
    for (auto& [number, body] : file.records) {
        std::vector<std::pair<std::string, Args>> parts = Components(body);
        bool swapped = false;
        for (auto& [keyword, a] : parts)
            if (keyword == "REPRESENTATION_RELATIONSHIP") std::swap(a[2], a[3]), swapped = true;
        if (!swapped) continue;
        for (auto& [keyword, a] : parts) {
            if (keyword != "REPRESENTATION_RELATIONSHIP_WITH_TRANSFORMATION") continue;
            std::string& transformation = file.records[StepRecords::Ref(a[0])];
            auto [name, items] = StepRecords::Split(transformation);
            std::swap(items[2], items[3]);
            transformation = StepRecords::Join(name, items);
        }
        body = parts.size() > 1 ? Complex(parts) : StepRecords::Join(parts[0].first, parts[0].second);
    }
}

void AddItem(StepRecords& file, int representation, int item) {
    auto [keyword, a] = StepRecords::Split(file.records[representation]);
    a[1] = a[1].substr(0, a[1].size() - 1) + "," + Ref(item) + ")";
    file.records[representation] = StepRecords::Join(keyword, a);
}

// Every component placed from a placement of its own that is not the unit one, to the placement
// in its assembly that keeps it where it was.
void ComponentPlacements(StepRecords& file) {
    for (auto& [number, body] : file.records) {
        const std::vector<std::pair<std::string, Args>> parts = Components(body);
        int transformation = 0;
        Args reps;
        for (const auto& [keyword, a] : parts) {
            if (keyword == "REPRESENTATION_RELATIONSHIP") reps = a;
            if (keyword == "REPRESENTATION_RELATIONSHIP_WITH_TRANSFORMATION")
                transformation = StepRecords::Ref(a[0]);
        }
        if (!transformation) continue;
        auto [name, items] = StepRecords::Split(file.records[transformation]);
        const gp_Trsf move =
            Displacement(Axes(file, StepRecords::Ref(items[2])), Axes(file, StepRecords::Ref(items[3])));
        const int own = AddAxes(file, turnedOrigin), there = AddAxes(file, turnedOrigin.Transformed(move));
        AddItem(file, StepRecords::Ref(reps[2]), own);
        AddItem(file, StepRecords::Ref(reps[3]), there);
        items[2] = Ref(own);
        items[3] = Ref(there);
        file.records[transformation] = StepRecords::Join(name, items);
    }
}

// Every void given as the oriented closed shell .T. of a shell whose faces are turned.
void VoidsTurned(StepRecords& file) {
    file.Edit("ORIENTED_CLOSED_SHELL", [&file](Args& a) {
        if (StepRecords::Trim(a[3]) != ".F.") return;
        a[3] = ".T.";
        for (const std::string& face :
             StepRecords::List(StepRecords::Split(file.records[StepRecords::Ref(a[2])]).second[1])) {
            auto [keyword, f] = StepRecords::Split(file.records[StepRecords::Ref(face)]);
            f[3] = StepRecords::Flip(f[3]);
            for (const std::string& bound : StepRecords::List(f[1])) {
                auto [boundKeyword, b] = StepRecords::Split(file.records[StepRecords::Ref(bound)]);
                b[2] = StepRecords::Flip(b[2]);
                file.records[StepRecords::Ref(bound)] = StepRecords::Join(boundKeyword, b);
            }
            file.records[StepRecords::Ref(face)] = StepRecords::Join(keyword, f);
        }
    });
}

// The millimetre as a conversion-based unit of a thousandth of a metre.
void MillimetreByConversion(StepRecords& file) {
    for (auto& [number, body] : file.records) {
        if (body.find("LENGTH_UNIT") == std::string::npos ||
            body.find(".MILLI.,.METRE.") == std::string::npos)
            continue;
        const int metre = file.Add("( LENGTH_UNIT() NAMED_UNIT(*) SI_UNIT($,.METRE.) )");
        const int measure = file.Add("LENGTH_MEASURE_WITH_UNIT(LENGTH_MEASURE(0.001)," + Ref(metre) + ")");
        const int dimensions = file.Add("DIMENSIONAL_EXPONENTS(1.,0.,0.,0.,0.,0.,0.)");
        file.records[number] = "( CONVERSION_BASED_UNIT('MILLIMETRE'," + Ref(measure) +
                               ") LENGTH_UNIT() NAMED_UNIT(" + Ref(dimensions) + ") )";
        return;
    }
}

// The context lists its units the other way round.
void UnitsReversed(StepRecords& file) {
    for (auto& [number, body] : file.records) {
        std::vector<std::pair<std::string, Args>> parts = Components(body);
        for (auto& [keyword, a] : parts)
            if (keyword == "GLOBAL_UNIT_ASSIGNED_CONTEXT") {
                a[0] = StepRecords::Reversed(a[0]);
                body = Complex(parts);
            }
    }
}

gp_Trsf Scale(double factor) {
    gp_Trsf t;
    t.SetScale(gp::Origin(), factor);
    return t;
}

// A slab whose first edge is one B-spline that Open CASCADE joins from a straight piece, a quarter
// circle and a cubic (its degrees raised to the cubic's): the pieces below, each starting where the
// one before ends.
const gp_Pnt joinStart(0, 0, 0), joinLine(20, 0, 0), joinArc(30, 10, 0);
const gp_Ax2 joinCircle(gp_Pnt(20, 10, 0), gp::DZ(), gp::DX()); // joinLine at 3/2 pi, joinArc at 2 pi
const double joinRadius = 10.0;
const gp_Pnt joinCubic[] = {{30, 10, 0}, {30, 22, 0}, {22, 30, 0}, {10, 40, 0}};

TopoDS_Shape JoinedSlab() {
    GeomConvert_CompCurveToBSplineCurve join(
        new Geom_TrimmedCurve(new Geom_Line(joinStart, gp::DX()), 0.0, joinStart.Distance(joinLine)));
    EXPECT_TRUE(join.Add(
        new Geom_TrimmedCurve(new Geom_Circle(joinCircle, joinRadius), 1.5 * M_PI, 2.0 * M_PI), 1e-9));
    TColgp_Array1OfPnt cubic(1, 4);
    for (int i = 0; i < 4; ++i) cubic.SetValue(i + 1, joinCubic[i]);
    EXPECT_TRUE(join.Add(new Geom_BezierCurve(cubic), 1e-9));
    BRepBuilderAPI_MakeWire wire(BRepBuilderAPI_MakeEdge(join.BSplineCurve()).Edge());
    wire.Add(BRepBuilderAPI_MakeEdge(joinCubic[3], gp_Pnt(0, 40, 0)).Edge());
    wire.Add(BRepBuilderAPI_MakeEdge(gp_Pnt(0, 40, 0), joinStart).Edge());
    return BRepPrimAPI_MakePrism(BRepBuilderAPI_MakeFace(wire.Wire()).Face(), gp_Vec(2, 3, 12)).Shape();
}

std::string Points(StepRecords& file, std::initializer_list<gp_Pnt> points, const gp_Vec& by) {
    std::string list;
    for (const gp_Pnt& p : points)
        list += (list.empty() ? "(" : ",") + Ref(AddPoint(file, p.Translated(by).XYZ()));
    return list + ")";
}

// The joined edges of JoinedSlab (at the bottom and the top) given as composite curves of their
// pieces: with asSplines false a line trimmed by points, a circle trimmed against it by parameter
// and used against its sense, and the cubic listed from its end and used against it; with asSplines
// true a straight B-spline, the quarter circle as a rational B-spline whose weights are five times
// those that meet the straight piece, and the cubic on knots of its own.
void JoinedPieces(StepRecords& file, bool asSplines) {
    for (int edge : file.Of("EDGE_CURVE")) {
        auto [keyword, a] = StepRecords::Split(file.records[edge]);
        const gp_Pnt begin = VertexPoint(file, StepRecords::Ref(a[1])),
                     end = VertexPoint(file, StepRecords::Ref(a[2]));
        const auto at = [](const gp_Pnt& p, const gp_Pnt& q) {
            return std::hypot(p.X() - q.X(), p.Y() - q.Y()) < 1.0;
        };
        const gp_Pnt last = joinCubic[3];
        // The slab's faces are swept along (2, 3, 12): the top edge lies moved by it.
        const gp_Pnt first = at(begin, joinStart) ? begin : end;
        if (!((at(begin, joinStart) && at(end, last)) || (at(end, joinStart) && at(begin, last)))) continue;
        const gp_Vec by(joinStart, first);
        std::vector<std::pair<int, bool>> segments; // curve, same_sense
        if (!asSplines) {
            const int line = file.Add(
                "LINE(''," + Ref(AddPoint(file, joinStart.Translated(by).XYZ())) + "," +
                Ref(file.Add("VECTOR(''," + Ref(file.Add("DIRECTION('',(1.,0.,0.))")) + ",20.)")) + ")");
            segments.emplace_back(file.Add("TRIMMED_CURVE(''," + Ref(line) + ",(" +
                                           Ref(AddPoint(file, joinStart.Translated(by).XYZ())) + "),(" +
                                           Ref(AddPoint(file, joinLine.Translated(by).XYZ())) +
                                           "),.T.,.CARTESIAN.)"),
                                  true);
            gp_Ax3 axes(joinCircle);
            axes.Translate(by);
            const int circle =
                file.Add("CIRCLE(''," + Ref(AddAxes(file, axes)) + "," + StepRecords::Real(joinRadius) + ")");
            segments.emplace_back(file.Add("TRIMMED_CURVE(''," + Ref(circle) + ",(PARAMETER_VALUE(" +
                                           StepRecords::Real(2.0 * M_PI) + ")),(PARAMETER_VALUE(" +
                                           StepRecords::Real(1.5 * M_PI) + ")),.F.,.PARAMETER.)"),
                                  false);
            segments.emplace_back(
                file.Add("B_SPLINE_CURVE_WITH_KNOTS(''," + std::string("3,") +
                         Points(file, {joinCubic[3], joinCubic[2], joinCubic[1], joinCubic[0]}, by) +
                         ",.UNSPECIFIED.,.F.,.F.,(4,4),(0.,1.),.PIECEWISE_BEZIER_KNOTS.)"),
                false);
        } else {
            segments.emplace_back(file.Add("B_SPLINE_CURVE_WITH_KNOTS('',1," +
                                           Points(file, {joinStart, joinLine}, by) +
                                           ",.POLYLINE_FORM.,.F.,.F.,(2,2),(0.,20.),.UNSPECIFIED.)"),
                                  true);
            const std::string w = StepRecords::Real(5.0 * std::sqrt(0.5));
            segments.emplace_back(
                file.Add(
                    "(BOUNDED_CURVE()B_SPLINE_CURVE(2," +
                    Points(file, {joinLine, gp_Pnt(30, 0, 0), joinArc}, by) +
                    ",.CIRCULAR_ARC.,.F.,.F.)B_SPLINE_CURVE_WITH_KNOTS((3,3),(0.,1.),.UNSPECIFIED.)CURVE()"
                    "GEOMETRIC_REPRESENTATION_ITEM()RATIONAL_B_SPLINE_CURVE((5.," +
                    w + ",5.))REPRESENTATION_ITEM(''))"),
                true);
            segments.emplace_back(
                file.Add("B_SPLINE_CURVE_WITH_KNOTS('',3," +
                         Points(file, {joinCubic[0], joinCubic[1], joinCubic[2], joinCubic[3]}, by) +
                         ",.UNSPECIFIED.,.F.,.F.,(4,4),(2.,5.),.UNSPECIFIED.)"),
                true);
        }
        std::string list;
        for (const auto& [curve, same] : segments)
            list += (list.empty() ? "(" : ",") +
                    Ref(file.Add("COMPOSITE_CURVE_SEGMENT(.CONTINUOUS.," + std::string(same ? ".T." : ".F.") +
                                 "," + Ref(curve) + ")"));
        a[3] = Ref(file.Add("COMPOSITE_CURVE(''," + list + "),.F.)"));
        // The composite runs from the start of the pieces; the edge's sense follows.
        const bool forward = at(StepRecords::Trim(a[4]) == ".T." ? begin : end, joinStart);
        if (!forward) a[4] = StepRecords::Flip(a[4]);
        file.records[edge] = StepRecords::Join(keyword, a);
    }
}

// Every edge on a line or a circle given as an offset of another line or circle by the distance,
// away from the edge's curve along the given direction: ref_direction the circle's axis (or,
// tilted, a direction across the line), so that the offset lies in the plane square to it.
void OffsetCurves(StepRecords& file, double distance) {
    file.Edit("EDGE_CURVE", [&file, distance](Args& a) {
        const int curve = StepRecords::Ref(a[3]);
        const auto [keyword, c] = StepRecords::Split(file.records.at(curve));
        std::string basis, ref;
        if (keyword == "CIRCLE") {
            const gp_Ax3 axes = Axes(file, StepRecords::Ref(c[1]));
            // A point of the offset lies along V x T from the basis: inward for V along the axis.
            basis = "CIRCLE(''," + c[1] + "," + StepRecords::Real(std::stod(c[2]) + distance) + ")";
            ref = Tuple(axes.Direction().XYZ());
        } else if (keyword == "LINE") {
            const Args v = StepRecords::Split(file.records.at(StepRecords::Ref(c[2]))).second;
            const gp_Dir along(Triple(file, StepRecords::Ref(v[1])));
            // V across the line and tilted off its normal plane: the offset is along V x T.
            const gp_Dir across =
                std::abs(along.Z()) < 0.9 ? gp_Dir(along.Crossed(gp::DZ())) : gp_Dir(along.Crossed(gp::DX()));
            const gp_Vec tilt = gp_Vec(across) + 0.5 * gp_Vec(along);
            const gp_Vec offset = tilt.Crossed(gp_Vec(along)).Normalized() * distance;
            const gp_Pnt from = gp_Pnt(Triple(file, StepRecords::Ref(c[1]))).Translated(-offset);
            basis = "LINE(''," + Ref(AddPoint(file, from.XYZ())) + "," + c[2] + ")";
            ref = Tuple(tilt.XYZ());
        } else {
            return;
        }
        a[3] = Ref(file.Add("OFFSET_CURVE_3D(''," + Ref(file.Add(basis)) + "," + StepRecords::Real(distance) +
                            ",.F.," + Ref(file.Add("DIRECTION(''," + ref + ")")) + ")"));
    });
}

// Every B-spline curve and surface declared closed in each direction: the flags inform, they
// do not make a spline periodic.
void ClosedFlags(StepRecords& file) {
    for (auto& [number, body] : file.records) {
        std::vector<std::pair<std::string, Args>> parts = Components(body);
        const bool simple = parts.size() == 1;
        bool changed = false;
        for (auto& [keyword, a] : parts) {
            std::vector<std::size_t> flags;
            if (keyword == "B_SPLINE_CURVE" || (simple && keyword == "B_SPLINE_CURVE_WITH_KNOTS"))
                flags = {simple ? 4u : 3u};
            if (keyword == "B_SPLINE_SURFACE" || (simple && keyword == "B_SPLINE_SURFACE_WITH_KNOTS"))
                flags = {simple ? 5u : 4u, simple ? 6u : 5u};
            for (std::size_t f : flags) a[f] = ".T.", changed = true;
        }
        if (changed) body = simple ? StepRecords::Join(parts[0].first, parts[0].second) : Complex(parts);
    }
}

// A list of lists written with its rows as columns.
std::string Transposed(const std::string& arg) {
    std::vector<std::vector<std::string>> rows;
    for (const std::string& row : StepRecords::List(arg)) rows.push_back(StepRecords::List(row));
    std::string out = "(";
    for (std::size_t j = 0; j < rows[0].size(); ++j) {
        out += j ? ",(" : "(";
        for (std::size_t i = 0; i < rows.size(); ++i) out += (i ? "," : "") + rows[i][j];
        out += ")";
    }
    return out + ")";
}

// Whether a record is a B-spline surface, simple or complex.
bool SplineSurface(const std::string& body) {
    return body.find("B_SPLINE_SURFACE") != std::string::npos;
}

// Whether a record is a B-spline surface flagged closed in either parameter, simple or complex.
bool ClosedSplineSurface(const std::string& body) {
    for (const auto& [keyword, a] : Components(body)) {
        const std::size_t at = keyword == "B_SPLINE_SURFACE"              ? 4
                               : keyword == "B_SPLINE_SURFACE_WITH_KNOTS" ? 5
                                                                          : 0;
        if (at && a.size() > at + 1 &&
            (StepRecords::Trim(a[at]) == ".T." || StepRecords::Trim(a[at + 1]) == ".T."))
            return true;
    }
    return false;
}

// Whether a record is a surface of the keyword.
std::function<bool(const std::string&)> Surface(const std::string& keyword) {
    return [keyword](const std::string& body) { return body.rfind(keyword + "(", 0) == 0; };
}

// Every face whose surface record the test picks gets its same_sense inverted, its loops left as
// they were: the flag then contradicts the side the loops, shared with its neighbours, bound.
void SenseAgainstLoops(StepRecords& file, const std::function<bool(const std::string&)>& surface) {
    file.Edit("ADVANCED_FACE", [&file, &surface](Args& a) {
        if (surface(file.records.at(StepRecords::Ref(a[2])))) a[3] = StepRecords::Flip(a[3]);
    });
}

// Every B-spline surface written with u and v exchanged (degrees, points, weights, closures and
// knots), which turns its normal over. With keepSides the faces on it invert their same_sense and
// keep their side; otherwise their flags contradict their loops. The files carry no
// parameter-space curves, which would no longer fit.
void TransposedSplineSurfaces(StepRecords& file, bool keepSides) {
    for (auto& [number, body] : file.records) {
        std::vector<std::pair<std::string, Args>> parts = Components(body);
        bool changed = false;
        for (auto& [keyword, a] : parts) {
            // A simple record's own attributes follow its name and the B_SPLINE_SURFACE ones.
            const std::size_t at = parts.size() == 1 ? 1 : 0;
            if (keyword == "B_SPLINE_SURFACE" ||
                (parts.size() == 1 && keyword == "B_SPLINE_SURFACE_WITH_KNOTS")) {
                std::swap(a[at], a[at + 1]);
                a[at + 2] = Transposed(a[at + 2]);
                std::swap(a[at + 4], a[at + 5]);
                changed = true;
            }
            if (keyword == "B_SPLINE_SURFACE_WITH_KNOTS") {
                const std::size_t k = parts.size() == 1 ? 8 : 0;
                std::swap(a[k], a[k + 1]);
                std::swap(a[k + 2], a[k + 3]);
            }
            if (keyword == "RATIONAL_B_SPLINE_SURFACE") a[0] = Transposed(a[0]);
        }
        if (changed)
            body = parts.size() > 1 ? Complex(parts) : StepRecords::Join(parts[0].first, parts[0].second);
    }
    if (keepSides) SenseAgainstLoops(file, SplineSurface);
}

const Settings noSurfaceCurves = {{"write.surfacecurve.mode", "0"}};
const Settings assembly = {{"write.step.assembly", "1"}};

// Where the edited file is not read by Open CASCADE as the part (occt false), its reading of the
// file it wrote is the judge alone: its reader takes no composite curve as an edge's geometry, no
// rational special B-spline kind, nor a trimmed curve by parameter where it closes on a seam; it
// refuses a surface curve with one parameter-space curve and faces on trimmed surfaces; and it
// composes a mapped item's or a transformation's placement the other way where the origin is not
// the unit placement.
const struct Form {
    const char* name;
    std::function<TopoDS_Shape()> make;
    Settings settings;
    std::function<void(StepRecords&)> edit;
    bool occt = true; // Open CASCADE reads the edited file as the same part
    std::vector<gp_Trsf> places = {gp_Trsf()};
    double volume = 0.0; // the part's volume in closed form, where it has one
} forms[] = {
    {"trimmed_by_point", Plate, noSurfaceCurves, [](StepRecords& f) { TrimmedCurves(f, false, true); }},
    {"trimmed_by_parameter", Plate, noSurfaceCurves, [](StepRecords& f) { TrimmedCurves(f, true, true); },
     false},
    {"trimmed_against_by_parameter", Plate, noSurfaceCurves,
     [](StepRecords& f) { TrimmedCurves(f, true, false); }, false},
    {"trimmed_splines_against", Slab, noSurfaceCurves,
     [](StepRecords& f) { TrimmedCurves(f, false, false); }},
    {"trimmed_in_surface_curves", Plate, {}, [](StepRecords& f) { TrimmedCurves(f, true, true); }, false},
    {"composite_of_one_segment", Plate, noSurfaceCurves, [](StepRecords& f) { CompositeCurves(f, false); },
     false},
    {"composite_of_two_segments", Plate, noSurfaceCurves, [](StepRecords& f) { CompositeCurves(f, true); },
     false},
    {"composite_splines", Slab, noSurfaceCurves, [](StepRecords& f) { CompositeCurves(f, false); }, false},
    {"trimmed_against_by_point", Plate, noSurfaceCurves,
     [](StepRecords& f) { TrimmedCurves(f, false, false); }},
    // Open CASCADE reads the slanted cut exactly only with its surface curves.
    {"ellipses_trimmed_by_parameter",
     SlantCut,
     {},
     [](StepRecords& f) { TrimmedCurves(f, true, true); },
     false},
    {"ellipses_trimmed_against_by_parameter",
     SlantCut,
     {},
     [](StepRecords& f) { TrimmedCurves(f, true, false); },
     false},
    {"composite_of_ellipse_segments", SlantCut, {}, [](StepRecords& f) { CompositeCurves(f, true); }, false},
    {"composite_of_line_circle_and_cubic", JoinedSlab, noSurfaceCurves,
     [](StepRecords& f) { JoinedPieces(f, false); }, false},
    {"composite_of_rational_and_cubic_splines", JoinedSlab, noSurfaceCurves,
     [](StepRecords& f) { JoinedPieces(f, true); }, false},
    {"seam_pcurves_swapped",
     SeamsAndPoles,
     {},
     [](StepRecords& f) { f.Edit("SEAM_CURVE", [](Args& a) { a[2] = StepRecords::Reversed(a[2]); }); }},
    {"rational_seam_pcurves_swapped",
     [] { return BRepBuilderAPI_NurbsConvert(Plate()).Shape(); },
     {},
     [](StepRecords& f) { f.Edit("SEAM_CURVE", [](Args& a) { a[2] = StepRecords::Reversed(a[2]); }); }},
    {"spline_edges_reversed", Slab, {}, ReverseEdges},
    {"converted_spline_edges_reversed", NurbsSlab, {}, ReverseEdges},
    {"degrees_trimmed_by_parameter", Plate, noSurfaceCurves,
     [](StepRecords& f) {
         Degrees(f, "PLANE_ANGLE_MEASURE");
         TrimmedCurves(f, true, true, M_PI / 180.0);
     },
     false},
    {"degrees_revolution_trimmed_against_by_parameter",
     [] { return RevolvedSpline(gp_Ax1(gp_Pnt(1, 2, 3), gp_Dir(0.1, 0.2, 1))); }, noSurfaceCurves,
     [](StepRecords& f) {
         Degrees(f, "PLANE_ANGLE_MEASURE");
         TrimmedCurves(f, true, false, M_PI / 180.0);
     },
     false},
    {"inch_trimmed_by_parameter",
     Plate,
     {{"write.step.unit", "INCH"}, {"write.surfacecurve.mode", "0"}},
     [](StepRecords& f) { TrimmedCurves(f, true, true); },
     false},
    {"inch_composites",
     Plate,
     {{"write.step.unit", "INCH"}, {"write.surfacecurve.mode", "0"}},
     [](StepRecords& f) { CompositeCurves(f, true); },
     false},
    {"closed_flags_on_open_splines", Slab, noSurfaceCurves, ClosedFlags},
    {"closed_flags_on_unclamped_surface", UnclampedSurfacePrism, noSurfaceCurves, ClosedFlags},
    {"offset_curves", Plate, noSurfaceCurves, [](StepRecords& f) { OffsetCurves(f, 1.5); }},
    {"offset_curves_inward", Plate, noSurfaceCurves, [](StepRecords& f) { OffsetCurves(f, -1.5); }},
    {"pcurves_listed_second",
     Plate,
     {},
     [](StepRecords& f) { SurfaceCurvePcurves(f, StepRecords::Reversed); }},
    {"pcurve_of_one_face", Plate, {}, [](StepRecords& f) { SurfaceCurvePcurves(f, FirstOnly); }, false},
    {"intersection_curves",
     Plate,
     {},
     [](StepRecords& f) { Replace(f, "SURFACE_CURVE(", "INTERSECTION_CURVE("); }},
    // The kinds keep their points but not their parameters: the files have no parameter-space
    // curves, which would no longer fit.
    {"bezier_curves", Slab, noSurfaceCurves, [](StepRecords& f) { SplineKinds(f, bezier, false); }},
    {"uniform_curves", Slab, noSurfaceCurves, [](StepRecords& f) { SplineKinds(f, uniform, false); }},
    {"quasi_uniform_curves", Slab, noSurfaceCurves,
     [](StepRecords& f) { SplineKinds(f, quasiUniform, false); }},
    {"rational_bezier_curves", Slab, noSurfaceCurves, [](StepRecords& f) { SplineKinds(f, bezier, true); },
     false},
    {"rational_uniform_curves", Slab, noSurfaceCurves, [](StepRecords& f) { SplineKinds(f, uniform, true); }},
    {"rational_quasi_uniform_curves", Slab, noSurfaceCurves,
     [](StepRecords& f) { SplineKinds(f, quasiUniform, true); }},
    {"bezier_surfaces", NurbsSlab, noSurfaceCurves, [](StepRecords& f) { SplineKinds(f, bezier, false); }},
    {"uniform_surfaces", NurbsSlab, noSurfaceCurves, [](StepRecords& f) { SplineKinds(f, uniform, false); }},
    {"quasi_uniform_surfaces", NurbsSlab, noSurfaceCurves,
     [](StepRecords& f) { SplineKinds(f, quasiUniform, false); }},
    {"rational_bezier_surfaces", NurbsSlab, noSurfaceCurves,
     [](StepRecords& f) { SplineKinds(f, bezier, true); }, false},
    {"rational_quasi_uniform_surfaces", NurbsSlab, noSurfaceCurves,
     [](StepRecords& f) { SplineKinds(f, quasiUniform, true); }},
    {"rational_bezier_cylinder_and_sphere",
     [] {
         return Compound(
             {BRepBuilderAPI_NurbsConvert(BRepPrimAPI_MakeCylinder(5, 12).Shape()).Shape(),
              BRepBuilderAPI_NurbsConvert(BRepPrimAPI_MakeSphere(gp_Pnt(0, 30, 0), 7).Shape()).Shape()});
     },
     noSurfaceCurves, [](StepRecords& f) { SplineKinds(f, bezier, true); }, false},
    {"long_directions", Plate, noSurfaceCurves, LongDirections},
    {"long_directions_of_sweeps", Slab, {}, LongDirections},
    {"long_directions_of_assembly", Assembly, assembly, LongDirections},
    {"offset_self_intersect_unknown",
     OffsetLoft,
     {},
     [](StepRecords& f) { f.Edit("OFFSET_SURFACE", [](Args& a) { a[3] = ".U."; }); }},
    {"rectangular_trimmed_surfaces", Plate, {}, TrimmedSurfaces, false},
    {"face_surfaces", Plate, {}, [](StepRecords& f) { Replace(f, "ADVANCED_FACE(", "FACE_SURFACE("); }},
    {"mapped_item",
     Plate,
     {},
     [](StepRecords& f) { Mapped(f, "ADVANCED_BREP_SHAPE_REPRESENTATION", gp_Ax3(), {targetA}); },
     true,
     {Displacement(gp_Ax3(), targetA)}},
    {"mapped_twice_from_placed_origin",
     Plate,
     {},
     [](StepRecords& f) {
         Mapped(f, "ADVANCED_BREP_SHAPE_REPRESENTATION", turnedOrigin, {targetA, targetB});
     },
     false,
     {Displacement(turnedOrigin, targetA), Displacement(turnedOrigin, targetB)}},
    {"mapped_under_shape_representation",
     Plate,
     {},
     [](StepRecords& f) { Mapped(f, "SHAPE_REPRESENTATION", turnedOrigin, {targetA}); },
     false,
     {Displacement(turnedOrigin, targetA)}},
    {"assembly_relationships_swapped", Assembly, assembly, SwappedRelationships},
    {"assembly_component_placements", Assembly, assembly, ComponentPlacements, false},
    {"assembly_swapped_and_placed", Assembly, assembly,
     [](StepRecords& f) {
         ComponentPlacements(f);
         SwappedRelationships(f);
     },
     false},
    {"voids_turned", BoxWithVoids, {}, VoidsTurned},
    {"kilometres",
     Plate,
     {},
     [](StepRecords& f) { Replace(f, ".MILLI.,.METRE.", ".KILO.,.METRE."); },
     true,
     {Scale(1e6)}},
    {"millimetre_by_conversion", Plate, {}, MillimetreByConversion},
    {"units_reversed", Plate, {}, UnitsReversed},
    {"inch_units_reversed", Plate, {{"write.step.unit", "INCH"}}, UnitsReversed},
    // Faces whose same_sense flag contradicts their loops take the side the loops bound.
    {"spline_cylinder_closed_in_v",
     SplineCylinder,
     noSurfaceCurves,
     [](StepRecords& f) { TransposedSplineSurfaces(f, true); },
     false,
     {gp_Trsf()},
     kSplineCylinderVolume},
    {"spline_cylinder_closed_in_u_sense_against_loops",
     SplineCylinder,
     noSurfaceCurves,
     [](StepRecords& f) { SenseAgainstLoops(f, ClosedSplineSurface); },
     false,
     {gp_Trsf()},
     kSplineCylinderVolume},
    {"spline_cylinder_closed_in_v_sense_against_loops",
     SplineCylinder,
     noSurfaceCurves,
     [](StepRecords& f) {
         TransposedSplineSurfaces(f, true);
         SenseAgainstLoops(f, ClosedSplineSurface);
     },
     false,
     {gp_Trsf()},
     kSplineCylinderVolume},
    {"spline_cylinder_transposed_every_sense_against_loops",
     SplineCylinder,
     noSurfaceCurves,
     [](StepRecords& f) { TransposedSplineSurfaces(f, false); },
     false,
     {gp_Trsf()},
     kSplineCylinderVolume},
    {"planes_sense_against_loops", Plate, noSurfaceCurves,
     [](StepRecords& f) { SenseAgainstLoops(f, Surface("PLANE")); }, false},
    {"cylinders_sense_against_loops", Plate, noSurfaceCurves,
     [](StepRecords& f) { SenseAgainstLoops(f, Surface("CYLINDRICAL_SURFACE")); }, false},
    {"sphere_sense_against_loops",
     Sphere,
     noSurfaceCurves,
     [](StepRecords& f) { SenseAgainstLoops(f, Surface("SPHERICAL_SURFACE")); },
     false,
     {gp_Trsf()},
     4.0 / 3.0 * M_PI* kSphereRadius* kSphereRadius* kSphereRadius},
    // A cap closes at the pole its seam reaches (the hemispherical dent, the apex of a cone), a band
    // between two rings (the conical hole), and a face of a torus cut open along its seams.
    {"spherical_dent_sense_against_loops",
     Plate,
     noSurfaceCurves,
     [](StepRecords& f) { SenseAgainstLoops(f, Surface("SPHERICAL_SURFACE")); },
     false,
     {gp_Trsf()},
     kPlateVolume},
    {"conical_hole_sense_against_loops",
     Plate,
     noSurfaceCurves,
     [](StepRecords& f) { SenseAgainstLoops(f, Surface("CONICAL_SURFACE")); },
     false,
     {gp_Trsf()},
     kPlateVolume},
    {"cone_apex_sense_against_loops",
     [] { return BRepPrimAPI_MakeCone(6, 0, 10).Shape(); },
     noSurfaceCurves,
     [](StepRecords& f) { SenseAgainstLoops(f, Surface("CONICAL_SURFACE")); },
     false,
     {gp_Trsf()},
     M_PI * 6 * 6 * 10 / 3.0},
    {"seams_and_poles_sense_against_loops", SeamsAndPoles, noSurfaceCurves,
     [](StepRecords& f) {
         for (const char* surface : {"CONICAL_SURFACE", "TOROIDAL_SURFACE"})
             SenseAgainstLoops(f, Surface(surface));
     },
     false},
    {"torus_halves_sense_against_loops", TorusHalves, noSurfaceCurves,
     [](StepRecords& f) { SenseAgainstLoops(f, Surface("TOROIDAL_SURFACE")); }, false},
};

// A solid of Open CASCADE's moved (and scaled) by the transformation.
Placed Moved(const Placed& p, const gp_Trsf& t) {
    const double s = std::abs(t.ScaleFactor());
    return {p.volume * s * s * s, p.area * s * s, p.centroid.Transformed(t)};
}

using OcctStepForms = OcctStepFilesTest<const Form*>;

TEST_P(OcctStepForms, SameSolidsAsOpenCascade) {
    const Form& c = *GetParam();
    const std::string text = OcctStepText(c.make(), c.settings);
    ASSERT_FALSE(text.empty());
    StepRecords records(text);
    c.edit(records);
    const std::string edited = records.Text();
    ASSERT_NE(edited, StepRecords(text).Text()) << "the edit finds nothing to change";

    TempStepFile original(text, c.name), file(edited, c.name);
    std::vector<Placed> written, theirs;
    ASSERT_TRUE(OcctSolids(original.path, written));
    for (const gp_Trsf& place : c.places)
        for (const Placed& p : written) theirs.push_back(Moved(p, place));
    const StepImport import(file.path);
    {
        SCOPED_TRACE("Open CASCADE reading the file it wrote");
        ExpectSameSolids(theirs, import);
    }
    if (c.occt) {
        SCOPED_TRACE("Open CASCADE reading the edited file");
        std::vector<Placed> read;
        ASSERT_TRUE(OcctSolids(file.path, read));
        ExpectSameSolids(read, import);
    }
    if (c.volume > 0.0) {
        SCOPED_TRACE("the closed form");
        ExpectVolume(c.volume, import);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, OcctStepForms, testing::Range(std::begin(forms), std::end(forms)),
                         [](const auto& info) { return std::string(info.param->name); });

} // namespace
