// The library as the host loads it: the entry points found by name, and nothing else exported
// under the host's upper-case names.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(PrintoutModule, EntryPointsAreFoundByName) {
    void* module = dlopen(PRINTOUT_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    for (const char* name : {"PRINTGETCURVERSION", "PRINTERSETUP", "PRINTERRELEASE", "PrintTail", "PREVIEWFILEONOSDIALOG",
                             "PREVIEWDOCUMENTONOSDIALOG", "DrawVelmarDocument", "PRINTPREVIEWDOCUMENT",
                             "LIBPRINTPREVIEWDOCUMENT"})
        EXPECT_NE(dlsym(module, name), nullptr) << name;
    auto version = reinterpret_cast<int (*)()>(dlsym(module, "PRINTGETCURVERSION"));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version(), 0x0590005C);
    auto release = reinterpret_cast<void (*)()>(dlsym(module, "PRINTERRELEASE"));
    ASSERT_NE(release, nullptr);
    release();
    EXPECT_EQ(dlclose(module), 0);
}

} // namespace
