// Open CASCADE as the oracle: every sample STEP file imports as the same number of solids, each
// of the volume Open CASCADE finds, and valid in its check.

#include "tests/solidport/step_model/StepImport.h"

#include "hostapi/kernel/occt/OcctBridge.h"
#include "tests/solidport/step_file/OcctStepSolids.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> SampleFiles() {
    std::vector<fs::path> files;
    for (const char* folder : {"step", "sat_twins"}) {
        const fs::path dir = fs::path(VELMAR_SAMPLES_DIR) / folder;
        if (!fs::is_directory(dir)) continue;
        for (const auto& entry : fs::directory_iterator(dir)) {
            const std::string ext = entry.path().extension().string();
            if (ext == ".stp" || ext == ".step") files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

TEST(StepSamplesImport, SolidsAndVolumesAsOpenCascade) {
    const std::vector<fs::path> files = SampleFiles();
    if (files.empty()) GTEST_SKIP() << "no STEP samples in " << VELMAR_SAMPLES_DIR;
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        std::vector<double> expected;
        ASSERT_TRUE(OcctStepVolumes(file, expected));
        // The import writes its log beside the data file: read a copy in the temporary folder.
        std::ifstream in(file, std::ios::binary);
        TempStepFile copy(std::string(std::istreambuf_iterator<char>(in), {}), file.stem().string());
        StepImport import(copy.path);
        std::vector<double> volumes;
        for (uint32_t i = 0; i < import.lumps.count; ++i) {
            double volume = 0, area = 0;
            std::string reason;
            EXPECT_TRUE(OcctBridge::CheckSolid(*import.lumps[i].solid, &reason)) << reason;
            EXPECT_TRUE(OcctBridge::MassProperties(*import.lumps[i].solid, volume, area));
            volumes.push_back(std::abs(volume));
        }
        std::sort(volumes.begin(), volumes.end());
        EXPECT_EQ(import.ok, !expected.empty()) << import.LogText();
        ASSERT_EQ(volumes.size(), expected.size()) << import.LogText();
        for (size_t i = 0; i < volumes.size(); ++i)
            EXPECT_NEAR(volumes[i], expected[i], 1e-6 * expected[i]) << i;
    }
}

// The host program's listing of a file: the volume column of each solid line, and whether the
// command succeeded.
std::vector<double> HostVolumes(const std::string& path, bool& succeeded, std::string& said) {
    std::vector<double> volumes;
    said.clear();
    FILE* pipe = popen((std::string(VELMAR_BINARY) + " info '" + path + "' 2>&1").c_str(), "r");
    if (!pipe) return volumes;
    char line[512];
    while (std::fgets(line, sizeof line, pipe)) {
        said += line;
        unsigned lump = 0, solid = 0, faces = 0, edges = 0;
        char valid[8];
        double volume = 0;
        if (std::sscanf(line, "%u %u %u %u %7s %lf", &lump, &solid, &faces, &edges, valid, &volume) == 6)
            volumes.push_back(std::abs(volume));
    }
    succeeded = pclose(pipe) == 0;
    std::sort(volumes.begin(), volumes.end());
    return volumes;
}

// velmar info lists the solids Open CASCADE finds, of its volumes, and fails where the import did.
TEST(StepSamplesImport, HostInfoListsTheSolids) {
    for (const fs::path& file : SampleFiles()) {
        SCOPED_TRACE(file.filename().string());
        std::vector<double> expected;
        ASSERT_TRUE(OcctStepVolumes(file, expected));
        std::ifstream in(file, std::ios::binary);
        TempStepFile copy(std::string(std::istreambuf_iterator<char>(in), {}), file.stem().string());
        bool succeeded = false;
        std::string said;
        const std::vector<double> volumes = HostVolumes(copy.path, succeeded, said);
        ASSERT_EQ(volumes.size(), expected.size()) << said;
        EXPECT_TRUE(succeeded) << said;
        for (size_t i = 0; i < volumes.size(); ++i) EXPECT_NEAR(volumes[i], expected[i], 1e-6 * expected[i]) << said;
    }
}

} // namespace
