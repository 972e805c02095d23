#include "SatFile.h"

#include "hostapi/kernel/occt/OcctBridge.h"
#include "solidport/sat/ACISEdge.h"
#include "solidport/sat/ACISFace.h"

namespace {

constexpr const char* noSolids = "Файл не содержит твердотельных моделей или их неудалось создать\n";

std::string NotImported(int index) {
    return "объект с индентификатором указателя <" + std::to_string(index) + "> не удалось импортировать\n";
}

// Damaged rings, chains and loops of the cylinder fixture: each walk ends, and what could not be
// built is logged instead of a face that covers its whole surface. The lateral face is the
// shell's first face, so losing it leaves the shell, and the lump, without a solid.
struct DamageCase {
    const char* fixture;
    bool clean;
    std::string log;
};

TEST(ACISTopology, DamagedChainsEndAndAreLogged) {
    const std::string lostLateralFace = NotImported(4) + NotImported(1) + noSolids;
    const DamageCase cases[] = {
        {"cylinder.sat", true, ""},
        {"face_cycle.sat", true, ""},
        // The lateral face's ring leaves the loop for a face record, or turns in a circle.
        {"broken_ring.sat", false, NotImported(6) + lostLateralFace},
        {"coedge_cycle.sat", false, NotImported(6) + lostLateralFace},
        // The lateral face's loop pointer names its surface.
        {"lost_loop.sat", false, lostLateralFace},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.fixture);
        SatFile file(SatFile::Fixture(c.fixture));
        EXPECT_EQ(file.Import(), c.clean);
        EXPECT_EQ(file.LogText(), c.log);
        ASSERT_EQ(file.lumps.count, c.clean ? 1u : 0u);
        if (c.clean) {
            EXPECT_EQ(file.lumps[0].solid->GetFacesCount(), 3u);
            EXPECT_TRUE(OcctBridge::CheckSolid(*file.lumps[0].solid));
        }
    }
}

// A face of the shell after the first one that loses its loop is passed over.
TEST(ACISTopology, LaterFaceWithoutLoopIsPassedOver) {
    std::string text = SatFile::Fixture("cylinder.sat");
    const std::string face = "-5 face $-1 $8 $9 ";
    text.replace(text.find(face), face.size(), "-5 face $-1 $8 $10 ");
    SatFile file(text);
    EXPECT_FALSE(file.Import());
    EXPECT_EQ(file.LogText(), NotImported(5));
    ASSERT_EQ(file.lumps.count, 1u);
    EXPECT_EQ(file.lumps[0].solid->GetFacesCount(), 2u);
}

TEST(ACISTopology, ShellChainThatComesBackEnds) {
    std::string text = SatFile::Fixture("cylinder.sat");
    const std::string shell = "-3 shell $-1 $-1 ";
    text.replace(text.find(shell), shell.size(), "-3 shell $-1 $3 ");
    SatFile file(text);
    EXPECT_TRUE(file.Import()) << file.LogText();
    ASSERT_EQ(file.lumps.count, 1u);
    EXPECT_EQ(file.lumps[0].solid->GetFacesCount(), 3u);
}

// One edge used by four faces: its coedges are paired in ring order, each with the next one of
// opposite sense, and every pair gets a kernel edge of its own, whichever record asks first: the
// edge, or (loops last in the file) the loop of the ring's last coedge, whose pair is the second.
TEST(ACISTopology, NonManifoldEdgeSplitsIntoPairs) {
    for (const char* fixture : {"nonmanifold_ring.sat", "nonmanifold_loop_first.sat"}) {
        SCOPED_TRACE(fixture);
        SatFile file(SatFile::Fixture(fixture));
        EXPECT_TRUE(file.Import()) << file.LogText();
        ASSERT_EQ(file.lumps.count, 1u);
        const MbSolid& solid = *file.lumps[0].solid;
        ASSERT_EQ(solid.GetFacesCount(), 4u);
        const MbCurveEdge* edges[4];
        for (std::size_t i = 0; i < 4; ++i) {
            ASSERT_EQ(solid.GetFace(i)->GetLoopsCount(), 1u);
            ASSERT_EQ(solid.GetFace(i)->GetLoop(0)->GetEdgesCount(), 1u);
            edges[i] = &solid.GetFace(i)->GetLoop(0)->GetOrientedEdge(0)->GetCurveEdge();
        }
        EXPECT_EQ(edges[0], edges[1]);
        EXPECT_EQ(edges[2], edges[3]);
        EXPECT_NE(edges[0], edges[2]);
    }
}

