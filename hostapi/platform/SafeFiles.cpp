#include "hostapi/platform/SafeFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int maxTemporaries = 16;
char temporaries[maxTemporaries][4096];

// Removes a file, or a folder with the files in it, by calls that are safe in a signal handler.
void RemoveNow(const char* path) {
    if (unlink(path) == 0) return;
    const int folder = open(path, O_RDONLY | O_DIRECTORY);
    if (folder < 0) return;
    // Entries removed while the folder is read may hide others: it is read again until none goes.
    alignas(dirent64) char buffer[4096];
    for (bool removed = true; removed;) {
        removed = false;
        lseek(folder, 0, SEEK_SET);
        for (long n; (n = syscall(SYS_getdents64, folder, buffer, sizeof buffer)) > 0;)
            for (long at = 0; at < n;) {
                const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
                at += entry->d_reclen;
                if (unlinkat(folder, entry->d_name, 0) == 0) removed = true;
            }
    }
    close(folder);
    rmdir(path);
}

std::filesystem::path Folder(const std::string& path) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    return parent.empty() ? "." : parent;
}

std::string Key(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::absolute(path, ignored).lexically_normal().string();
}

// path from the root, spelled as given: ".." after a symbolic link is the system's to follow.
std::string Absolute(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::absolute(path, ignored).string();
}

bool WriteAll(int file, const std::string& text) {
    for (std::size_t at = 0; at < text.size();) {
        const ssize_t n = write(file, text.data() + at, text.size() - at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        at += std::size_t(n);
    }
    return true;
}

// The whole of a small file of ours, or false.
bool ReadSmall(const std::string& path, std::string& text) {
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (file < 0) return false;
    text.clear();
    char buffer[4096];
    ssize_t n;
    while ((n = read(file, buffer, sizeof buffer)) > 0 && text.size() < (1u << 20))
        text.append(buffer, std::size_t(n));
    close(file);
    return n == 0;
}

bool Exists(const std::string& path) {
    struct stat status;
    return lstat(path.c_str(), &status) == 0;
}

// Only folders of this name are taken for this program's: they are locked while their runs live.
constexpr char privatePrefix[] = ".velmar-run-";
// In the first private folder of a replacement of several files: what it replaces and how to undo
// it. In the others: the first one's path.
constexpr char journalName[] = "/journal", pointerName[] = "/batch";
constexpr char journalHead[] = "velmar-replace 1\n";

bool IsPrivateName(const std::string& name) {
    return name.size() > sizeof privatePrefix - 1 &&
           name.compare(0, sizeof privatePrefix - 1, privatePrefix) == 0 &&
           name.find('/') == std::string::npos;
}

// An exclusive lock on a folder, held while it lives; the system drops it when the process ends,
// however it ends, so a folder that nobody holds is one whose run is over. On a file system
// without locks the folder is neither held nor busy.
class FolderLock {
public:
    explicit FolderLock(const std::string& folder)
        : file_(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)) {
        if (file_ < 0 || flock(file_, LOCK_EX | LOCK_NB) == 0) return;
        busy_ = errno == EWOULDBLOCK;
        close(file_);
        file_ = -1;
    }
    FolderLock(FolderLock&& other) noexcept : file_(other.Release()), busy_(other.busy_) {}
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock() {
        if (file_ >= 0) close(file_);
    }
    bool Held() const { return file_ >= 0; }
    // Another process holds it.
    bool Busy() const { return busy_; }
    // The descriptor, whose closing drops the lock; -1 when not held.
    int Release() {
        const int file = file_;
        file_ = -1;
        return file;
    }

private:
    int file_;
    bool busy_ = false;
};

