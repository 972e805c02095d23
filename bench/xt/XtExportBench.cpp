// Exporting transmit files: plants of rows of the five primitives written by our export, from
// under a megabyte to about 50 MB, and for scale the same solids written by Open CASCADE as STEP
// and as its own BRep text (it has no transmit writer). Bytes per second show how the export
// grows with the model: they should stay level from the smallest plant to the largest.

#include "bench/SolidPlant.h"

#include <BRepTools.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <STEPControl_Writer.hxx>

namespace {

void BM_ExportXT(benchmark::State& state) {
    TimePlantExport(state, ".x_t", &Convertor3D::ExportXT);
}

void BM_OcctStep(benchmark::State& state) {
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
    SolidPlant plant(static_cast<int>(state.range(0)));
    const TopoDS_Compound compound = plant.Compound();
    const std::string path = TempFile("velmar_bench_occt_", ".stp");
    for (auto _ : state) {
        STEPControl_Writer writer;
        writer.Transfer(compound, STEPControl_AsIs);
        if (writer.Write(path.c_str()) != IFSelect_RetDone) state.SkipWithError("write failed");
    }
    ReportWritten(state, path, plant.shapes.size());
}

void BM_OcctBRep(benchmark::State& state) {
    SolidPlant plant(static_cast<int>(state.range(0)));
    const TopoDS_Compound compound = plant.Compound();
    const std::string path = TempFile("velmar_bench_occt_", ".brep");
    for (auto _ : state)
        if (!BRepTools::Write(compound, path.c_str())) state.SkipWithError("write failed");
    ReportWritten(state, path, plant.shapes.size());
}

} // namespace

BENCHMARK(BM_ExportXT)->Arg(50)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OcctStep)->Arg(50)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OcctBRep)->Arg(50)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);
