// The export driver: lumps, subfigures and placements, the host's context and progress, cancel
// and failure, read from the file's own Directory and Parameter sections.

#include "tests/solidport/iges_write/IGESTestFile.h"

#include "hostapi/kernel/MbSurfaceIntersectionCurve.h"
#include "hostapi/kernel/PrimitiveSolids.h"
#include "hostapi/platform/ExchangeSources.h"
#include "hostapi/platform/IProgressIndicator.h"
#include "solidport/iges_write/IGESWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// One entity of a written file: its Directory Entry fields and its parameters.
struct Entity {
    // matrix is the directory number of the entity's transformation, 0 for none. status is the
    // eight-digit field read as a number, so 00020201 becomes 20201.
    int type = 0, matrix = 0, status = 0, form = 0;
    // Element 0 is the entity type again, as the Parameter section opens each record with it; the
    // entity's own values start at 1.
    std::vector<std::string> parameters;
};

// Works in two passes: the first takes the Directory fields and joins each entity's Parameter
// lines, the second splits the joined text. The map's key is the number of an entity's first
// Directory line, the number other entities point to it with, so a pointer read from a parameter
// can be looked up directly.
std::map<int, Entity> ParseEntities(const std::string& text) {
    std::map<int, Entity> entities;
    std::istringstream in(text);
    std::map<int, std::string> data;
    for (std::string line; std::getline(in, line);) {
        // Fixed-format records are 80 columns wide; anything else cannot be cut by column.
        if (line.size() != 80) continue;
        const int sequence = std::stoi(line.substr(73));
        // A Directory entry takes two lines, so its first line has an odd number.
        if (line[72] == 'D' && sequence % 2 == 1) {
            Entity& e = entities[sequence];
            e.type = std::stoi(line.substr(0, 8));
            e.matrix = std::stoi(line.substr(48, 8));
            e.status = std::stoi(line.substr(64, 8));
        } else if (line[72] == 'D') {
            entities[sequence - 1].form = std::stoi(line.substr(32, 8));
        } else if (line[72] == 'P') {
            // Columns 65 to 72 of a Parameter line hold the number of the entity it belongs to.
            // The 64 columns of data are joined in file order, so a record may run over several
            // lines.
            data[std::stoi(line.substr(64, 8))] += line.substr(0, 64);
        }
    }
    for (auto& [number, record] : data) {
        std::string token;
        // Everything after the semicolon is dropped, and blanks are skipped below. Strings get no
        // special treatment: 1H1 stays whole because it holds no comma, semicolon or blank.
        for (char c : record.substr(0, record.find(';'))) {
            if (c == ',') {
                entities[number].parameters.push_back(token);
                token.clear();
            } else if (c != ' ') {
                token += c;
            }
        }
        // The last value ends at the semicolon and not at a comma, so it is still in token.
        entities[number].parameters.push_back(token);
    }
    return entities;
}

int CountType(const std::map<int, Entity>& entities, int type) {
    int n = 0;
    for (const auto& [number, e] : entities) n += e.type == type;
    return n;
}

// Both kinds of call go into one list, so a test can check their order as well as their number.
struct RecordingContext : IExportContext {
    std::vector<std::string> calls;
    void Notify(int what) override { calls.push_back("Notify(" + std::to_string(what) + ")"); }
    void Refresh() override { calls.push_back("Refresh"); }
};

struct ScriptedProgress : IProgressIndicator {
    // The count is raised before it is compared, so it never equals -1 and the default does not
    // cancel.
    int steps = 0, cancelAfter = -1;
    std::vector<std::string> starts;
    void Start(int range, int step, const char* text) override {
        starts.push_back(std::to_string(range) + "," + std::to_string(step) + "," + (text ? text : ""));
    }
    // With cancelAfter = 3 the first two steps return true and the third returns false.
    bool Step(int) override { return ++steps != cancelAfter; }
    void Finish() override {}
    // Stays true once the limit is reached, however often the export asks again.
    bool IsCancelled() override { return cancelAfter >= 0 && steps >= cancelAfter; }
    void Complete() override {}
};

class IGESWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = fs::temp_directory_path() / ("velmar_iges_writer_" + std::to_string(getpid()) + ".igs");
    }
    void TearDown() override {
        fs::remove(path_);
        // Gives back the reference AddLump took for each lump; a solid shared by three lumps is
        // released three times.
        for (uint32_t i = 0; i < lumps_.count; ++i) ReleaseItem(lumps_[i].solid);
    }
    void AddLump(MbSolid* solid, const MbMatrix3D& placement) {
        // Each lump takes a reference of its own, so lumps may share a solid and still be released
        // one by one.
        lumps_.Add(MbLump(nullptr, AddRefItem(solid), placement));
    }
    static MbMatrix3D At(double x, double y, double z) {
        MbMatrix3D m;
        m.Move(MbVector3D(x, y, z));
        return m;
    }
    // Every export of a test goes to the same path, so a later one replaces the file of the one
    // before. The fixed clock keeps the time of the run out of the file.
    bool Export(bool surfaces, bool subfigures, IProgressIndicator* progress = nullptr,
                IExportContext* context = nullptr) {
        FileNameSource source(path_.string(), surfaces, subfigures);
        return WriteIGESFile(source, lumps_, progress, context, FixedClock());
    }

    fs::path path_;
    SArray<MbLump> lumps_;
};

TEST_F(IGESWriterTest, ThreeLumpsOfOneSolidWithSubfigures) {
    MbSolid* box = CreateBoxSolid(MbPlacement3D(), 40, 30, 20);
    for (double x : {0.0, 100.0, 200.0}) AddLump(box, At(x, 5, 0));
    for (bool surfaces : {true, false}) {
        SCOPED_TRACE(surfaces ? "surfaces" : "B-rep");
        ASSERT_TRUE(Export(surfaces, true));
        const auto entities = ParseEntities(ReadText(path_.string()));
        ASSERT_EQ(CountType(entities, 308), 1);
        EXPECT_EQ(CountType(entities, 408), 3);
        // The box is written once whatever the number of lumps: six trimmed faces, or one B-rep
        // solid.
        EXPECT_EQ(CountType(entities, surfaces ? 144 : 186), surfaces ? 6 : 1);
        int definition = 0;
        for (const auto& [number, e] : entities)
            if (e.type == 308) {
                definition = number;
                // Parameter 1 is the nesting depth and 2 the name, a string of one character: "1".
                EXPECT_EQ(e.parameters.at(2), "1H1");
                // In pairs 00 02 02 01; the third pair, 02, marks the entity as a definition.
                EXPECT_EQ(e.status, 20201);
            }
        // The map runs in directory order, so the offsets also show that the instances follow the
        // order of the lumps.
        std::vector<double> offsets;
        for (const auto& [number, e] : entities) {
            if (e.type != 408) continue;
            EXPECT_EQ(e.parameters.at(1), std::to_string(definition));
            // The first lump needs a matrix too: its x offset is 0, but it is moved by 5 in y.
            // Without one the lookup of entity 0 would throw.
            const Entity& matrix = entities.at(e.matrix);
            ASSERT_EQ(matrix.type, 124);
            offsets.push_back(std::stod(matrix.parameters.at(4))); // T1
        }
        EXPECT_EQ(offsets, (std::vector<double>{0, 100, 200}));
        // Entities of the solid are written once and are not placed themselves.
        for (const auto& [number, e] : entities)
            if (e.type == 144 || e.type == 186) {
                // The instances carry the placement; a matrix here as well would move the solid
                // twice.
                EXPECT_EQ(e.matrix, 0);
            }
    }
}

