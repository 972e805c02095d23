#pragma once

#include "solidport/frame/ByteBlock.h"

#include <cstddef>
#include <memory>
#include <vector>

// The blocks records of one export come from. An export makes millions of small records one after
// another and deletes them all together; taken from the heap one by one they cost a search of its
// bins each, a page fault per 4 KB of fresh memory, and on deletion a walk of every freed chunk
// when a large buffer is freed after them. Here a record is the next piece of the current block,
// records lie in the order the export walks them, and a deletion only counts: once no record is
// left the blocks are handed out again from the start.
class RecordArena {
public:
    RecordArena() = default;
    RecordArena(const RecordArena&) = delete;
    RecordArena& operator=(const RecordArena&) = delete;
    ~RecordArena();

    // Records hold nothing wider than a pointer or a double: their pieces are aligned to that.
    static constexpr std::size_t alignment = alignof(void*);

    // Memory for one record, aligned to the alignment above; null when none can be had.
    void* Allocate(std::size_t size);
    // Room for about this many bytes of records ahead, in one block where a block must be added: an
    // export knows from its model about how much it will make, and the pages of a block that are
    // never reached cost nothing.
    void Reserve(std::size_t bytes);
    // The memory of one record, of the size it was allocated with, is free again.
    void Release(void* record, std::size_t size);
    // So many records are gone without being released one by one.
    void Forget(std::size_t records);

    // While a scope lives, records made with plain new on this thread come from its arena.
    class Scope {
    public:
        explicit Scope(RecordArena& arena);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        RecordArena* outer_;
    };
    // The arena of the innermost scope of this thread, or null.
    static RecordArena* Current();

private:
    void Rewind();

    std::vector<std::unique_ptr<ByteBlock>> blocks_;
    std::vector<std::size_t> sizes_; // the length of each block
    std::size_t block_ = 0;          // the block pieces come from
    std::size_t used_ = 0;           // bytes of it handed out
    std::size_t live_ = 0;           // records not yet released
};
