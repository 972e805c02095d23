// The side pages of a parts-list editing window: the current line's documents with their
// comments and pictures, the page's own preview column and splitter, and the line's additional
// columns with their values.
#include "PartsListFixture.h"

#include "hostapi/owl/Cursors.h"
#include "hostapi/owl/Keyboard.h"
#include "hostapi/owl/TDialog.h"
#include "hostapi/owl/TListWindow.h"
#include "hostapi/styles/SpcStyleFile.h"
#include "hostapi/textkit/SpcVisualDescription.h"
#include "hostapi/win/GdiFixture.h"
#include "partlist/documents/SpcDialogResources.h"
#include "partlist/documents/SpcShowAddColumnDlg.h"
#include "partlist/documents/SpcShowAddFilesDlg.h"

#include <filesystem>
#include <memory>

using velmar::owl::DialogUser;

namespace {

// Drives the side pages as a user would, with ticks, selections and mouse messages, over a
// two-line description held in memory. A page takes its current object from the container, so a
// test moves the container first and then tells the page, as Open does. The document page lists
// the object's owners; the column page joins the object's columns with a style library that the
// last test writes. The layout tests take rectangles before a change and expect exact differences
// from them, so no control size is written into the tests.
class SidePages : public PartsListFixture {
protected:
    void SetUp() override {
        PartsListFixture::SetUp();
        description.SetStyle(Path("styles.lyt"), 1);
        SpcObject line;
        line.section = 15;
        line.params.description = &description;
        line.params.owners = {{Path("a.vdoc"), false, "сборка"}, {Path("b.vdoc"), false, ""}};
        description.objects = {line, line};
        description.objects[1].comment = true;
        description.objects[1].params.owners.clear();
    }
    // Takes ownership of the page before Create, so it is freed however the test ends. The
    // container's line is set before ChangeItem because the page looks up its object there; in the
    // other order it would fill itself from the previous line.
    std::unique_ptr<AddFileDlgTemplate> Open(AddFileDlgTemplate* page, int line) {
        std::unique_ptr<AddFileDlgTemplate> owned(page);
        EXPECT_TRUE(owned->Create());
        container.SetCurrentLine(line);
        owned->ChangeItem(line);
        return owned;
    }
    // The id must belong to a child of the page, since the pointer is dereferenced unchecked.
    static TWindow& Control(AddFileDlgTemplate& page, int id) { return *page.ChildWithId(id); }
    // The cast to a reference throws std::bad_cast when the control is not a list window, which
    // fails the test at that point.
    static TListWindow& List(AddFileDlgTemplate& page, int id) { return dynamic_cast<TListWindow&>(Control(page, id)); }

