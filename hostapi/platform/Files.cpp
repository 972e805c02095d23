#include "hostapi/platform/Files.h"

#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

// unlink, not remove: a folder is not a file and is never deleted here.
int DeleteFileA(const char* path) {
    return path && ::unlink(path) == 0 ? 1 : 0;
}

int IOSGetFileInfo(const char* path, IOSFileInfo& info) {
    struct stat status;
    if (!path || ::stat(path, &status) != 0) return 1;
    std::tm local;
    if (!::localtime_r(&status.st_mtime, &local)) return 1;
    info = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
    return 0;
}
