// The host's entry points of the printer.
#include "hostapi/owl/Messages.h"
#include "hostapi/owl/TWindow.h"
#include "printout/GrPrinter.h"
#include "printout/printout.h"

namespace {

constexpr UINT PreviewPrinterSetup = 7142;

} // namespace

int PRINTGETCURVERSION() {
    return 0x0590005C;
}

int PRINTERSETUP() {
    // An open preview gets its own setup command, so the change passes through its handler;
    // otherwise the printer is set up directly.
    if (TWindow* preview = ActivePreviewWindow())
        return int(preview->HandleMessage(WM_COMMAND, PreviewPrinterSetup, 0));
    return GrPrinter::Setup();
}

void PRINTERRELEASE() {
    GrPrinter::Release();
}

void PrintTail() {}
