// Volumes and areas of Open CASCADE shapes as the bridge integrates them, judged by Open CASCADE's
// Gauss-Kronrod integration of the same solid.
#include "hostapi/kernel/occt/OcctMass.h"
#include "hostapi/kernel/GaussLegendre.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <GCE2d_MakeSegment.hxx>
#include <GProp_GProps.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom2d_Line.hxx>
#include <GeomAPI_Interpolate.hxx>
#include <GeomConvert.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Ellipse.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_SurfaceOfLinearExtrusion.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <TColgp_HArray1OfPnt.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Trsf2d.hxx>

#include <BRepBuilderAPI_NurbsConvert.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_SurfaceOfRevolution.hxx>
#include <Precision.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <gtest/gtest.h>

#include <algorithm>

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

// A patch of a ball of radius 10, u from 0 to 1 and v from -0.5 up to a cubic spline of `spans`
// spans, as a 2D curve projected onto a surface to a fine tolerance has them; with its area,
// R^2 times the integral over u of sin(v top) - sin(v bottom), summed along the spline.
TopoDS_Face BallPatchUnderDenseCurve(int spans, double& area) {
    const double radius = 10, bottom = -0.5;
    Handle(Geom_SphericalSurface) ball = new Geom_SphericalSurface(gp_Ax3(), radius);
    const int poles = spans + 3;
    TColgp_Array1OfPnt2d points(1, poles);
    TColStd_Array1OfReal knots(1, spans + 1);
    TColStd_Array1OfInteger multiplicities(1, spans + 1);
    for (int i = 1; i <= spans + 1; ++i) knots(i) = double(i - 1) / spans, multiplicities(i) = 1;
    multiplicities(1) = multiplicities(spans + 1) = 4;
    // From u = 1 back to 0, so that the boundary runs counterclockwise.
    for (int i = 1; i <= poles; ++i) {
        const double u = 1.0 - double(i - 1) / (poles - 1);
        points(i) = gp_Pnt2d(u, 0.3 + 0.2 * std::sin(3 * u));
    }
    Handle(Geom2d_BSplineCurve) top = new Geom2d_BSplineCurve(points, knots, multiplicities, 3);
    const gp_Pnt2d a(0, bottom), b(1, bottom), c = top->Value(0), d = top->Value(1);
    BRepBuilderAPI_MakeWire wire;
    wire.Add(BRepBuilderAPI_MakeEdge(GCE2d_MakeSegment(a, b).Value(), ball).Edge());
    wire.Add(BRepBuilderAPI_MakeEdge(GCE2d_MakeSegment(b, c).Value(), ball).Edge());
    wire.Add(BRepBuilderAPI_MakeEdge(top, ball).Edge());
    wire.Add(BRepBuilderAPI_MakeEdge(GCE2d_MakeSegment(d, a).Value(), ball).Edge());
    area = 0;
    const int steps = 200000;
    for (int i = 0; i < steps; ++i) {
        const gp_Pnt2d p = top->Value(double(i) / steps), q = top->Value(double(i + 1) / steps);
        area += (std::sin(0.5 * (p.Y() + q.Y())) - std::sin(bottom)) * (p.X() - q.X());
    }
    area *= radius * radius;
    return BRepBuilderAPI_MakeFace(ball, wire.Wire()).Face();
}

// The perimeter of an ellipse of semi-axes a and b by the Gauss-Kummer series.
double EllipsePerimeter(double a, double b) {
    const double h = std::pow((a - b) / (a + b), 2);
    double sum = 1.0, binomial = 1.0;
    for (int n = 1; n < 40; ++n) {
        binomial *= (1.5 - n) / n;
        sum += binomial * binomial * std::pow(h, n);
    }
    return M_PI * (a + b) * sum;
}

