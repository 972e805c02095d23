// Nearest points on every kind of curve and surface: points on the object come back to
// themselves, points off it land where Open CASCADE's projection on the bridge's copy lands, or
// nearer; long curves on them come onto their parameters.

#include "hostapi/kernel/NearPoint.h"
#include "hostapi/kernel/CurveOnSurface.h"
#include "hostapi/kernel/FaceParameterCurves.h"
#include "hostapi/kernel/MbBlendBound.h"
#include "hostapi/kernel/MbBlendedEdge.h"
#include "hostapi/kernel/MbCurveEdge.h"
#include "hostapi/kernel/MbElementarySurface.h"
#include "hostapi/kernel/MbEllipse3D.h"
#include "hostapi/kernel/MbFace.h"
#include "hostapi/kernel/MbLine.h"
#include "hostapi/kernel/MbLine3D.h"
#include "hostapi/kernel/MbNurbs.h"
#include "hostapi/kernel/MbNurbs3D.h"
#include "hostapi/kernel/MbOffsetSurface.h"
#include "hostapi/kernel/MbSplineSurface.h"
#include "hostapi/kernel/MbSurfaceCurve.h"
#include "hostapi/kernel/MbSweptSurface.h"
#include "hostapi/kernel/MbTrimmedCurve3D.h"
#include "hostapi/kernel/occt/OcctShape.h"

#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomConvert.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Standard_Failure.hxx>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

// One reference held for the test's life.
template <class T> MbRef<T> Own(T* item) {
    return MbRef<T>(item);
}

MbPlacement3D Slanted() {
    return MbPlacement3D(MbCartPoint3D(3, -2, 7), MbVector3D(1, 2, 2), MbVector3D(2, -1, 0));
}

// An open rational cubic B-spline through a zigzag of spans + 3 control points, one unit of x
// (of z when upright) per span.
MbNurbs3D* Zigzag(int spans, double amplitude, bool upright = false) {
    SArray<MbCartPoint3D> points;
    SArray<double> weights, knots;
    for (int i = 0; i < spans + 3; ++i) {
        const double y = i % 2 ? amplitude : -amplitude, wobble = 0.1 * (i % 3);
        points.Add(upright ? MbCartPoint3D(wobble, y, i) : MbCartPoint3D(i, y, wobble));
        weights.Add(1.0 + 0.25 * (i % 2));
    }
    for (int k = 0; k < 4; ++k) knots.Add(0.0);
    for (int k = 1; k < spans; ++k) knots.Add(k);
    for (int k = 0; k < 4; ++k) knots.Add(spans);
    auto* curve = new MbNurbs3D();
    EXPECT_TRUE(curve->Init(4, false, points, weights, knots));
    return curve;
}

// A bicubic net of spans x spans cells, wavy in z; closed in u when asked.
MbSplineSurface* Net(int spans, bool uClosed) {
    const int columns = uClosed ? spans : spans + 3, rows = spans + 3;
    Array2<MbCartPoint3D> points;
    Array2<double> weights;
    points.SetSize(rows, columns);
    weights.SetSize(rows, columns);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const double a = Math::PI2 * c / columns;
            points(r, c) = uClosed ? MbCartPoint3D(10 * std::cos(a), 10 * std::sin(a), r + 0.7 * ((r + c) % 2))
                                   : MbCartPoint3D(c, r, 1.5 * ((r + c) % 2) - 0.3 * (c % 3));
            weights(r, c) = 1.0;
        }
    SArray<double> uKnots, vKnots;
    if (uClosed)
        for (int k = -3; k <= columns + 3; ++k) uKnots.Add(k);
    else {
        for (int k = 0; k < 4; ++k) uKnots.Add(0.0);
        for (int k = 1; k < spans; ++k) uKnots.Add(k);
        for (int k = 0; k < 4; ++k) uKnots.Add(spans);
    }
    for (int k = 0; k < 4; ++k) vKnots.Add(0.0);
    for (int k = 1; k < spans; ++k) vKnots.Add(k);
    for (int k = 0; k < 4; ++k) vKnots.Add(spans);
    auto* surface = new MbSplineSurface();
    EXPECT_TRUE(surface->Init(4, 4, uClosed, false, points, weights, uKnots, vKnots));
    return surface;
}

struct Named {
    std::string what;
    MbRef<MbSurface> surface;
};

std::vector<Named> Surfaces() {
    const MbPlacement3D pl = Slanted();
    auto zigzag = Own(Zigzag(57, 3.0));
    auto profile = Own(Zigzag(9, 1.0));
    profile->Move(MbVector3D(0, 6, 0));
    auto upright = Own(Zigzag(9, 1.0, true));
    auto spine = Own(Zigzag(12, 0.5));
    auto zero = Own(static_cast<MbCurve3D*>(zigzag->Duplicate()));
    zero->Move(MbVector3D(0, 0, 5));
    auto net = Own(Net(12, false));
    std::vector<Named> all;
    all.push_back({"plane", Own<MbSurface>(new MbPlane(pl))});
    all.push_back({"cylinder", Own<MbSurface>(new MbCylinderSurface(4, 9, pl))});
    all.push_back({"cone", Own<MbSurface>(new MbConeSurface(4, 0.4, 9, pl, 0.0, 1.0))});
    all.push_back({"sphere", Own<MbSurface>(new MbSphereSurface(6, pl))});
    all.push_back({"torus", Own<MbSurface>(new MbTorusSurface(8, 3, pl))});
    all.push_back({"extrusion of a 57-span zigzag",
                   Own<MbSurface>(new MbExtrusionSurface(*zigzag, MbVector3D(0.3, 0.2, 8), true))});
    all.push_back({"sum of two zigzags",
                   Own<MbSurface>(new MbExpansionSurface(MbCartPoint3D(), *zigzag, *upright, true, true))});
    all.push_back({"revolution of a zigzag",
                   Own<MbSurface>(new MbRevolutionSurface(*profile, MbCartPoint3D(), MbVector3D(1, 0, 0),
                                                          Math::PI2, true))});
    all.push_back({"pipe along a zigzag",
                   Own<MbSurface>(new MbEvolutionSurface(0.1, 0.0, Math::PI2, 0.0, 12.0, *spine, *zero, true, true))});
    all.push_back({"spline net of 12 x 12 spans", MbRef<MbSurface>(net.get())});
    all.push_back({"closed spline net", Own<MbSurface>(Net(10, true))});
    all.push_back({"offset of the net", Own<MbSurface>(new MbOffsetSurface(*net, 0.4, true))});
    return all;
}

