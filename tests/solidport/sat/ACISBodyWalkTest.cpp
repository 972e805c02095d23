// An export of several bodies walks them one at a time; the file, and what the maps answer after
// it, must be those of the walk of the whole model in list order, which every format's driver
// makes and which orders the records by the rules of the format.

#include "SatFile.h"

#include "hostapi/kernel/MbFaceShell.h"
#include "hostapi/kernel/MbSolid.h"
#include "hostapi/kernel/PrimitiveSolids.h"
#include "hostapi/platform/IProgressIndicator.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// The driver's walk of the whole list, as the body walk must reproduce it.
class WholeModelWalk : public ACISConverter {
public:
    using ACISConverter::ACISConverter;
    bool WalkRecords(bool early, std::int32_t& written) override {
        return GConverter::WalkRecords(early, written);
    }
};

struct Exported {
    std::string text;
    std::vector<BinaryObj> modelObjects;
    std::vector<BinaryObj> fileObjects;
};

// Counts the steps of an export and cancels at the one given (0: never).
class CountingProgress : public IProgressIndicator {
public:
    explicit CountingProgress(int cancelAt_) : cancelAt(cancelAt_) {}
    void Start(int, int, const char*) override {}
    bool Step(int) override { return ++steps != cancelAt; }
    void Finish() override {}
    bool IsCancelled() override { return cancelAt != 0 && steps >= cancelAt; }
    void Complete() override {}
    int cancelAt;
    int steps = 0;
};

template <class Converter>
Exported Write(SArray<MbLump>& lumps, IProgressIndicator* progress = nullptr, bool* fileLeft = nullptr) {
    SatFile file("");
    Exported written;
    {
        FileStream data;
        FileStream log;
        Converter converter(lumps, data, log, progress, nullptr);
        EXPECT_TRUE(converter.Export(&file.source, nullptr));
        written.modelObjects = converter.modelObjects.SortedPairs();
        written.fileObjects = converter.fileObjects.SortedPairs();
    }
    if (fileLeft) *fileLeft = std::ifstream(file.path).good();
    // The product line carries the time of writing.
    const std::string text = SatFile::Text(file.path);
    if (text.empty()) return written;
    const std::size_t productLine = text.find('\n') + 1;
    written.text = text.substr(0, productLine) + text.substr(text.find('\n', productLine));
    return written;
}

std::vector<std::int32_t> Values(const std::vector<BinaryObj>& pairs) {
    std::vector<std::int32_t> values;
    for (const BinaryObj& pair : pairs) values.push_back(pair.value);
    std::sort(values.begin(), values.end());
    return values;
}

MbPlacement3D At(double x, double y) {
    return MbPlacement3D(MbCartPoint3D(x, y, 0), MbVector3D(0, 0, 1), MbVector3D(1, 0, 0));
}

// The solids of a fixture read from its file, each with a reference of the caller's.
std::vector<MbSolid*> ReadSolids(const std::string& fixture) {
    SatFile file(SatFile::Fixture(fixture));
    EXPECT_TRUE(file.Import()) << file.LogText();
    std::vector<MbSolid*> solids;
    for (std::uint32_t i = 0; i < file.lumps.count; ++i) solids.push_back(AddRefItem(file.lumps[i].solid));
    return solids;
}

struct Model {
    const char* name;
    std::function<std::vector<MbSolid*>()> solids;
    // Lumps by solid: a solid may be placed by several lumps.
    std::vector<std::size_t> placed;
    // Keys are compared where they are the caller's kernel objects. Duplicates made for the later
    // lumps of one solid are new in each export, and so are the surfaces that records make when a
    // walk given up for a shared object has left the heap otherwise: then only values compare.
    bool sameKeys;
    // Sub-records must be written, and referred to within a body.
    bool subRecords;
};

