/*
 * Documents are parsed from their text form, checked field by field, written out and parsed again,
 * with the formatted text as the measure of equality. Two tests share one sample drawing and
 * depend on the order and positions of its objects. Others take malformed texts and look for the
 * message each must give, or draw a sheet into a recording device and read single pixels of the
 * resulting PNG. The last one makes saves fail halfway and checks that the earlier file survives.
 * Files are made under the fixture's directory through File().
 */
#include "hostapi/docs/VelmarDocument.h"
#include "hostapi/win/GrDraw.h"

#include "hostapi/styles/SpcStyleFile.h"
#include "hostapi/win/GdiFixture.h"
#include "tests/hostapi/FileSizeLimit.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace {

using velmar::test::Png;

class DocumentTest : public velmar::test::GdiFixture {};

// The tests reach these objects by index and by extent: the arc is object 2 and the last line
// object 7, counted through both sheets. Adding, moving or reordering a statement changes the
// expected values below.
const char* const drawingText = u8R"(velmar-document 1
type drawing
name "Вал \"ступенчатый\""
curve-style 101 1.4 color 200 0 0 dash
sheet 100 80
line 10 10 90 10 pen 2
line 10 10 10 70
arc 50 40 20 0 90 style 3
circle 50 40 5
text 12 60 5 0 "Диаметр 20" truetype
sheet A4 landscape
raster 20 20 60 50
fill 70 20 90 40
line 0 0 297 210
)";

TEST_F(DocumentTest, DrawingReadWrittenAndReadAgain) {
    std::string error;
    std::unique_ptr<VelmarDocument> doc = ParseDocument(drawingText, error);
    ASSERT_TRUE(doc) << error;
    auto* g = dynamic_cast<GrDocument*>(doc.get());
    ASSERT_TRUE(g);
    EXPECT_EQ(g->DocType(), sdt_Drawing);
    // The file is UTF-8 with escaped quotes; in memory the name is CP1251 and the backslashes are
    // gone.
    EXPECT_EQ(g->name, "\xC2\xE0\xEB \"\xF1\xF2\xF3\xEF\xE5\xED\xF7\xE0\xF2\xFB\xE9\"");
    ASSERT_EQ(g->DocSheetCount(), 2);
    // Sheets lie side by side: the second starts where the first ends.
    const MbRect second = g->SheetRect(1);
    // The first sheet is 100 wide and A4 landscape 297, so the second spans 100 to 397.
    EXPECT_DOUBLE_EQ(second.x1, 100);
    EXPECT_DOUBLE_EQ(second.x2, 397);
    EXPECT_DOUBLE_EQ(second.y2, 210);
    ASSERT_EQ(g->objects.size(), 8u);
    // Objects are kept in the document's coordinates, not their sheet's: the line's end at 297 on
    // the second sheet becomes 100 + 297 = 397.
    EXPECT_DOUBLE_EQ(g->objects[7].p2.x, 397);
    // Angles are degrees in the file and radians in memory.
    EXPECT_NEAR(g->objects[2].a2, M_PI / 2, 1e-15);

    ASSERT_EQ(g->userCurveStyles.size(), 1u);
    const ObjsOpt::Pen& pen = g->userCurveStyles[0].GetPen();
    EXPECT_EQ(g->userCurveStyles[0].id, 101);
    EXPECT_DOUBLE_EQ(pen.width, 1.4);
    EXPECT_EQ(pen.color, RGB(200, 0, 0));
    EXPECT_EQ(pen.style, PS_DASH);
    EXPECT_EQ(g->UserCurveStyle(101), &g->userCurveStyles[0]);
    // The arc uses style 3, but the drawing does not define it, so the lookup among the user's
    // styles gives null.
    EXPECT_EQ(g->UserCurveStyle(3), nullptr);

    ASSERT_TRUE(WriteDocument(*doc, File("shaft.vdoc")));
    std::unique_ptr<VelmarDocument> again = ReadDocument(File("shaft.vdoc"), error);
    ASSERT_TRUE(again) << error;
    // Comparing the formatted texts covers every property the format writes, without a comparison
    // for each object type.
    EXPECT_EQ(FormatDocument(*again), FormatDocument(*doc));
    EXPECT_EQ(again->GetFileName(), File("shaft.vdoc"));
}

