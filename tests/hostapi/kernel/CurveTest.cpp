/*
 * Checks space and plane curves against closed forms: points, derivatives, reversal, transforms,
 * trimming, projection, and the reference counts of a shared basis. Most space tests walk one
 * table whose entries pair a factory with the expected point formula and range; each test builds
 * fresh curves from it, so changing one curve cannot disturb another test. Unbounded lines are
 * sampled on a short stretch or skipped, since their own limits scale with Math3D::lengthMax.
 * Plane curves have a smaller table inside their own test.
 */
#include "hostapi/kernel/MbArc.h"
#include "hostapi/kernel/MbEllipse3D.h"
#include "hostapi/kernel/MbLine.h"
#include "hostapi/kernel/MbLine3D.h"
#include "hostapi/kernel/MbTrimmedCurve3D.h"
#include "tests/hostapi/kernel/KernelFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// A tilted frame with unit axes, so that closed forms below are written in its coordinates.
MbCartPoint3D Local(const MbPlacement3D& pl, double x, double y, double z = 0) {
    return pl.PointOn(x, y, z);
}

// One space curve and what it must report. make hands over a new raw pointer on each call, and the
// caller owns it.
struct CurveCase {
    std::string name;
    std::function<MbCurve3D*()> make;
    std::function<MbCartPoint3D(double)> expected; // the closed form
    // Expected result of IsA(); the tests also use it to recognise the line and give it a sampling
    // range of its own.
    int type;
    double tmin, tmax;
    bool closed;
};

// The lambdas capture by value, so the frame and the points outlive this function's locals.
std::vector<CurveCase> CurveCases() {
    const MbPlacement3D pl = Tilted();
    const MbCartPoint3D a(1, 2, 3), b(4, 6, 3);
    // The formulas use the curve's own parameter, not that of its basis. Trimming a circle from
    // 1.5 pi to 0.5 pi along it raises the end by a turn, giving 1.5 pi to 2.5 pi. Trimming
    // against it negates the parameter: from pi/2 down to 0 becomes -pi/2 to 0, so t = -pi/2 is
    // the circle's point at pi/2. A negative sweep keeps a rising range and flips the sine
    // instead.
    return {
        {"line", [=] { return new MbLine3D(a, MbVector3D(0, 0, 2)); },
         [=](double t) { return MbCartPoint3D(1, 2, 3 + 2 * t); }, st_Line3D, -Math3D::lengthMax / 2,
         Math3D::lengthMax / 2, false},
        {"segment", [=] { return new MbLineSegment3D(a, b); },
         [=](double t) { return MbCartPoint3D(1 + 3 * t, 2 + 4 * t, 3); }, st_LineSegment3D, 0, 1, false},
        {"circle", [=] { return new MbCircle3D(pl, 2.5); },
         [=](double t) { return Local(pl, 2.5 * std::cos(t), 2.5 * std::sin(t)); }, st_Circle3D, 0, 2 * kPi,
         true},
        {"ellipse", [=] { return new MbEllipse3D(pl, 3, 1); },
         [=](double t) { return Local(pl, 3 * std::cos(t), std::sin(t)); }, st_Ellipse3D, 0, 2 * kPi, true},
        {"ellipse with a negative radius", [=] { return new MbEllipse3D(pl, -3, 1); },
         [=](double t) { return Local(pl, -3 * std::cos(t), std::sin(t)); }, st_Ellipse3D, 0, 2 * kPi, true},
        {"arc", [=] { return new MbArc3D(pl, 2, kPi / 2); },
         [=](double t) { return Local(pl, 2 * std::cos(t), 2 * std::sin(t)); }, st_Arc3D, 0, kPi / 2, false},
        {"arc of negative sweep", [=] { return new MbArc3D(pl, 2, -kPi / 2); },
         [=](double t) { return Local(pl, 2 * std::cos(t), -2 * std::sin(t)); }, st_Arc3D, 0, kPi / 2, false},
        {"trimmed circle across the seam",
         [=] { return new MbTrimmedCurve3D(MbCircle3D(pl, 1), 1.5 * kPi, kPi / 2, 1, false); },
         [=](double t) { return Local(pl, std::cos(t), std::sin(t)); }, st_TrimmedCurve3D, 1.5 * kPi,
         2.5 * kPi, false},
        {"trimmed circle against it",
         [=] { return new MbTrimmedCurve3D(MbCircle3D(pl, 1), kPi / 2, 0, -1, false); },
         [=](double t) { return Local(pl, std::cos(-t), std::sin(-t)); }, st_TrimmedCurve3D, -kPi / 2, 0,
         false},
        {"trimmed segment", [=] { return new MbTrimmedCurve3D(MbLineSegment3D(a, b), 0.25, 0.75, 1, false); },
         [=](double t) { return MbCartPoint3D(1 + 3 * t, 2 + 4 * t, 3); }, st_TrimmedCurve3D, 0.25, 0.75,
         false},
        {"reparametrised circle",
         [=] { return new MbReparamCurve3D(MbCircle3D(pl, 1), 0, kPi, 0, 1, false); },
         [=](double t) { return Local(pl, std::cos(kPi * t), std::sin(kPi * t)); }, st_ReparamCurve3D, 0, 1,
         false},
    };
}

