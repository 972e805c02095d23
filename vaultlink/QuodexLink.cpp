/*
 * Loads the product's library from the registered folder and carries dialogs, attributes and
 * interface records between it and the host's document. The constructor sets the folder only once
 * the library is open, so IsFound() stands for a loaded module, and without it the wrappers report
 * failure. Dialogs prefer the newer library function and fall back to the older one.
 * LoadInterfaceData, run after a save dialog or from AfterOpen and AfterSave, reads the records of
 * a file's element, offers them to the document and stores them in the process-wide cache.
 * AfterSave depends on that cache: it does nothing for a file without a cached element id.
 */
#include "vaultlink/QuodexLink.h"

#include "hostapi/platform/MessageBox.h"
#include "hostapi/platform/Registry.h"
#include "hostapi/platform/TextFormat.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <sys/stat.h>

namespace {

// Built on first use, so it exists whenever a link first needs it. It holds one entry per file
// name, as SameFileName compares them, because CacheData replaces the data of a match instead of
// adding a second entry.
std::vector<DocAndIFData>& DocDataCache() {
    static std::vector<DocAndIFData> cache;
    return cache;
}

// Extra records allocated beyond the count the product gave, so that a product writing one record
// more than it announced cannot write outside the array.
constexpr int recordMargin = 16;

// Takes unsigned bytes because a signed char from 0x80 up would be negative and miss the Cyrillic
// tests. Subtracting 0x20 moves the block 0xE0-0xFF onto 0xC0-0xDF, for example 0xE4 to 0xC4; ё
// lies outside that block and needs its own line.
unsigned char FoldCase(unsigned char c) {
    if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 'a' + 'A');
    if (c >= 0xE0) return static_cast<unsigned char>(c - 0x20); // а-я -> А-Я
    if (c == 0xB8) return 0xA8;                                 // ё -> Ё
    return c;
}

// The folder of the product, read from the registry; empty when it is not registered. The value is
// terminated here whatever the registry holds.
std::string ReadProductFolder() {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, QuodexLink::productKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
    std::string folder;
    std::uint32_t type = 0, size = 0;
    // This first query passes no buffer and only asks for the size. The limits turn away an empty
    // value and keep the allocation below 64 KiB.
    if (RegQueryValueExA(key, "Path", nullptr, &type, nullptr, &size) == ERROR_SUCCESS && size > 0 &&
        size < 65536) {
        // One byte more than the reported size, so that value[size] below is still inside the
        // buffer when the data fills it. If the second query fails, the folder stays empty and the
        // product counts as not found.
        std::vector<char> value(size + 1, '\0');
        if (RegQueryValueExA(key, "Path", nullptr, &type, reinterpret_cast<std::uint8_t*>(value.data()), &size) ==
            ERROR_SUCCESS) {
            value[size] = '\0';
            folder = value.data();
        }
    }
    RegCloseKey(key);
    return folder;
}

// A text the product wrote into a buffer of ours: cut at the buffer's end.
void Terminate(char* buffer, int size) {
    if (buffer && size > 0) buffer[size - 1] = '\0';
}

} // namespace

