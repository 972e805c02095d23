/*
 * Answers file selections and deletion questions from queues instead of showing dialogs, and looks
 * up filter sets and folders. Queued answers, the records of what was asked and the 3D flag share
 * one State. Answers must be queued before the call that uses them, and are used up in order.
 */
#include "hostapi/textkit/DocumentChoice.h"

#include <deque>
#include <sys/stat.h>

namespace {

struct State {
    std::deque<std::vector<std::string>> selections;
    std::deque<ConfirmAnswer> answers;
    std::vector<velmar::host::FileSelectionRecord> selectionRecords;
    std::vector<velmar::host::ConfirmRecord> questions;
    bool threeD = true;
};

State& state() {
    static State s;
    return s;
}

// Filter sets: 0 every document; 4 drawings, fragments and texts; 15 the same with parts lists;
// 48 and 49 the same with 3D models and assemblies.
struct FilterSet {
    int set;
    const char* filter;
    const char* extension;
};
const FilterSet filterSets[] = {
    {0, "Все документы (*.vdoc;*.vmod)|*.vdoc;*.vmod|Все файлы (*.*)|*.*|", "vdoc"},
    {4, "Документы (*.vdoc)|*.vdoc|", "vdoc"},
    {15, "Документы (*.vdoc)|*.vdoc|Все файлы (*.*)|*.*|", "vdoc"},
    {48, "Документы и модели (*.vdoc;*.vmod)|*.vdoc;*.vmod|", "vdoc"},
    {49, "Документы и модели (*.vdoc;*.vmod)|*.vdoc;*.vmod|Все файлы (*.*)|*.*|", "vdoc"},
};

const FilterSet* findSet(int set) {
    // Set numbers are matched whole, not as bit masks; an unlisted one such as 5 gives null, which
    // the callers turn into "".
    for (const FilterSet& f : filterSets)
        if (f.set == set) return &f;
    return nullptr;
}

} // namespace

bool SelectFileNames(std::vector<std::string>& names, int fileType, const char* extension, const char* filter, bool,
                     TModule*, TWindow*, unsigned options, PreviewCallback preview) {
    State& s = state();
    // Recorded before the outcome is known, so cancelled selections appear in the records too.
    s.selectionRecords.push_back(
        {fileType, extension ? extension : "", filter ? filter : "", options, preview});
    if (s.selections.empty()) return false;
    std::vector<std::string> chosen = std::move(s.selections.front());
    s.selections.pop_front();
    // An empty list is taken off the queue and cancels just this one selection; names stays
    // untouched.
    if (chosen.empty()) return false;
    names.insert(names.end(), chosen.begin(), chosen.end());
    return true;
}

const char* GetFileFilter(int set) {
    const FilterSet* f = findSet(set);
    return f ? f->filter : "";
}

const char* GetFileExtension(int set) {
    const FilterSet* f = findSet(set);
    return f ? f->extension : "";
}

bool Is3DApplicationInstalled() {
    return state().threeD;
}

bool ConfirmDel(TWindow*, bool& yesToAll, bool& noToAll, const char* text, const char* title, int count) {
    // An earlier answer for all settles the question here: nothing is recorded and no queued
    // answer is used. If both flags are set, yes wins.
    if (yesToAll) return true;
    if (noToAll) return false;
    State& s = state();
    s.questions.push_back({text ? text : "", title ? title : "", count});
    ConfirmAnswer answer = ConfirmNo;
    if (!s.answers.empty()) {
        answer = s.answers.front();
        s.answers.pop_front();
    }
    // Both flags are false at this point, so assigning them loses nothing. ConfirmYesToAll sets
    // yesToAll and returns true; the next call with the same flags then returns at the first test.
    yesToAll = answer == ConfirmYesToAll;
    noToAll = answer == ConfirmNoToAll;
    return answer == ConfirmYes || answer == ConfirmYesToAll;
}

bool IOSGetIsDirectory(const char* path) {
    struct stat st {};
    // The order matters: null and empty paths are ruled out before stat sees them, and st is read
    // only after stat succeeds.
    return path && *path && stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

namespace velmar::host {

void QueueFileSelection(std::vector<std::string> names) {
    state().selections.push_back(std::move(names));
}

void QueueConfirmAnswers(std::vector<ConfirmAnswer> answers) {
    state().answers.insert(state().answers.end(), answers.begin(), answers.end());
}

const std::vector<FileSelectionRecord>& FileSelections() {
    // This is the live list, so a reference kept by the caller also shows later selections and is
    // emptied by a reset.
    return state().selectionRecords;
}

const std::vector<ConfirmRecord>& ConfirmQuestions() {
    return state().questions;
}

void SetThreeDApplication(bool installed) {
    state().threeD = installed;
}

void ResetDocumentChoice() {
    // Assigning a fresh State drops queues and records together and sets the 3D flag back to true.
    state() = State();
}

} // namespace velmar::host
