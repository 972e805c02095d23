#include "solidport/frame/ByteBlock.h"

#include <new>
#include <sys/mman.h>
#include <utility>

bool ByteBlock::Allocate(std::size_t size) {
    Free();
    constexpr std::size_t hugePage = std::size_t(2) << 20;
    if (size >= 4 * hugePage) {
        const std::size_t length = (size + hugePage - 1) / hugePage * hugePage;
        void* block = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (block != MAP_FAILED) {
            ::madvise(block, length, MADV_HUGEPAGE);
            data_ = static_cast<char*>(block);
            mapped_ = length;
            return true;
        }
    }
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
