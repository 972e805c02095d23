/*
 * Shows a picture of the file chosen in a dialog and keeps the selection of the list beside it.
 * ShowFile stores a name and forces a repaint; Paint turns the name into a preview request, passes
 * it through SpcPreviewFile and reports the outcome in the parent's message control. The cache
 * handle ties the requests of a box together: each takes it along, and all but the destructor's
 * last one store it back afterwards. In the list, clicks and checks change one set of selected
 * rows, and key presses become commands posted to the parent.
 */
#include "partlist/documents/SpcFileViewBox.h"

#include "hostapi/docs/DocFiles.h"
#include "hostapi/docs/GrDocumentEditor.h"
#include "hostapi/owl/Messages.h"
#include "hostapi/textkit/ItDocClient.h"
#include "hostapi/win/Gdi.h"
#include "partlist/documents/SpcDialogResources.h"
#include "printout/PreviewContainerInfo.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

bool& SpcPreviewSwitch() {
    static bool on = true;
    return on;
}

bool SpcPreviewFile(OpPreviewInfo& info, bool& opened) {
    // A document open in a drawing window is drawn from memory instead of from its file. A request
    // without a name, such as the destructor's, skips the search and goes on to the printing
    // module with opened false.
    if (info.fileName)
        for (GrDocumentVisualEditor* editor : PMA::pMans)
            if (editor && editor->GetDocument() && editor->GetDocument()->fileName == info.fileName) {
                opened = true;
                return PREVIEWDOCUMENTONOSDIALOG(&info, editor->GetDocument(), false);
            }
    opened = info.fileName && CheckDocumentAlreadyOpen(info.fileName);
    return PREVIEWFILEONOSDIALOG(&info);
}

bool SpcPreviewFileCallback(OpPreviewInfo& info) {
    return PREVIEWFILEONOSDIALOG(&info);
}

namespace {

// The request's own copy of a name; the request frees it.
char* CopyName(const char* name) {
    if (!name) return nullptr;
    // One byte more than strlen counts, for the terminating zero. Null stays null, which in a
    // request means no file.
    char* copy = new char[std::strlen(name) + 1];
    std::strcpy(copy, name);
    return copy;
}

} // namespace

SpcFileViewBox::SpcFileViewBox(TWindow* parent, int id, bool* previewSwitch)
    : TStatic(parent, id, nullptr, SpcDialogModule()), previewSwitch_(previewSwitch) {}

SpcFileViewBox::~SpcFileViewBox() {
    // The last request carries just the handle and the kind, as there is no window left to draw
    // in.
    OpPreviewInfo info;
    info.cacheHandle = cacheHandle_;
    info.kind = OpPreviewInfo::DropContainer;
    bool opened = false;
    SpcPreviewFile(info, opened);
}

void SpcFileViewBox::ForgetFile(const char* name) {
    SetFileName(name);
    OpPreviewInfo info;
    info.window = this;
    info.fileName = CopyName(name);
    info.cacheHandle = cacheHandle_;
    info.kind = OpPreviewInfo::DropDocument;
    // Goes straight to the module, without the search through open editors, since a drop request
    // is about the cache and not about a picture.
    SpcPreviewFileCallback(info);
    cacheHandle_ = info.cacheHandle;
}

void SpcFileViewBox::Repaint() {
    Invalidate();
    // UpdateWindow paints at once instead of waiting for the message loop, so the picture and
    // message are up to date when ShowFile returns.
    UpdateWindow();
}

void SpcFileViewBox::ShowFile(const char* name) {
    // Null or a box without a name always goes on to the repaint, which is what clears an old
    // picture.
    if (name && !fileName_.empty() && SameFileName(fileName_.c_str(), name)) return;
    SetFileName(name);
    Repaint();
}

void SpcFileViewBox::Tell(const std::string& text) {
    if (TWindow* parent = GetParentO())
        if (TWindow* message = parent->ChildWithId(IDC_PREVIEW_MESSAGE)) message->SetWindowText(text.c_str());
}

