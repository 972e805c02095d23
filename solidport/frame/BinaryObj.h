#pragma once

#include <cstdint>

// Element of the converter's maps: a value found by a key (a kernel object's address or a
// number). Keys compare as unsigned numbers; a map holds each key once.
struct BinaryObj {
    using Key = std::uintptr_t;

    BinaryObj() : value(0), key(0) {}
    BinaryObj(std::int32_t value_, Key key_) : value(value_), key(key_) {}
    BinaryObj(std::int32_t value_, const void* key_) : value(value_), key(reinterpret_cast<Key>(key_)) {}

    bool operator<(const BinaryObj& other) const { return key < other.key; }
    bool operator>(const BinaryObj& other) const { return key > other.key; }
    bool operator==(const BinaryObj& other) const { return key == other.key; }
    bool operator!=(const BinaryObj& other) const { return key != other.key; }

    std::int32_t value;
    Key key;
};
