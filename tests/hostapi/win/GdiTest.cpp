#include "hostapi/win/Gdi.h"

#include "hostapi/win/GdiFixture.h"

#include <fstream>
#include <regex>

namespace {

using namespace velmar::win;
using velmar::test::Png;
using velmar::test::RunCommand;

class GdiTest : public velmar::test::GdiFixture {};

TEST_F(GdiTest, CallsAreRecordedWithTheirArgumentsAndObjectsByDescription) {
    HDC dc = CreateRecordingDC(DeviceKind::Printer, 300, 300, 2480, 3508);
    HPEN pen = CreatePen(PS_DOT, 3, RGB(255, 0, 0));
    HGDIOBJ previous = SelectObject(dc, pen);
    EXPECT_EQ(previous, GetStockObject(BLACK_PEN));
    MoveToEx(dc, 10, 20, nullptr);
    LineTo(dc, 30, 40);
    IntersectClipRect(dc, 1, 2, 300, 400);
    TextOutA(dc, 5, 6, "Лист", 4);
    SelectObject(dc, previous);
    DeleteObject(pen);
    const std::vector<std::string> expected = {
        "SelectObject(1, 2, 3, 255)", "MoveToEx(10, 20)",  "LineTo(30, 40)", "IntersectClipRect(1, 2, 300, 400)",
        "TextOutA(5, 6, \"\xCB\xE8\xF1\xF2\")", "SelectObject(1, 0, 0, 0)"};
    std::vector<std::string> recorded;
    for (const GdiCall& c : RecordedCalls(dc)) recorded.push_back(c.ToString());
    EXPECT_EQ(recorded, expected);
    EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 300);
    EXPECT_EQ(GetDeviceCaps(dc, HORZSIZE), 210);
    EXPECT_EQ(LiveObjectCount(), 0);
}

TEST_F(GdiTest, SaveStackRestoresClipPenAndMapping) {
    HDC dc = CreateRecordingDC(DeviceKind::Display, 96, 96, 200, 100);
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetClipRgn(dc, region), 0); // no clip yet
    const int level = SaveDC(dc);
    EXPECT_EQ(level, 1);
    // Right and bottom stay exclusive; the clip is kept in device units.
    IntersectClipRect(dc, 10, 10, 50, 60);
    SetMapMode(dc, MM_ANISOTROPIC);
    SetViewportOrgEx(dc, 100, 0, nullptr);
    IntersectClipRect(dc, -80, 0, 0, 30); // device 20..100 x 0..30
    EXPECT_EQ(GetClipRgn(dc, region), 1);
    RECT box;
    GetClipBox(dc, &box);
    EXPECT_EQ(box.left, -80);
    EXPECT_EQ(box.right, -50);
    EXPECT_EQ(box.top, 10);
    EXPECT_EQ(box.bottom, 30);
    EXPECT_TRUE(RestoreDC(dc, -1));
    EXPECT_EQ(GetClipRgn(dc, region), 0);
    POINT p{5, 5};
    DPtoLP(dc, &p, 1);
    EXPECT_EQ(p.x, 5);
    // A restore without its save fails and changes nothing.
    EXPECT_FALSE(RestoreDC(dc, -1));
    EXPECT_EQ(RecordedCalls(dc, "RestoreDC").size(), 1u);
    DeleteObject(region);
}

TEST_F(GdiTest, ViewportScalingOnlyInScaledMappingModes) {
    HDC dc = CreateRecordingDC(DeviceKind::Metafile, 96, 96, 100, 100);
    EXPECT_FALSE(ScaleViewportExtEx(dc, 1, 10, 1, 10, nullptr));
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 100, 100, nullptr);
    SetViewportExtEx(dc, 100, 100, nullptr);
    EXPECT_TRUE(ScaleViewportExtEx(dc, 1, 10, 1, 10, nullptr));
    POINT p{10, 20};
    EXPECT_TRUE(DPtoLP(dc, &p, 1));
    EXPECT_EQ(p.x, 100);
    EXPECT_EQ(p.y, 200);
}

// One drawing played into every format: a black diagonal-free cross, a grey PatBlt with a
// negative height, a clipped line, a text and an arc.
void DrawScene(HDC dc) {
    HBRUSH grey = CreateSolidBrush(RGB(192, 192, 192));
    SelectObject(dc, grey);
    PatBlt(dc, 10, 90, 30, -40, PATCOPY); // x 10..39, y 50..89
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(grey);
    MoveToEx(dc, 0, 20, nullptr);
    LineTo(dc, 200, 20);
    SaveDC(dc);
    IntersectClipRect(dc, 100, 0, 150, 200);
    MoveToEx(dc, 50, 30, nullptr);
    LineTo(dc, 190, 30); // drawn only from 100 to 149
    RestoreDC(dc, -1);
    Arc(dc, 120, 50, 180, 110, 180, 80, 120, 80); // upper half, counter-clockwise
    HFONT font = CreateFontA(-14, 0, 0, 0, FW_NORMAL, 0, 0, 0, RUSSIAN_CHARSET, 0, 0, 0, 0, "DejaVu Sans");
    SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    TextOutA(dc, 60, 60, "Чертёж 7", 8);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
}

