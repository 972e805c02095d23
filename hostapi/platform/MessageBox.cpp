/*
 * Turns every box call into a record and passes it to Show, which settles the answer, echoes the
 * box and stores it. Boxes built from a module's string table go through ShowModuleText first,
 * which notes the module and the string number. Records, beeps, scripted answers, the answerer and
 * the echo switch live in one state shared by the whole process, so a test should reset it before
 * relying on its contents.
 */
#include "hostapi/platform/MessageBox.h"

#include "hostapi/platform/Text.h"
#include "hostapi/platform/TextFormat.h"

#include <cstdio>
#include <cstring>
#include <deque>

namespace velmar::platform {
namespace {

// ResetMessageBoxes assigns a fresh object of this type, so the initial values here are also the
// values after a reset.
struct MessageBoxState {
    std::vector<MessageBoxRecord> records;
    std::deque<int> answers;
    std::vector<unsigned> beeps;
    MessageBoxAnswerer answerer;
    bool echo = true;
};

// Built on first use, so boxes shown while other static objects are being constructed already find
// it ready.
MessageBoxState& State() {
    static MessageBoxState state;
    return state;
}

// The button a user gets by pressing Enter.
int DefaultButton(unsigned style) {
    // Rows follow the MB_ type values 0 to 5, columns the default button. Types with fewer than
    // three buttons repeat their last one.
    static const int buttons[][3] = {
        {IDOK, IDOK, IDOK},      {IDOK, IDCANCEL, IDCANCEL}, {IDABORT, IDRETRY, IDIGNORE},
        {IDYES, IDNO, IDCANCEL}, {IDYES, IDNO, IDNO},        {IDRETRY, IDCANCEL, IDCANCEL},
    };
    const unsigned type = style & MB_TYPEMASK;
    // MB_YESNO with MB_DEFBUTTON2 is 0x104: type 4, column 1, hence IDNO.
    const unsigned def = (style & MB_DEFMASK) >> 8;
    // The mask lets types 6 to 15 through, which have no row.
    if (type >= sizeof buttons / sizeof buttons[0]) return IDOK;
    return buttons[type][def < 3 ? def : 0];
}

// The names stand in the order of IDOK (1) to IDNO (7). Scripted answers can be any number, so
// others print as "?".
const char* ButtonName(int button) {
    static const char* const names[] = {"OK", "Cancel", "Abort", "Retry", "Ignore", "Yes", "No"};
    return button >= IDOK && button <= IDNO ? names[button - IDOK] : "?";
}

// A scripted answer is taken as it is, without checking that the box has such a button. The
// answerer sees the record with answer still 0 and before it is stored, so a box it shows itself
// is recorded ahead of this one.
int Show(MessageBoxRecord record) {
    MessageBoxState& state = State();
    if (!state.answers.empty()) {
        record.answer = state.answers.front();
        state.answers.pop_front();
    } else {
        record.answer = state.answerer ? state.answerer(record) : DefaultButton(record.style);
    }
    // Nobody sees the box, so the echo names who asked, and for a question the answer taken.
    if (state.echo) {
        // The conditional yields a temporary string, which the const reference keeps alive to the
        // end of the block.
        const std::string& caption = !record.caption.empty()  ? record.caption
                                     : !record.module.empty() ? record.module
                                                              : std::string("message");
        std::fprintf(stderr, "[%s] %s", Cp1251ToUtf8(caption).c_str(), Cp1251ToUtf8(record.text).c_str());
        if ((record.style & MB_TYPEMASK) != MB_OK) std::fprintf(stderr, " [%s]", ButtonName(record.answer));
        std::fputc('\n', stderr);
    }
    state.records.push_back(record);
    return record.answer;
}

MessageBoxRecord Record(std::string text, std::string caption, unsigned style) {
    MessageBoxRecord record;
    record.text = std::move(text);
    record.caption = std::move(caption);
    record.style = style;
    return record;
}

// The caption stays empty so that the echo falls back to the module's name.
int ShowModuleText(const HINSTANCE__* module, unsigned id, std::string text, unsigned style) {
    MessageBoxRecord record = Record(std::move(text), "", style);
    record.module = module ? module->Name() : "";
    record.textId = id;
    return Show(std::move(record));
}

char* NewText(const std::string& text) {
    char* copy = new char[text.size() + 1];
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

} // namespace

// Refers to the live list: elements taken from it do not outlast a clear or, when the vector
// grows, a later box.
const std::vector<MessageBoxRecord>& RecordedMessageBoxes() {
    return State().records;
}
// Queued answers, the answerer and the echo setting stay.
void ClearMessageBoxes() {
    State().records.clear();
    State().beeps.clear();
}
// Appends behind answers not yet used.
void QueueMessageBoxAnswers(std::initializer_list<int> answers) {
    State().answers.insert(State().answers.end(), answers);
}
void SetMessageBoxAnswerer(MessageBoxAnswerer answerer) {
    State().answerer = std::move(answerer);
}
void SetMessageBoxEcho(bool echo) {
    State().echo = echo;
}
const std::vector<unsigned>& RecordedBeeps() {
    return State().beeps;
}
void ResetMessageBoxes() {
    State() = MessageBoxState{};
}

} // namespace velmar::platform

using namespace velmar::platform;

// Null texts become empty ones, since a std::string cannot be built from null. Owner and language
// have no effect.
int MessageBoxExA(HWND__*, const char* text, const char* caption, unsigned style, unsigned short) {
    return Show(Record(text ? text : "", caption ? caption : "", style));
}

int MessageBoxA(HWND__* owner, const char* text, const char* caption, unsigned style) {
    return MessageBoxExA(owner, text, caption, style, 0);
}

int MessageBeep(unsigned type) {
    State().beeps.push_back(type);
    return 1;
}

int SysMessageBox(const char* text, const char* caption, unsigned style) {
    return MessageBoxExA(nullptr, text, caption, style, 0);
}

int SysMessageBoxIdRes(unsigned id, const HINSTANCE__* module, unsigned style) {
    return ShowModuleText(module, id, ItResId(id, module).c_str(), style);
}

int SysMessageBoxStr(const char* arg, unsigned id, const HINSTANCE__* module, unsigned style) {
    return ShowModuleText(module, id, FormatText(ItResId(id, module), {arg}), style);
}

int SysMessageBoxTwoText(const char* first, const char* second, unsigned id, const HINSTANCE__* module,
                         unsigned style) {
    return ShowModuleText(module, id, FormatText(ItResId(id, module), {first, second}), style);
}

// Shows and records no box; only the text is made.
char* CombineTextWithFormat(unsigned id, const HINSTANCE__* module, const char* arg) {
    return NewText(FormatText(ItResId(id, module), {arg}));
}

char* CombineTwoTextWithFormat(unsigned id, const HINSTANCE__* module, const char* first,
                               const char* second) {
    return NewText(FormatText(ItResId(id, module), {first, second}));
}
