/*
 * Entities are collected by Add, which hands out the pointers other entities refer to, and Build
 * turns them into the text of a file. Build first cuts all parameters into lines, because each
 * directory entry states where its parameters start and how many lines they take, and directory
 * entries come before the parameters. It changes nothing in the builder, so it can be called again
 * with other line ends or padding.
 */
#pragma once

// Writes small IGES files for tests: Start, Global, Directory Entry, Parameter Data and Terminate
// records laid out in their columns, so that fixtures say what they hold, not where it stands.

#include <cstdio>
#include <string>
#include <vector>

struct IGESFixtureEntity {
    int type = 0;
    std::string parameters; // after the type number, without the record delimiter
    int form = 0;
    int matrix = 0;
    std::string status = "00000000";
    // This and parameterData override what Build works out, which lets a test write a directory
    // entry that disagrees with its parameters.
    int lineCount = -1;     // -1: as many as the parameters take
    int parameterData = -1; // -1: where the parameters stand
};

class IGESFileBuilder {
public:
    std::string start = "test fixture";
    std::string global = "1H,,1H;,4Htest,8Htest.igs,4Htest,3H1.0,32,38,6,308,15,4Htest,1.0,2,2HMM,1,1.0,"
                         "13H260101.000000,0.001,1000.0,4Htest,4Htest,11,0,13H260101.000000;";
    std::vector<IGESFixtureEntity> entities;

    // Adds an entity and returns its directory-entry pointer.
    int Add(int type, const std::string& parameters, int form = 0, int matrix = 0) {
        IGESFixtureEntity entity;
        entity.type = type, entity.parameters = parameters, entity.form = form, entity.matrix = matrix;
        entities.push_back(entity);
        // Each entity takes two directory records, so pointers are odd: 1 for the first entity, 3
        // for the second.
        return int(entities.size()) * 2 - 1;
    }
    // The pointer the next Add returns, for forward references.
    int Next() const { return int(entities.size()) * 2 + 1; }

    std::string Build(const std::string& lineEnd = "\n", bool zeroPadded = false) const {
        std::string out;
        int counts[4] = {};
        auto record = [&](std::string text, char letter, int& count) {
            // Pads to 72 columns, and cuts anything longer. The letter and a seven-digit number,
            // counted per section from 1, fill the record to 80.
            text.resize(72, ' ');
            char tail[16];
            std::snprintf(tail, sizeof tail, zeroPadded ? "%c%07d" : "%c%7d", letter, ++count);
            out += text + tail + lineEnd;
        };
        record(start, 'S', counts[0]);
        for (std::size_t at = 0; at < global.size(); at += 72) record(global.substr(at, 72), 'G', counts[1]);
        std::vector<std::vector<std::string>> lines(entities.size());
        int parameterLine = 1;
        std::vector<int> firstLine;
        for (std::size_t i = 0; i < entities.size(); ++i) {
            const std::string text = std::to_string(entities[i].type) + "," + entities[i].parameters + ";";
            // Cut at 64 characters wherever that falls, even inside a number. A text of 130
            // characters takes 3 lines, so the next entity starts 3 lines later.
            for (std::size_t at = 0; at < text.size(); at += 64) lines[i].push_back(text.substr(at, 64));
            firstLine.push_back(parameterLine);
            parameterLine += int(lines[i].size());
        }
        for (std::size_t i = 0; i < entities.size(); ++i) {
            const IGESFixtureEntity& e = entities[i];
            const int count = e.lineCount >= 0 ? e.lineCount : int(lines[i].size());
            const int pointer = e.parameterData >= 0 ? e.parameterData : firstLine[i];
            char first[80], second[80];
            // Nine fields of 8 columns make the 72 that record expects; the second line is laid
            // out the same way.
            std::snprintf(first, sizeof first, "%8d%8d%8d%8d%8d%8d%8d%8d%8s", e.type, pointer, 0, 1, 0, 0, e.matrix,
                          0, e.status.c_str());
            std::snprintf(second, sizeof second, "%8d%8d%8d%8d%8d%8s%8s%8s%8d", e.type, 0, 0, count, e.form, "", "",
                          "LABEL", 0);
            record(first, 'D', counts[2]);
            record(second, 'D', counts[2]);
        }
        for (std::size_t i = 0; i < entities.size(); ++i)
            for (const std::string& line : lines[i]) {
                char text[80];
                // 64 columns of data, a space and 7 columns for the pointer back to the entity's
                // directory entry: 72 again.
                std::snprintf(text, sizeof text, "%-64s %7d", line.c_str(), int(i) * 2 + 1);
                record(text, 'P', counts[3]);
            }
        char terminate[80];
        // Must come last, when the counters hold the final number of records in each section.
        std::snprintf(terminate, sizeof terminate, "S%07dG%07dD%07dP%07d", counts[0], counts[1], counts[2], counts[3]);
        int t = 0;
        record(terminate, 'T', t);
        return out;
    }
};
