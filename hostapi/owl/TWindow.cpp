/*
 * Runs headless windows: their handles, the parent and child tree, focus, text, invalid areas and
 * message dispatch. A created window's messages go over the bus, and ReceiveMessage runs the
 * response table's handler or else DefaultProcessing. One static state holds the focus, the
 * application and the windows awaiting deletion. A child shut down inside a handler loses its
 * handle at once but is deleted only when the outermost message ends.
 */
#include "hostapi/owl/TWindow.h"

#include "hostapi/owl/Clipboard.h"
#include "hostapi/owl/Cursors.h"
#include "hostapi/owl/ItApplication.h"
#include "hostapi/owl/ItEnvironment.h"
#include "hostapi/owl/ItFrame.h"
#include "hostapi/owl/Keyboard.h"

#include "hostapi/win/Gdi.h"

#include <algorithm>
#include <cstring>

namespace {

struct WindowState {
    HWND focus = nullptr;
    TApplication application;
    // Windows shut down while a message was being handled, deleted when the outermost one is done.
    std::vector<TWindow*> condemned;
    // Number of ReceiveMessage calls now running, nested ones included; above 0 a window may still
    // be on the call stack.
    int depth = 0;
};

WindowState& SharedWindows() {
    static WindowState state;
    return state;
}

void DeleteCondemned() {
    auto& condemned = SharedWindows().condemned;
    // Each window leaves the list before its deletion, and destructors take themselves and their
    // children off it too, so none is deleted twice.
    while (!condemned.empty()) {
        TWindow* window = condemned.back();
        condemned.pop_back();
        delete window;
    }
}

TRect Union(const TRect& a, const TRect& b) {
    // An empty rectangle adds nothing; otherwise the result is the bounding box: (0,0,10,10) and
    // (20,20,30,30) give (0,0,30,30).
    if (a.IsEmpty()) return b;
    if (b.IsEmpty()) return a;
    return TRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                 std::max(a.bottom, b.bottom));
}

} // namespace

TWindow::TWindow(TWindow* parent, const char* title, TModule* module)
    : module_(module ? module : parent ? parent->module_ : nullptr), title_(title ? title : "") {
    SetParent(parent);
}

TWindow::~TWindow() {
    // The derived part is already gone, so a derived CleanupWindow runs only if Destroy was called
    // earlier. Each deleted child takes itself out of children_, which ends the loop.
    Destroy();
    while (!children_.empty()) delete children_.back();
    SetParent(nullptr);
    auto& condemned = SharedWindows().condemned;
    condemned.erase(std::remove(condemned.begin(), condemned.end(), this), condemned.end());
}

// Setting the same parent again moves the window to the end of the children. The handle is not
// touched.
void TWindow::SetParent(TWindow* parent) {
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
}

void TWindow::SetChildOrder(const std::vector<TWindow*>& order) {
    std::vector<TWindow*> rest;
    for (TWindow* child : children_)
        if (std::find(order.begin(), order.end(), child) == order.end()) rest.push_back(child);
    children_.clear();
    // Windows of another parent are skipped; entries must not be null or repeated.
    for (TWindow* child : order)
        if (child->parent_ == this) children_.push_back(child);
    children_.insert(children_.end(), rest.begin(), rest.end());
}

TWindow* TWindow::ChildWithId(int id) const {
    for (TWindow* child : children_)
        if (child->Attr.Id == id) return child;
    return nullptr;
}

bool TWindow::Create() {
    if (handle_) return true;
    if (parent_ && !parent_->handle_) return false;
    handle_ = RegisterWindowHandle(this);
    HandleMessage(WM_CREATE);
    SetupWindow();
    velmar::win::SetWindowSurfaceSize(handle_, Attr.W, Attr.H);
    // WM_SIZE comes last, so its handler finds the children that SetupWindow created. A size of 80
    // by 25 travels as low word 80, high word 25.
    if (Attr.W > 0 || Attr.H > 0)
        HandleMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(Attr.W), static_cast<WORD>(Attr.H)));
    return true;
}

