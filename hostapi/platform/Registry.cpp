/*
 * Keeps the registry tree in a flat key file: a key is a section named by its full path, a value
 * is an entry in it, and the nesting exists only in the backslashes of the names. A handle carries
 * nothing but a path, so work on keys and values resolves the handle, loads the file, and saves it
 * whole after a change. The roots are fixed handles; other handles come from opening or creating a
 * key and stay valid until RegCloseKey.
 */
#include "hostapi/platform/Registry.h"

#include "hostapi/platform/KeyFile.h"

#include <cstring>
#include <set>
#include <vector>

using velmar::platform::KeyFile;
using velmar::platform::SameName;

// An open key: its full path from the root name.
struct HKEY__ {
    // Fixed when the handle is made; whether the key still exists is found out from the store by
    // each call.
    std::string path;
};

namespace {

struct Root {
    HKEY key;
    const char* name;
};
const Root roots[] = {
    {HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT"},
    {HKEY_CURRENT_USER, "HKEY_CURRENT_USER"},
    {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE"},
};

// The handles given out and not yet closed. Membership here is what makes a handle valid.
std::set<HKEY>& OpenKeys() {
    static std::set<HKEY> keys;
    return keys;
}

std::string RegistryPath() {
    return velmar::platform::StoreFolder() + "/registry.ini";
}

// The path of a handle, false for a handle that is neither a root nor open.
bool KeyPath(HKEY key, std::string& path) {
    // Roots are compared first because their handles are reserved numbers, not objects, and must
    // never be dereferenced. Others are looked up by address before their path is read.
    for (const Root& root : roots)
        if (root.key == key) {
            path = root.name;
            return true;
        }
    if (!OpenKeys().count(key)) return false;
    path = key->path;
    return true;
}

// Goes by path, not by handle, because opening a root with an empty subkey gives an ordinary
// handle whose path is the root's name.
bool IsRoot(const std::string& path) {
    for (const Root& root : roots)
        if (SameName(root.name, path)) return true;
    return false;
}

// The path of a subkey below a key; empty parts (doubled or trailing separators) are dropped.
std::string Join(const std::string& base, const char* subKey) {
    std::string path = base;
    std::string part;
    // The terminator is handled like a separator, so the last part is added before the loop ends.
    // "a\\b\" below "HKEY_CURRENT_USER" gives "HKEY_CURRENT_USER\a\b".
    for (const char* p = subKey ? subKey : "";; ++p) {
        if (*p == '\\' || *p == '\0') {
            if (!part.empty()) path += '\\' + part;
            part.clear();
            if (!*p) break;
        } else {
            part += *p;
        }
    }
    return path;
}

// Roots exist even when the store is empty or missing, as they need no section.
bool Exists(const KeyFile& file, const std::string& path) {
    return IsRoot(path) || file.Section(path) != nullptr;
}

bool IsBelow(const std::string& path, const std::string& parent) {
    // The length test keeps the index in range and demands at least one character after the
    // separator. The separator test keeps siblings apart: "R\ab" is not below "R\a".
    return path.size() > parent.size() + 1 && path[parent.size()] == '\\' &&
           SameName(path.substr(0, parent.size()), parent);
}

// The caller owns the handle; opening the same key twice gives two handles, each to be closed.
HKEY NewHandle(const std::string& path) {
    HKEY key = new HKEY__{path};
    OpenKeys().insert(key);
    return key;
}

// Values are kept as "<type>:<bytes>".
std::string Encode(std::uint32_t type, const std::uint8_t* data, std::uint32_t size) {
    // The explicit size keeps zero bytes inside the data; text "ab" of type REG_SZ becomes "1:ab".
    return std::to_string(type) + ':' + std::string(reinterpret_cast<const char*>(data), size);
}

bool Decode(const std::string& stored, std::uint32_t& type, std::string& bytes) {
    // The first colon ends the type, so the bytes may contain colons themselves.
    const std::size_t colon = stored.find(':');
    // At most nine digits are accepted, which keeps the type below 2^32.
    if (colon == std::string::npos || colon == 0 || colon > 9) return false;
    type = 0;
    for (std::size_t i = 0; i < colon; ++i) {
        if (stored[i] < '0' || stored[i] > '9') return false;
        type = type * 10 + static_cast<std::uint32_t>(stored[i] - '0');
    }
    bytes = stored.substr(colon + 1);
    return true;
}

// The start of opening or creating a key: the result cleared, the store read, the subkey's path.
long StartOpen(HKEY key, const char* subKey, HKEY* result, KeyFile& file, std::string& path) {
    std::string base;
    // Checked before the result is cleared; from then on every failure leaves the caller a null
    // handle.
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    if (!KeyPath(key, base)) return ERROR_INVALID_HANDLE;
    // A store that cannot be read counts as empty, leaving just the roots.
    file.Load(RegistryPath());
    path = Join(base, subKey);
    return ERROR_SUCCESS;
}

} // namespace

// The options and access arguments are ignored; a handle from here can also write.
long RegOpenKeyExA(HKEY key, const char* subKey, std::uint32_t, std::uint32_t, HKEY* result) {
    KeyFile file;
    std::string path;
    if (const long error = StartOpen(key, subKey, result, file, path)) return error;
    if (!Exists(file, path)) return ERROR_FILE_NOT_FOUND;
    *result = NewHandle(path);
    return ERROR_SUCCESS;
}

long RegCreateKeyExA(HKEY key, const char* subKey, std::uint32_t, char*, std::uint32_t, std::uint32_t, void*,
                     HKEY* result, std::uint32_t* disposition) {
    KeyFile file;
    std::string path;
    if (const long error = StartOpen(key, subKey, result, file, path)) return error;
    const bool existed = Exists(file, path);
    if (!existed) {
        // Every missing parent becomes a key of its own.
        for (std::size_t at = path.find('\\'); at != std::string::npos; at = path.find('\\', at + 1)) {
            const std::string parent = path.substr(0, at);
            if (!Exists(file, parent)) file.AddSection(parent);
        }
        file.AddSection(path);
        // Saved before a handle is made, so a failed write leaves no open handle behind.
        if (!file.Save(RegistryPath())) return ERROR_ACCESS_DENIED;
    }
    if (disposition) *disposition = existed ? 2 : 1;
    *result = NewHandle(path);
    return ERROR_SUCCESS;
}

long RegCloseKey(HKEY key) {
    // Closing a root succeeds and does nothing.
    for (const Root& root : roots)
        if (root.key == key) return ERROR_SUCCESS;
    // Removed from the set before the object is deleted, so the set holds no dangling handle.
    if (!OpenKeys().erase(key)) return ERROR_INVALID_HANDLE;
    delete key;
    return ERROR_SUCCESS;
}

long RegQueryValueExA(HKEY key, const char* name, std::uint32_t*, std::uint32_t* type, std::uint8_t* data,
                      std::uint32_t* size) {
    std::string path;
    if (!KeyPath(key, path)) return ERROR_INVALID_HANDLE;
    if (data && !size) return ERROR_INVALID_PARAMETER;
    KeyFile file;
    file.Load(RegistryPath());
    // A null name and an empty one address the same value.
    const std::string* stored = file.Find(path, name ? name : "");
    std::uint32_t valueType = REG_NONE;
    std::string bytes;
    if (!stored || !Decode(*stored, valueType, bytes)) return ERROR_FILE_NOT_FOUND;
    if (type) *type = valueType;
    if (!size) return ERROR_SUCCESS;
    // The buffer's size is saved before the variable is overwritten with the size needed, which
    // the caller gets even with ERROR_MORE_DATA.
    const std::uint32_t room = *size;
    *size = static_cast<std::uint32_t>(bytes.size());
    if (!data) return ERROR_SUCCESS;
    if (room < bytes.size()) return ERROR_MORE_DATA;
    std::memcpy(data, bytes.data(), bytes.size());
    return ERROR_SUCCESS;
}

long RegSetValueExA(HKEY key, const char* name, std::uint32_t, std::uint32_t type, const std::uint8_t* data,
                    std::uint32_t size) {
    std::string path;
    if (!KeyPath(key, path)) return ERROR_INVALID_HANDLE;
    if (!data && size) return ERROR_INVALID_PARAMETER;
    KeyFile file;
    file.Load(RegistryPath());
    // Roots hold no values of their own.
    if (IsRoot(path)) return ERROR_ACCESS_DENIED;
    file.Set(path, name ? name : "", Encode(type, data, size));
    return file.Save(RegistryPath()) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

long RegDeleteValueA(HKEY key, const char* name) {
    std::string path;
    if (!KeyPath(key, path)) return ERROR_INVALID_HANDLE;
    KeyFile file;
    file.Load(RegistryPath());
    if (!file.Erase(path, name ? name : "")) return ERROR_FILE_NOT_FOUND;
    return file.Save(RegistryPath()) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

namespace {

// Shared by both deletions: tree decides whether subkeys are removed too or make the call fail.
// Open handles to a deleted key are not closed and still need RegCloseKey.
long DeleteKey(HKEY key, const char* subKey, bool tree) {
    std::string base;
    if (!KeyPath(key, base)) return ERROR_INVALID_HANDLE;
    KeyFile file;
    file.Load(RegistryPath());
    const std::string path = Join(base, subKey);
    if (IsRoot(path)) return ERROR_ACCESS_DENIED;
    if (!file.Section(path)) return ERROR_FILE_NOT_FOUND;
    // SectionNames returns a separate list, so sections can be erased while it is walked.
    for (const std::string& name : file.SectionNames())
        if (IsBelow(name, path)) {
            // Nothing has been erased or saved at this point, so a refusal leaves the store as it
            // was.
            if (!tree) return ERROR_ACCESS_DENIED;
            file.EraseSection(name);
        }
    file.EraseSection(path);
    return file.Save(RegistryPath()) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

} // namespace

long RegDeleteKeyA(HKEY key, const char* subKey) {
    return DeleteKey(key, subKey, false);
}

long RegDeleteTreeA(HKEY key, const char* subKey) {
    return DeleteKey(key, subKey, true);
}

// The index counts children in the order of the file's sections and is worked out anew by each
// call, so deleting a key shifts those after it. To delete while enumerating, keep asking for
// index 0.
long RegEnumKeyA(HKEY key, std::uint32_t index, char* name, std::uint32_t size) {
    std::string path;
    if (!KeyPath(key, path)) return ERROR_INVALID_HANDLE;
    KeyFile file;
    file.Load(RegistryPath());
    std::vector<std::string> children;
    // A child is below the key with no further separator: under "R\a", "R\a\b" counts and
    // "R\a\b\c" does not.
    for (const std::string& section : file.SectionNames())
        if (IsBelow(section, path) && section.find('\\', path.size() + 1) == std::string::npos)
            children.push_back(section.substr(path.size() + 1));
    if (index >= children.size()) return ERROR_NO_MORE_ITEMS;
    const std::string& child = children[index];
    // Equal sizes are refused too, as the terminator needs a byte.
    if (!name || size <= child.size()) return ERROR_MORE_DATA;
    std::memcpy(name, child.c_str(), child.size() + 1);
    return ERROR_SUCCESS;
}

namespace velmar::platform {

// Accepts a value of any type and cuts it at its first zero byte. On failure the caller's value is
// left unchanged.
bool ReadRegistryText(const std::string& keyPath, const std::string& name, std::string& value) {
    KeyFile file;
    file.Load(RegistryPath());
    const std::string* stored = file.Find(keyPath, name);
    std::uint32_t type = REG_NONE;
    if (!stored || !Decode(*stored, type, value)) return false;
    if (const std::size_t end = value.find('\0'); end != std::string::npos) value.resize(end);
    return true;
}

bool RegistryKeyExists(const std::string& keyPath) {
    KeyFile file;
    file.Load(RegistryPath());
    // Looks for a section alone, so unlike Exists it does not count a root by its name.
    return file.Section(keyPath) != nullptr;
}

} // namespace velmar::platform
