// An outside reader as the oracle: Open CASCADE reads each sample as written by another system
// and as rewritten by us, and finds the same solids of the same volumes.

#include "tests/solidport/step_file/OcctStepSolids.h"
#include "tests/solidport/step_file/StepRoundTrip.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct Solids {
    int count = 0;
    double volume = 0.0;
};

Solids ReadSolids(const fs::path& path) {
    std::vector<double> volumes;
    OcctStepVolumes(path, volumes);
    Solids solids;
    solids.count = int(volumes.size());
    for (double volume : volumes) solids.volume += volume;
    return solids;
}

TEST(StepOcct, RewrittenSamplesKeepTheirSolids) {
    const fs::path dir = fs::path(VELMAR_SAMPLES_DIR) / "step";
    if (!fs::is_directory(dir)) GTEST_SKIP() << "no STEP samples in " << VELMAR_SAMPLES_DIR;
    // The process id in the name keeps test runs going on at the same time from overwriting each
    // other's rewritten file.
    const fs::path rewritten =
        fs::temp_directory_path() / ("velmar_step_occt_" + std::to_string(getpid()) + ".stp");
    int withSolids = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream in(entry.path(), std::ios::binary);
        StepRoundTrip exchange;
        ASSERT_TRUE(exchange.Read(std::string(std::istreambuf_iterator<char>(in), {})));
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before ReadSolids opens the file below.
        std::ofstream(rewritten, std::ios::binary) << exchange.Write();
        const Solids original = ReadSolids(entry.path());
        const Solids ours = ReadSolids(rewritten);
        EXPECT_EQ(ours.count, original.count);
        // The tolerance is relative above a volume of one and absolute below it: 5000 may differ
        // by 0.005, while 0.01 may still differ by 1e-6.
        EXPECT_NEAR(ours.volume, original.volume, 1e-6 * std::max(1.0, original.volume));
        withSolids += original.count > 0;
    }
    fs::remove(rewritten);
    // A sample in which no solid is found passes the comparisons as zero against zero, so more
    // than ten samples must really hold solids.
    EXPECT_GT(withSolids, 10);
}

} // namespace
