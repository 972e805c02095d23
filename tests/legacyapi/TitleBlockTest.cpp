// The title block and the technical requirements: the texts that reach the toolkit's columns,
// the joined column-3 line, the numbered cells of column 11 and the requirement columns' layout.
#include "LegacyFixture.h"

#include <string>
#include <vector>

namespace legacytest {
namespace {

using TitleBlock = LegacyTest;

// Third argument of each recorded OldTextLine call, in call order. These are the bytes the toolkit
// received, so Cyrillic shows up here in its single-byte form. The record starts at the last
// ClearCalls.
std::vector<std::string> SentLines() {
    std::vector<std::string> out;
    for (const KitCall* c : CallsOf("OldTextLine")) out.push_back(c->Bytes(2));
    return out;
}

std::vector<long long> Columns() {
    std::vector<long long> out;
    for (const KitCall* c : CallsOf("COLUMNNUMBER")) out.push_back(c->Int(0));
    return out;
}

TEST_F(TitleBlock, ColumnThreeJoinsItsThreeTextsOnStampsOfKindsOneAndThree) {
    for (int kind : {1, 3}) {
        ClearCalls();
        OPEN_STAMP();
        COLUMN_STAMP(3);
        // Each STRING_OBJ in column 3 asks for the stamp type once, so the three texts need three
        // queued answers.
        for (int i = 0; i < 3; ++i) ScriptAnswer("GetStampType", kind);
        EXPECT_EQ(STRING_OBJ("Круг 20"), 1);
        EXPECT_EQ(STRING_OBJ("ГОСТ 2590"), 1);
        EXPECT_EQ(STRING_OBJ("Сталь\\45"), 1);
        EXPECT_TRUE(CallsOf("OldTextLine").empty());
        // The third text does not trigger the sending; closing the stamp does. The pieces are
        // joined as first, "$d", second, ";", third, "$".
        CLOSE_STAMP();
        // Collected texts keep their backslashes.
        EXPECT_EQ(SentLines(), std::vector<std::string>{"\xCA\xF0\xF3\xE3 20$d\xC3\xCE\xD1\xD2 2590;\xD1\xF2\xE0\xEB\xFC\\45$"});
        EXPECT_EQ(CallNames().substr(0, 9), "OPENSTAMP");
        // "CLOSESTAMP" has ten letters, so this tail check proves the joined line went out before
        // the toolkit's stamp was closed.
        EXPECT_EQ(CallNames().substr(CallNames().size() - 10), "CLOSESTAMP");
    }
}

TEST_F(TitleBlock, OtherStampsSendColumnThreeAsItComes) {
    OPEN_STAMP();
    COLUMN_STAMP(3);
    ScriptAnswer("GetStampType", 2);
    STRING_OBJ("a\\b");
    // On the direct path a backslash is dropped, so "a\b" arrives as "ab", unlike the collected
    // texts.
    EXPECT_EQ(SentLines(), std::vector<std::string>{"ab"});
    ScriptAnswer("GetStampType", 2);
    STRING_OBJ("c");
    EXPECT_EQ(SentLines(), (std::vector<std::string>{"ab", "c"}));
    CLOSE_STAMP();
    // Nothing was held back for this kind of stamp, so closing it adds no line.
    EXPECT_EQ(SentLines().size(), 2u);
}

TEST_F(TitleBlock, FewerThanThreeTextsGoOutOneByOneWhenTheColumnChanges) {
    OPEN_STAMP();
    COLUMN_STAMP(3);
    STRING_OBJ("x");
    STRING_OBJ("y\\z");
    // Leaving column 3 with two texts collected sends them as two plain lines, without the "$d"
    // and ";" marks of the joined form.
    COLUMN_STAMP(4);
    STRING_OBJ("1:2");
    CLOSE_STAMP();
    EXPECT_EQ(SentLines(), (std::vector<std::string>{"x", "y\\z", "1:2"}));
    // Column 4 reaches the toolkit as number 40, while column 3 keeps its own number.
    EXPECT_EQ(Columns(), (std::vector<long long>{3, 40}));
    // The collected texts went to column 3, before column 40 was chosen.
    EXPECT_EQ(CallNames(), "OPENSTAMP COLUMNNUMBER WhatIsDocument GetStampType WhatIsDocument GetStampType "
                           "OldTextLine OldTextLine COLUMNNUMBER WhatIsDocument GetStampType OldTextLine CLOSESTAMP");
}

TEST_F(TitleBlock, ColumnElevenNumbersItsCells) {
    OPEN_STAMP();
    COLUMN_STAMP(11);
    for (const char* name : {"Иванов", "Петров", "Сидоров"}) STRING_OBJ(name);
    COLUMN_STAMP(11);
    STRING_OBJ("Смирнов");
    CLOSE_STAMP();
    // Choosing column 11 sends 11, then each text first selects its own cell, 110 plus its index:
    // 110, 111, 112. Choosing the column again restarts the count, so the fourth name lands in
    // 110.
    EXPECT_EQ(Columns(), (std::vector<long long>{11, 110, 111, 112, 11, 110}));
    EXPECT_EQ(SentLines().size(), 4u);
    // On other stamps the cells are not numbered.
    ClearCalls();
    OPEN_STAMP();
    COLUMN_STAMP(11);
    ScriptAnswer("GetStampType", 2);
    STRING_OBJ("Иванов");
    CLOSE_STAMP();
    EXPECT_EQ(Columns(), std::vector<long long>{11});
}

TEST_F(TitleBlock, TextsOutsideABlockReportTheirError) {
    // Before OPEN_STAMP the text is refused with 0 alone; inside the block a refusal also records
    // error 94.
    EXPECT_EQ(STRING_OBJ("x"), 0);
    EXPECT_TRUE(CallsOf("ErrorResult").empty());
    OPEN_STAMP();
    EXPECT_EQ(STRING_OBJ(nullptr), 0);
    ScriptAnswer("WhatIsDocument", 3);
    EXPECT_EQ(STRING_OBJ("x"), 0);
    CLOSE_STAMP();
    const auto errors = CallsOf("ErrorResult");
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0]->Int(0), 94);
    EXPECT_EQ(errors[1]->Int(0), 94);
    EXPECT_TRUE(CallsOf("OldTextLine").empty());
}

