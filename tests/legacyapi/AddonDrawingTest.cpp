// The add-on program's drawing, saved by the host and drawn by `velmar render`: its lines, arc
// and dimension line at the pixels their coordinates give, its title block texts as code page
// 1251 letters in the saved drawing.
#include "hostapi/docs/VelmarDocument.h"
#include "hostapi/win/GdiFixture.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace {

using velmar::test::Png;

// 5 dots per mm: an A4 sheet is 1050 x 1485 dots, y measured from the sheet's foot.
constexpr int Dpi = 127;
constexpr double DotsPerMm = 5;

struct Dot {
    int x, y;
};
Dot At(double x, double y) { return {int(std::lround(x * DotsPerMm)), int(std::lround((297 - y) * DotsPerMm))}; }

// Whether a black dot lies within two dots of the point.
bool InkNear(const Png& png, double x, double y) {
    const Dot d = At(x, y);
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            if (png.Pixel(d.x + dx, d.y + dy) == 0) return true;
    return false;
}

bool White(const Png& png, double x, double y) {
    const Dot d = At(x, y);
    return png.Pixel(d.x, d.y) == 0xFFFFFF;
}

class AddonDrawing : public velmar::test::GdiFixture {};

TEST_F(AddonDrawing, RendersWhereItsGeometrySays) {
    const std::string run = std::string("'") + LEGACYAPI_ADDON + "' '" + LEGACYAPI_LIBRARY + "' '" + dir.string() + "'";
    ASSERT_EQ(std::system(run.c_str()), 0);
    const std::string sheet = File("bracket.cdw");
    ASSERT_TRUE(std::filesystem::exists(sheet));
    const std::string render = std::string("'") + VELMAR_PROGRAM + "' render '" + sheet + "' '" + File("bracket.png") +
                               "' --dpi " + std::to_string(Dpi);
    ASSERT_EQ(std::system(render.c_str()), 0);
    Png png(File("bracket.png"));
    ASSERT_TRUE(png.Ok());
    ASSERT_EQ(png.Width(), 1050);
    ASSERT_EQ(png.Height(), 1485);
    // The outline's four sides.
    EXPECT_TRUE(InkNear(png, 90, 150));
    EXPECT_TRUE(InkNear(png, 140, 195));
    EXPECT_TRUE(InkNear(png, 70, 210));
    EXPECT_TRUE(InkNear(png, 40, 200));
    EXPECT_TRUE(White(png, 90, 160));
    // The arc of radius 30 about (40, 150): ink at 20 and 70 degrees, none at radius 25.
    const double pi = std::acos(-1.0);
    for (double degrees : {20.0, 70.0}) {
        const double a = degrees * pi / 180;
        EXPECT_TRUE(InkNear(png, 40 + 30 * std::cos(a), 150 + 30 * std::sin(a))) << degrees;
        EXPECT_TRUE(White(png, 40 + 25 * std::cos(a), 150 + 25 * std::sin(a))) << degrees;
    }
    // The diameter's dimension line across the hole of 20 about (100, 180).
    EXPECT_TRUE(InkNear(png, 92, 180));
    EXPECT_TRUE(InkNear(png, 108, 180));
    EXPECT_TRUE(White(png, 100, 186));
    // Outside the drawing's objects the sheet stays white.
    EXPECT_TRUE(White(png, 100, 100));

    // The title block's texts, kept in code page 1251.
    std::string error;
    const std::unique_ptr<VelmarDocument> doc = ReadDocument(sheet, error);
    ASSERT_TRUE(doc) << error;
    const auto* drawing = dynamic_cast<const GrDocument*>(doc.get());
    ASSERT_TRUE(drawing);
    EXPECT_EQ(drawing->name, "\xCA\xF0\xEE\xED\xF8\xF2\xE5\xE9\xED");
    int stampTexts = 0;
    bool name = false;
    for (const GrObject& o : drawing->objects) {
        if (o.kind != GrObject::Text) continue;
        // The title block: 185 x 55 mm in the sheet's lower right corner.
        if (o.p1.x >= 20 && o.p1.x <= 205 && o.p1.y >= 5 && o.p1.y <= 60) ++stampTexts;
        name |= o.text == "\xCA\xF0\xEE\xED\xF8\xF2\xE5\xE9\xED";
    }
    EXPECT_TRUE(name);
    EXPECT_EQ(stampTexts, 3);
}

} // namespace
