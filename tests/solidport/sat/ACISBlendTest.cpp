#include "SatFields.h"

#include "hostapi/kernel/MbCurve3D.h"
#include "hostapi/kernel/MbSplineSurface.h"
#include "solidport/frame/Resources.h"
#include "solidport/sat/ACISBlendSupport.h"
#include "solidport/sat/ACISBlendSurface.h"
#include "solidport/sat/ACISCurve.h"
#include "solidport/sat/ACISPCurve.h"
#include "solidport/sat/ACISRollingBall.h"
#include "solidport/sat/ACISSurface.h"
#include "solidport/sat/ACISVarRadius.h"
#include "solidport/sat/ACISVertexBlend.h"

#include <cmath>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace {

std::string Written(PseudoObj& record, std::int32_t version) {
    SatFieldWriter writer(version);
    record.WriteRecordName(*writer);
    record.WriteRecordData(*writer);
    return writer.Text();
}

template <class T> T& As(PseudoObj* record) {
    T* typed = dynamic_cast<T*>(record);
    if (!typed) throw std::runtime_error("the record is of another class");
    return *typed;
}

// The blend file's records read and built, as the import's build pass leaves them.
class BlendFile {
public:
    explicit BlendFile(const std::string& fixture, bool isText = false)
        : text(isText ? fixture : SatFile::Fixture(fixture)), file(text) {
        EXPECT_TRUE(file.ReadHeader());
        EXPECT_TRUE(file.ReadRecords());
    }
    ACISSurface& Entity(std::uint32_t i) { return As<ACISSurface>(file.converter->records[i]); }
    ACISSpline& Spline(std::uint32_t i) { return As<ACISSpline>(Entity(i).geometry); }
    ACISSpline& Built(std::uint32_t i) {
        Entity(i).CreateModel(*file.converter);
        return Spline(i);
    }

    std::string text;
    SatFile file;
};

// A blend's distance from its spine: the largest deviation from radius over a grid of the
// surface's parameters, each point measured from the spine point of the same v.
double RadiusDeviation(const MbSplineSurface& surface, const MbCurve3D& spine, double radius) {
    double worst = 0.0;
    for (int i = 0; i <= 20; ++i)
        for (int j = 0; j <= 20; ++j) {
            const double u = surface.GetUMin() + (surface.GetUMax() - surface.GetUMin()) * i / 20;
            const double v = surface.GetVMin() + (surface.GetVMax() - surface.GetVMin()) * j / 20;
            MbCartPoint3D p, c;
            surface.PointOn(u, v, p);
            spine.PointOn(v, c);
            worst = std::max(worst, std::fabs(p.DistanceToPoint(c) - radius));
        }
    return worst;
}

bool AllWeightsOne(const MbSplineSurface& surface) {
    for (int r = 0; r < surface.GetPointsVCount(); ++r)
        for (int c = 0; c < surface.GetPointsUCount(); ++c)
            if (surface.GetWeight(r, c) != 1.0) return false;
    return true;
}

struct BlendCase {
    const char* fixture;
    std::int32_t version;
    std::uint32_t index;
    // The kernel surface after the build: 0 none, 1 the file's 2 x 2 net, 2 built here.
    int built;
    std::function<void(ACISSplSur&)> check;
};

