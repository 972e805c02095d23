#include "SatFields.h"

#include "hostapi/kernel/MbCurveEdge.h"
#include "hostapi/kernel/MbElementarySurface.h"
#include "hostapi/kernel/MbFaceShell.h"
#include "hostapi/kernel/MbLine.h"
#include "hostapi/kernel/MbLump.h"
#include "hostapi/kernel/MbNurbs3D.h"
#include "hostapi/kernel/MbSolid.h"
#include "hostapi/kernel/MbSurfaceIntersectionCurve.h"
#include "hostapi/kernel/MbTrimmedCurve3D.h"
#include "hostapi/kernel/PrimitiveSolids.h"
#include "solidport/sat/ACISBs3Curve.h"
#include "solidport/sat/ACISCurve.h"
#include "solidport/sat/ACISIntCurveTypes.h"
#include "solidport/sat/ACISLaw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace {

// The laws of the version-500 fixture as they stand in it.
const char* const law1 =
    "12 dom(x,0,1)*x2\n\t5 TRANS\n\t1 0 0 0 1 0 0 0 1 0 0 0 1 no_rotate no_reflect no_shear 4 "
    "EDGE\n\tstraight 0 0 0 1 0 0 I I 0 1\n\t";
const char* const law2 =
    "0 3\n\t4 WIRE\n\t2\n\tintcurve forward { exactcur full nubs 1 open 2\n\t0 1 1 1\n\t0 0 0\n\t1 1 "
    "1\n\t0\n\t"
    "null_surface\n\tnull_surface\n\tnullbs \n\tnullbs \n\tI I 0 \n\t0 \n\t0 \n\tF 0 F 1 } I I 0 1 F 0 F 1 "
    "\n\tnull_curve\n\t0 0 I I \n\t4 SURF\n\tplane 0 0 0 0 0 1 1 0 0 forward_v I I I I F 0 F 1 I I \n\t6 "
    "PCURVE\n\t0 forward { exppc nubs 1 open 2\n\t0 1 1 1\n\t0 0\n\t1 1\n\t1e-06\n\tnull_surface\n\t} 0 0 0 "
    "1\n\t";
const char* const law3 = "10 vec(1,0,0)0\n\t";

// A fixture read through the record loop and built from the last record to the first, as the
// import driver does.
class Fixture {
public:
    explicit Fixture(const std::string& name) : file(SatFile::Fixture(name)) {
        EXPECT_TRUE(file.ReadHeader());
        EXPECT_TRUE(file.ReadRecords());
        for (std::uint32_t i = file.converter->records.count; i-- > 0;)
            if (PseudoObj* record = file.converter->records[i]) record->CreateModel(*file.converter);
    }

    ACISCurveType& Geometry(std::uint32_t index) {
        auto* entity = dynamic_cast<ACISCurve*>(file.converter->records[index]);
        EXPECT_TRUE(entity && entity->geometry) << index;
        return *entity->geometry;
    }
    ACISIntcurve& Intcurve(std::uint32_t index) { return dynamic_cast<ACISIntcurve&>(Geometry(index)); }
    template <class Subtype> Subtype& Sub(std::uint32_t index) {
        auto* subtype = dynamic_cast<Subtype*>(Intcurve(index).subtype);
        EXPECT_TRUE(subtype) << index;
        return *subtype;
    }
    // The record written alone at the fixture's version (name and data, no framing).
    std::string Written(std::uint32_t index, int version) {
        SatFieldWriter writer(version);
        file.converter->records[index]->WriteRecordName(*writer);
        file.converter->records[index]->WriteRecordData(*writer);
        return writer.Text();
    }

    SatFile file;
};

