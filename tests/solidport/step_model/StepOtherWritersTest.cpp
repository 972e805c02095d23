// Solids as other systems write them, in the forms Open CASCADE's own writer never uses: surfaces
// of revolution, extrusion and offset (of parabolas too), rational and uniform B-splines, closed B-splines in
// their periodic form, seams with their 2D curves, trimmed and composite curves, edges and bounds used
// against their sense, apices and poles bounded by a vertex alone, voids, open shells, units other
// than the millimetre and the radian, placed copies and coarse accuracies. Each file is written by
// hand and read by velmar info, as a user reads it, and by Open CASCADE's reader: both must give
// valid bodies of the closed-form volume and as many faces.

#include "bench/random_parts/RoundedReals.h"
#include "tests/solidport/step_file/OcctStepSolids.h"
#include "tests/solidport/step_model/HostInfo.h"
#include "tests/solidport/step_model/StepImport.h"
#include "tests/solidport/step_model/StepSolidText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using T = RoundSolidText;

const double radius = 10, height = 20;

// The side of the cylinder about the z axis of radius 10 in each form a writer may give it, its
// normal out of the cylinder.
enum class Side { cylinder, revolvedLine, extrudedCircle, extrudedSpline, offsetCylinder, rationalSpline };

// A rational quadratic B-spline circle of radius r about the z axis at height z, from (r, 0, z)
// counterclockwise, as nine control points (x, y, z, weight).
std::vector<std::array<double, 4>> CirclePoles(double r, double z) {
    const double w = std::sqrt(0.5);
    return {{r, 0, z, 1},   {r, r, z, w},  {0, r, z, 1},  {-r, r, z, w}, {-r, 0, z, 1},
            {-r, -r, z, w}, {0, -r, z, 1}, {r, -r, z, w}, {r, 0, z, 1}};
}

int SideSurface(T& t, Side side) {
    switch (side) {
    case Side::cylinder:
        return t.Cylinder(radius, 1);
    case Side::revolvedLine: {
        const int axis = t.Add("AXIS1_PLACEMENT(''," + T::Ref(t.Point(0, 0, 0)) + "," +
                               T::Ref(t.Direction(0, 0, 1)) + ")");
        const int line =
            t.Add("LINE(''," + T::Ref(t.Point(radius, 0, 0)) + "," + T::Ref(t.Vector(0, 0, 1, 1)) + ")");
        return t.Add("SURFACE_OF_REVOLUTION(''," + T::Ref(line) + "," + T::Ref(axis) + ")");
    }
    case Side::extrudedCircle: {
        const int circle = t.Add("CIRCLE(''," + T::Ref(t.Placement(0)) + "," + T::Number(radius) + ")");
        return t.Add("SURFACE_OF_LINEAR_EXTRUSION(''," + T::Ref(circle) + "," +
                     T::Ref(t.Vector(0, 0, 1, height)) + ")");
    }
    case Side::extrudedSpline: {
        const int circle = t.Spline(2, CirclePoles(radius, 0), {3, 2, 2, 2, 3}, {0, 0.25, 0.5, 0.75, 1});
        return t.Add("SURFACE_OF_LINEAR_EXTRUSION(''," + T::Ref(circle) + "," +
                     T::Ref(t.Vector(0, 0, 1, height)) + ")");
    }
    case Side::offsetCylinder:
        return t.Add("OFFSET_SURFACE(''," + T::Ref(t.Cylinder(radius - 2, 1)) + ",2.,.F.)");
    case Side::rationalSpline: {
        std::string rows, weights;
        const std::vector<std::array<double, 4>> low = CirclePoles(radius, 0),
                                                 high = CirclePoles(radius, height);
        for (std::size_t i = 0; i < low.size(); ++i) {
            rows += std::string(i ? "," : "") + "(" + T::Ref(t.Point(low[i][0], low[i][1], low[i][2])) + "," +
                    T::Ref(t.Point(high[i][0], high[i][1], high[i][2])) + ")";
            weights +=
                std::string(i ? "," : "") + "(" + T::Number(low[i][3]) + "," + T::Number(high[i][3]) + ")";
        }
        return t.Add("(BOUNDED_SURFACE()B_SPLINE_SURFACE(2,1,(" + rows +
                     "),.CYLINDRICAL_SURF.,.T.,.F.,.F.)B_SPLINE_SURFACE_WITH_KNOTS((3,2,2,2,3),(2,2),(0.,0."
                     "25,0.5,0.75,1.),"
                     "(0.,20.),.UNSPECIFIED.)GEOMETRIC_REPRESENTATION_ITEM()RATIONAL_B_SPLINE_SURFACE((" +
                     weights + "))REPRESENTATION_ITEM('')SURFACE())");
    }
    }
    return -1;
}

// How the cylinder's edges and bounds are written.
enum class Rims {
    circles,         // two full circles and a LINE seam
    seamCurve,       // the seam a SEAM_CURVE with its two 2D lines on the cylinder
    trimmedHalves,   // each circle two TRIMMED_CURVEs of it by parameter
    pointTrims,      // each circle two TRIMMED_CURVEs of it by point, one against its circle's sense
    composite,       // each circle a COMPOSITE_CURVE of two trimmed halves
    reversedCircles, // each circle turned clockwise about z, its edge against its sense
    reversedBounds,  // the discs' loops written against them, the bounds' orientation false
    edgesOfEdges,    // the seam's uses on the side ORIENTED_EDGEs of an ORIENTED_EDGE against it
};

// A cylinder of radius 10 and height 20 about the z axis: the side on its surface, two discs.
std::string Cylinder(Side side, Rims rims, const StepFileForm& form = {}) {
    T t;
    const double angle = form.degrees ? 180.0 : M_PI; // half a turn in the file's unit
    const int seamFrom = t.Vertex(radius, 0, 0), seamTo = t.Vertex(radius, 0, height);
    // The two rims' uses by the side: counterclockwise about z at the bottom.
    const auto rim = [&](double z, int vertex) -> std::vector<std::pair<int, bool>> {
        if (rims == Rims::reversedCircles) {
            const int circle = t.Add("CIRCLE(''," + T::Ref(t.Axes({0, 0, z}, {0, 0, -1}, {1, 0, 0})) + "," +
                                     T::Number(radius) + ")");
            return {{t.Add("EDGE_CURVE(''," + T::Ref(vertex) + "," + T::Ref(vertex) + "," + T::Ref(circle) +
                           ",.F.)"),
                     true}};
        }
        const int circle = t.Add("CIRCLE(''," + T::Ref(t.Placement(z)) + "," + T::Number(radius) + ")");
        if (rims == Rims::circles || rims == Rims::seamCurve || rims == Rims::reversedBounds)
            return {{t.Edge(vertex, vertex, circle), true}};
        const int middle = t.Vertex(-radius, 0, z);
        const auto trimmed = [&](double from, double to, bool sense) {
            const std::string trims = rims == Rims::pointTrims
                                          ? "(" +
                                                T::Ref(t.Point(radius * std::cos(from * M_PI / angle),
                                                               radius * std::sin(from * M_PI / angle), z)) +
                                                "),(" +
                                                T::Ref(t.Point(radius * std::cos(to * M_PI / angle),
                                                               radius * std::sin(to * M_PI / angle), z)) +
                                                ")," + (sense ? ".T." : ".F.") + ",.CARTESIAN."
                                          : "(PARAMETER_VALUE(" + T::Number(from) + ")),(PARAMETER_VALUE(" +
                                                T::Number(to) + ")),.T.,.PARAMETER.";
            return t.Add("TRIMMED_CURVE(''," + T::Ref(circle) + "," + trims + ")");
        };
        int first = trimmed(0, angle, true);
        // The second half given from its end back to its start.
        int second =
            rims == Rims::pointTrims ? trimmed(2 * angle, angle, false) : trimmed(angle, 2 * angle, true);
        if (rims == Rims::composite) {
            const int whole = t.Add(
                "COMPOSITE_CURVE('',(" +
                T::Ref(t.Add("COMPOSITE_CURVE_SEGMENT(.CONTINUOUS.,.T.," + T::Ref(first) + ")")) + "," +
                T::Ref(t.Add("COMPOSITE_CURVE_SEGMENT(.CONTINUOUS.,.T.," + T::Ref(second) + ")")) + "),.F.)");
            return {{t.Edge(vertex, vertex, whole), true}};
        }
        return {{t.Edge(vertex, middle, first), true},
                {t.Add("EDGE_CURVE(''," + T::Ref(middle) + "," + T::Ref(vertex) + "," + T::Ref(second) +
                       (rims == Rims::pointTrims ? ",.F.)" : ",.T.)")),
                 true}};
    };
    const std::vector<std::pair<int, bool>> bottom = rim(0, seamFrom), top = rim(height, seamTo);
    const int surface = SideSurface(t, side);
    int seam = -1;
    if (rims == Rims::seamCurve) {
        const int line =
            t.Add("LINE(''," + T::Ref(t.Point(radius, 0, 0)) + "," + T::Ref(t.Vector(0, 0, 1, 1)) + ")");
        const int curve = t.OnSurfaces(
            "SEAM_CURVE", line,
            {t.PCurve(surface, t.Line2D(0, 0, 0, 1)), t.PCurve(surface, t.Line2D(2 * angle, 0, 0, 1))});
        seam = t.Edge(seamFrom, seamTo, curve);
    } else {
        seam = t.LineEdge(seamFrom, seamTo);
    }
    std::vector<std::pair<int, bool>> round = bottom;
    round.push_back({seam, true});
    for (auto use = top.rbegin(); use != top.rend(); ++use) round.push_back({use->first, !use->second});
    round.push_back({seam, false});
    int sideFace = -1;
    if (rims == Rims::edgesOfEdges) {
        const int against = t.Add("ORIENTED_EDGE('',*,*," + T::Ref(seam) + ",.F.)");
        std::string list;
        for (const auto& use : round)
            list += (list.empty() ? "" : ",") +
                    T::Ref(use.first == seam ? t.Add("ORIENTED_EDGE('',*,*," + T::Ref(against) +
                                                     (use.second ? ",.F.)" : ",.T.)"))
                                             : t.Add("ORIENTED_EDGE('',*,*," + T::Ref(use.first) +
                                                     (use.second ? ",.T.)" : ",.F.)")));
        const int bound =
            t.Add("FACE_OUTER_BOUND(''," + T::Ref(t.Add("EDGE_LOOP('',(" + list + "))")) + ",.T.)");
        sideFace = t.Add("ADVANCED_FACE('',(" + T::Ref(bound) + ")," + T::Ref(surface) + ",.T.)");
    } else {
        sideFace = t.LoopFace(surface, true, round);
    }
    std::vector<std::pair<int, bool>> base, lid = top;
    for (auto use = bottom.rbegin(); use != bottom.rend(); ++use) base.push_back({use->first, !use->second});
    int baseFace = -1, lidFace = -1;
    if (rims == Rims::reversedBounds) {
        const auto against = [&](int surface, const std::vector<std::pair<int, bool>>& uses, bool sense) {
            std::string list;
            for (auto use = uses.rbegin(); use != uses.rend(); ++use)
                list +=
                    (list.empty() ? "" : ",") + T::Ref(t.Add("ORIENTED_EDGE('',*,*," + T::Ref(use->first) +
                                                             (use->second ? ",.F.)" : ",.T.)")));
            const int bound =
                t.Add("FACE_OUTER_BOUND(''," + T::Ref(t.Add("EDGE_LOOP('',(" + list + "))")) + ",.F.)");
            return t.Add("ADVANCED_FACE('',(" + T::Ref(bound) + ")," + T::Ref(surface) +
                         (sense ? ",.T.)" : ",.F.)"));
        };
        baseFace = against(t.Plane(0), base, false);
        lidFace = against(t.Plane(height), lid, true);
    } else {
        baseFace = t.LoopFace(t.Plane(0), false, base);
        lidFace = t.LoopFace(t.Plane(height), true, lid);
    }
    t.Product(t.Representation("ADVANCED_BREP_SHAPE_REPRESENTATION", {t.Solid({sideFace, baseFace, lidFace})},
                               form));
    return t.Text();
}

