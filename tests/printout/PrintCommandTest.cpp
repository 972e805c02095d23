// velmar print end to end, in a store of its own: printers added and listed, documents printed to
// a printer file and to the printer's spool, and to a picture; read back by poppler and libemf2svg.
#include "hostapi/win/GdiFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <vector>

namespace {

using velmar::test::RunCommand;

const std::string plate = std::string(VELMAR_TEST_DATA) + "/pagescope/plate.vdoc";
const std::string bolt = std::string(VELMAR_TEST_DATA) + "/pagescope/bolt.vdoc";

class PrintCommandTest : public velmar::test::GdiFixture {
protected:
    int Velmar(const std::string& args) {
        const std::string command = "VELMAR_HOME='" + File("store") + "' " + VELMAR_BINARY + " " + args +
                                    " >'" + File("out.txt") + "' 2>&1";
        return WEXITSTATUS(std::system(command.c_str()));
    }
    std::string Said() { return RunCommand("cat '" + File("out.txt") + "'"); }
    static int Pages(const std::string& pdf) {
        const std::string info = RunCommand("pdfinfo '" + pdf + "'");
        const std::size_t at = info.find("Pages:");
        return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
    }
};

TEST_F(PrintCommandTest, PrintersDocumentsAndPictures) {
    // Without any printer a file is printed on the printer defaults (A4 upright) and the store is
    // given no printer; a job for a printer itself needs one, and the user is told how to add it.
    ASSERT_EQ(Velmar("print " + plate + " -o " + File("defaults.pdf")), 0) << Said();
    EXPECT_NE(Said().find("printing on the printer defaults (A4, 300 dpi)"), std::string::npos) << Said();
    EXPECT_NE(RunCommand("pdfinfo '" + File("defaults.pdf") + "'").find("(A4)"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(File("store") + "/win.ini"));
    EXPECT_EQ(Velmar("print " + plate), 1);
    EXPECT_NE(Said().find("no printer is set up; add one with velmar print --add-printer NAME --default"),
              std::string::npos)
        << Said();
    ASSERT_EQ(Velmar("print --add-printer Office --page 100x50 --dpi 254 --default"), 0);
    ASSERT_EQ(Velmar("print --add-printer Wide --page 200x50 --dpi 254 --port COM2:"), 0);
    ASSERT_EQ(Velmar("print --printers"), 0);
    EXPECT_NE(Said().find("Office (default): velmarpdf on LPT1:, 100x50 mm"), std::string::npos) << Said();

    // plate has two 100 x 50 sheets, bolt one: three pages of 100 x 50 mm, twice.
    const std::string pdf = File("job.pdf");
    ASSERT_EQ(Velmar("print " + plate + " " + bolt + " --copies 2 -o " + pdf), 0) << Said();
    EXPECT_EQ(Pages(pdf), 6);
    EXPECT_NE(RunCommand("pdfinfo '" + pdf + "'").find("283.465 x 141.732 pts"), std::string::npos);

    // On the wide printer each sheet still starts a page of its own; without -o the job spools.
    ASSERT_EQ(Velmar("print " + plate + " --printer Wide"), 0) << Said();
    const std::string spooled = File("store") + "/spool/Wide-1.pdf";
    EXPECT_NE(Said().find(spooled), std::string::npos) << Said();
    EXPECT_EQ(Pages(spooled), 2);
    EXPECT_NE(RunCommand("pdfinfo '" + spooled + "'").find("566.929 x 141.732 pts"), std::string::npos);

    const std::string emf = File("job.emf");
    ASSERT_EQ(Velmar("print " + plate + " " + bolt + " -o " + emf), 0) << Said();
    EXPECT_NE(RunCommand("emf2svg-conv -v -i '" + emf + "' -o '" + File("job.svg") + "'").find("EMR_HEADER"),
              std::string::npos);
    EXPECT_NE(Velmar("print " + plate + " -o " + File("job.txt")), 0);
    EXPECT_EQ(Velmar("print --help"), 0);
}

// The numbers of the first match of pattern (groups 1..n), or none.
std::vector<double> Numbers(const std::string& text, const std::string& pattern) {
    std::smatch m;
    std::vector<double> out;
    if (!std::regex_search(text, m, std::regex(pattern))) return out;
    for (std::size_t i = 1; i < m.size(); ++i) out.push_back(std::stod(m[i]));
    return out;
}

TEST_F(PrintCommandTest, PicturesShowTheSheetWhereOutsideReadersPutIt) {
    ASSERT_EQ(Velmar("print --add-printer Office --default"), 0);
    // A 100 x 50 sheet (its outline drawn at its edges) with a diagonal: fitted into 63.5 mm, the
    // picture is 63.5 x 31.75 mm, at 96 dpi 240 x 120 dots and the outline's pen, and fills the
    // reader's picture.
    const std::string diag = File("diag.vdoc");
    std::ofstream(diag) << "velmar-document 1\ntype drawing\nname \"Diag\"\nsheet 100 50\nline 0 0 100 50\n";
    const std::string num = R"((-?[0-9.]+))";
    ASSERT_EQ(Velmar("print " + diag + " -o " + File("d.emf")), 0) << Said();
    RunCommand("emf2svg-conv -i '" + File("d.emf") + "' -o '" + File("d.svg") + "'");
    const std::string emf = RunCommand("cat '" + File("d.svg") + "'");
    const std::vector<double> size = Numbers(emf, "<svg[^>]*width=\"" + num + "\" height=\"" + num + "\"");
    ASSERT_EQ(size.size(), 2u) << emf;
    EXPECT_NEAR(size[0], 63.5 / 25.4 * 96 + 2, 2);
    EXPECT_NEAR(size[1], 31.75 / 25.4 * 96 + 2, 2);
    // The outline: lower left, lower right, upper right, upper left.
    const std::string pt = num + "," + num;
    const std::vector<double> outline = Numbers(emf, "M " + pt + " L " + pt + " L " + pt + " L " + pt);
    ASSERT_EQ(outline.size(), 8u) << emf;
    const double x0 = (size[0] - 240) / 2, y0 = (size[1] - 120) / 2, x1 = x0 + 240, y1 = y0 + 120;
    const double corners[] = {x0, y1, x1, y1, x1, y0, x0, y0};
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(outline[std::size_t(i)], corners[i], 1) << i;
    // The diagonal runs from the lower left corner to the upper right one.
    const std::vector<double> line = Numbers(emf, "M " + pt + " L " + pt + " \"");
    ASSERT_EQ(line.size(), 4u) << emf;
    EXPECT_NEAR(line[0], x0, 1);
    EXPECT_NEAR(line[1], y1, 1);
    EXPECT_NEAR(line[2], x1, 1);
    EXPECT_NEAR(line[3], y0, 1);

    // The WMF picture is the sheet the job set up: the picture with 1 mm all round, 65.5 x 33.75 mm.
    ASSERT_EQ(Velmar("print " + diag + " -o " + File("d.wmf")), 0) << Said();
    RunCommand("wmf2svg -o '" + File("w.svg") + "' '" + File("d.wmf") + "'");
    const std::string wmf = RunCommand("cat '" + File("w.svg") + "'");
    const std::vector<double> wsize = Numbers(wmf, "<svg width=\"" + num + "\" height=\"" + num + "\"");
    ASSERT_EQ(wsize.size(), 2u) << wmf;
    EXPECT_NEAR(wsize[0] / wsize[1], 65.5 / 33.75, 0.03);
    EXPECT_NEAR(wsize[0], 65.5 / 25.4 * 96, 2);
    const std::string wpt = num + "," + num + R"(\s*)";
    const std::vector<double> box = Numbers(wmf, "points=\"" + wpt + wpt + wpt + wpt);
    ASSERT_EQ(box.size(), 8u) << wmf;
    // libwmf stretches the extent it finds drawn (pens included) over the header's frame: the
    // outline keeps its shape to within that.
    const double w = box[2] - box[0], h = box[1] - box[5];
    EXPECT_NEAR(w / h, 2, 0.06);
    EXPECT_NEAR(w, 240, 8);
    const std::vector<double> wline =
        Numbers(wmf, "<line x1=\"" + num + "\" y1=\"" + num + "\" x2=\"" + num + "\" y2=\"" + num);
    ASSERT_EQ(wline.size(), 4u) << wmf;
    EXPECT_NEAR(wline[0], box[0], 0.5);
    EXPECT_NEAR(wline[1], box[1], 0.5);
    EXPECT_NEAR(wline[2], box[4], 0.5);
    EXPECT_NEAR(wline[3], box[5], 0.5);
}

TEST_F(PrintCommandTest, CurvesOfTheUsersStylesAreDrawnWithTheirOwnPen) {
    // At 10 dots a mm: a line of the user's 2 mm style 10 mm above the sheet's bottom, one of the
    // standard main pen (0.5 mm) 40 mm above it; poppler renders the page at the printer's
    // resolution, and the lines are as thick as their pens.
    ASSERT_EQ(Velmar("print --add-printer Office --page 100x50 --dpi 254 --default"), 0);
    const std::string doc = File("pens.vdoc");
    std::ofstream(doc) << "velmar-document 1\ntype fragment\ncurve-style 101 2\nsheet 100 50\n"
                          "line 10 10 90 10 style 101\nline 10 40 90 40\n";
    ASSERT_EQ(Velmar("print " + doc + " -o " + File("pens.pdf")), 0) << Said();
    RunCommand("pdftoppm -r 254 -png -singlefile '" + File("pens.pdf") + "' '" + File("pens") + "'");
    velmar::test::Png png(File("pens.png"));
    ASSERT_TRUE(png.Ok());
    // The dark runs down the middle column: (top, thickness).
    std::vector<std::pair<int, int>> runs;
    for (int y = 0, start = -1; y <= png.Height(); ++y) {
        const unsigned p = y < png.Height() ? png.Pixel(png.Width() / 2, y) & 0xFFFFFF : 0xFFFFFF;
        const bool dark = ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 384;
        if (dark && start < 0) start = y;
        if (!dark && start >= 0) runs.emplace_back(start, y - start), start = -1;
    }
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_NEAR(runs[0].first + runs[0].second / 2.0, 100, 2); // 40 mm up: 10 mm from the top
    EXPECT_NEAR(runs[0].second, 5, 1.5);
    EXPECT_NEAR(runs[1].first + runs[1].second / 2.0, 400, 2);
    EXPECT_NEAR(runs[1].second, 20, 1.5);

    // The picture draws the same pens at their widths on paper: the sheet fitted into 63.5 mm, the
    // lines 80 mm long become 50.8 mm; at the reader's dots per mm the strokes are 2 and 0.5 mm.
    ASSERT_EQ(Velmar("print " + doc + " -o " + File("pens.emf")), 0) << Said();
    RunCommand("emf2svg-conv -i '" + File("pens.emf") + "' -o '" + File("pens.svg") + "'");
    const std::string svg = RunCommand("cat '" + File("pens.svg") + "'");
    const std::string num = R"((-?[0-9.]+))";
    const std::string stroke = "M " + num + "," + num + " L " + num + "," + num +
                               R"( " stroke="#000000" stroke-width=")" + num + "\"";
    std::vector<std::vector<double>> strokes;
    const std::regex pattern(stroke);
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), pattern); it != std::sregex_iterator();
         ++it) {
        std::vector<double> v;
        for (std::size_t i = 1; i < it->size(); ++i) v.push_back(std::stod((*it)[int(i)]));
        strokes.push_back(v);
    }
    ASSERT_EQ(strokes.size(), 2u) << svg;
    std::sort(strokes.begin(), strokes.end(), [](const auto& a, const auto& b) { return a[1] > b[1]; });
    const double dotsPerMm = (strokes[0][2] - strokes[0][0]) / 50.8;
    EXPECT_NEAR(dotsPerMm, 96 / 25.4, 0.05);
    EXPECT_NEAR(strokes[0][4], 2 * dotsPerMm, 0.6);   // the user's style, the lower line
    EXPECT_NEAR(strokes[1][4], 0.5 * dotsPerMm, 0.6); // the main pen
    // Both lines whole inside the picture, their pens included.
    const std::vector<double> size = Numbers(svg, "<svg[^>]*width=\"" + num + "\" height=\"" + num + "\"");
    ASSERT_EQ(size.size(), 2u) << svg;
    EXPECT_GE(strokes[0][1] - strokes[0][4] / 2, -0.5);
    EXPECT_LE(strokes[0][1] + strokes[0][4] / 2, size[1] + 0.5);
    EXPECT_GE(strokes[1][1] - strokes[1][4] / 2, -0.5);
}

