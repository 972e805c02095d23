// Exact NURBS forms, derived curves and surfaces, projections and the sampling helpers.

#include "hostapi/kernel/CurveSampling.h"
#include "hostapi/kernel/MbArc.h"
#include "hostapi/kernel/MbElementarySurface.h"
#include "hostapi/kernel/MbEllipse3D.h"
#include "hostapi/kernel/MbLine.h"
#include "hostapi/kernel/MbLine3D.h"
#include "hostapi/kernel/MbOffsetSurface.h"
#include "hostapi/kernel/MbSplineSurface.h"
#include "hostapi/kernel/MbSurfaceCurve.h"
#include "hostapi/kernel/MbSurfaceIntersectionCurve.h"
#include "hostapi/kernel/MbSweptSurface.h"
#include "hostapi/kernel/MbTrimmedCurve3D.h"
#include "hostapi/kernel/NurbsForms.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr double kExact = 1e-9;

template <class T> struct Releaser {
    void operator()(T* item) const { item->Release(); }
};
template <class T> using Owned = std::unique_ptr<T, Releaser<T>>;
template <class T> Owned<T> Hold(T* item) {
    item->AddRef();
    return Owned<T>(item);
}
// Objects on the stack that holders will reference: one reference of the test's own keeps a
// holder's release from freeing them.
template <class... T> void Keep(T&... items) {
    (items.AddRef(), ...);
}

MbPlacement3D TiltedPlacement() {
    return MbPlacement3D(MbCartPoint3D(3, -2, 7), MbVector3D(1, 2, 2), MbVector3D(2, -1, 0));
}

// Largest distance from samples of the form (over its range) to the curve, found by the curve's
// projection, and the largest gap at the form's knots, where the parameters agree.
void ExpectSameCurve(const MbCurve3D& curve, const MbNurbs3D& form, double tol = kExact) {
    for (int i = 0; i <= 50; ++i) {
        const double t = form.GetTMin() + (form.GetTMax() - form.GetTMin()) * i / 50.0;
        MbCartPoint3D p, q;
        form.PointOn(t, p);
        double s = 0.0;
        curve.NearPointProjection(p, s, false);
        curve.PointOn(s, q);
        EXPECT_LT(p.DistanceToPoint(q), tol) << "at " << t;
    }
    for (int k = 0; k < form.GetKnotsCount(); ++k) {
        const double t = form.GetKnot(k);
        if (t < form.GetTMin() || t > form.GetTMax()) continue;
        MbCartPoint3D p, q;
        form.PointOn(t, p);
        curve.PointOn(t, q);
        EXPECT_LT(p.DistanceToPoint(q), tol) << "knot " << t;
    }
}

void ExpectSameSurface(const MbSurface& surface, const MbSurface& form, double tol = kExact) {
    for (int i = 0; i <= 12; ++i)
        for (int j = 0; j <= 12; ++j) {
            const double u = form.GetUMin() + (form.GetUMax() - form.GetUMin()) * i / 12.0;
            const double v = form.GetVMin() + (form.GetVMax() - form.GetVMin()) * j / 12.0;
            MbCartPoint3D p, q;
            form.PointOn(u, v, p);
            double su = 0.0, sv = 0.0;
            surface.NearPointProjection(p, su, sv, false);
            surface.PointOn(su, sv, q);
            EXPECT_LT(p.DistanceToPoint(q), tol) << "at " << u << ", " << v;
        }
    // The corners carry the surface's own parameters.
    for (double u : {form.GetUMin(), form.GetUMax()})
        for (double v : {form.GetVMin(), form.GetVMax()}) {
            MbCartPoint3D p, q;
            form.PointOn(u, v, p);
            surface.PointOn(u, v, q);
            EXPECT_LT(p.DistanceToPoint(q), tol) << "corner " << u << ", " << v;
        }
}

