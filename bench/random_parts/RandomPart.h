#pragma once

// The random solids of the random parts generator: for a seed, Open CASCADE builds a solid at
// random (boxes, cylinders, balls, cones, tori, prisms, revolutions and lofts, cut, fused and
// intersected, rounded and chamfered, sometimes turned into splines), the same on every run, with
// the recipe it followed. Kept apart so that a test can build the part of a seed that once came in
// wrong.

#include "hostapi/kernel/occt/OcctMass.h"

#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_NurbsConvert.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepFilletAPI_MakeChamfer.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <BRep_Tool.hxx>
#include <GeomAPI_Interpolate.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Standard_Failure.hxx>
#include <TColgp_HArray1OfPnt.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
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

} // namespace random_parts
