// The preview window driven by keys, commands and the mouse; positions against layouts worked out
// by hand in millimetres.
#include "printout/GrPrintWindow.h"

#include "PrintoutFixture.h"
#include "hostapi/docs/FileSelection.h"
#include "hostapi/owl/Cursors.h"
#include "hostapi/owl/ItApplication.h"
#include "hostapi/owl/ItFrame.h"
#include "hostapi/owl/Keyboard.h"
#include "hostapi/owl/Messages.h"
#include "hostapi/owl/TGadgetWindow.h"
#include "hostapi/owl/TMenu.h"
#include "hostapi/textkit/DocumentChoice.h"
#include "printout/GrPreviewStatBar.h"
#include "printout/PrintEnabler.h"
#include "printout/PrintOpt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <new>

namespace {

using velmar::win::RecordedCalls;

class GrPrintWindowTest : public velmar::test::PrintoutFixture {
protected:
    std::vector<std::unique_ptr<GrDocument>> docs;
    SArray<DocInfo> records{0, 1};

    void SetUp() override {
        PrintoutFixture::SetUp();
        InstallOffice();
        PrintOpt::opt().Reset();
        cursorStep = 5;
        ObjsOpt::opt.sheetOffset = 2;
    }
    void Restart() {
        for (uint32_t i = 0; i < records.count; ++i) records[i].ownsDoc = 0, records[i].destroy();
        records.count = 0;
        docs.clear();
        models.clear();
    }
    void TearDown() override {
        Restart();
        PrintOpt::opt().Reset();
        ObjsOpt::opt.sheetOffset = 0;
        cursorStep = 5;
        PrintoutFixture::TearDown();
    }
    // A one-sheet drawing w x h with one line, as a record of the request.
    void AddDoc(double w, double h, const char* name = "doc") {
        docs.push_back(std::make_unique<GrDocument>());
        GrDocument& d = *docs.back();
        d.AddSheet(w, h);
        GrObject line;
        line.p1 = MbCartPoint(0, 0), line.p2 = MbCartPoint(w, h);
        d.objects.push_back(line);
        MbRect r = d.SheetRect(0);
        new (records.AddEmpty()) DocInfo(&d, nullptr, 0, r, 1.0, name, nullptr, false, 1);
    }
    // A 3D model w x h as a record of the request.
    void AddModel(double w, double h) {
        auto* model = new ModelDocument();
        model->width = w, model->height = h;
        models.emplace_back(model);
        MbRect r(0, 0, w, h);
        new (records.AddEmpty()) DocInfo(model, nullptr, 0, r, 1.0, "model", nullptr, false, 1);
    }
    std::vector<std::unique_ptr<ModelDocument>> models;
    std::unique_ptr<GrPrintWindow> Open(double pw = 210, double ph = 297) {
        auto w = std::make_unique<GrPrintWindow>(records, OutObjectColor, false, pw, ph);
        w->Create();
        w->MoveWindow(0, 0, 800, 600);
        // Its frame makes it the active work window, as the first one open.
        w->LookCurrentEnvironState(true, false, true, nullptr);
        velmar::owl::PumpMessages();
        return w;
    }
    static TPoint Device(const GrPrintWindow& w, double x, double y) {
        const MbCartPoint p = w.layout.PPtoLP(MbCartPoint(x, y));
        return TPoint(LONG(std::lround(p.x)), LONG(std::lround(p.y)));
    }
    static void Key(GrPrintWindow& w, int key, bool shift = false) {
        velmar::owl::SetKeyHeld(VK_SHIFT, shift);
        w.HandleMessage(WM_KEYDOWN, WPARAM(key), 1);
        velmar::owl::SetKeyHeld(VK_SHIFT, false);
    }
    static void Command(GrPrintWindow& w, UINT id) { w.HandleMessage(WM_COMMAND, id); }
    // The resource number of the cursor the window's class shows, 0 for none.
    static unsigned ClassCursor(const GrPrintWindow& w) {
        const CursorResource* c = CursorResourceOf(GetClassCursor(w.GetHandle()));
        return c ? c->id : 0;
    }
    static LPARAM At(const TPoint& p) { return MAKELPARAM(WORD(p.x), WORD(p.y)); }
    // A drag with the left button from one layout point to another, the hit test asked at each.
    static void Drag(GrPrintWindow& w, double x1, double y1, double x2, double y2) {
        const TPoint a = Device(w, x1, y1), b = Device(w, x2, y2);
        w.HandleMessage(WM_NCHITTEST, 0, At(a));
        w.HandleMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(a));
        w.HandleMessage(WM_MOUSEMOVE, MK_LBUTTON, At(b));
        w.HandleMessage(WM_NCHITTEST, 0, At(b));
    }
};

