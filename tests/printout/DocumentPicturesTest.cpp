// Pictures of document files for the open-file dialogs: the picture cache keeps read documents
// per handle (ten at most, newest first), drops them on request, and reuses freed handles.
#include "printout/PrintoutFixture.h"

#include "printout/PreviewContainerInfo.h"

#include "hostapi/docs/DocumentLibrary.h"
#include "hostapi/owl/Cursors.h"

#include <cstring>
#include <fstream>

namespace {

// Requests pictures of small text documents written for each test and checks the result, the
// handle and the entries left in the global picture cache. A request carries a file, a handle and
// a kind; handle 0 asks for a new container, and the number that comes back leads later requests
// to the same one. Since the cache outlives a test, it is emptied after each. The one-shot drawing
// function is tested beside it and must leave the cache untouched.
class DocumentPicturesTest : public velmar::test::PrintoutFixture {
protected:
    // Without the flush, containers of one test would keep their numbers taken, and the next test
    // would not get handle 1.
    void TearDown() override {
        PictureCache().containers.Flush(DeleteIfOwned);
        PrintoutFixture::TearDown();
    }
    // Writing the same name again replaces the file, which is how tests damage a document after it
    // was cached. The damaged form has words where the line's coordinates belong. The stream is a
    // temporary, so the file is closed before the path is returned.
    std::string Drawing(const std::string& name, bool damaged = false) {
        const std::string path = Path(name + ".vdoc");
        std::ofstream(path) << "velmar-document 1\ntype drawing\nsheet 100 50\n"
                            << (damaged ? "line one two\n" : "line 0 0 100 50\n");
        return path;
    }
    // The handle goes in and out: the caller's variable is overwritten with the number the request
    // ends with, so passing it again stays in the same container.
    static char Request(const std::string& file, int& handle, int kind = OpPreviewInfo::Draw) {
        OpPreviewInfo request;
        request.fileName = new char[file.size() + 1];
        std::strcpy(request.fileName, file.c_str());
        request.cacheHandle = handle;
        request.kind = kind;
        const char result = PREVIEWFILEONOSDIALOG(&request);
        handle = request.cacheHandle;
        return result;
    }
};

TEST_F(DocumentPicturesTest, ACachedDocumentIsNotReadAgainUntilItIsDropped) {
    int handle = 0;
    const std::string a = Drawing("a");
    EXPECT_EQ(Request(a, handle), 1);
    EXPECT_EQ(handle, 1);
    // Damaged on disk: the cached document still answers.
    Drawing("a", true);
    // Reading the file now would give 0, so the 1 proves that the cache answered.
    EXPECT_EQ(Request(a, handle), 1);
    // Dropped, it is read again, and now fails.
    EXPECT_EQ(Request(a, handle, OpPreviewInfo::DropDocument), 1);
    EXPECT_EQ(Request(a, handle), 0);
    ASSERT_NE(PictureCache().Find(handle), nullptr);
    // The failed read still leaves its entry in the container, only without a usable picture.
    EXPECT_EQ(PictureCache().Find(handle)->documents.count, 1u);
}

TEST_F(DocumentPicturesTest, TheEleventhDocumentPushesTheFirstOut) {
    int handle = 0;
    std::vector<std::string> files;
    for (char c = 'a'; c <= 'k'; ++c) files.push_back(Drawing(std::string(1, c)));
    // All eleven requests share one handle, so they compete for the ten places of one container.
    for (const std::string& f : files) EXPECT_EQ(Request(f, handle), 1);
    const PreviewContainerInfo* container = PictureCache().Find(handle);
    ASSERT_NE(container, nullptr);
    ASSERT_EQ(container->documents.count, 10u);
    EXPECT_EQ(container->documents[0]->fileName, files.back());
    // The last place holds the second file, "b": "a" was the oldest and had to go when "k" came.
    EXPECT_EQ(container->documents[9]->fileName, files[1]);
    // A cached "a" would still answer 1; damaged on disk, it gives 0 and so shows that it was
    // really pushed out.
    Drawing("a", true);
    EXPECT_EQ(Request(files[0], handle), 0);
    // Even a document that fails to read takes the front place.
    EXPECT_EQ(container->documents[0]->fileName, files[0]);
}

TEST_F(DocumentPicturesTest, HandlesAreTheSmallestFreeNumbers) {
    const std::string a = Drawing("a");
    int h[3] = {0, 0, 0};
    // Each handle starts at 0, so every request opens a container of its own although the file is
    // the same.
    for (int& handle : h) Request(a, handle);
    EXPECT_EQ(h[0], 1);
    EXPECT_EQ(h[1], 2);
    EXPECT_EQ(h[2], 3);
    int two = 2;
    // The container is chosen by its handle; no file is needed to drop it.
    EXPECT_EQ(Request("", two, OpPreviewInfo::DropContainer), 1);
    EXPECT_EQ(PictureCache().Find(2), nullptr);
    int next = 0;
    Request(a, next);
    // The freed 2 is given out again before 4 is ever used.
    EXPECT_EQ(next, 2);
    // A handle of no container: nothing, 1.
    int none = 9;
    EXPECT_EQ(Request(a, none), 1);
    EXPECT_EQ(PictureCache().Find(9), nullptr);
}

TEST_F(DocumentPicturesTest, FilesOfNoKnownTypeGetNoEntry) {
    const std::string text = Path("notes.txt");
    std::ofstream(text) << "just a text\n";
    int handle = 0;
    // The result 1 does not mean that a picture was drawn: a file of no known type also gives it,
    // and the handle left at 0 shows that no container was made.
    EXPECT_EQ(Request(text, handle), 1);
    EXPECT_EQ(handle, 0);
    EXPECT_EQ(Request(Path("lib.lib") + "|element", handle), 1);
    EXPECT_EQ(handle, 0);
    // A drawing that cannot be read: an entry without a document.
    EXPECT_EQ(Request(Drawing("bad", true), handle), 0);
    EXPECT_EQ(handle, 1);
}

TEST_F(DocumentPicturesTest, OneShotPicturesLeaveNoCacheAndWaitWhileTheyRead) {
    // The picture's box in a dialog: the dialog shows the wait cursor while the file is read and
    // its own cursor again after, also when the name is refused.
    auto* dialog = new TWindow(nullptr);
    dialog->Attr.W = 300, dialog->Attr.H = 200;
    // The box is a child of the dialog because the wait cursor is shown on the parent.
    auto* window = new TWindow(dialog);
    window->Attr.W = 200, window->Attr.H = 100;
    dialog->Create();
    const HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW), wait = LoadCursorA(nullptr, IDC_WAIT);
    // With equal handles the expected sequence below could not tell waiting from not waiting.
    ASSERT_NE(wait, arrow);
    const std::vector<HCURSOR> waitedAndBack = {wait, arrow, arrow};
    const std::string a = Drawing("a");
    // The function takes a writable char*, so the name is copied, and the vector needs its
    // terminating zero added by hand.
    std::vector<char> name(a.begin(), a.end());
    name.push_back('\0');
    char quoted[] = "a\"b.vdoc";
    for (char* file : {name.data(), quoted}) {
        // Reset on each pass, so that the list holds only the cursors of this one call.
        velmar::owl::ResetCursors();
        EXPECT_EQ(DrawVelmarDocument(window->GetHandle(), file), file == quoted ? 0 : 1);
        EXPECT_EQ(velmar::owl::ShownCursors(), waitedAndBack) << file;
        EXPECT_EQ(GetCursor(), arrow);
        EXPECT_EQ(dialog->GetCursor(), nullptr);
    }
    // Neither a container nor a handle may remain, since nobody would be left to drop them.
    EXPECT_EQ(PictureCache().containers.count, 0u);
    EXPECT_EQ(PictureCache().handles.count, 0u);
    // A window without a parent has none to show the wait on.
    velmar::owl::ResetCursors();
    EXPECT_EQ(DrawVelmarDocument(dialog->GetHandle(), name.data()), 1);
    EXPECT_EQ(velmar::owl::ShownCursors(), std::vector<HCURSOR>{arrow});
    EXPECT_EQ(DrawVelmarDocument(nullptr, name.data()), 0);
    delete dialog;
}

