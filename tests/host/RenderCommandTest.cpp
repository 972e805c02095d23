// velmar render judged by poppler: the pages of the PDF it writes and where their words stand.
#include "host/HostRun.h"

#include <BRepPrimAPI_MakeBox.hxx>
#include <STEPControl_Writer.hxx>

#include <algorithm>
#include <fstream>
#include <regex>
#include <vector>

namespace {

// A word of a PDF page as pdftotext -bbox finds it: points from the page's top left corner.
struct PdfWord {
    std::string text;
    double x1, y1, x2, y2;
};

std::string Output(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

std::vector<PdfWord> PdfWords(const std::string& pdf, int page) {
    const std::string html = Output("pdftotext -bbox -f " + std::to_string(page) + " -l " +
                                    std::to_string(page) + " '" + pdf + "' -");
    const std::regex word(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>");
    std::vector<PdfWord> words;
    for (std::sregex_iterator i(html.begin(), html.end(), word), end; i != end; ++i)
        words.push_back(
            {(*i)[5], std::stod((*i)[1]), std::stod((*i)[2]), std::stod((*i)[3]), std::stod((*i)[4])});
    return words;
}

int PdfPages(const std::string& pdf) {
    std::smatch pages;
    const std::string info = Output("pdfinfo '" + pdf + "'");
    return std::regex_search(info, pages, std::regex("Pages:\\s+([0-9]+)")) ? std::stoi(pages[1]) : -1;
}

constexpr double Point = 72 / 25.4; // points a millimetre

using HostRender = HostFolderTest;

// A drawing of several sheets rendered into a PDF is one file with a page per sheet, each page
// holding its own sheet; into PNG it is a picture per sheet.
TEST_F(HostRender, SheetsOfADocumentArePagesOfOnePdf) {
    Write(Path("three.vdoc"), "velmar-document 1\ntype drawing\n"
                              "sheet 100 50\ntext 10 20 5 0 \"first\"\n"
                              "sheet 120 60\ntext 10 20 5 0 \"second\"\n"
                              "sheet 100 50\ntext 10 20 5 0 \"third\"\n");
    const HostRun run = RunVelmar("render three.vdoc out.pdf", dir_);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(Entries(), (std::vector<std::string>{"out.pdf", "three.vdoc"}));
    ASSERT_EQ(PdfPages(Path("out.pdf")), 3);
    const char* const texts[] = {"first", "second", "third"};
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        const std::vector<PdfWord> words = PdfWords(Path("out.pdf"), page);
        ASSERT_EQ(words.size(), 1u);
        EXPECT_EQ(words[0].text, texts[page - 1]);
        // 10 mm from the left edge.
        EXPECT_NEAR(words[0].x1, 10 * Point, 1.5);
    }
    // Each page the size of its sheet, within a dot at 96 dpi.
    const std::string sizes = Output("pdfinfo -f 1 -l 3 '" + Path("out.pdf") + "'");
    const double expected[3][2] = {{100, 50}, {120, 60}, {100, 50}};
    for (int page = 1; page <= 3; ++page) {
        std::smatch size;
        ASSERT_TRUE(std::regex_search(
            sizes, size, std::regex("Page +" + std::to_string(page) + " size: +([0-9.]+) x ([0-9.]+) pts")))
            << sizes;
        EXPECT_NEAR(std::stod(size[1]), expected[page - 1][0] * Point, 0.75) << page;
        EXPECT_NEAR(std::stod(size[2]), expected[page - 1][1] * Point, 0.75) << page;
    }
    const HostRun png = RunVelmar("render three.vdoc out.png", dir_);
    ASSERT_EQ(png.status, 0) << png.output;
    EXPECT_EQ(Entries(),
              (std::vector<std::string>{"out-1.png", "out-2.png", "out-3.png", "out.pdf", "three.vdoc"}));
}

// A PNG larger than an image can be is refused before anything is drawn, with the limit in pixels
// and the resolution that keeps to it; no file is left, and the private folder of the output is
// never named.
TEST_F(HostRender, APictureTooLargeIsRefusedBeforehand) {
    Write(Path("a3.vdoc"), "velmar-document 1\ntype drawing\nsheet A3 landscape\nline 10 10 400 280\n");
    const std::string limit =
        ": --dpi 2400: the 420 x 297 mm page would be a PNG of 39685 x 28063 pixels, and a "
        "PNG is at most 32767 pixels a side: give --dpi 1981 or less\n";
    const struct {
        const char* args;
        const char* command;
    } cases[] = {{"render --dpi 2400 a3.vdoc huge.png", "render"},
                 {"layout --dpi 2400 --page 420x297 a3.vdoc huge.png", "layout"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const HostRun run = RunVelmar(c.args, dir_);
        EXPECT_EQ(run.status, 2) << run.output;
        EXPECT_EQ(run.output, "velmar " + std::string(c.command) + limit);
        EXPECT_EQ(Entries(), std::vector<std::string>{"a3.vdoc"});
    }
    // At the largest resolution named the picture would be made; a PDF at 2400 dpi is.
    const HostRun pdf = RunVelmar("render --dpi 2400 a3.vdoc big.pdf", dir_);
    EXPECT_EQ(pdf.status, 0) << pdf.output;
}

// The title block of a drawing's sheet shows the sheet's cells: the name in its cell (65..135 x
// 15..40 mm from the block's lower left corner, the block 185 x 55 mm 5 mm in from the sheet's lower
// right corner), the designation above it; a long name is made to fit its cell.
TEST_F(HostRender, TheTitleBlockShowsTheSheetsCells) {
    Write(Path("st.vdoc"),
          "velmar-document 1\ntype drawing\nsheet A4\nstamp 1 \"Plate\"\nstamp 2 \"AB.123.001\"\n"
          "sheet A3 landscape\nstamp 1 \"A plate of steel with four holes for its bolts\"\n");
    const HostRun run = RunVelmar("render st.vdoc st.pdf", dir_);
    ASSERT_EQ(run.status, 0) << run.output;
    const struct {
        int page;
        double width, height;
        std::vector<std::string> name;
    } sheets[] = {
        {1, 210, 297, {"Plate"}},
        {2, 420, 297, {"A", "plate", "of", "steel", "with", "four", "holes", "for", "its", "bolts"}}};
    for (const auto& sheet : sheets) {
        SCOPED_TRACE(sheet.page);
        const double x0 = sheet.width - 190, y0 = 5;
        // The name's cell in points from the page's top left corner.
        const double left = (x0 + 65) * Point, right = (x0 + 135) * Point,
                     top = (sheet.height - y0 - 40) * Point, bottom = (sheet.height - y0 - 15) * Point;
        std::vector<std::string> found;
        for (const PdfWord& w : PdfWords(Path("st.pdf"), sheet.page)) {
            if (w.text == "AB.123.001") {
                EXPECT_GT(w.y2, (sheet.height - y0 - 55) * Point - 0.5);
                EXPECT_LT(w.y2, top + 0.5);
                continue;
            }
            found.push_back(w.text);
            EXPECT_GE(w.x1, left) << w.text;
            EXPECT_LE(w.x2, right) << w.text;
            EXPECT_GE(w.y1, top - 0.5) << w.text;
            EXPECT_LE(w.y2, bottom + 0.5) << w.text;
        }
        EXPECT_EQ(found, sheet.name);
    }
}

// A page drawn by poppler in shades of grey (its netpbm picture), looked at in millimetres from the
// page's lower left corner.
class GreyPage {
public:
    GreyPage(const std::string& pdf, const std::string& stem, int dpi) : dpi_(dpi) {
        Output("pdftoppm -gray -r " + std::to_string(dpi) + " -singlefile '" + pdf + "' '" + stem + "'");
        std::ifstream in(stem + ".pgm", std::ios::binary);
        std::string magic;
        int depth = 0;
        in >> magic >> width_ >> height_ >> depth;
        in.get();
        dots_.resize(std::size_t(std::max(0, width_ * height_)));
        in.read(dots_.data(), std::streamsize(dots_.size()));
        ok_ = magic == "P5" && depth == 255 && in;
    }
    bool Ok() const { return ok_; }
    bool Dark(double x, double y) const {
        const int i = int(x * dpi_ / 25.4), j = height_ - 1 - int(y * dpi_ / 25.4);
        return i >= 0 && j >= 0 && i < width_ && j < height_ &&
               static_cast<unsigned char>(dots_[std::size_t(j) * std::size_t(width_) + std::size_t(i)]) < 128;
    }

private:
    int dpi_, width_ = 0, height_ = 0;
    bool ok_ = false;
    std::vector<char> dots_;
};

// The older interface's plate: its linear dimension "100" runs from (40, 160) to (140, 160) mm with an
// arrowhead at each end, pointing outwards: a millimetre and a half in from either end the dark
// across the line is the arrow's, a third of a millimetre wider than the line alone ten millimetres in.
TEST_F(HostRender, TheLegacyPlatesDimensionHasArrowheads) {
    const HostRun legacy =
        RunVelmar("legacy '" + std::string(VELMAR_TEST_DATA) + "/legacyapi/plate.txt'", dir_);
    ASSERT_EQ(legacy.status, 0) << legacy.output;
    const HostRun run = RunVelmar("render plate.cdw plate.pdf", dir_);
    ASSERT_EQ(run.status, 0) << run.output;
    const GreyPage page(Path("plate.pdf"), Path("plate"), 300);
    ASSERT_TRUE(page.Ok());
    // The dark run across the line at x, mm.
    const auto across = [&page](double x) {
        const double step = 25.4 / 300;
        int longest = 0;
        for (int k = 0, run = 0; k * step < 3; ++k) {
            run = page.Dark(x, 158.5 + k * step) ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        return longest * step;
    };
    for (const double tip : {40.0, 140.0}) {
        SCOPED_TRACE(tip);
        const double in = tip < 90 ? 1 : -1, line = across(tip + 10 * in);
        EXPECT_GT(line, 0.1);
        EXPECT_LT(line, 0.7);
        EXPECT_GT(across(tip + 1.5 * in), line + 0.3);
    }
}

// A 3D model document shows its model's views as velmar draw lays them out, not a placeholder: a
// box of 40 x 20 x 10 mm written by Open CASCADE, in a picture of 120 x 90 mm, has its front view,
// the 40 x 10 mm rectangle, under the label "Front" (at 1:1, the largest standard scale at which
// the four views fit), and the file's name is not written.
TEST_F(HostRender, AModelDocumentShowsItsModelsViews) {
    STEPControl_Writer writer;
    writer.Transfer(BRepPrimAPI_MakeBox(40, 20, 10).Shape(), STEPControl_AsIs);
    ASSERT_EQ(writer.Write(Path("box.stp").c_str()), IFSelect_RetDone);
    Write(Path("box.vdoc"), "velmar-document 1\ntype part\nmodel \"box.stp\"\nsize 120 90\n");
    const HostRun run = RunVelmar("render box.vdoc box.pdf", dir_);
    ASSERT_EQ(run.status, 0) << run.output;
    std::vector<std::string> texts;
    double frontLeft = 0, frontBottom = 0;
    for (const PdfWord& w : PdfWords(Path("box.pdf"), 1)) {
        texts.push_back(w.text);
        if (w.text == "Front") frontLeft = w.x1 / Point, frontBottom = 90 - w.y2 / Point;
    }
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"Front", "Isometric", "Left", "Top"}));
    const GreyPage page(Path("box.pdf"), Path("box"), 300);
    ASSERT_TRUE(page.Ok());
    // Down the middle of the front view from its label: its top edge, then its bottom edge 10 mm on.
    const double step = 25.4 / 300, middle = frontLeft + 20;
    double y = frontBottom - 0.2;
    while (y > frontBottom - 10 && !page.Dark(middle, y)) y -= step;
    const double top = y;
    while (y > top - 1 && page.Dark(middle, y)) y -= step;
    while (y > top - 20 && !page.Dark(middle, y)) y -= step;
    EXPECT_NEAR(top - y, 10, 0.3);
    // Across it: its left and right edges 40 mm apart, nothing between.
    const double across = top - 5;
    EXPECT_TRUE(page.Dark(frontLeft + 0.1, across) || page.Dark(frontLeft - 0.1, across));
    EXPECT_TRUE(page.Dark(frontLeft + 39.9, across) || page.Dark(frontLeft + 40.1, across));
    for (double x = frontLeft + 1; x < frontLeft + 39; x += 0.5) EXPECT_FALSE(page.Dark(x, across)) << x;
    // No diagonal of a placeholder through the picture's middle.
    EXPECT_FALSE(page.Dark(60, 45) && page.Dark(30, 22.5) && page.Dark(90, 67.5));
}

} // namespace