// An inserted fragment keeps its source (beside the drawing: written relative to it), its origin
// and the objects it brought; an empty one still names its source.
TEST_F(DocumentTest, InsertedFragmentsKeepTheirSourceAndObjects) {
    const std::string text = "velmar-document 1\ntype drawing\nsheet A4\nline 0 0 1 1\n"
                             "insert \"bolt.vdoc\" 50 60 2\nline 50 60 60 60\ncircle 55 65 3\n"
                             "sheet A4\ninsert \"nut.vdoc\" 5 5 0\nline 0 0 9 9\n";
    const std::string path = File("a.vdoc");
    std::ofstream(path) << text;
    std::string error;
    std::unique_ptr<VelmarDocument> doc = ReadDocument(path, error);
    ASSERT_TRUE(doc) << error;
    auto& g = static_cast<GrDocument&>(*doc);
    ASSERT_EQ(g.insertedFragments.size(), 2u);
    const GrInsertedFragment& bolt = g.insertedFragments[0];
    EXPECT_EQ(bolt.source, File("bolt.vdoc"));
    EXPECT_EQ(bolt.sheet, 0);
    EXPECT_EQ(bolt.origin.x, 50);
    EXPECT_EQ(bolt.origin.y, 60);
    // Objects are counted from 0 over the whole drawing: the plain line is 0, so the bolt's two
    // are 1 and 2. Object 3 follows the nut, which claims none, and so belongs to no fragment.
    EXPECT_EQ(bolt.first, 1u);
    EXPECT_EQ(bolt.count, 2u);
    EXPECT_EQ(g.InsertedFragmentOf(2), &bolt);
    EXPECT_EQ(g.InsertedFragmentOf(3), nullptr);
    EXPECT_EQ(g.insertedFragments[1].count, 0u);
    ASSERT_TRUE(WriteDocument(*doc, path));
    std::ifstream in(path);
    // Equal text shows that the full path held in memory went back to the bare "bolt.vdoc" and
    // that both insert statements kept their places among the objects.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text);
}

TEST_F(DocumentTest, RasterQueryAndFilteredBounds) {
    std::string error;
    std::unique_ptr<VelmarDocument> doc = ParseDocument(drawingText, error);
    auto& g = dynamic_cast<GrDocument&>(*doc);
    SArray<unsigned> trueType, raster;
    EXPECT_EQ(g.DocRasterQuery(static_cast<const GrFilter*>(nullptr), &trueType, &raster),
              HasTrueTypeText | HasRasterOrFill);
    EXPECT_EQ(trueType.count, 1u);
    // The arrays receive type codes, not object indices; 15 is the code the filter below switches
    // off for texts.
    EXPECT_EQ(trueType[0], 15u);
    EXPECT_EQ(raster.count, 2u);
    // A filter without texts and fills leaves the raster image only.
    GrFilter filter;
    // With the fill off as well, the raster image alone must still raise the flag. Null arrays are
    // accepted when only the flags are wanted.
    filter.EnableType(15, false);
    filter.EnableType(14, false);
    EXPECT_EQ(g.DocRasterQuery(&filter, nullptr, nullptr), HasRasterOrFill);
    // Without lines only the circle, the arc and the raster objects count.
    filter.EnableType(2, false);
    MbRect r;
    g.FilteredBounds(r, &filter);
    // The arc counts with its full circle: centre 50 less radius 20 gives 30, although its quarter
    // from 0 to 90 degrees never goes left of 50. On the right the raster image ends at 60 on the
    // second sheet, which starts at 100.
    EXPECT_DOUBLE_EQ(r.x1, 30);
    EXPECT_DOUBLE_EQ(r.x2, 100 + 60);
    MbRect none;
    GrFilter nothing;
    for (int t : {2, 4, 5, 14, 15, 39}) nothing.EnableType(t, false);
    g.FilteredBounds(none, &nothing);
    EXPECT_TRUE(none.IsEmpty());
}

