#pragma once

// The random solids of the random parts generator: for a seed, Open CASCADE builds a solid at
// random (boxes, cylinders, balls, cones, tori, prisms, revolutions and lofts, cut, fused and
// intersected, rounded and chamfered, sometimes turned into splines), the same on every run, with
// the recipe it followed; with further forms, one more step of those real parts take (hollowed,
// drafted, swept, with an inner void, or with a second solid beside it). Kept apart so that a test
// can build the part of a seed that once came in wrong.

#include "hostapi/kernel/occt/OcctMass.h"

#include <BRepAdaptor_CompCurve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_NurbsConvert.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepClass3d_SolidClassifier.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepFilletAPI_MakeChamfer.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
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
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GeomAPI_Interpolate.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Standard_Failure.hxx>
#include <TColgp_HArray1OfPnt.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Ax2.hxx>
#include <gp_Circ.hxx>
#include <gp_Elips.hxx>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace random_parts {

// Draws from the seed's own sequence, the same on every platform (the standard distributions are
// not).
class Draw {
public:
    explicit Draw(unsigned long long seed) : engine_(seed) {}
    double Real(double low, double high) { return low + (high - low) * double(engine_() >> 11) * 0x1.0p-53; }
    int Int(int low, int high) { return low + int(engine_() % (unsigned long long)(high - low + 1)); }
    bool Chance(double p) { return Real(0, 1) < p; }
    gp_Dir Direction() {
        for (;;) {
            const gp_Vec v(Real(-1, 1), Real(-1, 1), Real(-1, 1));
            if (v.Magnitude() > 0.2 && v.Magnitude() <= 1) return gp_Dir(v);
        }
    }
    // Mostly along the axes, as parts are drawn; sometimes any way.
    gp_Ax2 Frame(double spread) {
        const gp_Pnt origin(Real(-spread, spread), Real(-spread, spread), Real(-spread, spread));
        if (Chance(0.5)) {
            static const gp_Dir axes[] = {gp::DZ(), gp::DX(), gp::DY(), -gp::DZ()};
            return gp_Ax2(origin, axes[Int(0, 3)]);
        }
        return gp_Ax2(origin, Direction());
    }

private:
    std::mt19937_64 engine_;
};

struct Part {
    TopoDS_Shape shape;
    std::string recipe;
};

inline bool Valid(const TopoDS_Shape& shape) {
    if (shape.IsNull()) return false;
    TopExp_Explorer solid(shape, TopAbs_SOLID);
    if (!solid.More()) return false;
    double volume = 0.0;
    OcctBridge::ShapeMass(shape, volume, nullptr);
    return volume > 1.0 && BRepCheck_Analyzer(shape).IsValid();
}

// A closed wire of the plane z = 0 of the frame: a polygon, or a spline through its corners.
inline TopoDS_Wire Profile(Draw& draw, const gp_Ax2& frame, double size, bool spline) {
    const int corners = draw.Int(3, 7);
    std::vector<gp_Pnt> points;
    for (int i = 0; i < corners; ++i) {
        const double angle = 2 * M_PI * (i + draw.Real(-0.3, 0.3)) / corners;
        const double radius = size * draw.Real(0.5, 1.0);
        points.push_back(gp_Pnt(frame.Location().XYZ() + radius * std::cos(angle) * frame.XDirection().XYZ() +
                                radius * std::sin(angle) * frame.YDirection().XYZ()));
    }
    if (spline) {
        Handle(TColgp_HArray1OfPnt) poles = new TColgp_HArray1OfPnt(1, corners);
        for (int i = 0; i < corners; ++i) poles->SetValue(i + 1, points[size_t(i)]);
        GeomAPI_Interpolate interpolate(poles, Standard_True, 1e-7);
        interpolate.Perform();
        if (interpolate.IsDone())
            return BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(interpolate.Curve()).Edge()).Wire();
    }
    BRepBuilderAPI_MakePolygon polygon;
    for (const gp_Pnt& p : points) polygon.Add(p);
    polygon.Close();
    return polygon.Wire();
}

// A section of a loft: a circle, an ellipse or a polygon about the point.
inline TopoDS_Wire Section(Draw& draw, const gp_Ax2& frame, double size) {
    switch (draw.Int(0, 2)) {
    case 0:
        return BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(gp_Circ(frame, size)).Edge()).Wire();
    case 1:
        return BRepBuilderAPI_MakeWire(
                   BRepBuilderAPI_MakeEdge(gp_Elips(frame, size, size * draw.Real(0.4, 0.9))).Edge())
            .Wire();
    default:
        return Profile(draw, frame, size, false);
    }
}

