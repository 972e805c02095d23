#include "hostapi/platform/SafeFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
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
    if (stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
        error = path + ": " + std::strerror(EISDIR);
        return false;
    }
    std::string temporary;
    int file;
    {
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
