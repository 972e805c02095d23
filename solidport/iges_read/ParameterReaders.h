#pragma once

// The readers of the 51 entity types: each takes the parameter text of one entity and fills a
// new record, following pointers to other entities through the store.

#include "solidport/iges_read/IGESRecords.h"
#include "solidport/iges_read/IGESTokens.h"

#include <cstdint>
#include <string>

class StoreIGES;

// The reading of one entity: its own cursor over its own text, so that entities read in between
// through pointers leave it alone. The text is the store's, one per depth of nesting.
class EntityReader {
public:
    EntityReader(StoreIGES& store, const std::string& text, const DirectoryEntryBlock& entry);

    bool Real(double& value) { return cursor.ReadReal(value); }
    bool Integer(std::int32_t& value) { return cursor.ReadInteger(value); }
    bool String(std::string& value) { return cursor.ReadString(value); }
    // Reads a pointer and resolves it; value is null when the pointer is 0 or does not resolve.
    bool Reference(IfBasicIGES*& value);
    // Reads a pointer that is not kept.
    bool Skip();
    // Whether the rest of the text can hold a list of values counted from the file: a negative
    // count, or more values than characters left, fails with status 263, so no list runs past the
    // data and no size grows out of bounds.
    bool Fits(std::int64_t count, std::int64_t valuesPerItem, std::int64_t extraValues = 0);
    // Before each counted item: whether values are left; a list that runs out fails with status 263.
    bool More();
    bool Ok() const;
    // Hands the record to the store when its reading went well; otherwise releases it.
    IfBasicIGES* Finish(RWBasicIGES* record);

    StoreIGES& store;
    const DirectoryEntryBlock& entry;
    const std::string& text;
    ParameterCursor cursor;
};

struct IGESRecordKind {
    std::int32_t type;
    std::int32_t interfaceId;
    StoreFlag flag;
    const char* name;
    IfBasicIGES* (*read)(EntityReader& reader);
};

// The kind of an entity type, or null when the type has no reader.
const IGESRecordKind* FindRecordKind(std::int32_t type);
