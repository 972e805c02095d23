// velmar preview end to end: the status line it prints against sheet counts worked out by hand,
// and its picture read back by cairo's PNG reader.
#include "hostapi/win/GdiFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <vector>

#include <unistd.h>

namespace {

using velmar::test::Png;
using velmar::test::RunCommand;

const std::string plate = std::string(VELMAR_TEST_DATA) + "/pagescope/plate.vdoc";
const std::string bolt = std::string(VELMAR_TEST_DATA) + "/pagescope/bolt.vdoc";

class PreviewCommandTest : public ::testing::Test {
protected:
    std::filesystem::path home;
    void SetUp() override {
        // The process id keeps two runs of the suite at once (two build trees) out of each other's files.
        home = std::filesystem::temp_directory_path() /
               ("velmar_preview_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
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
        {"", "page 50.0 x 50.0 mm; pages needed: 1"},
        {up8 + " --do enter", "pages needed: 2"},              // top at 60
        {up8 + right8 + " --do enter", "pages needed: 4"},     // 60 x 60
        {up8 + right8 + " --do esc", "pages needed: 1"},       // thrown away
    };
    for (const auto& c : cases) {
        const std::string out = (home / "p.png").string();
        const std::string shown = Preview(bolt + " " + out + " --page 50x50" + c.args);
        // The terminal is shown the status line in English.
        EXPECT_NE(shown.find("printer: none; "), std::string::npos) << c.args;
        EXPECT_NE(shown.find(c.status), std::string::npos) << c.args;
    }
    // Two bolts side by side, 5 mm apart: 0-20 and 25-45 fit one page; tab and eight steps right
    // put the second at 65, its right edge at 85: two pages across.
    const std::string out = (home / "p.png").string();
    EXPECT_NE(Preview(bolt + " " + bolt + " " + out + " --page 50x50")
                  .find("pages needed: 1"),
              std::string::npos);
    EXPECT_NE(Preview(bolt + " " + bolt + " " + out + " --page 50x50 --do tab" + right8 + " --do enter")
                  .find("pages needed: 2"),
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

// Every pixel of a picture, read by cairo.
std::vector<unsigned> Pixels(const std::string& path) {
    Png png(path);
    std::vector<unsigned> out;
    if (!png.Ok()) return out;
    for (int y = 0; y < png.Height(); ++y)
        for (int x = 0; x < png.Width(); ++x) out.push_back(png.Pixel(x, y));
    return out;
}

TEST_F(PreviewCommandTest, ALandscapePageGivenIsThePaperShown) {
    const std::string out = (home / "p.png").string();
    const std::string shown = Preview(bolt + " " + out + " --page 297x210 --window 600x600");
    EXPECT_NE(shown.find("297.0 x 210.0"), std::string::npos) << shown;
    // The paper is the white part of the picture, the rest grey.
    Png png(out);
    ASSERT_TRUE(png.Ok());
    int x1 = png.Width(), y1 = png.Height(), x2 = -1, y2 = -1;
    for (int y = 0; y < png.Height(); ++y)
        for (int x = 0; x < png.Width(); ++x)
            if (png.Pixel(x, y) == 0xFFFFFF)
                x1 = std::min(x1, x), y1 = std::min(y1, y), x2 = std::max(x2, x), y2 = std::max(y2, y);
    ASSERT_GT(x2, x1);
    EXPECT_NEAR(double(x2 - x1 + 1) / (y2 - y1 + 1), 297.0 / 210.0, 0.02);
}

TEST_F(PreviewCommandTest, EveryActionShowsInThePicture) {
    // Two 100 x 50 outlines side by side on 60 x 100 pages: 0-100 and 105-205, four sheets across.
    const std::string box = (home / "box.vdoc").string();
    std::ofstream(box) << "velmar-document 1\ntype drawing\nname \"Box\"\nsheet 100 50\n"
                          "line 0 0 100 0\nline 100 0 100 50\nline 100 50 0 50\nline 0 50 0 0\n";
    std::string up12;
    for (int i = 0; i < 12; ++i) up12 += " --do up";
    const struct {
        std::string before, action;
    } cases[] = {
        {"", "tab"},
        {"", "shift+tab"},
        {"", "right"},
        {"", "up"},
        {" --do right", "left"},
        {" --do up", "down"},
        {"", "shift+right"},
        {"", "shift+up"},
        {" --do shift+right", "shift+left"},
        {" --do shift+up", "shift+down"},
        {"", "a"},
        {"", "c"},
        {"", "rotate-cw"},
        {"", "rotate-ccw"},
        {"", "remove"},
        {"", "invert-sheets"},
        {" --do invert-sheets", "all-sheets-on"},
        {" --do tab" + up12 + " --do enter", "exclude-empty"},
        {" --do right --do right", "esc"},
        {" --do right --do right", "enter"},
        {"", "sheet-mode"},
        {" --do sheet-mode", "space"},
        {" --do sheet-mode", "right"},
        {" --do sheet-mode", "tab"},
        {"", "drag:400,300,600,300"},
        {" --do sheet-mode", "click:100,300"},
    };
    const std::string out = (home / "p.png").string(),
                      common = box + " " + box + " " + out + " --page 60x100";
    for (const auto& c : cases) {
        Preview(common + c.before);
        const std::vector<unsigned> before = Pixels(out);
        Preview(common + c.before + " --do " + c.action);
        const std::vector<unsigned> after = Pixels(out);
        ASSERT_FALSE(before.empty());
        EXPECT_NE(before, after) << c.before << " then " << c.action;
    }
    // The output kind is the printer's: it shows in the status line.
    RunCommand("VELMAR_HOME=" + home.string() + " " + VELMAR_BINARY +
               " print --add-printer Office --default");
    EXPECT_NE(Preview(common + " --do output-kind").find("WMF:"), std::string::npos);
}

// The status line is in English in every mode and with every printer: in the mode that switches
// sheets, with none installed, and with one whose name is Cyrillic, shown as typed.
TEST_F(PreviewCommandTest, TheStatusLineSpeaksEnglish) {
    const std::string out = (home / "p.png").string();
    const struct {
        const char* setUp;
        const char* args;
        const char* status;
    } cases[] = {
        {nullptr, " --do sheet-mode",
         "^switching sheets on and off; page 50\\.0 x 50\\.0 mm; pages needed: [0-9]+\n"},
        {nullptr, "", "^printer: none; page 50\\.0 x 50\\.0 mm; pages needed: [0-9]+\n"},
        {u8" print --add-printer 'Офис' --default", "",
         u8"^printer: Офис on \\S+; page [0-9.]+ x [0-9.]+ mm; pages needed: [0-9]+\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        if (c.setUp) RunCommand("VELMAR_HOME=" + home.string() + " " + VELMAR_BINARY + c.setUp);
        const std::string shown = Preview(bolt + " " + plate + " " + out + " --page 50x50" + c.args);
        EXPECT_TRUE(std::regex_search(shown, std::regex(c.status))) << shown;
        const std::string line = shown.substr(0, shown.find('\n'));
        // Beside the printer's own name, nothing but ASCII.
        const std::string rest = c.setUp ? line.substr(line.find(" on ")) : line;
        for (const char ch : rest) EXPECT_LT(static_cast<unsigned char>(ch), 0x80) << line;
    }
}

// The printer stays current until the program ends: the printing module lets it go from its own
// exit code, detaching it from the window library's activation list, and the program ends cleanly.
TEST_F(PreviewCommandTest, EndsCleanlyWithAPrinterCurrent) {
    const std::string env = "VELMAR_HOME=" + home.string() + " " + VELMAR_BINARY;
    ASSERT_EQ(std::system((env + " print --add-printer Office --default >/dev/null 2>&1").c_str()), 0);
    EXPECT_EQ(std::system((env + " preview " + plate + " " + (home / "p.png").string() + " >/dev/null 2>&1").c_str()), 0);
}

TEST_F(PreviewCommandTest, TwoDrawingsStandSideBySideWithTheirFrames) {
    // An A4 and an A5 drawing on A4 pages: A4 at x 0-210, A5 5 mm to its right (the guaranteed
    // distance) at 215-363, both on the bottom row of a grid of two sheets across. The actions come
    // first: each --do takes one action, the documents follow.
    const std::string a4 = (home / "a4.vdoc").string(), a5 = (home / "a5.vdoc").string();
    std::ofstream(a4) << "velmar-document 1\ntype drawing\nsheet A4\nline 30 30 100 100\n";
    std::ofstream(a5) << "velmar-document 1\ntype drawing\nsheet A5\ncircle 50 50 30\n";
    const std::string out = (home / "p.png").string();
    const std::string shown =
        Preview("--do right --do esc " + a4 + " " + a5 + " " + out + " --window 800x600");
    EXPECT_NE(shown.find("pages needed: 2"), std::string::npos)
        << shown;
    Png png(out);
    ASSERT_TRUE(png.Ok());
    // The paper is what is not the grey around it: two sheets, 420 x 297 mm.
    int x0 = png.Width(), y0 = png.Height(), x1 = -1, y1 = -1;
    for (int y = 0; y < png.Height(); ++y)
        for (int x = 0; x < png.Width(); ++x)
            if ((png.Pixel(x, y) & 0xFFFFFF) != 0xC0C0C0)
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    ASSERT_GT(x1, x0);
    const double k = (x1 - x0 + 1) / 420.0;
    EXPECT_NEAR((y1 - y0 + 1) / k, 297.0, 2.0);
    // Within 2 dots (about 1 mm) of where it should be.
    const auto dark = [&](int x, int y) {
        for (int dx = -2; dx <= 2; ++dx) {
            const unsigned p = png.Pixel(x + dx, y);
            if (((p >> 16) & 0xFF) < 100 && ((p >> 8) & 0xFF) < 100 && (p & 0xFF) < 100) return true;
        }
        return false;
    };
    // A vertical frame side at x mm from the paper's left, from y mm to y2 mm above its bottom;
    // the share of its rows that show it.
    const auto side = [&](double x, double ya, double yb) {
        const int px = int(std::lround(x0 + x * k));
        int hit = 0, rows = 0;
        for (int y = int(std::lround(y1 - yb * k)) + 3; y <= int(std::lround(y1 - ya * k)) - 3; ++y, ++rows)
            hit += dark(px, y);
        return rows ? double(hit) / rows : 0.0;
    };
    EXPECT_GT(side(215, 0, 210), 0.9);      // the A5's outer frame, left
    EXPECT_GT(side(363, 0, 210), 0.9);      // and right
    EXPECT_GT(side(215 + 20, 5, 205), 0.9); // its inner frame, 20 mm in
    EXPECT_GT(side(20, 5, 292), 0.9);       // the A4's inner frame
    EXPECT_LT(side(300, 230, 290), 0.1);    // above the A5: paper only
    // The A5's top, 210 mm up, runs from its left side to its right one.
    int hit = 0, columns = 0;
    const int top = int(std::lround(y1 - 210 * k));
    for (int x = int(std::lround(x0 + 215 * k)) + 3; x <= int(std::lround(x0 + 363 * k)) - 3; ++x, ++columns)
        for (int dy = -2; dy <= 2; ++dy)
            if (const unsigned p = png.Pixel(x, top + dy); (p & 0xFF) < 100 && ((p >> 8) & 0xFF) < 100) {
                ++hit;
                break;
            }
    EXPECT_GT(double(hit) / columns, 0.9);
}

TEST_F(PreviewCommandTest, CommandsTheHostWouldGreyAreRefusedWithTheirReason) {
    // The bolt alone: one document on one sheet that is on, without a window area.
    const std::string out = (home / "p.png").string();
    const struct {
        std::string args;
        int status;
        const char* reason;
    } cases[] = {
        {bolt + " --do remove", 2, "--do remove: not available: the preview shows only one document"},
        {bolt + " --do sheet-mode", 2, "--do sheet-mode: not available: the layout has a single sheet"},
        {bolt + " --do all-sheets-on", 2, "no sheet is switched off"},
        {bolt + " --do whole-or-window", 2, "the current document has no window area"},
        // Two documents: one may go; in sheet mode documents are not edited.
        {bolt + " " + bolt + " --do remove", 0, ""},
        {bolt + " --page 50x50 --do up --do up --do up --do up --do up --do up --do up --do up --do enter "
                "--do sheet-mode --do rotate-cw",
         2, "--do rotate-cw: not available: the preview is in sheet mode"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        std::filesystem::remove(out);
        const std::string said = (home / "said.txt").string();
        const int status = std::system(("VELMAR_HOME=" + home.string() + " " + VELMAR_BINARY + " preview " +
                                        c.args + " " + out + " >'" + said + "' 2>&1")
                                           .c_str());
        EXPECT_EQ(WEXITSTATUS(status), c.status);
        const std::string text = RunCommand("cat '" + said + "'");
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
        // A refused action writes nothing.
        EXPECT_EQ(std::filesystem::exists(out), c.status == 0);
    }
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