// A cone from its apex at z = -10 to its base of radius 10 at z = 0, the apex a VERTEX_LOOP of the
// cone's face; its semi-angle in the file's unit.
std::string Cone(const StepFileForm& form = {}) {
    T t;
    const int ring = t.Ring(radius, 0, 0);
    const int cone = t.Add("CONICAL_SURFACE(''," + T::Ref(t.Placement(0)) + "," + T::Number(radius) + "," +
                           T::Number(form.degrees ? 45.0 : M_PI / 4) + ")");
    const int apex = t.Add("VERTEX_LOOP(''," + T::Ref(t.Vertex(0, 0, -radius)) + ")");
    const int use = t.Add("ORIENTED_EDGE('',*,*," + T::Ref(ring) + ",.F.)");
    const int side =
        t.Add("ADVANCED_FACE('',(" +
              T::Ref(t.Add("FACE_OUTER_BOUND(''," + T::Ref(t.Add("EDGE_LOOP('',(" + T::Ref(use) + "))")) +
                           ",.T.)")) +
              "," + T::Ref(t.Add("FACE_BOUND(''," + T::Ref(apex) + ",.T.)")) + ")," + T::Ref(cone) + ",.T.)");
    const int base = t.Face(t.Plane(0), true, {{ring, true}});
    t.Product(t.Representation("ADVANCED_BREP_SHAPE_REPRESENTATION", {t.Solid({side, base})}, form));
    return t.Text();
}

// A ball of radius 10 whose one face is bounded by a VERTEX_LOOP at its north pole alone.
std::string Ball() {
    T t;
    const int pole = t.Add("VERTEX_LOOP(''," + T::Ref(t.Vertex(0, 0, radius)) + ")");
    const int face = t.Add("ADVANCED_FACE('',(" + T::Ref(t.Add("FACE_BOUND(''," + T::Ref(pole) + ",.T.)")) +
                           ")," + T::Ref(t.Sphere(radius)) + ",.T.)");
    t.Product(t.Representation("ADVANCED_BREP_SHAPE_REPRESENTATION", {t.Solid({face})}));
    return t.Text();
}

// The cap of a ball of radius 10 above z = 6, closed by a disc: the cap's face bounded by its circle
// and by a VERTEX_LOOP at the pole.
std::string Cap() {
    T t;
    const int ring = t.Ring(8, 6, 0);
    const int pole = t.Add("VERTEX_LOOP(''," + T::Ref(t.Vertex(0, 0, radius)) + ")");
    const int use = t.Add("ORIENTED_EDGE('',*,*," + T::Ref(ring) + ",.T.)");
    const int cap = t.Add("ADVANCED_FACE('',(" +
                          T::Ref(t.Add("FACE_OUTER_BOUND(''," +
                                       T::Ref(t.Add("EDGE_LOOP('',(" + T::Ref(use) + "))")) + ",.T.)")) +
                          "," + T::Ref(t.Add("FACE_BOUND(''," + T::Ref(pole) + ",.T.)")) + ")," +
                          T::Ref(t.Sphere(radius)) + ",.T.)");
    const int disc = t.Face(t.Plane(6), false, {{ring, false}});
    t.Product(t.Representation("ADVANCED_BREP_SHAPE_REPRESENTATION", {t.Solid({cap, disc})}));
    return t.Text();
}

// A quarter of a ring's tube (radii 20 and 5) about the z axis from the x axis to the y axis, on the
// revolution of the tube's circle or on a torus, closed by two discs.
std::string Elbow(bool revolution) {
    T t;
    const int start = t.Vertex(25, 0, 0), end = t.Vertex(0, 25, 0);
    const int tube = t.Add("CIRCLE(''," + T::Ref(t.Axes({20, 0, 0}, {0, -1, 0}, {1, 0, 0})) + ",5.)");
    const int across = t.Add("CIRCLE(''," + T::Ref(t.Axes({0, 20, 0}, {1, 0, 0}, {0, 1, 0})) + ",5.)");
    const int outside = t.Add("CIRCLE(''," + T::Ref(t.Placement(0)) + ",25.)");
    const int axis =
        t.Add("AXIS1_PLACEMENT(''," + T::Ref(t.Point(0, 0, 0)) + "," + T::Ref(t.Direction(0, 0, 1)) + ")");
    const int surface = revolution
                            ? t.Add("SURFACE_OF_REVOLUTION(''," + T::Ref(tube) + "," + T::Ref(axis) + ")")
                            : t.Add("TOROIDAL_SURFACE(''," + T::Ref(t.Placement(0)) + ",20.,5.)");
    const int first = t.Edge(start, start, tube), last = t.Edge(end, end, across),
              seam = t.Edge(start, end, outside);
    const int side = t.LoopFace(surface, true, {{first, true}, {seam, true}, {last, false}, {seam, false}});
    const int startDisc = t.LoopFace(
        t.Add("PLANE(''," + T::Ref(t.Axes({20, 0, 0}, {0, -1, 0}, {1, 0, 0})) + ")"), true, {{first, false}});
    const int endDisc = t.LoopFace(
        t.Add("PLANE(''," + T::Ref(t.Axes({0, 20, 0}, {1, 0, 0}, {0, 1, 0})) + ")"), false, {{last, true}});
    t.Product(t.Representation("ADVANCED_BREP_SHAPE_REPRESENTATION", {t.Solid({side, startDisc, endDisc})}));
    return t.Text();
}

