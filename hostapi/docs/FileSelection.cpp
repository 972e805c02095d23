#include "hostapi/docs/FileSelection.h"

#include <deque>

namespace {

struct SelectionState {
    std::deque<std::vector<std::string>> queued;
    int shown = 0;
    std::vector<std::string> undone;
};

SelectionState& State() {
    static SelectionState state;
    return state;
}

} // namespace

bool SelectFileNames(int, const char*, const char*, std::vector<std::string>& names) {
    SelectionState& s = State();
    ++s.shown;
    names.clear();
    if (s.queued.empty()) return false;
    names = std::move(s.queued.front());
    s.queued.pop_front();
    return !names.empty();
}

void OpenSaveProvider_UndoSelectFileName(const char* fileName, bool) {
    State().undone.push_back(fileName ? fileName : "");
}

namespace velmar::docs {

void QueueFileSelection(std::vector<std::string> names) {
    State().queued.push_back(std::move(names));
}

int FileDialogsShown() {
    return State().shown;
}

void ResetFileSelection() {
    State() = SelectionState();
}

const std::vector<std::string>& UndoneFileChoices() {
    return State().undone;
}

} // namespace velmar::docs
