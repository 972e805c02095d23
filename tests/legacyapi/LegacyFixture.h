#pragma once

// Shared by the legacyapi tests: the toolkit fixture (an open A4 drawing for every test), records
// decoded at their byte offsets by the tests' own memcpy, and golden records built the same way.
#include "hostapi/addinkit/AddinKit.h"
#include "hostapi/addinkit/KitDrawing.h"
#include "hostapi/addinkit/KitLog.h"
#include "hostapi/addinkit/KitFixture.h"
#include "legacyapi/legacyapi.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace legacytest {

using namespace velmar::addinkit;

template <class T>
T At(const std::string& bytes, size_t offset) {
    EXPECT_LE(offset + sizeof(T), bytes.size());
    T v{};
    if (offset + sizeof(T) <= bytes.size()) std::memcpy(&v, bytes.data() + offset, sizeof v);
    return v;
}

inline std::string TextAt(const std::string& bytes, size_t offset) { return std::string(bytes.c_str() + offset); }

// A zero-filled record that a test fills at the offsets it expects.
struct Golden {
    std::string bytes;
    explicit Golden(size_t size) : bytes(size, '\0') {}
    template <class T>
    Golden& Put(size_t offset, T v) {
        std::memcpy(bytes.data() + offset, &v, sizeof v);
        return *this;
    }
    Golden& Text(size_t offset, const std::string& s) {
        std::memcpy(bytes.data() + offset, s.data(), s.size());
        return *this;
    }
};

// The record of the only call of a name.
inline std::string RecordOf(const std::string& name, size_t arg = 0) {
    const auto calls = CallsOf(name);
    EXPECT_EQ(calls.size(), 1u) << name << " in " << CallNames();
    return calls.empty() ? std::string() : calls.back()->Bytes(arg);
}

using LegacyTest = velmar::test::KitFixture;

} // namespace legacytest
