#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <initializer_list>
#include <set>
#include <string>
#include <string_view>
#include <vector>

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

// The sample files in the folders given (below the samples folder) whose extensions, in lower case,
// are among those read, in order of their paths.
inline std::vector<std::filesystem::path> SamplesIn(std::initializer_list<const char*> folders,
                                                    const std::set<std::string>& read) {
    std::vector<std::filesystem::path> files;
    for (const char* folder : folders) {
        const std::filesystem::path dir = std::filesystem::path(VELMAR_SAMPLES_DIR) / folder;
        if (!std::filesystem::is_directory(dir)) continue;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            std::string extension = entry.path().extension().string();
            std::transform(extension.begin(), extension.end(), extension.begin(),
                           [](unsigned char c) { return char(std::tolower(c)); });
            if (read.count(extension)) files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Files of the further samples (more/) that do not yet come in as Open CASCADE reads them; the
// folder tests take in every other file there. A file leaves the list as it comes in right.
inline bool StillDiffering(const std::filesystem::path& file) {
    // None now: a file that comes in wrong goes here, with why.
    static const std::vector<std::string_view> kFiles{};
    const std::string name = file.filename().string();
    for (std::string_view differing : kFiles)
        if (name == differing) return true;
    return false;
}