// The inner part of a torus whose minor radius 10 exceeds its major radius 5 (a lemon), a
// DEGENERATE_TOROIDAL_SURFACE that keeps it, closed at its poles by VERTEX_LOOPs.
std::string Lemon() {
    T t;
    const double pole = std::sqrt(75.0);
    const int south = t.Vertex(0, 0, -pole), north = t.Vertex(0, 0, pole);
    const int meridian = t.Add("CIRCLE(''," + T::Ref(t.Axes({-5, 0, 0}, {0, -1, 0}, {1, 0, 0})) + ",10.)");
    const int seam = t.Edge(south, north, meridian);
    const int surface = t.Add("DEGENERATE_TOROIDAL_SURFACE(''," + T::Ref(t.Placement(0)) + ",5.,10.,.F.)");
    const int loop =
        t.Add("EDGE_LOOP('',(" + T::Ref(t.Add("ORIENTED_EDGE('',*,*," + T::Ref(seam) + ",.T.)")) + "," +
              T::Ref(t.Add("ORIENTED_EDGE('',*,*," + T::Ref(seam) + ",.F.)")) + "))");
    const auto poleBound = [&](int vertex) {
        return T::Ref(
            t.Add("FACE_BOUND(''," + T::Ref(t.Add("VERTEX_LOOP(''," + T::Ref(vertex) + ")")) + ",.T.)"));
    };
    const int face =
        t.Add("ADVANCED_FACE('',(" + T::Ref(t.Add("FACE_OUTER_BOUND(''," + T::Ref(loop) + ",.T.)")) + "," +
              poleBound(south) + "," + poleBound(north) + ")," + T::Ref(surface) + ",.T.)");
    t.Product(t.Representation("ADVANCED_BREP_SHAPE_REPRESENTATION", {t.Solid({face})}));
    return t.Text();
}

// A ball of radius 10 as a rational B-spline surface, its control rows closing to the poles: the
// turn about z of the half circle from the south pole to the north pole, bounded by that half circle
// (a rational B-spline too) along its seam.
std::string SplineBall() {
    T t;
    const double w = std::sqrt(0.5);
    // The half circle's (radius, height, weight), unit, and the turn's control points.
    const std::array<double, 3> half[5] = {{0, -1, 1}, {1, -1, w}, {1, 0, 1}, {1, 1, w}, {0, 1, 1}};
    const std::vector<std::array<double, 4>> turn = CirclePoles(1, 0);
    std::string rows, weights;
    for (std::size_t i = 0; i < turn.size(); ++i) {
        std::string row, weight;
        for (std::size_t j = 0; j < 5; ++j) {
            const double r = radius * half[j][0];
            row += (j ? "," : "") + T::Ref(t.Point(r * turn[i][0], r * turn[i][1], radius * half[j][1]));
            weight += (j ? "," : "") + T::Number(turn[i][3] * half[j][2]);
        }
        rows += std::string(i ? "," : "") + "(" + row + ")";
        weights += std::string(i ? "," : "") + "(" + weight + ")";
    }
    const int surface =
        t.Add("(BOUNDED_SURFACE()B_SPLINE_SURFACE(2,2,(" + rows +
              "),.UNSPECIFIED.,.T.,.F.,.F.)B_SPLINE_SURFACE_WITH_KNOTS((3,2,2,2,3),(3,2,3),"
              "(0.,0.25,0.5,0.75,1.),(0.,0.5,1.),.UNSPECIFIED.)GEOMETRIC_REPRESENTATION_ITEM()"
              "RATIONAL_B_SPLINE_SURFACE((" +
              weights + "))REPRESENTATION_ITEM('')SURFACE())");
    std::vector<std::array<double, 4>> meridian;
    for (const auto& p : half) meridian.push_back({radius * p[0], 0, radius * p[1], p[2]});
    const int seam = t.Edge(t.Vertex(0, 0, -radius), t.Vertex(0, 0, radius),
                            t.Spline(2, meridian, {3, 2, 3}, {0, 0.5, 1}));
    const int face = t.LoopFace(surface, true, {{seam, true}, {seam, false}});
    t.Product(t.Representation("ADVANCED_BREP_SHAPE_REPRESENTATION", {t.Solid({face})}));
    return t.Text();
}

// A whole torus of radii 20 and 5 about the z axis: one face bounded by its two seams, the tube's
// circle at the start of the turn and the circle round the axis at the outside of the tube.
std::string Torus() {
    T t;
    const int vertex = t.Vertex(25, 0, 0);
    const int tube = t.Add("CIRCLE(''," + T::Ref(t.Axes({20, 0, 0}, {0, -1, 0}, {1, 0, 0})) + ",5.)");
    const int round = t.Add("CIRCLE(''," + T::Ref(t.Placement(0)) + ",25.)");
    const int tubeEdge = t.Edge(vertex, vertex, tube), roundEdge = t.Edge(vertex, vertex, round);
    const int torus = t.Add("TOROIDAL_SURFACE(''," + T::Ref(t.Placement(0)) + ",20.,5.)");
    const int face =
        t.LoopFace(torus, true, {{roundEdge, true}, {tubeEdge, true}, {roundEdge, false}, {tubeEdge, false}});
    t.Product(t.Representation("ADVANCED_BREP_SHAPE_REPRESENTATION", {t.Solid({face})}));
    return t.Text();
}

// A whole torus bounded by its two seams as a writer of six significant digits gives it: the circle
// of the tube's start misses the torus's own axes by the rounding of its centre, and the outer
// circle the vertex by its radius (a random part of Open CASCADE's, its numbers as written).
std::string RoundedTorus() {
    T t;
    const double major = 10.5666, minor = 1.44847;
    const int vertex = t.Vertex(2.39797, -10.5211, 9.10132);
    const int round = t.Add("CIRCLE(''," +
                            T::Ref(t.Axes({14.413, -10.5211, 9.10132}, {0, 0, -1}, {-1, 0, 0})) + ",12.015)");
    const int tube =
        t.Add("CIRCLE(''," + T::Ref(t.Axes({3.84644, -10.5211, 9.10132}, {0, -1, 0}, {-1, 0, 0})) + "," +
              T::Number(minor) + ")");
    const int roundEdge = t.Edge(vertex, vertex, round), tubeEdge = t.Edge(vertex, vertex, tube);
    const int torus =
        t.Add("TOROIDAL_SURFACE(''," + T::Ref(t.Axes({14.413, -10.5211, 9.10132}, {0, 0, -1}, {-1, 0, 0})) +
              "," + T::Number(major) + "," + T::Number(minor) + ")");
    const int face =
        t.LoopFace(torus, true, {{roundEdge, false}, {tubeEdge, true}, {roundEdge, true}, {tubeEdge, false}});
    t.Product(t.Representation("ADVANCED_BREP_SHAPE_REPRESENTATION", {t.Solid({face})}));
    return random_parts::RoundStep(t.Text(), 6);
}

// A cone to a point as a writer of six significant digits gives it (the cone of a random part of Open
// CASCADE's, its numbers as written): its side bounded by the base circle and a seam from the base to
// the apex and back, whose rounded vertex misses the apex that the rounded radius and angle put
// there by some parts in a million of the coordinates, farther than parameters compare.
std::string RoundedConeToApex() {
    T t;
    const std::array<double, 3> origin{-6.30475, 6.53937, 2.21031}, axis{-0.132337, 0.414736, -0.900267},
        reference{0, 0.908255, 0.418416};
    const double r = 20.2786, angle = 0.411637;
    const double referenceLength = std::hypot(reference[0], reference[1], reference[2]);
    const int base = t.Vertex(origin[0] + r * reference[0] / referenceLength,
                              origin[1] + r * reference[1] / referenceLength,
                              origin[2] + r * reference[2] / referenceLength);
    const int apex = t.Vertex(-0.157873, -12.7246, 44.0267);
    const int circle = t.Edge(
        base, base, t.Add("CIRCLE(''," + T::Ref(t.Axes(origin, axis, reference)) + "," + T::Number(r) + ")"));
    const int seam = t.LineEdge(base, apex);
    const int cone = t.Add("CONICAL_SURFACE(''," + T::Ref(t.Axes(origin, axis, reference)) + "," +
                           T::Number(r) + "," + T::Number(angle) + ")");
    const int side = t.LoopFace(cone, true, {{circle, false}, {seam, true}, {seam, false}});
    const int bottom =
        t.Face(t.Add("PLANE(''," + T::Ref(t.Axes(origin, axis, reference)) + ")"), true, {{circle, true}});
    t.Product(t.Representation("ADVANCED_BREP_SHAPE_REPRESENTATION", {t.Solid({side, bottom})}));
    return random_parts::RoundStep(t.Text(), 6);
}

// A box of 20 with a cubic void of 10 in its middle, the void an ORIENTED_CLOSED_SHELL against its faces.
std::string BoxWithVoid() {
    T t;
    const std::vector<int> outer = t.Box({0, 0, 0}, {20, 20, 20}), inner = t.Box({5, 5, 5}, {15, 15, 15});
    const int outerShell = t.Add("CLOSED_SHELL(''," + t.List(outer) + ")");
    const int innerShell = t.Add("CLOSED_SHELL(''," + t.List(inner) + ")");
    const int cavity = t.Add("ORIENTED_CLOSED_SHELL('',*," + T::Ref(innerShell) + ",.F.)");
    const int solid = t.Add("BREP_WITH_VOIDS(''," + T::Ref(outerShell) + ",(" + T::Ref(cavity) + "))");
    t.Product(t.Representation("ADVANCED_BREP_SHAPE_REPRESENTATION", {solid}));
    return t.Text();
}

