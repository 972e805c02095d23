/*
 * Reads each regular file of the samples' step folder with one StepRoundTrip, writes it out, and
 * reads and writes that text with a second one. Agreement is judged by instance count and by the
 * two written texts.
 */
#include "tests/solidport/step_file/StepRoundTrip.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

std::vector<std::filesystem::path> SampleFiles() {
    std::vector<std::filesystem::path> files;
    const std::filesystem::path dir = std::filesystem::path(VELMAR_SAMPLES_DIR) / "step";
    if (!std::filesystem::is_directory(dir)) return files;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.is_regular_file()) files.push_back(entry.path());
    // Directory iteration has no set order, so sorting keeps the sequence of runs the same
    // everywhere.
    std::sort(files.begin(), files.end());
    return files;
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every sample reads without a fault; written back it reads again to the same instances, so a
// second writing gives the same text.
TEST(StepSamples, ReadWriteReadGivesTheSameInstances) {
    const auto files = SampleFiles();
    if (files.empty()) GTEST_SKIP() << "no STEP samples in " << VELMAR_SAMPLES_DIR;
    for (const auto& path : files) {
        SCOPED_TRACE(path.filename().string());
        StepRoundTrip first;
        ASSERT_TRUE(first.Read(ReadFile(path)));
        EXPECT_GT(first.Count(), 10u);
        const std::string written = first.Write();
        StepRoundTrip second;
        ASSERT_TRUE(second.Read(written));
        EXPECT_EQ(second.Count(), first.Count());
        // The sample itself is not compared, since its layout may differ from the writer's; the
        // header time matches because StepRoundTrip fixes the clock.
        EXPECT_EQ(second.Write(), written);
    }
}

} // namespace
