#pragma once

// The host's file-name dialog and its file types, headless: a scripted user answers with a name or
// cancels.
#include <string>
#include <vector>

class TWindow;

// The extension (without the point) and the dialog filter of a host file type; "" for a type the
// host does not know.
const char* GetTextFileExtension(int type);
const char* GetTextFileFilter(int type);
// Compares two file or port names as the host does, ASCII case ignored: 0 when they are equal.
int FileNameCompare(const char* a, const char* b);
// The name shortened to the control's width in its font: folders after the first give way to
// "..." from the left, the file's own name stays (alone after "..." when nothing else fits).
// show: the control shows the result.
std::string CompressPath(const char* name, TWindow* control, bool show);
// Asks for a file name, proposing the one in buffer (size bytes, terminated): true with the chosen
// name (cut to the buffer), false when the dialog is cancelled.
bool SelectFileName(char* buffer, unsigned size, const char* extension, const char* filter);

namespace velmar::owl {

// The next file dialogs' answers, in order: a name, or an empty text for Cancel. A dialog without
// an answer is cancelled.
void QueueFileDialogAnswer(const std::string& name);
// The names the file dialogs proposed, oldest first.
const std::vector<std::string>& ProposedFileNames();
void ResetFileDialogs();

} // namespace velmar::owl
