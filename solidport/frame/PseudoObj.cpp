#include "solidport/frame/PseudoObj.h"

#include "solidport/frame/RecordArena.h"

#include <cstddef>
#include <new>

namespace {

// Ahead of every record: where its memory came from, so that delete gives it back there.
struct alignas(std::max_align_t) RecordHeader {
    RecordArena* arena; // null for the heap
    std::size_t size;
};

} // namespace

void* PseudoObj::operator new(std::size_t size) {
    const std::size_t total = sizeof(RecordHeader) + size;
    RecordArena* arena = RecordArena::Current();
    void* memory = arena ? arena->Allocate(total) : nullptr;
    if (!memory) {
        arena = nullptr;
        memory = ::operator new(total);
    }
    auto* header = new (memory) RecordHeader{arena, total};
    return header + 1;
}

void PseudoObj::operator delete(void* record) noexcept {
    if (!record) return;
    RecordHeader* header = static_cast<RecordHeader*>(record) - 1;
    if (header->arena)
        header->arena->Release(header, header->size);
    else
        ::operator delete(header);
}

void PseudoObj::CreateFromModel(GConverter&) {}
void PseudoObj::WriteRecordName(GConverter&) {}
void PseudoObj::WriteRecordData(GConverter&) {}
void PseudoObj::CreateModel(GConverter&) {}
std::int32_t PseudoObj::GetType() {
    return -1;
}
