#include "pagescope/PrView.h"

#include "hostapi/win/Gdi.h"
#include "hostapi/win/SyVars.h"

#include <gtest/gtest.h>

#include <cmath>
#include <new>

namespace {

using velmar::win::CreateRecordingDC;
using velmar::win::DeviceKind;
using velmar::win::RecordedCalls;

// A document that reports where the current tool puts its corners, or what it is asked to draw
// on a device.
class Probe : public VelmarDocument {
public:
    unsigned kind = DrawByTool;
    MbRect r{10, 5, 50, 25};
    std::vector<MbCartPoint> corners;
    double s = 0;
    int t = -1;
    TPoint origin;

    SysDocumentType DocType() const override { return sdt_Drawing; }
    void DocSheetBounds(int, double& x1, double& y2, double& x2, double& y1, void*) const override {
        x1 = r.x1, y1 = r.y1, x2 = r.x2, y2 = r.y2;
    }
    unsigned DocDrawKind() const override { return kind; }
    void DocDrawByTool() override {
        auto* tool = dynamic_cast<GrDraw2D*>(GrDraw::Tool);
        for (const MbCartPoint& p : Corners()) corners.push_back(tool->PPtoLP(p));
    }
    void DocDrawOnDevice(int, GDC*, double scale, int turns, const TPoint* o, void*) override {
        s = scale, t = turns, origin = *o;
    }
    std::vector<MbCartPoint> Corners() const { return {{r.x1, r.y1}, {r.x2, r.y1}, {r.x1, r.y2}, {r.x2, r.y2}}; }
};

// The layout point of a document point for a record at (x, y), scale k, turn t.
MbCartPoint Layout(const MbRect& R, double x, double y, double k, int t, const MbCartPoint& P) {
    switch (t) {
    case 0: return {x + (P.x - R.x1) * k, y + (P.y - R.y1) * k};
    case 1: return {x + (R.y2 - P.y) * k, y + (P.x - R.x1) * k};
    case 2: return {x + (R.x2 - P.x) * k, y + (R.y2 - P.y) * k};
    default: return {x + (P.y - R.y1) * k, y + (R.x2 - P.x) * k};
    }
}

class PrViewOutTest : public ::testing::Test {
protected:
    void SetUp() override {
        velmar::win::ResetGdi();
        ResetDrawingGlobals();
    }
    void TearDown() override {
        velmar::win::ResetGdi();
        ResetDrawingGlobals();
        PrView::alwaysCalcOrg = false;
    }
    void Add(PrView& view, Probe& probe, double x, double y, double k, int t) {
        DocInfo* rec = new (view.docs.AddEmpty()) DocInfo(&probe, nullptr, 0, probe.r, k, "p", nullptr, false, 1);
        rec->x = x, rec->y = y, rec->quarterTurns = t & 3;
    }
};

TEST_F(PrViewOutTest, PrintingPutsEveryTurnWhereTheMappingSays) {
    // Printing at 300 dpi: the layout point (originX, originY) on the device origin, the view's
    // own zoom ignored.
    SyVars::mode = 2;
    SyVars::SetResolution(300, 300);
    const double dot = 25.4 / 300;
    for (int t = 0; t < 4; ++t) {
        for (bool calcOrg : {false, true}) {
            PrView::alwaysCalcOrg = calcOrg;
            PrView view;
            view.SetDrawDC(new GDC(CreateRecordingDC(DeviceKind::Printer, 300, 300, 2480, 3508), GDC::AutoDelete), true);
            view.InitPlacement(100, 3000);
            view.ModifyScale(2);
            Probe probe;
            Add(view, probe, 30, 50, 0.5, t);
            view.Out(0, nullptr, 10, 200, false, nullptr, nullptr, nullptr);
            ASSERT_EQ(probe.corners.size(), 4u);
            const double f = calcOrg ? 2 : 1, dx0 = calcOrg ? 100 : 0, dy0 = calcOrg ? 3000 : 0;
            for (size_t i = 0; i < 4; ++i) {
                const MbCartPoint L = Layout(probe.r, 30, 50, 0.5, t, probe.Corners()[i]);
                EXPECT_NEAR(probe.corners[i].x, dx0 + (L.x - 10) * f / dot, 1e-6) << t << calcOrg;
                EXPECT_NEAR(probe.corners[i].y, dy0 - (L.y - 200) * f / dot, 1e-6) << t << calcOrg;
            }
            // Scale and placement are as they were.
            EXPECT_DOUBLE_EQ(view.GetScale(), 2);
            EXPECT_NEAR(view.GetOrigin().x, 100, 1e-9);
            EXPECT_EQ(SyVars::Depth(), 0);
        }
    }
}

// A document that draws another layout's record while it is drawn itself, as a document showing
// an inserted picture does.
class Nesting : public Probe {
public:
    const PrView* inner = nullptr;
    int depthSeen = -1;
    void DocDrawByTool() override {
        Probe::DocDrawByTool();
        depthSeen = SyVars::Depth();
        inner->Out(0, nullptr, 10, 200, false, nullptr, nullptr, nullptr);
    }
};

TEST_F(PrViewOutTest, NestedOutputTakesTheInnerViewsScaleAndOrigin) {
    SyVars::mode = 2;
    SyVars::SetResolution(300, 300);
    const double dot = 25.4 / 300;
    HDC dc = CreateRecordingDC(DeviceKind::Printer, 300, 300, 2480, 3508);
    PrView outer;
    outer.SetDrawDC(new GDC(dc, GDC::NoAutoDelete), true);
    outer.ModifyScale(3); // ignored at depth 1 while printing
    PrView inner;
    inner.SetDrawDC(new GDC(dc, GDC::NoAutoDelete), true);
    inner.InitPlacement(40, 900);
    inner.ModifyScale(2);
    for (int t = 0; t < 4; ++t) {
        Nesting nesting;
        nesting.inner = &inner;
        Probe probe;
        outer.docs.count = 0, inner.docs.count = 0;
        Add(outer, nesting, 30, 50, 0.5, 0);
        Add(inner, probe, 5, 8, 4.0, t);
        outer.Out(0, nullptr, 10, 200, false, nullptr, nullptr, nullptr);
        // The outer record at depth 1: its own scale, (originX, originY) on the device origin.
        ASSERT_EQ(nesting.corners.size(), 4u);
        for (size_t i = 0; i < 4; ++i) {
            const MbCartPoint L = Layout(nesting.r, 30, 50, 0.5, 0, nesting.Corners()[i]);
            EXPECT_NEAR(nesting.corners[i].x, (L.x - 10) / dot, 1e-6);
            EXPECT_NEAR(nesting.corners[i].y, -(L.y - 200) / dot, 1e-6);
        }
        EXPECT_EQ(nesting.depthSeen, 1);
        // The inner record at depth 2: the inner view's scale 2 and its origin (40, 900).
        ASSERT_EQ(probe.corners.size(), 4u);
        for (size_t i = 0; i < 4; ++i) {
            const MbCartPoint L = Layout(probe.r, 5, 8, 4.0, t, probe.Corners()[i]);
            EXPECT_NEAR(probe.corners[i].x, 40 + (L.x - 10) * 2 / dot, 1e-6) << t;
            EXPECT_NEAR(probe.corners[i].y, 900 - (L.y - 200) * 2 / dot, 1e-6) << t;
        }
        EXPECT_DOUBLE_EQ(inner.GetScale(), 2);
        EXPECT_DOUBLE_EQ(outer.GetScale(), 3);
        EXPECT_EQ(SyVars::Depth(), 0);
        EXPECT_EQ(SyVars::mode, 2);
        for (PrView* v : {&outer, &inner})
            for (uint32_t i = 0; i < v->docs.count; ++i) v->docs[i].destroy();
        outer.docs.count = 0, inner.docs.count = 0;
    }
    outer.ShutDownDrawTool();
    inner.ShutDownDrawTool();
    DeleteDC(dc);
}

TEST_F(PrViewOutTest, SelfClippingDocumentsGetTheirRectangleWithPenAllowanceThenTheBand) {
    SyVars::mode = 2;
    SyVars::SetResolution(254, 254); // 10 dots per mm
    HDC dc = CreateRecordingDC(DeviceKind::Printer, 254, 254, 3000, 3000);
    PrView view;
    view.SetDrawDC(new GDC(dc, GDC::AutoDelete), true);
    Probe probe;
    probe.kind = DrawSelfClip | DrawPlain;
    Add(view, probe, 0, 0, 1.0, 0);
    TRect band(0, 0, 3000, 150);
    view.Out(0, &band, 0, 100, false, nullptr, nullptr, nullptr);
    // R 40 x 20 mm at the layout's lower left; originY 100: the device rectangle is x 0..400,
    // y 800..1000. The widest standard pen is 1 mm = 10 dots, half of it 5.
    EXPECT_EQ(RecordedCalls(dc, "IntersectClipRect"),
              (std::vector<std::string>{"IntersectClipRect(-5, 795, 406, 1006)", "IntersectClipRect(0, 0, 3000, 150)"}));
    EXPECT_EQ(RecordedCalls(dc, "SelectClipRgn"), std::vector<std::string>{"SelectClipRgn(0)"});
    EXPECT_EQ(probe.t, 0);
    EXPECT_EQ(probe.origin, TPoint(0, -800));
    EXPECT_DOUBLE_EQ(probe.s, 1.0);
    // Without the self-clipping bit the band is not used.
    velmar::win::ClearRecordedCalls(dc);
    probe.kind = DrawPlain;
    view.Out(0, &band, 0, 100, false, nullptr, nullptr, nullptr);
    EXPECT_TRUE(RecordedCalls(dc, "IntersectClipRect").empty());
    EXPECT_EQ(velmar::win::LiveObjectCount(), 0);
}

TEST_F(PrViewOutTest, TheWidestPenOfADrawingsOwnCurveStylesWidensItsClip) {
    // A drawing 40 x 20 mm printed at 10 dots per mm: the device rectangle x 0..400, y 800..1000.
    // Its own curve style draws with 3 mm (30 dots), wider than every standard pen (1 mm).
    SyVars::mode = 2;
    SyVars::SetResolution(254, 254);
    const struct {
        double styleWidth;
        bool thin;
        const char* clip;
    } cases[] = {{3.0, false, "IntersectClipRect(-15, 785, 416, 1016)"},
                 {0.5, false, "IntersectClipRect(-5, 795, 406, 1006)"}, // the standard pens are wider
                 {3.0, true, "IntersectClipRect(0, 800, 401, 1001)"}};  // thin lines: one dot
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clip);
        HDC dc = CreateRecordingDC(DeviceKind::Printer, 254, 254, 3000, 3000);
        PrView view;
        view.SetDrawDC(new GDC(dc, GDC::AutoDelete), true);
        view.onlyThinLines = c.thin;
        GrDocument drawing;
        drawing.AddSheet(40, 20);
        GrUserCurveStyleDefinition style;
        style.id = 101, style.pen.width = c.styleWidth;
        drawing.userCurveStyles.push_back(style);
        MbRect r = drawing.SheetRect(0);
        new (view.docs.AddEmpty()) DocInfo(&drawing, nullptr, 0, r, 1.0, "d", nullptr, false, 1);
        view.Out(0, nullptr, 0, 100, false, nullptr, nullptr, nullptr);
        EXPECT_EQ(RecordedCalls(dc, "IntersectClipRect"), std::vector<std::string>{c.clip});
        view.docs[0].destroy();
        view.docs.count = 0;
    }
}