double Size(const MbSurface& s) {
    MbCartPoint3D lo(1e300, 1e300, 1e300), hi(-1e300, -1e300, -1e300);
    for (int i = 0; i <= 20; ++i)
        for (int j = 0; j <= 20; ++j) {
            MbCartPoint3D p;
            s.PointOn(s.GetUMin() + (s.GetUMax() - s.GetUMin()) * i / 20, s.GetVMin() + (s.GetVMax() - s.GetVMin()) * j / 20, p);
            lo = MbCartPoint3D(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
            hi = MbCartPoint3D(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
        }
    return lo.DistanceToPoint(hi);
}

double DistanceAt(const MbSurface& s, const MbCartPoint3D& p, double u, double v) {
    MbCartPoint3D q;
    s.PointOn(u, v, q);
    return p.DistanceToPoint(q);
}

// The farthest the surface's point of the curve's 2D image lies from the curve's point, at the
// ends of count even steps of the curve's parameter.
double WorstApart(const MbSurface& s, const MbCurve3D& curve, const MbCurve& image, int count) {
    double worst = 0;
    for (int i = 0; i <= count; ++i) {
        const double t = curve.GetTMin() + (curve.GetTMax() - curve.GetTMin()) * i / count;
        MbCartPoint uv;
        image.PointOn(t, uv);
        MbCartPoint3D p;
        curve.PointOn(t, p);
        worst = std::max(worst, DistanceAt(s, p, uv.x, uv.y));
    }
    return worst;
}

TEST(NearPoint, PointsOnEverySurfaceComeBack) {
    for (const Named& c : Surfaces()) {
        SCOPED_TRACE(c.what);
        const MbSurface& s = *c.surface;
        const double tolerance = 1e-9 * Size(s);
        int wrong = 0;
        double worst = 0.0;

        for (int i = 0; i <= 8; ++i)
            for (int j = 0; j <= 8; ++j) {
                const double u = s.GetUMin() + (s.GetUMax() - s.GetUMin()) * (i + 0.37 * (j % 3)) / 9.0;
                const double v = s.GetVMin() + (s.GetVMax() - s.GetVMin()) * (j + 0.29 * (i % 4)) / 9.0;
                MbCartPoint3D p;
                s.PointOn(u, v, p);
                double pu = 0, pv = 0;
                ASSERT_TRUE(s.NearPointProjection(p, pu, pv, false));
                EXPECT_GE(pu, s.GetUMin());
                EXPECT_LE(pu, s.GetUMax());
                EXPECT_GE(pv, s.GetVMin());
                EXPECT_LE(pv, s.GetVMax());
                const double d = DistanceAt(s, p, pu, pv);
                worst = std::max(worst, d);
                wrong += d > tolerance;
            }
        EXPECT_EQ(wrong, 0) << "worst " << worst;
    }
}

TEST(NearPoint, PointsOffEverySurfaceLandAsOpenCascadeOrNearer) {
    std::mt19937 random(7);
    for (const Named& c : Surfaces()) {
        SCOPED_TRACE(c.what);
        const MbSurface& s = *c.surface;
        const double size = std::min(Size(s), 40.0); // the plane reaches far
        const OcctBridge::OcctSurface copy = OcctBridge::MakeSurface(s);
        ASSERT_FALSE(copy.surface.IsNull());
        // Our range in the copy's parameters: native copies of cylinders and extrusions run on.
        const double ua = copy.au * s.GetUMin() + copy.bu, ub = copy.au * s.GetUMax() + copy.bu;
        const double va = copy.av * s.GetVMin() + copy.bv, vb = copy.av * s.GetVMax() + copy.bv;
        const double u1 = std::min(ua, ub), u2 = std::max(ua, ub), v1 = std::min(va, vb), v2 = std::max(va, vb);
        std::uniform_real_distribution<double> unit(0.0, 1.0), off(-0.3, 0.3);
        int compared = 0;
        for (int k = 0; k < 25; ++k) {
            const double u = s.GetUMin() + (s.GetUMax() - s.GetUMin()) * unit(random);
            const double v = s.GetVMin() + (s.GetVMax() - s.GetVMin()) * unit(random);
            MbCartPoint3D p;
            MbVector3D n;
            s.PointOn(u, v, p);
            s.Normal(u, v, n);
            p = p + n * (off(random) * size) + MbVector3D(off(random), off(random), off(random)) * (0.05 * size);
            double pu = 0, pv = 0;
            ASSERT_TRUE(s.NearPointProjection(p, pu, pv, false));
            const double ours = DistanceAt(s, p, pu, pv);
            try {
                GeomAPI_ProjectPointOnSurf theirs(gp_Pnt(p.x, p.y, p.z), copy.surface, u1, u2, v1, v2);
                if (theirs.NbPoints() == 0) continue;
                ++compared;
                EXPECT_LE(ours, theirs.LowerDistance() + 1e-9 * size) << "point " << k << " " << c.what;
            } catch (const Standard_Failure&) {
            }
        }
        EXPECT_GT(compared, 12);
    }
}

// A cone read from a file: radius 50.01 at its placement, half-angle just under 45 degrees, its
// range from the apex on; a face of it ends on a circle of radius 0.02 about 0.02 from the apex.
// Points on the circles near the apex come back to themselves, whatever their angle, and points
// off the cone there land as near as Open CASCADE's projection lands.
TEST(NearPoint, PointsNearAConeApex) {
    const MbPlacement3D pl(MbCartPoint3D(700, 0, 50), MbVector3D(0, 0, -1), MbVector3D(-0.479425539, 0.877582562, 0));
    const double alpha = 44.9942698 * Math::PI / 180, k = std::tan(alpha), apex = -50.01 / k;
    const MbConeSurface cone(50.01, alpha, 1.0, pl, apex, apex + 100.04);
    const OcctBridge::OcctSurface copy = OcctBridge::MakeSurface(cone);
    ASSERT_FALSE(copy.surface.IsNull());
    // Our range in the copy's parameters: the copy runs on past the apex.
    const double ua = copy.au * cone.GetUMin() + copy.bu, ub = copy.au * cone.GetUMax() + copy.bu;
    const double va = copy.av * cone.GetVMin() + copy.bv, vb = copy.av * cone.GetVMax() + copy.bv;
    const double u1 = std::min(ua, ub), u2 = std::max(ua, ub), v1 = std::min(va, vb), v2 = std::max(va, vb);
    int wrong = 0;
    double worst = 0.0;
    for (double rho : {0.02, 0.005, 1e-4})
        for (int i = 0; i < 24; ++i) {
            const double u = Math::PI2 * i / 24, v = apex + rho / k;
            MbCartPoint3D p;
            cone.PointOn(u, v, p);
            double pu = 0, pv = 0;
            ASSERT_TRUE(cone.NearPointProjection(p, pu, pv, false));
            const double d = DistanceAt(cone, p, pu, pv);
            worst = std::max(worst, d);
            wrong += d > 1e-9 * 200;
            // Off the cone: along its normal, and along the axis past the apex.
            for (const MbVector3D& off : {MbVector3D(0, 0, 0.01), MbVector3D(0.003, -0.002, 0.0)}) {
                const MbCartPoint3D q = p + off;
                ASSERT_TRUE(cone.NearPointProjection(q, pu, pv, false));
                GeomAPI_ProjectPointOnSurf theirs(gp_Pnt(q.x, q.y, q.z), copy.surface, u1, u2, v1, v2);
                if (theirs.NbPoints() > 0) {
                    EXPECT_LE(DistanceAt(cone, q, pu, pv), theirs.LowerDistance() + 1e-9 * 200) << rho << " " << u;
                }
            }
        }
    EXPECT_EQ(wrong, 0) << "worst " << worst;
}

// A twisted bilinear patch whose extension reaches the line x = 2/3 of its plane only at
// infinity: a point on the extension within a range's width comes back to itself, and the point
// it never reaches lands no nearer than the patch, widened by its range on every side, comes.
TEST(NearPoint, ExtendedSplineStopsWithinARangeOfItsPatch) {
    Array2<MbCartPoint3D> points;
    Array2<double> weights;
    points.SetSize(2, 2);
    weights.SetSize(2, 2);
    points(0, 0) = MbCartPoint3D(0, 3, 0), points(0, 1) = MbCartPoint3D(1, 0, 0);
    points(1, 0) = MbCartPoint3D(0, 1, 0), points(1, 1) = MbCartPoint3D(1, 1, 0);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) weights(r, c) = 1.0;
    SArray<double> knots;
    for (double k : {0.0, 0.0, 1.0, 1.0}) knots.Add(k);
    MbSplineSurface patch;
    ASSERT_TRUE(patch.Init(2, 2, false, false, points, weights, knots, knots));
    double u = 0, v = 0;
    // (0.9, 0, 0) is the point (0.9, -3/7).
    ASSERT_TRUE(patch.NearPointProjection(MbCartPoint3D(0.9, 0, 0), u, v, true));
    EXPECT_NEAR(u, 0.9, 1e-9);
    EXPECT_NEAR(v, -3.0 / 7.0, 1e-9);
    const MbCartPoint3D far(2.0 / 3.0, 0, 0);
    ASSERT_TRUE(patch.NearPointProjection(far, u, v, true));
    EXPECT_GE(u, -1.0);
    EXPECT_LE(u, 2.0);
    EXPECT_GE(v, -1.0);
    EXPECT_LE(v, 2.0);
    double nearest = 1e300;
    for (int i = 0; i <= 300; ++i)
        for (int j = 0; j <= 300; ++j) nearest = std::min(nearest, DistanceAt(patch, far, -1.0 + i / 100.0, -1.0 + j / 100.0));
    EXPECT_LE(DistanceAt(patch, far, u, v), nearest + 1e-9);
}

struct NamedCurve {
    std::string what;
    MbRef<MbCurve3D> curve;
};

std::vector<NamedCurve> Curves() {
    const MbPlacement3D pl = Slanted();
    auto zigzag = Own(Zigzag(57, 3.0));
    auto circle = Own(new MbCircle3D(pl, 5.0));
    auto ellipse = Own(new MbEllipse3D(pl, 9.0, 2.0));
    auto net = Own(Net(12, false));
    SArray<MbCartPoint> diagonal;
    SArray<double> weights, knots;
    diagonal.Add(MbCartPoint(0.2, 0.5));
    diagonal.Add(MbCartPoint(11.5, 11.1));
    for (double w : {1.0, 1.0}) weights.Add(w);
    for (double k : {0.0, 0.0, 1.0, 1.0}) knots.Add(k);
    auto line2D = Own(new MbNurbs());
    EXPECT_TRUE(line2D->Init(2, false, diagonal, weights, knots));
    std::vector<NamedCurve> all;
    all.push_back({"circle", MbRef<MbCurve3D>(circle.get())});
    all.push_back({"ellipse", MbRef<MbCurve3D>(ellipse.get())});
    all.push_back({"arc", Own<MbCurve3D>(new MbArc3D(pl, 4.0, 2.5))});
    all.push_back({"57-span zigzag", MbRef<MbCurve3D>(zigzag.get())});
    all.push_back({"trimmed zigzag against its sense", Own<MbCurve3D>(new MbTrimmedCurve3D(*zigzag, 50.5, 3.2, -1))});
    all.push_back({"trimmed circle across the seam", Own<MbCurve3D>(new MbTrimmedCurve3D(*circle, 5.0, 8.0, 1))});
    all.push_back({"reparametrised ellipse", Own<MbCurve3D>(new MbReparamCurve3D(*ellipse, 0.5, 5.0, -1.0, 1.0))});
    all.push_back({"curve across the net", Own<MbCurve3D>(new MbSurfaceCurve(*net, *line2D, true))});
    return all;
}

TEST(NearPoint, PointsOnAndOffEveryCurve) {
    std::mt19937 random(11);
    for (const NamedCurve& c : Curves()) {
        SCOPED_TRACE(c.what);
        const MbCurve3D& curve = *c.curve;
        const double t1 = curve.GetTMin(), t2 = curve.GetTMax();
        MbCartPoint3D a, b;
        double size = 0.0;
        curve.PointOn(t1, a);
        for (int i = 1; i <= 64; ++i) {
            curve.PointOn(t1 + (t2 - t1) * i / 64, b);
            size = std::max(size, a.DistanceToPoint(b));
        }
        const OcctBridge::OcctCurve copy = OcctBridge::MakeCurve(curve);
        ASSERT_FALSE(copy.curve.IsNull());
        std::uniform_real_distribution<double> unit(0.0, 1.0), off(-0.3, 0.3);
        for (int k = 0; k < 100; ++k) {
            const double t = t1 + (t2 - t1) * unit(random);
            MbCartPoint3D p, q;
            curve.PointOn(t, p);
            double back = 0.0;
            ASSERT_TRUE(curve.NearPointProjection(p, back, false));
            curve.PointOn(back, q);
            EXPECT_LT(p.DistanceToPoint(q), 1e-9 * size) << "at " << t;
            p = p + MbVector3D(off(random), off(random), off(random)) * size;
            ASSERT_TRUE(curve.NearPointProjection(p, back, false));
            EXPECT_GE(back, t1);
            EXPECT_LE(back, t2);
            curve.PointOn(back, q);
            try {
                GeomAPI_ProjectPointOnCurve theirs(gp_Pnt(p.x, p.y, p.z), copy.curve,
                                                   copy.alpha * t1 + copy.beta, copy.alpha * t2 + copy.beta);
                gp_Pnt e1, e2;
                copy.curve->D0(copy.alpha * t1 + copy.beta, e1);
                copy.curve->D0(copy.alpha * t2 + copy.beta, e2);
                double best = std::min(e1.Distance(gp_Pnt(p.x, p.y, p.z)), e2.Distance(gp_Pnt(p.x, p.y, p.z)));
                if (theirs.NbPoints() > 0) best = std::min(best, theirs.LowerDistance());
                EXPECT_LE(p.DistanceToPoint(q), best + 1e-9 * size) << "point " << k;
            } catch (const Standard_Failure&) {
            }
        }
    }
}

// The breaks follow the pieces: every knot of a spline and of the curves a swept surface is
// made of, and at least quarters of any range.
// Newton steps from a start near the foot (a point of a neighbouring curve, the same share of the
// range) come to the foot that the search over the whole curve finds.
TEST(NearPoint, StepsFromANearbyStartFindTheFootOfTheWholeSearch) {
    std::mt19937 random(5);
    for (const NamedCurve& c : Curves()) {
        SCOPED_TRACE(c.what);
        const MbCurve3D& curve = *c.curve;
        const double t1 = curve.GetTMin(), t2 = curve.GetTMax();
        std::uniform_real_distribution<double> unit(0.05, 0.95), off(-1e-3, 1e-3);
        for (int k = 0; k < 50; ++k) {
            const double t = t1 + (t2 - t1) * unit(random);
            MbCartPoint3D p, q;
            curve.PointOn(t, p);
            p = p + MbVector3D(off(random), off(random), off(random));
            double whole = 0.0, from = t + 0.002 * (t2 - t1) * (k % 2 ? 1 : -1), distance = -1.0;
            ASSERT_TRUE(curve.NearPointProjection(p, whole, false));
            ASSERT_TRUE(NearestPointFrom(curve, p, from, false, distance));
            curve.PointOn(whole, q);
            EXPECT_NEAR(distance, p.DistanceToPoint(q), 1e-9) << "at " << t;
            curve.PointOn(from, q);
            EXPECT_NEAR(distance, p.DistanceToPoint(q), 1e-12) << "at " << t;
        }
    }
}

// A surface's point and derivatives at once are those it gives one by one, and a curve on it
// explores as it derives.
TEST(NearPoint, ExploreGivesWhatTheSingleDerivativesGive) {
    for (const Named& s : Surfaces()) {
        SCOPED_TRACE(s.what);
        const MbSurface& surface = *s.surface;
        for (double fu : {0.0, 0.37, 1.0})
            for (double fv : {0.0, 0.61, 1.0}) {
                const double u = surface.GetUMin() + fu * (surface.GetUMax() - surface.GetUMin());
                const double v = surface.GetVMin() + fv * (surface.GetVMax() - surface.GetVMin());
                MbCartPoint3D p, q;
                MbVector3D d[5], first[5], one[5];
                surface.Explore(u, v, p, d);
                surface.Explore(u, v, q, first, false);
                surface.PointOn(u, v, q);
                surface.DeriveU(u, v, one[0]);
                surface.DeriveV(u, v, one[1]);
                surface.DeriveUU(u, v, one[2]);
                surface.DeriveUV(u, v, one[3]);
                surface.DeriveVV(u, v, one[4]);
                EXPECT_EQ(p.DistanceToPoint(q), 0.0);
                for (int k = 0; k < 5; ++k) EXPECT_EQ((d[k] - one[k]).Length(), 0.0) << k;
                for (int k = 0; k < 2; ++k) EXPECT_EQ((first[k] - one[k]).Length(), 0.0) << k;
            }
    }
    for (const NamedCurve& c : Curves()) {
        SCOPED_TRACE(c.what);
        const double t = c.curve->GetTMin() + 0.3 * (c.curve->GetTMax() - c.curve->GetTMin());
        MbCartPoint3D p, q;
        MbVector3D d1, d2, e1, e2;
        c.curve->Explore(t, p, d1, &d2);
        c.curve->PointOn(t, q);
        c.curve->FirstDer(t, e1);
        c.curve->SecondDer(t, e2);
        EXPECT_EQ(p.DistanceToPoint(q), 0.0);
        EXPECT_EQ((d1 - e1).Length(), 0.0);
        EXPECT_EQ((d2 - e2).Length(), 0.0);
    }
}

TEST(NearPoint, BreaksFollowThePieces) {
    auto zigzag = Own(Zigzag(57, 3.0));
    const std::vector<double> breaks = ParameterBreaks(*zigzag, 0.0, 57.0);
    for (int k = 0; k <= 57; ++k)
        EXPECT_NE(std::find(breaks.begin(), breaks.end(), double(k)), breaks.end()) << k;
    for (double quarter : {14.25, 28.5, 42.75})
        EXPECT_NE(std::find(breaks.begin(), breaks.end(), quarter), breaks.end()) << quarter;
    EXPECT_TRUE(std::is_sorted(breaks.begin(), breaks.end()));
    MbExtrusionSurface extrusion(*zigzag, MbVector3D(0, 0, 1), true);
    EXPECT_EQ(ParameterBreaks(extrusion, true), breaks);
    EXPECT_EQ(ParameterBreaks(extrusion, false), (std::vector<double>{0.0, 0.25, 0.5, 0.75, 1.0}));
    // A piece against the basis's sense keeps the knots inside it.
    MbTrimmedCurve3D piece(*zigzag, 20.5, 10.5, -1);
    const std::vector<double> inside = ParameterBreaks(piece, piece.GetTMin(), piece.GetTMax());
    for (int k = 11; k <= 20; ++k)
        EXPECT_NE(std::find(inside.begin(), inside.end(), double(-k)), inside.end()) << k;
}

// Over a range a millionth short of the knots' (0 to 4, a knot at each whole number), as a file's
// digits give a curve's ends, the even quarters fall a hair before the knots: each gives way to
// its knot, so that no piece is shorter than a thousandth of a quarter, and the knots stay.
TEST(NearPoint, EvenBreaksGiveWayToKnotsAHairBeside) {
    auto zigzag = Own(Zigzag(4, 3.0));
    const double t2 = 4.0 - 4e-6;
    const std::vector<double> breaks = ParameterBreaks(*zigzag, 0.0, t2);
    EXPECT_EQ(breaks, (std::vector<double>{0.0, 1.0, 2.0, 3.0, t2}));
    for (std::size_t i = 1; i < breaks.size(); ++i) EXPECT_GT(breaks[i] - breaks[i - 1], 1e-3 * t2 / 4) << i;
}

// Whatever the range, its breaks start and end on its ends exactly: t1 + (t2 - t1) rounds past t2
// for some (here -45.307 and 1.4174), which left the end out, and a 2D curve retimed at samples
// up to the breaks stopped short of its edge's end.
TEST(NearPoint, BreaksReachBothEnds) {
    const MbLineSegment3D line(MbCartPoint3D(0, 0, 0), MbCartPoint3D(1, 2, 3));
    const double ranges[][2] = {{-45.307, 1.4174}, {0.0, 1.0}, {-32.1519, 10.2391}, {1e-3, 7.0}};
    for (const auto& range : ranges) {
        SCOPED_TRACE(range[0]);
        const std::vector<double> breaks = ParameterBreaks(line, range[0], range[1]);
        ASSERT_GE(breaks.size(), 2u);
        EXPECT_EQ(breaks.front(), range[0]);
        EXPECT_EQ(breaks.back(), range[1]);
        EXPECT_TRUE(std::is_sorted(breaks.begin(), breaks.end()));
    }
}

// A curve of 2000 pieces on every curved surface (a wavy line across its parameters, carried by the
// surface): its 2D curve, whose samples come one from the next, keeps to it everywhere, between
// the pieces' ends too.
TEST(CurveOntoSurface, LongCurvesOnEverySurface) {
    constexpr int pieces = 2000;
    for (const Named& c : Surfaces()) {
        if (c.surface->IsA() == st_Plane) continue; // carried by its frame, not sampled
        SCOPED_TRACE(c.what);
        const MbSurface& s = *c.surface;
        const double du = s.GetUMax() - s.GetUMin(), dv = s.GetVMax() - s.GetVMin();
        SArray<MbCartPoint> points;
        SArray<double> params;
        for (int i = 0; i <= pieces; ++i) {
            const double at = double(i) / pieces;
            points.Add(MbCartPoint(s.GetUMin() + du * (0.1 + 0.8 * at),
                                   s.GetVMin() + dv * (0.5 + 0.3 * std::sin(12 * Math::PI2 * at))));
            params.Add(i);
        }
        const auto path = Own(new MbNurbs());
        ASSERT_TRUE(path->CreateNURBS4(points, params, false));
        const auto curve = Own<MbCurve3D>(new MbSurfaceCurve(s, *path, true));
        const double tolerance = 1e-7 * Size(s);
        const auto image = Own(CurveOntoSurface(s, *curve, tolerance, 1));
        ASSERT_NE(image.get(), nullptr);
        double worst = 0;
        for (int i = 0; i < 4 * pieces; ++i) {
            const double t =
                curve->GetTMin() + (curve->GetTMax() - curve->GetTMin()) * (i + 0.5) / (4 * pieces);
            MbCartPoint uv;
            image->PointOn(t, uv);
            MbCartPoint3D p, q;
            curve->PointOn(t, p);
            s.PointOn(uv.x, uv.y, q);
            worst = std::max(worst, p.DistanceToPoint(q));
        }
        EXPECT_LT(worst, 10 * tolerance);
    }
}

// A neighbour's word on where a curve starts, right or wrong, changes nothing of its 2D curve: a
// start that is no start (the far corner of the range) falls back on the whole surface's search.
TEST(CurveOntoSurface, StartFromANeighbourRightOrWrong) {
    for (const Named& c : Surfaces()) {
        if (c.surface->IsA() == st_Plane) continue;
        SCOPED_TRACE(c.what);
        const MbSurface& s = *c.surface;
        const double du = s.GetUMax() - s.GetUMin(), dv = s.GetVMax() - s.GetVMin();
        SArray<MbCartPoint> points;
        SArray<double> params;
        for (int i = 0; i <= 20; ++i) {
            points.Add(MbCartPoint(s.GetUMin() + du * (0.2 + 0.03 * i), s.GetVMin() + dv * (0.3 + 0.02 * i)));
            params.Add(i);
        }
        const auto path = Own(new MbNurbs());
        ASSERT_TRUE(path->CreateNURBS4(points, params, false));
        const auto curve = Own<MbCurve3D>(new MbSurfaceCurve(s, *path, true));
        const double tolerance = 1e-7 * Size(s);
        const MbCartPoint right = points[0], wrong(s.GetUMax(), s.GetVMax());
        for (const MbCartPoint* start : {&right, &wrong}) {
            const auto image = Own(CurveOntoSurface(s, *curve, tolerance, 4, start));
            ASSERT_NE(image.get(), nullptr);
            EXPECT_LT(WorstApart(s, *curve, *image, 100), 10 * tolerance);
        }
    }
}

// The control points of a rational quadratic unit circle from (1, 0) counterclockwise, those at the
// corners of its square weighted by the root of a half.
const double kCircle[9][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}};

