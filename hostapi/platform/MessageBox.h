#pragma once

#include "hostapi/platform/ResourceModule.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

// Window handle of the host's windows; null means no owner.
struct HWND__;

constexpr unsigned MB_OK = 0x00000000;
constexpr unsigned MB_OKCANCEL = 0x00000001;
constexpr unsigned MB_ABORTRETRYIGNORE = 0x00000002;
constexpr unsigned MB_YESNOCANCEL = 0x00000003;
constexpr unsigned MB_YESNO = 0x00000004;
constexpr unsigned MB_RETRYCANCEL = 0x00000005;
constexpr unsigned MB_ICONHAND = 0x00000010;
constexpr unsigned MB_ICONERROR = MB_ICONHAND;
constexpr unsigned MB_ICONSTOP = MB_ICONHAND;
constexpr unsigned MB_ICONQUESTION = 0x00000020;
constexpr unsigned MB_ICONEXCLAMATION = 0x00000030;
constexpr unsigned MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr unsigned MB_ICONASTERISK = 0x00000040;
constexpr unsigned MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr unsigned MB_DEFBUTTON2 = 0x00000100;
constexpr unsigned MB_DEFBUTTON3 = 0x00000200;
constexpr unsigned MB_TYPEMASK = 0x0000000F;
constexpr unsigned MB_ICONMASK = 0x000000F0;
constexpr unsigned MB_DEFMASK = 0x00000F00;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Message boxes of the host and of Windows. Every box is recorded for whoever drives the host,
// echoed on standard error in UTF-8 (with the answer taken to a question), and answered by the
// next scripted answer, else by the installed answerer, else by the box's default button. Texts
// and captions are CP1251.
int MessageBoxExA(HWND__* owner, const char* text, const char* caption, unsigned style,
                  unsigned short language);
int MessageBoxA(HWND__* owner, const char* text, const char* caption, unsigned style);
inline int MessageBox(HWND__* owner, const char* text, const char* caption, unsigned style) {
    return MessageBoxA(owner, text, caption, style);
}
// The system sound of a box kind; recorded, never played.
int MessageBeep(unsigned type);

// The host's boxes: a text; a string of a module; a string of a module with one or two texts
// formatted in. They return the pressed button.
int SysMessageBox(const char* text, const char* caption, unsigned style);
int SysMessageBoxIdRes(unsigned id, const HINSTANCE__* module, unsigned style);
int SysMessageBoxStr(const char* arg, unsigned id, const HINSTANCE__* module, unsigned style);
int SysMessageBoxTwoText(const char* first, const char* second, unsigned id, const HINSTANCE__* module,
                         unsigned style);

// A new text (delete[] by the caller): the module's string with the arguments formatted in.
char* CombineTextWithFormat(unsigned id, const HINSTANCE__* module, const char* arg);
char* CombineTwoTextWithFormat(unsigned id, const HINSTANCE__* module, const char* first, const char* second);

namespace velmar::platform {

struct MessageBoxRecord {
    std::string text;    // CP1251, formatted as shown
    std::string caption; // CP1251, as passed
    unsigned style = 0;
    std::string module;  // the resource module of a string-table text, else empty
    unsigned textId = 0; // the string-table number, 0 for a free text
    int answer = 0;
};

using MessageBoxAnswerer = std::function<int(const MessageBoxRecord&)>;

// Every box shown since the last clear, oldest first.
const std::vector<MessageBoxRecord>& RecordedMessageBoxes();
void ClearMessageBoxes();
// Answers for the next boxes, taken in order before the answerer is asked.
void QueueMessageBoxAnswers(std::initializer_list<int> answers);
// Installs the answerer of later boxes; an empty one restores the default button.
void SetMessageBoxAnswerer(MessageBoxAnswerer answerer);
// Whether boxes are echoed on standard error (on by default).
void SetMessageBoxEcho(bool echo);
// The beep types since the last clear.
const std::vector<unsigned>& RecordedBeeps();
// Forgets boxes, beeps, queued answers and the answerer, and turns the echo on again.
void ResetMessageBoxes();

} // namespace velmar::platform
