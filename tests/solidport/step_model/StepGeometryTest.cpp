// Curves and surfaces exported into a file and read back: the points of the kernel geometry lie
// on what comes back, its normals point the same way, and the records are laid out as written.

#include "tests/solidport/step_model/StepModelFile.h"

#include "hostapi/kernel/MbElementarySurface.h"
#include "hostapi/kernel/MbEllipse3D.h"
#include "hostapi/kernel/MbLine3D.h"
#include "hostapi/kernel/MbNurbs3D.h"
#include "hostapi/kernel/MbOffsetSurface.h"
#include "hostapi/kernel/MbSplineSurface.h"
#include "hostapi/kernel/MbSweptSurface.h"
#include "solidport/step_model/STEPCurve.h"
#include "solidport/step_model/STEPSurface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Circle, arc, ellipse and spline curves take their size from this, and the tolerance below
// follows it: 1e-9 * 100 gives 1e-7 mm. The surface tests use their own fixed sizes but are held
// to the same 1e-7.
constexpr double kSize = 100.0;           // the size of the test geometry, mm
constexpr double kTolerance = 1e-9 * kSize; // sampled points agree within 1e-9 relative

// Joins the records into one line, so that a single search text can run across several records.
std::string OneLine(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
    return text;
}

// Writes the curve as entity #1 and reads it back; the text written goes to written.
MbRef<MbCurve3D> RoundTrip(MbCurve3D* curve, std::string* written = nullptr) {
    // The writer and the reader are separate files, so the curve read back can come only from the
    // text, not from items left over from the export.
    StepModelFile out;
    // Holds the curve for the whole round trip, so a caller may pass one fresh from new. A caller
    // that still needs its curve afterwards passes a duplicate.
    MbRef<MbCurve3D> held(curve);
    STEPCurve* item = CreateSTEPCurve(out.file.converter, curve);
    // The read below asks for #1, so the curve itself must be the first item numbered, ahead of
    // its points and directions. A null item counts as id 0 and fails here too.
    EXPECT_EQ(item ? item->id : 0, 1);
    const std::string text = out.ExportRecords();
    if (written) *written = OneLine(text);
    StepModelFile in;
    EXPECT_TRUE(in.Read(text + MillimetreRepresentation()));
    in.Use(9002);
    auto* back = in.Build<STEPCurve>(1, StepType::CURVE);
    // An empty reference stands for a curve that was not built; callers that go on to use the
    // result must test it first.
    return back ? back->curve3D : MbRef<MbCurve3D>();
}

// Every sample of the original lies on the curve read back.
void ExpectOn(const MbCurve3D& original, const MbCurve3D& back) {
    // Takes 17 samples, both ends included. Each is projected, not compared at an equal parameter,
    // because the curve read back may run at another parametrisation. The check goes one way only:
    // a curve that comes back longer than the original still passes.
    const double t0 = original.GetTMin(), t1 = original.GetTMax();
    for (int i = 0; i <= 16; ++i) {
        MbCartPoint3D p, q;
        original.PointOn(t0 + (t1 - t0) * i / 16, p);
        double t = back.GetTMin();
        ASSERT_TRUE(back.NearPointProjection(p, t, true));
        back.PointOn(t, q);
        EXPECT_LT(p.DistanceToPoint(q), kTolerance) << i;
    }
}

// The two vectors are perpendicular (1*2 - 2*1 + 2*0 = 0) but not of unit length, and no axis of
// the frame lies along a world axis, so swapped or dropped axes show up in the points.
MbPlacement3D Frame(bool left = false) {
    MbPlacement3D p(MbCartPoint3D(10, -20, 30), MbVector3D(1, 2, 2), MbVector3D(2, -1, 0));
    if (left) {
        // The flipped Y axis and the left flag have to change together, since the flag describes
        // the axes.
        p.axisY = -p.axisY;
        p.left = true;
    }
    return p;
}

