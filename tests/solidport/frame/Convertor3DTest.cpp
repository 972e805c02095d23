#include "FrameFixture.h"

#include "hostapi/kernel/MbLump.h"
#include "hostapi/platform/ExchangeSources.h"
#include "shared/containers/SArray.h"
#include "solidport/frame/Convertor3D.h"

#include <memory>

namespace {

struct NullContext : IExportContext {
    void Notify(int) override {}
    void Refresh() override {}
};

class FrameConvertor3D : public TempFolderTest {};

TEST_F(FrameConvertor3D, EachCallMakesAnIndependentObject) {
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
    EXPECT_TRUE(std::filesystem::is_empty(dir_));
}

} // namespace
