// velmar layout end to end: the pictures it writes are read back by readers that are not ours
// (cairo's PNG reader, poppler's pdfinfo and pdftoppm, libemf2svg) and checked where the closed
// form of the layout puts the documents' lines.
#include "hostapi/win/GdiFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

namespace {

using velmar::test::Png;
using velmar::test::RunCommand;

const std::string plate = std::string(VELMAR_TEST_DATA) + "/pagescope/plate.vdoc";
const std::string bolt = std::string(VELMAR_TEST_DATA) + "/pagescope/bolt.vdoc";

class LayoutCommandTest : public velmar::test::GdiFixture {
protected:
    int Layout(const std::string& args) {
        return WEXITSTATUS(std::system((std::string(VELMAR_BINARY) + " layout " + args + " >/dev/null 2>&1").c_str()));
    }
    // Whether a pixel within one dot of (x, y) is dark.
    static bool DarkNear(const Png& png, int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const unsigned p = png.Pixel(x + dx, y + dy);
                if (((p >> 16) & 0xFF) < 128 && ((p >> 8) & 0xFF) < 128 && (p & 0xFF) < 128) return true;
            }
        return false;
    }
};

TEST_F(LayoutCommandTest, PreviewOfAThreeByTwoGridShowsEveryDocumentWhereTheLayoutPutsIt) {
    // Three 100 x 50 mm sheets in the top row of a 3 x 2 grid, sheet (2, 2) switched off. Fitted
    // into 600 x 300 units of a 602 x 302 window: 2 units per mm, the 300 x 100 mm grid centred
    // one unit left of and above the window's centre, so layout (x, y) lands on (2x - 1, 249 - 2y).
    const std::string out = File("preview.png");
    ASSERT_EQ(Layout("--grid 3x2 --off 2,2 --preview 602x302 " + plate + " " + bolt + " " + out), 0);
    Png png(out);
    ASSERT_TRUE(png.Ok());
    ASSERT_EQ(png.Width(), 602);
    auto at = [](double x, double y) { return std::pair<int, int>(int(2 * x - 1), int(249 - 2 * y)); };
    // Record 0 at (0, 50): its line y = 25 from x = 30 to 70.
    for (double x : {35.0, 50.0, 65.0}) {
        const auto [px, py] = at(x, 75);
        EXPECT_TRUE(DarkNear(png, px, py)) << x;
        EXPECT_EQ(png.Pixel(px, py + 6), 0xFFFFFFu) << x;
    }
    // Record 1 at (100, 50): the second sheet's line x = 50 from y = 10 to 40.
    for (double y : {65.0, 75.0, 85.0}) {
        const auto [px, py] = at(150, y);
        EXPECT_TRUE(DarkNear(png, px, py)) << y;
        EXPECT_EQ(png.Pixel(px - 6, py), 0xFFFFFFu) << y;
    }
    // Record 2 at (200, 50): the circle of radius 10 about (50, 25).
    {
        const auto [px, py] = at(260, 75);
        EXPECT_TRUE(DarkNear(png, px, py));
        const auto [cx, cy] = at(250, 75);
        EXPECT_EQ(png.Pixel(cx, cy), 0xFFFFFFu);
    }
    // Paper white, the switched-off sheet and the margins grey.
    EXPECT_EQ(png.Pixel(at(50, 25).first, at(50, 25).second), 0xFFFFFFu);
    EXPECT_EQ(png.Pixel(at(150, 25).first, at(150, 25).second), 0xC0C0C0u);
    EXPECT_EQ(png.Pixel(300, 20), 0xC0C0C0u);
    EXPECT_EQ(png.Pixel(300, 280), 0xC0C0C0u);
}