TEST(NurbsForms, ConicsAreExact) {
    const MbPlacement3D pl = TiltedPlacement();
    MbCircle3D circle(pl, 12.5);
    MbEllipse3D ellipse(pl, 20.0, 7.0);
    MbArc3D arc(pl, 4.0, 2.5);
    struct Case {
        const char* what;
        const MbCurve3D& curve;
        double t1, t2;
    } cases[] = {
        {"whole circle", circle, 0.0, Math::PI2},
        {"circle across the seam", circle, 5.0, 8.0},
        {"small circle piece", circle, 1.0, 1.2},
        {"ellipse", ellipse, 0.3, 4.4},
        {"arc", arc, 0.0, 2.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto form = Hold(NurbsCurveOf(c.curve, c.t1, c.t2, true));
        ASSERT_TRUE(form);
        EXPECT_EQ(form->GetTMin(), c.t1);
        EXPECT_EQ(form->GetTMax(), c.t2);
        EXPECT_EQ(form->GetDegree(), 2);
        ExpectSameCurve(c.curve, *form);
    }
    // The whole closed curve gives the closed form.
    MbNurbs3D whole;
    ASSERT_TRUE(NurbsCurveOf(circle, whole, true));
    EXPECT_TRUE(whole.IsPeriodic());
    ExpectSameCurve(circle, whole);

    // Through a trimmed curve against its basis and a reparametrised one.
    Keep(circle, ellipse);
    MbTrimmedCurve3D back(ellipse, 4.0, 1.0, -1);
    auto backForm = Hold(NurbsCurveOf(back, true));
    ASSERT_TRUE(backForm);
    ExpectSameCurve(back, *backForm);
    MbReparamCurve3D reparam(circle, 1.0, 3.0, 0.0, 1.0);
    auto reparamForm = Hold(NurbsCurveOf(reparam, true));
    ASSERT_TRUE(reparamForm);
    ExpectSameCurve(reparam, *reparamForm);
    EXPECT_EQ(reparamForm->GetTMax(), 1.0);
}

// A straight run of 100 mm with a bump 3 mm wide in its last eighth: only there does the fit need
// fine samples, and elsewhere it keeps few; it stays within its tolerance of the curve all along.
TEST(NurbsForms, FitTakesTheSamplesItsToleranceNeeds) {
    const auto bump = [](double t, MbCartPoint3D& p) {
        const double s = (t - 0.93) / 0.015;
        p = MbCartPoint3D(100 * t, 2 * std::exp(-s * s), 0);
    };
    constexpr double tolerance = 1e-5;
    MbNurbs3D fit;
    ASSERT_TRUE(NurbsFitOf(bump, 0, 1, tolerance, fit));
    // Even samples would need about a thousand, as many as the bump's own spacing over the run.
    EXPECT_LT(fit.GetPointsCount(), 400) << fit.GetPointsCount();
    double worst = 0;
    for (int i = 0; i <= 20000; ++i) {
        const double t = i / 20000.0;
        MbCartPoint3D on, p;
        bump(t, on);
        fit.PointOn(t, p);
        worst = std::max(worst, on.DistanceToPoint(p));
    }
    EXPECT_LT(worst, 2 * tolerance);
}

// An image of a spline in a flat patch's parameters (x and y of its points), through samples of its
// two pieces: a dense one is fitted again piece by piece, smaller and within the gap of the spline;
// one too small for two pieces of a fit's first samples each is left as it is.
TEST(NurbsForms, RefittedImageIsSmallerOrNone) {
    SArray<MbCartPoint3D> poles;
    for (const MbCartPoint3D& p :
         {MbCartPoint3D(0, 0, 0), MbCartPoint3D(10, 8, 0), MbCartPoint3D(20, -6, 0), MbCartPoint3D(30, 4, 0),
          MbCartPoint3D(40, 12, 0), MbCartPoint3D(50, 0, 0)})
        poles.Add(p);
    SArray<double> weights, knots;
    weights.Fill(6, 1.0);
    for (const double k : {0.0, 0.0, 0.0, 0.0, 0.5, 0.5, 1.0, 1.0, 1.0, 1.0}) knots.Add(k);
    MbNurbs3D spline;
    ASSERT_TRUE(spline.Init(4, false, poles, weights, knots));
    const auto flat = [](const MbCartPoint& uv) { return MbCartPoint3D(uv.x, uv.y, 0); };
    constexpr double gap = 1e-6;
    for (const int samples : {13, 65}) {
        SArray<MbCartPoint> points;
        SArray<double> params;
        for (int i = 0; i < samples; ++i) {
            MbCartPoint3D p;
            spline.PointOn(double(i) / (samples - 1), p);
            points.Add(MbCartPoint(p.x, p.y));
            params.Add(double(i) / (samples - 1));
        }
        MbNurbs image;
        ASSERT_TRUE(image.CreateNURBS4(points, params, false));
        ASSERT_EQ(image.GetPointsCount(), samples);
        MbNurbs* made = RefittedImage(image, spline, flat, gap);
        if (samples == 13) {
            EXPECT_EQ(made, nullptr);
            continue;
        }
        ASSERT_TRUE(made);
        const auto refitted = Hold(made);
        EXPECT_LT(refitted->GetPointsCount(), samples);
        double worst = 0;
        for (int i = 0; i <= 1000; ++i) {
            MbCartPoint uv;
            MbCartPoint3D p;
            refitted->PointOn(i / 1000.0, uv);
            spline.PointOn(i / 1000.0, p);
            worst = std::max(worst, flat(uv).DistanceToPoint(p));
        }
        EXPECT_LT(worst, gap);
    }
}

TEST(NurbsForms, ElementarySurfacesAreExact) {
    const MbPlacement3D pl = TiltedPlacement();
    MbPlane plane(pl);
    MbCylinderSurface cylinder(10.0, 30.0, pl);
    MbConeSurface cone(8.0, 0.4, 20.0, pl, -0.5, 1.0);
    MbSphereSurface sphere(15.0, pl);
    MbTorusSurface torus(25.0, 6.0, pl);
    struct Case {
        const char* what;
        const MbSurface& surface;
        double u1, u2, v1, v2;
    } cases[] = {
        {"plane", plane, -5.0, 12.0, 3.0, 9.0},
        {"cylinder", cylinder, 0.0, Math::PI2, 0.0, 1.0},
        {"cylinder part", cylinder, 1.0, 2.0, 0.2, 0.7},
        {"cone", cone, 0.0, Math::PI2, -0.5, 1.0},
        {"sphere", sphere, 0.0, Math::PI2, -0.5 * Math::PI, 0.5 * Math::PI},
        {"torus", torus, 0.5, 5.5, -Math::PI, Math::PI},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto form = Hold(NurbsSurfaceOf(c.surface, c.u1, c.u2, c.v1, c.v2, true));
        ASSERT_TRUE(form);
        EXPECT_EQ(form->GetUMin(), c.u1);
        EXPECT_EQ(form->GetVMax(), c.v2);
        ExpectSameSurface(c.surface, *form);
    }
}

// A segment parallel to the axis turned about it is the cylinder with u and v exchanged.
TEST(SweptSurfaces, RevolutionOfParallelSegmentIsCylinder) {
    const MbPlacement3D pl = TiltedPlacement();
    const double r = 7.0, h = 12.0;
    MbLineSegment3D segment(pl.PointOn(r, 0, 0), pl.PointOn(r, 0, h));
    Keep(segment);
    MbRevolutionSurface revolution(segment, pl.origin, pl.axisZ, Math::PI2, true);
    MbCylinderSurface cylinder(r, h, pl);
    EXPECT_TRUE(revolution.IsVClosed());
    EXPECT_FALSE(revolution.GetPoleUMin());
    for (int i = 0; i <= 8; ++i)
        for (int j = 0; j <= 8; ++j) {
            const double t = i / 8.0, angle = Math::PI2 * j / 8.0;
            MbCartPoint3D p, q;
            revolution.PointOn(t, angle, p);
            cylinder.PointOn(angle, t, q);
            EXPECT_LT(p.DistanceToPoint(q), kExact);
            MbVector3D du, dv, cu, cv;
            revolution.DeriveU(t, angle, du);
            revolution.DeriveV(t, angle, dv);
            cylinder.DeriveU(angle, t, cu);
            cylinder.DeriveV(angle, t, cv);
            EXPECT_LT((du - cv).Length(), kExact);
            EXPECT_LT((dv - cu).Length(), kExact);
        }
    // A part of the turn keeps the angles as its parameters.
    MbRevolutionSurface part(segment, MbAxis3D(pl.origin, pl.axisZ), 0.5, 2.0, true);
    EXPECT_EQ(part.GetVMin(), 0.5);
    EXPECT_EQ(part.GetVMax(), 2.0);
    EXPECT_FALSE(part.IsVClosed());
    MbCartPoint3D onPart, onCylinder;
    part.PointOn(0.3, 1.7, onPart);
    cylinder.PointOn(1.7, 0.3, onCylinder);
    EXPECT_LT(onPart.DistanceToPoint(onCylinder), kExact);

    auto form = Hold(NurbsSurfaceOf(revolution, 0.0, 1.0, 0.0, Math::PI2, true));
    ASSERT_TRUE(form);
    ExpectSameSurface(revolution, *form);

    // The extrusion of the circle along the axis is the same cylinder.
    MbCircle3D circle(pl, r);
    Keep(circle);
    MbExtrusionSurface extrusion(circle, pl.axisZ * h, true);
    for (double u : {0.0, 1.0, 4.0})
        for (double v : {0.0, 0.3, 1.0}) {
            MbCartPoint3D p, q;
            extrusion.PointOn(u, v, p);
            cylinder.PointOn(u, v, q);
            EXPECT_LT(p.DistanceToPoint(q), kExact);
        }
    auto extrusionForm = Hold(NurbsSurfaceOf(extrusion, 0.0, Math::PI2, 0.0, 1.0, true));
    ASSERT_TRUE(extrusionForm);
    ExpectSameSurface(extrusion, *extrusionForm);

    // Iso curves keep exact forms: the rotated profile and the moved circle.
    auto iso = Hold(CurveU(revolution, 1.0, 0.0, 1.0));
    ASSERT_TRUE(iso);
    MbCartPoint3D p, q;
    iso->PointOn(0.25, p);
    revolution.PointOn(0.25, 1.0, q);
    EXPECT_LT(p.DistanceToPoint(q), kExact);
    auto whole = Hold(CurveU(revolution, 1.0));
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->GetTMax(), 1.0);
    auto isoV = Hold(CurveV(extrusion, 2.0, 0.0, 1.0));
    ASSERT_TRUE(isoV);
    isoV->PointOn(0.5, p);
    extrusion.PointOn(2.0, 0.5, q);
    EXPECT_LT(p.DistanceToPoint(q), kExact);
}

