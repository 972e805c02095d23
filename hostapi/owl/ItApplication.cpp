/*
 * Keeps the application-wide state behind the static calls in one function-local object: marked
 * conditions, enablers, accelerator receivers, message line and modal state. Enablers and windows
 * are held as plain pointers and are not owned, so they must be unregistered or detached before
 * they are destroyed. StartModal pumps the message queue, and a handler it dispatches to ends the
 * loop through StopModal, which just leaves a flag and a result for the loop to read.
 */
#include "hostapi/owl/ItApplication.h"

#include "hostapi/owl/MessageBus.h"

#include <algorithm>
#include <map>

namespace {

struct ApplicationState {
    std::vector<unsigned> dirty;
    std::map<unsigned, ItCommandEnabler*> menuEnablers, barEnablers;
    std::vector<TWindow*> accReceivers;
    ItCommandEnabler* toolBoxEnabler = nullptr;
    std::string messageText;
    int modalDepth = 0;
    bool stop = false;
    int result = 0;
};

ApplicationState& SharedApplication() {
    static ApplicationState state;
    return state;
}

} // namespace

void ItApplication::SetDirtyMenu(unsigned condition) {
    SharedApplication().dirty.push_back(condition);
}

const std::vector<unsigned>& ItApplication::DirtyConditions() {
    return SharedApplication().dirty;
}

void ItApplication::ClearDirtyConditions() {
    SharedApplication().dirty.clear();
}

void ItApplication::RegisterMenuCommandEnabler(unsigned menuId, ItCommandEnabler* enabler) {
    SharedApplication().menuEnablers[menuId] = enabler;
}

void ItApplication::UnRegisterMenuCommandEnabler(unsigned menuId) {
    SharedApplication().menuEnablers.erase(menuId);
}

void ItApplication::RegisterSpeedBarCommandEnabler(unsigned barId, ItCommandEnabler* enabler) {
    SharedApplication().barEnablers[barId] = enabler;
}

void ItApplication::UnRegisterSpeedBarCommandEnabler(unsigned barId) {
    SharedApplication().barEnablers.erase(barId);
}

ItCommandEnabler* ItApplication::MenuCommandEnabler(unsigned menuId) {
    // A lookup with find leaves the map unchanged, where operator[] would add a null entry for an
    // unknown number.
    const auto it = SharedApplication().menuEnablers.find(menuId);
    return it == SharedApplication().menuEnablers.end() ? nullptr : it->second;
}

ItCommandEnabler* ItApplication::SpeedBarCommandEnabler(unsigned barId) {
    const auto it = SharedApplication().barEnablers.find(barId);
    return it == SharedApplication().barEnablers.end() ? nullptr : it->second;
}

void ItApplication::LinkAccReceiver(TWindow* window) {
    std::vector<TWindow*>& list = SharedApplication().accReceivers;
    // A window linked again keeps its earlier place in the order; null is ignored.
    if (window && std::find(list.begin(), list.end(), window) == list.end()) list.push_back(window);
}

void ItApplication::DetachAccReceiver(TWindow* window) {
    std::vector<TWindow*>& list = SharedApplication().accReceivers;
    // A window that was not linked leaves the list as it is.
    list.erase(std::remove(list.begin(), list.end(), window), list.end());
}

const std::vector<TWindow*>& ItApplication::AccReceivers() {
    return SharedApplication().accReceivers;
}

void ItApplication::SetMessageText(const char* text) {
    SharedApplication().messageText = text ? text : "";
}

const std::string& ItApplication::MessageText() {
    return SharedApplication().messageText;
}

int ItApplication::StartModal(TWindow*, bool) {
    ApplicationState& s = SharedApplication();
    ++s.modalDepth;
    // A StopModal called before the loop began would otherwise end it before its first message.
    s.stop = false;
    s.result = 0;
    MSG msg;
    // The headless queue never blocks: a loop that finds nothing more to do ends.
    while (!s.stop && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    // The flag tells a real stop from a queue that ran dry; in the second case the answer is 0.
    const int result = s.stop ? s.result : 0;
    // Loops can nest and share this flag. Clearing it here lets a stop end the inner loop alone,
    // while the outer one goes on with its messages.
    s.stop = false;
    --s.modalDepth;
    return result;
}

void ItApplication::StopModal(int result) {
    SharedApplication().stop = true;
    SharedApplication().result = result;
}

bool ItApplication::InModal() {
    return SharedApplication().modalDepth > 0;
}

void ItApplication::PrepareToolBoxEnablers(ItCommandEnabler* enabler, bool) {
    // A single slot: a later call replaces the enabler, and null clears it.
    SharedApplication().toolBoxEnabler = enabler;
}

ItCommandEnabler* ItApplication::ToolBoxEnabler() {
    return SharedApplication().toolBoxEnabler;
}

void ItApplication::Reset() {
    // The state is assigned in place, so references handed out earlier by DirtyConditions,
    // AccReceivers or MessageText stay valid and now show empty contents.
    SharedApplication() = ApplicationState();
}

void ItTools::WillActivate(TWindow* window) {
    if (window) window->SetFocus();
}
