/*
 * Tests elementary and spline surfaces, and the parameter regions computed for surfaces and faces.
 * A table of elementary surfaces in one tilted frame drives the first three tests through a common
 * sampler: evaluation is held to closed forms, while scaling and projection are held to the
 * surface's own points. Later tests build spline patches from control points, put edges, a loop
 * and a face on them, and compare the face's u and v limits with values known in advance. The last
 * one projects points beside a pole.
 */
#include "hostapi/kernel/ExchangeGeometry.h"
#include "hostapi/kernel/MbElementarySurface.h"
#include "hostapi/kernel/MbEllipse3D.h"
#include "hostapi/kernel/MbLine3D.h"
#include "hostapi/kernel/MbSplineSurface.h"
#include "hostapi/kernel/NearPoint.h"
#include "tests/hostapi/kernel/KernelFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

struct SurfaceCase {
    std::string name;
    std::function<MbSurface*()> make;
    std::function<MbCartPoint3D(double, double)> point; // closed form in the tilted frame
    std::function<MbVector3D(double, double)> normal;   // closed form, unit
    int type;
    double umin, umax, vmin, vmax;
    bool uClosed, poleVMin, poleVMax;
};

std::vector<SurfaceCase> SurfaceCases() {
    const MbPlacement3D pl = Tilted();
    auto local = [pl](double x, double y, double z) { return pl.PointOn(x, y, z); };
    auto dir = [pl](double x, double y, double z) { return pl.VectorOn(x, y, z).Normalized(); };
    const double tanA = std::tan(0.3);
    return {
        {"plane", [=] { return new MbPlane(pl); }, [=](double u, double v) { return local(u, v, 0); },
         [=](double, double) { return dir(0, 0, 1); }, st_Plane, -Math3D::lengthMax, Math3D::lengthMax,
         -Math3D::lengthMax, Math3D::lengthMax, false, false, false},
        {"cylinder", [=] { return new MbCylinderSurface(2, 5, pl); },
         [=](double u, double v) { return local(2 * std::cos(u), 2 * std::sin(u), 5 * v); },
         [=](double u, double) { return dir(std::cos(u), std::sin(u), 0); }, st_CylinderSurface, 0, 2 * kPi,
         0, 1, true, false, false},
        {"cone to its apex", [=] { return new MbConeSurface(2, 0.3, 4, pl, -2 / (4 * tanA), 1); },
         [=](double u, double v) {
             // The radius is 0 at v = -2 / (4 tan 0.3), about -1.616, which is the row's vmin: the
             // range starts at the apex, and a lower v would make the radius negative.
             double r = 2 + v * 4 * tanA;
             return local(r * std::cos(u), r * std::sin(u), 4 * v);
         },
         [=](double u, double) {
             // Square to the cone's straight lines, which lean outwards by 0.3, so it dips by sin
             // 0.3 along the axis. It does not depend on v and so is defined at the apex too.
             return dir(std::cos(u) * std::cos(0.3), std::sin(u) * std::cos(0.3), -std::sin(0.3));
         },
         st_ConeSurface, 0, 2 * kPi, -2 / (4 * tanA), 1, true, true, false},
        {"sphere", [=] { return new MbSphereSurface(3, pl); },
         [=](double u, double v) {
             return local(3 * std::cos(v) * std::cos(u), 3 * std::cos(v) * std::sin(u), 3 * std::sin(v));
         },
         [=](double u, double v) {
             return dir(std::cos(v) * std::cos(u), std::cos(v) * std::sin(u), std::sin(v));
         },
         st_SphereSurface, 0, 2 * kPi, -kPi / 2, kPi / 2, true, true, true},
        {"torus", [=] { return new MbTorusSurface(5, 2, pl); },
         [=](double u, double v) {
             double r = 5 + 2 * std::cos(v);
             return local(r * std::cos(u), r * std::sin(u), 2 * std::sin(v));
         },
         [=](double u, double v) {
             return dir(std::cos(v) * std::cos(u), std::cos(v) * std::sin(u), std::sin(v));
         },
         st_TorusSurface, 0, 2 * kPi, -kPi, kPi, true, false, false},
    };
}

