#pragma once

#include <cstdint>

// The window system's profile: the host's own "win.ini" in the store folder, and private profile
// files by name (a relative name lies in the store folder). Texts are CP1251.
//
// A null section lists the section names, a null key the keys of a section, each terminated, the
// list ended by a second terminator; a result that does not fit is cut and terminated twice, and
// its length is then size - 2. A single value that does not fit is cut, terminated, and its length
// is size - 1.
std::uint32_t GetProfileStringA(const char* section, const char* key, const char* defaultValue, char* buffer,
                                std::uint32_t size);
int WriteProfileStringA(const char* section, const char* key, const char* value);
unsigned GetProfileIntA(const char* section, const char* key, int defaultValue);

std::uint32_t GetPrivateProfileStringA(const char* section, const char* key, const char* defaultValue,
                                       char* buffer, std::uint32_t size, const char* fileName);
// A null key removes the section, a null value the key.
int WritePrivateProfileStringA(const char* section, const char* key, const char* value, const char* fileName);
unsigned GetPrivateProfileIntA(const char* section, const char* key, int defaultValue, const char* fileName);