// Two boxes of 10 x 20 x 30 placed by MAPPED_ITEMs of one representation: at the origin and
// turned a quarter about z at (100, 0, 0).
std::string PlacedBoxes() {
    T t;
    const int solid = t.Solid(t.Box({0, 0, 0}, {10, 20, 30}));
    const int origin = t.Axes({0, 0, 0}, {0, 0, 1}, {1, 0, 0});
    const int part = t.Representation("ADVANCED_BREP_SHAPE_REPRESENTATION", {solid, origin});
    const int map = t.Add("REPRESENTATION_MAP(" + T::Ref(origin) + "," + T::Ref(part) + ")");
    const int first =
        t.Add("MAPPED_ITEM(''," + T::Ref(map) + "," + T::Ref(t.Axes({0, 0, 0}, {0, 0, 1}, {1, 0, 0})) + ")");
    const int second = t.Add("MAPPED_ITEM(''," + T::Ref(map) + "," +
                             T::Ref(t.Axes({100, 0, 0}, {0, 0, 1}, {0, 1, 0})) + ")");
    t.Product(t.Representation("SHAPE_REPRESENTATION", {first, second}));
    return t.Text();
}

// How the top of a box is written as a B-spline surface, flat on its plane.
enum class Knots { bilinear, bezierKnots, uniformKnots, uniformSurface, quasiUniformSurface, bezierSurface };

// A box of 10 x 10 x 10 whose top is a flat B-spline surface reaching past it.
std::string SplineTopBox(Knots knots) {
    T t;
    // The control points along x and along y, and the surface's knots.
    std::vector<double> at{-5, 2, 8, 15};
    std::string lists, keyword;
    int degree = 2;
    switch (knots) {
    case Knots::bilinear:
        at = {-5, 15}, degree = 1, lists = "(2,2),(2,2),(0.,1.),(0.,1.),.UNSPECIFIED.";
        break;
    case Knots::bezierKnots:
        at = {-5, 5, 15}, lists = "(3,3),(3,3),(0.,1.),(0.,1.),.PIECEWISE_BEZIER_KNOTS.";
        break;
    case Knots::uniformKnots:
        at = {-20, 5, 30},
        lists = "(1,1,1,1,1,1),(1,1,1,1,1,1),(0.,1.,2.,3.,4.,5.),(0.,1.,2.,3.,4.,5.),.UNIFORM_KNOTS.";
        break;
    case Knots::uniformSurface:
        at = {-20, 5, 30}, keyword = "UNIFORM_SURFACE";
        break;
    case Knots::quasiUniformSurface:
        keyword = "QUASI_UNIFORM_SURFACE";
        break;
    case Knots::bezierSurface:
        at = {-5, 5, 15}, keyword = "BEZIER_SURFACE";
        break;
    }
    std::string rows;
    for (std::size_t i = 0; i < at.size(); ++i) {
        std::string row;
        for (std::size_t j = 0; j < at.size(); ++j) row += (j ? "," : "") + T::Ref(t.Point(at[i], at[j], 10));
        rows += (i ? ",(" : "(") + row + ")";
    }
    const std::string spline = "B_SPLINE_SURFACE(" + std::to_string(degree) + "," + std::to_string(degree) +
                               ",(" + rows + "),.PLANE_SURF.,.F.,.F.,.F.)";
    int top = -1;
    if (keyword.empty()) {
        top = t.Add("B_SPLINE_SURFACE_WITH_KNOTS(''," + std::to_string(degree) + "," +
                    std::to_string(degree) + ",(" + rows + "),.PLANE_SURF.,.F.,.F.,.F.," + lists + ")");
    } else {
        // A complex instance lists its components in alphabetical order.
        std::vector<std::string> parts{
            "BOUNDED_SURFACE()",       spline,      "GEOMETRIC_REPRESENTATION_ITEM()",
            "REPRESENTATION_ITEM('')", "SURFACE()", keyword + "()"};
        std::sort(parts.begin(), parts.end());
        std::string complex;
        for (const std::string& part : parts) complex += part;
        top = t.Add("(" + complex + ")");
    }
    t.Product(t.Representation("ADVANCED_BREP_SHAPE_REPRESENTATION",
                               {t.Solid(t.Box({0, 0, 0}, {10, 10, 10}, top))}));
    return t.Text();
}

// A box of 10 x 10 x 10 whose edge along x from the origin is a polyline B-spline that runs from
// the origin 2e-3 back along the edge, turns and crosses its way there, then on along the edge and
// as far past its end, turning back to it the same way: hooks of a writer's approximation, which
// bounds the faces on either side with the straight edge between its two passes through its ends.
std::string HookedEdgeBox() {
    T t;
    const double h = 2e-3, w = 4e-4;
    const std::vector<std::array<double, 4>> poles{
        {0, 0, 0, 1},  {-h / 2, -w, 0, 1}, {-h * 3 / 4, w, 0, 1},     {-h, 0, 0, 1},          {0, 0, 0, 1},
        {10, 0, 0, 1}, {10 + h, 0, 0, 1},  {10 + h * 3 / 4, w, 0, 1}, {10 + h / 2, -w, 0, 1}, {10, 0, 0, 1}};
    std::vector<int> multiplicities(poles.size(), 1);
    multiplicities.front() = multiplicities.back() = 2;
    std::vector<double> knots;
    for (std::size_t i = 0; i < poles.size(); ++i) knots.push_back(double(i));
    const int hooked = t.Spline(1, poles, multiplicities, knots);
    t.Product(t.Representation("ADVANCED_BREP_SHAPE_REPRESENTATION",
                               {t.Solid(t.Box({0, 0, 0}, {10, 10, 10}, -1, {{{0, 1}, hooked}}))}));
    return t.Text();
}

// A box of 10 x 10 x 10 whose top is a bilinear B-spline surface and whose file holds its geometry
// to 0.25: the edge along x at the top front is a parabola that bulges 0.3 behind the front and 0.2
// above the top at its middle, with straight 2D curves along the sides' edges. Across the top it
// strays farther than the file holds, but it stands off the top less: the faces are those of its
// 2D curves.
std::string LooseEdgeBox() {
    T t;
    const int top = t.Add("B_SPLINE_SURFACE_WITH_KNOTS('',1,1,((" + T::Ref(t.Point(0, 0, 10)) + "," +
                          T::Ref(t.Point(0, 10, 10)) + "),(" + T::Ref(t.Point(10, 0, 10)) + "," +
                          T::Ref(t.Point(10, 10, 10)) +
                          ")),.UNSPECIFIED.,.F.,.F.,.F.,(2,2),(2,2),(0.,1.),(0.,1.),.UNSPECIFIED.)");
    const int front = t.Add("PLANE(''," + T::Ref(t.Axes({0, 0, 0}, {0, -1, 0}, {1, 0, 0})) + ")");
    const auto straight = [&](double u0, double v0, double u1, double v1) {
        const int from = t.Add("CARTESIAN_POINT('',(" + T::Number(u0) + "," + T::Number(v0) + "))");
        const int to = t.Add("CARTESIAN_POINT('',(" + T::Number(u1) + "," + T::Number(v1) + "))");
        return t.Add("B_SPLINE_CURVE_WITH_KNOTS('',1,(" + T::Ref(from) + "," + T::Ref(to) +
                     "),.UNSPECIFIED.,.F.,.F.,(2,2),(0.,1.),.UNSPECIFIED.)");
    };
    const int bulge = t.Spline(2, {{0, 0, 10, 1}, {5, 0.6, 10.4, 1}, {10, 0, 10, 1}}, {3, 3}, {0, 1});
    const int loose = t.OnSurfaces("SURFACE_CURVE", bulge,
                                   {t.PCurve(top, straight(0, 0, 1, 0)), t.PCurve(front, straight(0, 10, 10, 10))});
    StepFileForm form;
    form.uncertainty = 0.25;
    t.Product(t.Representation("ADVANCED_BREP_SHAPE_REPRESENTATION",
                               {t.Solid(t.Box({0, 0, 0}, {10, 10, 10}, top, {{{4, 5}, loose}}, {{{0, 1}, front}}))},
                               form));
    return t.Text();
}

// The control points (x, y) of a closed cubic B-spline about the origin, each once.
const std::vector<std::array<double, 2>> periodicPoles{{12, 0},   {9, 9},   {0, 14}, {-10, 8},
                                                       {-11, -7}, {1, -12}, {10, -9}};

// The area inside the uniform closed cubic B-spline of periodicPoles: a half of x y' - y x' along
// each span, whose polynomial of degree 5 three Gauss points integrate exactly.
double PeriodicArea() {
    const std::size_t n = periodicPoles.size();
    const double g = std::sqrt(0.6), nodes[3] = {0.5 - 0.5 * g, 0.5, 0.5 + 0.5 * g},
                 gauss[3] = {5.0 / 18, 8.0 / 18, 5.0 / 18};
    double area = 0;
    for (std::size_t span = 0; span < n; ++span)
        for (int k = 0; k < 3; ++k) {
            const double u = nodes[k];
            // Uniform cubic B-spline basis and its derivative on one span.
            const double b[4] = {(1 - u) * (1 - u) * (1 - u) / 6, (3 * u * u * u - 6 * u * u + 4) / 6,
                                 (-3 * u * u * u + 3 * u * u + 3 * u + 1) / 6, u * u * u / 6};
            const double d[4] = {-(1 - u) * (1 - u) / 2, (9 * u * u - 12 * u) / 6,
                                 (-9 * u * u + 6 * u + 3) / 6, u * u / 2};
            double x = 0, y = 0, dx = 0, dy = 0;
            for (int i = 0; i < 4; ++i) {
                const std::array<double, 2>& p = periodicPoles[(span + std::size_t(i)) % n];
                x += b[i] * p[0], y += b[i] * p[1], dx += d[i] * p[0], dy += d[i] * p[1];
            }
            area += gauss[k] * 0.5 * (x * dy - y * dx);
        }
    return area;
}

