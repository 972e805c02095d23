/*
 * Exercises the window message bus from both ends: handlers write a short text for what reaches
 * them, and the tests compare those texts with what was sent. A sent message runs its handler
 * before the call returns, while a posted one waits in a queue until PumpMessages or a GetMessageA
 * and DispatchMessageA loop takes it. Dispatch goes through a window's Find override, which looks
 * in its own response table and then asks its base class. Create has to come before a message,
 * because the handle is the address. The queue is shared between windows, so its counts depend on
 * what was pumped earlier in a test.
 */
#include "hostapi/OwlFixture.h"
#include "hostapi/owl/MessageBus.h"
#include "hostapi/owl/TWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace velmar::owl;

// A window that notes what reaches it.
class Listener : public TWindow {
public:
    explicit Listener(TWindow* parent = nullptr) : TWindow(parent) {}

    std::vector<std::string> seen;

    // The table is a function static, built on the first call and shared by all Listener objects,
    // which is why the object is passed to table.Find along with the message. Falling through to
    // TWindow::Find keeps the base class's own entries reachable.
    bool Find(TEventInfo& info) override {
        static const TResponseTable<Listener> table{
            EvMessage(WM_HOST_OPENDOCUMENT, &Listener::EvOpen),
            EvMessage(WM_USER + 1, &Listener::EvUser),
            EvCommand(7141, &Listener::CmPrint),
        };
        return table.Find(*this, info) || TWindow::Find(info);
    }
    LRESULT EvOpen(WPARAM, LPARAM lParam) {
        // MessageRecord gives the record of the message being handled and null when it carries
        // none, so the pointer is tested before use.
        const OpenDocumentRecord* record = MessageRecord<OpenDocumentRecord>();
        // The record is the one the message carries, and lParam points at it.
        const bool same = record && reinterpret_cast<LPARAM>(record) == lParam;
        // Without a record, same is false even for an lParam of 0, so the note reads "open ?
        // (lParam differs)".
        seen.push_back("open " + (record ? record->fileName : std::string("?")) + (same ? "" : " (lParam differs)"));
        return 7;
    }
    LRESULT EvUser(WPARAM wParam, LPARAM) {
        seen.push_back("user " + std::to_string(wParam));
        return static_cast<LRESULT>(wParam) * 2;
    }
    void CmPrint() { seen.push_back("print"); }
};

class MessageBus : public OwlFixture {};

TEST_F(MessageBus, SentAtOncePostedOnlyAfterThePump) {
    Listener window;
    ASSERT_TRUE(window.Create());
    const HWND handle = window.GetHandle();
    ASSERT_NE(handle, nullptr);
    EXPECT_LE(reinterpret_cast<std::uintptr_t>(handle), 0xFFFFFFFFu); // handles fit in 32 bits
    // The doubled result, 21 * 2 = 42, shows that the handler's return value comes back through
    // SendMessageA.
    EXPECT_EQ(SendMessageA(handle, WM_USER + 1, 21, 0), 42);
    ASSERT_EQ(window.seen.size(), 1u);
    EXPECT_TRUE(PostMessageA(handle, WM_USER + 1, 5, 0));
    // The command number is in the low word of wParam; the 0 in the high word marks a plain
    // command, which the EvCommand entry for 7141 answers.
    EXPECT_TRUE(PostMessageA(handle, WM_COMMAND, MAKEWPARAM(7141, 0), 0));
    EXPECT_EQ(window.seen.size(), 1u);
    EXPECT_EQ(QueuedMessageCount(), 2);
    EXPECT_EQ(PumpMessages(), 2);
    // Posted messages are handled in the order they were posted, after the one that was sent.
    EXPECT_EQ(window.seen, (std::vector<std::string>{"user 21", "user 5", "print"}));
    EXPECT_EQ(QueuedMessageCount(), 0);
}

TEST_F(MessageBus, APostedRecordIsAnOwnedCopy) {
    Listener window;
    window.Create();
    {
        auto name = std::make_unique<OpenDocumentRecord>(OpenDocumentRecord{"/tmp/деталь.cdw"});
        EXPECT_TRUE(PostRecord(window.GetHandle(), WM_HOST_OPENDOCUMENT, 0, *name));
        // If the bus held a reference to the sender's record, this new name would turn up in the
        // log.
        name->fileName = "changed after posting";
    } // the sender's object is gone before the message is handled
    PumpMessages();
    OpenDocumentRecord sent{"sent.cdw"};
    EXPECT_EQ(SendRecord(window.GetHandle(), WM_HOST_OPENDOCUMENT, 0, sent), 7);
    EXPECT_EQ(window.seen, (std::vector<std::string>{"open /tmp/деталь.cdw", "open sent.cdw"}));
    // A message without a record shows none to the handler.
    SendMessageA(window.GetHandle(), WM_HOST_OPENDOCUMENT, 0, 0);
    EXPECT_EQ(window.seen.back(), "open ? (lParam differs)");
}

