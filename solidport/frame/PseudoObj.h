#pragma once

#include <cstddef>
#include <cstdint>

class GConverter;
class RecordArena;

// Base of every record of an exchange file: a SAT entity, a transmit node, a STEP item, an IGES
// build node. The drivers talk to records only through these operations.
class PseudoObj {
public:
    PseudoObj() : ownsModel(0), keepsNothing(0) {}
    virtual ~PseudoObj() = default;
    // Records made while an export runs come from its converter's blocks (RecordArena), the
    // others from the heap; delete gives each back where it came from.
    static void* operator new(std::size_t size);
    static void operator delete(void* record, std::size_t size) noexcept;
    // The blocks the record came from, or null when it came from the heap.
    static RecordArena* ArenaOf(const PseudoObj& record);
    // Export: makes the records this one refers to and appends them to the converter's list.
    virtual void CreateFromModel(GConverter& converter);
    virtual void WriteRecordName(GConverter& converter);
    virtual void WriteRecordData(GConverter& converter);
    // Import: resolves references through the converter's list and maps, builds kernel objects.
    virtual void CreateModel(GConverter& converter);
    // The record's kind in its format; -1 when it has none.
    virtual std::int32_t GetType();

    // Set by reading constructors: the record owns the kernel objects it builds until it hands
    // them over. Building constructors leave it 0: the objects are the caller's.
    std::uint8_t ownsModel;
    // Set by building constructors of records that take no reference and hold no memory of their
    // own: the list drops such a record with its blocks instead of deleting it, so that the end of
    // an export does not read back millions of records that have nothing to give back.
    std::uint8_t keepsNothing;
};
