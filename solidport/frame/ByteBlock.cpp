/*
 * Hands out raw memory, from mmap for sizes of 2 MB and up and from the heap otherwise. mapped_
 * tells Free() which of the two to give the block back to, so data_ and mapped_ change together,
 * in Swap() too. Allocate() drops the old block first, so its contents are gone even when the new
 * one cannot be had.
 */
#include "solidport/frame/ByteBlock.h"

#include <cstdint>
#include <new>
#include <sys/mman.h>
#include <utility>

bool ByteBlock::Allocate(std::size_t size) {
    Free();
    constexpr std::size_t hugePage = std::size_t(2) << 20;
    if (size >= hugePage) {
        const std::size_t length = (size + hugePage - 1) / hugePage * hugePage;
        // Mapped a huge page longer, so that an aligned stretch of the length lies inside; the rest
        // is given back.
        void* block =
            ::mmap(nullptr, length + hugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (block != MAP_FAILED) {
            // For 5 MB with start at 3 MB, length is 6 MB and aligned 4 MB, so 1 MB goes back at
            // each end.
            char* start = static_cast<char*>(block);
            char* aligned = reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(start) + hugePage - 1) &
                                                    ~std::uintptr_t(hugePage - 1));
            if (aligned > start) ::munmap(start, std::size_t(aligned - start));
            if (char* end = start + length + hugePage; end > aligned + length)
                ::munmap(aligned + length, std::size_t(end - (aligned + length)));
            ::madvise(aligned, length, MADV_HUGEPAGE);
            data_ = aligned;
            mapped_ = length;
            return true;
        }
    }
    // A failed mapping ends here too; mapped_ is still 0, so Free() will use delete[].
    data_ = new (std::nothrow) char[size ? size : 1];
    return data_ != nullptr;
}

void ByteBlock::Free() {
    if (mapped_)
        ::munmap(data_, mapped_);
    else
        delete[] data_;
    data_ = nullptr;
    mapped_ = 0;
}

void ByteBlock::Swap(ByteBlock& other) {
    std::swap(data_, other.data_);
    std::swap(mapped_, other.mapped_);
}
