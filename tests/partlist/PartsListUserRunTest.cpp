// velmar partlist and velmar styles as a user runs them on hand-made files, step by step: a copy of
// a list, a drawing in a folder the user cannot write, read-only files, a line of a model object
// without a component deleted, a cut-off library and drawing, and a list named in other letter case.
// After every step every file of the folder is checked: a run that fails changes none.
#include "CommandOutput.h"
#include "tests/Slurp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

class PartsListUserRun : public ::testing::Test {
protected:
    fs::path folder;

    void SetUp() override {
        folder = fs::temp_directory_path() / ("velmar-user-run-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "drawings");
        Put("eskd.lyt", "layout user style library\n1|ESKD\n");
        const std::string library = "partlist \"" + Path("eskd.lyt") + "\" 1\n";
        Put("drawings/a.vdoc", "velmar-document 1\ntype drawing\nsheet A4\n" + library +
                                   "object 4 20 \"B.2\" \"Nut\" 2\nobject 9 15 \"A.1\" \"Plate\" 1\n");
        Put("m.vdoc",
            "velmar-document 1\ntype assembly\nmodel \"unit.stp\"\n" + library +
                "object 5 10 \"U.01\" \"Frame\" 1 model \"frame.stp\"\nobject 6 10 \"U.02\" \"Cover\" 1\n");
        Put("answers.txt", "dialog 8101\n  press 227\n");
    }
    void TearDown() override {
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add);
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(folder);
    }
    void Put(const std::string& name, const std::string& text) {
        std::ofstream(folder / name, std::ios::binary) << text;
    }
    std::string Path(const std::string& name) const { return (folder / name).string(); }
    std::string Text(const std::string& name) const { return Slurp(folder / name); }

    // Every file of the folder (hidden ones too) with its text and mode.
    std::map<std::string, std::string> Files() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            struct stat status;
            ::stat(entry.path().c_str(), &status);
            const std::string name = fs::relative(entry.path(), folder).string();
            files[name] = std::to_string(status.st_mode & 0777) +
                          (entry.is_regular_file() ? ":" + Slurp(entry.path()) : "/");
        }
        return files;
    }
    // Runs velmar with the arguments in the folder; its output, the exit status expected.
    std::string Run(const std::string& arguments, int expected) {
        int status = -1;
        const std::string said =
            CommandOutput("cd '" + folder.string() + "' && " + VELMAR_BINARY + " " + arguments, status);
        EXPECT_EQ(WEXITSTATUS(status), expected) << arguments << "\n" << said;
        return said;
    }
    // The number of the printed table's row that shows the text.
    static std::string Row(const std::string& table, const std::string& text) {
        const size_t at = table.find(text);
        if (at == std::string::npos) return "0";
        const size_t start = table.rfind('\n', at) == std::string::npos ? 0 : table.rfind('\n', at) + 1;
        return table.substr(start, table.find(' ', start) - start);
    }
    // Puts the folder back to what Files() gave: other entries go, every file gets its text again.
    void Restore(const std::map<std::string, std::string>& files) {
        for (const auto& [name, value] : Files())
            if (!files.count(name)) fs::remove_all(folder / name);
        for (const auto& [name, value] : files)
            if (value.find(':') != std::string::npos) Put(name, value.substr(value.find(':') + 1));
    }
    // A run that must fail (or be refused as a command line, 2) and change no file: its output.
    std::string Refused(const std::string& arguments, int status = 1) {
        const auto before = Files();
        const std::string said = Run(arguments, status);
        EXPECT_EQ(Files(), before) << arguments << "\n" << said;
        return said;
    }
};

