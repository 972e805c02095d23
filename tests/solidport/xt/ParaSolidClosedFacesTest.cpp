// Faces on closed surfaces as other systems write them, without seams: hand-made solids read in,
// checked by Open CASCADE and measured against their closed forms.

#include "XtPartText.h"
#include "XtTestSupport.h"

#include "hostapi/kernel/MbSolid.h"

#include <cmath>

namespace {

// Whether a solid is valid by Open CASCADE's check and of the volume within a relative tolerance.
::testing::AssertionResult ValidAtVolume(const MbSolid& solid, double volume, double relative = 1e-6) {
    std::string reason;
    double measured = 0;
    if (!OcctBridge::CheckAndMeasure(solid, &reason, measured, nullptr))
        return ::testing::AssertionFailure() << reason;
    if (!(std::fabs(measured - volume) <= relative * volume))
        return ::testing::AssertionFailure() << "volume " << measured << ", not " << volume;
    return ::testing::AssertionSuccess();
}

// A rod of radius r and height h on the xy plane about the z axis with a flat cut into its side at
// the distance d from the axis between the heights z1 and z2, on the side the angle turns to. The
// rod's side is one face of three loops: its two end circles, which go round it, and the window
// the flat leaves.
struct FlattenedRod {
    double r = 10, h = 30, d = 2, z1 = 10, z2 = 20;

    double Volume() const {
        const double s = std::sqrt(r * r - d * d);
        return pi * r * r * h - (z2 - z1) * (r * r * std::acos(d / r) - d * s);
    }

    XtPartText Part(double angle) const {
        const double c = std::cos(angle), sn = std::sin(angle), s = std::sqrt(r * r - d * d);
        // (x, y) turned by the angle about the z axis.
        const auto at = [&](double x, double y, double z) {
            return MbCartPoint3D(c * x - sn * y, sn * x + c * y, z);
        };
        const auto dir = [&](double x, double y, double z) {
            return MbVector3D(c * x - sn * y, sn * x + c * y, z);
        };
        const MbVector3D up(0, 0, 1), xAxis = dir(1, 0, 0);
        XtPartText part;
        const int v1 = part.Vertex(at(d, -s, z1)), v2 = part.Vertex(at(d, s, z1)),
                  v3 = part.Vertex(at(d, s, z2)), v4 = part.Vertex(at(d, -s, z2));
        const int bottom = part.Edge(part.Circle(at(0, 0, 0), up, xAxis, r));
        const int top = part.Edge(part.Circle(at(0, 0, h), up, xAxis, r));
        const int arc1 = part.Edge(part.Circle(at(0, 0, z1), up, xAxis, r), v1, v2);
        const int arc2 = part.Edge(part.Circle(at(0, 0, z2), up, xAxis, r), v4, v3);
        const int side1 = part.Edge(part.Line(at(d, -s, z1), up), v1, v4);
        const int side2 = part.Edge(part.Line(at(d, s, z1), up), v2, v3);
        const int chord1 = part.Edge(part.Line(at(d, -s, z1), dir(0, 1, 0)), v1, v2);
        const int chord2 = part.Edge(part.Line(at(d, -s, z2), dir(0, 1, 0)), v4, v3);
        const int floor = part.Plane(at(0, 0, 0), up, xAxis), roof = part.Plane(at(0, 0, h), up, xAxis);
        const int flat = part.Plane(at(d, 0, 0), dir(1, 0, 0), dir(0, 1, 0));
        const int step1 = part.Plane(at(0, 0, z1), up, xAxis), step2 = part.Plane(at(0, 0, z2), up, xAxis);
        const int side = part.Cylinder(at(0, 0, 0), up, r, xAxis);
        part.Face(floor, false, {{{bottom, false}}});
        part.Face(roof, true, {{{top, true}}});
        part.Face(
            side, true,
            {{{bottom, true}}, {{top, false}}, {{arc1, false}, {side1, true}, {arc2, true}, {side2, false}}});
        part.Face(flat, true, {{{chord1, true}, {side2, true}, {chord2, false}, {side1, false}}});
        part.Face(step1, true, {{{arc1, true}, {chord1, false}}});
        part.Face(step2, false, {{{arc2, false}, {chord2, true}}});
        return part;
    }
};

} // namespace

