/*
 * Runs the registry functions against a store that belongs to the fixture and is kept as text in
 * registry.ini. Keys are created or opened to get a handle, values are set and queried through it,
 * and the handle is closed; paths are relative to a root or to another open handle. Results come
 * back as status codes, with sizes and handles in output arguments, so the checks look at both.
 * The last test writes the file directly to see how malformed lines are read.
 */
#include "hostapi/PlatformFixture.h"
#include "hostapi/platform/Registry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

namespace {

using namespace velmar::platform;

class Registry : public PlatformFixture {};

const char appPaths[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Quodex.exe";

TEST_F(Registry, CreatedKeysAndValuesAreReadBack) {
    HKEY key = nullptr;
    std::uint32_t disposition = 0;
    // The path is several levels deep and none of them exists yet, so one call creates them all. A
    // disposition of 1 means the key is new rather than opened.
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, appPaths, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, 1u);
    // A text written with its terminator, and one without.
    const char folder[] = "/opt/quodex";
    // sizeof counts the terminator, so 12 bytes are stored for 11 characters; "Raw" below is
    // stored as exactly 3.
    ASSERT_EQ(RegSetValueExA(key, "Path", 0, REG_SZ, reinterpret_cast<const std::uint8_t*>(folder), sizeof folder),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(key, "Raw", 0, REG_SZ, reinterpret_cast<const std::uint8_t*>("abc"), 3), ERROR_SUCCESS);
    const std::uint32_t dword = 0x12345678;
    ASSERT_EQ(RegSetValueExA(key, "N", 0, REG_DWORD, reinterpret_cast<const std::uint8_t*>(&dword), 4), ERROR_SUCCESS);
    ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    // A handle can be closed once; after that it is reported as invalid.
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);

    // Every parent exists as a key of its own; the path is found without regard to case.
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "software\\MICROSOFT", 0, KEY_READ, &key), ERROR_SUCCESS);
    RegCloseKey(key);
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, appPaths, 0, KEY_READ, &key), ERROR_SUCCESS);
    std::uint32_t type = 0, size = 0;
    // With a null data pointer the call reports just the type and size, which is how a caller
    // learns what buffer it needs. The lower-case name finds "Path".
    ASSERT_EQ(RegQueryValueExA(key, "path", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, sizeof folder);
    char small[4];
    std::uint32_t smallSize = sizeof small;
    EXPECT_EQ(RegQueryValueExA(key, "Path", nullptr, nullptr, reinterpret_cast<std::uint8_t*>(small), &smallSize),
              ERROR_MORE_DATA);
    // When the buffer is too small, the size argument is changed from the 4 passed in to the 12
    // needed.
    EXPECT_EQ(smallSize, sizeof folder);
    char text[32];
    // Filled with 'x' so that a terminator added behind the three bytes would be noticed.
    std::memset(text, 'x', sizeof text);
    // The size is both input and output. It has to be set to the buffer's capacity again before
    // the call, since the earlier query left the value's size in it.
    size = sizeof text;
    ASSERT_EQ(RegQueryValueExA(key, "Raw", nullptr, &type, reinterpret_cast<std::uint8_t*>(text), &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 3u);
    EXPECT_EQ(text[3], 'x'); // kept as written: no terminator added
    std::uint32_t number = 0;
    size = 4;
    ASSERT_EQ(RegQueryValueExA(key, "N", nullptr, &type, reinterpret_cast<std::uint8_t*>(&number), &size), ERROR_SUCCESS);
    EXPECT_EQ(number, dword);
    EXPECT_EQ(RegQueryValueExA(key, "missing", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteValueA(key, "Raw"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueA(key, "Raw"), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);

    std::string value;
    ASSERT_TRUE(ReadRegistryText(std::string("HKEY_LOCAL_MACHINE\\") + appPaths, "Path", value));
    // The text comes back without its stored terminator; a string of 12 bytes would not compare
    // equal.
    EXPECT_EQ(value, folder);
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\None", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    // A failed open sets the handle to null, so the closed one from before is not left in the
    // variable.
    EXPECT_EQ(key, nullptr);
    EXPECT_EQ(RegOpenKeyExA(reinterpret_cast<HKEY>(std::uintptr_t(0x1234)), "x", 0, KEY_READ, &key),
              ERROR_INVALID_HANDLE);
}

TEST_F(Registry, KeysWithSubkeysAreDeletedOnlyAsATree) {
    HKEY clsid = nullptr, sub = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, "CLSID\\{A}", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &clsid, nullptr),
              ERROR_SUCCESS);
    // Created relative to the open handle, so the new key lands under CLSID\{A}.
    ASSERT_EQ(RegCreateKeyExA(clsid, "InprocServer32", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(sub);
    ASSERT_EQ(RegCreateKeyExA(clsid, "ProgID", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr), ERROR_SUCCESS);
    RegCloseKey(sub);
    char name[32];
    ASSERT_EQ(RegEnumKeyA(clsid, 0, name, sizeof name), ERROR_SUCCESS);
    EXPECT_STREQ(name, "InprocServer32");
    ASSERT_EQ(RegEnumKeyA(clsid, 1, name, sizeof name), ERROR_SUCCESS);
    EXPECT_STREQ(name, "ProgID");
    // Two subkeys have the indexes 0 and 1; index 2 ends the enumeration.
    EXPECT_EQ(RegEnumKeyA(clsid, 2, name, sizeof name), ERROR_NO_MORE_ITEMS);
    // Four bytes cannot hold the 14 characters of "InprocServer32" and a terminator.
    EXPECT_EQ(RegEnumKeyA(clsid, 0, name, 4), ERROR_MORE_DATA);
    RegCloseKey(clsid);
    // The key still has two subkeys, so a plain delete is refused. ProgID has none and can go, and
    // the tree delete then takes the key together with what is left below it.
    EXPECT_EQ(RegDeleteKeyA(HKEY_CLASSES_ROOT, "CLSID\\{A}"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteKeyA(HKEY_CLASSES_ROOT, "CLSID\\{A}\\ProgID"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteTreeA(HKEY_CLASSES_ROOT, "CLSID\\{A}"), ERROR_SUCCESS);
    EXPECT_FALSE(RegistryKeyExists("HKEY_CLASSES_ROOT\\CLSID\\{A}\\InprocServer32"));
    // CLSID was made only as a parent of {A}, and it stays when its child is deleted.
    EXPECT_TRUE(RegistryKeyExists("HKEY_CLASSES_ROOT\\CLSID"));
    // A null subkey would mean the root itself, and this is refused.
    EXPECT_EQ(RegDeleteKeyA(HKEY_CLASSES_ROOT, nullptr), ERROR_ACCESS_DENIED);
}

TEST_F(Registry, DamagedValuesReadAsAbsent) {
    // A value is stored as a type number, a colon and the data. Here a has no colon, b has a type
    // that is not a number, and the type of d exceeds the 32-bit limit of 4294967295. c is well
    // formed.
    std::ofstream(Path("registry.ini"), std::ios::binary)
        << "[HKEY_CURRENT_USER\\k]\na=notype\nb=1x:zz\nc=1:ok\nd=99999999999:big\n";
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "k", 0, KEY_READ, &key), ERROR_SUCCESS);
    std::uint32_t size = 0;
    for (const char* name : {"a", "b", "d"})
        EXPECT_EQ(RegQueryValueExA(key, name, nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND) << name;
    EXPECT_EQ(RegQueryValueExA(key, "c", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    // The two bytes of "ok", with no terminator counted.
    EXPECT_EQ(size, 2u);
    RegCloseKey(key);
}

} // namespace
