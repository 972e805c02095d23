/*
 * Writes copies of documents into one folder and finds them again through a text index kept there.
 * Autosave takes a file name from GetUniqueSystemFileName, writes the document to it and appends a
 * line to the index; the lookups by document or by copy read that index afresh on each call. The
 * folder setting, the reserved names and the unnamed documents' numbers are process-wide statics,
 * so a folder must be set before the calls that are to use it.
 */
#include "hostapi/docs/SyFileAutosaver.h"

#include "hostapi/docs/DocFiles.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* IndexName = "autosave.idx";
constexpr const char* NonamePrefix = "БЕЗ ИМЕНИ ";

std::string& FolderSetting() {
    static std::string folder;
    return folder;
}

// Names handed out but neither released nor turned into an autosaved copy yet.
std::set<std::string>& Reserved() {
    static std::set<std::string> names;
    return names;
}

std::map<int, std::set<unsigned>>& NonameNumbers() {
    static std::map<int, std::set<unsigned>> numbers;
    return numbers;
}

struct IndexEntry {
    std::string copy, document;
};

// The index's entries whose copies still exist.
std::vector<IndexEntry> ReadIndex() {
    std::vector<IndexEntry> entries;
    std::ifstream in(fs::path(SyFileAutosaver::Folder()) / IndexName);
    std::string line;
    while (std::getline(in, line)) {
        // The first bar splits the line: "a.tmp|b|c" gives the copy "a.tmp" and the document
        // "b|c". A line without a bar is skipped.
        const size_t bar = line.find('|');
        if (bar == std::string::npos) continue;
        IndexEntry entry{line.substr(0, bar), line.substr(bar + 1)};
        if (IsFileExist(entry.copy.c_str())) entries.push_back(std::move(entry));
    }
    return entries;
}

char* NewText(const std::string& text) {
    char* copy = new char[text.size() + 1];
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

} // namespace

void SyFileAutosaver::SetFolder(const std::string& folder) {
    FolderSetting() = folder;
}

std::string SyFileAutosaver::Folder() {
    if (FolderSetting().empty()) return (fs::temp_directory_path() / "velmar-autosave").string();
    return FolderSetting();
}

const char* SyFileAutosaver::GetDocumentAliasNameTemplate(SysDocumentType type) {
    switch (type) {
    case sdt_Drawing: return "drw";
    case sdt_Fragment: return "frw";
    case sdt_Text: return "txt";
    case sdt_Specification: return "spc";
    default: return "mdl";
    }
}

const char* SyFileAutosaver::GetStandartExtention(SysDocumentType) {
    return "vdoc";
}

std::string SyFileAutosaver::Autosave(const VelmarDocument& document, int nonameNumber) {
    const std::string name = document.fileName.empty() ? VelmarDocument::NonameName(nonameNumber) : document.fileName;
    std::unique_ptr<char[]> copy(GetUniqueSystemFileName(GetDocumentAliasNameTemplate(document.DocType()), true));
    if (!copy) return {};
    // The copy outlives this session: it is no longer reserved.
    Reserved().erase(copy.get());
    // The file already exists, made empty when its name was taken, so a failed write must delete
    // it. ReleaseUniqueFileName would leave it, as the name is no longer reserved.
    if (!WriteDocument(document, copy.get())) {
        std::remove(copy.get());
        return {};
    }
    // Appending keeps the earlier entries, and the line is added only once the copy is written.
    std::ofstream(fs::path(Folder()) / IndexName, std::ios::app) << copy.get() << "|" << name << "\n";
    return copy.get();
}

bool VelmarDocument::CheckAutosavedDocument(const char* fileName) {
    if (!fileName || !*fileName) return false;
    for (const IndexEntry& entry : ReadIndex())
        if (SameFileName(entry.document.c_str(), fileName)) return true;
    return false;
}

char* VelmarDocument::GetAutosavedDocName(const char* autosaveFile, SysDocumentType) {
    if (!autosaveFile) return nullptr;
    for (const IndexEntry& entry : ReadIndex())
        if (SameFileName(entry.copy.c_str(), autosaveFile)) return NewText(entry.document);
    return nullptr;
}

// "БЕЗ ИМЕНИ 12" gives 12; another prefix, no digits or a trailing letter gives 0. The limit of
// nine digits keeps the value within a 32-bit int for atoi.
int VelmarDocument::GetDocumentNonameNumber(const char* name) {
    const size_t prefix = std::strlen(NonamePrefix);
    if (!name || std::strncmp(name, NonamePrefix, prefix) != 0) return 0;
    const char* digits = name + prefix;
    if (!*digits || std::strspn(digits, "0123456789") != std::strlen(digits) || std::strlen(digits) > 9) return 0;
    return std::atoi(digits);
}

std::string VelmarDocument::NonameName(int number) {
    return NonamePrefix + std::to_string(number);
}

char* GetUniqueSystemFileName(const char* nameTemplate, bool) {
    std::error_code error;
    const fs::path folder = SyFileAutosaver::Folder();
    fs::create_directories(folder, error);
    const std::string base = nameTemplate && *nameTemplate ? nameTemplate : "tmp";
    // For "drw" this tries drw1.tmp, drw2.tmp and so on up to drw99999.tmp, taking the first name
    // neither reserved nor on disk, so numbers freed earlier are used again.
    for (unsigned n = 1; n < 100000; ++n) {
        const std::string name = (folder / (base + std::to_string(n) + ".tmp")).string();
        if (Reserved().count(name) || fs::exists(name, error)) continue;
        if (!std::ofstream(name, std::ios::binary)) return nullptr;
        Reserved().insert(name);
        return NewText(name);
    }
    return nullptr;
}

void ReleaseUniqueFileName(const char* fileName) {
    // Only a name still reserved is deleted; autosaved copies have left the set and stay on disk.
    if (!fileName || !Reserved().erase(fileName)) return;
    std::remove(fileName);
}

void FsNonameNumbServer::SetNonameNumber(int type, unsigned number) {
    NonameNumbers()[type].insert(number);
}

bool FsNonameNumbServer::IsNonameNumberUsed(int type, unsigned number) {
    // Uses find, since operator[] would add an empty set for each type asked about.
    const auto found = NonameNumbers().find(type);
    return found != NonameNumbers().end() && found->second.count(number) != 0;
}

void FsNonameNumbServer::Reset() {
    NonameNumbers().clear();
}
