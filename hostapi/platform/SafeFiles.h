#pragma once

#include <csignal>
#include <string>
#include <vector>

// Files written whole: a save or an output replaces an existing file only once the new one is
// complete, and a failure leaves the old one as it was.

// Files, and folders with the files in them, removed on a stop of the process until taken back:
// RemoveTemporariesNow, which a signal handler may call, removes them.
void AddTemporary(const std::string& path);
void RemoveTemporary(const std::string& path);
void RemoveTemporariesNow();

// Holds the stops (SIGINT, SIGTERM, SIGHUP, SIGALRM) off while it lives, so that a temporary file
// made and added within one is never left behind, and files being swapped are never left half done,
// by a stop that comes in between.
class StopsHeld {
public:
    StopsHeld();
    ~StopsHeld();
    StopsHeld(const StopsHeld&) = delete;
    StopsHeld& operator=(const StopsHeld&) = delete;

private:
    sigset_t previous_;
};

// Renames each written file onto its target, all or none: the existing targets are first moved
// aside beside themselves, the written files renamed in, and on any failure the written files go
// back where they were and the old targets back in place. A rename cannot cross file systems, so a
// written file must lie on its target's; one that does not fails the whole with nothing replaced.
// Only an end of the process that no handler sees (SIGKILL, a crash of the system) between the
// renames can leave a target replaced and its old file under a hidden name beside it.
// False with error naming the target that could not be replaced.
bool ReplaceFiles(const std::vector<std::string>& written, const std::vector<std::string>& targets,
                  std::string& error);

// Whether a save may replace path (an existing file, or a new one in its folder); error says why
// not. Root passes every permission check, so a file or folder without any write bit counts as
// read-only too.
bool MayReplace(const std::string& path, std::string& error);

// Writes text to path through a private file beside it renamed into its place (keeping an existing
// file's permissions); false with error saying why, the file at path untouched. A file without any
// write bit, one the user may not write, and one in a folder without any write bit are refused as
// an editor refuses them, whoever runs the program (a rename would pass by the file's mode).
// While a SaveBatch is open the file is written in full beside its target but not put in place.
bool SaveFileWhole(const std::string& path, const std::string& text, std::string& error);
bool SaveFileWhole(const std::string& path, const std::string& text);

// The saves of one job, all put in place or none. While a batch is open, SaveFileWhole writes each
// file whole in a private folder beside its target, so that a refused folder or a full disk fails the
// save at once, and leaves the target as it is; a file saved again keeps its last text. Commit puts
// every file in its place together (ReplaceFiles); a batch that ends without Commit drops them all.
// One batch is open at a time.
class SaveBatch {
public:
    SaveBatch();
    ~SaveBatch();
    SaveBatch(const SaveBatch&) = delete;
    SaveBatch& operator=(const SaveBatch&) = delete;
    // False with error naming the target when one cannot be put in place: then none is.
    bool Commit(std::string& error);

private:
    bool owner_ = false; // a batch opened inside an open one leaves the saves to that one
};

// Where path's text is to be read: the file the open batch holds for it, else path itself.
std::string PendingFile(const std::string& path);
