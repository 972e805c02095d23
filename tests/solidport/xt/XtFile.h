#pragma once

#include "hostapi/kernel/occt/OcctBridge.h"
#include "solidport/frame/Convertor3D.h"
#include "solidport/xt/ParaSolidConverter.h"
#include "tests/solidport/ConverterFile.h"

#include <cmath>
#include <functional>

// A transmit text in a temporary file with the streams, lump list and converter that read it.
class XtFile : public ConverterFile<ParaSolidConverter> {
public:
    static std::string Fixture(const std::string& name) { return Text(std::string(VELMAR_TEST_DATA) + "/xt/" + name); }
    static std::string Sample(const std::string& name) {
        return Text(std::string(VELMAR_SAMPLES_DIR) + "/xt/" + name);
    }

    explicit XtFile(const std::string& text, const std::string& extension = ".x_t")
        : ConverterFile(text, NewPath("xt_", extension)) {
        Attach(std::make_unique<ParaSolidConverter>(lumps, data, log, nullptr));
    }

    // Reads nodes of a schema from a text without header.
    void OpenBare(std::int32_t schema, std::int32_t userFields = 0) {
        data.open(path.c_str(), std::ios::in);
        converter->SetVersion(1000000, schema, userFields);
    }
};

inline const char firstLine[] =
    "**ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz**************************";
inline const char endLine[] =
    "**END_OF_HEADER*****************************************************************";

// A header (first line, a key, end line) and the three opening records of a schema text; a file
// with a schema of its own gives more before the user-field size.
inline std::string Header(const std::string& schemaText, const std::string& letter = "T",
                          const std::string& beforeUserFields = "") {
    return std::string(firstLine) + "\n**PART1;\nKEY=test;\n" + endLine + "\n" + letter + "3 abc" +
           std::to_string(schemaText.size()) + " " + schemaText + beforeUserFields + "0 ";
}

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

// Nodes of a text (no header) read at a schema; the first one is returned built.
struct ReadNodes {
    ReadNodes(const std::string& text, std::int32_t schema = 10004) : file(text + "1 0 ") {
        file.OpenBare(schema);
        EXPECT_TRUE(file.ReadRecords()) << text;
        for (std::uint32_t i = file.converter->records.count; i-- > 0;)
            file.converter->records[i]->CreateModel(*file.converter);
    }
    template <class Node> Node* Get(std::int32_t index, std::int32_t type) {
        return static_cast<Node*>(file.converter->FindNode(index, type));
    }
    XtFile file;
};

// The lumps written by ExportXT to a file, the file's text, and the file read back.
struct RoundTrip {
    explicit RoundTrip(SArray<MbLump>& lumps) : path(XtFile::NewPath("xt_export_", ".x_t")) {
        FileNameSource source(path);
        Convertor3D convertor;
        written = convertor.ExportXT(&source, lumps, nullptr);
        text = XtFile::Text(path);
        std::remove(path.c_str());
        back = std::make_unique<XtFile>(text);
        imported = back->Import();
    }
    // The nodes of the file read again, unbuilt, for the structure checks.
    std::string path;
    bool written = false;
    bool imported = false;
    std::string text;
    std::unique_ptr<XtFile> back;
};

// Whether lumps read back hold one solid, valid by Open CASCADE's check and of the volume within
// a relative tolerance.
inline ::testing::AssertionResult OneValidSolid(const SArray<MbLump>& lumps, double volume,
                                                double relative = 1e-6) {
    if (lumps.count != 1) return ::testing::AssertionFailure() << lumps.count << " solids";
    std::string reason;
    if (!OcctBridge::CheckSolid(*lumps[0].solid, &reason)) return ::testing::AssertionFailure() << reason;
    double measured = 0, area = 0;
    if (!OcctBridge::MassProperties(*lumps[0].solid, measured, area))
        return ::testing::AssertionFailure() << "no mass properties";
    if (!(std::fabs(measured - volume) <= relative * volume))
        return ::testing::AssertionFailure() << "volume " << measured << ", not " << volume;
    return ::testing::AssertionSuccess();
}
