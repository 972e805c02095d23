// Faces on closed surfaces as other systems write them, without seams: hand-made solids read in,
// checked by Open CASCADE and measured against their closed forms.

#include "XtPartText.h"

#include "hostapi/kernel/MbSolid.h"

#include <cmath>

namespace {

const double pi = 3.14159265358979323846;

// Whether a solid is valid by Open CASCADE's check and of the volume within a relative tolerance.
::testing::AssertionResult ValidAtVolume(const MbSolid& solid, double volume, double relative = 1e-6) {
    std::string reason;
    if (!OcctBridge::CheckSolid(solid, &reason)) return ::testing::AssertionFailure() << reason;
    double measured = 0, area = 0;
    if (!OcctBridge::MassProperties(solid, measured, area))
        return ::testing::AssertionFailure() << "no volume";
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