// A closed B-spline profile as a file gives it: its degree, its control points (x, y) as written,
// their weights where rational, its knots and their multiplicities as written, and its start.
struct ClosedProfile {
    int degree;
    std::vector<std::array<double, 2>> points;
    std::string weights; // empty where not rational
    std::string mults, knots;
    std::array<double, 2> start;
};

// The closed cubic B-spline of periodicPoles in its uniform periodic form: every point once and
// one knot more than points as a periodic curve's own form, or wrapped, the first three points
// repeated at the end and every knot once.
ClosedProfile UniformProfile(bool wrapped) {
    ClosedProfile profile{3, {}, "", "", "", {}};
    const std::size_t n = periodicPoles.size();
    for (std::size_t i = 0; i < (wrapped ? n + 3 : n); ++i) profile.points.push_back(periodicPoles[i % n]);
    for (std::size_t i = 0; i < (wrapped ? n + 7 : n + 1); ++i) {
        profile.mults += i ? ",1" : "1";
        profile.knots += (i ? "," : "") + T::Number(double(i));
    }
    const std::array<double, 2>&a = periodicPoles[0], &b = periodicPoles[1], &c = periodicPoles[2];
    profile.start = {(a[0] + 4 * b[0] + c[0]) / 6, (a[1] + 4 * b[1] + c[1]) / 6};
    return profile;
}

// The circle of radius 10 about the origin as three rational quadratic arcs, written as a writer
// of ten digits writes its periodic form unclamped: the first point repeated at the end, the knots
// of thirds of a turn from -1/3 to 4/3 of a turn, so that they repeat the turn only to their digits.
ClosedProfile RoundedCircleProfile() {
    ClosedProfile profile{2, {}, "1.,0.5,1.,0.5,1.,0.5,1.", "1,2,2,2,2,1",
                          "-2.094395102,0.,2.094395102,4.188790205,6.283185307,8.37758041", {radius, 0}};
    for (int i = 0; i < 6; ++i) {
        const double angle = M_PI / 3 * i, r = i % 2 ? 2 * radius : radius;
        profile.points.push_back({std::round(r * std::cos(angle) * 1e9) / 1e9, std::round(r * std::sin(angle) * 1e9) / 1e9});
    }
    profile.points.push_back(profile.points.front());
    return profile;
}

// A prism of height 20 on a closed profile, the curve declared closed. The side is the extrusion
// of the bottom curve or a B-spline surface closed along u of the profile's knots.
std::string PeriodicPrism(bool splineSide, const ClosedProfile& profile) {
    T t;
    const std::string rational = profile.weights.empty() ? "" : " RATIONAL_B_SPLINE_CURVE((" + profile.weights + "))";
    const auto curve = [&](double z) {
        std::string points;
        for (std::size_t i = 0; i < profile.points.size(); ++i)
            points += (i ? "," : "") + T::Ref(t.Point(profile.points[i][0], profile.points[i][1], z));
        const std::string spline = "B_SPLINE_CURVE(" + std::to_string(profile.degree) + ",(" + points +
                                   "),.UNSPECIFIED.,.T.,.F.) B_SPLINE_CURVE_WITH_KNOTS((" + profile.mults +
                                   "),(" + profile.knots + "),.UNSPECIFIED.)";
        if (profile.weights.empty())
            return t.Add("B_SPLINE_CURVE_WITH_KNOTS(''," + std::to_string(profile.degree) + ",(" + points +
                         "),.UNSPECIFIED.,.T.,.F.,(" + profile.mults + "),(" + profile.knots + "),.UNSPECIFIED.)");
        return t.Add("( BOUNDED_CURVE() " + spline + " CURVE() GEOMETRIC_REPRESENTATION_ITEM()" + rational +
                     " REPRESENTATION_ITEM('') )");
    };
    const int low = t.Vertex(profile.start[0], profile.start[1], 0),
              high = t.Vertex(profile.start[0], profile.start[1], height);
    const int bottomCurve = curve(0), topCurve = curve(height);
    const int bottom = t.Edge(low, low, bottomCurve), top = t.Edge(high, high, topCurve);
    const int seam = t.LineEdge(low, high);
    int surface = -1;
    if (splineSide) {
        std::string rows, weights;
        for (std::size_t i = 0; i < profile.points.size(); ++i) {
            const std::array<double, 2>& p = profile.points[i];
            rows += std::string(i ? "," : "") + "(" + T::Ref(t.Point(p[0], p[1], 0)) + "," +
                    T::Ref(t.Point(p[0], p[1], height)) + ")";
        }
        const std::string spline = "B_SPLINE_SURFACE(" + std::to_string(profile.degree) + ",1,(" + rows +
                                   "),.UNSPECIFIED.,.T.,.F.,.F.) B_SPLINE_SURFACE_WITH_KNOTS((" + profile.mults +
                                   "),(2,2),(" + profile.knots + "),(0.,20.),.UNSPECIFIED.)";
        if (profile.weights.empty()) {
            surface = t.Add("B_SPLINE_SURFACE_WITH_KNOTS(''," + std::to_string(profile.degree) + ",1,(" + rows +
                            "),.UNSPECIFIED.,.T.,.F.,.F.,(" + profile.mults + "),(2,2),(" + profile.knots +
                            "),(0.,20.),.UNSPECIFIED.)");
        } else {
            std::size_t at = 0;
            for (std::size_t next = 0; next != std::string::npos; at = next + 1) {
                next = profile.weights.find(',', at);
                const std::string w = profile.weights.substr(at, next == std::string::npos ? next : next - at);
                weights += std::string(weights.empty() ? "" : ",") + "(" + w + "," + w + ")";
            }
            surface = t.Add("( BOUNDED_SURFACE() " + spline + " GEOMETRIC_REPRESENTATION_ITEM()"
                            " RATIONAL_B_SPLINE_SURFACE((" + weights + ")) REPRESENTATION_ITEM('') SURFACE() )");
        }
    } else {
        surface = t.Add("SURFACE_OF_LINEAR_EXTRUSION(''," + T::Ref(bottomCurve) + "," +
                        T::Ref(t.Vector(0, 0, 1, height)) + ")");
    }
    const int side = t.LoopFace(surface, true, {{bottom, true}, {seam, true}, {top, false}, {seam, false}});
    const int base = t.LoopFace(t.Plane(0), false, {{bottom, false}});
    const int lid = t.LoopFace(t.Plane(height), true, {{top, true}});
    t.Product(t.Representation("ADVANCED_BREP_SHAPE_REPRESENTATION", {t.Solid({side, base, lid})}));
    return t.Text();
}

// The cylinder of radius 10 and height 20 in two halves: the one over angles 0 to pi on its
// CYLINDRICAL_SURFACE, the other on a rational B-spline surface of a quarter turn more than a whole,
// from -pi/2 to 2 pi, its u knots the quarters (-1 to 4), its v the height. The second half lies at
// u from 2 to 4; its edge at angle 0 lies on the surface at u 0 as well, inside the range, and only
// its file's 2D line on the surface says the face reaches it at u 4.
std::string OverlappingSplineSide() {
    T t;
    const int low0 = t.Vertex(radius, 0, 0), high0 = t.Vertex(radius, 0, height);
    const int lowPi = t.Vertex(-radius, 0, 0), highPi = t.Vertex(-radius, 0, height);
    std::string rows, weights;
    for (int k = 0; k <= 10; ++k) {
        const double angle = -M_PI / 2 + k * M_PI / 4, r = k % 2 ? radius * std::sqrt(2.0) : radius,
                     w = k % 2 ? std::sqrt(0.5) : 1.0;
        rows += std::string(k ? "," : "") + "(" + T::Ref(t.Point(r * std::cos(angle), r * std::sin(angle), 0)) +
                "," + T::Ref(t.Point(r * std::cos(angle), r * std::sin(angle), height)) + ")";
        weights += std::string(k ? "," : "") + "(" + T::Number(w) + "," + T::Number(w) + ")";
    }
    const int spline = t.Add("(BOUNDED_SURFACE()B_SPLINE_SURFACE(2,1,(" + rows +
                             "),.UNSPECIFIED.,.F.,.F.,.F.)B_SPLINE_SURFACE_WITH_KNOTS((3,2,2,2,2,3),(2,2),"
                             "(-1.,0.,1.,2.,3.,4.),(0.,20.),.UNSPECIFIED.)GEOMETRIC_REPRESENTATION_ITEM()"
                             "RATIONAL_B_SPLINE_SURFACE((" +
                             weights + "))REPRESENTATION_ITEM('')SURFACE())");
    // The straight edges up the side, each with its 2D line on the spline at the 3D line's pace.
    const auto upright = [&](int from, int to, double u) {
        const std::array<double, 3> a = t.At(from);
        const int line = t.Add("LINE(''," + T::Ref(t.Point(a[0], a[1], a[2])) + "," +
                               T::Ref(t.Vector(0, 0, 1, 1)) + ")");
        return t.Edge(from, to, t.OnSurfaces("SURFACE_CURVE", line, {t.PCurve(spline, t.Line2D(u, 0, 0, 1))}));
    };
    const int seam0 = upright(low0, high0, 4), seamPi = upright(lowPi, highPi, 2);
    const int bottomCircle = t.Add("CIRCLE(''," + T::Ref(t.Placement(0)) + "," + T::Number(radius) + ")");
    const int topCircle = t.Add("CIRCLE(''," + T::Ref(t.Placement(height)) + "," + T::Number(radius) + ")");
    const int bottomA = t.Edge(low0, lowPi, bottomCircle), bottomB = t.Edge(lowPi, low0, bottomCircle);
    const int topA = t.Edge(high0, highPi, topCircle), topB = t.Edge(highPi, high0, topCircle);
    const int halfA = t.LoopFace(t.Cylinder(radius, 1), true,
                                 {{bottomA, true}, {seamPi, true}, {topA, false}, {seam0, false}});
    const int halfB = t.LoopFace(spline, true, {{bottomB, true}, {seam0, true}, {topB, false}, {seamPi, false}});
    const int base = t.LoopFace(t.Plane(0), false, {{bottomB, false}, {bottomA, false}});
    const int lid = t.LoopFace(t.Plane(height), true, {{topA, true}, {topB, true}});
    t.Product(t.Representation("ADVANCED_BREP_SHAPE_REPRESENTATION", {t.Solid({halfA, halfB, base, lid})}));
    return t.Text();
}

