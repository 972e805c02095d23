#pragma once

// A STEP import over a file, for the model conversion tests: the frame's import driver into lumps
// (no host structure) or into a host model structure, the log beside the file.

#include "hostapi/kernel/MbLump.h"
#include "hostapi/kernel/MbSolid.h"
#include "hostapi/platform/ExchangeSources.h"
#include "solidport/step_file/STEPConverter.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

class StepImport {
public:
    explicit StepImport(const std::string& path, IModelStructure* structure = nullptr)
        : names(path), converter(lumps, data, log, nullptr) {
        ok = converter.Import(&names, structure);
        logName = converter.GetLogName();
        if (log.is_open()) log.flush();
    }
    ~StepImport() {
        for (uint32_t i = 0; i < lumps.count; ++i) ReleaseItem(lumps[i].solid);
    }

    std::string LogText() const {
        std::ifstream in(logName, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    SArray<MbLump> lumps{0, 1};
    FileStream data;
    FileStream log;
    FileNameSource names;
    STEPConverter converter;
    bool ok = false;
    std::string logName;
};

// A file of its own in the temporary folder, removed with its log.
class TempStepFile {
public:
    explicit TempStepFile(const std::string& text, const std::string& name = "case") {
        static int counter = 0;
        path = (std::filesystem::temp_directory_path() /
                ("velmar_" + name + "_" + std::to_string(getpid()) + "_" + std::to_string(counter++) + ".stp"))
                   .string();
        std::ofstream(path, std::ios::binary) << text;
    }
    ~TempStepFile() {
        std::filesystem::remove(path);
        std::filesystem::remove(std::filesystem::path(path).replace_extension(".log"));
    }
    std::string path;
};
