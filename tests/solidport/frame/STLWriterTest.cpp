/*
 * Checks STL export through Convertor3D, in text and binary, by reading the written file back and
 * comparing its bytes. Grids holds the meshes and the pointer list the exporter takes, and the
 * fixture's Export runs one export into the test's folder. Other cases cover facets without a
 * normal, a cancelled export and exports that must answer false.
 */
#include "FrameFixture.h"

#include "hostapi/kernel/MbGrid.h"
#include "solidport/frame/Convertor3D.h"
#include "solidport/frame/STLWriter.h"

#include <cstring>
#include <memory>

namespace {

// Grids the test owns, handed to the writer as the host's list.
struct Grids {
    MbGrid& Add() {
        owned.push_back(std::make_unique<MbGrid>());
        list.Add(owned.back().get());
        return *owned.back();
    }
    // Grids live on the heap, so the pointers in list stay valid when this vector grows.
    std::vector<std::unique_ptr<MbGrid>> owned;
    RPArray<MbGrid> list{0, 1};
};

// Adds three new points each time, so triangles share none; the indices count on from the first
// point added.
void AddTriangle(MbGrid& grid, MbCartPoint3D a, MbCartPoint3D b, MbCartPoint3D c) {
    const std::size_t i = grid.AddPoint(a);
    grid.AddPoint(b);
    grid.AddPoint(c);
    grid.AddTriangle(i, i + 1, i + 2);
}

float FloatAt(const std::string& bytes, std::size_t offset) {
    // Copied rather than cast, since facets of 50 bytes leave floats at offsets that are not
    // multiples of 4, such as 134.
    float f;
    std::memcpy(&f, bytes.data() + offset, 4);
    return f;
}

std::uint32_t CountAt80(const std::string& bytes) {
    std::uint32_t n;
    std::memcpy(&n, bytes.data() + 80, 4);
    return n;
}

class FrameSTL : public TempFolderTest {
protected:
    bool Export(Grids& grids, const std::string& name, bool text, IProgressIndicator* progress = nullptr) {
        Convertor3D converter;
        return converter.ExportSTL(Path(name).c_str(), "part", grids.list, progress, text);
    }
};

TEST_F(FrameSTL, TextFileOfOneTriangle) {
    Grids grids;
    AddTriangle(grids.Add(), {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    TestProgress progress;
    ASSERT_TRUE(Export(grids, "t.stl", true, &progress));
    EXPECT_EQ(Read(Path("t.stl")), "solid part\n"
                                   "   facet normal 0.000000e+00 0.000000e+00 1.000000e+00\n"
                                   "      outer loop\n"
                                   "         vertex 0.000000e+00 0.000000e+00 0.000000e+00\n"
                                   "         vertex 1.000000e+00 0.000000e+00 0.000000e+00\n"
                                   "         vertex 0.000000e+00 1.000000e+00 0.000000e+00\n"
                                   "      endloop\n"
                                   "   endfacet\n"
                                   "endsolid\n");
    ASSERT_EQ(progress.stages.size(), 1u);
    EXPECT_EQ(progress.stages[0].range, 1);
    EXPECT_EQ(progress.stages[0].step, 5);
    EXPECT_EQ(progress.calls.back(), "Complete");
}

TEST_F(FrameSTL, BinaryFileOfOneQuadrangle) {
    Grids grids;
    MbGrid& grid = grids.Add();
    for (MbCartPoint3D p : {MbCartPoint3D(0, 0, 0), {2, 0, 0}, {2, 1, 0}, {0, 1, 0}}) grid.AddPoint(p);
    grid.AddQuadrangle(0, 1, 2, 3);
    ASSERT_TRUE(Export(grids, "q.stl", false));
    const std::string bytes = Read(Path("q.stl"));
    // 80 bytes of header, 4 of facet count and two facets of 50 bytes: the quadrangle is written
    // as two triangles.
    ASSERT_EQ(bytes.size(), 184u);
    EXPECT_EQ(bytes.substr(0, 80), std::string(80, ' '));
    EXPECT_EQ(CountAt80(bytes), 2u);
    // A facet is 12 floats and 2 more bytes: the normal at 0, the points at 12, 24 and 36, the two
    // zero bytes at 48. So normal z is at 8, and y of the second facet's last point is at 84 + 50
    // + 36 + 4.
    for (std::size_t facet = 84; facet < 184; facet += 50) {
        EXPECT_EQ(FloatAt(bytes, facet + 8), 1.0f); // normal z
        EXPECT_EQ(bytes.substr(facet + 48, 2), std::string(2, '\0'));
    }
    // (0 1 2) and (0 2 3): the second facet's last point is (0, 1, 0).
    EXPECT_EQ(FloatAt(bytes, 84 + 50 + 12 + 24 + 4), 1.0f);
    EXPECT_EQ(grid.QuadranglesCount(), 0u); // the caller's grid was converted
}

TEST_F(FrameSTL, DegenerateTriangleGetsAZeroNormal) {
    char out[maxFacetSize];
    const char* end = WriteFacetNormal(out, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}, true);
    EXPECT_EQ(std::string(out, static_cast<std::size_t>(end - out)),
              "0.000000e+00 0.000000e+00 0.000000e+00");
    // Filled with ones, so that the zeros checked below must have been written. These points are
    // distinct but lie on one line, unlike the coincident ones above.
    float binary[3] = {1, 1, 1};
    WriteFacetNormal(reinterpret_cast<char*>(binary), {0, 0, 0}, {1, 1, 1}, {2, 2, 2}, false);
    EXPECT_EQ(binary[0], 0.0f);
    EXPECT_EQ(binary[2], 0.0f);
}

TEST_F(FrameSTL, CancelKeepsTheFirstGridAndACorrectCount) {
    for (bool text : {true, false}) {
        Grids grids;
        for (int g = 0; g < 3; ++g) AddTriangle(grids.Add(), {0, 0, double(g)}, {1, 0, 0}, {0, 1, 0});
        TestProgress progress;
        progress.cancelAt = 1;
        // A cancelled export answers false but leaves a readable file holding the first of the
        // three grids.
        EXPECT_FALSE(Export(grids, "c.stl", text, &progress));
        const std::string bytes = Read(Path("c.stl"));
        if (text) {
            // No other word in the file has an f, so two of them mean exactly one facet.
            EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 'f'), 2); // "facet", "endfacet"
            EXPECT_EQ(bytes.substr(bytes.size() - 10), "\nendsolid\n");
        } else {
            EXPECT_EQ(bytes.size(), 84u + 50u);
            // The count must match the one facet written, not the three grids handed over.
            EXPECT_EQ(CountAt80(bytes), 1u);
        }
    }
}

TEST_F(FrameSTL, NoGridsOrNoFileAnswersFalse) {
    Grids none;
    EXPECT_FALSE(Export(none, "e.stl", false));
    // An empty list must not even create the file.
    EXPECT_FALSE(std::filesystem::exists(Path("e.stl")));
    Grids grids;
    AddTriangle(grids.Add(), {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    // The folder "missing" was never made, so the file cannot be opened, although there is a grid
    // to write.
    EXPECT_FALSE(Export(grids, "missing/e.stl", false));
}

} // namespace