// Folding works byte by byte and never changes a length, so names of different length can be
// turned away before any byte is compared.
bool SameFileName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FoldCase(static_cast<unsigned char>(a[i])) != FoldCase(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

InterfaceData InterfaceData::Build(const std::vector<std::pair<std::int32_t, std::string>>& records) {
    InterfaceData data;
    data.count = static_cast<int>(records.size());
    // Zeroed bytes terminate each shorter value without further work; only a value that fills its
    // field needs the explicit zero below.
    data.bytes.assign(records.size() * interfaceRecordSize, 0);
    for (std::size_t i = 0; i < records.size(); ++i) {
        unsigned char* record = data.bytes.data() + i * interfaceRecordSize;
        std::memcpy(record, &records[i].first, 4);
        const std::string& value = records[i].second;
        std::memcpy(record + 4, value.data(), std::min<std::size_t>(value.size(), interfaceValueSize));
        // The copy may fill all 255 value bytes, and this zero then replaces the last one, leaving
        // 254 characters. For record 1, which starts at byte 259, the value starts at 263 and this
        // is byte 517.
        record[4 + interfaceValueSize - 1] = 0;
    }
    return data;
}

std::int32_t InterfaceData::Id(int index) const {
    std::int32_t id = 0;
    // Records are 259 bytes long, so most ids lie at unaligned addresses and must be copied out,
    // not read through an integer pointer. The index is not checked here: it must be from 0 to
    // count - 1.
    std::memcpy(&id, bytes.data() + static_cast<std::size_t>(index) * interfaceRecordSize, 4);
    return id;
}

std::string InterfaceData::Value(int index) const {
    const char* value =
        reinterpret_cast<const char*>(bytes.data() + static_cast<std::size_t>(index) * interfaceRecordSize + 4);
    // The length is bounded by the field, so a value without a terminator cannot run into the next
    // record's id.
    return std::string(value, strnlen(value, interfaceValueSize));
}

QuodexLink::QuodexLink() {
    std::string folder = ReadProductFolder();
    // Only an absolute folder is taken: the library is never looked for relative to the current
    // folder or along a search path.
    if (folder.empty() || folder[0] != '/') return;
    // A folder with or without a closing slash gives the same path: "/opt/q" and "/opt/q/" both
    // lead to "/opt/q/libqdxintf.so".
    const std::string path = folder + (folder.back() == '/' ? "" : "/") + libraryName;
    int error = 0;
    std::string reason;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        error = errno;
        reason = std::strerror(error);
    } else if (!S_ISREG(info.st_mode)) {
        error = EINVAL;
        reason = "not a regular file";
    } else if (!(module_ = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL))) {
        // dlopen gives no error number, so a fixed one fills the message's code field and the real
        // cause comes from dlerror. That may return null, which a std::string must not be built
        // from.
        error = ENOEXEC;
        const char* text = ::dlerror();
        reason = text ? text : "";
    }
    if (error) {
        const std::string text = velmar::platform::FormatText(
            "Ошибка загрузки подсистемы\n\"%s\"\nКод ошибки - %d\n%s", {path, error, reason});
        MessageBoxA(nullptr, text.c_str(), "OpenSave Provider for Quodex", MB_ICONHAND);
        return;
    }
    // Set last, after every failure has returned, because IsFound() tests only this member.
    // Setting it earlier would report a product whose library is not loaded.
    folder_ = folder;
}

QuodexLink::~QuodexLink() {
    if (module_) ::dlclose(module_);
}

template <class Function>
Function QuodexLink::Take(const char* name) const {
    // The null test matters: on glibc a null handle means the default search order, and dlsym
    // could then return a function of another library. The cast is unchecked, so the type given
    // must match the library's signature.
    return module_ ? reinterpret_cast<Function>(::dlsym(module_, name)) : nullptr;
}

using SaveFile2Fn = int (*)(std::int32_t, const char*, char*, int, const unsigned char*, int, const char*);
using SaveFileFn = int (*)(std::int32_t, const char*, char*, int, const unsigned char*, int);
using OpenFile2Fn = int (*)(std::int32_t, const char*, char*, int, unsigned char*, const char*);
using OpenFileFn = int (*)(std::int32_t, const char*, char*, int, unsigned char*);
using GetIdFn = int (*)(const char*);
using GetAttrFn = int (*)(int, const char*, char*, int);
using SetAttrFn = int (*)(std::int32_t, int, const char*, const char*);
using GetRightFn = short (*)(const char*);
using GetDataFn = int (*)(int, unsigned char*);
using SetDataFn = int (*)(std::int32_t, int, const unsigned char*, const unsigned char*, int, int);