void SpcFileViewBox::Paint(TDC& dc, bool erase, TRect& rect) {
    TStatic::Paint(dc, erase, rect);
    const bool on = previewSwitch_ && *previewSwitch_;
    if (fileName_.empty() || !on) {
        Tell(SpcDialogText(on ? IDS_NO_DOCUMENT_NAME : IDS_PREVIEW_OFF));
        return;
    }
    TRect area = GetClientRect();
    // Leaves a margin of 5 on each side: a client area of 200 by 100 gives a picture of 190 by 90.
    area.left += 5, area.top += 5, area.right -= 5, area.bottom -= 5;
    bool result = false, opened = false;
    unsigned message = IDS_DOCUMENT_READ_ERROR;
    // Text such as "a" "b" names several files, so no request is made and the cache handle stays
    // as it was.
    if (fileName_.find('"') != std::string::npos) {
        message = IDS_SEVERAL_FILES;
    } else {
        const bool found = IsFileExist(fileName_.c_str());
        OpPreviewInfo info;
        info.window = this;
        info.area = area;
        info.fileName = found ? CopyName(fileName_.c_str()) : nullptr;
        info.cacheHandle = cacheHandle_;
        if (found) {
            Tell("");
            result = SpcPreviewFile(info, opened);
        } else {
            // A missing file still sends a request, with a null name, but its result is ignored so
            // that one of the messages below is shown.
            SpcPreviewFile(info, opened);
            message = IOSGetIsDirectory(fileName_.c_str()) ? IDS_NOT_IN_FOLDER : IDS_NO_DOCUMENT_NAME;
        }
        cacheHandle_ = info.cacheHandle;
    }
    // A failure message comes first, then the note that the document is open. A plain success
    // clears the control.
    Tell(!result ? SpcDialogText(message) : opened ? SpcDialogText(IDS_DOCUMENT_OPEN) : std::string());
}

SpcInsDelList::SpcInsDelList(TWindow* parent, int id, unsigned insertId, unsigned deleteId)
    : TListBox(parent, id), insertId_(insertId), deleteId_(deleteId) {}

void SpcInsDelList::Empty() {
    ClearList();
    SetHorizontalExtent(0);
    widest_ = 0;
}

void SpcInsDelList::AddNumbered(int number, const std::string& file) {
    char prefix[16];
    // Number 7 becomes two spaces, 7 and a tab. The longest int takes 11 characters, so with tab
    // and terminator 13 of the 16 bytes are used.
    std::snprintf(prefix, sizeof prefix, "%3d\t", number);
    const std::string text = prefix + file;
    const int width = int(GetTextSize(text.c_str(), GetWindowFont(), nullptr).cx);
    if (width > widest_) {
        SetHorizontalExtent(width);
        widest_ = GetHorizontalExtent();
    }
    AddString(text.c_str());
}

std::string SpcInsDelList::EntryFile(int index) const {
    const std::string text = GetString(index);
    const size_t tab = text.find('\t');
    return tab == std::string::npos ? text : text.substr(tab + 1);
}

void SpcInsDelList::SelectionChanged() {
    // A plain click replaces the whole set. An index below 0 leaves it empty.
    selected_.clear();
    if (GetSelIndex() >= 0) selected_.insert(GetSelIndex());
}

bool SpcInsDelList::UserCheckItem(int index, bool on) {
    if (!IsItem(index)) return false;
    if (on) selected_.insert(index);
    else selected_.erase(index);
    // The set is changed before the parent is notified, so a handler that calls GetSelIndexes sees
    // the new selection.
    Notify(LBN_SELCHANGE);
    return true;
}

LRESULT SpcInsDelList::EvKeyUp(WPARAM key, LPARAM flags) {
    const unsigned id = key == VK_INSERT ? insertId_ : key == VK_DELETE ? deleteId_ : 0;
    // Posted, not sent, so the command runs after this key message is finished. An id of 0 posts
    // nothing, and the key still gets its default processing.
    if (id && GetParentO()) GetParentO()->PostMessage(WM_COMMAND, id, 0);
    return DefaultProcessing(WM_KEYUP, key, flags);
}

bool SpcInsDelList::Find(TEventInfo& info) {
    static const TResponseTable<SpcInsDelList> table{velmar::owl::EvMessage(WM_KEYUP, &SpcInsDelList::EvKeyUp)};
    return table.Find(*this, info) || TControl::Find(info);
}
