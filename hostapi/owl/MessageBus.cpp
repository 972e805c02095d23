/*
 * Routes window messages by handle, either straight to the target or through one process-wide
 * queue. Both ways end in Deliver, which keeps a stack of records so that a handler can ask for
 * the one its message carries. A posted record is owned by its queue entry, passes to the bus's
 * taken slot when the message is removed, and is then held by DispatchMessageA until the handler
 * returns. Taking another message replaces that slot, so each message should be dispatched before
 * the next is taken. The state has no locking, so it belongs to one thread.
 */
#include "hostapi/owl/MessageBus.h"

#include "hostapi/owl/ItEnvironment.h"

#include <deque>
#include <map>
#include <vector>

namespace velmar::owl {
namespace {

struct Queued {
    MSG msg;
    std::shared_ptr<MessageRecordBase> record;
};

struct Bus {
    std::map<std::uintptr_t, IMessageTarget*> targets;
    std::uintptr_t nextHandle = 0x10000;
    std::deque<Queued> queue;
    // Records of the messages being handled, innermost last.
    std::vector<MessageRecordBase*> records;
    // The record of the message GetMessage or PeekMessage took last, until it is dispatched.
    std::shared_ptr<MessageRecordBase> taken;
};

Bus& TheBus() {
    static Bus bus;
    return bus;
}

std::uintptr_t Key(HWND window) {
    return reinterpret_cast<std::uintptr_t>(window);
}

// A null window matches every message, and 0 for both bounds means no range limit. WM_QUIT has to
// pass the same filter as other messages.
bool Matches(const MSG& msg, HWND window, UINT first, UINT last) {
    if (window && msg.hwnd != window) return false;
    if (first == 0 && last == 0) return true;
    return msg.message >= first && msg.message <= last;
}

// Runs a message with its record visible to the handler.
LRESULT Deliver(HWND window, UINT message, WPARAM wParam, LPARAM lParam, MessageRecordBase* record) {
    IMessageTarget* target = FindWindowTarget(window);
    if (!target) return 0;
    Bus& bus = TheBus();
    // A null record is pushed too, so a plain message sent from inside a handler doesn't see the
    // outer message's record.
    bus.records.push_back(record);
    // The destructor pops the entry after the handler has returned, and also when it throws.
    struct Pop {
        ~Pop() { TheBus().records.pop_back(); }
    } pop;
    return target->ReceiveMessage(message, wParam, lParam);
}

bool Take(MSG* msg, HWND window, UINT first, UINT last, bool remove) {
    Bus& bus = TheBus();
    for (auto it = bus.queue.begin(); it != bus.queue.end(); ++it) {
        if (!Matches(it->msg, window, first, last)) continue;
        *msg = it->msg;
        if (it->record) msg->lParam = reinterpret_cast<LPARAM>(it->record->Address());
        if (remove) {
            // This also stores null for a message without a record, which releases an earlier one
            // that was never dispatched. It must precede the erase, which destroys the queue
            // entry.
            bus.taken = it->record;
            bus.queue.erase(it);
        }
        return true;
    }
    return false;
}

} // namespace

BOOL PostWithRecord(HWND window, UINT message, WPARAM wParam, std::shared_ptr<MessageRecordBase> record) {
    if (window && !FindWindowTarget(window)) return FALSE;
    // The address is read before the pointer is moved into the queue. Moving the shared pointer
    // leaves the record where it is, so lParam stays right.
    const LPARAM lParam = record ? reinterpret_cast<LPARAM>(record->Address()) : 0;
    TheBus().queue.push_back({MSG{window, message, wParam, lParam}, std::move(record)});
    return TRUE;
}

LRESULT SendWithRecord(HWND window, UINT message, WPARAM wParam, MessageRecordBase& record) {
    return Deliver(window, message, wParam, reinterpret_cast<LPARAM>(record.Address()), &record);
}

MessageRecordBase* CurrentRecord() {
    const auto& records = TheBus().records;
    return records.empty() ? nullptr : records.back();
}

int PumpMessages() {
    int count = 0;
    MSG msg;
    // Messages that handlers post meanwhile are dispatched in the same run. The front is checked
    // each time, so messages ahead of WM_QUIT are handled and those behind it wait.
    while (!TheBus().queue.empty() && TheBus().queue.front().msg.message != WM_QUIT) {
        Take(&msg, nullptr, 0, 0, true);
        DispatchMessageA(&msg);
        ++count;
    }
    // Idle: the host brings its bars up to date.
    if (TheBus().queue.empty()) UpdateEnvironCommands();
    return count;
}

int QueuedMessageCount() {
    return static_cast<int>(TheBus().queue.size());
}

void ResetMessageQueue() {
    TheBus().queue.clear();
    TheBus().taken.reset();
}

} // namespace velmar::owl

using namespace velmar::owl;

HWND RegisterWindowHandle(IMessageTarget* target) {
    Bus& bus = TheBus();
    const std::uintptr_t key = bus.nextHandle;
    // Handles run 0x10000, 0x10004, 0x10008 and so on; unregistering doesn't give a number back.
    bus.nextHandle += 4;
    bus.targets[key] = target;
    return reinterpret_cast<HWND>(key);
}

void UnregisterWindowHandle(HWND window) {
    TheBus().targets.erase(Key(window));
}

IMessageTarget* FindWindowTarget(HWND window) {
    const auto& targets = TheBus().targets;
    auto it = targets.find(Key(window));
    return it == targets.end() ? nullptr : it->second;
}

BOOL IsWindow(HWND window) {
    return FindWindowTarget(window) ? TRUE : FALSE;
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return Deliver(window, message, wParam, lParam, nullptr);
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window && !FindWindowTarget(window)) return FALSE;
    TheBus().queue.push_back({MSG{window, message, wParam, lParam}, nullptr});
    return TRUE;
}

void PostQuitMessage(int exitCode) {
    TheBus().queue.push_back({MSG{nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0}, nullptr});
}

BOOL GetMessageA(MSG* msg, HWND window, UINT first, UINT last) {
    if (!msg) return -1;
    // With nothing that matches, a WM_QUIT with exit code 0 is made up, so the caller's loop ends.
    if (!Take(msg, window, first, last, true)) {
        *msg = MSG{nullptr, WM_QUIT, 0, 0};
        return FALSE;
    }
    return msg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessageA(MSG* msg, HWND window, UINT first, UINT last, UINT remove) {
    return msg && Take(msg, window, first, last, remove & PM_REMOVE) ? TRUE : FALSE;
}

BOOL TranslateMessage(const MSG*) {
    return FALSE;
}

LRESULT DispatchMessageA(const MSG* msg) {
    if (!msg || !msg->hwnd) return 0;
    // The record taken with this message stays alive while it is handled.
    std::shared_ptr<MessageRecordBase> record = std::move(TheBus().taken);
    // The record goes along only if lParam is its address; a message put together by the caller
    // gets none.
    const bool own = record && reinterpret_cast<LPARAM>(record->Address()) == msg->lParam;
    return Deliver(msg->hwnd, msg->message, msg->wParam, msg->lParam, own ? record.get() : nullptr);
}
