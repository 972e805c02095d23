/*
 * Checks how kernel curves are written as SAT B-spline fields and read back, in 3D and in
 * parameter space, together with the array of doubles, the weight test and the surface degeneracy
 * probe. A curve goes through a field writer into a string, which is compared with a golden text
 * or handed to a field reader of the same version. The curve that comes back is then compared by
 * geometry, since its parametrisation may differ from the source's. Version 102 stands for the
 * integer heads and 200 for the word heads, so text must be read at the version it was written
 * for. Malformed input must give no curve and a failed stream, while a field that says there is no
 * curve leaves the stream good.
 */
#include "SatFields.h"

#include "hostapi/kernel/MbArc.h"
#include "hostapi/kernel/MbElementarySurface.h"
#include "hostapi/kernel/MbEllipse3D.h"
#include "hostapi/kernel/MbLine.h"
#include "hostapi/kernel/MbLine3D.h"
#include "hostapi/kernel/MbNurbs.h"
#include "hostapi/kernel/MbNurbs3D.h"
#include "hostapi/kernel/MbSurfaceCurve.h"
#include "hostapi/kernel/MbSurfaceIntersectionCurve.h"
#include "hostapi/kernel/MbTrimmedCurve3D.h"
#include "solidport/sat/ACISBs2Curve.h"
#include "solidport/sat/ACISBs3Curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Takes the full knot vector with repeated ends, so the knot count must be the point count plus
// degree + 1. Weights are picked by point index: pass none, which gives 1 throughout, or at least
// one for each point.
MbRef<MbNurbs3D> Nurbs3D(int degree, const std::vector<double>& knots,
                         const std::vector<MbCartPoint3D>& points, const std::vector<double>& weights = {}) {
    SArray<MbCartPoint3D> p;
    SArray<double> w, k;
    for (std::size_t i = 0; i < points.size(); ++i) {
        p.Add(points[i]);
        w.Add(weights.empty() ? 1.0 : weights[i]);
    }
    for (double knot : knots) k.Add(knot);
    MbRef<MbNurbs3D> nurbs(new MbNurbs3D());
    // The kernel takes the order, one more than the degree. A refused Init is reported here, but
    // the curve is still returned to the test.
    EXPECT_TRUE(nurbs->Init(degree + 1, false, p, w, k));
    return nurbs;
}

// Non-planar points whose first one is the origin; the golden texts depend on these exact values,
// for example 1 0.5 0.841470984807897 for i = 1.
std::vector<MbCartPoint3D> Points(int n) {
    std::vector<MbCartPoint3D> points;
    for (int i = 0; i < n; ++i) points.emplace_back(i, i * i * 0.5, std::sin(i));
    return points;
}

// The same point set run in the same direction: equal ends, and every sample of one lies on the
// other (conics and their B-splines differ in parametrisation).
void ExpectSameCurve(const MbCurve3D& a, const MbCurve3D& b, double tolerance = 1e-9) {
    MbCartPoint3D pa, pb;
    for (int end : {1, 2}) {
        a.GetLimitPoint(end, pa);
        b.GetLimitPoint(end, pb);
        EXPECT_LT(pa.DistanceToPoint(pb), tolerance) << "end " << end;
    }
    for (int i = 0; i <= 16; ++i) {
        a.PointOn(a.GetTMin() + i * (a.GetTMax() - a.GetTMin()) / 16, pa);
        double t = b.GetTMin();
        // A failed assertion leaves only this helper; the calling test goes on.
        ASSERT_TRUE(b.NearPointProjection(pa, t));
        b.PointOn(t, pb);
        EXPECT_LT(pa.DistanceToPoint(pb), tolerance) << "sample " << i;
    }
}

