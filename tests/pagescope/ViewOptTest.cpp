/*
 * Checks the global view options: their defaults, the filter built from them, and their way to the
 * store and back. Single items hold the stored values, and GetFilter turns them into a GrFilter on
 * its first call after a reset and then keeps it. SetFilter goes the other way, writing a filter
 * into the items and telling the main window. Because the options are one shared object, the
 * fixture resets them around each test.
 */
#include "pagescope/PrView.h"
#include "pagescope/ViewOpt.h"

#include "hostapi/OwlFixture.h"

#include <gtest/gtest.h>

namespace {

// The host's main window, counting the announcements of a stored filter.
class MainWindow : public TWindow {
public:
    MainWindow() : TWindow(nullptr, "main") {}
    int filterMessages = 0;
    LRESULT DefaultProcessing(UINT msg, WPARAM w, LPARAM l) override {
        // Only the announcement with both parameters zero is counted. The message is still passed
        // on, so the window behaves as usual.
        if (msg == WM_FILTERCHANGED && w == 0 && l == 0) ++filterMessages;
        return TWindow::DefaultProcessing(msg, w, l);
    }
};

class ViewOptTest : public OwlFixture {
protected:
    MainWindow main;
    void SetUp() override {
        OwlFixture::SetUp();
        // Drops the values and the built filter of an earlier test, so that the next GetFilter
        // call builds from the defaults.
        ViewOpt::opt.Reset();
        GetApplicationObject()->SetMainWindow(&main);
    }
    void TearDown() override {
        ViewOpt::opt.Reset();
        OwlFixture::TearDown();
    }
};

TEST_F(ViewOptTest, OneGlobalObjectAndItsDefaults) {
    EXPECT_EQ(ViewOpt::GetOpt(GlobalViewOptions), &ViewOpt::opt);
    EXPECT_EQ(ViewOpt::GetOpt(ViewOptKind(1)), nullptr);
    ViewOpt& o = ViewOpt::opt;
    struct Item {
        ItOptionItem& item;
        unsigned key;
        std::string text;
    };
    // The flags text 4294965023 is FFFFF71F in hexadecimal, and the filter keeps its low 16 bits,
    // F71F. The curve style text 256 is a mask with bit 8 set, which becomes the single style 8.
    const Item items[] = {{o.colorTypeItem, 12048, "0"},          {o.thinLineItem, 12049, "NO"},
                          {o.rasterDiscreteItem, 12050, "4"},     {o.paperModeItem, 12046, "YES"},
                          {o.filterModeItem, 12041, "0"},         {o.filterFlagsItem, 12042, "4294965023"},
                          {o.lowTypesItem, 12043, "0"},           {o.highTypesItem, 12044, "0"},
                          {o.curveStylesItem, 12045, "256"},      {o.freeRotate3DItem, 12047, "YES"}};
    ASSERT_EQ(o.Items().size(), 10u);
    for (size_t i = 0; i < std::size(items); ++i) {
        EXPECT_EQ(o.Items()[i], &items[i].item) << "registration order";
        EXPECT_EQ(items[i].item.Section(), ViewOptSection);
        EXPECT_EQ(items[i].item.Key(), items[i].key);
        EXPECT_EQ(items[i].item.MakeStr(), items[i].text) << items[i].key;
        EXPECT_TRUE(items[i].item.state & ItOptionItem::atDefault);
    }
    GrFilter* f = o.GetFilter();
    EXPECT_EQ(f->flags, 0xF71F);
    EXPECT_TRUE(f->disabledTypes.empty());
    ASSERT_EQ(f->styles.Count(), 1);
    EXPECT_EQ(f->styles[0], 8);
    // The item changes after the filter has been built, so the filter keeps its empty type list.
    o.lowTypesItem.SetValue(1);
    EXPECT_EQ(o.GetFilter(), f); // built once
    EXPECT_TRUE(f->disabledTypes.empty());
}

TEST_F(ViewOptTest, TypeMasksBecomeTypes) {
    ViewOpt& o = ViewOpt::opt;
    o.lowTypesItem.SetValue(0x80000001ul);
    o.highTypesItem.SetValue(1);
    // Each mask bit is one type number. 0x80000001 has bits 0 and 31 set, and the high mask counts
    // on from 32, so its bit 0 is type 32.
    EXPECT_EQ(o.GetFilter()->disabledTypes, (std::vector<MdeObjectType>{0, 31, 32}));
}

TEST_F(ViewOptTest, SetFilterMarksOnlyWhatChangedAndAlwaysTellsTheMainWindow) {
    ViewOpt& o = ViewOpt::opt;
    // A null filter is stored as a default GrFilter. The flags and the curve styles differ from
    // the option defaults and are marked, while items that already held 0 stay unmarked.
    o.SetFilter(nullptr);
    EXPECT_EQ(main.filterMessages, 1);
    EXPECT_EQ(o.filterFlagsItem.Value(), 0ul);
    EXPECT_TRUE(o.filterFlagsItem.state & ItOptionItem::modified);
    EXPECT_TRUE(o.curveStylesItem.state & ItOptionItem::modified);
    EXPECT_FALSE(o.lowTypesItem.state & ItOptionItem::modified); // was 0 already
    EXPECT_FALSE(o.filterModeItem.state & ItOptionItem::modified);
    EXPECT_EQ(o.filter, GrFilter());

    // The marks of the first call are wiped so that any mark found below must come from storing an
    // equal filter.
    for (ItOptionItem* item : o.Items()) item->state = 0;
    GrFilter same;
    o.SetFilter(&same);
    for (ItOptionItem* item : o.Items()) EXPECT_EQ(item->state, 0);
    // The message goes out although no item changed, so a receiver cannot take it as proof of a
    // difference.
    EXPECT_EQ(main.filterMessages, 2);

    // Without a main window the filter is stored all the same.
    GetApplicationObject()->SetMainWindow(nullptr);
    GrFilter off;
    off.SwitchOff();
    o.SetFilter(&off);
    EXPECT_EQ(o.filter.offState, 1);
    // The count stays at 2 because the application no longer has a main window to tell.
    EXPECT_EQ(main.filterMessages, 2);
}

TEST_F(ViewOptTest, FilterRoundTripsThroughTheStore) {
    ViewOpt& o = ViewOpt::opt;
    GrFilter f(nullptr, nullptr, 0x0123);
    f.EnableType(3, false);
    // Type 40 lies beyond the low mask and is stored as bit 8 of the high one (40 - 32), so the
    // round trip covers both masks.
    f.EnableType(40, false);
    f.EnableStyle(2, false);
    f.SwitchOff();
    o.SetFilter(&f);
    o.colorTypeItem.SetValue(1);
    ASSERT_TRUE(o.WriteOptions(nullptr));
    // Without this reset the reading below could pass on values still in memory.
    o.Reset();
    EXPECT_EQ(o.colorTypeItem.Value(), 0);
    ASSERT_TRUE(o.ReadOptions(nullptr));
    EXPECT_EQ(o.colorTypeItem.Value(), 1);
    const GrFilter* back = o.GetFilter();
    EXPECT_EQ(back->offState, 1);
    EXPECT_EQ(back->flags, 0x0123);
    EXPECT_EQ(back->disabledTypes, (std::vector<MdeObjectType>{3, 40}));
    ASSERT_EQ(back->styles.Count(), 1);
    EXPECT_EQ(back->styles[0], 2);
    // A layout takes filter, colour type and paper mode from the options.
    PrView view;
    view.Update(nullptr);
    EXPECT_EQ(view.colorType, OutViewColor);
    EXPECT_TRUE(view.paperMode);
    ASSERT_TRUE(view.GetFilter());
    // Compared by value: what counts is that the layout filters in the same way as the options.
    EXPECT_EQ(*view.GetFilter(), *back);
}

} // namespace