TEST_F(LayoutCommandTest, PdfOfTheSameLayoutHasOnePagePerSheetWithTheLinesInPlace) {
    const std::string out = File("sheets.pdf");
    ASSERT_EQ(Layout("--grid 3x2 --off 2,2 --dpi 254 " + plate + " " + bolt + " " + out), 0);
    const std::string info = RunCommand("pdfinfo '" + out + "'");
    EXPECT_NE(info.find("Pages:           5"), std::string::npos) << info; // six sheets, one off
    EXPECT_NE(info.find("283.46"), std::string::npos) << info;            // 100 mm across
    // Sheets top row first: page 1 is the plate's first sheet, page 2 its second. 10 dots per mm,
    // the sheet's top left corner on the page's origin.
    ASSERT_EQ(std::system(("pdftoppm -r 254 -f 1 -l 2 -png '" + out + "' '" + File("page") + "'").c_str()), 0);
    Png first(File("page-1.png")), second(File("page-2.png"));
    ASSERT_TRUE(first.Ok());
    ASSERT_TRUE(second.Ok());
    for (int x : {320, 500, 680}) {
        EXPECT_TRUE(DarkNear(first, x, 250)) << x;
        EXPECT_EQ(first.Pixel(x, 235), 0xFFFFFFu) << x;
    }
    for (int y : {120, 250, 380}) {
        EXPECT_TRUE(DarkNear(second, 500, y)) << y;
        EXPECT_EQ(second.Pixel(485, y), 0xFFFFFFu) << y;
    }
    EXPECT_EQ(first.Pixel(250, 250), 0xFFFFFFu); // left of the line
}

TEST_F(LayoutCommandTest, EmfSheetReadBackByAnotherReader) {
    // Turned a quarter: the 100 x 50 sheet stands 50 x 100 mm; its line y = 25, x 30..70 becomes
    // x = 50 - 25 = 25 mm, from y = 30 to 70 mm up, drawn at the screen's 96 dots per inch.
    const std::string out = File("turned.emf");
    ASSERT_EQ(Layout("--rotate 1 " + plate + " " + out), 0);
    const std::string first = File("turned-1.emf");
    ASSERT_EQ(std::system(("emf2svg-conv -i '" + first + "' -o '" + File("turned.svg") + "' >/dev/null 2>&1").c_str()), 0);
    std::ifstream in(File("turned.svg"));
    std::stringstream svg;
    svg << in.rdbuf();
    const double dot = 25.4 / 96;
    const std::regex segment(R"(M ([0-9.]+),([0-9.]+) L ([0-9.]+),([0-9.]+) ")");
    bool found = false;
    const std::string text = svg.str();
    for (std::sregex_iterator it(text.begin(), text.end(), segment), end; it != end; ++it) {
        const double x1 = std::stod((*it)[1]), y1 = std::stod((*it)[2]), x2 = std::stod((*it)[3]),
                     y2 = std::stod((*it)[4]);
        const double top = 100 - 70, bottom = 100 - 30; // mm from the sheet's top
        if (std::abs(x1 - 25 / dot) < 1.5 && std::abs(x2 - 25 / dot) < 1.5 &&
            std::abs(std::min(y1, y2) - top / dot) < 1.5 && std::abs(std::max(y1, y2) - bottom / dot) < 1.5)
            found = true;
    }
    EXPECT_TRUE(found) << text.substr(0, 2000);
}

TEST_F(LayoutCommandTest, ClearRefusals) {
    const std::string out = File("x.pdf");
    const struct {
        std::string args;
        int status;
    } cases[] = {
        {plate + " " + File("x.txt"), 2},                   // unknown picture
        {"--grid 1x1 " + plate + " " + bolt + " " + out, 2}, // three sheets, one cell
        {"--off 9,9 " + plate + " " + out, 2},
        {File("missing.vdoc") + " " + out, 1},
        {out, -1},                                           // no document: CLI11's own status
    };
    for (const auto& c : cases) {
        if (c.status < 0) EXPECT_NE(Layout(c.args), 0) << c.args;
        else EXPECT_EQ(Layout(c.args), c.status) << c.args;
    }
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_EQ(Layout("--help"), 0);
}

// Documents with more sheets than the grid has cells are told the grids that hold them, and each
// grid told lays them out.
TEST_F(LayoutCommandTest, AGridTooSmallSaysWhatGridIsNeeded) {
    const std::string out = File("sheets.pdf");
    const std::string said =
        RunCommand("{ " + std::string(VELMAR_BINARY) + " layout --grid 2x1 " + plate + " " + bolt + " " + out + " 2>&1; }");
    EXPECT_NE(said.find("3 document sheets do not fit a 2x1 grid: give --grid 2x2 or --grid 3x1"), std::string::npos)
        << said;
    EXPECT_FALSE(std::filesystem::exists(out));
    for (const char* grid : {"2x2", "3x1"})
        EXPECT_EQ(Layout(std::string("--grid ") + grid + " " + plate + " " + bolt + " " + out), 0) << grid;
}

} // namespace
