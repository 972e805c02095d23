/*
 * Lets a command write its files in a private folder and moves them onto their targets in one last
 * step. The constructor checks the targets and makes the folder, the writer fills the paths handed
 * out, and Commit replaces the targets. A null folder_ marks a refused output, with the reason in
 * error_ and the target in refused_.
 */
#include "host/SafeOutput.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

SafeOutput::SafeOutput(const std::string& target) : SafeOutput(std::vector<std::string>{target}) {}

SafeOutput::SafeOutput(const std::vector<std::string>& targets) : targets_(targets) {
    // Checked before the private folder is made, so a refusal here leaves folder_ null.
    for (const std::string& target : targets) {
        std::error_code ignored;
        if (std::filesystem::is_directory(target, ignored)) {
            refused_ = target;
            error_ = std::strerror(EISDIR);
            return;
        }
    }
    const std::string at = targets.empty() ? std::string() : targets.front();
    RecoverStoppedRuns(at);
    // The folder is removed with all it holds on a stop (see PrivateFolder).
    folder_ = std::make_unique<PrivateFolder>(at);
    if (!folder_->Made()) {
        const std::filesystem::path parent = std::filesystem::path(at).parent_path();
        refused_ = at;
        // The reason is copied out before reset destroys the folder object that reports it.
        error_ =
            (parent.empty() ? std::string(".") : parent.string()) + ": " + std::strerror(folder_->Error());
        folder_.reset();
        return;
    }
    // paths_[i] belongs to targets_[i]: out/a-1.png is written as a-1.png in the folder.
    for (const std::string& target : targets)
        paths_.push_back(
            (std::filesystem::path(folder_->Path()) / std::filesystem::path(target).filename()).string());
}

SafeOutput::~SafeOutput() = default;

bool SafeOutput::Commit() {
    return folder_ && ReplaceFiles(paths_, targets_, error_);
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