inline Part Primitive(Draw& draw) {
    const gp_Ax2 frame = draw.Frame(15);
    switch (draw.Int(0, 7)) {
    case 0:
        return {BRepPrimAPI_MakeBox(frame, draw.Real(10, 60), draw.Real(10, 60), draw.Real(10, 60)).Shape(),
                "box"};
    case 1:
        return {BRepPrimAPI_MakeCylinder(frame, draw.Real(3, 25), draw.Real(10, 60)).Shape(), "cylinder"};
    case 2:
        return {BRepPrimAPI_MakeSphere(frame, draw.Real(5, 30)).Shape(), "ball"};
    case 3: {
        const double r1 = draw.Real(5, 25), r2 = draw.Chance(0.3) ? 0.0 : draw.Real(1, 20);
        return {BRepPrimAPI_MakeCone(frame, r1, r2, draw.Real(10, 50)).Shape(),
                r2 == 0 ? "cone to a point" : "cone"};
    }
    case 4: {
        const double major = draw.Real(10, 30);
        return {BRepPrimAPI_MakeTorus(frame, major, major * draw.Real(0.1, 0.6)).Shape(), "torus"};
    }
    case 5: {
        const bool spline = draw.Chance(0.4);
        const TopoDS_Face face =
            BRepBuilderAPI_MakeFace(Profile(draw, frame, draw.Real(8, 30), spline)).Face();
        gp_Vec along(frame.Direction());
        if (draw.Chance(0.3)) along += gp_Vec(draw.Direction()) * 0.5;
        return {BRepPrimAPI_MakePrism(face, along * draw.Real(10, 50)).Shape(),
                spline ? "prism of a spline" : "prism"};
    }
    case 6: {
        // A profile beside the axis, turned about it whole or in part.
        const gp_Ax2 side(frame.Location().Translated(gp_Vec(frame.XDirection()) * draw.Real(12, 25)),
                          frame.YDirection(), frame.XDirection());
        const bool spline = draw.Chance(0.4);
        const TopoDS_Face face =
            BRepBuilderAPI_MakeFace(Profile(draw, side, draw.Real(4, 10), spline)).Face();
        const bool whole = draw.Chance(0.6);
        const double angle = whole ? 2 * M_PI : draw.Real(0.5, 1.8) * M_PI;
        return {BRepPrimAPI_MakeRevol(face, gp_Ax1(frame.Location(), frame.Direction()), angle).Shape(),
                std::string(whole ? "revolution" : "part revolution") + (spline ? " of a spline" : "")};
    }
    default: {
        BRepOffsetAPI_ThruSections loft(Standard_True, draw.Chance(0.3));
        const int sections = draw.Int(2, 3);
        double height = 0.0;
        for (int i = 0; i < sections; ++i) {
            gp_Ax2 at = frame;
            at.Translate(gp_Vec(frame.Direction()) * height +
                         gp_Vec(frame.XDirection()) * draw.Real(-4, 4) * (i > 0));
            loft.AddWire(Section(draw, at, draw.Real(5, 20)));
            height += draw.Real(8, 25);
        }
        loft.CheckCompatibility(Standard_True);
        loft.Build();
        return {loft.IsDone() ? loft.Shape() : TopoDS_Shape(), "loft"};
    }
    }
}

// The edges of a shape in a fixed order, a few of them chosen.
inline std::vector<TopoDS_Edge> SomeEdges(Draw& draw, const TopoDS_Shape& shape) {
    TopTools_IndexedMapOfShape map;
    TopExp::MapShapes(shape, TopAbs_EDGE, map);
    std::vector<TopoDS_Edge> edges;
    const int wanted = draw.Int(1, std::min(6, map.Extent()));
    for (int i = 0; i < wanted && map.Extent() > 0; ++i) {
        const TopoDS_Edge& edge = TopoDS::Edge(map(draw.Int(1, map.Extent())));
        if (!BRep_Tool::Degenerated(edge)) edges.push_back(edge);
    }
    return edges;
}

// Runs one step of the recipe; the part stays as it was where the step fails or gives no valid
// solid.
template <class Make> void Step(Part& part, const std::string& what, Make make) {
    try {
        const TopoDS_Shape shape = make(part.shape);
        if (!Valid(shape)) return;
        part.shape = shape;
        part.recipe += ", " + what;
    } catch (const Standard_Failure&) {
    }
}

