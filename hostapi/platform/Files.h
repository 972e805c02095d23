#pragma once

// Deletes a file; nonzero on success, 0 when it cannot be deleted.
int DeleteFileA(const char* path);

// The local time a file was last changed; 0 on success, nonzero when the file cannot be asked.
struct IOSFileInfo {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};
int IOSGetFileInfo(const char* path, IOSFileInfo& info);