TEST_F(MessageBus, MessagesForAGoneWindowAreDroppedAndTheLoopEndsOnQuit) {
    auto window = std::make_unique<Listener>();
    window->Create();
    const HWND handle = window->GetHandle();
    // Posted while the window still exists, so it is accepted and stays queued when the window
    // goes.
    EXPECT_TRUE(PostRecord(handle, WM_HOST_OPENDOCUMENT, 0, OpenDocumentRecord{"x"}));
    window.reset();
    EXPECT_FALSE(IsWindow(handle));
    // Once the window is destroyed its old handle is refused: posting fails and sending returns 0
    // without reaching a handler.
    EXPECT_FALSE(PostMessageA(handle, WM_USER + 1, 0, 0));
    EXPECT_EQ(SendMessageA(handle, WM_USER + 1, 1, 0), 0);
    EXPECT_EQ(PumpMessages(), 1); // taken and dropped

    Listener other;
    other.Create();
    PostMessageA(other.GetHandle(), WM_USER + 1, 1, 0);
    PostQuitMessage(3);
    PostMessageA(other.GetHandle(), WM_USER + 1, 2, 0);
    MSG msg;
    int loops = 0;
    // GetMessageA returns zero for WM_QUIT but still fills msg, so the exit code 3 can be read
    // from wParam after the loop. The message with wParam 2 was posted behind the quit and is not
    // dispatched here.
    while (GetMessageA(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
        ++loops;
    }
    EXPECT_EQ(loops, 1);
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);
    EXPECT_EQ(other.seen, (std::vector<std::string>{"user 1"}));
    // With the queue empty the loop ends rather than waiting for ever.
    PumpMessages();
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), FALSE);
    // Peeking leaves a message queued unless asked to remove it.
    PostMessageA(other.GetHandle(), WM_USER + 1, 9, 0);
    EXPECT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(QueuedMessageCount(), 1);
    // The filter matches: the message is for this window, and WM_USER + 1 lies between WM_USER and
    // WM_USER + 5.
    EXPECT_TRUE(PeekMessageA(&msg, other.GetHandle(), WM_USER, WM_USER + 5, PM_REMOVE));
    EXPECT_EQ(QueuedMessageCount(), 0);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

// Derived tables come before their bases'; unanswered messages get the default processing.
class Base : public TWindow {
public:
    using TWindow::TWindow;
    std::string last;
    bool Find(TEventInfo& info) override {
        static const TResponseTable<Base> table{EvCommand(1, &Base::One), EvCommand(2, &Base::Two)};
        return table.Find(*this, info) || TWindow::Find(info);
    }
    void One() { last = "base one"; }
    void Two() { last = "base two"; }
};

class Derived : public Base {
public:
    using Base::Base;
    bool Find(TEventInfo& info) override {
        static const TResponseTable<Derived> table{EvCommand(1, &Derived::One)};
        // The search stops at the first match, so command 1 ends in Derived's table while command
        // 2 goes on to Base. Calling TWindow::Find here instead would lose Base's entries.
        return table.Find(*this, info) || Base::Find(info);
    }
    // Not virtual: it hides Base::One, and which of the two runs depends on the table that
    // matched.
    void One() { last = "derived one"; }
};

TEST_F(MessageBus, DerivedEntriesHideTheirBases) {
    Derived window(nullptr);
    window.Create();
    window.HandleMessage(WM_COMMAND, 1);
    EXPECT_EQ(window.last, "derived one");
    window.HandleMessage(WM_COMMAND, 2);
    EXPECT_EQ(window.last, "base two");
    // Emptied so that a handler run by the next message would show.
    window.last.clear();
    window.HandleMessage(WM_COMMAND, MAKEWPARAM(1, EN_CHANGE)); // a notification is not the command
    EXPECT_EQ(window.last, "");
    // The text messages go to the window's own text.
    window.HandleMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Просмотр"));
    char buf[5];
    // Five bytes hold four one-byte letters and the terminator, and the returned count leaves the
    // terminator out.
    EXPECT_EQ(GetWindowTextA(window.GetHandle(), buf, sizeof buf), 4);
    EXPECT_STREQ(buf, "Прос");
}

} // namespace
