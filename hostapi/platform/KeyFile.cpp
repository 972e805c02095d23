/*
 * Reads, changes and writes a text file of named sections with key=value entries, and chooses the
 * folder for stored files. Load replaces everything in memory, the lookups and edits work on that
 * copy, and nothing reaches the disk until Save writes it all back. Sections and keys match
 * without regard to ASCII case and keep the order in which they were first added. Names and values
 * are escaped on writing and unescaped on reading, so that characters with a meaning in the format
 * survive the round trip.
 */
#include "hostapi/platform/KeyFile.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace velmar::platform {

namespace {

std::string& FolderOverride() {
    static std::string folder;
    return folder;
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string Escape(const std::string& text, bool name) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        // Control characters could break the line and a backslash could look like an escape; names
        // also hide '=' and brackets, so "a=b" is written "a\x3Db".
        if (c < 0x20 || c == '\\' || (name && (c == '=' || c == '[' || c == ']'))) {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// A malformed escape is kept as written.
std::string Unescape(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // An escape takes four characters, so i + 3 must still lie inside the text; skipping three
        // leaves the last step to the loop's ++i.
        if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x') {
            const int high = HexDigit(text[i + 2]), low = HexDigit(text[i + 3]);
            if (high >= 0 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                i += 3;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

} // namespace

std::string StoreFolder() {
    // The first folder that is set wins: the override, VELMAR_HOME, XDG_CONFIG_HOME, then HOME or
    // the current folder. An empty variable counts as unset.
    if (!FolderOverride().empty()) return FolderOverride();
    if (const char* home = std::getenv("VELMAR_HOME"); home && *home) return home;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
        return std::string(config) + "/velmar";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.config/velmar";
}

void SetStoreFolder(const std::string& folder) {
    FolderOverride() = folder;
}

bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

bool KeyFile::Load(const std::string& path) {
    sections_.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string line;
    Entries* current = nullptr;
    while (std::getline(in, line)) {
        // Takes files with CRLF line ends; a carriage return that belongs to a value was escaped
        // by Save and is not lost.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            const std::string name = Unescape(line.substr(1, line.size() - 2));
            AddSection(name);
            // A repeated header finds the section already held, so its entries are merged.
            current = FindSection(name);
            continue;
        }
        const std::size_t eq = line.find('=');
        // Lines before the first header or without '=' are dropped, and so are gone after the next
        // Save.
        if (!current || eq == std::string::npos) continue;
        const std::string key = Unescape(line.substr(0, eq));
        const std::string value = Unescape(line.substr(eq + 1));
        // The last of several equal keys gives the value, in the place of the first.
        bool replaced = false;
        for (auto& entry : *current)
            if (SameName(entry.first, key)) {
                entry.second = value;
                replaced = true;
            }
        if (!replaced) current->emplace_back(key, value);
    }
    return true;
}

bool KeyFile::Save(const std::string& path) const {
    std::error_code error;
    const std::filesystem::path target(path);
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), error);
    // Written beside the target and renamed over it, so that a failed write leaves the old file
    // whole; the process id keeps two processes' temporaries apart.
    const std::string temporary = path + ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        for (const auto& [name, entries] : sections_) {
            out << '[' << Escape(name, true) << "]\n";
            for (const auto& [key, value] : entries) out << Escape(key, true) << '=' << Escape(value, false) << '\n';
        }
        // Flushed here because a write error may show only now; the stream closes at the end of
        // the block, before the rename.
        if (!out.flush()) {
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

KeyFile::Entries* KeyFile::FindSection(const std::string& section) {
    for (auto& [name, entries] : sections_)
        if (SameName(name, section)) return &entries;
    return nullptr;
}

const KeyFile::Entries* KeyFile::Section(const std::string& section) const {
    return const_cast<KeyFile*>(this)->FindSection(section);
}

std::vector<std::string> KeyFile::SectionNames() const {
    std::vector<std::string> names;
    for (const auto& section : sections_) names.push_back(section.first);
    return names;
}

// The pointer leads into the stored entry, so use it before the entries change.
const std::string* KeyFile::Find(const std::string& section, const std::string& key) const {
    const Entries* entries = Section(section);
    if (!entries) return nullptr;
    for (const auto& entry : *entries)
        if (SameName(entry.first, key)) return &entry.second;
    return nullptr;
}

void KeyFile::Set(const std::string& section, const std::string& key, const std::string& value) {
    AddSection(section);
    Entries* entries = FindSection(section);
    for (auto& entry : *entries)
        if (SameName(entry.first, key)) {
            entry.second = value;
            return;
        }
    entries->emplace_back(key, value);
}

void KeyFile::AddSection(const std::string& section) {
    if (!FindSection(section)) sections_.emplace_back(section, Entries{});
}

// Erases the entry but leaves its section, even an empty one, which Save still writes as a header.
bool KeyFile::Erase(const std::string& section, const std::string& key) {
    Entries* entries = FindSection(section);
    if (!entries) return false;
    for (auto it = entries->begin(); it != entries->end(); ++it)
        if (SameName(it->first, key)) {
            entries->erase(it);
            return true;
        }
    return false;
}

bool KeyFile::EraseSection(const std::string& section) {
    for (auto it = sections_.begin(); it != sections_.end(); ++it)
        if (SameName(it->first, section)) {
            sections_.erase(it);
            return true;
        }
    return false;
}

} // namespace velmar::platform
