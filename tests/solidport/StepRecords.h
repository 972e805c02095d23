#pragma once

// A plain look at the records of a STEP file's text, for tests that check what a writer wrote.

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

// The records by instance number, each the text after its '='.
inline std::map<int, std::string> StepRecordsById(const std::string& records) {
    std::map<int, std::string> byId;
    for (std::size_t at = records.find('#'); at != std::string::npos;) {
        const std::size_t end = records.find(';', at);
        const std::string record = records.substr(at, end - at);
        byId[std::atoi(record.c_str() + 1)] = record.substr(record.find('=') + 1);
        at = records.find('#', end);
    }
    return byId;
}

// The instance numbers a record's text refers to, in order.
inline std::vector<int> StepReferences(const std::string& record) {
    std::vector<int> ids;
    for (std::size_t at = record.find('#'); at != std::string::npos; at = record.find('#', at + 1))
        ids.push_back(std::atoi(record.c_str() + at + 1));
    return ids;
}
