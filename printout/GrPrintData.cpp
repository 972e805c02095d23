/*
 * Keeps the record for the Windows print dialog together with substitute page data for use without
 * a printer. DefaultPrinter and GetSettings fill it through PrintDlgA, and SetNames builds a names
 * block by hand. The record owns its two global memory blocks and the DC, which clear() releases.
 * lockedMode and lockedNames cache pointers into the blocks, so they must be reset whenever a
 * block is freed or replaced. GetSettings maps each dialog error to a retry, a question or a
 * message.
 */
#include "printout/GrPrintData.h"

#include "hostapi/owl/TWindow.h"
#include "hostapi/platform/MessageBox.h"
#include "hostapi/platform/TextFormat.h"
#include "hostapi/win/GlobalMemory.h"
#include "printout/DefModeDlg.h"
#include "printout/PrintResources.h"

#include <cstring>

namespace {

// Nesting depth of GetSettings: a retry runs it again one level deeper.
int settingsDepth = 0;

// Lowers the depth on every way out of GetSettings.
class Control {
public:
    Control() { ++settingsDepth; }
    ~Control() { --settingsDepth; }
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;
};

// A copy of a block 1000 bytes longer, zero-filled; the old block is freed.
HGLOBAL Enlarged(HGLOBAL block) {
    if (!block) return nullptr;
    const std::size_t size = GlobalSize(block);
    // GHND zero-fills, so the 1000 bytes after the copied data read as zero.
    HGLOBAL copy = GlobalAlloc(GHND, size + 1000);
    void* to = GlobalLock(copy);
    const void* from = GlobalLock(block);
    if (to && from) std::memcpy(to, from, size);
    GlobalUnlock(block);
    GlobalUnlock(copy);
    GlobalFree(block);
    return copy;
}

// GlobalUnlock takes back just one lock, hence the loop until the count is zero.
void UnlockAll(HGLOBAL block) {
    while (block && (GlobalFlags(block) & GMEM_LOCKCOUNT)) GlobalUnlock(block);
}

} // namespace

GrPrintData::GrPrintData() : tagPDA{} {
    // The size is that of the Windows structure alone; the dialog would reject the size of this
    // larger class.
    lStructSize = sizeof(tagPDA);
    Flags = PD_PRINTSETUP;
    nFromPage = nToPage = nMinPage = nMaxPage = nCopies = 0xFFFF;
    // -1 marks page values as not set, which DefModeDlg replaces with its defaults.
    shortSide = longSide = xDpi = yDpi = -1;
    portrait = 1;
    vector = 1;
    lockedMode = nullptr;
    lockedNames = nullptr;
}

GrPrintData::~GrPrintData() {
    clear();
}

// Lays the three strings one after another behind the DEVNAMES header, whose offsets count from
// the block's start. With an 8-byte header and only the device "None", the offsets are 8, 9 and 14
// and the size is 15. The arguments must not point into the present names block, as clear() frees
// it before they are copied. The new block stays locked.
void GrPrintData::SetNames(const char* driver, const char* device, const char* port) {
    clear();
    const std::string texts[3] = {driver ? driver : "", device ? device : "", port ? port : ""};
    const std::size_t size = sizeof(DEVNAMES) + texts[0].size() + texts[1].size() + texts[2].size() + 3;
    hDevNames = GlobalAlloc(GHND, size);
    lockNames();
    auto* bytes = reinterpret_cast<char*>(lockedNames);
    WORD offset = WORD(sizeof(DEVNAMES));
    WORD* offsets[3] = {&lockedNames->wDriverOffset, &lockedNames->wDeviceOffset, &lockedNames->wOutputOffset};
    for (int i = 0; i < 3; ++i) {
        *offsets[i] = offset;
        std::memcpy(bytes + offset, texts[i].c_str(), texts[i].size() + 1);
        offset = WORD(offset + texts[i].size() + 1);
    }
    lockedNames->wDefault = 0;
}

