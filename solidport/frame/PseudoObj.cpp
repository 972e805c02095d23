#include "solidport/frame/PseudoObj.h"

#include "solidport/frame/RecordArena.h"

#include <cstddef>
#include <new>

namespace {

// Ahead of every record: where its memory came from, so that delete gives it back there. A record
// holds nothing wider than a pointer or a double, so one word keeps it aligned; its size comes back
// with its deletion.
struct RecordHeader {
    RecordArena* arena; // null for the heap
};
static_assert(sizeof(RecordHeader) == RecordArena::alignment);

} // namespace

void* PseudoObj::operator new(std::size_t size) {
    const std::size_t total = sizeof(RecordHeader) + size;
    RecordArena* arena = RecordArena::Current();
    void* memory = arena ? arena->Allocate(total) : nullptr;
    if (!memory) {
        arena = nullptr;
        memory = ::operator new(total);
    }
    auto* header = new (memory) RecordHeader{arena};
    return header + 1;
}

void PseudoObj::operator delete(void* record, std::size_t size) noexcept {
    if (!record) return;
    RecordHeader* header = static_cast<RecordHeader*>(record) - 1;
    if (header->arena)
        header->arena->Release(header, sizeof(RecordHeader) + size);
    else
        ::operator delete(header);
}

RecordArena* PseudoObj::ArenaOf(const PseudoObj& record) {
    return (reinterpret_cast<const RecordHeader*>(&record) - 1)->arena;
}

void PseudoObj::CreateFromModel(GConverter&) {}
void PseudoObj::WriteRecordName(GConverter&) {}
void PseudoObj::WriteRecordData(GConverter&) {}
void PseudoObj::CreateModel(GConverter&) {}
std::int32_t PseudoObj::GetType() {
    return -1;
}
