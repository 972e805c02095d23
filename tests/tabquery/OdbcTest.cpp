// The ODBC back end against real drivers: the same cases against SQLite and PostgreSQL.
#include "OdbcSandbox.h"
#include "TabqueryFixture.h"

#include <cstring>
#include <regex>
#include <set>

namespace {

using tabquery_test::Backend;
using tabquery_test::OdbcSandbox;

// The parameter is the back end, so each case runs once per driver, connected to freshly made
// tables.
class Odbc : public TabqueryTest, public ::testing::WithParamInterface<Backend> {
protected:
    void SetUp() override {
        TabqueryTest::SetUp();
        std::string why;
        source = OdbcSandbox::Get().DataSource(GetParam(), why);
        if (source.empty()) GTEST_SKIP() << "no " << BackendName(GetParam()) << " data source: " << why;
        ASSERT_EQ(ISODBCOKEY(), 1);
        db = CREATEDB("ODBC_DB");
        ASSERT_NE(db, 0);
        ASSERT_EQ(CONNECTDB(db, source.c_str()), 1);
        // The data sources outlive a single test, so what the previous one left is dropped first.
        // The view goes before its table: PostgreSQL refuses to drop a table that a view still
        // depends on.
        for (const char* statement :
             {"DROP VIEW IF EXISTS light_items", "DROP TABLE IF EXISTS items", "DROP TABLE IF EXISTS coded",
              "CREATE TABLE items (id INTEGER, qty SMALLINT, price DOUBLE PRECISION, ratio REAL, name VARCHAR(12))",
              "INSERT INTO items VALUES (1, 10, 2.5, 0.5, 'bolt')", "INSERT INTO items VALUES (2, 20, 0.25, 1.5, 'nut')",
              "INSERT INTO items VALUES (3, NULL, NULL, NULL, NULL)",
              "INSERT INTO items VALUES (4, 40, 4.0, 2.0, 'washer')",
              "CREATE VIEW light_items AS SELECT id FROM items WHERE price < 1",
              "CREATE TABLE coded (id INTEGER, \"Код\" INTEGER, label VARCHAR(8))"})
            ASSERT_EQ(DOSTATEMENT(db, 0, statement), 1) << statement << ": " << ::testing::PrintToString(Shown());
        // Throws away what the setup may have shown, so that a test sees only its own messages.
        Shown();
    }
    void TearDown() override {
        // db is still 0 when SetUp skipped the test or failed before CREATEDB succeeded.
        if (db) DELETEDB(db);
        TabqueryTest::TearDown();
    }

    // A relation of one 32-bit column.
    int LongRelation() {
        const int relation = RELATION(db);
        EXPECT_EQ(RLONG("id"), 1);
        ENDRELATION();
        return relation;
    }
    // Reads the selection to its end. A set is compared because most statements here have no ORDER
    // BY and the order of their rows is not fixed.
    std::set<int32_t> Ids(int relation) {
        std::set<int32_t> ids;
        int32_t id = 0;
        while (READRECORD(db, relation, &id)) ids.insert(id);
        return ids;
    }

