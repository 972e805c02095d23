// velmar draw end to end: a model written by Open CASCADE, drawn into a picture, looked at where
// the sheet's layout puts the view.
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

// The top view sits in the middle of the lower row of the A3 sheet's field (25..410 x 65..287 mm):
// its centre at (217.5, 120.5) mm from the sheet's lower left corner; 5:1 is the largest standard
// scale at which a 10 mm circle fits the cell.
TEST_F(DrawCommand, TopViewOfACylinderIsACircleWhereTheSheetPutsIt) {
    const double dpi = 100, mm = dpi / 25.4;
    const std::string said =
        RunCommand(std::string(VELMAR_BINARY) + " draw " + File("cylinder.stp") + " " + File("top.png") + " --views top --dpi 100");
    ASSERT_EQ(said.find("FAILED"), std::string::npos) << said;
    EXPECT_NE(said.find("1 view at scale 5:1 on A3"), std::string::npos) << said;
    Picture png(File("top.png"));
    ASSERT_TRUE(png.Ok());
    EXPECT_EQ(png.Width(), int(std::lround(420 * mm)));
    const double cx = 217.5 * mm, cy = (297 - 120.5) * mm, r = 25 * mm;
    for (double a = 0; a < 6.28; a += 0.5)
        EXPECT_TRUE(png.DarkNear(cx + r * std::cos(a), cy + r * std::sin(a), 2)) << "angle " << a;
    EXPECT_FALSE(png.DarkNear(cx, cy, 20));
    EXPECT_FALSE(png.DarkNear(cx + 1.25 * r, cy, 5));
}

TEST_F(DrawCommand, PdfOfTheStandardViewsOpensAndShowsTheFrontView) {
    const std::string said = RunCommand(std::string(VELMAR_BINARY) + " draw " + File("cylinder.stp") + " " + File("views.pdf"));
    ASSERT_EQ(said.find("FAILED"), std::string::npos) << said;
    std::ifstream pdf(File("views.pdf"), std::ios::binary);
    char head[5] = {};
    pdf.read(head, 4);
    EXPECT_STREQ(head, "%PDF");
    // Another reader draws the page: the front view (upper row, middle) is the 10 x 12 rectangle at
    // the scale of the four views, 5:1 (the isometric view fits its cell at it too).
    ASSERT_EQ(RunCommand("pdftoppm -png -r 100 -singlefile " + File("views.pdf") + " " + File("page")).find("FAILED"),
              std::string::npos);
    Picture png(File("page.png"));
    ASSERT_TRUE(png.Ok());
    const double mm = 100 / 25.4, cx = 217.5 * mm, cy = (297 - 231.5) * mm;
    ASSERT_NE(said.find("4 views at scale 5:1"), std::string::npos) << said;
    for (const auto& [x, y] : {std::pair{-25.0, 0.0}, std::pair{25.0, 0.0}, std::pair{0.0, -30.0}, std::pair{0.0, 30.0}})
        EXPECT_TRUE(png.DarkNear(cx + x * mm, cy + y * mm, 2)) << x << " " << y;
    EXPECT_FALSE(png.DarkNear(cx, cy, 10));
}

// A sphere of radius 9 drawn in the four standard views at 5:1: in the field of the A3 sheet every
// dark dot lies on one of the four outlines (circles of radius 45 mm about the cells' centres) or
// on a view's label; no line runs from a label to the next view. On the PNG and on the PDF as
// another reader draws it.
TEST_F(DrawCommand, SphereViewsDrawNothingButTheirOutlinesAndLabels) {
    STEPControl_Writer writer;
    writer.Transfer(BRepPrimAPI_MakeSphere(9).Shape(), STEPControl_AsIs);
    ASSERT_EQ(writer.Write(File("sphere.stp").c_str()), IFSelect_RetDone);
    const double dpi = 50, mm = dpi / 25.4;
    // Cells of the front, top, left and isometric views: centres in mm from the lower left corner.
    const double centres[4][2] = {{217.5, 231.5}, {217.5, 120.5}, {345.8333, 231.5}, {345.8333, 120.5}};
    const auto allowed = [&](double x, double y) {
        for (const auto& c : centres) {
            if (std::fabs(std::hypot(x - c[0], y - c[1]) - 45) < 1.5) return true;
            // The label at the cell's upper left corner.
            const double lx = c[0] - 59.17, ly = c[1] + 52;
            if (x > lx - 1 && x < lx + 40 && y > ly - 4 && y < ly + 8) return true;
        }
        return false;
    };
    for (const char* out : {"sphere.png", "sphere.pdf"}) {
        SCOPED_TRACE(out);
        const std::string said = RunCommand(std::string(VELMAR_BINARY) + " draw " + File("sphere.stp") + " " +
                                            File(out) + " --dpi 50");
        ASSERT_EQ(said.find("FAILED"), std::string::npos) << said;
        ASSERT_NE(said.find("4 views at scale 5:1 on A3"), std::string::npos) << said;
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

// A sample assembly from another system: every view of the four shows something, and the PDF
// opens in another reader.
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
    for (const auto& [x, y] : {std::pair{217.5, 231.5}, std::pair{217.5, 120.5}, std::pair{345.8, 231.5}, std::pair{345.8, 120.5}}) {
        bool drawn = false;
        for (double dx = -50; dx <= 50 && !drawn; dx += 2)
            for (double dy = -45; dy <= 45 && !drawn; dy += 2) drawn = png.DarkNear((x + dx) * mm, (297 - y - dy) * mm, 0);
        EXPECT_TRUE(drawn) << "view at " << x << ", " << y;
    }
}

} // namespace
