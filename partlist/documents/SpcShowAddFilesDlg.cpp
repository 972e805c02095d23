/*
 * Splits each document string of the current line at its first tab into file and comment, lists
 * them, and hands the selected file to the preview box. List rows and container strings share
 * their index, which lets RowFile find the full name again when only the title is shown. Splitter
 * derives the drag zone and its limits from the present layout, so it runs after each change of
 * that layout, and the mouse handlers work on its results.
 */
#include "partlist/documents/SpcShowAddFilesDlg.h"

#include "hostapi/owl/Cursors.h"
#include "hostapi/owl/ItGlyphButton.h"
#include "hostapi/owl/Keyboard.h"
#include "hostapi/owl/Messages.h"
#include "hostapi/owl/TListWindow.h"
#include "hostapi/textkit/SpcVisualDescription.h"
#include "hostapi/win/Gdi.h"
#include "partlist/documents/SpcDialogResources.h"
#include "partlist/documents/SpcFileViewBox.h"

#include <algorithm>
#include <filesystem>

namespace {

// The title of a file as the shell lists it, at most 260 characters.
std::string FileTitle(const std::string& name) {
    return std::filesystem::path(name).filename().string().substr(0, 260);
}

std::string BeforeTab(const std::string& text) {
    // Without a tab, find gives npos and the whole text is the file name.
    return text.substr(0, text.find('\t'));
}

} // namespace

// The preview box gets the address of previewOn_, not its value, so CmPreviewOff only has to
// change the member and repaint. The member is declared after box_ and is not yet initialised when
// its address is taken.
SpcShowAddFilesDlg::SpcShowAddFilesDlg(TWindow* parent, TWindow* second, SpcAbstractElmContainer* container)
    : AddFileDlgTemplate(parent, second, tadt_Documents, IDD_DOCUMENTS_PAGE, SpcDialogModule()),
      container_(container), list_(new TListWindow(this, IDC_DOCUMENT_LIST)),
      box_(new SpcFileViewBox(this, IDC_PREVIEW, &previewOn_)) {
    (new ItGlyphButton(this, CM_EDIT_DOCUMENT))->SetGlyph(CM_EDIT_DOCUMENT);
    for (int id : {IDC_PREVIEW_OFF, IDC_SHORT_NAMES}) new TCheckBox(this, id);
    // The preview controls follow on the left and on the right, the list on the right alone, so
    // extra width goes to the list.
    leftFollows = {IDC_SIZE_GRIP, IDC_PREVIEW, IDC_PREVIEW_FRAME, IDC_PREVIEW_MESSAGE};
    rightFollows = {IDC_SIZE_GRIP, IDC_DOCUMENT_LIST, IDC_PREVIEW, IDC_PREVIEW_FRAME, IDC_PREVIEW_MESSAGE};
    topFollows = {IDC_SIZE_GRIP,     CM_EDIT_DOCUMENT,   IDC_PREVIEW_OFF, IDC_SHORT_NAMES, 1, 9,
                  IDC_PREVIEW_FRAME, IDC_PREVIEW_MESSAGE};
    bottomFollows = {
        IDC_SIZE_GRIP, IDC_DOCUMENT_LIST, CM_EDIT_DOCUMENT,   IDC_PREVIEW_OFF, IDC_SHORT_NAMES, 1, 9,
        IDC_PREVIEW,   IDC_PREVIEW_FRAME, IDC_PREVIEW_MESSAGE};
}

int SpcShowAddFilesDlg::Width(int id) const {
    const TWindow* control = ChildWithId(id);
    return control ? control->Attr.W : 0;
}

// Equal amounts shift the control, different ones also resize it. With X 100 and width 50, amounts
// 10 and 0 give X 110 and width 40. A missing control is passed over.
void SpcShowAddFilesDlg::MoveEdges(int id, int left, int right) {
    if (TWindow* c = ChildWithId(id))
        c->MoveWindow(c->Attr.X + left, c->Attr.Y, c->Attr.W - left + right, c->Attr.H);
}

void SpcShowAddFilesDlg::SetupWindow() {
    AddFileDlgTemplate::SetupWindow();
    CheckDlgButton(IDC_PREVIEW_OFF, !previewOn_);
    CheckDlgButton(IDC_SHORT_NAMES, shortNames_);
    list_->InsertColumn(0, SpcDialogText(IDS_FILE_NAME).c_str(), 150);
    list_->InsertColumn(1, SpcDialogText(IDS_COMMENT).c_str(), 150);
    // Needs both columns in place, since it writes comments into column 1.
    Fill();
    const TWindow* frame = ChildWithId(IDC_PREVIEW_FRAME);
    minWidth = 3 * Width(1) + Width(IDC_PREVIEW_FRAME);
    minHeight = 3 * (frame ? frame->Attr.H : 0);
    Splitter();
}

void SpcShowAddFilesDlg::ChangeItem(int item) {
    AddFileDlgTemplate::ChangeItem(item);
    Fill();
}