TEST_F(GrPrintWindowTest, DocumentsStartSideBySideAndTheWindowOwnsReadDocuments) {
    AddDoc(210, 297);
    AddDoc(100, 50);
    AddDoc(40, 40);
    // The third record owns a document of its own, as one read from a file.
    auto* owned = new GrDocument();
    owned->AddSheet(10, 10);
    records[2].doc = owned, records[2].ownsDoc = 1;
    {
        auto w = Open();
        EXPECT_TRUE(SyVars::printPreview);
        EXPECT_EQ(w->GetId(), 7000);
        EXPECT_DOUBLE_EQ(w->layout.docs[0].x, 0);
        EXPECT_DOUBLE_EQ(w->layout.docs[1].x, 215);
        EXPECT_DOUBLE_EQ(w->layout.docs[2].x, 320);
        EXPECT_EQ(w->docsOwned.count, 1u);
        EXPECT_EQ(w->curDoc, 0);
        EXPECT_DOUBLE_EQ(w->snapDist2, 52.5 * 52.5); // 25 % of 210 mm
        EXPECT_EQ(w->statBar->docField->GetCount(), 3);
        EXPECT_EQ(ItApplication::MessageText(),
                  "Устройство вывода: Office на LPT1:  Размер страницы : 210.0 x 297.0.  Требуется страниц : 2");
    }
    EXPECT_FALSE(SyVars::printPreview);
    records[2].ownsDoc = 0; // deleted with the window; ASan watches
    records[2].doc = nullptr;
}

TEST_F(GrPrintWindowTest, ArrowsEditTheWorkingCopyUntilEnterOrEsc) {
    AddDoc(100, 100);
    AddDoc(100, 100);
    auto w = Open();
    // A key ends the host's help walk.
    ItFrame::SetWalkHelpMode(true);
    Key(*w, VK_RIGHT);
    EXPECT_FALSE(ItFrame::WalkHelpMode());
    Key(*w, VK_UP);
    Key(*w, VK_UP);
    EXPECT_DOUBLE_EQ(w->work.x, 5);
    EXPECT_DOUBLE_EQ(w->work.y, 10);
    EXPECT_DOUBLE_EQ(w->layout.docs[0].x, 0); // not committed yet
    Key(*w, VK_ESCAPE);
    EXPECT_DOUBLE_EQ(w->work.x, 0);
    EXPECT_DOUBLE_EQ(w->work.y, 0);
    // Moves stop at 0.
    Key(*w, VK_LEFT);
    Key(*w, VK_DOWN);
    EXPECT_FALSE(w->workChanged);
    // Enter keeps; the step typed into the bar is the arrows' step.
    ASSERT_TRUE(w->statBar->Enter(7114, "12.5"));
    Key(*w, VK_RIGHT);
    Key(*w, VK_RETURN);
    EXPECT_DOUBLE_EQ(w->layout.docs[0].x, 12.5);
    EXPECT_EQ(w->dynaBar->xField->GetText().substr(0, 1), "1");
    // Tab goes on to the next record and drops the previous one's edits.
    Key(*w, VK_UP);
    Key(*w, VK_TAB);
    EXPECT_EQ(w->curDoc, 1);
    EXPECT_DOUBLE_EQ(w->layout.docs[0].y, 0);
    Key(*w, VK_TAB, true);
    EXPECT_EQ(w->curDoc, 0);
    // Shift with an arrow scales: (100 * 1 + 12.5) / 100.
    Key(*w, VK_RIGHT, true);
    EXPECT_DOUBLE_EQ(w->work.scale, 1.125);
}

TEST_F(GrPrintWindowTest, ACommitShowsTheCursorAgainAndADiscardDoesNot) {
    AddDoc(100, 100);
    auto w = Open();
    const auto shown = [] { return velmar::owl::ShownCursors().size(); };
    Key(*w, VK_RIGHT);
    std::size_t before = shown();
    Key(*w, VK_ESCAPE);
    EXPECT_EQ(shown(), before);
    Key(*w, VK_RIGHT);
    before = shown();
    Key(*w, VK_RETURN);
    EXPECT_EQ(shown(), before + 1);
    EXPECT_DOUBLE_EQ(w->layout.docs[0].x, 5);
}

TEST_F(GrPrintWindowTest, AScaleForEverySheetStartsTheWorkingCopyAgainFromItsRecord) {
    // One document of two sheets: two records; the first moved but not committed.
    docs.push_back(std::make_unique<GrDocument>());
    GrDocument& d = *docs.back();
    d.AddSheet(100, 100);
    d.AddSheet(100, 100);
    for (int s = 0; s < 2; ++s) {
        MbRect r = d.SheetRect(s);
        new (records.AddEmpty()) DocInfo(&d, nullptr, s, r, 1.0, "two", nullptr, false, 1);
    }
    auto w = Open();
    Key(*w, VK_RIGHT);
    ASSERT_DOUBLE_EQ(w->work.x, 5);
    ASSERT_TRUE(w->statBar->Enter(7120, "2"));
    EXPECT_DOUBLE_EQ(w->layout.docs[0].scale, 2);
    EXPECT_DOUBLE_EQ(w->layout.docs[1].scale, 2);
    EXPECT_DOUBLE_EQ(w->work.scale, 2);
    // The move was dropped with the working copy.
    EXPECT_DOUBLE_EQ(w->work.x, 0);
    EXPECT_DOUBLE_EQ(w->layout.docs[0].x, 0);
}

