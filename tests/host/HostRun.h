#pragma once

// Runs the host program as a user does and keeps what it said, for the tests of its commands.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <pty.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

struct HostRun {
    int status = -1;    // the exit status, -1 when the program did not exit
    std::string output; // standard output and standard error, interleaved

    std::string FirstLine() const { return output.substr(0, output.find('\n')); }
};

// Runs "velmar ARGS" in a shell, in folder, with standard error joined to the output.
inline HostRun RunVelmar(const std::string& args, const std::string& folder = ".") {
    HostRun run;
    const std::string command = "cd '" + folder + "' && exec '" + VELMAR_BINARY + "' " + args + " 2>&1";
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            run.output.append(buffer, n);
        const int status = pclose(pipe);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return run;
}

// Runs "velmar ARGS" in folder on a terminal of its own, as a user at one sees it: the output is
// what the program wrote to the terminal, progress bars included. With a signal, the program is
// sent it once the terminal shows the text stopAt.
inline HostRun RunVelmarOnTerminal(const std::string& args, const std::string& folder = ".",
                                   const std::string& stopAt = std::string(), int signal = 0) {
    HostRun run;
    const std::string command = "cd '" + folder + "' && exec '" + VELMAR_BINARY + "' " + args;
    int terminal = -1;
    const pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (pid < 0) return run;
    if (pid == 0) {
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // The read fails once the program has closed its side.
    char buffer[4096];
    bool sent = false;
    for (ssize_t n; (n = read(terminal, buffer, sizeof buffer)) > 0;) {
        run.output.append(buffer, std::size_t(n));
        if (signal && !sent && run.output.find(stopAt) != std::string::npos) sent = kill(pid, signal) == 0;
    }
    close(terminal);
    int status = 0;
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.status = WEXITSTATUS(status);
    return run;
}

// A fresh folder per test, removed afterwards.
class HostFolderTest : public testing::Test {
protected:
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::temp_directory_path() / ("velmar_host_" + std::to_string(getpid()) + "_" +
                                                         info->test_suite_name() + "_" + info->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void Write(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    // The folder's entries, hidden ones included, by name.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir_))
            names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::filesystem::path dir_;
};
