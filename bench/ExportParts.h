#pragma once

// B-spline-rich parts that the export benchmarks write beside Open CASCADE: sample parts from
// other systems and lofts that Open CASCADE made and wrote, each side holding its own reading of
// the same file. SideBySide runs both writers alternately and reports their CPU times and ratio.

#include "hostapi/kernel/MbLump.h"
#include "hostapi/kernel/MbSolid.h"
#include "hostapi/platform/ExchangeSources.h"
#include "solidport/step_file/STEPConverter.h"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <BRep_Builder.hxx>
#include <Interface_Static.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <STEPControl_Reader.hxx>
#include <STEPControl_Writer.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Compound.hxx>
#include <benchmark/benchmark.h>
#include <gp_Circ.hxx>
#include <gp_Elips.hxx>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace exportparts {

namespace fs = std::filesystem;

// A folder of this process for the parts' copies (an import writes its log beside its file) and
// the written files.
inline const fs::path& Folder() {
    static const fs::path folder = [] {
        fs::path f = fs::temp_directory_path() / ("velmar_export_parts_" + std::to_string(getpid()));
        fs::create_directories(f);
        return f;
    }();
    return folder;
}

// n closed lofts through an ellipse, a circle and a smaller ellipse, each a little different,
// written by Open CASCADE into one STEP file.
inline fs::path WriteLofts(int n) {
    const fs::path path = Folder() / ("lofts" + std::to_string(n) + ".stp");
    BRep_Builder builder;
    TopoDS_Compound all;
    builder.MakeCompound(all);
    for (int i = 0; i < n; ++i) {
        const double x = 60.0 * (i % 10), y = 60.0 * (i / 10), k = 1.0 + 0.03 * i;
        auto wire = [](const TopoDS_Edge& edge) { return BRepBuilderAPI_MakeWire(edge).Wire(); };
        BRepOffsetAPI_ThruSections loft(Standard_True);
        loft.AddWire(
            wire(BRepBuilderAPI_MakeEdge(gp_Elips(gp_Ax2(gp_Pnt(x, y, 0), gp::DZ()), 14 * k, 9)).Edge()));
        loft.AddWire(wire(
            BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(gp_Pnt(x + 2, y, 15), gp::DZ()), 8 + 0.1 * i)).Edge()));
        loft.AddWire(wire(
            BRepBuilderAPI_MakeEdge(gp_Elips(gp_Ax2(gp_Pnt(x, y + 1, 30 * k), gp::DZ()), 11 * k, 6)).Edge()));
        loft.Build();
        if (loft.IsDone()) builder.Add(all, loft.Shape());
    }
    Interface_Static::SetCVal("write.step.schema", "AP214IS");
    STEPControl_Writer writer;
    writer.Transfer(all, STEPControl_AsIs);
    writer.Write(path.c_str());
    return path;
}

// The solids of one file: ours as lumps, Open CASCADE's as one compound.
struct ExportPart {
    std::string name;
    SArray<MbLump> lumps{0, 1};
    TopoDS_Compound shapes;
    int solidCount = 0;

    ExportPart(std::string partName, const fs::path& file) : name(std::move(partName)) {
        Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
        const fs::path path = Folder() / file.filename();
        if (path != file) fs::copy_file(file, path, fs::copy_options::overwrite_existing);
        FileStream data, log;
        FileNameSource names(path.string());
        STEPConverter reading(lumps, data, log, nullptr);
        reading.Import(&names, nullptr);
        BRep_Builder builder;
        builder.MakeCompound(shapes);
        STEPControl_Reader reader;
        if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) return;
        reader.TransferRoots();
        // The solids alone, as our lumps: an empty compound inside fails Open CASCADE's whole write.
        for (TopExp_Explorer it(reader.OneShape(), TopAbs_SOLID); it.More(); it.Next(), ++solidCount)
            builder.Add(shapes, it.Current());
    }
    ~ExportPart() {
        for (uint32_t i = 0; i < lumps.count; ++i) ReleaseItem(lumps[i].solid);
    }
    ExportPart(const ExportPart&) = delete;
    ExportPart& operator=(const ExportPart&) = delete;
};

// The parts by name, each read at its first asking; a sample that is not there is left out.
struct PartSource {
    std::string name;
    fs::path file; // empty for the lofts, written at the first asking
};

inline std::vector<PartSource> PartSources() {
    std::vector<PartSource> out;
    const fs::path more = fs::path(VELMAR_SAMPLES_DIR) / "more" / "step";
    for (const char* name : {"trj2_as1-id-203.stp", "linkrods.step", "bug33398.step"})
        if (fs::exists(more / name)) out.push_back({name, more / name});
    out.push_back({"60_lofts", {}});
    return out;
}

inline ExportPart& Part(const PartSource& source) {
    static std::map<std::string, std::unique_ptr<ExportPart>> parts;
    std::unique_ptr<ExportPart>& part = parts[source.name];
    if (!part)
        part = std::make_unique<ExportPart>(source.name, source.file.empty() ? WriteLofts(60) : source.file);
    return *part;
}

inline double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

inline double Median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

// Our job and Open CASCADE's, one after the other in every iteration; the counters are the medians
// of each side's CPU time and ours over Open CASCADE's.
template <class Ours, class Occt> void SideBySide(benchmark::State& state, Ours ours, Occt occt) {
    std::vector<double> oursTimes, occtTimes;
    for (auto _ : state) {
        const double t0 = CpuSeconds();
        const bool oursDone = ours();
        const double t1 = CpuSeconds();
        const bool occtDone = occt();
        const double t2 = CpuSeconds();
        if (!oursDone || !occtDone)
            return state.SkipWithError(oursDone ? "Open CASCADE failed" : "ours failed");
        oursTimes.push_back(t1 - t0);
        occtTimes.push_back(t2 - t1);
    }
    const double a = Median(oursTimes), b = Median(occtTimes);
    state.counters["ours_ms"] = 1e3 * a;
    state.counters["occt_ms"] = 1e3 * b;
    state.counters["ratio"] = b > 0 ? a / b : 0.0;
}

// One benchmark per part, prefix/part, for the job, which takes the part.
template <class Job> bool RegisterPerPart(const std::string& prefix, Job job) {
    for (const PartSource& source : PartSources())
        benchmark::RegisterBenchmark((prefix + "/" + source.name).c_str(),
                                     [source, job](benchmark::State& state) { job(state, Part(source)); })
            ->Unit(benchmark::kMillisecond)
            ->MinTime(1.0);
    return true;
}

} // namespace exportparts
