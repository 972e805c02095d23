// Transmit files of other systems: files of an accepted schema read to their terminator, and
// every node written again gives the file's own text; other schemas are refused with line 1509.

#include "XtFile.h"
#include "tests/solidport/xt/XtTestSupport.h"

#include "solidport/frame/Resources.h"
#include "solidport/xt/ParaSolidAttribute.h"
#include "solidport/xt/ParaSolidBase.h"
#include "solidport/xt/ParaSolidHeader.h"
#include "solidport/xt/ParaSolidNodes.h"
#include "solidport/xt/ParaSolidSurfaces.h"
#include "solidport/xt/ParaSolidTopology.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>

namespace {

struct SampleCase {
    const char* file;
    std::int32_t schema; // the schema of the file's schema text
    bool accepted;
    std::uint32_t nodes;
};

const SampleCase samples[] = {
    {"nut.x_t", 9008, true, 37},
    {"ring.x_t", 9008, true, 191},
    {"part.xmt_txt", 5059, false, 0},
    {"stock.xmt_txt", 5059, false, 0},
};

// A file written in a later schema than its nodes' base (SCH_3301255_33103_13006) describes each
// node type where it first appears; its nodes are read by those descriptions to the terminator.
// The fields below are the file's own numbers, read off its text.
TEST(ParaSolidSamples, OwnSchemaNodes) {
    if (!HaveSamples()) GTEST_SKIP() << "no sample files in " << VELMAR_SAMPLES_DIR;
    XtFile file(XtFile::Sample("Part1.x_t"));
    ASSERT_TRUE(file.ReadHeader());
    EXPECT_EQ(file.converter->Version()->version, 3301255);
    EXPECT_EQ(file.converter->Schema(), 13006);
    EXPECT_EQ(file.converter->Version()->SchemaText(), "SCH_3301255_33103_13006");
    ASSERT_TRUE(file.ReadRecords());
    EXPECT_EQ(file.LogText(), "");
    EXPECT_EQ(file.converter->records.count, 64u);

    // The body: 35 fields where the base schema has 23, its owner dropped and given again.
    auto* body = static_cast<ParaSolidBody*>(file.converter->FindNode(1, ParaSolidBody::code));
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->highest_node_id, 78);
    EXPECT_EQ(body->attributes_features, 2);
    EXPECT_EQ(body->attribute_chains, 3);
    EXPECT_EQ(body->res_size, 1000.0);
    EXPECT_EQ(body->res_linear, 1e-8);
    EXPECT_EQ(body->body_type, 1);
    EXPECT_EQ(body->shell, 5);
    EXPECT_EQ(body->region, 8);
    EXPECT_EQ(body->edge, 9);
    EXPECT_EQ(body->vertex, 0);
    // The list: two new fields before its owner, two base fields dropped, the rest left out.
    auto* list = static_cast<ParaSolidList*>(file.converter->FindNode(3, ParaSolidList::code));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->owner, 1);
    EXPECT_EQ(list->used, 8);
    EXPECT_EQ(list->block_length, 20);
    EXPECT_EQ(list->block, 13);
    // A node type the file gives unchanged (255): the cylinder.
    auto* cylinder = static_cast<ParaSolidCylinder*>(file.converter->FindNode(6, 1006));
    ASSERT_NE(cylinder, nullptr);
    EXPECT_EQ(cylinder->Code(), ParaSolidCylinder::code);
    EXPECT_EQ(cylinder->node_id, 30);
    EXPECT_EQ(cylinder->sense, '-');
    EXPECT_DOUBLE_EQ(cylinder->pvec.y, .1524);
    EXPECT_DOUBLE_EQ(cylinder->axis.y, -1);
    EXPECT_DOUBLE_EQ(cylinder->radius, .0253295448106685);
    EXPECT_DOUBLE_EQ(cylinder->x_axis.z, -1);
}

// The node stream of a file: its text after the end line with the line ends taken out.
std::string NodeStream(const std::string& file) {
    const std::string text = XtFile::WithoutCr(file);
    std::string stream;
    for (char c : text.substr(text.find('\n', text.find("**END_OF_HEADER")) + 1))
        if (c != '\n') stream += c;
    return stream;
}

bool IsNumberChar(char c) {
    return (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E';
}

// Whether two tokens are the same but for the digits of one real they end with: the files give
// up to 17 significant digits where the writer gives 15.
bool SameToken(const std::string& written, const std::string& read) {
    if (written == read) return true;
    std::size_t k = 0;
    while (k < written.size() && k < read.size() && written[k] == read[k]) ++k;
    while (k > 0 && IsNumberChar(written[k - 1])) --k;
    if (k > 0 && written[k - 1] == '-' && (k == 1 || !IsNumberChar(written[k - 2]))) --k;
    if (written.compare(0, k, read, 0, k) != 0) return false;
    char* end = nullptr;
    const double a = std::strtod(written.c_str() + k, &end);
    if (*end) return false;
    const double b = std::strtod(read.c_str() + k, &end);
    if (*end) return false;
    return std::fabs(a - b) <= 1e-14 * std::max(std::fabs(a), std::fabs(b));
}

// Compares a node's text as written with the file's stream from at, token by token, and moves
// at past it.
bool SameNodeText(const std::string& written, const std::string& stream, std::size_t& at) {
    std::size_t i = 0;
    while (i < written.size()) {
        const std::size_t blank = written.find(' ', i);
        if (blank == std::string::npos) {
            // The node ends with characters without a blank: the next node follows at once.
            const std::size_t length = written.size() - i;
            if (stream.compare(at, length, written, i, length) != 0) return false;
            at += length;
            return true;
        }
        const std::size_t fileBlank = stream.find(' ', at);
        if (fileBlank == std::string::npos) return false;
        if (!SameToken(written.substr(i, blank - i), stream.substr(at, fileBlank - at))) return false;
        i = blank + 1;
        at = fileBlank + 1;
    }
    return true;
}

} // namespace