// Keeps target's file under backup: a second name where the file system has them, else a copy.
bool KeepOld(const std::string& target, const std::string& backup) {
    if (link(target.c_str(), backup.c_str()) == 0) return true;
    const int in = open(target.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat status;
    if (in < 0 || fstat(in, &status) != 0) {
        if (in >= 0) close(in);
        return false;
    }
    const int out = open(backup.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, status.st_mode & 07777);
    bool ok = out >= 0;
    char buffer[65536];
    for (ssize_t n; ok && (n = read(in, buffer, sizeof buffer)) != 0;)
        ok = n > 0 && WriteAll(out, std::string(buffer, std::size_t(n)));
    if (out >= 0 && close(out) != 0) ok = false;
    close(in);
    return ok;
}

// One target of a replacement of several files, as its journal holds it: the private folder
// beside the target, the target, the name of its old file in that folder (empty when there was
// none), and the device and inode of the file written for it.
struct JournalEntry {
    std::string folder, target, backup;
    unsigned long long device = 0, inode = 0;
};

std::string JournalText(const std::vector<JournalEntry>& entries) {
    // Fields end with a NUL, which no file name holds.
    std::string text = journalHead;
    for (const JournalEntry& e : entries)
        for (const std::string& field :
             {e.folder, e.target, e.backup, std::to_string(e.device), std::to_string(e.inode)})
            text += field + '\0';
    return text;
}

bool Number(const std::string& text, unsigned long long& value) {
    if (text.empty() || text.size() > 20 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    value = std::strtoull(text.c_str(), nullptr, 10);
    return true;
}

// The entries of a journal; false when it is not one this program wrote. Every folder must be a
// private folder beside its target, and every old file a plain name in it.
bool ReadJournal(const std::string& path, std::vector<JournalEntry>& entries) {
    std::string text;
    if (!ReadSmall(path, text) || text.compare(0, sizeof journalHead - 1, journalHead) != 0) return false;
    std::vector<std::string> fields;
    for (std::size_t at = sizeof journalHead - 1; at < text.size();) {
        const std::size_t end = text.find('\0', at);
        if (end == std::string::npos) return false;
        fields.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    if (fields.empty() || fields.size() % 5 != 0) return false;
    for (std::size_t i = 0; i < fields.size(); i += 5) {
        JournalEntry e{fields[i], fields[i + 1], fields[i + 2]};
        const std::filesystem::path folder(e.folder), target(e.target);
        if (!folder.is_absolute() || !target.is_absolute() || folder.parent_path() != target.parent_path() ||
            !IsPrivateName(folder.filename().string()) || target.filename().empty() ||
            e.backup.find('/') != std::string::npos || e.backup == "." || e.backup == ".." ||
            !Number(fields[i + 3], e.device) || !Number(fields[i + 4], e.inode))
            return false;
        entries.push_back(e);
    }
    return true;
}

bool RemoveFolder(const std::string& folder) {
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    return !error;
}

// Removes a private folder that a run left when it ended, saying so.
void Discard(const std::string& folder) {
    if (RemoveFolder(folder))
        std::fprintf(stderr, "velmar: removed %s, left by a stopped run\n", folder.c_str());
}

// Undoes the replacement that the journal in folder main records: every target whose name holds
// the file written for it gets its old file back (or, new, goes), the rest are left as they are;
// then the private folders go. False, with everything kept for a later run, when a target cannot
// be put back.
bool UndoReplacement(const std::string& main, const std::vector<JournalEntry>& entries) {
    std::vector<std::string> targets, putBack;
    for (const JournalEntry& e : entries) {
        targets.push_back(e.target);
        struct stat status;
        const bool present = lstat(e.target.c_str(), &status) == 0;
        const bool written = present && status.st_dev == e.device && status.st_ino == e.inode;
        const std::string old = e.folder + "/" + e.backup;
        bool done = true;
        if (!e.backup.empty() && (written || !present) && Exists(old))
            done = std::rename(old.c_str(), e.target.c_str()) == 0;
        else if (e.backup.empty() && written)
            done = unlink(e.target.c_str()) == 0;
        else
            continue;
        if (!done) {
            std::fprintf(stderr,
                         "velmar: cannot put back %s as it was before a stopped run: %s; %s is kept\n",
                         e.target.c_str(), std::strerror(errno), main.c_str());
            return false;
        }
        putBack.push_back(e.target);
    }
    for (const JournalEntry& e : entries)
        if (e.folder != main) RemoveFolder(e.folder);
    unlink((main + journalName).c_str());
    RemoveFolder(main);
    std::string listed, back;
    for (const std::string& target : targets) listed += (listed.empty() ? "" : ", ") + target;
    for (const std::string& target : putBack) back += (back.empty() ? "" : ", ") + target;
    if (putBack.empty())
        std::fprintf(stderr, "velmar: a run was stopped before it replaced %s; they are as they were\n",
                     listed.c_str());
    else
        std::fprintf(stderr, "velmar: a run was stopped while it replaced %s; put back as they were: %s\n",
                     listed.c_str(), back.c_str());
    return true;
}

// Puts right what a run that ended midway left in its private folder (see RecoverStoppedRuns).
void Recover(const std::string& folder) {
    std::vector<FolderLock> locks;
    std::vector<std::string> locked;
    const auto take = [&](const std::string& path) {
        if (std::find(locked.begin(), locked.end(), path) != locked.end()) return true;
        FolderLock lock(path);
        if (!lock.Held()) return false;
        locks.push_back(std::move(lock));
        locked.push_back(path);
        return true;
    };
    // A folder held is a live run's.
    if (!take(folder)) return;
    std::string main = folder;
    if (!Exists(folder + journalName)) {
        std::string pointed;
        const bool inBatch = ReadSmall(folder + pointerName, pointed) && pointed != folder &&
                             std::filesystem::path(pointed).is_absolute() &&
                             IsPrivateName(std::filesystem::path(pointed).filename().string()) &&
                             Exists(pointed + journalName);
        if (!inBatch) {
            // Files written, or old ones kept, before any target was replaced, or after all were.
            Discard(folder);
            return;
        }
        if (!take(pointed)) return;
        main = pointed;
    }
    std::vector<JournalEntry> entries;
    if (!ReadJournal(main + journalName, entries)) {
        std::fprintf(stderr, "velmar: %s holds a journal this program cannot read; it is left as it is\n",
                     main.c_str());
        return;
    }
    if (std::none_of(entries.begin(), entries.end(),
                     [&folder](const JournalEntry& e) { return e.folder == folder; })) {
        Discard(folder);
        return;
    }
    for (const JournalEntry& e : entries)
        if (!take(e.folder) && Exists(e.folder)) return;
    UndoReplacement(main, entries);
}

// A replacement of several files: see ReplaceFiles.
bool ReplaceSeveral(const std::vector<std::string>& written, const std::vector<std::string>& targets,
                    std::string& error) {
    std::vector<JournalEntry> entries;
    std::vector<std::unique_ptr<PrivateFolder>> folders; // the first holds the journal
    const auto fail = [&error](const std::string& what) {
        error = what + ": " + std::strerror(errno);
        return false;
    };
    for (std::size_t i = 0; i < targets.size(); ++i) {
        JournalEntry e;
        e.target = Absolute(targets[i]);
        struct stat status;
        const bool present = lstat(e.target.c_str(), &status) == 0;
        if (present && S_ISDIR(status.st_mode)) return errno = EISDIR, fail(targets[i]);
        if (stat(written[i].c_str(), &status) != 0) return fail(targets[i]);
        e.device = status.st_dev, e.inode = status.st_ino;
        const std::string folder = Folder(e.target).string();
        for (const auto& own : folders)
            if (Folder(own->Path()).string() == folder) e.folder = own->Path();
        if (e.folder.empty()) {
            folders.push_back(std::make_unique<PrivateFolder>(e.target));
            if (!folders.back()->Made()) return errno = folders.back()->Error(), fail(folder);
            e.folder = folders.back()->Path();
        }
        if (present) {
            e.backup = "old-" + std::to_string(i);
            if (!KeepOld(e.target, e.folder + "/" + e.backup)) return fail(targets[i]);
        }
        entries.push_back(e);
    }
    // The journal goes in last: until it is there no target is replaced, and a run that ends
    // before leaves folders that the next run simply removes.
    const std::string main = folders.front()->Path(), journal = main + journalName;
    for (std::size_t i = 1; i < folders.size(); ++i) {
        const int file =
            open((folders[i]->Path() + pointerName).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        const bool ok = file >= 0 && WriteAll(file, main);
        if ((file >= 0 && close(file) != 0) || !ok) return fail(targets.front());
    }
    {
        const std::string being = journal + ".new";
        const int file = open(being.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        const bool ok = file >= 0 && WriteAll(file, JournalText(entries));
        if ((file >= 0 && close(file) != 0) || !ok || std::rename(being.c_str(), journal.c_str()) != 0)
            return fail(targets.front());
    }
    std::size_t renamed = 0;
    for (; renamed < targets.size(); ++renamed)
        if (std::rename(written[renamed].c_str(), targets[renamed].c_str()) != 0) break;
    const bool ok = renamed == targets.size();
    if (!ok) {
        error = targets[renamed] + ": " + std::strerror(errno);
        // Each name gets its old file back in one rename; the written file keeps a name of its own.
        while (renamed-- > 0) {
            const JournalEntry& e = entries[renamed];
            if (e.backup.empty()) {
                std::rename(targets[renamed].c_str(), written[renamed].c_str());
            } else {
                link(targets[renamed].c_str(), written[renamed].c_str());
                std::rename((e.folder + "/" + e.backup).c_str(), targets[renamed].c_str());
            }
        }
    }
    // Without the journal the replacement stands; the old files go with the folders.
    unlink(journal.c_str());
    return ok;
}

} // namespace

PrivateFolder::PrivateFolder(const std::string& beside) {
    const StopsHeld held;
    // Another run that puts right what killed runs left may take and remove a folder between its
    // making and its locking: then another is made.
    for (int tries = 0; tries < 8; ++tries) {
        std::string pattern = (Folder(beside) / (std::string(privatePrefix) + "XXXXXX")).string();
        if (!mkdtemp(pattern.data())) {
            error_ = errno;
            return;
        }
        FolderLock lock(pattern);
        if (lock.Busy()) continue;
        // Where the file system has no locks the folder is used unlocked.
        const int file = lock.Release();
        struct stat made, locked;
        if (stat(pattern.c_str(), &made) != 0 ||
            (file >= 0 &&
             (fstat(file, &locked) != 0 || made.st_dev != locked.st_dev || made.st_ino != locked.st_ino))) {
            if (file >= 0) close(file);
            continue;
        }
        path_ = pattern;
        lock_ = file;
        AddTemporary(path_);
        return;
    }
    error_ = EBUSY;
}

PrivateFolder::~PrivateFolder() {
    if (path_.empty()) return;
    const StopsHeld held;
    RemoveFolder(path_);
    RemoveTemporary(path_);
    if (lock_ >= 0) close(lock_);
}

namespace {

// A file saved while a batch is open: its target, and the file written for it.
struct Held {
    std::string target, written;
};

struct Batch {
    std::vector<Held> files;
    std::map<std::string, std::unique_ptr<PrivateFolder>> folders; // target folder -> private folder
};

Batch* openBatch = nullptr;

} // namespace

bool MayReplace(const std::string& path, std::string& error) {
    struct stat status;
    if (stat(path.c_str(), &status) == 0) {
        if (S_ISDIR(status.st_mode)) return error = path + ": " + std::strerror(EISDIR), false;
        if ((status.st_mode & 0222) == 0 || access(path.c_str(), W_OK) != 0)
            return error = path + ": read-only file, " + std::strerror(EACCES), false;
    }
    const std::string folder = Folder(path).string();
    if (stat(folder.c_str(), &status) == 0 &&
        ((status.st_mode & 0222) == 0 || access(folder.c_str(), W_OK) != 0))
        return error = path + ": its folder " + folder + " is read-only, " + std::strerror(EACCES), false;
    return true;
}

namespace {

// The held file of path in the open batch, or null.
Held* HeldFile(const std::string& key) {
    if (!openBatch) return nullptr;
    for (Held& held : openBatch->files)
        if (held.target == key) return &held;
    return nullptr;
}

} // namespace

void AddTemporary(const std::string& path) {
    for (auto& slot : temporaries)
        if (!slot[0] && path.size() < sizeof slot) {
            path.copy(slot, path.size());
            slot[path.size()] = '\0';
            return;
        }
}

void RemoveTemporary(const std::string& path) {
    for (auto& slot : temporaries)
        if (path == slot) slot[0] = '\0';
}

void RemoveTemporariesNow() {
    for (auto& path : temporaries)
        if (path[0]) RemoveNow(path);
}

namespace {

sigset_t Stops() {
    sigset_t stops;
    sigemptyset(&stops);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGALRM}) sigaddset(&stops, signal);
    return stops;
}

} // namespace

StopsHeld::StopsHeld() {
    const sigset_t stops = Stops();
    sigprocmask(SIG_BLOCK, &stops, &previous_);
}

StopsHeld::~StopsHeld() {
    sigprocmask(SIG_SETMASK, &previous_, nullptr);
}

void HoldStopsToTheEnd() {
    const sigset_t stops = Stops();
    sigprocmask(SIG_BLOCK, &stops, nullptr);
}

bool ReplaceFiles(const std::vector<std::string>& written, const std::vector<std::string>& targets,
                  std::string& error) {
    // A stop between the renames would leave some targets replaced and others not.
    const StopsHeld held;
    if (targets.size() != 1) return targets.empty() || ReplaceSeveral(written, targets, error);
    if (std::rename(written[0].c_str(), targets[0].c_str()) == 0) return true;
    error = targets[0] + ": " + std::strerror(errno);
    return false;
}

void RecoverStoppedRuns(const std::string& path) {
    if (path.empty()) return;
    const std::string folder = Folder(Absolute(path)).string();
    std::vector<std::string> found;
    if (DIR* listing = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(listing)) {
            const std::string name = entry->d_name;
            if (!IsPrivateName(name)) continue;
            const std::string full = (std::filesystem::path(folder) / name).string();
            struct stat status;
            if (entry->d_type == DT_DIR ||
                (entry->d_type == DT_UNKNOWN && lstat(full.c_str(), &status) == 0 && S_ISDIR(status.st_mode)))
                found.push_back(full);
        }
        closedir(listing);
    }
    for (const std::string& own : found) Recover(own);
}

bool SaveFileWhole(const std::string& path, const std::string& text, std::string& error) {
    struct stat status;
    if (!MayReplace(path, error)) return false;
    RecoverStoppedRuns(path);
    // A batch keeps one private folder per folder of its targets; outside one the file has a
    // private folder of its own, beside the path as given, gone with it.
    const std::string key = Key(path), folder = openBatch ? Folder(key).string() : Folder(path).string();
    std::unique_ptr<PrivateFolder> single;
    PrivateFolder* own = nullptr;
    if (openBatch) {
        std::unique_ptr<PrivateFolder>& shared = openBatch->folders[folder];
        if (!shared) shared = std::make_unique<PrivateFolder>(key);
        own = shared.get();
    } else {
        single = std::make_unique<PrivateFolder>(path);
        own = single.get();
    }
    if (!own->Made()) {
        error = folder + ": " + std::strerror(own->Error());
        if (openBatch) openBatch->folders.erase(folder);
        return false;
    }
    std::string temporary =
        (std::filesystem::path(own->Path()) / std::filesystem::path(key).filename()).string();
    if (openBatch) {
        Held* saved = HeldFile(key);
        if (!saved) {
            const std::string name =
                (std::filesystem::path(own->Path()) / std::to_string(openBatch->files.size())).string();
            openBatch->files.push_back({key, name});
            saved = &openBatch->files.back();
        }
        temporary = saved->written;
    }
    const int file = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (file < 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    // A new file gets the permissions the process gives new files, an existing one keeps its own.
    mode_t mode;
    if (stat(path.c_str(), &status) == 0) {
        mode = status.st_mode & 07777;
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    bool ok = WriteAll(file, text) && fchmod(file, mode) == 0;
    if (!ok) error = path + ": " + std::strerror(errno);
    if (close(file) != 0 && ok) {
        error = path + ": " + std::strerror(errno);
        ok = false;
    }
    if (!openBatch) return ok && ReplaceFiles({temporary}, {path}, error);
    // A held file that failed is not put in place: its target keeps what it had.
    if (!ok) {
        unlink(temporary.c_str());
        auto& files = openBatch->files;
        for (auto it = files.begin(); it != files.end(); ++it)
            if (it->target == key) {
                files.erase(it);
                break;
            }
    }
    return ok;
}

bool SaveFileWhole(const std::string& path, const std::string& text) {
    std::string ignored;
    return SaveFileWhole(path, text, ignored);
}

SaveBatch::SaveBatch() {
    if (openBatch) return;
    openBatch = new Batch;
    owner_ = true;
}

SaveBatch::~SaveBatch() {
    if (!owner_) return;
    // The private folders go with what they hold.
    delete openBatch;
    openBatch = nullptr;
}

bool SaveBatch::Commit(std::string& error) {
    if (!owner_) return true;
    std::vector<std::string> written, targets;
    for (const Held& held : openBatch->files) {
        // A target made read-only since its save is refused here too, before anything is replaced.
        if (!MayReplace(held.target, error)) return false;
        written.push_back(held.written), targets.push_back(held.target);
    }
    if (!ReplaceFiles(written, targets, error)) return false;
    openBatch->files.clear();
    return true;
}

std::string PendingFile(const std::string& path) {
    RecoverStoppedRuns(path);
    const Held* held = openBatch ? HeldFile(Key(path)) : nullptr;
    return held ? held->written : path;
}
