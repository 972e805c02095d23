/*
 * Serves profile calls from key files without keeping anything between calls: each one works out
 * the path, loads the file, and reads from that copy or changes it and saves it whole. The
 * functions without a file name forward to the private ones with null, which ProfilePath maps to
 * the host profile.
 */
#include "hostapi/platform/Profile.h"

#include "hostapi/platform/KeyFile.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using velmar::platform::KeyFile;

namespace {

const char* const hostProfile = "win.ini";

// Only a leading '/' makes a name absolute; "app.ini" lands in the store folder, and null or empty
// selects win.ini there.
std::string ProfilePath(const char* fileName) {
    if (fileName && fileName[0] == '/') return fileName;
    return velmar::platform::StoreFolder() + "/" + (fileName && *fileName ? fileName : hostProfile);
}

// Returns the length without the terminator: "abcd" into 4 bytes gives "abc" and 3.
std::uint32_t CopyValue(const std::string& value, char* buffer, std::uint32_t size) {
    if (!buffer || size == 0) return 0;
    const std::size_t n = value.size() < size ? value.size() : size - 1;
    std::memcpy(buffer, value.data(), n);
    buffer[n] = '\0';
    return static_cast<std::uint32_t>(n);
}

// Names one after another, each terminated, the list ended by a second terminator.
std::uint32_t CopyList(const std::vector<std::string>& names, char* buffer, std::uint32_t size) {
    if (!buffer || size == 0) return 0;
    // One byte has no room for two terminators, and size - 2 below would wrap around.
    if (size == 1) {
        buffer[0] = '\0';
        return 0;
    }
    std::uint32_t at = 0;
    for (const std::string& name : names) {
        // The 2 covers this name's terminator and the list's. With size 10, "abc" leaves at = 4;
        // "defgh" would need 11, so 4 of its characters are copied, bytes 8 and 9 are zeroed and 8
        // is returned.
        if (at + name.size() + 2 > size) {
            // A list that already fills the buffer takes nothing of the next name.
            const std::uint32_t room = at < size - 2 ? size - 2 - at : 0;
            std::memcpy(buffer + at, name.data(), room);
            buffer[size - 2] = '\0';
            buffer[size - 1] = '\0';
            return size - 2;
        }
        std::memcpy(buffer + at, name.c_str(), name.size() + 1);
        at += static_cast<std::uint32_t>(name.size() + 1);
    }
    buffer[at] = '\0';
    return at;
}

} // namespace

std::uint32_t GetPrivateProfileStringA(const char* section, const char* key, const char* defaultValue,
                                       char* buffer, std::uint32_t size, const char* fileName) {
    KeyFile file;
    // The result is ignored on purpose of the fallback: an unreadable file counts as empty, so the
    // default is answered.
    file.Load(ProfilePath(fileName));
    if (!section) return CopyList(file.SectionNames(), buffer, size);
    if (!key) {
        std::vector<std::string> keys;
        if (const KeyFile::Entries* entries = file.Section(section))
            for (const auto& entry : *entries) keys.push_back(entry.first);
        return CopyList(keys, buffer, size);
    }
    const std::string* value = file.Find(section, key);
    return CopyValue(value ? *value : std::string(defaultValue ? defaultValue : ""), buffer, size);
}

// The whole file is read first so that its other sections and keys are written back with the
// change. Without a section nothing is touched.
int WritePrivateProfileStringA(const char* section, const char* key, const char* value, const char* fileName) {
    if (!section) return 0;
    const std::string path = ProfilePath(fileName);
    KeyFile file;
    file.Load(path);
    // The key is tested before the value, so a null key drops the section whatever the value is.
    if (!key)
        file.EraseSection(section);
    else if (!value)
        file.Erase(section, key);
    else
        file.Set(section, key, value);
    return file.Save(path) ? 1 : 0;
}

unsigned GetPrivateProfileIntA(const char* section, const char* key, int defaultValue, const char* fileName) {
    if (!section || !key) return static_cast<unsigned>(defaultValue);
    KeyFile file;
    file.Load(ProfilePath(fileName));
    const std::string* value = file.Find(section, key);
    if (!value) return static_cast<unsigned>(defaultValue);
    // Reads the leading number: "12px" gives 12, and text without one gives 0 rather than the
    // default. "-1" comes back as the largest unsigned value.
    return static_cast<unsigned>(std::strtol(value->c_str(), nullptr, 10));
}

std::uint32_t GetProfileStringA(const char* section, const char* key, const char* defaultValue, char* buffer,
                                std::uint32_t size) {
    return GetPrivateProfileStringA(section, key, defaultValue, buffer, size, nullptr);
}

int WriteProfileStringA(const char* section, const char* key, const char* value) {
    return WritePrivateProfileStringA(section, key, value, nullptr);
}

unsigned GetProfileIntA(const char* section, const char* key, int defaultValue) {
    return GetPrivateProfileIntA(section, key, defaultValue, nullptr);
}
