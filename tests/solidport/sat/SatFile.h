#pragma once

#include "hostapi/kernel/MbLump.h"
#include "hostapi/kernel/MbSolid.h"
#include "hostapi/platform/ExchangeSources.h"
#include "solidport/sat/ACISConverter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

// A SAT text in a temporary file with the streams, lump list and converter that read it.
class SatFile {
public:
    static std::string Fixture(const std::string& name) {
        std::ifstream in(std::string(VELMAR_TEST_DATA) + "/sat/" + name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_TRUE(in.good() || in.eof()) << name;
        return text.str();
    }
    // The whole text of a file.
    static std::string Text(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    explicit SatFile(const std::string& text, ILengthScaleSource* scale = nullptr)
        : path(NewPath()), source(path), lumps(0, 1) {
        std::ofstream(path, std::ios::binary) << text;
        converter = std::make_unique<ACISConverter>(lumps, data, log, nullptr, scale);
        converter->fileNameSource = &source;
    }
    ~SatFile() {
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
        std::string all;
        for (char c : Text(LogPath()))
            if (c != '\r') all += c;
        const std::size_t titleEnd = all.find(".\n\n");
        return titleEnd == std::string::npos ? all : all.substr(titleEnd + 3);
    }

    // Type of each entry of the record list, -2 for an empty entry.
    std::vector<int> RecordKinds() const {
        std::vector<int> kinds;
        for (std::uint32_t i = 0; i < converter->records.count; ++i)
            kinds.push_back(converter->records[i] ? converter->records[i]->GetType() : -2);
        return kinds;
    }

    std::string path;
    FileNameSource source;
    FileStream data;
    FileStream log;
    SArray<MbLump> lumps;
    std::unique_ptr<ACISConverter> converter;

private:
    static std::string NewPath() {
        static int serial = 0;
        return ::testing::TempDir() + "sat_" + std::to_string(getpid()) + "_" + std::to_string(++serial) +
               ".sat";
    }
};

// Writes the lumps as SAT and returns the file's text.
inline std::string ExportSat(SArray<MbLump>& lumps) {
    SatFile file("");
    {
        FileStream data;
        FileStream log;
        ACISConverter converter(lumps, data, log, nullptr, nullptr);
        EXPECT_TRUE(converter.Export(&file.source, nullptr));
    }
    return SatFile::Text(file.path);
}

// A scale source that answers a fixed value.
class FixedScale : public ILengthScaleSource {
public:
    explicit FixedScale(double value_) : value(value_) {}
    double GetScale() override { return value; }
    double value;
};
