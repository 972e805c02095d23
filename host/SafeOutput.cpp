#include "host/SafeOutput.h"

#include "host/TerminalProgress.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>
#include <vector>

SafeOutput::SafeOutput(const std::string& target) : target_(target) {
    std::error_code ignored;
    if (std::filesystem::is_directory(target, ignored)) {
        error_ = std::strerror(EISDIR);
        return;
    }
    const std::filesystem::path at(target);
    const std::filesystem::path parent = at.parent_path().empty() ? "." : at.parent_path();
    std::string pattern = (parent / ".velmar-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const StopsHeld held;
    if (!mkdtemp(name.data())) {
        error_ = parent.string() + ": " + std::strerror(errno);
        return;
    }
    folder_ = name.data();
    path_ = (std::filesystem::path(folder_) / at.filename()).string();
    AddTemporary(folder_);
    AddTemporary(path_);
}

SafeOutput::~SafeOutput() {
    if (folder_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
    RemoveTemporary(path_);
    RemoveTemporary(folder_);
}

bool SafeOutput::Commit() {
    if (folder_.empty()) return false;
    if (std::rename(path_.c_str(), target_.c_str()) != 0) {
        error_ = target_ + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

std::unique_ptr<SafeOutput> PrepareOutput(const char* command, const std::string& target) {
    auto output = std::make_unique<SafeOutput>(target);
    if (output->Ready()) return output;
    std::fprintf(stderr, "velmar %s: cannot write %s: %s\n", command, target.c_str(),
                 output->Error().c_str());
    return nullptr;
}

bool CommitOutput(const char* command, SafeOutput& output) {
    if (output.Commit()) return true;
    std::fprintf(stderr, "velmar %s: cannot write %s\n", command, output.Error().c_str());
    return false;
}
