#pragma once

// The host's services for dialogs that list documents: document pictures drawn by the printing
// module, the multiple file selection with its preview, the deletion question with answers for
// all, and the file-system tests the lists need.
#include "hostapi/owl/TWindow.h"

#include <functional>
#include <string>
#include <vector>

class ItDocClient;

// A picture request: kind 0 draws the file (or document) into the area of the window, 1 drops the
// whole cache the handle names, 3 drops the cached document of the file. The printing module
// hands back the cache handle in the record.
struct OpPreviewInfo {
    TWindow* window = nullptr;
    TRect area;
    char* fileName = nullptr; // owned by the requester
    int cacheHandle = 0;
    int kind = 0;
};

// The printing module's picture entries, registered when it is loaded.
struct DocumentPictureService {
    std::function<bool(OpPreviewInfo&)> previewFile;
    std::function<bool(bool, ItDocClient&, OpPreviewInfo&)> previewDocument;
};
void SetDocumentPictureService(DocumentPictureService service);
// False when no picture service is loaded.
bool PreviewFileOnOsDialog(OpPreviewInfo& info);
bool PreviewDocumentOnOsDialog(bool flag, ItDocClient& document, OpPreviewInfo& info);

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
    bool withPreview;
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
