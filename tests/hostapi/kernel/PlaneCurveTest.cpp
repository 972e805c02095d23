// Offsets of plane curves and plane curves set in space, against closed forms.

#include "hostapi/kernel/MbArc.h"
#include "hostapi/kernel/MbLine.h"
#include "hostapi/kernel/MbOffsetCurve.h"
#include "hostapi/kernel/MbPlaneCurve.h"
#include "hostapi/kernel/NurbsForms.h"
#include "tests/hostapi/kernel/KernelFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// Both offset tests walk this table. Each call of make gives a new curve, so a test may change its
// own in place without touching the next case.
struct OffsetCase {
    std::string name;
    std::function<MbOffsetCurve*()> make;
    std::function<MbCartPoint(double)> expected; // the closed form
    int type;
    double tmin, tmax;
    bool closed;
    bool simple; // a line or an arc
};

// The offset of the elliptic arc (2 cos t, sin t) by 0.5 along its left normal.
MbCartPoint EllipseOffset(double t) {
    // d is the tangent and (-d.y, d.x) its left normal; dividing by the length leaves a step of
    // 0.5. At t = pi/2 the tangent is (-2, 0) and the point (0, 1) moves to (0, 0.5). The
    // tangent's length stays between 1 and 2, so it never divides by zero.
    const MbVector d(-2 * std::sin(t), std::cos(t));
    return MbCartPoint(2 * std::cos(t), std::sin(t)) + MbVector(-d.y, d.x) * (0.5 / d.Length());
}

// The rows capture the basis curves by copy, since these locals are gone when a test calls make.
std::vector<OffsetCase> OffsetCases() {
    const MbArc ccw(MbCartPoint(1, 1), 3);
    // The second axis points down, so t runs clockwise and the left side is the outside: distance
    // 1 takes the radius from 3 to 4, distance -1 to 2.
    const MbArc cw(MbCartPoint(1, 1), MbVector(3, 0), MbVector(0, -3), 0, 2 * kPi);
    const MbArc ellipse(MbCartPoint(0, 0), MbVector(2, 0), MbVector(0, 1), 0.5, 2);
    const MbLineSegment segment(MbCartPoint(0, 0), MbCartPoint(4, 0));
    return {
        // Left of a counter-clockwise circle is its centre: the radius shrinks.
        {"counter-clockwise circle", [=] { return new MbOffsetCurve(ccw, 1, false); },
         [](double t) { return MbCartPoint(1 + 2 * std::cos(t), 1 + 2 * std::sin(t)); }, pt_OffsetCurve, 0,
         2 * kPi, true, true},
        {"clockwise circle", [=] { return new MbOffsetCurve(cw, 1, false); },
         [](double t) { return MbCartPoint(1 + 4 * std::cos(t), 1 - 4 * std::sin(t)); }, pt_OffsetCurve, 0,
         2 * kPi, true, true},
        {"clockwise circle, inwards", [=] { return new MbOffsetCurve(cw, -1, false); },
         [](double t) { return MbCartPoint(1 + 2 * std::cos(t), 1 - 2 * std::sin(t)); }, pt_OffsetCurve, 0,
         2 * kPi, true, true},
        {"segment", [=] { return new MbOffsetCurve(segment, 2, false); },
         [](double t) { return MbCartPoint(4 * t, 2); }, pt_OffsetCurve, 0, 1, false, true},
        {"elliptic arc", [=] { return new MbOffsetCurve(ellipse, 0.5, false); }, EllipseOffset,
         pt_OffsetCurve, 0.5, 2, false, false},
        {"part of a circle", [=] { return new MbOffsetCurve(ccw, 1, 2.5, 1, false); },
         [](double t) { return MbCartPoint(1 + 2 * std::cos(t), 1 + 2 * std::sin(t)); },
         pt_TrimmedOffsetCurve, 1, 2.5, false, true},
    };
}

MbCartPoint At(const MbCurve& c, double t) {
    MbCartPoint p;
    c.PointOn(t, p);
    return p;
}