// Parameters sampled over the range, its edges (seam, poles) included; the plane's over [-3, 3].
std::vector<std::pair<double, double>> Samples(const SurfaceCase& sc) {
    // The clamp applies to every row: a full turn of u is sampled at 0, 0.75, 1.5, 2.25 and 3,
    // while the v ranges of the sphere and the cone fit within it and are sampled from end to end,
    // poles included.
    double u0 = std::max(sc.umin, -3.0), u1 = std::min(sc.umax, 3.0);
    double v0 = std::max(sc.vmin, -3.0), v1 = std::min(sc.vmax, 3.0);
    std::vector<std::pair<double, double>> out;
    for (int i = 0; i <= 4; ++i)
        for (int j = 0; j <= 4; ++j) out.emplace_back(u0 + (u1 - u0) * i / 4, v0 + (v1 - v0) * j / 4);
    return out;
}

TEST(SurfaceTest, EvaluationMatchesClosedFormsAtSeamsAndPoles) {
    const double h = 1e-5;
    for (const SurfaceCase& sc : SurfaceCases()) {
        SCOPED_TRACE(sc.name);
        std::unique_ptr<MbSurface> s(sc.make());
        EXPECT_EQ(s->IsA(), sc.type);
        EXPECT_NEAR(s->GetUMin(), sc.umin, 1e-12);
        EXPECT_NEAR(s->GetUMax(), sc.umax, 1e-12);
        EXPECT_NEAR(s->GetVMin(), sc.vmin, 1e-12);
        EXPECT_NEAR(s->GetVMax(), sc.vmax, 1e-12);
        EXPECT_EQ(s->IsUClosed(), sc.uClosed);
        EXPECT_FALSE(s->IsVClosed() && sc.type != st_TorusSurface);
        EXPECT_EQ(s->GetPoleVMin(), sc.poleVMin);
        EXPECT_EQ(s->GetPoleVMax(), sc.poleVMax);
        for (auto [u, v] : Samples(sc)) {
            MbCartPoint3D p, pu0, pu1, pv0, pv1;
            s->PointOn(u, v, p);
            EXPECT_LT(p.DistanceToPoint(sc.point(u, v)), 1e-12) << u << ", " << v;
            MbVector3D n;
            // At a pole or apex the derivative along u is zero and a cross product of derivatives
            // gives no direction, yet Normal must still match the closed form there.
            s->Normal(u, v, n);
            EXPECT_LT((n - sc.normal(u, v)).Length(), 1e-9) << u << ", " << v;

            MbVector3D du, dv, duu, dvv, duv;
            s->DeriveU(u, v, du);
            s->DeriveV(u, v, dv);
            s->DeriveUU(u, v, duu);
            s->DeriveVV(u, v, dvv);
            s->DeriveUV(u, v, duv);
            // The closed form goes on past the range, so differences can be taken at its edges,
            // with s itself evaluated only at the sample.
            auto at = [&](double a, double b) { return MbVector3D(sc.point(a, b)); };
            // The 1 + |y| makes the bound absolute where a derivative vanishes, such as du at a
            // pole, and relative where it is large.
            auto near = [&](const MbVector3D& x, const MbVector3D& y, double eps) {
                return (x - y).Length() <= eps * (1 + y.Length());
            };
            EXPECT_TRUE(near(du, (at(u + h, v) - at(u - h, v)) / (2 * h), 1e-6)) << u << ", " << v;
            EXPECT_TRUE(near(dv, (at(u, v + h) - at(u, v - h)) / (2 * h), 1e-6)) << u << ", " << v;
            // Second differences divide rounding by h * h = 1e-10, which leaves an error near 1e-5
            // for coordinates of a few units, hence 1e-3 here and not 1e-6.
            EXPECT_TRUE(near(duu, (at(u + h, v) - at(u, v) * 2 + at(u - h, v)) / (h * h), 1e-3));
            EXPECT_TRUE(near(dvv, (at(u, v + h) - at(u, v) * 2 + at(u, v - h)) / (h * h), 1e-3));
            EXPECT_TRUE(near(duv,
                             (at(u + h, v + h) - at(u + h, v - h) - at(u - h, v + h) + at(u - h, v - h)) /
                                 (4 * h * h),
                             1e-3));
        }
    }
}

