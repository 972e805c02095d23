#include "hostapi/docs/DocFiles.h"

#include "hostapi/platform/SafeFiles.h"

#include <cstring>
#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

std::string FullFileName(const char* path) {
    if (!path || !*path) return {};
    std::error_code error;
    return fs::absolute(path, error).lexically_normal().string();
}

bool SameFileName(const char* a, const char* b) {
    if (!a || !b) return false;
    // Two names of one file (links, "..", another spelling of the folder) are one file; names that
    // differ only in case are two files here.
    struct stat first, second;
    if (stat(a, &first) == 0 && stat(b, &second) == 0)
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    return FullFileName(a) == FullFileName(b);
}

bool IsFileExist(const char* path) {
    std::error_code error;
    return path && *path && fs::is_regular_file(PendingFile(path), error);
}

char* IOSFileExtract(const char* path, char* buffer, unsigned size) {
    if (!buffer || size == 0) return buffer;
    const std::string name = path ? fs::path(path).filename().string() : std::string();
    const size_t n = std::min<size_t>(name.size(), size - 1);
    std::memcpy(buffer, name.data(), n);
    buffer[n] = '\0';
    return buffer;
}
