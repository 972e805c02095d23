// Steps, roots, intersection charts and rolling-ball blends against closed forms.

#include "hostapi/kernel/CurveOnSurface.h"
#include "hostapi/kernel/CurveRoots.h"
#include "hostapi/kernel/IntersectionChart.h"
#include "hostapi/kernel/MbBlendedEdge.h"
#include "hostapi/kernel/MbElementarySurface.h"
#include "hostapi/kernel/MbEllipse3D.h"
#include "hostapi/kernel/MbLine.h"
#include "hostapi/kernel/MbLine3D.h"
#include "hostapi/kernel/MbSurfaceCurve.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const double pi = 3.14159265358979323846;

MbPlacement3D Frame(const MbCartPoint3D& o, const MbVector3D& x, const MbVector3D& z) {
    const MbVector3D zn = z.Normalized(), xn = x.Normalized();
    return MbPlacement3D(o, xn, zn | xn, zn, false);
}

} // namespace

// The step for a sag on a circle of radius R is the angle 2 acos(1 - sag / R); straight curves
// take their whole range; a zero sag or a zero range never gives a zero step.
TEST(DerivedGeometry, SagStep) {
    const MbCircle3D circle(Frame(MbCartPoint3D(), MbVector3D(1, 0, 0), MbVector3D(0, 0, 1)), 10.0);
    EXPECT_NEAR(SagStep(circle, 0.3, 0.3, 1e-6), 2 * std::acos(1 - 0.3 / 10), 1e-9);
    EXPECT_EQ(SagStep(circle, 0.3, 0.0, 1e-3), 1e-3);
    const MbLineSegment3D segment(MbCartPoint3D(0, 0, 0), MbCartPoint3D(5, 0, 0));
    EXPECT_EQ(SagStep(segment, 0.5, 0.3, 1e-3), 1.0);
    const MbLineSegment3D point(MbCartPoint3D(1, 1, 1), MbCartPoint3D(1, 1, 1));
    EXPECT_GT(SagStep(point, 0.0, 0.3, 1e-3), 0.0);
}

// The unit normal of a sphere is (P - C) / r, so its u-derivative is P_u / r; of a cylinder along
// its axis it is zero.
TEST(DerivedGeometry, NormalDerivative) {
    const MbSphereSurface sphere(4.0, Frame(MbCartPoint3D(1, 2, 3), MbVector3D(1, 0, 0), MbVector3D(0, 0, 1)));
    for (double u : {0.3, 2.0})
        for (double v : {-0.7, 0.4}) {
            MbVector3D du;
            sphere.DeriveU(u, v, du);
            const MbVector3D d = NormalDerivative(sphere, u, v, true);
            MbVector3D n;
            MbCartPoint3D p;
            sphere.Normal(u, v, n);
            sphere.PointOn(u, v, p);
            const double sign = n * MbVector3D(MbCartPoint3D(1, 2, 3), p) > 0 ? 1.0 : -1.0;
            EXPECT_LT((d - du * (sign / 4.0)).Length(), 1e-9);
        }
    const MbCylinderSurface cylinder(3.0, 10.0, Frame(MbCartPoint3D(), MbVector3D(1, 0, 0), MbVector3D(0, 0, 1)));
    EXPECT_LT(NormalDerivative(cylinder, 0.5, 0.5, false).Length(), 1e-9);
}

// Newton's iteration is capped; roots of a scan are found once each, also at the range's ends.
TEST(DerivedGeometry, Roots) {
    RootFunction cubic = [](double t, double& f, double& df) {
        f = (t - 1) * (t - 2) * (t - 4);
        df = (t - 2) * (t - 4) + (t - 1) * (t - 4) + (t - 1) * (t - 2);
        return true;
    };
    const std::vector<double> roots = ScanRoots(cubic, 0.0, 4.0, [](double) { return 0.25; }, 18);
    ASSERT_EQ(roots.size(), 3u);
    EXPECT_NEAR(roots[0], 1, 1e-9);
    EXPECT_NEAR(roots[1], 2, 1e-9);
    EXPECT_NEAR(roots[2], 4, 1e-9);
    // A step of zero and a range of zero end at once.
    EXPECT_EQ(ScanRoots(cubic, 0.0, 0.5, [](double) { return 0.0; }, 18).size(), 0u);
    EXPECT_EQ(ScanRoots(cubic, 1.0, 1.0, [](double) { return 0.0; }, 18).size(), 0u);
    RootFunction none = [](double t, double& f, double& df) {
        f = t * t + 1, df = 2 * t;
        return true;
    };
    double t = 0.5;
    EXPECT_FALSE(NewtonRoot(none, t, -10, 10, 10));
}