TEST_F(GrPrintWindowTest, TheHostsToolBarShowsTheSheetModeButtonPressedInSheetMode) {
    ItFrame main(nullptr, "main", new TMDIClient());
    auto* bar = new TGadgetWindow(&main, HostToolBarId);
    bar->AddButton(7141);
    TButtonGadget& sheets = bar->AddButton(7152);
    GetApplicationObject()->SetMainWindow(&main);
    main.Create();
    AddDoc(300, 100); // two sheets across
    {
        auto w = Open();
        EXPECT_EQ(sheets.GetButtonState(), TButtonGadget::Up);
        Command(*w, 7152);
        EXPECT_EQ(sheets.GetButtonState(), TButtonGadget::Down);
        EXPECT_EQ(bar->GadgetWithId(7141)->GetButtonState(), TButtonGadget::Up);
        Key(*w, VK_ESCAPE);
        EXPECT_TRUE(w->docMode);
        EXPECT_EQ(sheets.GetButtonState(), TButtonGadget::Up);
    }
    GetApplicationObject()->SetMainWindow(nullptr);
}

TEST_F(GrPrintWindowTest, RotationsComeBackAfterAFullTurn) {
    AddDoc(100, 50);
    auto w = Open();
    for (int i = 0; i < 4; ++i) Command(*w, 7146);
    EXPECT_EQ(w->layout.docs[0].quarterTurns, 0);
    Command(*w, 7147);
    EXPECT_EQ(w->layout.docs[0].quarterTurns, 1);
    EXPECT_DOUBLE_EQ(w->layout.docs[0].placedRect().x2, 50);
    Command(*w, 7146);
    EXPECT_EQ(w->layout.docs[0].quarterTurns, 0);
    Key(*w, 'A');
    Key(*w, 'C');
    Key(*w, 'C');
    Key(*w, VK_RETURN);
    EXPECT_EQ(w->layout.docs[0].quarterTurns, 3);
    // The preview takes the activation back after the command.
    TWindow other(nullptr);
    other.Create();
    other.SetFocus();
    EXPECT_FALSE(w->HasFocus());
    Command(*w, 7147);
    EXPECT_TRUE(w->HasFocus());
}

TEST_F(GrPrintWindowTest, DraggingTheBodySnapsTheNearestCornerToASheetNode) {
    AddDoc(100, 100);
    auto w = Open();
    // The upper-right corner comes to (205, 290), 5 and 7 mm from the node (210, 297).
    Drag(*w, 50, 50, 155, 240);
    EXPECT_EQ(w->CursorCode(), 5);
    // The body's cursor, shown at once where the mouse is.
    EXPECT_EQ(ClassCursor(*w), 7535u);
    ASSERT_FALSE(velmar::owl::ShownCursors().empty());
    EXPECT_EQ(velmar::owl::ShownCursors().back(), GetClassCursor(w->GetHandle()));
    EXPECT_EQ(w->nodeCorner, 2);
    EXPECT_EQ(w->nodeCol, 1);
    EXPECT_EQ(w->nodeRow, 1);
    EXPECT_FALSE(RecordedCalls(w->layout.GetHDC(), "Arc").empty()); // the marker is shown
    w->HandleMessage(WM_LBUTTONUP, 0, At(Device(*w, 155, 240)));
    // Right edge and top twice the sheet offset (2 mm) inside the node.
    EXPECT_DOUBLE_EQ(w->layout.docs[0].x, 210 - 100 - 4);
    EXPECT_DOUBLE_EQ(w->layout.docs[0].y, 297 - 100 - 4);
    EXPECT_EQ(w->nodeCorner, -1);
    EXPECT_FALSE(w->dragging);
}

TEST_F(GrPrintWindowTest, TheHostsHitTestComesFirst) {
    AddDoc(100, 100);
    auto w = Open();
    const LPARAM body = At(Device(*w, 50, 50));
    // The help walk keeps the host's cursor: the window says so and shows none of its own.
    ItFrame::SetWalkHelpMode(true);
    EXPECT_EQ(w->HandleMessage(WM_NCHITTEST, 0, body), LRESULT(HTHELP));
    EXPECT_EQ(w->CursorCode(), -1);
    EXPECT_EQ(ClassCursor(*w), 0u);
    ItFrame::SetWalkHelpMode(false);
    // Outside the window nothing is hit.
    EXPECT_EQ(w->HandleMessage(WM_NCHITTEST, 0, MAKELPARAM(900, 700)), LRESULT(HTNOWHERE));
    EXPECT_EQ(ClassCursor(*w), 0u);
    // Over the document the window's own cursor, the client area answered.
    EXPECT_EQ(w->HandleMessage(WM_NCHITTEST, 0, body), LRESULT(HTCLIENT));
    EXPECT_EQ(ClassCursor(*w), 7535u);
}

