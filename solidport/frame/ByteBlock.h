#pragma once

#include <cstddef>

// A block of memory not cleared first. A block of a huge page or more is mapped on its own, aligned
// to huge pages and asked to lie in them, so that filling it costs a page fault per 2 MB rather than
// per 4 KB, and reaching into it at random misses the address cache far less often.
class ByteBlock {
public:
    ByteBlock() = default;
    ByteBlock(const ByteBlock&) = delete;
    ByteBlock& operator=(const ByteBlock&) = delete;
    ~ByteBlock() { Free(); }
    // False when the memory cannot be had.
    bool Allocate(std::size_t size);
    void Free();
    char* Data() const { return data_; }
    // A mapped block comes zeroed from the system.
    bool Zeroed() const { return mapped_ != 0; }
    void Swap(ByteBlock& other);

private:
    char* data_ = nullptr;
    std::size_t mapped_ = 0; // the mapping's length, 0 for a heap block
};
