// The flat interface: handle checks, the description of relations, catalogue names.
#include "TabqueryFixture.h"

namespace {

class Interface : public TabqueryTest {};

TEST_F(Interface, OnlyLiveHandlesAreServed) {
    // The kind name is matched exactly: neither lower case nor a trailing blank is forgiven, and
    // null is refused as well.
    EXPECT_EQ(CREATEDB("txt_db"), 0);
    EXPECT_EQ(CREATEDB("TXT_DB "), 0);
    EXPECT_EQ(CREATEDB(nullptr), 0);
    const int db = Connect("1 2\n");
    EXPECT_EQ(DELETEDB(db), 1);
    // db was live a moment ago and has just been deleted, so a stale handle must be refused just
    // like 0, a negative one and one that was not handed out.
    for (int handle : {db, 0, -1, db + 1000}) {
        EXPECT_EQ(DELETEDB(handle), 0);
        EXPECT_EQ(CONNECTDB(handle, "x"), 0);
        EXPECT_EQ(DISCONNECTDB(handle), 0);
        EXPECT_EQ(RELATION(handle), 0);
        EXPECT_EQ(DOSTATEMENT(handle, 1, ""), 0);
        EXPECT_EQ(READRECORD(handle, 1, nullptr), 0);
        EXPECT_EQ(FREESTATEMENT(handle, 1, 1), 0);
    }
    // Calls on a dead handle fail silently; a message needs a live database, as in the next test.
    EXPECT_TRUE(Shown().empty());
}

TEST_F(Interface, ConnectingAndMessages) {
    const int db = CREATEDB("TXT_DB");
    const std::string missing = folder + "/none.txt";
    EXPECT_EQ(CONNECTDB(db, missing.c_str()), 0);
    // The path takes the place of %s, and the blank after it stays in the text: the comparison is
    // exact.
    std::string expected = "Файл базы данных %s \nне найден";
    expected.replace(expected.find("%s"), 2, missing);
    EXPECT_EQ(Shown(), std::vector<std::string>{expected});
    EXPECT_EQ(RELATION(db), 0);
    EXPECT_EQ(DOSTATEMENT(db, 0, ""), 0);
    // Shown() hands over the messages gathered since its last call. Otherwise the one about the
    // missing file would be here too.
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Связь с базой данных не установлена",
                                                 "Связь с базой данных не установлена"}));
    EXPECT_EQ(DISCONNECTDB(db), 1);
    EXPECT_EQ(CONNECTDB(db, Write("a.txt", "1\n").c_str()), 1);
    // Connecting again replaces the file.
    EXPECT_EQ(CONNECTDB(db, Write("b.txt", "2\n").c_str()), 1);
    const int relation = RELATION(db);
    // The describing calls take no handle: they add to the relation that the latest RELATION
    // opened, until ENDRELATION closes it.
    RLONG("x");
    ENDRELATION();
    ASSERT_EQ(DOSTATEMENT(db, relation, ""), 1);
    int32_t value = 0;
    ASSERT_EQ(READRECORD(db, relation, &value), 1);
    // 2 can only come from b.txt; 1 would mean that a.txt was still being read.
    EXPECT_EQ(value, 2);
    EXPECT_EQ(DOSTATEMENT(db, relation + 1000, ""), 0);
    EXPECT_EQ(DOSTATEMENT(db, relation, nullptr), 0);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Некорректно задано отношение к базе данных",
                                                 "Некорректно задано отношение к базе данных"}));
    EXPECT_EQ(DELETEDB(db), 1);
}

TEST_F(Interface, DescribingGoesOnlyToALiveCurrentRelation) {
    EXPECT_EQ(RDOUBLE("x"), 0);
    const int db = Connect("1 2\n");
    ASSERT_NE(RELATION(db), 0);
    EXPECT_EQ(RDOUBLE("x"), 1);
    EXPECT_EQ(RCHAR("c", 10, 1), 1);
    ENDRELATION();
    EXPECT_EQ(RLONG("y"), 0);
    // A relation for a handle that is no database ends the description.
    ASSERT_NE(RELATION(db), 0);
    EXPECT_EQ(RELATION(db + 1000), 0);
    EXPECT_EQ(RINT("z"), 0);
    // Destroying what is being described ends the description: nothing is added to freed objects.
    ASSERT_NE(RELATION(db), 0);
    EXPECT_EQ(DISCONNECTDB(db), 1);
    EXPECT_EQ(RFLOAT("f"), 0);
    ASSERT_EQ(CONNECTDB(db, Write("t2.txt", "1\n").c_str()), 1);
    ASSERT_NE(RELATION(db), 0);
    EXPECT_EQ(DELETEDB(db), 1);
    EXPECT_EQ(RDOUBLE("d"), 0);
    // ENDRELATION answers 1 even though no relation is being described any more.
    EXPECT_EQ(ENDRELATION(), 1);
}

TEST_F(Interface, ColumnNamesAreCutToTheBuffer) {
    const int db = Connect("a b c d e f g h i j k l\n");
    char buffer[2] = {'x', 'x'};
    // The x's show that a call refused for its null table name leaves the buffer untouched.
    EXPECT_EQ(GETCOLUMNNAME(db, nullptr, buffer, 2, 'F'), 0);
    EXPECT_EQ(buffer[0], 'x');
    // Columns of a text table are named by their numbers. 'F' starts the listing and 'N' goes on
    // with it.
    ASSERT_EQ(GETCOLUMNNAME(db, "t", buffer, 2, 'F'), 1);
    EXPECT_STREQ(buffer, "1");
    for (int i = 2; i <= 10; ++i) ASSERT_EQ(GETCOLUMNNAME(db, "t", buffer, 2, 'N'), 1);
    // "10" in a buffer of two: one character and the terminator.
    EXPECT_STREQ(buffer, "1");
    ASSERT_EQ(GETCOLUMNNAME(db, "t", buffer, 2, 'N'), 1);
    ASSERT_EQ(GETCOLUMNNAME(db, "t", buffer, 2, 'N'), 1);
    // The line has 12 fields: 'F' gave column 1, the loop 2 to 10 and the two calls above 11 and
    // 12, so this one finds the end.
    EXPECT_EQ(GETCOLUMNNAME(db, "t", buffer, 2, 'N'), 0);
    // A buffer of length 0 has no room even for the terminator.
    EXPECT_EQ(GETCOLUMNNAME(db, "t", buffer, 0, 'F'), 0);
    EXPECT_EQ(GETTABLENAME(db, nullptr, 10, 'F'), 0);
    DELETEDB(db);
}

TEST_F(Interface, FreeStatementUndoesTheSelection) {
    const int db = Connect("1\n2\n");
    const int relation = RELATION(db);
    RLONG("x");
    ENDRELATION();
    ASSERT_EQ(DOSTATEMENT(db, relation, "Select 1 where x = 2"), 1);
    EXPECT_EQ(FREESTATEMENT(db, relation, 0), 1);
    int32_t value;
    EXPECT_EQ(READRECORD(db, relation, &value), 0);
    EXPECT_EQ(Shown(), std::vector<std::string>{"Связь с базой данных не установлена"});
    ASSERT_EQ(DOSTATEMENT(db, relation, ""), 1);
    EXPECT_EQ(READRECORD(db, relation, &value), 1);
    // The freed selection let only the line with 2 through. Reading 1 shows that neither its
    // condition nor its position is left.
    EXPECT_EQ(value, 1);
    DELETEDB(db);
}

} // namespace
