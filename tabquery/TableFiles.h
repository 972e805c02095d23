#pragma once

// Reading whole files and replacing a table file with a new content, keeping the old one as backup.

#include <string>

namespace tabquery {

// The whole content of a regular file; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& content);

// The table path with the extension of its file-name part replaced by ".bak" ("data.txt" ->
// "data.bak", "table" -> "table.bak"); a dot in a folder name is not an extension.
std::string BackupName(const std::string& path);

// Writes content to a new file beside path; only when that succeeded, path becomes the backup
// and the new file becomes path. On any failure path is left as it was and false is answered.
bool ReplaceWithBackup(const std::string& path, const std::string& content);

} // namespace tabquery