TEST_F(PrintCommandTest, APictureShowsEachSheetOnceAndWholeCircles) {
    // The plate's two sheets side by side, each with its outer and inner frame, and the bolt's
    // circle of radius 10 mm: pictures are not clipped, so neither sheet may bring its
    // neighbour's frames, and the whole circle must reach the reader.
    ASSERT_EQ(Velmar("print --add-printer Office --default"), 0);
    ASSERT_EQ(Velmar("print " + plate + " " + bolt + " -o " + File("both.emf")), 0) << Said();
    RunCommand("emf2svg-conv -i '" + File("both.emf") + "' -o '" + File("both.svg") + "'");
    const std::string svg = RunCommand("cat '" + File("both.svg") + "'");
    const std::string num = R"((-?[0-9.]+))", pt = num + "," + num;
    const std::regex rectangle("M " + pt + " L " + pt + " L " + pt + " L " + pt + " L " + pt + " \"");
    std::vector<double> widths;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), rectangle); it != std::sregex_iterator();
         ++it)
        widths.push_back(std::abs(std::stod((*it)[3]) - std::stod((*it)[1])));
    ASSERT_EQ(widths.size(), 4u) << svg;
    std::sort(widths.begin(), widths.end());
    // The outer frames are the sheets, 100 mm wide; the inner ones 25 mm narrower.
    const double dotsPerMm = widths[3] / 100;
    EXPECT_NEAR(widths[2], widths[3], 1);
    EXPECT_NEAR(widths[0], 75 * dotsPerMm, 1.5);
    EXPECT_NEAR(widths[1], 75 * dotsPerMm, 1.5);
    // The circle: arcs of its radius that together go round it.
    const std::regex arc("M " + pt + " A " + num + "," + num + " 0 [01] [01] " + pt);
    std::vector<std::vector<double>> arcs;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), arc); it != std::sregex_iterator(); ++it) {
        std::vector<double> v;
        for (std::size_t i = 1; i < it->size(); ++i) v.push_back(std::stod((*it)[int(i)]));
        arcs.push_back(v);
    }
    ASSERT_EQ(arcs.size(), 2u) << svg;
    for (const auto& a : arcs) {
        EXPECT_NEAR(a[2], 10 * dotsPerMm, 1);
        EXPECT_NEAR(std::hypot(a[4] - a[0], a[5] - a[1]), 20 * dotsPerMm, 1.5); // half the way round
    }
    EXPECT_NEAR(arcs[0][4], arcs[1][0], 0.5);
    EXPECT_NEAR(arcs[0][5], arcs[1][1], 0.5);
    EXPECT_NEAR(arcs[1][4], arcs[0][0], 0.5);
    EXPECT_NEAR(arcs[1][5], arcs[0][1], 0.5);
}

