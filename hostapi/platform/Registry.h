#pragma once

#include <cstdint>
#include <string>

// The window system's registry: a tree of keys with named, typed values, kept in "registry.ini"
// in the store folder and read afresh by every call, so that what one process registers another
// sees. Names compare without regard to case. Values keep exactly the bytes written: a text
// written without its terminator is read back without one.
struct HKEY__;
using HKEY = HKEY__*;

inline HKEY const HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(std::uintptr_t(0x80000000));
inline HKEY const HKEY_CURRENT_USER = reinterpret_cast<HKEY>(std::uintptr_t(0x80000001));
inline HKEY const HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(std::uintptr_t(0x80000002));

constexpr long ERROR_SUCCESS = 0;
constexpr long ERROR_FILE_NOT_FOUND = 2;
constexpr long ERROR_ACCESS_DENIED = 5;
constexpr long ERROR_INVALID_HANDLE = 6;
constexpr long ERROR_INVALID_PARAMETER = 87;
constexpr long ERROR_MORE_DATA = 234;
constexpr long ERROR_NO_MORE_ITEMS = 259;

constexpr std::uint32_t REG_NONE = 0;
constexpr std::uint32_t REG_SZ = 1;
constexpr std::uint32_t REG_EXPAND_SZ = 2;
constexpr std::uint32_t REG_BINARY = 3;
constexpr std::uint32_t REG_DWORD = 4;

constexpr std::uint32_t KEY_QUERY_VALUE = 0x0001;
constexpr std::uint32_t KEY_SET_VALUE = 0x0002;
constexpr std::uint32_t KEY_CREATE_SUB_KEY = 0x0004;
constexpr std::uint32_t KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr std::uint32_t KEY_READ = 0x20019;
constexpr std::uint32_t KEY_WRITE = 0x20006;
constexpr std::uint32_t KEY_ALL_ACCESS = 0xF003F;

long RegOpenKeyExA(HKEY key, const char* subKey, std::uint32_t options, std::uint32_t access, HKEY* result);
// Creates the key and its missing parents; disposition (may be null) 1 created, 2 opened.
long RegCreateKeyExA(HKEY key, const char* subKey, std::uint32_t reserved, char* className,
                     std::uint32_t options, std::uint32_t access, void* security, HKEY* result,
                     std::uint32_t* disposition);
long RegCloseKey(HKEY key);
// Null data asks only for type and size. A buffer too small gives ERROR_MORE_DATA and the size needed.
long RegQueryValueExA(HKEY key, const char* name, std::uint32_t* reserved, std::uint32_t* type,
                      std::uint8_t* data, std::uint32_t* size);
long RegSetValueExA(HKEY key, const char* name, std::uint32_t reserved, std::uint32_t type,
                    const std::uint8_t* data, std::uint32_t size);
long RegDeleteValueA(HKEY key, const char* name);
// Refuses a key that still has subkeys, as the window system does.
long RegDeleteKeyA(HKEY key, const char* subKey);
// The key with every key below it.
long RegDeleteTreeA(HKEY key, const char* subKey);
// The name of the index-th immediate subkey, terminated; ERROR_NO_MORE_ITEMS past the last.
long RegEnumKeyA(HKEY key, std::uint32_t index, char* name, std::uint32_t size);

namespace velmar::platform {

// Convenience for the host program and tests: the text value of a key path ("HKEY_CLASSES_ROOT\\a\\b"),
// terminator dropped; false when absent.
bool ReadRegistryText(const std::string& keyPath, const std::string& name, std::string& value);
bool RegistryKeyExists(const std::string& keyPath);

} // namespace velmar::platform
