#include "hostapi/platform/SafeFiles.h"

#include "tests/hostapi/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct SafeFilesTest : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("velmar-safe-" + std::to_string(::getpid()));
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir / "new");
    }
    void TearDown() override { fs::remove_all(dir); }
    void Put(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    std::string Get(const fs::path& path) {
        std::ostringstream text;
        text << std::ifstream(path, std::ios::binary).rdbuf();
        return text.str();
    }
    std::set<std::string> Names(const fs::path& folder) {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
        return names;
    }
};

TEST_F(SafeFilesTest, ReplacesEveryTargetOrNone) {
    Put(dir / "a.txt", "old a");
    Put(dir / "new" / "a.txt", "new a");
    Put(dir / "new" / "b.txt", "new b");
    const std::vector<std::string> written{dir / "new" / "a.txt", dir / "new" / "b.txt"};
    const std::vector<std::string> targets{dir / "a.txt", dir / "b.txt"};
    // The second target cannot be replaced: a folder with a file in it took its place.
    fs::create_directories(dir / "b.txt" / "inside");
    std::string error;
    EXPECT_FALSE(ReplaceFiles(written, targets, error));
    EXPECT_NE(error.find("b.txt"), std::string::npos) << error;
    EXPECT_EQ(Get(dir / "a.txt"), "old a");
    EXPECT_TRUE(fs::is_directory(dir / "b.txt" / "inside"));
    EXPECT_EQ(Get(dir / "new" / "a.txt"), "new a");
    EXPECT_EQ(Get(dir / "new" / "b.txt"), "new b");
    EXPECT_EQ(Names(dir), (std::set<std::string>{"a.txt", "b.txt", "new"}));

    fs::remove_all(dir / "b.txt");
    EXPECT_TRUE(ReplaceFiles(written, targets, error)) << error;
    EXPECT_EQ(Get(dir / "a.txt"), "new a");
    EXPECT_EQ(Get(dir / "b.txt"), "new b");
    EXPECT_EQ(Names(dir), (std::set<std::string>{"a.txt", "b.txt", "new"}));
    EXPECT_TRUE(Names(dir / "new").empty());
}

TEST_F(SafeFilesTest, FailedSaveLeavesTheOldFile) {
    const fs::path path = dir / "list.txt";
    const std::string old(100, 'o');
    Put(path, old);
    ::chmod(path.c_str(), 0640);
    std::string error;
    {
        // A disk that fills up in the middle of the new text.
        const FileSizeLimit limit(4000);
        EXPECT_FALSE(SaveFileWhole(path, std::string(10000, 'n'), error));
    }
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(Get(path), old);
    EXPECT_EQ(Names(dir), (std::set<std::string>{"list.txt", "new"}));

    EXPECT_TRUE(SaveFileWhole(path, "short", error)) << error;
    EXPECT_EQ(Get(path), "short");
    struct stat status;
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);
    EXPECT_EQ(Names(dir), (std::set<std::string>{"list.txt", "new"}));

    EXPECT_FALSE(SaveFileWhole((dir / "new").string(), "text", error));
    EXPECT_TRUE(fs::is_directory(dir / "new"));
}

} // namespace