TEST(SweptSurfaces, OffsetsAndPipes) {
    const MbPlacement3D pl = TiltedPlacement();
    MbPlane plane(pl);
    Keep(plane);
    MbOffsetSurface offset(plane, 5.0, true);
    MbVector3D n;
    plane.Normal(0, 0, n);
    for (double u : {-3.0, 0.0, 8.0})
        for (double v : {-1.0, 2.0}) {
            MbCartPoint3D p, q;
            offset.PointOn(u, v, p);
            plane.PointOn(u, v, q);
            EXPECT_LT(p.DistanceToPoint(q + n * 5.0), kExact);
            MbVector3D du, pu;
            offset.DeriveU(u, v, du);
            plane.DeriveU(u, v, pu);
            EXPECT_LT((du - pu).Length(), kExact);
        }
    auto shifted = Hold(NurbsSurfaceOf(offset, -3.0, 8.0, -1.0, 2.0, true));
    ASSERT_TRUE(shifted);
    ExpectSameSurface(offset, *shifted);

    // The offset of a sphere is the larger sphere, with its derivatives.
    MbSphereSurface sphere(10.0, pl), bigger(12.5, pl);
    Keep(sphere);
    MbOffsetSurface grown(sphere, 2.5, true);
    MbCartPoint3D p, q;
    grown.PointOn(1.0, 0.4, p);
    bigger.PointOn(1.0, 0.4, q);
    EXPECT_LT(p.DistanceToPoint(q), kExact);
    MbVector3D a, b;
    grown.DeriveV(1.0, 0.4, a);
    bigger.DeriveV(1.0, 0.4, b);
    EXPECT_LT((a - b).Length(), 1e-7);
    grown.DeriveUU(1.0, 0.4, a);
    bigger.DeriveUU(1.0, 0.4, b);
    EXPECT_LT((a - b).Length(), 1e-4);
    EXPECT_TRUE(grown.GetPoleVMax()); // the pole of a sphere stays one
    // A cone's apex is a pole; the offset turns it into a circle.
    const double apex = MbConeSurface(2.0, 0.5, 1.0, pl, -1.0, 1.0).GetApexParam();
    MbConeSurface cone(2.0, 0.5, 1.0, pl, apex, 1.0);
    Keep(cone);
    MbOffsetSurface coneOffset(cone, 1.0, true);
    EXPECT_TRUE(cone.GetPoleVMin());
    EXPECT_FALSE(coneOffset.GetPoleVMin());
    // Offsets of quadrics are the analytic surfaces they are; a torus grown inwards as well.
    auto sphereForm = Hold(NurbsSurfaceOf(grown, 0.5, 2.0, -0.5, 0.5, true));
    ASSERT_TRUE(sphereForm);
    ExpectSameSurface(grown, *sphereForm);
    MbTorusSurface torus(10.0, 3.0, pl);
    Keep(torus);
    MbOffsetSurface thinner(torus, -1.0, true);
    auto torusForm = Hold(NurbsSurfaceOf(thinner, 0.0, 3.0, -1.0, 2.0, true));
    ASSERT_TRUE(torusForm);
    ExpectSameSurface(thinner, *torusForm);
    // Without an exact form (the offset of a cone) it is approximated within the stated tolerance.
    MbConeSurface narrow(2.0, 0.3, 1.0, pl, 0.0, 1.0);
    Keep(narrow);
    MbOffsetSurface coneShell(narrow, 0.5, true);
    EXPECT_EQ(NurbsSurfaceOf(coneShell, 0.5, 2.0, 0.0, 1.0, true), nullptr);
    auto approx = Hold(NurbsSurfaceOf(coneShell, 0.5, 2.0, 0.0, 1.0));
    ASSERT_TRUE(approx);
    ExpectSameSurface(coneShell, *approx, 2 * kNurbsApproximationTolerance);

    // A pipe about a straight spine keeps its radius, starting towards the zero curve.
    MbLineSegment3D spine(MbCartPoint3D(0, 0, 0), MbCartPoint3D(0, 0, 10));
    MbLineSegment3D zero(MbCartPoint3D(1, 0, 0), MbCartPoint3D(1, 0, 10));
    Keep(spine, zero);
    MbEvolutionSurface pipe(3.0, 0.0, Math::PI2, 0.0, 1.0, spine, zero, true, true);
    pipe.PointOn(0.0, 0.5, p);
    EXPECT_LT(p.DistanceToPoint(MbCartPoint3D(3, 0, 5)), kExact);
    pipe.PointOn(0.5 * Math::PI, 0.5, p);
    EXPECT_LT(p.DistanceToPoint(MbCartPoint3D(0, 3, 5)), kExact);
    pipe.DeriveV(1.0, 0.5, a);
    EXPECT_LT((a - MbVector3D(0, 0, 10)).Length(), 1e-6);
}

