// Faces on surfaces closed in a direction, bounded by loops that wind once around it and by no
// seam: a band between two closed curves, as exchange files give the side of a cylinder. Open
// CASCADE takes such a face only with a seam, so the conversion must give it one; judged by closed
// forms of volume and area, by Open CASCADE's check and by the volume the triangulation encloses.

#include "hostapi/kernel/MbElementarySurface.h"
#include "hostapi/kernel/MbEllipse3D.h"
#include "hostapi/kernel/MbLine.h"
#include "hostapi/kernel/MbSplineSurface.h"
#include "hostapi/kernel/MbSurfaceCurve.h"
#include "hostapi/kernel/MbSweptSurface.h"
#include "hostapi/kernel/NurbsForms.h"
#include "hostapi/kernel/occt/OcctBridge.h"
#include "tests/hostapi/kernel/KernelFixtures.h"
#include "tests/hostapi/kernel/MeshVolume.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// A cylinder under a type code without a native Open CASCADE form: seen only through its points.
class ForeignCylinder : public MbCylinderSurface {
public:
    using MbCylinderSurface::MbCylinderSurface;
    MbeSpaceType IsA() const override { return st_Undefined; }
    MbSurface* Duplicate() const override { return new ForeignCylinder(*this); }
};

// A closed curve of the side and its edge, run by the band's loop in the given direction.
struct Rim {
    MbCurveEdge* edge;
    bool along; // the band's loop runs along the curve
};

// The use of a rim in the band; with2D gives it its straight 2D curve on the side's parameters.
MbLoop* RimLoop(const Rim& rim, const MbCartPoint& start, const MbVector& direction, bool with2D) {
    auto* use = new MbOrientedEdge(*rim.edge, rim.along);
    if (with2D) use->SetCurve2D(new MbLine(start, direction));
    auto* loop = new MbLoop();
    loop->AddEdge(*use);
    return loop;
}

// A plane face over a closed rim, the rim run against the band's way: it faces out of the solid.
MbFace* Cap(const Rim& rim) {
    const MbCurve3D& curve = rim.edge->GetCurve();
    const double t0 = curve.GetTMin(), dt = (curve.GetTMax() - t0) / 3;
    MbCartPoint3D p0, p1, p2;
    curve.PointOn(t0, p0), curve.PointOn(t0 + dt, p1), curve.PointOn(t0 + 2 * dt, p2);
    // The plane's normal turns the way the curve runs: the cap's loop runs against it.
    auto* face = new MbFace(*new MbPlane(p0, p1, p2), !rim.along);
    auto* loop = new MbLoop();
    loop->AddEdge(*new MbOrientedEdge(*rim.edge, !rim.along));
    face->AddLoop(*loop);
    return face;
}

// A hole [u1, u2] x [v1, v2] in the band, filled by a patch of the same surface: four edges along
// the parameter lines, the patch's loop anticlockwise in the parameters, the band's hole against it.
void AddPatch(MbFaceShell& shell, MbFace& band, double u1, double u2, double v1, double v2) {
    const MbSurface& s = band.GetSurface();
    MbCartPoint3D p[4];
    const double corner[4][2] = {{u1, v1}, {u2, v1}, {u2, v2}, {u1, v2}};
    MbVertex* vertex[4];
    for (int i = 0; i < 4; ++i) s.PointOn(corner[i][0], corner[i][1], p[i]), vertex[i] = new MbVertex(p[i]);
    MbCurveEdge* sides[4] = {
        new MbCurveEdge(*vertex[0], *vertex[1], *CurveU(s, v1, u1, u2), true),
        new MbCurveEdge(*vertex[1], *vertex[2], *CurveV(s, u2, v1, v2), true),
        new MbCurveEdge(*vertex[3], *vertex[2], *CurveU(s, v2, u1, u2), true),
        new MbCurveEdge(*vertex[0], *vertex[3], *CurveV(s, u1, v1, v2), true),
    };
    const bool sense = band.IsSameSense();
    const bool patchWay[4] = {sense, sense, !sense, !sense};
    auto* patch = new MbFace(const_cast<MbSurface&>(s), sense);
    auto* around = new MbLoop();
    auto* hole = new MbLoop();
    for (int i = 0; i < 4; ++i) around->AddEdge(*new MbOrientedEdge(*sides[i], patchWay[i]));
    for (int i = 3; i >= 0; --i) hole->AddEdge(*new MbOrientedEdge(*sides[i], !patchWay[i]));
    patch->AddLoop(*around);
    band.AddLoop(*hole);
    shell.AddFace(*patch);
}

