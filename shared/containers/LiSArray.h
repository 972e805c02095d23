#pragma once

// A compact array with an 8-bit count whose storage holds the count rounded up to an even number.
// The host kernel's identifier arrays derive from it and add and remove the elements themselves.

#include "shared/containers/SArray.h"

template <class T> class LiSArray {
public:
    // 255 would round up to 256, which an 8-bit count cannot describe.
    static constexpr uint32_t maxCount = 254;

    uint8_t count = 0;
    T* items = nullptr;

    LiSArray() { static_assert(std::is_trivially_copyable_v<T>, "LiSArray copies its elements bytewise"); }
    LiSArray(const LiSArray&) = delete;
    LiSArray& operator=(const LiSArray&) = delete;
    // The block goes whatever count says: storage reserved before count was raised is released too.
    virtual ~LiSArray() { std::free(items); }

    // Storage for n elements rounded up to even; count is left to the caller. False, and nothing
    // changed, for more than maxCount elements.
    bool Reallocate(uint32_t n) {
        if (n > maxCount) return false;
        const uint32_t wanted = RoundUp(n);
        if (wanted != RoundUp(count)) items = containers::ReallocateBlock(items, wanted);
        return true;
    }

private:
    static uint32_t RoundUp(uint32_t n) { return (n + 1) & ~1u; }
};
