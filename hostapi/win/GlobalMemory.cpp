#include "hostapi/win/GlobalMemory.h"

#include <map>
#include <vector>

struct HGLOBAL__ {
    std::vector<unsigned char> bytes;
    UINT locks = 0;
};

namespace {

constexpr UINT InvalidHandle = 0x8000;

// Never destroyed: modules free their blocks from their own exit code, which may run after this
// library's statics are gone.
std::map<HGLOBAL__*, bool>& Blocks() {
    static auto* blocks = new std::map<HGLOBAL__*, bool>;
    return *blocks;
}

HGLOBAL__* Block(HGLOBAL h) {
    return h && Blocks().count(h) ? h : nullptr;
}

} // namespace

HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes) {
    if (bytes == 0 && !(flags & GMEM_MOVEABLE)) return nullptr;
    // Blocks always start zero-filled: a reader never meets stale bytes.
    auto* b = new HGLOBAL__{std::vector<unsigned char>(bytes), 0};
    Blocks()[b] = true;
    return b;
}

void* GlobalLock(HGLOBAL block) {
    HGLOBAL__* b = Block(block);
    if (!b || b->bytes.empty()) return nullptr;
    if (b->locks < GMEM_LOCKCOUNT) ++b->locks;
    return b->bytes.data();
}

BOOL GlobalUnlock(HGLOBAL block) {
    HGLOBAL__* b = Block(block);
    if (!b || b->locks == 0) return FALSE;
    return --b->locks > 0;
}

UINT GlobalFlags(HGLOBAL block) {
    HGLOBAL__* b = Block(block);
    return b ? b->locks : InvalidHandle;
}

std::size_t GlobalSize(HGLOBAL block) {
    HGLOBAL__* b = Block(block);
    return b ? b->bytes.size() : 0;
}

HGLOBAL GlobalFree(HGLOBAL block) {
    HGLOBAL__* b = Block(block);
    if (!b) return block;
    Blocks().erase(b);
    delete b;
    return nullptr;
}

namespace velmar::win {

int LiveGlobalBlockCount() {
    return int(Blocks().size());
}

} // namespace velmar::win
