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

// For a run whose last act is to put its files in place: holds the stops off from then until the
// process ends, so that a stop that comes while or after they are put in place cannot end the run
// with a status saying that nothing was written.
void HoldStopsToTheEnd();

// Renames each written file onto its target, all or none. Every target's name holds either its old
// file or its new one at every moment: a written file is renamed over its target, never after the
// target was moved away. A single file needs nothing more. For several, the old files are first kept
// (hard links, or copies where the file system has none) in a private folder beside the targets,
// with a journal of the replacement; on a failure midway the old files go back in place and the
// written files back where they were. A run ended midway by something no handler sees (SIGKILL, a
// crash) leaves the journal: the next run that reads or writes a file of that folder puts every
// target back as it was (RecoverStoppedRuns). Ended after the last rename, the run leaves every file
// replaced. A rename cannot cross file systems, so a written file must lie on its target's; one that
// does not fails the whole with nothing replaced.
// False with error naming the target that could not be replaced.
bool ReplaceFiles(const std::vector<std::string>& written, const std::vector<std::string>& targets,
                  std::string& error);

// Puts right what runs ended midway (SIGKILL, a crash) left in the folder of path: a replacement
// that its journal shows unfinished is undone, every target back as it was, and the private folders
// (".velmar-*") of such runs are removed; each is told on standard error. The folders of runs that
// still live are locked and left alone. Reading (PendingFile) and saving a file do this first.
void RecoverStoppedRuns(const std::string& path);

// A private folder (".velmar-*") beside a file, in its folder so that renames between the two stay
// on one file system; removed with what it holds when it goes, or on a stop (AddTemporary). It is
// locked while it lives, so that another run tells it from one a killed run left behind.
class PrivateFolder {
public:
    explicit PrivateFolder(const std::string& beside);
    ~PrivateFolder();
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    // False (Error is the errno) when the folder could not be made.
    bool Made() const { return !path_.empty(); }
    int Error() const { return error_; }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    int lock_ = -1;
    int error_ = 0;
};

// Whether a save may replace path (an existing file, or a new one in its folder); error says why
// not. Root passes every permission check, so a file or folder without any write bit counts as
// read-only too.
bool MayReplace(const std::string& path, std::string& error);

// Writes text to path through a file in a private folder beside it, renamed into its place
// (keeping an existing file's permissions); false with error saying why, the file at path
// untouched. A file without any write bit, one the user may not write, and one in a folder without
// any write bit are refused as an editor refuses them, whoever runs the program (a rename would pass
// by the file's mode).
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

// Where path's text is to be read: the file the open batch holds for it, else path itself (after
// RecoverStoppedRuns).
std::string PendingFile(const std::string& path);