// Rounds or chamfers a few edges of the part by a size drawn between low and high; what names
// the step from the number of edges and the size.
template <class Maker> void EdgeStep(Draw& draw, Part& part, double low, double high, const char* what) {
    const double size = draw.Real(low, high);
    const std::vector<TopoDS_Edge> edges = SomeEdges(draw, part.shape);
    char text[64];
    std::snprintf(text, sizeof text, what, edges.size(), size);
    Step(part, text, [&](const TopoDS_Shape& s) {
        Maker maker(s);
        for (const TopoDS_Edge& edge : edges) maker.Add(size, edge);
        maker.Build();
        return maker.IsDone() ? maker.Shape() : TopoDS_Shape();
    });
}

// The faces of a shape in a fixed order.
inline std::vector<TopoDS_Face> Faces(const TopoDS_Shape& shape) {
    TopTools_IndexedMapOfShape map;
    TopExp::MapShapes(shape, TopAbs_FACE, map);
    std::vector<TopoDS_Face> faces;
    for (int i = 1; i <= map.Extent(); ++i) faces.push_back(TopoDS::Face(map(i)));
    return faces;
}

inline Bnd_Box Bounds(const TopoDS_Shape& shape) {
    Bnd_Box box;
    BRepBndLib::Add(shape, box);
    return box;
}

// Hollowed to a wall inward or outward, with a face or two left open, or none: then the hollow is
// a void bounded by offsets of the part's faces.
inline void Shell(Draw& draw, Part& part) {
    const std::vector<TopoDS_Face> faces = Faces(part.shape);
    const int open = draw.Chance(0.2) ? 0 : draw.Int(1, 2);
    TopTools_ListOfShape closing;
    for (int i = 0; i < open; ++i) closing.Append(faces[size_t(draw.Int(0, int(faces.size()) - 1))]);
    const double wall = draw.Real(0.5, 3) * (draw.Chance(0.75) ? -1 : 1);
    const bool sharp = draw.Chance(0.3);
    char text[96];
    std::snprintf(text, sizeof text, "shelled %.2f with %d faces open%s", wall, open, sharp ? ", sharp" : "");
    Step(part, text, [&](const TopoDS_Shape& s) {
        BRepOffsetAPI_MakeThickSolid maker;
        maker.MakeThickSolidByJoin(s, closing, wall, 1e-3, BRepOffset_Skin, sharp, Standard_False,
                                   sharp ? GeomAbs_Intersection : GeomAbs_Arc);
        maker.Build();
        return maker.IsDone() ? maker.Shape() : TopoDS_Shape();
    });
}

// Tilts the planes along a direction and turns the cylinders about it into cones, from a neutral
// plane across the part.
inline void Draft(Draw& draw, Part& part) {
    // Along a plane's normal or a cylinder's axis of the part, so that some faces stand along it.
    std::vector<gp_Dir> ways;
    for (const TopoDS_Face& face : Faces(part.shape)) {
        const BRepAdaptor_Surface surface(face);
        if (surface.GetType() == GeomAbs_Plane) ways.push_back(surface.Plane().Axis().Direction());
        if (surface.GetType() == GeomAbs_Cylinder) ways.push_back(surface.Cylinder().Axis().Direction());
    }
    if (ways.empty()) return;
    const gp_Dir along = ways[size_t(draw.Int(0, int(ways.size()) - 1))];
    const double angle = draw.Real(1, 12) * M_PI / 180 * (draw.Chance(0.7) ? 1 : -1);
    double xmin, ymin, zmin, xmax, ymax, zmax;
    Bounds(part.shape).Get(xmin, ymin, zmin, xmax, ymax, zmax);
    const gp_Pnt middle((xmin + xmax) / 2, (ymin + ymax) / 2, (zmin + zmax) / 2);
    const double reach = gp_Vec(gp_Pnt(xmin, ymin, zmin), middle).Magnitude();
    const gp_Pln neutral(middle.Translated(gp_Vec(along) * reach * draw.Real(-0.9, 0.9)), along);
    std::vector<TopoDS_Face> chosen;
    for (const TopoDS_Face& face : Faces(part.shape)) {
        const BRepAdaptor_Surface surface(face);
        const bool side = (surface.GetType() == GeomAbs_Plane &&
                           std::abs(surface.Plane().Axis().Direction().Dot(along)) < 1e-9) ||
                          (surface.GetType() == GeomAbs_Cylinder &&
                           surface.Cylinder().Axis().Direction().IsParallel(along, 1e-9));
        if (side && draw.Chance(0.7)) chosen.push_back(face);
    }
    char text[64];
    std::snprintf(text, sizeof text, "%zu faces drafted %.2f deg", chosen.size(), angle * 180 / M_PI);
    if (chosen.empty()) return;
    Step(part, text, [&](const TopoDS_Shape& s) {
        BRepOffsetAPI_DraftAngle maker(s);
        for (const TopoDS_Face& face : chosen) {
            maker.Add(face, along, angle, neutral);
            if (!maker.AddDone()) return TopoDS_Shape();
        }
        maker.Build();
        return maker.IsDone() ? maker.Shape() : TopoDS_Shape();
    });
}

