#pragma once

// The document-management provider's part in the host's file dialogs, headless: it forgets a name
// it handed out for a save that did not happen or a file that could not be opened.
#include <string>
#include <vector>

void OpenSaveProvider_UndoSelectFileName(const char* fileName, bool);

namespace velmar::docs {
void ResetFileSelection();
// The file choices undone since the last reset.
const std::vector<std::string>& UndoneFileChoices();
} // namespace velmar::docs