struct Hole {
    double u1, u2, v1, v2;
};

// A solid bounded by the band of the side between the parameter lines at a0 and a1 (a0 < a1) of
// the direction other than the closed one, and by a plane over each of them. The band faces the
// way the side's normal does with sense true, its loops then anticlockwise in (u, v).
// Closed curves given as the rims take the places of those at a0 and a1 (closed in u, running
// along it).
// With apex the side ends at a1 in a point (a pole), and there is neither rim nor plane there.
MbSolid* BandSolid(MbSurface& side, bool sense, bool closedInU, double a0, double a1, bool with2D,
                   const Hole* hole, MbCurve3D* lowRim = nullptr, MbCurve3D* highRim = nullptr,
                   bool apex = false) {
    Rim low, high;
    auto* band = new MbFace(side, sense);
    if (closedInU) {
        // Along u at a0, back at a1.
        low = {new MbCurveEdge(lowRim ? *lowRim : *CurveU(side, a0), true), sense};
        if (!apex) high = {new MbCurveEdge(highRim ? *highRim : *CurveU(side, a1), true), !sense};
        band->AddLoop(*RimLoop(low, MbCartPoint(0, a0), MbVector(1, 0), with2D));
        if (!apex) band->AddLoop(*RimLoop(high, MbCartPoint(0, a1), MbVector(1, 0), with2D));
    } else {
        // Back along v at a0, along it at a1.
        low = {new MbCurveEdge(*CurveV(side, a0), true), !sense};
        if (!apex) high = {new MbCurveEdge(*CurveV(side, a1), true), sense};
        band->AddLoop(*RimLoop(low, MbCartPoint(a0, 0), MbVector(0, 1), with2D));
        if (!apex) band->AddLoop(*RimLoop(high, MbCartPoint(a1, 0), MbVector(0, 1), with2D));
    }
    auto* shell = new MbFaceShell();
    shell->AddFace(*band);
    shell->AddFace(*Cap(low));
    if (!apex) shell->AddFace(*Cap(high));
    if (hole) AddPatch(*shell, *band, hole->u1, hole->u2, hole->v1, hole->v2);
    shell->SetClosed(true);
    return new MbSolid(shell, new MbSimpleCreator(*shell, nullptr, true));
}

struct Case {
    const char* name;
    std::function<MbSurface*()> side;
    bool sense; // the side's normal points out of the solid
    bool closedInU;
    double a0, a1;
    double volume, area;
    const Hole* hole = nullptr;
    // Converted so often: the result must not depend on where the items happen to lie.
    int conversions = 1;
    bool apex = false; // the side ends at a1 in a point
};

// How far the mesh's volume may lie from the solid's: its chords cut inside the curved faces by
// parts of 1e-4, those of the fans about an apex or a pole by parts of 1e-3.
double MeshTolerance(const Case& c) {
    return c.apex ? 2e-3 : 3e-4;
}

// The solid passes Open CASCADE's check and has the closed forms' volume and area, to a share of each.
void ExpectMeasures(const MbSolid& solid, double volume, double area, double share) {
    std::string reason;
    EXPECT_TRUE(OcctBridge::CheckSolid(solid, &reason)) << reason;
    double v = 0, a = 0;
    ASSERT_TRUE(OcctBridge::MassProperties(solid, v, a));
    EXPECT_NEAR(v, volume, share * volume);
    EXPECT_NEAR(a, area, share * area);
}