// Gives a cubic spline over seven points on a rising helix; the caller takes over the new object.
// Rational weights repeat 1, 1.25, 1.5.
MbNurbs3D* Spline(bool rational, bool closed) {
    auto* nurbs = new MbNurbs3D();
    SArray<MbCartPoint3D> points;
    SArray<double> weights, knots;
    const int n = 7, d = 3;
    for (int i = 0; i < n; ++i) {
        points.Add(MbCartPoint3D(kSize * std::cos(i * 0.9), kSize * std::sin(i * 0.9), 7.0 * i));
        weights.Add(rational ? 1.0 + 0.25 * (i % 3) : 1.0);
    }
    if (closed) {
        // A closed curve reuses its first d points at the end, so it needs n + 2d + 1 = 14 knots.
        // They run evenly from -3 to 10, and the curve itself spans 0 to 7.
        for (int i = 0; i < n + 2 * d + 1; ++i) knots.Add(double(i - d));
    } else {
        // The open form needs n + d + 1 = 11 knots: four equal ones at each end, which make the
        // curve start and finish on its end points, and three inside.
        for (double k : {0., 0., 0., 0., 0.25, 0.5, 0.75, 1., 1., 1., 1.}) knots.Add(k);
    }
    EXPECT_TRUE(nurbs->Init(d + 1, closed, points, weights, knots));
    return nurbs;
}

TEST(StepGeometry, CurvesComeBackOnTheirPoints) {
    struct CurveCase {
        const char* name;
        std::function<MbCurve3D*()> make;
    };
    const CurveCase cases[] = {
        {"segment", [] { return new MbLineSegment3D(MbCartPoint3D(1, 2, 3), MbCartPoint3D(91, -12, 40)); }},
        {"line", [] { return new MbLine3D(MbCartPoint3D(1, 2, 3), MbVector3D(0.3, 0.4, -0.5)); }},
        {"circle", [] { return new MbCircle3D(Frame(), kSize); }},
        {"circle, left-handed", [] { return new MbCircle3D(Frame(true), kSize); }},
        {"arc", [] { return new MbArc3D(MbCircle3D(Frame(), kSize), 0.3, 2.1); }},
        {"ellipse", [] { return new MbEllipse3D(Frame(), kSize, 0.4 * kSize); }},
        {"B-spline", [] { return Spline(false, false); }},
        {"rational B-spline", [] { return Spline(true, false); }},
        {"closed B-spline", [] { return Spline(false, true); }},
    };
    for (const CurveCase& c : cases) {
        SCOPED_TRACE(c.name);
        MbRef<MbCurve3D> original(c.make());
        // RoundTrip gets a duplicate, which leaves the original untouched for the comparison.
        MbRef<MbCurve3D> back = RoundTrip(original->Duplicate());
        ASSERT_TRUE(back);
        ExpectOn(*original, *back);
        // An arc is written as its full CIRCLE without its limits, so it comes back closed
        // although the original is open.
        EXPECT_EQ(back->IsClosed(), original->IsClosed() || original->IsA() == st_Arc3D);
    }
}

TEST(StepGeometry, CurveRecordsAsWritten) {
    std::string text;
    RoundTrip(new MbLineSegment3D(MbCartPoint3D(0, 0, 0), MbCartPoint3D(10, 0, 0)), &text);
    // Ids follow the order of reference: line, point, vector, direction. The direction is reduced
    // to unit length with magnitude 1, so the segment's length of 10 appears nowhere in the
    // records.
    EXPECT_NE(text.find("#1=LINE('NONE',#2,#3);#2=CARTESIAN_POINT('NONE',(0.,0.,0.));#3=VECTOR('NONE',#4,1.);"
                        "#4=DIRECTION('NONE',(1.,0.,0.));"),
              std::string::npos)
        << text;
    RoundTrip(new MbArc3D(MbCircle3D(Frame(true), 5.0), 0.5, 1.0), &text);
    EXPECT_NE(text.find("#1=CIRCLE('NONE',#2,5.);#2=AXIS2_PLACEMENT_3D('NONE',#3,#4,#5);"), std::string::npos)
        << text;
    // The axis of a left-handed placement is written negated: (1,2,2)/3 becomes (-1,-2,-2)/3.
    EXPECT_NE(text.find("#4=DIRECTION('NONE',(-0.333333333333333"), std::string::npos) << text;
    RoundTrip(Spline(false, false), &text);
    // The multiplicities add up to 4+1+1+1+4 = 11, which is seven points plus degree 3 plus 1.
    EXPECT_NE(text.find("#1=B_SPLINE_CURVE_WITH_KNOTS('NONE',3,(#2,#3,#4,#5,#6,#7,#8),.UNSPECIFIED.,.F.,.F.,"
                        "(4,1,1,1,4),(0.,0.25,0.5,0.75,1.),.UNSPECIFIED.);"),
              std::string::npos)
        << text;
    RoundTrip(Spline(true, false), &text);
    // With weights the curve becomes one instance of several parts, listed in alphabetical order
    // as the STEP file format requires. The weights stand in point order.
    EXPECT_NE(text.find("#1=(BOUNDED_CURVE()B_SPLINE_CURVE(3,(#2,#3,#4,#5,#6,#7,#8),.UNSPECIFIED.,.F.,.F.)"
                        "B_SPLINE_CURVE_WITH_KNOTS((4,1,1,1,4),(0.,0.25,0.5,0.75,1.),.UNSPECIFIED.)CURVE()"
                        "GEOMETRIC_REPRESENTATION_ITEM()RATIONAL_B_SPLINE_CURVE((1.,1.25,1.5,1.,1.25,1.5,1.))"
                        "REPRESENTATION_ITEM(''));"),
              std::string::npos)
        << text;
}