TEST(OffsetCurveTest, EvaluationInverseTrimAndForms) {
    for (const OffsetCase& k : OffsetCases()) {
        SCOPED_TRACE(k.name);
        const MbRef<MbOffsetCurve> c(k.make());
        EXPECT_EQ(c->IsA(), k.type);
        EXPECT_NEAR(c->GetTMin(), k.tmin, 1e-12);
        EXPECT_NEAR(c->GetTMax(), k.tmax, 1e-12);
        EXPECT_EQ(c->IsClosed(), k.closed);
        // Null is the right answer for the elliptic arc, whose offset is neither a line nor an
        // arc; the comparison in the loop is then skipped.
        const MbRef<MbCurve> simple(c->Simplified());
        EXPECT_EQ(simple.get() != nullptr, k.simple);
        const MbRef<MbCurve> reversed(c->Duplicate());
        reversed->Inverse();
        for (int i = 0; i <= 8; ++i) {
            // Nine samples, both ends included. The closed forms go on past the range, so
            // differences over t - h and t + h work at the ends too.
            const double t = k.tmin + (k.tmax - k.tmin) * i / 8, h = 1e-5;
            EXPECT_LT(At(*c, t).DistanceToPoint(k.expected(t)), 1e-12) << t;
            MbVector d1, d2;
            c->FirstDer(t, d1);
            c->SecondDer(t, d2);
            const MbVector numeric = (k.expected(t + h) - k.expected(t - h)) * (0.5 / h);
            // Rounding is divided here by h * h = 1e-10, not by h, hence the far wider bound on
            // d2, which also grows with its length.
            const MbVector numeric2 =
                ((k.expected(t + h) - k.expected(t)) - (k.expected(t) - k.expected(t - h))) * (1 / (h * h));
            EXPECT_LT((d1 - numeric).Length(), 1e-8) << t;
            EXPECT_LT((d2 - numeric2).Length(), 1e-4 * (1 + d2.Length())) << t;
            // The reversed curve runs back over the same range length.
            EXPECT_LT(At(*reversed, reversed->GetTMin() + k.tmax - t).DistanceToPoint(k.expected(t)), 1e-12)
                << t;
            if (simple) {
                EXPECT_LT(At(*simple, t).DistanceToPoint(k.expected(t)), 1e-12) << t;
            }
        }
        EXPECT_NEAR(reversed->GetTMax() - reversed->GetTMin(), k.tmax - k.tmin, 1e-12);
        const double a = k.tmin + 0.1, b = k.tmax - 0.1;
        // Run from b back to a with sense -1, the part starts at the larger parameter: for the
        // segment a = 0.1 and b = 0.9, so limit point 1 is (3.6, 2) and limit point 2 is (0.4, 2).
        const MbRef<MbCurve> part(c->Trimmed(b, a, -1));
        ASSERT_TRUE(part);
        EXPECT_EQ(part->IsA(), pt_TrimmedOffsetCurve);
        MbCartPoint p;
        part->GetLimitPoint(1, p);
        EXPECT_LT(p.DistanceToPoint(k.expected(b)), 1e-12);
        part->GetLimitPoint(2, p);
        EXPECT_LT(p.DistanceToPoint(k.expected(a)), 1e-12);
        // The spline form meets the curve at its ends and keeps within the form's tolerance.
        MbNurbs form;
        ASSERT_TRUE(NurbsCurveOf(*c, k.tmin, k.tmax, form));
        EXPECT_LT(At(form, form.GetTMin()).DistanceToPoint(k.expected(k.tmin)), 1e-9);
        EXPECT_LT(At(form, form.GetTMax()).DistanceToPoint(k.expected(k.tmax)), 1e-9);
    }
}

// Maps that keep shapes carry the offset exactly: the distance scales, a mirror turns its side.
TEST(OffsetCurveTest, TransformBySimilarities) {
    // Both maps scale x and y by the same size, as an uneven scale would not turn an offset into
    // an offset. Under the mirror the segment's distance 2 becomes 4.
    MbMatrix turn, mirror;
    turn.Rotate(0.7).Scale(2.5, 2.5).Move(3, -1);
    mirror.Scale(-2, 2).Move(1, 1);
    for (const MbMatrix* m : {&turn, &mirror}) {
        for (const OffsetCase& k : OffsetCases()) {
            SCOPED_TRACE(k.name);
            const MbRef<MbOffsetCurve> c(k.make());
            c->Transform(*m);
            for (int i = 0; i <= 4; ++i) {
                const double t = k.tmin + (k.tmax - k.tmin) * i / 4;
                MbCartPoint q = k.expected(t);
                q.Transform(*m);
                EXPECT_LT(At(*c, t).DistanceToPoint(q), 1e-11) << t;
            }
        }
    }
}