// The newer function gets the application name (empty without a provider sink).
int QuodexLink::SaveDialog(std::int32_t owner, const std::string& filter, char* buffer, int size,
                           const InterfaceData& records, const ProviderSinks* provider) {
    // Both failures, no library function here and no product in the callers, give -1. Otherwise
    // the library's own result is passed on unchanged, and callers treat 1 as a completed save.
    int result = -1;
    if (auto save2 = Take<SaveFile2Fn>("qdxSaveFile2")) {
        const std::string app = provider ? provider->AppName() : std::string();
        result = save2(owner, filter.c_str(), buffer, size, records.Data(), records.count, app.c_str());
    } else if (auto save = Take<SaveFileFn>("qdxSaveFile")) {
        result = save(owner, filter.c_str(), buffer, size, records.Data(), records.count);
    } else {
        return -1;
    }
    Terminate(buffer, size);
    return result;
}

int QuodexLink::SaveFile(std::int32_t owner, const std::string& filter, char* buffer, int size) {
    if (!IsFound()) return -1;
    const bool newer = Take<SaveFile2Fn>("qdxSaveFile2") != nullptr;
    const int result = SaveDialog(owner, filter, buffer, size, InterfaceData{}, nullptr);
    // Only the newer function's save fills the cache; the older one's result is passed on alone.
    if (newer && result == 1) LoadInterfaceData(buffer, DocumentSinks{});
    return result;
}

int QuodexLink::SaveFileWithAttributes(std::int32_t owner, const std::string& filter, char* buffer, int size,
                                       const DocumentSinks& document, const ProviderSinks& provider) {
    if (!IsFound()) return -1;
    InterfaceData records;
    // The returned flag is not needed: when nothing can be transferred, records stays empty and
    // the dialog still opens, with a null array and a count of 0.
    BuildRecords(records, document, provider);
    const int result = SaveDialog(owner, filter, buffer, size, records, &provider);
    if (result == 1) LoadInterfaceData(buffer, document);
    return result;
}

// Shared by the single and the multiple open dialog, which differ only in the two function names.
// The newer and older functions take the same arguments except for the application name at the
// end.
int QuodexLink::OpenDialog(const char* newer, const char* older, std::int32_t owner, const std::string& filter,
                           char* buffer, int size, unsigned char* preview, const ProviderSinks& provider) {
    if (!IsFound()) return -1;
    int result = -1;
    if (auto open2 = Take<OpenFile2Fn>(newer)) {
        const std::string app = provider.AppName();
        result = open2(owner, filter.c_str(), buffer, size, preview, app.c_str());
    } else if (auto open = Take<OpenFileFn>(older)) {
        result = open(owner, filter.c_str(), buffer, size, preview);
    } else {
        return -1;
    }
    Terminate(buffer, size);
    return result;
}

int QuodexLink::OpenFiles(std::int32_t owner, const std::string& filter, char* buffer, int size,
                          unsigned char* preview, const ProviderSinks& provider) {
    return OpenDialog("qdxOpenFiles2", "qdxOpenFiles", owner, filter, buffer, size, preview, provider);
}

int QuodexLink::OpenFile(std::int32_t owner, const std::string& filter, char* buffer, int size,
                         unsigned char* preview, const ProviderSinks& provider) {
    return OpenDialog("qdxOpenFile2", "qdxOpenFile", owner, filter, buffer, size, preview, provider);
}

// Id 0 is an element like any other: an answer of 0 or more is cached and used.
std::int32_t QuodexLink::ElementIdForAttributes(const std::string& file) {
    std::int32_t id = FindElementId(file);
    if (id < 0) {
        auto getId = Take<GetIdFn>("qdxGetIdElementForFileName");
        id = getId ? getId(file.c_str()) : -1;
        // Cached with no records, just to save asking for the id again. The entry also makes
        // IsKnownFile true for this file.
        if (id >= 0) CacheData(file, InterfaceData{}, id);
    }
    return id;
}

bool QuodexLink::GetElementAttr(const std::string& file, const std::string& attr, char* buffer, int size) {
    if (!IsFound() || !buffer || size <= 0) return false;
    const std::int32_t id = ElementIdForAttributes(file);
    auto get = Take<GetAttrFn>("qdxGetElementAttrValueByName");
    if (id < 0 || !get) return false;
    // Emptied first, so the caller reads an empty text, not leftover bytes, if the library reports
    // success without writing.
    buffer[0] = '\0';
    const bool ok = get(id, attr.c_str(), buffer, size) != 0;
    Terminate(buffer, size);
    return ok;
}