TEST(SurfaceTest, UniformScaleKeepsParametersAndCheckType) {
    MbMatrix3D m;
    m.Rotate(MbVector3D(0, 1, 1), 1.1).Move(MbVector3D(1, 2, 3));
    m.SetScale(2.0);
    for (const SurfaceCase& sc : SurfaceCases()) {
        SCOPED_TRACE(sc.name);
        std::unique_ptr<MbSurface> s(sc.make());
        std::unique_ptr<MbSurface> t(s->Duplicate());
        t->Transform(m);
        // The cast is unchecked: it holds only while every row of the table builds an
        // MbElementarySurface.
        const auto& e = static_cast<const MbElementarySurface&>(*t);
        // A plane has no radius or height to take up the factor 2; for (u, v) to keep naming the
        // same point its axes must grow, and its letter differs from the others'.
        EXPECT_EQ(e.CheckType(), sc.type == st_Plane ? 'R' : 'N');
        for (auto [u, v] : Samples(sc)) {
            MbCartPoint3D p, q;
            s->PointOn(u, v, p);
            t->PointOn(u, v, q);
            EXPECT_LT(q.DistanceToPoint(m.TransformPoint(p)), 1e-9);
        }
    }
}

TEST(SurfaceTest, ProjectionReturnsThePointsParameters) {
    for (const SurfaceCase& sc : SurfaceCases()) {
        SCOPED_TRACE(sc.name);
        std::unique_ptr<MbSurface> s(sc.make());
        for (auto [u, v] : Samples(sc)) {
            MbCartPoint3D p, q;
            s->PointOn(u, v, p);
            double pu = 0, pv = 0;
            ASSERT_TRUE(s->NearPointProjection(p, pu, pv));
            // Points are compared, not parameters: at a pole every u names the same point, and on
            // the seam both 0 and 2 pi do.
            s->PointOn(pu, pv, q);
            EXPECT_LT(q.DistanceToPoint(p), 1e-7) << u << ", " << v;
        }
    }
}

TEST(SurfaceTest, CheckTypeAndRegion) {
    MbPlacement3D stretched = Tilted();
    // Only one axis doubles, so the frame is no longer evenly scaled: the cylinder and the plane
    // on it give 'O', where the sphere on the unstretched frame gives 'N'.
    stretched.axisY = stretched.axisY * 2.0;
    EXPECT_EQ(MbSphereSurface(1, Tilted()).CheckType(), 'N');
    EXPECT_EQ(MbCylinderSurface(1, 1, stretched).CheckType(), 'O');
    EXPECT_EQ(MbSphereSurface(0, Tilted()).CheckType(), 'I');
    EXPECT_EQ(MbPlane(stretched).CheckType(), 'O');
    // The tube's radius 2 exceeds the ring's 1, so 1 + 2 cos v reaches 0 at v = 2 pi / 3, about
    // 2.094, and at its negative. The range stops there, at two different points of the axis, so v
    // is not closed.
    MbTorusSurface spindle(1, 2, Tilted(), std::acos(0.5) - kPi, kPi - std::acos(0.5));
    EXPECT_FALSE(spindle.IsVClosed());
    double u[2], v[2];
    NormalizeParamRegSrf(spindle, u, v);
    EXPECT_NEAR(u[1], 2 * kPi, 1e-12);
    EXPECT_NEAR(v[0], std::acos(0.5) - kPi, 1e-12);
    EXPECT_NEAR(v[1], kPi - std::acos(0.5), 1e-12);
}