// A pipe about a circle, turned from a wider circle about the same axis, is a torus: its point and its
// derivatives along the spine are the torus's, to the rounding of the numbers, from one look at the
// spine or one by one.
TEST(SweptSurfaces, PipeAboutACircleHasTheTorussDerivatives) {
    const double major = 10.0, minor = 3.0;
    MbCircle3D spine(MbPlacement3D(), major);
    MbCircle3D zero(MbPlacement3D(), major + 1.0);
    Keep(spine, zero);
    const MbEvolutionSurface pipe(minor, 0.0, Math::PI2, 0.0, Math::PI2, spine, zero, true, true);
    for (const double u : {0.0, 0.7, 2.9, 4.4})
        for (const double t : {0.0, 0.3, 1.9, 5.1}) {
            // Outward from the axis at angle t, then down the axis of the spine's placement.
            const MbVector3D out(std::cos(t), std::sin(t), 0.0), along(-std::sin(t), std::cos(t), 0.0);
            const MbCartPoint3D torus = MbCartPoint3D() + out * (major + minor * std::cos(u)) +
                                        MbVector3D(0, 0, -minor * std::sin(u));
            const MbVector3D du = out * (-minor * std::sin(u)) + MbVector3D(0, 0, -minor * std::cos(u));
            const MbVector3D dt = along * (major + minor * std::cos(u));
            MbCartPoint3D p;
            MbVector3D d[5], dv;
            pipe.Explore(u, t, p, d, false);
            pipe.DeriveV(u, t, dv);
            EXPECT_LT(p.DistanceToPoint(torus), 1e-12 * major);
            EXPECT_LT((d[0] - du).Length(), 1e-12 * major);
            EXPECT_LT((d[1] - dt).Length(), 1e-12 * major);
            EXPECT_LT((dv - dt).Length(), 1e-12 * major);
        }
}

