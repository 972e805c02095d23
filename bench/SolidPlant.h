#pragma once

// The model the export benchmarks write: a plant of n rows of the five primitives, each solid
// distinct and placed by its own lump, with the same solids as Open CASCADE shapes so that only
// the writing is timed on its side.

#include "hostapi/kernel/MbLump.h"
#include "hostapi/kernel/MbSolid.h"
#include "hostapi/kernel/PrimitiveSolids.h"
#include "hostapi/kernel/occt/OcctShape.h"

#include <string>
#include <vector>

struct SolidPlant {
    explicit SolidPlant(int rows) {
        for (int r = 0; r < rows; ++r) {
            const MbPlacement3D at(MbCartPoint3D(0, 100.0 * r, 0), MbVector3D(0, 0, 1), MbVector3D(1, 0, 0));
            const MbPlacement3D next(MbCartPoint3D(60, 100.0 * r, 0), MbVector3D(0, 0, 1),
                                     MbVector3D(1, 0, 0));
            for (MbSolid* solid : {CreateBoxSolid(at, 40, 30, 20), CreateCylinderSolid(next, 8, 25 + r % 7),
                                   CreateConeSolid(next, 10, 4, 20), CreateSphereSolid(at, 10 + r % 5),
                                   CreateTorusSolid(next, 12, 3)})
                lumps.Add(MbLump(nullptr, AddRefItem(solid), MbMatrix3D()));
        }
        for (uint32_t i = 0; i < lumps.count; ++i) {
            OcctBridge::OcctSolid converted;
            std::string reason;
            if (OcctBridge::MakeSolid(*lumps[i].solid, converted, reason)) shapes.push_back(converted.solid);
        }
    }
    ~SolidPlant() {
        for (uint32_t i = 0; i < lumps.count; ++i) ReleaseItem(lumps[i].solid);
    }
    SolidPlant(const SolidPlant&) = delete;
    SolidPlant& operator=(const SolidPlant&) = delete;

    SArray<MbLump> lumps;
    std::vector<TopoDS_Shape> shapes;
};
