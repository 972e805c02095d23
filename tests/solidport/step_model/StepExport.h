#pragma once

// A STEP export for the model conversion tests: the frame's export driver over the caller's lumps
// (or a host structure) into a file of its own in the temporary folder, with a fixed clock.

#include "hostapi/kernel/MbLump.h"
#include "hostapi/kernel/MbSolid.h"
#include "hostapi/platform/ExchangeSources.h"
#include "solidport/step_file/STEPConverter.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

class StepExport {
public:
    explicit StepExport(const std::string& name = "export")
        : path(NewPath(name)), names(path), converter(lumps, data, log, nullptr) {
        converter.clock = [](std::time_t*) { return std::time_t(1071483630); }; // 2003-12-15T10:20:30
    }
    ~StepExport() {
        for (uint32_t i = 0; i < lumps.count; ++i) ReleaseItem(lumps[i].solid);
        std::filesystem::remove_all(std::filesystem::path(path).parent_path());
    }

    // A lump of the solid (one reference taken) at the placement.
    void Add(MbSolid* solid, const MbMatrix3D& placement = MbMatrix3D()) {
        lumps.Add(MbLump(nullptr, AddRefItem(solid), placement));
    }

    bool Export(IModelStructure* structure = nullptr) { return converter.Export(&names, structure); }

    bool Written() const { return std::filesystem::exists(path); }

    // The file as written.
    std::string Text() const {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The DATA section with every line break removed: one record after another.
    std::string Records() const {
        std::string text = Text();
        text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }),
                   text.end());
        const std::size_t data = text.find("DATA;");
        return data == std::string::npos ? std::string() : text.substr(data + 5);
    }

    // A file as it must be written, from the test data.
    static std::string Golden(const std::string& name) {
        std::ifstream in(std::string(VELMAR_TEST_DATA) + "/step_export/" + name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // A folder of its own, so the file's name (written into the header) is the one given.
    static std::string NewPath(const std::string& name) {
        static int counter = 0;
        const auto folder = std::filesystem::temp_directory_path() /
                            ("velmar_step_export_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(folder);
        return (folder / (name + ".stp")).string();
    }

    std::string path;
    SArray<MbLump> lumps{0, 1};
    FileStream data;
    FileStream log;
    FileNameSource names;
    STEPConverter converter;
};
