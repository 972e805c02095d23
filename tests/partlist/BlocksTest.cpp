// Blocks of a parts list's table: an assembly unit heads its block, the table lists its block after
// it, reckoning the positions gives it its block's mass, and objects of one component take each
// other's data only within their block.
#include "StyledPartsListFixture.h"

#include "hostapi/docs/SpcTableLayout.h"
#include "partlist/documents/DocSpcDescriptionEditor.h"
#include "partlist/documents/SpcObjectCommands.h"
#include "partlist/partlist.h"

namespace {

class Blocks : public StyledPartsListFixture {
protected:
    SpcDocument* Open(const char* text) {
        std::string path = Write("list.vdoc", Styled(text));
        return EDITSPECIFICATIONDOCUMENT(path.data(), false, false, false);
    }
};

} // namespace

TEST_F(Blocks, HeadsLeadTheirBlocksAndTakeTheirMasses) {
    // Section 20 sorts by designation, 15 keeps the order given.
    SpcDocument* doc = Open(R"(velmar-document 1
type partlist
style "LIB" 1
object 1 20 "GOST 1" "Bolt" 4 mass 0.02
object 2 20 "B.1" "Shaft" 2 mass 0.5 block 2
object 3 15 "A.2" "Frame" 1 block 2 head
object 4 20 "D.4" "Cap" 1 block 1
object 5 20 "C.3" "Pin" 3 mass 0.01 block 1
comment 6 20 "Note" block 1
object 7 15 "A.1" "Unit" 1 block 1 head mass 9
object 8 15 "A.3" "Case" 1 block 3 head mass 7
object 9 20 "E.5" "Lid" 2 block 3
)");
    ASSERT_TRUE(doc);
    DocSpcDescription& d = doc->description;
    EXPECT_TRUE(d.CalcPositionZoneMass());
    struct Line {
        const char* name;
        int position;
        double mass;
    } expected[] = {
        {"Bolt", 1, 0.02}, // no block: first, not a head, its own mass
        {"Unit", 2, 0.03}, // 3 pins of 0.01; the cap has no mass
        {"Pin", 3, 0.01},  {"Cap", 4, 0},  {"Note", 0, 0}, {"Frame", 5, 1.0}, // 2 shafts of 0.5
        {"Shaft", 6, 0.5}, {"Case", 7, 7}, // no line of its block has a mass: it keeps its own
        {"Lid", 8, 0},
    };
    ASSERT_EQ(d.objects.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(d.objects[i].name, expected[i].name) << i;
        EXPECT_EQ(d.objects[i].position, expected[i].position) << i;
        EXPECT_DOUBLE_EQ(d.objects[i].mass, expected[i].mass) << i;
    }
    // Reckoned again, nothing changes.
    EXPECT_FALSE(d.CalcPositionZoneMass());
    // A new line made from a row of a block joins that block.
    EXPECT_NE(CreateSPCObj(nullptr, d, nullptr, 6), 0);
    EXPECT_EQ(d.objects.back().block, 2);
    EXPECT_FALSE(d.objects.back().blockHead);
}

TEST_F(Blocks, TheMassColumnShowsTheLinesMass) {
    SpcStyle style;
    style.columns.Add(new SpcStyleColumn("Наименование", sct_Name, 1, svt_String));
    style.columns.Add(new SpcStyleColumn("Масса", 8, 1, svt_Real));
    DocSpcDescription d;
    SpcObject with, without;
    with.name = "Shaft", with.mass = 0.25;
    without.name = "Cap";
    d.objects = {with, without};
    const SpcTableLayout layout(style, d);
    ASSERT_EQ(layout.Rows().size(), 2u);
    EXPECT_EQ(layout.Rows()[0].cells, (std::vector<std::string>{"Shaft", "0.25"}));
    EXPECT_EQ(layout.Rows()[1].cells, (std::vector<std::string>{"Cap", ""}));
}

TEST_F(Blocks, ObjectsOfOneComponentTakeTheDataWithinTheirBlockOnly) {
    SpcDocument* doc = Open(R"(velmar-document 1
type partlist
style "LIB" 1
)");
    ASSERT_TRUE(doc);
    DocSpcDescription& d = doc->description;
    DocSpcDescriptionEditor& editor = *SpcBlindArr::spcArr[0]->descriptionEditor;
    struct Line {
        double number;
        bool head;
        const char* model;
    } lines[] = {{1, true, "m.vdoc"},
                 {2, false, "m.vdoc"},
                 {3, false, "n.vdoc"},
                 {4, true, "m.vdoc"},
                 {5, false, "m.vdoc"}};
    // Every line in one block number: the heads alone divide the table.
    const auto fill = [&] {
        d.objects.clear();
        for (const Line& l : lines) {
            SpcObject o;
            o.number = l.number, o.block = 1, o.blockHead = l.head, o.model = l.model, o.designation = "OLD";
            d.objects.push_back(o);
        }
    };
    struct Case {
        size_t from;
        const char* expected[5];
    } cases[] = {
        {1, {"NEW", "OLD", "OLD", "OLD", "OLD"}}, // from a line: back to its head, up to the next head
        {3, {"OLD", "OLD", "OLD", "OLD", "NEW"}}, // from a head: its own block
        {4, {"OLD", "OLD", "OLD", "NEW", "OLD"}}, // from the last line: back to the second head
    };
    for (const Case& c : cases) {
        fill();
        SpcObject source = d.objects[c.from];
        source.designation = "NEW";
        EXPECT_TRUE(editor.CheckEqualObjects(&source)) << c.from;
        for (size_t i = 0; i < 5; ++i)
            EXPECT_EQ(d.objects[i].designation, c.expected[i]) << c.from << " " << i;
    }
    // An object of no component gives nothing.
    SpcObject source = d.objects[1];
    source.model.clear();
    EXPECT_FALSE(editor.CheckEqualObjects(&source));
}