// With no range the curve keeps its own parameters; with one, the ends of the written knots become
// range[0] and range[1]. Passing false for forward writes the curve from its end to its start.
std::string Bs3Text(const MbCurve3D* curve, int version = 200, const double* range = nullptr,
                    bool forward = true) {
    SatFieldWriter writer(version);
    WriteBs3Curve(*writer, curve, range, forward);
    return writer.Text();
}

// The caller takes over the returned curve. The stream state is handed out separately because a
// null result alone does not tell a bad field from one that holds no curve.
MbNurbs3D* ReadBs3(const std::string& text, int version, bool& failed) {
    SatFieldReader reader(text, version);
    MbNurbs3D* curve = ReadBs3Curve(*reader);
    failed = reader.file.data.fail();
    return curve;
}

} // namespace

// The knot table: end multiplicities one short, pairs separated by blanks with a line break after
// every fifth middle pair and after the last; nubs versus nurbs; points one per line.
TEST(ACISBs3Curve, KnotTableGoldens) {
    // Nine knots less the order 4 leave five points. The ends have multiplicity 4 in the kernel
    // and 3 in the text, while the inner knot 1 keeps its multiplicity of 1.
    const auto cubic = Nurbs3D(3, {0, 0, 0, 0, 1, 2, 2, 2, 2}, Points(5));
    EXPECT_EQ(Bs3Text(cubic.get()), "nubs 3 open 3\n\t0 3 1 1 2 3\n\t"
                                    "0 0 0\n\t1 0.5 0.841470984807897\n\t2 2 0.909297426825682\n\t"
                                    "3 4.5 0.141120008059867\n\t4 8 -0.756802495307928\n\t");

    // The weight follows the coordinates as a fourth number. The second point stays 1 0 0 beside
    // its weight 2, so coordinates are not multiplied by weights.
    const auto rational = Nurbs3D(1, {0, 0, 1, 1}, {{0, 0, 0}, {1, 0, 0}}, {1, 2});
    EXPECT_EQ(Bs3Text(rational.get()), "nurbs 1 open 2\n\t0 1 1 1\n\t0 0 0 1\n\t1 0 0 2\n\t");

    // Builds 0 three times, 1 to 6 once each and 7 three times: twelve knots, less the order 3,
    // for nine points. The eight distinct knots put the start pair and five middle pairs on the
    // first line, and 6 1 7 2 on the second.
    std::vector<double> knots{0, 0};
    for (int i = 0; i <= 7; ++i) knots.push_back(i);
    knots.push_back(7);
    knots.push_back(7);
    const auto many = Nurbs3D(2, knots, Points(9));
    const std::string text = Bs3Text(many.get());
    EXPECT_EQ(text.substr(0, text.find("\n\t0 0 0")), "nubs 2 open 8\n\t0 2 1 1 2 1 3 1 4 1 5 1\n\t6 1 7 2");
}

TEST(ACISBs3Curve, ClosedVersusPeriodic) {
    const MbPlacement3D placement;
    MbRef<MbCurve3D> circle(new MbCircle3D(placement, 2));
    // Ends a little closer than the coincidence test, on a curve that is not closed itself.
    MbRef<MbCurve3D> almost(new MbArc3D(placement, 1, Math::PI2 - 5e-8));
    MbRef<MbCurve3D> open(new MbArc3D(placement, 1, Math::PI));
    EXPECT_EQ(Bs3Text(circle.get()).substr(0, 22), "nurbs 2 periodic 5\n\t0 ");
    EXPECT_EQ(Bs3Text(almost.get()).substr(0, 20), "nurbs 2 closed 5\n\t0 ");
    EXPECT_EQ(Bs3Text(open.get()).substr(0, 18), "nurbs 2 open 3\n\t0 ");

    // A periodic curve reads back in the kernel's closed form, a closed one stays clamped.
    bool failed = false;
    // The text ends in white space after the last point; the added 0 stands for a following field,
    // so the curve is not the last thing in the input.
    MbRef<MbNurbs3D> periodic(ReadBs3(Bs3Text(circle.get()) + "0", 200, failed));
    ASSERT_TRUE(periodic);
    EXPECT_TRUE(periodic->IsPeriodic());
    // The temporary reference holds the B-spline form until the comparison has returned.
    ExpectSameCurve(*periodic, *MbRef<MbNurbs3D>(NurbsForm(*circle)));
    MbRef<MbNurbs3D> closed(ReadBs3(Bs3Text(almost.get()) + "0", 200, failed));
    ASSERT_TRUE(closed);
    EXPECT_FALSE(closed->IsPeriodic());
}