TEST(ClosedBandTest, BandsWithoutSeamsBoundTheirSolids) {
    const double r = 4, h = 7;
    const MbPlacement3D at(MbCartPoint3D(1, 2, 3), MbVector3D(0, 0, 1), MbVector3D(0.6, 0.8, 0));
    const double cylinder = kPi * r * r * h, cylinderArea = 2 * kPi * r * (r + h);
    // The outer half of a torus between its top and bottom circles, closed by two discs: a
    // cylinder of radius R and height 2 rho and, by Pappus, the half disc turned about the axis.
    const double R = 6, rho = 2;
    const double torusBand =
                     2 * kPi * R * R * rho + kPi * kPi * R * rho * rho + 4 * kPi * rho * rho * rho / 3,
                 torusBandArea = 2 * kPi * R * R + 2 * kPi * kPi * rho * R + 4 * kPi * rho * rho;
    // Its inner half, the seam of its v in the middle, bounds the rest of that cylinder.
    const double innerBand =
                     2 * kPi * R * R * rho - kPi * kPi * R * rho * rho + 4 * kPi * rho * rho * rho / 3,
                 innerBandArea = 2 * kPi * R * R + 2 * kPi * kPi * rho * R - 4 * kPi * rho * rho;
    // A cap of a sphere above the circle at latitude lat, and a cone from its base up to its apex.
    const double rs = 5, lat = 0.4, capHeight = rs * (1 - std::sin(lat));
    const double cap = kPi * capHeight * capHeight * (3 * rs - capHeight) / 3,
                 capArea = 2 * kPi * rs * capHeight + kPi * rs * rs * std::cos(lat) * std::cos(lat);
    const double cone = kPi * r * r * h / 3, coneArea = kPi * r * std::hypot(r, h) + kPi * r * r;
    const MbLineSegment3D toApex(MbCartPoint3D(1 + r, 2, 3), MbCartPoint3D(1, 2, 3 + h));
    const MbLineSegment3D generator(MbCartPoint3D(1 + r, 2, 3), MbCartPoint3D(1 + r, 2, 3 + h));
    const MbCircle3D circle(at, r);
    const Hole hole{1.0, 2.5, 0.3, 0.6}, torusHole{2.0, 4.0, 0.3, 0.9};
    // Holes across the circles where Open CASCADE's v and ours close.
    const Hole outerSeamHole{2.0, 4.0, -0.3, 0.3}, innerSeamHole{2.0, 4.0, kPi - 0.3, kPi + 0.3};
    // A hole across the band's own seam line, where its closed parameter starts again.
    const Hole acrossSeamLine{-0.5, 0.7, 0.3, 0.6};
    const Case cases[] = {
        {"cylinder", [&] { return new MbCylinderSurface(r, h, at); }, true, true, 0, 1, cylinder,
         cylinderArea},
        {"cylinder, a hole in the band", [&] { return new MbCylinderSurface(r, h, at); }, true, true, 0, 1,
         cylinder, cylinderArea, &hole},
        {"cylinder, a hole across its seam line", [&] { return new MbCylinderSurface(r, h, at); }, true, true,
         0, 1, cylinder, cylinderArea, &acrossSeamLine},
        {"closed spline", [&] { return NurbsSurfaceOf(MbCylinderSurface(r, h, at), 0, 2 * kPi, 0, 1, true); },
         true, true, 0, 1, cylinder, cylinderArea},
        {"torus", [&] { return new MbTorusSurface(R, rho, at); }, true, true, -kPi / 2, kPi / 2, torusBand,
         torusBandArea},
        {"torus, a hole in the band", [&] { return new MbTorusSurface(R, rho, at); }, true, true, -kPi / 2,
         kPi / 2, torusBand, torusBandArea, &torusHole},
        {"torus, a hole across a seam", [&] { return new MbTorusSurface(R, rho, at); }, true, true, -kPi / 2,
         kPi / 2, torusBand, torusBandArea, &outerSeamHole, 4},
        {"torus inside, a hole across a seam", [&] { return new MbTorusSurface(R, rho, at); }, false, true,
         kPi / 2, 3 * kPi / 2, innerBand, innerBandArea, &innerSeamHole, 4},
        {"sphere's cap", [&] { return new MbSphereSurface(rs, at); }, true, true, lat, kPi / 2, cap, capArea,
         nullptr, 1, true},
        {"cone up to its apex", [&] { return new MbConeSurface(r, std::atan2(-r, h), h, at, 0, 1); }, true,
         true, 0, 1, cone, coneArea, nullptr, 1, true},
        {"closed spline capped at a pole",
         [&] { return NurbsSurfaceOf(MbSphereSurface(rs, at), 0, 2 * kPi, lat, kPi / 2, true); }, true, true,
         lat, kPi / 2, cap, capArea, nullptr, 1, true},
        {"generator turned up to the axis",
         [&] {
             return new MbRevolutionSurface(toApex, MbAxis3D(MbCartPoint3D(1, 2, 3), MbVector3D(0, 0, 1)), 0,
                                            2 * kPi, false);
         },
         false, false, 0, 1, cone, coneArea, nullptr, 1, true},
        {"turned generator",
         [&] {
             return new MbRevolutionSurface(generator, MbAxis3D(MbCartPoint3D(1, 2, 3), MbVector3D(0, 0, 1)),
                                            0, 2 * kPi, false);
         },
         false, false, 0, 1, cylinder, cylinderArea},
        {"extruded circle", [&] { return new MbExtrusionSurface(circle, MbVector3D(0, 0, h), false); }, true,
         true, 0, 1, cylinder, cylinderArea},
        {"cylinder seen through its points", [&] { return new ForeignCylinder(r, h, at); }, true, true, 0, 1,
         cylinder, cylinderArea},
    };
    for (const Case& c : cases) {
        for (const bool with2D : {false, true}) {
            SCOPED_TRACE(std::string(c.name) +
                         (with2D ? ", rims with 2D curves" : ", rims without 2D curves"));
            MbSurface* side = c.side();
            ASSERT_NE(side, nullptr);
            ASSERT_TRUE(c.closedInU ? side->IsUClosed() : side->IsVClosed());
            Held solid(
                BandSolid(*side, c.sense, c.closedInU, c.a0, c.a1, with2D, c.hole, nullptr, nullptr, c.apex));
            for (int i = 0; i < c.conversions; ++i) {
                ExpectMeasures(*solid.solid, c.volume, c.area, 1e-7);
                EXPECT_NEAR(MeshVolume(*solid.solid), c.volume, MeshTolerance(c) * c.volume);
            }
        }
    }
}

