// velmar partlist and velmar render on a parts list whose style comes from a library made by
// velmar styles: the printed table is judged from poppler's reading of the PDF and from the PNG.
#include "CommandOutput.h"
#include "tests/Slurp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// The left edge, in points, of the first word poppler reads with that text; NAN when none.
double WordLeft(const std::string& pdf, const std::string& text) {
    int status = 0;
    const std::string xml = CommandOutput("pdftotext -bbox '" + pdf + "' -", status);
    const std::regex word(R"re(<word xMin="([-0-9.]+)"[^>]*>([^<]*)</word>)re");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), word); it != std::sregex_iterator(); ++it)
        if ((*it)[2] == text) return std::stod((*it)[1]);
    return NAN;
}

// A word poppler reads, its sheet (from 0) and its box in millimetres from the page's top left.
struct Word {
    int page;
    double left, top, right, bottom;
    std::string text;
};

// The words of a document's PDF, a page per sheet, in sheet order.
std::vector<Word> Words(const std::string& pdf) {
    const std::regex item(
        R"re(<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" yMax="([-0-9.]+)">([^<]*)</word>)re");
    const double mm = 25.4 / 72;
    std::vector<Word> words;
    int status = 0;
    const std::string xml = CommandOutput("pdftotext -bbox '" + pdf + "' -", status);
    int page = -1;
    for (size_t at = xml.find("<page "); at != std::string::npos; at = xml.find("<page ", at + 1)) {
        ++page;
        const size_t end = xml.find("</page>", at);
        const std::string text = xml.substr(at, end == std::string::npos ? std::string::npos : end - at);
        for (auto it = std::sregex_iterator(text.begin(), text.end(), item); it != std::sregex_iterator(); ++it)
            words.push_back({page, std::stod((*it)[1]) * mm, std::stod((*it)[2]) * mm, std::stod((*it)[3]) * mm,
                             std::stod((*it)[4]) * mm, (*it)[5]});
    }
    return words;
}

// The words of a page inside a box given in millimetres from the page's bottom left, as the
// title block's fields are measured.
std::string WordsIn(const std::vector<Word>& words, int page, double x1, double y1, double x2, double y2,
                    double pageHeight = 297) {
    std::string found;
    for (const Word& w : words)
        if (w.page == page && w.left >= x1 && w.right <= x2 && pageHeight - w.bottom >= y1 - 0.5 &&
            pageHeight - w.top <= y2 + 0.5)
            found += (found.empty() ? "" : " ") + w.text;
    return found;
}

class StyledPartsList : public ::testing::Test {
protected:
    std::filesystem::path folder;
    std::string velmar = VELMAR_BINARY;

