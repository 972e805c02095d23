#pragma once

// A STEP import over a file, for the model conversion tests: the frame's import driver into lumps
// (no host structure) or into a host model structure, the log beside the file.

#include "hostapi/kernel/MbLump.h"
#include "hostapi/kernel/MbSolid.h"
#include "hostapi/kernel/occt/OcctBridge.h"
#include "hostapi/platform/ExchangeSources.h"
#include "solidport/step_file/STEPConverter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

// The bytes of a file; empty where it cannot be read.
inline std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class StepImport {
public:
    explicit StepImport(const std::string& path, IModelStructure* structure = nullptr,
                        IProgressIndicator* progress = nullptr)
        : names(path), converter(lumps, data, log, progress) {
        ok = converter.Import(&names, structure);
        logName = converter.GetLogName();
        if (log.is_open()) log.flush();
    }
    ~StepImport() {
        for (uint32_t i = 0; i < lumps.count; ++i) ReleaseItem(lumps[i].solid);
    }

    std::string LogText() const { return FileText(logName); }

    SArray<MbLump> lumps{0, 1};
    FileStream data;
    FileStream log;
    FileNameSource names;
    STEPConverter converter;
    bool ok = false;
    std::string logName;
};

// The STEP files among the samples.
inline std::vector<std::filesystem::path> StepSampleFiles() {
    std::vector<std::filesystem::path> files;
    const std::filesystem::path dir = std::filesystem::path(VELMAR_SAMPLES_DIR) / "step";
    if (!std::filesystem::is_directory(dir)) return files;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string ext = entry.path().extension().string();
        if (ext == ".stp" || ext == ".step") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// A file of its own in the temporary folder, removed with its log.
class TempStepFile {
public:
    explicit TempStepFile(const std::string& text, const std::string& name = "case") {
        static int counter = 0;
        path = (std::filesystem::temp_directory_path() / ("velmar_" + name + "_" + std::to_string(getpid()) +
                                                          "_" + std::to_string(counter++) + ".stp"))
                   .string();
        std::ofstream(path, std::ios::binary) << text;
    }
    ~TempStepFile() {
        std::filesystem::remove(path);
        std::filesystem::remove(std::filesystem::path(path).replace_extension(".log"));
    }
    std::string path;
};

// The import is one solid that Open CASCADE finds valid, of the given volume.
inline void ExpectValidSolid(const StepImport& import, double expectedVolume, double relative) {
    ASSERT_TRUE(import.ok) << import.LogText();
    ASSERT_EQ(import.lumps.count, 1u);
    const MbSolid& solid = *import.lumps[0].solid;
    std::string reason;
    EXPECT_TRUE(OcctBridge::CheckSolid(solid, &reason)) << reason;
    double volume = 0, area = 0;
    ASSERT_TRUE(OcctBridge::MassProperties(solid, volume, area));
    EXPECT_NEAR(volume, expectedVolume, relative * expectedVolume);
}

// Imports the text as one solid that Open CASCADE finds valid, of the given volume.
inline void ExpectValidSolid(const std::string& text, const char* tag, double expectedVolume, double relative) {
    TempStepFile file(text, tag);
    ExpectValidSolid(StepImport(file.path), expectedVolume, relative);
}
