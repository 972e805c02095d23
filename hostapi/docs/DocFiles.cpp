#include "hostapi/docs/DocFiles.h"

#include <cstring>
#include <filesystem>
#include <strings.h>

namespace fs = std::filesystem;

std::string FullFileName(const char* path) {
    if (!path || !*path) return {};
    std::error_code error;
    return fs::absolute(path, error).lexically_normal().string();
}

bool SameFileName(const char* a, const char* b) {
    return a && b && strcasecmp(FullFileName(a).c_str(), FullFileName(b).c_str()) == 0;
}

bool IsFileExist(const char* path) {
    std::error_code error;
    return path && *path && fs::is_regular_file(path, error);
}

char* IOSFileExtract(const char* path, char* buffer, unsigned size) {
    if (!buffer || size == 0) return buffer;
    const std::string name = path ? fs::path(path).filename().string() : std::string();
    const size_t n = std::min<size_t>(name.size(), size - 1);
    std::memcpy(buffer, name.data(), n);
    buffer[n] = '\0';
    return buffer;
}
