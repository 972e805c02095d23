#pragma once

#include "hostapi/kernel/MbLump.h"
#include "hostapi/kernel/MbSolid.h"
#include "hostapi/platform/ExchangeSources.h"
#include "solidport/xt/ParaSolidConverter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

// A transmit text in a temporary file with the streams, lump list and converter that read it.
class XtFile {
public:
    static std::string Text(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static std::string Fixture(const std::string& name) { return Text(std::string(VELMAR_TEST_DATA) + "/xt/" + name); }
    static std::string Sample(const std::string& name) {
        return Text(std::string(VELMAR_SAMPLES_DIR) + "/xt/" + name);
    }
    static std::string WithoutCr(const std::string& text) {
        std::string out;
        for (char c : text)
            if (c != '\r') out += c;
        return out;
    }

    explicit XtFile(const std::string& text, const std::string& extension = ".x_t")
        : path(NewPath(extension)), source(path), lumps(0, 1) {
        std::ofstream(path, std::ios::binary) << text;
        converter = std::make_unique<ParaSolidConverter>(lumps, data, log, nullptr);
        converter->fileNameSource = &source;
    }
    ~XtFile() {
        converter.reset();
        for (std::uint32_t i = 0; i < lumps.count; ++i) lumps[i].solid->Release();
        std::remove(path.c_str());
        std::remove(LogPath().c_str());
    }

    // Opens the data stream as the import driver does and reads the header.
    bool ReadHeader() {
        data.open(path.c_str(), std::ios::in);
        return converter->ReadHeader();
    }
    bool ReadRecords() { return converter->ReadRecords(); }
    // Reads nodes of a schema from a text without header.
    void OpenBare(std::int32_t schema, std::int32_t userFields = 0) {
        data.open(path.c_str(), std::ios::in);
        converter->SetVersion(1000000, schema, userFields);
    }
    bool Import() { return converter->Import(&source, nullptr); }

    std::string LogPath() const { return path.substr(0, path.rfind('.')) + ".log"; }
    // The log's lines after its title, in UTF-8 as the sources spell them.
    std::string LogText() {
        if (log.is_open()) log.close();
        const std::string all = WithoutCr(Text(LogPath()));
        const std::size_t titleEnd = all.find(".\n\n");
        return titleEnd == std::string::npos ? all : all.substr(titleEnd + 3);
    }

    std::string path;
    FileNameSource source;
    FileStream data;
    FileStream log;
    SArray<MbLump> lumps;
    std::unique_ptr<ParaSolidConverter> converter;

    static std::string NewPath(const std::string& extension) {
        static int serial = 0;
        return ::testing::TempDir() + "xt_" + std::to_string(getpid()) + "_" + std::to_string(++serial) + extension;
    }
};

// What a converter writes, in a schema, with line ends as LF.
inline std::string WrittenText(const std::function<void(ParaSolidConverter&)>& write, std::int32_t schema = 10004,
                               const std::string& name = "written.x_t") {
    const std::string path = ::testing::TempDir() + "xt_out_" + std::to_string(getpid()) + "_" + name;
    FileNameSource source(path);
    SArray<MbLump> lumps(0, 1);
    {
        FileStream data;
        FileStream log;
        data.open(path.c_str(), std::ios::out);
        ParaSolidConverter converter(lumps, data, log, nullptr);
        converter.fileNameSource = &source;
        converter.SetVersion(1000000, schema);
        write(converter);
        data.close();
    }
    const std::string text = XtFile::WithoutCr(XtFile::Text(path));
    std::remove(path.c_str());
    return text;
}