// A ball of radius 10 whose one face is bounded by its seam alone: the half circle from the south
// pole to the north pole, used both ways. The south vertex may lie off the pole across the seam's
// plane, as a writer's rounding of its numbers puts it, so that it meets the circle a little before
// the pole.
std::string SeamBall(double southOff = 0) {
    T t;
    const int south = t.Vertex(southOff, 0, -radius), north = t.Vertex(0, 0, radius);
    const int meridian = t.Add("CIRCLE(''," + T::Ref(t.Axes({0, 0, 0}, {0, -1, 0}, {1, 0, 0})) + "," +
                               T::Number(radius) + ")");
    const int seam = t.Edge(south, north, meridian);
    const int face = t.LoopFace(t.Sphere(radius), true, {{seam, true}, {seam, false}});
    t.Product(t.Representation("ADVANCED_BREP_SHAPE_REPRESENTATION", {t.Solid({face})}));
    return t.Text();
}

// The box of 10 x 20 x 30 open at its top, a SHELL_BASED_SURFACE_MODEL of one OPEN_SHELL.
std::string OpenBox() {
    T t;
    std::vector<int> faces = t.Box({0, 0, 0}, {10, 20, 30});
    faces.erase(faces.begin() + 1);
    const int shell = t.Add("OPEN_SHELL(''," + t.List(faces) + ")");
    const int model = t.Add("SHELL_BASED_SURFACE_MODEL('',(" + T::Ref(shell) + "))");
    t.Product(t.Representation("MANIFOLD_SURFACE_SHAPE_REPRESENTATION", {model}));
    return t.Text();
}

// The box of 10 x 20 x 30 placed by a MAPPED_ITEM whose target is a transformation operator: turned
// a quarter about z and moved to (100, 0, 0).
std::string TransformedBox() {
    T t;
    const int solid = t.Solid(t.Box({0, 0, 0}, {10, 20, 30}));
    const int origin = t.Axes({0, 0, 0}, {0, 0, 1}, {1, 0, 0});
    const int part = t.Representation("ADVANCED_BREP_SHAPE_REPRESENTATION", {solid, origin});
    const int map = t.Add("REPRESENTATION_MAP(" + T::Ref(origin) + "," + T::Ref(part) + ")");
    const int target = t.Add("CARTESIAN_TRANSFORMATION_OPERATOR_3D('','',''," + T::Ref(t.Direction(0, 1, 0)) +
                             "," + T::Ref(t.Direction(-1, 0, 0)) + "," + T::Ref(t.Point(100, 0, 0)) + ",1.," +
                             T::Ref(t.Direction(0, 0, 1)) + ")");
    const int item = t.Add("MAPPED_ITEM(''," + T::Ref(map) + "," + T::Ref(target) + ")");
    t.Product(t.Representation("SHAPE_REPRESENTATION", {item}));
    return t.Text();
}

// The outer part of a torus whose minor radius 10 exceeds its major radius 5 (an apple), closed at
// its two poles on the axis by VERTEX_LOOPs, its one face bounded by its seam from pole to pole.
std::string Apple(bool degenerate) {
    T t;
    const double major = 5, minor = 10, pole = std::sqrt(minor * minor - major * major);
    const int south = t.Vertex(0, 0, -pole), north = t.Vertex(0, 0, pole);
    const int meridian = t.Add("CIRCLE(''," + T::Ref(t.Axes({major, 0, 0}, {0, -1, 0}, {1, 0, 0})) + "," +
                               T::Number(minor) + ")");
    const int seam = t.Edge(south, north, meridian);
    const std::string torus =
        "(''," + T::Ref(t.Placement(0)) + "," + T::Number(major) + "," + T::Number(minor);
    const int surface = t.Add(degenerate ? "DEGENERATE_TOROIDAL_SURFACE" + torus + ",.T.)"
                                         : "TOROIDAL_SURFACE" + torus + ")");
    const int loop =
        t.Add("EDGE_LOOP('',(" + T::Ref(t.Add("ORIENTED_EDGE('',*,*," + T::Ref(seam) + ",.T.)")) + "," +
              T::Ref(t.Add("ORIENTED_EDGE('',*,*," + T::Ref(seam) + ",.F.)")) + "))");
    const int face = t.Add(
        "ADVANCED_FACE('',(" + T::Ref(t.Add("FACE_OUTER_BOUND(''," + T::Ref(loop) + ",.T.)")) + "," +
        T::Ref(t.Add("FACE_BOUND(''," + T::Ref(t.Add("VERTEX_LOOP(''," + T::Ref(south) + ")")) + ",.T.)")) +
        "," +
        T::Ref(t.Add("FACE_BOUND(''," + T::Ref(t.Add("VERTEX_LOOP(''," + T::Ref(north) + ")")) + ",.T.)")) +
        ")," + T::Ref(surface) + ",.T.)");
    t.Product(t.Representation("ADVANCED_BREP_SHAPE_REPRESENTATION", {t.Solid({face})}));
    return t.Text();
}

// The volume of the part of a torus of minor radius 10 whose tube's disc, centred at x = centre,
// lies at x >= 0, turned about the axis: 2 pi times the integral of 2 (centre + s) sqrt(r^2 - s^2)
// over s from -centre to r. An apple's centre is its major radius, a lemon's that negated.
double TorusPartVolume(double centre) {
    const double minor = 10;
    const auto primitive = [&](double s) {
        const double root = std::sqrt(std::max(0.0, minor * minor - s * s));
        return centre * (s * root + minor * minor * std::asin(s / minor)) - 2 * root * root * root / 3;
    };
    return 2 * M_PI * (primitive(minor) - primitive(-centre));
}

