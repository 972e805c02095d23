#pragma once

// The host's file-name services as the document modules use them.
#include "hostapi/docs/VelmarDocument.h"

// True when both names name the same file: by the file's identity where both exist, else by the
// full names, letter case counting.
bool SameFileName(const char* a, const char* b);
// The full, normalised name of a file (empty for null).
std::string FullFileName(const char* path);
bool IsFileExist(const char* path);
// The file-name part of a path copied into the buffer (cut to its size); the buffer.
char* IOSFileExtract(const char* path, char* buffer, unsigned size);