TEST_F(PartsListUserRun, NothingAUserWroteIsLost) {
    // The list is made from the drawing; the drawing names it as its owner.
    Run("partlist list.vdoc --style eskd.lyt 1 --link drawings/a.vdoc", 0);
    EXPECT_NE(Text("drawings/a.vdoc").find("owner \"" + Path("list.vdoc") + "\""), std::string::npos)
        << Text("drawings/a.vdoc");
    EXPECT_NE(Text("list.vdoc").find("\"B.2\" \"Nut\" 2"), std::string::npos);
    const std::string drawing = Text("drawings/a.vdoc");

    // A copy of the list asks whether to take the drawing over: unanswered, the run stops, saying
    // which question, what No would drop and how to answer.
    fs::copy_file(folder / "list.vdoc", folder / "copy.vdoc");
    const std::string stopped = Refused("partlist copy.vdoc");
    EXPECT_NE(stopped.find("question 8049"), std::string::npos) << stopped;
    EXPECT_NE(stopped.find("its 2 lines"), std::string::npos) << stopped;
    EXPECT_NE(stopped.find("--answer 8049=yes"), std::string::npos) << stopped;
    // Answered No, the copy drops the drawing, and the drawing keeps the original's lines.
    Run("partlist copy.vdoc --answer 8049=no", 0);
    EXPECT_EQ(Text("copy.vdoc").find("linked"), std::string::npos) << Text("copy.vdoc");
    EXPECT_EQ(Text("drawings/a.vdoc"), drawing);
    // The original opens without a question and with its lines.
    std::string table = Run("partlist list.vdoc", 0);
    EXPECT_NE(table.find("B.2 | Nut | 2"), std::string::npos) << table;
    EXPECT_EQ(Text("drawings/a.vdoc"), drawing);

    // A list named in other letter case is another file: it asks as a copy does.
    fs::copy_file(folder / "list.vdoc", folder / "LIST.vdoc");
    EXPECT_NE(Refused("partlist LIST.vdoc").find("question 8049"), std::string::npos);
    fs::remove(folder / "LIST.vdoc");

    // The drawing's folder cannot be written: the edit fails, naming the drawing, and no file
    // changes; the list is not told the drawing took the edit.
    fs::permissions(folder / "drawings", fs::perms::owner_read | fs::perms::owner_exec |
                                             fs::perms::group_read | fs::perms::group_exec |
                                             fs::perms::others_read | fs::perms::others_exec);
    std::string said = Refused("partlist list.vdoc --set 2 quantity 7");
    EXPECT_NE(said.find("cannot write " + Path("drawings/a.vdoc")), std::string::npos) << said;
    fs::permissions(folder / "drawings", fs::perms::owner_write, fs::perm_options::add);

    // Read-only files (mode 444) are refused, each named, and keep their text and mode.
    const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    fs::permissions(folder / "drawings/a.vdoc", readOnly);
    said = Refused("partlist list.vdoc --set 2 quantity 7");
    EXPECT_NE(said.find("cannot write " + Path("drawings/a.vdoc")), std::string::npos) << said;
    fs::permissions(folder / "drawings/a.vdoc", fs::perms::owner_write, fs::perm_options::add);
    fs::permissions(folder / "list.vdoc", readOnly);
    said = Refused("partlist list.vdoc --set 2 quantity 7");
    EXPECT_NE(said.find("cannot write " + Path("list.vdoc")), std::string::npos) << said;
    fs::permissions(folder / "list.vdoc", fs::perms::owner_write, fs::perm_options::add);
    fs::permissions(folder / "eskd.lyt", readOnly);
    said = Refused("styles eskd.lyt --answers answers.txt");
    EXPECT_NE(said.find("eskd.lyt"), std::string::npos) << said;
    fs::permissions(folder / "eskd.lyt", fs::perms::owner_write, fs::perm_options::add);

    // Writable again, the edit reaches the drawing.
    Run("partlist list.vdoc --set 2 quantity 7", 0);
    EXPECT_NE(Text("drawings/a.vdoc").find("\"B.2\" \"Nut\" 7"), std::string::npos)
        << Text("drawings/a.vdoc");

    // A bad row fails the whole run: the good edit beside it is not written either.
    Refused("partlist list.vdoc --set 1 name Lid --set 9 name None");

    // A line of the model whose object stands for no component is deleted there too, and does not
    // come back on the next opening.
    table = Run("partlist list.vdoc --link m.vdoc", 0);
    ASSERT_NE(table.find("U.02 | Cover"), std::string::npos) << table;
    Run("partlist list.vdoc --delete " + Row(table, "U.02 | Cover"), 0);
    EXPECT_EQ(Text("m.vdoc").find("U.02"), std::string::npos) << Text("m.vdoc");
    EXPECT_NE(Text("m.vdoc").find("U.01"), std::string::npos) << Text("m.vdoc");
    table = Run("partlist list.vdoc", 0);
    EXPECT_EQ(table.find("U.02"), std::string::npos) << table;

    // A library cut off inside a line is refused with its line and left as it is; the list that
    // names it is not opened and nothing changes.
    const std::string library = Text("eskd.lyt");
    Put("eskd.lyt", library + " tuning\t8\t0");
    said = Refused("styles eskd.lyt --answers answers.txt");
    EXPECT_NE(said.find("line 3"), std::string::npos) << said;
    EXPECT_NE(Refused("styles eskd.lyt").find("line 3"), std::string::npos);
    Refused("partlist list.vdoc --set 1 name Lid");
    Put("eskd.lyt", library);

    // A drawing cut off inside a line is refused with its line and left as it is; the list keeps
    // the edit and marks the drawing, which takes the edit once it reads whole again.
    const std::string whole = Text("drawings/a.vdoc");
    const std::string cut = whole.substr(0, whole.find("\"Plate\"") + 7);
    Put("drawings/a.vdoc", cut);
    table = Run("partlist list.vdoc --dry-run", 0);
    said = Run("partlist list.vdoc --set " + Row(table, "A.1 | Plate") + " name Lid", 0);
    EXPECT_NE(said.find("line 6"), std::string::npos) << said;
    EXPECT_EQ(Text("drawings/a.vdoc"), cut);
    EXPECT_NE(Text("list.vdoc").find("linked \"drawings/a.vdoc\" unsynchronised"), std::string::npos)
        << Text("list.vdoc");
    Put("drawings/a.vdoc", whole);
    table = Run("partlist list.vdoc", 0);
    EXPECT_NE(table.find("Lid"), std::string::npos) << table;
    EXPECT_NE(Text("drawings/a.vdoc").find("\"Lid\""), std::string::npos) << Text("drawings/a.vdoc");
    EXPECT_EQ(Text("list.vdoc").find("unsynchronised"), std::string::npos) << Text("list.vdoc");

    // No private file was left behind by any run.
    for (const auto& [name, text] : Files()) EXPECT_EQ(name.find(".velmar-"), std::string::npos) << name;
}

