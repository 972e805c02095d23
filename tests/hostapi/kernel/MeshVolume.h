#pragma once

// The volume a solid's triangulation encloses: a measure independent of Open CASCADE's
// integration, which misses faces on rational B-spline sweeps and on surfaces it sees only through
// their points by parts of a percent. A deflection of a few micrometres keeps it within 1e-4 on
// parts of some tens of millimetres.

#include "hostapi/kernel/occt/OcctBridge.h"

#include <gtest/gtest.h>

#include <cmath>

inline double MeshVolume(const MbSolid& solid, double deflection = 0.005) {
    MbGrid grid;
    EXPECT_TRUE(OcctBridge::Triangulate(solid, deflection, 0.05, grid));
    double sum = 0;
    for (std::size_t i = 0; i < grid.TrianglesCount(); ++i) {
        const auto& t = grid.GetTriangle(i);
        sum += MbVector3D(grid.GetPoint(t[0])) *
               (MbVector3D(grid.GetPoint(t[1])) | MbVector3D(grid.GetPoint(t[2])));
    }
    return std::fabs(sum) / 6;
}