TEST_F(GdiTest, PngShowsLinesFillsAndClipsAtTheirPixels) {
    HDC dc = CreateRecordingDC(DeviceKind::Display, 96, 96, 200, 120);
    DrawScene(dc);
    ASSERT_TRUE(WriteRecording(dc, File("scene.png")));
    Png png(File("scene.png"));
    ASSERT_TRUE(png.Ok());
    EXPECT_EQ(png.Width(), 200);
    EXPECT_EQ(png.Height(), 120);
    EXPECT_EQ(png.Pixel(5, 20), 0x000000u);
    EXPECT_EQ(png.Pixel(5, 21), 0xFFFFFFu);
    EXPECT_EQ(png.Pixel(10, 50), 0xC0C0C0u);
    EXPECT_EQ(png.Pixel(39, 89), 0xC0C0C0u);
    EXPECT_EQ(png.Pixel(40, 89), 0xFFFFFFu);
    EXPECT_EQ(png.Pixel(10, 90), 0xFFFFFFu);
    EXPECT_EQ(png.Pixel(99, 30), 0xFFFFFFu); // outside the clip
    EXPECT_EQ(png.Pixel(100, 30), 0x000000u);
    EXPECT_EQ(png.Pixel(149, 30), 0x000000u);
    EXPECT_EQ(png.Pixel(150, 30), 0xFFFFFFu);
    EXPECT_EQ(png.Pixel(150, 50), 0x000000u);  // top of the arc
    EXPECT_EQ(png.Pixel(150, 109), 0xFFFFFFu); // its lower half is not drawn
    int dark = 0;
    for (int y = 60; y < 76; ++y)
        for (int x = 60; x < 120; ++x) dark += png.Pixel(x, y) != 0xFFFFFFu;
    EXPECT_GT(dark, 40); // the text
}

TEST_F(GdiTest, PdfHasThePageSizeAndTheText) {
    // An A5 page at 100 dpi: 148 x 210 mm is 583 x 827 dots.
    HDC dc = CreateRecordingDC(DeviceKind::Printer, 100, 100, 583, 827);
    DrawScene(dc);
    ASSERT_TRUE(WriteRecording(dc, File("scene.pdf")));
    const std::string info = RunCommand("pdfinfo '" + File("scene.pdf") + "'");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(info, m, std::regex(R"(Page size:\s+([0-9.]+) x ([0-9.]+) pts)"))) << info;
    EXPECT_NEAR(std::stod(m[1]), 583 * 0.72, 0.01);
    EXPECT_NEAR(std::stod(m[2]), 827 * 0.72, 0.01);
    EXPECT_NE(RunCommand("pdftotext '" + File("scene.pdf") + "' -").find(u8"Чертёж 7"), std::string::npos);
}

TEST_F(GdiTest, EmfRecordsAndBoundsReadBackByAnOutsideReader) {
    const RECT frame{0, 0, 5292, 3175}; // 200 x 120 dots at 96 dpi, in 0.01 mm
    HDC dc = CreateEnhMetaFileA(nullptr, File("scene.emf").c_str(), &frame, nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_METAFILE);
    DrawScene(dc);
    HENHMETAFILE emf = CloseEnhMetaFile(dc);
    ASSERT_NE(emf, nullptr);
    DeleteEnhMetaFile(emf);
    EXPECT_EQ(LiveDeviceCount(), 0);
    const std::string verbose = RunCommand("emf2svg-conv -v -i '" + File("scene.emf") + "' -o '" + File("scene.svg") + "'");
    for (const char* record : {"EMR_HEADER", "EMR_CREATEBRUSHINDIRECT", "EMR_BITBLT", "EMR_MOVETOEX", "EMR_LINETO",
                               "EMR_SAVEDC", "EMR_INTERSECTCLIPRECT", "EMR_RESTOREDC", "EMR_ARC",
                               "EMR_EXTCREATEFONTINDIRECTW", "EMR_EXTTEXTOUTW", "EMR_EOF"})
        EXPECT_NE(verbose.find(record), std::string::npos) << record;
    // The header's bounds: the first line spans the page's width at y 20; the PatBlt reaches y 89.
    std::smatch m;
    ASSERT_TRUE(std::regex_search(verbose, m, std::regex(R"(rclBounds:\s+\{(-?\d+),(-?\d+),(-?\d+),(-?\d+)\})")))
        << verbose.substr(0, 2000);
    EXPECT_EQ(std::stoi(m[1]), 0);
    EXPECT_EQ(std::stoi(m[2]), 20);
    EXPECT_EQ(std::stoi(m[3]), 199);
    EXPECT_GE(std::stoi(m[4]), 89);
    std::ifstream svg(File("scene.svg"));
    const std::string text((std::istreambuf_iterator<char>(svg)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("<svg"), std::string::npos);
}

TEST_F(GdiTest, WmfReadBackByAnOutsideReader) {
    HDC dc = CreateMetaFileA(File("scene.wmf").c_str());
    DrawScene(dc);
    HMETAFILE wmf = CloseMetaFile(dc);
    ASSERT_NE(wmf, nullptr);
    DeleteMetaFile(wmf);
    RunCommand("wmf2svg -o '" + File("scene.svg") + "' '" + File("scene.wmf") + "'");
    std::ifstream svg(File("scene.svg"));
    const std::string text((std::istreambuf_iterator<char>(svg)), std::istreambuf_iterator<char>());
    ASSERT_NE(text.find("<svg"), std::string::npos);
    // The two full lines and the clipped one become SVG lines; the text keeps its letters.
    EXPECT_GE(std::regex_search(text, std::regex("<line|<path|<polyline")), true);
    EXPECT_NE(text.find("7"), std::string::npos);
}

} // namespace
