#include "hostapi/owl/ItApplication.h"

#include "hostapi/owl/MessageBus.h"

namespace {

struct ApplicationState {
    std::vector<unsigned> dirty;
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

void ItApplication::Reset() {
    State() = ApplicationState();
}