// A closed cubic spline through five points, periodic or opened at a parameter that is no knot of
// its periodic form (a clamped curve whose range starts at a corner of the faces it bounds), with
// the area it encloses, half the integral of x dy - y dx, exact by the Gauss rule on each
// polynomial span.
Handle(Geom_BSplineCurve) ClosedSpline(bool opened, double& area) {
    const gp_Pnt corners[] = {{26, 0, 0}, {22, 7, 0}, {15, 5, 0}, {14, -3, 0}, {21, -8, 0}};
    Handle(TColgp_HArray1OfPnt) points = new TColgp_HArray1OfPnt(1, 5);
    for (int i = 0; i < 5; ++i) points->SetValue(i + 1, corners[i]);
    GeomAPI_Interpolate interpolate(points, Standard_True, 1e-7);
    interpolate.Perform();
    Handle(Geom_BSplineCurve) spline = interpolate.Curve();
    if (opened) {
        spline->SetOrigin(spline->FirstParameter() + 5.0, 1e-12);
        spline->SetNotPeriodic();
    }
    area = 0;
    for (int i = 1; i < spline->NbKnots(); ++i) {
        const double a = std::max(spline->FirstParameter(), spline->Knot(i)),
                     b = std::min(spline->LastParameter(), spline->Knot(i + 1));
        for (int g = 0; b > a && g < 5; ++g) {
            gp_Pnt p;
            gp_Vec d;
            spline->D1(0.5 * (a + b) + 0.5 * (b - a) * kGaussNodes[g], p, d);
            area += kGaussWeights[g] * 0.25 * (b - a) * (p.X() * d.Y() - p.Y() * d.X());
        }
    }
    return spline;
}

TEST(OcctMassTest, PrismsOfClosedSectionsHaveTheirClosedFormVolumeAndArea) {
    const double radius = 10, a = 12, b = 5;
    Handle(Geom_BSplineCurve) circle = GeomConvert::CurveToBSplineCurve(new Geom_Circle(gp_Ax2(), radius));
    circle->SetNotPeriodic();
    const double disc = M_PI * radius * radius, ellipse = M_PI * a * b;
    double splineArea = 0, periodicArea = 0;
    const Handle(Geom_BSplineCurve) spline = ClosedSpline(true, splineArea),
                                    periodic = ClosedSpline(false, periodicArea);
    ASSERT_GT(splineArea, 100.0);
    ASSERT_NEAR(periodicArea, splineArea, 1e-12 * splineArea);
    struct Case {
        const char* name;
        Handle(Geom_Curve) section;
        gp_Vec sweep;
        double volume, area; // the area 0 where it has no closed form
    };
    const Case cases[] = {
        // Aslant: the side cuts the plane across the sweep in an ellipse of axes 10 and 8.
        {"circle as a clamped rational spline, swept aslant", Handle(Geom_Curve)(circle), gp_Vec(6, 0, 8),
         disc * 8, 10 * EllipsePerimeter(radius, 8) + 2 * disc},
        {"ellipse", new Geom_Ellipse(gp_Ax2(), a, b), gp_Vec(0, 0, 7), ellipse * 7,
         7 * EllipsePerimeter(a, b) + 2 * ellipse},
        {"spline opened at a corner, swept aslant", Handle(Geom_Curve)(spline), gp_Vec(3, -2, 10),
         splineArea * 10, 0},
        {"periodic spline, swept aslant", Handle(Geom_Curve)(periodic), gp_Vec(-4, 1, 10), splineArea * 10,
         0},
    };
    gp_Trsf placing;
    placing.SetRotation(gp_Ax1(gp_Pnt(5, -3, 2), gp_Dir(1, 2, 3)), 0.7);
    placing.SetTranslationPart(gp_Vec(40, -25, 60));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TopoDS_Face base =
            BRepBuilderAPI_MakeFace(BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(c.section).Edge()).Wire())
                .Face();
        const TopoDS_Shape prism = BRepPrimAPI_MakePrism(base, c.sweep).Shape();
        bool swept = false;
        for (TopExp_Explorer faces(prism, TopAbs_FACE); faces.More(); faces.Next())
            swept |= BRep_Tool::Surface(TopoDS::Face(faces.Current()))
                         ->IsKind(STANDARD_TYPE(Geom_SurfaceOfLinearExtrusion));
        ASSERT_TRUE(swept);
        // Placed elsewhere by a location of the shape, the same solid.
        for (const TopoDS_Shape& shape : {prism, prism.Moved(TopLoc_Location(placing))}) {
            double volume = 0, area = 0;
            OcctBridge::ShapeMass(shape, volume, &area);
            EXPECT_NEAR(volume, c.volume, 1e-10 * c.volume);
            if (c.area > 0) {
                EXPECT_NEAR(area, c.area, 1e-10 * c.area);
            }
        }
    }
}

