#include "pagescope/PrView.h"

#include "hostapi/win/SyVars.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <new>

namespace {

class PrViewTest : public ::testing::Test {
protected:
    void SetUp() override { ResetDrawingGlobals(); }
    void TearDown() override { ResetDrawingGlobals(); }
};

// A record placed to cover (x1, y1)-(x2, y2) of the layout.
void AddRecord(PrView& view, double x1, double y1, double x2, double y2, VelmarDocument* doc = nullptr,
               bool owns = false) {
    MbRect bounds(0, 0, x2 - x1, y2 - y1);
    DocInfo* r = new (view.docs.AddEmpty()) DocInfo(doc, nullptr, 0, bounds, 1.0, "r", nullptr, owns, 1);
    r->x = x1, r->y = y1;
}

void SetPageSize(PrView& view, double w, double h) {
    view.SetPage(&w, &h);
}

TEST_F(PrViewTest, GridCountsSheetsToTheFarEdges) {
    struct Case {
        double page, x2;
        unsigned cols;
    };
    const Case cases[] = {{210, 420, 2}, {210, 421, 3}, {210, 0.5, 1}, {10, 1005, 101},
                          {10, 1000, 100}, {10, 5000, 100}, {10, 5005, 101}, {10, -5, 1}};
    for (const Case& c : cases) {
        PrView view;
        AddRecord(view, c.x2 - 1, 0, c.x2, 10);
        SetPageSize(view, c.page, 297);
        view.CalcLayout();
        EXPECT_EQ(view.sheetMap.cols, c.cols) << c.page << " " << c.x2;
        EXPECT_EQ(view.sheetMap.rows, 1u);
    }
}

TEST_F(PrViewTest, SwitchedOffSheetsSurviveWhereTheyStillExist) {
    PrView view;
    AddRecord(view, 0, 0, 30, 20);
    SetPageSize(view, 10, 10);
    EXPECT_TRUE(view.CalcLayout());
    ASSERT_EQ(view.sheetMap.cols, 3u);
    ASSERT_EQ(view.sheetMap.rows, 2u);
    EXPECT_FALSE(view.CalcLayout());
    view.sheetMap.set(1, 0, 1);
    view.docs[0].bounds = MbRect(0, 0, 20, 30);
    EXPECT_TRUE(view.CalcLayout());
    EXPECT_EQ(view.sheetMap.rows, 3u);
    EXPECT_TRUE(view.sheetMap.isOff(1, 0));
    view.docs[0].bounds = MbRect(0, 0, 10, 30);
    view.CalcLayout();
    EXPECT_EQ(view.sheetMap.cols, 1u);
    view.docs[0].bounds = MbRect(0, 0, 20, 30);
    view.CalcLayout();
    EXPECT_FALSE(view.sheetMap.isOff(1, 0));
}

TEST_F(PrViewTest, PageSizeFromTheRecords) {
    PrView view;
    AddRecord(view, 0, 0, 100, 0);
    EXPECT_TRUE(view.SetPage(nullptr, nullptr));
    EXPECT_DOUBLE_EQ(view.pageWidth, 100);
    EXPECT_DOUBLE_EQ(view.pageHeight, 1);
    PrView point;
    AddRecord(point, 0, 0, 0, 0);
    EXPECT_FALSE(point.SetPage(nullptr, nullptr));
    EXPECT_EQ(point.pageWidth, 0);
    double w = 0, h = 50;
    PrView zero;
    AddRecord(zero, 0, 0, 40, 20);
    EXPECT_TRUE(zero.SetPage(&w, &h)); // a side of 0 counts as none given
    EXPECT_DOUBLE_EQ(zero.pageWidth, 40);
    double same = 40, high = 20;
    EXPECT_FALSE(zero.SetPage(&same, &high));
}

TEST_F(PrViewTest, ZoomLimitsAndFit) {
    PrView view;
    AddRecord(view, 0, 0, 50, 50);
    EXPECT_TRUE(view.VaryScale(2e-6, nullptr, ScaleKeepPoint));
    PrView other;
    EXPECT_FALSE(other.VaryScale(1e-6, nullptr, ScaleKeepPoint));
    EXPECT_FALSE(other.VaryScale(1e6, nullptr, ScaleKeepPoint));
    EXPECT_FALSE(other.VaryScale(1.0, nullptr, ScaleKeepPoint));
    // The point under the cursor stays where it is.
    const TPoint p(30, 40);
    MbCartPoint before(30, 40);
    other.LPtoPP(before);
    EXPECT_TRUE(other.VaryScale(3.0, &p, ScaleKeepPoint));
    const MbCartPoint after = other.PPtoLP(before);
    EXPECT_NEAR(after.x, 30, 1e-9);
    EXPECT_NEAR(after.y, 40, 1e-9);

    for (const int side : {102, 3}) {
        PrView fit;
        AddRecord(fit, 0, 0, 200, 100);
        fit.SetViewArea(TRect(0, 0, side, side), nullptr, nullptr);
        TRect r;
        ASSERT_TRUE(fit.GetViewGab(r, -1));
        // The target fills the available square along its longer side; GetViewGab widens by 1.
        EXPECT_NEAR(r.Width() - 2, side > 4 ? 100 : 2, 1) << side;
    }
}

TEST_F(PrViewTest, FindSheetAndNodes) {
    PrView view;
    AddRecord(view, 0, 0, 30, 20);
    SetPageSize(view, 10, 10);
    view.CalcLayout();
    view.InitPlacement(0, 0);
    // Device points of layout points (the placement maps mm to dots with y down).
    auto at = [&view](double x, double y) {
        const MbCartPoint d = view.PPtoLP(MbCartPoint(x, y));
        return TPoint(LONG(std::lround(d.x)), LONG(std::lround(d.y)));
    };
    EXPECT_EQ(view.FindSheet(at(15, 5)), 1);
    EXPECT_EQ(view.FindSheet(at(5, 15)), 3);
    EXPECT_EQ(view.FindSheet(at(35, 5)), -1);
    EXPECT_EQ(view.FindSheet(at(-5, 5)), 0);   // less than a sheet to the left truncates to column 0
    EXPECT_EQ(view.FindSheet(at(-15, 5)), -1); // a whole sheet or more: beyond
    TPoint node;
    EXPECT_DOUBLE_EQ(view.GetNodeDist(15, 5, node), 50);
    EXPECT_EQ(node, TPoint(1, 0));
    EXPECT_DOUBLE_EQ(view.GetNodeDist(15, 22, node), 29);
    EXPECT_EQ(node, TPoint(2, 2));
    PrView noPage;
    AddRecord(noPage, 0, 0, 30, 20);
    EXPECT_EQ(noPage.FindSheet(TPoint(5, 5)), 0); // one sheet, and no division by zero
    EXPECT_EQ(noPage.GetNodeDist(1, 1, node), 1e300);
}

TEST_F(PrViewTest, RecordOperations) {
    GrDocument* docA = new GrDocument;
    GrDocument docB;
    PrView view;
    AddRecord(view, 0, 0, 1, 1, docA, true);
    AddRecord(view, 0, 0, 1, 1, &docB);
    AddRecord(view, 0, 0, 1, 1, docA);
    AddRecord(view, 0, 0, 1, 1, docA);
    EXPECT_TRUE(view.IsMoreDocument());
    EXPECT_TRUE(view.IsMultiPageDoc(0));
    EXPECT_FALSE(view.IsMultiPageDoc(1));
    view.FullScaleDocument(2, 0.25);
    EXPECT_DOUBLE_EQ(view.docs[0].scale, 0.25);
    EXPECT_DOUBLE_EQ(view.docs[1].scale, 1.0);
    EXPECT_TRUE(view.Rotate(1, -1));
    EXPECT_EQ(view.docs[1].quarterTurns, 3);
    EXPECT_FALSE(view.Rotate(1, 0));
    EXPECT_FALSE(view.Rotate(9, 1));
    view.FullRemoveDocument(2); // frees docA once, through record 0
    ASSERT_EQ(view.docs.count, 1u);
    EXPECT_EQ(view.docs[0].doc, &docB);
}

TEST_F(PrViewTest, LayoutsOfOneTwoAndThreeDocumentsTurnedAndMoved) {
    // Documents of 200 x 100 on sheets of 200 x 100, side by side from the origin.
    struct Case {
        int documents;
        int turnLast;
        double moveLastY;
        unsigned cols, rows;
    };
    const Case cases[] = {{1, 0, 0, 1, 1}, {2, 0, 0, 2, 1}, {3, 0, 0, 3, 1}, {3, 0, 100, 3, 2},
                          {3, 1, 0, 3, 2}, {3, 2, 0, 3, 1},  {3, 3, 100, 3, 3}, {2, 0, -150, 1, 1}};
    for (const Case& c : cases) {
        PrView view;
        for (int i = 0; i < c.documents; ++i) AddRecord(view, 200.0 * i, 0, 200.0 * (i + 1), 100);
        DocInfo& last = view.docs[view.docs.count - 1];
        last.quarterTurns = c.turnLast & 3;
        last.y += c.moveLastY;
        if (c.moveLastY < 0) last.x = -300; // into the negative quadrant: only far edges count
        SetPageSize(view, 200, 100);
        view.CalcLayout();
        EXPECT_EQ(view.sheetMap.cols, c.cols) << c.documents << " " << c.turnLast << " " << c.moveLastY;
        EXPECT_EQ(view.sheetMap.rows, c.rows) << c.documents << " " << c.turnLast << " " << c.moveLastY;
    }
}

TEST_F(PrViewTest, RecalculationHappensWhereItShould) {
    GrDocument doc;
    doc.AddSheet(100, 50);
    GrObject line;
    line.p2 = {100, 50};
    doc.objects.push_back(line);
    PrView view;
    const TRect area(0, 0, 202, 102);
    view.SetDoc(&doc, nullptr, false, &area, 0);
    // The page is the document's bounds, the grid one sheet, and the scale fits it into 200 x 100.
    EXPECT_DOUBLE_EQ(view.pageWidth, 100);
    TSize page;
    ASSERT_TRUE(view.GetViewPageSize(page));
    EXPECT_EQ(page.cx, 200);
    const double scale = view.GetScale();
    // Rotate takes a new page size but leaves grid and scale until the caller asks.
    EXPECT_TRUE(view.Rotate(0, 1));
    EXPECT_DOUBLE_EQ(view.pageWidth, 50);
    EXPECT_EQ(view.sheetMap.cols, 1u);
    EXPECT_DOUBLE_EQ(view.GetScale(), scale);
    // The same area again changes nothing; a new one recomputes.
    EXPECT_FALSE(view.SetViewArea(area, nullptr, nullptr));
    EXPECT_TRUE(view.SetViewArea(TRect(0, 0, 402, 102), nullptr, nullptr));
    EXPECT_NE(view.GetScale(), scale);
    view.FullRemoveDocument(0);
    EXPECT_EQ(view.docs.count, 0u);
    EXPECT_FALSE(view.CalcScale(0));
}

TEST_F(PrViewTest, CopiesOfALayoutNeverOwnItsDocuments) {
    auto* owned = new GrDocument;
    owned->name = "Owned";
    auto original = std::make_unique<PrView>(owned, nullptr, true, nullptr, false);
    {
        PrView copy(*original);
        EXPECT_FALSE(copy.docs[0].ownsDoc);
    }
    EXPECT_EQ(original->docs[0].doc->GetName(), "Owned"); // still alive
    original.reset(); // frees it (LeakSanitizer checks it is freed once)
}

TEST_F(PrViewTest, CaptionsFitTheirBuffer) {
    PrView view;
    AddRecord(view, 0, 0, 1, 1);
    std::strcpy(view.docs[0].name, "r");
    char buffer[8];
    EXPECT_STREQ(view.MakeCaption("Preview", buffer, sizeof buffer, 0), "Preview");
    char wide[32];
    EXPECT_STREQ(view.MakeCaption("View ", wide, sizeof wide, 0), "View -- r");
    EXPECT_STREQ(view.MakeCaption("View", wide, sizeof wide, 5), "View");
}

TEST_F(PrViewTest, RecordRectangleOnTheDeviceWidenedRightAndDown) {
    PrView view;
    AddRecord(view, 10, 10, 40, 30); // 30 x 20 mm
    SetPageSize(view, 100, 100);
    view.SetViewArea(TRect(0, 0, 400, 400), nullptr, nullptr);
    view.CalcLayout();
    view.CalcScale(0);
    TRect r;
    view.docs[0].rect(view, r);
    // y grows downwards on the device: the upper left corner gives left and top.
    const MbCartPoint ul = view.PPtoLP(MbCartPoint(10, 30)), lr = view.PPtoLP(MbCartPoint(40, 10));
    EXPECT_EQ(r.left, std::lround(ul.x));
    EXPECT_EQ(r.top, std::lround(ul.y));
    EXPECT_EQ(r.right, std::lround(lr.x) + 5);
    EXPECT_EQ(r.bottom, std::lround(lr.y) + 5);
    // The shape is the record's: 3 : 2 within a dot, the page fitted into 400 dots.
    const double w = r.right - 5 - r.left, h = r.bottom - 5 - r.top;
    EXPECT_GT(h, 40);
    EXPECT_NEAR(w / h, 1.5, 1.0 / h + 1e-9);
    EXPECT_LE(w, 400 * 0.3 + 1);
}

} // namespace