// Derivatives against central differences of the points and of the first derivative.
void ExpectDerivativesConsistent(const MbCurve3D& c, double t) {
    // Central differences err by about h squared, 1e-10, and rounding adds about 1e-16 / h = 1e-11
    // for points of unit size, both well under the tolerances below.
    const double h = 1e-5;
    MbCartPoint3D p0, p1;
    MbVector3D d, d0, d1, dd;
    // At either end of a range one sample falls just outside it. The curve must continue there:
    // clamping to the end would halve the difference.
    c.PointOn(t - h, p0);
    c.PointOn(t + h, p1);
    c.FirstDer(t, d);
    c.FirstDer(t - h, d0);
    c.FirstDer(t + h, d1);
    c.SecondDer(t, dd);
    MbVector3D numeric = (p1 - p0) / (2 * h), numeric2 = (d1 - d0) / (2 * h);
    // The 1 + length bound is relative for long vectors and absolute for short ones. A straight
    // line's second derivative is zero, and a purely relative bound would then be zero too.
    EXPECT_LT((numeric - d).Length(), 1e-6 * (1 + d.Length())) << "t = " << t;
    EXPECT_LT((numeric2 - dd).Length(), 1e-5 * (1 + dd.Length())) << "t = " << t;
}

TEST(CurveTest, EvaluationMatchesClosedForms) {
    for (const CurveCase& cc : CurveCases()) {
        SCOPED_TRACE(cc.name);
        std::unique_ptr<MbCurve3D> c(cc.make());
        EXPECT_EQ(c->IsA(), cc.type);
        if (cc.type != st_Line3D) {
            EXPECT_NEAR(c->GetTMin(), cc.tmin, 1e-12);
            EXPECT_NEAR(c->GetTMax(), cc.tmax, 1e-12);
        }
        EXPECT_EQ(c->IsClosed(), cc.closed);
        // Nine samples include both ends. The line uses -3 to 3, where coordinates stay small
        // enough for the 1e-12 tolerance.
        const double lo = cc.type == st_Line3D ? -3 : cc.tmin, hi = cc.type == st_Line3D ? 3 : cc.tmax;
        for (int i = 0; i <= 8; ++i) {
            double t = lo + (hi - lo) * i / 8;
            MbCartPoint3D p;
            c->PointOn(t, p);
            MbCartPoint3D q = cc.expected(t);
            EXPECT_LT(p.DistanceToPoint(q), 1e-12) << "t = " << t;
            ExpectDerivativesConsistent(*c, t);
        }
    }
}

// Only the length of the range must survive Inverse(), not its limits, so points are matched by
// their fraction of the range.
TEST(CurveTest, InverseRunsBackOverTheSameRangeLength) {
    for (const CurveCase& cc : CurveCases()) {
        if (cc.type == st_Line3D) continue;
        SCOPED_TRACE(cc.name);
        // Two separate curves from one factory: one is reversed, the other stays as the reference.
        std::unique_ptr<MbCurve3D> c(cc.make()), r(cc.make());
        r->Inverse();
        EXPECT_NEAR(r->GetTMax() - r->GetTMin(), c->GetTMax() - c->GetTMin(), 1e-12);
        for (int i = 0; i <= 4; ++i) {
            double f = i / 4.0;
            MbCartPoint3D p, q;
            c->PointOn(c->GetTMin() + f * (c->GetTMax() - c->GetTMin()), p);
            // Measured back from the end. For the segment, f = 0.25 reads c at 0.25 and, if the
            // range stays 0 to 1, r at 0.75; both must give (1.75, 3, 3).
            r->PointOn(r->GetTMax() - f * (r->GetTMax() - r->GetTMin()), q);
            EXPECT_LT(p.DistanceToPoint(q), 1e-12);
        }
    }
}