// The children are created here, as the window library does it.
void TWindow::SetupWindow() {
    // A copy is walked, since a child's setup may change children_.
    for (TWindow* child : std::vector<TWindow*>(children_)) child->Create();
}

void TWindow::CleanupWindow() {}

// WM_DESTROY and CleanupWindow run while the window and its children still have their handles; the
// window's own handle goes last. A second call does nothing.
void TWindow::Destroy(int) {
    if (!handle_) return;
    HandleMessage(WM_DESTROY);
    CleanupWindow();
    for (TWindow* child : std::vector<TWindow*>(children_)) child->Destroy();
    if (SharedWindows().focus == handle_) SharedWindows().focus = nullptr;
    if (::GetCapture() == handle_) ReleaseCapture();
    velmar::win::ForgetWindowSurface(handle_);
    UnregisterWindowHandle(handle_);
    handle_ = nullptr;
}

bool TWindow::CanClose() {
    for (TWindow* child : children_)
        if (child->IsCreated() && !child->CanClose()) return false;
    return true;
}

void TWindow::CloseWindow(int retVal) {
    if (CanClose()) ShutDownWindow(retVal);
}

// A window without a parent keeps its object. Outside message handling a child is deleted at once,
// so the caller must not use it after this call.
void TWindow::ShutDownWindow(int retVal) {
    Destroy(retVal);
    if (!parent_) return;
    if (SharedWindows().depth > 0) {
        // A second shutdown during the same message must not queue the window again, or it would
        // be deleted twice.
        if (std::find(SharedWindows().condemned.begin(), SharedWindows().condemned.end(), this) == SharedWindows().condemned.end())
            SharedWindows().condemned.push_back(this);
    } else {
        delete this;
    }
}

void TWindow::Paint(TDC&, bool, TRect&) {}

bool TWindow::EnableWindow(bool enable) {
    const bool wasDisabled = !IsWindowEnabled();
    if (enable)
        Attr.Style &= ~WS_DISABLED;
    else
        Attr.Style |= WS_DISABLED;
    // Sent only on a real change: enabling a disabled window has both flags true, disabling an
    // enabled one both false.
    if (handle_ && wasDisabled == enable) HandleMessage(WM_ENABLE, enable ? 1 : 0);
    return wasDisabled;
}

bool TWindow::Find(TEventInfo& info) {
    return TEventHandler::Find(info);
}

void TWindow::SetCaption(const char* title) {
    title_ = title ? title : "";
    TextChanged();
}

void TWindow::SetWindowText(const char* text) {
    SetCaption(text);
}

int TWindow::GetWindowText(char* buf, int size) const {
    if (!buf || size <= 0) return 0;
    // Asks the virtual overload, so a derived class's text is used. With size 4, "abcdef" gives
    // "abc" and returns 3.
    const std::string text = GetWindowText();
    const std::size_t n = std::min(text.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buf, text.data(), n);
    buf[n] = '\0';
    return static_cast<int>(n);
}

bool TWindow::ShowWindow(int cmd) {
    const bool wasVisible = IsWindowVisible();
    if (cmd == SW_HIDE)
        Attr.Style &= ~WS_VISIBLE;
    else
        Attr.Style |= WS_VISIBLE;
    return wasVisible;
}

void TWindow::SetFocus() {
    if (!handle_) return;
    const HWND old = SharedWindows().focus;
    if (old == handle_) return;
    // The old window hears of the loss while it is still recorded as the focus, the new one after
    // the switch.
    if (old) SendMessageA(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(handle_), 0);
    SharedWindows().focus = handle_;
    HandleMessage(WM_SETFOCUS, reinterpret_cast<WPARAM>(old));
}

bool TWindow::HasFocus() const {
    return handle_ && SharedWindows().focus == handle_;
}