TEST(Projections, ReturnTheParameterOfPointsOnCurves) {
    const MbPlacement3D pl = TiltedPlacement();
    MbLine3D line(MbCartPoint3D(1, 2, 3), MbVector3D(0.3, -2, 1));
    MbCircle3D circle(pl, 9.0);
    MbCylinderSurface cylinder(4.0, 10.0, pl);
    SArray<MbCartPoint> uv;
    SArray<double> params;
    for (int i = 0; i < 6; ++i) uv.Add(MbCartPoint(0.4 + i * 1.1, 0.1 + 0.15 * i * i / 6.0)), params.Add(i);
    MbNurbs path;
    ASSERT_TRUE(path.CreateNURBS4(uv, params, false));
    Keep(cylinder, path);
    MbSurfaceCurve onCylinder(cylinder, path, true);
    MbNurbs3D closedCircle;
    ASSERT_TRUE(NurbsCurveOf(circle, closedCircle, true));
    struct Case {
        const char* what;
        const MbCurve3D& curve;
        double t;
    } cases[] = {
        {"line", line, -13.25},
        {"circle before the seam", circle, Math::PI2 - 1e-6},
        {"circle after the seam", circle, 1e-6},
        {"closed NURBS before the seam", closedCircle, Math::PI2 - 1e-5},
        {"closed NURBS after the seam", closedCircle, 2e-5},
        {"surface curve", onCylinder, 3.3},
        {"surface curve end", onCylinder, 5.0},
    };
    // The curve on the cylinder has no exact form; its approximation keeps the parameter.
    EXPECT_EQ(NurbsCurveOf(onCylinder, 0.0, 5.0, true), nullptr);
    auto approx = Hold(NurbsCurveOf(onCylinder, 0.0, 5.0));
    ASSERT_TRUE(approx);
    for (double t : {0.0, 1.37, 4.9}) {
        MbCartPoint3D p, q;
        approx->PointOn(t, p);
        onCylinder.PointOn(t, q);
        EXPECT_LT(p.DistanceToPoint(q), 2 * kNurbsApproximationTolerance);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MbCartPoint3D p;
        c.curve.PointOn(c.t, p);
        double t = -100.0;
        ASSERT_TRUE(c.curve.NearPointProjection(p, t, false));
        EXPECT_NEAR(t, c.t, Math3D::paramEpsilon);
    }
}

TEST(Projections, CurveIntoParameterPlaneAcrossTheSeam) {
    const MbPlacement3D pl = TiltedPlacement();
    MbCylinderSurface cylinder(4.0, 10.0, pl);
    // A circle round the cylinder at height 3, starting past the seam's other side.
    MbPlacement3D ring = pl;
    ring.origin = pl.PointOn(0, 0, 3.0);
    ring.RotateAboutZ(-1.0);
    MbCircle3D circle(ring, 4.0);
    auto projected = Hold(ProjectCurveOnSurface(cylinder, circle));
    ASSERT_TRUE(projected);
    MbCartPoint first, last;
    projected->PointOn(projected->GetTMin(), first);
    projected->PointOn(projected->GetTMax(), last);
    EXPECT_NEAR(std::fabs(last.x - first.x), Math::PI2, 1e-6); // one turn, no jump at the seam
    for (double t : {0.0, 0.9, 1.0, 1.1, 4.0}) {
        MbCartPoint w;
        projected->PointOn(t, w);
        MbCartPoint3D p, q;
        cylinder.PointOn(w.x, w.y, p);
        circle.PointOn(t, q);
        EXPECT_LT(p.DistanceToPoint(q), 1e-5);
    }
    MbCurve* curve = projected.release();
    SynchronizeParam(2.0, 3.0, curve);
    EXPECT_EQ(curve->GetTMin(), 2.0);
    EXPECT_EQ(curve->GetTMax(), 3.0);
    curve->Release();
}

