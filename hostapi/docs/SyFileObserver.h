#pragma once

// The host's file observer: it watches the files of open documents and asks the user when one
// changes behind the program's back; modules tell it which changes were their own.
#include <string>
#include <vector>

class SyFileObserver {
public:
    static void FileChangedByMyself(const char* fileName, bool changed);
    // The files reported as changed by the program itself, in order.
    static std::vector<std::string> ownChanges;
};