TEST_F(PrintCommandTest, EachPageShowsOnlyTheDocumentItHolds) {
    // Frames on page boundaries: an A3 sheet across two A4 pages, an A4 sheet, and a sheet two
    // pages high above a page-high frame. Printed together, every page is the page of that
    // document printed alone, pixel for pixel: no frame edge of one comes out on another's page,
    // and the sheets above the lower documents, which only their top edges touch, are left out.
    ASSERT_EQ(Velmar("print --add-printer Office --dpi 254 --default"), 0);
    const auto drawing = [&](const std::string& name, const std::string& sheet) {
        std::ofstream(File(name + ".vdoc"))
            << "velmar-document 1\ntype drawing\nsheet " << sheet << "\nline 30 30 180 250\n";
        return File(name + ".vdoc");
    };
    const std::vector<std::pair<std::string, int>> docs{
        {drawing("a3", "A3 landscape"), 2}, {drawing("a4", "A4"), 1}, {drawing("tall", "210 400"), 2}};
    std::vector<std::string> expected;
    std::string all;
    for (std::size_t d = 0; d < docs.size(); ++d) {
        const std::string pdf = File("alone" + std::to_string(d) + ".pdf");
        ASSERT_EQ(Velmar("print " + docs[d].first + " -o " + pdf), 0) << Said();
        ASSERT_EQ(Pages(pdf), docs[d].second);
        RunCommand("pdftoppm -r 20 -png '" + pdf + "' '" + File("alone" + std::to_string(d)) + "'");
        for (int p = 1; p <= docs[d].second; ++p)
            expected.push_back(File("alone" + std::to_string(d) + "-" + std::to_string(p) + ".png"));
        all += " " + docs[d].first;
    }
    ASSERT_EQ(Velmar("print" + all + " -o " + File("all.pdf")), 0) << Said();
    ASSERT_EQ(Pages(File("all.pdf")), 5);
    RunCommand("pdftoppm -r 20 -png '" + File("all.pdf") + "' '" + File("all") + "'");
    for (std::size_t p = 0; p < expected.size(); ++p) {
        SCOPED_TRACE("page " + std::to_string(p + 1));
        velmar::test::Png page(File("all-" + std::to_string(p + 1) + ".png")), alone(expected[p]);
        ASSERT_TRUE(page.Ok() && alone.Ok());
        ASSERT_EQ(page.Width(), alone.Width());
        ASSERT_EQ(page.Height(), alone.Height());
        int differ = 0, dark = 0;
        for (int y = 0; y < page.Height(); ++y)
            for (int x = 0; x < page.Width(); ++x) {
                differ += page.Pixel(x, y) != alone.Pixel(x, y);
                dark += (page.Pixel(x, y) & 0xFF) < 128;
            }
        EXPECT_EQ(differ, 0);
        EXPECT_GT(dark, 100); // a page with a drawing on it
    }
}

