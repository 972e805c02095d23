#pragma once

#include "solidport/sat/ACISConverter.h"
#include "tests/solidport/ConverterFile.h"

#include <vector>

// A SAT text in a temporary file with the streams, lump list and converter that read it.
class SatFile : public ConverterFile<ACISConverter> {
public:
    static std::string Fixture(const std::string& name) {
        std::ifstream in(std::string(VELMAR_TEST_DATA) + "/sat/" + name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_TRUE(in.good() || in.eof()) << name;
        return text.str();
    }

    explicit SatFile(const std::string& text, ILengthScaleSource* scale = nullptr)
        : ConverterFile(text, NewPath("sat_", ".sat")) {
        Attach(std::make_unique<ACISConverter>(lumps, data, log, nullptr, scale));
    }

    // Type of each entry of the record list, -2 for an empty entry.
    std::vector<int> RecordKinds() const {
        std::vector<int> kinds;
        for (std::uint32_t i = 0; i < converter->records.count; ++i)
            kinds.push_back(converter->records[i] ? converter->records[i]->GetType() : -2);
        return kinds;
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

// How many times a text holds a word (occurrences may not overlap their starts).
inline std::size_t CountOf(const std::string& text, const std::string& word) {
    std::size_t n = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
    return n;
}

// A scale source that answers a fixed value.
class FixedScale : public ILengthScaleSource {
public:
    explicit FixedScale(double value_) : value(value_) {}
    double GetScale() override { return value; }
    double value;
};