// A line crosses the axis where its distance from it vanishes; offset by d along the normals of
// its revolution (a cone) the crossing moves by d / sin(angle) along the line.
TEST(DerivedGeometry, AxisRoots) {
    const MbAxis3D axis(MbCartPoint3D(0, 0, 0), MbVector3D(0, 0, 1));
    const MbLineSegment3D line(MbCartPoint3D(-3, 0, 0), MbCartPoint3D(5, 0, 8)); // crosses x = 0 at t = 3/8
    std::vector<double> roots = AxisRoots(line, axis, 0.0, 1.0);
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_NEAR(roots[0], 3.0 / 8.0, 1e-9);
    const MbLineSegment3D apart(MbCartPoint3D(1, 0, 0), MbCartPoint3D(1, 0, 8));
    EXPECT_TRUE(AxisRoots(apart, axis, 0.0, 1.0).empty());
    const MbCircle3D circle(Frame(MbCartPoint3D(0, 0, 5), MbVector3D(1, 0, 0), MbVector3D(0, 1, 0)), 2.0);
    roots = AxisRoots(circle, axis, 0.0, 2 * pi);
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_NEAR(roots[0], pi / 2, 1e-9);
    EXPECT_NEAR(roots[1], 3 * pi / 2, 1e-9);
}

// A cylinder cut by a plane across its axis: the chart of the circle and of an arc of it lie on
// both surfaces, the rebuilt curve stays within the chordal error of the exact circle, and a
// closed chart rebuilds a closed curve.
TEST(DerivedGeometry, IntersectionChartRoundTrip) {
    const MbPlacement3D frame = Frame(MbCartPoint3D(1, 2, 3), MbVector3D(1, 0, 0), MbVector3D(0, 0, 1));
    // Held on the heap: the rebuilt curves keep references on their surfaces.
    MbRef<MbSurface> cylinderRef(new MbCylinderSurface(10.0, 50.0, frame));
    MbRef<MbSurface> planeRef(new MbPlane(Frame(MbCartPoint3D(1, 2, 8), MbVector3D(1, 0, 0), MbVector3D(0, 0, 1))));
    const MbSurface& cylinder = *cylinderRef;
    const MbSurface& plane = *planeRef;
    const MbCircle3D circle(Frame(MbCartPoint3D(1, 2, 8), MbVector3D(1, 0, 0), MbVector3D(0, 0, 1)), 10.0);
    for (bool whole : {true, false}) {
        SCOPED_TRACE(whole ? "circle" : "arc");
        MbRef<MbCurve3D> curve(whole ? circle.Duplicate() : circle.Trimmed(0.5, 2.0, 1));
        IntersectionChart chart;
        ASSERT_TRUE(CreateIntersectionChart(cylinder, plane, *curve, 0.3, chart));
        EXPECT_EQ(chart.closed, whole);
        EXPECT_FALSE(chart.startSpecial);
        EXPECT_GT(chart.points.count, 10u);
        EXPECT_LE(chart.chordalError, 0.3);
        for (std::uint32_t i = 0; i < chart.points.count; ++i) {
            const MbCartPoint3D& p = chart.points[i];
            EXPECT_NEAR(std::hypot(p.x - 1, p.y - 2), 10.0, 1e-9);
            EXPECT_NEAR(p.z, 8.0, 1e-9);
        }
        SArray<MbCartPoint3D> points = chart.points;
        if (whole) points.Add(chart.points[0]);
        MbRef<MbSurfaceIntersectionCurve> rebuilt(RebuildIntersection(
            cylinder, plane, points, 0.0, 0.01, nullptr, nullptr, chart.chordalError, 1e-5));
        ASSERT_TRUE(rebuilt);
        EXPECT_EQ(rebuilt->IsClosed(), whole);
        ASSERT_NE(rebuilt->GetCurveOne(), nullptr);
        ASSERT_NE(rebuilt->GetCurveTwo(), nullptr);
        for (int k = 0; k <= 100; ++k) {
            const double t = rebuilt->GetTMin() + (rebuilt->GetTMax() - rebuilt->GetTMin()) * k / 100;
            MbCartPoint3D p;
            rebuilt->PointOn(t, p);
            EXPECT_NEAR(std::hypot(p.x - 1, p.y - 2), 10.0, chart.chordalError);
            EXPECT_NEAR(p.z, 8.0, 1e-9);
        }
    }
    // A scale of zero or a single point rebuild nothing.
    SArray<MbCartPoint3D> two;
    two.Add(MbCartPoint3D(11, 2, 8));
    two.Add(MbCartPoint3D(1, 12, 8));
    EXPECT_EQ(RebuildIntersection(cylinder, plane, two, 0.0, 0.0, nullptr, nullptr, 1.0, 1e-5), nullptr);
    two.SetCapacity(0, true);
    two.Add(MbCartPoint3D(11, 2, 8));
    EXPECT_EQ(RebuildIntersection(cylinder, plane, two, 0.0, 1.0, nullptr, nullptr, 1.0, 1e-5), nullptr);
}

