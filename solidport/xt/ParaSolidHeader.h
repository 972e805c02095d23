#pragma once

#include "solidport/frame/PseudoObj.h"

#include <cstdint>
#include <string>

class ParaSolidConverter;

// The three records that open the node stream after the textual header: the format letter, the
// creation text and the schema version. They are written and read by the header operations of
// the converter and never enter the record list.

class ParaSolidHeaderType : public PseudoObj {
public:
    enum Kind : std::int32_t { text = 1, binary = 2, textPS = 3 };
    explicit ParaSolidHeaderType(bool textFlag) : kind(textFlag ? text : textPS) {}
    // Reads the letter; binary and unknown letters fail the stream.
    explicit ParaSolidHeaderType(ParaSolidConverter& converter);
    void WriteRecordData(GConverter& converter) override;

    std::int32_t kind;
};

class ParaSolidHeaderCreated : public PseudoObj {
public:
    // The creation text of this system, formatted with the given major and minor version.
    ParaSolidHeaderCreated(int major, int minor);
    explicit ParaSolidHeaderCreated(ParaSolidConverter& converter);
    void WriteRecordData(GConverter& converter) override;

    std::string text;
};

class ParaSolidHeaderVersion : public PseudoObj {
public:
    ParaSolidHeaderVersion(std::int32_t versionNumber, std::int32_t schemaNumber)
        : version(versionNumber), schema(schemaNumber), userFieldSize(0) {}
    // Reads the schema text and the user-field size; a malformed text or a schema outside the
    // accepted table fails the stream (the latter with log line 1509).
    explicit ParaSolidHeaderVersion(ParaSolidConverter& converter);
    void WriteRecordData(GConverter& converter) override;

    // "SCH_<version>_<schema>", with the writer's schema before the last when there is one.
    std::string SchemaText() const;
    // Whether the file was written in a later schema than the one its nodes are based on: it then
    // describes every node type where it first appears.
    bool OwnSchema() const { return writerSchema > schema; }

    std::int32_t version;
    // The schema the nodes are based on: the last number of the schema text.
    std::int32_t schema;
    // The schema of the modeller that wrote the file, when the text names one before the last;
    // 0 otherwise.
    std::int32_t writerSchema = 0;
    std::int32_t userFieldSize;
    // A file of a schema of its own whose nodes lie against a base schema this reader does not
    // know: the header is read, and the node stream refuses the file by its first node.
    bool unknownBase = false;
};

// Whether nodes of a schema, written by a modeller of a version, can be read.
bool IsSchemaAccepted(std::int32_t version, std::int32_t schema);

// The latest schema of its own in which files have been read by their descriptions (Parasolid 33).
constexpr std::int32_t newestDescribedSchema = 33103;

// Parses a schema text: "SCH", a version and a schema number, separated by "_"; of numbers
// between the version and the last one, the first is the writer's schema (0 when there is none).
// False for any other text.
bool ParseSchemaText(const std::string& text, std::int32_t& version, std::int32_t& schema,
                     std::int32_t& writerSchema);
