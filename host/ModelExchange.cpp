#include "host/ModelExchange.h"

#include "host/ModuleLoader.h"
#include "host/TerminalProgress.h"
#include "hostapi/kernel/MbCurveEdge.h"
#include "hostapi/kernel/MbFaceShell.h"
#include "hostapi/kernel/PrimitiveSolids.h"
#include "hostapi/kernel/occt/OcctBridge.h"
#include "hostapi/platform/ExchangeSources.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

Model::~Model() {
    Clear();
}

void Model::Add(MbSolid* solid, const MbMatrix3D& placement) {
    lumps.Add(MbLump(nullptr, AddRefItem(solid), placement));
}

void Model::Clear() {
    for (std::uint32_t i = 0; i < lumps.count; ++i) ReleaseItem(lumps[i].solid);
    lumps.count = 0;
    structure.reset();
}

std::size_t Model::DistinctSolids() const {
    std::set<const MbSolid*> solids;
    for (std::uint32_t i = 0; i < lumps.count; ++i)
        if (lumps[i].solid) solids.insert(lumps[i].solid);
    return solids.size();
}

void BuildDemoModel(Model& model) {
    const MbPlacement3D origin;
    auto at = [](double x, double y, double z) {
        MbMatrix3D m;
        m.Move(MbVector3D(x, y, z));
        return m;
    };
    MbSolid* box = CreateBoxSolid(origin, 40, 30, 20);
    model.Add(box, at(0, 0, 0));
    model.Add(box, at(0, 0, 40)); // one solid placed twice
    model.Add(CreateCylinderSolid(origin, 8, 25), at(70, 15, 0));
    model.Add(CreateConeSolid(origin, 10, 4, 20), at(110, 15, 0));
    model.Add(CreateSphereSolid(origin, 10), at(20, 70, 10));
    model.Add(CreateTorusSolid(origin, 12, 3), at(70, 70, 3));
}

IConvertor3D* LoadConverter() {
    // The host keeps the object for the life of the process: its interface has no release.
    static IConvertor3D* converter = nullptr;
    if (converter) return converter;
    void* module = LoadModule("solidport");
    if (!module) return nullptr;
    auto get = FindFunction<GetConvertor3DFunction>(module, "GetConvertor3D");
    converter = get ? get() : nullptr;
    return converter;
}

namespace {

bool WriteSTL(IConvertor3D& converter, const std::string& path, Model& model, IProgressIndicator* progress,
              const WriteOptions& options) {
    std::vector<std::unique_ptr<MbGrid>> grids;
    if (!TriangulateModel(model, stlDeflection, grids)) return false;
    RPArray<MbGrid> list(static_cast<std::uint32_t>(grids.size()), 1);
    for (auto& grid : grids) list.Add(grid.get());
    const std::string name = std::filesystem::path(path).stem().string();
    return converter.ExportSTL(path.c_str(), name.c_str(), list, progress, options.text);
}

// Rows of the formats that go through a file-name source and the caller's lumps.
template <bool (IConvertor3D::*Operation)(IFileNameSource*, SArray<MbLump>&, IProgressIndicator*)>
bool Read(IConvertor3D& converter, const std::string& path, Model& model, IProgressIndicator* progress) {
    FileNameSource source(path);
    model.Clear();
    return (converter.*Operation)(&source, model.lumps, progress);
}

template <bool (IConvertor3D::*Operation)(IFileNameSource*, SArray<MbLump>&, IProgressIndicator*)>
bool Write(IConvertor3D& converter, const std::string& path, Model& model, IProgressIndicator* progress,
           const WriteOptions& options) {
    FileNameSource source(path, !options.brep, options.subfigures);
    return (converter.*Operation)(&source, model.lumps, progress);
}

bool ReadSAT(IConvertor3D& converter, const std::string& path, Model& model, IProgressIndicator* progress) {
    FileNameSource source(path);
    model.Clear();
    return converter.ImportSAT(&source, model.lumps, progress, nullptr);
}

const std::vector<ExchangeFormat> formats = {
    {"SAT", "sat", ReadSAT, Write<&IConvertor3D::ExportSAT>},
    {"IGES", "igs iges", Read<&IConvertor3D::ImportIGES>, Write<&IConvertor3D::ExportIGES>},
    {"Parasolid", "x_t xmt_txt", Read<&IConvertor3D::ImportXT>, Write<&IConvertor3D::ExportXT>},
    {"STEP", "stp step", ReadSTEP, WriteSTEP},
    {"STL", "stl", nullptr, WriteSTL},
};

} // namespace

