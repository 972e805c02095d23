#pragma once
// What the transmit tests share: pi, the samples' presence and a body's volume by Open CASCADE.

#include "hostapi/kernel/MbSolid.h"
#include "hostapi/kernel/occt/OcctBridge.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

const double pi = 3.14159265358979323846;

inline bool HaveSamples() {
    return std::filesystem::is_directory(std::string(VELMAR_SAMPLES_DIR) + "/xt");
}

inline double Volume(const MbSolid& solid) {
    double volume = 0, area = 0;
    EXPECT_TRUE(OcctBridge::MassProperties(solid, volume, area));
    return volume;
}

} // namespace