TEST_F(DocumentTest, BadFilesGiveAClearMessage) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Each message is a part to be found in the error, with lines counted from 1. 1e400 is well
    // formed but too large for a double. A fragment's objects must lie on its own sheet, so a new
    // sheet ends the count and the error names that sheet's line, 5, not the insert's.
    const Case cases[] = {
        {"", "not a document"},
        {"velmar-document 2\n", "line 1: a document starts with"},
        {"velmar-document 1\nsheet A4\n", "line 2: 'type' must come before"},
        {"velmar-document 1\ntype drawing\nline 0 0 1 1\n", "line 3: an object before the first sheet"},
        {"velmar-document 1\ntype drawing\nsheet A4\nline 0 0 1\n", "line 4: 'line' needs 4 numbers"},
        {"velmar-document 1\ntype drawing\nsheet A4\nline 0 0 1 1e400\n", "is not a number"},
        {"velmar-document 1\ntype drawing\nsheet A4\ncircle 0 0 -1\n", "radius must be above zero"},
        {"velmar-document 1\ntype drawing\nsheet A4\nline 0 0 1 1 pen 11\n", "from 1 to 10"},
        {"velmar-document 1\ntype drawing\nsheet A4\ntext 0 0 5 0 \"open\n", "closing quote"},
        {"velmar-document 1\ntype text\nsheet A4\n", "belongs to drawings"},
        {"velmar-document 1\ntype text\ntext \"x\"\n", "a line before the first page"},
        {"velmar-document 1\ntype part\nsize 0 5\n", "above zero"},
        {"velmar-document 1\ntype drawing\nsheet 0 5\n", "above zero"},
        {"velmar-document 1\ntype drawing\nbogus\n", "unknown statement 'bogus'"},
        {"velmar-document 1\ntype drawing\ncurve-style 101 0\n", "pen's width in mm"},
        {"velmar-document 1\ntype drawing\ncurve-style 101 1 color 300 0 0\n", "from 0 to 255"},
        {"velmar-document 1\ntype drawing\ncurve-style 101 1 wavy\n", "unexpected 'wavy'"},
        {"velmar-document 1\ntype drawing\ncurve-style 7 1\ncurve-style 7 2\n", "given twice"},
        {"velmar-document 1\ntype text\ncurve-style 7 1\n", "belongs to drawings"},
        {"velmar-document 1\ntype drawing\ninsert \"f.vdoc\" 0 0 1\n", "'insert' follows a sheet"},
        {"velmar-document 1\ntype drawing\nsheet A4\ninsert \"f.vdoc\" 0 0\n", "its number of objects"},
        {"velmar-document 1\ntype drawing\nsheet A4\ninsert \"f.vdoc\" 0 0 2\nline 0 0 1 1\n",
         "given 2 objects, but only 1 follow it"},
        {"velmar-document 1\ntype drawing\nsheet A4\ninsert \"f.vdoc\" 0 0 1\nsheet A4\nline 0 0 1 1\n",
         "line 5: the fragment inserted from \"f.vdoc\" is given 1 objects, but only 0"},
        {"velmar-document 1\ntype drawing\nsheet A4\ninsert \"f.vdoc\" 0 0 1\ninsert \"g.vdoc\" 0 0 0\n",
         "only 0 follow it"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseDocument(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.text << " -> " << error;
    }
    std::string error;
    // A file that cannot be opened is reported with its name and the system's reason, not as a
    // fault in its text.
    EXPECT_FALSE(ReadDocument(File("missing.vdoc"), error));
    EXPECT_NE(error.find("missing.vdoc: No such file or directory"), std::string::npos) << error;
}

TEST_F(DocumentTest, TextAndModelDocumentsRoundTrip) {
    std::string error;
    const char* text = u8"velmar-document 1\ntype text\nname \"Записка\"\npage 148 210\ntext \"Строка один\"\ntext \"two\"\npage 148 210\n";
    std::unique_ptr<VelmarDocument> t = ParseDocument(text, error);
    ASSERT_TRUE(t) << error;
    EXPECT_EQ(t->DocType(), sdt_Text);
    EXPECT_EQ(t->DocSheetCount(), 2);
    // Text pages are not laid side by side as a drawing's sheets are: the second page also ends at
    // 148, not at 296.
    EXPECT_DOUBLE_EQ(t->SheetRect(1).x2, 148);
    EXPECT_EQ(FormatDocument(*ParseDocument(FormatDocument(*t), error)), FormatDocument(*t));
    std::unique_ptr<VelmarDocument> m =
        ParseDocument("velmar-document 1\ntype assembly\nmodel \"gear.stp\"\nsize 120 90\n", error);
    ASSERT_TRUE(m) << error;
    EXPECT_EQ(m->DocType(), sdt_Assembly);
    // A model has no objects to query, yet its document reports raster content even without a
    // filter.
    EXPECT_EQ(m->DocRasterQuery(nullptr, nullptr, nullptr), HasRasterOrFill);
    EXPECT_EQ(FormatDocument(*m), "velmar-document 1\ntype assembly\nmodel \"gear.stp\"\nsize 120 90\n");
}

TEST_F(DocumentTest, DrawingDrawnToAPngShowsItsLinesAtTheirPixels) {
    std::string error;
    // A 100 x 80 mm sheet at 2.54 dots per mm... 25.4 dpi: one dot per mm keeps pixels countable.
    std::unique_ptr<VelmarDocument> doc = ParseDocument(
        "velmar-document 1\ntype drawing\nsheet 100 80\nline 10 10 90 10\nline 50 20 50 70 pen 2\n", error);
    ASSERT_TRUE(doc) << error;
    SyVars::SetResolution(25.4, 25.4);
    HDC dc = velmar::win::CreateRecordingDC(velmar::win::DeviceKind::Printer, 25, 25, 100, 80);
    // 25 dpi for the page, 25.4 for the drawing variables would disagree: use the device's own.
    SyVars::SetResolution(25, 25);
    // The recording is written from dc after the drawing, so the GDC must not delete it; the test
    // does so itself at the end.
    GDC gdc(dc, GDC::NoAutoDelete);
    // At 25 dpi a millimetre is 25 / 25.4 = 0.984 dots; the scale of 1.016 brings it to exactly
    // one.
    const double s = 25.4 / 25; // one mm per dot
    const TPoint origin(0, 0);
    doc->DocDrawOnDevice(0, &gdc, s, 0, &origin, nullptr);
    ASSERT_TRUE(velmar::win::WriteRecording(dc, File("sheet.png")));
    Png png(File("sheet.png"));
    ASSERT_TRUE(png.Ok());
    // y = 10 mm from the bottom of an 80 mm sheet is dot row 70; x = 50 mm is dot column 50.
    EXPECT_EQ(png.Pixel(30, 70), 0x000000u);
    // White dots right beside the black ones show that each line is one dot wide and not shifted.
    EXPECT_EQ(png.Pixel(30, 69), 0xFFFFFFu);
    EXPECT_EQ(png.Pixel(50, 30), 0x000000u);
    EXPECT_EQ(png.Pixel(51, 30), 0xFFFFFFu);
    EXPECT_EQ(png.Pixel(0, 40), 0x000000u);  // the sheet's outer frame
    EXPECT_EQ(png.Pixel(20, 40), 0x000000u); // the inner frame's binding margin
    DeleteDC(dc);
}

} // namespace