TEST(OcctMassTest, EdgesOfThousandsOfSpansAreIntegratedWhole) {
    for (const int spans : {100, 4000}) {
        double expected = 0;
        const TopoDS_Face face = BallPatchUnderDenseCurve(spans, expected);
        double volume = 0, area = 0;
        OcctBridge::ShapeMass(face, volume, &area);
        EXPECT_NEAR(area, expected, 1e-8 * expected) << spans << " spans";
        // Either orientation integrates the same pieces.
        OcctBridge::ShapeMass(face.Reversed(), volume, &area);
        EXPECT_NEAR(area, expected, 1e-8 * expected) << spans << " spans, reversed";
    }
}

// Gives every edge of the shape whose 2D curves are lines along v (a meridian of a ball, the seam
// and the cut sides of a ring) polylines instead, through the same points at spans of unequal
// lengths, as a space curve projected onto a surface has its 2D curve: the same faces.
void PolylineMeridians(const TopoDS_Shape& shape) {
    const double cuts[] = {0.0, 0.25, 0.5, 0.703, 0.75, 1.0};
    const int n = int(std::size(cuts));
    BRep_Builder builder;
    for (TopExp_Explorer faces(shape, TopAbs_FACE); faces.More(); faces.Next()) {
        const TopoDS_Face face = TopoDS::Face(faces.Current().Oriented(TopAbs_FORWARD));
        for (TopExp_Explorer edges(face, TopAbs_EDGE); edges.More(); edges.Next()) {
            const TopoDS_Edge edge = TopoDS::Edge(edges.Current().Oriented(TopAbs_FORWARD));
            double first, last;
            const auto line =
                Handle(Geom2d_Line)::DownCast(BRep_Tool::CurveOnSurface(edge, face, first, last));
            if (line.IsNull() || std::abs(line->Direction().X()) > 1e-12) continue;
            const auto polyline = [&](const TopoDS_Edge& use) {
                const Handle(Geom2d_Curve) curve = BRep_Tool::CurveOnSurface(use, face, first, last);
                TColgp_Array1OfPnt2d points(1, n);
                TColStd_Array1OfReal knots(1, n);
                TColStd_Array1OfInteger multiplicities(1, n);
                for (int i = 0; i < n; ++i) {
                    knots(i + 1) = first + (last - first) * cuts[i];
                    points(i + 1) = curve->Value(knots(i + 1));
                    multiplicities(i + 1) = i == 0 || i == n - 1 ? 2 : 1;
                }
                return Handle(Geom2d_Curve)(new Geom2d_BSplineCurve(points, knots, multiplicities, 1));
            };
            const double tolerance = BRep_Tool::Tolerance(edge);
            if (BRep_Tool::IsClosed(edge, face))
                builder.UpdateEdge(edge, polyline(edge), polyline(TopoDS::Edge(edge.Reversed())), face,
                                   tolerance);
            else
                builder.UpdateEdge(edge, polyline(edge), face, tolerance);
        }
    }
}

// Faces on curved surfaces whose 2D curves across them are polylines of unequal spans come to the
// closed forms of their solids.
TEST(OcctMassTest, PolylineCurvesAcrossCurvedFaces) {
    const double pi = M_PI;
    const struct {
        const char* name;
        TopoDS_Shape solid;
        double volume;
    } cases[] = {
        {"ring, its seam", BRepPrimAPI_MakeTorus(20, 5).Shape(), 2 * pi * pi * 20 * 25},
        {"half ring, its cut sides", BRepPrimAPI_MakeTorus(20, 5, pi).Shape(), pi * pi * 20 * 25},
        {"half ball, its cut side", BRepPrimAPI_MakeSphere(10, pi).Shape(), 2.0 / 3 * pi * 1000},
    };
    for (const auto& [name, solid, expected] : cases) {
        PolylineMeridians(solid);
        double volume = 0;
        OcctBridge::ShapeMass(solid, volume, nullptr);
        EXPECT_NEAR(volume, expected, 1e-9 * expected) << name;
    }
}

} // namespace