// An assembly of one part placed four times, as copies of it turned by quarter turns in their own
// coordinates, their windows each more than a quarter turn wide: the side of each is cut along a
// generator clear of its own window, not along the one another copy chose about the same axis, which
// crosses the window of one copy at least.
TEST(ParaSolidClosedFaces, TurnedCopiesChooseTheirOwnSeams) {
    const FlattenedRod rod;
    const XtPartText parts[] = {rod.Part(0), rod.Part(pi / 2), rod.Part(pi), rod.Part(1.5 * pi)};
    XtFile file(XtPartText::File(
        {&parts[0], &parts[1], &parts[2], &parts[3]},
        {MbVector3D(0, 0, 0), MbVector3D(50, 0, 0), MbVector3D(0, 50, 0), MbVector3D(50, 50, 0)}));
    ASSERT_TRUE(file.Import()) << file.LogText();
    ASSERT_EQ(file.lumps.count, 4u);
    for (std::uint32_t i = 0; i < file.lumps.count; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(file.lumps[i].solid->GetFacesCount(), 6u);
        EXPECT_TRUE(ValidAtVolume(*file.lumps[i].solid, rod.Volume()));
    }
}

namespace {

const MbVector3D up(0, 0, 1), xAxis(1, 0, 0);

// The edges of a circle about the z axis at a height: one ring, or arcs between vertices at the
// angles.
std::vector<int> CircleEdges(XtPartText& part, double r, double z, const std::vector<double>& angles) {
    const int circle = part.Circle(MbCartPoint3D(0, 0, z), up, xAxis, r);
    if (angles.empty()) return {part.Edge(circle)};
    std::vector<int> vertices, edges;
    for (double a : angles) vertices.push_back(part.Vertex(MbCartPoint3D(r * std::cos(a), r * std::sin(a), z)));
    for (std::size_t k = 0; k < vertices.size(); ++k)
        edges.push_back(part.Edge(circle, vertices[k], vertices[(k + 1) % vertices.size()]));
    return edges;
}

// A loop of the edges in their order along them, or back round against them.
XtPartText::Loop Round(const std::vector<int>& edges, bool along) {
    XtPartText::Loop loop;
    for (std::size_t k = 0; k < edges.size(); ++k)
        loop.push_back({along ? edges[k] : edges[edges.size() - 1 - k], along});
    return loop;
}

// How the side of a solid of revolution about the z axis is given: a cylinder or cone node, or a
// line spun about the axis.
enum class Side { elementary, spun };

// The side between radius r0 at z = 0 and r1 at z = h, and whether its normal points away from the
// axis (a spun line's points towards it where the line rises).
int SideSurface(XtPartText& part, Side kind, double r0, double r1, double h, bool& outward) {
    outward = true;
    if (kind == Side::spun) {
        const double length = std::hypot(r1 - r0, h);
        outward = false;
        return part.Spun(part.Line(MbCartPoint3D(r0, 0, 0), MbVector3D((r1 - r0) / length, 0, h / length)),
                         MbCartPoint3D(0, 0, 0), up);
    }
    if (r0 == r1) return part.Cylinder(MbCartPoint3D(0, 0, 0), up, r0, xAxis);
    return r1 < r0 ? part.Cone(MbCartPoint3D(0, 0, 0), -up, r0, std::atan((r0 - r1) / h), xAxis)
                   : part.Cone(MbCartPoint3D(0, 0, 0), up, r0, std::atan((r1 - r0) / h), xAxis);
}

// A solid of revolution between the planes z = 0 and z = h, of radius r0 at the bottom and r1 at the
// top, its circles whole or cut into arcs at the angles.
XtPartText Band(Side kind, double r0, double r1, double h, const std::vector<double>& bottomCuts,
                const std::vector<double>& topCuts) {
    XtPartText part;
    const std::vector<int> bottom = CircleEdges(part, r0, 0, bottomCuts), top = CircleEdges(part, r1, h, topCuts);
    bool outward = true;
    const int side = SideSurface(part, kind, r0, r1, h, outward);
    part.Face(part.Plane(MbCartPoint3D(0, 0, 0), up, xAxis), false, {Round(bottom, false)});
    part.Face(part.Plane(MbCartPoint3D(0, 0, h), up, xAxis), true, {Round(top, true)});
    part.Face(side, outward, {Round(bottom, true), Round(top, false)});
    return part;
}

// A cone of the apex at the origin and the base of radius r at z = h, its base circle whole or cut.
XtPartText Pointed(Side kind, double r, double h, const std::vector<double>& cuts) {
    XtPartText part;
    const int apex = part.Vertex(MbCartPoint3D(0, 0, 0));
    const std::vector<int> base = CircleEdges(part, r, h, cuts);
    bool outward = true;
    const int side = kind == Side::spun ? SideSurface(part, kind, 0, r, h, outward)
                                        : part.Cone(MbCartPoint3D(0, 0, h), up, r, std::atan(r / h), xAxis);
    part.Face(part.Plane(MbCartPoint3D(0, 0, h), up, xAxis), true, {Round(base, true)});
    part.Face(side, outward, {Round(base, false), {{0, true, apex}}});
    return part;
}

// A ring of outer radius r and height h round a conical hole of radius a at z = 0 and b at z = h.
XtPartText Ring(double r, double h, double a, double b, const std::vector<double>& bottomCuts,
                const std::vector<double>& topCuts) {
    XtPartText part;
    const std::vector<int> outer0 = CircleEdges(part, r, 0, {}), outer1 = CircleEdges(part, r, h, {});
    const std::vector<int> inner0 = CircleEdges(part, a, 0, bottomCuts), inner1 = CircleEdges(part, b, h, topCuts);
    bool outward = true;
    const int hole = SideSurface(part, Side::elementary, a, b, h, outward);
    part.Face(part.Plane(MbCartPoint3D(0, 0, 0), up, xAxis), false, {Round(outer0, false), Round(inner0, true)});
    part.Face(part.Plane(MbCartPoint3D(0, 0, h), up, xAxis), true, {Round(outer1, true), Round(inner1, false)});
    part.Face(part.Cylinder(MbCartPoint3D(0, 0, 0), up, r, xAxis), true, {Round(outer0, true), Round(outer1, false)});
    part.Face(hole, false, {Round(inner0, false), Round(inner1, true)});
    return part;
}

double Frustum(double r0, double r1, double h) {
    return pi * h * (r0 * r0 + r0 * r1 + r1 * r1) / 3;
}

} // namespace