const BlendCase blendCases[] = {
    // Early layout: common data first, inline support surfaces, pcurves, digits for the kinds.
    {"blends_v107.sat", 107, 0, 1,
     [](ACISSplSur& s) {
         auto& blend = As<ACISRBBlendsur>(&s);
         EXPECT_EQ(blend.leftSupport->GetType(), 0);
         EXPECT_NE(blend.leftSupport->surfaceRecord, nullptr);
         EXPECT_EQ(blend.rightSupport->surfaceRecord, nullptr);
         EXPECT_EQ(blend.legacyInteger, 3);
         EXPECT_EQ(blend.leftPCurve, nullptr);
         EXPECT_EQ(As<ACISVarRadFixedWidth>(blend.radius1.get()).width, 3);
         EXPECT_EQ(blend.radius2, nullptr);
         EXPECT_EQ(blend.crossSection->kind, ACISVarCrossSec::circular);
         EXPECT_EQ(blend.crossRange.low, 0.25);
         EXPECT_TRUE(blend.crossRange.lowBounded && blend.spineRange.highBounded);
     }},
    {"blends_v107.sat", 107, 1, 2,
     [](ACISSplSur& s) {
         auto& blend = As<ACISRBBlendsur>(&s);
         ASSERT_NE(blend.leftPCurve, nullptr);
         EXPECT_EQ(blend.rightPCurve, nullptr);
         // The parameter curve's NURBS became the left support's 2D curve.
         EXPECT_EQ(blend.leftSupport->bs2Curve.get(), blend.leftPCurve->parameterCurve);
         EXPECT_EQ(As<ACISVarRadTwoEnds>(blend.radius1.get()).ends[1], 4);
         EXPECT_TRUE(As<ACISVarRadRotEllipse>(blend.radius2.get()).left);
         EXPECT_EQ(blend.crossSection->kind, ACISVarCrossSec::rnd_chamfer);
         EXPECT_TRUE(blend.crossSection->radiusFlag);
         EXPECT_EQ(As<ACISVarRadFuctional>(blend.crossSection->radius.get()).base[1], 7);
         EXPECT_TRUE(blend.firstSwitch);
         EXPECT_FALSE(blend.secondSwitch);
     }},
    // From 108: named supports, the radius word, three ranges and two switches.
    {"blends_v108.sat", 108, 0, 0,
     [](ACISSplSur& s) {
         auto& blend = As<ACISRBBlendsur>(&s);
         EXPECT_EQ(blend.rightSupport->GetType(), 1);
         EXPECT_EQ(blend.rightSupport->point.z, 3);
         EXPECT_EQ(blend.values[0], 0.5);
         EXPECT_FALSE(As<ACISVarRadFixedWidth>(blend.radius2.get()).calibrated);
         EXPECT_EQ(blend.crossSection->weights[1], 0.7);
         EXPECT_FALSE(blend.crossRange.lowBounded);
         EXPECT_EQ(blend.thirdRange.low, 2);
         EXPECT_FALSE(blend.thirdRange.highBounded);
         EXPECT_TRUE(blend.secondSwitch);
         EXPECT_EQ(blend.leftPCurve, nullptr);
     }},
    {"blends_v108.sat", 108, 1, 0,
     [](ACISSplSur& s) {
         auto& blend = As<ACISVarBlendsur>(&s);
         EXPECT_EQ(blend.leftSupport->GetType(), 2);
         EXPECT_EQ(blend.rightSupport->GetType(), 3);
         EXPECT_EQ(blend.radius1, nullptr);
         EXPECT_EQ(blend.crossSection, nullptr);
         EXPECT_FALSE(blend.convex);
     }},
    {"blends_v108.sat", 108, 2, 0,
     [](ACISSplSur& s) {
         auto& vertex = As<ACISVblsurf>(&s);
         ASSERT_EQ(vertex.boundaries.count, 4u);
         auto& circle = As<ACISBdyCircle>(vertex.boundaries[0]);
         EXPECT_EQ(circle.circleKind, ACISBdyCircle::torus);
         EXPECT_EQ(circle.torusPoint.z, 3);
         EXPECT_EQ(circle.trailingValue, 2.5);
         EXPECT_NE(circle.curveRecord, nullptr);
         EXPECT_EQ(As<ACISBdyDeg>(vertex.boundaries[1]).second.z, 9);
         EXPECT_FALSE(As<ACISBdyPCurve>(vertex.boundaries[2]).forward);
         EXPECT_EQ(As<ACISBdyPlane>(vertex.boundaries[3]).values[1], 4);
         EXPECT_EQ(vertex.trailingInteger, 7);
         EXPECT_EQ(vertex.endValue, 0.25);
     }},
    // 200: words for every kind and flag; no spine range yet.
    {"blends_v200.sat", 200, 0, 0,
     [](ACISSplSur& s) {
         auto& blend = As<ACISRBBlendsur>(&s);
         EXPECT_EQ(blend.rightSupport->GetType(), 4);
         EXPECT_NE(blend.rightSupport->bs2Curve.get(), nullptr);
         EXPECT_FALSE(As<ACISVarRadFixedWidth>(blend.radius1.get()).calibrated);
         EXPECT_FALSE(blend.crossSection->radiusFlag);
         EXPECT_EQ(blend.crossSection->radius, nullptr);
         EXPECT_EQ(blend.crossRange.high, 0.75);
         EXPECT_FALSE(blend.spineRange.lowBounded);
         EXPECT_EQ(blend.firstCount, 1);
     }},
    {"blends_v200.sat", 200, 1, 0,
     [](ACISSplSur& s) {
         auto& blend = As<ACISCrvCrvVarBlendsur>(&s);
         EXPECT_EQ(blend.Keyword(), ACISWord::crvcrvblndsur);
         auto& ellipse = As<ACISVarRadRotEllipse>(blend.radius2.get());
         EXPECT_FALSE(ellipse.left);
         EXPECT_EQ(ellipse.values[5], 6);
         EXPECT_TRUE(ellipse.calibrated);
         EXPECT_EQ(ellipse.base[0], 0);
         EXPECT_NE(blend.secondCurve, nullptr);
         EXPECT_TRUE(blend.convex);
     }},
    {"blends_v200.sat", 200, 2, 0,
     [](ACISSplSur& s) {
         auto& vertex = As<ACISVblsurf>(&s);
         ASSERT_EQ(vertex.boundaries.count, 4u);
         auto& circle = As<ACISBdyCircle>(vertex.boundaries[0]);
         EXPECT_EQ(circle.circleKind, ACISBdyCircle::pipe);
         EXPECT_NE(circle.pipeCurve.get(), nullptr);
         EXPECT_FALSE(circle.pipeForward);
         EXPECT_EQ(circle.pipeValue, 3);
         EXPECT_FALSE(circle.secondSmooth);
         EXPECT_FALSE(As<ACISBdyDeg>(vertex.boundaries[1]).cross);
         EXPECT_NE(As<ACISBdyPCurve>(vertex.boundaries[2]).surfaceRecord, nullptr);
         EXPECT_NE(As<ACISBdyPlane>(vertex.boundaries[3]).curveRecord, nullptr);
     }},
    // 201: the spine range and the counts.
    {"blends_v201.sat", 201, 0, 2,
     [](ACISSplSur& s) {
         auto& blend = As<ACISRBBlendsur>(&s);
         EXPECT_EQ(blend.spineRange.high, 4);
         EXPECT_EQ(blend.firstCount, 2);
         EXPECT_EQ(blend.fourthValue, 0.75);
         EXPECT_EQ(blend.secondCount, 3);
     }},
    {"blends_v201.sat", 201, 1, 0, [](ACISSplSur& s) { EXPECT_FALSE(As<ACISSrfSrfVarBlendsur>(&s).convex); }},
    // 300: a variable-radius blend builds nothing; no envelope word before 400.
    {"blends_v300.sat", 300, 0, 0, [](ACISSplSur& s) { EXPECT_TRUE(As<ACISVarBlendsur>(&s).envelope); }},
    {"blends_v300.sat", 300, 1, 0,
     [](ACISSplSur& s) {
         auto& vertex = As<ACISVbloffsurf>(&s);
         EXPECT_EQ(vertex.boundaries.count, 1u);
         EXPECT_EQ(vertex.offset, 0.75);
     }},
    {"blends_v400.sat", 400, 0, 2,
     [](ACISSplSur& s) { EXPECT_NE(As<ACISRBBlendsur>(&s).definingCurve, nullptr); }},
    {"blends_v400.sat", 400, 1, 0,
     [](ACISSplSur& s) { EXPECT_FALSE(As<ACISSfCvFreeBlendsur>(&s).envelope); }},
    {"blends_v400.sat", 400, 2, 0,
     [](ACISSplSur& s) { EXPECT_TRUE(As<ACISCrvSrfVarBlendsur>(&s).envelope); }},
    // 500: one range before the spine range, the common data last.
    {"blends_v500.sat", 500, 0, 1,
     [](ACISSplSur& s) {
         auto& blend = As<ACISRBBlendsur>(&s);
         EXPECT_EQ(blend.crossRange.high, 1);
         EXPECT_EQ(blend.spineRange.high, 4);
         EXPECT_EQ(blend.thirdValue, 0.5);
     }},
    {"blends_v500.sat", 500, 1, 0,
     [](ACISSplSur& s) {
         auto& blend = As<ACISVarBlendsur>(&s);
         EXPECT_EQ(blend.uRange[1], 1);
         EXPECT_TRUE(blend.envelope);
     }},
};

} // namespace

