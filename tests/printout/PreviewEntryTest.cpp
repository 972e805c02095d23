// The preview's entry points as the host calls them: records gathered from files and work windows,
// checked, and handed to the preview frame.
#include "printout/PreviewEntryPoints.h"

#include "PrintoutFixture.h"
#include "hostapi/docs/FileSelection.h"
#include "hostapi/owl/ItApplication.h"
#include "hostapi/owl/ItFrame.h"
#include "hostapi/owl/Messages.h"
#include "hostapi/textkit/DocumentChoice.h"
#include "printout/GrPreviewFrame.h"
#include "printout/GrPrintWindow.h"
#include "printout/PreviewContainerInfo.h"

#include <gtest/gtest.h>

#include <cstring>

#include <fstream>

namespace {

class PreviewEntryTest : public velmar::test::PrintoutFixture {
protected:
    TMDIClient* mdi = nullptr;
    std::unique_ptr<ItFrame> main;

    void SetUp() override {
        PrintoutFixture::SetUp();
        velmar::docs::ResetFileSelection();
        velmar::host::ResetDocumentChoice();
        InstallOffice();
        mdi = new TMDIClient();
        main = std::make_unique<ItFrame>(nullptr, "main", mdi);
        GetApplicationObject()->SetMainWindow(main.get());
        main->Create();
    }
    void TearDown() override {
        main.reset();
        velmar::owl::ResetWindows();
        velmar::docs::ResetFileSelection();
        velmar::host::ResetDocumentChoice();
        PrintoutFixture::TearDown();
    }
    // A drawing file of sheets w x h, each with a line across it unless empty.
    std::string Drawing(const std::string& name, int sheets, double w, double h, bool empty = false) {
        const std::string path = Path(name);
        std::ofstream f(path);
        f << "velmar-document 1\ntype drawing\nname \"" << name << "\"\n";
        for (int i = 0; i < sheets; ++i) {
            f << "sheet " << w << " " << h << "\n";
            if (!empty) f << "line 0 0 " << w << " " << h << "\n";
        }
        return path;
    }
    GrPreviewFrame* Frame() const { return dynamic_cast<GrPreviewFrame*>(mdi->GetActiveMDIChild()); }
};

TEST_F(PreviewEntryTest, FilesChosenWhenNoWorkWindowIsOpen) {
    // A three-sheet drawing gives three records, only the first owning the document.
    velmar::host::QueueFileSelection({Drawing("three.vdoc", 3, 100, 50)});
    PRINTPREVIEWDOCUMENT();
    GrPreviewFrame* frame = Frame();
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->modal);
    EXPECT_EQ(frame->GetId(), 7000);
    EXPECT_TRUE(frame->Attr.Style & WS_MAXIMIZE);
    GrPrintWindow* w = frame->Preview();
    ASSERT_EQ(w->layout.docs.count, 3u);
    EXPECT_EQ(w->docsOwned.count, 1u);
    EXPECT_EQ(w->layout.docs[2].sheet, 2);
    // Only Close is left in the system menu; restore and minimise requests are ignored.
    ASSERT_EQ(frame->GetSystemMenu().GetMenuItemCount(), 1);
    EXPECT_EQ(frame->GetSystemMenu().GetMenuItemID(0), int(SC_CLOSE));
    frame->HandleMessage(WM_SYSCOMMAND, SC_MINIMIZE);
    frame->HandleMessage(WM_SYSCOMMAND, SC_RESTORE);
    EXPECT_TRUE(frame->IsCreated());
    w->HandleMessage(WM_COMMAND, 7150);
    velmar::owl::PumpMessages();
    EXPECT_EQ(Frame(), nullptr);
}

// A request owns its name as an array.
char* NameOf(const std::string& path) {
    char* name = new char[path.size() + 1];
    std::memcpy(name, path.c_str(), path.size() + 1);
    return name;
}

TEST_F(PreviewEntryTest, TheOpenDialogShowsPicturesAndWithdrawsWhatCannotBeRead) {
    const std::string good = Drawing("good.vdoc", 1, 100, 50), text = Path("notes.txt"),
                      broken = Path("broken.vdoc");
    std::ofstream(text) << "no document\n";
    std::ofstream(broken) << "velmar-document 1\ntype drawing\nsheet 100\n";
    velmar::host::QueueFileSelection({text, good, broken});
    PRINTPREVIEWDOCUMENT();
    ASSERT_NE(Frame(), nullptr);
    EXPECT_EQ(Frame()->Preview()->layout.docs.count, 1u);
    // Names of no document type and files that cannot be read go back to the dialog's provider.
    EXPECT_EQ(velmar::docs::UndoneFileChoices(), (std::vector<std::string>{text, broken}));
    const auto& shown = velmar::host::FileSelections();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].fileType, 0);
    EXPECT_EQ(shown[0].extension, GetFileExtension(4));
    EXPECT_EQ(shown[0].filter, GetFileFilter(0));
    // The dialog's picture of the file pointed at comes from the module's picture cache.
    ASSERT_NE(shown[0].preview, nullptr);
    OpPreviewInfo request;
    request.fileName = NameOf(good);
    EXPECT_TRUE(shown[0].preview(request));
    EXPECT_NE(request.cacheHandle, 0);
    OpPreviewInfo unreadable;
    unreadable.fileName = NameOf(broken);
    unreadable.cacheHandle = request.cacheHandle;
    EXPECT_FALSE(shown[0].preview(unreadable));
    OpPreviewInfo drop;
    drop.cacheHandle = request.cacheHandle;
    drop.kind = OpPreviewInfo::DropContainer;
    EXPECT_TRUE(shown[0].preview(drop));
}

