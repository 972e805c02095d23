// Text-table changes: insert, update and delete with the exact new file text, the backup, and
// write-back failures that must leave the table as it was.
#include "TabqueryFixture.h"

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class TableChange : public TabqueryTest {
protected:
    // A relation of one numeric column named x over table column 1, selected.
    int SelectedRelation(int db, const char* statement = "Select 1") {
        const int relation = RELATION(db);
        RLONG("x");
        ENDRELATION();
        EXPECT_EQ(DOSTATEMENT(db, relation, statement), 1);
        return relation;
    }
};

TEST_F(TableChange, UpdatesChangeEveryQualifyingLineAndKeepABackup) {
    const std::string before = "// parts\r\n1 2 3\r\n4 5 6\r\n1 8 9";
    const int db = Connect(before, "data.txt");
    const int relation = SelectedRelation(db);
    ASSERT_EQ(DOSTATEMENT(db, relation, "Update t Set 1 = 7, 2 = 8, 3 = 9 Where x = 1"), 1);
    // Values keep their blanks; a replaced field is followed by two blanks (or ", " in a line
    // with commas), the last one included; the line that ends the file gets no line end.
    EXPECT_EQ(Read(folder + "/data.txt"), "// parts\r\n 7   8   9   \r\n4 5 6\r\n 7   8   9   ");
    EXPECT_EQ(Read(folder + "/data.bak"), before);
    // The written text is what the database reads from now on.
    ASSERT_EQ(CONDITION(db, relation, "x = 7"), 1);
    int32_t value = 0;
    int count = 0;
    while (READRECORD(db, relation, &value)) ++count;
    EXPECT_EQ(count, 2);
    EXPECT_TRUE(Shown().empty());
    DELETEDB(db);
}

TEST_F(TableChange, UpdateInALineWithCommas) {
    const int db = Connect("1, 2, 3\n2, 5, 6\n", "table");
    const int relation = SelectedRelation(db);
    ASSERT_EQ(DOSTATEMENT(db, relation, "update t set 2=x where x = 2"), 1);
    EXPECT_EQ(Read(folder + "/table"), "1, 2, 3\n2, x , 6\r\n");
    EXPECT_EQ(Read(folder + "/table.bak"), "1, 2, 3\n2, 5, 6\n");
    DELETEDB(db);
}

TEST_F(TableChange, UpdatesThatCannotBeAppliedWriteNothing) {
    const char* const statements[] = {
        "Update t Set 4 = 1 Where x = 1", // no fourth field
        "Update t Set 0 = 1 Where x = 1",
        "Update t Set 1 = 2, = 3 Where x = 1",
        "Update t Set 1 2 Where x = 1",
        "Update t 1 = 2 Where x = 1",
        "Update t Set 1 = 2",
    };
    for (const char* statement : statements) {
        const std::string before = "1 2 3\n2 3 4\n1 5 6\n";
        const int db = Connect(before);
        const int relation = SelectedRelation(db);
        EXPECT_EQ(DOSTATEMENT(db, relation, statement), 0) << statement;
        EXPECT_EQ(Shown(), std::vector<std::string>{Text(130)}) << statement;
        EXPECT_EQ(Read(folder + "/t.txt"), before) << statement;
        EXPECT_FALSE(Exists(folder + "/t.bak")) << statement;
        DELETEDB(db);
    }
}

TEST_F(TableChange, DeleteRemovesExactlyTheQualifyingLines) {
    const std::string before = "// head\r\n1 a\r\n2 b\n1 c\r\n3 d";
    const int db = Connect(before);
    const int relation = SelectedRelation(db);
    ASSERT_EQ(DOSTATEMENT(db, relation, "Delete from t where x = 1"), 1);
    EXPECT_EQ(Read(folder + "/t.txt"), "// head\r\n2 b\n3 d");
    EXPECT_EQ(Read(folder + "/t.bak"), before);
    ASSERT_EQ(DOSTATEMENT(db, relation, "DELETE WHERE Index1000 = 2"), 1);
    EXPECT_EQ(Read(folder + "/t.txt"), "// head\r\n2 b\n");
    EXPECT_TRUE(Shown().empty());
    DELETEDB(db);
}