// Every blend record reads at its version, keeps its fields, writes them back as read
// and builds what its kind builds: the file's surface, a rolling ball, or nothing.
TEST(ACISBlend, ReadThroughFixtures) {
    for (const BlendCase& test : blendCases) {
        SCOPED_TRACE(std::string(test.fixture) + " record " + std::to_string(test.index));
        BlendFile blends(test.fixture);
        ASSERT_EQ(blends.file.converter->version, test.version);
        EXPECT_EQ(blends.file.LogText(), "");
        ACISSpline& spline = blends.Spline(test.index);
        ASSERT_NE(spline.subtype, nullptr);
        const std::vector<std::string> written = Tokens(Written(blends.Entity(test.index), test.version));
        const std::vector<std::string> read = Tokens(SplineRecordText(blends.text, int(test.index)));
        std::size_t same = 0;
        while (same < written.size() && same < read.size() && written[same] == read[same]) ++same;
        EXPECT_EQ(same, read.size()) << "written: " << Written(blends.Entity(test.index), test.version);
        EXPECT_EQ(written.size(), read.size());
        blends.Built(test.index);
        test.check(*spline.subtype);
        // Blends say their parameter curves may be used as they stand; vertex blends do not.
        EXPECT_EQ(spline.pcurveFlag, dynamic_cast<ACISBlendsur*>(spline.subtype) ? 1 : 0);
        const auto* surface = dynamic_cast<MbSplineSurface*>(spline.surface);
        const int built = !spline.surface ? 0 : surface && surface->GetPointsUCount() == 2 ? 1 : 2;
        EXPECT_EQ(built, test.built);
        EXPECT_EQ(blends.file.LogText(), "");
    }
}

