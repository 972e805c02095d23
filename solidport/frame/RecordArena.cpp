#include "solidport/frame/RecordArena.h"

#include <algorithm>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define ARENA_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define ARENA_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define ARENA_POISON(p, n) ((void)(p), (void)(n))
#define ARENA_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace {

thread_local RecordArena* current = nullptr;

// The first block is small, for the many exports of a few records; each further block doubles up
// to the size from which a block lies in huge pages.
constexpr std::size_t firstBlock = std::size_t(64) << 10;
constexpr std::size_t largestBlock = std::size_t(8) << 20;

} // namespace

RecordArena::~RecordArena() {
    // A record still alive would point into freed memory: its blocks are left to it.
    if (live_ != 0)
        for (auto& block : blocks_) (void)block.release();
}

void* RecordArena::Allocate(std::size_t size) {
    size = (size + alignment - 1) / alignment * alignment;
    while (block_ < blocks_.size() && used_ + size > sizes_[block_]) {
        ++block_;
        used_ = 0;
    }
    if (block_ == blocks_.size()) {
        std::size_t length = blocks_.empty() ? firstBlock : sizes_.back() * 2;
        if (length > largestBlock) length = largestBlock;
        if (length < size) length = size;
        auto block = std::make_unique<ByteBlock>();
        if (!block->Allocate(length)) return nullptr;
        ARENA_POISON(block->Data(), length);
        blocks_.push_back(std::move(block));
        sizes_.push_back(length);
        used_ = 0;
    }
    char* piece = blocks_[block_]->Data() + used_;
    used_ += size;
    ++live_;
    ARENA_UNPOISON(piece, size);
    return piece;
}

void RecordArena::Reserve(std::size_t bytes) {
    std::size_t free = 0;
    for (std::size_t i = block_; i < blocks_.size(); ++i) free += sizes_[i] - (i == block_ ? used_ : 0);
    if (free >= bytes) return;
    const std::size_t length = std::max(bytes - free, firstBlock);
    auto block = std::make_unique<ByteBlock>();
    // Without the room asked for, blocks are added as records need them.
    if (!block->Allocate(length)) return;
    ARENA_POISON(block->Data(), length);
    blocks_.push_back(std::move(block));
    sizes_.push_back(length);
}

void RecordArena::Release(void* record, std::size_t size) {
    ARENA_POISON(record, size);
    if (--live_ == 0) Rewind();
}

void RecordArena::Forget(std::size_t records) {
    live_ -= records < live_ ? records : live_;
    if (live_ == 0) Rewind();
}

void RecordArena::Rewind() {
    for (std::size_t i = 0; i < blocks_.size(); ++i) ARENA_POISON(blocks_[i]->Data(), sizes_[i]);
    block_ = 0;
    used_ = 0;
}

RecordArena::Scope::Scope(RecordArena& arena) : outer_(current) {
    current = &arena;
}

RecordArena::Scope::~Scope() {
    current = outer_;
}

RecordArena* RecordArena::Current() {
    return current;
}