TEST_F(DocumentTest, SavesThatFailLeaveTheFileThatWasThere) {
    // Parts lists and their style libraries: a disk that fills up in the middle of a save.
    std::string list = "velmar-document 1\ntype partlist\nstyle \"eskd.lyt\" 1\n";
    // 300 objects make over 9000 bytes of list text, well past the 4096 allowed below, so the
    // limit strikes in the middle of the save.
    std::vector<std::unique_ptr<SpcStyle>> styles;
    for (int i = 1; i <= 300; ++i) {
        list += "object " + std::to_string(i) + " 15 \"AB." + std::to_string(i) + "\" \"Bolt\" 4\n";
        styles.push_back(std::make_unique<SpcStyle>());
        styles.back()->number = i;
        styles.back()->name = "Style " + std::to_string(i);
    }
    std::string error;
    const std::unique_ptr<VelmarDocument> doc = ParseDocument(list, error);
    ASSERT_TRUE(doc) << error;
    // Both writers are wrapped in one signature, so the same checks run on each.
    const std::vector<std::function<bool(const std::string&)>> saves{
        [&](const std::string& path) { return WriteDocument(*doc, path); },
        [&](const std::string& path) { return WriteSpcStyles(path, styles); }};
    for (const auto& save : saves) {
        const std::string path = File("saved");
        const std::string old = "a file that was there\n";
        std::ofstream(path, std::ios::binary) << old;
        {
            // The limit holds only inside these braces; the second save needs it lifted.
            const FileSizeLimit limit(4096);
            EXPECT_FALSE(save(path));
        }
        std::ifstream in(path, std::ios::binary);
        // A save that opened the target itself for writing would already have emptied it, so the
        // new content has to be complete before it takes the old file's place.
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), old);
        EXPECT_TRUE(save(path));
        // A result above 4096 bytes proves that the first attempt really ran into the limit and
        // did not fail for another reason.
        EXPECT_GT(std::filesystem::file_size(path), 4096u);
        std::size_t files = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir)) ++files;
        // Only "saved" may remain: a temporary file left by the failed save or by the good one
        // would raise the count.
        EXPECT_EQ(files, 1u);
    }
}