// Solids of revolution whose side the file bounds by its circles alone, whole or cut into arcs at
// vertices of their own, with no generator in common: the side is cut along a generator of one
// loop's vertex, the other loop cut there too, in every face that uses the edge cut (the plane
// built after the side keeps to the same edges); and cones to their apex.
TEST(ParaSolidClosedFaces, SidesOfSolidsOfRevolution) {
    const std::vector<double> halves = {0, pi}, quarters = {pi / 2, 1.5 * pi}, thirds = {0.3, 2.4, 4.5};
    const struct {
        const char* what;
        XtPartText part;
        double volume;
    } cases[] = {
        {"cylinder", Band(Side::elementary, 10, 10, 20, {}, {}), Frustum(10, 10, 20)},
        {"cylinder of arcs", Band(Side::elementary, 10, 10, 20, halves, quarters), Frustum(10, 10, 20)},
        {"narrowing cone of arcs", Band(Side::elementary, 10, 4, 20, halves, quarters), Frustum(10, 4, 20)},
        {"widening cone, one circle of arcs", Band(Side::elementary, 4, 10, 20, {}, thirds), Frustum(4, 10, 20)},
        {"widening cone of arcs", Band(Side::elementary, 4, 10, 20, thirds, halves), Frustum(4, 10, 20)},
        {"spun line of arcs", Band(Side::spun, 10, 4, 20, halves, quarters), Frustum(10, 4, 20)},
        {"pointed cone", Pointed(Side::elementary, 10, 20, {}), Frustum(10, 0, 20)},
        {"pointed cone, base of arcs", Pointed(Side::elementary, 10, 20, thirds), Frustum(10, 0, 20)},
        {"pointed spun line, base of arcs", Pointed(Side::spun, 10, 20, thirds), Frustum(10, 0, 20)},
        {"ring on a cone", Ring(15, 10, 5, 8, {}, {}), Frustum(15, 15, 10) - Frustum(5, 8, 10)},
        {"ring on a cone of arcs", Ring(15, 10, 5, 8, halves, {0.5, 2}), Frustum(15, 15, 10) - Frustum(5, 8, 10)},
        {"ring on a narrowing cone of arcs", Ring(15, 10, 8, 5, thirds, quarters),
         Frustum(15, 15, 10) - Frustum(5, 8, 10)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        XtFile file(XtPartText::File({&c.part}));
        ASSERT_TRUE(file.Import()) << file.LogText();
        ASSERT_EQ(file.lumps.count, 1u);
        EXPECT_TRUE(ValidAtVolume(*file.lumps[0].solid, c.volume));
    }
}