// A cylinder cut by planes slanted to its axis, its rims ellipses without 2D curves: the 2D curves
// made for them keep the areas to the digits the integration gives.
TEST(ClosedBandTest, SlantedCutsOfACylinderKeepTheirAreas) {
    const double r = 4, h = 7;
    const MbCartPoint3D o(1, 2, 3);
    const MbVector3D z(0, 0, 1), x(0.6, 0.8, 0);
    const MbPlacement3D at(o, z, x);
    // The rim of the plane through the axis at height zc, tilted by tilt towards the direction
    // turned by psi from the cylinder's x axis.
    const auto ellipse = [&](double zc, double tilt, double psi) {
        const MbVector3D w = x * std::cos(psi) + (z | x) * std::sin(psi);
        const MbVector3D major = w * std::cos(tilt) + z * std::sin(tilt), minor = z | w;
        return new MbEllipse3D(MbPlacement3D(o + z * zc, major | minor, major), r / std::cos(tilt), r);
    };
    const struct {
        double z0, tilt0, psi0, z1, tilt1, psi1;
    } cuts[] = {
        {1.5, 0.3, 0.4, 6.0, 0.2, 2.0}, {2.0, -0.25, 3.5, 5.0, 0.0, 0.0}, {0.0, 0.0, 0.0, 4.5, 0.6, 5.0}};
    for (const auto& c : cuts) {
        SCOPED_TRACE(std::to_string(c.tilt0) + ", " + std::to_string(c.tilt1));
        auto* side = new MbCylinderSurface(r, h, at);
        Held solid(BandSolid(*side, true, true, 0, 1, false, nullptr, ellipse(c.z0, c.tilt0, c.psi0),
                             ellipse(c.z1, c.tilt1, c.psi1)));
        const double height = c.z1 - c.z0, volume = kPi * r * r * height,
                     area =
                         2 * kPi * r * height + kPi * r * r * (1 / std::cos(c.tilt0) + 1 / std::cos(c.tilt1));
        ExpectMeasures(*solid.solid, volume, area, 1e-9);
        EXPECT_NEAR(MeshVolume(*solid.solid), volume, 3e-4 * volume);
    }
}

