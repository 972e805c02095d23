#include "hostapi/win/Gdi.h"

#include "hostapi/win/GdiFixture.h"

#include "hostapi/platform/ResourceModule.h"

#include <cmath>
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

TEST_F(GdiTest, AWindowKeepsWhatItsDevicesDrewAndAnExclusiveOrLineTwiceIsGone) {
    const HWND window = reinterpret_cast<HWND>(std::uintptr_t(0x4711));
    SetWindowSurfaceSize(window, 60, 40);
    // A white exclusive-or line four dots wide; the device is left with that pen and mix.
    auto invert = [&](int x) {
        HDC dc = GetDC(window);
        SelectObject(dc, CreatePen(PS_SOLID, 4, RGB(255, 255, 255)));
        SetROP2(dc, R2_XORPEN);
        MoveToEx(dc, x, 0, nullptr);
        LineTo(dc, x, 40);
        ReleaseDC(window, dc);
    };
    // The dark columns of row y.
    auto dark = [&](int y) {
        EXPECT_TRUE(WriteWindowPicture(window, File("w.png")));
        Png png(File("w.png"));
        std::vector<int> columns;
        for (int x = 0; x < png.Width(); ++x)
            if (png.Pixel(x, y) == 0x000000u) columns.push_back(x);
        return columns;
    };
    invert(20);
    invert(40);
    EXPECT_EQ(dark(10), (std::vector<int>{18, 19, 20, 21, 38, 39, 40, 41}));
    invert(20);
    EXPECT_EQ(dark(10), (std::vector<int>{38, 39, 40, 41}));
    // A fresh device draws with the black copying pen, whatever the last one left selected.
    HDC dc = GetDC(window);
    MoveToEx(dc, 0, 30, nullptr);
    LineTo(dc, 60, 30);
    ReleaseDC(window, dc);
    EXPECT_EQ(dark(30).size(), 60u); // an exclusive-or pen would have cleared the inverted line
    ForgetWindowSurface(window);
    EXPECT_TRUE(WindowPicture(window).empty());
    EXPECT_FALSE(WriteWindowPicture(window, File("w.png")));
}

TEST_F(GdiTest, BitmapsMixWithThePictureByTheirRasterOperation) {
    HINSTANCE__ module("bitmaps");
    module.AddBitmap({7, 2, 1, {0xFF000000, 0xFFFFFFFF}}); // a dark dot, then a light one
    const HBITMAP bitmap = LoadBitmapA(&module, 7);
    ASSERT_TRUE(bitmap);
    EXPECT_FALSE(LoadBitmapA(&module, 8));
    // Each operation onto white and onto the highlight: the dots under the dark and the light dot.
    struct Case {
        DWORD rop;
        COLORREF background;
        unsigned dark, light;
    } cases[] = {
        {SRCCOPY, RGB(255, 255, 255), 0x000000, 0xFFFFFF},
        {SRCCOPY, RGB(0, 0, 128), 0x000000, 0xFFFFFF},
        {SRCAND, RGB(255, 255, 255), 0x000000, 0xFFFFFF},
        {SRCAND, RGB(0, 0, 128), 0x000000, 0x000080},
        {MERGEPAINT, RGB(255, 255, 255), 0xFFFFFF, 0xFFFFFF},
        {MERGEPAINT, RGB(0, 0, 128), 0xFFFFFF, 0x000080},
    };
    for (const Case& c : cases) {
        HDC dc = CreateRecordingDC(DeviceKind::Display, 96, 96, 8, 4);
        const HBRUSH brush = CreateSolidBrush(c.background);
        const RECT all{0, 0, 8, 4};
        EXPECT_EQ(FillRect(dc, &all, brush), 1);
        const HDC memory = CreateCompatibleDC(dc);
        SelectObject(memory, bitmap);
        EXPECT_TRUE(BitBlt(dc, 3, 2, 5, 5, memory, 0, 0, c.rop)) << c.rop; // cut to the bitmap
        ASSERT_TRUE(WriteRecording(dc, File("b.png")));
        Png png(File("b.png"));
        EXPECT_EQ(png.Pixel(3, 2), c.dark) << c.rop << " " << c.background;
        EXPECT_EQ(png.Pixel(4, 2), c.light) << c.rop << " " << c.background;
        EXPECT_EQ(png.Pixel(5, 2), png.Pixel(0, 0)) << "beside the bitmap";
        DeleteDC(memory);
        DeleteObject(brush);
    }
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

namespace {

// The 16-bit words of a WMF file after its placeable header, and its header's frame.
struct WmfFile {
    std::vector<std::int16_t> frame; // left, top, right, bottom
    int inch = 0;
    // Parameters of every record of one function, in file order.
    std::vector<std::vector<std::int16_t>> Records(unsigned function) const {
        std::vector<std::vector<std::int16_t>> found;
        std::size_t at = 22 + 18;
        while (at + 6 <= bytes.size()) {
            const std::uint32_t size = Word(at) | std::uint32_t(Word(at + 2)) << 16;
            if (size < 3 || at + size * 2 > bytes.size()) break;
            if (Word(at + 4) == function) {
                std::vector<std::int16_t> params;
                for (std::size_t i = 6; i < size * 2; i += 2) params.push_back(std::int16_t(Word(at + i)));
                found.push_back(params);
            }
            at += size * 2;
        }
        return found;
    }
    explicit WmfFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (bytes.size() < 40) return;
        for (std::size_t i = 6; i < 14; i += 2) frame.push_back(std::int16_t(Word(i)));
        inch = Word(14);
    }

private:
    std::string bytes;
    std::uint16_t Word(std::size_t at) const {
        return std::uint16_t(std::uint8_t(bytes[at]) | std::uint8_t(bytes[at + 1]) << 8);
    }
};

} // namespace