const Model models[] = {
    {"distinct primitives in rows",
     [] {
         std::vector<MbSolid*> solids;
         for (int row = 0; row < 3; ++row)
             for (MbSolid* solid :
                  {CreateBoxSolid(At(0, 50 * row), 10, 20, 5),
                   CreateCylinderSolid(At(30, 50 * row), 4, 9 + row),
                   CreateConeSolid(At(30, 50 * row), 5, 2, 7), CreateConeSolid(At(60, 50 * row), 4, 0, 9),
                   CreateSphereSolid(At(0, 50 * row), 6 + row), CreateTorusSolid(At(60, 50 * row), 8, 2)})
                 solids.push_back(AddRefItem(solid));
         return solids;
     },
     {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17},
     true,
     false},
    {"one solid placed by three lumps among others",
     [] {
         return std::vector<MbSolid*>{AddRefItem(CreateBoxSolid(At(0, 0), 1, 2, 3)),
                                      AddRefItem(CreateTorusSolid(At(9, 0), 4, 1)),
                                      AddRefItem(CreateCylinderSolid(At(0, 9), 2, 5))};
     },
     {0, 1, 0, 2, 0},
     false,
     false},
    {"spline sheets with shared sub-records, placed three times",
     [] { return ReadSolids("pcurve_sheet.sat"); },
     {0, 0, 0},
     false,
     true},
    {"two solids on one shell share every face, edge and vertex",
     [] {
         MbSolid* box = AddRefItem(CreateBoxSolid(At(0, 0), 3, 4, 5));
         MbSolid* twin = AddRefItem(new MbSolid(box->GetShell(), nullptr));
         return std::vector<MbSolid*>{AddRefItem(CreateSphereSolid(At(9, 9), 2)), box, twin,
                                      AddRefItem(CreateConeSolid(At(5, 0), 2, 1, 3))};
     },
     {0, 1, 2, 3},
     false,
     false},
};

TEST(ACISBodyWalk, WritesTheFileOfTheWholeModelWalk) {
    for (const Model& model : models) {
        SCOPED_TRACE(model.name);
        const std::vector<MbSolid*> solids = model.solids();
        ASSERT_FALSE(solids.empty());
        SArray<MbLump> lumps(0, 1);
        for (std::size_t k = 0; k < model.placed.size(); ++k) {
            MbMatrix3D placement;
            placement.Move(MbVector3D(0, 0, 100.0 * double(k)));
            lumps.Add(MbLump(nullptr, AddRefItem(solids[model.placed[k]]), placement));
        }
        const Exported whole = Write<WholeModelWalk>(lumps);
        const Exported bodies = Write<ACISConverter>(lumps);
        EXPECT_EQ(CountOf(whole.text, " body "), model.placed.size());
        EXPECT_EQ(CountOf(whole.text, "{ ref ") != 0, model.subRecords);
        EXPECT_TRUE(bodies.text == whole.text);
        if (model.sameKeys) {
            ASSERT_EQ(bodies.modelObjects.size(), whole.modelObjects.size());
            for (std::size_t i = 0; i < whole.modelObjects.size(); ++i) {
                EXPECT_EQ(bodies.modelObjects[i].key, whole.modelObjects[i].key);
                EXPECT_EQ(bodies.modelObjects[i].value, whole.modelObjects[i].value);
            }
        }
        EXPECT_EQ(Values(bodies.modelObjects), Values(whole.modelObjects));
        EXPECT_EQ(Values(bodies.fileObjects), Values(whole.fileObjects));
        // An export gives the caller's solids back as it found them.
        EXPECT_TRUE(Write<ACISConverter>(lumps).text == whole.text);
        for (std::uint32_t i = 0; i < lumps.count; ++i) lumps[i].solid->Release();
        for (MbSolid* solid : solids) solid->Release();
    }
}

// The progress steps as the records are written, and a cancel deletes the file, as in the whole
// model walk.
TEST(ACISBodyWalk, StepsAndCancelsAsTheWholeModelWalk) {
    SArray<MbLump> lumps(0, 1);
    for (int i = 0; i < 40; ++i)
        lumps.Add(MbLump(nullptr, AddRefItem(CreateBoxSolid(At(0, 20.0 * i), 2, 3, 4)), MbMatrix3D()));
    CountingProgress wholeSteps(0), bodySteps(0);
    bool left = false;
    Write<WholeModelWalk>(lumps, &wholeSteps, &left);
    EXPECT_TRUE(left);
    Write<ACISConverter>(lumps, &bodySteps, &left);
    EXPECT_TRUE(left);
    EXPECT_GT(wholeSteps.steps, 10);
    EXPECT_EQ(bodySteps.steps, wholeSteps.steps);
    for (const int cancelAt : {1, wholeSteps.steps / 2, wholeSteps.steps}) {
        SCOPED_TRACE(cancelAt);
        CountingProgress whole(cancelAt), bodies(cancelAt);
        Write<WholeModelWalk>(lumps, &whole, &left);
        EXPECT_FALSE(left);
        Write<ACISConverter>(lumps, &bodies, &left);
        EXPECT_FALSE(left);
        EXPECT_EQ(bodies.steps, whole.steps);
    }
    for (std::uint32_t i = 0; i < lumps.count; ++i) lumps[i].solid->Release();
}

} // namespace
