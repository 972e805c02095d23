// Binary STL writing of one large triangulation: the frame's writer against Open CASCADE's
// StlAPI_Writer on the same triangles.
#include "hostapi/kernel/MbGrid.h"
#include "shared/containers/PArray.h"
#include "solidport/frame/Convertor3D.h"

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRep_Builder.hxx>
#include <Message.hxx>
#include <Message_PrinterOStream.hxx>
#include <Poly_Triangulation.hxx>
#include <StlAPI_Writer.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Pln.hxx>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

// A wavy sheet of n x n quadrangles, each split into two triangles.
struct Sheet {
    // Points go in row by row, i running fastest, because Index counts on that order: for n = 700
    // a row has 701 points, so Index(2, 1) = 1 * 701 + 2 = 703. Swapping the loops would join the
    // wrong points.
    explicit Sheet(int n) : n(n) {
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i) grid.AddPoint(Point(i, j));
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                const std::size_t a = Index(i, j), b = Index(i + 1, j), c = Index(i + 1, j + 1),
                                  d = Index(i, j + 1);
                // Both triangles share the diagonal a-c and run counter-clockwise seen from above,
                // so their normals point to the same side.
                grid.AddTriangle(a, b, c);
                grid.AddTriangle(a, c, d);
            }
    }
    MbCartPoint3D Point(int i, int j) const {
        return {i * 0.1, j * 0.1, std::sin(i * 0.05) * std::cos(j * 0.07)};
    }
    std::size_t Index(int i, int j) const { return std::size_t(j) * (n + 1) + i; }

    int n;
    MbGrid grid;
};

// The same triangles as an Open CASCADE face carrying them.
TopoDS_Face OcctFace(const Sheet& sheet) {
    Handle(Poly_Triangulation) mesh =
        new Poly_Triangulation(int(sheet.grid.PointsCount()), int(sheet.grid.TrianglesCount()), false);
    for (std::size_t p = 0; p < sheet.grid.PointsCount(); ++p) {
        const MbCartPoint3D& q = sheet.grid.GetPoint(p);
        // Open CASCADE numbers nodes and triangles from 1 and the grid from 0, so point 0 becomes
        // node 1 and the corners of each triangle move up by one as well.
        mesh->SetNode(int(p) + 1, gp_Pnt(q.x, q.y, q.z));
    }
    for (std::size_t t = 0; t < sheet.grid.TrianglesCount(); ++t) {
        const auto& v = sheet.grid.GetTriangle(t);
        mesh->SetTriangle(int(t) + 1, Poly_Triangle(int(v[0]) + 1, int(v[1]) + 1, int(v[2]) + 1));
    }
    // The flat face only carries the mesh: StlAPI_Writer takes the triangles attached to it, not
    // the plane, so the waves survive.
    TopoDS_Face face = BRepBuilderAPI_MakeFace(gp_Pln(), 0, sheet.n * 0.1, 0, sheet.n * 0.1);
    BRep_Builder().UpdateFace(face, mesh);
    return face;
}

// Argument 0: a file in the temporary folder; 1: /dev/null, which leaves the writers' own work.
std::string OutputPath(const benchmark::State& state, const char* name) {
    // The process id keeps two simultaneous runs from writing into one file.
    return state.range(0) ? "/dev/null" : "/tmp/velmar_stl_bench_" + std::to_string(getpid()) + name;
}

constexpr int sheetSize = 700; // 980,000 triangles, 49 MB of binary STL

void BM_FrameSTLWriter(benchmark::State& state) {
    Sheet sheet(sheetSize);
    RPArray<MbGrid> grids(1, 1);
    grids.Add(&sheet.grid);
    const std::string path = OutputPath(state, "_frame.stl");
    Convertor3D converter;
    for (auto _ : state)
        if (!converter.ExportSTL(path.c_str(), "sheet", grids, nullptr, false))
            state.SkipWithError("write failed");
    state.SetItemsProcessed(state.iterations() * int64_t(sheet.grid.TrianglesCount()));
    // Binary STL has an 80-byte header, a 4-byte count and 50 bytes a triangle: 980,000 triangles
    // make 49,000,084 bytes. The size is computed because /dev/null has none to read back.
    state.SetBytesProcessed(state.iterations() * int64_t(84 + 50 * sheet.grid.TrianglesCount()));
    // Only the temporary file may be removed; with argument 1 the path is the device itself.
    if (!state.range(0)) std::remove(path.c_str());
}

void BM_OcctStlAPIWriter(benchmark::State& state) {
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
    Sheet sheet(sheetSize);
    const TopoDS_Face face = OcctFace(sheet);
    const std::string path = OutputPath(state, "_occt.stl");
    StlAPI_Writer writer;
    // The writer starts in ASCII mode, which would make a larger file and an unequal comparison.
    writer.ASCIIMode() = false;
    for (auto _ : state)
        if (!writer.Write(face, path.c_str())) state.SkipWithError("write failed");
    state.SetItemsProcessed(state.iterations() * int64_t(sheet.grid.TrianglesCount()));
    state.SetBytesProcessed(state.iterations() * int64_t(84 + 50 * sheet.grid.TrianglesCount()));
    if (!state.range(0)) std::remove(path.c_str());
}

// Wall-clock time sets the rates, so waiting for the disk counts too, which CPU time would miss.
BENCHMARK(BM_FrameSTLWriter)->ArgName("null")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OcctStlAPIWriter)->ArgName("null")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