// A cone of radius 3 and height 4 as a rational spline, closed in u round the axis, its apex the
// pole at v = 1. A meridian line projected into its parameters keeps its u up to the apex, where
// any u is the apex: the point there takes its neighbour's (a projection of its own landed anywhere,
// and a file's 2D curve of it swung across the face).
TEST(Projections, MeridianKeepsItsLineAtThePole) {
    const double r = 3, h = 4, c = std::sqrt(0.5);
    const double corners[9][2] = {{1, 0},   {1, 1},  {0, 1},  {-1, 1}, {-1, 0},
                                  {-1, -1}, {0, -1}, {1, -1}, {1, 0}};
    const double ring[9] = {1, c, 1, c, 1, c, 1, c, 1};
    Array2<MbCartPoint3D> points;
    Array2<double> weights;
    points.SetSize(2, 9);
    weights.SetSize(2, 9);
    for (uint32_t j = 0; j < 9; ++j) {
        points(0, j) = MbCartPoint3D(r * corners[j][0], r * corners[j][1], 0);
        points(1, j) = MbCartPoint3D(0, 0, h);
        weights(0, j) = weights(1, j) = ring[j];
    }
    SArray<double> uKnots, vKnots;
    for (double k : {0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 4}) uKnots.Add(k);
    for (double k : {0.0, 0.0, 1.0, 1.0}) vKnots.Add(k);
    MbSplineSurface cone(3, 2, false, false, points, weights, uKnots, vKnots);
    ASSERT_TRUE(cone.GetPoleVMax());
    for (const double u : {0.3, 1.0, 2.0, 2.7, 3.9}) {
        SCOPED_TRACE(u);
        MbCartPoint3D base, apex(0, 0, h);
        cone.PointOn(u, 0.0, base);
        for (const bool up : {true, false}) {
            MbLineSegment3D meridian(up ? base : apex, up ? apex : base);
            auto projected = Hold(ProjectCurveOnSurface(cone, meridian));
            ASSERT_TRUE(projected);
            // On the line of u, or of u a period (4) away.
            MbCartPoint first;
            projected->PointOn(meridian.GetTMin(), first);
            const double line = u + 4 * std::round((first.x - u) / 4);
            for (int k = 0; k <= 8; ++k) {
                MbCartPoint uv;
                projected->PointOn(meridian.GetTMin() + (meridian.GetTMax() - meridian.GetTMin()) * k / 8, uv);
                EXPECT_NEAR(uv.x, line, 1e-7) << k;
            }
        }
    }
}

TEST(Curves, IntersectionCurveHolder) {
    const MbPlacement3D pl = TiltedPlacement();
    MbPlane plane(pl);
    MbCylinderSurface cylinder(4.0, 10.0, pl);
    MbArc onPlane(MbCartPoint(0, 0), 4.0);
    MbLineSegment seam(MbCartPoint(0, 0), MbCartPoint(0, 1));
    MbLine around(MbCartPoint(0, 0.5), MbVector(1, 0));
    MbCircle3D circle(pl, 4.0);
    MbLineSegment3D edge(pl.PointOn(4, 0, 0), pl.PointOn(4, 0, 10));
    Keep(plane, cylinder, onPlane, seam, around, circle, edge);

    auto curve = Hold(new MbSurfaceIntersectionCurve(plane, cylinder));
    EXPECT_EQ(curve->CreateSpaceCrv(), nullptr); // nothing to make it from yet
    ASSERT_TRUE(curve->Init(circle, &onPlane, nullptr, 0));
    EXPECT_EQ(curve->ChooseCurvePlus(plane, true, true), &onPlane);
    EXPECT_EQ(curve->ChooseCurvePlus(cylinder, true, true), nullptr);
    EXPECT_EQ(curve->GetOneSurfacePnt(), &plane);
    EXPECT_EQ(curve->GetTwoSurfacePnt(), &cylinder);
    MbCartPoint3D p, q;
    curve->PointOn(1.0, p);
    circle.PointOn(1.0, q);
    EXPECT_LT(p.DistanceToPoint(q), kExact);
    MbLineSegment3D point(p, p);
    Keep(point);
    EXPECT_FALSE(curve->Init(point, nullptr, nullptr, 0)); // no length: refused, the old curve kept
    EXPECT_EQ(curve->GetSpaceCurve(), &circle);

    // A seam on one surface: the use along the edge takes the first side.
    auto seamCurve = Hold(new MbSurfaceIntersectionCurve(cylinder, cylinder));
    ASSERT_TRUE(seamCurve->Init(edge, &seam, &around, 0));
    EXPECT_EQ(seamCurve->ChooseCurvePlus(cylinder, true, true), &seam);
    EXPECT_EQ(seamCurve->ChooseCurvePlus(cylinder, true, false), &around);

    // Without a space curve given, one is made from the first side's 2D curve.
    auto made = Hold(new MbSurfaceIntersectionCurve(plane, plane));
    EXPECT_FALSE(made->Init(nullptr, nullptr, -1));
    ASSERT_TRUE(made->Init(&onPlane, nullptr, -1));
    ASSERT_NE(made->CreateSpaceCrv(), nullptr);
    MbSurfaceCurve onSurface(plane, onPlane, true);
    Keep(onSurface);
    made->PointOn(2.0, p);
    onSurface.PointOn(2.0, q);
    EXPECT_LT(p.DistanceToPoint(q), kExact);
    auto copy = Hold(made->Duplicate());
    copy->PointOn(2.0, q);
    EXPECT_LT(p.DistanceToPoint(q), kExact);

    // Both sides as 2D curves; cut between two points across the circle's seam, the pieces keep
    // one parameter: the 2D piece on the plane is the space piece.
    MbPlane flat{MbPlacement3D()};
    MbArc round(MbCartPoint(0, 0), 3.0);
    Keep(flat, round);
    auto sides = Hold(new MbSurfaceIntersectionCurve(flat, round, flat, round, 0, true, false));
    ASSERT_NE(sides->GetSpaceCurve(), nullptr);
    MbCartPoint3D b, e;
    sides->PointOn(5.5, b);
    sides->PointOn(1.0, e);
    auto piece = Hold(sides->Trimmed(b, e, true));
    ASSERT_TRUE(piece);
    EXPECT_NEAR(piece->GetTMin(), 5.5, 1e-8);
    EXPECT_NEAR(piece->GetTMax(), 1.0 + Math::PI2, 1e-8);
    piece->PointOn(piece->GetTMin(), p);
    EXPECT_LT(p.DistanceToPoint(b), 1e-7);
    piece->PointOn(piece->GetTMax(), p);
    EXPECT_LT(p.DistanceToPoint(e), 1e-7);
    const MbCurve* onFlat = piece->ChooseCurvePlus(flat, true, true);
    ASSERT_NE(onFlat, nullptr);
    for (double t : {5.7, 6.5, 7.0}) {
        MbCartPoint uv;
        onFlat->PointOn(t, uv);
        flat.PointOn(uv.x, uv.y, p);
        piece->PointOn(t, q);
        EXPECT_LT(p.DistanceToPoint(q), kExact);
    }
    piece->ChangeSurface(false, plane);
    EXPECT_EQ(piece->GetTwoSurfacePnt(), &plane);
}

