// Faces on closed surfaces as other systems bound them: spheres bounded by full circles alone,
// with no seam and no pole (a hemisphere bounded by its equator, a spherical zone bounded by two
// circles of latitude), a cylinder face on half a turn whose edges are all B-spline curves, faces on
// part of a turn across the start of the surface's parameters (a notched half cylinder, the bands of
// a torus's tube). Each solid is written by hand, with its vertices on the surface's seam and away from it,
// and must come in valid and of its closed-form volume.

#include "hostapi/kernel/MbCurveEdge.h"
#include "hostapi/kernel/MbFace.h"
#include "hostapi/kernel/MbNurbs.h"
#include "hostapi/kernel/MbSolid.h"
#include "tests/solidport/StepRecords.h"
#include "tests/solidport/step_model/StepExport.h"
#include "tests/solidport/step_model/StepImport.h"
#include "tests/solidport/step_model/StepSolidText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>

namespace {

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

// A ball of radius 10 about the z axis cut by planes x = c across its axis: the part x < c of one cut,
// or the zone between two, each cut closed by a disc. The circles' vertices lie on the equator or
// beside the north pole; a cut a hair off the centre passes a hair off both poles of the sphere.
std::string CutBall(const std::vector<double>& cuts, bool vertexBesidePole) {
    RoundSolidText t;
    const double r = 10;
    const auto axes = [&](double x, double ax) {
        return t.Add("AXIS2_PLACEMENT_3D(''," + RoundSolidText::Ref(t.Point(x, 0, 0)) + "," +
                     RoundSolidText::Ref(t.Direction(ax, 0, 0)) + "," +
                     RoundSolidText::Ref(t.Direction(0, 1, 0)) + ")");
    };
    std::vector<int> rings;
    for (double c : cuts) {
        const double radius = std::sqrt(r * r - c * c);
        const int circle = t.Add("CIRCLE(''," + RoundSolidText::Ref(axes(c, 1)) + "," +
                                 RoundSolidText::Number(radius) + ")");
        const int vertex = vertexBesidePole ? t.Vertex(c, 0, radius) : t.Vertex(c, radius, 0);
        rings.push_back(t.Edge(vertex, vertex, circle));
    }
    // The ball lies below the last cut and above the first of two.
    std::vector<std::pair<int, bool>> bounds{{rings.back(), false}};
    if (rings.size() == 2) bounds.push_back({rings.front(), true});
    std::vector<int> faces{t.Face(t.Sphere(r), true, bounds)};
    faces.push_back(t.Face(t.Add("PLANE(''," + RoundSolidText::Ref(axes(cuts.back(), 1)) + ")"), true,
                           {{rings.back(), true}}));
    if (rings.size() == 2)
        faces.push_back(t.Face(t.Add("PLANE(''," + RoundSolidText::Ref(axes(cuts.front(), -1)) + ")"), true,
                               {{rings.front(), false}}));
    return t.File(faces);
}

// Faces on a sphere bounded by circles about another axis than the sphere's, as far from its poles
// as a hair or more: the volume between x = a and x = b is pi (r^2 (b - a) - (b^3 - a^3) / 3).
TEST(StepRingFaces, SphereFacesCutAcrossItsAxis) {
    const double r = 10;
    const auto volume = [&](double a, double b) {
        return M_PI * (r * r * (b - a) - (b * b * b - a * a * a) / 3);
    };
    const struct {
        const char* name;
        std::vector<double> cuts;
    } cases[] = {
        {"more than half", {0.025}},
        {"less than half", {-0.025}},
        {"a cap", {6}},
        {"a zone round a small hole", {-9.997, 0.025}},
        {"a zone across the centre", {-4, 3}},
    };
    for (const auto& c : cases)
        for (bool besidePole : {false, true}) {
            SCOPED_TRACE(std::string(c.name) +
                         (besidePole ? ", vertex beside the pole" : ", vertex on the equator"));
            const double low = c.cuts.size() == 2 ? c.cuts.front() : -r;
            ExpectValidSolid(CutBall(c.cuts, besidePole), "cut_ball", volume(low, c.cuts.back()), 1e-6);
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
    // The y of the cylinder's reference direction beside refX: (0.6, -0.8) points into the face, whose
    // turn then crosses the start of the surface's parameters.
    double refY = 0.0;
    // The bottom's quarter at x > 0 is an arc of a true circle, an edge along a parameter line that
    // covers part of the face's turn only; the rest of the bottom stays a B-spline quarter.
    bool circleQuarter = false;
    // The top arc is a true circle whose 2D curve on the top plane is the whole circle in three
    // rational arcs from half a radian before the arc's start, at their own pace: at the ends of the
    // arc's range it lies a millimetre off its vertices.
    bool topCircleInArcs = false;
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
    const auto topCircle = [&] {
        // About -z, so that the angle runs from (r, 0) through (0, -r).
        const int placement =
            t.Add("AXIS2_PLACEMENT_3D(''," + RoundSolidText::Ref(t.Point(0, 0, h)) + "," +
                  RoundSolidText::Ref(t.Direction(0, 0, -1)) + "," + RoundSolidText::Ref(t.Direction(1, 0, 0)) + ")");
        const int circle = t.Add("CIRCLE(''," + RoundSolidText::Ref(placement) + "," + RoundSolidText::Number(r) + ")");
        const double start = -0.5, third = 2 * M_PI / 3;
        std::string points, weights;
        for (int i = 0; i <= 6; ++i) {
            const double angle = start + i * third / 2, reach = i % 2 ? 2 * r : r;
            points += (i ? "," : "") + RoundSolidText::Ref(t.Add("CARTESIAN_POINT('',(" +
                                                                 RoundSolidText::Number(reach * std::cos(angle)) + "," +
                                                                 RoundSolidText::Number(-reach * std::sin(angle)) + "))"));
            weights += std::string(i ? "," : "") + (i % 2 ? "0.5" : "1.");
        }
        std::string knots;
        for (int i = 0; i <= 3; ++i) knots += (i ? "," : "") + RoundSolidText::Number(start + i * third);
        const int plane = t.Add("(BOUNDED_CURVE()B_SPLINE_CURVE(2,(" + points +
                                "),.UNSPECIFIED.,.T.,.F.)B_SPLINE_CURVE_WITH_KNOTS((3,2,2,3),(" + knots +
                                "),.UNSPECIFIED.)CURVE()GEOMETRIC_REPRESENTATION_ITEM()RATIONAL_B_SPLINE_CURVE((" +
                                weights + "))REPRESENTATION_ITEM(''))");
        const int context = t.Add("(GEOMETRIC_REPRESENTATION_CONTEXT(2)PARAMETRIC_REPRESENTATION_CONTEXT()"
                                  "REPRESENTATION_CONTEXT('2D SPACE',''))");
        const int definition = t.Add("DEFINITIONAL_REPRESENTATION('',(" + RoundSolidText::Ref(plane) + ")," +
                                     RoundSolidText::Ref(context) + ")");
        const int pcurve = t.Add("PCURVE(''," + RoundSolidText::Ref(topPlane) + "," + RoundSolidText::Ref(definition) + ")");
        return t.Add("SURFACE_CURVE(''," + RoundSolidText::Ref(circle) + ",(" + RoundSolidText::Ref(pcurve) +
                     "),.PCURVE_S1.)");
    };
    const int topArc = t.Edge(v3, v4, detail.topCircleInArcs ? topCircle() : halfCircle(h, 1));
    std::vector<std::pair<int, bool>> bottomUses{{t.Edge(v2, v1, halfCircle(0, -1)), true}};
    if (detail.circleQuarter) {
        const int middle = t.Vertex(0, -r, 0);
        const int spline = t.Spline(2, {{-r, 0, 0, 1}, {-r, -r, 0, w}, {0, -r, 0, 1}}, {3, 3}, {0, 1});
        const int circle =
            t.Add("CIRCLE(''," + RoundSolidText::Ref(t.Placement(0)) + "," + RoundSolidText::Number(r) + ")");
        bottomUses = {{t.Edge(v2, middle, spline), true}, {t.Edge(middle, v1, circle), true}};
    }
    std::vector<std::pair<int, bool>> roundUses = bottomUses, bottomFace;
    for (auto use = bottomUses.rbegin(); use != bottomUses.rend(); ++use)
        bottomFace.push_back({use->first, false});
    const int rightSide = t.Edge(v1, v3, side(r, 0, h, detail.sideBow)),
              leftSide = t.Edge(v4, v2, side(-r, h, 0, 0));
    const int bottomLine = t.Edge(v1, v2, line(r, -r, 0)), topEdge = t.Edge(v4, v3, topLine());
    roundUses.insert(roundUses.end(), {{rightSide, true}, {topArc, true}, {leftSide, true}});
    bottomFace.push_back({bottomLine, false});
    const int round =
        t.LoopFace(refX == 0 ? t.Revolution(r, h) : t.Cylinder(r, refX, detail.refY), true, roundUses);
    const int flat = t.LoopFace(t.PlaneXZ(), true,
                                {{bottomLine, true}, {leftSide, false}, {topEdge, true}, {rightSide, false}});
    const int bottom = t.LoopFace(t.Plane(0), false, bottomFace);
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

// The control points of the B-spline 2D curve of every PCURVE on a surface of the kind (its
// keyword) in the records of a file.
std::vector<std::vector<MbCartPoint>> PCurvePoints(const std::string& records,
                                                   const std::string& surfaceKind) {
    std::map<int, std::string> byId = StepRecordsById(records);
    std::vector<std::vector<MbCartPoint>> curves;
    for (const auto& [id, record] : byId) {
        if (record.rfind("PCURVE(", 0) != 0) continue;
        const std::vector<int> pcurve = StepReferences(record);
        if (pcurve.size() != 2 || byId[pcurve[0]].rfind(surfaceKind + "(", 0) != 0) continue;
        const std::string& spline = byId[StepReferences(byId[pcurve[1]]).front()];
        std::vector<MbCartPoint>& points = curves.emplace_back();
        for (const int point : StepReferences(spline.substr(0, spline.find(')')))) {
            const std::string& text = byId[point];
            const std::size_t at = text.find(",(");
            char* end = nullptr;
            const double x = std::strtod(text.c_str() + at + 2, &end);
            points.emplace_back(x, std::strtod(end + 1, nullptr));
        }
    }
    return curves;
}

// Written again, the half cylinder's B-spline edges, each along a line of the cylinder's
// parameters, go out as curves on that line: every control point of each 2D curve on it, so that
// it is the edge's point set exactly, the poles spaced as the edge's pace asks, a few dozen at most
// (a rational arc's parameter is no angle; they went out as the segment between their ends, which
// readers had to fit again at the pace); the file read back is valid and of the volume.
TEST(StepRingFaces, SplineEdgesWrittenWithStraightImages) {
    for (double refX : {1.0, -1.0}) {
        SCOPED_TRACE("reference x " + std::to_string(refX));
        TempStepFile file(SplineHalfCylinder(refX, 0.0), "spline_half");
        StepImport import(file.path);
        ASSERT_EQ(import.lumps.count, 1u);
        StepExport written("spline_half_again");
        written.Add(import.lumps[0].solid);
        ASSERT_TRUE(written.Export());
        const std::vector<std::vector<MbCartPoint>> curves =
            PCurvePoints(written.Records(), "CYLINDRICAL_SURFACE");
        EXPECT_EQ(curves.size(), 4u);
        for (const std::vector<MbCartPoint>& points : curves) {
            ASSERT_GE(points.size(), 2u);
            EXPECT_LE(points.size(), 32u);
            const bool alongU = std::fabs(points.back().y - points.front().y) < 1e-12;
            for (const MbCartPoint& p : points) {
                EXPECT_NEAR(alongU ? p.y : p.x, alongU ? points.front().y : points.front().x, 1e-12);
                // Within the segment between the ends, in order.
                const double at = alongU ? p.x : p.y, from = alongU ? points.front().x : points.front().y,
                             to = alongU ? points.back().x : points.back().y;
                EXPECT_GE((at - from) * (to - from), -1e-12);
                EXPECT_LE(std::fabs(at - from), std::fabs(to - from) + 1e-12);
            }
        }
        ExpectValidSolid(written.Text(), "spline_half_again", M_PI * 100 * 20 / 2, 1e-6);
    }
}

// An edge between a cylinder and a plane whose curve bends 5e-7 mm off the plane, five times the
// precision, and stays on the cylinder: the edge takes the distance its curve really keeps as its
// tolerance, and the solid is valid (the bow changes the volume by about 1e-5 mm3).
// Half a cylinder (radius 10, height 20, the side y < 0) with a notch 5 deep cut into its top between
// the angles -1.5 and -1, its flat walls meeting at 2 from the axis: the notch's floor meets the
// cylinder in an arc of a true circle, the only edge of the round face along a parameter line that
// covers part of its turn, and its upright edges come with their 2D curves on the cylinder; the top's arcs
// beside the notch and the bottom are rational B-spline arcs, whose parameter does not run with the angle,
// and the side lines run at an uneven pace.
// The bottom is tilted, z = 0.3 y, so that its edge on the cylinder runs along no parameter line (it
// adds the volume 0.3 times the integral of -y over the half disc, 2 r^3 / 3). The round face lies on
// both sides of the notch's arc. refX: the cylinder's reference direction.
std::array<double, 2> NotchCorner() {
    return {2 * std::cos(-1.25), 2 * std::sin(-1.25)};
}

// The notch's cross-section: the sector between its angles less the two triangles of the axis, the
// corner and the ends of its arc.
double NotchArea() {
    const double r = 10;
    const std::array<double, 2> c = NotchCorner();
    const auto triangle = [&](double angle) {
        return 0.5 * std::fabs(c[0] * r * std::sin(angle) - c[1] * r * std::cos(angle));
    };
    return 0.5 * 0.5 * r * r - triangle(-1.0) - triangle(-1.5);
}

double NotchBottomSlope() {
    return 0.3;
}

std::string NotchedHalfCylinder(double refX) {
    RoundSolidText t;
    const double r = 10, h = 20, d = 5, right = -1.0, left = -1.5;
    const auto at = [&](double angle, double z) -> std::array<double, 3> {
        return {r * std::cos(angle), r * std::sin(angle), z};
    };
    const auto vertex = [&](std::array<double, 3> p) { return t.Vertex(p[0], p[1], p[2]); };
    // A rational quadratic arc of the circle at height z from one angle to another.
    const auto arc = [&](double from, double to, double z) {
        const double half = 0.5 * (to - from), w = std::cos(half), k = r / w;
        return t.Spline(2,
                        {{r * std::cos(from), r * std::sin(from), z, 1},
                         {k * std::cos(from + half), k * std::sin(from + half), z, w},
                         {r * std::cos(to), r * std::sin(to), z, 1}},
                        {3, 3}, {0, 1});
    };
    const auto straight = [&](std::array<double, 3> a, std::array<double, 3> b) {
        return t.Spline(1, {{a[0], a[1], a[2], 1}, {b[0], b[1], b[2], 1}}, {2, 2}, {0, 1});
    };
    const int v1 = vertex(at(0, 0)), v2 = vertex(at(-M_PI, 0)), v3 = vertex(at(0, h)),
              v4 = vertex(at(-M_PI, h));
    const int n1 = vertex(at(right, h)), n2 = vertex(at(right, h - d)), n3 = vertex(at(left, h - d)),
              n4 = vertex(at(left, h));
    const std::array<double, 2> c = NotchCorner();
    const int c1 = t.Vertex(c[0], c[1], h), c2 = t.Vertex(c[0], c[1], h - d);
    // The bottom is the plane z = slope y: its edge on the cylinder is half an ellipse, a rational
    // B-spline that runs along no parameter line.
    const double w = std::sqrt(0.5), slope = NotchBottomSlope();
    std::vector<std::array<double, 4>> ellipse{
        {-r, 0, 0, 1}, {-r, -r, 0, w}, {0, -r, 0, 1}, {r, -r, 0, w}, {r, 0, 0, 1}};
    for (auto& pole : ellipse) pole[2] = slope * pole[1];
    const int bottomArc = t.Edge(v2, v1, t.Spline(2, ellipse, {3, 2, 3}, {0, 0.5, 1}));
    // The side lines at an uneven pace: they too lie on no parameter line at the surface's pace.
    const auto uneven = [&](double angle, double from, double to) {
        const std::array<double, 3> a = at(angle, from), m = at(angle, from + 0.2 * (to - from)),
                                    b = at(angle, to);
        return t.Spline(2, {{a[0], a[1], a[2], 1}, {m[0], m[1], m[2], 1}, {b[0], b[1], b[2], 1}}, {3, 3},
                        {0, 1});
    };
    const int rightSide = t.Edge(v1, v3, uneven(0, 0, h));
    const int leftSide = t.Edge(v4, v2, uneven(-M_PI, h, 0));
    const int bottomLine = t.Edge(v1, v2, straight(at(0, 0), at(-M_PI, 0)));
    const int topLine = t.Edge(v4, v3, straight(at(-M_PI, h), at(0, h)));
    const int topRight = t.Edge(v3, n1, arc(0, right, h)), topLeft = t.Edge(n4, v4, arc(left, -M_PI, h));
    // The notch's upright edges carry their lines in the cylinder's parameters, as writers give them.
    const int cylinder = t.Cylinder(r, refX);
    const auto turn = [&](double angle) {
        const double u = angle - std::atan2(0.0, refX);
        return u - 2 * M_PI * std::floor(u / (2 * M_PI));
    };
    const auto upright = [&](double angle, double from, double to) {
        const double u = turn(angle);
        return t.CurveOnSurface(straight(at(angle, from), at(angle, to)), cylinder,
                                {u, from, u, 0.5 * (from + to), u, to});
    };
    const int wallRight = t.Edge(n1, n2, upright(right, h, h - d));
    const int wallLeft = t.Edge(n3, n4, upright(left, h - d, h));
    const int floorArc = t.Edge(n3, n2,
                                t.Add("CIRCLE(''," + RoundSolidText::Ref(t.Placement(h - d)) + "," +
                                      RoundSolidText::Number(r) + ")"));
    const int axis = t.Edge(c2, c1, straight({c[0], c[1], h - d}, {c[0], c[1], h}));
    const int topToRight = t.Edge(c1, n1, straight({c[0], c[1], h}, at(right, h)));
    const int topToLeft = t.Edge(c1, n4, straight({c[0], c[1], h}, at(left, h)));
    const int floorToRight = t.Edge(c2, n2, straight({c[0], c[1], h - d}, at(right, h - d)));
    const int floorToLeft = t.Edge(c2, n3, straight({c[0], c[1], h - d}, at(left, h - d)));
    // The upright plane through the corner and the cylinder's point at the angle, facing toward lower
    // angles (side -1) or higher ones.
    const auto wall = [&](double angle, double side) {
        const double dx = r * std::cos(angle) - c[0], dy = r * std::sin(angle) - c[1], l = std::hypot(dx, dy);
        const int placement = t.Add("AXIS2_PLACEMENT_3D(''," + RoundSolidText::Ref(t.Point(c[0], c[1], 0)) +
                                    "," + RoundSolidText::Ref(t.Direction(-side * dy / l, side * dx / l, 0)) +
                                    "," + RoundSolidText::Ref(t.Direction(dx / l, dy / l, 0)) + ")");
        return t.Add("PLANE(''," + RoundSolidText::Ref(placement) + ")");
    };
    const int round = t.LoopFace(cylinder, true,
                                 {{bottomArc, true},
                                  {rightSide, true},
                                  {topRight, true},
                                  {wallRight, true},
                                  {floorArc, false},
                                  {wallLeft, true},
                                  {topLeft, true},
                                  {leftSide, true}});
    const int flat = t.LoopFace(t.PlaneXZ(), true,
                                {{bottomLine, true}, {leftSide, false}, {topLine, true}, {rightSide, false}});
    const double n = std::hypot(slope, 1.0);
    const int tilted =
        t.Add("PLANE(''," +
              RoundSolidText::Ref(t.Add("AXIS2_PLACEMENT_3D(''," + RoundSolidText::Ref(t.Point(0, 0, 0)) +
                                        "," + RoundSolidText::Ref(t.Direction(0, -slope / n, 1 / n)) + "," +
                                        RoundSolidText::Ref(t.Direction(1, 0, 0)) + ")")) +
              ")");
    const int bottom = t.LoopFace(tilted, false, {{bottomArc, false}, {bottomLine, false}});
    const int top = t.LoopFace(
        t.Plane(h), true,
        {{topLeft, false}, {topToLeft, false}, {topToRight, true}, {topRight, false}, {topLine, false}});
    const int floor =
        t.LoopFace(t.Plane(h - d), true, {{floorToLeft, true}, {floorArc, true}, {floorToRight, false}});
    const int rightWall =
        t.LoopFace(wall(right, -1), true,
                   {{floorToRight, true}, {wallRight, false}, {topToRight, false}, {axis, false}});
    const int leftWall = t.LoopFace(
        wall(left, 1), true, {{axis, true}, {topToLeft, true}, {wallLeft, false}, {floorToLeft, false}});
    return t.File({round, flat, bottom, top, floor, rightWall, leftWall});
}

// The surface's parameters start inside the face, or its edges along parameter lines cover only part of
// its turn: the face is placed on the surface by the extent of all its edges, the B-spline ones too.
TEST(StepRingFaces, FaceOnPartOfATurnAcrossTheParameterStart) {
    for (double refX : {1.0, -1.0}) {
        SCOPED_TRACE("notched, reference x " + std::to_string(refX));
        ExpectValidSolid(NotchedHalfCylinder(refX), "notched",
                         M_PI * 100 * 20 / 2 - NotchArea() * 5 + 2.0 / 3.0 * NotchBottomSlope() * 1000, 1e-6);
    }
    const struct {
        const char* name;
        double refX, refY;
        bool circleQuarter;
    } cases[] = {
        {"start inside the face", 0.6, -0.8, false},
        {"start inside, a circle's quarter", 0.6, -0.8, true},
        {"a circle's quarter, start beside", 1.0, 0.0, true},
        {"a circle's quarter, start at the other side", -1.0, 0.0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HalfCylinderDetail detail;
        detail.refY = c.refY, detail.circleQuarter = c.circleQuarter;
        ExpectValidSolid(SplineHalfCylinder(c.refX, 0.0, detail), "half_across", M_PI * 100 * 20 / 2, 1e-6);
    }
}

// A wedge of the cylinder of radius r and height h about the z axis, between the angles 0 and a,
// with a sliver before 0 down to the angle -d: on the side at -d the cylinder's face is bounded by a
// generator between the heights h - g and g, joined to the wedge's rims at the angle 0 by two arcs
// of ellipses, where the planes z = h + c y and z = -c y (c = g / (r sin d)) cut the cylinder. The
// arcs reach just short of the angle 0 from below, where the rims start, so that each edge of the
// face fits in the turn from 0 while the face does not. refAngle: where the cylinder's parameters
// start.
std::string WedgeWithASliver(double refAngle) {
    RoundSolidText t;
    const double r = 10, h = 10, a = 0.6, d = 0.05, g = 3, c = g / (r * std::sin(d));
    using P = std::array<double, 3>;
    const auto placement = [&](P origin, P axis, P ref) {
        return t.Add("AXIS2_PLACEMENT_3D(''," +
                     RoundSolidText::Ref(t.Point(origin[0], origin[1], origin[2])) + "," +
                     RoundSolidText::Ref(t.Direction(axis[0], axis[1], axis[2])) + "," +
                     RoundSolidText::Ref(t.Direction(ref[0], ref[1], ref[2])) + ")");
    };
    const auto line = [&](P from, P to) {
        const double length = std::hypot(to[0] - from[0], to[1] - from[1], to[2] - from[2]);
        const int direction =
            t.Direction((to[0] - from[0]) / length, (to[1] - from[1]) / length, (to[2] - from[2]) / length);
        return t.Add("LINE(''," + RoundSolidText::Ref(t.Point(from[0], from[1], from[2])) + "," +
                     RoundSolidText::Ref(t.Add("VECTOR(''," + RoundSolidText::Ref(direction) + ",1.)")) +
                     ")");
    };
    const auto circle = [&](double z) {
        return t.Add("CIRCLE(''," + RoundSolidText::Ref(t.Placement(z)) + "," + RoundSolidText::Number(r) +
                     ")");
    };
    // The cut of the cylinder by z = z0 + k y: cos(t) (r, 0, 0) + sin(t) (0, r, k r) about (0, 0, z0).
    const auto ellipse = [&](double z0, double k) {
        const double n = std::hypot(k, 1.0);
        return t.Add("ELLIPSE(''," +
                     RoundSolidText::Ref(placement({0, 0, z0}, {0, -k / n, 1 / n}, {1, 0, 0})) + "," +
                     RoundSolidText::Number(r) + "," + RoundSolidText::Number(r * n) + ")");
    };
    const auto plane = [&](P origin, P normal) {
        const double n = std::hypot(normal[0], normal[1], normal[2]);
        const P axis{normal[0] / n, normal[1] / n, normal[2] / n};
        const P ref = std::fabs(axis[0]) < 0.5 ? P{1, 0, 0} : P{0, 0, 1};
        return t.Add("PLANE(''," + RoundSolidText::Ref(placement(origin, axis, ref)) + ")");
    };
    const P o0{0, 0, 0}, o1{0, 0, h}, x0{r, 0, 0}, x1{r, 0, h}, b0{r * std::cos(a), r * std::sin(a), 0},
        b1{b0[0], b0[1], h}, q1{r * std::cos(d), -r * std::sin(d), h - g}, q2{q1[0], q1[1], g};
    const auto vertex = [&](P p) { return t.Vertex(p[0], p[1], p[2]); };
    const int vo0 = vertex(o0), vo1 = vertex(o1), vx0 = vertex(x0), vx1 = vertex(x1), vb0 = vertex(b0),
              vb1 = vertex(b1), vq1 = vertex(q1), vq2 = vertex(q2);
    const int lowRim = t.Edge(vx0, vb0, circle(0)), highRim = t.Edge(vx1, vb1, circle(h));
    const int atA = t.Edge(vb0, vb1, line(b0, b1)), atD = t.Edge(vq1, vq2, line(q1, q2));
    const int upperCut = t.Edge(vq1, vx1, ellipse(h, c)), lowerCut = t.Edge(vq2, vx0, ellipse(0, -c));
    const int toX0 = t.Edge(vo0, vx0, line(o0, x0)), toX1 = t.Edge(vo1, vx1, line(o1, x1));
    const int toB0 = t.Edge(vo0, vb0, line(o0, b0)), toB1 = t.Edge(vo1, vb1, line(o1, b1));
    const int axis = t.Edge(vo0, vo1, line(o0, o1));
    const int toQ1 = t.Edge(vo1, vq1, line(o1, q1)), toQ2 = t.Edge(vo0, vq2, line(o0, q2));
    const int round = t.LoopFace(
        t.Cylinder(r, std::cos(refAngle), std::sin(refAngle)), true,
        {{lowRim, true}, {atA, true}, {highRim, false}, {upperCut, false}, {atD, true}, {lowerCut, true}});
    const int bottom = t.LoopFace(t.Plane(0), false, {{toB0, true}, {lowRim, false}, {toX0, false}});
    const int top = t.LoopFace(t.Plane(h), true, {{toX1, true}, {highRim, true}, {toB1, false}});
    const int sideA = t.LoopFace(plane(o0, {-std::sin(a), std::cos(a), 0}), true,
                                 {{axis, true}, {toB1, true}, {atA, false}, {toB0, false}});
    const int sideD = t.LoopFace(plane(o0, {-std::sin(d), -std::cos(d), 0}), true,
                                 {{toQ2, true}, {atD, false}, {toQ1, false}, {axis, false}});
    const int upper =
        t.LoopFace(plane(o1, {0, -c, 1}), true, {{toQ1, true}, {upperCut, true}, {toX1, false}});
    const int lower =
        t.LoopFace(plane(o0, {0, -c, -1}), true, {{toX0, true}, {lowerCut, false}, {toQ2, false}});
    return t.File({round, bottom, top, sideA, sideD, upper, lower});
}

// The wedge's face reaches round the start of the cylinder's parameters only by its arcs of
// ellipses, which run along no parameter line: it is placed on the surface so that all its edges
// lie within one turn together, not each alone. Volume: a r^2 h / 2 for the wedge, and for the
// sliver the height h + 2 c r sin(t) over its sector, d r^2 h / 2 + 2 c r^3 (cos d - 1) / 3.
TEST(StepRingFaces, FaceReachingRoundTheStartOnlyByCurvesAlongNoParameterLine) {
    const double r = 10, h = 10, a = 0.6, d = 0.05, g = 3, c = g / (r * std::sin(d));
    const double volume = (a + d) * r * r * h / 2 + 2 * c * r * r * r * (std::cos(d) - 1) / 3;
    for (double refAngle : {0.0, -1.0}) {
        SCOPED_TRACE("parameters from " + std::to_string(refAngle));
        ExpectValidSolid(WedgeWithASliver(refAngle), "sliver", volume, 1e-6);
    }
}

// The slab |z| <= 3 of the solid torus of radii 20 and 5 about the z axis: the outer band of the tube,
// across the tube's parameter start, and the inner one, each between two full circles with their
// vertices at the angles given, and the flat rings at z = 3 and z = -3.
std::string TorusSlab(double lowAngle, double highAngle) {
    RoundSolidText t;
    const double major = 20, minor = 5, h = 3, reach = 4; // reach = sqrt(minor^2 - h^2)
    const int torus = t.Add("TOROIDAL_SURFACE(''," + RoundSolidText::Ref(t.Placement(0)) + "," +
                            RoundSolidText::Number(major) + "," + RoundSolidText::Number(minor) + ")");
    const int outerLow = t.Ring(major + reach, -h, lowAngle), outerHigh = t.Ring(major + reach, h, highAngle);
    const int innerLow = t.Ring(major - reach, -h, highAngle), innerHigh = t.Ring(major - reach, h, lowAngle);
    const int outer = t.Face(torus, true, {{outerLow, true}, {outerHigh, false}});
    const int inner = t.Face(torus, true, {{innerHigh, true}, {innerLow, false}});
    const int top = t.Face(t.Plane(h), true, {{outerHigh, true}, {innerHigh, false}});
    const int bottom = t.Face(t.Plane(-h), false, {{outerLow, false}, {innerLow, true}});
    return t.File({outer, inner, top, bottom});
}

// Faces on the tube of a torus between two full circles about its axis, one of them across the tube's
// parameter start (the outer equator): the volume of the slab is 4 pi R (h sqrt(r^2 - h^2) + r^2 asin(h /
// r)).
TEST(StepRingFaces, TorusBandsAcrossTheTubesStart) {
    const double volume = 4 * M_PI * 20 * (3 * 4 + 25 * std::asin(0.6));
    for (const auto& [low, high] : std::vector<std::pair<double, double>>{{0, 0}, {0.5, 2.5}, {-2, 1}}) {
        SCOPED_TRACE("vertices at " + std::to_string(low) + " and " + std::to_string(high));
        ExpectValidSolid(TorusSlab(low, high), "torus_slab", volume, 1e-6);
    }
}

// The outer part of a spindle torus (major radius 23 below minor radius 51, as a degenerate torus
// gives it) between its equator at z = 0 and the circle of radius 22 just past the top of its tube
// (z = h), between cylinders 10 long on both circles, which take their seams first. With s = sqrt(r^2 -
// z^2) the band turns the radii up to R + s below h and those between R - s and R + s above it:
// pi (R^2 h + 2 R I + r^2 h - h^3 / 3) + 4 pi R (pi r^2 / 4 - I), I = (h sqrt(r^2 - h^2) + r^2 asin(h / r))
// / 2. The tube's arc between the circles is the short one; the long one runs through the part of the
// tube left out.
TEST(StepRingFaces, SpindleTorusBand) {
    const double R = 23, r = 51, h = std::sqrt(r * r - 1.0); // radius R + r cos v = 22 at the top
    const double I = (h * std::sqrt(r * r - h * h) + r * r * std::asin(h / r)) / 2;
    const double volume =
        M_PI * (R * R * h + 2 * R * I + r * r * h - h * h * h / 3) + 4 * M_PI * R * (M_PI * r * r / 4 - I);
    for (double angle : {0.0, 2.0}) {
        SCOPED_TRACE("vertices at " + std::to_string(angle));
        RoundSolidText t;
        const int axes = t.Add("AXIS2_PLACEMENT_3D(''," + RoundSolidText::Ref(t.Point(0, 0, 0)) + "," +
                               RoundSolidText::Ref(t.Direction(0, 0, 1)) + ",$)");
        const int torus =
            t.Add("DEGENERATE_TOROIDAL_SURFACE(''," + RoundSolidText::Ref(axes) + ",23.,51.,.T.)");
        const int low = t.Ring(R + r, 0, angle), high = t.Ring(22, h, angle);
        const int bottom = t.Ring(R + r, -10, angle), top = t.Ring(22, h + 10, angle);
        const int wide = t.Face(t.Cylinder(R + r, 1), true, {{bottom, true}, {low, false}});
        const int band = t.Face(torus, true, {{high, false}, {low, true}});
        const int narrow = t.Face(t.Cylinder(22, 1), true, {{high, true}, {top, false}});
        const int base = t.Face(t.Plane(-10), false, {{bottom, false}});
        const int lid = t.Face(t.Plane(h + 10), true, {{top, true}});
        ExpectValidSolid(t.File({wide, band, narrow, base, lid}), "spindle_band",
                         volume + M_PI * 10 * (74 * 74 + 22 * 22), 1e-6);
    }
}

// A circle about the z axis at height z split into arcs at the angles (ascending, within one turn);
// one angle gives the full circle with its one vertex there. The edges run counterclockwise.
std::vector<int> SplitCircle(RoundSolidText& t, double radius, double z, const std::vector<double>& angles) {
    const int circle = t.Add("CIRCLE(''," + RoundSolidText::Ref(t.Placement(z)) + "," +
                             RoundSolidText::Number(radius) + ")");
    std::vector<int> vertices, edges;
    for (double a : angles) vertices.push_back(t.Vertex(radius * std::cos(a), radius * std::sin(a), z));
    for (std::size_t i = 0; i < vertices.size(); ++i)
        edges.push_back(t.Edge(vertices[i], vertices[(i + 1) % vertices.size()], circle));
    return edges;
}

// The solid between z = 0 and z = 10 bounded by a cylinder of radius 10 (or the cone from radius 8 at
// z = 0 to 10 at z = 10) whose round face lies between two loops that go round it with no seam: the
// circles split into arcs at the angles given for each.
std::string RoundBand(bool cone, const std::vector<double>& low, const std::vector<double>& high) {
    RoundSolidText t;
    const double h = 10, r0 = cone ? 8 : 10, r1 = 10;
    const int surface =
        cone ? t.Add("CONICAL_SURFACE(''," +
                     RoundSolidText::Ref(t.Placement(0, std::cos(0.3), std::sin(0.3))) + "," +
                     RoundSolidText::Number(r0) + "," + RoundSolidText::Number(std::atan2(r1 - r0, h)) + ")")
             : t.Cylinder(r0, std::cos(0.3), std::sin(0.3));
    const std::vector<int> bottom = SplitCircle(t, r0, 0, low), top = SplitCircle(t, r1, h, high);
    std::vector<std::pair<int, bool>> up, down, base, lid;
    for (int e : bottom) up.push_back({e, true});
    for (auto e = top.rbegin(); e != top.rend(); ++e) down.push_back({*e, false});
    for (auto e = bottom.rbegin(); e != bottom.rend(); ++e) base.push_back({*e, false});
    for (int e : top) lid.push_back({e, true});
    const int side = t.LoopsFace(surface, true, {up, down});
    return t.File({side, t.LoopsFace(t.Plane(0), false, {base}), t.LoopsFace(t.Plane(h), true, {lid})});
}

// Two loops round a cylinder or a cone with their vertices anywhere: full circles with their vertices on
// one generator or apart, on the surface's seam or not, a full circle against a loop of arcs, loops of
// arcs that share a generator or share none.
TEST(StepRingFaces, RoundFacesBetweenTwoLoopsWithVerticesAnywhere) {
    const struct {
        const char* name;
        std::vector<double> low, high;
    } cases[] = {
        {"circles on one generator", {1.0}, {1.0}},
        {"circles apart", {0.3}, {2.5}},
        {"circles at the seam and across it", {0.3}, {0.3 + M_PI}},
        {"a circle and four arcs", {2.0}, {0.1, 1.2, 3.0, 4.5}},
        {"four arcs and a circle", {-2.5, -1.0, 0.5, 2.0}, {0.3}},
        {"a circle and arcs with a vertex on its generator", {1.2}, {0.1, 1.2, 3.0}},
        {"arcs sharing a generator", {0.1, 2.0, 4.0}, {-1.0, 2.0}},
        {"arcs sharing none", {0.2, 2.2, 4.2}, {1.1, 3.3, 5.5}},
    };
    for (bool cone : {false, true})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(cone ? "cone, " : "cylinder, ") + c.name);
            // pi h (r0^2 + r0 r1 + r1^2) / 3
            const double volume = cone ? M_PI * 10 * (64 + 80 + 100) / 3 : M_PI * 100 * 10;
            ExpectValidSolid(RoundBand(cone, c.low, c.high), "round_band", volume, 1e-6);
        }
}

// A cylinder of radius 10 and height 20 with a notch the sector between the angles 0 and a cut out of
// its bottom up to the height 8: the round face lies between the top circle, two half circles with
// vertices at 0 and pi, and a loop round the bottom and the notch, whose wall at the angle 0 lies on
// the generator of the top's vertex. refX: the cylinder's reference direction.
std::string NotchedCylinder(double refX) {
    RoundSolidText t;
    const double r = 10, h = 20, n = 8, a = 0.5, ca = std::cos(a), sa = std::sin(a);
    const auto line = [&](int from, int to, double x0, double y0, double z0, double x1, double y1,
                          double z1) {
        const double length =
            std::sqrt((x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0) + (z1 - z0) * (z1 - z0));
        const int vector = t.Add(
            "VECTOR(''," +
            RoundSolidText::Ref(t.Direction((x1 - x0) / length, (y1 - y0) / length, (z1 - z0) / length)) +
            "," + RoundSolidText::Number(length) + ")");
        return t.Edge(from, to,
                      t.Add("LINE(''," + RoundSolidText::Ref(t.Point(x0, y0, z0)) + "," +
                            RoundSolidText::Ref(vector) + ")"));
    };
    const auto circle = [&](double z) {
        return t.Add("CIRCLE(''," + RoundSolidText::Ref(t.Placement(z)) + "," + RoundSolidText::Number(r) +
                     ")");
    };
    const int bottomCircle = circle(0), notchCircle = circle(n), topCircle = circle(h);
    const int p0 = t.Vertex(r, 0, 0), pa = t.Vertex(r * ca, r * sa, 0), q0 = t.Vertex(r, 0, n),
              qa = t.Vertex(r * ca, r * sa, n), o0 = t.Vertex(0, 0, 0), oh = t.Vertex(0, 0, n),
              t0 = t.Vertex(r, 0, h), tpi = t.Vertex(-r, 0, h);
    const int bottomArc = t.Edge(pa, p0, bottomCircle), notchArc = t.Edge(q0, qa, notchCircle);
    const int wall0 = line(p0, q0, r, 0, 0, r, 0, n),
              wallA = line(pa, qa, r * ca, r * sa, 0, r * ca, r * sa, n);
    const int radius0 = line(o0, p0, 0, 0, 0, r, 0, 0), radiusA = line(pa, o0, r * ca, r * sa, 0, 0, 0, 0);
    const int axis = line(o0, oh, 0, 0, 0, 0, 0, n);
    const int ceiling0 = line(oh, q0, 0, 0, n, r, 0, n), ceilingA = line(oh, qa, 0, 0, n, r * ca, r * sa, n);
    const int topA = t.Edge(t0, tpi, topCircle), topB = t.Edge(tpi, t0, topCircle);
    const int wallPlaneA =
        t.Add("PLANE(''," +
              t.Ref(t.Add("AXIS2_PLACEMENT_3D(''," + RoundSolidText::Ref(t.Point(0, 0, 0)) + "," +
                          RoundSolidText::Ref(t.Direction(sa, -ca, 0)) + "," +
                          RoundSolidText::Ref(t.Direction(ca, sa, 0)) + ")")) +
              ")");
    const int side = t.LoopsFace(t.Cylinder(r, refX), true,
                                 {{{topB, false}, {topA, false}},
                                  {{bottomArc, true}, {wall0, true}, {notchArc, true}, {wallA, false}}});
    return t.File(
        {side, t.LoopFace(t.Plane(0), false, {{bottomArc, false}, {radiusA, true}, {radius0, true}}),
         t.LoopFace(t.PlaneXZ(), true, {{wall0, false}, {radius0, false}, {axis, true}, {ceiling0, true}}),
         t.LoopFace(wallPlaneA, true, {{axis, false}, {radiusA, false}, {wallA, true}, {ceilingA, false}}),
         t.LoopFace(t.Plane(n), false, {{ceiling0, false}, {ceilingA, true}, {notchArc, false}}),
         t.LoopFace(t.Plane(h), true, {{topA, true}, {topB, true}})});
}

// The seam joins the top's vertex to the notch's corner nearest along their generator, not to the
// bottom's corner below it: a seam from there would run along the notch's wall.
TEST(StepRingFaces, SeamBesideANotchOnItsGenerator) {
    for (double refX : {1.0, -1.0}) {
        SCOPED_TRACE("reference x " + std::to_string(refX));
        ExpectValidSolid(NotchedCylinder(refX), "notched", M_PI * 100 * 20 - 0.5 * 0.5 * 100 * 8, 1e-6);
    }
}

// Two cylinders of radius 10 and height 10 on the z axis, one above the other, each between two
// full circles whose vertices lie at the solid's own angle.
std::string StackedCylinders(double lowAngle, double highAngle) {
    RoundSolidText t;
    std::vector<std::vector<int>> shells;
    for (const auto& [z, angle] : {std::pair<double, double>{0, lowAngle}, {20, highAngle}}) {
        const int low = t.Ring(10, z, angle), high = t.Ring(10, z + 10, angle);
        shells.push_back({t.Face(t.Cylinder(10, 1), true, {{low, true}, {high, false}}),
                          t.Face(t.Plane(z), false, {{low, false}}),
                          t.Face(t.Plane(z + 10), true, {{high, true}})});
    }
    return t.File(shells);
}

// Each solid's seam is chosen by its own faces: the circles keep the vertices the file gives them
// whatever another solid on the same axis gives its own (the solids are finished in an order that
// differs from run to run, and the answer must not).
TEST(StepRingFaces, SolidsOnOneAxisKeepTheirOwnSeams) {
    const double angles[2] = {0.5, 2.0};
    TempStepFile file(StackedCylinders(angles[0], angles[1]), "stacked");
    StepImport import(file.path);
    ASSERT_TRUE(import.ok) << import.LogText();
    ASSERT_EQ(import.lumps.count, 2u);
    for (std::uint32_t i = 0; i < import.lumps.count; ++i) {
        const MbSolid& solid = *import.lumps[i].solid;
        std::string reason;
        EXPECT_TRUE(OcctBridge::CheckSolid(solid, &reason)) << reason;
        double volume = 0, area = 0;
        ASSERT_TRUE(OcctBridge::MassProperties(solid, volume, area));
        EXPECT_NEAR(volume, M_PI * 100 * 10, 1e-6 * volume);
        for (std::size_t f = 0; f < solid.GetFacesCount(); ++f) {
            const MbFace& face = *solid.GetFace(f);
            for (std::size_t l = 0; l < face.GetLoopsCount(); ++l)
                for (std::size_t e = 0; e < face.GetLoop(l)->GetEdgesCount(); ++e) {
                    const MbCartPoint3D& p =
                        face.GetLoop(l)->GetOrientedEdge(e)->GetBegVertex().GetCartPoint();
                    const double angle = angles[p.z < 15 ? 0 : 1];
                    EXPECT_NEAR(p.x, 10 * std::cos(angle), 1e-9) << "z " << p.z;
                    EXPECT_NEAR(p.y, 10 * std::sin(angle), 1e-9) << "z " << p.z;
                }
        }
    }
}

// The eighth of a ball of radius 10 above z = 0 between the angles a and a + pi / 2: its face on the
// sphere is bounded by a quarter of the equator and two meridians that meet at the pole, a loop that
// touches the pole at a vertex; refAngle: the direction of the sphere's parameter start.
std::string BallOctant(double a, double refAngle) {
    RoundSolidText t;
    const double r = 10, b = a + M_PI / 2;
    const auto placement = [&](std::array<double, 3> axis, std::array<double, 3> ref) {
        return t.Add("AXIS2_PLACEMENT_3D(''," + RoundSolidText::Ref(t.Point(0, 0, 0)) + "," +
                     RoundSolidText::Ref(t.Direction(axis[0], axis[1], axis[2])) + "," +
                     RoundSolidText::Ref(t.Direction(ref[0], ref[1], ref[2])) + ")");
    };
    const auto circle = [&](int at) {
        return t.Add("CIRCLE(''," + RoundSolidText::Ref(at) + "," + RoundSolidText::Number(r) + ")");
    };
    const auto line = [&](std::array<double, 3> from, std::array<double, 3> to) {
        return t.Spline(1, {{from[0], from[1], from[2], 1}, {to[0], to[1], to[2], 1}}, {2, 2}, {0, 1});
    };
    const std::array<double, 3> o{0, 0, 0}, pa{r * std::cos(a), r * std::sin(a), 0},
        pb{r * std::cos(b), r * std::sin(b), 0}, pn{0, 0, r};
    const int vo = t.Vertex(0, 0, 0), va = t.Vertex(pa[0], pa[1], 0), vb = t.Vertex(pb[0], pb[1], 0),
              vn = t.Vertex(0, 0, r);
    const int equator = t.Edge(va, vb, circle(t.Placement(0)));
    const int meridianA =
        t.Edge(va, vn, circle(placement({std::sin(a), -std::cos(a), 0}, {std::cos(a), std::sin(a), 0})));
    const int meridianB =
        t.Edge(vb, vn, circle(placement({std::sin(b), -std::cos(b), 0}, {std::cos(b), std::sin(b), 0})));
    const int toA = t.Edge(vo, va, line(o, pa)), toB = t.Edge(vo, vb, line(o, pb)),
              up = t.Edge(vo, vn, line(o, pn));
    const int sphere = t.Add("SPHERICAL_SURFACE(''," +
                             RoundSolidText::Ref(t.Placement(0, std::cos(refAngle), std::sin(refAngle))) +
                             "," + RoundSolidText::Number(r) + ")");
    const auto plane = [&](std::array<double, 3> normal, std::array<double, 3> ref) {
        return t.Add("PLANE(''," + RoundSolidText::Ref(placement(normal, ref)) + ")");
    };
    const int round = t.LoopFace(sphere, true, {{equator, true}, {meridianB, true}, {meridianA, false}});
    const int bottom = t.LoopFace(t.Plane(0), false, {{toB, true}, {equator, false}, {toA, false}});
    const int sideA = t.LoopFace(plane({std::sin(a), -std::cos(a), 0}, {std::cos(a), std::sin(a), 0}), true,
                                 {{toA, true}, {meridianA, true}, {up, false}});
    const int sideB = t.LoopFace(plane({-std::sin(b), std::cos(b), 0}, {std::cos(b), std::sin(b), 0}), true,
                                 {{up, true}, {meridianB, false}, {toB, false}});
    return t.File({round, bottom, sideA, sideB});
}

// A face on a sphere whose loop touches the pole at a vertex where two meridians meet, on either side
// of the sphere's parameter start or across it.
TEST(StepRingFaces, SphereFaceTouchingThePole) {
    for (const auto& [a, ref] :
         std::vector<std::pair<double, double>>{{0.3, 0.0}, {-M_PI / 4, 0.0}, {0.3, 1.0}, {2.0, 2.5}}) {
        SCOPED_TRACE("from " + std::to_string(a) + ", parameters from " + std::to_string(ref));
        ExpectValidSolid(BallOctant(a, ref), "octant", M_PI * 1000 / 6, 1e-6);
    }
}

// A quarter of a ball of radius r (x >= 0, y >= 0) with the half that lies in it cut out of a cone of
// half angle b about the x axis, its apex at (d, 0, 0), and of the ball's cap beyond the cone's circle
// on the sphere (at x = c, radius k): the sphere's face is a lune between the meridians at 0 and pi / 2
// with a notch in the first of them, an arc of that circle, which runs along no parameter line. The
// sphere's parameters start at the angle ref and turn about the z axis up or down (the notch then at the
// lune's end of its turn, or at its start).
constexpr double kLuneRadius = 10, kNotchAngle = 0.3, kNotchApex = 2;

// Where the cone meets the sphere: c^2 + ((c - d) tan b)^2 = r^2.
double NotchCircleX() {
    const double t = std::tan(kNotchAngle), d = kNotchApex, r = kLuneRadius;
    return (d * t * t + std::sqrt(d * d * t * t * t * t - (1 + t * t) * (d * d * t * t - r * r))) /
           (1 + t * t);
}

std::string NotchedLune(double ref, double up) {
    RoundSolidText t;
    const double r = kLuneRadius, b = kNotchAngle, d = kNotchApex, c = NotchCircleX(),
                 k = (c - d) * std::tan(b);
    const auto axes = [&](std::array<double, 3> at, std::array<double, 3> z, std::array<double, 3> x) {
        return t.Add("AXIS2_PLACEMENT_3D(''," + RoundSolidText::Ref(t.Point(at[0], at[1], at[2])) + "," +
                     RoundSolidText::Ref(t.Direction(z[0], z[1], z[2])) + "," +
                     RoundSolidText::Ref(t.Direction(x[0], x[1], x[2])) + ")");
    };
    const auto circle = [&](int placement, double radius) {
        return t.Add("CIRCLE(''," + RoundSolidText::Ref(placement) + "," + RoundSolidText::Number(radius) +
                     ")");
    };
    const auto line = [&](std::array<double, 3> from, std::array<double, 3> to) {
        const double span = std::hypot(to[0] - from[0], to[1] - from[1], to[2] - from[2]);
        const int vector =
            t.Add("VECTOR(''," +
                  RoundSolidText::Ref(t.Direction((to[0] - from[0]) / span, (to[1] - from[1]) / span,
                                                  (to[2] - from[2]) / span)) +
                  "," + RoundSolidText::Number(span) + ")");
        return t.Add("LINE(''," + RoundSolidText::Ref(t.Point(from[0], from[1], from[2])) + "," +
                     RoundSolidText::Ref(vector) + ")");
    };
    const int n = t.Vertex(0, 0, r), s = t.Vertex(0, 0, -r), apex = t.Vertex(d, 0, 0),
              p1 = t.Vertex(c, 0, -k), p2 = t.Vertex(c, 0, k);
    // The meridian at 0 runs up from +x to +z, the one at pi / 2 down from +z through +y.
    const int first = circle(axes({0, 0, 0}, {0, -1, 0}, {1, 0, 0}), r);
    const int second = circle(axes({0, 0, 0}, {-1, 0, 0}, {0, 0, 1}), r);
    const int notchCircle = circle(axes({c, 0, 0}, {1, 0, 0}, {0, 0, -1}), k);
    const int sp1 = t.Edge(s, p1, first), p2n = t.Edge(p2, n, first), ns = t.Edge(n, s, second);
    const int notch = t.Edge(p1, p2, notchCircle), sn = t.Edge(s, n, line({0, 0, -r}, {0, 0, r}));
    const int ap1 = t.Edge(apex, p1, line({d, 0, 0}, {c, 0, -k})),
              ap2 = t.Edge(apex, p2, line({d, 0, 0}, {c, 0, k}));
    const int sphere =
        t.Add("SPHERICAL_SURFACE(''," +
              RoundSolidText::Ref(axes({0, 0, 0}, {0, 0, up}, {std::cos(ref), std::sin(ref), 0})) + "," +
              RoundSolidText::Number(r) + ")");
    const int cone =
        t.Add("CONICAL_SURFACE(''," + RoundSolidText::Ref(axes({c, 0, 0}, {1, 0, 0}, {0, 0, -1})) + "," +
              RoundSolidText::Number(k) + "," + RoundSolidText::Number(b) + ")");
    const int lune = t.LoopFace(sphere, true, {{ns, false}, {p2n, false}, {notch, false}, {sp1, false}});
    const int cut =
        t.LoopFace(t.PlaneXZ(), false, {{sn, false}, {sp1, true}, {ap1, false}, {ap2, true}, {p2n, true}});
    const int side =
        t.LoopFace(t.Add("PLANE(''," + RoundSolidText::Ref(axes({0, 0, 0}, {-1, 0, 0}, {0, 0, 1})) + ")"),
                   true, {{ns, true}, {sn, true}});
    const int hollow = t.LoopFace(cone, false, {{ap1, true}, {notch, true}, {ap2, false}});
    return t.File({lune, cut, side, hollow});
}

// The lune's face lies within one turn of the sphere's parameters between its meridians, whether or not it
// crosses their start: the meridians bound its stretch as the notch does. The
// quarter ball less half of the cone (pi k^2 (c - d) / 3) and of the cap (pi h^2 (3 r - h) / 3, h = r - c).
TEST(StepRingFaces, SphereLuneWithANotch) {
    const double r = kLuneRadius, c = NotchCircleX(), k = (c - kNotchApex) * std::tan(kNotchAngle), h = r - c;
    const double volume =
        M_PI * r * r * r / 3 - (M_PI * k * k * (c - kNotchApex) / 3 + M_PI * h * h * (3 * r - h) / 3) / 2;
    for (double up : {1.0, -1.0})
        for (double ref : {M_PI / 4, -0.5, 1.0}) {
            SCOPED_TRACE("parameters from " + std::to_string(ref) + (up > 0 ? " up" : " down"));
            ExpectValidSolid(NotchedLune(ref, up), "notched_lune", volume, 1e-6);
        }
}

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

// A file's 2D curve that runs along its edge at another pace bounds the face at the edge's
// parameters all the same where the file states an uncertainty wider than the pace moves it by
// (Open CASCADE writes the widest tolerance of its part, which may be millimetres).
TEST(StepRingFaces, FilesCurveAtAnotherPaceBesideAWideUncertainty) {
    for (const double uncertainty : {1e-3, 2.0}) {
        SCOPED_TRACE("uncertainty " + std::to_string(uncertainty));
        HalfCylinderDetail detail;
        detail.topCircleInArcs = true, detail.uncertainty = uncertainty;
        ExpectValidSolid(SplineHalfCylinder(-1.0, 0.0, detail), "top_arcs", M_PI * 100 * 20 / 2, 1e-6);
    }
}

// The control points of a rational B-spline surface round an axis, a row of the ring's poles (x, y,
// weight) at each height, and their weights, as the lists of the file's records.
void RingRows(RoundSolidText& t, const double (&ring)[9][3], std::initializer_list<double> heights,
              std::string& rows, std::string& weights) {
    for (double z : heights) {
        std::string row, weight;
        for (const auto& pole : ring) {
            row += (row.empty() ? "" : ",") + RoundSolidText::Ref(t.Point(pole[0], pole[1], z));
            weight += (weight.empty() ? "" : ",") + RoundSolidText::Number(pole[2]);
        }
        rows += (rows.empty() ? "(" : ",(") + row + ")";
        weights += (weights.empty() ? "(" : ",(") + weight + ")";
    }
}

// A cylinder of radius 10 and height 10 whose side is a rational B-spline surface closed round the
// axis without repeating, its ends meeting at the angle 0: its v the full circle of nine poles, its u
// the height at an uneven pace (the middle pole at a fifth of it), so that no edge runs along a
// parameter line at the surface's pace. The side is two faces on half a turn each, bounded by the
// straight lines at the angles 0 and pi and half circles: the second one reaches the end of v at the
// line at 0, which the first one has at its start. shared: both halves on one surface (one record of
// the file), else each on its own.
std::string ClosedSplineCylinder(bool shared) {
    RoundSolidText t;
    const double r = 10, h = 10, w = std::sqrt(0.5);
    const double ring[9][3] = {{r, 0, 1},   {r, r, w},  {0, r, 1},  {-r, r, w}, {-r, 0, 1},
                               {-r, -r, w}, {0, -r, 1}, {r, -r, w}, {r, 0, 1}};
    const auto side = [&] {
        std::string rows, weights;
        RingRows(t, ring, {0.0, 0.2 * h, h}, rows, weights);
        return t.Add(
            "(BOUNDED_SURFACE()B_SPLINE_SURFACE(2,2,(" + rows +
            "),.UNSPECIFIED.,.F.,.T.,.F.)B_SPLINE_SURFACE_WITH_KNOTS((3,3),(3,2,2,2,3),(0.,1.),(0.," +
            RoundSolidText::Number(M_PI / 2) + "," + RoundSolidText::Number(M_PI) + "," +
            RoundSolidText::Number(1.5 * M_PI) + "," + RoundSolidText::Number(2 * M_PI) +
            "),.UNSPECIFIED.)GEOMETRIC_REPRESENTATION_ITEM()RATIONAL_B_SPLINE_SURFACE((" + weights +
            "))REPRESENTATION_ITEM('')SURFACE())");
    };
    const auto line = [&](double x) {
        const int vector = t.Add("VECTOR(''," + RoundSolidText::Ref(t.Direction(0, 0, 1)) + "," +
                                 RoundSolidText::Number(h) + ")");
        return t.Add("LINE(''," + RoundSolidText::Ref(t.Point(x, 0, 0)) + "," + RoundSolidText::Ref(vector) +
                     ")");
    };
    const auto circle = [&](double z) {
        return t.Add("CIRCLE(''," + RoundSolidText::Ref(t.Placement(z)) + "," + RoundSolidText::Number(r) +
                     ")");
    };
    const int b0 = t.Vertex(r, 0, 0), b1 = t.Vertex(-r, 0, 0), t0 = t.Vertex(r, 0, h),
              t1 = t.Vertex(-r, 0, h);
    const int low = circle(0), high = circle(h);
    const int lowA = t.Edge(b0, b1, low), lowB = t.Edge(b1, b0, low), highA = t.Edge(t0, t1, high),
              highB = t.Edge(t1, t0, high);
    const int at0 = t.Edge(b0, t0, line(r)), atPi = t.Edge(b1, t1, line(-r));
    // The surface's normal, u x v, points to the axis.
    const int firstSide = side(), secondSide = shared ? firstSide : side();
    const int first =
        t.LoopFace(firstSide, false, {{lowA, true}, {atPi, true}, {highA, false}, {at0, false}});
    const int second =
        t.LoopFace(secondSide, false, {{lowB, true}, {at0, true}, {highB, false}, {atPi, false}});
    const int base = t.LoopFace(t.Plane(0), false, {{lowB, false}, {lowA, false}});
    const int lid = t.LoopFace(t.Plane(h), true, {{highA, true}, {highB, true}});
    return t.File({first, second, base, lid});
}

// The projected 2D curves of each half are placed within the surface's range where it closes without
// repeating, the line at 0 at the end of the range on the second half; on one surface the line at 0 has
// a 2D curve at either end, one for each half.
TEST(StepRingFaces, HalvesOfASplineClosedWithoutRepeating) {
    for (bool shared : {false, true}) {
        SCOPED_TRACE(shared ? "one surface" : "a surface each");
        ExpectValidSolid(ClosedSplineCylinder(shared), "closed_spline", M_PI * 100 * 10, 1e-6);
    }
}

// A cylinder of radius 2 and height 5 whose side is one face on a rational B-spline surface round
// the axis, its v the circle of nine poles over the knots 0 to 40, cut open along the straight line
// at the angle 0, which the loop runs both ways. The last column of poles stands off the first by
// gap, as a writer that holds its geometry to the uncertainty it states leaves a band closed.
std::string SeamedSplineCylinder(double gap, double uncertainty) {
    RoundSolidText t;
    const double r = 2, h = 5, w = std::sqrt(0.5);
    const double ring[9][3] = {{r, 0, 1},   {r, r, w},  {0, r, 1},  {-r, r, w}, {-r, 0, 1},
                               {-r, -r, w}, {0, -r, 1}, {r, -r, w}, {r, gap, 1}};
    std::string rows, weights;
    RingRows(t, ring, {0.0, h}, rows, weights);
    const int side = t.Add("(BOUNDED_SURFACE()B_SPLINE_SURFACE(1,2,(" + rows +
                           "),.UNSPECIFIED.,.F.,.F.,.F.)B_SPLINE_SURFACE_WITH_KNOTS((2,2),(3,2,2,2,3),(0.,1.),"
                           "(0.,10.,20.,30.,40.),.UNSPECIFIED.)GEOMETRIC_REPRESENTATION_ITEM()"
                           "RATIONAL_B_SPLINE_SURFACE((" +
                           weights + "))REPRESENTATION_ITEM('')SURFACE())");
    const int vector =
        t.Add("VECTOR(''," + RoundSolidText::Ref(t.Direction(0, 0, 1)) + "," + RoundSolidText::Number(h) + ")");
    const int line =
        t.Add("LINE(''," + RoundSolidText::Ref(t.Point(r, 0, 0)) + "," + RoundSolidText::Ref(vector) + ")");
    const auto circle = [&](double z) {
        return t.Add("CIRCLE(''," + RoundSolidText::Ref(t.Placement(z)) + "," + RoundSolidText::Number(r) + ")");
    };
    const int bottom = t.Vertex(r, 0, 0), top = t.Vertex(r, 0, h);
    const int low = t.Edge(bottom, bottom, circle(0)), high = t.Edge(top, top, circle(h));
    const int seam = t.Edge(bottom, top, line);
    // The surface's normal, u x v, points to the axis.
    const int band = t.LoopFace(side, false, {{low, true}, {seam, true}, {high, false}, {seam, false}});
    const int base = t.LoopFace(t.Plane(0), false, {{low, false}});
    const int lid = t.LoopFace(t.Plane(h), true, {{high, true}});
    return t.File({band, base, lid}, uncertainty);
}

// The band closes within the file's uncertainty: its seam takes a side at each end of v, each a
// hair inside the range where the two ends met halfway.
TEST(StepRingFaces, SplineBandClosedWithinTheUncertainty) {
    for (const double gap : {0.0, 4e-5}) {
        SCOPED_TRACE(gap);
        ExpectValidSolid(SeamedSplineCylinder(gap, 5e-5), "seamed_band", M_PI * 4 * 5, 1e-6);
    }
}

// A cylinder of radius 10 and height 10 whose base lies on a flat B-spline surface, S(u, v) = (u, v,
// 0), with the 2D curve of its circle there: quintic pieces through the circle at its own angle, 64
// to the turn (each matching the value and two derivatives at its ends, within 1e-9 mm), but with
// the knots ending short by the given part of the turn, as a writer's rounding of its parameters
// leaves them. The circle is split into two halves over the one curve.
std::string CylinderOnASplineBase(double short_) {
    RoundSolidText t;
    const double r = 10, h = 10, span = 12;
    std::string corners;
    for (double u : {-span, span}) {
        std::string row;
        for (double v : {-span, span})
            row += (row.empty() ? "" : ",") + RoundSolidText::Ref(t.Point(u, v, 0));
        corners += (corners.empty() ? "(" : ",(") + row + ")";
    }
    const int base = t.Add("B_SPLINE_SURFACE_WITH_KNOTS('',1,1,(" + corners +
                           "),.UNSPECIFIED.,.F.,.F.,.F.,(2,2),(2,2),(0.,1.),(0.,1.),.UNSPECIFIED.)");
    // The circle in the base's parameters, (r cos a, r sin a) / (2 span) + 1 / 2, and its derivatives.
    constexpr int pieces = 64;
    const double step = 2 * M_PI / pieces, k = r / (2 * span);
    const auto f = [&](double a, int order) {
        const double c = std::cos(a), s = std::sin(a);
        switch (order) {
        case 0:
            return std::array<double, 2>{k * c + 0.5, k * s + 0.5};
        case 1:
            return std::array<double, 2>{-k * s, k * c};
        default:
            return std::array<double, 2>{-k * c, -k * s};
        }
    };
    std::string points, mults, knots;
    const auto point = [&](std::array<double, 2> p0, std::array<double, 2> p1, double w1,
                           std::array<double, 2> p2, double w2) {
        points += (points.empty() ? "" : ",") +
                  RoundSolidText::Ref(t.Add("CARTESIAN_POINT('',(" +
                                            RoundSolidText::Number(p0[0] + w1 * p1[0] + w2 * p2[0]) + "," +
                                            RoundSolidText::Number(p0[1] + w1 * p1[1] + w2 * p2[1]) + "))"));
    };
    for (int i = 0; i <= pieces; ++i) {
        const double a = step * i;
        if (i > 0) {
            point(f(a, 0), f(a, 1), -2 * step / 5, f(a, 2), step * step / 20);
            point(f(a, 0), f(a, 1), -step / 5, f(a, 2), 0);
        }
        point(f(a, 0), f(a, 1), 0, f(a, 2), 0);
        if (i < pieces) {
            point(f(a, 0), f(a, 1), step / 5, f(a, 2), 0);
            point(f(a, 0), f(a, 1), 2 * step / 5, f(a, 2), step * step / 20);
        }
        mults += (i ? "," : "") + std::to_string(i == 0 || i == pieces ? 6 : 5);
        knots += (i ? "," : "") + RoundSolidText::Number(a * (1 - short_));
    }
    const int plane2D = t.Add("B_SPLINE_CURVE_WITH_KNOTS('',5,(" + points + "),.UNSPECIFIED.,.F.,.F.,(" +
                              mults + "),(" + knots + "),.UNSPECIFIED.)");
    const int context = t.Add("(GEOMETRIC_REPRESENTATION_CONTEXT(2)PARAMETRIC_REPRESENTATION_CONTEXT()"
                              "REPRESENTATION_CONTEXT('2D SPACE',''))");
    const int definition = t.Add("DEFINITIONAL_REPRESENTATION('',(" + RoundSolidText::Ref(plane2D) + ")," +
                                 RoundSolidText::Ref(context) + ")");
    const int pcurve =
        t.Add("PCURVE(''," + RoundSolidText::Ref(base) + "," + RoundSolidText::Ref(definition) + ")");
    const int circle =
        t.Add("CIRCLE(''," + RoundSolidText::Ref(t.Placement(0)) + "," + RoundSolidText::Number(r) + ")");
    const int onBase = t.Add("SURFACE_CURVE(''," + RoundSolidText::Ref(circle) + ",(" +
                             RoundSolidText::Ref(pcurve) + "),.CURVE_3D.)");
    const int east = t.Vertex(r, 0, 0), west = t.Vertex(-r, 0, 0);
    const int front = t.Edge(east, west, onBase), back = t.Edge(west, east, onBase), high = t.Ring(r, h, 0);
    const int side = t.LoopsFace(t.Cylinder(r, 1), true, {{{front, true}, {back, true}}, {{high, false}}});
    const int bottom = t.LoopsFace(base, false, {{{back, false}, {front, false}}});
    const int top = t.LoopFace(t.Plane(h), true, {{high, true}});
    return t.File({side, bottom, top});
}

// The 2D curve the file gives the base's circle ends a hundred-millionth of the turn short of the
// edge, whose range its vertex sets: the curve is taken on to the edge's end.
TEST(StepRingFaces, FilesCurveOnAFaceEndingJustShortOfItsEdge) {
    for (double short_ : {0.0, 1e-9}) {
        SCOPED_TRACE(short_ > 0 ? "short" : "whole");
        ExpectValidSolid(CylinderOnASplineBase(short_), "spline_base", M_PI * 100 * 10, 1e-6);
    }
}

// A cylinder of radius 10 and height 5 whose side is the extrusion of its base circle given as a
// rational quadratic B-spline of four arcs, closed by two discs.
std::string ExtrudedSplineCircle() {
    RoundSolidText t;
    const double r = 10, h = 5, w = std::sqrt(0.5);
    const auto circle = [&](double z) {
        const double x[9] = {1, 1, 0, -1, -1, -1, 0, 1, 1}, y[9] = {0, 1, 1, 1, 0, -1, -1, -1, 0};
        std::vector<std::array<double, 4>> poles;
        for (int i = 0; i < 9; ++i) poles.push_back({r * x[i], r * y[i], z, i % 2 ? w : 1});
        return t.Spline(2, poles, {3, 2, 2, 2, 3}, {0, 1, 2, 3, 4});
    };
    const int bottom = circle(0), top = circle(h);
    const int lowVertex = t.Vertex(r, 0, 0), low = t.Edge(lowVertex, lowVertex, bottom);
    const int highVertex = t.Vertex(r, 0, h), high = t.Edge(highVertex, highVertex, top);
    const int sweep = t.Add("VECTOR(''," + RoundSolidText::Ref(t.Direction(0, 0, 1)) + "," +
                            RoundSolidText::Number(h) + ")");
    const int side = t.Add("SURFACE_OF_LINEAR_EXTRUSION(''," + RoundSolidText::Ref(bottom) + "," +
                           RoundSolidText::Ref(sweep) + ")");
    return t.File({t.Face(side, true, {{low, true}, {high, false}}),
                   t.Face(t.Plane(0), false, {{low, false}}), t.Face(t.Plane(h), true, {{high, true}})});
}

// A cylinder of radius 10 and height 5, its side on a surface of the keyword given, bounded by its
// two circles alone, each from one vertex back to it, with their 2D curves on the side at another
// pace than the circle's angle (a quadratic whose middle pole lies a third of the turn on), and closed
// by two discs; the top circle's 2D curve on its disc is the circle in three rational arcs, whose
// ends meet at the vertex.
std::string CylinderWithCurvesOnItsSide(const std::string& kind) {
    RoundSolidText t;
    const double r = 10, h = 5;
    int side = 0;
    // The side's v at the height z.
    std::function<double(double)> v = [](double z) { return z; };
    if (kind == "CYLINDRICAL_SURFACE") {
        side = t.Cylinder(r, 1.0);
    } else if (kind == "SURFACE_OF_REVOLUTION") {
        side = t.Revolution(r, h);
        v = [&](double z) { return z / h; };
    } else {
        const int base =
            t.Add("CIRCLE(''," + RoundSolidText::Ref(t.Placement(0)) + "," + RoundSolidText::Number(r) + ")");
        side = t.Add("SURFACE_OF_LINEAR_EXTRUSION(''," + RoundSolidText::Ref(base) + "," +
                     RoundSolidText::Ref(t.Vector(0, 0, 1, h)) + ")");
        v = [&](double z) { return z / h; };
    }
    const int lid = t.Plane(h);
    const auto arcs = [&] {
        std::string points;
        for (int i = 0; i <= 6; ++i) {
            // The last pole is the first: the curve's ends are one point of the lid's parameters.
            const double angle = (i % 6) * M_PI / 3, reach = i % 2 ? 2 * r : r;
            points += (i ? "," : "") +
                      RoundSolidText::Ref(t.Add("CARTESIAN_POINT('',(" +
                                                RoundSolidText::Number(reach * std::cos(angle)) + "," +
                                                RoundSolidText::Number(reach * std::sin(angle)) + "))"));
        }
        return t.Add(
            "(BOUNDED_CURVE()B_SPLINE_CURVE(2,(" + points +
            "),.UNSPECIFIED.,.T.,.F.)B_SPLINE_CURVE_WITH_KNOTS((3,2,2,3),(0.,1.,2.,3.),.UNSPECIFIED.)"
            "CURVE()GEOMETRIC_REPRESENTATION_ITEM()RATIONAL_B_SPLINE_CURVE((1.,0.5,1.,0.5,1.,0.5,1.))"
            "REPRESENTATION_ITEM(''))");
    };
    const auto along = [&](double z) {
        std::string points;
        for (const double u : {0.0, 2 * M_PI / 3, 2 * M_PI})
            points += (u > 0 ? "," : "") +
                      RoundSolidText::Ref(t.Add("CARTESIAN_POINT('',(" + RoundSolidText::Number(u) + "," +
                                                RoundSolidText::Number(v(z)) + "))"));
        return t.PCurve(side, t.Add("B_SPLINE_CURVE_WITH_KNOTS('',2,(" + points +
                                    "),.UNSPECIFIED.,.F.,.F.,(3,3),(0.,1.),.UNSPECIFIED.)"));
    };
    const auto ring = [&](double z) {
        const int circle =
            t.Add("CIRCLE(''," + RoundSolidText::Ref(t.Placement(z)) + "," + RoundSolidText::Number(r) + ")");
        const int vertex = t.Vertex(r, 0, z);
        std::vector<int> pcurves{along(z)};
        if (z > 0) pcurves.push_back(t.PCurve(lid, arcs()));
        return t.Edge(vertex, vertex, t.OnSurfaces("SURFACE_CURVE", circle, pcurves));
    };
    const int low = ring(0), high = ring(h);
    return t.File({t.Face(side, true, {{low, true}, {high, false}}),
                   t.Face(t.Plane(0), false, {{low, false}}), t.Face(lid, true, {{high, true}})});
}

// The 2D curves a file gives for closed edges on the side of a cylinder, at another pace than
// their circles, bound the side on a cylinder and on a sweep alike: the face keeps them, quadratics
// retimed to the circles, where the edges would otherwise be projected afresh.
TEST(StepRingFaces, FilesCurvesOfClosedEdgesOnSweptSurfaces) {
    for (const char* kind : {"CYLINDRICAL_SURFACE", "SURFACE_OF_REVOLUTION", "SURFACE_OF_LINEAR_EXTRUSION"}) {
        SCOPED_TRACE(kind);
        TempStepFile file(CylinderWithCurvesOnItsSide(kind), "swept_rings");
        StepImport import(file.path);
        ASSERT_NO_FATAL_FAILURE(ExpectValidSolid(import, M_PI * 100 * 5, 1e-9));
        const MbSolid& solid = *import.lumps[0].solid;
        int rings = 0;
        for (std::size_t f = 0; f < solid.GetFacesCount(); ++f) {
            const MbFace& face = *solid.GetFace(f);
            if (face.GetSurface().IsA() == st_Plane &&
                face.GetLoop(0)->GetOrientedEdge(0)->GetBegVertex().GetCartPoint().z < 1)
                continue;
            for (std::size_t l = 0; l < face.GetLoopsCount(); ++l)
                for (std::size_t e = 0; e < face.GetLoop(l)->GetEdgesCount(); ++e) {
                    const MbOrientedEdge& use = *face.GetLoop(l)->GetOrientedEdge(e);
                    const MbCurveEdge& edge = use.GetCurveEdge();
                    if (&edge.GetBegVertex() != &edge.GetEndVertex()) continue;
                    ++rings;
                    const auto* curve = dynamic_cast<const MbNurbs*>(use.GetCurve2D());
                    ASSERT_TRUE(curve);
                    EXPECT_EQ(curve->GetDegree(), 2);
                    // At the circle's pace: its points at the circle's parameters lie on the circle's.
                    const MbCurve3D& circle = edge.GetCurve();
                    for (int i = 0; i <= 8; ++i) {
                        const double at = circle.GetTMin() + (circle.GetTMax() - circle.GetTMin()) * i / 8;
                        MbCartPoint uv;
                        curve->PointOn(at, uv);
                        MbCartPoint3D p, q;
                        face.GetSurface().PointOn(uv.x, uv.y, p);
                        circle.PointOn(at, q);
                        EXPECT_LT(p.DistanceToPoint(q), 1e-5) << at;
                    }
                }
        }
        EXPECT_EQ(rings, 3);
    }
}

// Open CASCADE's integration does not see the spans of the curve that a linear extrusion sweeps and
// reports convergence at a wrong value, another for each bound: the volume still comes out as the
// cylinder's.
TEST(StepRingFaces, ExtrusionOfASplineCurve) {
    ExpectValidSolid(ExtrudedSplineCircle(), "extruded_spline", M_PI * 100 * 5, 1e-9);
}

// A half ball of radius 10 whose equator's 2D curve on the sphere is written a half turn on in
// longitude and at the latitude pi, past the pole: on the sphere all the same, but outside its
// parameters. The face is bounded by the equator as it lies within them.
std::string HalfBallWithAnEquatorPastThePole() {
    RoundSolidText t;
    const double r = 10;
    const int sphere = t.Sphere(r);
    const int circle =
        t.Add("CIRCLE(''," + RoundSolidText::Ref(t.Placement(0)) + "," + RoundSolidText::Number(r) + ")");
    const auto point2D = [&](double u, double v) {
        return RoundSolidText::Ref(t.Add("CARTESIAN_POINT('',(" + RoundSolidText::Number(u) + "," +
                                         RoundSolidText::Number(v) + "))"));
    };
    const int line =
        t.Add("B_SPLINE_CURVE_WITH_KNOTS('',1,(" + point2D(M_PI, M_PI) + "," + point2D(3 * M_PI, M_PI) +
              "),.UNSPECIFIED.,.F.,.F.,(2,2),(0.," + RoundSolidText::Number(2 * M_PI) + "),.UNSPECIFIED.)");
    const int context = t.Add("(GEOMETRIC_REPRESENTATION_CONTEXT(2)PARAMETRIC_REPRESENTATION_CONTEXT()"
                              "REPRESENTATION_CONTEXT('2D SPACE',''))");
    const int definition = t.Add("DEFINITIONAL_REPRESENTATION('',(" + RoundSolidText::Ref(line) + ")," +
                                 RoundSolidText::Ref(context) + ")");
    const int pcurve =
        t.Add("PCURVE(''," + RoundSolidText::Ref(sphere) + "," + RoundSolidText::Ref(definition) + ")");
    const int onSphere = t.Add("SURFACE_CURVE(''," + RoundSolidText::Ref(circle) + ",(" +
                               RoundSolidText::Ref(pcurve) + "),.CURVE_3D.)");
    const int vertex = t.Vertex(r, 0, 0), equator = t.Edge(vertex, vertex, onSphere);
    return t.File(
        {t.LoopFace(sphere, true, {{equator, true}}), t.LoopFace(t.Plane(0), false, {{equator, false}})});
}

TEST(StepRingFaces, FilesCurveOnASphereBeyondItsParameters) {
    ExpectValidSolid(HalfBallWithAnEquatorPastThePole(), "past_pole", 2.0 / 3.0 * M_PI * 1000, 1e-6);
}

// A cone of radius 10 and height 20 standing on its apex at the origin, closed by its base at
// z = 20: the side's loop runs from the base round the seam at the angle 0 up to the apex and back.
// The base circle is two arcs: three quarters of it a circle with the file's 2D curve on the cone a
// turn below the surface's parameters (as writers give them, from -2 pi to 0), the last quarter a
// rational spline with none.
std::string ConeOnItsApexWithCurvesATurnBelow() {
    RoundSolidText t;
    const double r = 10, h = 20;
    const int cone = t.Add("CONICAL_SURFACE(''," + RoundSolidText::Ref(t.Placement(h)) + "," +
                           RoundSolidText::Number(r) + "," + RoundSolidText::Number(std::atan(r / h)) + ")");
    const int apex = t.Vertex(0, 0, 0), start = t.Vertex(r, 0, h), quarter = t.Vertex(0, -r, h);
    const int seam = t.Edge(start, apex, t.Spline(1, {{r, 0, h, 1}, {0, 0, 0, 1}}, {2, 2}, {0, 1}));
    const int circle =
        t.Add("CIRCLE(''," + RoundSolidText::Ref(t.Placement(h)) + "," + RoundSolidText::Number(r) + ")");
    const double below = -2 * M_PI;
    const int round =
        t.Edge(start, quarter,
               t.CurveOnSurface(circle, cone, {below, 0, below + 0.75 * M_PI, 0, below + 1.5 * M_PI, 0}));
    const double w = std::sqrt(0.5);
    const int last =
        t.Edge(quarter, start, t.Spline(2, {{0, -r, h, 1}, {r, -r, h, w}, {r, 0, h, 1}}, {3, 3}, {0, 1}));
    const int side = t.LoopFace(cone, true, {{round, false}, {seam, true}, {seam, false}, {last, false}});
    const int base = t.LoopFace(t.Plane(h), true, {{round, true}, {last, true}});
    return t.File({side, base});
}

// The seam keeps its place on the boundary of the cone's parameters and the file's curves move to
// it, not the seam to them: a seam pulled a turn off would leave the loop two turns wide.
TEST(StepRingFaces, ConeToItsApexWithTheFilesCurvesATurnBelow) {
    ExpectValidSolid(ConeOnItsApexWithCurvesATurnBelow(), "apex_cone", M_PI * 100 * 20 / 3, 1e-6);
}

// A torus (radii 10 and 3) split into two faces: a patch between the angles 1 and 2 about the axis
// and -0.5 and 0.5 round the tube, across the tube's start, and the rest of the torus. The rest's
// one loop runs along the seams and round the patch as a file may write it: from the seam along
// the axis's angle through the patch's corner at the angle 1 to the other, then round the patch
// below the tube's start and back above it, so that it passes each corner on the seam twice, once
// on either side of it.
std::string TorusWithAPatchAcrossTheSeam() {
    RoundSolidText t;
    const double big = 10, small = 3, u1 = 1, u2 = 2, b = 0.5;
    const int torus = t.Add("TOROIDAL_SURFACE(''," + RoundSolidText::Ref(t.Placement(0)) + "," +
                            RoundSolidText::Number(big) + "," + RoundSolidText::Number(small) + ")");
    const auto at = [&](double u, double v) {
        const double rho = big + small * std::cos(v);
        return t.Vertex(rho * std::cos(u), rho * std::sin(u), small * std::sin(v));
    };
    // The circle round the axis at the angle v round the tube, and the tube's circle at the angle u.
    const auto round = [&](double v) {
        return t.Add("CIRCLE(''," + RoundSolidText::Ref(t.Placement(small * std::sin(v))) + "," +
                     RoundSolidText::Number(big + small * std::cos(v)) + ")");
    };
    const auto tube = [&](double u) {
        const int placement = t.Add(
            "AXIS2_PLACEMENT_3D(''," + RoundSolidText::Ref(t.Point(big * std::cos(u), big * std::sin(u), 0)) +
            "," + RoundSolidText::Ref(t.Direction(std::sin(u), -std::cos(u), 0)) + "," +
            RoundSolidText::Ref(t.Direction(std::cos(u), std::sin(u), 0)) + ")");
        return t.Add("CIRCLE(''," + RoundSolidText::Ref(placement) + "," + RoundSolidText::Number(small) +
                     ")");
    };
    const int o = at(0, 0), p = at(u1, 0), s = at(u2, 0), c1 = at(u1, -b), c2 = at(u2, -b), c3 = at(u1, b),
              c4 = at(u2, b);
    const int equator = round(0);
    const int toP = t.Edge(o, p, equator), fromS = t.Edge(s, o, equator), ring = t.Edge(o, o, tube(0));
    const int lowAt1 = t.Edge(c1, p, tube(u1)), highAt1 = t.Edge(p, c3, tube(u1));
    const int lowAt2 = t.Edge(c2, s, tube(u2)), highAt2 = t.Edge(s, c4, tube(u2));
    const int below = t.Edge(c1, c2, round(-b)), above = t.Edge(c3, c4, round(b));
    const int rest = t.LoopFace(torus, true,
                                {{toP, false},
                                 {ring, true},
                                 {ring, false},
                                 {fromS, false},
                                 {lowAt2, false},
                                 {below, false},
                                 {lowAt1, true},
                                 {highAt1, true},
                                 {above, true},
                                 {highAt2, false},
                                 {fromS, true},
                                 {toP, true}});
    const int patch = t.LoopFace(
        torus, true,
        {{below, true}, {lowAt2, true}, {highAt2, true}, {above, false}, {highAt1, false}, {lowAt1, false}});
    return t.File({rest, patch});
}

// Where the loop passes a corner on the seam the second time, the edges after it stay on their side
// of the seam, beside the seam's use there, rather than follow the edge before them across it.
TEST(StepRingFaces, TorusLoopPassingItsSeamCornersTwice) {
    ExpectValidSolid(TorusWithAPatchAcrossTheSeam(), "torus_patch", 2 * M_PI * M_PI * 10 * 9, 1e-6);
}

// A whole torus (radii 30 and 15 about the z axis) bounded by its two seams, each a full circle
// through the one vertex (45, 0, 0) used both ways, as writers of fewer digits give them: the tube's
// circle about a centre a hair out from the tube's centre line (6e-7 at eight digits, 3e-4 at six),
// or the equator a hair wider, so that neither lies on the surface's parameter line to the kernel's
// precision.
std::string WholeTorus(double tubeOff, double equatorOff) {
    RoundSolidText t;
    const double big = 30, small = 15;
    const int torus = t.Add("TOROIDAL_SURFACE(''," + RoundSolidText::Ref(t.Placement(0)) + "," +
                            RoundSolidText::Number(big) + "," + RoundSolidText::Number(small) + ")");
    const int vertex = t.Vertex(big + small, 0, 0);
    const int equator = t.Edge(vertex, vertex,
                               t.Add("CIRCLE(''," + RoundSolidText::Ref(t.Placement(0)) + "," +
                                     RoundSolidText::Number(big + small + equatorOff) + ")"));
    const int tube = t.Edge(vertex, vertex,
                            t.Add("CIRCLE(''," +
                                  RoundSolidText::Ref(t.Axes({big + tubeOff, 0, 0}, {0, -1, 0}, {1, 0, 0})) +
                                  "," + RoundSolidText::Number(small) + ")"));
    const int face =
        t.LoopFace(torus, true, {{equator, false}, {tube, true}, {equator, true}, {tube, false}});
    return t.File(std::vector<int>{face});
}

// Each seam off its parameter line by a hair still has its two uses on the two sides of the
// surface's range, not both on one.
TEST(StepRingFaces, WholeTorusWhoseSeamsMissTheirParameterLinesByAHair) {
    for (const auto& [tubeOff, equatorOff] :
         std::vector<std::pair<double, double>>{{0, 0}, {6e-7, 0}, {0, 6e-7}, {3e-4, 0}}) {
        SCOPED_TRACE("tube " + std::to_string(tubeOff) + ", equator " + std::to_string(equatorOff));
        ExpectValidSolid(WholeTorus(tubeOff, equatorOff), "whole_torus", 2 * M_PI * M_PI * 30 * 15 * 15,
                         1e-6);
    }
}

} // namespace