// A ball of radius 2 rolls on the floor z = 0 (contact by projection) and against the plane
// z = 2 along a quarter circle of radius 10 (contact given by the file as the circle of radius
// 12): every cross-section is a quarter arc of radius 2 about the spine point of the same v,
// from the floor to the outer circle.
TEST(ACISBlend, RollingBallAlongCircleKeepsTheBallRadius) {
    BlendFile blends("blends_v400.sat");
    ACISSpline& spline = blends.Built(0);
    auto& blend = As<ACISRBBlendsur>(spline.subtype);
    // The unbounded spine range became the spine's own.
    EXPECT_EQ(blend.spineRange.low, 0);
    EXPECT_EQ(blend.spineRange.high, 1);
    EXPECT_FALSE(blend.spineRange.lowBounded);
    const auto* surface = dynamic_cast<MbSplineSurface*>(spline.surface);
    ASSERT_NE(surface, nullptr);
    const MbCurve3D& spine = *blend.definingCurve->curve;
    EXPECT_LT(RadiusDeviation(*surface, spine, 2.0), 1e-3);
    EXPECT_TRUE(AllWeightsOne(*surface));
    // A right angle between the contacts: nine points per arc; the unbounded cross range keeps 0..1.
    EXPECT_EQ(surface->GetPointsUCount(), 9);
    EXPECT_DOUBLE_EQ(surface->GetUMin(), 0.0);
    EXPECT_DOUBLE_EQ(surface->GetUMax(), 1.0);
    for (double v : {0.0, 0.3, 1.0}) {
        MbCartPoint3D floor, outer, centre;
        surface->PointOn(surface->GetUMin(), v, floor);
        surface->PointOn(surface->GetUMax(), v, outer);
        spine.PointOn(v, centre);
        EXPECT_NEAR(floor.z, 0.0, 1e-3);
        EXPECT_NEAR(outer.z, 2.0, 1e-3);
        EXPECT_NEAR(std::hypot(outer.x, outer.y), 12.0, 1e-3);
        EXPECT_NEAR(std::hypot(floor.x, floor.y), std::hypot(centre.x, centre.y), 1e-3);
    }
}

