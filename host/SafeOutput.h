#pragma once

#include <memory>
#include <string>

// An output file written in a private folder beside its target and renamed onto the target only
// when the job succeeds: a failed or cancelled run leaves no partial file and never truncates an
// existing one. The writer gets the target's own file name, in that folder.
class SafeOutput {
public:
    explicit SafeOutput(const std::string& target);
    ~SafeOutput();
    SafeOutput(const SafeOutput&) = delete;
    SafeOutput& operator=(const SafeOutput&) = delete;

    // False when the target is a folder or its folder cannot hold a file; Error says why.
    bool Ready() const { return !folder_.empty(); }
    const std::string& Error() const { return error_; }
    // Where the writer writes.
    const std::string& Path() const { return path_; }
    // Puts the written file in the target's place; false (Error says why, naming it) when it cannot.
    bool Commit();

private:
    std::string target_, folder_, path_, error_;
};

// The output of a command, made before its work starts: null after telling the user why the target
// cannot be written ("velmar COMMAND: cannot write TARGET: reason").
std::unique_ptr<SafeOutput> PrepareOutput(const char* command, const std::string& target);
// Commit, telling the user why not when it fails.
bool CommitOutput(const char* command, SafeOutput& output);