// A rational quadratic cylinder of radius 10 about z, from z = 0 to 20: its v runs round the
// circle from (10, 0) counterclockwise and closes there, where its edges meet, without repeating.
MbSplineSurface* ClosedSplineCylinder() {
    const double r = 10, w = std::sqrt(0.5);
    Array2<MbCartPoint3D> points;
    Array2<double> weights;
    points.SetSize(9, 2);
    weights.SetSize(9, 2);
    for (int row = 0; row < 9; ++row)
        for (int column = 0; column < 2; ++column) {
            points(row, column) = MbCartPoint3D(r * kCircle[row][0], r * kCircle[row][1], 20.0 * column);
            weights(row, column) = row % 2 ? w : 1.0;
        }
    SArray<double> uKnots, vKnots;
    for (double k : {0.0, 0.0, 1.0, 1.0}) uKnots.Add(k);
    for (double k : {0.0, 0.0, 0.0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1.0, 1.0, 1.0}) vKnots.Add(k);
    auto* surface = new MbSplineSurface();
    EXPECT_TRUE(surface->Init(2, 3, false, false, points, weights, uKnots, vKnots));
    return surface;
}

// Arcs round a closed spline that start or end on its seam, where a point projects to either end
// of the closing range: the 2D curve of each stays within the range and on the arc throughout (to
// a hundred-thousandth of the radius: the rational circle's pace changes at its knots).
TEST(CurveOntoSurface, ArcsFromTheSeamOfAClosedSpline) {
    const auto s = Own(ClosedSplineCylinder());
    ASSERT_TRUE(s->IsVClosed());
    ASSERT_FALSE(s->IsVPeriodic());
    const MbCartPoint3D centre(0, 0, 5);
    for (const bool clockwise : {false, true})
        for (const bool toSeam : {false, true})
            for (const double angle : {0.5 * Math::PI, Math::PI, 1.5 * Math::PI}) {
                SCOPED_TRACE(std::string(clockwise ? "clockwise" : "counterclockwise") +
                             (toSeam ? " to the seam, " : " from the seam, ") + std::to_string(angle));
                const auto arc = Own<MbCurve3D>(new MbArc3D(
                    MbPlacement3D(centre, MbVector3D(0, 0, clockwise ? -1 : 1), MbVector3D(1, 0, 0)), 10,
                    angle));
                if (toSeam) arc->Inverse();
                const double tolerance = 1e-7;
                const auto image = Own(CurveOntoSurface(*s, *arc, tolerance));
                ASSERT_NE(image.get(), nullptr);
                double worst = 0, low = HUGE_VAL, high = -HUGE_VAL;
                for (int i = 0; i <= 400; ++i) {
                    const double t = arc->GetTMin() + (arc->GetTMax() - arc->GetTMin()) * i / 400;
                    MbCartPoint uv;
                    image->PointOn(t, uv);
                    MbCartPoint3D p, q;
                    arc->PointOn(t, p);
                    s->PointOn(uv.x, uv.y, q);
                    worst = std::max(worst, p.DistanceToPoint(q));
                    low = std::min(low, uv.y), high = std::max(high, uv.y);
                }
                EXPECT_LT(worst, 1e-4);
                EXPECT_GE(low, -1e-9);
                EXPECT_LE(high, 1 + 1e-9);
            }
}