// A slab of 20 x 20 x 20 with a round hole of radius 5 through it along z: the faces of the slab
// bounded by FACE_BOUNDs alone, the hole's first; the hole's face on a cylinder facing out of it,
// same_sense false. Where polylines is set the straight edges are POLYLINEs: of their two ends
// about the squares, of three points, the middle one halfway, up the uprights.
std::string HoledSlab(bool polylines) {
    T t;
    const double a = 10, r = 5, h = 20;
    int v[8];
    for (int i = 0; i < 8; ++i) v[i] = t.Vertex(i & 1 ? a : -a, i & 2 ? a : -a, i & 4 ? h : 0);
    const auto edge = [&](int from, int to) {
        if (!polylines) return t.LineEdge(v[from], v[to]);
        const std::array<double, 3> p = t.At(v[from]), q = t.At(v[to]);
        const std::string middle = p[2] == q[2] ? "" : T::Ref(t.Point(p[0], p[1], 0.5 * (p[2] + q[2]))) + ",";
        const int line = t.Add("POLYLINE('',(" + T::Ref(t.Point(p[0], p[1], p[2])) + "," + middle +
                               T::Ref(t.Point(q[0], q[1], q[2])) + "))");
        return t.Edge(v[from], v[to], line);
    };
    // The squares counterclockwise about z, and the uprights.
    const int b01 = edge(0, 1), b13 = edge(1, 3), b32 = edge(3, 2), b20 = edge(2, 0);
    const int t45 = edge(4, 5), t57 = edge(5, 7), t76 = edge(7, 6), t64 = edge(6, 4);
    const int u04 = edge(0, 4), u15 = edge(1, 5), u26 = edge(2, 6), u37 = edge(3, 7);
    const auto plane = [&](const std::array<double, 3>& o, const std::array<double, 3>& n,
                           const std::array<double, 3>& x) {
        return t.Add("PLANE(''," + T::Ref(t.Axes(o, n, x)) + ")");
    };
    std::vector<int> faces{t.LoopFace(plane({-a, -a, 0}, {0, -1, 0}, {1, 0, 0}), true,
                                      {{b01, true}, {u15, true}, {t45, false}, {u04, false}}),
                           t.LoopFace(plane({a, -a, 0}, {1, 0, 0}, {0, 1, 0}), true,
                                      {{b13, true}, {u37, true}, {t57, false}, {u15, false}}),
                           t.LoopFace(plane({a, a, 0}, {0, 1, 0}, {-1, 0, 0}), true,
                                      {{b32, true}, {u26, true}, {t76, false}, {u37, false}}),
                           t.LoopFace(plane({-a, a, 0}, {-1, 0, 0}, {0, -1, 0}), true,
                                      {{b20, true}, {u04, true}, {t64, false}, {u26, false}})};
    const int lowVertex = t.Vertex(r, 0, 0), highVertex = t.Vertex(r, 0, h);
    const auto ring = [&](double z, int vertex) {
        return t.Edge(vertex, vertex,
                      t.Add("CIRCLE(''," + T::Ref(t.Placement(z)) + "," + T::Number(r) + ")"));
    };
    const int low = ring(0, lowVertex), high = ring(h, highVertex), seam = t.LineEdge(lowVertex, highVertex);
    faces.push_back(t.LoopsFace(t.Plane(0), false,
                                {{{low, true}}, {{b20, false}, {b32, false}, {b13, false}, {b01, false}}}));
    faces.push_back(t.LoopsFace(t.Plane(h), true,
                                {{{high, false}}, {{t45, true}, {t57, true}, {t76, true}, {t64, true}}}));
    faces.push_back(
        t.LoopFace(t.Cylinder(r, 1), false, {{low, false}, {seam, true}, {high, true}, {seam, false}}));
    t.Product(t.Representation("ADVANCED_BREP_SHAPE_REPRESENTATION", {t.Solid(faces)}));
    return t.Text();
}

// The segment of the parabola y = x^2 / 10 (focal distance 2.5) below y = 10, extruded 5 along z:
// its curved side on the extrusion of the PARABOLA, whose own edges run on it too.
std::string ParabolicPrism() {
    T t;
    const double f = 2.5, x = 10, y = 10, h = 5;
    const int a0 = t.Vertex(-x, y, 0), b0 = t.Vertex(x, y, 0), a1 = t.Vertex(-x, y, h),
              b1 = t.Vertex(x, y, h);
    const auto parabola = [&](double z) {
        return t.Add("PARABOLA(''," + T::Ref(t.Axes({0, 0, z}, {0, 0, 1}, {0, 1, 0})) + "," + T::Number(f) +
                     ")");
    };
    const int low = parabola(0), high = parabola(h);
    const int lowArc = t.Edge(a0, b0, low), highArc = t.Edge(a1, b1, high);
    const int lowLine = t.LineEdge(b0, a0), highLine = t.LineEdge(b1, a1), left = t.LineEdge(a0, a1),
              right = t.LineEdge(b0, b1);
    const int sweep =
        t.Add("SURFACE_OF_LINEAR_EXTRUSION(''," + T::Ref(low) + "," + T::Ref(t.Vector(0, 0, 1, h)) + ")");
    const int side =
        t.LoopFace(sweep, false, {{lowArc, true}, {right, true}, {highArc, false}, {left, false}});
    const int flat = t.LoopFace(t.Add("PLANE(''," + T::Ref(t.Axes({0, y, 0}, {0, 1, 0}, {1, 0, 0})) + ")"),
                                true, {{lowLine, true}, {left, true}, {highLine, false}, {right, false}});
    const int bottom = t.LoopFace(t.Plane(0), false, {{lowArc, false}, {lowLine, false}});
    const int top = t.LoopFace(t.Plane(h), true, {{highArc, true}, {highLine, true}});
    t.Product(t.Representation("ADVANCED_BREP_SHAPE_REPRESENTATION", {t.Solid({side, flat, bottom, top})}));
    return t.Text();
}

// The paraboloid z = r^2 / 10 up to z = 10, on the revolution of its PARABOLA profile about the z
// axis from its vertex, closed by a disc.
std::string Paraboloid() {
    T t;
    const double f = 2.5, r = 10, h = 10;
    const int apex = t.Vertex(0, 0, 0), rim = t.Vertex(r, 0, h);
    const int parabola =
        t.Add("PARABOLA(''," + T::Ref(t.Axes({0, 0, 0}, {0, -1, 0}, {0, 0, 1})) + "," + T::Number(f) + ")");
    const int axis =
        t.Add("AXIS1_PLACEMENT(''," + T::Ref(t.Point(0, 0, 0)) + "," + T::Ref(t.Direction(0, 0, 1)) + ")");
    const int surface = t.Add("SURFACE_OF_REVOLUTION(''," + T::Ref(parabola) + "," + T::Ref(axis) + ")");
    const int profile = t.Edge(apex, rim, parabola);
    const int ring =
        t.Edge(rim, rim, t.Add("CIRCLE(''," + T::Ref(t.Placement(h)) + "," + T::Number(r) + ")"));
    const int side = t.LoopFace(surface, false, {{ring, false}, {profile, false}, {profile, true}});
    const int lid = t.LoopFace(t.Plane(h), true, {{ring, true}});
    t.Product(t.Representation("ADVANCED_BREP_SHAPE_REPRESENTATION", {t.Solid({side, lid})}));
    return t.Text();
}

// One form of a file with the bodies it holds in closed form.
struct Form {
    std::string name;
    std::function<std::string()> text;
    std::vector<double> volumes; // of its solids, ascending
    std::size_t faces;           // of its solids
    // Whether Open CASCADE's reader makes it right too (where not, the closed form alone judges ours).
    bool occt = true;
};

// Read by velmar info and by Open CASCADE: the same valid solids of the closed form.
void ExpectReadAsOpenCascade(const Form& form) {
    SCOPED_TRACE(form.name);
    TempStepFile file(form.text(), "other_writer");
    bool succeeded = false;
    std::string said;
    const std::vector<HostBody> bodies = HostInfoBodies(file.path, succeeded, said);
    std::vector<double> ours;
    std::size_t ourFaces = 0;
    for (const HostBody& body : bodies) {
        EXPECT_FALSE(body.surface) << said;
        EXPECT_TRUE(body.valid) << said;
        ours.push_back(std::abs(body.value));
        ourFaces += body.faces;
    }
    std::sort(ours.begin(), ours.end());
    EXPECT_TRUE(succeeded) << said;
    ASSERT_EQ(ours.size(), form.volumes.size()) << said;
    for (std::size_t i = 0; i < form.volumes.size(); ++i)
        EXPECT_NEAR(ours[i], form.volumes[i], 1e-6 * form.volumes[i]) << said;
    EXPECT_EQ(ourFaces, form.faces) << said;
    if (!form.occt) return;
    std::vector<double> occt;
    std::size_t invalid = 0, occtFaces = 0;
    ASSERT_TRUE(OcctStepVolumes(file.path, occt, &invalid, &occtFaces));
    EXPECT_EQ(invalid, 0u);
    ASSERT_EQ(occt.size(), form.volumes.size());
    for (std::size_t i = 0; i < form.volumes.size(); ++i)
        EXPECT_NEAR(occt[i], form.volumes[i], 1e-6 * form.volumes[i]);
    EXPECT_EQ(occtFaces, form.faces);
}

const double cylinder = M_PI * radius * radius * height;

TEST(StepOtherWriters, SwungSweptAndOffsetSides) {
    const Form forms[] = {
        {"cylindrical surface", [] { return Cylinder(Side::cylinder, Rims::circles); }, {cylinder}, 3},
        {"revolution of a line", [] { return Cylinder(Side::revolvedLine, Rims::circles); }, {cylinder}, 3},
        {"extrusion of a circle",
         [] { return Cylinder(Side::extrudedCircle, Rims::circles); },
         {cylinder},
         3},
        {"extrusion of a closed spline",
         [] { return Cylinder(Side::extrudedSpline, Rims::circles); },
         {cylinder},
         3},
        {"extrusion of a parabola", [] { return ParabolicPrism(); }, {2.0 / 3 * 20 * 10 * 5}, 4},
        // Open CASCADE integrates the paraboloid 6e-4 off its volume and more.
        {"revolution of a parabola", [] { return Paraboloid(); }, {M_PI * 100 * 10 / 2}, 2, false},
        {"offset of a cylinder", [] { return Cylinder(Side::offsetCylinder, Rims::circles); }, {cylinder}, 3},
        {"closed rational spline",
         [] { return Cylinder(Side::rationalSpline, Rims::circles); },
         {cylinder},
         3},
    };
    for (const Form& form : forms) ExpectReadAsOpenCascade(form);
}