void TWindow::MoveWindow(int x, int y, int w, int h) {
    const bool resized = w != Attr.W || h != Attr.H;
    Attr.X = x, Attr.Y = y, Attr.W = w, Attr.H = h;
    if (handle_) velmar::win::SetWindowSurfaceSize(handle_, w, h);
    if (handle_ && resized)
        HandleMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(w), static_cast<WORD>(h)));
}

void TWindow::Invalidate(bool erase) {
    InvalidateRect(GetClientRect(), erase);
}

void TWindow::InvalidateRect(const TRect& rect, bool erase) {
    invalidArea_ = invalid_ ? Union(invalidArea_, rect) : rect;
    invalid_ = true;
    // A requested erase stays pending until the window is validated, even if later calls ask for
    // none.
    eraseOnPaint_ = eraseOnPaint_ || erase;
}

// The rectangle is ignored: the whole window becomes valid.
void TWindow::ValidateRect(const TRect*) {
    invalid_ = false;
    eraseOnPaint_ = false;
    invalidArea_ = TRect();
}

void TWindow::PaintTo(HDC device) {
    // With nothing invalid this is a full paint: the background is erased and the whole client
    // area painted.
    const bool erase = eraseOnPaint_ || !invalid_;
    TRect area = invalid_ ? invalidArea_ : GetClientRect();
    if (erase) HandleMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(device));
    TDC dc(device);
    Paint(dc, erase, area);
    ValidateRect();
}

void TWindow::UpdateWindow() {
    if (handle_ && invalid_) HandleMessage(WM_PAINT);
}

LRESULT TWindow::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    return handle_ ? SendMessageA(handle_, msg, wParam, lParam) : ReceiveMessage(msg, wParam, lParam);
}

bool TWindow::PostMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    return handle_ && PostMessageA(handle_, msg, wParam, lParam);
}

LRESULT TWindow::ReceiveMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    TEventInfo info(msg);
    if (msg == WM_COMMAND || msg == WM_COMMAND_ENABLE) {
        // A command's wParam holds the id in its low word and the code in its high word:
        // 0x00010064 gives id 100, code 1. WM_COMMAND_ENABLE uses the whole value as the id.
        info.Id = msg == WM_COMMAND ? LOWORD(wParam) : static_cast<UINT>(wParam);
        info.Code = msg == WM_COMMAND ? HIWORD(wParam) : 0;
    } else if (msg == WM_NOTIFY && lParam) {
        const NMHDR& header = *reinterpret_cast<const NMHDR*>(lParam);
        info.Id = static_cast<UINT>(header.idFrom);
        info.Code = header.code;
    }
    WindowState& state = SharedWindows();
    ++state.depth;
    struct Leave {
        ~Leave() {
            // Runs on every way out, after the handler's result is made. This window may be among
            // those deleted, so nothing may touch its members afterwards.
            if (--SharedWindows().depth == 0) DeleteCondemned();
        }
    } leave;
    if (Find(info)) return info.Handler(wParam, lParam);
    return DefaultProcessing(msg, wParam, lParam);
}

LRESULT TWindow::DefaultProcessing(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_CLOSE:
        CloseWindow();
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits are masked off, as Win32 keeps them for its own use: 0xF063 still
        // means SC_CLOSE.
        if ((wParam & 0xFFF0) == SC_CLOSE) CloseWindow();
        return 0;
    case WM_ERASEBKGND:
        return EvEraseBkgnd(reinterpret_cast<HDC>(wParam)) ? 1 : 0;
    case WM_PAINT: {
        const HDC dc = ::GetDC(handle_);
        PaintTo(dc);
        ::ReleaseDC(handle_, dc);
        return 0;
    }
    case WM_SETTEXT:
        SetWindowText(reinterpret_cast<const char*>(lParam));
        return 1;
    case WM_GETTEXT:
        return GetWindowText(reinterpret_cast<char*>(lParam), static_cast<int>(wParam));
    default:
        return 0;
    }
}

void TWindow::EvSize(UINT, const TSize&) {}

