#include "SatFields.h"

#include "hostapi/kernel/MbSurface.h"
#include "solidport/sat/ACISCurve.h"
#include "solidport/sat/ACISExactsur.h"
#include "solidport/sat/ACISLaw.h"
#include "solidport/sat/ACISPipesur.h"
#include "solidport/sat/ACISRotsur.h"
#include "solidport/sat/ACISSkinsur.h"
#include "solidport/sat/ACISSurface.h"
#include "solidport/sat/ACISTapersur.h"

#include <cmath>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace {

// The surface entity as the converter writes it at the version.
std::string Written(ACISSurface& record, std::int32_t version) {
    SatFile file("");
    file.data.open(file.path.c_str(), std::ios::out | std::ios::binary);
    file.converter->version = version;
    record.WriteRecordName(*file.converter);
    record.WriteRecordData(*file.converter);
    file.data.close();
    std::ifstream in(file.path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The subtype as the class expected; another class fails the test.
template <class T> T& As(ACISSplSur* subtype) {
    T* typed = dynamic_cast<T*>(subtype);
    if (!typed) throw std::runtime_error("the subtype is of another class");
    return *typed;
}

struct SubtypeCase {
    const char* fixture;
    std::int32_t version;
    int index;
    // The record writes back the same fields it read.
    bool sameText;
    // The kernel surface's kind after the build; 0 for none.
    int built;
    std::function<void(ACISSpline&)> check;
};

const double pi2 = 6.28318530717959;

const SubtypeCase subtypeCases[] = {
    // Sweeps: modes as integers and no laws before 200; six reals before 500, four after.
    {"spline_subtypes_v150.sat", 150, 0, true, st_SplineSurface,
     [](ACISSpline& s) {
         auto& sweep = As<ACISSweepsur>(s.subtype);
         EXPECT_TRUE(sweep.firstMode);
         EXPECT_FALSE(sweep.secondMode);
         EXPECT_NE(sweep.firstCurve, nullptr);
         EXPECT_EQ(sweep.secondCurve, nullptr);
         EXPECT_EQ(sweep.triples[2][2], 15);
         EXPECT_EQ(sweep.reals[5], 21);
         EXPECT_EQ(sweep.laws[0], nullptr);
     }},
    {"spline_subtypes_v499.sat", 499, 0, true, st_SplineSurface,
     [](ACISSpline& s) {
         auto& sweep = As<ACISSweepsur>(s.subtype);
         EXPECT_FALSE(sweep.secondMode);
         EXPECT_EQ(sweep.reals[2], 18);
         EXPECT_NE(sweep.laws[0], nullptr);
         EXPECT_EQ(sweep.laws[1], nullptr);
         EXPECT_NE(sweep.laws[2], nullptr);
     }},
    {"spline_subtypes_v500.sat", 500, 2, true, st_SplineSurface,
     [](ACISSpline& s) {
         auto& sweep = As<ACISSweepsur>(s.subtype);
         EXPECT_EQ(sweep.reals[2], 0) << "not in the file from 500";
         EXPECT_EQ(sweep.reals[4], 18);
         EXPECT_EQ(sweep.reals[5], 19);
     }},
    // Tapers keep their fields and build nothing of their own: no surface before 500.
    {"spline_subtypes_v199.sat", 199, 0, true, 0,
     [](ACISSpline& s) {
         auto& taper = As<ACISTapersur>(s.subtype);
         EXPECT_EQ(taper.closure, 2);
         EXPECT_EQ(taper.bounded[0] + taper.bounded[1], 0);
         EXPECT_EQ(taper.range2[1], 1);
         EXPECT_EQ(s.pcurveFlag, 1);
     }},
    {"spline_subtypes_v199.sat", 199, 1, true, 0,
     [](ACISSpline& s) { EXPECT_EQ(As<ACISOrthoTapersur>(s.subtype).sense, 0); }},
    {"spline_subtypes_v199.sat", 199, 2, true, 0,
     [](ACISSpline& s) { EXPECT_EQ(As<ACISEdgeTapersur>(s.subtype).direction[2], 1); }},
    {"spline_subtypes_v200.sat", 200, 0, true, 0,
     [](ACISSpline& s) {
         auto& taper = As<ACISTapersur>(s.subtype);
         EXPECT_EQ(taper.closure, 2);
         ASSERT_NE(taper.surface, nullptr);
         EXPECT_NE(taper.surface->surface, nullptr);
         EXPECT_NE(taper.curve, nullptr);
     }},
    {"spline_subtypes_v200.sat", 200, 1, true, 0,
     [](ACISSpline& s) { EXPECT_EQ(As<ACISTapersur>(s.subtype).closure, 3); }},
    {"spline_subtypes_v400.sat", 400, 0, true, 0,
     [](ACISSpline& s) {
         EXPECT_EQ(As<ACISTapersur>(s.subtype).closure, 2);
         EXPECT_EQ(s.pcurveFlag, 1);
     }},
    {"spline_subtypes_v400.sat", 400, 1, true, 0, [](ACISSpline& s) { As<ACISEdgeTapersur>(s.subtype); }},
    {"spline_subtypes_v400.sat", 400, 2, true, 0,
     [](ACISSpline& s) {
         auto& ruled = As<ACISRuledTapersur>(s.subtype);
         EXPECT_EQ(ruled.closure, 1);
         EXPECT_EQ(ruled.values[0], 0.5);
         EXPECT_EQ(ruled.values[1], 2);
     }},
    {"spline_subtypes_v400.sat", 400, 3, true, 0,
     [](ACISSpline& s) { EXPECT_EQ(As<ACISSweptTapersur>(s.subtype).direction[0], 1); }},
    {"spline_subtypes_v400.sat", 400, 4, true, 0,
     [](ACISSpline& s) { EXPECT_EQ(As<ACISOrthoTapersur>(s.subtype).sense, 0); }},
    {"spline_subtypes_v400.sat", 400, 5, true, 0,
     [](ACISSpline& s) {
         auto& shadow = As<ACISShadowTapersur>(s.subtype);
         EXPECT_EQ(shadow.direction[1], 1);
         EXPECT_EQ(shadow.values[1], 3);
     }},
    {"spline_subtypes_v500.sat", 500, 0, true, 0,
     [](ACISSpline& s) {
         auto& taper = As<ACISTapersur>(s.subtype);
         EXPECT_EQ(taper.parameterCurve, nullptr);
         EXPECT_EQ(taper.taperValue, 2);
         EXPECT_EQ(taper.uRange[1], 1);
     }},
    // The full form from 500 gives the owner the approximation; the taper writes the none form.
    {"spline_subtypes_v500.sat", 500, 1, false, st_SplineSurface,
     [](ACISSpline& s) { EXPECT_NE(As<ACISTapersur>(s.subtype).parameterCurve, nullptr); }},
    // Skins: no flags before 202, no laws and extra curves before 400.
    {"spline_subtypes_v201.sat", 201, 0, true, st_SplineSurface,
     [](ACISSpline& s) {
         auto& skin = As<ACISSkinsur>(s.subtype);
         EXPECT_FALSE(skin.flags[0] || skin.flags[1] || skin.flags[2]);
         ASSERT_EQ(skin.sectionCurves.count, 1u);
         EXPECT_NE(skin.sectionCurves[0], nullptr);
         EXPECT_EQ(skin.sectionSurfaces[0], nullptr);
         EXPECT_EQ(skin.sectionData[0].values[4], 5);
         EXPECT_EQ(skin.sectionVectors[0].z, 1);
         EXPECT_EQ(skin.sectionReals[0], 7);
     }},
    {"spline_subtypes_v399.sat", 399, 0, true, st_SplineSurface,
     [](ACISSpline& s) {
         auto& skin = As<ACISSkinsur>(s.subtype);
         EXPECT_TRUE(skin.flags[1]);
         ASSERT_EQ(skin.sectionCurves.count, 1u);
         EXPECT_EQ(skin.sectionCurves[0], nullptr);
         EXPECT_EQ(skin.sectionLaws.count, 0u);
         EXPECT_EQ(skin.extraCurves.count, 0u);
     }},
    {"spline_subtypes_v400.sat", 400, 6, true, st_SplineSurface,
     [](ACISSpline& s) {
         auto& skin = As<ACISSkinsur>(s.subtype);
         EXPECT_TRUE(skin.flags[0]);
         EXPECT_FALSE(skin.flags[1]);
         EXPECT_TRUE(skin.flags[2]);
         ASSERT_EQ(skin.sectionCurves.count, 2u);
         EXPECT_EQ(skin.sectionCurves[1], nullptr);
         EXPECT_NE(skin.sectionSurfaces[1], nullptr);
         ASSERT_EQ(skin.sectionLaws.count, 2u);
         EXPECT_NE(skin.sectionLaws[0], nullptr);
         EXPECT_EQ(skin.sectionLaws[1], nullptr);
         EXPECT_EQ(skin.extraCurves.count, 1u);
     }},
    // A net of three first and two second curves: the grid's pairs row by row.
    {"spline_subtypes_v400.sat", 400, 7, true, st_SplineSurface,
     [](ACISSpline& s) {
         auto& net = As<ACISNetsur>(s.subtype);
         ASSERT_EQ(net.firstCurves.count, 3u);
         ASSERT_EQ(net.secondCurves.count, 2u);
         EXPECT_NE(net.firstCurves[0], nullptr);
         EXPECT_EQ(net.firstCurves[1], nullptr);
         EXPECT_NE(net.secondCurves[1], nullptr);
         EXPECT_EQ(net.firstParameters[1], 0.5);
         ASSERT_EQ(net.gridA.count, 6u);
         for (std::uint32_t cell = 0; cell < 6; ++cell) {
             EXPECT_EQ(net.gridA[cell], 2.0 * cell + 1);
             EXPECT_EQ(net.gridB[cell], 2.0 * cell + 2);
         }
     }},
    {"spline_subtypes_v400.sat", 400, 8, true, st_SplineSurface,
     [](ACISSpline& s) {
         auto& law = As<ACISLawsur>(s.subtype);
         EXPECT_EQ(law.reals[3], 4);
         EXPECT_NE(law.surfaceLaw, nullptr);
         ASSERT_EQ(law.laws.count, 2u);
         EXPECT_EQ(law.laws[0], nullptr);
         EXPECT_NE(law.laws[1], nullptr);
     }},
    {"spline_subtypes_v500.sat", 500, 3, true, st_SplineSurface,
     [](ACISSpline& s) { EXPECT_EQ(As<ACISLawsur>(s.subtype).reals[0], 0); }},
    {"spline_subtypes_v400.sat", 400, 9, true, st_SplineSurface,
     [](ACISSpline& s) {
         auto& tube = As<ACISTubesur>(s.subtype);
         EXPECT_EQ(tube.tubeValue, 3);
         EXPECT_NE(tube.tubeCurve, nullptr);
         EXPECT_EQ(tube.fitTolerance, 0.001);
     }},
    {"spline_subtypes_v400.sat", 400, 10, true, st_SplineSurface,
     [](ACISSpline& s) {
         auto& sub = As<ACISSubsur>(s.subtype);
         EXPECT_EQ(sub.subURange[1], 0.5);
         EXPECT_EQ(sub.finite[1], 1);
         EXPECT_EQ(sub.finite[2] + sub.finite[3], 0);
     }},
    // The exact builders.
    {"spline_subtypes_v400.sat", 400, 11, true, st_RevolutionSurface,
     [](ACISSpline& s) {
         auto& rot = As<ACISRotsur>(s.subtype);
         EXPECT_EQ(rot.axisDirection.z, 1);
         EXPECT_EQ(rot.vRange[1], pi2);
     }},
    {"spline_subtypes_v500.sat", 500, 4, false, st_RevolutionSurface, [](ACISSpline&) {}},
    {"spline_subtypes_v400.sat", 400, 12, true, st_ExtrusionSurface, [](ACISSpline&) {}},
    {"spline_subtypes_v400.sat", 400, 13, true, st_EvolutionSurface,
     [](ACISSpline& s) {
         auto& pipe = As<ACISPipesur>(s.subtype);
         EXPECT_EQ(pipe.pipeValue, 2);
         EXPECT_EQ(pipe.uRange[1], pi2);
         EXPECT_EQ(s.surface, nullptr) << "no approximation before the build";
     }},
    {"spline_subtypes_v400.sat", 400, 14, true, st_OffsetSurface,
     [](ACISSpline& s) {
         EXPECT_EQ(As<ACISOffsur>(s.subtype).distance, 2);
         EXPECT_EQ(s.pcurveFlag, 0);
     }},
    // A second curve that is not straight makes an expansion surface.
    {"spline_subtypes_v400.sat", 400, 15, false, st_ExpansionSurface, [](ACISSpline&) {}},
    // From 202 "reversed" twice negates the distance and leaves the owner's sense.
    {"spline_subtypes_v400.sat", 400, 16, false, st_OffsetSurface,
     [](ACISSpline& s) {
         EXPECT_EQ(As<ACISOffsur>(s.subtype).distance, -2);
         EXPECT_EQ(s.forward, 1);
     }},
    // Before 202 "reversed" negates the distance and turns the owner over.
    {"spline_subtypes_v200.sat", 200, 3, false, st_OffsetSurface,
     [](ACISSpline& s) {
         EXPECT_EQ(As<ACISOffsur>(s.subtype).distance, -2);
         EXPECT_EQ(s.forward, 0);
     }},
    {"spline_subtypes_v200.sat", 200, 2, true, st_SplineSurface,
     [](ACISSpline& s) { EXPECT_EQ(As<ACISExactsur>(s.subtype).fitTolerance, 0.001); }},
    // An "I" end keeps the range's default.
    {"spline_subtypes_v201.sat", 201, 1, false, st_SplineSurface,
     [](ACISSpline& s) {
         auto& exact = As<ACISExactsur>(s.subtype);
         EXPECT_EQ(exact.vRange[0], 1);
         EXPECT_EQ(exact.vRange[1], 2);
     }},
    // A summary carries no surface.
    {"spline_subtypes_v500.sat", 500, 5, false, 0,
     [](ACISSpline& s) {
         auto& exact = As<ACISExactsur>(s.subtype);
         EXPECT_EQ(exact.uClosure, 1);
         EXPECT_EQ(exact.uSingularity, 1);
         EXPECT_EQ(exact.summary1.values.count, 2u);
     }},
};

// Each subtype reads through its fields at its versions, keeps them, writes them back in the
// order read and builds what its kind builds.
TEST(ACISSplineSubtypes, ReadThroughFixtures) {
    for (const SubtypeCase& test : subtypeCases) {
        SCOPED_TRACE(std::string(test.fixture) + " record " + std::to_string(test.index));
        const std::string text = SatFile::Fixture(test.fixture);
        SatFile file(text);
        ASSERT_TRUE(file.ReadHeader());
        ASSERT_EQ(file.converter->version, test.version);
        EXPECT_TRUE(file.ReadRecords());
        EXPECT_EQ(file.LogText(), "");
        ASSERT_LT(std::uint32_t(test.index), file.converter->records.count);
        auto* entity = dynamic_cast<ACISSurface*>(file.converter->records[std::uint32_t(test.index)]);
        ASSERT_NE(entity, nullptr);
        auto* spline = dynamic_cast<ACISSpline*>(entity->geometry);
        ASSERT_NE(spline, nullptr);
        ASSERT_NE(spline->subtype, nullptr);
        test.check(*spline);
        if (test.sameText) {
            const std::vector<std::string> written = Tokens(Written(*entity, test.version));
            const std::vector<std::string> read = Tokens(SplineRecordText(text, test.index));
            std::size_t same = 0;
            while (same < written.size() && same < read.size() && written[same] == read[same]) ++same;
            EXPECT_EQ(same, read.size()) << "written: " << Written(*entity, test.version);
            EXPECT_EQ(written.size(), read.size());
        }
        entity->CreateModel(*file.converter);
        EXPECT_EQ(spline->surface ? int(spline->surface->IsA()) : 0, test.built);
    }
}

// Counts that promise more items than the rest of the file can hold fail the stream before room
// is made for them; the net's grid is checked as a product.
TEST(ACISSplineSubtypes, CountsBoundedByRemainingInput) {
    const std::string bs3 = "nubs 1 1 open open none none 2 2 0 1 1 1 0 1 1 1 0 0 0 1 0 0 0 1 0 1 1 0 0.001 ";
    std::string secondEntries;
    for (int i = 0; i < 60000; ++i) secondEntries += "0 null_curve ";
    const std::string cases[] = {
        "skinsur TRUE ISO SKIN 2000000000 " + std::string(600000, ' '),
        "netsur 1000000000 " + std::string(600000, ' '),
        "netsur 2 0 null_curve 1 null_curve 2147483647 " + std::string(600000, ' '),
        // 60000 second entries stand in the file, but not the 3 x 60000 value pairs of the grid.
        "netsur 3 0 null_curve 1 null_curve 2 null_curve 60000 " + secondEntries,
        "lawsur 8 null_law 1500000000 " + std::string(600000, ' '),
    };
    for (const std::string& subtype : cases) {
        SCOPED_TRACE(subtype.substr(0, 60));
        SatFile file("400 0 1 0\n4 test 4 test 4 test\n1 1e-06 1e-10\n-0 spline-surface $-1 forward { " +
                     subtype + bs3 + "} I I I I #\n");
        ASSERT_TRUE(file.ReadHeader());
        EXPECT_FALSE(file.ReadRecords());
        EXPECT_NE(file.LogText(), "");
    }
}

// Spline records nested inside offset surfaces are refused past a fixed depth.
TEST(ACISSplineSubtypes, NestingBounded) {
    std::string nested = "plane 0 0 0 0 0 1 1 0 0 forward_v I I I I ";
    for (int depth = 0; depth < 40; ++depth)
        nested = "spline forward { offsur " + nested + "1 forward forward } I I I I ";
    SatFile file("400 0 1 0\n4 test 4 test 4 test\n1 1e-06 1e-10\n-0 " +
                 nested.replace(0, 6, "spline-surface $-1") + "#\n");
    ASSERT_TRUE(file.ReadHeader());
    EXPECT_FALSE(file.ReadRecords());
    EXPECT_NE(file.LogText(), "");
}

// A spline record refers to its subtype by number; a number that names a curve's sub-record, or
// none, leaves it without surface.
TEST(ACISSplineSubtypes, ReferenceToAnotherKindOfSubRecordBuildsNothing) {
    SatFile file("400 0 1 0\n4 test 4 test 4 test\n1 1e-06 1e-10\n"
                 "-0 intcurve-curve $-1 forward { exactcur nubs 2 open 2 0 2 1 2 0 0 0 1 1 0 2 0 0 0 "
                 "null_surface null_surface nullbs nullbs I I 0 0 0 F 0 F 1 } I I #\n"
                 "-1 spline-surface $-1 forward { ref 0 } I I I I #\n"
                 "-2 spline-surface $-1 forward { ref 7 } I I I I #\n");
    ASSERT_TRUE(file.ReadHeader());
    EXPECT_TRUE(file.ReadRecords());
    EXPECT_EQ(file.LogText(), "");
    ASSERT_EQ(file.converter->records.count, 3u);
    for (std::uint32_t i : {1u, 2u}) {
        auto* entity = dynamic_cast<ACISSurface*>(file.converter->records[i]);
        ASSERT_NE(entity, nullptr);
        entity->CreateModel(*file.converter);
        EXPECT_EQ(entity->geometry->surface, nullptr);
    }
}

// Surfaces swept from an ellipse sit where the file's parameters say: the ellipse's own parameter
// s gives centre + major cos s + minor sin s, so the surface's points match the closed forms.
TEST(ACISSplineSubtypes, EllipseProfilesKeepTheFileParameter) {
    const std::string summary = "0 0 0 0 0 0 \n\t} I I I I #\n";
    SatFile file(
        "400 0 1 0\n4 test 4 test 4 test\n1 1e-06 1e-10\n"
        // A straight along x plus a unit circle about z.
        "-0 spline-surface $-1 forward { sumsur straight 0 0 0 1 0 0 I I ellipse 0 0 0 0 0 1 1 0 0 1 I I "
        "0 0 0 F 0 F 1 F 0 F 1 " + summary +
        // The circle of radius 2 about (10, 0, 0) in the plane y = 0, turned about z.
        "-1 spline-surface $-1 forward { rotsur ellipse 10 0 0 0 1 0 2 0 0 1 I I 0 0 0 0 0 1 "
        "F -3.14159265358979 F 3.14159265358979 F 0 F 6.28318530717959 " + summary +
        // A tube of radius 2 along a quarter of the circle of radius 10 about z, from (10, 0, 0).
        "-2 spline-surface $-1 forward { pipesur 2 ellipse 0 0 0 0 0 1 10 0 0 1 F 0 F 1.5707963267949 "
        "straight 0 0 0 0 0 1 I I F 0 F 6.28318530717959 " + summary);
    ASSERT_TRUE(file.ReadHeader());
    ASSERT_TRUE(file.ReadRecords()) << file.LogText();
    EXPECT_EQ(file.LogText(), "");
    const auto surfaceOf = [&](std::uint32_t i) -> const MbSurface* {
        auto* entity = dynamic_cast<ACISSurface*>(file.converter->records[i]);
        if (!entity) return nullptr;
        entity->CreateModel(*file.converter);
        return entity->geometry->surface;
    };
    const MbSurface* sum = surfaceOf(0);
    const MbSurface* revolution = surfaceOf(1);
    const MbSurface* pipe = surfaceOf(2);
    ASSERT_TRUE(sum && revolution && pipe);
    const auto at = [](const MbSurface& surface, double u, double v) {
        MbCartPoint3D p;
        surface.PointOn(u, v, p);
        return p;
    };
    EXPECT_LT(at(*sum, 0, 0).DistanceToPoint(MbCartPoint3D(1, 0, 0)), 1e-12);
    EXPECT_LT(at(*revolution, 0, 0).DistanceToPoint(MbCartPoint3D(12, 0, 0)), 1e-12);
    for (double s : {-2.5, -1.0, 0.0, 0.5, 2.0}) {
        SCOPED_TRACE(s);
        const double u = 0.25 * (s + 3);
        // (u, 0, 0) + (cos s, sin s, 0).
        EXPECT_LT(at(*sum, u, s).DistanceToPoint(MbCartPoint3D(u + std::cos(s), std::sin(s), 0)), 1e-12);
        // The profile (10 + 2 cos s, 0, -2 sin s) at the start of the turn, its radius kept on the way.
        EXPECT_LT(at(*revolution, s, 0).DistanceToPoint(MbCartPoint3D(10 + 2 * std::cos(s), 0, -2 * std::sin(s))),
                  1e-12);
        const MbCartPoint3D turned = at(*revolution, s, 1.0);
        EXPECT_NEAR(std::hypot(turned.x, turned.y), 10 + 2 * std::cos(s), 1e-12);
        EXPECT_NEAR(turned.z, -2 * std::sin(s), 1e-12);
    }
    // The tube's cross-sections at the ends of the sweep are round (10, 0, 0) and (0, 10, 0).
    for (double u : {0.0, 1.0, 2.5, 4.0, 6.0}) {
        SCOPED_TRACE(u);
        EXPECT_NEAR(at(*pipe, u, pipe->GetVMin()).DistanceToPoint(MbCartPoint3D(10, 0, 0)), 2, 1e-9);
        EXPECT_NEAR(at(*pipe, u, pipe->GetVMax()).DistanceToPoint(MbCartPoint3D(0, 10, 0)), 2, 1e-9);
    }
}

} // namespace