void SpcShowAddFilesDlg::Fill() {
    list_->DeleteAllItems();
    PArray<std::string> strings(0, 1, true);
    if (GetItem() >= 0 && container_ && container_->GetDocumentStrings(GetItem(), strings))
        for (uint32_t i = 0; i < strings.count; ++i) {
            const std::string& s = *strings[i];
            // Only the first tab divides: further tabs stay in the comment. The substr temporary
            // lasts until the SetItemText call is over, so its c_str() holds for the call.
            const size_t tab = s.find('\t');
            const std::string file = BeforeTab(s);
            const int row = list_->InsertItem((shortNames_ ? FileTitle(file) : file).c_str());
            list_->SetItemText(row, 1, tab == std::string::npos ? "" : s.substr(tab + 1).c_str());
        }
    if (list_->GetItemCount() > 0) list_->SetSel(0);
    // Called directly because an empty list selects nothing, yet the button and the preview must
    // still drop the previous line's document.
    SelectionState();
}

// Asks the container again instead of reading the list, whose text may be only the title. The row
// is checked against the fresh count before it is used as an index.
std::string SpcShowAddFilesDlg::RowFile(int row) {
    PArray<std::string> strings(0, 1, true);
    if (row < 0 || !container_ || !container_->GetDocumentStrings(GetItem(), strings) ||
        row >= int(strings.count))
        return "";
    return BeforeTab(*strings[uint32_t(row)]);
}

void SpcShowAddFilesDlg::SelectionState() {
    const int row = list_->GetSelIndex();
    EnableDlgItem(CM_EDIT_DOCUMENT, row >= 0);
    if (row >= 0) {
        const std::string file = RowFile(row);
        if (!file.empty()) box_->ShowFile(file.c_str());
        return;
    }
    box_->SetFileName(nullptr);
    box_->Repaint();
}

// Windows sends this notification for other item changes too, so it can come several times for one
// click; SelectionState reads the selection afresh each time.
LRESULT SpcShowAddFilesDlg::EvItemChanged(NMHDR&) {
    SelectionState();
    return 0;
}

LRESULT SpcShowAddFilesDlg::EvDoubleClick(NMHDR&) {
    CmOpen();
    return 0;
}

void SpcShowAddFilesDlg::CmOpen() {
    // A double click can come with no row selected; RowFile then gives "" and nothing is sent.
    const std::string file = RowFile(list_->GetSelIndex());
    TWindow* main = GetMainWindow();
    if (!file.empty() && main)
        velmar::owl::PostRecord(main->GetHandle(), WM_HOST_OPENDOCUMENT, 0, OpenDocumentRecord{file});
}

void SpcShowAddFilesDlg::CmShortNames() {
    shortNames_ = IsDlgButtonChecked(IDC_SHORT_NAMES);
    // Filling anew moves the selection back to the first row.
    Fill();
}

void SpcShowAddFilesDlg::CmPreviewOff() {
    previewOn_ = !IsDlgButtonChecked(IDC_PREVIEW_OFF);
    // With a preview 200 wide and the list at X 10, switching off gives d = -200 and m = -10: the
    // preview controls go 600 to the right, past the page's edge, and the page gets 210 narrower.
    // Switching on reverses both, which relies on the preview's width and the list's X being the
    // same as before.
    const int d = previewOn_ ? Width(IDC_PREVIEW) : -Width(IDC_PREVIEW);
    const int m = previewOn_ ? list_->Attr.X : -list_->Attr.X;
    for (int id : {IDC_PREVIEW, IDC_PREVIEW_FRAME, IDC_PREVIEW_MESSAGE}) MoveEdges(id, -3 * d, -3 * d);
    minWidth += m + d;
    // MoveWindow sends the size message before it returns, so the flag must be set around the call
    // for EvSizeMessage to tell this resize from the user's.
    resizingSelf_ = true;
    MoveWindow(Attr.X, Attr.Y, Attr.W + m + d, Attr.H);
    resizingSelf_ = false;
    // The base size handler was bypassed, so the grip is moved here.
    MoveEdges(IDC_SIZE_GRIP, m + d, m + d);
    Splitter();
    if (previewOn_) box_->Repaint();
}

void SpcShowAddFilesDlg::Splitter() {
    // An empty zone, with previewOn_ false, keeps a drag from starting.
    zone_ = TRect();
    if (!previewOn_) return;
    const TWindow* frame = ChildWithId(IDC_PREVIEW_FRAME);
    // The gap between list and preview frame over the page's full height: a list at 10 with width
    // 300 and a frame at 320 give 310 to 320.
    zone_ = TRect(list_->Attr.X + list_->Attr.W, 0, frame ? frame->Attr.X : 0, Attr.H);
    // EvMouseMove and EvLButtonUp pass these limits to std::clamp, which requires minX_ not to
    // exceed maxX_: the page must be at least four times as wide as control 1.
    minX_ = 3 * Width(1);
    maxX_ = Attr.W - Width(1);
    minWidth = 3 * Width(1) + Width(IDC_PREVIEW_FRAME);
}

