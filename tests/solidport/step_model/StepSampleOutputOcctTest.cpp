// Our STEP output never trips another reader: every IGES and STEP sample converted to STEP as a
// user converts it, and the file read by Open CASCADE. No edge or face goes out with an empty curve
// or surface (a B-spline of degree 0 without points or knots, on which Open CASCADE's reader
// crashes), and the file gives Open CASCADE shapes.

#include "tests/host/HostRun.h"
#include "tests/solidport/SampleName.h"

#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <STEPControl_Reader.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

class StepSampleOutput : public testing::TestWithParam<fs::path> {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("velmar_step_output_" + std::to_string(getpid()) + "_" +
                                            TestNameOf(GetParam().filename().string()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

// The B-splines of the file written without points: of degree 0 and no points (curves) or of
// degrees 0 and no points (surfaces), as records of their own or parts of complex ones.
std::vector<std::string> EmptySplines(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }),
               text.end());
    std::vector<std::string> empty;
    const std::pair<std::string, std::string> kinds[] = {{"B_SPLINE_CURVE_WITH_KNOTS(", "0,()"},
                                                         {"B_SPLINE_CURVE(", "0,()"},
                                                         {"B_SPLINE_SURFACE_WITH_KNOTS(", "0,0,()"},
                                                         {"B_SPLINE_SURFACE(", "0,0,()"}};
    for (const auto& [keyword, none] : kinds) {
        for (std::size_t at = text.find(keyword); at != std::string::npos; at = text.find(keyword, at + 1)) {
            std::size_t values = at + keyword.size();
            if (values < text.size() && text[values] == '\'') {
                values = text.find("',", values + 1);
                if (values == std::string::npos) break;
                values += 2;
            }
            if (text.compare(values, none.size(), none) == 0) empty.push_back(text.substr(at, 80));
        }
    }
    return empty;
}

// The file read by Open CASCADE gives shapes.
void ReadByOpenCascade(const fs::path& file) {
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
    STEPControl_Reader reader;
    ASSERT_EQ(reader.ReadFile(file.c_str()), IFSelect_RetDone);
    reader.TransferRoots();
    EXPECT_GT(reader.NbShapes(), 0);
}

TEST_P(StepSampleOutput, ReadByOpenCascadeWithoutEmptyCurves) {
    const fs::path out = dir_ / "out.stp";
    const HostRun run = RunVelmar("convert --log - '" + GetParam().string() + "' out.stp", dir_.string());
    if (!fs::exists(out)) {
        // A sample we do not read is no matter here; one we read must be written.
        EXPECT_EQ(run.output.find("writer failed"), std::string::npos) << run.output;
        return;
    }
    const std::vector<std::string> empty = EmptySplines(out);
    ASSERT_TRUE(empty.empty()) << "an empty B-spline: " << empty.front();
    ReadByOpenCascade(out);
}

INSTANTIATE_TEST_SUITE_P(Samples, StepSampleOutput,
                         testing::ValuesIn(SamplesIn({"iges", "step", "more/iges", "more/step"},
                                                     {".igs", ".iges", ".stp", ".step"})),
                         SampleName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(StepSampleOutput);

// The mutated SOLIDWORKS assembly holds offsets of B-spline surfaces and blends that one fit within
// the kernel's approximation tolerance does not follow: its STEP output has a surface for every
// face, which Open CASCADE reads, or it is refused with a message naming the face and no file.
TEST(StepSlowSampleOutput, EveryFaceHasItsSurfaceOrTheExportIsRefused) {
    const fs::path sample = fs::path(VELMAR_SAMPLES_DIR) / "slow/xt/slow-assembly-mutated.x_t";
    if (!fs::exists(sample)) GTEST_SKIP() << "no sample " << sample;
    const fs::path dir = fs::temp_directory_path() / ("velmar_step_slow_output_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path out = dir / "out.stp";
    const HostRun run = RunVelmar("convert --log - '" + sample.string() + "' out.stp", dir.string());
    if (!fs::exists(out)) {
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_NE(run.output.find("its surface cannot be written"), std::string::npos) << run.output;
    } else {
        const std::vector<std::string> empty = EmptySplines(out);
        EXPECT_TRUE(empty.empty()) << empty.size() << " empty B-splines, the first " << empty.front();
        if (empty.empty()) ReadByOpenCascade(out);
    }
    fs::remove_all(dir);
}

} // namespace
