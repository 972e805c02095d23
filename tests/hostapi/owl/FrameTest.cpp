/*
 * Checks how frames, MDI children, painting and mouse capture pass messages between windows. The
 * test windows write what reaches them into one shared journal, which the fixture points at its
 * own log for the length of a test, and the order of the entries is the main thing compared.
 * Several steps use the Win32-style functions beside the class methods, since both must act on the
 * same windows. Posted messages wait until PumpMessages runs.
 */
#include "hostapi/OwlFixture.h"
#include "hostapi/owl/Cursors.h"
#include "hostapi/owl/Keyboard.h"
#include "hostapi/owl/TFrameWindow.h"
#include "hostapi/win/Gdi.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace velmar::owl;

// Points at the running test's log, from the end of SetUp to the start of TearDown. It is global
// because windows created deep inside a test have no way to the fixture.
std::vector<std::string>* journal = nullptr;

// A client that answers a command and notes its sizes, its activation and its end.
class Client : public TWindow {
public:
    explicit Client(const char* name) : TWindow(nullptr, name) {}
    // Checks the pointer because a window can be deleted when no test log is set.
    ~Client() override {
        if (journal) journal->push_back(GetCaption() + " deleted");
    }
    bool Find(TEventInfo& info) override {
        // EvSize is written with its namespace because inside this class the plain name means the
        // member function below.
        static const TResponseTable<Client> table{
            EvCommand(7141, &Client::CmPrint),
            velmar::owl::EvSize(&Client::EvSize),
        };
        return table.Find(*this, info) || TWindow::Find(info);
    }
    void CmPrint() { journal->push_back(GetCaption() + " print"); }
    void EvSize(UINT type, const TSize& size) {
        // The base class handles the new size before the entry is written.
        TWindow::EvSize(type, size);
        journal->push_back(GetCaption() + " size " + std::to_string(size.cx) + "x" + std::to_string(size.cy));
    }
};

class Child : public TMDIChild {
public:
    // The child and its client share a name, so "first deleted" in the log comes from the client
    // that goes down with its child. The child itself logs only its activation.
    Child(TMDIClient& client, const char* name) : TMDIChild(client, name, new Client(name)) {}
    bool Find(TEventInfo& info) override {
        static const TResponseTable<Child> table{EvMDIActivate(&Child::Activated)};
        return table.Find(*this, info) || TMDIChild::Find(info);
    }
    // The same message reaches the child that gains activation and the one that loses it.
    // Comparing the first handle with its own tells a child which one it is.
    void Activated(HWND activated, HWND) {
        journal->push_back(GetCaption() + (activated == GetHandle() ? " active" : " inactive"));
    }
};

class Frames : public OwlFixture {
protected:
    void SetUp() override {
        OwlFixture::SetUp();
        journal = &log;
    }
    void TearDown() override {
        // Cleared before the base class cleans up, so windows deleted there write nothing.
        journal = nullptr;
        OwlFixture::TearDown();
    }
    std::vector<std::string> log;
};

TEST_F(Frames, CommandsReachTheClientAndSizesFollowTheFrame) {
    TModule module("printDLL");
    module.AddIcon({7489, 1, 1, {0xFF0000FF}});
    TFrameWindow frame(nullptr, "Просмотр", new Client("view"));
    // Set before Create, which uses them as the starting size: the client's first entry is
    // 300x200.
    frame.Attr.W = 300, frame.Attr.H = 200;
    ASSERT_TRUE(frame.Create());
    EXPECT_TRUE(frame.SetIcon(&module, 7489));
    EXPECT_FALSE(frame.SetIconSm(&module, 7490));
    // The frame has no handler for 7141, so the command travels on to the client.
    frame.HandleMessage(WM_COMMAND, 7141);
    frame.MoveWindow(0, 0, 640, 480);
    TCommandEnabler state(7141);
    frame.HandleMessage(WM_COMMAND_ENABLE, 7141, reinterpret_cast<LPARAM>(&state));
    // The state query for 7141 adds no second "view print": asking about a command does not run
    // it.
    EXPECT_EQ(log, (std::vector<std::string>{"view size 300x200", "view print", "view size 640x480"}));
    // The client takes up the frame's whole area, without borders or a caption to subtract.
    EXPECT_EQ(frame.GetClientWindow()->GetClientRect(), TRect(0, 0, 640, 480));
    RECT rect;
    EXPECT_TRUE(GetClientRect(frame.GetClientWindow()->GetHandle(), &rect));
    EXPECT_EQ(rect.right, 640);
}

TEST_F(Frames, MDIChildrenActivateAndAClosedChildGoesAfterItsMessage) {
    auto* mdi = new TMDIClient; // the frame's child: the frame deletes it
    TMDIClient& client = *mdi;
    TApplication* app = GetApplicationObject();
    TFrameWindow main(nullptr, "ВЕЛМАР", mdi);
    app->SetMainWindow(&main);
    main.Create();
    EXPECT_EQ(GetMainWindow(), &main);
    auto* first = new Child(client, "first");
    first->Create();
    auto* second = new Child(client, "second");
    second->Create();
    EXPECT_EQ(client.GetActiveMDIChild(), second);
    // WM_MDIACTIVATE to the client with the frame's handle brings it forward.
    client.HandleMessage(WM_MDIACTIVATE, reinterpret_cast<WPARAM>(first->GetHandle()));
    EXPECT_EQ(client.GetActiveMDIChild(), first);
    // A posted WM_CLOSE closes the active child once the queue is pumped; its client goes with it.
    const HWND firstHandle = first->GetHandle();
    EXPECT_TRUE(PostMessageA(firstHandle, WM_CLOSE, 0, 0));
    // Posting only queues the message, so the child is still there until the pump runs.
    EXPECT_EQ(client.MDIChildren().size(), 2u);
    PumpMessages();
    // The saved handle is used because the object behind first has been deleted by now.
    EXPECT_FALSE(IsWindow(firstHandle));
    EXPECT_EQ(client.MDIChildren().size(), 1u);
    EXPECT_EQ(client.GetActiveMDIChild(), second);
    // Creating or activating a child makes the old one inactive first. On closing, the other child
    // becomes active before the closed one is deleted, and the closed one gets no "inactive"
    // entry.
    EXPECT_EQ(log, (std::vector<std::string>{"first active", "first inactive", "second active", "second inactive",
                                             "first active", "second active", "first deleted"}));
}