namespace {

// The solid, as it is and placed elsewhere by a location, has its closed-form volume and area to
// the relative bound.
void ExpectClosedForms(const TopoDS_Shape& solid, double volume, double area, double bound) {
    gp_Trsf turned;
    turned.SetRotation(gp_Ax1(gp_Pnt(5, -3, 2), gp_Dir(1, 2, 3)), 0.7);
    turned.SetTranslationPart(gp_Vec(40, -25, 60));
    for (const TopoDS_Shape& shape : {solid, solid.Moved(TopLoc_Location(turned))}) {
        double measured = 0, measuredArea = 0;
        OcctBridge::ShapeMass(shape, measured, &measuredArea);
        EXPECT_NEAR(std::abs(measured), volume, bound * volume);
        EXPECT_NEAR(measuredArea, area, bound * area);
    }
}

// Solids on planes, cylinders, cones, spheres and tori come to their closed forms to the rounding,
// wherever they are placed.
TEST(OcctMassTest, SolidsOfElementarySurfacesHaveTheirClosedForms) {
    const double pi = M_PI, r1 = 6, r2 = 2.5, h = 7, big = 20, small = 4;
    const double slant = std::sqrt(h * h + (r1 - r2) * (r1 - r2));
    const struct {
        const char* name;
        TopoDS_Shape solid;
        double volume, area;
    } cases[] = {
        {"box", BRepPrimAPI_MakeBox(gp_Pnt(-3, 2, 5), 11, 7, 5).Shape(), 11 * 7 * 5,
         2 * (11 * 7 + 7 * 5 + 5 * 11)},
        {"cylinder", BRepPrimAPI_MakeCylinder(r1, h).Shape(), pi * r1 * r1 * h, 2 * pi * r1 * (r1 + h)},
        {"quarter cylinder", BRepPrimAPI_MakeCylinder(r1, h, pi / 2).Shape(), pi * r1 * r1 * h / 4,
         2 * pi * r1 * h / 4 + 2 * r1 * h + pi * r1 * r1 / 2},
        {"cone frustum", BRepPrimAPI_MakeCone(r1, r2, h).Shape(), pi * h * (r1 * r1 + r1 * r2 + r2 * r2) / 3,
         pi * (r1 + r2) * slant + pi * (r1 * r1 + r2 * r2)},
        {"ball", BRepPrimAPI_MakeSphere(gp_Pnt(3, -2, 1), r1).Shape(), 4.0 / 3 * pi * r1 * r1 * r1,
         4 * pi * r1 * r1},
        {"ring", BRepPrimAPI_MakeTorus(big, small).Shape(), 2 * pi * pi * big * small * small,
         4 * pi * pi * big * small},
        {"third of a ring", BRepPrimAPI_MakeTorus(big, small, 2 * pi / 3).Shape(),
         2 * pi * pi * big * small * small / 3, 4 * pi * pi * big * small / 3 + 2 * pi * small * small},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectClosedForms(c.solid, c.volume, c.area, 1e-12);
    }
}

} // namespace

namespace {

// A frustum turned from a profile whose slanted side is a B-spline of degree 1: its side is a
// surface of revolution of a B-spline curve.
TopoDS_Shape TurnedFrustum(double r1, double r2, double h) {
    TColgp_Array1OfPnt poles(1, 2);
    poles(1) = gp_Pnt(r1, 0, 0);
    poles(2) = gp_Pnt(r2, 0, h);
    TColStd_Array1OfReal knots(1, 2);
    knots(1) = 0, knots(2) = 1;
    TColStd_Array1OfInteger multiplicities(1, 2);
    multiplicities(1) = multiplicities(2) = 2;
    BRepBuilderAPI_MakeWire profile;
    profile.Add(BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(r1, 0, 0)).Edge());
    profile.Add(BRepBuilderAPI_MakeEdge(new Geom_BSplineCurve(poles, knots, multiplicities, 1)).Edge());
    profile.Add(BRepBuilderAPI_MakeEdge(gp_Pnt(r2, 0, h), gp_Pnt(0, 0, h)).Edge());
    profile.Add(BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, h), gp_Pnt(0, 0, 0)).Edge());
    return BRepPrimAPI_MakeRevol(BRepBuilderAPI_MakeFace(profile.Wire()).Face(),
                                 gp_Ax1(gp_Pnt(), gp_Dir(0, 0, 1)))
        .Shape();
}