// Every kind the export meets comes back as the same curve, in the word form and in the integer
// head of files before version 103; a reversed sense and a range reverse and map the B-spline.
TEST(ACISBs3Curve, RoundTrips) {
    const MbPlacement3D placement(MbCartPoint3D(1, 2, 3), MbVector3D(0, 0, 1), MbVector3D(1, 0, 0));
    MbRef<MbCurve3D> ellipse(new MbEllipse3D(placement, 3, 1));
    // Sense -1 runs against the ellipse, from 5.5 down to 1.0, so the piece does not cross the
    // ellipse's seam.
    MbRef<MbCurve3D> trimmed(new MbTrimmedCurve3D(*ellipse, 5.5, 1.0, -1));
    MbRef<MbCurve3D> segment(new MbLineSegment3D(MbCartPoint3D(0, 0, 0), MbCartPoint3D(1, 2, 3)));
    const auto rational = Nurbs3D(2, {0, 0, 0, 1, 1, 1}, Points(3), {1, 0.5, 2});
    const MbCurve3D* curves[] = {ellipse.get(), trimmed.get(), segment.get(), rational.get()};
    for (const MbCurve3D* curve : curves)
        for (int version : {102, 200}) {
            SCOPED_TRACE(std::to_string(curve->IsA()) + " at " + std::to_string(version));
            bool failed = false;
            MbRef<MbNurbs3D> back(ReadBs3(Bs3Text(curve, version) + "0", version, failed));
            ASSERT_TRUE(back);
            EXPECT_FALSE(failed);
            ExpectSameCurve(*curve, *back);
        }

    const double range[2] = {-1, 0};
    bool failed = false;
    // The source runs over [0, 1]. Reversed and mapped onto [-1, 0], its end at 1 lands on -1,
    // which is the point compared below.
    MbRef<MbNurbs3D> reversed(ReadBs3(Bs3Text(rational.get(), 200, range, false) + "0", 200, failed));
    ASSERT_TRUE(reversed);
    EXPECT_EQ(reversed->GetTMin(), -1);
    EXPECT_EQ(reversed->GetTMax(), 0);
    MbCartPoint3D start, end;
    reversed->PointOn(-1, start);
    rational->PointOn(1, end);
    EXPECT_LT(start.DistanceToPoint(end), 1e-12);
}

TEST(ACISBs3Curve, NoCurve) {
    EXPECT_EQ(Bs3Text(nullptr), "nullbs ");
    EXPECT_EQ(Bs3Text(nullptr, 102), "-1 ");
    for (const auto& [text, version] : {std::pair<const char*, int>{"nullbs 7 ", 200}, {"-1 7 ", 102}}) {
        SatFieldReader reader(text, version);
        EXPECT_EQ(ReadBs3Curve(*reader), nullptr);
        EXPECT_EQ((*reader).ReadInteger(), 7) << "the next field reads normally";
        EXPECT_FALSE(reader.file.data.fail());
    }
}