void ExpectEnds(const MbCurve3D* curve, const MbCartPoint3D& start, const MbCartPoint3D& end) {
    ASSERT_TRUE(curve);
    MbCartPoint3D p;
    curve->GetLimitPoint(1, p);
    EXPECT_LT(p.DistanceToPoint(start), 1e-9) << p.x << " " << p.y << " " << p.z;
    curve->GetLimitPoint(2, p);
    EXPECT_LT(p.DistanceToPoint(end), 1e-9) << p.x << " " << p.y << " " << p.z;
}

// The record's text in a fixture, from its keyword to its end marker.
std::string RecordText(const std::string& fixture, int index) {
    const std::size_t start =
        fixture.find("-" + std::to_string(index) + " ") + std::to_string(index).size() + 2;
    return fixture.substr(start, fixture.find('#', start) - start);
}

} // namespace

TEST(ACISIntcurve, Version400FullForms) {
    Fixture f("intcurves_v400.sat");
    ASSERT_EQ(f.file.RecordKinds(), std::vector<int>(8, 10));

    // An exact B-spline, and an intcurve sharing it by reference.
    ExpectEnds(f.Intcurve(0).curve, {0, 0, 0}, {2, 0, 0});
    EXPECT_EQ(f.Intcurve(0).curve->IsA(), st_Nurbs3D);
    EXPECT_EQ(f.Intcurve(2).curve, f.Intcurve(0).curve);

    // Without B-spline: a curve on the side the record names, though side 1 is complete too.
    EXPECT_EQ(f.Sub<ACISSurfCur>(1).firstSide, false);
    ExpectEnds(f.Intcurve(1).curve, {0, 0, 1}, {2, 0, 1});
    EXPECT_EQ(f.Intcurve(1).sense, 0);

    // Unknown subtype: logged and skipped with the sub-records inside it.
    EXPECT_EQ(f.Intcurve(3).subtype, nullptr);
    EXPECT_EQ(f.Intcurve(3).curve, nullptr);
    EXPECT_EQ(f.file.LogText(), "подтип ACIS интерполяционной кривой <foocur> не поддерживается\n");

    // A projection without surfaces builds nothing and keeps its null curve.
    EXPECT_EQ(f.Intcurve(4).curve, nullptr);
    EXPECT_EQ(f.Sub<ACISProjcur>(4).curve, nullptr);

    // offintcur: side 1 lacks its parameter curve, so side 2 offset by the second distance; the
    // reference after it takes the same curve.
    ExpectEnds(f.Intcurve(5).curve, {0, 0, 2}, {1, 0, 2});
    EXPECT_EQ(f.Intcurve(6).curve, f.Intcurve(5).curve);

    EXPECT_EQ(f.Sub<ACISSubsetintcur>(7).continuity, 2);

    // Written back at their version the records read as they were written.
    const std::string fixture = SatFile::Fixture("intcurves_v400.sat");
    for (int index : {0, 4, 5}) EXPECT_EQ(f.Written(index, 400), RecordText(fixture, index)) << index;
    EXPECT_NE(f.Written(7, 200).find("unknown null_curve\n\t"), std::string::npos);
}