LRESULT SpcShowAddFilesDlg::EvSizeMessage(WPARAM type, LPARAM size) {
    // A resize from CmPreviewOff only records the new rectangle, because that method places the
    // controls itself.
    if (resizingSelf_)
        windowRect = GetWindowRect();
    else
        AddFileDlgTemplate::EvSizeMessage(type, size);
    Splitter();
    return 0;
}

// Unlike PtInRect, which leaves out the right and bottom edges, so a zone from 310 to 320 also
// takes a click at 320.
bool SpcShowAddFilesDlg::InZone(const TPoint& point) const {
    // Left and right edges included.
    return previewOn_ && point.x >= zone_.left && point.x <= zone_.right && point.y >= zone_.top &&
           point.y <= zone_.bottom;
}

// A white line as wide as the zone, drawn exclusive-or through its middle, so that drawing it
// again takes it away.
void SpcShowAddFilesDlg::InvertDragLine() {
    const HDC dc = GetDC(GetHandle());
    const HPEN pen = CreatePen(PS_SOLID, zone_.Width(), RGB(255, 255, 255));
    const HGDIOBJ oldPen = SelectObject(dc, pen);
    const int oldRop = SetROP2(dc, R2_XORPEN);
    // Drawing and erasing must compute the same x, so zone_ may change only while no line is on
    // the screen.
    const int x = (zone_.left + zone_.right) / 2 - GetSystemMetrics(SM_CYDLGFRAME);
    MoveToEx(dc, x, zone_.top, nullptr);
    LineTo(dc, x, zone_.bottom);
    SetROP2(dc, oldRop);
    // A pen still selected into a device context cannot be deleted, so the old one goes back
    // first.
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    ReleaseDC(GetHandle(), dc);
}

void SpcShowAddFilesDlg::EvLButtonDown(UINT, const TPoint& point) {
    if (!InZone(point)) return;
    ::SetCursor(LoadCursorA(nullptr, IDC_SIZEWE));
    dragging_ = true;
    InvertDragLine();
    startX_ = lastX_ = point.x;
    // With the capture, moves and the release arrive even when the pointer leaves the page.
    SetCapture(GetHandle());
}

void SpcShowAddFilesDlg::EvMouseMove(UINT keys, const TPoint& point) {
    if (!(keys & MK_LBUTTON)) ::SetCursor(LoadCursorA(nullptr, InZone(point) ? IDC_SIZEWE : IDC_ARROW));
    if (!dragging_ || point.x == lastX_) return;
    // Erases the line at the old zone before the zone moves. From lastX_ 315 to 340 the zone
    // shifts by 25; beyond a limit x stays at that limit, and so does lastX_.
    InvertDragLine();
    const int x = std::clamp(int(point.x), minX_, maxX_);
    zone_.left += x - lastX_;
    zone_.right += x - lastX_;
    InvertDragLine();
    lastX_ = x;
}

void SpcShowAddFilesDlg::EvLButtonUp(UINT, const TPoint& point) {
    if (!dragging_) return;
    ::SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    dragging_ = false;
    // Takes the last line away while zone_ still says where it was drawn.
    InvertDragLine();
    ReleaseCapture();
    const int shift = std::clamp(int(point.x), minX_, maxX_) - startX_;
    if (!shift) return;
    // Only the edges next to the splitter move. Pressed at 315 and released at 295, the shift is
    // -20: the preview gets 20 wider and the list 20 narrower.
    for (int id : {IDC_PREVIEW, IDC_PREVIEW_FRAME, IDC_PREVIEW_MESSAGE}) MoveEdges(id, shift, 0);
    MoveEdges(IDC_DOCUMENT_LIST, 0, shift);
    // Replaces the dragged zone with one measured from the moved controls.
    Splitter();
}

bool SpcShowAddFilesDlg::Find(TEventInfo& info) {
    using namespace velmar::owl;
    using D = SpcShowAddFilesDlg;
    static const TResponseTable<D> table{
        EvCommand(CM_EDIT_DOCUMENT, &D::CmOpen),
        EvCommand(IDC_SHORT_NAMES, &D::CmShortNames),
        EvCommand(IDC_PREVIEW_OFF, &D::CmPreviewOff),
        EvNotify(IDC_DOCUMENT_LIST, LVN_ITEMCHANGED, &D::EvItemChanged),
        EvNotify(IDC_DOCUMENT_LIST, NM_DBLCLK, &D::EvDoubleClick),
        EvMouse(WM_LBUTTONDOWN, &D::EvLButtonDown),
        EvMouse(WM_MOUSEMOVE, &D::EvMouseMove),
        EvMouse(WM_LBUTTONUP, &D::EvLButtonUp),
    };
    // The page's own entries come first; what they don't handle goes to the base.
    return table.Find(*this, info) || AddFileDlgTemplate::Find(info);
}

AddFileDlgTemplate* SpcCreateDlgAddFiles(TWindow* parent, TWindow* second,
                                         SpcAbstractElmContainer* container) {
    return new SpcShowAddFilesDlg(parent, second, container);
}