// Curves that have an exact B-spline through what they are built on are written with it: a curve
// on a plane, and trimmed and reparametrised intersection curves. Read back, they lie on the
// circle of radius 4 about (1, 2, 3) in the plane z = 3 and end at the closed form's points.
TEST(ACISBs3Curve, ExactFormsOfBuiltCurves) {
    const MbCartPoint3D centre(1, 2, 3);
    const MbPlacement3D placement(centre, MbVector3D(0, 0, 1), MbVector3D(1, 0, 0));
    MbRef<MbSurface> plane(new MbPlane(placement));
    MbRef<MbSurface> cylinder(new MbCylinderSurface(4, 10, placement));
    MbRef<MbCurve3D> circle(new MbCircle3D(placement, 4));
    // The arc's centre (0, 0) is in the plane's parameters. The plane's origin is the circle's
    // centre, so in space the arc runs about (1, 2, 3).
    MbRef<MbCurve> onPlane(new MbArc(MbCartPoint(0, 0), 4, 0.5, 2.5));
    auto* intersection = new MbSurfaceIntersectionCurve(*plane, *cylinder);
    MbRef<MbCurve3D> onBoth(intersection);
    ASSERT_TRUE(intersection->Init(*circle, nullptr, nullptr, 0));
    MbRef<MbCurve3D> onSurface(new MbSurfaceCurve(*plane, *onPlane, true));
    MbRef<MbCurve3D> trimmed(new MbTrimmedCurve3D(*onBoth, 0.5, 2.5, 1));
    MbRef<MbCurve3D> reversed(new MbTrimmedCurve3D(*onBoth, 2.5, 0.5, -1));
    MbRef<MbCurve3D> reparametrised(new MbReparamCurve3D(*onBoth, 0.5, 2.5, 0, 1));
    const struct {
        const char* name;
        const MbCurve3D* curve;
        double from, to; // angles at the curve's start and end
    } cases[] = {
        {"curve on a plane", onSurface.get(), 0.5, 2.5},
        {"intersection", onBoth.get(), 0, Math::PI2},
        {"trimmed intersection", trimmed.get(), 0.5, 2.5},
        {"trimmed intersection against it", reversed.get(), 2.5, 0.5},
        {"reparametrised intersection", reparametrised.get(), 0.5, 2.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = Bs3Text(c.curve);
        // A field without a curve would read back with a good stream, so this tells a curve that
        // was not written from one that could not be read.
        ASSERT_EQ(text.find("nullbs"), std::string::npos);
        bool failed = false;
        MbRef<MbNurbs3D> back(ReadBs3(text + "0", 200, failed));
        ASSERT_TRUE(back) << text;
        MbCartPoint3D p;
        back->PointOn(back->GetTMin(), p);
        EXPECT_LT(p.DistanceToPoint(centre + MbVector3D(4 * std::cos(c.from), 4 * std::sin(c.from), 0)), 1e-12);
        back->PointOn(back->GetTMax(), p);
        EXPECT_LT(p.DistanceToPoint(centre + MbVector3D(4 * std::cos(c.to), 4 * std::sin(c.to), 0)), 1e-12);
        // The ends alone would not show the shape between them. The tight tolerance on radius and
        // height admits an exact circle but not a fitted one.
        for (int i = 0; i <= 16; ++i) {
            back->PointOn(back->GetTMin() + (back->GetTMax() - back->GetTMin()) * i / 16, p);
            EXPECT_NEAR(std::hypot(p.x - centre.x, p.y - centre.y), 4, 1e-12) << i;
            EXPECT_NEAR(p.z, 3, 1e-12) << i;
        }
    }
}

// Bad heads, knot lists and point counts fail the read: the stream is failed and no curve is made.
TEST(ACISBs3Curve, ReadGuards) {
    const struct {
        const char* text;
        int version;
        const char* why;
    } cases[] = {
        {"nubs 3 open 2\n0 4 1 4\n0 0 0\n", 200, "a multiplicity above the degree"},
        {"nubs 3 open 1\n0 4\n", 200, "one distinct knot"},
        {"nubs 3 open 1000000\n0 3 1 3\n", 200, "a million distinct knots"},
        {"nubs 0 open 2\n0 1 1 1\n", 200, "degree 0"},
        {"nubs 300 open 2\n0 1 1 1\n", 200, "degree 300"},
        {"nubs 3 shut 2\n0 3 1 3\n", 200, "an unknown closure word"},
        {"bspline 3 open 2\n0 3 1 3\n", 200, "an unknown kind word"},
        {"nubs 3 open 2\n0 1 1 1\n1 1 1\n", 200, "knots that leave no control point"},
        {"nubs 299 open 2\n0 299 1 299\n0 0 0\n1 1 1\n", 200,
         "knots promising more points than the file holds"},
        {"nubs 1 open 2\n0 1 1 1\n0 0 0\n", 200, "a point missing at the end of the file"},
        {"nubs 1 open 3\n0 1 1 1 0.5 1\n0 0 0\n1 1 1\n2 2 2\n", 200, "knots the kernel refuses"},
        {"0 0 2 1 0 0 0 2\n0 1 1 1\n0 0 0\n1 1 1\n", 102, "a 2D head in a 3D field"},
    };
    // Point counts follow from the knots. For degree 3, the pairs 0 1 1 1 grow to two knots at
    // each end, and four knots less the order 4 leave no point. For degree 299, 300 + 300 - 300
    // asks for 300 points where two are given. The list 0 1 1 1 0.5 1 gives 2 + 1 + 2 - 2 = 3
    // points, all present, so only the decreasing knots make that read fail.
    for (const auto& c : cases) {
        bool failed = false;
        EXPECT_EQ(ReadBs3(c.text, c.version, failed), nullptr) << c.why;
        EXPECT_TRUE(failed) << c.why;
    }
}

TEST(ACISBs2Curve, ReadsAsTheBs3FieldAndFailsWhenTheKernelRefuses) {
    MbRef<MbCurve> arc(new MbArc(MbCartPoint(1, 1), 2, 0.5, 2.5));
    MbRef<MbCurve> segment(new MbLineSegment(MbCartPoint(0, 0), MbCartPoint(3, 1)));
    for (const MbCurve* curve : {arc.get(), segment.get()})
        for (int version : {102, 200}) {
            SatFieldWriter writer(version);
            EXPECT_TRUE(WriteBs2Curve(*writer, curve, nullptr, nullptr, true));
            SatFieldReader reader(writer.Text() + "0", version);
            MbRef<MbNurbs> back(ReadBs2Curve(*reader));
            ASSERT_TRUE(back);
            for (int i = 0; i <= 8; ++i) {
                MbCartPoint a, b;
                curve->PointOn(curve->GetTMin() + i * (curve->GetTMax() - curve->GetTMin()) / 8, a);
                double t = 0;
                // The arc and its B-spline run at different speeds, so the sample is projected
                // instead of evaluated at the same parameter.
                ASSERT_TRUE(back->NearPointProjection(a, t));
                back->PointOn(t, b);
                EXPECT_LT(a.DistanceToPoint(b), 1e-9);
            }
        }
    {
        SatFieldWriter writer(102);
        WriteBs2Curve(*writer, segment.get(), nullptr, nullptr, true);
        // The third integer is the dimension: 2 here, 3 in the head of a space curve. The reader
        // refuses a head of the other dimension, as the last case below shows.
        EXPECT_EQ(writer.Text().substr(0, 16), "0 0 2 1 1 0 0 2\n");
    }
    // Decreasing knots: the kernel's Init refuses them, and so does the read.
    SatFieldReader refused("nubs 1 open 3\n0 1 1 1 0.5 1\n0 0\n1 1\n2 2\n", 200);
    EXPECT_EQ(ReadBs2Curve(*refused), nullptr);
    EXPECT_TRUE(refused.file.data.fail());
    SatFieldReader wrongHead("0 0 3 1 0 0 0 2\n0 1 1 1\n0 0\n1 1\n", 102);
    EXPECT_EQ(ReadBs2Curve(*wrongHead), nullptr);
    EXPECT_TRUE(wrongHead.file.data.fail());
}

// A reversed parameter curve with a map and a range: reversed first, then mapped, then given the
// range.
TEST(ACISBs2Curve, ReverseMapRangeOrder) {
    MbRef<MbCurve> segment(new MbLineSegment(MbCartPoint(0, 0), MbCartPoint(1, 0)));
    MbMatrix map;
    map.SetEl(0, 0, 2);
    // Row 2 holds the translation, so this adds 5 to y, while the element above doubles x. The
    // segment reversed runs from (1, 0) to (0, 0), which the map takes to (2, 5) and (0, 5); the
    // knots then become -3 and -1.
    map.SetEl(2, 1, 5);
    const double range[2] = {-3, -1};
    SatFieldWriter writer(200);
    WriteBs2Curve(*writer, segment.get(), &map, range, false);
    EXPECT_EQ(writer.Text(), "nubs 1 open 2\n\t-3 1 -1 1\n\t2 5\n\t0 5\n\t");
}

TEST(ACISArDouble, TextAndCounts) {
    ACISArDouble array;
    for (int i = 0; i < 12; ++i) array.values.Add(i + 0.5);
    SatFieldWriter writer(200);
    array.WriteRecordData(*writer);
    // Eleven values follow the count on the first line and the twelfth goes on a line of its own.
    EXPECT_EQ(writer.Text(), "12 0.5 1.5 2.5 3.5 4.5 5.5 6.5 7.5 8.5 9.5 10.5\n\t 11.5 \n\t");

    // A count that is zero, negative or far beyond the values present gives an empty array and
    // keeps the stream good, unlike a bad point count in a curve field, which fails it.
    for (const char* count : {"0 1 2", "-1 1 2", "1000000 1 2"}) {
        SatFieldReader reader(count, 200);
        ACISArDouble none;
        none.Read(*reader);
        EXPECT_EQ(none.values.count, 0u) << count;
        EXPECT_FALSE(reader.file.data.fail()) << count;
    }
    SatFieldReader reader("3 1 2 3 ", 200);
    ACISArDouble three;
    three.Read(*reader);
    EXPECT_EQ(three.values.count, 3u);
}

TEST(ACISBs3Curve, WeightTests) {
    SArray<double> equal, near;
    for (double w : {1.0, 1.0, 1.0}) equal.Add(w);
    for (double w : {1.0, 1.0 + 1e-9, 1.0}) near.Add(w);
    EXPECT_FALSE(HasVaryingWeights(equal));
    EXPECT_FALSE(HasVaryingWeights(near));
    // Weights that differ by 1e-9 do not count as varying above, yet the curve is still written as
    // nurbs. The kind word therefore does not follow HasVaryingWeights, and the two tests are not
    // interchangeable.
    const auto nearCurve = Nurbs3D(2, {0, 0, 0, 1, 1, 1}, Points(3), {1, 1 + 1e-9, 1});
    EXPECT_EQ(Bs3Text(nearCurve.get()).substr(0, 6), "nurbs ");
}

TEST(ACISBs3Curve, SurfaceDegeneracy) {
    MbRef<MbSurface> sphere(new MbSphereSurface(MbCartPoint3D(1, 2, 3), 2));
    std::int32_t u = -1, v = -1;
    ProbeSurfaceDegeneracy(*sphere, u, v);
    EXPECT_EQ(u, 0);
    EXPECT_EQ(v, 3);
    // A value other than -1 is taken as already known: the 2 comes back unchanged, while the -1 is
    // replaced by what the probe finds, 0 for a plane.
    std::int32_t kept = 2, probed = -1;
    MbRef<MbSurface> plane(new MbPlane(MbPlacement3D()));
    ProbeSurfaceDegeneracy(*plane, kept, probed);
    EXPECT_EQ(kept, 2);
    EXPECT_EQ(probed, 0);
}
