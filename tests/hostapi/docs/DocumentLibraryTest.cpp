// Document libraries: elements found by name and handed out as catalogues, and library files that
// are none refused with their line.
#include "hostapi/docs/DocumentLibrary.h"

#include "hostapi/PlatformFixture.h"
#include "hostapi/docs/GrDocumentQuietReader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

namespace {

class DocumentLibraryTest : public PlatformFixture {
protected:
    // The stream is a temporary, closed at the end of its statement, so the text is on disk before
    // the path is returned. A name used again replaces the earlier file, as the loop over bad
    // files needs.
    std::string Library(const std::string& name, const std::string& text) {
        const std::string path = Path(name);
        std::ofstream(path) << text;
        return path;
    }
};

TEST_F(DocumentLibraryTest, ElementsComeOutAsCatalogues) {
    // Each element holds a whole document up to its "end", so one library can mix a fragment with
    // a drawing.
    const std::string lib = Library("parts.lib", "velmar-library 1\nroot \"Fragments library\"\n\n"
                                                 "element \"bolt\"\nvelmar-document 1\ntype fragment\nname \"Bolt\"\n"
                                                 "sheet 100 50\nline 0 0 100 50\nend\n"
                                                 + std::string(u8"element \"Болт М8\"\n") +
                                                 "velmar-document 1\ntype drawing\nend\n");
    const std::unique_ptr<char[]> root(GetRootName(lib.c_str()));
    ASSERT_TRUE(root);
    EXPECT_STREQ(root.get(), "Fragments library");
    std::string container, element;
    // The bar parts the library's path from the element's name; a path without one gives false.
    ASSERT_TRUE(DivideString((lib + "|bolt").c_str(), container, element));
    EXPECT_EQ(container, lib);
    EXPECT_EQ(element, "bolt");
    EXPECT_FALSE(DivideString(lib.c_str(), container, element));

    std::string mainFile;
    int mode = 0;
    // The call fills mainFile and mode, which goes in as 0 and comes back as 1. The catalogue is
    // the caller's to delete.
    const std::unique_ptr<Catalog> catalog(CreateCatalogFromFileForLibrary(lib.c_str(), "bolt", mainFile, false, mode, true));
    ASSERT_TRUE(catalog);
    EXPECT_EQ(mainFile, lib);
    EXPECT_EQ(mode, 1);
    GrDocumentQuietReader reader(*catalog, 0);
    EXPECT_EQ(reader.GetDocType(), sdt_Fragment);
    const std::unique_ptr<VelmarDocument> bolt = reader.TakeDocument();
    ASSERT_TRUE(bolt);
    EXPECT_EQ(bolt->GetName(), "Bolt");
    EXPECT_EQ(bolt->DocSheetCount(), 1);
    // Stored as UTF-8, names are the host's texts (CP1251).
    EXPECT_TRUE(std::unique_ptr<Catalog>(
        CreateCatalogFromFileForLibrary(lib.c_str(), "\xc1\xee\xeb\xf2 \xcc\x38", mainFile, false, mode, true)));
    EXPECT_FALSE(std::unique_ptr<Catalog>(CreateCatalogFromFileForLibrary(lib.c_str(), "nut", mainFile, false, mode, true)));
    EXPECT_FALSE(GetRootName(Path("missing.lib").c_str()));
}

TEST_F(DocumentLibraryTest, FilesThatAreNoLibraryAreRefusedWithTheirLine) {
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {"", ":0: the file is empty"},
        {"velmar-document 1\ntype drawing\n", ":1: a library starts with"},
        {"velmar-library 1\nelement \"a\"\nvelmar-document 1\n", ":3: the last element has no 'end'"},
        {"velmar-library 1\nroot \"R\"\nelement \"a\"\nend\nelement \"a\"\nend\n", ":5: the element is given twice"},
        {"velmar-library 1\nelement \"a\"\nend\n", ":3: the library has no root name"},
        {"velmar-library 1\nroot \"R\nelement \"a\"\nend\n", ":2: "},
        {"velmar-library 1\nroot R\n", ":2: expected"},
        {"velmar-library 1\nroot \"R\"\nelement \"\"\nend\n", ":3: an element needs a name"},
    };
    for (const auto& c : cases) {
        DocumentLibrary library;
        std::string error;
        EXPECT_FALSE(library.Read(Library("bad.lib", c.text), error)) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_TRUE(library.elements.empty());
    }
}

} // namespace
