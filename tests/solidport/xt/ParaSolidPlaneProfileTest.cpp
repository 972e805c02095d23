// Extrusions and revolutions of plane-curve profiles and of their offsets, written and read back:
// offset profiles become offset surfaces over the sweep of their basis.

#include "XtFile.h"
#include "tests/solidport/xt/XtTestSupport.h"

#include "hostapi/kernel/ExchangeGeometry.h"
#include "hostapi/kernel/MbFaceShell.h"
#include "hostapi/kernel/MbSurface.h"
#include "hostapi/kernel/ProfileSolids.h"
#include "hostapi/kernel/occt/OcctBridge.h"
#include "solidport/xt/ParaSolidSurfaces.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

std::vector<ParaSolidBase*> Nodes(const XtFile& file, std::int32_t code) {
    std::vector<ParaSolidBase*> found;
    for (std::uint32_t i = 0; i < file.converter->records.count; ++i) {
        auto* node = static_cast<ParaSolidBase*>(file.converter->records[i]);
        if (node->Code() == code) found.push_back(node);
    }
    return found;
}

// Distance of a point of the profile's plane from the profile's outline: its straight sides and
// the circles of its half circles (whose centres are the chords' middles).
double FromOutline(const std::vector<ProfileCorner>& profile, const MbCartPoint& p) {
    double nearest = 1e300;
    for (std::size_t i = 0; i < profile.size(); ++i) {
        const MbCartPoint &a = profile[i].point, &b = profile[(i + 1) % profile.size()].point;
        if (profile[i].turn != 0.0) {
            const MbCartPoint middle(0.5 * (a.x + b.x), 0.5 * (a.y + b.y));
            nearest = std::min(nearest, std::fabs(p.DistanceToPoint(middle) - 0.5 * a.DistanceToPoint(b)));
            continue;
        }
        const MbVector ab = b - a;
        const double s = std::clamp(((p - a) * ab) / (ab * ab), 0.0, 1.0);
        nearest = std::min(nearest, p.DistanceToPoint(a + ab * s));
    }
    return nearest;
}