TEST_F(GrPrintWindowTest, ADragFarFromAnyNodeIsAnOrdinaryMove) {
    AddDoc(50, 50);
    auto w = Open();
    // 60 mm from the nearest node is past the 52.5 mm range.
    Drag(*w, 25, 25, 85, 85);
    EXPECT_EQ(w->nodeCorner, -1);
    const double x = w->work.x, y = w->work.y;
    w->HandleMessage(WM_LBUTTONUP, 0, At(Device(*w, 85, 85)));
    EXPECT_DOUBLE_EQ(w->layout.docs[0].x, x);
    EXPECT_DOUBLE_EQ(w->layout.docs[0].y, y);
    EXPECT_NEAR(x, 60, 1); // whole device dots of the drag
}

TEST_F(GrPrintWindowTest, DraggingACornerSnapsItToAnotherDocumentsCorner) {
    // doc 0: 100 x 50 at (0, 0); doc 1: 100 x 80 at (105, 0), upper-left corner (105, 80), or at
    // (100, 0) without the guaranteed distance.
    struct Case {
        bool corners;
        double x, y;
    } cases[] = {{true, 0, 85}, {false, 0, 80}}; // without the gap doc 1 starts at x = 100
    for (const Case& c : cases) {
        PrintOpt::opt().snapToCorners = c.corners;
        Restart();
        AddDoc(100, 50);
        AddDoc(100, 80);
        auto w = Open();
        // Grab the lower-right corner (100, 0) and bring it to (104, 78).
        Drag(*w, 100, 0, 104, 78);
        EXPECT_EQ(w->targetDoc, 1);
        EXPECT_EQ(w->targetCorner, 0);
        EXPECT_EQ(w->CursorCode(), 6 + 4 * 3 + 0);
        EXPECT_EQ(ClassCursor(*w), 7530u + 18); // own corner lower right, target upper left
        w->HandleMessage(WM_LBUTTONUP, 0, At(Device(*w, 104, 78)));
        EXPECT_DOUBLE_EQ(w->layout.docs[0].x, c.x) << c.corners;
        EXPECT_DOUBLE_EQ(w->layout.docs[0].y, c.y) << c.corners;
    }
}

TEST_F(GrPrintWindowTest, ASnapLeftOfTheOriginMovesTheOthersInstead) {
    // doc 0 at (0, 0) 100 x 50; doc 1 at (105, 0) 100 x 80. doc 1's upper-left corner goes to doc
    // 0's upper-left corner with a 5 mm gap above: y = 55, x = 0; then doc 1's lower-right corner
    // to doc 0's lower-left: x = -5 - 100, so every other record moves 105 right.
    AddDoc(100, 50);
    AddDoc(100, 80);
    auto w = Open();
    Key(*w, VK_TAB);
    w->work.x = 0, w->work.y = 0;
    w->ownCorner = 3, w->targetDoc = 0, w->targetCorner = 1, w->workChanged = true;
    w->SetCurrentDoc(-1, true, false);
    EXPECT_DOUBLE_EQ(w->layout.docs[1].x, 0);
    EXPECT_DOUBLE_EQ(w->layout.docs[1].y, 0);
    EXPECT_DOUBLE_EQ(w->layout.docs[0].x, 105);
}

TEST_F(GrPrintWindowTest, SheetModeClicksToggleSheetsAndOneSheetNeverStaysOff) {
    AddDoc(300, 100); // two sheets across
    auto w = Open();
    ASSERT_EQ(w->layout.sheetMap.cols, 2u);
    Command(*w, 7152);
    EXPECT_FALSE(w->docMode);
    // In sheet mode the cursor is the host's.
    w->HandleMessage(WM_NCHITTEST, 0, At(Device(*w, 300, 100)));
    EXPECT_EQ(GetClassCursor(w->GetHandle()), nullptr);
    w->HandleMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(Device(*w, 300, 100)));
    EXPECT_TRUE(w->layout.sheetMap.isOff(1, 0));
    EXPECT_EQ(w->curSheet, 1u);
    w->HandleMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(Device(*w, 500, 100))); // off the grid
    EXPECT_FALSE(w->layout.sheetMap.isOff(0, 0));
    Key(*w, VK_SPACE);
    EXPECT_FALSE(w->layout.sheetMap.isOff(1, 0));
    Command(*w, 7153);
    EXPECT_TRUE(w->layout.sheetMap.isOff(0, 0));
    EXPECT_TRUE(w->layout.sheetMap.isOff(1, 0));
    Command(*w, 7154);
    EXPECT_FALSE(w->layout.sheetMap.isOff(0, 0));
    // Every sheet on: nothing to repaint.
    w->ValidateRect();
    Command(*w, 7154);
    EXPECT_FALSE(w->IsInvalid());
    Key(*w, VK_ESCAPE);
    EXPECT_TRUE(w->docMode);

    w.reset();
    Restart();
    AddDoc(100, 100);
    auto one = Open();
    Command(*one, 7152);
    one->HandleMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(Device(*one, 50, 50)));
    EXPECT_FALSE(one->layout.sheetMap.isOff(0, 0));
    EXPECT_TRUE(one->docMode);
}

