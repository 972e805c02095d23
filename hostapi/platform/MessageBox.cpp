#include "hostapi/platform/MessageBox.h"

#include "hostapi/platform/Text.h"

#include <cstdio>

namespace velmar::platform {
namespace {

struct MessageBoxState {
    std::vector<MessageBoxRecord> records;
    MessageBoxAnswerer answerer;
    bool echo = true;
};

MessageBoxState& State() {
    static MessageBoxState state;
    return state;
}

} // namespace

const std::vector<MessageBoxRecord>& RecordedMessageBoxes() {
    return State().records;
}
void ClearMessageBoxes() {
    State().records.clear();
}
void SetMessageBoxAnswerer(MessageBoxAnswerer answerer) {
    State().answerer = std::move(answerer);
}
void SetMessageBoxEcho(bool echo) {
    State().echo = echo;
}

} // namespace velmar::platform

int MessageBoxExA(HWND__*, const char* text, const char* caption, unsigned style, unsigned short) {
    using namespace velmar::platform;
    MessageBoxState& state = State();
    MessageBoxRecord record{text ? text : "", caption ? caption : "", style};
    if (state.echo)
        std::fprintf(stderr, "[%s] %s\n", Cp1251ToUtf8(record.caption).c_str(),
                     Cp1251ToUtf8(record.text).c_str());
    state.records.push_back(record);
    return state.answerer ? state.answerer(record) : IDOK;
}
