/*
 * Implements a small document vault on plain files, behind C functions that a host calls. Each
 * exported function first logs its arguments. The save and open functions then take a scripted
 * answer in place of a dialog, while the queries and setters load the vault file. No state is kept
 * in memory between calls, so edits to the files take effect at the next call. Changes go through
 * a load, modify and save of the whole vault within one call. Macros chosen at build time remove
 * functions or alter their answers.
 */
#include "vaultlink/qdxintf/qdxintf.h"

#include "hostapi/platform/KeyFile.h"

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Variants for the tests of hosts: QDX_OLDER exports only the older dialog names, QDX_MISSING only
// the id and right queries, QDX_FAILING answers every call with a failure, QDX_HOSTILE answers with
// counts and texts a careful host must check.
#if defined(QDX_MISSING)
#define QDX_DIALOGS 0
#define QDX_ATTRIBUTES 0
#else
#define QDX_DIALOGS 1
#define QDX_ATTRIBUTES 1
#endif
#if defined(QDX_OLDER) || defined(QDX_MISSING)
#define QDX_NEWER 0
#else
#define QDX_NEWER 1
#endif
// Keeps the marked functions visible to the dynamic linker even when the library is built with
// hidden visibility by default.
#define QDX_EXPORT __attribute__((visibility("default")))

using velmar::platform::KeyFile;

namespace {

// An empty QDX_VAULT counts as unset. Otherwise dladdr, given the address of this very function,
// reports the path of the binary that contains it, and the part before the last slash is the
// folder. A path without a slash, or a failed lookup, gives the current directory. The variable is
// read on each call, so a host can switch vaults while running.
std::string Folder() {
    if (const char* vault = std::getenv("QDX_VAULT"); vault && *vault) return vault;
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&Folder), &info) && info.dli_fname) {
        std::string path = info.dli_fname;
        const std::size_t slash = path.rfind('/');
        return slash == std::string::npos ? "." : path.substr(0, slash);
    }
    return ".";
}

std::string VaultPath() {
    return Folder() + "/vault.ini";
}

// The stream is a temporary, so the line is flushed and the file closed before the call goes on.
// If the file can't be opened, the line is dropped silently and the call continues.
void Log(const std::string& line) {
    std::ofstream(Folder() + "/calls.txt", std::ios::app) << line << '\n';
}

std::string Text(const char* text) {
    return text ? text : "(null)";
}

// Copies a text into the caller's buffer, cut and terminated.
[[maybe_unused]] void Put(const std::string& text, char* buffer, int size) {
    if (!buffer || size <= 0) return;
    // At most size - 1 bytes are copied, which leaves room for the terminator: "shaft.cdw" with
    // size 5 gives n = 4, so "shaf" is copied and the zero goes to index 4.
    const std::size_t n = text.size() < static_cast<std::size_t>(size) ? text.size() : static_cast<std::size_t>(size - 1);
    std::memcpy(buffer, text.data(), n);
#ifdef QDX_HOSTILE
    // No terminator, and the rest of the buffer filled.
    std::memset(buffer + n, 'x', static_cast<std::size_t>(size) - n);
#else
    buffer[n] = '\0';
#endif
}

// The defaults stand for a cancelled dialog: result 0, no name, and -1 for a preview flag that
// must be left alone.
struct Answer {
    int result = 0;
    std::string name;
    int preview = -1;
};

// The next line of dialogs.txt, removed from the file.
[[maybe_unused]] Answer NextAnswer() {
    const std::string path = Folder() + "/dialogs.txt";
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    in.close();
    Answer answer;
    if (lines.empty()) return answer;
    std::istringstream first(lines.front());
    // A line that doesn't start with a number leaves result at 0 and the stream failed, so the
    // loop below reads no words. The line is still used up.
    first >> answer.result;
    // Words are joined again with single spaces, so names may contain spaces, but runs of them
    // shrink to one. "1 my part.cdw preview=1" gives result 1, name "my part.cdw" and preview 1.
    std::string word;
    while (first >> word) {
        if (word.rfind("preview=", 0) == 0)
            answer.preview = std::atoi(word.c_str() + 8);
        else
            answer.name += (answer.name.empty() ? "" : " ") + word;
    }
    // The input stream was closed above, before the same file is truncated here. Blank lines were
    // skipped on reading, so they vanish on this rewrite.
    std::ofstream out(path, std::ios::trunc);
    for (std::size_t i = 1; i < lines.size(); ++i) out << lines[i] << '\n';
    return answer;
}

std::string Section(int id) {
    return "element " + std::to_string(id);
}

int FindElement(const KeyFile& vault, const std::string& file) {
    for (const std::string& section : vault.SectionNames()) {
        // A section may lack a file key, so the pointer is tested before use. The number starts
        // after the 8 characters of the prefix: "element 12" gives 12. The first matching section
        // wins, and -1 means none.
        const std::string* name = vault.Find(section, "file");
        if (section.rfind("element ", 0) == 0 && name && velmar::platform::SameName(*name, file))
            return std::atoi(section.c_str() + 8);
    }
    return -1;
}

