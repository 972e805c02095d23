// velmar preview end to end: the status line it prints against sheet counts worked out by hand,
// and its picture read back by cairo's PNG reader.
#include "hostapi/platform/Text.h"
#include "hostapi/win/GdiFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using velmar::test::Png;
using velmar::test::RunCommand;

const std::string plate = std::string(VELMAR_TEST_DATA) + "/pagescope/plate.vdoc";
const std::string bolt = std::string(VELMAR_TEST_DATA) + "/pagescope/bolt.vdoc";

class PreviewCommandTest : public ::testing::Test {
protected:
    std::filesystem::path home;
    void SetUp() override {
        home = std::filesystem::temp_directory_path() /
               ("velmar_preview_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(home);
        std::filesystem::create_directories(home);
    }
    void TearDown() override { std::filesystem::remove_all(home); }
    std::string Preview(const std::string& args) {
        return RunCommand("VELMAR_HOME=" + home.string() + " " + VELMAR_BINARY + " preview " + args);
    }
};

TEST_F(PreviewCommandTest, SheetsNeededFollowThePageAndTheActions) {
    // The bolt shows the extent of its objects, a circle of radius 10: 20 x 20 mm at (0, 0); the
    // arrows move it 5 mm a step; the page is 50 x 50 mm.
    const std::string up8 = " --do up --do up --do up --do up --do up --do up --do up --do up";
    const std::string right8 = " --do right --do right --do right --do right --do right --do right --do right --do right";
    const struct {
        std::string args;
        const char* status;
    } cases[] = {
        {"", "Размер страницы : 50.0 x 50.0.  Требуется страниц : 1"},
        {up8 + " --do enter", "Требуется страниц : 2"},              // top at 60
        {up8 + right8 + " --do enter", "Требуется страниц : 4"},     // 60 x 60
        {up8 + right8 + " --do esc", "Требуется страниц : 1"},       // thrown away
    };
    for (const auto& c : cases) {
        const std::string out = (home / "p.png").string();
        const std::string shown = Preview(bolt + " " + out + " --page 50x50" + c.args);
        // The terminal gets UTF-8; the literals here are the system's CP1251.
        using velmar::platform::Cp1251ToUtf8;
        EXPECT_NE(shown.find(Cp1251ToUtf8("Устройство вывода: отсутствует")), std::string::npos) << c.args;
        EXPECT_NE(shown.find(Cp1251ToUtf8(c.status)), std::string::npos) << c.args;
    }
    // Two bolts side by side, 5 mm apart: 0-20 and 25-45 fit one page; tab and eight steps right
    // put the second at 65, its right edge at 85: two pages across.
    const std::string out = (home / "p.png").string();
    EXPECT_NE(Preview(bolt + " " + bolt + " " + out + " --page 50x50")
                  .find(velmar::platform::Cp1251ToUtf8("Требуется страниц : 1")),
              std::string::npos);
    EXPECT_NE(Preview(bolt + " " + bolt + " " + out + " --page 50x50 --do tab" + right8 + " --do enter")
                  .find(velmar::platform::Cp1251ToUtf8("Требуется страниц : 2")),
              std::string::npos);
}

TEST_F(PreviewCommandTest, PictureHasTheWindowsSizeAndShowsPaperAndLines) {
    const std::string out = (home / "p.png").string();
    Preview(plate + " " + out + " --window 320x240");
    Png png(out);
    ASSERT_TRUE(png.Ok());
    EXPECT_EQ(png.Width(), 320);
    EXPECT_EQ(png.Height(), 240);
    int white = 0, dark = 0;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            const unsigned p = png.Pixel(x, y) & 0xFFFFFF;
            white += p == 0xFFFFFF;
            dark += ((p >> 16) & 0xFF) < 100 && ((p >> 8) & 0xFF) < 100 && (p & 0xFF) < 100;
        }
    EXPECT_GT(white, 320 * 240 / 4); // the paper
    EXPECT_GT(dark, 10);             // the lines
}

// The printer stays current until the program ends: the printing module lets it go from its own
// exit code, detaching it from the window library's activation list, and the program ends cleanly.
TEST_F(PreviewCommandTest, EndsCleanlyWithAPrinterCurrent) {
    const std::string env = "VELMAR_HOME=" + home.string() + " " + VELMAR_BINARY;
    ASSERT_EQ(std::system((env + " print --add-printer Office --default >/dev/null 2>&1").c_str()), 0);
    EXPECT_EQ(std::system((env + " preview " + plate + " " + (home / "p.png").string() + " >/dev/null 2>&1").c_str()), 0);
}

TEST_F(PreviewCommandTest, BadArgumentsAreRefused) {
    EXPECT_NE(std::system((std::string(VELMAR_BINARY) + " preview " + plate + " p.txt >/dev/null 2>&1").c_str()), 0);
    EXPECT_NE(std::system(("VELMAR_HOME=" + home.string() + " " + VELMAR_BINARY + " preview " + plate + " " +
                           (home / "p.png").string() + " --do fly >/dev/null 2>&1")
                              .c_str()),
              0);
    EXPECT_NE(std::system((std::string(VELMAR_BINARY) + " preview missing.vdoc out.png >/dev/null 2>&1").c_str()), 0);
}

} // namespace