// A solid swept along a path through the part, a bent line or a spline, fused to it or cut from
// it.
inline void Sweep(Draw& draw, Part& part) {
    double xmin, ymin, zmin, xmax, ymax, zmax;
    Bounds(part.shape).Get(xmin, ymin, zmin, xmax, ymax, zmax);
    const auto inside = [&] {
        return gp_Pnt(draw.Real(xmin, xmax), draw.Real(ymin, ymax), draw.Real(zmin, zmax));
    };
    const int count = draw.Int(2, 4);
    Handle(TColgp_HArray1OfPnt) points = new TColgp_HArray1OfPnt(1, count);
    for (int i = 1; i <= count; ++i) points->SetValue(i, inside());
    for (int i = 2; i <= count; ++i)
        if (points->Value(i).Distance(points->Value(i - 1)) < 5) return;
    const bool spline = count > 2 && draw.Chance(0.6);
    TopoDS_Wire path;
    if (spline) {
        GeomAPI_Interpolate interpolate(points, Standard_False, 1e-7);
        interpolate.Perform();
        if (!interpolate.IsDone()) return;
        path = BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(interpolate.Curve()).Edge()).Wire();
    } else {
        BRepBuilderAPI_MakePolygon polygon;
        for (int i = 1; i <= count; ++i) polygon.Add(points->Value(i));
        path = polygon.Wire();
    }
    // The section stands across the path's start.
    BRepAdaptor_CompCurve curve(path);
    gp_Pnt start;
    gp_Vec tangent;
    curve.D1(curve.FirstParameter(), start, tangent);
    const gp_Ax2 frame(start, gp_Dir(tangent));
    const TopoDS_Wire section = Section(draw, frame, draw.Real(1.5, 6));
    const bool cut = draw.Chance(0.5), frenet = draw.Chance(0.5);
    const std::string what = std::string(cut ? "cut" : "fused") + " a sweep along a " +
                             (spline ? "spline" : "bent line") + (frenet ? " (Frenet)" : "");
    Step(part, what, [&](const TopoDS_Shape& s) {
        BRepOffsetAPI_MakePipeShell pipe(path);
        pipe.SetMode(frenet);
        if (!spline) pipe.SetTransitionMode(BRepBuilderAPI_RoundCorner);
        pipe.Add(section);
        pipe.Build();
        if (!pipe.IsDone() || !pipe.MakeSolid() || !Valid(pipe.Shape())) return TopoDS_Shape();
        return cut ? BRepAlgoAPI_Cut(s, pipe.Shape()).Shape() : BRepAlgoAPI_Fuse(s, pipe.Shape()).Shape();
    });
}

// A void inside the part: a ball, a box or a cylinder about a point within, clear of its faces.
inline void Void(Draw& draw, Part& part) {
    double xmin, ymin, zmin, xmax, ymax, zmax;
    Bounds(part.shape).Get(xmin, ymin, zmin, xmax, ymax, zmax);
    TopoDS_Compound faces;
    BRep_Builder builder;
    builder.MakeCompound(faces);
    for (const TopoDS_Face& face : Faces(part.shape)) builder.Add(faces, face);
    for (int tries = 0; tries < 20; ++tries) {
        const gp_Pnt at(draw.Real(xmin, xmax), draw.Real(ymin, ymax), draw.Real(zmin, zmax));
        if (BRepClass3d_SolidClassifier(part.shape, at, 1e-7).State() != TopAbs_IN) continue;
        BRepExtrema_DistShapeShape distance(BRepBuilderAPI_MakeVertex(at).Vertex(), faces);
        if (!distance.IsDone() || distance.Value() < 2) continue;
        const double size = distance.Value() * draw.Real(0.3, 0.7);
        gp_Ax2 frame = draw.Frame(0);
        frame.SetLocation(at);
        TopoDS_Shape hollow;
        std::string what;
        switch (draw.Int(0, 2)) {
        case 0:
            hollow = BRepPrimAPI_MakeSphere(frame, size).Shape(), what = "ball";
            break;
        case 1:
            frame.SetLocation(at.Translated(-gp_Vec(frame.XDirection()) * size * 0.5 -
                                            gp_Vec(frame.YDirection()) * size * 0.5 -
                                            gp_Vec(frame.Direction()) * size * 0.5));
            hollow = BRepPrimAPI_MakeBox(frame, size, size, size).Shape(), what = "box";
            break;
        default:
            frame.SetLocation(at.Translated(-gp_Vec(frame.Direction()) * size * 0.5));
            hollow = BRepPrimAPI_MakeCylinder(frame, size * 0.5, size).Shape(), what = "cylinder";
        }
        Step(part, "void of a " + what,
             [&](const TopoDS_Shape& s) { return BRepAlgoAPI_Cut(s, hollow).Shape(); });
        return;
    }
}