TEST_F(GdiTest, WmfArcsAndPensAsLibwmfDrawsThem) {
    // A 400 x 300 dot picture at 96 dpi: a one-dot frame round it, a line of a pen 9 dots wide and
    // a quarter arc of a 6-dot pen, counter-clockwise from the right of its box to the top.
    HDC dc = CreateMetaFileA(File("arc.wmf").c_str());
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowOrgEx(dc, 0, 0, nullptr);
    SetWindowExtEx(dc, 400, 300, nullptr);
    SetViewportExtEx(dc, 400, 300, nullptr);
    HPEN thin = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    HPEN wide = CreatePen(PS_SOLID, 9, RGB(0, 0, 255));
    HPEN arcPen = CreatePen(PS_SOLID, 6, RGB(255, 0, 0));
    HGDIOBJ old = SelectObject(dc, thin);
    const POINT border[] = {{0, 0}, {399, 0}, {399, 299}, {0, 299}, {0, 0}};
    Polyline(dc, border, 5);
    SelectObject(dc, wide);
    MoveToEx(dc, 40, 250, nullptr);
    LineTo(dc, 140, 250);
    SelectObject(dc, arcPen);
    Arc(dc, 200, 60, 360, 220, 360, 140, 280, 60);
    SelectObject(dc, old);
    for (HPEN p : {thin, wide, arcPen}) DeleteObject(p);
    DeleteMetaFile(CloseMetaFile(dc));

    // The records as the format gives them: the frame in the placeable header and, for readers that
    // take no placeable header, the same window set at the start.
    const WmfFile wmf(File("arc.wmf"));
    ASSERT_EQ(wmf.frame, (std::vector<std::int16_t>{0, 0, 400, 300}));
    EXPECT_EQ(wmf.inch, 96);
    const auto org = wmf.Records(0x020B), ext = wmf.Records(0x020C);
    ASSERT_EQ(org.size(), 1u);
    ASSERT_EQ(ext.size(), 1u);
    EXPECT_EQ(org[0], (std::vector<std::int16_t>{0, 0}));     // y, x
    EXPECT_EQ(ext[0], (std::vector<std::int16_t>{300, 400})); // height, width
    const auto arcs = wmf.Records(0x0817);
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_EQ(arcs[0], (std::vector<std::int16_t>{60, 280, 140, 360, 220, 360, 60, 200}));
    const auto pens = wmf.Records(0x02FA);
    ASSERT_GE(pens.size(), 3u); // and the stock pen selected back
    EXPECT_EQ(pens[1][1], 9);   // the width, as a point's x

    // libwmf's own player draws the picture pixel for pixel at its frame's size.
    RunCommand("wmf2gd --maxwidth=400 --maxheight=300 --maxpect -t png -o '" + File("arc.png") + "' '" +
               File("arc.wmf") + "'");
    const Png png(File("arc.png"));
    ASSERT_TRUE(png.Ok());
    ASSERT_EQ(png.Width(), 400);
    ASSERT_EQ(png.Height(), 300);
    const unsigned red = 0xFF0000, blue = 0x0000FF, white = 0xFFFFFF;
    // The arc: its ends on the box's right and top, the way between them through the upper right,
    // nothing of the rest of the ellipse.
    EXPECT_EQ(png.Pixel(360, 140), red);
    EXPECT_EQ(png.Pixel(280, 60), red);
    EXPECT_EQ(png.Pixel(337, 83), red); // at 45 degrees: 280 + 80 cos 45, 140 - 80 sin 45
    for (const auto& p : {std::pair{200, 140}, std::pair{280, 220}, std::pair{223, 197}, std::pair{337, 197}})
        EXPECT_EQ(png.Pixel(p.first, p.second), white) << p.first << "," << p.second;
    // The arc's pen across its ring at 45 degrees, and the wide pen across its line.
    int arcWidth = 0;
    for (int d = -10; d <= 10; ++d) arcWidth += png.Pixel(337 + d, 83 - d) == red;
    EXPECT_NEAR(arcWidth * std::sqrt(2.0), 6, 1.5);
    int lineWidth = 0;
    for (int y = 235; y < 265; ++y) lineWidth += png.Pixel(90, y) == blue;
    EXPECT_NEAR(lineWidth, 9, 1);

    // The SVG writer of libwmf takes the pens at their width (its arcs lose their place: it does not
    // add the centre of the box to their ends, whatever the file says).
    RunCommand("wmf2svg -o '" + File("arc.svg") + "' '" + File("arc.wmf") + "'");
    std::ifstream in(File("arc.svg"));
    const std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::smatch m;
    ASSERT_TRUE(std::regex_search(svg, m, std::regex(R"re(<svg width="([0-9.]+)")re"))) << svg;
    const double scale = std::stod(m[1]) / 400;
    ASSERT_TRUE(std::regex_search(svg, m, std::regex(R"(<line[^>]*stroke-width:([0-9.]+);[^>]*stroke:blue)")))
        << svg;
    EXPECT_NEAR(std::stod(m[1]) / scale, 9, 0.5);
}