TEST(CurveTest, TransformMovesPointsAndKeepsParameters) {
    MbMatrix3D m;
    m.Rotate(MbVector3D(1, 2, 3), 0.7).Move(MbVector3D(5, -1, 2));
    m.SetScale(1.5);
    for (const CurveCase& cc : CurveCases()) {
        SCOPED_TRACE(cc.name);
        std::unique_ptr<MbCurve3D> c(cc.make());
        // The copy is transformed, so c still gives the points before the move.
        std::unique_ptr<MbCurve3D> copy(c->Duplicate());
        copy->Transform(m);
        for (double f : {0.0, 0.3, 1.0}) {
            // The line takes f itself as its parameter, because a fraction of its full range would
            // land far out.
            double t = cc.type == st_Line3D ? f : c->GetTMin() + f * (c->GetTMax() - c->GetTMin());
            MbCartPoint3D p, q;
            c->PointOn(t, p);
            copy->PointOn(t, q);
            EXPECT_LT(q.DistanceToPoint(m.TransformPoint(p)), 1e-9);
        }
    }
}

TEST(CurveTest, ConicsKeepTheirKindAndCheckTypeUnderUniformScale) {
    MbCircle3D circle(Tilted(), 2);
    EXPECT_EQ(circle.CheckType(), 'N');
    MbMatrix3D twice;
    twice.Scale(2.0);
    // The radius must absorb a uniform scale, 2 * 2 = 4, leaving the type at 'N'.
    circle.Transform(twice);
    EXPECT_EQ(circle.CheckType(), 'N');
    EXPECT_NEAR(circle.GetRadius(), 4, 1e-12);
    MbMatrix3D squash;
    squash.Scale(1, 2, 1);
    // Stretching one world axis of a tilted circle makes its two half-axes unequal, hence 'E'.
    circle.Transform(squash);
    EXPECT_EQ(circle.CheckType(), 'E');
    MbPlacement3D large = Tilted();
    // Here the scale sits in the frame's axes instead of the radius, and that must be reported as
    // 'R'.
    large.axisX = large.axisX * 2.0, large.axisY = large.axisY * 2.0;
    EXPECT_EQ(MbCircle3D(large, 1).CheckType(), 'R');
    // Radii of equal size and opposite sign still count as a circle, 'C', while a zero radius
    // below gives 'I'.
    EXPECT_EQ(MbEllipse3D(Tilted(), 2, -2).CheckType(), 'C');
    EXPECT_EQ(MbEllipse3D(Tilted(), 2, 1).CheckType(), 'N');
    EXPECT_EQ(MbEllipse3D(Tilted(), 0, 1).CheckType(), 'I');
}