TEST_F(Blocks, APrintedListShowsEachBlockUnderItsHeadsHeading) {
    SpcStyle style;
    style.kind = SpcStyle::Divided;
    style.tuning.options[0] = SpcTuningStyle::HeadingsBit;
    style.columns.Add(new SpcStyleColumn("Обозначение", 4, 1, svt_String));
    style.columns.Add(new SpcStyleColumn("Наименование", sct_Name, 1, svt_String));
    style.sections.Add(new SpcStyleSection("Сборочные единицы", 15));
    style.sections.Add(new SpcStyleSection("Детали", 20));
    DocSpcDescription d;
    struct Given {
        int section;
        const char* designation;
        const char* name;
        unsigned char block;
        bool head;
    } given[] = {
        {20, "B.2", "Pin", 3, false},   {20, "C.1", "Cap", 0, false}, {15, "A.3", "Case", 3, true},
        {20, "B.1", "Shaft", 1, false}, {15, "A.1", "Unit", 1, true}, {15, "A.0", "Frame", 0, false},
    };
    for (const Given& g : given) {
        SpcObject o;
        o.section = g.section, o.designation = g.designation, o.name = g.name, o.block = g.block,
        o.blockHead = g.head;
        d.objects.push_back(o);
    }
    const SpcTableLayout layout(style, d);
    using R = SpcTableLayout::Row;
    const std::vector<std::pair<R::Kind, std::string>> expected = {
        // The lines of no block come first, section by section.
        {R::Heading, "Сборочные единицы"},
        {R::Blank, ""},
        {R::Object, "A.0"},
        {R::Blank, ""},
        {R::Heading, "Детали"},
        {R::Blank, ""},
        {R::Object, "C.1"},
        {R::Blank, ""},
        // Then each block by its number under its head's heading, its head among its lines.
        {R::Heading, "A.1 Unit"},
        {R::Blank, ""},
        {R::Heading, "Сборочные единицы"},
        {R::Blank, ""},
        {R::Object, "A.1"},
        {R::Blank, ""},
        {R::Heading, "Детали"},
        {R::Blank, ""},
        {R::Object, "B.1"},
        {R::Blank, ""},
        {R::Heading, "A.3 Case"},
        {R::Blank, ""},
        {R::Heading, "Сборочные единицы"},
        {R::Blank, ""},
        {R::Object, "A.3"},
        {R::Blank, ""},
        {R::Heading, "Детали"},
        {R::Blank, ""},
        {R::Object, "B.2"},
    };
    std::vector<std::pair<R::Kind, std::string>> rows;
    for (const R& row : layout.Rows()) rows.emplace_back(row.kind, row.cells.empty() ? "" : row.cells[0]);
    EXPECT_EQ(rows, expected);
}

TEST_F(Blocks, ReSortingKeepsTheCurrentRowOnTheLineOfItsBlock) {
    // Each block numbers its lines on its own: number 2 stands in blocks 1 and 2.
    SpcDocument* doc = Open(R"(velmar-document 1
type partlist
style "LIB" 1
object 3 15 "A.2" "Unit B" 1 block 2 head
object 2 20 "C.1" "Washer" 2 block 2
object 1 15 "A.1" "Unit A" 1 block 1 head
object 2 20 "B.1" "Screw" 4 block 1
)");
    ASSERT_TRUE(doc);
    DocSpcDescription& d = doc->description;
    // Sorted on opening: block 1 (Unit A, Screw), then block 2 (Unit B, Washer).
    ASSERT_EQ(d.objects.size(), 4u);
    ASSERT_EQ(d.objects[3].name, "Washer");
    for (int start : {1, 3}) {
        int row = start;
        const std::string name = d.objects[size_t(start)].name;
        SpcBlindArr::spcArr[0]->ChangeDrawTable(1, 0, row, nullptr, false);
        EXPECT_EQ(row, start) << name;
        EXPECT_EQ(d.objects[size_t(row)].name, name);
    }
}

TEST_F(Blocks, ALineNumberIsGivenOnceInItsBlock) {
    const std::string path = Write("list.vdoc", Styled(R"(velmar-document 1
type partlist
style "LIB" 1
object 2 20 "B.1" "Screw" 4 block 1
object 2 20 "C.1" "Washer" 2 block 1
)"));
    std::string error;
    EXPECT_FALSE(ReadDocument(path, error));
    EXPECT_NE(error.find("the number 2 is given twice"), std::string::npos) << error;
}