// Straight spines between two planes at right angles give a quarter cylinder of radius 1, by
// projection (201) and through an early file's parameter curve (107).
TEST(ACISBlend, RollingBallAlongLineIsAQuarterCylinder) {
    for (const char* fixture : {"blends_v201.sat", "blends_v107.sat"}) {
        SCOPED_TRACE(fixture);
        BlendFile blends(fixture);
        const std::uint32_t index = std::string(fixture) == "blends_v107.sat" ? 1 : 0;
        ACISSpline& spline = blends.Built(index);
        const auto* surface = dynamic_cast<MbSplineSurface*>(spline.surface);
        ASSERT_NE(surface, nullptr);
        const auto& blend = As<ACISRBBlendsur>(spline.subtype);
        EXPECT_LT(RadiusDeviation(*surface, *blend.definingCurve->curve, 1.0), 1e-4);
        EXPECT_EQ(surface->GetVMax(), blend.spineRange.high);
    }
}

// The rolling-ball net is made only from arcs of one size: an arc fit of another size or of none,
// and an empty sample list, give no surface and say why.
TEST(ACISBlend, ArcColumnsRefuseUnevenOrEmptyArcs) {
    SArray<MbCartPoint3D> points;
    SArray<double> params;
    MbNurbs3D nine, three;
    const MbVector3D a(1, 0, 0), b(0, 1, 0);
    ASSERT_TRUE(BuildArcCurve(nine, points, params, MbCartPoint3D(0, 0, 0), a, b, Math::PI / 2, 9));
    ASSERT_TRUE(BuildArcCurve(three, points, params, MbCartPoint3D(0, 0, 1), a, b, Math::PI / 2, 3));
    ASSERT_NE(nine.GetPointsCount(), three.GetPointsCount());

    ArcColumns uneven(2);
    EXPECT_TRUE(uneven.Add(nine));
    EXPECT_FALSE(uneven.Add(three));
    EXPECT_EQ(uneven.Column(0).count, 1u);

    ArcColumns none(1);
    EXPECT_FALSE(none.Add(MbNurbs3D()));
    EXPECT_EQ(none.Count(), 0u);

    SArray<double> samples;
    samples.Add(0.0);
    samples.Add(1.0);
    RollingBallFault fault = RollingBallFault::none;
    EXPECT_EQ(InterpolateArcColumns(none, samples, nine, fault), nullptr);
    EXPECT_EQ(fault, RollingBallFault::emptyNet);
    // Columns shorter than the samples (an arc went missing) are never read past their end.
    EXPECT_EQ(InterpolateArcColumns(uneven, samples, nine, fault), nullptr);
    EXPECT_EQ(fault, RollingBallFault::unevenArcs);
    EXPECT_EQ(InterpolateArcColumns(uneven, SArray<double>(), nine, fault), nullptr);
    EXPECT_EQ(fault, RollingBallFault::emptyNet);

    ArcColumns even(2);
    EXPECT_TRUE(even.Add(nine));
    EXPECT_TRUE(even.Add(nine));
    MbSplineSurface* surface = InterpolateArcColumns(even, samples, nine, fault);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(fault, RollingBallFault::none);
    delete surface;
}

