// Faces on closed surfaces as other systems bound them: spheres bounded by full circles alone,
// with no seam and no pole (a hemisphere bounded by its equator, a spherical zone bounded by two
// circles of latitude), and a cylinder face on half a turn whose edges are all B-spline curves.
// Each solid is written by hand, with its vertices on the surface's seam and away from it, and
// must come in valid and of its closed-form volume.

#include "tests/solidport/step_model/StepImport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

namespace {

// Instances numbered as they are added, for one solid about the z axis.
class RoundSolidText {
public:
    int Add(const std::string& instance) {
        text_ += "#" + std::to_string(++last_) + "=" + instance + ";\n";
        return last_;
    }
    static std::string Ref(int id) { return "#" + std::to_string(id); }
    static std::string Number(double value) {
        char buffer[40];
        std::snprintf(buffer, sizeof buffer, "%.17g", value);
        std::string text = buffer;
        if (text.find_first_of(".eE") == std::string::npos) text += ".";
        return text;
    }
    int Point(double x, double y, double z) {
        return Add("CARTESIAN_POINT('',(" + Number(x) + "," + Number(y) + "," + Number(z) + "))");
    }
    int Direction(double x, double y, double z) {
        return Add("DIRECTION('',(" + Number(x) + "," + Number(y) + "," + Number(z) + "))");
    }
    // A placement at height z with the z axis and x as its reference direction.
    int Placement(double z, double refX = 1.0) {
        return Add("AXIS2_PLACEMENT_3D(''," + Ref(Point(0, 0, z)) + "," + Ref(Direction(0, 0, 1)) + "," +
                   Ref(Direction(refX, 0, 0)) + ")");
    }
    int Vertex(double x, double y, double z) { return Add("VERTEX_POINT(''," + Ref(Point(x, y, z)) + ")"); }
    int Edge(int from, int to, int curve) {
        return Add("EDGE_CURVE(''," + Ref(from) + "," + Ref(to) + "," + Ref(curve) + ",.T.)");
    }
    // A rational B-spline curve through its control points (x, y, z, weight).
    int Spline(int degree, const std::vector<std::array<double, 4>>& poles,
               const std::vector<int>& multiplicities, const std::vector<double>& knots) {
        std::string points, weights, mults, values;
        for (std::size_t i = 0; i < poles.size(); ++i) {
            points += (i ? "," : "") + Ref(Point(poles[i][0], poles[i][1], poles[i][2]));
            weights += (i ? "," : "") + Number(poles[i][3]);
        }
        for (std::size_t i = 0; i < knots.size(); ++i) {
            mults += (i ? "," : "") + std::to_string(multiplicities[i]);
            values += (i ? "," : "") + Number(knots[i]);
        }
        return Add("(BOUNDED_CURVE()B_SPLINE_CURVE(" + std::to_string(degree) + ",(" + points +
                   "),.UNSPECIFIED.,.F.,.F.)B_SPLINE_CURVE_WITH_KNOTS((" + mults + "),(" + values +
                   "),.UNSPECIFIED.)CURVE()GEOMETRIC_REPRESENTATION_ITEM()RATIONAL_B_SPLINE_CURVE((" +
                   weights + "))REPRESENTATION_ITEM(''))");
    }
    // A circle about the z axis at height z, its one vertex at the angle.
    int Ring(double radius, double z, double angle) {
        const int circle = Add("CIRCLE(''," + Ref(Placement(z)) + "," + Number(radius) + ")");
        const int vertex =
            Add("VERTEX_POINT(''," + Ref(Point(radius * std::cos(angle), radius * std::sin(angle), z)) + ")");
        return Add("EDGE_CURVE(''," + Ref(vertex) + "," + Ref(vertex) + "," + Ref(circle) + ",.T.)");
    }
    int Sphere(double radius) {
        return Add("SPHERICAL_SURFACE(''," + Ref(Placement(0)) + "," + Number(radius) + ")");
    }
    int Plane(double z) { return Add("PLANE(''," + Ref(Placement(z)) + ")"); }
    // The plane y = 0, facing +y.
    int PlaneXZ() {
        const int placement = Add("AXIS2_PLACEMENT_3D(''," + Ref(Point(0, 0, 0)) + "," +
                                  Ref(Direction(0, 1, 0)) + "," + Ref(Direction(1, 0, 0)) + ")");
        return Add("PLANE(''," + Ref(placement) + ")");
    }
    // A cylinder's shape as the revolution of a straight B-spline profile about the z axis.
    int Revolution(double radius, double height) {
        const int axis =
            Add("AXIS1_PLACEMENT(''," + Ref(Point(0, 0, 0)) + "," + Ref(Direction(0, 0, 1)) + ")");
        const int profile = Spline(1, {{radius, 0, 0, 1}, {radius, 0, height, 1}}, {2, 2}, {0, 1});
        return Add("SURFACE_OF_REVOLUTION(''," + Ref(profile) + "," + Ref(axis) + ")");
    }
    int Cylinder(double radius, double refX) {
        return Add("CYLINDRICAL_SURFACE(''," + Ref(Placement(0, refX)) + "," + Number(radius) + ")");
    }
    // A face of one loop of edges, each used along its curve (true) or against it.
    int LoopFace(int surface, bool sameSense, const std::vector<std::pair<int, bool>>& uses) {
        std::string list;
        for (std::size_t i = 0; i < uses.size(); ++i)
            list +=
                (i ? "," : "") +
                Ref(Add("ORIENTED_EDGE('',*,*," + Ref(uses[i].first) + (uses[i].second ? ",.T.)" : ",.F.)")));
        const int bound = Add("FACE_OUTER_BOUND(''," + Ref(Add("EDGE_LOOP('',(" + list + "))")) + ",.T.)");
        return Add("ADVANCED_FACE('',(" + Ref(bound) + ")," + Ref(surface) + (sameSense ? ",.T.)" : ",.F.)"));
    }
    // A face of several loops of edges.
    int LoopsFace(int surface, bool sameSense, const std::vector<std::vector<std::pair<int, bool>>>& loops) {
        std::string bounds;
        for (std::size_t l = 0; l < loops.size(); ++l) {
            std::string list;
            for (std::size_t i = 0; i < loops[l].size(); ++i)
                list += (i ? "," : "") + Ref(Add("ORIENTED_EDGE('',*,*," + Ref(loops[l][i].first) +
                                                 (loops[l][i].second ? ",.T.)" : ",.F.)")));
            bounds += (l ? "," : "") +
                      Ref(Add("FACE_BOUND(''," + Ref(Add("EDGE_LOOP('',(" + list + "))")) + ",.T.)"));
        }
        return Add("ADVANCED_FACE('',(" + bounds + ")," + Ref(surface) + (sameSense ? ",.T.)" : ",.F.)"));
    }
    // A face bounded by rings, each used along its circle (true) or against it.
    int Face(int surface, bool sameSense, const std::vector<std::pair<int, bool>>& rings) {
        std::string bounds;
        for (std::size_t i = 0; i < rings.size(); ++i) {
            const int use =
                Add("ORIENTED_EDGE('',*,*," + Ref(rings[i].first) + (rings[i].second ? ",.T.)" : ",.F.)"));
            const int loop = Add("EDGE_LOOP('',(" + Ref(use) + "))");
            const std::string kind = i == 0 ? "FACE_OUTER_BOUND" : "FACE_BOUND";
            bounds += (i ? "," : "") + Ref(Add(kind + "(''," + Ref(loop) + ",.T.)"));
        }
        return Add("ADVANCED_FACE('',(" + bounds + ")," + Ref(surface) + (sameSense ? ",.T.)" : ",.F.)"));
    }
    // The curve on a surface with its 2D curve there: a quadratic through (u0, v0), (um, vm),
    // (u1, v1) in the surface's parameters.
    int CurveOnSurface(int curve, int surface, std::array<double, 6> uv) {
        std::string points;
        for (int i = 0; i < 3; ++i)
            points +=
                (i ? "," : "") +
                Ref(Add("CARTESIAN_POINT('',(" + Number(uv[2 * i]) + "," + Number(uv[2 * i + 1]) + "))"));
        const int plane = Add("B_SPLINE_CURVE_WITH_KNOTS('',2,(" + points +
                              "),.UNSPECIFIED.,.F.,.F.,(3,3),(0.,1.),.UNSPECIFIED.)");
        const int context = Add("(GEOMETRIC_REPRESENTATION_CONTEXT(2)PARAMETRIC_REPRESENTATION_CONTEXT()"
                                "REPRESENTATION_CONTEXT('2D SPACE',''))");
        const int definition =
            Add("DEFINITIONAL_REPRESENTATION('',(" + Ref(plane) + ")," + Ref(context) + ")");
        const int pcurve = Add("PCURVE(''," + Ref(surface) + "," + Ref(definition) + ")");
        return Add("SURFACE_CURVE(''," + Ref(curve) + ",(" + Ref(pcurve) + "),.CURVE_3D.)");
    }
    // uncertainty: the context's distance accuracy (none at 0).
    std::string File(const std::vector<int>& faces, double uncertainty = 0.0) {
        std::string list;
        for (std::size_t i = 0; i < faces.size(); ++i) list += (i ? "," : "") + Ref(faces[i]);
        const int shell = Add("CLOSED_SHELL('',(" + list + "))");
        const int solid = Add("MANIFOLD_SOLID_BREP('round'," + Ref(shell) + ")");
        const int unit = Add("(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MILLI.,.METRE.))");
        const std::string accuracy =
            uncertainty > 0.0
                ? "GLOBAL_UNCERTAINTY_ASSIGNED_CONTEXT((" +
                      Ref(Add("UNCERTAINTY_MEASURE_WITH_UNIT(LENGTH_MEASURE(" + Number(uncertainty) + ")," +
                              Ref(unit) + ",'distance_accuracy_value','')")) +
                      "))"
                : "";
        const int context =
            Add("(GEOMETRIC_REPRESENTATION_CONTEXT(3)" + accuracy + "GLOBAL_UNIT_ASSIGNED_CONTEXT((" +
                Ref(unit) + "))REPRESENTATION_CONTEXT('',''))");
        Add("ADVANCED_BREP_SHAPE_REPRESENTATION('round',(" + Ref(solid) + ")," + Ref(context) + ")");
        return "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\nFILE_NAME('round','',(''),(''),'','','"
               "');\n"
               "FILE_SCHEMA(('CONFIG_CONTROL_DESIGN'));\nENDSEC;\nDATA;\n" +
               text_ + "ENDSEC;\nEND-ISO-10303-21;\n";
    }

private:
    std::string text_;
    int last_ = 0;
};

// The upper half of a spherical shell (radii 60 and 59): two hemispheres bounded by their
// equators and the flat ring between them.
std::string HalfShell(double angle) {
    RoundSolidText t;
    const int outer = t.Ring(60, 0, angle), inner = t.Ring(59, 0, angle);
    const int top = t.Face(t.Sphere(60), true, {{outer, true}});
    const int bottom = t.Face(t.Plane(0), false, {{outer, false}, {inner, true}});
    const int inside = t.Face(t.Sphere(59), false, {{inner, false}});
    return t.File({top, bottom, inside});
}

// The zone of a sphere of radius 10 between z = 0 and z = 6, closed by two discs.
std::string Zone(double angle) {
    RoundSolidText t;
    const int low = t.Ring(10, 0, angle), high = t.Ring(8, 6, angle);
    const int band = t.Face(t.Sphere(10), true, {{low, true}, {high, false}});
    const int base = t.Face(t.Plane(0), false, {{low, false}});
    const int lid = t.Face(t.Plane(6), true, {{high, true}});
    return t.File({band, base, lid});
}

// The same zone with its band on the revolution of its profile, rational quadratic arcs of the
// circle of radius 10 from (10, 0, 0) to (8, 0, 6), about the z axis.
std::string RevolvedZone(double angle) {
    RoundSolidText t;
    const int low = t.Ring(10, 0, angle), high = t.Ring(8, 6, angle);
    // Two arcs of a quarter of the turn from (10, 0, 0) to (8, 0, 6) each.
    const double quarter = 0.25 * std::atan2(6.0, 8.0), w = std::cos(quarter), k = 10 / w;
    const int profile = t.Spline(2,
                                 {{10, 0, 0, 1},
                                  {k * std::cos(quarter), 0, k * std::sin(quarter), w},
                                  {10 * std::cos(2 * quarter), 0, 10 * std::sin(2 * quarter), 1},
                                  {k * std::cos(3 * quarter), 0, k * std::sin(3 * quarter), w},
                                  {8, 0, 6, 1}},
                                 {3, 2, 3}, {0, 0.5, 1});
    const int axis = t.Add("AXIS1_PLACEMENT(''," + RoundSolidText::Ref(t.Point(0, 0, 0)) + "," +
                           RoundSolidText::Ref(t.Direction(0, 0, 1)) + ")");
    const int surface = t.Add("SURFACE_OF_REVOLUTION(''," + RoundSolidText::Ref(profile) + "," +
                              RoundSolidText::Ref(axis) + ")");
    const int band = t.Face(surface, true, {{low, true}, {high, false}});
    const int base = t.Face(t.Plane(0), false, {{low, false}});
    const int lid = t.Face(t.Plane(6), true, {{high, true}});
    return t.File({band, base, lid});
}

// Half a ball of radius 10 on the side of x = 0 given by side, bounded by the great circle in
// that plane, which runs through both poles of the sphere (its axis z): the face on the side of
// x > 0 holds the sphere's seam. The circle's vertex is at the north pole or on the equator.
std::string HalfBall(double side, bool vertexAtPole) {
    RoundSolidText t;
    const auto axes = [&](double ax, double ay, double az, double rx, double ry, double rz) {
        return t.Add("AXIS2_PLACEMENT_3D(''," + RoundSolidText::Ref(t.Point(0, 0, 0)) + "," +
                     RoundSolidText::Ref(t.Direction(ax, ay, az)) + "," +
                     RoundSolidText::Ref(t.Direction(rx, ry, rz)) + ")");
    };
    const double r = 10;
    const int circle =
        t.Add("CIRCLE(''," +
              RoundSolidText::Ref(vertexAtPole ? axes(side, 0, 0, 0, 0, 1) : axes(side, 0, 0, 0, 1, 0)) +
              "," + RoundSolidText::Number(r) + ")");
    const int vertex = vertexAtPole ? t.Vertex(0, 0, r) : t.Vertex(0, r, 0);
    const int edge = t.Edge(vertex, vertex, circle);
    const int ball = t.LoopFace(t.Sphere(r), true, {{edge, true}});
    const int disc = t.LoopFace(t.Add("PLANE(''," + RoundSolidText::Ref(axes(-side, 0, 0, 0, 1, 0)) + ")"),
                                true, {{edge, false}});
    return t.File({ball, disc});
}

TEST(StepRingFaces, SphereFaceBoundedByAGreatCircleThroughItsPoles) {
    for (double side : {1.0, -1.0})
        for (bool vertexAtPole : {true, false}) {
            SCOPED_TRACE("side " + std::to_string(side) +
                         (vertexAtPole ? ", vertex at the pole" : ", vertex on the equator"));
            ExpectValidSolid(HalfBall(side, vertexAtPole), "half_ball", 2.0 / 3.0 * M_PI * 1000, 1e-6);
        }
}

// A cylinder of radius 10 and height 10 whose side face lies between its two circles, each split
// into two half circles, the lower at the angles 0 and pi, the upper at pi / 2 and 3 pi / 2: the
// two loops go round the cylinder with no seam and no two vertices on one generator.
std::string CylinderBetweenSplitCircles() {
    RoundSolidText t;
    const double r = 10, h = 10;
    const int low =
        t.Add("CIRCLE(''," + RoundSolidText::Ref(t.Placement(0)) + "," + RoundSolidText::Number(r) + ")");
    const int high =
        t.Add("CIRCLE(''," + RoundSolidText::Ref(t.Placement(h)) + "," + RoundSolidText::Number(r) + ")");
    const int a0 = t.Vertex(r, 0, 0), a1 = t.Vertex(-r, 0, 0), b0 = t.Vertex(0, r, h),
              b1 = t.Vertex(0, -r, h);
    const int lowA = t.Edge(a0, a1, low), lowB = t.Edge(a1, a0, low);
    const int highA = t.Edge(b0, b1, high), highB = t.Edge(b1, b0, high);
    const int side =
        t.LoopsFace(t.Cylinder(r, 1), true, {{{lowA, true}, {lowB, true}}, {{highA, false}, {highB, false}}});
    const int base = t.LoopsFace(t.Plane(0), false, {{{lowB, false}, {lowA, false}}});
    const int lid = t.LoopsFace(t.Plane(h), true, {{{highA, true}, {highB, true}}});
    return t.File({side, base, lid});
}

TEST(StepRingFaces, CylinderFaceBetweenTwoLoopsOfArcs) {
    ExpectValidSolid(CylinderBetweenSplitCircles(), "split_circles", M_PI * 100 * 10, 1e-6);
}

TEST(StepRingFaces, SphereFacesBoundedByCirclesAlone) {
    const struct {
        const char* name;
        std::function<std::string(double)> text;
        double volume;
    } cases[] = {
        {"half shell", HalfShell, 2.0 / 3.0 * M_PI * (60.0 * 60 * 60 - 59.0 * 59 * 59)},
        // pi h (3 a^2 + 3 b^2 + h^2) / 6 with a = 10, b = 8, h = 6
        {"zone", Zone, M_PI * 6 * (300 + 192 + 36) / 6},
        {"revolved zone", RevolvedZone, M_PI * 6 * (300 + 192 + 36) / 6},
    };
    for (const auto& c : cases)
        for (double angle : {0.0, 2.0}) {
            SCOPED_TRACE(std::string(c.name) + " vertex at " + std::to_string(angle));
            ExpectValidSolid(c.text(angle), "ring_faces", c.volume, 1e-6);
        }
}

// Half a cylinder (radius 10, height 20, the side y < 0) with every edge a B-spline curve, as some
// systems write all curves: the half circles rational quadratics, whose parameter does not run with
// the angle, and the side lines quadratics whose parameter does not run with the height. The
// cylinder's parameters start on one side line (reference direction x) or on the other (-x), so
// that one side line lies on the seam, used by the face once, at the end of the turn or at its start;
// refX 0: the surface is a revolution of the side line about the axis instead.
// knotShift: knots written a rounding away from their even split, as some writers give them.
// Departures from the plain half cylinder, as files of other systems give them.
struct HalfCylinderDetail {
    // The side line at x = r bends that far out of the flat face's plane at its middle, along the
    // cylinder, as the rounding of a writer leaves a planar B-spline edge.
    double sideBow = 0.0;
    // The top line bends that far out of the flat face's plane at its middle, in the top plane,
    // while its 2D curve on the top plane is straight and passes its middle at that fraction of its
    // parameter (none at 0); the file's uncertainty is written with it.
    double topBow = 0.0, topPace = 0.0, uncertainty = 0.0;
};

std::string SplineHalfCylinder(double refX, double knotShift, const HalfCylinderDetail& detail = {}) {
    RoundSolidText t;
    const double r = 10, h = 20, w = std::sqrt(0.5);
    const std::vector<int> arcMults{3, 2, 3};
    const std::vector<double> arcKnots{knotShift, 0.5 + knotShift, 1 + knotShift * 0.9999999};
    const auto halfCircle = [&](double z, double from) {
        return t.Spline(2,
                        {{from * r, 0, z, 1},
                         {from * r, -r, z, w},
                         {0, -r, z, 1},
                         {-from * r, -r, z, w},
                         {-from * r, 0, z, 1}},
                        arcMults, arcKnots);
    };
    const auto side = [&](double x, double z0, double z1, double lift) {
        return t.Spline(2, {{x, 0, z0, 1}, {x, -2 * lift, z0 + 0.2 * (z1 - z0), 1}, {x, 0, z1, 1}}, {3, 3},
                        {0, 1});
    };
    const auto line = [&](double x0, double x1, double z) {
        return t.Spline(1, {{x0, 0, z, 1}, {x1, 0, z, 1}}, {2, 2}, {0, 1});
    };
    const int topPlane = t.Plane(h);
    const auto topLine = [&] {
        if (detail.topPace == 0.0) return line(-r, r, h);
        const int bowed =
            t.Spline(2, {{-r, 0, h, 1}, {0, 2 * detail.topBow, h, 1}, {r, 0, h, 1}}, {3, 3}, {0, 1});
        return t.CurveOnSurface(bowed, topPlane, {-r, 0, -r + 2 * r * detail.topPace, 0, r, 0});
    };
    const int v1 = t.Vertex(r, 0, 0), v2 = t.Vertex(-r, 0, 0), v3 = t.Vertex(r, 0, h),
              v4 = t.Vertex(-r, 0, h);
    const int bottomArc = t.Edge(v2, v1, halfCircle(0, -1)), topArc = t.Edge(v3, v4, halfCircle(h, 1));
    const int rightSide = t.Edge(v1, v3, side(r, 0, h, detail.sideBow)),
              leftSide = t.Edge(v4, v2, side(-r, h, 0, 0));
    const int bottomLine = t.Edge(v1, v2, line(r, -r, 0)), topEdge = t.Edge(v4, v3, topLine());
    const int round = t.LoopFace(refX == 0 ? t.Revolution(r, h) : t.Cylinder(r, refX), true,
                                 {{bottomArc, true}, {rightSide, true}, {topArc, true}, {leftSide, true}});
    const int flat = t.LoopFace(t.PlaneXZ(), true,
                                {{bottomLine, true}, {leftSide, false}, {topEdge, true}, {rightSide, false}});
    const int bottom = t.LoopFace(t.Plane(0), false, {{bottomArc, false}, {bottomLine, false}});
    const int top = t.LoopFace(topPlane, true, {{topArc, false}, {topEdge, false}});
    return t.File({round, flat, bottom, top}, detail.uncertainty);
}

// Edges whose parameter runs along a parameter line of the surface at another pace than the
// surface's own get their images by projection; each loop then runs on in the surface's
// parameters, the side on the seam where the face ends or starts its half turn.
TEST(StepRingFaces, SplineEdgesOfAFaceOnHalfATurn) {
    for (double refX : {1.0, -1.0, 0.0})
        for (double shift : {0.0, 0.00111072028}) {
            SCOPED_TRACE("reference x " + std::to_string(refX) + ", knots from " + std::to_string(shift));
            ExpectValidSolid(SplineHalfCylinder(refX, shift), "spline_half", M_PI * 100 * 20 / 2, 1e-6);
        }
}

// An edge between a cylinder and a plane whose curve bends 5e-7 mm off the plane, five times the
// precision, and stays on the cylinder: the edge takes the distance its curve really keeps as its
// tolerance, and the solid is valid (the bow changes the volume by about 1e-5 mm3).
TEST(StepRingFaces, PlaneEdgeOffItsPlaneByMoreThanThePrecision) {
    HalfCylinderDetail detail;
    detail.sideBow = 5e-7;
    ExpectValidSolid(SplineHalfCylinder(-1.0, 0.0, detail), "bowed_edge", M_PI * 100 * 20 / 2, 1e-6);
}

// The top face is bounded by the file's straight 2D curve, not by the edge's curve, which bends
// 5e-4 mm off it within the file's uncertainty of 1e-3 mm: at the 2D curve's own pace, and at
// another pace than the edge's curve (the middle of the edge at 30 % of the 2D curve's parameter),
// with and without the bend. The bent curve projected would add a sliver to the half disc.
TEST(StepRingFaces, FacesBoundedByTheFilesCurvesOnThem) {
    for (const auto& [bow, pace] :
         std::vector<std::pair<double, double>>{{5e-4, 0.5}, {5e-4, 0.3}, {0.0, 0.3}}) {
        SCOPED_TRACE("bend " + std::to_string(bow) + ", middle at " + std::to_string(pace));
        HalfCylinderDetail detail;
        detail.topBow = bow, detail.topPace = pace, detail.uncertainty = 1e-3;
        ExpectValidSolid(SplineHalfCylinder(-1.0, 0.0, detail), "top_pcurve", M_PI * 100 * 20 / 2, 1e-6);
    }
}

} // namespace
