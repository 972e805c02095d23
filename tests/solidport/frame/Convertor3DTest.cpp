/*
 * Checks the converter objects that GetConvertor3D hands out, and the SAT export of Convertor3D,
 * by their return values, their progress calls and the files they leave. Each test works in the
 * fixture's temporary folder, so a missing file is as much a result as a written one. The SAT test
 * exports the same list twice to one path, first to the end and then with a cancel.
 */
#include "FrameFixture.h"

#include "hostapi/kernel/MbLump.h"
#include "hostapi/kernel/MbSolid.h"
#include "hostapi/kernel/PrimitiveSolids.h"
#include "hostapi/platform/ExchangeSources.h"
#include "shared/containers/SArray.h"
#include "solidport/frame/Convertor3D.h"

#include <fstream>
#include <memory>
#include <sstream>

namespace {

struct NullContext : IExportContext {
    void Notify(int) override {}
    void Refresh() override {}
};

class FrameConvertor3D : public TempFolderTest {};

TEST_F(FrameConvertor3D, EachCallMakesAnIndependentObject) {
    // The caller owns the object it gets, so each goes into a unique_ptr.
    std::unique_ptr<Convertor3D> a(static_cast<Convertor3D*>(GetConvertor3D()));
    std::unique_ptr<Convertor3D> b(static_cast<Convertor3D*>(GetConvertor3D()));
    ASSERT_NE(a.get(), b.get());
    NullContext context;
    a->SetContext(&context);
    EXPECT_EQ(a->Context(), &context);
    EXPECT_EQ(b->Context(), nullptr);
}

TEST_F(FrameConvertor3D, FormatsNotInTheBuildAnswerFalseAndMakeNoFile) {
    std::unique_ptr<Convertor3D> converter(static_cast<Convertor3D*>(GetConvertor3D()));
    IConvertor3D& c = *converter;
    FileNameSource source(Path("m.x"));
    SArray<MbLump> lumps;
    EXPECT_FALSE(c.ExportIGES(&source, lumps, nullptr));
    // An empty model writes no transmit file, which is no failure.
    EXPECT_TRUE(c.ExportXT(&source, lumps, nullptr));
    EXPECT_FALSE(c.ImportXT(&source, lumps, nullptr));
    EXPECT_FALSE(c.ImportSTEP(&source, nullptr, nullptr));
    EXPECT_FALSE(c.ExportSTEP(&source, nullptr, nullptr));
    // The whole folder is checked, so a stray log would fail the test as well as m.x.
    EXPECT_TRUE(std::filesystem::is_empty(dir_));
}

// A SAT export writes its records while it walks the model; the progress still makes one stage of
// about twenty steps, and a cancel leaves no file.
TEST_F(FrameConvertor3D, SatExportStepsThroughOneStageAndACancelLeavesNoFile) {
    SArray<MbLump> lumps;
    for (int i = 0; i < 40; ++i) {
        const MbPlacement3D at(MbCartPoint3D(50.0 * i, 0, 0), MbVector3D(0, 0, 1), MbVector3D(1, 0, 0));
        MbSolid* solid = i % 2 ? CreateBoxSolid(at, 10, 20, 30) : CreateCylinderSolid(at, 5, 12);
        // The reference taken here for the list is given back by the loop that ends the test.
        lumps.Add(MbLump(nullptr, AddRefItem(solid), MbMatrix3D()));
    }
    Convertor3D converter;
    FileNameSource source(Path("m.sat"));

    TestProgress whole;
    EXPECT_TRUE(converter.ExportSAT(&source, lumps, &whole));
    ASSERT_EQ(whole.stages.size(), 1u);
    EXPECT_EQ(whole.stages[0].range, 20);
    EXPECT_EQ(whole.stages[0].step, 5);
    EXPECT_GE(whole.stages[0].stepCalls, 15);
    EXPECT_LE(whole.stages[0].stepCalls, 25);
    EXPECT_EQ(whole.calls.back(), "Finish");
    std::ostringstream text;
    text << std::ifstream(Path("m.sat"), std::ios::binary).rdbuf();
    // The end mark is 16 characters long, so this match also shows that nothing follows it, not
    // even a line break.
    EXPECT_EQ(text.str().substr(text.str().size() - 16), "End-of-ACIS-data");

    TestProgress cancelled;
    cancelled.cancelAt = 3;
    // A cancel counts as success, not failure. The full run left m.sat at this path, so the
    // cancelled one must also leave none of that earlier file.
    EXPECT_TRUE(converter.ExportSAT(&source, lumps, &cancelled));
    EXPECT_EQ(cancelled.stepCalls, 3);
    EXPECT_FALSE(std::filesystem::exists(Path("m.sat")));
    for (std::uint32_t i = 0; i < lumps.count; ++i) ReleaseItem(lumps[i].solid);
}

} // namespace