// Arc parameters follow the angle, and still increase by a fixed step where the angle step is
// too small to tell them apart.
TEST(ACISBlend, ArcCurveParameters) {
    SArray<MbCartPoint3D> points;
    SArray<double> params;
    MbNurbs3D arc;
    const MbVector3D a(2, 0, 0), b(0, 2, 0);
    EXPECT_TRUE(BuildArcCurve(arc, points, params, MbCartPoint3D(1, 1, 1), a, b, Math::PI, 17));
    ASSERT_EQ(params.count, 17u);
    EXPECT_DOUBLE_EQ(params[16], Math::PI);
    EXPECT_NEAR(points[8].y, 3.0, 1e-12);
    for (std::uint32_t i = 0; i < points.count; ++i)
        EXPECT_NEAR(points[i].DistanceToPoint({1, 1, 1}), 2.0, 1e-12);

    BuildArcCurve(arc, points, params, MbCartPoint3D(0, 0, 0), a, b, Math3D::lengthEpsilon, 2);
    BuildArcCurve(arc, points, params, MbCartPoint3D(0, 0, 0), a, b, 1e-12, 3);
    ASSERT_EQ(params.count, 3u);
    EXPECT_DOUBLE_EQ(params[1], Math3D::constParamEpsilon);
    EXPECT_DOUBLE_EQ(params[2], 2 * Math3D::constParamEpsilon);
}

namespace {

// A record with one field left open (@): it reads with the good word and fails with the bad one.
struct BadBlend {
    std::int32_t version;
    std::string subtype;
    const char* good;
    const char* bad;
};

std::string Header(std::int32_t version) {
    return std::to_string(version) + " 0 1 0\n" +
           (version >= 200 ? "4 test 4 test 4 test\n1 1e-06 1e-10\n" : std::string());
}

bool ReadsWith(const BadBlend& test, const char* word, std::string& log) {
    std::string subtype = test.subtype;
    subtype.replace(subtype.find('@'), 1, word);
    const char* sense = test.version >= 200 ? "forward" : "0";
    SatFile file(Header(test.version) + "-0 spline-surface $-1 " + sense + " { " + subtype +
                 " } I I I I #\nEnd-of-ACIS-data\n");
    EXPECT_TRUE(file.ReadHeader());
    const bool read = file.ReadRecords();
    log = file.LogText();
    return read;
}

} // namespace