TEST_F(IGESWriterTest, WithoutSubfiguresEachLumpAtItsPlacement) {
    MbSolid* box = CreateBoxSolid(MbPlacement3D(), 40, 30, 20);
    AddLump(box, MbMatrix3D());
    AddLump(box, At(100, 0, 0));
    MbMatrix3D scaled = At(0, 50, 0);
    scaled.SetScale(2.0);
    AddLump(box, scaled);
    // Surface mode: the trimmed surfaces of each moved lump carry its matrix.
    ASSERT_TRUE(Export(true, false));
    auto entities = ParseEntities(ReadText(path_.string()));
    EXPECT_EQ(CountType(entities, 308) + CountType(entities, 408), 0);
    // Without subfigures the shared box is written again for each lump: 3 x 6 faces.
    EXPECT_EQ(CountType(entities, 144), 18);
    std::map<int, int> byMatrix;
    // Faces grouped by matrix number. Key 0, the faces with no matrix, sorts first, and the others
    // follow in the order they were written.
    for (const auto& [number, e] : entities)
        if (e.type == 144) ++byMatrix[e.matrix];
    ASSERT_EQ(byMatrix.size(), 3u);
    EXPECT_EQ(byMatrix.begin()->first, 0); // the first lump is not moved
    std::vector<std::vector<std::string>> matrices;
    for (const auto& [matrix, count] : byMatrix)
        if (matrix) matrices.push_back(entities.at(matrix).parameters);
    // The type, then three rows of three rotation terms and one translation: 100 stands at the end
    // of the first row.
    const std::vector<std::string> moved = {"124", "1", "0", "0", "100", "0", "1",
                                            "0",   "0", "0", "0", "1",   "0"};
    // The scale goes into the matrix itself, 2 on the diagonal, while the translation stays 50.
    const std::vector<std::string> grown = {"124", "2",  "0", "0", "0", "0", "2",
                                            "0",   "50", "0", "0", "2", "0"};
    EXPECT_EQ(matrices, (std::vector<std::vector<std::string>>{moved, grown}));

    // B-rep mode: each lump's vertices stand where its placement puts them.
    ASSERT_TRUE(Export(false, false));
    entities = ParseEntities(ReadText(path_.string()));
    EXPECT_EQ(CountType(entities, 186), 3);
    std::vector<std::vector<double>> vertexLists;
    for (const auto& [number, e] : entities) {
        if (e.type != 502) continue;
        // In this mode the placement is worked into the coordinates, so a matrix would apply it a
        // second time.
        EXPECT_EQ(e.matrix, 0);
        vertexLists.emplace_back();
        // Parameter 1 is the number of vertices; the coordinates follow it in threes.
        for (std::size_t i = 2; i < e.parameters.size(); ++i)
            vertexLists.back().push_back(std::stod(e.parameters[i]));
    }
    ASSERT_EQ(vertexLists.size(), 3u);
    // Eight corners of three coordinates.
    ASSERT_EQ(vertexLists[0].size(), 24u);
    for (std::size_t i = 0; i < 24; ++i) {
        const double p = vertexLists[0][i];
        EXPECT_DOUBLE_EQ(vertexLists[1][i], p + (i % 3 == 0 ? 100 : 0)) << i;
        // i % 3 picks the coordinate, 0 for x and 1 for y. Scaling comes before the move: a y of
        // 30 becomes 2 * 30 + 50 = 110. The comparison relies on each lump listing its vertices in
        // the same order.
        EXPECT_DOUBLE_EQ(vertexLists[2][i], 2 * p + (i % 3 == 1 ? 50 : 0)) << i;
    }
}

