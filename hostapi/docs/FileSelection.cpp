#include "hostapi/docs/FileSelection.h"

#include <deque>

namespace {

struct SelectionState {
    std::deque<std::vector<std::string>> queued;
    int shown = 0;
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

} // namespace velmar::docs
