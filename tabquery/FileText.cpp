/*
 * Opening a file reads its whole text into memory and, only when that succeeds, enters the object
 * in the shared list sarrFile; the destructor takes it out again. Find looks a handle up in that
 * list, so a file that failed to open or was destroyed is not reached. ReadStr searches the text
 * in memory, not the disk.
 */
#include "tabquery/FileText.h"

#include "tabquery/LtDB.h"
#include "tabquery/Messages.h"
#include "tabquery/TableFiles.h"
#include "tabquery/TextLines.h"

#include <cstring>
#include <sys/stat.h>

namespace tabquery {

SArray<FileText*> FileText::sarrFile(0, 1);

FileText::FileText(const char* path) : handle(NewHandle()) {
    struct stat info;
    if (!path || stat(path, &info) != 0) {
        FileWarning(path, kTextFileMissing);
        return;
    }
    if (!ReadWholeFile(path, text)) return;
    failed = false;
    sarrFile.Add(this);
}

FileText::~FileText() {
    if (!failed) sarrFile.RemoveValue(this);
}

int FileText::IsOurReference(int32_t handle) {
    return Find(handle) ? 1 : 0;
}

FileText* FileText::Find(int32_t handle) {
    for (uint32_t i = 0; i < sarrFile.count; ++i)
        if (handle != 0 && sarrFile[i]->handle == handle) return sarrFile[i];
    return nullptr;
}

char* FileText::ReadStr(char* buffer, int number) {
    if (failed) return nullptr;
    constexpr size_t kMaxText = kMaxLineLength - 1;
    // Each call starts again at the top, so numbers may be asked for in any order and the first of
    // two equal ones wins.
    readPosition = 0;
    TextLine found;
    while (NextLine(text, readPosition, found)) {
        readPosition = found.next;
        const std::string_view line = std::string_view(text).substr(found.start, found.length);
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0) continue;
        size_t pos = 0;
        long lineNumber = 0;
        if (!ReadIntegerValue(line, pos, lineNumber)) lineNumber = 0;
        if (lineNumber != number) continue;
        const std::string_view rest = line.substr(colon + 1, kMaxText);
        // Trailing blanks go, but never the first character; leading blanks go up to the last
        // character left, so a text of blanks becomes one blank.
        size_t begin = 0, end = rest.size();
        while (end > 1 && rest[end - 1] == ' ') --end;
        while (begin + 1 < end && rest[begin] == ' ') ++begin;
        // For "12:  Hello " end drops from 8 to 7 and begin rises to 2, so 5 characters are
        // copied; "12:" alone gives an empty text, not null.
        std::memcpy(buffer, rest.data() + begin, end - begin);
        buffer[end - begin] = '\0';
        return buffer;
    }
    return nullptr;
}

} // namespace tabquery