TEST_F(PartsListUserRun, WhatTheUserTypesIsKept) {
    Run("partlist list.vdoc --style eskd.lyt 1 --link drawings/a.vdoc", 0);
    std::string table = Run("partlist list.vdoc --dry-run", 0);
    const std::string plate = Row(table, "A.1 | Plate");

    // A value the user mistypes, or one a parts list cannot hold, is a command line that cannot
    // be carried out: exit 2 with what the field takes, no table printed as if it had worked, no
    // file changed (it took the digits before the slip, or 0, or left files that no longer open).
    const struct {
        std::string arguments;
        const char* said;
    } refusals[] = {
        {"--set " + plate + " quantity abc", "quantity: it takes a number from 0 to 1000000000"},
        {"--set " + plate + " quantity -1", "quantity: it takes a number from 0 to 1000000000"},
        {"--set " + plate + " quantity 1e400", "quantity: it takes a number from 0 to 1000000000"},
        {"--set " + plate + " quantity 2e9", "quantity: it takes a number from 0 to 1000000000"},
        {"--set " + plate + " position 5x", "position: it takes a whole number from 0 to 1000000"},
        {"--set " + plate + " position 1.5", "position: it takes a whole number from 0 to 1000000"},
        {"--set " + plate + " position 2000000", "position: it takes a whole number from 0 to 1000000"},
        {"--set " + plate + " mass 1e12", "mass: it takes a number from 0 to 1000000000"},
        {"--set " + plate + " name 'Plate \xE2\x9C\x93'", "letters that code page 1251 lacks"},
        {"--set " + plate + " colour red", "no such field"},
        {"--add 15 X.1 Bolt 3x", "quantity: it takes a number from 0 to 1000000000"},
    };
    for (const auto& r : refusals) {
        const std::string said = Refused("partlist list.vdoc " + r.arguments, 2);
        EXPECT_NE(said.find(r.said), std::string::npos) << r.arguments << "\n" << said;
        EXPECT_EQ(said.find(" | "), std::string::npos) << "a table was printed: " << said;
    }

    // A file-size limit that the edit's list passes fails the run as a full disk does.
    const auto before = Files();
    int status = -1;
    const std::string said =
        CommandOutput("cd '" + folder.string() + "' && ulimit -f 2 && " + VELMAR_BINARY +
                          " partlist list.vdoc --set " + plate + " name " + std::string(3000, 'W'),
                      status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << said;
    EXPECT_EQ(Files(), before) << said;

    // A name of two lines: the list and its drawing still read, and the name comes back whole.
    Run("partlist list.vdoc --set " + plate + " name 'Plate\nwelded'", 0);
    table = Run("partlist list.vdoc --dry-run", 0);
    EXPECT_NE(table.find("A.1 | Plate\nwelded | 1"), std::string::npos) << table;
    EXPECT_NE(Text("drawings/a.vdoc").find("\"Plate\\nwelded\""), std::string::npos)
        << Text("drawings/a.vdoc");

    // The drawing's description turns out to be of another library (its user gave it one): the
    // sheet is kept, and the list's lines go into the description of the list's style.
    std::string drawing = Text("drawings/a.vdoc");
    fs::copy_file(folder / "eskd.lyt", folder / "other.lyt");
    drawing.replace(drawing.find("partlist \"" + Path("eskd.lyt")), 11 + Path("eskd.lyt").size(),
                    "partlist \"../other.lyt\"");
    Put("drawings/a.vdoc", drawing);
    Run("partlist list.vdoc --set " + Row(table, "B.2 | Nut") + " quantity 5", 0);
    EXPECT_NE(Text("drawings/a.vdoc").find("\"B.2\" \"Nut\" 5"), std::string::npos)
        << Text("drawings/a.vdoc");
    table = Run("partlist list.vdoc --dry-run", 0);
    EXPECT_NE(table.find("A.1 | Plate\nwelded | 1"), std::string::npos) << table;
    EXPECT_NE(table.find("B.2 | Nut | 5"), std::string::npos) << table;
}

TEST_F(PartsListUserRun, ADrawingNamesItsLibraryRelativeToItself) {
    Run("partlist list.vdoc --style eskd.lyt 1 --link drawings/a.vdoc", 0);
    // A drawing written by hand names the list's library from its own folder.
    Put("drawings/b.vdoc", "velmar-document 1\ntype drawing\nsheet A4\npartlist \"../eskd.lyt\" 1\n"
                           "object 3 20 \"C.3\" \"Bolt\" 4\n");
    std::string table = Run("partlist list.vdoc --link drawings/b.vdoc", 0);
    EXPECT_NE(table.find("C.3 | Bolt | 4"), std::string::npos) << table;
    Run("partlist list.vdoc --set " + Row(table, "C.3 | Bolt") + " quantity 6", 0);
    const std::string b = Text("drawings/b.vdoc");
    EXPECT_NE(b.find("\"C.3\" \"Bolt\" 6"), std::string::npos) << b;
    EXPECT_EQ(b.find("partlist"), b.rfind("partlist")) << "one description: " << b;
    table = Run("partlist list.vdoc --dry-run", 0);
    EXPECT_NE(table.find("C.3 | Bolt | 6"), std::string::npos) << table;
}

TEST_F(PartsListUserRun, ALineOnTwoDrawingsTakesTheChangeOfEither) {
    // One line of the list stands on two drawings; the user changes it in one of them.
    for (const bool first : {true, false}) {
        const std::string library = "partlist \"" + Path("eskd.lyt") + "\" 1 owner \"../list.vdoc\"\n";
        Put("drawings/a.vdoc", "velmar-document 1\ntype drawing\nsheet A4\n" + library +
                                   "object 4 20 \"B.2\" \"Nut\" " + (first ? "3" : "2") + "\n");
        Put("drawings/b.vdoc", "velmar-document 1\ntype drawing\nsheet A4\n" + library +
                                   "object 7 20 \"B.2\" \"Nut\" " + (first ? "2" : "3") + "\n");
        Put("list.vdoc", "velmar-document 1\ntype partlist\nstyle \"" + Path("eskd.lyt") +
                             "\" 1\nlinked \"drawings/a.vdoc\"\nlinked \"drawings/b.vdoc\"\n"
                             "object 1 20 \"B.2\" \"Nut\" 2 from 0 4 from 1 7\n");
        const std::string table = Run("partlist list.vdoc", 0);
        EXPECT_NE(table.find("B.2 | Nut | 3"), std::string::npos) << first << table;
        for (const char* name : {"list.vdoc", "drawings/a.vdoc", "drawings/b.vdoc"})
            EXPECT_NE(Text(name).find("\"B.2\" \"Nut\" 3"), std::string::npos) << first << Text(name);
    }
}

// An edit of a list whose lines lie in a model beside it and in a drawing in another folder, run
// under strace, whose fault injection stops it at a chosen system call. Before and After are the
// folder's files before and after the edit run whole.
class SavedEdit : public PartsListUserRun {
protected:
    const std::string edit = "partlist list.vdoc --set 1 quantity 5 --set 3 quantity 7";
    const std::vector<std::string> written{"list.vdoc", "m.vdoc", "drawings/a.vdoc"};
    std::map<std::string, std::string> before, after;

    void SetUp() override {
        PartsListUserRun::SetUp();
        int status = -1;
        CommandOutput("strace -o /dev/null true", status);
        if (status != 0) GTEST_SKIP() << "strace cannot trace here";
        Run("partlist list.vdoc --style eskd.lyt 1 --link drawings/a.vdoc --link m.vdoc", 0);
        before = Files();
        Run(edit, 0);
        after = Files();
        for (const std::string& name : written) ASSERT_NE(before.at(name), after.at(name)) << name;
    }
    // The edit on the files Before, sent the signal as it enters its n-th call of that name.
    std::string Stopped(const std::string& call, int n, const std::string& signal, int& status) {
        Restore(before);
        // The sanitizer's leak check cannot stop a traced program.
        return CommandOutput("cd '" + folder.string() +
                                 "' && ASAN_OPTIONS=detect_leaks=0 strace -f -o /dev/null -e inject=" + call +
                                 ":signal=" + signal + ":when=" + std::to_string(n) + " " + VELMAR_BINARY +
                                 " " + edit,
                             status);
    }
    // How many calls of that name the edit makes.
    int Calls(const std::string& call) {
        Restore(before);
        const fs::path log = folder.parent_path() / (folder.filename().string() + ".strace");
        int status = -1;
        CommandOutput("cd '" + folder.string() + "' && ASAN_OPTIONS=detect_leaks=0 strace -f -qq -e trace=" +
                          call + " -o '" + log.string() + "' " + VELMAR_BINARY + " " + edit,
                      status);
        std::ifstream in(log);
        int calls = 0;
        for (std::string line; std::getline(in, line);) calls += line.find(call + "(") != std::string::npos;
        fs::remove(log);
        return calls;
    }
};

// A run killed at any step of its saving leaves each name holding its old file or its new one, and
// the next run finds the files all old or all new, with nothing of the killed run beside them.
// Every step is stopped in turn: the run is killed as it enters its n-th rename, link, unlink or
// rmdir, for each n until the run goes through.
TEST_F(SavedEdit, AKilledSaveLeavesEveryFileOldOrNew) {
    for (const std::string call : {"rename", "link", "unlink", "rmdir"}) {
        for (int n = 1;; ++n) {
            ASSERT_LT(n, 100) << call;
            const std::string step = "killed at " + call + " " + std::to_string(n);
            int status = -1;
            const std::string said = Stopped(call, n, "KILL", status);
            const auto left = Files();
            for (const std::string& name : written) {
                ASSERT_TRUE(left.count(name)) << step << ": " << name << " is gone";
                EXPECT_TRUE(left.at(name) == before.at(name) || left.at(name) == after.at(name))
                    << step << ": " << name;
            }
            const std::string next = Run("partlist list.vdoc", 0);
            const auto settled = Files();
            EXPECT_TRUE(settled == before || settled == after) << step << "\n" << next;
            if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
                EXPECT_EQ(left, after) << said;
                break;
            }
        }
    }
}

