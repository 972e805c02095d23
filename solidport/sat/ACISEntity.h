#pragma once

#include "solidport/frame/GConverter.h"
#include "solidport/frame/PseudoObj.h"

#include <cstdint>
#include <unordered_set>

class ACISConverter;

// Kinds of the SAT records (GetType); a record found by index is used only as the kind expected.
enum ACISRecordKind : std::int32_t {
    kindBody = 0,
    kindLump = 1,
    kindShell = 2,
    kindFace = 3,
    kindLoop = 4,
    kindCoEdge = 5,
    kindEdge = 6,
    kindVertex = 7,
    kindTransform = 8,
    kindPoint = 9,
    kindCurve = 10,
    kindPCurve = 11,
    kindSurface = 12,
};

// Base of the SAT entity records: every record starts with its attribute pointer. Attributes are
// read and never followed; export writes none.
class ACISEntity : public PseudoObj {
public:
    // Building constructor (export).
    ACISEntity() : attribute(-1), index(-1) {}
    // Reading constructor: the record owns what it builds.
    explicit ACISEntity(ACISConverter& converter);

    void WriteRecordData(GConverter& converter) override;

    std::int32_t attribute;
    // Import: the record's own index, for the log.
    std::int32_t index;
};

// Writes the log line of an object that could not be imported, with its index.
void LogNotImported(GConverter& converter, std::int32_t index);

// The SAT converter of a record operation.
ACISConverter& SAT(GConverter& converter);

// Whether a pointer read from a file lies in the record list.
inline bool InList(GConverter& converter, std::int32_t index) {
    return index >= 0 && std::uint32_t(index) < converter.records.count;
}

// Export of a chain of next pointers (shells, faces, loops): a pointer first holds the position of
// the following element among count; it becomes the index of the record made for it, or -1 past
// the last.
template <class Make>
std::int32_t AppendNext(GConverter& converter, std::int32_t position, std::size_t count, Make make) {
    if (position < 0 || std::size_t(position) >= count) return -1;
    const std::int32_t index = converter.GetCount();
    converter.records.Add(make(std::size_t(position)));
    return index;
}

// The record at a pointer read from a file, when the index lies in the list and the record there
// is present and of the kind expected; null otherwise.
template <class Record> Record* FindRecord(GConverter& converter, std::int32_t index) {
    if (!InList(converter, index)) return nullptr;
    PseudoObj* record = converter.records[std::uint32_t(index)];
    return record && record->GetType() == Record::kind ? static_cast<Record*>(record) : nullptr;
}

// The same, built on demand.
template <class Record> Record* BuildRecord(GConverter& converter, std::int32_t index) {
    Record* record = FindRecord<Record>(converter, index);
    if (record) record->CreateModel(converter);
    return record;
}

// Records already walked along a chain of next pointers; a chain that comes back to one of them
// is cut there, so a cyclic file cannot make a walk endless. Chains are short beside the record
// list, so only the records walked are kept.
class VisitedRecords {
public:
    explicit VisitedRecords(GConverter& converter_) : converter(converter_) {}
    // True the first time an index in the list is visited.
    bool Visit(std::int32_t index) { return InList(converter, index) && seen.insert(index).second; }

private:
    GConverter& converter;
    std::unordered_set<std::int32_t> seen;
};
