#include "SatFile.h"

#include "hostapi/kernel/occt/OcctBridge.h"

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

} // namespace
