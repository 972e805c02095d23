#pragma once

// Headless windows: each has a handle on the message bus, a parent, children, a size, a text, a
// state (enabled, visible, focus, invalid area) and a response table. Nothing needs a display.
#include "hostapi/owl/MessageBus.h"
#include "hostapi/owl/TEventHandler.h"
#include "hostapi/owl/TModule.h"

#include <string>
#include <vector>

constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;

constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOW = 5;

// The window library's device context of a paint: the device handle of the window's surface.
class TDC {
public:
    explicit TDC(HDC dc) : dc_(dc) {}
    HDC GetHDC() const { return dc_; }
    operator HDC() const { return dc_; }

private:
    HDC dc_;
};

class TWindow : public TEventHandler, public IMessageTarget {
public:
    struct TWindowAttr {
        DWORD Style = WS_CHILD | WS_VISIBLE;
        DWORD ExStyle = 0;
        int X = 0, Y = 0, W = 0, H = 0;
        int Id = 0;
    };

    // The window joins its parent's children; the parent deletes the children it still has.
    explicit TWindow(TWindow* parent, const char* title = nullptr, TModule* module = nullptr);
    ~TWindow() override;
    TWindow(const TWindow&) = delete;
    TWindow& operator=(const TWindow&) = delete;

    TWindowAttr Attr;

    // Gives the window its handle, creates the children, runs SetupWindow and reports the size.
    virtual bool Create();
    virtual void SetupWindow();
    virtual void CleanupWindow();
    // Takes the handle away (children first); the object stays.
    virtual void Destroy(int retVal = 0);
    // Asks every child; a window closes only when all agree.
    virtual bool CanClose();
    // CanClose, then ShutDownWindow.
    virtual void CloseWindow(int retVal = 0);
    // Destroys the window; a child is then deleted by its parent once the current message is done.
    virtual void ShutDownWindow(int retVal = 0);
    virtual void Paint(TDC& dc, bool erase, TRect& rect);
    virtual bool EnableWindow(bool enable);
    virtual bool Find(TEventInfo& info) override;

    HWND GetHandle() const { return handle_; }
    operator HWND() const { return handle_; }
    bool IsCreated() const { return handle_ != nullptr; }
    int GetId() const { return Attr.Id; }
    TWindow* GetParentO() const { return parent_; }
    HWND GetParent() const { return parent_ ? parent_->GetHandle() : nullptr; }
    void SetParent(TWindow* parent);
    TModule* GetModule() const { return module_; }
    void SetModule(TModule* module) { module_ = module; }
    const std::vector<TWindow*>& Children() const { return children_; }
    // The child with that id, or null.
    TWindow* ChildWithId(int id) const;

    const std::string& GetCaption() const { return title_; }
    void SetCaption(const char* title);
    virtual void SetWindowText(const char* text);
    virtual std::string GetWindowText() const { return title_; }
    int GetWindowText(char* buf, int size) const;

    bool IsWindowEnabled() const { return !(Attr.Style & WS_DISABLED); }
    bool IsWindowVisible() const { return (Attr.Style & WS_VISIBLE) != 0; }
    virtual bool ShowWindow(int cmd);
    void SetFocus();
    bool HasFocus() const;

    // The window's own cursor (null module: a system cursor; id 0: none, the class cursor shows
    // again); shown at once when the cursor is over the window. False when it was that already.
    bool SetCursor(TModule* module, unsigned resId);
    HCURSOR GetCursor() const { return cursor_; }

    TRect GetClientRect() const { return TRect(0, 0, Attr.W, Attr.H); }
    TRect GetWindowRect() const { return TRect(Attr.X, Attr.Y, Attr.X + Attr.W, Attr.Y + Attr.H); }
    // Moves and sizes; a created window gets WM_SIZE when its size changed.
    void MoveWindow(int x, int y, int w, int h);

    // The area to repaint; a created window's next UpdateWindow paints it.
    void Invalidate(bool erase = true);
    void InvalidateRect(const TRect& rect, bool erase = true);
    void ValidateRect(const TRect* rect = nullptr);
    bool IsInvalid() const { return invalid_; }
    const TRect& InvalidArea() const { return invalidArea_; }
    // Paints an invalid area on the window's own device.
    void UpdateWindow();
    // Paints the invalid area (the whole window when none) on the given device: WM_ERASEBKGND
    // when an erase is pending, then Paint; the window is valid afterwards.
    void PaintTo(HDC dc);

    // Sends the message to this window at once (before creation straight to its handlers).
    LRESULT HandleMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
    bool PostMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
    // Runs the handler the response table names, else the default processing.
    LRESULT ReceiveMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    virtual LRESULT DefaultProcessing(UINT msg, WPARAM wParam, LPARAM lParam);
    // The default answers of the window library, called by derived handlers first.
    void EvSize(UINT sizeType, const TSize& size);
    bool EvEraseBkgnd(HDC dc);