TEST_F(IGESWriterTest, TwoSolidsAreNumberedInLumpOrder) {
    AddLump(CreateSphereSolid(MbPlacement3D(), 5), MbMatrix3D());
    AddLump(CreateBoxSolid(MbPlacement3D(), 1, 2, 3), MbMatrix3D());
    // The first solid again: it must reuse definition 1, so there are two names for three lumps.
    AddLump(lumps_[0].solid, At(10, 0, 0));
    ASSERT_TRUE(Export(false, true));
    std::vector<std::string> names;
    for (const auto& [number, e] : ParseEntities(ReadText(path_.string())))
        if (e.type == 308) names.push_back(e.parameters.at(2));
    EXPECT_EQ(names, (std::vector<std::string>{"1H1", "1H2"}));
}

TEST_F(IGESWriterTest, ContextIsNotifiedThenRefreshed) {
    AddLump(CreateBoxSolid(MbPlacement3D(), 1, 2, 3), MbMatrix3D());
    RecordingContext context;
    ASSERT_TRUE(Export(true, false, nullptr, &context));
    EXPECT_EQ(context.calls, (std::vector<std::string>{"Notify(1)", "Refresh"}));
}

TEST_F(IGESWriterTest, EmptyLumpListWritesNoFile) {
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // export starts.
    std::ofstream(path_) << "kept";
    RecordingContext context;
    EXPECT_FALSE(Export(true, false, nullptr, &context));
    // The old content shows that the file was not even opened for writing.
    EXPECT_EQ(ReadText(path_.string()), "kept");
    EXPECT_TRUE(context.calls.empty());
}

// A cancel ends the export with false and takes the partial file away.
TEST_F(IGESWriterTest, CancelDeletesThePartialFile) {
    AddLump(CreateBoxSolid(MbPlacement3D(), 1, 2, 3), MbMatrix3D());
    AddLump(CreateCylinderSolid(MbPlacement3D(), 1, 2), At(5, 0, 0));
    for (bool surfaces : {true, false}) {
        ScriptedProgress progress;
        // The box has six faces, so the third step falls in the middle of the first lump.
        progress.cancelAfter = 3;
        EXPECT_FALSE(Export(surfaces, false, &progress));
        EXPECT_FALSE(fs::exists(path_));
        // No further step is reported after the one that returned false.
        EXPECT_EQ(progress.steps, 3);
        ASSERT_EQ(progress.starts.size(), 1u); // the second lump is not begun
    }
}

TEST_F(IGESWriterTest, ProgressCountsFacesOfEachLump) {
    AddLump(CreateBoxSolid(MbPlacement3D(), 1, 2, 3), MbMatrix3D());
    AddLump(CreateCylinderSolid(MbPlacement3D(), 1, 2), At(5, 0, 0));
    ScriptedProgress progress;
    ASSERT_TRUE(Export(false, false, &progress));
    ASSERT_EQ(progress.starts.size(), 2u);
    // Range 6 for the box's six faces and a step of 5. Four characters are compared, which leaves
    // out the text shown to the user.
    EXPECT_EQ(progress.starts[0].substr(0, 4), "6,5,");
    EXPECT_EQ(progress.starts[1].substr(0, 4), "3,5,");
    // One step for each face: 6 for the box and 3 for the cylinder.
    EXPECT_EQ(progress.steps, 9);
}

// Nothing of one export is left for the next: the same lumps give the same file.
TEST_F(IGESWriterTest, ExportsAreIndependent) {
    AddLump(CreateConeSolid(MbPlacement3D(), 3, 1, 4), MbMatrix3D());
    // The second lump shares the cone, so the export also goes through the reuse of a definition,
    // whose numbering must start afresh each time.
    AddLump(lumps_[0].solid, At(0, 10, 0));
    for (bool surfaces : {true, false}) {
        ASSERT_TRUE(Export(surfaces, true));
        const std::string first = ReadText(path_.string());
        ASSERT_TRUE(Export(surfaces, true));
        EXPECT_EQ(ReadText(path_.string()), first);
    }
}

