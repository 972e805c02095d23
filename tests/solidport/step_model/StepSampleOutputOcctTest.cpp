// Our STEP output never trips another reader: every IGES and STEP sample converted to STEP as a
// user converts it, and the file read by Open CASCADE. No edge goes out with an empty curve (a
// B-spline of degree 0 without points or knots, on which Open CASCADE's reader crashes), and the
// file gives Open CASCADE shapes.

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

TEST_P(StepSampleOutput, ReadByOpenCascadeWithoutEmptyCurves) {
    const fs::path out = dir_ / "out.stp";
    const HostRun run = RunVelmar("convert --log - '" + GetParam().string() + "' out.stp", dir_.string());
    if (!fs::exists(out)) {
        // A sample we do not read is no matter here; one we read must be written.
        EXPECT_EQ(run.output.find("writer failed"), std::string::npos) << run.output;
        return;
    }
    std::ifstream in(out, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }),
               text.end());
    // A B-spline of degree 0 and no points, as a record of its own or a part of a complex one.
    for (const std::string keyword : {"B_SPLINE_CURVE_WITH_KNOTS(", "B_SPLINE_CURVE("}) {
        for (std::size_t at = text.find(keyword); at != std::string::npos; at = text.find(keyword, at + 1)) {
            std::size_t values = at + keyword.size();
            if (values < text.size() && text[values] == '\'') {
                values = text.find("',", values + 1);
                if (values == std::string::npos) break;
                values += 2;
            }
            EXPECT_NE(text.substr(values, 4), "0,()") << "an empty curve: " << text.substr(at, 80);
        }
    }
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
    STEPControl_Reader reader;
    ASSERT_EQ(reader.ReadFile(out.c_str()), IFSelect_RetDone);
    reader.TransferRoots();
    EXPECT_GT(reader.NbShapes(), 0);
}

INSTANTIATE_TEST_SUITE_P(Samples, StepSampleOutput,
                         testing::ValuesIn(SamplesIn({"iges", "step", "more/iges", "more/step"},
                                                     {".igs", ".iges", ".stp", ".step"})),
                         SampleName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(StepSampleOutput);

} // namespace