    // Runs the function for every child, in order.
    template <class F>
    void ForEach(F f) {
        for (TWindow* child : std::vector<TWindow*>(children_)) f(*child);
    }
    // The first child for which the test holds, or null.
    template <class F>
    TWindow* FirstThat(F test) {
        for (TWindow* child : children_)
            if (test(*child)) return child;
        return nullptr;
    }

protected:
    // Runs after each change of the window's text.
    virtual void TextChanged() {}
    // Puts the children in this order (those not named keep their order, after these).
    void SetChildOrder(const std::vector<TWindow*>& order);

private:
    HWND handle_ = nullptr;
    TWindow* parent_ = nullptr;
    TModule* module_ = nullptr;
    std::vector<TWindow*> children_;
    std::string title_;
    bool invalid_ = false;
    bool eraseOnPaint_ = false;
    TRect invalidArea_;
    HCURSOR cursor_ = nullptr;
};

// The window behind a handle, or null.
TWindow* GetWindowPtr(HWND window);

// The application: its main window, and the host's main frame.
class TApplication {
public:
    TWindow* GetMainWindow() const { return mainWindow_; }
    void SetMainWindow(TWindow* window) { mainWindow_ = window; }
    // Set while the host repeats the user's last command: a command started then registers itself
    // for repetition instead of running.
    bool repeatingCommand = false;
    // A module's system dialog or job starts (false) or ends (true): the application's modeless
    // windows wait meanwhile. The calls are kept in order.
    void EnableModeless(bool enable, int) { modelessCalls.push_back(enable); }
    std::vector<bool> modelessCalls;

private:
    TWindow* mainWindow_ = nullptr;
};

TApplication* GetApplicationObject();
// The host's main window, or null.
TWindow* GetMainWindow();

// Window functions on handles, answered by the window behind the handle.
BOOL GetClientRect(HWND window, RECT* rect);
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND window, const RECT* rect);
BOOL UpdateWindow(HWND window);
BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsWindowEnabled(HWND window);
BOOL ShowWindow(HWND window, int cmd);
BOOL IsWindowVisible(HWND window);
BOOL DestroyWindow(HWND window);
HWND GetParent(HWND window);
HWND GetDlgItem(HWND dialog, int id);
HWND SetFocus(HWND window);
HWND GetFocus();
BOOL SetWindowTextA(HWND window, const char* text);
int GetWindowTextA(HWND window, char* buf, int size);

namespace velmar::owl {

// Table entries for the window messages that carry values.
template <class T>
TResponseTableEntry<T> EvSize(void (T::*f)(UINT, const TSize&)) {
    return {WM_SIZE, 0, 0, [f](T& t, WPARAM w, LPARAM l) {
                return (t.*f)(static_cast<UINT>(w), TSize(LOWORD(l), HIWORD(l))), LRESULT(0);
            }};
}
template <class T>
TResponseTableEntry<T> EvEraseBkgnd(bool (T::*f)(HDC)) {
    return {WM_ERASEBKGND, 0, 0,
            [f](T& t, WPARAM w, LPARAM) { return LRESULT((t.*f)(reinterpret_cast<HDC>(w)) ? 1 : 0); }};
}
// Mouse messages: void T::f(UINT keys, const TPoint& point).
template <class T>
TResponseTableEntry<T> EvMouse(UINT msg, void (T::*f)(UINT, const TPoint&)) {
    return {msg, 0, 0, [f](T& t, WPARAM w, LPARAM l) {
                return (t.*f)(static_cast<UINT>(w), TPoint(short(LOWORD(l)), short(HIWORD(l)))), LRESULT(0);
            }};
}
// WM_KEYDOWN: void T::f(UINT key, UINT repeatCount, UINT flags).
template <class T>
TResponseTableEntry<T> EvKeyDown(void (T::*f)(UINT, UINT, UINT)) {
    return {WM_KEYDOWN, 0, 0, [f](T& t, WPARAM w, LPARAM l) {
                return (t.*f)(static_cast<UINT>(w), LOWORD(l), HIWORD(l)), LRESULT(0);
            }};
}
// WM_MDIACTIVATE: void T::f(HWND activated, HWND deactivated).
template <class T>
TResponseTableEntry<T> EvMDIActivate(void (T::*f)(HWND, HWND)) {
    return {WM_MDIACTIVATE, 0, 0, [f](T& t, WPARAM w, LPARAM l) {
                return (t.*f)(reinterpret_cast<HWND>(l), reinterpret_cast<HWND>(w)), LRESULT(0);
            }};
}
// WM_HSCROLL and WM_VSCROLL: void T::f(UINT code, UINT position, HWND control).
template <class T>
TResponseTableEntry<T> EvScroll(UINT msg, void (T::*f)(UINT, UINT, HWND)) {
    return {msg, 0, 0, [f](T& t, WPARAM w, LPARAM l) {
                return (t.*f)(LOWORD(w), HIWORD(w), reinterpret_cast<HWND>(l)), LRESULT(0);
            }};
}

// Deletes the windows shut down meanwhile, forgets the focus and the main window, and empties the
// message queue, the scripted dialog users and menu choices.
void ResetWindows();

} // namespace velmar::owl
