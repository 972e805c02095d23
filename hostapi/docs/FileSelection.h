#pragma once

// The host's multi-select open-file dialog, headless: the names the user picks are queued by the
// test or the host program; a dialog with nothing queued is cancelled.
#include <initializer_list>
#include <string>
#include <vector>

// Picks files of the host's file filter; false when cancelled (names then empty). Every
// dialog run is counted.
bool SelectFileNames(int kind, const char* defaultExtension, const char* filter, std::vector<std::string>& names);

// The document-management provider forgets the file it offered for a save that did not happen.
void OpenSaveProvider_UndoSelectFileName(const char* fileName, bool);

namespace velmar::docs {
// The choice of the next open-file dialog (an empty list cancels it).
void QueueFileSelection(std::vector<std::string> names);
int FileDialogsShown();
void ResetFileSelection();
// The file choices undone since the last reset.
const std::vector<std::string>& UndoneFileChoices();
} // namespace velmar::docs