TEST(StepOtherWriters, EdgesAndBounds) {
    const Form forms[] = {
        {"seam curve", [] { return Cylinder(Side::cylinder, Rims::seamCurve); }, {cylinder}, 3},
        {"seam curve on a revolution",
         [] { return Cylinder(Side::revolvedLine, Rims::seamCurve); },
         {cylinder},
         3},
        {"trimmed halves", [] { return Cylinder(Side::cylinder, Rims::trimmedHalves); }, {cylinder}, 3},
        // Open CASCADE takes the half trimmed against its circle wrongly, and makes no closed edge of
        // the composite circles.
        {"trimmed by points",
         [] { return Cylinder(Side::cylinder, Rims::pointTrims); },
         {cylinder},
         3,
         false},
        {"composite circles", [] { return Cylinder(Side::cylinder, Rims::composite); }, {cylinder}, 3, false},
        {"edges against their circles",
         [] { return Cylinder(Side::cylinder, Rims::reversedCircles); },
         {cylinder},
         3},
        {"bounds against their loops",
         [] { return Cylinder(Side::cylinder, Rims::reversedBounds); },
         {cylinder},
         3},
        {"edges of edges", [] { return Cylinder(Side::cylinder, Rims::edgesOfEdges); }, {cylinder}, 3},
    };
    for (const Form& form : forms) ExpectReadAsOpenCascade(form);
}

TEST(StepOtherWriters, UnitsAndAccuracies) {
    StepFileForm degrees, inches, metres, coarse, fine;
    degrees.degrees = true;
    inches.millimetres = 25.4;
    metres.millimetres = 1000;
    coarse.uncertainty = 0.01;
    fine.uncertainty = 1e-10;
    const double inch3 = 25.4 * 25.4 * 25.4, metre3 = 1e9;
    const Form forms[] = {
        {"degrees, trimmed halves",
         [=] { return Cylinder(Side::cylinder, Rims::trimmedHalves, degrees); },
         {cylinder},
         3},
        {"degrees, seam curve",
         [=] { return Cylinder(Side::cylinder, Rims::seamCurve, degrees); },
         {cylinder},
         3},
        {"inches", [=] { return Cylinder(Side::cylinder, Rims::seamCurve, inches); }, {cylinder * inch3}, 3},
        {"metres",
         [=] { return Cylinder(Side::revolvedLine, Rims::circles, metres); },
         {cylinder * metre3},
         3},
        {"coarse accuracy",
         [=] { return Cylinder(Side::rationalSpline, Rims::trimmedHalves, coarse); },
         {cylinder},
         3},
        {"fine accuracy", [=] { return Cylinder(Side::extrudedSpline, Rims::circles, fine); }, {cylinder}, 3},
    };
    for (const Form& form : forms) ExpectReadAsOpenCascade(form);
}

TEST(StepOtherWriters, ApicesPolesAndSeams) {
    StepFileForm degrees;
    degrees.degrees = true;
    const double cone = M_PI * radius * radius * radius / 3;
    const Form forms[] = {
        {"cone to a vertex loop", [] { return Cone(); }, {cone}, 2},
        {"cone in degrees", [=] { return Cone(degrees); }, {cone}, 2},
        {"ball bounded by its pole", [] { return Ball(); }, {4.0 / 3 * M_PI * radius * radius * radius}, 1},
        {"torus between its seams", [] { return Torus(); }, {2 * M_PI * M_PI * 20 * 25}, 1},
        {"torus between its seams written to six digits",
         [] { return RoundedTorus(); },
         {2 * M_PI * M_PI * 10.5666 * 1.44847 * 1.44847},
         1},
        {"cone to a point written to six digits",
         [] { return RoundedConeToApex(); },
         {M_PI * 20.2786 * 20.2786 * 20.2786 / std::tan(0.411637) / 3},
         2},
        {"ball bounded by its seam",
         [] { return SeamBall(); },
         {4.0 / 3 * M_PI * radius * radius * radius},
         1},
        // Open CASCADE's reading of it is no valid solid.
        {"ball bounded by its seam from a hair off its pole",
         [] { return SeamBall(-2e-7); },
         {4.0 / 3 * M_PI * radius * radius * radius},
         1,
         false},
        {"rational spline ball", [] { return SplineBall(); }, {4.0 / 3 * M_PI * radius * radius * radius}, 1},
        {"apple torus", [] { return Apple(false); }, {TorusPartVolume(5)}, 1},
        {"degenerate toroidal surface", [] { return Apple(true); }, {TorusPartVolume(5)}, 1},
        {"lemon", [] { return Lemon(); }, {TorusPartVolume(-5)}, 1},
        {"spherical cap to a vertex loop", [] { return Cap(); }, {M_PI * 16 * (30 - 4) / 3}, 2},
        {"quarter turn of a revolution", [] { return Elbow(true); }, {M_PI * 25 * 20 * M_PI / 2}, 3},
        {"quarter turn of a torus", [] { return Elbow(false); }, {M_PI * 25 * 20 * M_PI / 2}, 3},
    };
    for (const Form& form : forms) ExpectReadAsOpenCascade(form);
}

TEST(StepOtherWriters, SolidsOfBoxes) {
    const Form forms[] = {
        {"box with a void", [] { return BoxWithVoid(); }, {7000}, 12},
        {"placed boxes", [] { return PlacedBoxes(); }, {6000, 6000}, 12},
        {"box placed by an operator", [] { return TransformedBox(); }, {6000}, 6},
        {"slab with a hole bounded alone", [] { return HoledSlab(false); }, {8000 - M_PI * 25 * 20}, 7},
        {"slab of polylines", [] { return HoledSlab(true); }, {8000 - M_PI * 25 * 20}, 7},
        {"bilinear top", [] { return SplineTopBox(Knots::bilinear); }, {1000}, 6},
        {"piecewise Bezier top", [] { return SplineTopBox(Knots::bezierKnots); }, {1000}, 6},
        {"uniform knots top", [] { return SplineTopBox(Knots::uniformKnots); }, {1000}, 6},
        // Open CASCADE makes no surface of the B-splines whose knots their kind implies.
        {"uniform surface top", [] { return SplineTopBox(Knots::uniformSurface); }, {1000}, 6, false},
        {"quasi-uniform surface top",
         [] { return SplineTopBox(Knots::quasiUniformSurface); },
         {1000},
         6,
         false},
        {"Bezier surface top", [] { return SplineTopBox(Knots::bezierSurface); }, {1000}, 6, false},
        {"edge hooked at both ends", [] { return HookedEdgeBox(); }, {1000}, 6},
        // Open CASCADE bounds the top by the edge's curve projected, 2.2 mm3 over.
        {"edge standing off its faces", [] { return LooseEdgeBox(); }, {1000}, 6, false},
    };
    for (const Form& form : forms) ExpectReadAsOpenCascade(form);
}

// The open box comes in as a surface model of its five faces and their area, as Open CASCADE reads it.
TEST(StepOtherWriters, OpenShell) {
    TempStepFile file(OpenBox(), "other_writer");
    bool succeeded = false;
    std::string said;
    const std::vector<HostBody> bodies = HostInfoBodies(file.path, succeeded, said);
    ASSERT_EQ(bodies.size(), 1u) << said;
    EXPECT_TRUE(bodies[0].surface) << said;
    EXPECT_TRUE(bodies[0].valid) << said;
    EXPECT_EQ(bodies[0].faces, 5u) << said;
    const double area = 2 * 10 * 30 + 2 * 20 * 30 + 10 * 20;
    EXPECT_NEAR(bodies[0].value, area, 1e-9 * area) << said;
    std::size_t faces = 0;
    double occtArea = 0;
    OcctOpenFaces(file.path, faces, occtArea);
    EXPECT_EQ(faces, 5u);
    EXPECT_NEAR(occtArea, area, 1e-9 * area);
}

// A closed B-spline in its periodic form, each control point once and one more knot than points,
// or in the open form that repeats the first points at its end, also where that form's knots
// repeat the period only to the file's digits.
TEST(StepOtherWriters, PeriodicSplines) {
    const double prism = PeriodicArea() * height, cylinder = M_PI * radius * radius * height;
    const Form forms[] = {
        {"extrusion of a repeating curve", [] { return PeriodicPrism(false, UniformProfile(true)); }, {prism}, 3},
        {"repeating surface", [] { return PeriodicPrism(true, UniformProfile(true)); }, {prism}, 3},
        {"extrusion of a periodic curve", [] { return PeriodicPrism(false, UniformProfile(false)); }, {prism}, 3},
        {"periodic surface", [] { return PeriodicPrism(true, UniformProfile(false)); }, {prism}, 3},
        {"extrusion of a circle whose knots repeat to ten digits",
         [] { return PeriodicPrism(false, RoundedCircleProfile()); }, {cylinder}, 3},
        {"surface of a circle whose knots repeat to ten digits",
         [] { return PeriodicPrism(true, RoundedCircleProfile()); }, {cylinder}, 3},
        // Open CASCADE's reading of it comes in 40% short.
        {"spline running on past its seam", [] { return OverlappingSplineSide(); }, {cylinder}, 4, false},
    };
    for (const Form& form : forms) ExpectReadAsOpenCascade(form);
}

} // namespace
