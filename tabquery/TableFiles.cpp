/*
 * Reads a file whole and replaces a file without editing it in place. The new content goes to a
 * temporary file in the same folder and is flushed to disk; then two renames turn the current file
 * into the backup and the temporary one into the current file. If the second rename fails, the
 * backup is renamed back.
 */
#include "tabquery/TableFiles.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tabquery {
namespace {

bool WriteAll(int fd, const std::string& content) {
    size_t done = 0;
    while (done < content.size()) {
        const ssize_t n = write(fd, content.data() + done, content.size() - done);
        // A signal can interrupt write before anything is written; the same range is then tried
        // again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

} // namespace

bool ReadWholeFile(const std::string& path, std::string& content) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info;
    // The buffer is sized from st_size, which pipes and devices do not fill usefully, so they are
    // refused.
    bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    std::string read;
    if (ok) {
        read.resize(size_t(info.st_size));
        size_t done = 0;
        while (ok && done < read.size()) {
            const ssize_t n = ::read(fd, read.data() + done, read.size() - done);
            if (n < 0 && errno == EINTR) continue;
            // Reaching the end before st_size bytes is a failure, and content then keeps its old
            // value.
            ok = n > 0;
            if (ok) done += size_t(n);
        }
    }
    close(fd);
    if (ok) content = std::move(read);
    return ok;
}

std::string BackupName(const std::string& path) {
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    std::string backup = (hasExtension ? path.substr(0, dot) : path) + ".bak";
    // A table that carries the backup's own name keeps its backup beside it.
    return backup == path ? path + ".bak" : backup;
}

bool ReplaceWithBackup(const std::string& path, const std::string& content) {
    std::vector<char> temporary(path.begin(), path.end());
    const std::string pattern = ".XXXXXX";
    temporary.insert(temporary.end(), pattern.begin(), pattern.end());
    temporary.push_back('\0');
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info;
    // mkostemp creates the file readable by its owner alone; the current file's permission bits
    // are carried over to its replacement.
    if (stat(path.c_str(), &info) == 0) fchmod(fd, info.st_mode & 07777);
    bool ok = WriteAll(fd, content) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    const std::string backup = BackupName(path);
    if (ok) ok = std::rename(path.c_str(), backup.c_str()) == 0;
    if (ok && std::rename(temporary.data(), path.c_str()) != 0) {
        std::rename(backup.c_str(), path.c_str());
        ok = false;
    }
    if (!ok) unlink(temporary.data());
    return ok;
}

} // namespace tabquery