    void SetUp() override {
        // ctest runs the tests side by side: each has a folder of its own.
        folder = std::filesystem::temp_directory_path() /
                 ("velmar-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::string Path(const char* name) const { return (folder / name).string(); }
    std::string Velmar(const std::string& arguments, int expected = 0) {
        int status = -1;
        const std::string said = CommandOutput(velmar + " " + arguments, status);
        EXPECT_EQ(WEXITSTATUS(status), expected) << arguments << "\n" << said;
        return said;
    }
    // The style library: style 1 with the columns of a title block's parts-list table, divided
    // into the sections "Документация" (1) and "Детали" (2) with headings shown.
    // The layouts library holds a first-sheet layout (1) and a following-sheet one (2), each with
    // a title block; with nextSheets the style takes layout 2 for its following sheets.
    void MakeLibrary(bool nextSheets = false) {
        std::ofstream(Path("layouts.lyt")) << "layout user style library\n1|First sheet|stamp=7\n"
                                           << "2|Following sheets|stamp=8\n"
                                           << "stamp 7|Parts list|1011 1002 1003 1004 1005 3001 1007\n"
                                           << "stamp 8|Parts list, following sheets|1011 1002 1003\n";
        std::ofstream(Path("answers.txt"))
            << "dialog 8101\n  press 212\n  press 227\n"
            << u8"dialog 8107\n  type 550 Спецификация\n  choose " << Path("layouts.lyt")
            << "\n  press 607\n  select 608 0\n"
            << (nextSheets ? "  select 611 1\n" : "") << "  press 627\n  tick 617 on\n"
            << "  press 623\n  press 623\n  tick 618 on\n  press 1\n"
            << u8"dialog 8108\n  type 651 Документация\n  press 1\n"
            << u8"dialog 8108\n  type 651 Детали\n  press 1\n";
        const std::string listed =
            Velmar("styles " + Path("styles.lyt") + " --answers " + Path("answers.txt"));
        EXPECT_NE(listed.find(u8"section 2 Детали"), std::string::npos) << listed;
    }
};

TEST_F(StyledPartsList, TheTableIsPrintedAsTheStyleLaysItOut) {
    MakeLibrary();
    std::ofstream(Path("a.vdoc"))
        << "velmar-document 1\ntype drawing\nsheet A4\npartlist \"" << Path("styles.lyt")
        << "\" 1\nobject 4 2 \"AB.02\" \"Cover\" 2\nobject 9 1 \"AB.00SB\" \"Drawing\" 1\n";
    const std::string list = Path("list.vdoc");
    const std::string table = Velmar("partlist " + list + " --style " + Path("styles.lyt") + " 1 --link " +
                                     Path("a.vdoc") + " --add 2 AB.03 Washer 4 --text 2 Spare --positions");
    EXPECT_NE(table.find("AB.03 | Washer | 4"), std::string::npos) << table;
    // The drawing's lines took their positions through the parts list's save; the lines made in
    // the parts list are its own.
    EXPECT_NE(Slurp(Path("a.vdoc")).find("\"AB.02\" \"Cover\" 2 position 2"), std::string::npos)
        << Slurp(Path("a.vdoc"));

    Velmar("render " + list + " " + Path("list.pdf"));
    Velmar("render " + list + " " + Path("list.png"));
    int status = 0;
    const std::string text = CommandOutput("pdftotext -layout '" + Path("list.pdf") + "' -", status);
    for (const char* expected :
         {u8"Формат", u8"Зона", u8"Позиция", u8"Обозначение", u8"Наименование", u8"Количество",
          u8"Примечание", u8"Документация", u8"Детали", "AB.00SB", "Washer", "Spare"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    // Each column's head stays within its cell: the 15 mm band under the table's top edge (5 mm
    // below the page's), between the column's lines as poppler draws them, found along an empty row.
    ASSERT_EQ(CommandOutput("pdftoppm -r 100 -gray -singlefile '" + Path("list.pdf") + "' '" + Path("page") + "'",
                            status),
              "");
    const std::string pgm = Slurp(Path("page.pgm"));
    int width = 0, height = 0, depth = 0, header = 0;
    ASSERT_EQ(std::sscanf(pgm.c_str(), "P5 %d %d %d%n", &width, &height, &depth, &header), 3);
    const double dot = 25.4 / 100;
    const size_t row = size_t(std::lround((5 + 15 + 8 * 19.5) / dot));
    std::vector<double> borders;
    for (int i = 0; i < width; ++i) {
        const bool dark = static_cast<unsigned char>(pgm[size_t(header + 1) + row * size_t(width) + size_t(i)]) < 128;
        if (dark && (borders.empty() || i * dot - borders.back() > 1)) borders.push_back(i * dot);
    }
    ASSERT_EQ(borders.size(), 8u) << "the table's left edge and the right line of each of its 7 columns";
    std::vector<std::string> heads(7);
    for (const Word& w : Words(Path("list.pdf")))
        if (w.page == 0 && w.top > 4.5 && w.bottom < 20.5) {
            int column = 0;
            while (column < 7 && w.left > borders[size_t(column) + 1]) ++column;
            ASSERT_LT(column, 7) << w.text;
            EXPECT_GE(w.left, borders[size_t(column)]) << w.text;
            EXPECT_LE(w.right, borders[size_t(column) + 1]) << w.text;
            EXPECT_GE(w.top, 5 - 0.2) << w.text;
            EXPECT_LE(w.bottom, 20 + 0.2) << w.text;
            heads[size_t(column)] += w.text;
        }
    EXPECT_EQ(heads, (std::vector<std::string>{u8"Формат", u8"Зона", u8"Позиция", u8"Обозначение",
                                               u8"Наименование", u8"Количество", u8"Примечание"}));
    // Headings stand above their section's lines, "Документация" first as the style orders them.
    EXPECT_LT(text.find(u8"Документация"), text.find("AB.00SB"));
    EXPECT_LT(text.find("AB.00SB"), text.find(u8"Детали"));
    EXPECT_LT(text.find(u8"Детали"), text.find("AB.02"));

    // The name column 25 mm wider: the column after it moves right by as much, and the picture
    // changes.
    std::istringstream in(Slurp(Path("styles.lyt")));
    std::string edited;
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields;
        std::istringstream words(line);
        for (std::string f; std::getline(words, f, '\t');) fields.push_back(f);
        if (fields.size() == 14 && fields[0] == " column" && fields[2] == "5") {
            EXPECT_EQ(std::stod(fields[13]), 0) << "a new column takes the usual width";
            line = line.substr(0, line.rfind('\t')) + "\t80";
        }
        edited += line + "\n";
    }
    std::ofstream(Path("styles.lyt"), std::ios::binary) << edited;
    Velmar("render " + list + " " + Path("wide.pdf"));
    Velmar("render " + list + " " + Path("wide.png"));
    const double before = WordLeft(Path("list.pdf"), u8"Количество"),
                 after = WordLeft(Path("wide.pdf"), u8"Количество");
    EXPECT_NEAR(after - before, 25 / 25.4 * 72, 1.0) << before << " " << after;
    // The name's head stays centred in its column: half the added width further on, within a dot
    // of the 96 dpi page.
    EXPECT_NEAR(WordLeft(Path("wide.pdf"), u8"Наименование") - WordLeft(Path("list.pdf"), u8"Наименование"),
                12.5 / 25.4 * 72, 0.8);
    EXPECT_NE(Slurp(Path("list.png")), Slurp(Path("wide.png")));
}

TEST_F(StyledPartsList, PrintedSheetsCarryTheTitleBlocksOfTheStylesLayouts) {
    MakeLibrary(true);
    // 31 parts under the heading "Детали" and the blank line after it: 33 rows. An A4 sheet has
    // 297 - 2 x 5 mm inside its frame; less 15 mm of column heads that leaves 34 rows of 8 mm,
    // and 29 above the 40 mm title block of the first sheet.
    std::ostringstream list;
    list << "velmar-document 1\ntype partlist\nstyle \"styles.lyt\" 1\nstamp 1 \"Pump\"\nstamp 2 "
            "\"AB.00.000SP\"\n";
    for (int i = 1; i <= 31; ++i)
        list << "object " << i << " 2 \"AB." << 100 + i << "\" \"Part" << i << "\" 1\n";
    std::ofstream(Path("list.vdoc")) << list.str();
    // Two sheets: two pages of one PDF.
    Velmar("render " + Path("list.vdoc") + " " + Path("list.pdf"));
    EXPECT_FALSE(std::filesystem::exists(Path("list-1.pdf")));
    std::vector<Word> words = Words(Path("list.pdf"));
    ASSERT_FALSE(words.empty());
    EXPECT_EQ(words.back().page, 1);
    ASSERT_FALSE(words.empty());
    // Form 2 lies in the frame's lower right corner, 185 x 40 mm from x = 20 mm: the designation
    // across the top 15 mm of its right 120 mm, the name in the 70 x 25 mm field below it, the
    // sheet and the sheet count under their heads in the 50 mm on the right.
    EXPECT_EQ(WordsIn(words, 0, 85, 30, 205, 45), "AB.00.000SP");
    EXPECT_EQ(WordsIn(words, 0, 85, 5, 155, 30), "Pump");
    EXPECT_EQ(WordsIn(words, 0, 155, 25, 205, 30), u8"Лит. Лист Листов");
    EXPECT_EQ(WordsIn(words, 0, 170, 20, 185, 25), "1");
    EXPECT_EQ(WordsIn(words, 0, 185, 20, 205, 25), "2");
    EXPECT_EQ(WordsIn(words, 0, 20, 5, 37, 10), u8"Утв.");
    // Form 2a on the second sheet: 15 mm high, the designation in its 110 mm field, the sheet's
    // number under "Лист" in the last 10 mm.
    EXPECT_EQ(WordsIn(words, 1, 85, 5, 195, 20), "AB.00.000SP");
    EXPECT_EQ(WordsIn(words, 1, 195, 5, 205, 20), u8"Лист 2");
    EXPECT_EQ(WordsIn(words, 1, 20, 5, 85, 10), u8"Изм. Лист № докум. Подп. Дата");
    // No line of the table runs into a title block: the 27th part is the last of the first sheet.
    for (const Word& w : words)
        if (w.text.compare(0, 4, "Part") == 0) {
            const int part = std::stoi(w.text.substr(4));
            EXPECT_EQ(w.page, part <= 27 ? 0 : 1) << w.text;
            EXPECT_GT(297 - w.bottom, w.page == 0 ? 45 : 20) << w.text;
        }

    // Layouts without title blocks: one sheet of 34 rows, no title block.
    std::ofstream(Path("layouts.lyt")) << "layout user style library\n1|First sheet\n2|Following sheets\n";
    Velmar("render " + Path("list.vdoc") + " " + Path("bare.pdf"));
    words = Words(Path("bare.pdf"));
    ASSERT_FALSE(words.empty());
    EXPECT_EQ(words.back().page, 0);
    ASSERT_FALSE(words.empty());
    EXPECT_EQ(WordsIn(words, 0, 20, 0, 205, 45).find("AB.00.000SP"), std::string::npos);
    EXPECT_EQ(WordsIn(words, 0, 20, 0, 205, 45).find(u8"Листов"), std::string::npos);
}

// A library written by hand: position, designation, name (the headings' column), a material
// column linked with the title block's cell 3 and 30 mm wide, and a user's code column; one
// section whose name has two lines, its headings shown. The tuning's third options byte and its
// object font (flags, size, typeface) and first and following heading lines' text styles (flags,
// size) are given.
void WriteFontLibrary(const std::string& path, int options, const char* object, const char* first,
                      const char* next, const char* objectFace = "GOST type A") {
    std::ofstream(path, std::ios::binary)
        << "layout user style library\n1|Спецификация\n"
        << " style\t\t0\t\t0\t0\t0\t4\t1\t210\t297\t16\n"
        << " column\tПоз.\t3\t1\t5\t1\t0\t\t0\t0\t0\t1\t1000000\t0\n"
        << " column\tОбозначение\t4\t1\t8\t1\t2\t\t0\t0\t0\t-1000000\t1000000\t0\n"
        << " column\tНаименование\t5\t1\t8\t17\t1\t\t0\t0\t0\t-1000000\t1000000\t0\n"
        << " column\tМатериал\t9\t1\t8\t1\t3\t\t0\t0\t0\t-1000000\t1000000\t30\n"
        << " column\tКод\t11\t1\t8\t1\t0\t\t0\t0\t0\t-1000000\t1000000\t0\n"
        << " section\tДетали\\r\\nсварные\t1\t0\t0\t0\n"
        << " tuning\t8\t0\t" << options << "\t1\t\t1\n"
        << " font\tobject\t" << object << "\t" << objectFace << "\t0\n"
        << " font\tfirst\t" << first << "\tGOST type A\t0\n"
        << " font\tnext\t" << next << "\tGOST type A\t0\n"
        << " tsection\t0\t0\t1\n";
}

// The first word poppler reads with that text.
const Word* Find(const std::vector<Word>& words, const std::string& text) {
    for (const Word& w : words)
        if (w.text == text) return &w;
    return nullptr;
}

// Every column of the style shows its values, and the texts take the tuning's fonts: the lines
// the object font once the tuning has one of its own, the two lines of a section heading the
// styles of the first and of the following lines, aligned in the headings' column as they say.
TEST_F(StyledPartsList, ThePrintedTableTakesEveryColumnAndTheTuningsFonts) {
    std::ofstream(Path("list.vdoc")) << "velmar-document 1\ntype partlist\nstyle \"styles.lyt\" 1\n"
                                     << "object 1 1 \"AB.01\" \"Plate\" 2 cell 3 \"Steel45\"\n";
    // Columns from 20 mm: position 14, designation 45, name 55 (79 to 134), material 30 (134 to
    // 164), code 20.
    WriteFontLibrary(Path("styles.lyt"), 0, "8\t6\t1", "0\t5\t1", "0\t3.5\t1");
    Velmar("render " + Path("list.vdoc") + " " + Path("plain.pdf"));
    WriteFontLibrary(Path("styles.lyt"), 2, "8\t6\t1", "10\t5\t1", "0\t3.5\t1");
    Velmar("render " + Path("list.vdoc") + " " + Path("own.pdf"));
    const std::vector<Word> plain = Words({Path("plain.pdf")}), own = Words({Path("own.pdf")});
    for (const std::vector<Word>* words : {&plain, &own}) {
        const Word* material = Find(*words, "Steel45");
        ASSERT_TRUE(material);
        EXPECT_GT(material->left, 134);
        EXPECT_LT(material->right, 164);
        ASSERT_TRUE(Find(*words, u8"Материал") && Find(*words, u8"Код"));
        EXPECT_GT(Find(*words, u8"Код")->left, 164);
    }
    // The lines: the layout's 3.5 mm letters, then the object font's 6 mm ones in bold.
    const Word *plainName = Find(plain, "Plate"), *ownName = Find(own, "Plate");
    ASSERT_TRUE(plainName && ownName);
    EXPECT_NEAR((ownName->bottom - ownName->top) / (plainName->bottom - plainName->top), 6 / 3.5, 0.15);
    int status = 0;
    EXPECT_EQ(CommandOutput("pdffonts '" + Path("plain.pdf") + "'", status).find("Bold"), std::string::npos);
    EXPECT_NE(CommandOutput("pdffonts '" + Path("own.pdf") + "'", status).find("Bold"), std::string::npos);
    // The heading's first line at the left of the name column, then at its right; its second line
    // at the left in both, in smaller letters.
    const Word *plainFirst = Find(plain, u8"Детали"), *ownFirst = Find(own, u8"Детали");
    const Word *plainNext = Find(plain, u8"сварные"), *ownNext = Find(own, u8"сварные");
    ASSERT_TRUE(plainFirst && ownFirst && plainNext && ownNext);
    EXPECT_NEAR(plainFirst->left, 80, 0.5);
    EXPECT_GT(ownFirst->left, (79 + 134) / 2.0);
    EXPECT_LT(ownFirst->right, 134);
    for (const Word* next : {plainNext, ownNext}) {
        EXPECT_NEAR(next->left, 80, 0.5);
        EXPECT_GT(next->top, ownFirst->bottom);
        EXPECT_LT(next->bottom - next->top, ownFirst->bottom - ownFirst->top);
    }
}

// A grey picture of a PDF's first page as poppler rasterises it: a dot per row and column.
struct GreyPage {
    int width = 0, height = 0;
    double dotsPerMm = 0;
    std::string dots;
    bool Dark(double xMm, double yMm) const {
        const int x = int(xMm * dotsPerMm), y = int(yMm * dotsPerMm);
        return x >= 0 && y >= 0 && x < width && y < height &&
               (unsigned char)dots[size_t(y) * size_t(width) + size_t(x)] < 128;
    }
};

GreyPage Rasterise(const std::string& pdf, const std::string& stem, int dpi) {
    int status = 0;
    CommandOutput("pdftoppm -gray -singlefile -r " + std::to_string(dpi) + " '" + pdf + "' '" + stem + "'",
                  status);
    GreyPage page;
    std::ifstream in(stem + ".pgm", std::ios::binary);
    std::string magic;
    int maximum = 0;
    in >> magic >> page.width >> page.height >> maximum;
    in.get();
    if (magic != "P5" || maximum != 255 || page.width <= 0 || page.height <= 0) return {};
    page.dots.resize(size_t(page.width) * size_t(page.height));
    in.read(page.dots.data(), std::streamsize(page.dots.size()));
    page.dotsPerMm = dpi / 25.4;
    return page;
}

// Whether a word is underlined: within its box (and a millimetre below it) a dark line runs
// under the whole word and stops after it, where a line of the table's grid would go on.
bool Underlined(const GreyPage& page, const Word& word) {
    const double step = 1 / page.dotsPerMm;
    for (double y = word.top; y <= word.bottom + 1; y += step) {
        int dark = 0, all = 0;
        for (double x = word.left; x <= word.right; x += step) ++all, dark += page.Dark(x, y);
        if (all && dark >= all * 9 / 10 && !page.Dark(word.right + 3, y)) return true;
    }
    return false;
}

// The object font's typeface and slant reach the PDF's fonts, its underline a line under each
// text of the lines; a tuning without a font of its own draws the lines upright, plain and in the
// default typeface.
TEST_F(StyledPartsList, TheLinesTakeTheTypefaceSlantAndUnderlineOfTheObjectFont) {
    std::ofstream(Path("list.vdoc")) << "velmar-document 1\ntype partlist\nstyle \"styles.lyt\" 1\n"
                                     << "object 1 1 \"AB.01\" \"Plate\" 2\n";
    // Flags 20: italic (4) and underline (16).
    WriteFontLibrary(Path("styles.lyt"), 0, "20\t6\t1", "0\t5\t1", "0\t3.5\t1", "DejaVu Serif");
    Velmar("render " + Path("list.vdoc") + " " + Path("plain.pdf"));
    WriteFontLibrary(Path("styles.lyt"), 2, "20\t6\t1", "0\t5\t1", "0\t3.5\t1", "DejaVu Serif");
    Velmar("render " + Path("list.vdoc") + " " + Path("own.pdf"));
    int status = 0;
    const std::string plainFonts = CommandOutput("pdffonts '" + Path("plain.pdf") + "'", status);
    const std::string ownFonts = CommandOutput("pdffonts '" + Path("own.pdf") + "'", status);
    EXPECT_EQ(plainFonts.find("Serif"), std::string::npos) << plainFonts;
    EXPECT_EQ(plainFonts.find("Italic"), std::string::npos) << plainFonts;
    EXPECT_NE(ownFonts.find("DejaVuSerif-Italic"), std::string::npos) << ownFonts;
    const std::vector<Word> plain = Words({Path("plain.pdf")}), own = Words({Path("own.pdf")});
    const Word *plainName = Find(plain, "Plate"), *ownName = Find(own, "Plate");
    const Word *plainDesignation = Find(plain, "AB.01"), *ownDesignation = Find(own, "AB.01");
    ASSERT_TRUE(plainName && ownName && plainDesignation && ownDesignation);
    const GreyPage plainPage = Rasterise(Path("plain.pdf"), Path("plain"), 200);
    const GreyPage ownPage = Rasterise(Path("own.pdf"), Path("own"), 200);
    ASSERT_GT(plainPage.width, 0);
    ASSERT_GT(ownPage.width, 0);
    EXPECT_FALSE(Underlined(plainPage, *plainName));
    EXPECT_FALSE(Underlined(plainPage, *plainDesignation));
    EXPECT_TRUE(Underlined(ownPage, *ownName));
    EXPECT_TRUE(Underlined(ownPage, *ownDesignation));
}

TEST_F(StyledPartsList, MissingStylesAndDryRunsWriteNothing) {
    MakeLibrary();
    const std::string list = Path("list.vdoc");
    // A library that does not exist, a number the library does not have: errors naming them.
    std::string said = Velmar("partlist " + list + " --style " + Path("none.lyt") + " 1", 1);
    EXPECT_NE(said.find("style library " + Path("none.lyt") + " cannot be read"), std::string::npos) << said;
    said = Velmar("partlist " + list + " --style " + Path("styles.lyt") + " 3", 1);
    EXPECT_NE(said.find("has no style 3"), std::string::npos) << said;
    EXPECT_FALSE(std::filesystem::exists(list));
    // A dry run shows the new parts list and writes no file.
    std::ofstream(Path("a.vdoc")) << "velmar-document 1\ntype drawing\nsheet A4\npartlist \""
                                  << Path("styles.lyt") << "\" 1\nobject 4 2 \"AB.02\" \"Cover\" 2\n";
    const std::string drawing = Slurp(Path("a.vdoc"));
    const auto count = [&] { return std::distance(std::filesystem::directory_iterator(folder), {}); };
    const auto files = count();
    said = Velmar("partlist " + list + " --style " + Path("styles.lyt") + " 1 --link " + Path("a.vdoc") +
                  " --add 2 AB.03 Washer 4 --dry-run");
    EXPECT_NE(said.find("AB.02 | Cover | 2"), std::string::npos) << said;
    EXPECT_NE(said.find("AB.03 | Washer | 4"), std::string::npos) << said;
    EXPECT_FALSE(std::filesystem::exists(list));
    EXPECT_EQ(count(), files);
    EXPECT_EQ(Slurp(Path("a.vdoc")), drawing);

    // Made for real, then edited: a line changed, one deleted, a section the style lacks refused.
    Velmar("partlist " + list + " --style " + Path("styles.lyt") + " 1 --link " + Path("a.vdoc") +
           " --add 2 AB.03 Washer 4");
    said = Velmar("partlist " + list + " --set 1 name Lid --set 2 quantity 6");
    EXPECT_NE(said.find("AB.02 | Lid | 2"), std::string::npos) << said;
    EXPECT_NE(said.find("AB.03 | Washer | 6"), std::string::npos) << said;
    EXPECT_NE(Slurp(Path("a.vdoc")).find("\"AB.02\" \"Lid\" 2"), std::string::npos) << Slurp(Path("a.vdoc"));
    said = Velmar("partlist " + list + " --delete 2");
    EXPECT_EQ(said.find("Washer"), std::string::npos) << said;
    EXPECT_EQ(Slurp(list).find("Washer"), std::string::npos) << Slurp(list);
    // A line of the drawing leaves the drawing with it, so that reading the drawing again does not
    // bring it back.
    said = Velmar("partlist " + list + " --delete 1");
    EXPECT_EQ(said.find("Lid"), std::string::npos) << said;
    EXPECT_EQ(Slurp(Path("a.vdoc")).find("Lid"), std::string::npos) << Slurp(Path("a.vdoc"));
    said = Velmar("partlist " + list);
    EXPECT_EQ(said.find("Lid"), std::string::npos) << said;
    said = Velmar("partlist " + list + " --add 9 X Y 1", 1);
    EXPECT_NE(said.find("--add 9: the style has no such section"), std::string::npos) << said;
    // A parts list whose library went away no longer opens quietly.
    std::filesystem::rename(Path("styles.lyt"), Path("moved.lyt"));
    said = Velmar("partlist " + list, 1);
    EXPECT_NE(said.find("style library " + Path("styles.lyt") + " cannot be read"), std::string::npos)
        << said;
}

} // namespace
