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

ApplicationState& State() {
    static ApplicationState state;
    return state;
}

} // namespace

void ItApplication::SetDirtyMenu(unsigned condition) {
    State().dirty.push_back(condition);
}

const std::vector<unsigned>& ItApplication::DirtyConditions() {
    return State().dirty;
}

void ItApplication::ClearDirtyConditions() {
    State().dirty.clear();
}

void ItApplication::RegisterMenuCommandEnabler(unsigned menuId, ItCommandEnabler* enabler) {
    State().menuEnablers[menuId] = enabler;
}

void ItApplication::UnRegisterMenuCommandEnabler(unsigned menuId) {
    State().menuEnablers.erase(menuId);
}

void ItApplication::RegisterSpeedBarCommandEnabler(unsigned barId, ItCommandEnabler* enabler) {
    State().barEnablers[barId] = enabler;
}

void ItApplication::UnRegisterSpeedBarCommandEnabler(unsigned barId) {
    State().barEnablers.erase(barId);
}

ItCommandEnabler* ItApplication::MenuCommandEnabler(unsigned menuId) {
    const auto it = State().menuEnablers.find(menuId);
    return it == State().menuEnablers.end() ? nullptr : it->second;
}

ItCommandEnabler* ItApplication::SpeedBarCommandEnabler(unsigned barId) {
    const auto it = State().barEnablers.find(barId);
    return it == State().barEnablers.end() ? nullptr : it->second;
}

void ItApplication::LinkAccReceiver(TWindow* window) {
    std::vector<TWindow*>& list = State().accReceivers;
    if (window && std::find(list.begin(), list.end(), window) == list.end()) list.push_back(window);
}

void ItApplication::DetachAccReceiver(TWindow* window) {
    std::vector<TWindow*>& list = State().accReceivers;
    list.erase(std::remove(list.begin(), list.end(), window), list.end());
}

const std::vector<TWindow*>& ItApplication::AccReceivers() {
    return State().accReceivers;
}

void ItApplication::SetMessageText(const char* text) {
    State().messageText = text ? text : "";
}

const std::string& ItApplication::MessageText() {
    return State().messageText;
}

int ItApplication::StartModal(TWindow*, bool) {
    ApplicationState& s = State();
    ++s.modalDepth;
    s.stop = false;
    s.result = 0;
    MSG msg;
    // The headless queue never blocks: a loop that finds nothing more to do ends.
    while (!s.stop && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    const int result = s.stop ? s.result : 0;
    s.stop = false;
    --s.modalDepth;
    return result;
}

void ItApplication::StopModal(int result) {
    State().stop = true;
    State().result = result;
}

bool ItApplication::InModal() {
    return State().modalDepth > 0;
}

void ItApplication::PrepareToolBoxEnablers(ItCommandEnabler* enabler, bool) {
    State().toolBoxEnabler = enabler;
}

ItCommandEnabler* ItApplication::ToolBoxEnabler() {
    return State().toolBoxEnabler;
}

void ItApplication::Reset() {
    State() = ApplicationState();
}

void ItTools::WillActivate(TWindow* window) {
    if (window) window->SetFocus();
}
