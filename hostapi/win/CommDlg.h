#pragma once

// The system's print-setup dialog, headless: it returns the default printer at once, or is answered
// by a scripted user who picks a printer (and may turn the paper) or cancels; a test may make it
// fail with any extended error.
#include "hostapi/win/Printers.h"

#include <string>

constexpr DWORD PD_PRINTSETUP = 0x00000040;
constexpr DWORD PD_RETURNDEFAULT = 0x00000400;

constexpr DWORD PDERR_SETUPFAILURE = 0x1001;
constexpr DWORD PDERR_PARSEFAILURE = 0x1002;
constexpr DWORD PDERR_RETDEFFAILURE = 0x1003;
constexpr DWORD PDERR_LOADDRVFAILURE = 0x1004;
constexpr DWORD PDERR_GETDEVMODEFAIL = 0x1005;
constexpr DWORD PDERR_INITFAILURE = 0x1006;
constexpr DWORD PDERR_NODEVICES = 0x1007;
constexpr DWORD PDERR_NODEFAULTPRN = 0x1008;
constexpr DWORD PDERR_DNDMMISMATCH = 0x1009;
constexpr DWORD PDERR_CREATEICFAILURE = 0x100A;
constexpr DWORD PDERR_PRINTERNOTFOUND = 0x100B;
constexpr DWORD PDERR_DEFAULTDIFFERENT = 0x100C;

struct PRINTDLGA {
    DWORD lStructSize;
    HWND hwndOwner;
    HGLOBAL hDevMode;  // DEVMODEA
    HGLOBAL hDevNames; // DEVNAMES and its three texts
    HDC hDC;
    DWORD Flags;
    WORD nFromPage;
    WORD nToPage;
    WORD nMinPage;
    WORD nMaxPage;
    WORD nCopies;
    HINSTANCE hInstance;
    LPARAM lCustData;
    void* lpfnPrintHook;
    void* lpfnSetupHook;
    const char* lpPrintTemplateName;
    const char* lpSetupTemplateName;
    HGLOBAL hPrintTemplate;
    HGLOBAL hSetupTemplate;
};

// TRUE when a printer was chosen: hDevMode and hDevNames then hold new blocks (the ones passed are
// freed). FALSE for a cancel or an error, which CommDlgExtendedError then tells (0 for a cancel).
BOOL PrintDlgA(PRINTDLGA* dialog);
DWORD CommDlgExtendedError();

namespace velmar::win {

// What the user does in the next print-setup dialog: OK with a printer (an empty name keeps the
// one the dialog opened with), with the paper turned when orientation is given, or Cancel.
struct PrintDialogAnswer {
    bool ok = true;
    std::string device;
    short orientation = 0; // DMORIENT_PORTRAIT, DMORIENT_LANDSCAPE, or 0 to keep it
};
// Answers for the next dialogs, taken in order; a dialog without an answer is cancelled.
void QueuePrintDialogAnswer(const PrintDialogAnswer& answer);
// Failures of the next calls, shown dialogs and default requests alike, taken in order before any
// answer: each call fails with the extended error given (a PDERR_ code, or any other number).
void QueuePrintDialogFailure(DWORD error);
// Print-setup dialogs shown (default requests are not shown) since the last reset.
int PrintDialogRuns();
void ResetPrintDialogs();

} // namespace velmar::win
