#include "SatFile.h"

#include "hostapi/kernel/occt/OcctBridge.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::string Sample(const std::string& name) {
    std::ifstream in(std::string(VELMAR_SAMPLES_DIR) + "/sat/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool HaveSamples() {
    return std::filesystem::is_directory(std::string(VELMAR_SAMPLES_DIR) + "/sat");
}

// What each sample file of other systems gives: its header is accepted (or refused for its
// version), every record is framed and dispatched, and the import builds valid solids where the
// file's geometry is analytic.
struct SampleCase {
    const char* file;
    bool headerAccepted;
    std::uint32_t records;
    std::size_t faces;
    bool valid;
    double volume; // of the imported solid, in the file's units
};

const SampleCase samples[] = {
    {"3mm_allen_wrench.sat", true, 280, 20, true, 869.305093},
    {"part01.sat", true, 492, 29, true, 1.19423908e-05}, // modelled in metres
    {"demo1.sat", true, 440, 27, true, 75843.1309},
    {"simple_boeing_part.sat", true, 4024, 116, true, 251.348978},
    {"sine2.sat", true, 852, 43, true, 708333.171},
    {"torus_v400.sat", true, 12, 1, true, 2 * M_PI* M_PI * 32 * 10 * 10}, // one face without edges
    {"cube777.sat", false, 0, 0, false, 0},
};

TEST(ACISSamples, FramedAndDispatched) {
    if (!HaveSamples()) GTEST_SKIP() << "no sample files in " << VELMAR_SAMPLES_DIR;
    for (const SampleCase& sample : samples) {
        SCOPED_TRACE(sample.file);
        SatFile file(Sample(sample.file));
        ASSERT_EQ(file.ReadHeader(), sample.headerAccepted) << file.LogText();
        if (!sample.headerAccepted) continue;
        EXPECT_TRUE(file.ReadRecords()) << file.LogText();
        EXPECT_EQ(file.converter->records.count, sample.records);
        EXPECT_EQ(file.converter->child, nullptr);
        EXPECT_EQ(file.LogText(), "");
    }
}

// Every sample of an accepted version gives one solid with all its faces and no log line; the
// valid column tells which of them also pass the B-rep check.
TEST(ACISSamples, Import) {
    if (!HaveSamples()) GTEST_SKIP() << "no sample files in " << VELMAR_SAMPLES_DIR;
    for (const SampleCase& sample : samples) {
        SCOPED_TRACE(sample.file);
        SatFile file(Sample(sample.file));
        EXPECT_EQ(file.Import(), sample.headerAccepted) << file.LogText();
        if (!sample.headerAccepted) continue;
        ASSERT_EQ(file.lumps.count, 1u);
        EXPECT_EQ(file.lumps[0].solid->GetFacesCount(), sample.faces);
        EXPECT_EQ(OcctBridge::CheckSolid(*file.lumps[0].solid), sample.valid);
        double volume = 0, area = 0;
        ASSERT_TRUE(OcctBridge::MassProperties(*file.lumps[0].solid, volume, area));
        EXPECT_NEAR(volume, sample.volume, 1e-6 * sample.volume);
    }
}

// What the import builds goes out as SAT again and comes back with the same faces and volume.
TEST(ACISSamples, ImportedSolidsRoundTrip) {
    if (!HaveSamples()) GTEST_SKIP() << "no sample files in " << VELMAR_SAMPLES_DIR;
    for (const SampleCase& sample : samples) {
        if (!sample.valid) continue;
        SCOPED_TRACE(sample.file);
        SatFile file(Sample(sample.file));
        ASSERT_TRUE(file.Import());
        double volume = 0, area = 0;
        ASSERT_TRUE(OcctBridge::MassProperties(*file.lumps[0].solid, volume, area));
        SatFile again("");
        {
            FileStream data;
            FileStream log;
            ACISConverter writer(file.lumps, data, log, nullptr, nullptr);
            writer.Export(&again.source, nullptr);
        }
        EXPECT_TRUE(again.Import()) << again.LogText();
        ASSERT_EQ(again.lumps.count, 1u);
        EXPECT_EQ(again.lumps[0].solid->GetFacesCount(), sample.faces);
        std::string reason;
        EXPECT_TRUE(OcctBridge::CheckSolid(*again.lumps[0].solid, &reason)) << reason;
        double readVolume = 0, readArea = 0;
        ASSERT_TRUE(OcctBridge::MassProperties(*again.lumps[0].solid, readVolume, readArea));
        EXPECT_NEAR(readVolume, volume, 1e-6 * std::fabs(volume));
    }
}

// Two faces reach one loop record; the first face takes the loop and merges it with a seam, the
// second copies it afterwards. The file is damaged elsewhere too, so the import answers false,
// but it must neither crash nor read freed memory.
TEST(ACISSamples, LoopTakenByASeamedFaceIsCopiedLater) {
    const std::string path = std::string(VELMAR_SAMPLES_DIR) + "/crashes/sat/face-loop-after-seam.sat";
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "no " << path;
    SatFile file(SatFile::Text(path));
    EXPECT_FALSE(file.Import());
    EXPECT_NE(file.LogText(), "");
}

} // namespace
