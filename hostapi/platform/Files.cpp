#include "hostapi/platform/Files.h"

#include <unistd.h>

// unlink, not remove: a folder is not a file and is never deleted here.
int DeleteFileA(const char* path) {
    return path && ::unlink(path) == 0 ? 1 : 0;
}
