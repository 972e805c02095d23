#pragma once

// The host's multi-select open-file dialog, headless: the names the user picks are queued by the
// test or the host program; a dialog with nothing queued is cancelled.
#include <initializer_list>
#include <string>
#include <vector>

// Picks files of the host's file filter; false when cancelled (names then empty). Every
// dialog run is counted.
bool SelectFileNames(int kind, const char* defaultExtension, const char* filter, std::vector<std::string>& names);

namespace velmar::docs {
// The choice of the next open-file dialog (an empty list cancels it).
void QueueFileSelection(std::vector<std::string> names);
int FileDialogsShown();
void ResetFileSelection();
} // namespace velmar::docs