// A face on a wavy bicubic patch whose side u = 1 shrinks to a point, bounded by its three other
// sides without 2D curves, the side along v = 1 a hair (7e-8) below it. Past v = 1 the patch's end
// polynomial runs on down through that side's end, at v = 2; the region keeps to the range.
TEST(SurfaceTest, RegionOfAFaceWhoseSideShrinksToAPoint) {
    Array2<MbCartPoint3D> points;
    Array2<double> weights;
    points.SetSize(4, 4);
    weights.SetSize(4, 4);
    const MbCartPoint3D apex(10, 0, 1);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            // Takes 1, 2/3, 1/3 and 0 over the columns, which run along u as the rows run along v.
            // The last column gathers at the apex, its fourth point 1e-8 lower, so that side is a
            // point only within a tolerance.
            const double shrink = 1.0 - c / 3.0;
            points(r, c) =
                c < 3 ? MbCartPoint3D(10.0 * c / 3, 8 * (r / 3.0 - 0.5) * shrink, 0.8 * ((r + c) % 2))
                      : apex + MbVector3D(0, 0, r == 3 ? -1e-8 : 0.0);
            weights(r, c) = 1.0;
        }
    SArray<double> knots;
    for (double k : {0, 0, 0, 0, 1, 1, 1, 1}) knots.Add(k);
    auto* patch = new MbSplineSurface();
    ASSERT_TRUE(patch->Init(4, 4, false, false, points, weights, knots, knots));
    MbCurve3D* far = IsolineU(*patch, 1, 0, 1);
    // The curve leaves the patch by 7e-8 before its end points are read, so the vertices made from
    // them lie on the moved curve.
    far->Move(MbVector3D(0, 0, -7e-8));
    MbCartPoint3D low, high, farEnd;
    patch->PointOn(0, 0, low);
    far->GetLimitPoint(1, high);
    far->GetLimitPoint(2, farEnd);
    auto *a = new MbVertex(low), *b = new MbVertex(high), *tip = new MbVertex(apex),
         *farTip = new MbVertex(farEnd);
    MbCurveEdge* sides[3] = {new MbCurveEdge(*a, *tip, *IsolineU(*patch, 0, 0, 1), true),
                             new MbCurveEdge(*b, *farTip, *far, true),
                             new MbCurveEdge(*a, *b, *IsolineV(*patch, 0, 0, 1), true)};
    auto* loop = new MbLoop();
    // The walk is a to tip, farTip to b, b to a. Nothing joins tip and farTip, which lie 8e-8
    // apart: the shrunken side has no edge.
    loop->AddEdge(*new MbOrientedEdge(*sides[0], true));
    loop->AddEdge(*new MbOrientedEdge(*sides[1], false));
    loop->AddEdge(*new MbOrientedEdge(*sides[2], false));
    MbRef<MbFace> face(new MbFace(*patch, true));
    face->AddLoop(*loop);
    double u[2], v[2];
    NormalizeParamRegSrf(*face, u, v);
    EXPECT_NEAR(u[0], 0, 1e-9);
    EXPECT_NEAR(u[1], 1, 1e-9);
    EXPECT_NEAR(v[0], 0, 1e-9);
    EXPECT_NEAR(v[1], 1, 1e-9);
}

// Faces on a flat bilinear patch, (x, y) = 10 (u, v), bounded by edges without 2D curves whose
// widest points lie between the edges' samples and at their ends: the region reaches them.
TEST(SurfaceTest, RegionReachesTheBoundaryBetweenSamples) {
    Array2<MbCartPoint3D> points;
    Array2<double> weights;
    points.SetSize(2, 2);
    weights.SetSize(2, 2);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) points(r, c) = MbCartPoint3D(10.0 * c, 10.0 * r, 0), weights(r, c) = 1.0;
    SArray<double> knots;
    for (double k : {0, 0, 1, 1}) knots.Add(k);
    const double start = 0.3, radius = 3;
    const MbCartPoint3D centre(5, 5, 0);
    // Turning the axes by 0.3 keeps the circle's widest points away from its start and from
    // quarter turns after it.
    const MbPlacement3D turned(centre, MbVector3D(std::cos(start), std::sin(start), 0),
                               MbVector3D(-std::sin(start), std::cos(start), 0), MbVector3D(0, 0, 1), false);
    const struct {
        const char* name;
        double angle; // of the arc; a half turn is closed by a segment
        // The half disc runs from 0.3 to 0.3 + pi, past the circle's top and left but not its
        // right or bottom. Those two limits come from the arc's ends: u1 = 0.5 + 0.3 cos 0.3,
        // about 0.787, and v0 = 0.5 - 0.3 sin 0.3, about 0.411.
        double u0, u1, v0, v1;
    } cases[] = {
        {"circle", 2 * kPi, 0.2, 0.8, 0.2, 0.8},
        {"half disc", kPi, 0.2, 0.5 + 0.3 * std::cos(start), 0.5 - 0.3 * std::sin(start), 0.8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* patch = new MbSplineSurface();
        ASSERT_TRUE(patch->Init(2, 2, false, false, points, weights, knots, knots));
        auto* arc = new MbArc3D(turned, radius, c.angle);
        MbCartPoint3D a, b;
        arc->GetLimitPoint(1, a);
        arc->GetLimitPoint(2, b);
        auto* loop = new MbLoop();
        auto* from = new MbVertex(a);
        // A full circle begins and ends at one shared vertex, and to == from then also skips the
        // closing segment.
        auto* to = c.angle < kPi * 2 ? new MbVertex(b) : from;
        loop->AddEdge(*new MbOrientedEdge(*new MbCurveEdge(*from, *to, *arc, true), true));
        if (to != from)
            loop->AddEdge(
                *new MbOrientedEdge(*new MbCurveEdge(*to, *from, *new MbLineSegment3D(b, a), true), true));
        MbRef<MbFace> face(new MbFace(*patch, true));
        face->AddLoop(*loop);
        double u[2], v[2];
        NormalizeParamRegSrf(*face, u, v);
        EXPECT_NEAR(u[0], c.u0, 1e-12);
        EXPECT_NEAR(u[1], c.u1, 1e-12);
        EXPECT_NEAR(v[0], c.v0, 1e-12);
        EXPECT_NEAR(v[1], c.v1, 1e-12);
    }
}