// Words and counts outside their sets fail the stream: the record loop stops and logs the
// structure error.
TEST(ACISBlend, BadWordsAndCountsFailTheFile) {
    const std::string support = "blendsupsur null_surface null_curve nullbs 0 0 0 ";
    const std::string s = "11 " + support + "11 " + support;
    const std::string ranges = "I I I I I I 0 0 ";
    const std::string tail = "null_curve 0 0 no_radius " + ranges;
    const std::string base = "cross 0 0 1 smooth smooth 0 ";
    const BadBlend cases[] = {
        {200, "rbblnsur @ " + support + "11 " + support + tail, "11", "12"},
        {200, "rbblnsur 11 @ null_surface null_curve nullbs 0 0 0 11 " + support + tail, "blendsupsur",
         "blendsupxyz"},
        {200, "rbblnsur " + s + "null_curve 0 0 @ I I I I I I 0 0", "no_radius", "three_radii"},
        {200, "rbblnsur " + s + "null_curve 0 0 single_radius @ calibrated 0 0 1 1 circular " + ranges,
         "two_ends", "five_ends"},
        {200, "rbblnsur " + s + "null_curve 0 0 single_radius two_ends @ 0 0 1 1 circular " + ranges,
         "uncalibrated", "measured"},
        {200, "rbblnsur " + s + "null_curve 0 0 single_radius elliptical 1 2 3 4 5 6 @ circular " + ranges,
         "right", "up"},
        {200, "rbblnsur " + s + "null_curve 0 0 single_radius fixed_width calibrated 0 0 1 @ " + ranges,
         "circular", "square"},
        {200,
         "rbblnsur " + s + "null_curve 0 0 single_radius fixed_width calibrated 0 0 1 rnd_chamfer @ " +
             ranges,
         "no_radius", "some"},
        {150, "rbblnsur " + s + "null_curve 0 0 single_radius @ 0 0 0 1 0 " + ranges, "2", "4"},
        {300, "varblendsplsur " + s + tail + "I I 1 0 0 1 null_curve @", "concave", "flat"},
        {400, "varblendsplsur " + s + tail + "I I 1 0 0 1 null_curve convex @", "rb_snapshot", "rb_other"},
        {200, "vertexblendsur 1 @ " + base + "1 2 3 4 5 6 7 8 9 0 0", "degenerate", "ellipse"},
        {150, "vertexblendsur 1 @ 0 0 0 1 0 0 0 1 2 3 4 5 6 7 8 9 0 0", "1", "4"},
        {106, "vertexblendsur 1 0 0 0 0 1 0 0 0 null_curve @ 1 2 0 0 0", "3 1 1 1 1 1 1", "7"},
        {200, "vertexblendsur 1 degenerate @ 0 0 1 smooth smooth 0 1 2 3 4 5 6 7 8 9 0 0", "non_cross",
         "crossing"},
        {200, "vertexblendsur 1 degenerate cross 0 0 1 smooth @ 0 1 2 3 4 5 6 7 8 9 0 0", "non_smooth",
         "rough"},
        {200, "vertexblendsur 1 circle " + base + "null_curve @ 0 0 forward 0 0", "cylinder", "cone"},
        {200, "vertexblendsur 1 pcurve " + base + "null_surface nullbs @ 0 0 0", "reversed", "sideways"},
    };
    for (const BadBlend& test : cases) {
        SCOPED_TRACE(test.subtype + " with " + test.bad);
        std::string log;
        EXPECT_TRUE(ReadsWith(test, test.good, log));
        EXPECT_EQ(log, "");
        EXPECT_FALSE(ReadsWith(test, test.bad, log));
        EXPECT_NE(log.find(SolidportText(textSatBadStructure)), std::string::npos);
    }
}

// Files up to 105 lead each boundary with a value that, when not 0, stands for the rest of the
// base fields; they accept any circle kind and read no pipe fields.
TEST(ACISBlend, EarlyBoundaries) {
    SatFile file("105 1 1 0\n-0 spline-surface $-1 0 { vertexblendsur 4 "
                 "1 0.5 1 2 3 4 5 6 7 8 9 "
                 "0 0 0 0 0 1 0 0 0 null_curve 7 1 2 0 "
                 "2 0 0 0 0 1 0 0 0 5 null_surface nullbs 0 1 "
                 "0 0 0 0 0 1 0 0 0 null_curve 2 3 4 1 "
                 "6 0.5 } I I I I #\nEnd-of-ACIS-data\n");
    ASSERT_TRUE(file.ReadHeader());
    ASSERT_TRUE(file.ReadRecords()) << file.LogText();
    ACISSpline& spline = As<ACISSpline>(As<ACISSurface>(file.converter->records[0]).geometry);
    auto& vertex = As<ACISVblsurf>(spline.subtype);
    ASSERT_EQ(vertex.boundaries.count, 4u);
    auto& degenerate = As<ACISBdyDeg>(vertex.boundaries[0]);
    EXPECT_EQ(degenerate.leadingValue, 0.5);
    EXPECT_TRUE(degenerate.cross);
    EXPECT_EQ(degenerate.point.x, 1);
    EXPECT_EQ(degenerate.second.z, 9);
    EXPECT_EQ(As<ACISBdyCircle>(vertex.boundaries[1]).circleKind, ACISBdyCircle::cylinder);
    EXPECT_EQ(As<ACISBdyPCurve>(vertex.boundaries[2]).legacyInteger, 5);
    auto& pipe = As<ACISBdyCircle>(vertex.boundaries[3]);
    EXPECT_EQ(pipe.circleKind, ACISBdyCircle::pipe);
    EXPECT_EQ(pipe.pipeCurve.get(), nullptr);
    EXPECT_EQ(pipe.values[1], 4);
    EXPECT_FALSE(pipe.forward);
    EXPECT_EQ(vertex.trailingInteger, 6);
    // A vertex blend never gives its spline a surface.
    As<ACISSurface>(file.converter->records[0]).CreateModel(*file.converter);
    EXPECT_EQ(spline.surface, nullptr);
}