// Writes the surface as entity #1, reads it back and compares points and normals over the region.
void SurfaceRoundTrip(const char* name, MbSurface* surface, double u0, double u1, double v0, double v1,
                      double tolerance = kTolerance) {
    SCOPED_TRACE(name);
    MbRef<MbSurface> original(surface);
    StepModelFile out;
    STEPSurface* item = CreateSTEPSurface(out.file.converter, surface, surface);
    ASSERT_EQ(item->id, 1);
    const std::string text = out.ExportRecords();
    // The sense is taken from the SURFACE part of the item, the same part that is asked for on
    // reading, so the two flags can be combined below.
    const bool writtenSense = static_cast<STEPSurface*>(item->GetPart(StepType::SURFACE))->sense;
    StepModelFile in;
    ASSERT_TRUE(in.Read(text + MillimetreRepresentation()));
    in.Use(9002);
    auto* back = in.Build<STEPSurface>(1, StepType::SURFACE);
    ASSERT_TRUE(back && back->kernelSurface) << text;
    for (int i = 0; i <= 6; ++i)
        for (int j = 0; j <= 6; ++j) {
            // The samples run from 5% to 95% of each range in steps of 15%. That keeps them off
            // seams and edges, where a projection could land on either side; for the sphere, v
            // stays within -1.26 to 1.26, short of the poles.
            const double u = u0 + (u1 - u0) * (0.05 + 0.9 * i / 6), v = v0 + (v1 - v0) * (0.05 + 0.9 * j / 6);
            MbCartPoint3D p, q;
            MbVector3D n, m;
            original->PointOn(u, v, p);
            original->Normal(u, v, n);
            double bu = 0, bv = 0;
            // The surface read back may have other parameters, so the point is projected first and
            // the normal is then taken at the parameters found.
            ASSERT_TRUE(back->kernelSurface->NearPointProjection(p, bu, bv, true));
            back->kernelSurface->PointOn(bu, bv, q);
            back->kernelSurface->Normal(bu, bv, m);
            ASSERT_LT(p.DistanceToPoint(q), tolerance) << i << " " << j;
            // The entity's normal as written and as read: both give the original's side.
            const double side = (writtenSense ? 1.0 : -1.0) * (back->sense ? 1.0 : -1.0);
            // If just one of the two senses is false, side is -1 and the kernel normals must be
            // opposed; if both agree, they must point the same way. For unit normals 0.999 allows
            // about 2.6 degrees.
            ASSERT_GT((n * m) * side, 0.999) << i << " " << j << " written " << writtenSense << " read " << back->sense << " n " << n.x << "," << n.y << "," << n.z << " m " << m.x << "," << m.y << "," << m.z;
        }
}