TEST(Curves, TrimmedBasisAndDegeneratePoints) {
    const MbPlacement3D pl = TiltedPlacement();
    MbCircle3D small(pl, 2.0), large(pl, 5.0);
    Keep(small, large);
    MbTrimmedCurve3D trimmed(small, 0.5, 1.5, 1);
    trimmed.SetBasisCurve(large);
    EXPECT_EQ(&trimmed.GetBasisCurve(), &large);
    EXPECT_EQ(trimmed.GetTMin(), 0.5);
    EXPECT_EQ(trimmed.GetTMax(), 1.5);
    MbCartPoint3D p, q;
    trimmed.PointOn(1.0, p);
    large.PointOn(1.0, q);
    EXPECT_LT(p.DistanceToPoint(q), kExact);

    MbSphereSurface sphere(3.0, pl);
    Keep(sphere);
    EXPECT_TRUE(IsDegeneratePoint(sphere, 1.0, 0.5 * Math::PI));
    EXPECT_FALSE(IsDegeneratePoint(sphere, 1.0, 0.2));
    MbConeSurface cone(2.0, 0.5, 1.0, pl, -5.0, 1.0);
    EXPECT_TRUE(IsDegeneratePoint(cone, 0.3, cone.GetApexParam()));
    // The iso line along u at the pole has no length; one at the equator has the full turn.
    auto pole = Hold(CurveU(sphere, 0.5 * Math::PI, 0.0, Math::PI2));
    auto equator = Hold(CurveU(sphere, 0.0, 0.0, Math::PI2));
    ASSERT_TRUE(pole && equator);
    EXPECT_LT(pole->CalculateLength(pole->GetTMin(), pole->GetTMax()), Math::LengthEps);
    EXPECT_NEAR(equator->CalculateLength(equator->GetTMin(), equator->GetTMax()),
                Math::PI2 * 3.0 * pl.axisX.Length(), 1e-6);
}

TEST(Sampling, StepParametersAndInterpolation) {
    SArray<double> a, b, merged;
    for (double t : {0.0, 0.5, 1.0}) a.Add(t);
    for (double t : {0.25, 0.5 + 1e-12, 1.0}) b.Add(t);
    RPArray<SArray<double>> lists;
    lists.Add(&a);
    lists.Add(&b);
    ASSERT_TRUE(CreateStepParams(lists, merged));
    ASSERT_EQ(merged.count, 4u);
    EXPECT_EQ(merged[1], 0.25);
    SetLimitParam(merged, 10.0, 20.0);
    EXPECT_EQ(merged[0], 10.0);
    EXPECT_EQ(merged[1], 12.5);
    EXPECT_EQ(merged[3], 20.0);
    RPArray<SArray<double>> none;
    EXPECT_FALSE(CreateStepParams(none, merged));

    // Samples of a circle interpolate it closely.
    MbCircle3D circle(TiltedPlacement(), 20.0);
    SArray<MbCartPoint3D> pts;
    SArray<double> params;
    bool closed = false;
    ASSERT_TRUE(CrtIntrpltnPr(3, Math::LengthEps, circle, pts, params, closed));
    EXPECT_TRUE(closed);
    MbNurbs3D fit;
    ASSERT_TRUE(fit.CreateNURBS4(pts, params, false));
    for (uint32_t i = 0; i < pts.count; ++i) {
        MbCartPoint3D p;
        fit.PointOn(params[i], p);
        EXPECT_LT(p.DistanceToPoint(pts[i]), kExact);
    }
    ExpectSameCurve(circle, fit, 1e-3);
}

} // namespace