bool TWindow::EvEraseBkgnd(HDC) {
    return true;
}

TWindow* GetWindowPtr(HWND window) {
    // The cast gives null for a target that is not a window; the functions below test for that.
    return dynamic_cast<TWindow*>(FindWindowTarget(window));
}

TApplication* GetApplicationObject() {
    return &SharedWindows().application;
}

TWindow* GetMainWindow() {
    return SharedWindows().application.GetMainWindow();
}

BOOL GetClientRect(HWND window, RECT* rect) {
    TWindow* w = GetWindowPtr(window);
    if (!w || !rect) return FALSE;
    *rect = w->GetClientRect();
    return TRUE;
}

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
    TWindow* w = GetWindowPtr(window);
    if (!w) return FALSE;
    if (rect)
        w->InvalidateRect(TRect(*rect), erase != FALSE);
    else
        w->Invalidate(erase != FALSE);
    return TRUE;
}

BOOL ValidateRect(HWND window, const RECT*) {
    TWindow* w = GetWindowPtr(window);
    if (!w) return FALSE;
    w->ValidateRect();
    return TRUE;
}

BOOL UpdateWindow(HWND window) {
    TWindow* w = GetWindowPtr(window);
    if (!w) return FALSE;
    w->UpdateWindow();
    return TRUE;
}

// TRUE means the window was disabled before, not that the call succeeded; an unknown handle gives
// FALSE.
BOOL EnableWindow(HWND window, BOOL enable) {
    TWindow* w = GetWindowPtr(window);
    return w && w->EnableWindow(enable != FALSE) ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND window) {
    TWindow* w = GetWindowPtr(window);
    return w && w->IsWindowEnabled() ? TRUE : FALSE;
}

BOOL ShowWindow(HWND window, int cmd) {
    TWindow* w = GetWindowPtr(window);
    return w && w->ShowWindow(cmd) ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND window) {
    TWindow* w = GetWindowPtr(window);
    return w && w->IsWindowVisible() ? TRUE : FALSE;
}

BOOL DestroyWindow(HWND window) {
    TWindow* w = GetWindowPtr(window);
    if (!w) return FALSE;
    w->Destroy();
    return TRUE;
}

HWND GetParent(HWND window) {
    TWindow* w = GetWindowPtr(window);
    return w ? w->GetParent() : nullptr;
}

HWND GetDlgItem(HWND dialog, int id) {
    TWindow* w = GetWindowPtr(dialog);
    TWindow* child = w ? w->ChildWithId(id) : nullptr;
    return child ? child->GetHandle() : nullptr;
}

// A handle without a window leaves the focus where it is. The result is the earlier focus either
// way.
HWND SetFocus(HWND window) {
    const HWND old = SharedWindows().focus;
    if (TWindow* w = GetWindowPtr(window)) w->SetFocus();
    return old;
}

HWND GetFocus() {
    return SharedWindows().focus;
}

BOOL SetWindowTextA(HWND window, const char* text) {
    TWindow* w = GetWindowPtr(window);
    if (!w) return FALSE;
    w->SetWindowText(text);
    return TRUE;
}

int GetWindowTextA(HWND window, char* buf, int size) {
    TWindow* w = GetWindowPtr(window);
    return w ? w->GetWindowText(buf, size) : 0;
}

namespace velmar::owl {

void ResetDialogScripts();
void ResetMenuChoices();

// Must run outside message handling, because the waiting windows are deleted at once, whatever the
// depth.
void ResetWindows() {
    DeleteCondemned();
    ItApplication::Reset();
    ResetEnvironment();
    ResetCursors();
    ResetClipboard();
    ItFrame::SetWalkHelpMode(false);
    ReleaseKeys();
    SharedWindows().focus = nullptr;
    SharedWindows().application = TApplication();
    ResetMessageQueue();
    ResetDialogScripts();
    ResetMenuChoices();
}

} // namespace velmar::owl