// The arc of the sphere's great circle from (u, v) to the point turned by angle toward dir, a
// point of its parameters a quarter turn on along the same circle.
MbCurve3D* GreatArc(const MbSurface& sphere, const MbCartPoint3D& centre, const MbCartPoint& from,
                    const MbCartPoint& quarter, double angle) {
    MbCartPoint3D a, b;
    sphere.PointOn(from.x, from.y, a), sphere.PointOn(quarter.x, quarter.y, b);
    const MbVector3D x = a - centre, y = b - centre;
    return new MbArc3D(MbPlacement3D(centre, x | y, x), x.Length(), angle);
}

// Faces of a sphere that meet at its poles, bounded by arcs without 2D curves as files give them:
// a ball cut into lunes along meridians, or a half ball whose dome is cut into triangles, each
// between two meridians and an arc of the equator, over a disc. The first meridian lies at u0, so
// that one lies on the sphere's own seam line or a face spans it.
TEST(ClosedBandTest, FacesMeetingAtPolesBoundTheirSolids) {
    const double r = 5;
    const MbCartPoint3D centre(1, 2, 3);
    const MbPlacement3D at(centre, MbVector3D(0, 0, 1), MbVector3D(0.6, 0.8, 0));
    const double ball = 4 * kPi * r * r * r / 3, ballArea = 4 * kPi * r * r;
    const struct {
        const char* name;
        bool dome; // triangles of the upper half over a disc, else lunes of the whole ball
        int faces;
        double u0;
        double volume, area;
    } cases[] = {
        {"four lunes, a meridian on the seam", false, 4, 0.0, ball, ballArea},
        {"three lunes, one across the seam", false, 3, -0.4, ball, ballArea},
        {"two triangles, a meridian on the seam", true, 2, 0.0, ball / 2, 3 * kPi * r * r},
        {"three triangles, one across the seam", true, 3, -1.0, ball / 2, 3 * kPi * r * r},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MbSphereSurface sphereAt(r, at);
        const MbSphereSurface* sphere = &sphereAt;
        const double step = 2 * kPi / c.faces, top = kPi / 2, bottom = c.dome ? 0.0 : -kPi / 2;
        MbCartPoint3D p;
        sphere->PointOn(0, top, p);
        auto* north = new MbVertex(p);
        sphere->PointOn(0, -kPi / 2, p);
        MbVertex* south = c.dome ? nullptr : new MbVertex(p);
        // Meridian i runs up at u0 + i step, from the equator or the south pole; arc i of the
        // equator from meridian i to meridian i + 1.
        std::vector<MbCurveEdge*> meridians, arcs;
        std::vector<MbVertex*> feet;
        for (int i = 0; i < c.faces; ++i) {
            const double u = c.u0 + i * step;
            sphere->PointOn(u, bottom, p);
            feet.push_back(c.dome ? new MbVertex(p) : south);
            meridians.push_back(new MbCurveEdge(*feet.back(), *north,
                                                *GreatArc(*sphere, centre, MbCartPoint(u, bottom),
                                                          MbCartPoint(u, bottom + kPi / 2), top - bottom),
                                                true));
        }
        if (c.dome)
            for (int i = 0; i < c.faces; ++i)
                arcs.push_back(new MbCurveEdge(*feet[i], *feet[(i + 1) % c.faces],
                                               *GreatArc(*sphere, centre, MbCartPoint(c.u0 + i * step, 0),
                                                         MbCartPoint(c.u0 + i * step + kPi / 2, 0), step),
                                               true));
        auto* shell = new MbFaceShell();
        for (int i = 0; i < c.faces; ++i) {
            // Anticlockwise in the sphere's parameters: along the equator, up the next meridian,
            // down this one. Each face on a sphere of its own, as files give them.
            auto* face = new MbFace(*new MbSphereSurface(r, at), true);
            auto* loop = new MbLoop();
            if (c.dome) loop->AddEdge(*new MbOrientedEdge(*arcs[i], true));
            loop->AddEdge(*new MbOrientedEdge(*meridians[(i + 1) % c.faces], true));
            loop->AddEdge(*new MbOrientedEdge(*meridians[i], false));
            face->AddLoop(*loop);
            shell->AddFace(*face);
        }
        if (c.dome) {
            // The disc faces down: its loop runs the equator backward.
            MbCartPoint3D p0, p1, p2;
            sphere->PointOn(0, 0, p0), sphere->PointOn(2, 0, p1), sphere->PointOn(4, 0, p2);
            auto* disc = new MbFace(*new MbPlane(p0, p1, p2), false);
            auto* loop = new MbLoop();
            for (int i = c.faces; i-- > 0;) loop->AddEdge(*new MbOrientedEdge(*arcs[i], false));
            disc->AddLoop(*loop);
            shell->AddFace(*disc);
        }
        shell->SetClosed(true);
        Held solid(new MbSolid(shell, new MbSimpleCreator(*shell, nullptr, true)));
        ExpectMeasures(*solid.solid, c.volume, c.area, 1e-7);
    }
}