// A stop (SIGTERM) that comes while the run saves ends it with a status that tells what it did: 0
// with every file new, or 1 with every file as it was and nothing beside them. The stop comes as
// the run enters each of its renames, links and unlinks in turn.
TEST_F(SavedEdit, AStopWhileSavingEndsWithAStatusThatTellsWhatWasWritten) {
    for (const std::string call : {"rename", "link", "unlink"}) {
        const int calls = Calls(call);
        EXPECT_GT(calls, 0) << call;
        for (int n = 1; n <= calls; ++n) {
            int status = -1;
            const std::string said = Stopped(call, n, "TERM", status);
            ASSERT_TRUE(WIFEXITED(status)) << said;
            EXPECT_EQ(Files(), WEXITSTATUS(status) == 0 ? after : before)
                << "stopped at " << call << " " << n << ", status " << WEXITSTATUS(status) << "\n"
                << said;
        }
    }
}

// A linked document that is gone fails every run on the list, which names it; the list keeps the
// document's lines.
TEST_F(PartsListUserRun, AMissingLinkedDocumentFailsTheRun) {
    Run("partlist list.vdoc --style eskd.lyt 1 --link drawings/a.vdoc --link m.vdoc", 0);
    fs::remove(folder / "m.vdoc");
    for (const char* run :
         {"partlist list.vdoc", "partlist list.vdoc --dry-run", "partlist list.vdoc --set 1 quantity 3"}) {
        const std::string said = Run(run, 1);
        EXPECT_NE(said.find("linked document " + Path("m.vdoc") + " is missing"), std::string::npos)
            << run << "\n"
            << said;
    }
    EXPECT_NE(Text("list.vdoc").find("\"U.02\" \"Cover\""), std::string::npos) << Text("list.vdoc");
    EXPECT_FALSE(fs::exists(folder / "m.vdoc"));
}