TEST_F(PrintCommandTest, AStoreThatCannotBeWrittenAddsNoPrinter) {
    // The store's folder is a file: nothing can be saved in it.
    std::ofstream(File("store")) << "not a folder\n";
    EXPECT_EQ(Velmar("print --add-printer Office --page 100x50 --default"), 1);
    EXPECT_NE(Said().find("cannot be written; printer Office not added"), std::string::npos) << Said();
    EXPECT_EQ(Said().find("added as"), std::string::npos) << Said();
}

TEST_F(PrintCommandTest, TextDocumentsPageByPage) {
    ASSERT_EQ(Velmar("print --add-printer Office --page 100x60 --dpi 254 --default"), 0);
    // Three pages numbered from 3.
    const std::string notes = File("notes.vdoc");
    std::ofstream(notes) << "velmar-document 1\ntype text\nname \"notes\"\nfirst-sheet 3\npage 100 60\n"
                            "text \"First\"\npage\ntext \"Second\"\npage\ntext \"Third\"\n";
    const std::string pdf = File("text.pdf");
    ASSERT_EQ(Velmar("print --text " + notes + " --pages 4-9 --scale 0.5 --origin 10,0 -o " + pdf), 0)
        << Said();
    EXPECT_EQ(Pages(pdf), 2);
    EXPECT_EQ(RunCommand("pdftotext '" + pdf + "' - | tr -s '\\n\\f' ' '"), "Second Third ");
    // The even printed numbers: page 4 alone, spooled.
    ASSERT_EQ(Velmar("print --text " + notes + " --parity even --copies 2"), 0) << Said();
    EXPECT_NE(Said().find("/spool/Office-1.pdf: 2 pages on Office"), std::string::npos) << Said();
    // No such page, a drawing, a picture: refused.
    EXPECT_NE(Velmar("print --text " + notes + " --pages 9"), 0);
    EXPECT_NE(Said().find("nothing was printed"), std::string::npos) << Said();
    EXPECT_NE(Velmar("print --text " + plate), 0);
    EXPECT_NE(Velmar("print --text " + notes + " -o " + File("text.emf")), 0);
}

} // namespace