TEST_F(TableChange, DeleteWithoutConditionEmptiesTheTableIntoItsBackup) {
    const std::string before = "// head\n1 a\n2 b\n";
    mkdir((folder + "/v1.2").c_str(), 0755);
    const int db = Connect(before, "v1.2/table");
    const int relation = SelectedRelation(db, "");
    ASSERT_EQ(DOSTATEMENT(db, relation, "Delete"), 1);
    EXPECT_EQ(Read(folder + "/v1.2/table"), "");
    // The dot of the folder name is not the table's extension.
    EXPECT_EQ(Read(folder + "/v1.2/table.bak"), before);
    DELETEDB(db);
}

TEST_F(TableChange, DeleteWithARelationNotHeldChangesNothing) {
    const std::string before = "1 a\n2 b\n";
    const int db = Connect(before);
    const int other = Connect("1\n", "other.txt");
    const int foreign = RELATION(other);
    for (int relation : {0, foreign, 12345}) {
        EXPECT_EQ(DOSTATEMENT(db, relation, "Delete"), 0);
        EXPECT_EQ(DOSTATEMENT(db, relation, "Delete where x = 1"), 0);
        EXPECT_EQ(Shown(), (std::vector<std::string>{Text(115), Text(115)}));
    }
    EXPECT_EQ(Read(folder + "/t.txt"), before);
    EXPECT_FALSE(Exists(folder + "/t.bak"));
    DELETEDB(db);
    DELETEDB(other);
}

TEST_F(TableChange, TheFirstWordAloneMakesAStatementAChange) {
    const std::string before = "1 undeleted\n2 updated\n3 inserted\n";
    const int db = Connect(before);
    const int relation = RELATION(db);
    RLONG("x");
    RCHAR("name", 16, 1);
    ENDRELATION();
    for (const char* statement :
         {"Select 1, 2 where name = undeleted", "select 1 2 where name = updated", "  Select 1, 2 where name = inserted"}) {
        EXPECT_EQ(DOSTATEMENT(db, relation, statement), 1) << statement;
        char buffer[20];
        EXPECT_EQ(READRECORD(db, relation, buffer), 1) << statement;
        FREESTATEMENT(db, relation, 1);
    }
    EXPECT_EQ(Read(folder + "/t.txt"), before);
    EXPECT_FALSE(Exists(folder + "/t.bak"));
    DELETEDB(db);
}

TEST_F(TableChange, InsertsFormTheNewLineFromTheFirstDataLine) {
    struct Case {
        const char* what;
        std::string before;
        const char* statement;
        bool relation;
        std::string after;
    };
    const Case cases[] = {
        {"appended after a line end", "// t\n1, 10\n2, 20\n", "Insert into t (1, 2) Values (3, 30)", false,
         "// t\n1, 10\n2, 20\n3, 30, \r\n"},
        {"appended to a last line without end", "1 10\n2 20", "INSERT INTO t VALUES (3, abc)", false,
         "1 10\n2 20\r\n3  abc  "},
        {"into columns in another order", "1 10 x\n", "insert into t (3, 1) values (z, 5)", false,
         "1 10 x\n5  0  z  \r\n"},
        {"empty items take no column", "1 10\n", "Insert into t Values (, 7,)", false, "1 10\n7  0 \r\n"},
        {"an empty table", "// nothing yet\n", "Insert into t (1, 2) Values (5, 6)", false,
         "// nothing yet\n  5  6  \r\n"},
        {"after the first line whose key differs", "1, 10\r\n2, 20\r\n2, 21\r\n",
         "Insert into t (1, 2) Values (2, 22)", true, "1, 10\r\n2, 22, \r\n2, 20\r\n2, 21\r\n"},
        {"after a last line without end", "1, 10", "Insert into t (1, 2) Values (2, 22)", true,
         "1, 10\r\n2, 22, "},
    };
    for (const Case& c : cases) {
        const int db = Connect(c.before);
        const int relation = c.relation ? SelectedRelation(db) : 0;
        EXPECT_EQ(DOSTATEMENT(db, relation, c.statement), 1) << c.what;
        EXPECT_EQ(Read(folder + "/t.txt"), c.after) << c.what;
        EXPECT_EQ(Read(folder + "/t.bak"), c.before) << c.what;
        EXPECT_TRUE(Shown().empty()) << c.what;
        DELETEDB(db);
    }
}

