#pragma once

// The printing module's host entry points. The host finds them by name with dlsym; the *_FN
// types name their function pointer types.
#include "shared/export.h"

extern "C" {

// The version of the module: 0x0590005C.
VELMAR_EXPORT int PRINTGETCURVERSION();
// The printer-setup command: 1 set up, 0 cancelled, -1 failed. With the preview as the active
// work window, its own printer setup answers.
VELMAR_EXPORT int PRINTERSETUP();
// Drops the current printer.
VELMAR_EXPORT void PRINTERRELEASE();
VELMAR_EXPORT void PrintTail();

using PRINTGETCURVERSION_FN = int (*)();
using PRINTERSETUP_FN = int (*)();
using PRINTERRELEASE_FN = void (*)();
}