// The object takes at most one lock through this call; a repeated call keeps the cached pointer.
void GrPrintData::lockMode() {
    if (hDevMode && !lockedMode) lockedMode = static_cast<DEVMODEA*>(GlobalLock(hDevMode));
}

void GrPrintData::lockNames() {
    if (hDevNames && !lockedNames) lockedNames = static_cast<DEVNAMES*>(GlobalLock(hDevNames));
}

// Returns the locks still left, or 0 when there was nothing to unlock. The cached pointer is
// dropped only once the count reaches zero.
int GrPrintData::unlockMode() {
    if (!hDevMode || !lockedMode) return 0;
    GlobalUnlock(hDevMode);
    const int count = int(GlobalFlags(hDevMode) & 0x0F);
    if (count == 0) lockedMode = nullptr;
    return count;
}

int GrPrintData::unlockNames() {
    if (!hDevNames || !lockedNames) return 0;
    GlobalUnlock(hDevNames);
    const int count = int(GlobalFlags(hDevNames) & 0x0F);
    if (count == 0) lockedNames = nullptr;
    return count;
}

// Locks go before the blocks are freed. Flags and the page values are left as they are.
void GrPrintData::clear() {
    UnlockAll(hDevMode);
    UnlockAll(hDevNames);
    lockedMode = nullptr;
    lockedNames = nullptr;
    GlobalFree(hDevMode);
    GlobalFree(hDevNames);
    hDevMode = hDevNames = nullptr;
    if (hDC) DeleteDC(hDC);
    hDC = nullptr;
}

std::string GrPrintData::Name(int which) const {
    const auto* bytes = static_cast<const char*>(GlobalLock(hDevNames));
    if (!bytes) return {};
    const std::size_t size = GlobalSize(hDevNames);
    const auto* names = reinterpret_cast<const DEVNAMES*>(bytes);
    const WORD offsets[3] = {names->wDriverOffset, names->wDeviceOffset, names->wOutputOffset};
    const WORD at = offsets[which];
    // The offset is checked against the block size and the search for the end stops there, so a
    // bad offset gives an empty string. The text is copied before the unlock.
    std::string text = at < size ? std::string(bytes + at, strnlen(bytes + at, size - at)) : std::string();
    GlobalUnlock(hDevNames);
    return text;
}

std::string GrPrintData::Driver() const {
    return Name(0);
}

std::string GrPrintData::Device() const {
    return Name(1);
}

std::string GrPrintData::Port() const {
    return Name(2);
}

// Despite the name this locks the block itself. Each non-null result needs one UnlockModeCopy;
// null means no block or one smaller than DEVMODEA, and takes no lock.
const DEVMODEA* GrPrintData::LockModeCopy() const {
    if (!hDevMode || GlobalSize(hDevMode) < sizeof(DEVMODEA)) return nullptr;
    return static_cast<const DEVMODEA*>(GlobalLock(hDevMode));
}

void GrPrintData::UnlockModeCopy() const {
    GlobalUnlock(hDevMode);
}

int GrPrintData::DefaultPrinter() {
    // PrintDlg demands empty mode and names handles when PD_RETURNDEFAULT is set.
    clear();
    Flags |= PD_RETURNDEFAULT;
    unsigned long error = 0;
    const int result = GetSettings(&error);
    Flags &= ~PD_RETURNDEFAULT;
    // With no default printer the user types the page data instead, and OK there counts as
    // success.
    if (error == PDERR_NODEFAULTPRN) {
        TWindow* main = GetMainWindow();
        DefModeDlg dialog(main, *this);
        return dialog.Execute() == IDOK;
    }
    return result;
}

