#pragma once

// Numbered text files: lines such as "12: text", read whole when opened and searched from the top
// for the line that carries a wanted number.

#include "shared/containers/SArray.h"

#include <cstdint>
#include <string>

namespace tabquery {

class FileText {
public:
    explicit FileText(const char* path);
    ~FileText();
    FileText(const FileText&) = delete;
    FileText& operator=(const FileText&) = delete;

    // 1 when handle names a file that was read and is not closed.
    static int IsOurReference(int32_t handle);
    static FileText* Find(int32_t handle);
    // The trimmed text of the first line numbered number, copied into buffer (at most 253
    // characters and a terminator); null when no line carries the number.
    char* ReadStr(char* buffer, int number);

    bool Failed() const { return failed; }
    int32_t Handle() const { return handle; }

    static SArray<FileText*> sarrFile;

private:
    bool failed = true;
    std::string text;
    size_t readPosition = 0;
    int32_t handle;
};

} // namespace tabquery
