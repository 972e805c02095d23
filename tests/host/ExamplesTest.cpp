// Every example of the README (its blocks of commands) and of each command's --help, run as
// written: in a fresh folder with the files the example names made beside it, a fresh store of
// printers and registrations ($VELMAR_HOME) and a fresh document vault ($QDX_VAULT).
#include "host/HostRun.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// The drawings, tables, scripts and answers the examples name. Models are made by the program
// itself (its built-in model), so that no sample file is needed.
const char* const drawing = "velmar-document 1\ntype drawing\nname \"Plate\"\nsheet A4\nline 20 20 190 20\n"
                            "line 20 20 20 120\ncircle 100 70 30\ntext 30 130 5 0 \"Plate\"\nstamp 1 \"Plate\"\n";

struct FixtureFile {
    const char* name;
    const char* text;
};

const FixtureFile fixtureFiles[] = {
    {"drawing.vdoc", drawing},
    {"a.vdoc", "velmar-document 1\ntype drawing\nsheet A4\nline 10 10 200 10\n"
               "partlist \"styles.lyt\" 1\nobject 4 2 \"B.2\" \"Nut\" 2\nobject 9 2 \"A.1\" \"Plate\" 1\n"},
    {"b.vdoc", "velmar-document 1\ntype drawing\nsheet A4\ncircle 100 100 40\n"},
    {"assembly.vdoc", "velmar-document 1\ntype drawing\nsheet A3 landscape\nline 10 10 400 10\n"
                      "partlist \"eskd.lyt\" 1\nobject 1 15 \"AB.01\" \"Body\" 1\n"},
    {"parts.txt", "1, bolt, 12\n2, nut, 8\n3, washer, 20\n4, nut, 6\n"},
    {"plate.txt", "CREATE_LEAF \"plate\" 0 0 4 0 \"Plate\"\nLINEOLD 20 20 190 20 1\nLINEOLD 20 20 20 120 1\n"
                  "CLOSE_LEAF\n"},
    // Sheet layouts with title blocks whose parts-list tables give a style its default columns.
    {"layouts.lyt", "layout user style library\n1|First sheet|stamp=7\n2|Following sheets|stamp=8\n"
                    "stamp 7|Parts list|1011 1002 1003 1004 1005 3001 1007\n"
                    "stamp 8|Parts list, following sheets|1011 1002 1003\n"},
    // A style library made in the style dialogs, as velmar styles --help tells: style 1 with the
    // default columns of its first sheet's layout, divided into sections 1 and 2.
    {"answers.txt", "dialog 8101\n  press 212\n  press 227\n"
                    "dialog 8107\n  type 550 Parts\n  choose layouts.lyt\n  press 607\n  select 608 0\n"
                    "  press 627\n  tick 617 on\n  press 623\n  press 623\n  press 1\n"
                    "dialog 8108\n  type 651 Documents\n  press 1\n"
                    "dialog 8108\n  type 651 Details\n  press 1\n"},
};

// Makes the files an example may name in the folder; false with the reason.
bool MakeFixtures(const std::filesystem::path& folder, const std::string& environment, std::string& why) {
    for (const FixtureFile& f : fixtureFiles) std::ofstream(folder / f.name, std::ios::binary) << f.text;
    // eskd.lyt is made here; styles.lyt, which a.vdoc names, by the README's own example.
    for (const char* command : {"convert --demo part.stp", "convert --demo part.igs",
                                "styles eskd.lyt --answers answers.txt"}) {
        const std::string line = "cd '" + folder.string() + "' && " + environment + " '" + VELMAR_BINARY + "' " +
                                 command + " >/dev/null 2>&1";
        if (std::system(line.c_str()) != 0) return why = command, false;
    }
    return true;
}

// A command line of an example: the text after "$ " up to a comment outside quotes.
std::string CommandOf(const std::string& line) {
    std::string text = line.substr(line.find("velmar "));
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"') quoted = !quoted;
        if (!quoted && text[i] == '#' && i > 0 && text[i - 1] == ' ') {
            text.resize(i);
            break;
        }
    }
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