TEST(CurveTest, TrimmingAClosedCurve) {
    const MbCircle3D circle(Tilted(), 1);
    // From t to the same t: the whole period.
    std::unique_ptr<MbCurve3D> whole(circle.Trimmed(1.0, 1.0, 1));
    ASSERT_TRUE(whole);
    EXPECT_NEAR(whole->GetTMax() - whole->GetTMin(), 2 * kPi, 1e-12);
    EXPECT_TRUE(whole->IsClosed());
    // With radius 1 the length of a whole turn equals its parameter range.
    EXPECT_NEAR(whole->CalculateLength(whole->GetTMin(), whole->GetTMax()), 2 * kPi, 1e-9);
    // t1 > t2 runs across the seam, keeping the circle's parameter.
    std::unique_ptr<MbCurve3D> wrap(circle.Trimmed(1.5 * kPi, 0.5 * kPi, 1));
    EXPECT_NEAR(wrap->GetTMin(), 1.5 * kPi, 1e-12);
    EXPECT_NEAR(wrap->GetTMax(), 2.5 * kPi, 1e-12);
    MbCartPoint3D mid, seam;
    // 2 pi lies inside 1.5 pi to 2.5 pi and is the circle's seam, its parameter 0.
    wrap->PointOn(2 * kPi, mid);
    circle.PointOn(0, seam);
    EXPECT_LT(mid.DistanceToPoint(seam), 1e-12);
    // Against the circle: from t1 down to t2.
    std::unique_ptr<MbCurve3D> back(circle.Trimmed(0.5 * kPi, 1.5 * kPi, -1));
    MbCartPoint3D start, end, p;
    back->GetLimitPoint(1, start);
    back->GetLimitPoint(2, end);
    circle.PointOn(0.5 * kPi, p);
    EXPECT_LT(start.DistanceToPoint(p), 1e-12);
    circle.PointOn(1.5 * kPi, p);
    EXPECT_LT(end.DistanceToPoint(p), 1e-12);
    back->PointOn(-kPi / 4, p); // basis parameter pi/4: the short way through 0
    MbCartPoint3D q;
    circle.PointOn(kPi / 4, q);
    EXPECT_LT(p.DistanceToPoint(q), 1e-12);
    // The cast is unchecked: it relies on Trimmed() of a circle returning an MbTrimmedCurve3D.
    // ParameterFrom() goes from the basis parameter to the trimmed one, which the reversed sense
    // negates.
    const auto& trimmed = static_cast<const MbTrimmedCurve3D&>(*back);
    EXPECT_NEAR(trimmed.ParameterFrom(kPi / 4), -kPi / 4, 1e-12);
    // Trim parameters read from a file are not trusted: huge or undefined ones give a whole period.
    for (auto [t1, t2] : {std::pair(1e20, -1e20), std::pair(0.0, std::nan("")), std::pair(-1e300, 1e300)}) {
        MbTrimmedCurve3D odd(circle, t1, t2, 1, false);
        // An undefined range fails here as well, since a comparison with NaN is false.
        EXPECT_LE(odd.GetTMax() - odd.GetTMin(), 2 * kPi + 1e-9);
    }
    // An open curve trimmed to nothing gives nothing.
    EXPECT_EQ(MbLineSegment3D(MbCartPoint3D(), MbCartPoint3D(1, 0, 0)).Trimmed(0.5, 0.5, 1), nullptr);
}

TEST(CurveTest, ProjectionFindsTheNearestParameter) {
    for (const CurveCase& cc : CurveCases()) {
        SCOPED_TRACE(cc.name);
        std::unique_ptr<MbCurve3D> c(cc.make());
        double lo = cc.type == st_Line3D ? -3 : cc.tmin, hi = cc.type == st_Line3D ? 3 : cc.tmax;
        // The tightest bend in the table is the ellipse's, 1 * 1 / 3 = 0.33, so an offset of 0.1
        // keeps the starting point nearest.
        double t0 = lo + 0.37 * (hi - lo), t = 0;
        MbCartPoint3D p, q;
        c->PointOn(t0, p);
        // Off the curve across its tangent, closer than any radius of curvature.
        ASSERT_TRUE(c->NearPointProjection(p + c->Tangent(t0).Perpendicular() * 0.1, t));
        // Points are compared, not parameters, so an answer a whole period away would also pass.
        c->PointOn(t, q);
        EXPECT_LT(q.DistanceToPoint(p), 1e-7);
    }
}

// Both objects must be on the heap, because Release() frees them. The circle's count goes 1 with
// the trimmed curve, 2 with AddRef(), 1 once the basis is copied, then 0.
TEST(CurveTest, ReferenceCountsOfABasis) {
    auto* circle = new MbCircle3D(Tilted(), 1);
    // The last argument makes the curve hold this very circle, as the address check below shows.
    auto* trimmed = new MbTrimmedCurve3D(*circle, 0, 1, 1, true);
    EXPECT_EQ(circle->GetUseCount(), 1u);
    EXPECT_EQ(&trimmed->GetBasisCurve(), circle);
    circle->AddRef();
    MbMatrix3D move;
    move.Move(MbVector3D(1, 0, 0));
    trimmed->Transform(move); // a shared basis is copied first, the circle stays
    EXPECT_NE(&trimmed->GetBasisCurve(), circle);
    EXPECT_EQ(circle->GetUseCount(), 1u);
    // This gives up the test's own reference, the last one; circle must not be used afterwards.
    EXPECT_EQ(circle->Release(), 0u);
    trimmed->Release(); // never referenced: freed
}

// The plane counterpart of CurveCase, without a type to compare.
struct Curve2DCase {
    std::string name;
    std::function<MbCurve*()> make;
    std::function<MbCartPoint(double)> expected;
    double tmin, tmax;
    bool closed;
};