TEST_F(GrPrintWindowTest, EmptySheetsAreSwitchedOffButNotThoseADocumentCovers) {
    // A 3 x 1 grid of 100 x 100 sheets: a document over sheet 0 and one starting in the 1 mm
    // strip at the right of sheet 1 and ending on sheet 2.
    AddDoc(80, 80);
    AddDoc(60, 60);
    auto w = Open(100, 100);
    w->layout.docs[1].x = 199.5;
    w->layout.CalcLayout();
    ASSERT_EQ(w->layout.sheetMap.cols, 3u);
    Command(*w, 7157);
    EXPECT_FALSE(w->layout.sheetMap.isOff(0, 0));
    EXPECT_TRUE(w->layout.sheetMap.isOff(1, 0));
    EXPECT_FALSE(w->layout.sheetMap.isOff(2, 0));
}

TEST_F(GrPrintWindowTest, ScalesOutOfRangeAreRefusedAndLargeOnesLimited) {
    AddDoc(200, 200, "Большой");
    auto w = Open();
    const double value = 0;
    w->HandleMessage(WM_HOST_BARVALUE, 7120, reinterpret_cast<LPARAM>(&value));
    EXPECT_DOUBLE_EQ(w->layout.docs[0].scale, 1);
    EXPECT_EQ(velmar::platform::RecordedBeeps().size(), 1u);
    EXPECT_EQ(w->statBar->scaleField->GetText(), "1.000");
    // Above 100 * 210 / 200 = 105: asked with 7318; no keeps the scale, yes takes the limit.
    velmar::platform::QueueMessageBoxAnswers({IDNO, IDYES});
    ASSERT_TRUE(w->statBar->Enter(7120, "200"));
    EXPECT_DOUBLE_EQ(w->layout.docs[0].scale, 1);
    ASSERT_TRUE(w->statBar->Enter(7120, "300"));
    EXPECT_DOUBLE_EQ(w->layout.docs[0].scale, 105);
    const auto& boxes = velmar::platform::RecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[0].text.find("Большой"), std::string::npos);
    EXPECT_NE(boxes[0].text.find("210.0x297.0"), std::string::npos);
    EXPECT_NE(boxes[0].text.find("105.000"), std::string::npos);
}

TEST_F(GrPrintWindowTest, BarValuesMoveAndChooseDocuments) {
    AddDoc(100, 100, "первый");
    AddDoc(100, 100, "второй");
    AddDoc(100, 100, "третий");
    auto w = Open();
    ASSERT_TRUE(w->statBar->ChooseDoc(2));
    EXPECT_EQ(w->curDoc, 2);
    ASSERT_TRUE(w->dynaBar->Enter(7113, "40"));
    EXPECT_DOUBLE_EQ(w->layout.docs[2].y, 40);
    EXPECT_DOUBLE_EQ(w->layout.docs[2].x, 210);
    EXPECT_EQ(w->dynaBar->yField->GetText(), "40");
}

TEST_F(GrPrintWindowTest, OutputKindCyclesBackToTheDevice) {
    AddDoc(100, 100);
    auto w = Open();
    const char* ports[] = {"WMF:", "EMF:", "LPT1:"};
    for (const char* port : ports) {
        Command(*w, 7159);
        EXPECT_NE(ItApplication::MessageText().find(port), std::string::npos) << port;
    }
    EXPECT_EQ(GrPrinter::Get()->outputKind, 0);
}

TEST_F(GrPrintWindowTest, RemovingTheCurrentDocument) {
    AddDoc(100, 100);
    AddDoc(50, 50);
    auto w = Open();
    Command(*w, 7149);
    ASSERT_EQ(w->layout.docs.count, 1u);
    EXPECT_EQ(w->layout.docs[0].doc, docs[1].get());
    EXPECT_EQ(w->curDoc, 0);
    Command(*w, 7149);
    EXPECT_EQ(w->layout.docs.count, 0u);
    EXPECT_EQ(w->curDoc, -1);
}