// Solids whose faces lie on B-spline surfaces (rational ones where Open CASCADE converts a quadric,
// planes of degree 1) and on a surface of revolution of a B-spline come to their closed forms.
TEST(OcctMassTest, SplineAndTurnedFacesHaveTheirClosedForms) {
    const double pi = M_PI, r = 6, h = 7, big = 20, small = 4, r2 = 2.5;
    const double slant = std::sqrt(h * h + (r - r2) * (r - r2));
    const auto spline = [](const TopoDS_Shape& shape) { return BRepBuilderAPI_NurbsConvert(shape).Shape(); };
    const struct {
        const char* name;
        TopoDS_Shape solid;
        Handle(Standard_Type) kind; // of the surface of the faces that matter
        double volume, area;
    } cases[] = {
        {"box as B-spline planes", spline(BRepPrimAPI_MakeBox(gp_Pnt(-3, 2, 5), 11, 7, 5).Shape()),
         STANDARD_TYPE(Geom_BSplineSurface), 11 * 7 * 5, 2 * (11 * 7 + 7 * 5 + 5 * 11)},
        {"cylinder as rational B-splines", spline(BRepPrimAPI_MakeCylinder(r, h).Shape()),
         STANDARD_TYPE(Geom_BSplineSurface), pi * r * r * h, 2 * pi * r * (r + h)},
        {"ball as rational B-splines", spline(BRepPrimAPI_MakeSphere(gp_Pnt(3, -2, 1), r).Shape()),
         STANDARD_TYPE(Geom_BSplineSurface), 4.0 / 3 * pi * r * r * r, 4 * pi * r * r},
        {"ring as rational B-splines", spline(BRepPrimAPI_MakeTorus(big, small).Shape()),
         STANDARD_TYPE(Geom_BSplineSurface), 2 * pi * pi * big * small * small, 4 * pi * pi * big * small},
        {"frustum turned from a B-spline", TurnedFrustum(r, r2, h), STANDARD_TYPE(Geom_SurfaceOfRevolution),
         pi * h * (r * r + r * r2 + r2 * r2) / 3, pi * (r + r2) * slant + pi * (r * r + r2 * r2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool found = false;
        for (TopExp_Explorer faces(c.solid, TopAbs_FACE); faces.More(); faces.Next())
            found |= BRep_Tool::Surface(TopoDS::Face(faces.Current()))->IsKind(c.kind);
        ASSERT_TRUE(found);
        ExpectClosedForms(c.solid, c.volume, c.area, 1e-11);
    }
}

// A face on a whole bicubic patch of two spans each way whose coordinates all vary with both
// parameters: its share of a volume, a polynomial of degree 8 in each parameter on each pair of
// spans, is the five-point Gauss rule's in both directions on each pair (the boundary's integral
// across the face finds it through the integral across each span).
TEST(OcctMassTest, PolynomialPatchesHaveTheirShareOfAVolumeExactly) {
    TColgp_Array2OfPnt poles(1, 5, 1, 5);
    for (int i = 1; i <= 5; ++i)
        for (int j = 1; j <= 5; ++j)
            poles(i, j) = gp_Pnt(3 * i + std::sin(3.0 * i + j), 3 * j + std::cos(2.0 * i - j),
                                 4 + 2 * std::sin(1.3 * i + 0.7 * j));
    TColStd_Array1OfReal knots(1, 3);
    TColStd_Array1OfInteger multiplicities(1, 3);
    knots(1) = 0, knots(2) = 0.4, knots(3) = 1;
    multiplicities(1) = 4, multiplicities(2) = 1, multiplicities(3) = 4;
    const Handle(Geom_BSplineSurface) patch =
        new Geom_BSplineSurface(poles, knots, knots, multiplicities, multiplicities, 3, 3);
    const gp_Pnt about(1, -2, 0.5);
    double share = 0;
    for (int a = 1; a < 3; ++a)
        for (int b = 1; b < 3; ++b)
            for (int g = 0; g < 5; ++g)
                for (int h = 0; h < 5; ++h) {
                    const double du = knots(a + 1) - knots(a), dv = knots(b + 1) - knots(b);
                    gp_Pnt p;
                    gp_Vec su, sv;
                    patch->D1(knots(a) + 0.5 * du * (1 + kGaussNodes[g]),
                              knots(b) + 0.5 * dv * (1 + kGaussNodes[h]), p, su, sv);
                    share += kGaussWeights[g] * kGaussWeights[h] * 0.25 * du * dv *
                             gp_Vec(about, p).Dot(su.Crossed(sv)) / 3;
                }
    const TopoDS_Face face = BRepBuilderAPI_MakeFace(patch, Precision::Confusion()).Face();
    EXPECT_NEAR(OcctBridge::FaceMass(face, about, true), share, 1e-13 * std::abs(share));
}

} // namespace