// Where the two surfaces touch, an end of the chart is special: a sphere inside a cylinder of its
// radius touches it along the equator, so an arc of the equator is special at both ends; the
// chart keeps a step off each end and the rebuilt curve runs through the special points again.
TEST(DerivedGeometry, IntersectionChartSpecialEnd) {
    MbRef<MbSurface> cylinderRef(
        new MbCylinderSurface(5.0, 20.0, Frame(MbCartPoint3D(), MbVector3D(1, 0, 0), MbVector3D(0, 0, 1))));
    MbRef<MbSurface> sphereRef(new MbSphereSurface(5.0, Frame(MbCartPoint3D(), MbVector3D(1, 0, 0), MbVector3D(0, 0, 1))));
    const MbSurface& cylinder = *cylinderRef;
    const MbSurface& sphere = *sphereRef;
    const MbCircle3D equator(Frame(MbCartPoint3D(), MbVector3D(1, 0, 0), MbVector3D(0, 0, 1)), 5.0);
    MbRef<MbCurve3D> arc(equator.Trimmed(0.0, 1.0, 1));
    IntersectionChart chart;
    ASSERT_TRUE(CreateIntersectionChart(cylinder, sphere, *arc, 0.3, chart));
    EXPECT_TRUE(chart.startSpecial);
    EXPECT_TRUE(chart.endSpecial);
    EXPECT_NEAR(chart.startPoint.x, 5.0, 1e-9);
    MbRef<MbSurfaceIntersectionCurve> rebuilt(RebuildIntersection(cylinder, sphere, chart.points, 0.0, 1.0,
                                                                  &chart.startPoint, &chart.endPoint,
                                                                  chart.chordalError, 1e-5));
    ASSERT_TRUE(rebuilt);
    MbCartPoint3D p;
    rebuilt->PointOn(rebuilt->GetTMin(), p);
    EXPECT_NEAR(MbVector3D(p, chart.startPoint).Length(), 0.0, 1e-9);
    rebuilt->PointOn(rebuilt->GetTMax(), p);
    EXPECT_NEAR(MbVector3D(p, chart.endPoint).Length(), 0.0, 1e-9);
}