    std::string source;
    int db = 0;
};

TEST_P(Odbc, ASelectionFillsThePackedBuffer) {
    const int relation = RELATION(db);
    RLONG("id");
    RINT("qty");
    RDOUBLE("price");
    RFLOAT("ratio");
    RCHAR("name", 16, 12);
    ENDRELATION();
    ASSERT_EQ(DOSTATEMENT(db, relation, "SELECT id, qty, price, ratio, name FROM items ORDER BY id"), 1);
    // Holds the expected values only; it is not the layout of the buffer, which has no padding and
    // keeps the text in place.
    struct Row {
        int32_t id;
        int16_t qty;
        double price;
        float ratio;
        std::string name;
    };
    const Row expected[] = {{1, 10, 2.5, 0.5f, "bolt"}, {2, 20, 0.25, 1.5f, "nut"}, {3, 0, 0, 0, ""},
                            {4, 40, 4.0, 2.0f, "washer"}};
    for (const Row& row : expected) {
        unsigned char buffer[64];
        // The fill value makes bytes that READRECORD did not write recognisable.
        std::memset(buffer, 0xCC, sizeof buffer);
        ASSERT_EQ(READRECORD(db, relation, buffer), 1) << row.id;
        int32_t id;
        int16_t qty;
        double price;
        float ratio;
        // Fields follow each other without gaps, in the order described: id at 0, qty at 4, price
        // at 6, ratio at 14, name at 18. The double at 6 is not aligned, hence the copies instead
        // of a cast to a struct.
        std::memcpy(&id, buffer, 4);
        std::memcpy(&qty, buffer + 4, 2);
        std::memcpy(&price, buffer + 6, 8);
        std::memcpy(&ratio, buffer + 14, 4);
        EXPECT_EQ(id, row.id);
        // Row 3 holds nulls: they read as 0 and an empty text, not as row 2's values.
        EXPECT_EQ(qty, row.qty) << row.id;
        EXPECT_EQ(price, row.price) << row.id;
        EXPECT_EQ(ratio, row.ratio) << row.id;
        EXPECT_STREQ(reinterpret_cast<const char*>(buffer + 18), row.name.c_str()) << row.id;
        // The name has 16 bytes of room, so the record ends at 18 + 16 = 34 and byte 34 must still
        // hold the fill value.
        EXPECT_EQ(buffer[18 + 16], 0xCC);
    }
    // Past the end: 0 and nothing shown.
    unsigned char buffer[64];
    EXPECT_EQ(READRECORD(db, relation, buffer), 0);
    // Asking again after the end gives the same quiet 0.
    EXPECT_EQ(READRECORD(db, relation, buffer), 0);
    EXPECT_TRUE(Shown().empty());
}

TEST_P(Odbc, ColumnTypesMustFitTheRelation) {
    // A double column takes an integer result column.
    int relation = RELATION(db);
    RDOUBLE("id");
    ENDRELATION();
    ASSERT_EQ(DOSTATEMENT(db, relation, "SELECT id FROM items WHERE id = 2"), 1);
    double value = 0;
    ASSERT_EQ(READRECORD(db, relation, &value), 1);
    EXPECT_EQ(value, 2.0);
    // A 32-bit column refuses a real one; so does a text column shorter than the driver's.
    relation = LongRelation();
    EXPECT_EQ(DOSTATEMENT(db, relation, "SELECT price FROM items"), 0);
    EXPECT_EQ(Shown(), std::vector<std::string>{Text(114)});
    relation = RELATION(db);
    // The record has 8 bytes for the name but the column is VARCHAR(12). The statement is refused
    // as a whole, before a row is read, even though a name like "bolt" would fit.
    RCHAR("name", 8, 12);
    ENDRELATION();
    EXPECT_EQ(DOSTATEMENT(db, relation, "SELECT name FROM items"), 0);
    EXPECT_EQ(Shown(), std::vector<std::string>{Text(114)});
}

TEST_P(Odbc, SelectionsOnARelation) {
    const int relation = RELATION(db);
    RLONG("id");
    RINT("qty");
    ENDRELATION();
    // Three result columns for two: 114, and the statement is dropped so another may follow.
    EXPECT_EQ(DOSTATEMENT(db, relation, "SELECT id, qty, price FROM items"), 0);
    EXPECT_EQ(Shown(), std::vector<std::string>{Text(114)});
    // Succeeds without a FREESTATEMENT, which shows that the refused statement does not occupy the
    // relation.
    ASSERT_EQ(DOSTATEMENT(db, relation, "SELECT id, qty FROM items"), 1);
    // While it stands, another selection is refused.
    EXPECT_EQ(DOSTATEMENT(db, relation, "SELECT id, qty FROM items"), 0);
    EXPECT_EQ(Shown(), std::vector<std::string>{Text(113)});
    EXPECT_EQ(DOSTATEMENT(db, relation, ""), 0);
    EXPECT_EQ(Shown(), std::vector<std::string>{Text(123)});
    EXPECT_EQ(FREESTATEMENT(db, relation, 1), 1);
    EXPECT_EQ(DOSTATEMENT(db, relation, "SELECT id, qty FROM items WHERE id = 4"), 1);
    // This struct can stand in for the packed record: id at 0 and qty at 4 lie the same way in
    // both, and any padding comes after them.
    struct {
        int32_t id;
        int16_t qty;
    } row;
    ASSERT_EQ(READRECORD(db, relation, &row), 1);
    EXPECT_EQ(row.qty, 40);
    EXPECT_EQ(DOSTATEMENT(db, relation + 1000, "SELECT id, qty FROM items"), 0);
    EXPECT_EQ(Shown(), std::vector<std::string>{Text(115)});
}

TEST_P(Odbc, AConditionIsSplicedIntoTheStatement) {
    const int relation = LongRelation();
    ASSERT_EQ(DOSTATEMENT(db, relation, "SELECT id FROM items"), 1);
    EXPECT_EQ(Ids(relation), (std::set<int32_t>{1, 2, 3, 4}));
    ASSERT_EQ(CONDITION(db, relation, "WHERE id > 2"), 1);
    EXPECT_EQ(Ids(relation), (std::set<int32_t>{3, 4}));
    // A new condition replaces the one before. Added to "id > 2" it would find nothing. The
    // keyword may be in either case.
    ASSERT_EQ(CONDITION(db, relation, "where id = 1"), 1);
    EXPECT_EQ(Ids(relation), (std::set<int32_t>{1}));
    // Without the word WHERE the text is not used as a condition, yet the call answers 1 and the
    // statement runs unrestricted: all four rows come back, not just row 2.
    ASSERT_EQ(CONDITION(db, relation, "id = 2"), 1);
    EXPECT_EQ(Ids(relation), (std::set<int32_t>{1, 2, 3, 4}));
    // A condition far longer than any fixed statement buffer.
    std::string longCondition = "WHERE id = 3";
    while (longCondition.size() < 4000) longCondition += " OR id = 3";
    // The condition starts with 12 characters and grows by 10 each time, so it stops at 12 + 399 *
    // 10 = 4002.
    ASSERT_EQ(CONDITION(db, relation, longCondition.c_str()), 1);
    EXPECT_EQ(Ids(relation), (std::set<int32_t>{3}));
    EXPECT_TRUE(Shown().empty());
    // Without an executed selection there is nothing to splice into.
    const int fresh = LongRelation();
    // The relation is live and described but has had no statement, which is answered with 122.
    EXPECT_EQ(CONDITION(db, fresh, "WHERE id = 1"), 0);
    EXPECT_EQ(Shown(), std::vector<std::string>{Text(122)});
}

TEST_P(Odbc, DirectStatementsTakeRelationZero) {
    EXPECT_EQ(DOSTATEMENT(db, 0, "INSERT INTO items VALUES (5, 50, 5.5, 2.5, 'pin')"), 1);
    // A value that merely holds "select" does not make a selection.
    EXPECT_EQ(DOSTATEMENT(db, 0, "UPDATE items SET name = 'selected' WHERE id = 2"), 1);
    // Leading blanks, lower case or an opening parenthesis do not hide a selection. With relation
    // 0 there is nothing to receive its rows, hence 115.
    EXPECT_EQ(DOSTATEMENT(db, 0, "  select id FROM items"), 0);
    EXPECT_EQ(DOSTATEMENT(db, 0, "(SELECT id FROM items)"), 0);
    EXPECT_EQ(Shown(), (std::vector<std::string>{Text(115), Text(115)}));
    const int relation = RELATION(db);
    RCHAR("name", 16, 12);
    ENDRELATION();
    ASSERT_EQ(DOSTATEMENT(db, relation, "SELECT name FROM items WHERE id = 2 OR id = 5 ORDER BY id"), 1);
    char name[16];
    ASSERT_EQ(READRECORD(db, relation, name), 1);
    EXPECT_STREQ(name, "selected");
    ASSERT_EQ(READRECORD(db, relation, name), 1);
    EXPECT_STREQ(name, "pin");
    // The direct statement's own relation is gone; the description state did not point at it.
    EXPECT_EQ(RLONG("x"), 0);
}

TEST_P(Odbc, DriverErrorsAreShownInTheirFormat) {
    EXPECT_EQ(DOSTATEMENT(db, 0, "INSERT INTO no_such_table VALUES (1)"), 0);
    // Kept in a variable because a second Shown() would come back empty. How many messages a
    // failure gives is up to the driver, so at least one is required and each is checked.
    const std::vector<std::string> shown = Shown();
    ASSERT_FALSE(shown.empty());
    // The state has five characters and the driver's own code may be negative. [^] matches any
    // character including a line end, as a driver's message may run over several lines.
    const std::regex format("SQL Состояние: [0-9A-Z]{5}\n Код ошибки     : -?[0-9]+\n Сообщение      :  [^]+\n");
    for (const std::string& text : shown) EXPECT_TRUE(std::regex_match(text, format)) << text;
    // The failure is reported: reading a relation without a selection stays quiet ...
    const int relation = LongRelation();
    int32_t id;
    EXPECT_EQ(READRECORD(db, relation, &id), 0);
    EXPECT_TRUE(Shown().empty());
    // ... until a call succeeds again.
    ASSERT_EQ(DOSTATEMENT(db, 0, "UPDATE items SET qty = 11 WHERE id = 1"), 1);
    EXPECT_EQ(READRECORD(db, relation, &id), 0);
    EXPECT_EQ(Shown(), std::vector<std::string>{Text(123)});
}

TEST_P(Odbc, CatalogueListings) {
    std::set<std::string> tables;
    char name[64];
    // 'F' asks for the first name and 'N' for the next, until 0 ends the listing. An answer of 1
    // with an empty name is passed over, not taken for the end.
    for (int flag = 'F'; GETTABLENAME(db, name, sizeof name, (unsigned char)flag); flag = 'N')
        if (*name) tables.insert(name);
    // Tables only: the view is not listed, nor are system tables.
    EXPECT_EQ(tables, (std::set<std::string>{"coded", "items"}));
    std::vector<std::string> columns;
    for (int flag = 'F'; GETCOLUMNNAME(db, "coded", name, sizeof name, (unsigned char)flag); flag = 'N')
        columns.push_back(name);
    // The table has three columns, but the one with the Cyrillic name is left out of the listing,
    // and the listing goes on to label after it.
    EXPECT_EQ(columns, (std::vector<std::string>{"id", "label"}));
    // Names cut to the buffer.
    ASSERT_EQ(GETCOLUMNNAME(db, "items", name, 3, 'F'), 1);
    EXPECT_STREQ(name, "id");
    ASSERT_EQ(GETCOLUMNNAME(db, "items", name, 3, 'N'), 1);
    EXPECT_STREQ(name, "qt");
    EXPECT_EQ(GETCOLUMNNAME(db, "", name, 3, 'F'), 0);
    EXPECT_EQ(GETCOLUMNNAME(db, "no_such_table", name, sizeof name, 'F'), 0);
}

TEST_P(Odbc, DisconnectingDestroysTheRelations) {
    const int relation = LongRelation();
    ASSERT_EQ(DOSTATEMENT(db, relation, "SELECT id FROM items"), 1);
    EXPECT_EQ(DISCONNECTDB(db), 1);
    // Disconnecting a database that is not connected also answers 1.
    EXPECT_EQ(DISCONNECTDB(db), 1);
    int32_t id;
    // The handle of the database is still live but its relation is gone: 122. RELATION without a
    // connection gives the same message.
    EXPECT_EQ(READRECORD(db, relation, &id), 0);
    EXPECT_EQ(RELATION(db), 0);
    EXPECT_EQ(Shown(), (std::vector<std::string>{Text(122), Text(122)}));
    // A data source that does not exist: the driver manager's error, then 120 with its name.
    EXPECT_EQ(CONNECTDB(db, "tq_no_such_source"), 0);
    const std::vector<std::string> shown = Shown();
    ASSERT_FALSE(shown.empty());
    // Only the last message is compared in full, as those before it are worded by the driver
    // manager.
    EXPECT_EQ(shown.back(), "Файл базы данных tq_no_such_source \nне найден");
    // A failed connection does not spoil the handle: the same database can connect again and take
    // new relations.
    ASSERT_EQ(CONNECTDB(db, source.c_str()), 1);
    EXPECT_EQ(RELATION(db) != 0, true);
}

TEST_P(Odbc, TheAddOnProgramRunsTheWholeSequence) {
    // Full stacks in the add-on's leak check: what the driver manager keeps for the process is
    // recognised by its frames, which the fast unwinder does not reach.
    const std::string command = std::string("ASAN_OPTIONS=\"$ASAN_OPTIONS:fast_unwind_on_malloc=0\" '" TABQUERY_ADDON
                                            "' '" TABQUERY_LIBRARY "' ODBC_DB ") +
                                source + " >/dev/null";
    // system() gives 0 only if the program ran and itself ended with 0.
    EXPECT_EQ(std::system(command.c_str()), 0);
}

// The back end's name becomes the end of each test's name, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Drivers, Odbc, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         [](const auto& info) { return std::string(BackendName(info.param)); });

// PostgreSQL cuts identifiers to 63 bytes by default, so a name this long would not come back from
// it; SQLite keeps all 300 characters.
TEST(OdbcSqlite, ANameLongerThanTheBindingRecordIsRefused) {
    std::string why;
    const std::string source = OdbcSandbox::Get().DataSource(Backend::SQLite, why);
    if (source.empty()) GTEST_SKIP() << why;
    // This test does not use the fixture, so it turns the echo off, clears the messages and
    // deletes the database itself.
    velmar::platform::SetMessageBoxEcho(false);
    const int db = CREATEDB("ODBC_DB");
    ASSERT_EQ(CONNECTDB(db, source.c_str()), 1);
    const int relation = RELATION(db);
    RLONG("x");
    ENDRELATION();
    const std::string alias(300, 'a');
    velmar::platform::ClearMessageBoxes();
    EXPECT_EQ(DOSTATEMENT(db, relation, ("SELECT 1 AS " + alias).c_str()), 0);
    ASSERT_EQ(velmar::platform::RecordedMessageBoxes().size(), 1u);
    EXPECT_EQ(velmar::platform::RecordedMessageBoxes()[0].textId, 114u);
    // The same selection with a short name is accepted on the same relation, so it was the name
    // that was refused, and the refusal left the relation usable.
    EXPECT_EQ(DOSTATEMENT(db, relation, "SELECT 1 AS short_name"), 1);
    DELETEDB(db);
}

} // namespace
