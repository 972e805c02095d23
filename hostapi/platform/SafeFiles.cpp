#include "hostapi/platform/SafeFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int maxTemporaries = 8;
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

// A new empty file of a private name in the folder of path (so that renames between the two stay
// on one file system); its descriptor, or -1 with errno set.
int MakeBeside(const std::string& path, std::string& name) {
    const std::string pattern = (Folder(path) / ".velmar-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const int file = mkstemp(buffer.data());
    if (file >= 0) name = buffer.data();
    return file;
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

// A file saved while a batch is open: its target, and the file written for it.
struct Held {
    std::string target, written;
};

struct Batch {
    std::vector<Held> files;
    std::map<std::string, std::string> folders; // target folder -> private folder beside it
};

Batch* openBatch = nullptr;

std::string Key(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::absolute(path, ignored).lexically_normal().string();
}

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

StopsHeld::StopsHeld() {
    sigset_t stops;
    sigemptyset(&stops);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGALRM}) sigaddset(&stops, signal);
    sigprocmask(SIG_BLOCK, &stops, &previous_);
}

StopsHeld::~StopsHeld() {
    sigprocmask(SIG_SETMASK, &previous_, nullptr);
}

bool ReplaceFiles(const std::vector<std::string>& written, const std::vector<std::string>& targets,
                  std::string& error) {
    // A stop between the renames would leave some targets replaced and others not.
    const StopsHeld held;
    std::vector<std::string> aside(targets.size());
    std::size_t renamed = 0;
    bool ok = true;
    for (std::size_t i = 0; ok && i < targets.size(); ++i) {
        struct stat status;
        if (lstat(targets[i].c_str(), &status) != 0) continue;
        std::string name;
        const int reserved = MakeBeside(targets[i], name);
        if (reserved >= 0) close(reserved);
        if (reserved < 0 || std::rename(targets[i].c_str(), name.c_str()) != 0) {
            error = targets[i] + ": " + std::strerror(errno);
            if (reserved >= 0) unlink(name.c_str());
            ok = false;
        } else {
            aside[i] = name;
        }
    }
    for (; ok && renamed < targets.size(); ++renamed)
        if (std::rename(written[renamed].c_str(), targets[renamed].c_str()) != 0) {
            error = targets[renamed] + ": " + std::strerror(errno);
            ok = false;
            break;
        }
    if (!ok) {
        while (renamed > 0) {
            --renamed;
            std::rename(targets[renamed].c_str(), written[renamed].c_str());
        }
        for (std::size_t i = 0; i < targets.size(); ++i)
            if (!aside[i].empty()) std::rename(aside[i].c_str(), targets[i].c_str());
        return false;
    }
    for (const std::string& name : aside)
        if (!name.empty()) unlink(name.c_str());
    return true;
}

bool SaveFileWhole(const std::string& path, const std::string& text, std::string& error) {
    struct stat status;
    if (!MayReplace(path, error)) return false;
    std::string temporary;
    int file;
    if (openBatch) {
        // The batch's private folder beside the target is removed with all it holds on a stop.
        const StopsHeld held;
        const std::string key = Key(path), folder = Folder(key).string();
        std::string& own = openBatch->folders[folder];
        if (own.empty()) {
            std::string pattern = (std::filesystem::path(folder) / ".velmar-XXXXXX").string();
            if (!mkdtemp(pattern.data())) {
                openBatch->folders.erase(folder);
                error = folder + ": " + std::strerror(errno);
                return false;
            }
            own = pattern;
            AddTemporary(own);
        }
        Held* saved = HeldFile(key);
        if (!saved) {
            const std::string name =
                (std::filesystem::path(own) / std::to_string(openBatch->files.size())).string();
            openBatch->files.push_back({key, name});
            saved = &openBatch->files.back();
        }
        temporary = saved->written;
        file = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (file < 0) {
            error = path + ": " + std::strerror(errno);
            return false;
        }
    } else {
        const StopsHeld held;
        file = MakeBeside(path, temporary);
        if (file < 0) {
            error = Folder(path).string() + ": " + std::strerror(errno);
            return false;
        }
        AddTemporary(temporary);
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
    if (openBatch) {
        // A held file that failed is not put in place: its target keeps what it had.
        if (!ok) {
            unlink(temporary.c_str());
            const std::string key = Key(path);
            auto& files = openBatch->files;
            for (auto it = files.begin(); it != files.end(); ++it)
                if (it->target == key) {
                    files.erase(it);
                    break;
                }
        }
        return ok;
    }
    if (ok) ok = ReplaceFiles({temporary}, {path}, error);
    {
        const StopsHeld held;
        if (!ok) unlink(temporary.c_str());
        RemoveTemporary(temporary);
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
    const StopsHeld held;
    for (const auto& [target, own] : openBatch->folders) {
        std::error_code ignored;
        std::filesystem::remove_all(own, ignored);
        RemoveTemporary(own);
    }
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
    const Held* held = openBatch ? HeldFile(Key(path)) : nullptr;
    return held ? held->written : path;
}