// Whole circles of radius 10 round the closed spline, from a point `beside` its seam either way,
// projected at 1e-6 for a face stitched within `stitched` (0: not stitched): each goes once round,
// its 2D curve running from one end of the closing range to the other, within `bound` of the circle.
void ExpectRingsBesideTheSeamGoRound(double beside, double stitched, double bound) {
    const auto s = Own(ClosedSplineCylinder());
    const double tolerance = 1e-6, r = 10;
    for (const bool clockwise : {false, true})
        for (const double offset : {-beside, beside}) {
            SCOPED_TRACE(std::string(clockwise ? "clockwise, " : "counterclockwise, ") +
                         (offset < 0 ? "before the seam" : "past the seam"));
            const double a = offset / r;
            const auto ring = Own<MbCurve3D>(
                new MbArc3D(MbPlacement3D(MbCartPoint3D(0, 0, 5), MbVector3D(0, 0, clockwise ? -1 : 1),
                                          MbVector3D(std::cos(a), std::sin(a), 0)),
                            r, 2 * Math::PI));
            const auto image = Own(CurveOntoSurface(*s, *ring, tolerance, 4, nullptr, HUGE_VAL, stitched));
            ASSERT_NE(image.get(), nullptr);
            MbCartPoint start, end;
            image->PointOn(ring->GetTMin(), start);
            image->PointOn(ring->GetTMax(), end);
            EXPECT_NEAR(std::fabs(end.y - start.y), 1.0, 1e-6);
            EXPECT_LT(WorstApart(*s, *ring, *image, 400), bound);
        }
}

// Rings a hair beside the seam, within the tolerance (5e-7 along the circle), as a file of eight
// digits gives a ring that the seam holds: they keep to the circle within ten times the tolerance.
TEST(CurveOntoSurface, RingFromAHairBesideTheSeamOfAClosedSplineGoesRound) {
    ExpectRingsBesideTheSeamGoRound(5e-7, 0.0, 1e-5);
}

// The same rings 3e-5 beside the seam, as a file of six digits gives them, projected for a face
// stitched within 1e-4: a point that near the seam is on it, so the ring still goes once round,
// keeping to the circle within what the faces were stitched with.
TEST(CurveOntoSurface, RingBesideTheSeamOfAClosedSplineWithinTheStitchingGoesRound) {
    ExpectRingsBesideTheSeamGoRound(3e-5, 1e-4, 1e-4);
}

// A ring round the closed spline as a rational quadratic spline of its own, its knots at quarters
// of its range but written to eight digits, as a file gives them: the knot near three quarters
// lies a rounding beside the quarter of the range's sum, exactly on it, or (the range's start a
// rounding below zero) all are a hair off. The 2D curve goes once round and keeps to the ring.
TEST(CurveOntoSurface, RingWhoseKnotsLieARoundingBesideItsQuarters) {
    const auto s = Own(ClosedSplineCylinder());
    const double r = 10, w = std::sqrt(0.5), tolerance = 1e-6;
    const struct {
        double start, threeQuarters;
    } cases[] = {{0.0, 46.567063}, {0.0, 46.567061}, {0.0, 46.567062}, {-6.15407e-14, 46.567062}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.threeQuarters) + (c.start < 0 ? " from below zero" : ""));
        SArray<MbCartPoint3D> points;
        SArray<double> weights, knots;
        for (int i = 0; i < 9; ++i) {
            points.Add(MbCartPoint3D(r * kCircle[i][0], r * kCircle[i][1], 5));
            weights.Add(i % 2 ? w : 1.0);
        }
        for (double k : {c.start, c.start, c.start, 15.522354, 15.522354, 31.044708, 31.044708,
                         c.threeQuarters, c.threeQuarters, 62.089416, 62.089416, 62.089416})
            knots.Add(k);
        const auto ring = Own(new MbNurbs3D());
        ASSERT_TRUE(ring->Init(3, false, points, weights, knots));
        const auto image = Own(CurveOntoSurface(*s, *ring, tolerance));
        ASSERT_NE(image.get(), nullptr);
        MbCartPoint start, end;
        image->PointOn(ring->GetTMin(), start);
        image->PointOn(ring->GetTMax(), end);
        EXPECT_NEAR(std::fabs(end.y - start.y), 1.0, 1e-6);
        EXPECT_LT(WorstApart(*s, *ring, *image, 400), 10 * tolerance);
    }
}

// A ball of radius 15.2 about an axis along y, as Open CASCADE writes a sphere turned into a
// spline: u periodic round the axis in thirds of a turn, v up the meridian in quarters from the
// south pole to the north one, the weights to twelve digits. Past a pole its extension runs on
// round the meridian's circle, back over the ball: a point near a pole has a foot there too.
const double kBallCentre[3] = {12.245309029712, 3.088945755295, 14.493178656167};

MbSplineSurface* WrittenSplineBall() {
    // x and z of the columns round the axis (every second one the middle of a third), y of the
    // rows between the poles.
    const double x[6] = {12.245309029712, 38.605918393065, 25.425613711388,
                         12.245309029712, -0.934995651965, -14.11530033364};
    const double z[6] = {29.712483568102, 29.712483568102, 6.8835262002,
                         -15.9454311677,  6.8835262002,    29.712483568102};
    const double y[5] = {-12.13035915664, -12.13035915664, 3.088945755295, 18.308250667229, 18.308250667229};
    Array2<MbCartPoint3D> points;
    Array2<double> weights;
    points.SetSize(5, 6);
    weights.SetSize(5, 6);
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 6; ++column) {
            const bool pole = row == 0 || row == 4;
            points(row, column) =
                MbCartPoint3D(pole ? kBallCentre[0] : x[column], y[row], pole ? kBallCentre[2] : z[column]);
            weights(row, column) =
                row % 2 ? (column % 2 ? 0.353553390593 : 0.707106781187) : (column % 2 ? 0.5 : 1.0);
        }
    SArray<double> uKnots, vKnots;
    for (double k : {-2.094395102393, 0.0, 0.0, 2.094395102393, 2.094395102393, 4.188790204786,
                     4.188790204786, 6.28318530718, 6.28318530718, 8.377580409573, 8.377580409573})
        uKnots.Add(k);
    for (double k : {-1.570796326795, -1.570796326795, -1.570796326795, 0.0, 0.0, 1.570796326795,
                     1.570796326795, 1.570796326795})
        vKnots.Add(k);
    auto* surface = new MbSplineSurface();
    EXPECT_TRUE(surface->Init(3, 3, true, false, points, weights, uKnots, vKnots));
    return surface;
}