// A circle of radius 2 and a segment on a tilted placement whose axes are 3 mm long.
TEST(PlaneCurveTest, PointsDerivativesMapsAndForms) {
    const MbVector3D x = MbVector3D(1, -1, 0).Normalized() * 3, z = MbVector3D(1, 1, 1).Normalized();
    // z | x is the cross product, 3 long as x is, so with z * 3 the frame scales evenly and the
    // flat circle of radius 2 becomes one of radius 6 in space.
    const MbPlacement3D place(MbCartPoint3D(1, -2, 3), x, (z | x), z * 3, false);
    const MbArc circle(MbCartPoint(1, 0), 2);
    // Radius 3 less 1 gives the same circle as the one above at the same angles, so both cases
    // share one closed form.
    const MbOffsetCurve offset(MbArc(MbCartPoint(1, 0), 3), 1, false);
    struct Case {
        const char* name;
        const MbCurve& flat;
    };
    for (const Case& k : {Case{"circle", circle}, Case{"offset of a circle", offset}}) {
        SCOPED_TRACE(k.name);
        const MbRef<MbPlaneCurve> c(new MbPlaneCurve(place, k.flat, false));
        auto expected = [&](double t) { return place.PointOn(1 + 2 * std::cos(t), 2 * std::sin(t)); };
        EXPECT_EQ(c->IsA(), st_PlaneCurve);
        EXPECT_TRUE(c->IsClosed());
        // The flat perimeter 4 pi times the axes' length 3, about 37.7.
        EXPECT_NEAR(c->CalculateLength(c->GetTMin(), c->GetTMax()), 2 * kPi * 2 * 3, 1e-9);
        MbMatrix3D m;
        m.Rotate(MbVector3D(0, 1, 2), 0.4).Move(MbVector3D(5, 0, -1));
        const MbRef<MbCurve3D> moved(c->Duplicate()), reversed(c->Duplicate());
        moved->Transform(m);
        reversed->Inverse();
        for (int i = 0; i <= 8; ++i) {
            const double t = 2 * kPi * i / 8, h = 1e-5;
            MbCartPoint3D p;
            MbVector3D d;
            c->PointOn(t, p);
            EXPECT_LT(p.DistanceToPoint(expected(t)), 1e-12);
            c->FirstDer(t, d);
            EXPECT_LT((d - (expected(t + h) - expected(t - h)) * (0.5 / h)).Length(), 1e-7);
            moved->PointOn(t, p);
            EXPECT_LT(p.DistanceToPoint(m.TransformPoint(expected(t))), 1e-11);
            reversed->PointOn(reversed->GetTMin() + 2 * kPi - t, p);
            EXPECT_LT(p.DistanceToPoint(expected(t)), 1e-12);
        }
        // The exact spline form keeps on the circle.
        const MbRef<MbNurbs3D> form(NurbsCurveOf(*c, true));
        ASSERT_TRUE(form);
        // A rational form of a circle does not keep the pace of the angle, so its points are not
        // compared with expected(t) but tested for lying on the circle.
        for (int i = 0; i <= 40; ++i) {
            MbCartPoint3D p;
            form->PointOn(form->GetTMin() + (form->GetTMax() - form->GetTMin()) * i / 40, p);
            double lx = 0, ly = 0, lz = 0;
            // The local coordinates are in units of the axes, which undoes their length 3: the
            // radius reads 2, not 6, and lz is 0 in the circle's plane.
            ASSERT_TRUE(place.PointProjection(p, lx, ly, lz));
            EXPECT_NEAR(std::hypot(lx - 1, ly), 2, 1e-12);
            EXPECT_NEAR(lz, 0, 1e-12);
        }
    }
    // An offset of an elliptic arc has no exact form.
    const MbOffsetCurve elliptic(MbArc(MbCartPoint(), MbVector(2, 0), MbVector(0, 1), 0, 1), 0.5, false);
    // Asked for an exact form, NurbsCurveOf answers null rather than an approximation, and the
    // empty MbRef reads as false.
    EXPECT_FALSE(MbRef<MbNurbs3D>(NurbsCurveOf(MbPlaneCurve(place, elliptic, false), true)));
}

} // namespace
