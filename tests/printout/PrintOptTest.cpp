// The output options stored in the option system and read back by a fresh container.
#include "printout/PrintOpt.h"

#include "hostapi/PlatformFixture.h"
#include "hostapi/platform/KeyFile.h"

#include <gtest/gtest.h>

namespace {

// The container behind opt() is reset on both sides of each test, so values left in it do not
// carry over. Both resets run while the base fixture is set up: after its SetUp and before its
// TearDown.
class PrintOptTest : public PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        PrintOpt::opt().Reset();
    }
    void TearDown() override {
        PrintOpt::opt().Reset();
        PlatformFixture::TearDown();
    }
};

TEST_F(PrintOptTest, DefaultsComeFromTheStringTable) {
    PrintOpt fresh;
    EXPECT_TRUE(fresh.snapToNodes.Value());
    EXPECT_EQ(fresh.snapPercent.Value(), 25);
    EXPECT_TRUE(fresh.snapToCorners.Value());
    EXPECT_EQ(fresh.guaranteedGap.Value(), 5);
    // With snap to corners on, Gap() gives the guaranteed gap itself, here 5.
    EXPECT_DOUBLE_EQ(fresh.Gap(), 5);
    for (ItOptionItem* item : fresh.Items()) {
        EXPECT_EQ(item->Section(), 12020u);
        EXPECT_EQ(item->ModuleName(), "printDLL");
    }
    ASSERT_EQ(fresh.Items().size(), 4u);
    EXPECT_EQ(fresh.Items()[0]->Key(), 12046u);
    EXPECT_EQ(fresh.Items()[3]->Key(), 12049u);
}

TEST_F(PrintOptTest, WrittenValuesAreReadBackAndOnlyChangesMarkModified) {
    {
        PrintOpt o;
        o.snapToNodes = true; // the same value: not modified
        // Snap to nodes is already true by default, so assigning true again must leave the
        // modified bit clear.
        EXPECT_FALSE(o.snapToNodes.state & ItOptionItem::modified);
        o.snapToNodes = false;
        o.snapPercent = 40;
        o.snapToCorners = false;
        o.guaranteedGap = 12;
        EXPECT_TRUE(o.snapPercent.state & ItOptionItem::modified);
        EXPECT_FALSE(o.snapPercent.state & ItOptionItem::atDefault);
        // The guaranteed gap is 12 at this point, yet the switch wins.
        EXPECT_DOUBLE_EQ(o.Gap(), 0); // snap to corners off: no gap
        ASSERT_TRUE(o.WriteOptions(nullptr));
    }
    // The store as a person reads it.
    velmar::platform::KeyFile store;
    ASSERT_TRUE(store.Load(Path("options.ini")));
    const struct {
        const char* key;
        const char* text;
    } stored[] = {{"12046", "NO"}, {"12047", "40"}, {"12048", "NO"}, {"12049", "12"}};
    for (const auto& s : stored) {
        // The section is the module name and section number joined by a backslash, and the key is
        // the item's number. Switches are stored as words, so false reads NO.
        const std::string* text = store.Find("printDLL\\12020", s.key);
        ASSERT_NE(text, nullptr) << s.key;
        EXPECT_EQ(*text, s.text);
    }
    // The writing container is gone by now, so these values can only come from the store.
    PrintOpt back;
    EXPECT_FALSE(back.snapToNodes.Value());
    EXPECT_EQ(back.snapPercent.Value(), 40);
    EXPECT_FALSE(back.snapToCorners.Value());
    EXPECT_EQ(back.guaranteedGap.Value(), 12);
}

} // namespace
