#include "SatFile.h"

#include <regex>
#include <string>
#include <vector>

namespace {

// One file of the bodies of several fixtures (each of one body, its records numbered), their
// records interleaved as an export of many bodies lays them out: record n of fixture c becomes
// record n * k + c of k fixtures, and every pointer follows it.
std::string Interleaved(const std::vector<std::string>& fixtures) {
    const std::size_t k = fixtures.size();
    const std::regex recordStart(R"(^-(\d+) )");
    const std::regex pointer(R"(\$(\d+))");
    std::vector<std::string> records;
    std::string header;
    for (std::size_t c = 0; c < k; ++c) {
        std::istringstream in(SatFile::Fixture(fixtures[c]));
        std::string line;
        for (int i = 0; i < 3 && std::getline(in, line); ++i)
            if (c == 0) header += (i == 0 ? "200 0 " + std::to_string(k) + " 0" : line) + "\n";
        std::size_t current = 0;
        while (std::getline(in, line)) {
            if (line.rfind("End-of-ACIS-data", 0) == 0) break;
            std::smatch start;
            if (std::regex_search(line, start, recordStart)) {
                current = std::stoul(start[1]) * k + c;
                line = "-" + std::to_string(current) + line.substr(start.length(0) - 1);
            }
            std::string moved;
            auto from = line.cbegin();
            for (std::sregex_iterator at(line.begin(), line.end(), pointer), end; at != end; ++at) {
                moved.append(from, (*at)[0].first);
                moved += "$" + std::to_string(std::stoul((*at)[1]) * k + c);
                from = (*at)[0].second;
            }
            moved.append(from, line.cend());
            if (records.size() <= current) records.resize(current + 1);
            records[current] += moved + "\n";
        }
    }
    std::string text = header;
    for (const std::string& record : records) text += record;
    return text + "End-of-ACIS-data\n";
}

// The same file with every body's attribute pointer naming the first record: the pointer is never
// followed, but it joins all records into one group, so they are built from the last to the first.
std::string OneGroup(std::string text) {
    static const std::regex bodyAttribute(R"((^-\d+ body )\$-1 )", std::regex::multiline);
    return std::regex_replace(text, bodyAttribute, "$1$$0 ");
}

struct Imported {
    bool clean;
    std::string log;
    std::vector<std::size_t> faces;
    std::string written;
};

Imported Import(const std::string& text) {
    SatFile file(text);
    Imported result;
    result.clean = file.Import();
    result.log = file.LogText();
    for (std::uint32_t i = 0; i < file.lumps.count; ++i)
        result.faces.push_back(file.lumps[i].solid->GetFacesCount());
    result.written = ExportSat(file.lumps);
    // The header's date aside.
    result.written.erase(0, result.written.find("\n1 "));
    return result;
}

// Bodies whose records do not refer to one another are built body by body; the bodies, their
// order, their seams (seam planes are shared by every shell of the file) and the log are those of
// the build from the last record to the first.
TEST(ACISBuildOrder, BodiesBuiltApartAsFromTheLastRecord) {
    const std::vector<std::vector<std::string>> cases = {
        {"cylinder.sat", "cylinder.sat"},
        {"hole_without_seam.sat", "spline_tube_without_seam.sat", "hole_without_seam.sat"},
        {"broken_ring.sat", "cylinder.sat", "lost_loop.sat", "coedge_cycle.sat"},
        {"lost_loop.sat", "hole_without_seam.sat", "broken_ring.sat"},
    };
    for (const auto& fixtures : cases) {
        SCOPED_TRACE(fixtures.front() + " and " + std::to_string(fixtures.size() - 1) + " more");
        const std::string apart = Interleaved(fixtures);
        const std::string joined = OneGroup(apart);
        ASSERT_EQ(CountOf(joined, " body $0 "), fixtures.size());
        const Imported fromLast = Import(joined);
        const Imported byBody = Import(apart);
        EXPECT_EQ(byBody.clean, fromLast.clean);
        EXPECT_EQ(byBody.log, fromLast.log);
        EXPECT_EQ(byBody.faces, fromLast.faces);
        EXPECT_EQ(byBody.written, fromLast.written);
        EXPECT_FALSE(fromLast.faces.empty());
    }
}

} // namespace