TEST_F(DocumentPicturesTest, LibraryElementsAreReadThroughTheirLibrary) {
    // Writes a library with a good fragment, a part and a damaged fragment; the root text is what
    // differs between the three libraries. The returned path ends in "|", so an element's name can
    // be appended directly.
    const auto library = [this](const std::string& name, const std::string& root) {
        const std::string path = Path(name);
        std::ofstream(path) << "velmar-library 1\nroot \"" << root << "\"\n"
                            << "element \"bolt\"\nvelmar-document 1\ntype fragment\nsheet 100 50\nline 0 0 100 50\nend\n"
                            << "element \"gear\"\nvelmar-document 1\ntype part\nmodel \"gear.stp\"\nend\n"
                            << "element \"damaged\"\nvelmar-document 1\ntype fragment\nline one two\nend\n";
        return path + "|";
    };
    const std::string fragments = library("fragments.lib", "Fragments library");
    const std::string models = library("models.lib", "3D Velmar-Documents library");
    const std::string other = library("other.lib", "fragments library");
    // The entry's type follows the library's root, not the element: "gear" is a part, yet its
    // entry is sdt_Assembly. "damaged" fails after its catalogue was opened, "nut" without opening
    // one. An unknown root or a missing library gives 1 and no entry.
    const struct {
        std::string name;
        char result;
        int type;             // of the entry, 0 for none
        SysDocumentType read; // of the document read
        bool fromLibrary;     // a graphic element's catalogue was opened: it belongs to the library
    } cases[] = {
        {fragments + "bolt", 1, sdt_Fragment, sdt_Fragment, true},
        {fragments + "damaged", 0, sdt_Fragment, sdt_None, true},
        {fragments + "nut", 0, sdt_Fragment, sdt_None, false},
        {models + "gear", 1, sdt_Assembly, sdt_Part, false},
        // Root names are compared exactly.
        {other + "bolt", 1, 0, sdt_None, false},
        {Path("missing.lib") + "|bolt", 1, 0, sdt_None, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Main file name and read mode are global and changed by reading an element, so each case
        // starts from known values.
        OpSmartFileName::SetMainFileName("");
        DataBank::normalReadWriteMode = 0;
        int handle = 0;
        EXPECT_EQ(Request(c.name, handle), c.result);
        const PreviewContainerInfo* container = PictureCache().Find(handle);
        ASSERT_EQ(container != nullptr, c.type != 0);
        // Cases without an entry end here; the checks below need one.
        if (!container) continue;
        const PreviewDocumentInfo& entry = *container->documents[0];
        EXPECT_EQ(entry.type, c.type);
        EXPECT_EQ(entry.document ? entry.document->DocType() : sdt_None, c.read);
        // The path is fixed because every case marked fromLibrary uses fragments.lib; a case from
        // another library would need its own path here.
        EXPECT_EQ(OpSmartFileName::MainFileName(), c.fromLibrary ? Path("fragments.lib") : "");
        EXPECT_EQ(DataBank::normalReadWriteMode, c.fromLibrary ? 1 : 0);
    }
}

} // namespace