const std::vector<ExchangeFormat>& ExchangeFormats() {
    return formats;
}

const ExchangeFormat* FindFormat(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    if (extension.empty()) return nullptr;
    extension.erase(0, 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const ExchangeFormat& format : formats) {
        std::istringstream names(format.extensions);
        for (std::string name; names >> name;)
            if (name == extension) return &format;
    }
    return nullptr;
}

bool TriangulateModel(const Model& model, double deflection, std::vector<std::unique_ptr<MbGrid>>& grids) {
    grids.clear();
    // A solid placed by several lumps is triangulated once.
    std::map<const MbSolid*, MbGrid> meshes;
    for (std::uint32_t i = 0; i < model.lumps.count; ++i) {
        const MbLump& lump = model.lumps[i];
        if (!lump.solid) continue;
        auto [at, added] = meshes.try_emplace(lump.solid);
        MbGrid& local = at->second;
        if (added) {
            if (!OcctBridge::Triangulate(*lump.solid, deflection, 0.5, local)) return false;
            local.ConvertQuadranglesToTriangles();
        }
        auto placed = std::make_unique<MbGrid>();
        for (std::size_t p = 0; p < local.PointsCount(); ++p)
            placed->AddPoint(lump.placement.TransformPoint(local.GetPoint(p)),
                             lump.placement.TransformVector(local.GetNormal(p)));
        for (std::size_t t = 0; t < local.TrianglesCount(); ++t) {
            const auto& v = local.GetTriangle(t);
            placed->AddTriangle(v[0], v[1], v[2]);
        }
        grids.push_back(std::move(placed));
    }
    return true;
}

std::string ConversionLogName(const std::string& dataPath) {
    std::filesystem::path log(dataPath);
    log.replace_extension(".log");
    return log == std::filesystem::path(dataPath) ? dataPath + ".log" : log.string();
}

SolidReport InspectSolid(const MbSolid& solid) {
    SolidReport report;
    report.faces = solid.GetFacesCount();
    if (const MbFaceShell* shell = solid.GetShell()) {
        RPArray<MbCurveEdge> edges(0, 1);
        shell->GetEdgesArray(edges);
        report.edges = edges.count;
    }
    report.valid = OcctBridge::CheckSolid(solid, &report.reason);
    OcctBridge::MassProperties(solid, report.volume, report.area);
    return report;
}

int LoadModel(IConvertor3D& converter, const std::string& in, Model& model, const char* command) {
    if (in == "--demo") {
        BuildDemoModel(model);
        return 0;
    }
    const ExchangeFormat* format = FindFormat(in);
    if (!format || !format->read) {
        std::fprintf(stderr, "velmar %s: no reader for the format of %s\n", command, in.c_str());
        return 1;
    }
    TerminalProgress progress;
    const bool ok = format->read(converter, in, model, &progress);
    const std::string log = ConversionLogName(in);
    if (std::filesystem::exists(log))
        std::fprintf(stderr, "velmar %s: conversion log: %s\n", command, log.c_str());
    if (progress.IsCancelled()) {
        std::fprintf(stderr, "velmar %s: cancelled\n", command);
        return 130;
    }
    if (!ok && model.lumps.count != 0) {
        std::fprintf(stderr, "velmar %s: the %s reader reported problems in %s; %u lumps came in\n", command,
                     format->name, in.c_str(), model.lumps.count);
        return partialImportStatus;
    }
    if (!ok) {
        std::fprintf(stderr, "velmar %s: the %s reader failed on %s\n", command, format->name, in.c_str());
        return 1;
    }
    return 0;
}