// An edge used by three coedges of one sense cannot be paired.
TEST(ACISTopology, NonManifoldEdgeWithoutPairIsLogged) {
    std::string text = SatFile::Fixture("cylinder.sat");
    // The seam's coedges 15 and 16 both run forward and name each other and a third coedge.
    const auto replace = [&](const std::string& from, const std::string& to) {
        text.replace(text.find(from), from.size(), to);
    };
    replace("-15 coedge $-1 $19 $11 $16 $20 0 ", "-15 coedge $-1 $19 $11 $16 $20 0 ");
    replace("-16 coedge $-1 $11 $19 $15 $20 1 ", "-16 coedge $-1 $11 $19 $19 $20 0 ");
    replace("-19 coedge $-1 $16 $15 $18 $23 1 ", "-19 coedge $-1 $16 $15 $16 $20 0 ");
    SatFile file(text);
    EXPECT_FALSE(file.Import());
    EXPECT_NE(
        file.LogText().find("преобразование nonmanifold в manifold для ребра <20> выполнено с ошибками"),
        std::string::npos)
        << file.LogText();
}

// Imports a fixture of one solid with the given number of faces, checks it by Open CASCADE and
// measures it.
void MeasureValidSolid(SatFile& file, std::size_t faces, double& volume, double& area) {
    EXPECT_TRUE(file.Import()) << file.LogText();
    ASSERT_EQ(file.lumps.count, 1u);
    const MbSolid& solid = *file.lumps[0].solid;
    EXPECT_EQ(solid.GetFacesCount(), faces);
    std::string reason;
    EXPECT_TRUE(OcctBridge::CheckSolid(solid, &reason)) << reason;
    ASSERT_TRUE(OcctBridge::MassProperties(solid, volume, area));
}

// Other systems bound a face on a closed surface by two full circles and no seam, the circles'
// vertices on different generators: the import cuts the face along a seam and stays a valid solid.
// The surfaces: a cylinder (turned, with a plane cutting it aslant) and a rational B-spline tube
// closed in u.
TEST(ACISTopology, ClosedFaceWithoutSeam) {
    const struct {
        const char* fixture;
        double volume;
    } cases[] = {
        {"hole_without_seam.sat", Math::PI * 25 * 12},
        {"spline_tube_without_seam.sat", Math::PI * 100 * 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        SatFile file(SatFile::Fixture(c.fixture));
        double volume = 0, area = 0;
        MeasureValidSolid(file, 3, volume, area);
        EXPECT_NEAR(volume, c.volume, 1e-6 * c.volume);
    }
}

// A face record appended to the shell names the loop of the cylinder face, whose two circles
// need a seam. Records are built from the last one, so the appended face takes the loops and the
// cylinder face copies them; the seams, which drop the loops a face was given, come after. Each
// face ends as one loop of both circles and its seam used twice.
TEST(ACISTopology, LoopMergedAtASeamIsCopiedByASecondFace) {
    std::string text = SatFile::Fixture("hole_without_seam.sat");
    const std::string face = "-8 face $-1 $-1 ";
    text.replace(text.find(face), face.size(), "-8 face $-1 $30 ");
    text.replace(text.find("End-of-ACIS-data"), std::string::npos,
                 "-30 face $-1 $-1 $6 $3 $-1 $7 forward single #\nEnd-of-ACIS-data");
    SatFile file(text);
    file.Import();
    ASSERT_EQ(file.lumps.count, 1u);
    const MbSolid& solid = *file.lumps[0].solid;
    ASSERT_EQ(solid.GetFacesCount(), 4u);
    int round = 0;
    for (std::size_t f = 0; f < solid.GetFacesCount(); ++f) {
        const MbFace& kernelFace = *solid.GetFace(f);
        if (kernelFace.GetSurface().IsA() == st_Plane) continue;
        ++round;
        ASSERT_EQ(kernelFace.GetLoopsCount(), 1u);
        const MbLoop& loop = *kernelFace.GetLoop(0);
        ASSERT_EQ(loop.GetEdgesCount(), 4u);
        int circles = 0;
        for (std::size_t e = 0; e < 4; ++e)
            circles += loop.GetOrientedEdge(e)->GetCurveEdge().GetBegVertex().GetCartPoint() ==
                       loop.GetOrientedEdge(e)->GetCurveEdge().GetEndVertex().GetCartPoint();
        EXPECT_EQ(circles, 2) << "face " << f;
    }
    EXPECT_EQ(round, 2);
}

// Half a cylinder of radius 5 and height 10 whose round face is bounded by two arcs and two lines,
// the arcs' vertices a rounding away from their circles' seams, on either side (the edges' file
// parameters -6.97e-17 and 6.97e-17): the arcs stay half turns, and the solid comes in valid with
// the volume of half the cylinder.
TEST(ACISTopology, FaceTouchingTheSeamFromEitherSide) {
    SatFile file(SatFile::Fixture("seam_parameters.sat"));
    double volume = 0, area = 0;
    MeasureValidSolid(file, 4, volume, area);
    EXPECT_EQ(file.LogText(), "");
    EXPECT_NEAR(volume, Math::PI * 25 * 10 / 2, 1e-9 * volume);
    EXPECT_NEAR(area, Math::PI * 25 + Math::PI * 5 * 10 + 10 * 10, 1e-9 * area);
}

// The cylinder fixture (radius 5, length 12) written in other ways that describe the same solid:
// a cap plane whose v runs reversed (its kernel surface turned, the face's sense turned back), a
// cap whose normal and face sense are both turned, and a circle and the straight edge run against
// their curves.
// Each comes in valid with the cylinder's volume, and goes out and back in the same, so that the
// writer turns face and coedge senses back where a surface or an edge runs against its face.
TEST(ACISTopology, SensesOfSurfacesAndEdgesAreCompensated) {
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> edits;
    } cases[] = {
        {"as written", {}},
        {"cap plane with reversed v",
         {{"0 -0.707106781186548 -0.707106781186548 1 0 0 forward_v",
           "0 -0.707106781186548 -0.707106781186548 1 0 0 reverse_v"}}},
        {"cap normal and face sense turned",
         {{"-0.707106781186548 -0.707106781186548 1 0 0 forward_v",
           "0.707106781186548 0.707106781186548 1 0 0 forward_v"},
          {"-5 face $-1 $8 $9 $3 $-1 $10 forward", "-5 face $-1 $8 $9 $3 $-1 $10 reversed"}}},
        {"circle edge against its curve",
         {{"-17 edge $-1 $21 $21 $11 $22 forward", "-17 edge $-1 $21 $21 $11 $22 reversed"},
          {"-22 ellipse-curve $-1 1 -2 3 -0 0.707106781186548 0.707106781186548",
           "-22 ellipse-curve $-1 1 -2 3 0 -0.707106781186548 -0.707106781186548"}}},
        {"straight edge against its curve",
         {{"-20 edge $-1 $21 $24 $15 $25 forward", "-20 edge $-1 $21 $24 $15 $25 reversed"},
          {"-25 straight-curve $-1 6 -2 3 0 8.48528137423857 8.48528137423857",
           "-25 straight-curve $-1 6 6.48528137423857 11.4852813742386 0 -8.48528137423857 "
           "-8.48528137423857"}}},
    };
    const double expected = Math::PI * 25 * 12;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = SatFile::Fixture("cylinder.sat");
        for (const auto& [from, to] : c.edits) {
            const std::size_t at = text.find(from);
            ASSERT_NE(at, std::string::npos) << from;
            text.replace(at, from.size(), to);
        }
        SatFile file(text);
        double volume = 0, area = 0;
        MeasureValidSolid(file, 3, volume, area);
        EXPECT_NEAR(volume, expected, 1e-6 * expected);
        SatFile again(ExportSat(file.lumps));
        MeasureValidSolid(again, 3, volume, area);
        EXPECT_NEAR(volume, expected, 1e-6 * expected);
    }
}

