// Progress and cancel of a STEP import: the indicator's stages and texts, and what a cancel at each
// stage leaves behind. A cancelled import answers true like a finished one; the host tells the two
// apart by its own indicator's cancelled state, and finds no document, no solid and no log.

#include "tests/solidport/frame/FrameFixture.h"
#include "tests/solidport/step_model/StepImport.h"

#include "hostapi/model/HostModel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// The cube with an oriented edge of a wrong value beside it: it still comes in, with a log line.
std::string CubeWithBadValue() {
    std::string text = FileText(STEP_CUBE);
    text.insert(text.find("DATA;\n") + 6, "#9990=ORIENTED_EDGE('',*,*,#9991,.X.);\n");
    return text;
}

int StepCallsBefore(const TestProgress& progress, std::size_t stage) {
    int calls = 0;
    for (std::size_t i = 0; i < stage && i < progress.stages.size(); ++i)
        calls += progress.stages[i].stepCalls;
    return calls;
}

// The steps due over the faces while they are finished: one every faces / 60 + 1 faces, the first
// half a step in, counted against the running face number.
int FaceSteps(int faces) {
    const int step = faces / 60 + 1;
    int due = 0;
    for (int mark = step / 2; mark < faces - 1; mark += step) ++due;
    return due;
}

TEST(StepProgress, StagesOfAnImport) {
    TestProgress progress;
    HostModel model;
    TempStepFile file(FileText(STEP_CUBE), "progress");
    StepImport import(file.path, &model, &progress);
    ASSERT_TRUE(import.ok) << import.LogText();
    EXPECT_FALSE(progress.IsCancelled());
    EXPECT_EQ(model.Documents().size(), 1u);
    ASSERT_EQ(progress.stages.size(), 4u);
    const unsigned texts[] = {textParsing, textBuilding, textStepSurfaces, textStepModel};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(progress.stages[i].text, SolidportText(texts[i]));
        EXPECT_EQ(progress.stages[i].range, 100);
        EXPECT_EQ(progress.stages[i].step, 1);
    }
    // Reading the file: about 30 steps over its bytes.
    EXPECT_GE(progress.stages[0].steps, 25);
    EXPECT_LE(progress.stages[0].steps, 31);
    // Building: 30 at once, then about 10 over the records.
    EXPECT_GE(progress.stages[1].steps, 30 + 8);
    EXPECT_LE(progress.stages[1].steps, 30 + 11);
    // Finishing the solids: 40 at once, then one per face but the last of the cube's six.
    EXPECT_EQ(progress.stages[2].steps, 40 + FaceSteps(6));
    EXPECT_EQ(progress.stages[2].stepCalls, 1 + FaceSteps(6));
    EXPECT_EQ(progress.stages[3].steps, 100);
    EXPECT_EQ(progress.calls.back(), "Finish");
}

// A cancel while the file is read, while its records are built and while the solids are finished
// (the first step over the faces): true, the indicator cancelled, nothing made and the log gone.
TEST(StepProgress, CancelLeavesNothing) {
    TestProgress finished;
    {
        HostModel model;
        TempStepFile file(CubeWithBadValue(), "progress");
        StepImport import(file.path, &model, &finished);
        ASSERT_FALSE(import.ok) << "the bad value is logged";
        ASSERT_EQ(finished.stages.size(), 4u);
    }
    const struct {
        const char* stage;
        int cancelAt;
        std::size_t stages;
    } cases[] = {
        {"reading", 1, 1},
        {"building", StepCallsBefore(finished, 1) + 2, 2},
        {"finishing the solids", StepCallsBefore(finished, 2) + 2, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stage);
        TestProgress progress;
        progress.cancelAt = c.cancelAt;
        HostModel model;
        TempStepFile file(CubeWithBadValue(), "progress");
        StepImport import(file.path, &model, &progress);
        EXPECT_TRUE(import.ok);
        EXPECT_TRUE(progress.IsCancelled());
        EXPECT_EQ(progress.stages.size(), c.stages);
        EXPECT_TRUE(model.Documents().empty());
        EXPECT_EQ(import.lumps.count, 0u);
        EXPECT_FALSE(std::filesystem::exists(import.logName)) << import.LogText();
    }
}

} // namespace