// A document that reports where the current tool's geometry puts its corners on the device,
// and the drawing variables it is drawn under.
class GeometryProbe : public Probe {
public:
    double dotSeen = 0, sagSeen = 0;
    void DocDrawByTool() override {
        auto* tool = dynamic_cast<GrDraw2D*>(GrDraw::Tool);
        for (const MbCartPoint& p : Corners()) corners.push_back(tool->CurrentGeoMatrix().TransformPoint(p));
        dotSeen = SyVars::XDiskrete, sagSeen = SyVars::DRAW_SAG;
    }
};

TEST_F(PrViewOutTest, AFreeRotationTurnsTheDocumentAboutItsTopLeftCornerInsteadOfTheQuarterTurns) {
    SyVars::mode = 2;
    SyVars::SetResolution(300, 300);
    const double dot = 25.4 / 300, half = M_PI / 2;
    const MbRect R(10, 5, 50, 25);
    const struct { double angle, sx, sy; } cases[] = {{half, 0, 0}, {M_PI / 6, 0, 0}, {half, 3, -2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        HDC dc = CreateRecordingDC(DeviceKind::Printer, 300, 300, 2480, 3508);
        PrView view;
        view.SetDrawDC(new GDC(dc, GDC::AutoDelete), true);
        GeometryProbe probe;
        probe.r = R;
        Add(view, probe, 30, 50, 0.5, 3); // the quarter turns give way to the free rotation
        double angle = c.angle, sx = c.sx, sy = c.sy;
        const bool shifted = c.sx != 0 || c.sy != 0;
        view.Out(0, nullptr, 10, 200, false, &angle, shifted ? &sx : nullptr, shifted ? &sy : nullptr);
        ASSERT_EQ(probe.corners.size(), 4u);
        // Each corner P, shifted, turned clockwise on the paper by the angle about the document's
        // upper-left corner, then placed unturned.
        const MbCartPoint pivot(R.x1, R.y2);
        for (size_t i = 0; i < 4; ++i) {
            const MbCartPoint P = probe.Corners()[i];
            const double dx = P.x - pivot.x + c.sx, dy = P.y - pivot.y + c.sy;
            const MbCartPoint turned(pivot.x + dx * std::cos(c.angle) + dy * std::sin(c.angle),
                                     pivot.y - dx * std::sin(c.angle) + dy * std::cos(c.angle));
            const MbCartPoint L = Layout(R, 30, 50, 0.5, 0, turned);
            EXPECT_NEAR(probe.corners[i].x, (L.x - 10) / dot, 1e-6) << i;
            EXPECT_NEAR(probe.corners[i].y, -(L.y - 200) / dot, 1e-6) << i;
        }
        // The rotation takes every clip off, and the tool's matrices come back as they were.
        EXPECT_EQ(RecordedCalls(dc, "SelectClipRgn"), std::vector<std::string>{"SelectClipRgn(0)"});
        EXPECT_EQ(view.geoStack.size(), 1u);
        EXPECT_EQ(view.annStack.size(), 1u);
        view.docs[0].destroy();
        view.docs.count = 0;
    }
}

TEST_F(PrViewOutTest, OnAMetafileTheFirstRecordScalesTheViewportByATenthAndTheResolutionByTen) {
    // The screen's resolution counts, not the metafile's own.
    HDC screen = GetWindowDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    // A metafile whose mapping takes the scaling (as a job's pictures are made) draws at ten times
    // the resolution; one in MM_TEXT refuses it and its first record draws at the screen's.
    const struct {
        int mapMode;
        int factor;
    } cases[] = {{MM_ANISOTROPIC, 10}, {MM_TEXT, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mapMode);
        HDC dc = CreateRecordingDC(DeviceKind::Metafile, 300, 300, 2000, 2000);
        SetMapMode(dc, c.mapMode);
        PrView view;
        view.SetDrawDC(new GDC(dc, GDC::AutoDelete), true);
        GeometryProbe first, second;
        Add(view, first, 0, 0, 1.0, 0);
        Add(view, second, 60, 0, 1.0, 0);
        for (unsigned i = 0; i < 2; ++i) view.Out(i, nullptr, 0, 100, false, nullptr, nullptr, nullptr);
        // One scaling of the viewport, by the first record.
        EXPECT_EQ(RecordedCalls(dc, "ScaleViewportExtEx").size(), c.factor == 10 ? 1u : 0u);
        const double dot = 25.4 / (dpi * c.factor);
        // Drawn at that resolution, with a fiftieth of a dot as sag; records after the first take
        // the scaling as done.
        for (const GeometryProbe* p : {&first, &second}) {
            if (p == &second && c.factor == 1) continue;
            EXPECT_NEAR(p->dotSeen, dot, 1e-12);
            EXPECT_NEAR(p->sagSeen, dot / 50, 1e-15);
        }
        // The first record's corner (10, 25) lies 20 mm above the layout's bottom, 100 mm below
        // the origin given.
        ASSERT_EQ(first.corners.size(), 4u);
        EXPECT_NEAR(first.corners[2].x, 0, 1e-6);
        EXPECT_NEAR(first.corners[2].y, (100 - 20) / dot, 1e-6);
        // No clipping on a metafile.
        EXPECT_TRUE(RecordedCalls(dc, "IntersectClipRect").empty());
        EXPECT_EQ(SyVars::Depth(), 0);
        for (unsigned i = 0; i < 2; ++i) view.docs[i].destroy();
        view.docs.count = 0;
    }
}

TEST_F(PrViewOutTest, CheckScaleChangesOnlyWhenItMust) {
    SyVars::SetResolution(300, 300);
    double scale = 1.0;
    EXPECT_TRUE(CheckScale(297.02, 420.01, 297, 210, scale));
    EXPECT_NEAR(scale, 420.01 / 420.1793333, 1e-9);
    double one = 1.0;
    EXPECT_FALSE(CheckScale(100, 420.01, 297, 210, one)); // only one factor below 1: no change
    EXPECT_DOUBLE_EQ(one, 1.0);
    EXPECT_FALSE(CheckScale(100, 100, 297, 210, one));
}

TEST_F(PrViewOutTest, BackgroundOfTheSheetGrid) {
    HDC dc = CreateRecordingDC(DeviceKind::Display, 96, 96, 400, 300);
    Probe probe;
    PrView single(&probe, nullptr, false, nullptr, false);
    single.SetDrawDC(new GDC(dc, GDC::NoAutoDelete), true);
    EXPECT_FALSE(single.EraseBkgnd()); // one document, no paper, one row
    single.sheetMap.reset(1, 2);
    double w = 10, h = 10;
    single.SetPage(&w, &h);
    EXPECT_TRUE(single.EraseBkgnd());
    EXPECT_TRUE(RecordedCalls(dc, "PatBlt").empty()); // dotted borders only
    EXPECT_FALSE(RecordedCalls(dc, "LineTo").empty());
    // The state restored is the one saved by the same call.
    EXPECT_EQ(RecordedCalls(dc, "SaveDC").size(), RecordedCalls(dc, "RestoreDC").size());
    single.ShutDownDrawTool();
    DeleteDC(dc);
}

} // namespace