// Arcs of a parallel near a pole of such a ball, either way from a point whose foot past the pole
// the whole extended search finds as near as its own: each 2D curve stays within the range, on the
// arc, not past the pole where the extension folds back.
TEST(CurveOntoSurface, ArcsNearAPoleOfASplineStayWithinItsRange) {
    const auto s = Own(WrittenSplineBall());
    ASSERT_TRUE(s->GetPoleVMin() && s->GetPoleVMax());
    const MbCartPoint3D start(7.59068416167, 17.573621536767, 14.88799107475);
    const MbCartPoint3D centre(kBallCentre[0], start.y, kBallCentre[2]);
    const MbVector3D out(start.x - centre.x, 0, start.z - centre.z);
    for (const double angle : {-1.0, -0.5, 0.5, 1.0}) {
        SCOPED_TRACE(angle);
        const MbArc3D arc(MbPlacement3D(centre, MbVector3D(0, angle > 0 ? 1 : -1, 0), out),
                          std::hypot(out.x, out.z), std::fabs(angle));
        const auto image = Own(CurveOntoSurface(*s, arc, 1e-7));
        ASSERT_NE(image.get(), nullptr);
        double worst = 0, low = HUGE_VAL, high = -HUGE_VAL;
        for (int i = 0; i <= 400; ++i) {
            const double t = arc.GetTMin() + (arc.GetTMax() - arc.GetTMin()) * i / 400;
            MbCartPoint uv;
            image->PointOn(t, uv);
            MbCartPoint3D p, q;
            arc.PointOn(t, p);
            s->PointOn(uv.x, uv.y, q);
            worst = std::max(worst, p.DistanceToPoint(q));
            low = std::min(low, uv.y), high = std::max(high, uv.y);
        }
        EXPECT_LT(worst, 1e-4);
        EXPECT_GE(low, s->GetVMin() - 1e-9);
        EXPECT_LE(high, s->GetVMax() + 1e-9);
    }
}

// A surface's point and derivatives at one look are those it gives one by one: the kinds that share
// their work between them (splines, offsets, pipes, circular blends and their bounds) keep to their
// own derivatives.
TEST(NearPoint, ExploreGivesWhatEachDerivativeGives) {
    std::vector<Named> all = Surfaces();
    const auto spine = Own(Zigzag(6, 0.5));
    const auto zero = Own(static_cast<MbCurve3D*>(spine->Duplicate()));
    zero->Move(MbVector3D(0, 0, 2));
    const auto pipe = Own(new MbEvolutionSurface(2.0, 0.0, 1.5, 0.0, 6.0, *spine, *zero, true, true));
    for (const bool reversed : {false, true}) {
        const auto blend = Own(new MbBlendedEdge(*pipe, reversed));
        all.push_back({reversed ? "reversed blend" : "blend", MbRef<MbSurface>(blend.get())});
        all.push_back({reversed ? "bound of a reversed blend" : "bound of a blend",
                       Own<MbSurface>(new MbBlendBound(*blend, reversed ? 1 : 0))});
    }
    // A spline curve's point and derivatives at one look are its own too.
    for (const double t : {0.3, 2.5, 5.9}) {
        MbCartPoint3D p, q;
        MbVector3D d1, d2, e1, e2;
        spine->Explore(t, p, d1, &d2);
        spine->PointOn(t, q);
        spine->FirstDer(t, e1);
        spine->SecondDer(t, e2);
        EXPECT_LE(p.DistanceToPoint(q), 1e-12 * (1.0 + q.DistanceToPoint(MbCartPoint3D())));
        EXPECT_LE((d1 - e1).Length(), 1e-12 * (1.0 + e1.Length()));
        EXPECT_LE((d2 - e2).Length(), 1e-12 * (1.0 + e2.Length()));
    }
    for (const Named& c : all) {
        SCOPED_TRACE(c.what);
        const MbSurface& s = *c.surface;
        for (const double a : {0.13, 0.5, 0.91})
            for (const double b : {0.07, 0.62}) {
                const double u = s.GetUMin() + (s.GetUMax() - s.GetUMin()) * a;
                const double v = s.GetVMin() + (s.GetVMax() - s.GetVMin()) * b;
                MbCartPoint3D p, q;
                MbVector3D d[5], e[5];
                s.Explore(u, v, p, d);
                s.PointOn(u, v, q);
                s.DeriveU(u, v, e[0]);
                s.DeriveV(u, v, e[1]);
                s.DeriveUU(u, v, e[2]);
                s.DeriveUV(u, v, e[3]);
                s.DeriveVV(u, v, e[4]);
                EXPECT_LE(p.DistanceToPoint(q), 1e-12 * (1.0 + q.DistanceToPoint(MbCartPoint3D())));
                for (int k = 0; k < 5; ++k)
                    EXPECT_LE((d[k] - e[k]).Length(), 1e-9 * (1.0 + e[k].Length())) << "derivative " << k;
            }
    }
}

// Curves walked sample by sample that lie off their surface, across the seam of a closed one: every
// foot is as near as the whole search's, so trusting the steps between its checks never settles on
// a farther point.
TEST(NearPoint, WalkAlongCurvesOffTheSurfaceLandsAsTheWholeSearch) {
    for (const Named& c : Surfaces()) {
        if (c.surface->IsA() >= st_Plane && c.surface->IsA() <= st_TorusSurface) continue;
        SCOPED_TRACE(c.what);
        const MbSurface& s = *c.surface;
        const double du = s.GetUMax() - s.GetUMin(), dv = s.GetVMax() - s.GetVMin();
        // Across the range in u, round the seam where u is closed, rising off the surface to a
        // thousandth of its size.
        SArray<MbCartPoint3D> points;
        SArray<double> params;
        const double lift = 0.001 * Size(s);
        for (int i = 0; i <= 400; ++i) {
            const double f = i / 400.0, u = s.GetUMin() + du * (s.IsUClosed() ? 0.6 + 0.5 * f : 0.2 + 0.6 * f),
                         v = s.GetVMin() + dv * (0.3 + 0.2 * f);
            MbCartPoint3D p;
            MbVector3D n;
            s.PointOn(u, v, p);
            s.Normal(u, v, n);
            points.Add(p + n * (lift * std::sin(Math::PI * f)));
            params.Add(f);
        }
        const auto curve = Own(new MbNurbs3D());
        ASSERT_TRUE(curve->CreateNURBS4(points, params, false));
        NearestPointWalk walk(s, true);
        double u = 0, v = 0;
        int farther = 0;
        double worst = 0;
        for (int i = 0; i <= 64; ++i) {
            MbCartPoint3D p;
            curve->PointOn(i / 64.0, p);
            ASSERT_TRUE(walk.Next(p, u, v));
            double gu = 0, gv = 0;
            ASSERT_TRUE(NearestPointOn(s, p, gu, gv, true));
            const double excess = DistanceAt(s, p, u, v) - DistanceAt(s, p, gu, gv);
            worst = std::max(worst, excess);
            farther += excess > 1e-9 * Size(s);
        }
        EXPECT_EQ(farther, 0) << "worst " << worst;
    }
}

} // namespace

// A spline surface moved in place between searches is searched as it now lies: points moved with it
// come back to the same parameters, although the surface is the same object with the same knots.
TEST(NearPoint, SplineMovedBetweenSearchesIsSearchedWhereItLies) {
    KeptSearchGrids grids;
    auto net = Own(Net(12, false));
    std::mt19937 random(5);
    std::uniform_real_distribution<double> along(0.0, 12.0), off(-0.8, 0.8);
    std::vector<MbCartPoint3D> points;
    std::vector<std::pair<double, double>> before;
    for (int k = 0; k < 40; ++k) {
        MbCartPoint3D on;
        MbVector3D normal;
        const double u = along(random), v = along(random);
        net->PointOn(u, v, on);
        net->Normal(u, v, normal);
        points.push_back(on + normal * off(random));
        double pu = 0, pv = 0;
        ASSERT_TRUE(net->NearPointProjection(points.back(), pu, pv, false));
        before.emplace_back(pu, pv);
    }
    MbMatrix3D move;
    move.Rotate(MbVector3D(1, 2, 3), 2.0).Move(MbVector3D(400, -250, 90));
    net->Transform(move);
    for (std::size_t k = 0; k < points.size(); ++k) {
        double pu = 0, pv = 0;
        ASSERT_TRUE(net->NearPointProjection(move.TransformPoint(points[k]), pu, pv, false));
        EXPECT_NEAR(pu, before[k].first, 1e-7) << k;
        EXPECT_NEAR(pv, before[k].second, 1e-7) << k;
    }
}

// An extrusion of a closed spline section turned to start part way along a span (as faces read
// from files are, so that they do not cross the seam): the turned section's last span runs on
// past its end into its first one, so points just past the start, below, within and above the
// extrusion's range, are found again a whole period on by a search let past the range; they
// project within the turned range.
TEST(NearPoint, TurnedClosedSectionAnswersWithinItsRange) {
    // A periodic cubic round six points of a circle, over [3, 9].
    SArray<MbCartPoint3D> points;
    SArray<double> weights, knots;
    for (int i = 0; i < 6; ++i) {
        points.Add(MbCartPoint3D(10 * std::cos(i * Math::PI / 3), 10 * std::sin(i * Math::PI / 3), 0));
        weights.Add(1.0);
    }
    for (int k = 0; k <= 12; ++k) knots.Add(k);
    const auto section = Own(new MbNurbs3D());
    ASSERT_TRUE(section->Init(4, true, points, weights, knots));
    ASSERT_TRUE(section->IsPeriodic());
    const MbExtrusionSurface upright(*section, MbVector3D(0, 0, 20), true);
    for (const double start : {3.5, 6.25, 8.8}) {
        const auto turned = Own(section->Trimmed(start, start, 1));
        ASSERT_NE(turned.get(), nullptr);
        const MbExtrusionSurface s(upright, *turned, true);
        ASSERT_TRUE(s.IsUClosed());
        for (const double past : {0.02, 0.1, 0.3})
            for (const double z : {-30.0, 5.0, 45.0}) {
                SCOPED_TRACE("turned at " + std::to_string(start) + ", " + std::to_string(past) +
                             " past it, z " + std::to_string(z));
                MbCartPoint3D p;
                section->PointOn(start + past, p);
                p.z = z;
                double u = 0, v = 0;
                ASSERT_TRUE(s.NearPointProjection(p, u, v, true));
                EXPECT_NEAR(u, start + past, 1e-7);
                EXPECT_NEAR(v, z / 20.0, 1e-9);
                EXPECT_LT(DistanceAt(s, p, u, v), 1e-9);
            }
    }
}

