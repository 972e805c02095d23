#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>

// A text made fit for a test's name: every character but letters and digits becomes '_'.
inline std::string TestNameOf(std::string text) {
    for (char& c : text)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return text;
}

// The name of a test over one sample file: the file's name.
inline std::string SampleName(const testing::TestParamInfo<std::filesystem::path>& info) {
    return TestNameOf(info.param.filename().string());
}
