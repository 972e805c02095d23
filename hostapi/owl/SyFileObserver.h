#pragma once

// The host's observer of files: windows register the files they depend on; a poll compares each
// file's modification time with the one known and sends WM_HOST_FILECHANGED (lParam: the file's
// name, valid during the call) to the windows of every file that changed since. The host polls
// when it gets the focus back; DirectNotify polls at once.
#include "hostapi/owl/Messages.h"

#include <string>
#include <vector>

struct SyFileObserver {
    // The window observes the file (of a kind of the host's; 0 is any).
    static void Register(HWND window, unsigned char kind, const char* fileName);
    // The window stops observing the file, or every file with a null name; kind 0 is any kind.
    static void Unregister(HWND window, unsigned char kind, const char* fileName);
    // The host wrote the file itself: its new time is known, no window is told.
    static void FileChangedByMyself(const char* fileName, bool changed);
    // The files reported as changed by the program itself, in order.
    static std::vector<std::string> ownChanges;
    // Tells the windows of the files that changed; the number of messages sent.
    static int Poll();
    // The files a window observes, in the order registered.
    static std::vector<std::string> Observed(HWND window);
    static void Reset();

    // Polls at once, when libraries may have changed; the calls are counted.
    static void DirectNotify();
    static int Notifications();
};
