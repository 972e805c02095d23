/*
 * Gives frames their client window, icons and system menu, and keeps track of which MDI child is
 * active. From DefaultProcessing a frame passes commands and size changes on to its client and
 * leaves the rest to TWindow. TMDIChild and TMDIClient work as a pair: creating or destroying the
 * active child leads to the client's Activate, which moves active_ and tells the children
 * concerned. WM_MDIACTIVATE sent to the client with a child's handle ends in the same Activate.
 */
#include "hostapi/owl/TFrameWindow.h"

#include "hostapi/owl/ItChildClient.h"

namespace {

// The empty entry is the separator above Close.
std::vector<MenuItemTemplate> StandardSystemMenu() {
    return {{SC_RESTORE, "&Restore"}, {SC_MOVE, "&Move"},  {SC_SIZE, "&Size"}, {SC_MINIMIZE, "Mi&nimize"},
            {SC_MAXIMIZE, "Ma&ximize"}, {},                {SC_CLOSE, "&Close"}};
}

} // namespace

TFrameWindow::TFrameWindow(TWindow* parent, const char* title, TWindow* client, bool, TModule* module)
    : TWindow(parent, title, module), client_(client), systemMenu_(StandardSystemMenu()) {
    Attr.Style = WS_OVERLAPPED | WS_VISIBLE;
    if (client_) client_->SetParent(this);
}

bool TFrameWindow::SetIcon(TModule* module, unsigned resId) {
    icon_ = module ? module->FindIcon(resId) : nullptr;
    return icon_ != nullptr;
}

bool TFrameWindow::SetIconSm(TModule* module, unsigned resId) {
    iconSm_ = module ? module->FindIcon(resId) : nullptr;
    return iconSm_ != nullptr;
}

LRESULT TFrameWindow::DefaultProcessing(UINT msg, WPARAM wParam, LPARAM lParam) {
    // The client's answer is final: with a client present, TWindow does not see these two messages
    // here.
    if ((msg == WM_COMMAND || msg == WM_COMMAND_ENABLE) && client_) return client_->HandleMessage(msg, wParam, lParam);
    // The low word is the width and the high word the height: 0x01E00280 makes the client 640 by
    // 480. The message still goes on to TWindow.
    if (msg == WM_SIZE && client_) client_->MoveWindow(0, 0, LOWORD(lParam), HIWORD(lParam));
    return TWindow::DefaultProcessing(msg, wParam, lParam);
}

TMDIClient::TMDIClient(TModule* module) : TWindow(nullptr, nullptr, module) {}

std::vector<TMDIChild*> TMDIClient::MDIChildren() const {
    std::vector<TMDIChild*> children;
    for (TWindow* child : Children())
        if (auto* mdi = dynamic_cast<TMDIChild*>(child)) children.push_back(mdi);
    return children;
}

void TMDIClient::Activate(TMDIChild* child) {
    TMDIChild* old = active_;
    if (old == child) return;
    // Set before the messages go out, so a handler that asks for the active child gets the new
    // one, and a nested call for the same child returns at once.
    active_ = child;
    const HWND oldHandle = old ? old->GetHandle() : nullptr;
    const HWND newHandle = child ? child->GetHandle() : nullptr;
    const WPARAM w = reinterpret_cast<WPARAM>(oldHandle);
    const LPARAM l = reinterpret_cast<LPARAM>(newHandle);
    if (old && old->IsCreated()) old->HandleMessage(WM_MDIACTIVATE, w, l);
    if (child) child->HandleMessage(WM_MDIACTIVATE, w, l);
}

LRESULT TMDIClient::DefaultProcessing(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_MDIACTIVATE) {
        // A handle that is no MDI child, or a child of another client, is ignored, yet the message
        // still counts as answered.
        if (auto* child = dynamic_cast<TMDIChild*>(GetWindowPtr(reinterpret_cast<HWND>(wParam))))
            if (child->GetParentO() == this) Activate(child);
        return 0;
    }
    if (msg == WM_MDIDESTROY) {
        if (auto* child = dynamic_cast<TMDIChild*>(GetWindowPtr(reinterpret_cast<HWND>(wParam))))
            if (child->GetParentO() == this) child->ShutDownWindow();
        return 0;
    }
    return TWindow::DefaultProcessing(msg, wParam, lParam);
}

TMDIChild::TMDIChild(TMDIClient& parent, const char* title, TWindow* client, bool shrinkToClient, TModule* module)
    : TFrameWindow(&parent, title, client, shrinkToClient, module), client_(&parent) {
    Attr.Style |= WS_CHILD;
}

TMDIChild::~TMDIChild() {
    // Called here because the base destructors can no longer reach this override; it does nothing
    // when the window is already gone.
    Destroy();
}

bool TMDIChild::Create() {
    if (!TFrameWindow::Create()) return false;
    client_->Activate(this);
    return true;
}

void TMDIChild::Destroy(int retVal) {
    if (!IsCreated()) return;
    // The host shuts its work window down before the window goes.
    if (auto* work = dynamic_cast<PrChildClient*>(GetClientWindow())) work->ShutDown();
    TFrameWindow::Destroy(retVal);
    // Destroying an inactive child leaves the active one alone.
    if (client_->active_ != this) return;
    TMDIChild* next = nullptr;
    // The last match wins, so the newest remaining child follows: of A, B and C, destroying the
    // active C activates B.
    for (TMDIChild* child : client_->MDIChildren())
        if (child != this && child->IsCreated()) next = child;
    // Cleared first so that Activate has no old child and sends nothing to the one just destroyed.
    client_->active_ = nullptr;
    client_->Activate(next);
}