TEST_F(GrPrintWindowTest, PopupMenusOverADocumentAndOverPaper) {
    AddDoc(100, 100);
    AddDoc(100, 100);
    auto w = Open();
    w->HandleMessage(WM_RBUTTONDOWN, MK_RBUTTON, At(Device(*w, 150, 50)));
    w->HandleMessage(WM_RBUTTONDOWN, MK_RBUTTON, At(Device(*w, 150, 250)));
    const auto& menus = velmar::owl::ShownMenus();
    ASSERT_EQ(menus.size(), 2u);
    EXPECT_EQ(menus[0].menuId, 7105u);
    EXPECT_EQ(w->curDoc, 1); // made current first
    EXPECT_EQ(menus[1].menuId, 7106u);
}

TEST_F(GrPrintWindowTest, AddedFilesGoRightOfTheDocumentsBelowAndEmptyOnesAreNamedTogether) {
    AddDoc(100, 100);
    auto w = Open();
    // Fragments: a drawing's sheet always has its frame.
    const auto file = [&](const char* name, const char* body) {
        const std::string path = Path(name);
        std::ofstream(path) << "velmar-document 1\ntype fragment\nname \"" << name << "\"\n" << body;
        return path;
    };
    const std::string a = file("a.vdoc", "sheet 100 100\n"), b = file("b.vdoc", "sheet 100 100\n"),
                      good = file("good.vdoc", "sheet 60 40\nline 0 0 60 40\n");
    velmar::host::QueueFileSelection({a, good, b});
    Command(*w, 7148);
    ASSERT_EQ(w->layout.docs.count, 2u);
    EXPECT_DOUBLE_EQ(w->layout.docs[1].x, 5 + 100);
    EXPECT_DOUBLE_EQ(w->layout.docs[1].y, 0);
    EXPECT_EQ(w->curDoc, 1);
    EXPECT_EQ(w->docsOwned.count, 1u);
    const auto& boxes = velmar::platform::RecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    // The last collected name first, each on its own line.
    const std::size_t pa = boxes[0].text.find("\n\r\t" + a), pb = boxes[0].text.find("\n\r\t" + b);
    ASSERT_NE(pa, std::string::npos);
    ASSERT_NE(pb, std::string::npos);
    EXPECT_LT(pb, pa);
}

TEST_F(GrPrintWindowTest, PrintingSendsEverySheetThatIsOnToThePrinter) {
    // Two 200 x 297 documents side by side (0 and 205 mm, right edge 405) need two A4 sheets across.
    AddDoc(200, 297);
    AddDoc(200, 297);
    auto w = Open();
    ASSERT_EQ(w->layout.sheetMap.cols, 2u);
    Command(*w, 7141);
    ASSERT_EQ(velmar::win::PrintedJobs().size(), 1u);
    EXPECT_EQ(velmar::win::PrintedJobs()[0].device, "Office");
    EXPECT_EQ(velmar::win::PrintedJobs()[0].pages, 2);
    // A sheet switched off is not printed; the layout on screen keeps its records.
    w->layout.sheetMap.set(1, 0, 1);
    Command(*w, 7141);
    ASSERT_EQ(velmar::win::PrintedJobs().size(), 2u);
    EXPECT_EQ(velmar::win::PrintedJobs()[1].pages, 1);
    EXPECT_EQ(w->layout.docs.count, 2u);
}

} // namespace