// A surface of no kind the exchange knows, with no points to make a form from.
class VoidSurface : public MbSurface {
public:
    MbeSpaceType IsA() const override { return st_Undefined; }
    // The parameter range is an ordinary one; only the points and derivatives in it are unusable.
    double GetUMin() const override { return 0; }
    double GetUMax() const override { return 1; }
    double GetVMin() const override { return 0; }
    double GetVMax() const override { return 1; }
    bool IsUClosed() const override { return false; }
    bool IsVClosed() const override { return false; }
    void PointOn(double, double, MbCartPoint3D& p) const override { p = Nowhere(); }
    // A vector between two NaN points is NaN in each component. The other derivatives all come
    // here, so none of them gives a usable direction.
    void DeriveU(double, double, MbVector3D& d) const override { d = MbVector3D(Nowhere(), Nowhere()); }
    void DeriveV(double u, double v, MbVector3D& d) const override { DeriveU(u, v, d); }
    void DeriveUU(double u, double v, MbVector3D& d) const override { DeriveU(u, v, d); }
    void DeriveVV(double u, double v, MbVector3D& d) const override { DeriveU(u, v, d); }
    void DeriveUV(double u, double v, MbVector3D& d) const override { DeriveU(u, v, d); }
    // A copy has no geometry either, so duplicating the surface does not lose the damage.
    MbSurface* Duplicate() const override { return new VoidSurface(); }
    void Transform(const MbMatrix3D&) override {}

private:
    static MbCartPoint3D Nowhere() {
        const double nan = std::nan("");
        return MbCartPoint3D(nan, nan, nan);
    }
};

// A box with one of two damages: its first face on a surface with no geometry, or one of its
// edges (not on that face) with a curve with no geometry.
MbSolid* DamagedBox(bool surfaceless) {
    MbSolid* box = CreateBoxSolid(MbPlacement3D(), 40, 30, 20);
    MbFace& face = *box->GetFace(0);
    if (surfaceless) {
        face.ChangeCarrier(face.GetSurface(), *new VoidSurface());
        return box;
    }
    RPArray<MbCurveEdge> edges;
    box->GetShell()->GetEdgesArray(edges);
    const MbFace& other = *box->GetFace(3);
    MbCurveEdge* edge = nullptr;
    // Stops at the first edge that has face 3 on one side and face 0 on neither. There is one: two
    // faces of a box share at most one edge, which leaves at least three of face 3's four.
    for (uint32_t i = 0; i < edges.count && !edge; ++i) {
        const MbFace* a = edges[i]->GetUse(0)->GetFace();
        const MbFace* b = edges[i]->GetUse(1)->GetFace();
        if ((a == &other || b == &other) && a != &face && b != &face) edge = edges[i];
    }
    // The curve is given the same surface for both sides, so there is no intersection to define
    // it.
    edge->ChangeCurve(*new MbSurfaceIntersectionCurve(other.GetSurface(), other.GetSurface()));
    return box;
}

// A face the writer cannot write, for want of its surface or of a boundary curve, would be missing
// from the file or left open there: in either mode the export fails and leaves no file.
TEST_F(IGESWriterTest, UnwritableGeometryFailsTheExport) {
    for (const bool surfaceless : {true, false}) {
        AddLump(DamagedBox(surfaceless), MbMatrix3D());
        for (const bool surfaces : {true, false}) {
            SCOPED_TRACE(std::string(surfaceless ? "face without surface" : "edge without curve") +
                         (surfaces ? ", surfaces" : ", B-rep"));
            // A file from before is put in place so that the check below shows it is gone after
            // the failure, unlike with an empty lump list, which leaves it alone.
            std::ofstream(path_) << "old";
            EXPECT_FALSE(Export(surfaces, false));
            EXPECT_FALSE(fs::exists(path_));
        }
        // The lump is released and the list emptied by hand: otherwise the next pass would export
        // this box again beside its own. With the count at 0, TearDown does not release it a
        // second time.
        ReleaseItem(lumps_[0].solid);
        lumps_.count = 0;
    }
}

} // namespace
