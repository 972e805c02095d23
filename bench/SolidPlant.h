#pragma once

// The model the export benchmarks write: a plant of n rows of the five primitives, each solid
// distinct and placed by its own lump, with the same solids as Open CASCADE shapes so that only
// the writing is timed on its side.

#include "hostapi/kernel/MbLump.h"
#include "hostapi/kernel/MbSolid.h"
#include "hostapi/kernel/PrimitiveSolids.h"
#include "hostapi/kernel/occt/OcctShape.h"
#include "hostapi/platform/ExchangeSources.h"
#include "solidport/frame/Convertor3D.h"

#include <BRep_Builder.hxx>
#include <TopoDS_Compound.hxx>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

struct SolidPlant {
    // Without shapes only our solids are made: a writer that Open CASCADE does not share runs
    // on a heap holding no more than it would in the host.
    explicit SolidPlant(int rows, bool withShapes = true) {
        for (int r = 0; r < rows; ++r) {
            const MbPlacement3D at(MbCartPoint3D(0, 100.0 * r, 0), MbVector3D(0, 0, 1), MbVector3D(1, 0, 0));
            const MbPlacement3D next(MbCartPoint3D(60, 100.0 * r, 0), MbVector3D(0, 0, 1),
                                     MbVector3D(1, 0, 0));
            for (MbSolid* solid : {CreateBoxSolid(at, 40, 30, 20), CreateCylinderSolid(next, 8, 25 + r % 7),
                                   CreateConeSolid(next, 10, 4, 20), CreateSphereSolid(at, 10 + r % 5),
                                   CreateTorusSolid(next, 12, 3)})
                lumps.Add(MbLump(nullptr, AddRefItem(solid), MbMatrix3D()));
        }
        for (uint32_t i = 0; withShapes && i < lumps.count; ++i) {
            OcctBridge::OcctSolid converted;
            std::string reason;
            if (OcctBridge::MakeSolid(*lumps[i].solid, converted, reason)) shapes.push_back(converted.solid);
        }
    }
    // The same solids as one Open CASCADE compound.
    TopoDS_Compound Compound() const {
        TopoDS_Compound compound;
        BRep_Builder builder;
        builder.MakeCompound(compound);
        for (const TopoDS_Shape& shape : shapes) builder.Add(compound, shape);
        return compound;
    }
    ~SolidPlant() {
        for (uint32_t i = 0; i < lumps.count; ++i) ReleaseItem(lumps[i].solid);
    }
    SolidPlant(const SolidPlant&) = delete;
    SolidPlant& operator=(const SolidPlant&) = delete;

    SArray<MbLump> lumps;
    std::vector<TopoDS_Shape> shapes;
};

// A file name of this process in the temporary folder.
inline std::string TempFile(const char* name, const char* extension) {
    return (std::filesystem::temp_directory_path() / (name + std::to_string(getpid()) + extension)).string();
}

// Bytes per second of a written file, its size and the number of solids; the file is removed. Solids
// per second beside bytes: a larger plant writes longer record numbers and coordinates, so each of
// its solids takes more bytes for the same work.
inline void ReportWritten(benchmark::State& state, const std::string& path, std::size_t solids) {
    const auto bytes = static_cast<std::int64_t>(std::filesystem::file_size(path));
    state.SetBytesProcessed(bytes * static_cast<std::int64_t>(state.iterations()));
    state.counters["solids"] = static_cast<double>(solids);
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["solids_per_second"] = benchmark::Counter(
        static_cast<double>(solids) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    std::filesystem::remove(path);
}

// Our export of a plant of state.range(0) rows (only our solids made) through one operation of the
// converter object, timed and reported.
inline void TimePlantExport(benchmark::State& state, const char* extension,
                            bool (Convertor3D::*exportTo)(IFileNameSource*, SArray<MbLump>&,
                                                          IProgressIndicator*)) {
    SolidPlant plant(static_cast<int>(state.range(0)), false);
    const std::string path = TempFile("velmar_bench_", extension);
    FileNameSource source(path);
    Convertor3D convertor;
    // One export first: the largest plant runs a single timed export, and without this it alone would
    // pay the first touch of the heap's memory that the smaller plants pay once over many exports.
    (convertor.*exportTo)(&source, plant.lumps, nullptr);
    for (auto _ : state)
        if (!(convertor.*exportTo)(&source, plant.lumps, nullptr)) state.SkipWithError("export failed");
    ReportWritten(state, path, plant.lumps.count);
}
