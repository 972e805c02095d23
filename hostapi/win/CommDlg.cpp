/*
 * Stands in for the system print dialog without showing a window: PrintDlgA takes its outcome from
 * queues filled beforehand. A queued failure comes first, then a request for the default printer,
 * then the next queued answer. A successful outcome goes through Choose, which looks the printer
 * up and replaces the caller's two memory blocks. The queues, the run count and the last error are
 * shared by the whole process, so ResetPrintDialogs is needed to start afresh.
 */
#include "hostapi/win/CommDlg.h"

#include "hostapi/platform/Profile.h"
#include "hostapi/win/GlobalMemory.h"

#include <cmath>
#include <cstring>
#include <deque>
#include <string>

using namespace velmar::win;

namespace {

DWORD lastError = 0;
int runs = 0;

// Built on first use, so an answer can be queued even while other static objects are being
// initialised.
std::deque<PrintDialogAnswer>& Answers() {
    static std::deque<PrintDialogAnswer> answers;
    return answers;
}

std::deque<DWORD>& Failures() {
    static std::deque<DWORD> failures;
    return failures;
}

BOOL Fail(DWORD error) {
    lastError = error;
    return FALSE;
}

// Counts fields from 0 and trims spaces: in "Laser, drv ,LPT1:" field 1 is "drv". A missing or
// blank field gives an empty string.
std::string Field(const std::string& line, int index) {
    std::size_t from = 0;
    for (int i = 0; i < index; ++i) {
        from = line.find(',', from);
        if (from == std::string::npos) return {};
        ++from;
    }
    const std::size_t to = line.find(',', from);
    std::string s = line.substr(from, to == std::string::npos ? std::string::npos : to - from);
    const auto b = s.find_first_not_of(' '), e = s.find_last_not_of(' ');
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// A null key asks for the names of all keys in the section. Only whether anything came back
// matters, so a list cut short by the small buffer will do.
bool HasDevices() {
    char list[8] = {};
    return GetProfileStringA("DEVICES", nullptr, "", list, sizeof list) > 0;
}

// The device named in a names block, empty when there is none.
std::string NamesDevice(HGLOBAL names) {
    const auto* block = static_cast<const char*>(GlobalLock(names));
    if (!block) return {};
    const std::size_t size = GlobalSize(names);
    const WORD offset = reinterpret_cast<const DEVNAMES*>(block)->wDeviceOffset;
    // The offset comes from the caller's block, so it is checked against the block's size, and the
    // search for the terminator stops at the block's end.
    std::string device = offset < size ? std::string(block + offset, strnlen(block + offset, size - offset)) : "";
    GlobalUnlock(names);
    return device;
}

HGLOBAL MakeNames(const std::string& driver, const std::string& device, const std::string& port) {
    // The 3 makes room for the terminators of the three strings. Each offset steps over the string
    // before it and its zero: after a driver of 3 characters the device starts 4 bytes further on.
    const std::size_t size = sizeof(DEVNAMES) + driver.size() + device.size() + port.size() + 3;
    HGLOBAL block = GlobalAlloc(GHND, size);
    auto* bytes = static_cast<char*>(GlobalLock(block));
    auto* names = reinterpret_cast<DEVNAMES*>(bytes);
    names->wDriverOffset = WORD(sizeof(DEVNAMES));
    names->wDeviceOffset = WORD(names->wDriverOffset + driver.size() + 1);
    names->wOutputOffset = WORD(names->wDeviceOffset + device.size() + 1);
    std::memcpy(bytes + names->wDriverOffset, driver.c_str(), driver.size() + 1);
    std::memcpy(bytes + names->wDeviceOffset, device.c_str(), device.size() + 1);
    std::memcpy(bytes + names->wOutputOffset, port.c_str(), port.size() + 1);
    GlobalUnlock(block);
    return block;
}

// The device's mode: its own settings, or the one the dialog opened with when it is for the same
// device; the paper turned when asked.
HGLOBAL MakeMode(const std::string& device, const PrinterSettings& s, HGLOBAL current, short orientation) {
    HGLOBAL block = GlobalAlloc(GHND, sizeof(DEVMODEA));
    auto* mode = static_cast<DEVMODEA*>(GlobalLock(block));
    const auto* old = current && GlobalSize(current) >= sizeof(DEVMODEA) ? static_cast<const DEVMODEA*>(GlobalLock(current))
                                                                         : nullptr;
    // The mode holds at most CCHDEVICENAME - 1 characters of the name, so only that many are
    // compared; a longer name still matches its shortened copy.
    if (old && std::strncmp(old->dmDeviceName, device.c_str(), CCHDEVICENAME - 1) == 0) {
        *mode = *old;
    } else {
        std::strncpy(mode->dmDeviceName, device.c_str(), CCHDEVICENAME - 1);
        mode->dmSize = WORD(sizeof(DEVMODEA));
        mode->dmFields = DM_ORIENTATION | DM_PAPERWIDTH | DM_PAPERLENGTH | DM_COPIES | DM_PRINTQUALITY | DM_YRESOLUTION;
        mode->dmOrientation = DMORIENT_PORTRAIT;
        // DEVMODE counts paper in tenths of a millimetre: a pageWidth of 210 becomes 2100.
        mode->dmPaperWidth = short(std::lround(s.pageWidth * 10));
        mode->dmPaperLength = short(std::lround(s.pageHeight * 10));
        mode->dmCopies = 1;
        mode->dmPrintQuality = short(s.dpiX);
        mode->dmYResolution = short(s.dpiY);
    }
    if (old) GlobalUnlock(current);
    // Applied to a copied mode and a new one alike; 0 leaves the orientation as it is.
    if (orientation) mode->dmOrientation = orientation;
    GlobalUnlock(block);
    return block;
}

BOOL Choose(PRINTDLGA* d, const std::string& device, short orientation) {
    std::string driver, port;
    PrinterSettings s;
    // An unknown printer fails before anything is freed, so the caller keeps its blocks.
    if (!FindPrinter(device, driver, port, s)) return Fail(PDERR_PRINTERNOTFOUND);
    HGLOBAL mode = MakeMode(device, s, d->hDevMode, orientation);
    // Freed only now, because MakeMode may copy settings out of the old block.
    GlobalFree(d->hDevMode);
    GlobalFree(d->hDevNames);
    d->hDevMode = mode;
    d->hDevNames = MakeNames(driver, device, port);
    lastError = 0;
    return TRUE;
}

} // namespace

BOOL PrintDlgA(PRINTDLGA* d) {
    if (!d) return Fail(PDERR_INITFAILURE);
    if (!Failures().empty()) {
        const DWORD error = Failures().front();
        Failures().pop_front();
        // Requests for the default printer are not counted as runs, here or below.
        if (!(d->Flags & PD_RETURNDEFAULT)) ++runs;
        return Fail(error);
    }
    if (d->Flags & PD_RETURNDEFAULT) {
        // As in the Windows call, both handles must be null when the default is requested.
        if (d->hDevMode || d->hDevNames) return Fail(PDERR_RETDEFFAILURE);
        char line[256];
        GetProfileStringA("windows", "device", "", line, sizeof line);
        if (!*line) return Fail(PDERR_NODEFAULTPRN);
        return Choose(d, Field(line, 0), 0);
    }
    if (!HasDevices()) return Fail(PDERR_NODEVICES);
    ++runs;
    const std::string current = NamesDevice(d->hDevNames);
    // The two blocks must name the same device. This is tested before an answer is taken, so on a
    // mismatch the answer stays queued for the next call.
    if (d->hDevMode && d->hDevNames) {
        const auto* mode = static_cast<const DEVMODEA*>(GlobalLock(d->hDevMode));
        const bool same = mode && std::strncmp(mode->dmDeviceName, current.c_str(), CCHDEVICENAME - 1) == 0;
        if (mode) GlobalUnlock(d->hDevMode);
        if (!same) return Fail(PDERR_DNDMMISMATCH);
    }
    // FALSE with error 0 is how a cancelled dialog reports itself; an empty queue counts as
    // cancelled.
    if (Answers().empty()) return Fail(0);
    const PrintDialogAnswer answer = Answers().front();
    Answers().pop_front();
    if (!answer.ok) return Fail(0);
    // The answer's device comes first, then the one the dialog opened with, then the default
    // printer.
    std::string device = answer.device.empty() ? current : answer.device;
    if (device.empty()) {
        char line[256];
        GetProfileStringA("windows", "device", "", line, sizeof line);
        device = Field(line, 0);
    }
    return Choose(d, device, answer.orientation);
}

// Reading does not clear the error; it stays until the next PrintDlgA call or a reset.
DWORD CommDlgExtendedError() {
    return lastError;
}

namespace velmar::win {

void QueuePrintDialogAnswer(const PrintDialogAnswer& answer) {
    Answers().push_back(answer);
}

int PrintDialogRuns() {
    return runs;
}

void QueuePrintDialogFailure(DWORD error) {
    Failures().push_back(error);
}

void ResetPrintDialogs() {
    Answers().clear();
    Failures().clear();
    runs = 0;
    lastError = 0;
}

} // namespace velmar::win
