/*
 * Exercises the page view window from construction to erasing, against a GDI layer that records
 * the calls made on a device. The fixture supplies one 210 x 297 sheet and the record array that
 * each test hands to the window. Tests that need a device call Create first, then drive the window
 * through moves, messages or a direct Paint, and read the outcome from the layout, the invalid
 * flag and the recorded calls.
 */
#include "pagescope/GrViewWindow.h"
#include "pagescope/PageScopeResources.h"

#include "hostapi/OwlFixture.h"
#include "hostapi/win/Gdi.h"
#include "hostapi/win/SyVars.h"

#include <gtest/gtest.h>

namespace {

using velmar::win::RecordedCalls;

class GrViewWindowTest : public OwlFixture {
protected:
    GrDocument doc;
    SArray<DocInfo> records{0, 1};

    void SetUp() override {
        OwlFixture::SetUp();
        velmar::win::ResetGdi();
        ResetDrawingGlobals();
        doc.AddSheet(210, 297);
        // The only object the fixture adds to the sheet, so the painting test has a stroke to look
        // for.
        GrObject line;
        line.p1 = MbCartPoint(20, 20), line.p2 = MbCartPoint(190, 20);
        doc.objects.push_back(line);
        MbRect r = doc.SheetRect(0);
        // The record is constructed in place in the slot AddEmpty returns, which is why TearDown
        // ends its life with an explicit destroy.
        new (records.AddEmpty()) DocInfo(&doc, nullptr, 0, r, 1.0, "Лист", nullptr, true, 1);
    }
    void TearDown() override {
        // The record was built owning the document, which lives on this fixture's stack.
        records[0].ownsDoc = false;
        records[0].destroy();
        velmar::win::ResetGdi();
        ResetDrawingGlobals();
        OwlFixture::TearDown();
    }
};

TEST_F(GrViewWindowTest, IdentifierModuleAndCopiedRecords) {
    GrViewWindow w(records, OutViewColor, true, 210, 297, 0, nullptr);
    // Id 0 and a null module select the defaults, 7000 and ViewModule(); the second window below
    // shows that given values replace them.
    EXPECT_EQ(w.GetId(), 7000);
    ASSERT_NE(w.GetModule(), nullptr);
    EXPECT_EQ(w.GetModule(), ViewModule());
    EXPECT_STREQ(w.GetModule()->GetName(), "viewDLL");
    EXPECT_EQ(w.GetCaption(), "ViewWindow");
    EXPECT_EQ(w.GetBkgndColor(), TColor::Transparent);
    ASSERT_EQ(w.layout.docs.count, 1u);
    EXPECT_FALSE(w.layout.docs[0].ownsDoc); // copies never own
    EXPECT_EQ(w.layout.docs[0].doc, &doc);
    EXPECT_TRUE(w.layout.paperMode);
    EXPECT_EQ(w.layout.colorType, OutViewColor);
    EXPECT_TRUE(w.layout.onlyThinLines);
    EXPECT_DOUBLE_EQ(w.layout.pageWidth, 210);
    EXPECT_EQ(w.layout.GetHDC(), nullptr); // the device comes with SetupWindow

    TModule own("own");
    GrViewWindow other(records, OutBlack, false, 210, 297, 7100, &own);
    EXPECT_EQ(other.GetId(), 7100);
    EXPECT_EQ(other.GetModule(), &own);
}

TEST_F(GrViewWindowTest, ResizingLaysOutOnlyWhenTheAreaChanges) {
    GrViewWindow w(records, OutObjectColor, false, 210, 297, 0, nullptr);
    w.Create();
    ASSERT_NE(w.layout.GetHDC(), nullptr);
    w.MoveWindow(0, 0, 400, 300);
    EXPECT_EQ(w.layout.GetViewArea(), TRect(0, 0, 400, 300));
    EXPECT_EQ(w.layout.sheetMap.cols, 1u);
    EXPECT_TRUE(w.IsInvalid());
    // The sheet is fitted into 398 x 298 units: 297 mm high becomes 298 units.
    MbRect sheet(0, 0, 210, 297);
    w.layout.PRectToLRect(sheet);
    // Height decides the fit: 298 / 297 is about 1.003, while the width would allow 398 / 210,
    // about 1.9.
    EXPECT_NEAR(sheet.y2 - sheet.y1, 298, 1e-6);
    const double scale = w.layout.GetScale();

    // Clears the flag left by the first layout, so that the checks below see only what the size
    // messages cause.
    w.ValidateRect();
    w.HandleMessage(WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(0, 0));
    EXPECT_EQ(w.layout.GetViewArea(), TRect(0, 0, 400, 300));
    EXPECT_FALSE(w.IsInvalid());
    w.HandleMessage(WM_SIZE, SIZE_MAXHIDE, MAKELPARAM(10, 10));
    EXPECT_EQ(w.layout.GetViewArea(), TRect(0, 0, 400, 300));
    w.HandleMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(400, 300));
    EXPECT_FALSE(w.IsInvalid());
    EXPECT_DOUBLE_EQ(w.layout.GetScale(), scale);

