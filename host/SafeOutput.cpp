#include "host/SafeOutput.h"

#include "host/TerminalProgress.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>

SafeOutput::SafeOutput(const std::string& target) : SafeOutput(std::vector<std::string>{target}) {}

SafeOutput::SafeOutput(const std::vector<std::string>& targets) : targets_(targets) {
    for (const std::string& target : targets) {
        std::error_code ignored;
        if (std::filesystem::is_directory(target, ignored)) {
            refused_ = target;
            error_ = std::strerror(EISDIR);
            return;
        }
    }
    const std::filesystem::path at(targets.empty() ? std::string() : targets.front());
    const std::filesystem::path parent = at.parent_path().empty() ? "." : at.parent_path();
    std::string pattern = (parent / ".velmar-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // The folder is removed with all it holds on a stop (see AddTemporary).
    const StopsHeld held;
    if (!mkdtemp(name.data())) {
        refused_ = at.string();
        error_ = parent.string() + ": " + std::strerror(errno);
        return;
    }
    folder_ = name.data();
    AddTemporary(folder_);
    for (const std::string& target : targets)
        paths_.push_back(
            (std::filesystem::path(folder_) / std::filesystem::path(target).filename()).string());
}

SafeOutput::~SafeOutput() {
    if (folder_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
    RemoveTemporary(folder_);
}

bool SafeOutput::Commit() {
    return !folder_.empty() && ReplaceFiles(paths_, targets_, error_);
}

std::unique_ptr<SafeOutput> PrepareOutput(const char* command, const std::vector<std::string>& targets) {
    auto output = std::make_unique<SafeOutput>(targets);
    if (output->Ready()) return output;
    std::fprintf(stderr, "velmar %s: cannot write %s: %s\n", command, output->Refused().c_str(),
                 output->Error().c_str());
    return nullptr;
}

bool CommitOutput(const char* command, SafeOutput& output) {
    if (output.Commit()) return true;
    std::fprintf(stderr, "velmar %s: cannot write %s\n", command, output.Error().c_str());
    return false;
}