// A ball of radius r rolling between two planes at right angles along a straight spine sweeps a
// quarter of the cylinder of radius r about the spine; its ends touch the planes and its normal
// continues theirs.
TEST(DerivedGeometry, RollingBallBetweenPlanes) {
    const double r = 3.0;
    // Floor z = 0 (normal +z) and wall x = 0 (normal +x): the ball's centre at (r, y, r).
    MbRef<MbSurface> floorRef(new MbPlane(Frame(MbCartPoint3D(), MbVector3D(1, 0, 0), MbVector3D(0, 0, 1))));
    MbRef<MbSurface> wallRef(new MbPlane(Frame(MbCartPoint3D(), MbVector3D(0, 1, 0), MbVector3D(1, 0, 0))));
    MbRef<MbCurve3D> spineRef(new MbLineSegment3D(MbCartPoint3D(r, 0, r), MbCartPoint3D(r, 20, r)));
    const MbSurface& floor = *floorRef;
    const MbSurface& wall = *wallRef;
    const MbCurve3D& spine = *spineRef;
    for (double range : {r, -r}) {
        SCOPED_TRACE(range);
        MbRef<MbBlendedEdge> blend(MbBlendedEdge::Create(floor, wall, spine, range, range));
        ASSERT_TRUE(blend);
        EXPECT_EQ(blend->IsA(), st_BlendedEdge);
        EXPECT_NEAR(std::fabs(blend->GetUMax() - blend->GetUMin()), pi / 2, 1e-9);
        for (int i = 0; i <= 8; ++i)
            for (double v : {0.0, 0.3, 1.0}) {
                const double u = blend->GetUMin() + (blend->GetUMax() - blend->GetUMin()) * i / 8;
                MbCartPoint3D p;
                blend->PointOn(u, v, p);
                EXPECT_NEAR(std::hypot(p.x - r, p.z - r), r, 1e-9);
                EXPECT_NEAR(p.y, 20 * v, 1e-9);
                EXPECT_LE(p.x, r + 1e-9);
                EXPECT_LE(p.z, r + 1e-9);
                MbVector3D n;
                blend->Normal(u, v, n);
                const MbVector3D toSpine = MbVector3D(p, MbCartPoint3D(r, p.y, r)).Normalized();
                EXPECT_NEAR(n * toSpine, range > 0 ? 1.0 : -1.0, 1e-6);
            }
        // The ends lie on the two planes.
        MbCartPoint3D a, b;
        blend->PointOn(blend->GetUMin(), 0.5, a);
        blend->PointOn(blend->GetUMax(), 0.5, b);
        EXPECT_NEAR(std::min(std::fabs(a.z), std::fabs(a.x)), 0.0, 1e-9);
        EXPECT_NEAR(std::min(std::fabs(b.z), std::fabs(b.x)), 0.0, 1e-9);
        EXPECT_GT(MbVector3D(a, b).Length(), r);
    }
    EXPECT_EQ(MbBlendedEdge::Create(floor, wall, spine, 0.0, 0.0), nullptr);
}

// A rolling ball's angle about its spine repeats with each turn: a curve running along its first
// contact from a little outside its turn (as a file's edge stands off its blend) comes onto the
// blend's parameters within the turn, in one piece, not a whole turn away. A conic section's
// parameter does not repeat.
TEST(DerivedGeometry, CurveAlongARollingBallsContactStaysOnItsTurn) {
    const double r = 3.0;
    MbRef<MbSurface> floor(new MbPlane(Frame(MbCartPoint3D(), MbVector3D(1, 0, 0), MbVector3D(0, 0, 1))));
    MbRef<MbSurface> wall(new MbPlane(Frame(MbCartPoint3D(), MbVector3D(0, 1, 0), MbVector3D(1, 0, 0))));
    MbRef<MbCurve3D> spine(new MbLineSegment3D(MbCartPoint3D(r, 0, r), MbCartPoint3D(r, 20, r)));
    for (double range : {r, -r}) {
        SCOPED_TRACE(range);
        MbRef<MbBlendedEdge> blend(MbBlendedEdge::Create(*floor, *wall, *spine, range, range));
        ASSERT_TRUE(blend);
        double uPeriod = 0, vPeriod = 0;
        RepeatPeriods(*blend, uPeriod, vPeriod);
        EXPECT_NEAR(uPeriod, 2 * pi, 1e-12);
        RepeatPeriods(blend->GetPipe(), uPeriod, vPeriod);
        EXPECT_NEAR(uPeriod, 2 * pi, 1e-12);
        // The contact at u = 0; into the turn is towards its other end.
        const double inward = blend->GetUMax() > 1e-9 ? 1.0 : -1.0;
        MbRef<MbCurve> path(
            new MbLineSegment(MbCartPoint(-0.05 * inward, 0.1), MbCartPoint(0.3 * inward, 0.9)));
        MbRef<MbCurve3D> curve(new MbSurfaceCurve(*blend, *path, true));
        // Found from the whole surface, and from a neighbour whose curve ends a turn away.
        const MbCartPoint turnAway(-0.05 * inward - 2 * pi * inward, 0.1);
        for (const MbCartPoint* start : {static_cast<const MbCartPoint*>(nullptr), &turnAway}) {
            MbRef<MbCurve> image(CurveOntoSurface(*blend, *curve, 1e-7, 4, start));
            ASSERT_TRUE(image);
            for (int i = 0; i <= 20; ++i) {
                const double t = curve->GetTMin() + (curve->GetTMax() - curve->GetTMin()) * i / 20;
                MbCartPoint uv, expected;
                image->PointOn(t, uv);
                path->PointOn(t, expected);
                EXPECT_LT(uv.DistanceToPoint(expected), 1e-5) << t;
            }
        }
    }
    MbRef<MbBlendedEdge> conic(MbBlendedEdge::Create(*floor, *wall, *spine, r, 2 * r));
    ASSERT_TRUE(conic);
    double uPeriod = 1, vPeriod = 1;
    RepeatPeriods(*conic, uPeriod, vPeriod);
    EXPECT_EQ(uPeriod, 0.0);
}