TEST_F(PreviewEntryTest, CancellingTheFileDialogOpensNothing) {
    PRINTPREVIEWDOCUMENT();
    EXPECT_EQ(velmar::host::FileSelections().size(), 1u);
    EXPECT_EQ(Frame(), nullptr);
    // An empty list without asking: no dialog, 0.
    RPArray<std::string> none(0, 1);
    EXPECT_EQ(LIBPRINTPREVIEWDOCUMENT(&none, false), 0);
    EXPECT_EQ(velmar::host::FileSelections().size(), 1u);
}

TEST_F(PreviewEntryTest, TooLargeDocumentsAreScaledToTheLimitOrDropped) {
    // 30 m wide on a 210 mm page: 30000 / 210 > 100 sheets; limit 100 * 210 / 30000 = 0.7.
    velmar::host::QueueFileSelection({Drawing("wide.vdoc", 1, 30000, 100), Drawing("ok.vdoc", 1, 100, 100)});
    velmar::platform::QueueMessageBoxAnswers({IDYES});
    PRINTPREVIEWDOCUMENT();
    const auto& boxes = velmar::platform::RecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find(Path("wide.vdoc")), std::string::npos);
    EXPECT_NE(boxes[0].text.find("210.0x297.0"), std::string::npos);
    EXPECT_NE(boxes[0].text.find("0.700"), std::string::npos);
    ASSERT_NE(Frame(), nullptr);
    GrPrintWindow* w = Frame()->Preview();
    ASSERT_EQ(w->layout.docs.count, 2u);
    EXPECT_DOUBLE_EQ(w->layout.docs[0].scale, 0.7);
    EXPECT_DOUBLE_EQ(w->layout.docs[1].x, 30000 * 0.7 + 5);

    // Answering no drops it, and nothing is left to show.
    Frame()->HandleMessage(WM_CLOSE);
    velmar::owl::PumpMessages();
    velmar::host::QueueFileSelection({Drawing("wide.vdoc", 1, 30000, 100)});
    velmar::platform::QueueMessageBoxAnswers({IDNO});
    PRINTPREVIEWDOCUMENT();
    EXPECT_EQ(Frame(), nullptr);
}

TEST_F(PreviewEntryTest, ModalPreviewReturnsWhenItsFrameCloses) {
    std::string name = Drawing("one.vdoc", 2, 100, 50);
    RPArray<std::string> list(0, 1);
    list.Add(&name);
    // The user closes the preview while the host waits in its modal loop.
    bool closed = false;
    auto closer = [&] {
        if (GrPreviewFrame* f = Frame()) {
            EXPECT_TRUE(f->modal);
            EXPECT_EQ(f->Preview()->layout.docs.count, 1u); // one record of the whole document
            f->Preview()->PostMessage(WM_COMMAND, 7150);
            closed = true;
        }
    };
    // The frame's set-up posts its first message; the close follows it in the queue.
    velmar::owl::SetDialogUser(nullptr);
    struct Watch : TWindow {
        std::function<void()> f;
        explicit Watch(std::function<void()> g) : TWindow(nullptr), f(std::move(g)) {}
        LRESULT ReceiveMessage(UINT msg, WPARAM w, LPARAM l) override {
            if (msg == WM_USER) f();
            return TWindow::ReceiveMessage(msg, w, l);
        }
    } watch(closer);
    watch.Create();
    watch.PostMessage(WM_USER);
    EXPECT_EQ(LIBPRINTPREVIEWDOCUMENT(&list, false), 1);
    EXPECT_TRUE(closed);
    EXPECT_EQ(Frame(), nullptr);
    EXPECT_FALSE(ItApplication::InModal());
}

// An MDI client that notes the windows it is asked to restore.
class RestoreRecorder : public TMDIClient {
public:
    std::vector<HWND> restored;
    LRESULT DefaultProcessing(UINT msg, WPARAM w, LPARAM l) override {
        if (msg == WM_MDIRESTORE) restored.push_back(reinterpret_cast<HWND>(w));
        return TMDIClient::DefaultProcessing(msg, w, l);
    }
};

TEST_F(PreviewEntryTest, TheWindowActivatedAfterThePreviewIsRestoredUnlessTheFirstWasMaximised) {
    // The state of the work window active before the preview: minimised or normal asks the MDI
    // client to restore the window activated after it; maximised leaves it maximised.
    const struct {
        DWORD style;
        bool restores;
    } cases[] = {{WS_MINIMIZE, true}, {0, true}, {WS_MAXIMIZE, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        main.reset();
        velmar::owl::ResetWindows();
        auto* client = new RestoreRecorder();
        mdi = client;
        main = std::make_unique<ItFrame>(nullptr, "main", mdi);
        GetApplicationObject()->SetMainWindow(main.get());
        main->Create();
        auto* next = new TMDIChild(*mdi, "next");
        next->Create();
        auto* before = new TMDIChild(*mdi, "before");
        before->Attr.Style |= c.style;
        before->Create();
        velmar::host::QueueFileSelection({Drawing("one.vdoc", 1, 100, 50)});
        PRINTPREVIEWDOCUMENT();
        GrPreviewFrame* frame = Frame();
        ASSERT_NE(frame, nullptr);
        EXPECT_FALSE(next->IsWindowEnabled()); // the others wait while the preview is active
        mdi->HandleMessage(WM_MDIACTIVATE, reinterpret_cast<WPARAM>(next->GetHandle()));
        velmar::owl::PumpMessages();
        EXPECT_TRUE(next->IsWindowEnabled());
        if (c.restores) {
            ASSERT_EQ(client->restored.size(), 1u);
            EXPECT_EQ(client->restored[0], next->GetHandle());
        } else {
            EXPECT_TRUE(client->restored.empty());
        }
    }
}

} // namespace