    w.MoveWindow(0, 0, 800, 600);
    EXPECT_TRUE(w.IsInvalid());
    // Height still decides at 800 x 600, since 598 / 297 is less than 798 / 210. The two units of
    // margin stay constant, so the scale grows by about 2.007 and not by exactly 2.
    EXPECT_NEAR(w.layout.GetScale() / scale, 598.0 / 298.0, 1e-9);
    w.Destroy();
    EXPECT_EQ(w.layout.GetHDC(), nullptr); // the drawing tool shut down with the window
}

TEST_F(GrViewWindowTest, PaintingDrawsTheDocumentAndValidatesTheWholeWindow) {
    GrViewWindow w(records, OutObjectColor, false, 210, 297, 0, nullptr);
    w.Attr.W = 400, w.Attr.H = 300;
    w.Create();
    HDC dc = velmar::win::CreateRecordingDC(velmar::win::DeviceKind::Display, 96, 96, 400, 300);
    w.Invalidate();
    TDC tdc(dc);
    TRect whole(0, 0, 400, 300);
    w.Paint(tdc, false, whole);
    EXPECT_FALSE(w.IsInvalid());
    // Fails only when both lists are empty: the line may reach the device through either call.
    EXPECT_FALSE(RecordedCalls(dc, "LineTo").empty() && RecordedCalls(dc, "Polyline").empty());
    // Every level of drawing variables pushed while painting must have been popped again.
    EXPECT_EQ(SyVars::Depth(), 0);

    // A part of the window given: the whole window still counts as painted.
    w.Invalidate();
    TRect corner(0, 0, 5, 5);
    w.Paint(tdc, false, corner);
    EXPECT_FALSE(w.IsInvalid());
    DeleteDC(dc);
}

TEST_F(GrViewWindowTest, ErasingFallsBackToTheClientWhenTheLayoutDeclines) {
    GrViewWindow w(records, OutObjectColor, false, 210, 297, 0, nullptr);
    w.Attr.W = 400, w.Attr.H = 300;
    w.Create();
    HDC dc = velmar::win::CreateRecordingDC(velmar::win::DeviceKind::Display, 96, 96, 400, 300);
    // Paper background: the layout paints on the window's own device, the given one stays clean.
    EXPECT_EQ(w.HandleMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc)), 1);
    EXPECT_TRUE(RecordedCalls(dc, "PatBlt").empty());
    EXPECT_FALSE(RecordedCalls(w.layout.GetHDC(), "PatBlt").empty());

    // One sheet, no paper, no automatic page size: the client's own erase runs on the given device.
    w.layout.paperBackground = false;
    w.layout.autoPageSize = false;
    // The result is 1 on both paths, so only the recorded PatBlt calls tell which one erased.
    EXPECT_EQ(w.HandleMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc)), 1);
    ASSERT_EQ(RecordedCalls(dc, "PatBlt").size(), 1u);
    // Searching backwards from position 0 can match only at the start, making this a prefix test
    // that leaves the remaining arguments open.
    EXPECT_EQ(RecordedCalls(dc, "PatBlt")[0].rfind("PatBlt(0, 0, 400, 300", 0), 0u) << RecordedCalls(dc, "PatBlt")[0];
    DeleteDC(dc);
}

} // namespace