// A second solid beside the part, apart from it, the two in one compound.
inline void Beside(Draw& draw, Part& part) {
    Part other;
    for (int tries = 0; tries < 5 && other.shape.IsNull(); ++tries) {
        Part made = Primitive(draw);
        if (Valid(made.shape)) other = made;
    }
    if (other.shape.IsNull()) return;
    const Bnd_Box ours = Bounds(part.shape), theirs = Bounds(other.shape);
    gp_Trsf shift;
    shift.SetTranslation(gp_Vec(ours.CornerMax().X() - theirs.CornerMin().X() + draw.Real(1, 20), 0, 0));
    Step(part, "beside a " + other.recipe, [&](const TopoDS_Shape& s) {
        TopoDS_Compound both;
        BRep_Builder builder;
        builder.MakeCompound(both);
        builder.Add(both, s);
        builder.Add(both, BRepBuilderAPI_Transform(other.shape, shift, Standard_True).Shape());
        return TopoDS_Shape(both);
    });
}

inline Part MakePart(unsigned long long seed) {
    Draw draw(seed);
    Part part;
    for (int tries = 0; tries < 20 && part.shape.IsNull(); ++tries) {
        try {
            Part first = Primitive(draw);
            if (Valid(first.shape)) part = first;
        } catch (const Standard_Failure&) {
        }
    }
    const int operations = draw.Int(0, 3);
    for (int i = 0; i < operations; ++i) {
        Part other;
        try {
            other = Primitive(draw);
        } catch (const Standard_Failure&) {
            continue;
        }
        if (!Valid(other.shape)) continue;
        const int kind = draw.Int(0, 9);
        if (kind < 5)
            Step(part, "cut " + other.recipe,
                 [&](const TopoDS_Shape& s) { return BRepAlgoAPI_Cut(s, other.shape).Shape(); });
        else if (kind < 8)
            Step(part, "fused " + other.recipe,
                 [&](const TopoDS_Shape& s) { return BRepAlgoAPI_Fuse(s, other.shape).Shape(); });
        else
            Step(part, "common " + other.recipe,
                 [&](const TopoDS_Shape& s) { return BRepAlgoAPI_Common(s, other.shape).Shape(); });
    }
    if (draw.Chance(0.45)) EdgeStep<BRepFilletAPI_MakeFillet>(draw, part, 0.5, 4, "%zu edges rounded r %.2f");
    if (draw.Chance(0.3))
        EdgeStep<BRepFilletAPI_MakeChamfer>(draw, part, 0.5, 3, "%zu edges chamfered d %.2f");
    if (draw.Chance(0.2))
        Step(part, "made splines",
             [](const TopoDS_Shape& s) { return BRepBuilderAPI_NurbsConvert(s, Standard_True).Shape(); });
    return part;
}

// The seed's part taken one form further, drawn from a sequence of the seed's own apart from the
// part's, so that the part before it is the seed's part.
inline Part MakeFormedPart(unsigned long long seed) {
    Part part = MakePart(seed);
    if (part.shape.IsNull()) return part;
    Draw draw(seed ^ 0x5deece66dULL);
    // Where the form drawn does not take, the next one is tried.
    static void (*const forms[])(Draw&, Part&) = {Shell, Draft, Sweep, Void, Beside};
    const std::string before = part.recipe;
    for (int first = draw.Int(0, 4), i = 0; i < 5 && part.recipe == before; ++i) {
        try {
            forms[(first + i) % 5](draw, part);
        } catch (const Standard_Failure&) {
        }
    }
    return part;
}

} // namespace random_parts