namespace {

TEST_F(GdiTest, AWmfWithoutAWindowIsSizedToWhatIsDrawn) {
    // No window set: a 400 x 880 dot outline from (10, 20), taller than the screen a metafile
    // refers to, in a one-dot pen, at the metafile's 96 dots an inch.
    HDC dc = CreateMetaFileA(File("free.wmf").c_str());
    const POINT outline[] = {{10, 20}, {409, 20}, {409, 899}, {10, 899}, {10, 20}};
    Polyline(dc, outline, 5);
    DeleteMetaFile(CloseMetaFile(dc));
    const WmfFile wmf(File("free.wmf"));
    EXPECT_EQ(wmf.frame, (std::vector<std::int16_t>{10, 20, 410, 900}));
    EXPECT_EQ(wmf.inch, 96);
    // libwmf sizes the picture by the header: 400 x 880 at 96 dots an inch, the outline round it.
    RunCommand("wmf2svg --maxwidth=4000 --maxheight=4000 -o '" + File("free.svg") + "' '" + File("free.wmf") +
               "'");
    std::ifstream in(File("free.svg"));
    const std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::smatch m;
    ASSERT_TRUE(std::regex_search(svg, m, std::regex(R"re(<svg width="([0-9.]+)" height="([0-9.]+)")re")))
        << svg;
    EXPECT_NEAR(std::stod(m[1]), 400, 1);
    EXPECT_NEAR(std::stod(m[2]), 880, 1);
    ASSERT_TRUE(
        std::regex_search(svg, m, std::regex(R"re(points="([0-9.]+),([0-9.]+)\s+([0-9.]+),([0-9.]+))re")))
        << svg;
    EXPECT_NEAR(std::stod(m[1]), 0.5, 1);
    EXPECT_NEAR(std::stod(m[2]), 0.5, 1);
    EXPECT_NEAR(std::stod(m[3]), 399.5, 1);
}

} // namespace
