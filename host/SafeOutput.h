#pragma once

#include "hostapi/platform/SafeFiles.h"

#include <memory>
#include <string>
#include <vector>

// Output files written in a private folder beside their targets and renamed onto the targets only
// when the job succeeds: a failed or cancelled run leaves no partial file and never truncates an
// existing one. The writer gets each target's own file name, in that folder; the targets of one
// output lie in one folder.
class SafeOutput {
public:
    explicit SafeOutput(const std::string& target);
    explicit SafeOutput(const std::vector<std::string>& targets);
    ~SafeOutput();
    SafeOutput(const SafeOutput&) = delete;
    SafeOutput& operator=(const SafeOutput&) = delete;

    // False when a target is a folder or their folder cannot hold a file; Error says why.
    bool Ready() const { return folder_ != nullptr; }
    const std::string& Error() const { return error_; }
    // The target that cannot be written, where Ready is false.
    const std::string& Refused() const { return refused_; }
    // Where the writer writes target i.
    const std::string& Path(std::size_t i = 0) const { return paths_[i]; }
    // Puts the written files in the targets' places, all or none (see ReplaceFiles); false (Error
    // says why, naming the target) when one cannot be.
    bool Commit();

private:
    std::vector<std::string> targets_, paths_;
    std::unique_ptr<PrivateFolder> folder_;
    std::string error_, refused_;
};

// The output of a command, made before its work starts: null after telling the user why a target
// cannot be written ("velmar COMMAND: cannot write TARGET: reason").
std::unique_ptr<SafeOutput> PrepareOutput(const char* command, const std::vector<std::string>& targets);
inline std::unique_ptr<SafeOutput> PrepareOutput(const char* command, const std::string& target) {
    return PrepareOutput(command, std::vector<std::string>{target});
}
// Commit, telling the user why not when it fails.
bool CommitOutput(const char* command, SafeOutput& output);