TEST(Curve2DTest, EvaluationTrimAndInverse) {
    const std::vector<Curve2DCase> cases = {
        {"line", [] { return new MbLine(MbCartPoint(1, 2), MbVector(0, 3)); },
         [](double t) { return MbCartPoint(1, 2 + 3 * t); }, -Math3D::lengthMax / 3, Math3D::lengthMax / 3,
         false},
        {"segment", [] { return new MbLineSegment(MbCartPoint(1, 2), MbCartPoint(3, 2)); },
         [](double t) { return MbCartPoint(1 + 2 * t, 2); }, 0, 1, false},
        {"circle", [] { return new MbArc(MbCartPoint(1, 1), 2); },
         [](double t) { return MbCartPoint(1 + 2 * std::cos(t), 1 + 2 * std::sin(t)); }, 0, 2 * kPi, true},
        {"elliptic arc", [] { return new MbArc(MbCartPoint(0, 0), MbVector(2, 0), MbVector(0, -1), 0.5, 2); },
         [](double t) { return MbCartPoint(2 * std::cos(t), -std::sin(t)); }, 0.5, 2, false},
    };
    for (const Curve2DCase& cc : cases) {
        SCOPED_TRACE(cc.name);
        std::unique_ptr<MbCurve> c(cc.make());
        EXPECT_NEAR(c->GetTMin(), cc.tmin, 1e-9);
        EXPECT_NEAR(c->GetTMax(), cc.tmax, 1e-9);
        EXPECT_EQ(c->IsClosed(), cc.closed);
        // Cuts the line to -3 to 3 and the circle to 0 to 3; the segment and the elliptic arc keep
        // their whole range.
        double lo = std::max(cc.tmin, -3.0), hi = std::min(cc.tmax, 3.0);
        for (int i = 0; i <= 6; ++i) {
            double t = lo + (hi - lo) * i / 6;
            MbCartPoint p;
            MbVector d;
            c->PointOn(t, p);
            EXPECT_LT(p.DistanceToPoint(cc.expected(t)), 1e-12);
            c->FirstDer(t, d);
            // The differences come from the closed form, so the curve itself is not evaluated
            // outside its range.
            MbCartPoint p0 = cc.expected(t - 1e-6), p1 = cc.expected(t + 1e-6);
            EXPECT_LT((MbVector(p0, p1) * (1 / 2e-6) - d).Length(), 1e-6);
        }
        std::unique_ptr<MbCurve> r(c->Duplicate());
        r->Inverse();
        MbCartPoint a, b;
        c->PointOn(lo, a);
        r->PointOn(r->GetTMax() - (lo - c->GetTMin()), b);
        EXPECT_LT(a.DistanceToPoint(b), 1e-9);
        // Trimming 0.1 in from both sampled ends, 0.1 to 0.9 for the segment, must keep the
        // parent's points at those parameters.
        std::unique_ptr<MbCurve> part(c->Trimmed(lo + 0.1, hi - 0.1, 1));
        ASSERT_TRUE(part);
        part->GetLimitPoint(1, a);
        EXPECT_LT(a.DistanceToPoint(cc.expected(lo + 0.1)), 1e-9);
        part->GetLimitPoint(2, a);
        EXPECT_LT(a.DistanceToPoint(cc.expected(hi - 0.1)), 1e-9);
    }
    // A closed 2D curve trimmed from t to t is the whole turn.
    std::unique_ptr<MbCurve> whole(MbArc(MbCartPoint(), 1).Trimmed(2.0, 2.0, 1));
    EXPECT_TRUE(whole->IsClosed());
}

TEST(Curve2DTest, AffineMapKeepsArcsExact) {
    MbArc arc(MbCartPoint(1, 0), 1);
    MbMatrix m;
    // The scale applies before the shift: at t = 0 the point (2, 0) becomes (4, 0), then (7, 4).
    // The circle turns into an ellipse with half-axes 2 and 0.5, and each point must keep its
    // parameter.
    m.Scale(2, 0.5).Move(3, 4);
    arc.Transform(m);
    for (double t : {0.0, 1.0, 4.0}) {
        MbCartPoint p;
        arc.PointOn(t, p);
        EXPECT_LT(p.DistanceToPoint(MbCartPoint(2 * (1 + std::cos(t)) + 3, 0.5 * std::sin(t) + 4)), 1e-12);
    }
}

} // namespace