// A cone to its apex whose side's loop runs round its base, up the seam, along the apex and down
// the seam again, its seam's 2D curves ending a hair past the apex, as projections end, and the
// apex's own on the side of the range: the loop closes at the apex, one solid of the cone's
// volume and area.
TEST(ClosedBandTest, LoopAlongAnApexItsNeighboursMissByAHairCloses) {
    const double r = 4, h = 7, hair = 1e-9;
    const MbPlacement3D at(MbCartPoint3D(1, 2, 3), MbVector3D(0, 0, 1), MbVector3D(0.6, 0.8, 0));
    auto* side = new MbConeSurface(r, std::atan2(-r, h), h, at, 0, 1);
    MbCartPoint3D p;
    side->PointOn(0, 0, p);
    auto* base = new MbVertex(p);
    side->PointOn(0, 1, p);
    auto* apex = new MbVertex(p);
    auto* seam = new MbCurveEdge(*base, *apex, *CurveV(*side, 0), true);
    auto* rim = new MbCurveEdge(*base, *base, *CurveU(*side, 0), true);
    auto* pole = new MbCurveEdge(*apex, *apex, *CurveU(*side, 1), true);
    ASSERT_TRUE(pole->IsPole());
    // Anticlockwise in the parameters; each 2D curve a line at the pace of its edge's curve.
    const double turn = 2 * kPi;
    const struct {
        MbCurveEdge* edge;
        bool along;
        MbCartPoint from, to;
    } uses[] = {{rim, true, {0, 0}, {turn, 0}},
                {seam, true, {turn, 0}, {turn, 1 + hair}},
                {pole, false, {0, 1}, {turn, 1}},
                {seam, false, {0, 0}, {0, 1 + hair}}};
    auto* face = new MbFace(*side, true);
    auto* loop = new MbLoop();
    for (const auto& u : uses) {
        auto* use = new MbOrientedEdge(*u.edge, u.along);
        const MbCurve3D& curve = u.edge->GetCurve();
        const double t0 = curve.GetTMin(), t1 = curve.GetTMax();
        const MbVector pace((u.to.x - u.from.x) / (t1 - t0), (u.to.y - u.from.y) / (t1 - t0));
        use->SetCurve2D(new MbLine(MbCartPoint(u.from.x - pace.x * t0, u.from.y - pace.y * t0), pace));
        loop->AddEdge(*use);
    }
    face->AddLoop(*loop);
    auto* shell = new MbFaceShell();
    shell->AddFace(*face);
    shell->AddFace(*Cap({rim, true}));
    shell->SetClosed(true);
    Held solid(new MbSolid(shell, new MbSimpleCreator(*shell, nullptr, true)));
    ExpectMeasures(*solid.solid, kPi * r * r * h / 3, kPi * r * std::hypot(r, h) + kPi * r * r, 1e-7);
}

} // namespace
