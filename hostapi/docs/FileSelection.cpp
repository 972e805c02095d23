/*
 * Records the names of undone file choices in one process-wide list, in call order and with
 * repeats, until a reset; a null name is recorded as empty.
 */
#include "hostapi/docs/FileSelection.h"

namespace {

struct SelectionState {
    std::vector<std::string> undone;
};

SelectionState& State() {
    static SelectionState state;
    return state;
}

} // namespace

void OpenSaveProvider_UndoSelectFileName(const char* fileName, bool) {
    State().undone.push_back(fileName ? fileName : "");
}

namespace velmar::docs {

void ResetFileSelection() {
    State() = SelectionState();
}

const std::vector<std::string>& UndoneFileChoices() {
    return State().undone;
}

} // namespace velmar::docs
