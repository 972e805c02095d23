/*
 * Watches files for windows by comparing modification times on request. Registering stores the
 * file's present time as the baseline, and Poll messages a window when the time differs from it,
 * then makes the new time the baseline. A write by the program itself refreshes the baseline, so
 * the next Poll stays silent about it. The observations live in one list for the whole process.
 */
#include "hostapi/owl/SyFileObserver.h"

#include "hostapi/owl/MessageBus.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

struct Observation {
    HWND window;
    unsigned char kind;
    std::string file;
    fs::file_time_type time;
};

// Built on first use, so it is ready even for a call made during static initialisation.
std::vector<Observation>& Observations() {
    static std::vector<Observation> list;
    return list;
}

int& NotificationCount() {
    static int count = 0;
    return count;
}

// The file's time, the smallest one for a file that does not exist.
fs::file_time_type TimeOf(const std::string& file) {
    // The error_code form does not throw. As a missing file has a time of its own, both creating
    // and deleting a file count as a change.
    std::error_code error;
    const fs::file_time_type time = fs::last_write_time(file, error);
    return error ? fs::file_time_type::min() : time;
}

} // namespace

void SyFileObserver::Register(HWND window, unsigned char kind, const char* fileName) {
    if (!window || !fileName || !*fileName) return;
    // A second equal entry would bring the window a second message for one change. Names are
    // compared as text, so two spellings of one path are two observations.
    for (const Observation& o : Observations())
        if (o.window == window && o.kind == kind && o.file == fileName) return;
    Observations().push_back({window, kind, fileName, TimeOf(fileName)});
}

void SyFileObserver::Unregister(HWND window, unsigned char kind, const char* fileName) {
    auto& list = Observations();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const Observation& o) {
                                  return o.window == window && (kind == 0 || o.kind == kind) &&
                                         (!fileName || o.file == fileName);
                              }),
               list.end());
}

std::vector<std::string> SyFileObserver::ownChanges;

// The flag decides only whether the name is recorded in ownChanges; the baseline is refreshed
// either way.
void SyFileObserver::FileChangedByMyself(const char* fileName, bool changed) {
    if (!fileName) return;
    if (changed) ownChanges.emplace_back(fileName);
    for (Observation& o : Observations())
        if (o.file == fileName) o.time = TimeOf(o.file);
}

int SyFileObserver::Poll() {
    // The windows may register and unregister while they are told: a copy is walked.
    std::vector<Observation> changed;
    for (Observation& o : Observations()) {
        const fs::file_time_type time = TimeOf(o.file);
        if (time == o.time) continue;
        // Stored before any message goes out, so a Poll started by a window's handler does not
        // report the same change again.
        o.time = time;
        changed.push_back(o);
    }
    // SendMessageA returns after the window has handled the message, so the name in the copy
    // outlives its use. A file watched by two windows counts as two.
    for (const Observation& o : changed)
        SendMessageA(o.window, WM_HOST_FILECHANGED, o.kind, reinterpret_cast<LPARAM>(o.file.c_str()));
    return int(changed.size());
}

std::vector<std::string> SyFileObserver::Observed(HWND window) {
    std::vector<std::string> files;
    for (const Observation& o : Observations())
        if (o.window == window) files.push_back(o.file);
    return files;
}

void SyFileObserver::Reset() {
    Observations().clear();
    ownChanges.clear();
}

void SyFileObserver::DirectNotify() {
    ++NotificationCount();
    Poll();
}

int SyFileObserver::Notifications() {
    return NotificationCount();
}
