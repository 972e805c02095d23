// The preview's entry points as the host calls them: records gathered from files and work windows,
// checked, and handed to the preview frame.
#include "printout/PreviewEntryPoints.h"

#include "PrintoutFixture.h"
#include "hostapi/docs/FileSelection.h"
#include "hostapi/owl/ItApplication.h"
#include "hostapi/owl/ItFrame.h"
#include "hostapi/owl/Messages.h"
#include "hostapi/textkit/ApGraphWindow.h"
#include "hostapi/textkit/ApTextEdit.h"
#include "hostapi/textkit/DocumentChoice.h"
#include "printout/GrPreviewFrame.h"
#include "printout/GrPrintWindow.h"
#include "printout/GrSelect.h"
#include "printout/PreviewContainerInfo.h"
#include "printout/PrintEnabler.h"
#include "printout/printout.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include <fstream>

namespace {

using velmar::owl::DialogUser;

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

TEST_F(PreviewEntryTest, ThePrinterSetupEntryGoesToTheActivePreviewAndReturnsItsAnswer) {
    velmar::win::InstallPrinter("A3", "velmarpdf", "LPT2:", {420, 297, 300, 300});
    // 300 mm across: two A4 sheets, one A3 sheet.
    velmar::host::QueueFileSelection({Drawing("wide.vdoc", 1, 300, 100)});
    PRINTPREVIEWDOCUMENT();
    ASSERT_NE(Frame(), nullptr);
    GrPrintWindow* w = Frame()->Preview();
    ASSERT_DOUBLE_EQ(w->layout.pageWidth, 210);
    EXPECT_EQ(w->layout.sheetMap.cols, 2u);
    EXPECT_DOUBLE_EQ(w->snapDist2, 52.5 * 52.5);
    // The warning of the first setup, then the A3 printer chosen in the dialog.
    velmar::platform::QueueMessageBoxAnswers({IDOK});
    velmar::win::QueuePrintDialogAnswer({true, "A3"});
    EXPECT_EQ(PRINTERSETUP(), 1);
    EXPECT_EQ(velmar::win::PrintDialogRuns(), 1);
    EXPECT_EQ(GrPrinter::Get()->data->Device(), "A3");
    EXPECT_DOUBLE_EQ(w->layout.pageWidth, 420);
    EXPECT_DOUBLE_EQ(w->layout.pageHeight, 297);
    EXPECT_EQ(w->layout.sheetMap.cols, 1u);
    EXPECT_EQ(w->layout.sheetMap.rows, 1u);
    EXPECT_DOUBLE_EQ(w->snapDist2, 74.25 * 74.25); // 25 % of 297 mm
    // A cancelled dialog answers 0 and leaves the page.
    EXPECT_EQ(PRINTERSETUP(), 0);
    EXPECT_EQ(velmar::win::PrintDialogRuns(), 2);
    EXPECT_DOUBLE_EQ(w->layout.pageWidth, 420);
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

TEST_F(PreviewEntryTest, ThePreviewsEnvironmentComesWithItsActivationAndStaysForTheNextPreview) {
    auto* other = new TMDIChild(*mdi, "other");
    other->Create();
    velmar::host::QueueFileSelection({Drawing("one.vdoc", 1, 100, 50)});
    PRINTPREVIEWDOCUMENT();
    ASSERT_NE(Frame(), nullptr);
    GrPrintWindow* w = Frame()->Preview();
    // The printer's information context goes to the host while the preview is open.
    ASSERT_NE(GetPrinterIC(), nullptr);
    EXPECT_EQ(GetDeviceCaps(GetPrinterIC(), LOGPIXELSX), 600);
    EXPECT_EQ(w->processFlags, 0x0800u | 0x0200u); // another work window stays open beside it
    EXPECT_EQ(w->resourceIds[0], 7330u);
    EXPECT_EQ(w->resourceIds[1], 7331u);
    EXPECT_TRUE(w->CommandTools());

    // Five slots: the bars, the boxes they stand in and the process place holder.
    std::vector<ItEnvironParam>& slots = w->EnvironParams();
    ASSERT_EQ(slots.size(), 5u);
    ItControlBoxHolder* statusBox = GetStatusBarLocationEnv().Find(EnvStatusBox);
    ItControlBoxHolder* dynamicBox = GetStatusBarLocationEnv().Find(EnvDynamicBox);
    ItControlBoxHolder* placeHolder = GetProcessBarLocationEnv().Find(EnvProcessPlaceHolder);
    ASSERT_TRUE(statusBox && dynamicBox && placeHolder);
    EXPECT_EQ(slots[2].object, statusBox);
    EXPECT_EQ(slots[3].object, dynamicBox);
    EXPECT_EQ(slots[4].object, placeHolder);
    EXPECT_EQ(slots[4].kind, 1u);
    EXPECT_EQ(statusBox->window, w);
    EXPECT_EQ(statusBox->enabler, &PrintEnabler::Get());
    EXPECT_EQ(slots[0].object, w->statBar);
    EXPECT_EQ(slots[1].object, w->dynaBar);
    for (int i : {0, 1}) {
        EXPECT_EQ(slots[std::size_t(i)].kind, 32u);
        EXPECT_EQ(slots[std::size_t(i)].aliases, &GetStatusBarLocationAlias());
    }
    EXPECT_EQ(w->statBar->Holder(), statusBox);
    EXPECT_EQ(w->dynaBar->Holder(), dynamicBox);
    EXPECT_EQ(GetStatusBarLocationAlias().Find(7103), w->statBar);
    EXPECT_EQ(GetStatusBarLocationAlias().Find(7102), w->dynaBar);

    // The fields' labels and widths, in the bars' order.
    auto layout = [](const ItControlBoxAlias& bar) {
        std::vector<std::pair<std::string, int>> out;
        for (const auto& g : bar.Gadgets())
            out.emplace_back(g.control ? g.label : "|", g.control ? g.control->Attr.W : g.separator);
        return out;
    };
    const int button = w->statBar->modeButton->Attr.W;
    EXPECT_EQ(layout(*w->statBar), (std::vector<std::pair<std::string, int>>{{"&Документ", 170},
                                                                             {"|", 0},
                                                                             {"", button},
                                                                             {"|", 0},
                                                                             {"&Шаг", 55},
                                                                             {"|", 0},
                                                                             {"&Масштаб", 75},
                                                                             {"|", 0}}));
    EXPECT_EQ(layout(*w->dynaBar),
              (std::vector<std::pair<std::string, int>>{{"&X", 50}, {"|", 2}, {"&Y", 50}}));
    EXPECT_EQ(w->dynaBar->Gadgets()[2].x, 52);

    // Set up, the process runs: the bars show and the enabler serves the tool boxes.
    velmar::owl::PumpMessages();
    EXPECT_TRUE(w->Start());
    EXPECT_TRUE(w->statBar->IsWindowVisible());
    EXPECT_EQ(ItApplication::ToolBoxEnabler(), &PrintEnabler::Get());
    // Another work window taking over hides them and stops the process.
    mdi->HandleMessage(WM_MDIACTIVATE, reinterpret_cast<WPARAM>(other->GetHandle()));
    EXPECT_FALSE(w->Start());
    EXPECT_FALSE(w->statBar->IsWindowVisible());
    EXPECT_FALSE(w->dynaBar->IsWindowVisible());

    // Closed, the preview leaves its bars and boxes to the host, serving no window.
    GrPreviewStatBar* bar = w->statBar;
    mdi->HandleMessage(WM_MDIACTIVATE, reinterpret_cast<WPARAM>(Frame() ? Frame()->GetHandle() : nullptr));
    for (TMDIChild* child : mdi->MDIChildren())
        if (auto* f = dynamic_cast<GrPreviewFrame*>(child)) f->Preview()->HandleMessage(WM_COMMAND, 7150);
    velmar::owl::PumpMessages();
    EXPECT_EQ(bar->receiver, nullptr);
    EXPECT_EQ(statusBox->window, nullptr);
    EXPECT_EQ(GetPrinterIC(), nullptr);

    // The next preview takes the same bars; the boxes it finds keep serving no window.
    velmar::host::QueueFileSelection({Drawing("two.vdoc", 1, 100, 50)});
    PRINTPREVIEWDOCUMENT();
    ASSERT_NE(Frame(), nullptr);
    w = Frame()->Preview();
    EXPECT_EQ(w->statBar, bar);
    EXPECT_EQ(bar->receiver, w);
    EXPECT_EQ(GetStatusBarLocationAlias().Count(), 2u);
    EXPECT_EQ(GetStatusBarLocationEnv().Find(EnvStatusBox), statusBox);
    EXPECT_EQ(statusBox->window, nullptr);
    // The bar's values reach the new preview.
    EXPECT_TRUE(bar->Enter(7120, "2"));
    EXPECT_DOUBLE_EQ(w->work.scale, 2);
}

TEST_F(PreviewEntryTest, BarsStayForTheNextWindowOnlyWhenTheyStandAtTheBottomWithControlBars) {
    velmar::host::QueueFileSelection({Drawing("one.vdoc", 1, 100, 50)});
    PRINTPREVIEWDOCUMENT();
    ASSERT_NE(Frame(), nullptr);
    GrPrintWindow* w = Frame()->Preview();
    velmar::owl::PumpMessages();
    // A next process that shows the same bars.
    PrMainProcess next(nullptr, 1, nullptr);
    next.CreateMasterProcessParams(2);
    next.EnvironParams()[0].object = w->statBar;
    next.EnvironParams()[1].object = w->dynaBar;
    const struct {
        int statusBar, controlBars;
        bool stay;
    } cases[] = {{1, 1, true}, {2, 1, false}, {1, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statusBar * 10 + c.controlBars);
        SetBarLocations(c.statusBar, c.controlBars);
        w->Run();
        w->DeactivateProcessEnviron(&next);
        EXPECT_EQ(w->statBar->IsWindowVisible(), c.stay);
        EXPECT_EQ(w->dynaBar->IsWindowVisible(), c.stay);
        EXPECT_FALSE(GetProcessBarLocationEnv().Find(EnvProcessPlaceHolder)->IsWindowVisible());
    }
}

TEST_F(PreviewEntryTest, TheHostsEventsInterruptOtherProcessesButNotThePreview) {
    velmar::host::QueueFileSelection({Drawing("one.vdoc", 1, 100, 50)});
    PRINTPREVIEWDOCUMENT();
    ASSERT_NE(Frame(), nullptr);
    GrPrintWindow* w = Frame()->Preview();
    velmar::owl::PumpMessages();
    // A work window's process of the host's own, showing a bar of its own.
    TWindow bar(nullptr, "bar");
    PrMainProcess host(nullptr, 1, nullptr);
    host.CreateMasterProcessParams(1);
    host.EnvironParams()[0].object = &bar;
    using Event = void (PrProcess::*)();
    for (Event event : {&PrProcess::CancelProcess, &PrProcess::UndoProcess, &PrProcess::RedoProcess,
                        &PrProcess::SelectionChanged, &PrProcess::DocumentChanged, &PrProcess::ViewChanged,
                        &PrProcess::LayerChanged, &PrProcess::CurveStyleChanged, &PrProcess::SnapChanged,
                        &PrProcess::OptionsChanged}) {
        host.Run();
        (host.*event)();
        EXPECT_FALSE(host.Start());
        EXPECT_FALSE(bar.IsWindowVisible());
        PrProcess& preview = *w;
        (preview.*event)();
        EXPECT_TRUE(w->Start());
        EXPECT_TRUE(w->statBar->IsWindowVisible());
        EXPECT_TRUE(w->dynaBar->IsWindowVisible());
    }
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

// A second work window on a drawing another window shows, noting the commands it receives.
class DrawingView : public PrChildClient {
public:
    DrawingView(GrDocument* d, const MbRect& a) : PrChildClient(nullptr, "", 0, nullptr, nullptr), doc(d), area(a) {}
    GrDocument* doc;
    MbRect area;
    std::vector<unsigned> commands;
    bool GetPrintInfo(PrPrintInfo& info) override {
        info.doc = doc, info.area = area, info.hasArea = true;
        return true;
    }

protected:
    LRESULT DefaultProcessing(UINT msg, WPARAM w, LPARAM l) override {
        if (msg == WM_COMMAND) commands.push_back(unsigned(LOWORD(w)));
        return PrChildClient::DefaultProcessing(msg, w, l);
    }
};

class WorkWindowsTest : public PreviewEntryTest {
protected:
    // A work window in a new MDI child titled title; the newest is the active one.
    template <class W> W* Show(W* client, const char* title) {
        (new TMDIChild(*mdi, title, client))->Create();
        return client;
    }
    ApGraphWindow* Plan() {
        auto doc = std::make_unique<GrDocument>();
        doc->AddSheet(100, 50);
        GrObject line;
        line.p2 = MbCartPoint(100, 50);
        doc->objects.push_back(line);
        return Show(new ApGraphWindow(nullptr, std::move(doc)), "Plan");
    }
    ApTextEdit* Notes() {
        auto doc = std::make_unique<TextDocument>();
        doc->name = "notes";
        doc->pages.push_back({"line"});
        return Show(new ApTextEdit(nullptr, std::move(doc)), "Notes");
    }
    GrPrintWindow* Preview() const { return Frame() ? Frame()->Preview() : nullptr; }
};

TEST_F(WorkWindowsTest, ADrawingWindowTellsWhatItShows) {
    ApGraphWindow* plan = Plan();
    PrPrintInfo info;
    ASSERT_TRUE(plan->GetPrintInfo(info));
    EXPECT_EQ(info.doc, plan->GetEditor()->GetDocument());
    EXPECT_FALSE(info.hasArea);
    plan->area = MbRect(10, 5, 40, 25), plan->hasArea = true;
    ASSERT_TRUE(plan->GetPrintInfo(info));
    EXPECT_TRUE(info.hasArea);
    EXPECT_DOUBLE_EQ(info.area.x2, 40);
}

TEST_F(WorkWindowsTest, OneDrawingInTwoWindowsNeedsNoChoiceAndTakesTheActiveWindow) {
    ApGraphWindow* plan = Plan();
    const MbRect area(10, 10, 60, 40);
    DrawingView* second = Show(new DrawingView(plan->GetEditor()->GetDocument(), area), "Plan:2");
    PRINTPREVIEWDOCUMENT(); // no dialog is scripted: a GrSelect would cancel the preview
    ASSERT_NE(Preview(), nullptr);
    const SArray<DocInfo>& docs = Preview()->layout.docs;
    ASSERT_EQ(docs.count, 1u);
    EXPECT_STREQ(docs[0].name, "Plan:2");
    // The window's area comes along, but the document starts whole; the user switches to the area.
    EXPECT_FALSE(docs[0].clipOn);
    EXPECT_DOUBLE_EQ(docs[0].clip.x1, 10);
    EXPECT_DOUBLE_EQ(docs[0].clip.y2, 40);
    Preview()->HandleMessage(WM_COMMAND, 7155);
    EXPECT_TRUE(docs[0].clipOn);
    EXPECT_DOUBLE_EQ(docs[0].placedRect().GetWidth(), 50);
    // The host's command before a preview goes to the active window only.
    EXPECT_EQ(second->commands, (std::vector<unsigned>{20032}));
    EXPECT_TRUE(plan->commands.empty());
}

TEST_F(WorkWindowsTest, AWindowsAreaComesAlongButTheDocumentStartsWhole) {
    ApGraphWindow* plan = Plan();
    plan->area = MbRect(10, 5, 40, 25), plan->hasArea = true;
    PRINTPREVIEWDOCUMENT();
    ASSERT_NE(Preview(), nullptr);
    const SArray<DocInfo>& docs = Preview()->layout.docs;
    ASSERT_EQ(docs.count, 1u);
    EXPECT_FALSE(docs[0].clipOn);
    EXPECT_DOUBLE_EQ(docs[0].clip.x2, 40);
    EXPECT_DOUBLE_EQ(docs[0].placedRect().GetWidth(), 100);
}

TEST_F(WorkWindowsTest, ADrawingAndATextDocumentAreChosenInTheSelectionDialog) {
    const struct {
        const char* what;
        std::function<void(DialogUser&)> act;
        std::vector<std::string> names;
    } cases[] = {
        {"the active one", [](DialogUser& u) { u.Press(IDOK); }, {"Notes"}},
        {"all", [](DialogUser& u) { u.Tick(202), u.Press(IDOK); }, {"Plan", "Notes"}},
        {"from a file", [](DialogUser& u) { u.Press(201); }, {"file"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Plan();
        Notes();
        const std::string file = Drawing("other.vdoc", 1, 100, 50);
        velmar::host::QueueFileSelection({file});
        std::vector<std::string> titles;
        std::vector<bool> selected;
        bool allEnabledAfter = true;
        int extent = 0;
        velmar::owl::QueueDialogScript([&](DialogUser& u) {
            auto& list = *static_cast<TListBox*>(u.Dialog().GetControl(200));
            for (int i = 0; i < list.GetCount(); ++i) titles.push_back(list.GetString(i));
            extent = list.GetHorizontalExtent();
            for (const GrSelect::Entry& e : dynamic_cast<GrSelect&>(u.Dialog()).entries)
                selected.push_back(e.selected);
            c.act(u);
            allEnabledAfter = u.IsEnabled(202);
        });
        PRINTPREVIEWDOCUMENT();
        EXPECT_EQ(titles, (std::vector<std::string>{"Plan", "Notes"}));
        EXPECT_EQ(selected, (std::vector<bool>{false, true}));
        // The list scrolls across to the end of the wider title, with 8 borders to spare.
        HDC screen = GetDC(nullptr);
        SIZE plan, notes;
        GetTextExtentPoint32A(screen, "Plan", 4, &plan);
        GetTextExtentPoint32A(screen, "Notes", 5, &notes);
        ReleaseDC(nullptr, screen);
        EXPECT_GT(plan.cx, 0);
        EXPECT_EQ(extent, std::max(plan.cx, notes.cx) + 8);
        ASSERT_NE(Preview(), nullptr);
        std::vector<std::string> names;
        const SArray<DocInfo>& docs = Preview()->layout.docs;
        for (uint32_t i = 0; i < docs.count; ++i) names.push_back(docs[i].name);
        EXPECT_EQ(names, c.what == std::string("from a file") ? std::vector<std::string>{file} : c.names);
        if (c.what == std::string("all")) {
            EXPECT_FALSE(allEnabledAfter); // ticked, it locks itself
        }
        main.reset();
        velmar::owl::ResetWindows();
        mdi = new TMDIClient();
        main = std::make_unique<ItFrame>(nullptr, "main", mdi);
        GetApplicationObject()->SetMainWindow(main.get());
        main->Create();
    }
}

} // namespace