// A drawing that cannot be linked is named with the reason: linked already (under another name of
// the same file too, or twice in one run), or owned by another parts list. Nothing changes.
TEST_F(PartsListUserRun, ADrawingNotLinkedIsToldWhy) {
    Run("partlist list.vdoc --style eskd.lyt 1 --link drawings/a.vdoc", 0);
    Put("drawings/b.vdoc", "velmar-document 1\ntype drawing\nsheet A4\n");
    Put("drawings/c.vdoc", "velmar-document 1\ntype drawing\nsheet A4\n");
    Run("partlist other.vdoc --style eskd.lyt 1 --link drawings/c.vdoc", 0);
    fs::create_symlink(folder / "drawings/a.vdoc", folder / "alias.vdoc");
    const struct {
        const char* links;
        std::string why;
    } cases[] = {
        {"--link drawings/a.vdoc", "drawings/a.vdoc was not linked: it is linked to this parts list already"},
        {"--link ./drawings/../drawings/a.vdoc", "a.vdoc was not linked: it is linked to this parts list already"},
        {"--link alias.vdoc", "alias.vdoc was not linked: it is linked to this parts list already"},
        {"--link drawings/b.vdoc --link drawings/b.vdoc",
         "b.vdoc was not linked: it is linked to this parts list already"},
        {"--link drawings/c.vdoc", "c.vdoc was not linked: it belongs to the parts list " + Path("other.vdoc")},
    };
    for (const auto& c : cases) {
        const std::string said = Refused(std::string("partlist list.vdoc ") + c.links);
        EXPECT_NE(said.find(c.why), std::string::npos) << c.links << "\n" << said;
    }
}

// The terminal speaks English; the documents keep the system's own texts.
TEST_F(PartsListUserRun, MessagesReachTheTerminalInEnglish) {
    Run("partlist list.vdoc --style eskd.lyt 1 --link drawings/a.vdoc", 0);
    Put("m2.vdoc", Text("m.vdoc"));
    const std::string said = Run("partlist list.vdoc --set 1 quantity 3 --link m2.vdoc", 0);
    EXPECT_NE(said.find("velmar partlist: changed the documents "), std::string::npos) << said;
    EXPECT_EQ(said.find("Изменен"), std::string::npos) << said;
    EXPECT_EQ(said.find("[message]"), std::string::npos) << said;
}

} // namespace