bool QuodexLink::SetElementAttr(std::int32_t owner, const std::string& file, const std::string& attr,
                                const std::string& value) {
    if (!IsFound()) return false;
    const std::int32_t id = ElementIdForAttributes(file);
    auto set = Take<SetAttrFn>("qdxSetElementAttrValueByName");
    return id >= 0 && set && set(owner, id, attr.c_str(), value.c_str()) != 0;
}

bool QuodexLink::IsKnownFile(const std::string& file) const {
    return IsFound() && FindElementId(file) >= 0;
}

// Translates the library's answer into the mode given to the host: 1 becomes 3, 2 becomes 1, 3
// becomes 2, and anything else 0. AfterOpen and AfterSave switch on the translated number, so a
// change here changes which files they handle.
short QuodexLink::GetAccessMode(const std::string& file) {
    auto right = IsFound() ? Take<GetRightFn>("qdxGetRightForFileName") : nullptr;
    if (!right) return 0;
    switch (right(file.c_str())) {
    case 1: return 3;
    case 2: return 1;
    case 3: return 2;
    default: return 0;
    }
}

bool QuodexLink::LoadInterfaceData(const std::string& file, const DocumentSinks& document) {
    if (!IsFound()) return false;
    // A cached id is preferred; the library is asked only for a file not seen before.
    std::int32_t id = FindElementId(file);
    if (id < 0) {
        auto getId = Take<GetIdFn>("qdxGetIdElementForFileName");
        if (!getId) return false;
        id = getId(file.c_str());
    }
    auto getData = Take<GetDataFn>("qdxGetInterfaceData");
    if (id < 0 || !getData) return false;
    // The product's count is checked before anything is allocated.
    const int count = getData(id, nullptr);
    // A count of 0 is accepted and caches an empty set. The upper limit also bounds the allocation
    // below: (4096 + 16) * 259 = 1065008 bytes.
    if (count < 0 || count > maxRecords) return false;
    InterfaceData data;
    data.count = count;
    data.bytes.assign(static_cast<std::size_t>(count + recordMargin) * interfaceRecordSize, 0);
    getData(id, data.bytes.data());
    // Drops the margin, so that bytes again holds exactly count records, as Id, Value and Data
    // expect.
    data.bytes.resize(static_cast<std::size_t>(count) * interfaceRecordSize);
    // Offset 4 + 254 = 258 is the last byte of each record, so every value ends inside its own
    // field whatever the library wrote.
    for (int i = 0; i < count; ++i) data.bytes[static_cast<std::size_t>(i) * interfaceRecordSize + 4 + 254] = 0;
    // The document gets its values before the data is moved into the cache, since the move leaves
    // nothing to read here.
    if (document.Any())
        for (int i = 0; i < count; ++i) PutDocumentAttribute(document, data.Id(i), data.Value(i));
    CacheData(file, std::move(data), id);
    return true;
}

bool QuodexLink::BuildRecords(InterfaceData& records, const DocumentSinks& document, const ProviderSinks& provider) {
    records = InterfaceData{};
    if (!provider.Any()) return false;
    std::vector<std::pair<std::int32_t, std::string>> transfers;
    // The provider gives no count, so attributes are asked for by rising index until an empty
    // description ends the list. A description without a bar is skipped and does not end it.
    for (std::int32_t i = 0;; ++i) {
        const std::string description = provider.AttrDescription(i);
        if (description.empty()) break;
        const std::size_t bar = description.find('|');
        if (bar == std::string::npos) continue;
        // The id is the number after the first bar: "Title|12" gives 12. Text without digits there
        // gives 0.
        transfers.emplace_back(static_cast<std::int32_t>(std::atol(description.c_str() + bar + 1)), "");
    }
    std::vector<std::pair<std::int32_t, std::string>> survivors;
    // Only attributes the document supports survive, now with their current values. With ids 12
    // and 15 and support for 15 alone, a single record is built.
    for (auto& transfer : transfers)
        if (GetDocumentAttribute(document, transfer.first, transfer.second)) survivors.push_back(transfer);
    if (survivors.empty()) return false;
    records = InterfaceData::Build(survivors);
    return true;
}

