#pragma once

// The host's services for dialogs that list documents: the multiple file selection with its
// preview drawn by the printing module, the deletion question with answers for all, and the
// file-system tests the lists need.
#include "hostapi/owl/TWindow.h"

#include <string>
#include <vector>

// A picture request of the printing module; the file selection hands it to its preview.
struct OpPreviewInfo;

// The host's multiple file selection: false when the user cancels; the chosen names are appended.
using PreviewCallback = bool (*)(OpPreviewInfo&);
bool SelectFileNames(std::vector<std::string>& names, int fileType, const char* extension, const char* filter,
                     bool flag, TModule* module, TWindow* parent, unsigned options, PreviewCallback preview);
// The filter and the default extension of one of the host's open-save filter sets.
const char* GetFileFilter(int set);
const char* GetFileExtension(int set);
bool Is3DApplicationInstalled();

// The deletion question: true for Yes. "Yes to all" and "No to all" set the flags, which then
// answer the questions still to come without asking; count is the number of those questions.
bool ConfirmDel(TWindow* parent, bool& yesToAll, bool& noToAll, const char* text, const char* title, int count);
// Answers of the deletion question.
enum ConfirmAnswer { ConfirmNo, ConfirmYes, ConfirmYesToAll, ConfirmNoToAll };

// True when the name is an existing folder.
bool IOSGetIsDirectory(const char* path);

namespace velmar::host {

// What the user answers, in order: the file selection's names (an empty list cancels) and the
// deletion questions. Unanswered selections are cancelled, unanswered questions answered No.
void QueueFileSelection(std::vector<std::string> names);
void QueueConfirmAnswers(std::vector<ConfirmAnswer> answers);
struct FileSelectionRecord {
    int fileType;
    std::string extension, filter;
    unsigned options;
    PreviewCallback preview; // what draws the picture of the file pointed at; may be null
};
const std::vector<FileSelectionRecord>& FileSelections();
struct ConfirmRecord {
    std::string text, title;
    int count;
};
const std::vector<ConfirmRecord>& ConfirmQuestions();
void SetThreeDApplication(bool installed);
void ResetDocumentChoice();

} // namespace velmar::host