// Through the whole import: a face on a rolling-ball blend gets the built surface.
TEST(ACISBlend, ImportGivesTheFaceItsBlendSurface) {
    const std::string blends = SatFile::Fixture("blends_v400.sat");
    const std::string record = blends.substr(blends.find("-0 spline-surface"));
    const std::string header = blends.substr(0, blends.find("-0 spline-surface"));
    SatFile file(header +
                 "-0 body $-1 $1 $-1 $-1 #\n-1 lump $-1 $-1 $2 $0 #\n-2 shell $-1 $-1 $-1 $3 $-1 $1 #\n"
                 "-3 face $-1 $-1 $-1 $2 $-1 $4 forward single #\n-4" +
                 record.substr(2, record.find('#') - 1) + "\nEnd-of-ACIS-data\n");
    EXPECT_TRUE(file.Import()) << file.LogText();
    ASSERT_EQ(file.lumps.count, 1u);
    ASSERT_EQ(file.lumps[0].solid->GetFacesCount(), 1u);
    const MbSurface& surface = file.lumps[0].solid->GetFace(0)->GetSurface();
    EXPECT_EQ(surface.IsA(), st_SplineSurface);
}

// A vertex blend gives its spline no surface, so a face on it cannot be built: the face is left
// out and the log names it (a solid without that face is not the file's solid), the import answers
// false and still delivers the rest.
TEST(ACISBlend, FaceOnAVertexBlendIsReportedLost) {
    const std::string blends = SatFile::Fixture("blends_v200.sat");
    const std::size_t header = blends.find("-0 spline-surface");
    const std::size_t vertex = blends.find("spline-surface $-1 forward { vertexblendsur");
    SatFile file(blends.substr(0, header) +
                 "-0 body $-1 $1 $-1 $-1 #\n-1 lump $-1 $-1 $2 $0 #\n-2 shell $-1 $-1 $-1 $3 $-1 $1 #\n"
                 "-3 face $-1 $4 $-1 $2 $-1 $5 forward single #\n"
                 "-4 face $-1 $-1 $-1 $2 $-1 $6 forward single #\n"
                 "-5 plane-surface $-1 0 0 0 0 0 1 1 0 0 forward_v I I I I #\n-6 " +
                 blends.substr(vertex, blends.find('#', vertex) + 1 - vertex) + "\nEnd-of-ACIS-data\n");
    EXPECT_FALSE(file.Import());
    EXPECT_EQ(file.LogText(), "объект с индентификатором указателя <4> не удалось импортировать\n");
    ASSERT_EQ(file.lumps.count, 1u);
    EXPECT_EQ(file.lumps[0].solid->GetFacesCount(), 1u);
    EXPECT_EQ(file.lumps[0].solid->GetFace(0)->GetSurface().IsA(), st_Plane);
}

// A spine whose points are not numbers gives arcs that cannot be fitted: no surface, and the log
// names the blend that stays without one.
TEST(ACISBlend, UnfittableArcsLeaveNoSurfaceAndLog) {
    std::string text = SatFile::Fixture("blends_v201.sat");
    const std::string spine = "straight 1 0 1 0 1 0 I I";
    text.replace(text.find(spine), spine.size(), "straight 1 nan 1 0 1 0 I I");
    // Contact curves from the file: nothing is projected.
    for (int support = 0; support < 2; ++support)
        text.replace(text.find("nullbs 0 0 0"), 12, "nubs 1 open 2 0 1 1 1 0 0 1 1 0 0 0");
    BlendFile blends(text, true);
    EXPECT_EQ(blends.Built(0).surface, nullptr);
    EXPECT_NE(blends.file.LogText().find("rbblnsur"), std::string::npos);
}
