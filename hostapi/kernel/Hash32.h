#pragma once

// The one 32-bit hash combination of the host: names of items, component paths and change stamps
// are all folded with it, so equal inputs give equal stamps wherever they are computed.

#include <cstdint>

inline uint32_t Hash32(uint32_t a, uint32_t b) {
    uint32_t h = a ^ (b + 0x9E3779B9u + (a << 6) + (a >> 2));
    // Final avalanche, so that neighbouring inputs spread over the whole range.
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    h ^= h >> 16;
    return h;
}
