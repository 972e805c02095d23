// The page view module as the host loads it: dlopen fills the text editor's hook table, the
// functions answer through it, and unloading frees the views still registered (LeakSanitizer
// reports them otherwise) and the resource module.
#include "hostapi/owl/TModule.h"
#include "hostapi/textkit/ViewI.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

TEST(PageScopeModuleTest, LoadFillsTheHookTableAndUnloadFreesWhatLoadMade) {
    ASSERT_FALSE(ViewI::IsFilled());
    ASSERT_EQ(FindResourceModule("viewDLL"), nullptr);
    void* lib = dlopen(PAGESCOPE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    EXPECT_TRUE(ViewI::IsFilled());
    EXPECT_NE(FindResourceModule("viewDLL"), nullptr);
    // The same functions are exported by name.
    EXPECT_EQ(dlsym(lib, "View_Create"), reinterpret_cast<void*>(ViewI::Create));
    EXPECT_EQ(dlsym(lib, "View_GetDocFileName"), reinterpret_cast<void*>(ViewI::GetFileName));
    auto* maxPages = reinterpret_cast<int (*)()>(dlsym(lib, "GetMaxPageNum"));
    ASSERT_NE(maxPages, nullptr);
    EXPECT_EQ(maxPages(), 100);
    auto* nameType = reinterpret_cast<bool (*)(SysDocumentType&, const char*)>(dlsym(lib, "Docs_GetNameDocType"));
    ASSERT_NE(nameType, nullptr);
    SysDocumentType type = sdt_Drawing;
    EXPECT_FALSE(nameType(type, nullptr));
    EXPECT_EQ(type, sdt_None);

    GrDocument doc;
    doc.AddSheet(210, 297);
    doc.name = "Лист";
    PrView* kept = nullptr;
    PrView* gone = nullptr;
    ASSERT_TRUE(ViewI::Create(kept, &doc, nullptr, false));
    ASSERT_TRUE(ViewI::Create(gone, &doc, nullptr, false));
    EXPECT_TRUE(ViewI::GetDocType(kept, type));
    EXPECT_EQ(type, sdt_Drawing);
    double w = 0, h = 0;
    EXPECT_TRUE(ViewI::GetDocGab(kept, w, h));
    EXPECT_DOUBLE_EQ(w, 210);
    EXPECT_TRUE(ViewI::SetViewArea(kept, TRect(0, 0, 300, 400)));
    EXPECT_TRUE(ViewI::Destroy(gone));
    EXPECT_EQ(gone, nullptr);
    EXPECT_FALSE(ViewI::Destroy(gone));

    ASSERT_EQ(dlclose(lib), 0);
    EXPECT_EQ(dlopen(PAGESCOPE_LIBRARY, RTLD_NOW | RTLD_NOLOAD), nullptr) << "the module stayed loaded";
    EXPECT_EQ(FindResourceModule("viewDLL"), nullptr);
}

} // namespace
