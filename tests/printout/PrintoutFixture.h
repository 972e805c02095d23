#pragma once

// A private store with printers of its own, and the printing module's current printer, dialogs,
// devices and finished jobs reset around every test.
#include "hostapi/OwlFixture.h"
#include "hostapi/owl/TDialog.h"
#include "hostapi/platform/Profile.h"
#include "hostapi/win/CommDlg.h"
#include "hostapi/win/Gdi.h"
#include "hostapi/win/SyVars.h"
#include "printout/GrPrinter.h"

#include <cstdio>
#include <memory>
#include <string>

namespace velmar::test {

class PrintoutFixture : public OwlFixture {
protected:
    void SetUp() override {
        OwlFixture::SetUp();
        Reset();
    }
    void TearDown() override {
        Reset();
        OwlFixture::TearDown();
    }
    static void Reset() {
        GrPrinter::Release();
        GrPrinter::abortedHDC = nullptr;
        win::ResetPrintDialogs();
        win::ClearPrintedJobs();
        win::ResetGdi();
        ResetDrawingGlobals();
    }

    // "Office": a 600 dpi A4 printer on LPT1:, the default one.
    static void InstallOffice(win::PrinterSettings s = {210, 297, 600, 600}) {
        win::InstallPrinter("Office", "velmarpdf", "LPT1:", s);
        win::SetDefaultPrinter("Office");
    }

    // The texts of the message boxes shown, by string number.
    static int Boxes(unsigned id) {
        int n = 0;
        for (const auto& box : platform::RecordedMessageBoxes()) n += box.textId == id;
        return n;
    }
};

// The standard output of a command.
inline std::string Output(const std::string& command) {
    std::string out;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    char buffer[4096];
    while (pipe && fgets(buffer, sizeof buffer, pipe.get())) out += buffer;
    return out;
}

} // namespace velmar::test
