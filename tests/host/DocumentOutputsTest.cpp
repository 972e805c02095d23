// What the document commands leave on disk: pictures and printer files appear only when complete,
// the user's earlier file survives a run that is stopped, and an output that cannot be written is
// told before any document is read.
#include "host/HostRun.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <regex>

namespace {

// Two sheets of 100 x 50 mm.
const std::string plate = std::string(VELMAR_TEST_DATA) + "/pagescope/plate.vdoc";

// In a printer store of its own with one printer of the sheets' paper.
class HostDocumentOutputs : public HostFolderTest {
protected:
    void SetUp() override {
        HostFolderTest::SetUp();
        const char* home = std::getenv("VELMAR_HOME");
        kept_ = home ? std::optional<std::string>(home) : std::nullopt;
        setenv("VELMAR_HOME", Path(".store").c_str(), 1);
        ASSERT_EQ(RunVelmar("print --add-printer Office --page 100x50 --dpi 254 --default", dir_).status, 0);
    }
    void TearDown() override {
        kept_ ? setenv("VELMAR_HOME", kept_->c_str(), 1) : unsetenv("VELMAR_HOME");
        HostFolderTest::TearDown();
    }
    // The folder's entries but the printer store.
    std::vector<std::string> Outputs() const {
        std::vector<std::string> names = Entries();
        names.erase(std::remove(names.begin(), names.end(), ".store"), names.end());
        return names;
    }

    std::optional<std::string> kept_;
};

// Each command with DOC for its document and OUT for its output.
const char* const documentCommands[] = {"render DOC OUT.png", "layout DOC OUT.pdf", "preview DOC OUT.png",
                                "print DOC -o OUT.pdf"};

std::string With(std::string command, const std::string& doc, const std::string& out) {
    command.replace(command.find("DOC"), 3, doc);
    return command.replace(command.find("OUT"), 3, out);
}

// The preview's status line reaches the terminal in English: the store's printer, its paper and
// the pages the sheets need.
TEST_F(HostDocumentOutputs, ThePreviewsStatusLineIsInEnglish) {
    const HostRun run = RunVelmar("preview '" + plate + "' out.png", dir_);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.FirstLine().rfind("printer: Office on ", 0), 0u) << run.output;
    EXPECT_TRUE(std::regex_match(
        run.FirstLine(), std::regex("printer: Office on [^;]+; page 100.0 x 50.0 mm; pages needed: [0-9]+")))
        << run.output;
}

TEST_F(HostDocumentOutputs, AnOutputThatCannotBeWrittenIsToldFirst) {
    Write(Path("plain"), "a file, not a folder\n");
    for (const char* command : documentCommands) {
        const std::string name = "velmar " + std::string(command).substr(0, std::string(command).find(' '));
        const std::string ext = std::string(command).substr(std::string(command).find("OUT") + 3, 4);
        std::filesystem::create_directory(Path("folder" + ext));
        // The output is told of rather than the missing document behind it.
        const struct {
            std::string args, said;
        } cases[] = {
            {With(command, "none.vdoc", "folder"), name + ": cannot write folder" + ext + ": Is a directory"},
            {With(command, "'" + plate + "'", "plain/out"),
             name + ": cannot write plain/out" + ext + ": plain: Not a directory"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.args);
            const HostRun run = RunVelmar(c.args, dir_);
            EXPECT_EQ(run.status, 1) << run.output;
            EXPECT_EQ(run.FirstLine(), c.said) << run.output;
        }
        std::filesystem::remove(Path("folder" + ext));
        EXPECT_EQ(Outputs(), std::vector<std::string>{"plain"});
    }
}

// A run replaces the earlier file only when its output is complete, and leaves no private folder.
TEST_F(HostDocumentOutputs, OutputsReplaceTheEarlierFileWhole) {
    const std::string previous = "the user's earlier file\n";
    for (const char* command : documentCommands) {
        SCOPED_TRACE(command);
        const std::string ext = std::string(command).substr(std::string(command).find("OUT") + 3, 4);
        // render draws each of the two sheets into a picture of its own.
        const bool perSheet = std::string(command).rfind("render", 0) == 0;
        const std::vector<std::string> files = perSheet
                                                   ? std::vector<std::string>{"out-1" + ext, "out-2" + ext}
                                                   : std::vector<std::string>{"out" + ext};
        for (const std::string& file : files) Write(Path(file), previous);
        const HostRun run = RunVelmar(With(command, "'" + plate + "'", "out"), dir_);
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(Outputs(), files);
        for (const std::string& file : files) {
            EXPECT_EQ(Read(Path(file)).substr(0, 4), ext == ".png" ? "\x89PNG" : "%PDF") << file;
            std::filesystem::remove(Path(file));
        }
    }
}

// Stopped while it works, a run keeps the earlier files and leaves nothing behind, however many
// pictures it makes: by Ctrl-C, seen between sheets, and by the system at once.
TEST_F(HostDocumentOutputs, AStoppedRunKeepsTheEarlierFiles) {
    std::string sheets = "velmar-document 1\ntype drawing\n";
    std::vector<std::string> files;
    for (int n = 1; n <= 12; ++n) {
        sheets += "sheet 100 50\nline 30 25 70 " + std::to_string(n) + "\n";
        files.push_back("out-" + std::to_string(n) + ".png");
    }
    Write(Path("sheets.vdoc"), sheets);
    files.push_back("sheets.vdoc");
    std::sort(files.begin(), files.end());
    const std::string previous = "the user's earlier file\n";
    const struct {
        const char* args;
        const char* stopAt;
    } cases[] = {
        {"render --dpi 600 sheets.vdoc out.png", "drawing sheets"},
        {"layout --dpi 600 sheets.vdoc out.png", "Sheets"},
        {"preview --window 4000x4000 sheets.vdoc out.png", "Preview"},
    };
    for (const auto& c : cases)
        for (const int signal : {SIGINT, SIGTERM}) {
            SCOPED_TRACE(std::string(c.args) + " " + std::to_string(signal));
            for (const std::string& file : files)
                if (file != "sheets.vdoc") Write(Path(file), previous);
            const HostRun run = RunVelmarOnTerminal(c.args, dir_, c.stopAt, signal);
            EXPECT_EQ(run.status, 1) << run.output;
            EXPECT_NE(run.output.find(c.stopAt), std::string::npos) << run.output;
            EXPECT_EQ(Outputs(), files);
            for (const std::string& file : files) {
                if (file != "sheets.vdoc") {
                    EXPECT_EQ(Read(Path(file)), previous) << file;
                }
            }
        }
}

} // namespace
