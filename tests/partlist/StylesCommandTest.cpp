// velmar styles: a style library edited from an answer file, read back from the library file.
#include "CommandOutput.h"
#include "hostapi/styles/SpcStyleFile.h"
#include "partlist/styles/StyleResources.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string Cp1251Library(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(StylesCommand, AnswersMakeAStyleInTheLibrary) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("velmar-styles-command-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string library = (folder / "spc.lyt").string(), answers = (folder / "answers.txt").string();
    std::filesystem::remove(library);
    // The answer file and the listing are UTF-8; the library holds CP1251.
    std::ofstream(answers) << "dialog 8101\n  press 212\n  press 227\ndialog 8107\n"
                           << u8"  type 550 Групповая\n"
                           << "  tick 600 on\n  tick 617 on\n  press 1\n";
    int status = -1;
    const std::string said =
        CommandOutput(std::string(VELMAR_BINARY) + " styles " + library + " --answers " + answers, status);
    EXPECT_EQ(status, 0) << said;
    EXPECT_NE(said.find(u8"1  Групповая  group B, divided into sections"), std::string::npos) << said;
    std::vector<std::unique_ptr<SpcStyle>> styles;
    ASSERT_TRUE(ReadSpcStyles(library, styles));
    ASSERT_EQ(styles.size(), 1u);
    EXPECT_EQ(styles[0]->name, "Групповая");
    EXPECT_EQ(styles[0]->Variant(), 2);
    EXPECT_TRUE(styles[0]->IsDivided());

    // Answers for a dialog that never opens: the job did not go as written.
    std::ofstream(answers) << "dialog 8101\n  press 227\ndialog 8107\n  press 1\n";
    CommandOutput(std::string(VELMAR_BINARY) + " styles " + library + " --answers " + answers, status);
    EXPECT_NE(status, 0);
    // Answers for another dialog than the one that opens, and an action on no control: the same.
    for (const char* script : {"dialog 8107\n  press 1\n", "dialog 8101\n  press 9999\n  press 227\n"}) {
        std::ofstream(answers) << script;
        const std::string mismatch = CommandOutput(
            std::string(VELMAR_BINARY) + " styles " + library + " --answers " + answers, status);
        EXPECT_EQ(WEXITSTATUS(status), 1) << script << mismatch;
    }
    // A text with a letter the library's code page lacks is an answer not understood: nothing runs.
    const std::string before = Cp1251Library(library);
    std::ofstream(answers)
        << "dialog 8101\n  press 212\n  press 227\ndialog 8107\n  type 550 \xE2\x9C\x93\n  press 1\n";
    const std::string refused =
        CommandOutput(std::string(VELMAR_BINARY) + " styles " + library + " --answers " + answers, status);
    EXPECT_EQ(WEXITSTATUS(status), 2) << refused;
    EXPECT_NE(refused.find("answers.txt:5"), std::string::npos) << refused;
    EXPECT_EQ(Cp1251Library(library), before);
    // A library that does not exist is not an empty one.
    CommandOutput(std::string(VELMAR_BINARY) + " styles " + (folder / "none.lyt").string(), status);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::filesystem::remove_all(folder);
}

// The dialogs and control numbers that styles --help gives for answer files are those of the
// dialogs themselves.
TEST(StylesCommand, HelpListsTheControlsOfTheDialogs) {
    int status = -1;
    const std::string help = CommandOutput(std::string(VELMAR_BINARY) + " styles --help", status);
    ASSERT_EQ(WEXITSTATUS(status), 0) << help;
    std::istringstream lines(help.substr(help.find("The dialogs and the numbers of their controls:")));
    const DialogTemplate* dialog = nullptr;
    std::set<unsigned> dialogs;
    int checked = 0;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string word;
        bool first = true;
        while (words >> word) {
            const unsigned number = unsigned(std::strtoul(word.c_str(), nullptr, 10));
            if (first && number >= 8000) {
                dialog = StyleModule()->FindDialog(number);
                ASSERT_TRUE(dialog) << "no dialog " << number;
                dialogs.insert(number);
            } else if (dialog && number >= 100 && std::isdigit(static_cast<unsigned char>(word[0]))) {
                EXPECT_TRUE(dialog->FindItem(number)) << "dialog " << dialog->id << " has no control " << number;
                ++checked;
            }
            first = false;
        }
        if (line.empty() || line.rfind("Example", 0) == 0) break;
    }
    EXPECT_EQ(dialogs, (std::set<unsigned>{8101, 8104, 8105, 8107, 8108}));
    EXPECT_GT(checked, 60);
}

} // namespace