// Solids on extrusions and revolutions whose profiles are plane curves (2D segments and half
// circles on the profile's placement) or offsets of such curves. Written and read back: the
// node kinds, both solids valid in Open CASCADE with the closed-form volume (1e-6 relative), the
// offsets' distances, and the read surfaces' points on the sweep of the profile's outline.
TEST(ParaSolidPlaneProfile, SweptAndSpunPlaneCurvesAndOffsets) {
    const double r = 5, w = 20, h = 8;
    const std::vector<ProfileCorner> slot = {
        {MbCartPoint(0, -5), -pi}, {MbCartPoint(0, 5)}, {MbCartPoint(20, 5), -pi}, {MbCartPoint(20, -5)}};
    const std::vector<ProfileCorner> bulged = {
        {MbCartPoint(10, 0)}, {MbCartPoint(20, 0), pi}, {MbCartPoint(20, 10)}, {MbCartPoint(10, 10)}};
    const MbPlacement3D place(MbCartPoint3D(3, -2, 7), MbVector3D(1, 2, 2), MbVector3D(2, -1, 0));
    const double slotVolume = (2 * r * w + pi * r * r) * h,
                 bulgedVolume = pi / 2 * (1500 + 250 * pi + 250.0 / 3);
    struct Case {
        const char* name;
        const std::vector<ProfileCorner>& profile;
        bool turned;
        double angle; // or height
        ProfileCurves curves;
        double volume;
        std::int32_t sweep;
    };
    const Case cases[] = {
        {"slot of plane curves", slot, false, h, ProfileCurves::Plane, slotVolume, ParaSolidSweptSurf::code},
        {"slot of offsets", slot, false, h, ProfileCurves::PlaneOffset, slotVolume, ParaSolidSweptSurf::code},
        {"bulged profile of plane curves, a quarter turn", bulged, true, pi / 2, ProfileCurves::Plane,
         bulgedVolume, ParaSolidSpunSurf::code},
        {"bulged profile of offsets, a quarter turn", bulged, true, pi / 2, ProfileCurves::PlaneOffset,
         bulgedVolume, ParaSolidSpunSurf::code},
        {"bulged profile of plane curves, a whole turn", bulged, true, 2 * pi, ProfileCurves::Plane,
         4 * bulgedVolume, ParaSolidSpunSurf::code},
        {"bulged profile of offsets, a whole turn", bulged, true, 2 * pi, ProfileCurves::PlaneOffset,
         4 * bulgedVolume, ParaSolidSpunSurf::code},
    };
    const MbPlacement3D frame(place.GetOrigin(), place.GetAxisZ(), place.GetAxisX());
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        MbSolid* solid = k.turned ? CreateRevolvedSolid(place, k.profile, k.angle, k.curves)
                                  : CreateExtrudedSolid(place, k.profile, k.angle, k.curves);
        ASSERT_NE(solid, nullptr);
        MbRef<MbSolid> held(solid);
        SArray<MbLump> lumps(1, 1);
        lumps.Add(MbLump(nullptr, solid, MbMatrix3D()));
        RoundTrip trip(lumps);
        ASSERT_TRUE(trip.written);
        ASSERT_TRUE(trip.imported) << trip.text;
        // Every side face is swept or spun; an offset profile puts an offset over each.
        const bool offsets = k.curves == ProfileCurves::PlaneOffset;
        EXPECT_EQ(Nodes(*trip.back, k.sweep).size(), k.profile.size());
        // Each side has a section or profile curve of its own.
        std::vector<std::int32_t> curves;
        for (ParaSolidBase* node : Nodes(*trip.back, k.sweep))
            curves.push_back(k.turned ? static_cast<ParaSolidSpunSurf*>(node)->profile
                                      : static_cast<ParaSolidSweptSurf*>(node)->section);
        std::sort(curves.begin(), curves.end());
        EXPECT_EQ(std::unique(curves.begin(), curves.end()), curves.end());
        const std::vector<ParaSolidBase*> offsetNodes = Nodes(*trip.back, ParaSolidOffsetSurf::code);
        EXPECT_EQ(offsetNodes.size(), offsets ? k.profile.size() : 0u);
        for (ParaSolidBase* node : offsetNodes) {
            // The segments' bases lie 1 mm off, the half circles' have twice the radius.
            const double d = std::fabs(static_cast<ParaSolidOffsetSurf*>(node)->offset) * 1000;
            EXPECT_TRUE(std::fabs(d - 1) < 1e-9 || std::fabs(d - 5) < 1e-9) << d;
        }
        for (ParaSolidBase* node : Nodes(*trip.back, ParaSolidSpunSurf::code)) {
            // The axis lies in the profile's plane: x_axis points from it across the plane.
            const MbVector3D x = static_cast<ParaSolidSpunSurf*>(node)->x_axis;
            EXPECT_NEAR(x.Length(), 1, 1e-12);
            EXPECT_NEAR(x * frame.GetAxisY(), 0, 1e-12);
        }
        ASSERT_EQ(trip.back->lumps.count, 1u);
        const MbSolid& again = *trip.back->lumps[0].solid;
        double volumes[2] = {0, 0}, area = 0;
        for (int pass = 0; pass < 2; ++pass) {
            const MbSolid& s = pass == 0 ? *solid : again;
            std::string reason;
            EXPECT_TRUE(OcctBridge::CheckSolid(s, &reason)) << pass << " " << reason;
            ASSERT_TRUE(OcctBridge::MassProperties(s, volumes[pass], area));
            EXPECT_NEAR(volumes[pass], k.volume, 1e-6 * k.volume) << pass;
        }
        // The read side surfaces keep on the sweep of the outline: (x, y) of the frame for the
        // extrusions, (distance from the axis Y, y) for the revolutions.
        std::size_t grownCircles = 0;
        for (std::size_t i = 0; i < again.GetShell()->GetFacesCount(); ++i) {
            const MbSurface& s = again.GetShell()->GetFace(i)->GetSurface();
            if (s.IsA() == st_Plane) continue;
            double u[2], v[2];
            NormalizeParamRegSrf(*again.GetShell()->GetFace(i), u, v);
            // An offset of a spun line or circle comes in as the spun line moved or circle grown,
            // an offset of a swept circle (written whole) as the circle grown; an offset of a
            // swept line stays one.
            if (k.turned || !offsets) {
                EXPECT_EQ(s.IsA(), k.turned ? st_RevolutionSurface : st_ExtrusionSurface);
            } else if (s.IsA() == st_ExtrusionSurface) {
                ++grownCircles;
            } else {
                EXPECT_EQ(s.IsA(), st_OffsetSurface);
            }
            for (int m = 0; m <= 6; ++m)
                for (int n = 0; n <= 6; ++n) {
                    MbCartPoint3D p;
                    s.PointOn(u[0] + (u[1] - u[0]) * m / 6, v[0] + (v[1] - v[0]) * n / 6, p);
                    double x = 0, y = 0, z = 0;
                    ASSERT_TRUE(frame.PointProjection(p, x, y, z));
                    const MbCartPoint flat = k.turned ? MbCartPoint(std::hypot(x, z), y) : MbCartPoint(x, y);
                    EXPECT_LT(FromOutline(k.profile, flat), 1e-6) << i << " " << m << " " << n;
                }
        }
        if (offsets && !k.turned) {
            EXPECT_EQ(grownCircles,
                      std::size_t(std::count_if(k.profile.begin(), k.profile.end(),
                                                [](const ProfileCorner& c) { return c.turn != 0.0; })));
        }
        EXPECT_NEAR(volumes[1], volumes[0], 1e-6 * volumes[0]);
    }
}

} // namespace
