/*
 * Turns the opening records of an XT stream into objects and back: the reading constructors pull
 * characters through the converter, and each WriteRecordData puts its record out again. A
 * constructor has no result to return, so a rejected format letter or schema shows only as a
 * failed converter, and the caller has to test that afterwards. For the version record the text is
 * first split into numbers and then held against the table of accepted schemas, which decides
 * whether the stream goes on.
 */
#include "solidport/xt/ParaSolidHeader.h"

#include "solidport/frame/Resources.h"
#include "solidport/sat/ACISNumbers.h"
#include "solidport/xt/ParaSolidConverter.h"

#include <cstdio>

namespace {

// Accepted schemas with the least modeller version that writes them.
const struct {
    std::int32_t minVersion;
    // Rows with fewer than five schemas are filled up with zeros, which the lookup skips.
    std::int32_t schemas[5];
} acceptedSchemas[] = {
    {1300000, {13006, 13005}},
    {1200000, {12103, 12102, 12006}},
    {1100000, {11004, 11003}},
    {1000000, {10100, 10004, 10002}},
    {900000, {9100, 9008, 9003, 9001}},
    {800000, {8101, 8008, 8005, 8002, 8000}},
    {700000, {7016, 7015, 7014, 7007, 7002}},
};

// The cast is unchecked: these records may only be written through a ParaSolidConverter.
ParaSolidConverter& Converter(GConverter& converter) {
    return static_cast<ParaSolidConverter&>(converter);
}

bool ParseNumber(const std::string& text, std::int32_t& value) {
    return !text.empty() && ParseInteger(text.data(), text.size(), value);
}

} // namespace

// No schema stands in two rows, so the first match decides. Schema 12006 passes for version
// 1300000 but not for 1100000, as its row asks for at least 1200000.
bool IsSchemaAccepted(std::int32_t version, std::int32_t schema) {
    for (const auto& row : acceptedSchemas)
        for (std::int32_t accepted : row.schemas)
            if (accepted != 0 && accepted == schema) return version >= row.minVersion;
    return false;
}

// "SCH_1200000_12006" gives version 1200000, schema 12006 and writer 0; "SCH_3300000_33103_13006"
// gives writer 33103 and schema 13006. The outputs may already be changed when the result is
// false.
bool ParseSchemaText(const std::string& text, std::int32_t& version, std::int32_t& schema,
                     std::int32_t& writerSchema) {
    const std::size_t first = text.find('_');
    if (first == std::string::npos || text.compare(0, first, "SCH") != 0) return false;
    const std::size_t second = text.find('_', first + 1);
    if (second == std::string::npos) return false;
    const std::size_t last = text.rfind('_');
    writerSchema = 0;
    if (last != second) {
        const std::size_t third = text.find('_', second + 1);
        // An unreadable writer's number counts as none and does not reject the text.
        if (!ParseNumber(text.substr(second + 1, third - second - 1), writerSchema)) writerSchema = 0;
    }
    return ParseNumber(text.substr(first + 1, second - first - 1), version) &&
           ParseNumber(text.substr(last + 1), schema);
}

ParaSolidHeaderType::ParaSolidHeaderType(ParaSolidConverter& converter) : kind(0) {
    converter.SkipLineBreaks();
    if (!converter.Good()) return;
    switch (converter.pending) {
    case 'T':
        kind = text;
        return;
    case 'P':
        // Moves on to the letter after 'P', which is then in pending; 'P' alone is no format.
        converter.SkipLineBreaks();
        if (converter.Good() && converter.pending == 'S') {
            kind = textPS;
            return;
        }
        break;
    case 'B':
        kind = binary; // binary files are not read
        break;
    default:
        break;
    }
    converter.Fail();
}

void ParaSolidHeaderType::WriteRecordData(GConverter& converter) {
    Converter(converter).WriteText(kind == text ? "T" : kind == textPS ? "PS" : "B");
}

ParaSolidHeaderCreated::ParaSolidHeaderCreated(int major, int minor) {
    char formatted[100];
    std::snprintf(formatted, sizeof formatted, ": TRANSMIT FILE created by XT Converter version %d.%d", major,
                  minor);
    text = formatted;
}

ParaSolidHeaderCreated::ParaSolidHeaderCreated(ParaSolidConverter& converter) {
    std::int32_t length = 0;
    converter.ReadInteger(length);
    // The length comes from the file, so it is checked before memory is reserved for it. A length
    // of zero or less leaves the text empty.
    if (length <= 0 || !converter.FitsInFile(length, 1)) return;
    text.reserve(static_cast<std::size_t>(length));
    for (std::int32_t i = 0; i < length && converter.Good(); ++i) {
        char c = 0;
        converter.ReadChar(c);
        text += c;
    }
}

void ParaSolidHeaderCreated::WriteRecordData(GConverter& converter) {
    ParaSolidConverter& xt = Converter(converter);
    xt.WriteInteger(static_cast<std::int64_t>(text.size()));
    for (char c : text) xt.WriteChar(c);
}

ParaSolidHeaderVersion::ParaSolidHeaderVersion(ParaSolidConverter& converter)
    : version(0), schema(0), userFieldSize(0) {
    std::int32_t length = 0;
    converter.ReadInteger(length);
    if (!converter.FitsInFile(length, 1)) return;
    // Collected segment by segment, each no longer than a line: a longer one is no schema text.
    std::string text;
    std::size_t segment = 0;
    for (std::int32_t i = 0; i < length && converter.Good(); ++i) {
        // Line breaks inside the schema text are passed over and do not count towards its length.
        converter.SkipLineBreaks();
        if (!converter.Good()) break;
        text += converter.pending;
        segment = converter.pending == '_' ? 0 : segment + 1;
        if (segment >= static_cast<std::size_t>(ParaSolidConverter::lineLength)) converter.Fail();
    }
    if (!converter.Good() || !ParseSchemaText(text, version, schema, writerSchema)) {
        converter.Fail();
        return;
    }
    // A file with a schema of its own gives one more integer first, a size of the writer's node
    // tables that reading does not need.
    std::int32_t tableSize = 0;
    if (OwnSchema()) converter.ReadInteger(tableSize);
    converter.ReadInteger(userFieldSize);
    if (!converter.Good()) return;
    if (!IsSchemaAccepted(version, schema)) {
        if (OwnSchema()) {
            // Not a failure yet: the header stays readable and the flag carries the refusal on to
            // the node stream.
            unknownBase = true;
            return;
        }
        converter.Log(textXtSchema, converter.ShownSchema(*this));
        converter.Fail();
    }
}

std::string ParaSolidHeaderVersion::SchemaText() const {
    // Three numbers of at most 11 characters, "SCH" and three separators make 39, so 64 is enough.
    char text[64];
    if (writerSchema != 0)
        std::snprintf(text, sizeof text, "%s_%d_%d_%d", "SCH", version, writerSchema, schema);
    else
        std::snprintf(text, sizeof text, "%s_%d_%d", "SCH", version, schema);
    return text;
}

void ParaSolidHeaderVersion::WriteRecordData(GConverter& converter) {
    ParaSolidConverter& xt = Converter(converter);
    const std::string text = SchemaText();
    xt.WriteInteger(static_cast<std::int64_t>(text.size()));
    xt.WriteText(text.c_str());
    xt.WriteInteger(userFieldSize);
}