TEST_F(TableChange, InsertsThatCannotBeReadShow130) {
    const char* const statements[] = {
        "Insert t Values (1, 2)",             // no into
        "Insert into t (1, 2)",               // no values
        "Insert into t )1, 2( Values (1, 2)", // parentheses the wrong way round
        "Insert into t (1, a) Values (1, 2)", // not a column number
        "Insert into t (1, 2) Values (1, 2, 3)",
        "Insert into t Values 1, 2",
        "Insert into t Values (1, 2, 3)", // the table has two fields
    };
    for (const char* statement : statements) {
        const int db = Connect("1 2\n");
        EXPECT_EQ(DOSTATEMENT(db, 0, statement), 0) << statement;
        EXPECT_EQ(Shown(), std::vector<std::string>{Text(130)}) << statement;
        EXPECT_EQ(Read(folder + "/t.txt"), "1 2\n") << statement;
        DELETEDB(db);
    }
}

// Runs a delete of one line in a child process whose files may not grow past a few bytes, so the
// write of the new table stops half-way. killed: the child dies at that point (the default action
// of SIGXFSZ); otherwise the write fails and the child exits with the result of the call.
int DeleteWithFullDisk(const std::string& table, bool killed) {
    const pid_t child = fork();
    if (child == 0) {
        const int db = CREATEDB("TXT_DB");
        if (!CONNECTDB(db, table.c_str())) _exit(100);
        const int relation = RELATION(db);
        RLONG("x");
        if (!DOSTATEMENT(db, relation, "")) _exit(101);
        if (!killed) signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{64, 64};
        setrlimit(RLIMIT_FSIZE, &limit);
        _exit(DOSTATEMENT(db, relation, "Delete where x = 5"));
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFSIGNALED(status)) return -WTERMSIG(status);
    return WEXITSTATUS(status);
}

TEST_F(TableChange, AWriteStoppedHalfWayLeavesTheTableAsItWas) {
    std::string before;
    for (int i = 0; i < 100; ++i) before += std::to_string(i) + " some text of the record\n";
    const std::string table = Write("t.txt", before);
    EXPECT_EQ(DeleteWithFullDisk(table, true), -SIGXFSZ);
    EXPECT_EQ(Read(table), before);
    EXPECT_FALSE(Exists(folder + "/t.bak"));

    EXPECT_EQ(DeleteWithFullDisk(table, false), 0);
    EXPECT_EQ(Read(table), before);
    EXPECT_FALSE(Exists(folder + "/t.bak"));

    // Without the limit the same change goes through.
    const int db = Connect(before);
    const int relation = SelectedRelation(db, "");
    EXPECT_EQ(DOSTATEMENT(db, relation, "Delete where x = 5"), 1);
    EXPECT_EQ(Read(table).size(), before.size() - std::string("5 some text of the record\n").size());
    EXPECT_EQ(Read(folder + "/t.bak"), before);
    DELETEDB(db);
}

TEST_F(TableChange, AFailedWriteAnswers0AndKeepsTheLoadedText) {
    const std::string before = "1\n2\n";
    const int db = Connect(before);
    const int relation = SelectedRelation(db);
    // The folder goes away: neither the new file nor the backup can be made.
    std::system(("rm -rf '" + folder + "'").c_str());
    EXPECT_EQ(DOSTATEMENT(db, relation, "Delete where x = 1"), 0);
    const std::vector<std::string> shown = Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("t.txt"), std::string::npos);
    int32_t value = 0;
    ASSERT_EQ(DOSTATEMENT(db, relation, ""), 1);
    ASSERT_EQ(READRECORD(db, relation, &value), 1);
    EXPECT_EQ(value, 1);
    DELETEDB(db);
}

} // namespace