// A file without any write bit, and one in a folder without any, is refused as an editor refuses
// it, also where the process may write anything (root): it keeps its text and its mode.
TEST_F(SafeFilesTest, ReadOnlyFilesAndFoldersAreRefused) {
    const fs::path file = dir / "locked.txt", folder = dir / "shut", inside = folder / "a.txt";
    Put(file, "kept");
    ::chmod(file.c_str(), 0444);
    fs::create_directories(folder);
    Put(inside, "kept too");
    ::chmod(folder.c_str(), 0555);
    std::string error;
    EXPECT_FALSE(SaveFileWhole(file, "new", error));
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    EXPECT_FALSE(SaveFileWhole(inside, "new", error));
    EXPECT_NE(error.find(inside.string()), std::string::npos) << error;
    EXPECT_FALSE(SaveFileWhole(folder / "b.txt", "new", error));
    ::chmod(folder.c_str(), 0755);
    EXPECT_EQ(Get(file), "kept");
    EXPECT_EQ(Get(inside), "kept too");
    EXPECT_EQ(Names(folder), (std::set<std::string>{"a.txt"}));
    struct stat status;
    ASSERT_EQ(::stat(file.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0444u);
    EXPECT_EQ(Names(dir), (std::set<std::string>{"locked.txt", "new", "shut"}));
}

// The saves of a batch reach their files all at once on Commit, read back meanwhile through
// PendingFile; a batch dropped without Commit leaves every file as it was and nothing beside them.
TEST_F(SafeFilesTest, ABatchPutsAllItsFilesInPlaceOrNone) {
    const fs::path a = dir / "a.txt", b = dir / "new" / "b.txt";
    Put(a, "old a");
    for (const bool commit : {false, true}) {
        SaveBatch batch;
        EXPECT_TRUE(SaveFileWhole(a, "first a"));
        EXPECT_TRUE(SaveFileWhole(a, "new a"));
        EXPECT_TRUE(SaveFileWhole(b, "new b"));
        EXPECT_EQ(Get(a), "old a");
        EXPECT_FALSE(fs::exists(b));
        EXPECT_EQ(Get(PendingFile(a)), "new a");
        EXPECT_EQ(Get(PendingFile((dir / "new" / ".." / "new" / "b.txt").string())), "new b");
        EXPECT_EQ(PendingFile((dir / "c.txt").string()), (dir / "c.txt").string());
        std::string error;
        if (commit) {
            EXPECT_TRUE(batch.Commit(error)) << error;
        }
    }
    EXPECT_EQ(Get(a), "new a");
    EXPECT_EQ(Get(b), "new b");
    EXPECT_EQ(Names(dir), (std::set<std::string>{"a.txt", "new"}));
    EXPECT_EQ(Names(dir / "new"), (std::set<std::string>{"b.txt"}));
    EXPECT_EQ(PendingFile(a.string()), a.string());

    // A target made read-only after its save is refused at Commit, and then none is replaced.
    SaveBatch batch;
    EXPECT_TRUE(SaveFileWhole(a, "newer a"));
    EXPECT_TRUE(SaveFileWhole(b, "newer b"));
    ::chmod(b.c_str(), 0444);
    std::string error;
    EXPECT_FALSE(batch.Commit(error));
    EXPECT_NE(error.find("b.txt"), std::string::npos) << error;
    EXPECT_EQ(Get(a), "new a");
    EXPECT_EQ(Get(b), "new b");
}

// What killed runs left beside the files (private folders with files written, or old ones kept)
// goes with the next save there, which says so; the private folder of a run that still lives, one
// with a journal that this program did not write, and what is not this program's, stay.
TEST_F(SafeFilesTest, LeftoversOfKilledRunsGoWithTheNextSave) {
    int ready[2], go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    const pid_t live = ::fork();
    if (live == 0) {
        bool committed = false;
        {
            SaveBatch batch;
            char c = SaveFileWhole((dir / "live.txt").string(), "live") ? 'y' : 'n';
            if (::write(ready[1], &c, 1) != 1 || ::read(go[0], &c, 1) != 1) ::_exit(2);
            std::string error;
            committed = batch.Commit(error);
        }
        ::_exit(committed ? 0 : 1);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    fs::create_directories(dir / ".velmar-run-dead01");
    Put(dir / ".velmar-run-dead01" / "0", "half written");
    fs::create_directories(dir / ".velmar-run-dead02");
    Put(dir / ".velmar-run-dead02" / "old-0", "kept old");
    fs::create_directories(dir / ".velmar-run-odd");
    Put(dir / ".velmar-run-odd" / "journal", "not a journal");
    Put(dir / ".velmar-loose", "a file, not a private folder");
    fs::create_directories(dir / ".velmar-Ab12Cd");
    Put(dir / ".velmar-Ab12Cd" / "0", "a folder of a program that does not lock its folders");

    testing::internal::CaptureStderr();
    EXPECT_TRUE(SaveFileWhole((dir / "a.txt").string(), "a"));
    const std::string said = testing::internal::GetCapturedStderr();
    for (const char* gone : {".velmar-run-dead01", ".velmar-run-dead02"}) {
        EXPECT_FALSE(fs::exists(dir / gone)) << gone;
        EXPECT_NE(said.find((dir / gone).string()), std::string::npos) << said;
    }
    EXPECT_NE(said.find(".velmar-run-odd"), std::string::npos) << said;
    std::set<std::string> names = Names(dir);
    EXPECT_EQ(names.size(), 6u); // those below and the live run's folder
    for (const char* kept : {"a.txt", "new", ".velmar-run-odd", ".velmar-loose", ".velmar-Ab12Cd"})
        EXPECT_EQ(names.count(kept), 1u) << kept;

    ASSERT_EQ(::write(go[1], "g", 1), 1);
    int status = -1;
    ASSERT_EQ(::waitpid(live, &status, 0), live);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(Get(dir / "live.txt"), "live");
    EXPECT_EQ(Get(dir / ".velmar-run-odd" / "journal"), "not a journal");
    EXPECT_EQ(Names(dir), (std::set<std::string>{"a.txt", "live.txt", "new", ".velmar-run-odd",
                                                 ".velmar-loose", ".velmar-Ab12Cd"}));
    for (int* pair : {ready, go}) ::close(pair[0]), ::close(pair[1]);
}
