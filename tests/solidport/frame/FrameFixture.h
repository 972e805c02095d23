/*
 * TestProgress logs the progress calls it receives, so a test can run a job and then check their
 * order, their totals and its response to a cancel. TempFolderTest gives a test its own folder and
 * clears the recorded message boxes before the body runs. A derived fixture that overrides SetUp
 * or TearDown must call these too.
 */
#pragma once

// Shared pieces of the frame tests: a temporary folder, a scripted progress indicator and
// recorded message boxes.

#include "hostapi/platform/IProgressIndicator.h"
#include "hostapi/platform/MessageBox.h"
#include "solidport/frame/Resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

// Records every call; cancels from the cancelAt-th call of Step on (0: never).
class TestProgress : public IProgressIndicator {
public:
    struct Stage {
        int range, step;
        std::string text;
        int steps;     // units stepped in this stage
        int stepCalls; // calls of Step in this stage
    };

    void Start(int range, int step, const char* text) override {
        // A std::string must not be built from a null pointer, so a null text is stored as a
        // visible marker.
        stages.push_back({range, step, text ? text : "(null)", 0, 0});
        calls.push_back("Start");
    }
    bool Step(int n) override {
        steps += n;
        ++stepCalls;
        // The comma keeps both updates under the if: a Step before the first Start counts in the
        // totals only.
        if (!stages.empty()) stages.back().steps += n, ++stages.back().stepCalls;
        calls.push_back("Step");
        // With cancelAt 3, calls one and two return true, the third and later ones false; a new
        // Start does not lift the cancel.
        if (cancelAt && stepCalls >= cancelAt) cancelled = true;
        return !cancelled;
    }
    void Finish() override { calls.push_back("Finish"); }
    bool IsCancelled() override { return cancelled; }
    void Complete() override { calls.push_back("Complete"); }

    std::vector<Stage> stages;
    std::vector<std::string> calls;
    int steps = 0;
    int stepCalls = 0;
    int cancelAt = 0;
    bool cancelled = false;
};

class TempFolderTest : public testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("velmar_" + std::to_string(getpid()) + "_" +
                testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "_" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        velmar::platform::SetMessageBoxEcho(false);
        velmar::platform::ClearMessageBoxes();
    }
    void TearDown() override {
        std::filesystem::remove_all(dir_);
        velmar::platform::SetMessageBoxEcho(true);
    }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    // Binary mode keeps line ends as stored; a file that cannot be opened reads as an empty
    // string.
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static std::vector<unsigned> BoxIds() {
        std::vector<unsigned> ids;
        for (const auto& box : velmar::platform::RecordedMessageBoxes()) ids.push_back(Id(box.text));
        return ids;
    }
    // The string-table number of a message box's text; 0 for another text.
    static unsigned Id(const std::string& text) {
        // A text missing from this list comes out as 0, so a test expecting another message must
        // add its number here.
        for (unsigned id : {textWriteError, textDeleteError, textOpenError})
            if (SolidportText(id) == text) return id;
        return 0;
    }

    std::filesystem::path dir_;
};