namespace {

// A parameter curve cut into two pieces and joined again, the second moved by a period of the
// surface: the join continues the first piece's parameter and meets it.
TEST(NurbsForms, PlaneCurvePiecesJoin) {
    MbLineSegment seam(MbCartPoint(0.0, 0.0), MbCartPoint(Math::PI2, 1.0));
    MbNurbs first, second;
    ASSERT_TRUE(NurbsCurveOf(seam, 0.6, 1.0, first));
    ASSERT_TRUE(NurbsCurveOf(seam, 0.0, 0.2, second));
    second.Move(MbVector(Math::PI2, 1.0));
    EXPECT_FALSE(first.AddCurve(second, false)); // the parameters do not continue
    ASSERT_TRUE(first.AddCurve(second, true));
    EXPECT_EQ(first.GetTMin(), 0.6);
    EXPECT_NEAR(first.GetTMax(), 1.2, 1e-12);
    MbCartPoint p, q;
    first.PointOn(1.1, p);
    seam.PointOn(0.1, q);
    EXPECT_LT(p.DistanceToPoint(q + MbVector(Math::PI2, 1.0)), kExact);
    // Pieces that do not meet are not joined.
    MbNurbs apart;
    ASSERT_TRUE(NurbsCurveOf(seam, 0.0, 0.2, apart));
    EXPECT_FALSE(first.AddCurve(apart, true));

    // A 2D circle's piece across its seam: on the circle, with the circle's parameter at its ends.
    MbArc circle(MbCartPoint(1, 1), 2.0);
    MbNurbs across;
    ASSERT_TRUE(NurbsCurveOf(circle, 5.0, 8.0, across));
    for (double t : {5.0, 6.0, 7.5, 8.0}) {
        across.PointOn(t, q);
        EXPECT_NEAR(q.DistanceToPoint(MbCartPoint(1, 1)), 2.0, kExact);
    }
    circle.PointOn(8.0 - Math::PI2, p);
    across.PointOn(8.0, q);
    EXPECT_LT(p.DistanceToPoint(q), kExact);
}

} // namespace

// A 2D line along u or along v of a spline surface (the side of a patch a bare face is bounded by)
// has the spline's line of the other parameter as its exact form, cut and run as the 2D line runs,
// here on a quarter of a cylinder 20 m across (rational arcs in u): approximations of such sides
// of patches kilometres long did not reach their tolerance, and exports wrote them as nothing.
TEST(NurbsForms, LineAlongASplinesParameterIsItsIsoline) {
    const double r = 20000.0, h = 5000.0, c = std::sqrt(0.5);
    Array2<MbCartPoint3D> points;
    Array2<double> weights;
    points.SetSize(2, 3);
    weights.SetSize(2, 3);
    const double corners[3][2] = {{r, 0}, {r, r}, {0, r}};
    for (uint32_t i = 0; i < 2; ++i)
        for (uint32_t j = 0; j < 3; ++j) {
            points(i, j) = MbCartPoint3D(corners[j][0], corners[j][1], h * i);
            weights(i, j) = j == 1 ? c : 1.0;
        }
    SArray<double> uKnots, vKnots;
    for (double k : {0.0, 0.0, 0.0, 1.0, 1.0, 1.0}) uKnots.Add(k);
    for (double k : {0.0, 0.0, 1.0, 1.0}) vKnots.Add(k);
    MbSplineSurface surface(3, 2, false, false, points, weights, uKnots, vKnots);
    Keep(surface);
    const struct {
        MbCartPoint from, to;
    } lines[] = {
        {{0.1, 0.3}, {0.9, 0.3}}, {{0.8, 0.3}, {0.2, 0.3}}, {{0.7, 0.0}, {0.7, 1.0}}, {{0.7, 0.9}, {0.7, 0.1}}};
    for (const auto& line : lines) {
        SCOPED_TRACE(std::to_string(line.from.x) + " " + std::to_string(line.from.y));
        MbLineSegment flat(line.from, line.to);
        Keep(flat);
        MbSurfaceCurve curve(surface, flat, true);
        auto form = Hold(NurbsCurveOf(curve, curve.GetTMin(), curve.GetTMax(), true));
        ASSERT_TRUE(form);
        for (double t : {0.0, 0.25, 0.6, 1.0}) {
            MbCartPoint3D p, q;
            form->PointOn(t, p);
            curve.PointOn(t, q);
            EXPECT_LT(p.DistanceToPoint(q), kExact * r);
        }
    }
}