// Takes the lowest free id: with elements 0 and 2 present, the new one is 1. Only the loaded copy
// changes, so the caller must save the vault.
[[maybe_unused]] int NewElement(KeyFile& vault, const std::string& file) {
    int id = 0;
    while (vault.Section(Section(id))) ++id;
    vault.Set(Section(id), "file", file);
    vault.Set(Section(id), "right", "2");
    return id;
}

// Replaces the whole set of data entries of an element, in memory only. Null records or a count of
// zero just clear the old ones.
[[maybe_unused]] void StoreRecords(KeyFile& vault, int id, const unsigned char* records, int count) {
    if (const KeyFile::Entries* entries = vault.Section(Section(id))) {
        // The keys are collected first because erasing while walking the entries would change the
        // container under the loop.
        std::vector<std::string> old;
        for (const auto& entry : *entries)
            if (entry.first.rfind("data.", 0) == 0) old.push_back(entry.first);
        for (const std::string& key : old) vault.Erase(Section(id), key);
    }
    for (int i = 0; records && i < count; ++i) {
        const unsigned char* record = records + static_cast<std::ptrdiff_t>(i) * qdxRecordSize;
        std::int32_t attr = 0;
        // Records are 259 bytes apart, so the second starts at an odd offset; memcpy reads the id
        // without needing alignment. The length limit below keeps a value without a terminator
        // from running into the next record.
        std::memcpy(&attr, record, 4);
        const char* value = reinterpret_cast<const char*>(record + 4);
        vault.Set(Section(id), "data." + std::to_string(attr), std::string(value, strnlen(value, 255)));
    }
}

// Shared by both save functions; a null appName marks the older one and leaves the app field out
// of the log. The attribute avoids a warning in builds that compile the callers out.
[[maybe_unused]] int Save(const char* function, std::int32_t owner, const char* filter, char* name, int size,
         const unsigned char* records, int count, const char* appName) {
    // Logged before the dialog, so the line shows the name the host proposed, not the one chosen.
    Log(std::string(function) + " owner=" + std::to_string(owner) + " filter=" + Text(filter) +
        " name=" + Text(name) + " size=" + std::to_string(size) + " count=" + std::to_string(count) +
        (appName ? std::string(" app=") + appName : std::string()));
#ifdef QDX_FAILING
    return -5;
#endif
    const Answer answer = NextAnswer();
    if (answer.result != 1) return answer.result;
    // An answer without a name, or with "-", accepts the name the host proposed.
    const std::string chosen = answer.name.empty() || answer.name == "-" ? Text(name) : answer.name;
    KeyFile vault;
    vault.Load(VaultPath());
    int id = FindElement(vault, chosen);
    if (id < 0) id = NewElement(vault, chosen);
    StoreRecords(vault, id, records, count);
    vault.Save(VaultPath());
    // The vault keeps the full name even when the host's buffer gets a cut one.
    Put(chosen, name, size);
    return 1;
}

// Doesn't consult the vault: the scripted name is returned whether or not an element has it.
[[maybe_unused]] int Open(const char* function, std::int32_t owner, const char* filter, char* name, int size, unsigned char* preview,
         const char* appName) {
    Log(std::string(function) + " owner=" + std::to_string(owner) + " filter=" + Text(filter) +
        " name=" + Text(name) + " size=" + std::to_string(size) +
        " preview=" + (preview ? std::to_string(*preview) : std::string("null")) +
        (appName ? std::string(" app=") + appName : std::string()));
#ifdef QDX_FAILING
    return -5;
#endif
    const Answer answer = NextAnswer();
    // The preview flag is written back even when the dialog was cancelled, unlike the name.
    if (preview && answer.preview >= 0) *preview = static_cast<unsigned char>(answer.preview);
    if (answer.result == 1) Put(answer.name, name, size);
    return answer.result;
}

} // namespace