// Left-handed frames, a negative radius and a negative angle are the cases where the normal could
// turn over unnoticed, as the points alone would still agree. A failed assertion leaves only the
// helper, so the remaining surfaces are still tried.
TEST(StepGeometry, SurfacesComeBackOnTheirPointsTheSameWayRound) {
    SurfaceRoundTrip("plane", new MbPlane(Frame()), -50, 50, -50, 50);
    SurfaceRoundTrip("plane, left-handed", new MbPlane(Frame(true)), -50, 50, -50, 50);
    SurfaceRoundTrip("cylinder", new MbCylinderSurface(20, 1, Frame()), 0, Math::PI2, -30, 30);
    SurfaceRoundTrip("cylinder, left-handed", new MbCylinderSurface(20, 1, Frame(true)), 0, Math::PI2, -30, 30);
    SurfaceRoundTrip("cylinder, negative radius", new MbCylinderSurface(-20, 1, Frame()), 0, Math::PI2, -30, 30);
    SurfaceRoundTrip("cone", new MbConeSurface(20, 0.3, 1, Frame(), 10, 20), 0, Math::PI2, 10, 20);
    SurfaceRoundTrip("cone, left-handed", new MbConeSurface(20, 0.3, 1, Frame(true), 10, 20), 0, Math::PI2, 10, 20);
    SurfaceRoundTrip("cone, negative angle", new MbConeSurface(20, -0.3, 1, Frame(), 10, 20), 0, Math::PI2, 10, 20);
    SurfaceRoundTrip("sphere", new MbSphereSurface(30, Frame()), 0, Math::PI2, -1.4, 1.4);
    SurfaceRoundTrip("sphere, left-handed", new MbSphereSurface(30, Frame(true)), 0, Math::PI2, -1.4, 1.4);
    SurfaceRoundTrip("torus", new MbTorusSurface(40, 10, Frame()), 0, Math::PI2, -Math::PI, Math::PI);
    SurfaceRoundTrip("torus, left-handed", new MbTorusSurface(40, 10, Frame(true)), 0, Math::PI2, -Math::PI, Math::PI);
}

MbSplineSurface* SplineSurface(bool rational) {
    Array2<MbCartPoint3D> points;
    Array2<double> weights;
    // Rows i run along v and columns j along u. The sizes must fit the knots: 4 points + order 4 =
    // 8 in u, and 5 points + order 3 = 8 in v.
    points.SetSize(5, 4);
    weights.SetSize(5, 4);
    for (uint32_t i = 0; i < 5; ++i)
        for (uint32_t j = 0; j < 4; ++j) {
            points(i, j) = MbCartPoint3D(20.0 * j, 25.0 * i, 5.0 * std::sin(double(i + j)));
            // The condition covers the whole test, so without rational each weight is 1. With it,
            // 1.5 falls where i + j is odd, in a chequered pattern.
            weights(i, j) = rational && (i + j) % 2 ? 1.5 : 1.0;
        }
    SArray<double> u, v;
    for (double k : {0., 0., 0., 0., 1., 1., 1., 1.}) u.Add(k);
    for (double k : {0., 0., 0., 0.4, 0.7, 1., 1., 1.}) v.Add(k);
    return new MbSplineSurface(4, 3, false, false, points, weights, u, v);
}

TEST(StepGeometry, FreeFormSurfacesComeBack) {
    SurfaceRoundTrip("spline", SplineSurface(false), 0, 1, 0, 1);
    SurfaceRoundTrip("rational spline", SplineSurface(true), 0, 1, 0, 1);
    MbRef<MbCurve3D> profile(Spline(false, false));
    SurfaceRoundTrip("extrusion", new MbExtrusionSurface(*profile, MbVector3D(0, 0, 50), true), 0, 1, 0, 1);
    MbRef<MbCurve3D> arc(new MbArc3D(MbCircle3D(Frame(), 30), 0.2, 1.4));
    // The u range is the arc's own, 0.2 to 1.4, and v is the full turn.
    SurfaceRoundTrip("revolution", new MbRevolutionSurface(*arc, MbCartPoint3D(0, 0, 0), MbVector3D(0, 0, 1), Math::PI2, true), 0.2,
                     1.4, 0, Math::PI2);
    MbRef<MbSurface> cylinder(new MbCylinderSurface(20, 1, Frame()));
    SurfaceRoundTrip("offset", new MbOffsetSurface(*cylinder, 5, true), 0, Math::PI2, 0, 1);
}

} // namespace
