// Text tables: the file format, selections, the condition language and the packed record buffer.
#include "TabqueryFixture.h"

#include <cstring>
#include <set>

namespace {

using Records = std::vector<std::pair<int, std::string>>;

class TextTable : public TabqueryTest {
protected:
    // Every record of a relation (a 32-bit number, a 16-character text) selected by statement.
    Records ReadAll(int db, const std::string& statement) {
        // Each call declares a relation of its own, so a test may read one database several times.
        // A refused statement gives an empty list, the same as a table without records.
        const int relation = RELATION(db);
        EXPECT_EQ(RLONG("id"), 1);
        EXPECT_EQ(RCHAR("name", 16, 1), 1);
        ENDRELATION();
        Records records;
        if (!DOSTATEMENT(db, relation, statement.c_str())) return records;
        struct {
            int32_t id;
            char name[16];
        } buffer;
        // The library packs records without gaps. Here 4 + 16 bytes need no padding, so a plain
        // struct can take the record directly.
        static_assert(sizeof buffer == 20);
        while (READRECORD(db, relation, &buffer)) records.push_back({buffer.id, buffer.name});
        return records;
    }
};

// Each case writes the same three records in another layout, on a database of its own, and must
// show no message box. The "9 nine" texts sit where a comment hides them, so a 9 in the result
// means that a comment ended too early.
TEST_F(TextTable, LineEndsCommentsAndQuotesReadTheSameRecords) {
    const Records expected = {{1, "one"}, {2, "two"}, {3, "x y"}};
    struct Case {
        const char* what;
        std::string content;
    };
    const Case cases[] = {
        {"LF", "1 one\n2 two\n3 \"x y\"\n"},
        {"CR LF", "1 one\r\n2 two\r\n3 \"x y\"\r\n"},
        {"CR", "1 one\r2 two\r3 \"x y\""},
        {"LF CR", "1 one\n\r2 two\n\r3 \"x y\"\n\r"},
        {"commas and blank lines", "1,one\n\n   \n2 , two\n3,\"x y\""},
        {"line comments", "// 9 nine\n1 one\n  // 9 nine\n2 two\n3 \"x y\""},
        {"block on one line", "/* 9 */ 9 nine\n1 one\n2 two\n3 \"x y\""},
        {"block over lines", "/* 9 nine\n9 nine\n9 */ 9 nine\n1 one\n2 two\n3 \"x y\""},
        {"two stars before the slash do not close", "/* 9 **/ 9\n9 nine\n*/\n1 one\n2 two\n3 \"x y\""},
    };
    for (const Case& c : cases) {
        const int db = Connect(c.content);
        EXPECT_EQ(ReadAll(db, ""), expected) << c.what;
        EXPECT_TRUE(Shown().empty()) << c.what;
        DELETEDB(db);
    }
}

TEST_F(TextTable, ALongLineIsReadAsTwoRecordsAndCountsTheColumns) {
    std::string longLine;
    for (int i = 0; i < 150; ++i) longLine += "7 ";
    ASSERT_EQ(longLine.size(), 300u);
    const int db = Connect("// 300 characters\n" + longLine + "\n8 eight\n");
    // The first 254 characters hold 127 fields "7 ", the rest 23 more.
    char name[8];
    ASSERT_EQ(GETCOLUMNNAME(db, "t", name, sizeof name, 'F'), 1);
    EXPECT_STREQ(name, "1");
    // Starts at 1 for the column that the 'F' call returned; each successful 'N' call adds one.
    // The call that fails at the end leaves the last name, "127", in the buffer.
    int count = 1;
    while (GETCOLUMNNAME(db, "t", name, sizeof name, 'N')) ++count;
    EXPECT_EQ(count, 127);
    EXPECT_STREQ(name, "127");
    // Both pieces of the long line start with the fields 7 and 7, so each gives the record {7,
    // "7"}; the remaining fields are not bound.
    EXPECT_EQ(ReadAll(db, ""), (Records{{7, "7"}, {7, "7"}, {8, "eight"}}));
    DELETEDB(db);
}

// The words in the block comment do not count. The data line holds a, b, c, "d, e" and f, which
// makes 5: the double comma adds no empty field and the comma inside quotes separates nothing.
TEST_F(TextTable, ColumnCountComesFromTheFirstDataLine) {
    const int db = Connect("/* a b c d e */\n  a, b c,,\"d, e\" f\n1 2\n");
    char name[4];
    // The result of the first call, 1 on success, doubles as the start of the count.
    int count = GETCOLUMNNAME(db, "t", name, sizeof name, 'F');
    while (GETCOLUMNNAME(db, "t", name, sizeof name, 0)) ++count;
    EXPECT_EQ(count, 5);
    EXPECT_EQ(GETTABLENAME(db, name, sizeof name, 'F'), 0);
    DELETEDB(db);
}

// The numbers in a list are matched by position with the declared columns: "Select 3, 2" puts
// field 3 into n, so n reads 10 and 20. A list of one or three numbers for two columns shows 114
// and then 115, while a list that cannot be read shows 115 alone. Blanks may separate numbers, but
// a blank before a comma, as in "1 ,2", is refused.
TEST_F(TextTable, SelectionListsBindColumnsOrFailWithTheirMessages) {
    const std::string table = "1 one 10\n2 two 20\n";
    struct Case {
        const char* statement;
        std::vector<int> firstColumn; // values read into the relation's first (numeric) column
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {"", {1, 2}, {}},
        {"Select 3, 2 From t", {10, 20}, {}},
        {"SELECT 3,2", {10, 20}, {}},
        {"select 1 2 where", {1, 2}, {}},
        {"Select From t", {}, {Text(115)}},
        {"Select 1 From t", {}, {Text(114), Text(115)}},
        {"Select 1, 2, 3 From t", {}, {Text(114), Text(115)}},
        {"Select *", {}, {Text(115)}},
        {"Select 1 ,2", {}, {Text(115)}},
    };
    for (const Case& c : cases) {
        const int db = Connect(table);
        const int relation = RELATION(db);
        RLONG("n");
        RCHAR("s", 8, 1);
        ENDRELATION();
        const int result = DOSTATEMENT(db, relation, c.statement);
        // A case without expected messages must succeed, and one with messages must answer 0. The
        // result also guards the reading loop below, so refused cases leave the list empty.
        EXPECT_EQ(result, c.shown.empty() ? 1 : 0) << c.statement;
        std::vector<int> read;
        struct {
            int32_t n;
            char s[8];
        } buffer;
        while (result && READRECORD(db, relation, &buffer)) read.push_back(buffer.n);
        EXPECT_EQ(read, c.firstColumn) << c.statement;
        EXPECT_EQ(Shown(), c.shown) << c.statement;
        DELETEDB(db);
    }
}

// The relation gets fifty columns as well, so the counts agree and message 114 has no cause; 115
// alone shows that the list itself was refused.
TEST_F(TextTable, AListOfFiftyNumbersIsRefused) {
    const int db = Connect("1\n");
    std::string list = "Select ";
    for (int i = 0; i < 50; ++i) list += "1, ";
    const int relation = RELATION(db);
    for (int i = 0; i < 50; ++i) RLONG("n");
    EXPECT_EQ(DOSTATEMENT(db, relation, list.c_str()), 0);
    EXPECT_EQ(Shown(), std::vector<std::string>{Text(115)});
    DELETEDB(db);
}

// Adds nothing to its base; it puts the condition tests into a suite of their own.
class ConditionLanguage : public TextTable {};

TEST_F(ConditionLanguage, CasesSelectTheirRecords) {
    // Line 5 lacks the name and real fields: a condition on them passes it.
    const std::string table = "1 10 alpha 1.5\n2 20 beta 2.5\n// 0 0 none 0\n3 30 gamma 3.5\n4 40 delta 4.5\n5 50\n";
    struct Case {
        const char* condition;
        std::set<int> ids;
    };
    // Equality on real numbers has a tolerance: 2.5005 is 0.0005 away from 2.5 and matches, 2.502
    // is 0.002 away and does not. Ordering does not select on text: "name > alpha" leaves just
    // record 5, which has no name. Index1000 counts records and not file lines, so gamma is 3
    // although a comment line stands before it.
    const Case cases[] = {
        {"", {1, 2, 3, 4, 5}},
        {"id = 2", {2}},
        {"n > 20", {3, 4, 5}},
        {"n >= 20", {2, 3, 4, 5}},
        {"n < 20", {1}},
        {"n <= 20", {1, 2}},
        {"id = 1 OR id = 3", {1, 3}},
        {"id = 1 or id = 3", {1, 3}},
        {"id = 1 Or id = 3", {1, 3}},
        {"id = 1 oR id = 3", {1, 3}},
        {"id = 1 || id = 3", {1, 3}},
        {"id=1|id=3", {1, 3}},
        {"n > 10 && n < 40", {2, 3}},
        {"n > 10 AND n < 40", {2, 3}},
        {"n > 10 and n < 40", {2, 3}},
        {"n>10&n<40", {2, 3}},
        {"name = beta", {2, 5}},
        {"name > alpha", {5}},
        {"r = 2.5005", {2, 5}},
        {"r = 2.502", {5}},
        {"r >= 3.5", {3, 4, 5}},
        {"Index1000 = 3", {3}},
        {"where Index1000=5", {5}},
        {"WHERE id = 4", {4}},
        {"where id = 4   ", {4}},
        // Read from left to right: a false comparison before AND rejects the line at once.
        {"id = 9 AND n = 10 OR id = 3", {}},
        {"id = 3 OR id = 9 AND n = 10", {3}},
        {"id = 2 AND n = 20 OR id = 4", {2}},
    };
    for (const Case& c : cases) {
        const int db = Connect(table);
        const int relation = RELATION(db);
        RLONG("id");
        RLONG("n");
        RCHAR("name", 16, 1);
        RDOUBLE("r");
        ENDRELATION();
        // The empty statement binds the four columns to the first four fields in order and sets no
        // filter; CONDITION then adds the filter to this selection.
        ASSERT_EQ(DOSTATEMENT(db, relation, ""), 1);
        EXPECT_EQ(CONDITION(db, relation, c.condition), 1) << c.condition;
        std::set<int> ids;
        // The sum of the declared column sizes, 32 bytes. The id comes first, so its value is the
        // first four bytes.
        char buffer[4 + 4 + 16 + 8];
        while (READRECORD(db, relation, buffer)) {
            int32_t id;
            std::memcpy(&id, buffer, 4);
            ids.insert(id);
        }
        EXPECT_EQ(ids, c.ids) << c.condition;
        EXPECT_TRUE(Shown().empty()) << c.condition;
        DELETEDB(db);
    }
}

// The list covers unknown names, missing operands, operators the language lacks ("<>", "==",
// "=<"), a word compared with a numeric column, and record number 0, as Index1000 starts at 1.
// Each condition gets a new database, so no earlier failure can influence it.
TEST_F(ConditionLanguage, ConditionsThatCannotBeReadShow125AndStopTheReading) {
    const char* const conditions[] = {
        "Index1000 = 0", "Index1000 3", "zz = 1", "id", "id = 1 AND", "id <> 3", "id == 3", "id =< 3",
        "id = x", "id & = 3", "= 3",
    };
    for (const char* condition : conditions) {
        const int db = Connect("1\n2\n");
        const int relation = RELATION(db);
        RLONG("id");
        ENDRELATION();
        ASSERT_EQ(DOSTATEMENT(db, relation, "Select 1"), 1);
        EXPECT_EQ(CONDITION(db, relation, condition), 0) << condition;
        EXPECT_EQ(Shown(), std::vector<std::string>{Text(125)}) << condition;
        char buffer[4];
        EXPECT_EQ(READRECORD(db, relation, buffer), 0) << condition;
        // A good condition makes the relation readable again.
        EXPECT_EQ(CONDITION(db, relation, "id = 2"), 1);
        EXPECT_EQ(READRECORD(db, relation, buffer), 1);
        DELETEDB(db);
    }
}

// Of the three rows, "1 2 4" fails on c3 and "5 2 3" on c1, so exactly one record is left and the
// second read answers 0. In the buffer c3 comes second, since it is the second declared column,
// though it is field 3 of the file.
TEST_F(ConditionLanguage, WherePartOfASelectionAndColumnsInAnyOrder) {
    const int db = Connect("1 2 3\n1 2 4\n5 2 3\n");
    const int relation = RELATION(db);
    RLONG("c1");
    RLONG("c3");
    ENDRELATION();
    // The list is cut at the lower-case "where"; the condition names the later column first.
    ASSERT_EQ(DOSTATEMENT(db, relation, "Select 1, 3 where c3 = 3 AND c1 = 1"), 1);
    int32_t buffer[2];
    ASSERT_EQ(READRECORD(db, relation, buffer), 1);
    EXPECT_EQ(buffer[0], 1);
    EXPECT_EQ(buffer[1], 3);
    EXPECT_EQ(READRECORD(db, relation, buffer), 0);
    // A condition before any selection is refused.
    const int other = RELATION(db);
    // This relation has a column but no statement has bound it to a field, which gives message 122
    // and not the 125 of an unreadable condition.
    RLONG("c1");
    EXPECT_EQ(CONDITION(db, other, "c1 = 1"), 0);
    EXPECT_EQ(Shown(), std::vector<std::string>{Text(122)});
    DELETEDB(db);
}

// The columns are declared with mixed sizes so that any padding would show. They start at offsets
// 0, 8, 12, 14 and 18, and the record ends at 26. The 32-bit number at 14 is not aligned, hence
// the copies with memcpy below.
TEST_F(TextTable, ReadRecordPacksTheColumnsWithoutGaps) {
    const int db = Connect("2.25 1.5 -7 123456 abcdefghij\n");
    const int relation = RELATION(db);
    RDOUBLE("d");
    RFLOAT("f");
    RINT("i");
    RLONG("l");
    RCHAR("c", 8, 1);
    ENDRELATION();
    ASSERT_EQ(DOSTATEMENT(db, relation, "Select 1, 2, 3, 4, 5"), 1);
    unsigned char buffer[40];
    // A filler value that shows which bytes the library wrote.
    std::memset(buffer, 0xCC, sizeof buffer);
    ASSERT_EQ(READRECORD(db, relation, buffer), 1);
    double d;
    float f;
    int16_t i;
    int32_t l;
    std::memcpy(&d, buffer, 8);
    std::memcpy(&f, buffer + 8, 4);
    std::memcpy(&i, buffer + 12, 2);
    std::memcpy(&l, buffer + 14, 4);
    EXPECT_EQ(d, 2.25);
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(i, -7);
    EXPECT_EQ(l, 123456);
    // The text is cut to the column's size less the terminator.
    EXPECT_STREQ(reinterpret_cast<const char*>(buffer + 18), "abcdefg");
    // The text takes bytes 18 to 25, seven characters and the terminator, so the filler must be
    // intact from 26 on.
    for (size_t k = 26; k < sizeof buffer; ++k) EXPECT_EQ(buffer[k], 0xCC) << k;
    DELETEDB(db);
}

// The scan position belongs to the database and not to the relation. Relation a reads 1 and 2, b
// then starts at 1, and a gets 1 again where a position of its own would have given 3. Reading two
// relations in turns therefore never gets past the first record.
TEST_F(TextTable, ReadingSharesOneScanAcrossRelations) {
    const int db = Connect("1\n2\n3\n");
    const int a = RELATION(db);
    RLONG("x");
    const int b = RELATION(db);
    RLONG("x");
    ENDRELATION();
    ASSERT_EQ(DOSTATEMENT(db, a, ""), 1);
    ASSERT_EQ(DOSTATEMENT(db, b, ""), 1);
    int32_t value = 0;
    ASSERT_EQ(READRECORD(db, a, &value), 1);
    ASSERT_EQ(READRECORD(db, a, &value), 1);
    EXPECT_EQ(value, 2);
    // Another relation restarts the scan at the top, and so does coming back.
    ASSERT_EQ(READRECORD(db, b, &value), 1);
    EXPECT_EQ(value, 1);
    ASSERT_EQ(READRECORD(db, a, &value), 1);
    EXPECT_EQ(value, 1);
    DELETEDB(db);
}

TEST_F(TextTable, FieldsThatCannotBeReadShow126) {
    // A slash that opens no comment starts a data line like any other text.
    const int db = Connect("1 2\n/ 3\n4 5\n");
    const int relation = RELATION(db);
    RLONG("a");
    ENDRELATION();
    // One column is declared over a table of two fields: the empty statement binds the first field
    // and ignores the other.
    ASSERT_EQ(DOSTATEMENT(db, relation, ""), 1);
    int32_t value;
    EXPECT_EQ(READRECORD(db, relation, &value), 1);
    // The first field of this line is "/", which is no number for column a, so the read fails with
    // a message instead of skipping to "4 5".
    EXPECT_EQ(READRECORD(db, relation, &value), 0);
    EXPECT_EQ(Shown(), std::vector<std::string>{Text(126)});
    DELETEDB(db);
}

} // namespace