extern "C" {

#if QDX_DIALOGS
#if QDX_NEWER
QDX_EXPORT int qdxSaveFile2(std::int32_t owner, const char* filter, char* name, int size,
                            const unsigned char* records, int count, const char* appName) {
    // A null appName becomes an empty text, so the log still shows an app field and tells this
    // function from the older one.
    return Save("qdxSaveFile2", owner, filter, name, size, records, count, appName ? appName : "");
}
QDX_EXPORT int qdxOpenFiles2(std::int32_t owner, const char* filter, char* names, int size, unsigned char* preview,
                             const char* appName) {
    return Open("qdxOpenFiles2", owner, filter, names, size, preview, appName ? appName : "");
}
QDX_EXPORT int qdxOpenFile2(std::int32_t owner, const char* filter, char* name, int size, unsigned char* preview,
                            const char* appName) {
    return Open("qdxOpenFile2", owner, filter, name, size, preview, appName ? appName : "");
}
#endif
QDX_EXPORT int qdxSaveFile(std::int32_t owner, const char* filter, char* name, int size, const unsigned char* records,
                           int count) {
    return Save("qdxSaveFile", owner, filter, name, size, records, count, nullptr);
}
QDX_EXPORT int qdxOpenFiles(std::int32_t owner, const char* filter, char* names, int size, unsigned char* preview) {
    return Open("qdxOpenFiles", owner, filter, names, size, preview, nullptr);
}
QDX_EXPORT int qdxOpenFile(std::int32_t owner, const char* filter, char* name, int size, unsigned char* preview) {
    return Open("qdxOpenFile", owner, filter, name, size, preview, nullptr);
}
#endif

QDX_EXPORT int qdxGetIdElementForFileName(const char* fileName) {
    Log("qdxGetIdElementForFileName " + Text(fileName));
#ifdef QDX_FAILING
    return -1;
#endif
    KeyFile vault;
    vault.Load(VaultPath());
    return FindElement(vault, Text(fileName));
}

QDX_EXPORT short qdxGetRightForFileName(const char* fileName) {
    Log("qdxGetRightForFileName " + Text(fileName));
#ifdef QDX_FAILING
    return 0;
#endif
    KeyFile vault;
    vault.Load(VaultPath());
    const int id = FindElement(vault, Text(fileName));
    const std::string* right = id < 0 ? nullptr : vault.Find(Section(id), "right");
    // An unknown document and an element without a right entry both give 0.
    return static_cast<short>(right ? std::atoi(right->c_str()) : 0);
}

#if QDX_ATTRIBUTES
QDX_EXPORT int qdxGetElementAttrValueByName(int id, const char* attrName, char* value, int size) {
    Log("qdxGetElementAttrValueByName " + std::to_string(id) + " " + Text(attrName) + " size=" + std::to_string(size));
#ifdef QDX_FAILING
    return 0;
#endif
    KeyFile vault;
    vault.Load(VaultPath());
    const std::string* stored = vault.Find(Section(id), "attr." + Text(attrName));
    if (!stored) return 0;
    // A value too long for the buffer is cut and the call still returns 1. When the attribute
    // isn't stored, the buffer is left untouched.
    Put(*stored, value, size);
    return 1;
}

QDX_EXPORT int qdxSetElementAttrValueByName(std::int32_t owner, int id, const char* attrName, const char* value) {
    Log("qdxSetElementAttrValueByName owner=" + std::to_string(owner) + " " + std::to_string(id) + " " +
        Text(attrName) + "=" + Text(value));
#ifdef QDX_FAILING
    return 0;
#endif
    KeyFile vault;
    vault.Load(VaultPath());
    // Attributes can be added to an existing element, but an unknown id is refused rather than
    // created. Success also requires that the vault file was written.
    if (!vault.Section(Section(id))) return 0;
    vault.Set(Section(id), "attr." + Text(attrName), Text(value));
    return vault.Save(VaultPath()) ? 1 : 0;
}

// Meant to be called twice: with null to learn the count, then with a buffer for that many
// records. No buffer size is passed, so the caller must provide count * 259 bytes, such as 777 for
// three records.
QDX_EXPORT int qdxGetInterfaceData(int id, unsigned char* records) {
    Log("qdxGetInterfaceData " + std::to_string(id) + (records ? " fill" : " count"));
#ifdef QDX_FAILING
    return 0;
#endif
    KeyFile vault;
    vault.Load(VaultPath());
    std::vector<std::pair<std::int32_t, std::string>> data;
    if (const KeyFile::Entries* entries = vault.Section(Section(id)))
        for (const auto& entry : *entries)
            if (entry.first.rfind("data.", 0) == 0)
                data.emplace_back(static_cast<std::int32_t>(std::atol(entry.first.c_str() + 5)), entry.second);
#ifdef QDX_HOSTILE
    // Asked for the count: an absurd one when there is nothing, else one short of what is written.
    if (!records) return data.empty() ? 1 << 30 : static_cast<int>(data.size()) - 1;
#else
    if (!records) return static_cast<int>(data.size());
#endif
    for (std::size_t i = 0; i < data.size(); ++i) {
        unsigned char* record = records + i * qdxRecordSize;
        std::memcpy(record, &data[i].first, 4);
        // Put reserves one of the 255 bytes for the terminator, so at most 254 bytes of the value
        // are returned.
        Put(data[i].second, reinterpret_cast<char*>(record + 4), 255);
    }
    return static_cast<int>(data.size());
}

// The old records are ignored and their count is only logged; whatever the element holds is
// replaced by the new records.
QDX_EXPORT int qdxSetInterfaceData(std::int32_t owner, int id, const unsigned char*, const unsigned char* newRecords,
                                   int oldCount, int newCount) {
    Log("qdxSetInterfaceData owner=" + std::to_string(owner) + " " + std::to_string(id) +
        " old=" + std::to_string(oldCount) + " new=" + std::to_string(newCount));
#ifdef QDX_FAILING
    return 0;
#endif
    KeyFile vault;
    vault.Load(VaultPath());
    if (!vault.Section(Section(id))) return 0;
    StoreRecords(vault, id, newRecords, newCount);
    return vault.Save(VaultPath()) ? 1 : 0;
}
#endif
}