// Sense, sidedness and containment are integers or words by version.
TEST(ACISTopology, SenseFieldsByVersion) {
    struct Case {
        std::int32_t version;
        const char* text;
        int kind;
        int forward;
        bool failed;
    };
    const Case cases[] = {
        {104, "$-1 $-1 $-1 $-1 $-1 $-1 1 #", kindFace, 0, false},
        {104, "$-1 $-1 $-1 $-1 $-1 $-1 0 #", kindFace, 1, false},
        {105, "$-1 $-1 $-1 $-1 $-1 $-1 reversed double out #", kindFace, 0, false},
        {105, "$-1 $-1 $-1 $-1 $-1 $-1 sideways single #", kindFace, 0, true},
        {105, "$-1 $-1 $-1 $-1 $-1 $-1 forward double sideways #", kindFace, 1, true},
        {201, "$-1 $-1 $-1 $-1 $-1 1 $-1 $-1 #", kindCoEdge, 0, false},
        {300, "$-1 $-1 $-1 $-1 $-1 reversed $-1 $-1 #", kindCoEdge, 0, false},
        {300, "$-1 $-1 $-1 $-1 $-1 1 $-1 $-1 #", kindCoEdge, 0, true},
        {199, "$-1 $-1 $-1 $-1 $-1 1 #", kindEdge, 0, false},
        {500, "$-1 $-1 0.5 $-1 2.5 $-1 $-1 forward #", kindEdge, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.version) + " " + c.text);
        SatFile file(c.text);
        file.data.open(file.path.c_str(), std::ios::in);
        ACISConverter& sat = *file.converter;
        sat.version = c.version;
        int forward = -1;
        if (c.kind == kindFace) {
            ACISFace face(sat);
            forward = face.forward;
            if (c.version >= 105 && !c.failed) {
                EXPECT_EQ(face.doubleSided, 1);
                EXPECT_EQ(face.outside, 1);
            }
        } else if (c.kind == kindCoEdge) {
            forward = ACISCoEdge(sat).sense;
        } else {
            ACISEdge edge(sat);
            forward = edge.sense;
            if (c.version >= 500) {
                EXPECT_EQ(edge.startParameter, 0.5);
                EXPECT_EQ(edge.endParameter, 2.5);
            }
        }
        EXPECT_EQ(forward, c.forward);
        EXPECT_EQ(file.data.fail(), c.failed);
    }
}

} // namespace