    SpcDescription description;
    // Built over description, so it must stay declared after it: members are constructed in this
    // order and destroyed in reverse.
    SpcVisualDescription container{description};
};

TEST_F(SidePages, DocumentsOfTheCurrentLineWithShortNames) {
    // Only a.vdoc exists on disk. That gives one row with a picture and one that falls back to the
    // message.
    Write("a.vdoc", "velmar-document 1\ntype drawing\nsheet A4\n");
    auto page = Open(SpcCreateDlgAddFiles(nullptr, nullptr, &container), 0);
    DialogUser u(*dynamic_cast<TDialog*>(page.get()));
    TListWindow& list = List(*page, IDC_DOCUMENT_LIST);
    ASSERT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(list.GetColumn(0)->text, "Имя файла");
    EXPECT_EQ(list.GetItemText(0), Path("a.vdoc"));
    EXPECT_EQ(list.GetItemText(0, 1), "сборка");
    EXPECT_EQ(list.GetItemText(1, 1), "") << "a string without a tab is all file name";
    EXPECT_EQ(list.GetSelIndex(), 0);
    EXPECT_EQ(u.Text(IDC_PREVIEW_MESSAGE), "");
    u.Select(IDC_DOCUMENT_LIST, 1);
    EXPECT_EQ(u.Text(IDC_PREVIEW_MESSAGE), "Не определено имя файла документа");
    // Ticking fills the list again and brings the selection back to row 0: the message of row 1 is
    // gone below, and the edit command opens a.vdoc.
    EXPECT_TRUE(u.Tick(IDC_SHORT_NAMES));
    EXPECT_EQ(list.GetItemText(0), "a.vdoc");
    // The picture still takes the full name.
    EXPECT_EQ(u.Text(IDC_PREVIEW_MESSAGE), "");
    EXPECT_TRUE(u.Press(CM_EDIT_DOCUMENT));
    // Opening needs no file on disk, as b.vdoc is requested although it was never written. Both
    // requests carry full paths while the list shows short names.
    EXPECT_TRUE(u.DoubleClick(IDC_DOCUMENT_LIST, 1));
    EXPECT_EQ(main_->openRequests, (std::vector<std::string>{Path("a.vdoc"), Path("b.vdoc")}));

    // A text line without documents, and no line: an empty list, nothing to open.
    for (int line : {1, -1}) {
        container.SetCurrentLine(line);
        page->ChangeItem(line);
        EXPECT_EQ(list.GetItemCount(), 0) << line;
        EXPECT_FALSE(u.IsEnabled(CM_EDIT_DOCUMENT)) << line;
        EXPECT_EQ(u.Text(IDC_PREVIEW_MESSAGE), "Не определено имя файла документа");
    }
}

TEST_F(SidePages, ThePreviewColumnLeavesAndComesBack) {
    auto page = Open(SpcCreateDlgAddFiles(nullptr, nullptr, &container), 0);
    DialogUser u(*dynamic_cast<TDialog*>(page.get()));
    auto* files = dynamic_cast<SpcShowAddFilesDlg*>(page.get());
    const TRect before = page->GetWindowRect(), preview = Control(*page, IDC_PREVIEW).GetWindowRect();
    const TRect grip = Control(*page, IDC_SIZE_GRIP).GetWindowRect();
    // The list's left offset serves as the page's margin; the page loses one preview width and one
    // such margin when the column goes.
    const int boxWidth = preview.Width(), margin = Control(*page, IDC_DOCUMENT_LIST).Attr.X;
    const TPoint minimum = page->GetMinTrackSize();
    EXPECT_EQ(minimum.x, 3 * Control(*page, 1).Attr.W + Control(*page, IDC_PREVIEW_FRAME).Attr.W);
    u.Tick(IDC_PREVIEW_OFF, true);
    // With a preview 100 wide and a margin of 8, the page becomes 108 narrower and the size grip
    // moves left by the same 108.
    EXPECT_EQ(page->GetWindowRect().Width(), before.Width() - boxWidth - margin);
    // The preview is pushed aside by three of its own widths: from 200 with a width of 100 it goes
    // to 500, beyond the narrowed page.
    EXPECT_EQ(Control(*page, IDC_PREVIEW).Attr.X, preview.left + 3 * boxWidth);
    EXPECT_EQ(Control(*page, IDC_SIZE_GRIP).Attr.X, grip.left - boxWidth - margin);
    // An empty zone leaves nothing to grab, so the splitter cannot be dragged while the column is
    // away.
    EXPECT_TRUE(files->GetSplitterZone().IsEmpty());
    u.Tick(IDC_PREVIEW_OFF, false);
    // Coming back must be exact. A rounding difference here would add up each time the box is
    // ticked and cleared.
    EXPECT_EQ(page->GetWindowRect(), before);
    EXPECT_EQ(Control(*page, IDC_PREVIEW).GetWindowRect(), preview);
    EXPECT_EQ(Control(*page, IDC_SIZE_GRIP).GetWindowRect(), grip);
    EXPECT_EQ(page->GetMinTrackSize().x, minimum.x);
}

TEST_F(SidePages, SplitterStopsAtItsLimits) {
    auto page = Open(SpcCreateDlgAddFiles(nullptr, nullptr, &container), 0);
    auto* files = dynamic_cast<SpcShowAddFilesDlg*>(page.get());
    const TRect zone = files->GetSplitterZone();
    const TRect list = Control(*page, IDC_DOCUMENT_LIST).GetWindowRect(), preview = Control(*page, IDC_PREVIEW).GetWindowRect();
    ASSERT_FALSE(zone.IsEmpty());
    EXPECT_EQ(zone.left, list.right);
    EXPECT_EQ(zone.right, Control(*page, IDC_PREVIEW_FRAME).Attr.X);
    // The limit holds for the mouse position, not for the zone's edge, so a drag that starts at x
    // can shift things by at most limit - x to the left. With x = 300 and a button width of 60 the
    // limit is 180 and the shift is -120.
    const int x = (zone.left + zone.right) / 2, limit = 3 * Control(*page, 1).Attr.W;
    // Hands the message straight to the page, so capture and cursor play no part here; the next
    // test covers them.
    auto mouse = [&](UINT msg, int at) { page->HandleMessage(msg, MK_LBUTTON, MAKELPARAM(WORD(at), 20)); };

    // Released where it started: nothing moves.
    mouse(WM_LBUTTONDOWN, x);
    EXPECT_TRUE(files->IsDragging());
    mouse(WM_LBUTTONUP, x);
    EXPECT_EQ(Control(*page, IDC_DOCUMENT_LIST).GetWindowRect(), list);

    // Dragged past the left limit: the line and the edges stop there.
    mouse(WM_LBUTTONDOWN, x);
    mouse(WM_MOUSEMOVE, 3);
    // The zone already follows the mouse during the drag, before the button is released.
    EXPECT_EQ(files->GetSplitterZone().left, zone.left + limit - x);
    mouse(WM_LBUTTONUP, 3);
    EXPECT_FALSE(files->IsDragging());
    // Only the edges facing the splitter move: the list keeps its left edge and narrows, the
    // preview keeps its right edge and widens.
    EXPECT_EQ(Control(*page, IDC_DOCUMENT_LIST).GetWindowRect().right, list.right + limit - x);
    EXPECT_EQ(Control(*page, IDC_DOCUMENT_LIST).Attr.X, list.left);
    EXPECT_EQ(Control(*page, IDC_PREVIEW).GetWindowRect().left, preview.left + limit - x);
    EXPECT_EQ(Control(*page, IDC_PREVIEW).GetWindowRect().right, preview.right);

    // A press outside the zone starts nothing.
    mouse(WM_LBUTTONDOWN, 2);
    EXPECT_FALSE(files->IsDragging());
}

TEST_F(SidePages, SplitterShowsItsCursorHoldsTheMouseAndDrawsItsDragLine) {
    auto page = Open(SpcCreateDlgAddFiles(nullptr, nullptr, &container), 0);
    auto* files = dynamic_cast<SpcShowAddFilesDlg*>(page.get());
    const HWND window = page->GetHandle();
    const TRect zone = files->GetSplitterZone(), list = Control(*page, IDC_DOCUMENT_LIST).GetWindowRect();
    const int x = (zone.left + zone.right) / 2, y = zone.top + zone.Height() / 2,
              limit = 3 * Control(*page, 1).Attr.W;
    const std::string png = Path("page.png");
    // Reads one row of dots from the page's picture at half the zone's height, where the drag line
    // must cross it.
    auto row = [&] {
        EXPECT_TRUE(velmar::win::WriteWindowPicture(window, png));
        velmar::test::Png picture(png);
        std::vector<unsigned> pixels;
        for (int i = 0; i < picture.Width(); ++i) pixels.push_back(picture.Pixel(i, y));
        return pixels;
    };
    // Has to be taken before the first press, as each later row is compared with it dot by dot.
    const std::vector<unsigned> before = row();
    // The columns of row y that the drag has changed: one run as wide as the zone, whose middle
    // lies the dialog frame's height left of the zone's.
    auto expectLine = [&](int zoneLeft, const char* when) {
        const std::vector<unsigned> now = row();
        std::vector<int> changed;
        for (size_t i = 0; i < now.size(); ++i)
            if (now[i] != before[i]) changed.push_back(int(i));
        // A negative position stands for no line: the row must equal the one taken before the
        // press.
        if (zoneLeft < 0) {
            EXPECT_TRUE(changed.empty()) << when;
            return;
        }
        ASSERT_EQ(changed.size(), size_t(zone.Width())) << when;
        // Together with the count this proves a run without gaps. Columns 40 to 45 give 6 dots
        // over a span of 6; 40 to 44 and 46 also give 6 dots, but over 7.
        EXPECT_EQ(changed.back() - changed.front() + 1, zone.Width()) << when;
        // The 1 makes the last column count in full: columns 39 to 44 cover 39 up to 45, so their
        // middle is 42. The tolerance of one dot below allows for halves.
        const double middle = (changed.front() + changed.back() + 1) / 2.0;
        EXPECT_NEAR(middle, zoneLeft + zone.Width() / 2.0 - GetSystemMetrics(SM_CYDLGFRAME), 1.0) << when;
    };
    // A null window means that the pointer is over no window of the test, so the message reaches
    // the page through its mouse capture.
    auto mouse = [&](HWND under, UINT msg, UINT keys, int at) {
        velmar::owl::SendMouseMessage(under, msg, keys, POINT{at, y});
    };
    // Shared system cursors keep one handle however often they are loaded, so the handles can be
    // compared directly.
    const HCURSOR sizing = LoadCursorA(nullptr, IDC_SIZEWE), arrow = LoadCursorA(nullptr, IDC_ARROW);

    mouse(window, WM_MOUSEMOVE, 0, x);
    EXPECT_EQ(::GetCursor(), sizing);
    mouse(window, WM_MOUSEMOVE, 0, 2);
    EXPECT_EQ(::GetCursor(), arrow);

    mouse(window, WM_LBUTTONDOWN, MK_LBUTTON, x);
    EXPECT_EQ(::GetCursor(), sizing);
    EXPECT_EQ(GetCapture(), window);
    expectLine(zone.left, "pressed");
    // Outside the page the page still has the mouse; the line stops at the left limit.
    mouse(nullptr, WM_MOUSEMOVE, MK_LBUTTON, x - 10);
    expectLine(zone.left - 10, "moved");
    mouse(nullptr, WM_MOUSEMOVE, MK_LBUTTON, -40);
    expectLine(zone.left + limit - x, "past the limit");
    EXPECT_EQ(::GetCursor(), sizing);
    // Releasing outside the page must still end the drag, erase the line, give up the capture and
    // restore the arrow.
    mouse(nullptr, WM_LBUTTONUP, 0, -40);
    expectLine(-1, "released");
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(::GetCursor(), arrow);
    EXPECT_EQ(Control(*page, IDC_DOCUMENT_LIST).GetWindowRect().right, list.right + limit - x);
}

TEST_F(SidePages, ResizingMovesAndStretchesByTheAnchorLists) {
    auto page = Open(SpcCreateDlgAddFiles(nullptr, nullptr, &container), 0);
    const TRect list = Control(*page, IDC_DOCUMENT_LIST).GetWindowRect(), close = Control(*page, 1).GetWindowRect();
    const TRect frame = Control(*page, IDC_PREVIEW_FRAME).GetWindowRect();
    page->MoveWindow(page->Attr.X, page->Attr.Y, page->Attr.W + 40, page->Attr.H + 30);
    const TRect list2 = Control(*page, IDC_DOCUMENT_LIST).GetWindowRect(), close2 = Control(*page, 1).GetWindowRect();
    const TRect frame2 = Control(*page, IDC_PREVIEW_FRAME).GetWindowRect();
    // The list is anchored on all sides: its top left corner stays and it grows by 40 and 30. The
    // button only moves down by 30, and the preview frame moves by both amounts and keeps its
    // size.
    EXPECT_EQ(list2, TRect(list.left, list.top, list.right + 40, list.bottom + 30));
    EXPECT_EQ(close2, TRect(close.left, close.top + 30, close.right, close.bottom + 30));
    EXPECT_EQ(frame2, TRect(frame.left + 40, frame.top + 30, frame.right + 40, frame.bottom + 30));
}

TEST_F(SidePages, ColumnsOfTheCurrentLinesObject) {
    auto style = std::make_unique<SpcStyle>();
    // The number and the section's 15 must match the style and the line set up in SetUp, or the
    // page would find no columns.
    style->number = 1;
    auto* section = new SpcStyleSection("Детали", 15);
    struct Column {
        const char* name;
        int number;
        std::uint8_t code; // 0: the object has no such column; 255: it has one without values
        double number_;
        const char* text;
        const char* shown;
    } columns[] = {{"Масса", 1, svt_Integer, 12, "", "12"},  {"Нет", 2, 0, 0, "", nullptr},
                   {"Длина", 3, svt_Real, 2.5, "", "2.5000"}, {"Материал", 4, svt_String, 0, "Сталь", "Сталь"},
                   {"Пусто", 5, 255, 0, "", nullptr},         {"Байт", 6, cvt_Byte, 3, "", ""}};
    SpcObject& object = description.objects[0];
    for (const Column& c : columns) {
        // Each style column is declared real whatever value the object holds. The shown text
        // therefore follows the value's own type: 12 stays "12", while 2.5 becomes "2.5000".
        section->addColumns.Add(new SpcStyleColumn(c.name, sct_User, c.number, svt_Real));
        if (!c.code) continue;
        // The key holds the column type in the upper 16 bits and the number in the lower 16, so
        // column 3 becomes sct_User * 65536 + 3.
        SpcDescriptionColumn column(sct_User * 65536u + unsigned(c.number));
        if (c.code != 255) column.values.push_back({c.code, c.number_, c.text});
        object.params.columns.columns.push_back(column);
    }
    style->sections.Add(section);
    std::vector<std::unique_ptr<SpcStyle>> styles;
    styles.push_back(std::move(style));
    ASSERT_TRUE(WriteSpcStyles(Path("styles.lyt"), styles));

    auto page = Open(SpcCreateDlgAddParam(nullptr, nullptr, &container), 0);
    TListWindow& list = List(*page, IDC_COLUMN_LIST);
    EXPECT_EQ(list.GetColumn(1)->text, "Значение");
    // Advances only for columns that are expected to show. It ends at 4 of the 6, and the count
    // after the loop then rules out extra rows.
    int row = 0;
    for (const Column& c : columns) {
        if (!c.shown) continue;
        ASSERT_LT(row, list.GetItemCount());
        EXPECT_EQ(list.GetItemText(row, 0), c.name);
        EXPECT_EQ(list.GetItemText(row++, 1), c.shown) << c.name;
    }
    EXPECT_EQ(list.GetItemCount(), row);
    container.SetCurrentLine(-1);
    page->ChangeItem(-1);
    EXPECT_EQ(list.GetItemCount(), 0);
    // The argument alone does not choose the object: the container still has no current line, so
    // the list stays empty.
    page->ChangeItem(0);
    EXPECT_EQ(list.GetItemCount(), 0) << "the current object is the description's";
    container.SetCurrentLine(0);
    // Refresh reads the container's line again, so the rows return without another ChangeItem.
    page->Refresh();
    EXPECT_EQ(list.GetItemCount(), row);
}

} // namespace
