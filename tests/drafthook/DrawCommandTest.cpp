// velmar draw end to end: a model written by Open CASCADE, drawn into a picture, looked at where
// the sheet's layout puts the view.
#include "host/HostRun.h"

#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <STEPControl_Writer.hxx>
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string RunCommand(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen((command + " 2>&1").c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
        if (pclose(pipe) != 0) out = "FAILED: " + out;
    }
    return out;
}

class Picture {
public:
    explicit Picture(const std::string& path) : s_(cairo_image_surface_create_from_png(path.c_str())) {}
    ~Picture() { cairo_surface_destroy(s_); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    bool Ok() const { return cairo_surface_status(s_) == CAIRO_STATUS_SUCCESS; }
    int Width() const { return cairo_image_surface_get_width(s_); }
    int Height() const { return cairo_image_surface_get_height(s_); }
    bool Dark(int i, int j) const {
        const unsigned char* row = cairo_image_surface_get_data(s_) + j * cairo_image_surface_get_stride(s_);
        uint32_t v;
        std::memcpy(&v, row + 4 * i, 4);
        return ((v >> 16) & 255) + ((v >> 8) & 255) + (v & 255) < 3 * 160;
    }
    // Whether a pixel within r of (x, y) is dark.
    bool DarkNear(double x, double y, int r) const {
        for (int j = int(y) - r; j <= int(y) + r; ++j)
            for (int i = int(x) - r; i <= int(x) + r; ++i)
                if (Dark(i, j)) return true;
        return false;
    }

private:
    cairo_surface_t* s_;
};

class DrawCommand : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("velmar_draw_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        // A cylinder of radius 5 standing on the origin, 12 high, written by Open CASCADE.
        STEPControl_Writer writer;
        writer.Transfer(BRepPrimAPI_MakeCylinder(5, 12).Shape(), STEPControl_AsIs);
        ASSERT_EQ(writer.Write(File("cylinder.stp").c_str()), IFSelect_RetDone);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string File(const std::string& name) const { return (dir / name).string(); }
    std::filesystem::path dir;
};

// How views are laid out on the A3 sheet's field (x 25..410, y 65..287 mm from the lower left
// corner): each used column is as wide as its widest view and each used row as high as its highest
// view, at the largest standard scale at which the columns, the rows with an 8 mm band above each
// for its labels, and 10 mm gaps between and around them fit; the room left over is shared out
// evenly between the gaps.

// A single top view of a cylinder of radius 5 takes the whole field: 10:1 (20:1 would need
// 200 + 8 + 20 mm of height), its centre at x 25 + (385 - 100) / 2 = 167.5 + 50 = 217.5 and
// y 287 - (10 + 94 / 2 + 8) - 50 = 172.
TEST_F(DrawCommand, TopViewOfACylinderIsACircleWhereTheSheetPutsIt) {
    const double dpi = 100, mm = dpi / 25.4;
    const std::string said =
        RunCommand(std::string(VELMAR_BINARY) + " draw " + File("cylinder.stp") + " " + File("top.png") + " --views top --dpi 100");
    ASSERT_EQ(said.find("FAILED"), std::string::npos) << said;
    EXPECT_NE(said.find("1 view at scale 10:1 on A3"), std::string::npos) << said;
    Picture png(File("top.png"));
    ASSERT_TRUE(png.Ok());
    EXPECT_EQ(png.Width(), int(std::lround(420 * mm)));
    const double cx = 217.5 * mm, cy = (297 - 172) * mm, r = 50 * mm;
    for (double a = 0; a < 6.28; a += 0.5)
        EXPECT_TRUE(png.DarkNear(cx + r * std::cos(a), cy + r * std::sin(a), 2)) << "angle " << a;
    EXPECT_FALSE(png.DarkNear(cx, cy, 40));
    EXPECT_FALSE(png.DarkNear(cx + 1.25 * r, cy, 5));
}

// The default views of the cylinder (radius 5, height 12): front and left 10 x 12, top 10 x 10 and
// the isometric view 10 x (10 / sqrt 3 + 24 / sqrt 6) = 15.57. Two columns of 10 and rows of 12
// and 15.57 fit at 5:1; the front view's centre is at x 25 + 95 + 25 = 145 (gaps of 10 + 255 / 3)
// and y 287 - (22.71 + 8) - 30 = 226.29 (gaps of 10 + 38.14 / 3).
TEST_F(DrawCommand, PdfOfTheStandardViewsOpensAndShowsTheFrontView) {
    const std::string said = RunCommand(std::string(VELMAR_BINARY) + " draw " + File("cylinder.stp") + " " + File("views.pdf"));
    ASSERT_EQ(said.find("FAILED"), std::string::npos) << said;
    std::ifstream pdf(File("views.pdf"), std::ios::binary);
    char head[5] = {};
    pdf.read(head, 4);
    EXPECT_STREQ(head, "%PDF");
    // Another reader draws the page: the front view is the 10 x 12 rectangle at 5:1.
    ASSERT_EQ(RunCommand("pdftoppm -png -r 100 -singlefile " + File("views.pdf") + " " + File("page")).find("FAILED"),
              std::string::npos);
    Picture png(File("page.png"));
    ASSERT_TRUE(png.Ok());
    const double gapY = 10 + (222 - (10 + 60 + 18 + 5 * (10 / std::sqrt(3.0) + 24 / std::sqrt(6.0)) + 18)) / 3;
    const double mm = 100 / 25.4, cx = 145 * mm, cy = (297 - (287 - gapY - 8 - 30)) * mm;
    ASSERT_NE(said.find("4 views at scale 5:1"), std::string::npos) << said;
    for (const auto& [x, y] : {std::pair{-25.0, 0.0}, std::pair{25.0, 0.0}, std::pair{0.0, -30.0}, std::pair{0.0, 30.0}})
        EXPECT_TRUE(png.DarkNear(cx + x * mm, cy + y * mm, 2)) << x << " " << y;
    EXPECT_FALSE(png.DarkNear(cx, cy, 10));
}

// A sphere of radius 9 drawn in the four standard views: columns and rows of 18 fit at 4:1, the
// circles of radius 36 mm about x 25 + 80.33 + 36 = 141.33 and 293.67 (gaps of 10 + 211 / 3) and
// y 287 - 28.67 - 36 = 222.33 and 121.67 (gaps of 10 + 32 / 3, each row below an 8 mm band). In the
// field every dark dot lies on one of the four outlines or on a view's label in the band above it;
// no line runs from a label to the next view. On the PNG and on the PDF as another reader draws it.
TEST_F(DrawCommand, SphereViewsDrawNothingButTheirOutlinesAndLabels) {
    STEPControl_Writer writer;
    writer.Transfer(BRepPrimAPI_MakeSphere(9).Shape(), STEPControl_AsIs);
    ASSERT_EQ(writer.Write(File("sphere.stp").c_str()), IFSelect_RetDone);
    const double dpi = 50, mm = dpi / 25.4;
    // Centres of the front, top, left and isometric views in mm from the lower left corner.
    const double gapX = 10 + 211 / 3.0, gapY = 10 + 32 / 3.0;
    const double left = 25 + gapX + 36, right = left + 72 + gapX, upper = 287 - gapY - 8 - 36,
                 lower = upper - 72 - gapY - 8;
    const double centres[4][2] = {{left, upper}, {left, lower}, {right, upper}, {right, lower}};
    const auto allowed = [&](double x, double y) {
        for (const auto& c : centres) {
            if (std::fabs(std::hypot(x - c[0], y - c[1]) - 36) < 1.5) return true;
            // The label in the band above the view, from its left edge.
            const double lx = c[0] - 36, ly = c[1] + 36;
            if (x > lx - 1 && x < lx + 40 && y > ly && y < ly + 9) return true;
        }
        return false;
    };
    for (const char* out : {"sphere.png", "sphere.pdf"}) {
        SCOPED_TRACE(out);
        const std::string said = RunCommand(std::string(VELMAR_BINARY) + " draw " + File("sphere.stp") + " " +
                                            File(out) + " --dpi 50");
        ASSERT_EQ(said.find("FAILED"), std::string::npos) << said;
        ASSERT_NE(said.find("4 views at scale 4:1 on A3"), std::string::npos) << said;
        std::string png = File(out);
        if (png.substr(png.size() - 4) == ".pdf") {
            ASSERT_EQ(
                RunCommand("pdftoppm -png -r 50 -singlefile " + png + " " + File("page")).find("FAILED"),
                std::string::npos);
            png = File("page.png");
        }
        Picture picture(png);
        ASSERT_TRUE(picture.Ok());
        int stray = 0, outline = 0;
        for (int j = int((297 - 287) * mm); j < int((297 - 65) * mm); ++j)
            for (int i = int(25 * mm); i < int(410 * mm); ++i) {
                if (!picture.Dark(i, j)) continue;
                const double x = (i + 0.5) / mm, y = 297 - (j + 0.5) / mm;
                if (allowed(x, y))
                    ++outline;
                else if (++stray <= 5)
                    ADD_FAILURE() << "dark at " << x << ", " << y << " mm";
            }
        EXPECT_EQ(stray, 0);
        EXPECT_GT(outline, 4 * 500); // four circles of about 550 dots each
    }
}

// A sample assembly from another system: every view of the four shows something, one in each
// quarter of the field, and the PDF opens in another reader.
TEST_F(DrawCommand, SampleStepAssemblyGivesAPageOfFourViews) {
    const std::string sample = std::string(VELMAR_SAMPLES_DIR) + "/step/trj6_as1-pe-203.stp";
    if (!std::filesystem::exists(sample)) GTEST_SKIP() << "no sample files";
    const std::string said = RunCommand(std::string(VELMAR_BINARY) + " draw " + sample + " " + File("as1.pdf"));
    ASSERT_EQ(said.find("FAILED"), std::string::npos) << said;
    ASSERT_EQ(RunCommand("pdftoppm -png -r 50 -singlefile " + File("as1.pdf") + " " + File("as1")).find("FAILED"),
              std::string::npos);
    Picture png(File("as1.png"));
    ASSERT_TRUE(png.Ok());
    const double mm = 50 / 25.4;
    for (const auto& [x, y] : {std::pair{25.0, 176.0}, std::pair{25.0, 65.0}, std::pair{217.5, 176.0}, std::pair{217.5, 65.0}}) {
        int dark = 0;
        for (double dx = 0; dx < 192.5; dx += 1)
            for (double dy = 0; dy < 111; dy += 1) dark += png.DarkNear((x + dx) * mm, (297 - y - dy) * mm, 0);
        // More than the label alone.
        EXPECT_GT(dark, 100) << "quarter at " << x << ", " << y;
    }
}

// Views asked for together keep their places in first-angle projection, each in a cell of its own:
// a box 40 x 20 x 10 seen from the front (40 x 10), from below (40 x 20, above the front view), from
// the rear (40 x 10, at the front view's height, two columns on) and in isometry (42.43 x 32.66,
// below and between them). Columns of 40, 42.43 and 40 and rows of 20, 10 and 32.66 fit at 2.5:1.
TEST_F(DrawCommand, EveryViewAskedForTakesItsOwnPlace) {
    STEPControl_Writer writer;
    writer.Transfer(BRepPrimAPI_MakeBox(40, 20, 10).Shape(), STEPControl_AsIs);
    ASSERT_EQ(writer.Write(File("box.stp").c_str()), IFSelect_RetDone);
    const std::string said = RunCommand(std::string(VELMAR_BINARY) + " draw --views front,bottom,rear,iso " +
                                        File("box.stp") + " " + File("box.png") + " --dpi 100");
    ASSERT_EQ(said.find("FAILED"), std::string::npos) << said;
    ASSERT_NE(said.find("4 views at scale 2.5:1 on A3"), std::string::npos) << said;
    Picture png(File("box.png"));
    ASSERT_TRUE(png.Ok());
    const double s = 2.5, isoWidth = 60 / std::sqrt(2.0), isoHeight = 80 / std::sqrt(6.0);
    const double gapX = 10 + (385 - (40 + 40 + isoWidth) * s - 40) / 4;
    const double gapY = 10 + (222 - (20 + 10 + isoHeight) * s - 3 * 8 - 40) / 4;
    const double x1 = 25 + gapX + 20 * s, x2 = x1 + 20 * s + gapX + isoWidth / 2 * s,
                 x3 = x2 + isoWidth / 2 * s + gapX + 20 * s;
    const double y0 = 287 - gapY - 8 - 10 * s, y1 = y0 - 10 * s - gapY - 8 - 5 * s,
                 y2 = y1 - 5 * s - gapY - 8 - isoHeight / 2 * s;
    const double mm = 100 / 25.4;
    const auto dark = [&](double x, double y) { return png.DarkNear(x * mm, (297 - y) * mm, 2); };
    // The outlines of the three rectangles: the middle of each edge dark, the middle inside light.
    const struct {
        const char* view;
        double x, y, w, h;
    } rectangles[] = {{"front", x1, y1, 40, 10}, {"bottom", x1, y0, 40, 20}, {"rear", x3, y1, 40, 10}};
    for (const auto& r : rectangles) {
        SCOPED_TRACE(r.view);
        const double w = r.w * s / 2, h = r.h * s / 2;
        for (const auto& [dx, dy] : {std::pair{-w, 0.0}, std::pair{w, 0.0}, std::pair{0.0, -h}, std::pair{0.0, h}})
            EXPECT_TRUE(dark(r.x + dx, r.y + dy)) << dx << " " << dy;
        EXPECT_FALSE(png.DarkNear(r.x * mm, (297 - r.y) * mm, int(std::min(w, h) * mm / 2)));
        // Its label in the band above it, clear of the view.
        bool label = false;
        for (double x = r.x - w; x < r.x - w + 20 && !label; x += 0.5) label = dark(x, r.y + h + 5);
        EXPECT_TRUE(label);
    }
    // The isometric view's corners nearest and farthest from the viewer at the top and the bottom.
    EXPECT_TRUE(dark(x2 - isoWidth / 2 * s + 20 / std::sqrt(2.0) * s, y2 + isoHeight / 2 * s));
    EXPECT_TRUE(dark(x2 - isoWidth / 2 * s + 40 / std::sqrt(2.0) * s, y2 - isoHeight / 2 * s));
    // Nothing between the front and the rear view, where the left view would stand.
    EXPECT_FALSE(png.DarkNear(x2 * mm, (297 - y1) * mm, int(10 * mm)));
}

// A standard scale can be asked for; one at which the views would leave the sheet's field (run off
// the sheet or over its title block) makes no drawing, and a scale that is not standard, or a view
// asked for twice, is refused.
TEST_F(DrawCommand, AScaleAskedForIsTakenWhenStandard) {
    const std::string base = std::string(VELMAR_BINARY) + " draw " + File("cylinder.stp") + " " + File("top.png") + " --views ";
    const struct {
        const char* args;
        const char* said;
        bool failed;
    } cases[] = {
        {"top --scale 1:2", "1 view at scale 1:2 on A3", false},
        {"top --scale 20:1",
         "velmar draw: at 20:1 the views do not fit the A3 sheet: they would run off it or over its title block; "
         "the largest scale that fits is 10:1",
         true},
        {"top --scale 1:3", "velmar draw: --scale 1:3: give a standard scale such as 1:2, 1:1 or 2:1", true},
        {"top,front,top", "velmar draw: the top view is asked for twice", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const std::string said = RunCommand(base + c.args);
        EXPECT_EQ(said.rfind("FAILED", 0) == 0, c.failed) << said;
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        EXPECT_EQ(std::filesystem::exists(File("top.png")), !c.failed);
        std::filesystem::remove(File("top.png"));
    }
}

// Views that would leave the sheet's field at the scale asked for: a bar 10 m long at 1:1, and the
// cylinder at 100:1. Nothing is written, the status is 1 and the reason is given once. At the scale
// it picks the bar's views lie in the field (x 25..410, y 65..287 mm), above the title block.
TEST_F(DrawCommand, ViewsThatDoNotFitMakeNoDrawing) {
    STEPControl_Writer writer;
    writer.Transfer(BRepPrimAPI_MakeBox(10000, 100, 100).Shape(), STEPControl_AsIs);
    ASSERT_EQ(writer.Write(File("bar.stp").c_str()), IFSelect_RetDone);
    const struct {
        const char* args;
        const char* said;
    } cases[] = {
        {"--scale 1:1 bar.stp out.png",
         "velmar draw: at 1:1 the views do not fit the A3 sheet: they would run off it or over its title block; "
         "the largest scale that fits is 1:50; out.png is not written"},
        {"--scale 100:1 cylinder.stp out.pdf",
         "velmar draw: at 100:1 the views do not fit the A3 sheet: they would run off it or over its title block; "
         "the largest scale that fits is 5:1; out.pdf is not written"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const HostRun run = RunVelmar(std::string("draw ") + c.args, dir.string());
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_NE(run.output.find(c.said), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("warning"), std::string::npos) << run.output;
        EXPECT_FALSE(std::filesystem::exists(File("out.png")));
        EXPECT_FALSE(std::filesystem::exists(File("out.pdf")));
    }
    // At the scale it picks the bar stays in the field.
    const HostRun run = RunVelmar("draw bar.stp bar.png --dpi 50", dir.string());
    ASSERT_EQ(run.status, 0) << run.output;
    Picture png(File("bar.png"));
    ASSERT_TRUE(png.Ok());
    const double mm = 50 / 25.4;
    int inField = 0;
    for (int j = 0; j < png.Height(); ++j)
        for (int i = 0; i < png.Width(); ++i) {
            const double x = (i + 0.5) / mm, y = 297 - (j + 0.5) / mm;
            // The frames and the title block's texts are the sheet's own.
            if (!png.Dark(i, j) || x < 24 || x > 411 || y < 64 || y > 288) continue;
            ++inField;
        }
    EXPECT_GT(inField, 100);
    // Below the field, left of the title block, the sheet is blank down to the frame.
    for (int j = int((297 - 60) * mm) + 2; j < int((297 - 6) * mm); ++j)
        for (int i = int(25 * mm) + 2; i < int(230 * mm) - 2; ++i) ASSERT_FALSE(png.Dark(i, j)) << i << " " << j;
}

// A PNG larger than the graphics library makes is refused before anything is read, with the limit in
// pixels and the resolution that keeps to it; the private folder of the output is never named.
TEST_F(DrawCommand, APictureTooLargeIsRefusedBeforehand) {
    const HostRun run = RunVelmar("draw --dpi 2400 cylinder.stp huge.png", dir.string());
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_EQ(run.output,
              "velmar draw: --dpi 2400: the 420 x 297 mm page would be a PNG of 39685 x 28063 pixels, and a PNG is "
              "at most 32767 pixels a side: give --dpi 1981 or less\n");
    EXPECT_FALSE(std::filesystem::exists(File("huge.png")));
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        EXPECT_NE(entry.path().filename().string().rfind(".velmar", 0), 0u) << entry.path();
    // A PDF of the same page at that resolution is made.
    const HostRun pdf = RunVelmar("draw --dpi 2400 --views top cylinder.stp big.pdf", dir.string());
    EXPECT_EQ(pdf.status, 0) << pdf.output;
}

// A spring of 35 x 34 x 73 mm from another system, whose coil's silhouette in the left view the
// hidden-line removal approximated with a curve swinging 45 m off the part: the views are drawn at
// the scale of the part, and every line of the left view lies within the part's width of 34 mm.
TEST_F(DrawCommand, TheSpringIsDrawnAtTheScaleOfItsSize) {
    const std::string sample = std::string(VELMAR_SAMPLES_DIR) + "/iges/bug22869_Spring.igs";
    if (!std::filesystem::exists(sample)) GTEST_SKIP() << "no sample files";
    const HostRun run = RunVelmar("draw --views left --dpi 50 '" + sample + "' spring.png", dir.string());
    // The body is not a valid solid: drawn all the same, and the run fails.
    EXPECT_NE(run.output.find("spring.png: 1 view at scale 2.5:1 on A3"), std::string::npos) << run.output;
    Picture png(File("spring.png"));
    ASSERT_TRUE(png.Ok());
    const double mm = 50 / 25.4;
    double left = 1e9, right = -1e9;
    // In the field; the view's label starts at its left edge and is shorter than it.
    for (int j = int((297 - 287) * mm) + 2; j < int((297 - 65) * mm); ++j)
        for (int i = int(25 * mm) + 2; i < int(410 * mm) - 2; ++i)
            if (png.Dark(i, j)) left = std::min(left, i / mm), right = std::max(right, i / mm);
    EXPECT_GT(right - left, 2.5 * 30);
    EXPECT_LT(right - left, 2.5 * 36 + 1);
}

// A sample whose four bodies, each a face of a ring 38 m across, lose every line of the front and
// left views in the hidden-line removal: the drawing is not made, and the user is told once, by
// the command, which views came out empty.
TEST_F(DrawCommand, AViewThatLostItsLinesFailsTheDrawing) {
    const std::string sample = std::string(VELMAR_SAMPLES_DIR) + "/more/iges/OCC17026-1.igs";
    if (!std::filesystem::exists(sample)) GTEST_SKIP() << "no sample files";
    const HostRun run = RunVelmar("draw '" + sample + "' big.png", dir.string());
    EXPECT_EQ(run.status, 1) << run.output;
    const std::string said = "velmar draw: " + sample +
                             ": hidden-line removal gave no line of the model in the front and left views; big.png "
                             "is not written\n";
    ASSERT_NE(run.output.find(said), std::string::npos) << run.output;
    // Said once, and only by the command.
    EXPECT_EQ(run.output.find("gave no line"), run.output.rfind("gave no line")) << run.output;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("hidden line") != std::string::npos) {
            EXPECT_EQ(line.rfind("velmar draw: ", 0), 0u) << line;
        }
    }
    EXPECT_FALSE(std::filesystem::exists(File("big.png")));
}

} // namespace
