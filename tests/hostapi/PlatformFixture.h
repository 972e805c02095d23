/*
 * Gives each test a store folder of its own under the system's temporary directory, kept on disk
 * only while the test runs. A derived fixture that overrides SetUp or TearDown must call these
 * versions too, or the store and the message boxes carry over between tests.
 */
#pragma once

#include "hostapi/platform/KeyFile.h"
#include "hostapi/platform/MessageBox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

// A private store folder (profile, registry, options) and fresh message boxes for each test.
class PlatformFixture : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id keeps test programs running at once apart; suite and test names separate
        // tests within one.
        folder_ = std::filesystem::temp_directory_path() /
                  ("velmar_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        velmar::platform::SetStoreFolder(folder_.string());
        velmar::platform::ResetMessageBoxes();
        velmar::platform::SetMessageBoxEcho(false);
    }
    void TearDown() override {
        velmar::platform::ResetMessageBoxes();
        velmar::platform::SetStoreFolder("");
        std::filesystem::remove_all(folder_);
    }

    std::string Path(const std::string& name) const { return (folder_ / name).string(); }

    std::filesystem::path folder_;
};