// The late-bound sink is asked first and the early-bound one only if the first is absent or does
// not support the id. On false, value is left as it was.
bool QuodexLink::GetDocumentAttribute(const DocumentSinks& document, std::int32_t id, std::string& value) {
    if (document.late && document.late->ZQDocSink_IsSupportAttribute(id)) {
        value = document.late->ZQDocSink_GetAttribute(id);
        return true;
    }
    if (document.early && document.early->IsSupportAttribute(id)) {
        value = TakeString(document.early->GetAttribute(id));
        return true;
    }
    return false;
}

void QuodexLink::PutDocumentAttribute(const DocumentSinks& document, std::int32_t id, const std::string& value) {
    std::string current;
    // An attribute the document does not support is skipped, and one that already has this value
    // is not written again.
    if (!GetDocumentAttribute(document, id, current) || current == value) return;
    document.SetAttribute(id, value);
}

// Modes 1 and 2 both bring the product's attributes into the document; only mode 1 then also
// switches the document to direct access. Modes 0 and 3 leave it untouched.
void QuodexLink::AfterOpen(const std::string& file, const DocumentSinks& document) {
    switch (GetAccessMode(file)) {
    case 1:
        LoadInterfaceData(file, document);
        document.SetDirectAccessMode(1);
        break;
    case 2:
        LoadInterfaceData(file, document);
        break;
    default:
        break;
    }
}

void QuodexLink::AfterSave(std::int32_t owner, const std::string& file, const DocumentSinks& document,
                           const ProviderSinks& provider) {
    if (GetAccessMode(file) != 2) return;
    const std::int32_t id = FindElementId(file);
    auto setData = Take<SetDataFn>("qdxSetInterfaceData");
    if (id < 0 || !setData) return;
    InterfaceData records;
    BuildRecords(records, document, provider);
    // Points into the cache, so it must be used before LoadInterfaceData below replaces that
    // entry. It is null when the file has no entry, and the call then passes a null array and a
    // count of 0.
    const InterfaceData* old = FindCachedData(file);
    setData(owner, id, old ? old->Data() : nullptr, records.Data(), old ? old->count : 0, records.count);
    // Read back after the write, so that the cache and the document hold what the library now
    // returns, and the next save compares against that as its old set.
    LoadInterfaceData(file, document);
}

std::int32_t QuodexLink::FindElementId(const std::string& file) {
    for (const DocAndIFData& record : DocDataCache())
        if (SameFileName(record.name, file)) return record.id;
    return -1;
}

// The pointer stays good only until the cache next changes: CacheData may move the entries when it
// adds one, and ResetCache destroys them.
const InterfaceData* QuodexLink::FindCachedData(const std::string& file) {
    for (const DocAndIFData& record : DocDataCache())
        if (SameFileName(record.name, file)) return &record.data;
    return nullptr;
}

void QuodexLink::CacheData(const std::string& file, InterfaceData data, std::int32_t id) {
    for (DocAndIFData& record : DocDataCache())
        if (SameFileName(record.name, file)) {
            // Only the data is replaced; the entry keeps its first name spelling and its id.
            record.data = std::move(data);
            return;
        }
    DocDataCache().push_back({file, std::move(data), id});
}

const std::vector<DocAndIFData>& QuodexLink::Cache() {
    return DocDataCache();
}

void QuodexLink::ResetCache() {
    DocDataCache().clear();
}

bool IsHostToolkitLoaded() {
    // RTLD_NOLOAD gives a handle only if the library is already in the process and never loads it.
    // The handle still counts as a reference, which the dlclose below gives back.
    void* toolkit = ::dlopen("libaddinkit1.so", RTLD_NOW | RTLD_NOLOAD);
    if (!toolkit) return false;
    ::dlclose(toolkit);
    return true;
}