namespace {

// The state of a command as the host finds it through the enabler registered for the preview's menu.
struct Asked {
    bool enabled;
    int check;
};
Asked AskMenu(UINT command) {
    TCommandEnabler item(command);
    ItCommandEnabler* enabler = ItApplication::MenuCommandEnabler(7101);
    if (enabler) velmar::owl::AskCommandState(*enabler, item);
    return {item.IsEnabled(), item.GetCheck()};
}
bool Holds(unsigned condition) {
    TCommandEnabler item(0);
    return PrintEnabler::Get().IsEnabled(item, condition);
}

TEST_F(GrPrintWindowTest, TheEnablerAnswersConditions701To708OfThePreviewWindow) {
    // Without a preview window only 706 (and numbers outside the list) hold.
    for (unsigned c = 701; c <= 708; ++c) EXPECT_EQ(Holds(c), c == 706) << c;
    EXPECT_TRUE(Holds(799));
    EXPECT_EQ(ItApplication::MenuCommandEnabler(7101), nullptr);

    AddDoc(100, 100);
    AddDoc(300, 100); // needs a second sheet across
    auto w = Open();
    ASSERT_EQ(ItApplication::MenuCommandEnabler(7101), &PrintEnabler::Get());
    EXPECT_EQ(ItApplication::SpeedBarCommandEnabler(12000), &PrintEnabler::Get());
    ASSERT_EQ(ItApplication::AccReceivers().size(), 1u);
    EXPECT_EQ(ItApplication::AccReceivers()[0], w.get());

    EXPECT_TRUE(Holds(701));
    EXPECT_TRUE(Holds(702));
    EXPECT_TRUE(Holds(703));
    EXPECT_FALSE(Holds(704)); // no window area
    EXPECT_TRUE(Holds(705));
    EXPECT_FALSE(Holds(707));
    EXPECT_TRUE(Holds(708));
    // 7149 needs 702 and 705; 7154 needs 707; 7152's check mark shows sheet mode.
    EXPECT_TRUE(AskMenu(7149).enabled);
    EXPECT_FALSE(AskMenu(7154).enabled);
    EXPECT_EQ(AskMenu(7152).check, TCommandEnabler::Unchecked);

    Command(*w, 7152); // sheet mode
    EXPECT_FALSE(Holds(705));
    EXPECT_FALSE(AskMenu(7149).enabled); // 702 holds, 705 does not
    EXPECT_FALSE(AskMenu(7148).enabled);
    const Asked sheets = AskMenu(7152);
    EXPECT_TRUE(sheets.enabled);
    EXPECT_EQ(sheets.check, TCommandEnabler::Checked);
    w->layout.sheetMap.set(1, 0, 1);
    EXPECT_TRUE(Holds(707));
    EXPECT_TRUE(AskMenu(7154).enabled);

    // No default printer: nothing to print to.
    velmar::win::SetDefaultPrinter("");
    EXPECT_FALSE(Holds(701));
    EXPECT_FALSE(AskMenu(7141).enabled);
    velmar::win::SetDefaultPrinter("Office");

    // The window gone, its registrations go too.
    w.reset();
    EXPECT_EQ(ItApplication::MenuCommandEnabler(7101), nullptr);
    EXPECT_EQ(ItApplication::SpeedBarCommandEnabler(12000), nullptr);
    EXPECT_TRUE(ItApplication::AccReceivers().empty());
    EXPECT_FALSE(Holds(705));
}

TEST_F(GrPrintWindowTest, TheBarsFieldsFollowTheEnablerWhenTheHostIsIdle) {
    AddDoc(100, 100);
    AddDoc(300, 100);
    auto w = Open();
    ASSERT_NE(w->statBar, nullptr);
    ASSERT_NE(w->dynaBar, nullptr);
    const GrPreviewStatBar& s = *w->statBar;
    const GrPreviewDynaBar& d = *w->dynaBar;
    // Document list, output mode, step, scale, X, Y.
    const auto enabled = [&] {
        return std::vector<bool>{s.docField->IsWindowEnabled(),  s.modeButton->IsWindowEnabled(),
                                 s.stepField->IsWindowEnabled(), s.scaleField->IsWindowEnabled(),
                                 d.xField->IsWindowEnabled(),    d.yField->IsWindowEnabled()};
    };
    // Document mode: every field, but the output mode of a document without a window area (704).
    const std::vector<bool> documentMode{true, false, true, true, true, true};
    EXPECT_EQ(enabled(), documentMode);
    // Sheet mode (705 no longer holds): nothing to edit once the host has handled its messages.
    Command(*w, 7152);
    velmar::owl::PumpMessages();
    EXPECT_EQ(enabled(), std::vector<bool>(6, false));
    Command(*w, 7152);
    velmar::owl::PumpMessages();
    EXPECT_EQ(enabled(), documentMode);
    // A document with a window area may be output by it.
    w->work.clip = MbRect(10, 10, 50, 50);
    velmar::owl::PumpMessages();
    EXPECT_TRUE(s.modeButton->IsWindowEnabled());
}

TEST_F(GrPrintWindowTest, OneSheetLeavesSheetModeAndOneDocumentCannotBeRemoved) {
    AddDoc(100, 100);
    MbRect area(10, 10, 60, 40);
    records[0].clip = area;
    auto w = Open();
    EXPECT_FALSE(Holds(702));
    EXPECT_FALSE(AskMenu(7149).enabled);
    EXPECT_TRUE(Holds(704)); // the record has a window area
    EXPECT_TRUE(AskMenu(7155).enabled);
    // Sheet mode on a single sheet that is on: nothing to switch, so 703 fails and the window
    // goes back to document mode.
    w->SetDocMode(false);
    ASSERT_FALSE(w->docMode);
    EXPECT_FALSE(Holds(703));
    EXPECT_TRUE(w->docMode);
}

TEST_F(GrPrintWindowTest, FiltersAreOfferedForDrawingsButNotFor3DModels) {
    AddDoc(100, 100);
    AddModel(100, 100);
    auto w = Open();
    EXPECT_TRUE(AskMenu(7144).enabled);
    Key(*w, VK_TAB);
    ASSERT_EQ(w->curDoc, 1);
    EXPECT_FALSE(Holds(708));
    EXPECT_FALSE(AskMenu(7144).enabled);
}

TEST_F(GrPrintWindowTest, OutputSettingsThatChangeTheColoursDropTheEditsAndTheSnapRangeIsTakenAfresh) {
    AddDoc(100, 100);
    AddDoc(100, 100);
    auto w = Open();
    ASSERT_DOUBLE_EQ(w->snapDist2, 52.5 * 52.5);
    ViewOpt* options = ViewOpt::GetOpt(GlobalViewOptions);
    ASSERT_NE(options, nullptr);
    options->GetColorTypOut() = 3;
    // The colour changed: the move of the arrow is thrown away; the snap range typed is taken.
    Key(*w, VK_RIGHT);
    ASSERT_TRUE(w->workChanged);
    velmar::owl::QueueDialogScript([](velmar::owl::DialogUser& u) {
        u.Select(205, 2);
        u.Type(220, "10");
        u.Press(IDOK);
    });
    Command(*w, 7143);
    EXPECT_EQ(w->layout.colorType, OutLayerColor);
    EXPECT_FALSE(w->workChanged);
    EXPECT_DOUBLE_EQ(w->work.x, 0);
    EXPECT_DOUBLE_EQ(w->layout.docs[0].x, 0);
    EXPECT_EQ(w->snapPercent, 10);
    EXPECT_DOUBLE_EQ(w->snapDist2, 21.0 * 21.0); // 10 % of 210 mm
    // Neither colour nor thin lines changed: the edit stays pending; snapping to nodes goes off.
    Key(*w, VK_RIGHT);
    velmar::owl::QueueDialogScript([](velmar::owl::DialogUser& u) {
        u.Tick(222, false);
        u.Type(220, "40"); // disabled with its check box: not typed
        u.Press(IDOK);
    });
    Command(*w, 7143);
    EXPECT_TRUE(w->workChanged);
    EXPECT_DOUBLE_EQ(w->work.x, 5);
    EXPECT_FALSE(w->snapToNodes);
    EXPECT_EQ(w->snapPercent, 10);
    EXPECT_DOUBLE_EQ(w->snapDist2, 21.0 * 21.0);
    options->GetColorTypOut() = 0;
    options->OnlyThinLine() = false;
    options->GetRasterDiskrete() = 4;
}

TEST_F(GrPrintWindowTest, FitScaleGivesTheCurrentDocumentTheScaleOfTheSheetsAcross) {
    AddDoc(210, 297, "A4");
    auto w = Open();
    std::string shownScale;
    velmar::owl::QueueDialogScript([&](velmar::owl::DialogUser& u) {
        shownScale = u.Text(130);
        u.Type(111, "2");
        u.Press(IDOK);
    });
    ItApplication::ClearDirtyConditions();
    Command(*w, 7158);
    EXPECT_EQ(shownScale, "1.000");
    EXPECT_DOUBLE_EQ(w->layout.docs[0].scale, 2);
    EXPECT_EQ(w->layout.sheetMap.cols, 2u);
    EXPECT_EQ(w->layout.sheetMap.rows, 2u);
    EXPECT_EQ(w->statBar->scaleField->GetText(), "2.000");
    const auto& dirty = ItApplication::DirtyConditions();
    EXPECT_NE(std::find(dirty.begin(), dirty.end(), 703u), dirty.end());
    // Cancel changes nothing.
    velmar::owl::QueueDialogScript([](velmar::owl::DialogUser& u) {
        u.Type(111, "3");
        u.Press(IDCANCEL);
    });
    Command(*w, 7158);
    EXPECT_DOUBLE_EQ(w->layout.docs[0].scale, 2);
}

TEST_F(GrPrintWindowTest, FiltersOfA3DModelBeepAndShowNoDialog) {
    AddDoc(100, 100);
    AddModel(100, 100);
    auto w = Open();
    velmar::owl::QueueDialogScript([](velmar::owl::DialogUser& u) { u.Press(IDCANCEL); });
    Command(*w, 7144);
    EXPECT_EQ(velmar::owl::ExecutedDialogs().size(), 1u);
    EXPECT_TRUE(velmar::platform::RecordedBeeps().empty());
    Key(*w, VK_TAB);
    ASSERT_EQ(w->WorkDocType(), 4);
    Command(*w, 7144);
    EXPECT_EQ(velmar::owl::ExecutedDialogs().size(), 1u);
    EXPECT_EQ(velmar::platform::RecordedBeeps().size(), 1u);
}

TEST_F(GrPrintWindowTest, ActivatingTheApplicationMarksThePrinterCondition) {
    ASSERT_NE(GrPrinter::Get(), nullptr);
    ItApplication::ClearDirtyConditions();
    GrPrinter::ActivateApp(false);
    EXPECT_TRUE(ItApplication::DirtyConditions().empty());
    GrPrinter::processActivate = true; // a setup dialog is open
    GrPrinter::ActivateApp(true);
    EXPECT_TRUE(ItApplication::DirtyConditions().empty());
    GrPrinter::processActivate = false;
    GrPrinter::ActivateApp(true);
    ASSERT_EQ(ItApplication::DirtyConditions().size(), 1u);
    EXPECT_EQ(ItApplication::DirtyConditions()[0], 701u);
    EXPECT_FALSE(GrPrinter::processActivate);
}

} // namespace
