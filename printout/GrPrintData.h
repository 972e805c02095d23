#pragma once

// The print-dialog record of the current printer: the system's record with the device's names and
// mode blocks (a real printer), or page data typed in by the user when Windows has no printer
// (substitute data), so that the preview works without any device.
#include "hostapi/win/CommDlg.h"
#include "shared/export.h"

#include <string>

using tagPDA = PRINTDLGA;

class VELMAR_EXPORT GrPrintData : public tagPDA {
public:
    int shortSide; // mm; -1: the record describes a real printer
    int longSide;
    int xDpi;
    int yDpi;
    signed char portrait; // 1 portrait, 0 landscape
    signed char vector;   // 1 vector device, 0 raster device
    DEVMODEA* lockedMode;  // while this record holds the mode block locked
    DEVNAMES* lockedNames; // while this record holds the names block locked

    GrPrintData();
    ~GrPrintData();
    GrPrintData(const GrPrintData&) = delete;
    GrPrintData& operator=(const GrPrintData&) = delete;

    bool IsRealPrinter() const { return shortSide == -1; }

    // A new names block (null texts are empty), kept locked; what the record held is cleared.
    void SetNames(const char* driver, const char* device, const char* port);
    void lockMode();
    void lockNames();
    // The lock count left; 0 when there was nothing to unlock.
    int unlockMode();
    int unlockNames();
    // Frees both blocks whatever their locks, and the kept device context.
    void clear();

    // The Windows default printer, or substitute data from the defaults dialog when there is none:
    // 1 taken, 0 not, -1 failed.
    int DefaultPrinter();
    // The system's print-setup dialog: 1 done, 0 cancelled or failed quietly, -1 failed. The
    // dialog's extended error goes to error when it is not null.
    int GetSettings(unsigned long* error);

    // The names of the names block ("" when there is none).
    std::string Driver() const;
    std::string Device() const;
    std::string Port() const;
    // The mode block, locked for as long as the caller holds it (UnlockModeCopy gives it back).
    const DEVMODEA* LockModeCopy() const;
    void UnlockModeCopy() const;

private:
    std::string Name(int which) const;
};