// A circle round the closed spline cylinder, a little outside it: no 2D curve keeps nearer to it
// than it stands off the surface, so a reach below that gives none, and one above it the image.
TEST(CurveOntoSurface, NoImageOfACurveStandingOffBeyondReach) {
    const auto s = Own(ClosedSplineCylinder());
    const double off = 1e-4;
    const auto circle = Own<MbCurve3D>(new MbArc3D(
        MbPlacement3D(MbCartPoint3D(0, 0, 5), MbVector3D(0, 0, 1), MbVector3D(1, 0, 0)), 10 + off, 3));
    EXPECT_EQ(Own(CurveOntoSurface(*s, *circle, 1e-7, 4, nullptr, 0.5 * off)).get(), nullptr);
    EXPECT_NE(Own(CurveOntoSurface(*s, *circle, 1e-7, 4, nullptr, 2 * off)).get(), nullptr);
}

// A helix on the closed spline cylinder drawn by a straight line of its parameters: its image is
// that line, two points, however densely the curve was sampled to find it.
TEST(CurveOntoSurface, ImageNoHeavierThanTheCurve) {
    const auto s = Own(ClosedSplineCylinder());
    const auto path = Own<MbCurve>(new MbLineSegment(MbCartPoint(0.1, 0.2), MbCartPoint(0.9, 0.6)));
    const auto curve = Own<MbCurve3D>(new MbSurfaceCurve(*s, *path, true));
    const double tolerance = 1e-7;
    const auto image = Own(CurveOntoSurface(*s, *curve, tolerance));
    ASSERT_NE(image.get(), nullptr);
    ASSERT_EQ(image->IsA(), pt_Nurbs);
    EXPECT_EQ(static_cast<const MbNurbs&>(*image).GetPointsCount(), 2);
    EXPECT_LT(WorstApart(*s, *curve, *image, 400), 2 * tolerance);
}

// A path on the closed spline cylinder that runs straight but for a bump: a cubic spline on even
// knots whose control points lie evenly on a line but one, so that the pieces out of that point's
// reach are straight lines of the parameters. Its image takes samples densely over the bump alone
// and keeps to the curve all along.
TEST(CurveOntoSurface, ImageDenseOnlyWhereTheCurveBends) {
    const auto s = Own(ClosedSplineCylinder());
    constexpr int count = 16;
    SArray<MbCartPoint> net;
    SArray<double> weights, knots;
    for (int i = 0; i < count; ++i) {
        const double t = double(i) / (count - 1);
        net.Add(MbCartPoint(0.1 + 0.8 * t, i == count / 2 ? 0.5 : 0.3));
        weights.Add(1.0);
    }
    // Clamped ends, and the inner knots where the even spacing of the points keeps the pace even.
    for (int i = 0; i < 4; ++i) knots.Add(0.0);
    for (int i = 1; i <= count - 4; ++i) knots.Add(double(i) / (count - 3));
    for (int i = 0; i < 4; ++i) knots.Add(1.0);
    auto* path = new MbNurbs();
    ASSERT_TRUE(path->Init(4, false, net, weights, knots));
    const auto curve = Own<MbCurve3D>(new MbSurfaceCurve(*s, *path, true));
    const double tolerance = 1e-7;
    const auto image = Own(CurveOntoSurface(*s, *curve, tolerance));
    ASSERT_NE(image.get(), nullptr);
    ASSERT_EQ(image->IsA(), pt_Nurbs);
    // Sampled all along as finely as the bump needs, the image takes about 2000 points.
    EXPECT_LT(static_cast<const MbNurbs&>(*image).GetPointsCount(), 400);
    EXPECT_LT(WorstApart(*s, *curve, *image, 4000), 2 * tolerance);
}

namespace {

// A polyline of the parameter plane through the points, point i at parameter knots[i].
MbNurbs* Polyline(const std::vector<MbCartPoint>& points, const std::vector<double>& knots) {
    SArray<MbCartPoint> net;
    SArray<double> weights, flat;
    for (const MbCartPoint& p : points) net.Add(p), weights.Add(1.0);
    flat.Add(knots.front());
    for (double k : knots) flat.Add(k);
    flat.Add(knots.back());
    auto* polyline = new MbNurbs();
    EXPECT_TRUE(polyline->Init(2, false, net, weights, flat));
    return polyline;
}

} // namespace

// A file's 2D curve along a space curve on a surface, at another pace: a polyline of the parameters
// whose corners come unevenly (at i + 0.3 sin(0.7 i) rather than at i, as the space curve takes
// them), along a wave across the surface and round a ring. The 2D curve along it puts each of the
// space curve's points at its own parameter, on every surface; one that runs back, or stands off the
// curve, gives none.
TEST(CurveAlongImage, ImagesAtAnotherPaceOnEverySurface) {
    constexpr int corners = 200;
    for (const Named& c : Surfaces()) {
        SCOPED_TRACE(c.what);
        const MbSurface& s = *c.surface;
        const double u0 = s.GetUMin(), du = s.GetUMax() - u0, v0 = s.GetVMin(), dv = s.GetVMax() - v0;
        for (const bool ring : {false, true}) {
            SCOPED_TRACE(ring ? "ring" : "wave");
            std::vector<MbCartPoint> points;
            std::vector<double> even, uneven;
            for (int i = 0; i <= corners; ++i) {
                const double a = double(i) / corners, turn = Math::PI2 * a;
                points.push_back(ring ? MbCartPoint(u0 + du * (0.5 + 0.3 * std::cos(turn)),
                                                    v0 + dv * (0.5 + 0.2 * std::sin(turn)))
                                      : MbCartPoint(u0 + du * (0.15 + 0.7 * a),
                                                    v0 + dv * (0.5 + 0.25 * std::sin(3 * turn))));
                even.push_back(i);
                uneven.push_back(i + 0.3 * std::sin(0.7 * i));
            }
            if (ring) points.back() = points.front();
            const auto path = Own(Polyline(points, even));
            const auto image = Own(Polyline(points, uneven));
            const auto curve = Own<MbCurve3D>(new MbSurfaceCurve(s, *path, true));
            const double tolerance = 1e-6 * Size(s);
            const auto along = Own(CurveAlongImage(s, *image, *curve, tolerance, ring));
            ASSERT_NE(along.get(), nullptr);
            EXPECT_DOUBLE_EQ(along->GetTMin(), curve->GetTMin());
            EXPECT_DOUBLE_EQ(along->GetTMax(), curve->GetTMax());
            double worst = 0;
            for (int i = 0; i <= 4 * corners; ++i) {
                const double t = curve->GetTMin() + (curve->GetTMax() - curve->GetTMin()) * i / (4 * corners);
                MbCartPoint uv;
                along->PointOn(t, uv);
                MbCartPoint3D p;
                curve->PointOn(t, p);
                worst = std::max(worst, DistanceAt(s, p, uv.x, uv.y));
            }
            EXPECT_LT(worst, tolerance);
            if (ring) continue;
            std::vector<MbCartPoint> back(points.rbegin(), points.rend()), off = points;
            for (MbCartPoint& p : off) p.y += 0.05 * dv;
            EXPECT_EQ(Own(CurveAlongImage(s, *Own(Polyline(back, uneven)), *curve, tolerance)).get(),
                      nullptr);
            EXPECT_EQ(Own(CurveAlongImage(s, *Own(Polyline(off, uneven)), *curve, tolerance)).get(), nullptr);
        }
    }
}

// A file's 2D curve at an even pace other than the space curve's (its parameter 3 i + 2 where the
// curve's is i) needs no cut to keep to it: the 2D curve along it keeps the image's control points,
// rather than one knot for every sample, and still puts each of the curve's points at its own
// parameter. So does one whose pace strays from that by a hundredth of the distance at which points
// are one, though the curve lies on its image exactly.
TEST(CurveAlongImage, AnImageAtAnEvenPaceKeepsItsControlPoints) {
    constexpr int corners = 40;
    for (const Named& c : Surfaces())
        for (const double stray : {0.0, 0.01 * Math3D::lengthEpsilon}) {
            SCOPED_TRACE(c.what + std::string(stray > 0 ? ", straying" : ""));
            const MbSurface& s = *c.surface;
            const double u0 = s.GetUMin(), du = s.GetUMax() - u0, v0 = s.GetVMin(), dv = s.GetVMax() - v0;
            std::vector<MbCartPoint> points;
            std::vector<double> even, paced;
            for (int i = 0; i <= corners; ++i) {
                const double a = double(i) / corners;
                points.emplace_back(u0 + du * (0.15 + 0.7 * a),
                                    v0 + dv * (0.5 + 0.25 * std::sin(Math::PI2 * a)));
                even.push_back(i);
            }
            const auto path = Own(Polyline(points, even));
            const auto curve = Own<MbCurve3D>(new MbSurfaceCurve(s, *path, true));
            // The stray as a parameter of the curve: the distance over the longest step between corners.
            double step = 0;
            for (int i = 0; i < corners; ++i) {
                MbCartPoint3D p, q;
                curve->PointOn(i, p);
                curve->PointOn(i + 1, q);
                step = std::max(step, p.DistanceToPoint(q));
            }
            for (int i = 0; i <= corners; ++i)
                paced.push_back(3.0 * (i + (i % 2 ? stray / step : 0.0)) + 2.0);
            const auto image = Own(Polyline(points, paced));
            const double tolerance = 1e-6 * Size(s);
            const auto along = Own(CurveAlongImage(s, *image, *curve, tolerance));
            ASSERT_NE(along.get(), nullptr);
            EXPECT_EQ(along->GetPointsCount(), image->GetPointsCount());
            EXPECT_DOUBLE_EQ(along->GetTMin(), curve->GetTMin());
            EXPECT_DOUBLE_EQ(along->GetTMax(), curve->GetTMax());
            double worst = 0;
            for (int i = 0; i <= 10 * corners; ++i) {
                const double t =
                    curve->GetTMin() + (curve->GetTMax() - curve->GetTMin()) * i / (10 * corners);
                MbCartPoint uv;
                along->PointOn(t, uv);
                MbCartPoint3D p;
                curve->PointOn(t, p);
                worst = std::max(worst, DistanceAt(s, p, uv.x, uv.y));
            }
            EXPECT_LT(worst, tolerance);
        }
}