TEST_F(TitleBlock, TechnicalRequirementColumnsLieFromTheSheetsOrigin) {
    ScriptAnswer("GetStepTDem", 8);
    ScriptAnswer("TextStyle::GetTextStyle", 2);
    // The arguments are four triples: line count, x shift, y shift. With a line step of 8, column
    // 2 has 2 lines shifted by (3, 4): its right edge is 205 - 200 + 3 = 8, its left edge 185
    // further left at -177, its bottom 20 + 4 = 24 and its top 24 + 2 * 8 * 1.2 = 43.2. A count of
    // 0 gives a rectangle of no height.
    EXPECT_EQ(CREATE_TDEM(5, 0, 10, 2, 3, 4, 1, 0, 0, 0, 0, 0), 1);
    EXPECT_EQ(CallNames(), "WhatIsDocument GetStepTDem CREATEARRAY CREATEITERATOR MOVEITERATOR GETOBJPARAM GETOBJPARAM "
                           "ADDARRAYITEM ADDARRAYITEM ADDARRAYITEM ADDARRAYITEM TextStyle::GetTextStyle "
                           "OPENTECHNICALDEMAND");
    EXPECT_EQ(CallsOf("CREATEITERATOR")[0]->Int(0), 124);
    EXPECT_EQ(CallsOf("MOVEITERATOR")[0]->Int(1), 'F');
    EXPECT_EQ(CallsOf("GETOBJPARAM")[0]->Int(2), 4);
    EXPECT_EQ(CallsOf("GETOBJPARAM")[0]->Int(3), 1);
    EXPECT_EQ(CallsOf("GETOBJPARAM")[1]->Int(2), 16);
    EXPECT_EQ(CallsOf("GETOBJPARAM")[1]->Int(3), 0);
    // The A4 sheet's origin for the requirements is its inner frame's right edge, x = 205.
    const double expected[4][4] = {
        {205, 85, 20, 85 + 5 * 8 * 1.2}, // 75 above d1, six line steps high
        {8, 24, -177, 24 + 2 * 8 * 1.2},
        {-195, 20, -380, 20 + 8 * 1.2},
        {-395, 20, -580, 20},
    };
    const auto rectangles = CallsOf("ADDARRAYITEM");
    for (int e = 0; e < 4; ++e) {
        // Each array item is four packed doubles, 32 bytes: x and y of the lower right corner,
        // then x and y of the upper left.
        const std::string& r = rectangles[size_t(e)]->Bytes(2);
        ASSERT_EQ(r.size(), 32u);
        for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(At<double>(r, 8 * size_t(i)), expected[e][i]) << e << " " << i;
        EXPECT_EQ(rectangles[size_t(e)]->Int(0), CallsOf("CREATEARRAY")[0]->answer);
    }
    const KitCall& open = *CallsOf("OPENTECHNICALDEMAND")[0];
    EXPECT_EQ(open.Int(0), CallsOf("CREATEARRAY")[0]->answer);
    EXPECT_EQ(open.Int(1), 2);
    EXPECT_EQ(CallsOf("TextStyle::GetTextStyle")[0]->Int(1), 2);
    ClearCalls();
    EXPECT_EQ(STRING_OBJ("1. *Размеры для справок."), 1);
    EXPECT_EQ(SentLines(), std::vector<std::string>{"1. *\xD0\xE0\xE7\xEC\xE5\xF0\xFB \xE4\xEB\xFF \xF1\xEF\xF0\xE0\xE2\xEE\xEA."});
    EXPECT_EQ(CLOSE_TDEM(), 1);
    // A second close answers 0 and records error 90 without calling the toolkit again.
    EXPECT_EQ(CLOSE_TDEM(), 0);
    EXPECT_EQ(CallsOf("CLOSETECHNICALDEMAND").size(), 1u);
    EXPECT_EQ(CallsOf("ErrorResult")[0]->Int(0), 90);
}

TEST_F(TitleBlock, TechnicalRequirementsNeedADrawing) {
    ScriptAnswer("WhatIsDocument", 2);
    EXPECT_EQ(CREATE_TDEM(1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0), 0);
    // The document kind is checked first, so a refusal leaves no array or iterator behind.
    EXPECT_EQ(CallNames(), "WhatIsDocument ErrorResult");
    EXPECT_EQ(CallsOf("ErrorResult")[0]->Int(0), 90);
}

TEST_F(TitleBlock, TheTitleBlockLineIsCutAt254Characters) {
    OPEN_STAMP();
    COLUMN_STAMP(1);
    const std::string text(300, 'W');
    STRING_OBJ(text.c_str());
    COLUMN_STAMP(3);
    for (int i = 0; i < 3; ++i) STRING_OBJ(std::string(100, char('a' + i)).c_str());
    CLOSE_STAMP();
    const std::vector<std::string> lines = SentLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], std::string(254, 'W'));
    // The cut applies to the joined line, not to each text: 100 + 2 + 100 + 1 = 203 characters
    // leave room for 51 of the third text, and the closing "$" falls off.
    EXPECT_EQ(lines[1], std::string(100, 'a') + "$d" + std::string(100, 'b') + ";" + std::string(51, 'c'));
}

} // namespace
} // namespace legacytest
