#pragma once

// The window-message bus: every window has a handle through which messages reach it, sent at once
// or posted to the queue and dispatched only when the queue is pumped. Messages that carry a record
// own a copy of it, so a posted record can never point into an object that died meanwhile.
#include "hostapi/owl/Messages.h"

#include <memory>
#include <typeinfo>
#include <utility>

// What a handle leads to: a window answering its messages.
class IMessageTarget {
public:
    virtual ~IMessageTarget() = default;
    virtual LRESULT ReceiveMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;
};

// A new handle for the target (handles are never reused, and fit in 32 bits); null is never given.
HWND RegisterWindowHandle(IMessageTarget* target);
// The handle leads nowhere afterwards; queued messages for it are dropped when their turn comes.
void UnregisterWindowHandle(HWND window);
IMessageTarget* FindWindowTarget(HWND window);
BOOL IsWindow(HWND window);

// Synchronous: the target's answer, 0 for a handle that leads nowhere.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Queued; a null window posts to the thread. False for a handle that leads nowhere.
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);

// The next queued message; 0 when it is WM_QUIT, or when the queue is empty (nothing else could
// ever arrive, so a loop waiting for more would hang).
BOOL GetMessageA(MSG* msg, HWND window, UINT first, UINT last);
// PM_REMOVE takes the message off the queue.
constexpr UINT PM_NOREMOVE = 0;
constexpr UINT PM_REMOVE = 1;
BOOL PeekMessageA(MSG* msg, HWND window, UINT first, UINT last, UINT remove);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageA(const MSG* msg);

namespace velmar::owl {

// A record carried by a message, of any type.
class MessageRecordBase {
public:
    virtual ~MessageRecordBase() = default;
    virtual void* Address() = 0;
    virtual const std::type_info& Type() const = 0;
};

template <class Record>
class MessageRecordOf : public MessageRecordBase {
public:
    explicit MessageRecordOf(Record record) : record_(std::move(record)) {}
    void* Address() override { return &record_; }
    const std::type_info& Type() const override { return typeid(Record); }

private:
    Record record_;
};

BOOL PostWithRecord(HWND window, UINT message, WPARAM wParam, std::shared_ptr<MessageRecordBase> record);
LRESULT SendWithRecord(HWND window, UINT message, WPARAM wParam, MessageRecordBase& record);
// The record of the message being handled, null when it carries none.
MessageRecordBase* CurrentRecord();

// Posts a message with an owned copy of the record; the handler's lParam is the copy's address,
// valid while it runs.
template <class Record>
BOOL PostRecord(HWND window, UINT message, WPARAM wParam, Record record) {
    return PostWithRecord(window, message, wParam, std::make_shared<MessageRecordOf<Record>>(std::move(record)));
}

// Sends a message with a copy of the record; lParam as above. The handler's changes come back.
template <class Record>
LRESULT SendRecord(HWND window, UINT message, WPARAM wParam, Record& record) {
    MessageRecordOf<Record> copy(record);
    const LRESULT result = SendWithRecord(window, message, wParam, copy);
    record = *static_cast<Record*>(copy.Address());
    return result;
}

// The record of the message being handled when it is a Record, else null.
template <class Record>
Record* MessageRecord() {
    MessageRecordBase* record = CurrentRecord();
    return record && record->Type() == typeid(Record) ? static_cast<Record*>(record->Address()) : nullptr;
}

// Dispatches queued messages until the queue is empty or WM_QUIT is next (it stays queued); an
// empty queue is the host's idle time, in which its bars' fields follow their enablers.
// Returns the number dispatched.
int PumpMessages();
int QueuedMessageCount();
// Empties the queue.
void ResetMessageQueue();

} // namespace velmar::owl
