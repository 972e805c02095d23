#pragma once

// Fields of the toolkit's byte records: values copied to and from their byte offsets, so that no
// field depends on a compiler's layout or padding.
#include <algorithm>
#include <cassert>
#include <array>
#include <cstddef>
#include <cstring>
#include <string>

namespace velmar::addinkit {

template <class T>
void PutField(void* record, std::size_t offset, T value) {
    std::memcpy(static_cast<unsigned char*>(record) + offset, &value, sizeof value);
}

template <class T>
T GetField(const void* record, std::size_t offset) {
    T value;
    std::memcpy(&value, static_cast<const unsigned char*>(record) + offset, sizeof value);
    return value;
}

// At most maxChars characters of text, always terminated (the field holds maxChars + 1 bytes).
inline void PutText(void* record, std::size_t offset, const char* text, std::size_t maxChars) {
    char* field = static_cast<char*>(record) + offset;
    const std::size_t n = text ? std::min(std::strlen(text), maxChars) : 0;
    if (n) std::memcpy(field, text, n);
    field[n] = 0;
}

// A terminated text field of a record that holds at most maxChars characters.
inline std::string GetText(const void* record, std::size_t offset, std::size_t maxChars) {
    const char* field = static_cast<const char*>(record) + offset;
    return std::string(field, strnlen(field, maxChars));
}

// A zero-filled record of N bytes.
template <std::size_t N>
struct ByteRecord {
    std::array<unsigned char, N> bytes{};
    void* data() { return bytes.data(); }
    const void* data() const { return bytes.data(); }
    template <class T>
    void Put(std::size_t offset, T value) {
        assert(offset + sizeof(T) <= N);
        PutField(bytes.data(), offset, value);
    }
    template <class T>
    T Get(std::size_t offset) const {
        return GetField<T>(bytes.data(), offset);
    }
    void Text(std::size_t offset, const char* text, std::size_t maxChars) { PutText(bytes.data(), offset, text, maxChars); }
};

} // namespace velmar::addinkit