// Returns 1 when settings were obtained, 0 after a cancel or a failure that needs no more from the
// caller, and -1 when no printer could be settled on.
int GrPrintData::GetSettings(unsigned long* error) {
    Control guard;
    unsigned long local = 0;
    if (!error) error = &local;
    // Allows one retry: the first call has depth 1, its retry 2, and a further one stops here with
    // the last error still in *error.
    if (settingsDepth > 2) return -1;

    HGLOBAL setAside = nullptr;
    if (settingsDepth == 1) {
        UnlockAll(hDevNames);
        lockedNames = nullptr;
        if (IsRealPrinter()) {
            if (Flags & PD_RETURNDEFAULT) {
                clear();
            } else {
                // The blocks stay so that the dialog starts from the current printer, but
                // unlocked, as the dialog may reallocate them.
                UnlockAll(hDevMode);
                lockedMode = nullptr;
            }
        } else {
            // Substitute names are no printer the dialog could open, so they are taken out before
            // clear() can free them and come back after a cancel.
            setAside = hDevNames;
            hDevNames = nullptr;
            clear();
        }
        hwndOwner = GetMainWindow() ? GetMainWindow()->GetHandle() : nullptr;
    }

    GetApplicationObject()->EnableModeless(false, 0);
    const bool chosen = PrintDlgA(this);
    GetApplicationObject()->EnableModeless(true, 0);
    if (chosen) {
        *error = 0;
        GlobalFree(setAside);
        // A real printer now supplies the page data, so the substitute values are voided.
        shortSide = longSide = xDpi = yDpi = -1;
        portrait = vector = 0;
        hDevMode = Enlarged(hDevMode);
        hDevNames = Enlarged(hDevNames);
        return 1;
    }

    *error = CommDlgExtendedError();
    const auto retry = [&] { return GetSettings(error); };
    const auto askReplace = [&] {
        const std::string text = velmar::platform::FormatText(
            FindResourceText(PrintModule(), 7312), {Driver(), Device(), Port()});
        return SysMessageBox(text.c_str(), nullptr, MB_YESNO | MB_ICONSTOP) == IDYES;
    };
    // Every failure but a cancel (or a missing device) leaves a real printer without blocks.
    const auto forget = [&] {
        GlobalFree(setAside);
        setAside = nullptr;
        shortSide = longSide = xDpi = yDpi = -1;
        portrait = vector = 0;
    };
    switch (*error) {
    case 0:
    case PDERR_NODEVICES:
    case PDERR_NODEFAULTPRN:
        // Putting the substitute names back counts as a plain cancel, even when the error was a
        // missing device.
        if (setAside) {
            GlobalFree(hDevNames);
            hDevNames = setAside;
            return 0;
        }
        return *error == 0 ? 0 : -1;
    case PDERR_SETUPFAILURE:
        forget();
        SysMessageBoxIdRes(7313, PrintModule(), MB_OK | MB_ICONSTOP);
        return 0;
    case PDERR_PARSEFAILURE:
        forget();
        SysMessageBoxIdRes(7314, PrintModule(), MB_OK | MB_ICONSTOP);
        return 0;
    case PDERR_RETDEFFAILURE:
        forget();
        clear();
        return retry();
    case PDERR_DNDMMISMATCH:
        forget();
        // The names are kept and only the mode block is dropped, so the retry can get one that
        // matches. Without both blocks there is nothing to drop, and the user is asked.
        if (hDevMode && hDevNames) {
            UnlockAll(hDevMode);
            lockedMode = nullptr;
            hDevMode = GlobalFree(hDevMode);
            return retry();
        }
        [[fallthrough]];
    case PDERR_LOADDRVFAILURE:
    case PDERR_GETDEVMODEFAIL:
    case PDERR_INITFAILURE:
    case PDERR_CREATEICFAILURE:
    case PDERR_PRINTERNOTFOUND:
        forget();
        // The question quotes the names from the block, so it has to come before clear().
        if (!askReplace()) return -1;
        clear();
        return retry();
    case PDERR_DEFAULTDIFFERENT:
        forget();
        // The retry without the flag shows the dialog instead of fetching the default silently.
        if (Flags & PD_RETURNDEFAULT) {
            Flags &= ~PD_RETURNDEFAULT;
            return retry();
        }
        {
            const bool yes = askReplace();
            clear();
            return yes ? retry() : -1;
        }
    default:
        forget();
        return 0;
    }
}
