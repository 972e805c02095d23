#pragma once

#include "hostapi/kernel/MbLump.h"
#include "hostapi/kernel/MbSolid.h"
#include "hostapi/platform/ExchangeSources.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

// A model text in a temporary file with the streams, lump list and converter that read it; the
// derived fixture makes the converter of its format.
template <class Converter> class ConverterFile {
public:
    static std::string Text(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static std::string WithoutCr(const std::string& text) {
        std::string out;
        for (char c : text)
            if (c != '\r') out += c;
        return out;
    }

    ConverterFile(const ConverterFile&) = delete;
    ConverterFile& operator=(const ConverterFile&) = delete;
    ~ConverterFile() {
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
    // The whole import driver.
    bool Import() { return converter->Import(&source, nullptr); }

    std::string LogPath() const { return path.substr(0, path.rfind('.')) + ".log"; }
    // The log's lines after its title.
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
    std::unique_ptr<Converter> converter;

    // A new file name in the temporary folder.
    static std::string NewPath(const std::string& prefix, const std::string& extension) {
        static int serial = 0;
        return ::testing::TempDir() + prefix + std::to_string(getpid()) + "_" + std::to_string(++serial) + extension;
    }

protected:
    ConverterFile(const std::string& text, const std::string& path_) : path(path_), source(path), lumps(0, 1) {
        std::ofstream(path, std::ios::binary) << text;
    }
    // Hands the converter in once the derived fixture has made it.
    void Attach(std::unique_ptr<Converter> made) {
        converter = std::move(made);
        converter->fileNameSource = &source;
    }
};