// A file's 2D curve that stops two corners short of each end of its space curve, as where the curve
// stands off the face and runs on past the image's ends: taken whole, the 2D curve along it starts
// and ends where the image does, at the curve's ends, and runs along the image alone; not taken
// whole, the curve's samples beyond an end have nowhere to go and it gives none.
TEST(CurveAlongImage, AnImageTakenWholeKeepsItsEnds) {
    constexpr int corners = 40, short_ = 2;
    for (const Named& c : Surfaces()) {
        SCOPED_TRACE(c.what);
        const MbSurface& s = *c.surface;
        const double u0 = s.GetUMin(), du = s.GetUMax() - u0, v0 = s.GetVMin(), dv = s.GetVMax() - v0;
        std::vector<MbCartPoint> points, inner;
        std::vector<double> even, uneven;
        for (int i = 0; i <= corners; ++i) {
            const double a = double(i) / corners;
            points.emplace_back(u0 + du * (0.15 + 0.7 * a), v0 + dv * (0.5 + 0.25 * std::sin(Math::PI2 * a)));
            even.push_back(i);
            if (i < short_ || i > corners - short_) continue;
            inner.push_back(points.back());
            uneven.push_back(i + 0.3 * std::sin(0.7 * i));
        }
        const auto curve = Own<MbCurve3D>(new MbSurfaceCurve(s, *Own(Polyline(points, even)), true));
        const auto image = Own(Polyline(inner, uneven));
        // Reaching across the pieces left off.
        double reach = 0;
        for (const int i : {0, corners - short_}) {
            MbCartPoint3D p, q;
            curve->PointOn(i, p);
            curve->PointOn(i + short_, q);
            reach = std::max(reach, 1.5 * p.DistanceToPoint(q));
        }
        EXPECT_EQ(Own(CurveAlongImage(s, *image, *curve, reach)).get(), nullptr);
        const auto along = Own(CurveAlongImage(s, *image, *curve, reach, false, true));
        ASSERT_NE(along.get(), nullptr);
        EXPECT_DOUBLE_EQ(along->GetTMin(), curve->GetTMin());
        EXPECT_DOUBLE_EQ(along->GetTMax(), curve->GetTMax());
        MbCartPoint start, end;
        along->PointOn(along->GetTMin(), start);
        along->PointOn(along->GetTMax(), end);
        EXPECT_LT(start.DistanceToPoint(inner.front()), 1e-12 * (du + dv));
        EXPECT_LT(end.DistanceToPoint(inner.back()), 1e-12 * (du + dv));
        double worst = 0;
        for (int i = 0; i <= 4 * corners; ++i) {
            MbCartPoint uv, onImage;
            along->PointOn(curve->GetTMin() + (curve->GetTMax() - curve->GetTMin()) * i / (4 * corners), uv);
            double t = 0;
            ASSERT_TRUE(image->NearPointProjection(uv, t));
            image->PointOn(t, onImage);
            worst = std::max(worst, uv.DistanceToPoint(onImage));
        }
        EXPECT_LT(worst, 1e-9 * (du + dv));
    }
}

// A file's 2D curve of an edge on a circle, given in another turn of the circle's angle, is shifted
// by whole turns to cover the edge, keeping its points; a curve of no period, or a 2D curve too
// short for any turn, leaves it as it is.
TEST(IntoTurnOf, ShiftsByWholeTurnsOfTheCurve) {
    const MbPlacement3D placement;
    const MbCircle3D circle(placement, 2.0);
    const double turn = Math::PI2;
    struct Case {
        const char* what;
        std::function<MbCurve3D*()> curve;
        double from, to; // the 2D curve's range
        bool covers;
        double shift;
    };
    const Case cases[] = {
        {"trimmed past a turn", [&] { return new MbTrimmedCurve3D(circle, turn, turn + 1, 1, false); }, -1, 1,
         true, turn},
        {"trimmed against the circle",
         [&] { return new MbTrimmedCurve3D(circle, turn + 1, turn + 0.2, -1, false); }, -1.2, -0.1, true,
         -turn},
        {"the whole circle", [&] { return circle.Duplicate(); }, turn, 2 * turn, true, -turn},
        {"covered as given", [&] { return new MbTrimmedCurve3D(circle, 0.5, 1, 1, false); }, 0, 1, true, 0},
        {"a segment", [] { return new MbLineSegment3D(MbCartPoint3D(0, 0, 0), MbCartPoint3D(1, 0, 0)); }, 5,
         6, false, 0},
        {"too short", [&] { return new MbTrimmedCurve3D(circle, turn, turn + 1, 1, false); }, -0.5, 0.5,
         false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto curve = Own(c.curve());
        const std::vector<MbCartPoint> points{{0.1, 0.2}, {0.4, 0.3}, {0.5, 0.9}};
        const auto uv = Own(Polyline(points, {c.from, 0.5 * (c.from + c.to), c.to}));
        const MbNurbs given(*uv);
        EXPECT_EQ(IntoTurnOf(*uv, *curve), c.covers);
        EXPECT_NEAR(uv->GetTMin(), c.from + c.shift, 1e-12);
        EXPECT_NEAR(uv->GetTMax(), c.to + c.shift, 1e-12);
        if (c.covers) {
            EXPECT_LE(uv->GetTMin(), curve->GetTMin() + Math3D::paramEpsilon);
            EXPECT_GE(uv->GetTMax(), curve->GetTMax() - Math3D::paramEpsilon);
        }
        for (int i = 0; i <= 8; ++i) {
            const double s = c.from + (c.to - c.from) * i / 8;
            MbCartPoint p, q;
            given.PointOn(s, p);
            uv->PointOn(s + c.shift, q);
            EXPECT_LT(p.DistanceToPoint(q), 1e-12);
        }
    }
}

// The points of a loop on a surface, a rectangle of its parameters whose sides are curves on the
// surface, two of them running against the loop: with no 2D curves on the uses, with their right
// ones and with wrong ones (the sides of a rectangle elsewhere), each point is the side's own
// point of the parameters at its eighth of the way.
TEST(LoopPoints, TheUsesCurvesRightOrWrongChangeNoPoint) {
    for (const Named& c : Surfaces()) {
        SCOPED_TRACE(c.what);
        const MbSurface& s = *c.surface;
        const double u0 = s.GetUMin(), du = s.GetUMax() - u0, v0 = s.GetVMin(), dv = s.GetVMax() - v0;
        const auto at = [&](double a, double b) { return MbCartPoint(u0 + du * a, v0 + dv * b); };
        const MbCartPoint corners[4] = {at(0.2, 0.3), at(0.7, 0.3), at(0.7, 0.6), at(0.2, 0.6)};
        const MbCartPoint elsewhere[4] = {at(0.9, 0.9), at(0.95, 0.9), at(0.95, 0.95), at(0.9, 0.95)};
        std::vector<MbRef<MbVertex>> vertices;
        for (const MbCartPoint& corner : corners) {
            MbCartPoint3D p;
            s.PointOn(corner.x, corner.y, p);
            vertices.emplace_back(new MbVertex(p));
        }
        for (int variant = 0; variant < 3; ++variant) {
            SCOPED_TRACE(variant);
            const auto loop = Own(new MbLoop());
            for (int e = 0; e < 4; ++e) {
                // Sides 1 and 3 have their curves from the next corner back.
                const bool along = e % 2 == 0;
                const int from = along ? e : (e + 1) % 4, to = along ? (e + 1) % 4 : e;
                const auto side = Own(new MbLineSegment(corners[from], corners[to]));
                auto* edge = new MbCurveEdge(*vertices[from], *vertices[to],
                                             *new MbSurfaceCurve(s, *side, true), true);
                auto* use = new MbOrientedEdge(*edge, along);
                if (variant > 0) {
                    const MbCartPoint* given = variant == 1 ? corners : elsewhere;
                    use->SetCurve2D(new MbLineSegment(given[from], given[to]));
                }
                loop->AddEdge(*use);
            }
            bool whole = false;
            const std::vector<MbCartPoint> points = LoopPoints(s, *loop, false, &whole);
            EXPECT_TRUE(whole);
            ASSERT_EQ(points.size(), 32u);
            for (int e = 0; e < 4; ++e)
                for (int k = 0; k < 8; ++k) {
                    const MbCartPoint& a = corners[e];
                    const MbCartPoint& b = corners[(e + 1) % 4];
                    const MbCartPoint expected = a + (b - a) * (k / 8.0);
                    EXPECT_NEAR(points[8 * e + k].x, expected.x, 1e-7 * du) << e << " " << k;
                    EXPECT_NEAR(points[8 * e + k].y, expected.y, 1e-7 * dv) << e << " " << k;
                }
        }
    }
}

// A loop on a ball that passes a pole 0.0015 rad off (0.015 mm on a ball of radius 10), its angle
// running on by 3.2 rad within a few hundredths of a millimetre there, and back along a latitude
// the way it came: it does not go round the ball, and its points' steps in the angle, each taken
// the short way, add up to no turn. Samples of the pass far apart step by more than half a turn.
TEST(LoopPoints, PassingAPoleAHairOffGoesNotRound) {
    const auto ball = Own<MbSurface>(new MbSphereSurface(
        10, MbPlacement3D(MbCartPoint3D(0, 0, 0), MbVector3D(0, 0, 1), MbVector3D(1, 0, 0))));
    const MbSurface& s = *ball;
    const double low = -0.5 * Math::PI + 0.0015;
    for (const double pass : {0.38, 0.43, 0.61}) {
        SCOPED_TRACE("the pass from " + std::to_string(pass));
        const auto down =
            Own(Polyline({{2.6, -1.1}, {2.7, low}, {5.9, low}, {6.0, -1.1}}, {0.0, pass, pass + 0.04, 1.0}));
        const auto back = Own(new MbLineSegment(MbCartPoint(6.0, -1.1), MbCartPoint(2.6, -1.1)));
        MbCartPoint3D a, b;
        s.PointOn(2.6, -1.1, a);
        s.PointOn(6.0, -1.1, b);
        const auto va = Own(new MbVertex(a)), vb = Own(new MbVertex(b));
        const auto loop = Own(new MbLoop());
        loop->AddEdge(
            *new MbOrientedEdge(*new MbCurveEdge(*va, *vb, *new MbSurfaceCurve(s, *down, true), true), true));
        loop->AddEdge(
            *new MbOrientedEdge(*new MbCurveEdge(*vb, *va, *new MbSurfaceCurve(s, *back, true), true), true));
        bool whole = false;
        const std::vector<MbCartPoint> points = LoopPoints(s, *loop, false, &whole);
        EXPECT_TRUE(whole);
        double travel = 0;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const double d = points[(i + 1) % points.size()].x - points[i].x;
            travel += d - Math::PI2 * std::round(d / Math::PI2);
        }
        EXPECT_NEAR(travel, 0.0, 1e-6);
    }
}

