#pragma once

#include <functional>
#include <string>
#include <vector>

// Window handle of the host's windows; null means no owner.
struct HWND__;

constexpr unsigned MB_OK = 0x00000000;
constexpr unsigned MB_OKCANCEL = 0x00000001;
constexpr unsigned MB_YESNO = 0x00000004;
constexpr unsigned MB_ICONERROR = 0x00000010;
constexpr unsigned MB_ICONQUESTION = 0x00000020;
constexpr unsigned MB_ICONWARNING = 0x00000030;
constexpr unsigned MB_ICONINFORMATION = 0x00000040;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Shows a message box: recorded for whoever drives the host, echoed on standard error in UTF-8,
// and answered by the installed answerer (IDOK without one). Text and caption are CP1251.
int MessageBoxExA(HWND__* owner, const char* text, const char* caption, unsigned style,
                  unsigned short language);

namespace velmar::platform {

struct MessageBoxRecord {
    std::string text;    // CP1251, as passed
    std::string caption; // CP1251, as passed
    unsigned style;
};

using MessageBoxAnswerer = std::function<int(const MessageBoxRecord&)>;

// Every box shown since the last clear, oldest first.
const std::vector<MessageBoxRecord>& RecordedMessageBoxes();
void ClearMessageBoxes();
// Installs the answerer of later boxes; an empty one restores the default answer IDOK.
void SetMessageBoxAnswerer(MessageBoxAnswerer answerer);
// Whether boxes are echoed on standard error (on by default).
void SetMessageBoxEcho(bool echo);

} // namespace velmar::platform
