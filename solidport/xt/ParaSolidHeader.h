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

    // "SCH_<version>_<schema>".
    std::string SchemaText() const;

    std::int32_t version;
    std::int32_t schema;
    std::int32_t userFieldSize;
};

// Whether nodes of a schema, written by a modeller of a version, can be read.
bool IsSchemaAccepted(std::int32_t version, std::int32_t schema);

// Parses a schema text: "SCH", a version and a schema number, separated by "_"; numbers between
// the version and the last one are dropped. False for any other text.
bool ParseSchemaText(const std::string& text, std::int32_t& version, std::int32_t& schema);
