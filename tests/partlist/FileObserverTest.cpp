// The host's file observer watching the style libraries of the drawings a parts list opened
// without windows, and of drawings open in windows.
#include "PartsListFixture.h"

#include "hostapi/owl/SyFileObserver.h"
#include "partlist/partlist.h"

#include <chrono>
#include <filesystem>

namespace {

// The host's window that hears of changed files and tells the parts lists.
class ObserverWindow : public TWindow {
public:
    ObserverWindow() : TWindow(nullptr, "observer") {}
    std::vector<std::string> heard;

protected:
    LRESULT DefaultProcessing(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg != WM_HOST_FILECHANGED) return TWindow::DefaultProcessing(msg, wParam, lParam);
        std::string name = reinterpret_cast<const char*>(lParam);
        heard.push_back(name);
        SpcBlindArr::FilesChanged(name);
        return 1;
    }
};

class FileObserver : public PartsListFixture {
protected:
    void SetUp() override {
        PartsListFixture::SetUp();
        SyFileObserver::Reset();
        observer.Create();
    }
    void TearDown() override {
        CloseAll();
        SpcBlindArr::editArr.observer = nullptr;
        SyFileObserver::Reset();
        PartsListFixture::TearDown();
    }
    static void Touch(const std::string& file) {
        std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(10));
    }
    std::vector<std::string> Observed() const { return SyFileObserver::Observed(observer.GetHandle()); }

    ObserverWindow observer;
};

} // namespace

TEST_F(FileObserver, TheLibrariesOfWindowlessDrawingsAreObservedWhileTheyAreOpen) {
    const std::string first = Path("first.lyt"), second = Path("second.lyt");
    std::filesystem::copy_file(Path("eskd.lyt"), first);
    std::filesystem::copy_file(Path("eskd.lyt"), second);
    Write("a.vdoc", WithLibrary(sheetA, first)), Write("b.vdoc", WithLibrary(sheetB, second));
    std::string path = Write("list.vdoc", WithLibrary(partsList, first));
    SpcBlindArr::RegisterObservedFiles(&observer);
    SpcBlindArr::RegisterObservedFiles(nullptr);
    EXPECT_EQ(SpcBlindArr::editArr.observer, &observer);
    ASSERT_TRUE(EDITSPECIFICATIONDOCUMENT(path.data(), false, false, false));
    ASSERT_EQ(SpcBlindArr::editArr.count, 2u);
    EXPECT_EQ(Observed(), (std::vector<std::string>{first, second}));

    // Nothing changed, nothing heard; a changed library reaches only the drawings that use it.
    EXPECT_EQ(SyFileObserver::Poll(), 0);
    Touch(second);
    EXPECT_EQ(SyFileObserver::Poll(), 1);
    EXPECT_EQ(observer.heard, std::vector<std::string>{second});
    const auto style = [](size_t i) {
        return SpcBlindArr::editArr[uint32_t(i)]->editor->GetDocument()->partsLists->descriptions[0]->changedStyle;
    };
    EXPECT_FALSE(style(0));
    EXPECT_TRUE(style(1));
    EXPECT_EQ(SyFileObserver::Poll(), 0);

    // A drawing that leaves takes its library out of the observed files.
    SpcBlindArr::CloseBlindEdit(Path("b.vdoc").c_str());
    EXPECT_EQ(Observed(), std::vector<std::string>{first});
    CloseAll();
    EXPECT_TRUE(Observed().empty());
}

TEST_F(FileObserver, FilesTheHostWritesItselfAreNotReported) {
    const std::string a = Write("a.vdoc", sheetA);
    Write("b.vdoc", sheetB);
    std::string path = Write("list.vdoc", partsList);
    SpcDocument* doc = EDITSPECIFICATIONDOCUMENT(path.data(), false, false, false);
    ASSERT_TRUE(doc);
    SyFileObserver::Register(observer.GetHandle(), 0, a.c_str());
    Touch(a);
    // Saving writes the drawing back through its windowless editor, which tells the observer.
    doc->description.objects[0].name = "Housing";
    doc->description.objectsChanged = true;
    ASSERT_TRUE(SAVESPCDOCUMENTBYNAME(path.c_str()));
    auto written = Read(a);
    EXPECT_EQ(Description(*written)->FindObj(1, true)->name, "Housing");
    EXPECT_EQ(SyFileObserver::Poll(), 0);
    EXPECT_TRUE(observer.heard.empty());
}

TEST_F(FileObserver, ADrawingInAWindowRegistersItsFilesForItsWindow) {
    const std::string library = Write("first.lyt", "x");
    const std::string a = Write("a.vdoc", WithLibrary(sheetA, library));
    ApGraphWindow* window = OpenWindow(a);
    CmSpcDescription* shown = window->GetEditor()->GetDocument()->partsLists->descriptions[0].get();
    EXPECT_EQ(SpcBlindArr::RegisterObservedFiles(*shown), 1);
    EXPECT_EQ(SyFileObserver::Observed(window->GetHandle()), std::vector<std::string>{library});
    // A drawing without a window of its own registers nothing.
    auto windowless = Read(a);
    EXPECT_EQ(SpcBlindArr::RegisterObservedFiles(*windowless->partsLists->descriptions[0]), 0);
}