TEST(ParaSolidSamples, ReadToTheTerminator) {
    if (!HaveSamples()) GTEST_SKIP() << "no sample files in " << VELMAR_SAMPLES_DIR;
    for (const SampleCase& sample : samples) {
        SCOPED_TRACE(sample.file);
        const std::string text = XtFile::Sample(sample.file);
        XtFile file(text);
        ASSERT_EQ(file.ReadHeader(), sample.accepted);
        if (!sample.accepted) {
            char line[100];
            std::snprintf(line, sizeof line, SolidportText(textXtSchema).c_str(), sample.schema);
            EXPECT_EQ(file.LogText(), std::string(line) + "\n");
            continue;
        }
        EXPECT_EQ(file.converter->Schema(), sample.schema);
        ASSERT_TRUE(file.ReadRecords());
        EXPECT_EQ(file.LogText(), "");
        EXPECT_EQ(file.converter->records.count, sample.nodes);

        // Every node, written again in the file's schema, is the file's text of that node.
        const std::string stream = NodeStream(text);
        std::size_t at = stream.find(file.converter->Version()->SchemaText());
        ASSERT_NE(at, std::string::npos);
        at += file.converter->Version()->SchemaText().size() + 2; // and the user-field size "0 "
        std::map<std::int32_t, int> perType;
        for (std::uint32_t i = 0; i < file.converter->records.count; ++i) {
            auto* node = static_cast<ParaSolidBase*>(file.converter->records[i]);
            const std::string written = WrittenText(
                [&](ParaSolidConverter& xt) {
                    node->WriteRecordName(xt);
                    node->WriteRecordData(xt);
                },
                sample.schema);
            std::string flat;
            for (char c : written)
                if (c != '\n') flat += c;
            const std::size_t start = at;
            ASSERT_TRUE(SameNodeText(flat, stream, at))
                << "node " << node->nodeIndex << " (" << NodeName(node->Code()) << "): " << flat
                << "\nfile: " << stream.substr(start, flat.size() + 10);
            ++perType[node->Code()];
        }
        EXPECT_EQ(stream.substr(at, 3), "1 0");
        EXPECT_GT(perType[12], 0);
    }
}

// A few fields by hand from the files' text.
TEST(ParaSolidSamples, FieldsOfTheFiles) {
    if (!HaveSamples()) GTEST_SKIP() << "no sample files in " << VELMAR_SAMPLES_DIR;
    XtFile nut(XtFile::Sample("nut.x_t"));
    ASSERT_TRUE(nut.ReadHeader());
    ASSERT_TRUE(nut.ReadRecords());
    auto* cylinder = static_cast<ParaSolidCylinder*>(nut.converter->FindNode(4, 1006));
    ASSERT_NE(cylinder, nullptr);
    EXPECT_EQ(cylinder->Code(), 51);
    EXPECT_EQ(cylinder->node_id, 18);
    EXPECT_EQ(cylinder->sense, '+');
    EXPECT_DOUBLE_EQ(cylinder->pvec.x, -.0828020999997127);
    EXPECT_DOUBLE_EQ(cylinder->pvec.z, .148382599999731);
    EXPECT_DOUBLE_EQ(cylinder->axis.x, 1);
    EXPECT_DOUBLE_EQ(cylinder->radius, .0254);
    EXPECT_DOUBLE_EQ(cylinder->x_axis.y, 1);
}

// A SOLIDWORKS assembly mutated by a fuzzer, once the slowest file of its reader: six solids of
// blends and offsets on B-spline surfaces, whose edges lie on intersection curves. Each solid comes
// in with the faces its shell has in the file, 45 FACE nodes in all: three solids of 3, three of 12.
// The three of 12 are one part turned about the axis of its rod in their own coordinates: each is
// valid, and all three hold the same volume.
TEST(ParaSolidSamples, MutatedAssemblyOfBlendsAndOffsets) {
    const std::string path = std::string(VELMAR_SAMPLES_DIR) + "/slow/xt/slow-assembly-mutated.x_t";
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "no " << path;
    XtFile file(XtFile::Text(path));
    EXPECT_TRUE(file.Import()) << file.LogText();
    ASSERT_EQ(file.lumps.count, 6u);
    std::vector<std::size_t> faces;
    for (std::uint32_t i = 0; i < file.lumps.count; ++i)
        faces.push_back(file.lumps[i].solid->GetFacesCount());
    EXPECT_EQ(faces, (std::vector<std::size_t>{3, 3, 3, 12, 12, 12}));
    std::vector<double> volumes;
    for (std::uint32_t i = 0; i < file.lumps.count; ++i) {
        SCOPED_TRACE(i);
        std::string reason;
        double volume = 0;
        EXPECT_TRUE(OcctBridge::CheckAndMeasure(*file.lumps[i].solid, &reason, volume, nullptr)) << reason;
        volumes.push_back(volume);
    }
    for (std::size_t i = 4; i < volumes.size(); ++i) EXPECT_NEAR(volumes[i], volumes[3], 1e-9 * volumes[3]);
}