// A spine 2 mm above a floor and 3 mm off a wall at 120 degrees to it: the blend's ends lie on the
// supports where the spine's feet are and touch them there; between them it stays in the corner,
// nearer each support than the spine. A section of half a turn has no corner and is refused.
TEST(DerivedGeometry, BlendOfUnequalRanges) {
    const double r0 = 2.0, r1 = 3.0;
    const MbVector3D lean(std::cos(pi / 6), 0, std::sin(pi / 6));
    MbRef<MbSurface> floor(new MbPlane(Frame(MbCartPoint3D(), MbVector3D(1, 0, 0), MbVector3D(0, 0, 1))));
    MbRef<MbSurface> wall(new MbPlane(Frame(MbCartPoint3D(), MbVector3D(0, 1, 0), lean)));
    // z = r0 and lean . c = r1.
    const MbCartPoint3D c(r1 / lean.x - r0 * lean.z / lean.x, 0, r0);
    MbRef<MbCurve3D> spine(new MbLineSegment3D(c, c + MbVector3D(0, 10, 0)));
    MbRef<MbBlendedEdge> blend(MbBlendedEdge::Create(*floor, *wall, *spine, r0, r1));
    ASSERT_TRUE(blend);
    const MbCartPoint3D feet[2] = {c + MbVector3D(0, 5, -r0), c + MbVector3D(0, 5, 0) - lean * r1};
    const MbVector3D normals[2] = {MbVector3D(0, 0, 1), lean};
    for (int end = 0; end < 2; ++end) {
        const double u = end == 0 ? 0.0 : (std::fabs(blend->GetUMin()) > 0 ? blend->GetUMin() : blend->GetUMax());
        MbCartPoint3D p;
        MbVector3D n;
        blend->PointOn(u, 0.5, p);
        blend->Normal(u, 0.5, n);
        EXPECT_LT(p.DistanceToPoint(feet[end]), 1e-9) << end;
        EXPECT_NEAR(std::fabs(n * normals[end]), 1.0, 1e-6) << end;
    }
    for (int i = 1; i < 10; ++i) {
        MbCartPoint3D p;
        blend->PointOn(blend->GetUMin() + (blend->GetUMax() - blend->GetUMin()) * i / 10, 0.5, p);
        const double f = p.z, g = MbVector3D(p) * lean;
        EXPECT_GT(f, 0.0);
        EXPECT_GT(g, 0.0);
        EXPECT_LT(f, r0);
        EXPECT_LT(g, r1);
    }
    MbRef<MbSurface> ceiling(new MbPlane(Frame(MbCartPoint3D(0, 0, 2 * r0), MbVector3D(1, 0, 0), MbVector3D(0, 0, -1))));
    EXPECT_EQ(MbBlendedEdge::Create(*floor, *ceiling, *spine, r0, r1), nullptr);
}
