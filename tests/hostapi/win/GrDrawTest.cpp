#include "hostapi/win/GrDraw.h"
#include "hostapi/win/SyVars.h"

#include "hostapi/win/GdiFixture.h"

#include <cmath>

namespace {

class GrDrawTest : public velmar::test::GdiFixture {};

// Where a point of rectangle R lands on the device for each quarter turn (counter-clockwise),
// at scale s with the turned rectangle's lower left corner on device (left, bottom): the
// rectangle turned about its own corner, then mm to dots with y downwards.
MbCartPoint Expected(const MbRect& r, int t, double s, double left, double bottom, const MbCartPoint& p) {
    double u = 0, v = 0; // offsets in mm from the turned rectangle's lower left corner
    switch (t) {
    case 0: u = p.x - r.x1, v = p.y - r.y1; break;
    case 1: u = r.y2 - p.y, v = p.x - r.x1; break;
    case 2: u = r.x2 - p.x, v = r.y2 - p.y; break;
    default: u = p.y - r.y1, v = r.x2 - p.x; break;
    }
    return {left + u * s / SyVars::XDiskrete, bottom - v * s / SyVars::YDiskrete};
}

TEST_F(GrDrawTest, PlacedRectangleFollowsTheQuarterTurnMapping) {
    SyVars::SetResolution(300, 150);
    const MbRect r(10, 20, 110, 70);
    for (int t = 0; t < 4; ++t) {
        GrDraw2D tool;
        tool.PlaceRect(r, t, 0.5, 40, 900);
        for (const MbCartPoint& p : {MbCartPoint(10, 20), MbCartPoint(110, 20), MbCartPoint(10, 70), MbCartPoint(33, 44)}) {
            const MbCartPoint d = tool.PPtoLP(p), e = Expected(r, t, 0.5, 40, 900, p);
            EXPECT_NEAR(d.x, e.x, 1e-9) << "turn " << t;
            EXPECT_NEAR(d.y, e.y, 1e-9) << "turn " << t;
            MbCartPoint back = d;
            tool.LPtoPP(back);
            EXPECT_NEAR(back.x, p.x, 1e-9);
            EXPECT_NEAR(back.y, p.y, 1e-9);
        }
        MbRect device = r;
        tool.PRectToLRect(device);
        EXPECT_NEAR(device.x1, 40, 1e-9);
        EXPECT_NEAR(device.y2, 900, 1e-9);
    }
}

TEST_F(GrDrawTest, ScaleKeepsTheOriginAndShiftMovesIt) {
    GrDraw2D tool;
    tool.InitPlacement(100, 200);
    tool.ModifyScale(4);
    EXPECT_DOUBLE_EQ(tool.GetScale(), 4);
    const MbCartPoint o = tool.GetOrigin();
    EXPECT_DOUBLE_EQ(o.x, 100);
    EXPECT_DOUBLE_EQ(o.y, 200);
    // 25.4 mm at scale 4 on a 96 dpi screen: 384 dots, upwards.
    const MbCartPoint d = tool.PPtoLP(MbCartPoint(25.4, 25.4));
    EXPECT_NEAR(d.x, 484, 1e-9);
    EXPECT_NEAR(d.y, -184, 1e-9);
    EXPECT_FALSE(tool.Shift(0, 0));
    EXPECT_TRUE(tool.Shift(-100, 5));
    EXPECT_NEAR(tool.PPtoLP(MbCartPoint(0, 0)).y, 205, 1e-9);
}

TEST_F(GrDrawTest, DrawingVariablesComeBackInPairs) {
    static int released = 0;
    int state = 7;
    SyVars::SetVars([](void* s) { SyVars::mode = *static_cast<int*>(s); }, &state);
    EXPECT_EQ(SyVars::mode, 7);
    SyVars::SetVars([](void*) { SyVars::mode = 2; }, nullptr);
    SyVars::ReleaseVars([](void*) { ++released; });
    EXPECT_EQ(SyVars::mode, 7);
    SyVars::ReleaseVars([](void* s) { released += *static_cast<int*>(s); });
    EXPECT_EQ(SyVars::mode, 0);
    EXPECT_EQ(released, 8);
    EXPECT_EQ(SyVars::Depth(), 0);
}

TEST_F(GrDrawTest, ADeviceOfTheDeviceCacheKeepsItsStandardPensWhileTheCacheIsOn) {
    HDC dc = velmar::win::CreateRecordingDC(velmar::win::DeviceKind::Printer, 254, 254, 1000, 1000);
    GDC gdc(dc, GDC::NoAutoDelete);
    GrDraw2D tool;
    tool.SetDrawDC(&gdc, false);
    tool.InitPlacement(0, 1000);
    ObjsOpt::opt.SetPaperPenMode(1.0f, false, false);
    SyVars::SetResolution(254, 254);
    const auto widths = [dc] {
        std::vector<std::string> selected = velmar::win::RecordedCalls(dc, "SelectObject");
        velmar::win::ClearRecordedCalls(dc);
        return selected;
    };
    // Pen 7 (1 mm) is made at 10 dots to the mm and kept: the next line, drawn at 20 dots to the
    // mm, still gets the kept pen, as made.
    SwitchDrawTo(dc);
    tool.DrawLine({0, 0}, {10, 0}, 7);
    EXPECT_EQ(velmar::win::LiveObjectCount(), 1);
    SyVars::SetResolution(508, 508);
    tool.DrawLine({0, 0}, {10, 0}, 7);
    EXPECT_EQ(velmar::win::LiveObjectCount(), 1);
    EXPECT_EQ(widths(), (std::vector<std::string>{"SelectObject(1, 0, 10, 0)", "SelectObject(1, 0, 0, 0)",
                                                  "SelectObject(1, 0, 10, 0)", "SelectObject(1, 0, 0, 0)"}));
    // Turned off, the cache gives its pens back and every line gets a pen of the variables it is
    // drawn under, freed after the line.
    DisablePenCache();
    EXPECT_EQ(velmar::win::LiveObjectCount(), 0);
    tool.DrawLine({0, 0}, {10, 0}, 7);
    EXPECT_EQ(velmar::win::LiveObjectCount(), 0);
    EXPECT_EQ(widths(), (std::vector<std::string>{"SelectObject(1, 0, 20, 0)", "SelectObject(1, 0, 0, 0)"}));
    // On again: kept until the device leaves the device cache.
    EnablePenCache();
    tool.DrawLine({0, 0}, {10, 0}, 7);
    EXPECT_EQ(velmar::win::LiveObjectCount(), 1);
    DetachCacheItem(dc);
    EXPECT_EQ(velmar::win::LiveObjectCount(), 0);
    tool.ShutDownDrawTool();
    DeleteDC(dc);
}

TEST_F(GrDrawTest, ToolDrawsLinesArcsAndTextsOnItsDevice) {
    HDC dc = velmar::win::CreateRecordingDC(velmar::win::DeviceKind::Display, 96, 96, 400, 400);
    GDC gdc(dc, GDC::AutoDelete);
    GrDraw2D tool;
    tool.SetDrawDC(&gdc, false);
    tool.InitPlacement(0, 400);
    tool.DrawLine({0, 0}, {25.4, 25.4}, 1);
    tool.DrawArc({50.8, 50.8}, 25.4, 0, M_PI / 2, 1);
    tool.DrawText({0, 0}, 10, 0, "A", 1);
    EXPECT_EQ(velmar::win::RecordedCalls(dc, "LineTo"), std::vector<std::string>{"LineTo(96, 304)"});
    // Counter-clockwise in the plane from its right to its top point, as the device is seen too.
    EXPECT_EQ(velmar::win::RecordedCalls(dc, "Arc"),
              std::vector<std::string>{"Arc(96, 112, 288, 304, 288, 208, 192, 112)"});
    EXPECT_EQ(velmar::win::RecordedCalls(dc, "TextOutA"), std::vector<std::string>{"TextOutA(0, 362, \"A\")"});
    EXPECT_EQ(velmar::win::LiveObjectCount(), 0); // pens and fonts given back
    tool.ShutDownDrawTool();
}

} // namespace
