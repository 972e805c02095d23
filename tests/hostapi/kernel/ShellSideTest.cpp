#include "hostapi/kernel/ShellSide.h"
#include "hostapi/kernel/MbElementarySurface.h"
#include "hostapi/kernel/MbSplineSurface.h"
#include "hostapi/kernel/NurbsForms.h"
#include "hostapi/kernel/PrimitiveSolids.h"
#include "hostapi/kernel/ProfileSolids.h"
#include "hostapi/kernel/ShellOrientation.h"
#include "hostapi/kernel/occt/OcctBridge.h"
#include "tests/hostapi/kernel/KernelFixtures.h"
#include "tests/hostapi/kernel/LooplessFaceSolid.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

std::vector<const MbFace*> Faces(const MbSolid& solid) {
    std::vector<const MbFace*> faces;
    for (std::size_t f = 0; f < solid.GetFacesCount(); ++f) faces.push_back(solid.GetFace(f));
    return faces;
}

// Solids of every kind of face, placed askew so that their faces are square to no axis: planes,
// cylinders, cones with and without an apex, spheres and tori, extrusions and revolutions of
// Bezier profiles bulging and waisted (their highest points inside their faces or on their
// edges), a rolling-ball blend, and closed spline surfaces bounding a solid by one face.
std::vector<std::pair<std::string, std::function<MbSolid*()>>> Solids() {
    const MbPlacement3D at(MbCartPoint3D(1, 2, 3), MbVector3D(1, 1, 0), MbVector3D(0, 0, 1));
    const MbPlacement3D tilted(MbCartPoint3D(-4, 0, 7), MbVector3D(0.3, 1, 0.2), MbVector3D(1, -0.2, 0.5));
    const std::vector<ProfileCorner> bulb = {{MbCartPoint(1, 0), 0, {MbCartPoint(4, 1), MbCartPoint(4, 3)}},
                                             {MbCartPoint(1, 4)}};
    const std::vector<ProfileCorner> waist = {{MbCartPoint(2, 0)},
                                              {MbCartPoint(5, 0)},
                                              {MbCartPoint(5, 4), 0, {MbCartPoint(3, 3), MbCartPoint(3, 1)}}};
    const std::vector<ProfileCorner> notch = {{MbCartPoint(0, 0)},
                                              {MbCartPoint(4, 0)},
                                              {MbCartPoint(4, 3), kPi / 2},
                                              {MbCartPoint(2, 3), -kPi},
                                              {MbCartPoint(0, 3)}};
    return {
        {"box", [=] { return CreateBoxSolid(tilted, 2, 3, 4); }},
        {"cylinder", [=] { return CreateCylinderSolid(tilted, 1.5, 4); }},
        {"truncated cone", [=] { return CreateConeSolid(at, 2, 1, 3); }},
        {"pointed cone", [=] { return CreateConeSolid(tilted, 2, 0, 3); }},
        {"sphere", [=] { return CreateSphereSolid(tilted, 2); }},
        {"torus", [=] { return CreateTorusSolid(tilted, 5, 1); }},
        {"extruded arcs", [=] { return CreateExtrudedSolid(tilted, notch, 2); }},
        {"extruded bulb", [=] { return CreateExtrudedSolid(tilted, bulb, 2); }},
        {"turned bulb", [=] { return CreateRevolvedSolid(tilted, bulb, 2 * kPi); }},
        {"part of a turned bulb", [=] { return CreateRevolvedSolid(at, bulb, 0.75 * kPi); }},
        {"turned waist", [=] { return CreateRevolvedSolid(tilted, waist, 2 * kPi); }},
        {"rounded box", [=] { return CreateFilletedBoxSolid(tilted, 4, 3, 2, 1); }},
        {"spline torus",
         [=] {
             const MbTorusSurface torus(5, 2, tilted);
             return LooplessFaceSolid(*NurbsSurfaceOf(torus, 0, 2 * kPi, -kPi, kPi));
         }},
    };
}

// Judged by the sign of the volume Open CASCADE integrates for the same faces: the faces point
// inward exactly when it is negative, and after the shell is turned over the answer turns too; a
// solid of one closed shell is told the same by its faces.
TEST(ShellSideTest, FacesPointAsTheVolumeTheyBoundSays) {
    for (const auto& [name, make] : Solids()) {
        SCOPED_TRACE(name);
        const MbRef<MbSolid> solid(make());
        for (bool turned : {false, true}) {
            SCOPED_TRACE(turned ? "turned over" : "as made");
            if (turned) solid->GetShell()->Reverse();
            double volume = 0, area = 0;
            ASSERT_TRUE(OcctBridge::MassProperties(*solid, volume, area));
            const std::optional<bool> inward = FacesPointInward(Faces(*solid));
            ASSERT_TRUE(inward.has_value());
            EXPECT_EQ(*inward, volume < 0);
            EXPECT_EQ(SolidPointsInward(*solid), std::optional<bool>(volume < 0));
        }
    }
}

// A solid whose shell points inward, as some files give it, is turned outward whole; one that
// points outward is left as it is.
TEST(ShellSideTest, ShellsAreTurnedToPointOutward) {
    for (const auto& [name, make] : Solids()) {
        SCOPED_TRACE(name);
        for (bool turned : {false, true}) {
            const MbRef<MbSolid> solid(make());
            if (turned) solid->GetShell()->Reverse();
            EXPECT_EQ(OrientShells(*solid), turned ? 1u : 0u);
            double volume = 0, area = 0;
            ASSERT_TRUE(OcctBridge::MassProperties(*solid, volume, area));
            EXPECT_GT(volume, 0);
        }
    }
}

// A solid of one box and a cavity, of two boxes apart, or with a face missing is not told which
// way it points by its faces: it is left to its volume.
TEST(ShellSideTest, SolidNotOfOneClosedShellIsLeftToItsVolume) {
    for (const bool cavity : {true, false}) {
        SCOPED_TRACE(cavity ? "box with a cavity" : "two boxes apart");
        const MbRef<MbSolid> outer(CreateBoxSolid(MbPlacement3D(), 40, 30, 20));
        MbPlacement3D place;
        place.origin = cavity ? MbCartPoint3D(10, 10, 5) : MbCartPoint3D(60, 0, 0);
        const MbRef<MbSolid> inner(CreateBoxSolid(place, 10, 10, 10));
        if (cavity) inner->GetShell()->Reverse();
        outer->GetShell()->UnionWith(*inner->GetShell());
        EXPECT_FALSE(SolidPointsInward(*outer).has_value());
    }
    const MbRef<MbSolid> open(CreateBoxSolid(MbPlacement3D(), 2, 3, 4));
    ASSERT_TRUE(open->GetShell()->DeleteFace(0));
    EXPECT_FALSE(SolidPointsInward(*open).has_value());
}

// Faces that bound nothing give no answer.
TEST(ShellSideTest, NoFacesNoAnswer) {
    EXPECT_FALSE(FacesPointInward({}).has_value());
}

} // namespace