TEST(ACISIntcurve, Version500FullSummaryNone) {
    Fixture f("intcurves_v500.sat");
    ASSERT_EQ(f.file.RecordKinds(), std::vector<int>(10, 10));
    EXPECT_EQ(f.file.LogText(), "");

    ExpectEnds(f.Intcurve(0).curve, {0, 0, 0}, {3, 0, 0});

    // Summary: the knot list, tolerance and closure, and a curve built on side 1.
    auto& summary = f.Sub<ACISSurfIntCur>(1);
    EXPECT_EQ(summary.knots.values.count, 3u);
    EXPECT_EQ(summary.fitTolerance, 0.001);
    ExpectEnds(f.Intcurve(1).curve, {0, 0, 0}, {0, 1, 0});
    EXPECT_NE(f.Written(1, 500).find("{ surfintcur summary 3 0 0.5 1 \n\t0.001 OPEN \n\tplane "),
              std::string::npos);

    // None: the range and closure, and a curve built on the named side 2.
    auto& none = f.Sub<ACISParcur>(2);
    EXPECT_EQ(none.range[0], 0);
    EXPECT_EQ(none.range[1], 1);
    EXPECT_EQ(none.closure, 1);
    ExpectEnds(f.Intcurve(2).curve, {1, 1, 5}, {2, 2, 5});

    // Laws are carried and written back byte for byte; none entries stay none.
    auto& lawCurve = f.Sub<ACISLawintcur>(3);
    ASSERT_EQ(lawCurve.laws.size(), 1u);
    ASSERT_EQ(lawCurve.lawList.size(), 2u);
    EXPECT_EQ(lawCurve.lawList[1], nullptr);
    const auto lawText = [](ACISLaw* law) {
        SatFieldWriter writer(500);
        WriteLaw(*writer, law);
        return writer.Text();
    };
    EXPECT_EQ(lawText(lawCurve.laws[0].get()), law1);
    EXPECT_EQ(lawText(lawCurve.lawList[0].get()), law2);
    EXPECT_EQ(lawText(nullptr), "8 null_law\n\t");
    EXPECT_EQ(lawCurve.lawList[0]->length, 0);
    EXPECT_EQ(lawCurve.lawList[0]->items.count, 3u) << "the wire, the surface, the parameter curve";
    EXPECT_NE(f.Written(3, 500).find(std::string(law1) + "2\n\t" + law2 + "8 null_law\n\t} "),
              std::string::npos);

    auto& offset = f.Sub<ACISOffsetintcur>(4);
    EXPECT_EQ(offset.reals, (std::vector<double>{1, 2, 3, 4, 5, 0, 0}));
    EXPECT_EQ(lawText(offset.laws[0].get()), law3);
    EXPECT_EQ(offset.laws[1], nullptr);
    ASSERT_TRUE(offset.curve);
    EXPECT_EQ(offset.curve->Keyword(), ACISWord::straight);

    EXPECT_TRUE(f.Sub<ACISSpringintcur>(5).leftHand);
    ExpectEnds(f.Intcurve(5).curve, {0, 0, 0}, {4, 0, 0});
    EXPECT_EQ(f.Sub<ACISParasilhintcur>(6).reals, (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(f.Sub<ACISPerspsilhintcur>(7).reals, (std::vector<double>{1, 2, 3}));

    // offsurfintcur: the base curve's surface offset by 1, shift 0.5 and scale 2 over (0, 1).
    const MbCurve3D* along = f.Intcurve(8).curve;
    ExpectEnds(along, {0, 0, 1}, {1, 0, 1});
    EXPECT_NEAR(along->GetTMin(), -0.5, 1e-12);
    EXPECT_NEAR(along->GetTMax(), 0, 1e-12);

    ExpectEnds(f.Intcurve(9).curve, {0, 0, 0}, {1, 1, 0});
}

// Files before version 103: a sense integer, int_cur data without keyword or braces, integer heads
// and kind numbers.
TEST(ACISIntcurve, IntegerForms) {
    SatFieldReader reader("1 0 0 3 1 1 0 0\n\t2\n\t0 1 1 1\n\t0 0 0\n\t1 2 3\n\t0\n\t-1\n\t-1\n\t-1 -1 ",
                          102);
    ACISIntcurve intcurve(*reader);
    EXPECT_FALSE(reader.file.data.fail());
    EXPECT_EQ(intcurve.sense, 0);
    ASSERT_TRUE(dynamic_cast<ACISIntCur*>(intcurve.subtype));
    ExpectEnds(intcurve.curve, {0, 0, 0}, {1, 2, 3});
}

// Two edges on one kernel curve: the second intcurve refers to the first one's sub-record, and
// both read back onto one kernel curve equal to the exported one.
TEST(ACISIntcurve, ExportSharesTheSubRecord) {
    SArray<MbCartPoint3D> points;
    SArray<double> weights, knots;
    for (int i = 0; i < 4; ++i) {
        points.Add(MbCartPoint3D(i, i % 2, 0.5 * i));
        weights.Add(1 + 0.25 * i);
    }
    for (double k : {0.0, 0.0, 0.0, 0.4, 1.0, 1.0, 1.0}) knots.Add(k);
    MbRef<MbNurbs3D> nurbs(new MbNurbs3D());
    ASSERT_TRUE(nurbs->Init(3, false, points, weights, knots));

    ACISCurve first(*nurbs, true, false), second(*nurbs, true, false);
    ASSERT_EQ(first.geometry->Keyword(), ACISWord::intcurve);
    SatFieldWriter writer(200);
    for (ACISCurve* record : {&first, &second}) {
        (*writer).currentIndex = record == &first ? 0 : 1;
        (*writer).BeginRecord();
        record->WriteRecordName(*writer);
        record->WriteRecordData(*writer);
        (*writer).EndRecord();
    }
    const std::string text = writer.Text();
    EXPECT_EQ(text.substr(0, 53), "-0 intcurve-curve $-1 forward { exactcur nurbs 2 open");
    EXPECT_NE(text.find("-1 intcurve-curve $-1 forward { ref 0 } I I #"), std::string::npos);

    SatFile file(SatText(200, text));
    ASSERT_TRUE(file.ReadHeader());
    ASSERT_TRUE(file.ReadRecords());
    ASSERT_EQ(file.RecordKinds(), (std::vector<int>{10, 10}));
    for (std::uint32_t i = 2; i-- > 0;) file.converter->records[i]->CreateModel(*file.converter);
    const MbCurve3D* a = static_cast<ACISCurve*>(file.converter->records[0])->geometry->curve;
    const MbCurve3D* b = static_cast<ACISCurve*>(file.converter->records[1])->geometry->curve;
    ASSERT_TRUE(a);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->GetTMin(), 0);
    EXPECT_EQ(a->GetTMax(), 1);
    for (int i = 0; i <= 20; ++i) {
        MbCartPoint3D pa, pn;
        a->PointOn(i / 20.0, pa);
        nurbs->PointOn(i / 20.0, pn);
        EXPECT_LT(pa.DistanceToPoint(pn), 1e-12) << i;
    }
}

// Subtypes nested without end (a projection's curve is an intcurve whose projection...) stop
// with a failed stream instead of exhausting the stack.
TEST(ACISIntcurve, DeepNestingFails) {
    std::string text;
    for (int i = 0; i < 5000; ++i)
        text += "forward { projcur nullbs 0 null_surface null_surface nullbs nullbs intcurve ";
    SatFieldReader reader(text, 200);
    ACISIntcurve intcurve(*reader);
    EXPECT_TRUE(reader.file.data.fail());
}

// Named-side subtypes before version 105 build on side 1 and fall back to side 2; from 105 they
// build only on the side their flag names, even an incomplete one.
TEST(ACISIntcurve, NamedSideByVersion) {
    const std::string sides =
        "nullbs 0 plane 0 0 0 0 0 1 1 0 0 0 plane 0 0 1 0 0 1 1 0 0 0 nullbs nubs 1 open 2 0 1 1 1 0 0 2 0 ";
    const struct {
        int version;
        const char* text;
        bool built;
    } cases[] = {{104, "0 { surfcur ", true}, {105, "0 { surfcur ", false}};
    for (const auto& c : cases) {
        const std::string flag = c.version >= 105 ? "1 " : "";
        SatFieldReader reader(std::string(c.text) + sides + flag + "} ", c.version);
        ACISIntcurve intcurve(*reader);
        ASSERT_FALSE(reader.file.data.fail()) << c.version;
        intcurve.CreateModel(*reader);
        EXPECT_EQ(intcurve.curve != nullptr, c.built) << c.version;
        if (c.built) ExpectEnds(intcurve.curve, {0, 0, 1}, {2, 0, 1});
    }
    // Before version 200 the sense is an integer, 0 forward.
    SatFieldReader reversed("1 { surfcur " + sides + "0 } ", 150);
    EXPECT_EQ(ACISIntcurve(*reversed).sense, 0);
}

// An exactcur read with unbounded ends is written back with both ends bounded, carrying the
// initial range of the int_cur data.
TEST(ACISIntcurve, ExactcurRangeFrom201) {
    SatFieldReader reader(
        "forward { exactcur nullbs 0 null_surface null_surface nullbs nullbs I I 0 0 0 I I } I I ", 201);
    ACISIntcurve intcurve(*reader);
    ASSERT_FALSE(reader.file.data.fail());
    SatFieldWriter writer(201);
    intcurve.WriteRecordData(*writer);
    const std::string text = writer.Text();
    EXPECT_EQ(text.substr(text.size() - 14), "F 1 F 0 } I I ");
}

// A box whose edges lie on B-splines goes out with every edge an exact intcurve and comes back
// with every edge on its curve.
TEST(ACISIntcurve, NurbsEdgesOfASolidRoundTrip) {
    MbSolid* box = CreateBoxSolid(MbPlacement3D(), 2, 3, 4);
    box->AddRef();
    RPArray<MbCurveEdge> edges;
    box->GetShell()->GetEdgesArray(edges);
    ASSERT_EQ(edges.count, 12u);
    std::vector<std::pair<MbCartPoint3D, MbCartPoint3D>> segments;
    for (std::uint32_t i = 0; i < edges.count; ++i) {
        MbCurve3D& line = edges[i]->GetCurve();
        MbNurbs3D* nurbs = NurbsForm(line);
        ASSERT_TRUE(nurbs);
        nurbs->SetLimitParam(line.GetTMin(), line.GetTMax());
        edges[i]->ChangeCurve(*nurbs);
        MbCartPoint3D a, b;
        nurbs->GetLimitPoint(1, a);
        nurbs->GetLimitPoint(2, b);
        segments.emplace_back(a, b);
    }

    SArray<MbLump> lumps(0, 1);
    lumps.Add(MbLump(nullptr, box, MbMatrix3D()));
    const std::string text = ExportSat(lumps);
    box->Release();
    std::size_t intcurves = 0;
    for (std::size_t at = text.find("intcurve-curve $-1 forward { exactcur nubs 1 open 2");
         at != std::string::npos; at = text.find("intcurve-curve", at + 1))
        ++intcurves;
    EXPECT_EQ(intcurves, 12u) << text;

    SatFile file(text);
    EXPECT_TRUE(file.Import()) << file.LogText();
    ASSERT_EQ(file.lumps.count, 1u);
    RPArray<MbCurveEdge> read;
    file.lumps[0].solid->GetShell()->GetEdgesArray(read);
    ASSERT_EQ(read.count, 12u);
    for (std::uint32_t i = 0; i < read.count; ++i) {
        const MbCurve3D& curve = read[i]->GetCurve();
        MbCartPoint3D a, b;
        curve.GetLimitPoint(1, a);
        curve.GetLimitPoint(2, b);
        bool found = false;
        for (const auto& [p, q] : segments) {
            const bool along = a.DistanceToPoint(p) < 1e-9 && b.DistanceToPoint(q) < 1e-9;
            const bool against = a.DistanceToPoint(q) < 1e-9 && b.DistanceToPoint(p) < 1e-9;
            if (!along && !against) continue;
            found = true;
            for (int k = 0; k <= 8; ++k) {
                MbCartPoint3D on;
                curve.PointOn(curve.GetTMin() + k * (curve.GetTMax() - curve.GetTMin()) / 8, on);
                const MbVector3D d = q - p, w = on - p;
                EXPECT_LT((d | w).Length() / d.Length(), 1e-9) << "off the edge's line";
            }
        }
        EXPECT_TRUE(found) << i;
    }
}

// Own fields that come and go with the version are read and written back as they stood.
TEST(ACISIntcurve, VersionedOwnFieldsRoundTrip) {
    const std::string none = "null_surface\n\tnull_surface\n\tnullbs \n\tnullbs \n\t";
    const struct {
        int version;
        std::string text;
        std::vector<double> reals;
    } cases[] = {
        {400,
         "forward { lawintcur nullbs 0\n\t" + none +
             "I I 0 \n\t0 \n\t0 \n\t1.5 2.5 \n\t3 abc0\n\t0\n\t} I I ",
         {1.5, 2.5}},
        {201,
         "forward { offsetintcur nullbs 0\n\t" + none + "I I null_curve\n\t1 2 3 4 5 \n\t6 7 } I I ",
         {1, 2, 3, 4, 5, 6, 7}},
        {105, "0 { bldcur nullbs 0\n\t" + none + "1 } ", {}},
        {200, "forward { blndsprngcur nullbs 0\n\t" + none + "I I right } I I ", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        SatFieldReader reader(c.text, c.version);
        ACISIntcurve intcurve(*reader);
        ASSERT_FALSE(reader.file.data.fail());
        auto* subtype = dynamic_cast<ACISIntCurSubtype*>(intcurve.subtype);
        ASSERT_TRUE(subtype);
        if (!c.reals.empty()) {
            EXPECT_EQ(subtype->reals, c.reals);
        }
        SatFieldWriter writer(c.version);
        intcurve.WriteRecordData(*writer);
        EXPECT_EQ(writer.Text(), c.text);
    }
}

// The none form is written with its range bounded at both ends and its closure word.
// An intersection curve over a sphere and a torus is written with its 2D curves in SAT's
// parameters of each: a sphere's (latitude, longitude) and a torus's (angle about the tube, angle
// about the axis), longitude from the record's origin direction, turning the other way under
// reverse_v. Each 2D curve, put through SAT's own form of the surface written beside it, lies on the
// kernel's curve. The sphere (radius 5) and the torus (radii 4 and 3) share their centre and axis
// and meet in the circle of radius 4 at height 3; the sphere's axes are turned by b about the axis.
TEST(ACISIntcurve, CurveOverSphereAndTorusIsWrittenInSatParameters) {
    const double b = 0.7, t0 = 0.3, t1 = 2.0, latitude = std::asin(0.6);
    const MbCartPoint3D centre(1, 2, 3);
    const MbVector3D z(0, 0, 1);
    for (bool left : {false, true}) {
        SCOPED_TRACE(left ? "left-handed sphere" : "right-handed sphere");
        MbRef<MbSurface> sphere(
            new MbSphereSurface(5, MbPlacement3D(centre, z, MbVector3D(std::cos(b), std::sin(b), 0), left)));
        MbRef<MbSurface> torus(
            new MbTorusSurface(4, 3, MbPlacement3D(centre, z, MbVector3D(1, 0, 0)), -M_PI, M_PI));
        // Longitude on the sphere of the torus's angle t.
        const auto longitude = [&](double t) { return left ? b - t : t - b; };
        MbLineSegment onSphere(MbCartPoint(longitude(t0), latitude), MbCartPoint(longitude(t1), latitude));
        MbLineSegment onTorus(MbCartPoint(t0, M_PI / 2), MbCartPoint(t1, M_PI / 2));
        MbRef<MbSurfaceIntersectionCurve> curve(
            new MbSurfaceIntersectionCurve(*sphere, onSphere, *torus, onTorus, 0, false, false));
        ASSERT_TRUE(curve->CreateSpaceCrv());

        ACISCurve record(*curve, true, false);
        ASSERT_EQ(record.geometry->Keyword(), ACISWord::intcurve);
        SatFieldWriter writer(200);
        (*writer).BeginRecord();
        record.WriteRecordName(*writer);
        record.WriteRecordData(*writer);
        (*writer).EndRecord();
        const std::string text = writer.Text();

        // The surfaces as the file gives them.
        const std::vector<std::string> tokens = Tokens(text);
        const auto field = [&](const char* keyword, std::size_t i) {
            const auto at = std::find(tokens.begin(), tokens.end(), keyword);
            EXPECT_NE(at, tokens.end()) << keyword;
            return at + 1 + i < tokens.end() ? *(at + 1 + i) : std::string();
        };
        const auto number = [&](const char* keyword, std::size_t i) { return std::stod(field(keyword, i)); };
        const auto vector = [&](const char* keyword, std::size_t i) {
            return MbVector3D(number(keyword, i), number(keyword, i + 1), number(keyword, i + 2));
        };
        // sphere: centre, radius, origin direction, pole, sense.
        const MbCartPoint3D sphereCentre(number("sphere", 0), number("sphere", 1), number("sphere", 2));
        const double radius = number("sphere", 3);
        const MbVector3D sx = vector("sphere", 4), sz = vector("sphere", 7);
        const MbVector3D sy = (sz | sx) * (field("sphere", 10) == "reverse_v" ? -1.0 : 1.0);
        EXPECT_EQ(field("sphere", 10), left ? "reverse_v" : "forward_v");
        // torus: centre, normal, major and minor radius, origin direction, sense.
        const MbCartPoint3D torusCentre(number("torus", 0), number("torus", 1), number("torus", 2));
        const MbVector3D tz = vector("torus", 3), tx = vector("torus", 8);
        const double major = number("torus", 6), minor = number("torus", 7);
        const MbVector3D ty = (tz | tx) * (field("torus", 11) == "reverse_v" ? -1.0 : 1.0);
        const auto onSatSphere = [&](const MbCartPoint& uv) {
            return sphereCentre + (sx * std::cos(uv.y) + sy * std::sin(uv.y)) * (radius * std::cos(uv.x)) +
                   sz * (radius * std::sin(uv.x));
        };
        const auto onSatTorus = [&](const MbCartPoint& uv) {
            return torusCentre +
                   (tx * std::cos(uv.y) + ty * std::sin(uv.y)) * (major + minor * std::cos(uv.x)) +
                   tz * (minor * std::sin(uv.x));
        };

        SatFile file(SatText(200, text));
        ASSERT_TRUE(file.ReadHeader());
        ASSERT_TRUE(file.ReadRecords());
        file.converter->records[0]->CreateModel(*file.converter);
        auto& read =
            dynamic_cast<ACISIntcurve&>(*static_cast<ACISCurve*>(file.converter->records[0])->geometry);
        ASSERT_TRUE(read.pcurve1 && read.pcurve2);
        int checked = 0;
        for (const auto& [pcurve, onSurface] :
             {std::pair<const MbCurve*, std::function<MbCartPoint3D(const MbCartPoint&)>>{read.pcurve1,
                                                                                          onSatSphere},
              {read.pcurve2, onSatTorus}}) {
            for (int i = 0; i <= 40; ++i) {
                MbCartPoint uv;
                pcurve->PointOn(pcurve->GetTMin() + (pcurve->GetTMax() - pcurve->GetTMin()) * i / 40, uv);
                const MbCartPoint3D p = onSurface(uv);
                double t = 0;
                curve->NearPointProjection(p, t);
                MbCartPoint3D q;
                curve->PointOn(t, q);
                EXPECT_LT(p.DistanceToPoint(q), 1e-6) << i << " at " << uv.x << " " << uv.y;
                ++checked;
            }
        }
        EXPECT_EQ(checked, 82);
    }
}

TEST(ACISIntcurve, NoneFormWriter) {
    Fixture f("intcurves_v500.sat");
    SatFieldWriter writer(500);
    f.Sub<ACISParcur>(2).WriteNone(*writer);
    EXPECT_EQ(writer.Text().substr(0, 34), "none F 0 F 1 CLOSED \n\tnull_surface");
}
