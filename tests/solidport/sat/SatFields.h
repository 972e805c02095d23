#pragma once

#include "SatFile.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// A converter reading fields from a text at a given version, without header.
class SatFieldReader {
public:
    SatFieldReader(const std::string& text, std::int32_t version) : file(text) {
        file.data.open(file.path.c_str(), std::ios::in | std::ios::binary);
        file.converter->version = version;
    }
    ACISConverter& operator*() { return *file.converter; }
    bool Good() { return file.data.good(); }
    bool Failed() { return file.data.fail() && !file.data.eof(); }

    SatFile file;
};

// A converter writing fields at a given version; Text() gives what was written.
class SatFieldWriter {
public:
    explicit SatFieldWriter(std::int32_t version) : file("") {
        file.data.open(file.path.c_str(), std::ios::out | std::ios::binary | std::ios::trunc);
        file.converter->version = version;
    }
    ACISConverter& operator*() { return *file.converter; }
    std::string Text() {
        file.data.close();
        std::ifstream in(file.path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    SatFile file;
};

// A SAT file of a version with one body count and the given records.
inline std::string SatText(int version, const std::string& records) {
    return std::to_string(version) +
           " 0 1 0\n4 test 8 ACIS 4.0 24 Mon Dec 14 10:00:00 2026\n1 9.9999999999999995e-007 1e-010\n" +
           records + "End-of-ACIS-data";
}

// The blank-separated tokens of a text.
inline std::vector<std::string> Tokens(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> tokens;
    for (std::string token; in >> token;) tokens.push_back(token);
    return tokens;
}

// The fields of spline-surface record i of a fixture, from its keyword to its end mark.
inline std::string SplineRecordText(const std::string& fixture, int i) {
    const std::string start = "-" + std::to_string(i) + " spline-surface";
    const std::size_t from = fixture.find(start) + start.size() - std::string("spline-surface").size();
    return fixture.substr(from, fixture.find('#', from) - from);
}