// The README's blocks of velmar commands, one list per section (the quick start's samples are
// QuickStart's).
std::vector<std::vector<std::string>> ReadmeBlocks() {
    std::ifstream readme(VELMAR_README);
    std::vector<std::vector<std::string>> blocks;
    bool skip = false;
    for (std::string line; std::getline(readme, line);) {
        if (line.rfind("## ", 0) == 0) {
            skip = line == "## Quick start";
            blocks.emplace_back();
        } else if (!skip && !blocks.empty() &&
                   (line.rfind("    velmar ", 0) == 0 || line.rfind("    $ velmar ", 0) == 0)) {
            blocks.back().push_back(CommandOf(line));
        }
    }
    blocks.erase(std::remove_if(blocks.begin(), blocks.end(), [](const auto& b) { return b.empty(); }),
                 blocks.end());
    return blocks;
}

// The examples of every command's --help: the lines under its "Example:".
std::vector<std::string> HelpExamples(const std::string& folder) {
    std::vector<std::string> commands, examples;
    std::istringstream help(RunVelmar("help", folder).output);
    bool listed = false;
    for (std::string line; std::getline(help, line);) {
        if (line == "commands:") listed = true;
        else if (listed && line.rfind("  ", 0) == 0) commands.push_back(line.substr(2, line.find(' ', 2) - 2));
        else if (listed) listed = false;
    }
    for (const std::string& command : commands) {
        std::istringstream text(RunVelmar(command + " --help", folder).output);
        bool example = false;
        for (std::string line; std::getline(text, line);) {
            if (example && line.rfind("  velmar ", 0) == 0) examples.push_back(CommandOf(line));
            else example = line == "Example:";
        }
    }
    return examples;
}

class Examples : public HostFolderTest {
protected:
    // A fresh folder with the fixture files, its own store and vault.
    std::filesystem::path Fresh(const std::string& name) {
        const std::filesystem::path folder = dir_ / name;
        std::filesystem::create_directories(folder / "home");
        std::filesystem::create_directories(folder / "vault");
        std::string why;
        EXPECT_TRUE(MakeFixtures(folder, Environment(folder), why)) << why;
        return folder;
    }
    static std::string Environment(const std::filesystem::path& folder) {
        return "VELMAR_HOME='" + (folder / "home").string() + "' QDX_VAULT='" + (folder / "vault").string() + "'";
    }
    // Runs an example's command line as a shell runs it, velmar found on the PATH.
    static HostRun Run(const std::string& command, const std::filesystem::path& folder) {
        const std::string binaries = std::filesystem::path(VELMAR_BINARY).parent_path().string();
        const std::string line = "cd '" + folder.string() + "' && export " + Environment(folder) + " PATH='" +
                                 binaries + "':\"$PATH\" && " + command + " 2>&1";
        HostRun run;
        if (FILE* pipe = popen(line.c_str(), "r")) {
            char buffer[4096];
            for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.output.append(buffer, n);
            const int status = pclose(pipe);
            run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        return run;
    }
};

TEST_F(Examples, TheReadmesRunAsWritten) {
    const auto blocks = ReadmeBlocks();
    ASSERT_GE(blocks.size(), 2u);
    int block = 0;
    for (const auto& commands : blocks) {
        // Each block of commands runs in order in a folder of its own.
        const std::filesystem::path folder = Fresh("block" + std::to_string(++block));
        for (const std::string& command : commands) {
            SCOPED_TRACE(command);
            const HostRun run = Run(command, folder);
            EXPECT_EQ(run.status, 0) << run.output;
        }
    }
}

TEST_F(Examples, EveryHelpExampleRunsAsWritten) {
    const std::vector<std::string> examples = HelpExamples(dir_.string());
    ASSERT_GE(examples.size(), 10u);
    int number = 0;
    for (const std::string& example : examples) {
        SCOPED_TRACE(example);
        const HostRun run = Run(example, Fresh("help" + std::to_string(++number)));
        EXPECT_EQ(run.status, 0) << run.output;
    }
}

} // namespace
