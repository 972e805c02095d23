/*
 * Looks up file types in a fixed table, compares names, shortens paths to a control's width and
 * plays the file dialog from a script. SelectFileName notes the name it was offered in one list
 * and takes its result from the front of a queue. Both are function-local statics that keep their
 * contents between calls until ResetFileDialogs empties them, so an answer has to be queued before
 * the dialog it is meant for opens.
 */
#include "hostapi/owl/FileDialog.h"

#include "hostapi/owl/TWindow.h"
#include "hostapi/win/Gdi.h"

#include <algorithm>
#include <cstring>
#include <strings.h>
#include <deque>
#include <iterator>

namespace {

struct FileType {
    int type;
    const char* extension;
    const char* filter;
};

const FileType fileTypes[] = {
    {19, "emf", "Расширенные метафайлы (*.emf)|*.emf"},
    {34, "pdf", "Файлы вывода на печать (*.pdf)|*.pdf"},
    {45, "wmf", "Метафайлы Windows (*.wmf)|*.wmf"},
};

const FileType* FindType(int type) {
    const auto found = std::find_if(std::begin(fileTypes), std::end(fileTypes), [type](const FileType& t) { return t.type == type; });
    return found == std::end(fileTypes) ? nullptr : found;
}

std::deque<std::string>& Answers() {
    static std::deque<std::string> answers;
    return answers;
}

std::vector<std::string>& Proposed() {
    static std::vector<std::string> proposed;
    return proposed;
}

} // namespace

const char* GetTextFileExtension(int type) {
    const FileType* t = FindType(type);
    return t ? t->extension : "";
}

const char* GetTextFileFilter(int type) {
    const FileType* t = FindType(type);
    return t ? t->filter : "";
}

int FileNameCompare(const char* a, const char* b) {
    return strcasecmp(a ? a : "", b ? b : "");
}

std::string CompressPath(const char* name, TWindow* control, bool show) {
    std::string text = name ? name : "";
    if (!control) return text;
    // Controls are drawn in the window system's font here.
    const auto fits = [&](const std::string& t) {
        return GetTextSize(t.c_str(), nullptr, nullptr).cx <= control->Attr.W;
    };
    const char* separators = "/\\";
    // The search for the first separator starts at index 1, so a leading slash does not end the
    // head: "/a/b/c.txt" has its head "/a/". A name with no separator after index 0 is left whole,
    // however wide it is.
    const std::size_t first = text.find_first_of(separators, 1), last = text.find_last_of(separators);
    if (!fits(text) && first != std::string::npos) {
        // The head up to the first folder's end stays; the folders after it go from the left.
        const std::string head = text.substr(0, first + 1);
        // The fallback is taken without measuring, so the result can still be wider than the
        // control.
        std::string shortened = "..." + text.substr(last);
        // Each step drops one more folder and the first text that fits wins: "C:\docs\old\a.emf"
        // is tried as "C:\...\old\a.emf", then as "C:\...\a.emf".
        for (std::size_t at = text.find_first_of(separators, first + 1);
             at != std::string::npos && at <= last; at = text.find_first_of(separators, at + 1))
            if (fits(head + "..." + text.substr(at))) {
                shortened = head + "..." + text.substr(at);
                break;
            }
        text = shortened;
    }
    if (show) control->SetWindowText(text.c_str());
    return text;
}

bool SelectFileName(char* buffer, unsigned size, const char*, const char*) {
    if (!buffer || size == 0) return false;
    // The proposal is recorded before any answer is looked at, so cancelled dialogs are listed
    // too.
    Proposed().emplace_back(buffer, strnlen(buffer, size));
    if (Answers().empty()) return false;
    const std::string answer = Answers().front();
    Answers().pop_front();
    // An empty answer is used up like any other, and the buffer keeps the proposed name.
    if (answer.empty()) return false;
    // One byte is kept for the terminator: "abcdef" in a buffer of 4 becomes "abc". The test for
    // size 0 above keeps the subtraction from wrapping.
    const std::size_t n = std::min<std::size_t>(answer.size(), size - 1);
    std::memcpy(buffer, answer.data(), n);
    buffer[n] = '\0';
    return true;
}

namespace velmar::owl {

void QueueFileDialogAnswer(const std::string& name) {
    Answers().push_back(name);
}

const std::vector<std::string>& ProposedFileNames() {
    return Proposed();
}

void ResetFileDialogs() {
    Answers().clear();
    Proposed().clear();
}

} // namespace velmar::owl
