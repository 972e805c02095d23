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
#include <regex>
#include <string>
#include <vector>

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
    static void InstallOffice(win::PrinterSettings s = {210, 297, 600, 600}, const char* driver = "velmarpdf",
                              const char* port = "LPT1:") {
        win::InstallPrinter("Office", driver, port, s);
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

// The words of a PDF's text that match a pattern, in order.
inline std::vector<std::string> PdfWords(const std::string& pdf, const char* pattern) {
    const std::string text = Output("pdftotext '" + pdf + "' - 2>/dev/null");
    std::vector<std::string> words;
    const std::regex word(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), word); it != std::sregex_iterator(); ++it)
        words.push_back(it->str());
    return words;
}

// The page count of a PDF, -1 when it cannot be read.
inline int PdfPages(const std::string& pdf) {
    const std::string info = Output("pdfinfo '" + pdf + "' 2>/dev/null");
    const std::size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

} // namespace velmar::test