// A ball's cap from a latitude up to its pole as a rational spline, as a writer turns a ball into
// splines: its end polynomials run on past the pole and come back over the cap half a turn round,
// so that a search let past the range finds each point of the cap twice, the two feet apart in
// their distances by the surface's evaluation alone. The foot within the range is the one.
TEST(NearPoint, CapOfASplineBallAnswersWithinItsRange) {
    const Handle(Geom_BSplineSurface) cap =
        GeomConvert::SurfaceToBSplineSurface(new Geom_RectangularTrimmedSurface(
            new Geom_SphericalSurface(gp_Ax3(gp::XOY()), 10), 0, 2 * M_PI, 0.35, M_PI / 2));
    Array2<MbCartPoint3D> points;
    Array2<double> weights;
    cap->SetUNotPeriodic();
    points.SetSize(cap->NbVPoles(), cap->NbUPoles()); // a row for each v
    weights.SetSize(cap->NbVPoles(), cap->NbUPoles());
    for (int i = 1; i <= cap->NbUPoles(); ++i)
        for (int j = 1; j <= cap->NbVPoles(); ++j) {
            const gp_Pnt p = cap->Pole(i, j);
            points(j - 1, i - 1) = MbCartPoint3D(p.X(), p.Y(), p.Z());
            weights(j - 1, i - 1) = cap->Weight(i, j);
        }
    SArray<double> uKnots, vKnots;
    for (int i = 1; i <= cap->NbUKnots(); ++i)
        for (int m = 0; m < cap->UMultiplicity(i); ++m) uKnots.Add(cap->UKnot(i));
    for (int j = 1; j <= cap->NbVKnots(); ++j)
        for (int m = 0; m < cap->VMultiplicity(j); ++m) vKnots.Add(cap->VKnot(j));
    MbSplineSurface s;
    ASSERT_TRUE(
        s.Init(cap->UDegree() + 1, cap->VDegree() + 1, false, false, points, weights, uKnots, vKnots));
    // Points at and a hair off the cap, as a file's curves lie on its surfaces.
    for (int k = 0; k <= 20; ++k)
        for (const double u : {0.0, 1.0, 2.5, 4.0, 2 * M_PI})
            for (const double off : {-1e-10, 0.0, 1e-12, 1e-10}) {
                const double v = 0.4 + (M_PI / 2 - 0.4) * k / 20;
                SCOPED_TRACE("at u " + std::to_string(u) + ", v " + std::to_string(v) + ", off by " +
                             std::to_string(off));
                MbCartPoint3D p;
                s.PointOn(u, v, p);
                p = MbCartPoint3D(p.x * (1 + off), p.y * (1 + off), p.z * (1 + off));
                double fu = 0, fv = 0;
                ASSERT_TRUE(s.NearPointProjection(p, fu, fv, true));
                EXPECT_LE(fv, s.GetVMax() + 1e-9);
                EXPECT_LT(DistanceAt(s, p, fu, fv), 10 * std::fabs(off) + 1e-9);
            }
}

// A cone's band turned into a rational spline short of a full turn, as Open CASCADE writes a
// revolution made splines: three arcs round from 0.385 to 2 pi, and straight along v. Past the
// end of its turn its arcs run on round the circle over its start, so that a point at the start
// a hair past the band's side, as a file's vertices lie, has a foot there as near as the one at
// the start, both past the side by as much. The foot at the start, the least past the range, is
// the one; a loop's points found past the end enclosed nothing of the face.
TEST(NearPoint, SplineShortOfATurnAnswersAtItsStartNotPastItsEnd) {
    const double net[7][2][3] = {
        {{0.298024319503, -6.43750384581, -22.90243094796},
         {1.371639560798, -5.201276575996, -25.42096061541}},
        {{23.632338479409, -15.85927866506, -17.58003171683},
         {28.790710231654, -16.27236732431, -19.16685605263}},
        {{5.917423961988, -22.9566501818, -0.334826214222}, {7.974735536501, -24.6121595231, 1.097185357334}},
        {{-11.79749055543, -30.05402169854, 16.910379288389},
         {-12.84123915865, -32.95195172188, 21.361226767302}},
        {{-21.49141162261, -15.16730730432, -1.690739509186},
         {-24.23211634481, -15.45926386164, -0.496085488485}},
        {{-31.18533268979, -0.280592910095, -20.29185830676},
         {-35.62299353097, 2.033423998602, -22.35339774427}},
        {{-6.006148794379, -4.645914933122, -23.21429797757},
         {-6.036101971536, -3.096063511945, -25.78742110215}}};
    Array2<MbCartPoint3D> points;
    Array2<double> weights;
    points.SetSize(2, 7);
    weights.SetSize(2, 7);
    for (int i = 0; i < 7; ++i)
        for (int j = 0; j < 2; ++j) {
            points(j, i) = MbCartPoint3D(net[i][j][0], net[i][j][1], net[i][j][2]);
            weights(j, i) = i % 2 ? 0.55452798436 : 1.0;
        }
    SArray<double> uKnots, vKnots;
    for (double k : {0.385181215927, 0.385181215927, 0.385181215927, 2.351182579678, 2.351182579678,
                     4.317183943429, 4.317183943429, 6.28318530718, 6.28318530718, 6.28318530718})
        uKnots.Add(k);
    for (double k : {-8.681648222542E-08, -8.681648222542E-08, 3.003980478169, 3.003980478169}) vKnots.Add(k);
    MbSplineSurface s;
    ASSERT_TRUE(s.Init(3, 2, false, false, points, weights, uKnots, vKnots));
    ASSERT_FALSE(s.IsUClosed());
    const double u0 = s.GetUMin(), v0 = s.GetVMin();
    for (const double u : {u0, u0 + 0.0146, u0 + 0.05})
        for (const double past : {0.0, 1e-7, 3e-7, 1e-6})
            for (const double off : {-1e-7, -2e-8, 0.0, 2e-8, 1e-7}) {
                SCOPED_TRACE("at u " + std::to_string(u) + ", past v's start by " + std::to_string(past) +
                             ", off by " + std::to_string(off));
                MbCartPoint3D p;
                MbVector3D d[5];
                s.Explore(u, v0, p, d);
                MbVector3D normal = d[0] | d[1];
                p = p - d[1] * (past / d[1].Length()) + normal * (off / normal.Length());
                double fu = 0, fv = 0;
                ASSERT_TRUE(s.NearPointProjection(p, fu, fv, true));
                EXPECT_NEAR(fu, u, 1e-6);
                EXPECT_LT(DistanceAt(s, p, fu, fv), std::fabs(off) + 1e-9);
            }
}

namespace {

// Blocks this thread has taken from the heap and not yet given back, counted by the sanitizer's
// allocator as a leak check counts them (only a sanitized build has one).
thread_local long heldByThread = 0;

#if defined(__SANITIZE_ADDRESS__)
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, std::size_t),
                                                         void (*)(const volatile void*));
#endif

bool CountHeldBlocks() {
#if defined(__SANITIZE_ADDRESS__)
    static const bool installed =
        __sanitizer_install_malloc_and_free_hooks([](const volatile void*, std::size_t) { ++heldByThread; },
                                                  [](const volatile void*) { --heldByThread; }) != 0;
    return installed;
#else
    return false;
#endif
}

} // namespace

// Evaluations and searches on a thread's first job keep nothing allocated behind them, as a reader's
// run is checked for leaks: the spline grids stay only while a KeptSearchGrids lives, and a search
// within it finds its grid again.
TEST(NearPoint, NothingKeptAllocatedBehindAJob) {
    if (!CountHeldBlocks()) GTEST_SKIP() << "the heap's blocks are counted in a sanitized build";
    auto net = Own(Net(12, false));
    auto curve = Own(Zigzag(9, 1.0));
    const MbCartPoint3D off(4.2, 5.1, 3.0);
    long bare = -1, kept = -1, after = -1;
    double u = 0, v = 0, uKept = 0, vKept = 0;
    std::thread([&] {
        const long before = heldByThread;
        MbCartPoint3D p;
        MbVector3D d[5];
        net->Explore(2.5, 3.5, p, d);
        curve->PointOn(4.5, p);
        EXPECT_TRUE(NearestPointOn(*net, off, u, v, false));
        bare = heldByThread - before;
        {
            KeptSearchGrids grids;
            KeptSearchGrids inner;
            EXPECT_TRUE(NearestPointOn(*net, off, uKept, vKept, false));
            EXPECT_TRUE(NearestPointOn(*net, off, uKept, vKept, false));
            kept = heldByThread - before;
        }
        after = heldByThread - before;
    }).join();
    EXPECT_EQ(bare, 0);
    EXPECT_GT(kept, 0);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(uKept, u);
    EXPECT_EQ(vKept, v);
}