// A rational spline hemisphere of radius 50, u from its rim to its pole at u = 1, v once round and
// closed. Past the pole its polynomials run on, folded back over the dome: a point beside the pole,
// projected from the pole's foot on the far side of v (any v is the pole's), finds the fold as near
// as the dome itself. Its foot stays on the dome, else the region of a face that reaches the pole
// runs past it (where no spline of the surface's form exists) and the face is not written.
TEST(SurfaceTest, PointBesideAPoleKeepsItsFootOnTheSurface) {
    const double radius = 50, h = std::sqrt(0.5);
    // A square of control points round the unit circle as x, y and weight, the first repeated last
    // to close the turn. The corner weight h, the cosine of 45 degrees, makes each quarter an
    // exact arc.
    const double ring[9][3] = {{1, 0, 1},   {1, 1, h},  {0, 1, 1},  {-1, 1, h}, {-1, 0, 1},
                               {-1, -1, h}, {0, -1, 1}, {1, -1, h}, {1, 0, 1}};
    const double meridian[3][3] = {{1, 0, 1}, {1, 1, h}, {0, 1, 1}}; // radial, height, weight
    Array2<MbCartPoint3D> points;
    Array2<double> weights;
    points.SetSize(9, 3);
    weights.SetSize(9, 3);
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 3; ++c) {
            const double k = radius * meridian[c][0];
            points(r, c) = MbCartPoint3D(k * ring[r][0], k * ring[r][1], radius * meridian[c][1]);
            // The weights of the two directions multiply: the point at r = 1, c = 1 is (50, 50,
            // 50) with weight 0.5. In the last column k is 0 and all nine points fall on the pole
            // (0, 0, 50).
            weights(r, c) = ring[r][2] * meridian[c][2];
        }
    SArray<double> uKnots, vKnots;
    for (double k : {0, 0, 0, 1, 1, 1}) uKnots.Add(k);
    // Double knots at 0.25, 0.5 and 0.75 part the turn into four quarter arcs; 9 points of order 3
    // need 12 knots.
    for (double k : {0.0, 0.0, 0.0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1.0, 1.0, 1.0}) vKnots.Add(k);
    MbSplineSurface dome;
    ASSERT_TRUE(dome.Init(3, 3, false, false, points, weights, uKnots, vKnots));
    ASSERT_TRUE(dome.IsVClosed());
    ASSERT_TRUE(dome.GetPoleUMax());
    for (const double v : {0.0, 0.1, 0.37})
        for (const double across : {0.3, 0.5})
            for (const double off : {1e-2, 1e-3}) {
                SCOPED_TRACE(testing::Message() << v << " " << across << " " << off);
                MbCartPoint3D p, on;
                dome.PointOn(1 - off, v, p);
                // The search starts at the pole itself, up to half a turn of v away from p; v +
                // across is at most 0.87, so it stays in range.
                double footU = 1, footV = v + across, distance = 0;
                ASSERT_TRUE(NearestPointBeside(dome, p, footU, footV, true, 0.0, distance));
                EXPECT_LE(footU, 1 + Math3D::paramEpsilon);
                // The bound on footU alone would pass a wrong foot on the dome, so the foot must
                // also lead back to p.
                dome.PointOn(footU, footV, on);
                EXPECT_LT(on.DistanceToPoint(p), 1e-7);
            }
}

} // namespace