TEST_F(Frames, InvalidAreasArePaintedOnUpdate) {
    class Painted : public TWindow {
    public:
        Painted() : TWindow(nullptr) {}
        std::vector<TRect> painted;
        std::vector<int> deviceWidths;
        std::vector<HDC> devices;
        // Notes the area and the device of each call, then draws one line, so a test can see where
        // the drawing went.
        void Paint(TDC& dc, bool, TRect& rect) override {
            painted.push_back(rect);
            devices.push_back(dc);
            deviceWidths.push_back(GetDeviceCaps(dc, HORZRES));
            MoveToEx(dc, 0, 0, nullptr);
            LineTo(dc, 10, 10);
        }
    } window;
    window.Attr.W = 100, window.Attr.H = 50;
    window.Create();
    window.UpdateWindow();
    // A window that was just created has no invalid area, so updating it paints nothing.
    EXPECT_TRUE(window.painted.empty());
    InvalidateRect(window.GetHandle(), nullptr, TRUE);
    // This area lies inside the one already invalid. The two merge, and one Paint call covers 0,
    // 0, 100, 50.
    window.InvalidateRect(TRect(10, 10, 20, 20));
    EXPECT_TRUE(UpdateWindow(window.GetHandle()));
    ASSERT_EQ(window.painted.size(), 1u);
    EXPECT_EQ(window.painted[0], TRect(0, 0, 100, 50));
    EXPECT_EQ(window.deviceWidths[0], 100); // the window's own device has the window's size
    EXPECT_FALSE(window.IsInvalid());
    // Painting on a device of the caller's: what the window draws is recorded there.
    const HDC dc = velmar::win::CreateRecordingDC(velmar::win::DeviceKind::Display, 96, 96, 100, 50);
    window.MoveWindow(0, 0, 120, 60);
    window.InvalidateRect(TRect(5, 5, 8, 8), false);
    window.PaintTo(dc);
    EXPECT_EQ(window.devices.back(), dc);
    // The move to 120x60 adds nothing to the invalid area: only the small rectangle is painted.
    EXPECT_EQ(window.painted.back(), TRect(5, 5, 8, 8));
    EXPECT_EQ(velmar::win::RecordedCalls(dc, "LineTo"), (std::vector<std::string>{"LineTo(10, 10)"}));
    DeleteDC(dc);
    // Zero also shows that the device made for the window's own painting was released.
    EXPECT_EQ(velmar::win::LiveDeviceCount(), 0);
    // Enabling reports the former state, as the window system does.
    EXPECT_FALSE(EnableWindow(window.GetHandle(), FALSE));
    EXPECT_TRUE(EnableWindow(window.GetHandle(), TRUE));
    EXPECT_TRUE(IsWindowEnabled(window.GetHandle()));
}

TEST_F(Frames, TheMouseGoesToTheWindowThatCapturedItUntilItIsReleased) {
    class Mouse : public TWindow {
    public:
        explicit Mouse(const char* name) : TWindow(nullptr, name) {}
        bool Find(TEventInfo& info) override {
            static const TResponseTable<Mouse> table{EvMouse(WM_MOUSEMOVE, &Mouse::Moved)};
            return table.Find(*this, info) || TWindow::Find(info);
        }
        // Writes the key flags and the position as received; MK_LBUTTON appears as 1.
        void Moved(UINT keys, const TPoint& at) {
            journal->push_back(GetCaption() + " " + std::to_string(keys) + " " + std::to_string(at.x) + "," +
                               std::to_string(at.y));
        }
    } a("a"), b("b");
    a.Create(), b.Create();
    SendMouseMessage(b.GetHandle(), WM_MOUSEMOVE, 0, POINT{5, 6});
    // SetCapture returns the window that had the mouse before, and here there was none.
    EXPECT_EQ(SetCapture(a.GetHandle()), nullptr);
    EXPECT_EQ(GetCapture(), a.GetHandle());
    // Over b, and left of every window: a has the mouse.
    SendMouseMessage(b.GetHandle(), WM_MOUSEMOVE, MK_LBUTTON, POINT{7, 8});
    // A null target is enough while a window holds the mouse, and the position arrives unchanged,
    // even when negative.
    SendMouseMessage(nullptr, WM_MOUSEMOVE, MK_LBUTTON, POINT{-20, 8});
    EXPECT_TRUE(ReleaseCapture());
    SendMouseMessage(b.GetHandle(), WM_MOUSEMOVE, 0, POINT{9, 10});
    EXPECT_EQ(log, (std::vector<std::string>{"b 0 5,6", "a 1 7,8", "a 1 -20,8", "b 0 9,10"}));
    // A window that goes lets the mouse go.
    SetCapture(b.GetHandle());
    b.Destroy();
    EXPECT_EQ(GetCapture(), nullptr);
}

} // namespace
