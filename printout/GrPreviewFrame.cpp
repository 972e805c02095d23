/*
 * Hosts a GrPrintWindow as a maximised MDI child and switches the other work windows off and on
 * around it. EvMDIActivate does most of this: gaining activation records how the previous window
 * was shown and disables the siblings, losing it reverses both. That record is a single variable
 * of the file, so two previews at once would overwrite each other's state.
 */
#include "printout/GrPreviewFrame.h"

#include "hostapi/owl/ItApplication.h"
#include "hostapi/owl/ItFrame.h"
#include "hostapi/owl/Messages.h"
#include "printout/GrPrintWindow.h"
#include "printout/PreviewResources.h"
#include "printout/PrintResources.h"

namespace {

// How the work window active before the preview was shown: 0 maximised or none, 1 minimised,
// 2 normal. One preview at a time.
int rememberedState = 0;

// Without a main window or an MDI client there, callers get an unattached client, so they need no
// null check.
TMDIClient& MainMDIClient() {
    static TMDIClient detached;
    ItFrame* main = GetItMainWindow();
    auto* mdi = main ? dynamic_cast<TMDIClient*>(main->GetClientWindow()) : nullptr;
    return mdi ? *mdi : detached;
}

void MainChildBroadcastMessage(UINT msg, WPARAM w, LPARAM l) {
    for (TMDIChild* child : MainMDIClient().MDIChildren()) child->HandleMessage(msg, w, l);
}

} // namespace

// The documents and both page sizes are dereferenced at once, so none of these pointers may be
// null.
GrPreviewFrame::GrPreviewFrame(SArray<DocInfo>* docs, OutColorType colour, bool thin, double* pageW, double* pageH,
                               bool isModal)
    : TMDIChild(MainMDIClient(), nullptr, new GrPrintWindow(*docs, colour, thin, *pageW, *pageH), false, PrintModule()),
      modal(isModal) {
    Attr.Style |= WS_MAXIMIZE;
    SetIcon(PrintModule(), preview::IconFrame);
    SetIconSm(PrintModule(), preview::IconFrame);
}

GrPrintWindow* GrPreviewFrame::Preview() const {
    return static_cast<GrPrintWindow*>(GetClientWindow());
}

void GrPreviewFrame::SetupWindow() {
    TMDIChild::SetupWindow();
    Attr.Id = preview::PreviewWindowId;
    TMenu& menu = GetSystemMenu();
    for (UINT cmd : {SC_MOVE, SC_SIZE, SC_RESTORE, SC_MAXIMIZE, SC_MINIMIZE}) menu.DeleteMenu(cmd, MF_BYCOMMAND);
    // Once the five commands are gone, the separator above Close is the first item; deleting it by
    // position works only after them.
    menu.DeleteMenu(0, MF_BYPOSITION);
}

void GrPreviewFrame::CloseWindow(int retVal) {
    // The modal loop is told to stop first, while this frame still exists.
    if (modal) ItApplication::StopModal();
    TWindow::CloseWindow(retVal);
}

// Windows sends this message to the window losing activation as well as to the one gaining it, so
// comparing with the own handle tells the two cases apart.
void GrPreviewFrame::EvMDIActivate(HWND activated, HWND deactivated) {
    TMDIClient& mdi = MainMDIClient();
    GrPrintWindow* preview = Preview();
    if (activated == GetHandle()) {
        MainChildBroadcastMessage(WM_HOST_PREVIEWACTIVE, 1, 0);
        if (TWindow* other = deactivated ? GetWindowPtr(deactivated) : nullptr) {
            const DWORD style = other->Attr.Style;
            rememberedState = (style & WS_MAXIMIZE) ? 0 : (style & WS_MINIMIZE) ? 1 : 2;
            for (TMDIChild* child : mdi.MDIChildren())
                if (child != this) child->EnableWindow(false);
            if (dynamic_cast<TMDIChild*>(other))
                preview->LookCurrentEnvironState(true, other != this, false, nullptr);
        } else {
            rememberedState = 0;
            preview->LookCurrentEnvironState(true, false, true, nullptr);
        }
        return;
    }
    if (activated) {
        // MDI maximises the next child when a maximised one loses activation, so a window that was
        // not maximised is restored. The message is posted to arrive after this activation has
        // finished.
        if (rememberedState == 1 || rememberedState == 2)
            mdi.PostMessage(WM_MDIRESTORE, reinterpret_cast<WPARAM>(activated));
        for (TMDIChild* child : mdi.MDIChildren())
            if (child != this) child->EnableWindow(true);
        if (auto* next = dynamic_cast<TMDIChild*>(GetWindowPtr(activated)))
            preview->LookCurrentEnvironState(false, true, false,
                                             dynamic_cast<ItChildClient*>(next->GetClientWindow()));
    }
    // Also reached when no other window follows; the state is then just reset.
    MainChildBroadcastMessage(WM_HOST_PREVIEWACTIVE, 0, 0);
    rememberedState = 0;
}

LRESULT GrPreviewFrame::EvSysCommand(WPARAM cmd, LPARAM l) {
    // Windows uses the low four bits of the command itself, so 0xF122 must still count as
    // SC_RESTORE, 0xF120.
    const UINT c = UINT(cmd & 0xFFF0);
    // Deleting the menu items is not enough, since a double click on the caption can still send
    // the command.
    if (c == SC_RESTORE || c == SC_MINIMIZE) return 0;
    return TMDIChild::DefaultProcessing(WM_SYSCOMMAND, cmd, l);
}

bool GrPreviewFrame::Find(TEventInfo& info) {
    using namespace velmar::owl;
    static const TResponseTable<GrPreviewFrame> table{velmar::owl::EvMDIActivate(&GrPreviewFrame::EvMDIActivate),
                                                      EvMessage(WM_SYSCOMMAND, &GrPreviewFrame::EvSysCommand)};
    return table.Find(*this, info) || TMDIChild::Find(info);
}
