#pragma once

#include <string>
#include <utility>
#include <vector>

namespace velmar::platform {

// The folder of the host's file-backed stores (profile, registry, options): the environment
// variable VELMAR_HOME, else ~/.config/velmar. Tests point it at a temporary folder.
std::string StoreFolder();
// Overrides the folder for this process (empty: back to the environment).
void SetStoreFolder(const std::string& folder);

// A text file of sections holding keys with values, in order of insertion, the format the host's
// stores share:
//   [section]
//   key=value
// Names compare without regard to ASCII case, as the window system's profile and registry do.
// Bytes below 0x20, '\\' and, in names, '=', '[' and ']' are written as \xHH, so any CP1251 text
// survives a round trip; a line that is none of these (or a file that cannot be read) is skipped.
class KeyFile {
public:
    using Entries = std::vector<std::pair<std::string, std::string>>;

    // Replaces the contents by the file's; false when it cannot be opened (contents then empty).
    bool Load(const std::string& path);
    // Writes through a temporary file renamed over the target, creating the folder.
    bool Save(const std::string& path) const;

    // Null when absent.
    const std::string* Find(const std::string& section, const std::string& key) const;
    void Set(const std::string& section, const std::string& key, const std::string& value);
    bool Erase(const std::string& section, const std::string& key);
    // An empty section unless it exists.
    void AddSection(const std::string& section);
    bool EraseSection(const std::string& section);
    // Null when absent.
    const Entries* Section(const std::string& section) const;
    std::vector<std::string> SectionNames() const;
    void Clear() { sections_.clear(); }

private:
    std::vector<std::pair<std::string, Entries>> sections_;

    Entries* FindSection(const std::string& section);
};

bool SameName(const std::string& a, const std::string& b);

} // namespace velmar::platform
