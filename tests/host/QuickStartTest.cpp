// The README's quick start, run as written: each velmar command of it in a fresh folder, the
// sample files taken from where the build finds them.
#include "host/HostRun.h"

#include <fstream>
#include <regex>

namespace {

class QuickStart : public HostFolderTest {};

// The commands of the quick start's example block: its lines that run velmar.
std::vector<std::string> QuickStartCommands() {
    std::ifstream readme(VELMAR_README);
    std::vector<std::string> commands;
    bool inside = false;
    for (std::string line; std::getline(readme, line);) {
        if (line.rfind("## ", 0) == 0) {
            if (inside) break;
            inside = line == "## Quick start";
        } else if (inside && line.rfind("    velmar ", 0) == 0) {
            commands.push_back(line.substr(11));
        }
    }
    return commands;
}

TEST_F(QuickStart, RunsAsWritten) {
    const std::vector<std::string> commands = QuickStartCommands();
    ASSERT_GE(commands.size(), 4u);
    if (!std::filesystem::is_directory(VELMAR_SAMPLES_DIR))
        GTEST_SKIP() << "no sample files at " << VELMAR_SAMPLES_DIR;
    for (std::string command : commands) {
        SCOPED_TRACE(command);
        const std::string samples = VELMAR_SAMPLES_DIR;
        for (std::size_t at = 0; (at = command.find("../shared/samples", at)) != std::string::npos;
             at += samples.size())
            command.replace(at, 17, samples);
        const HostRun run = RunVelmar(command, dir_);
        EXPECT_EQ(run.status, 0) << run.output;
        // What the text after the block says each command shows.
        if (command.rfind("info ", 0) != 0) continue;
        for (const char* shown :
             {"format: STEP, written by ", "\nunit: ", "\nbox: ", " valid ", " volume, mm3"})
            EXPECT_NE(run.output.find(shown), std::string::npos) << shown << "\n" << run.output;
    }
    for (const char* written : {"io1.stl", "io1.pdf"})
        EXPECT_TRUE(std::filesystem::exists(Path(written))) << written;
}

} // namespace
