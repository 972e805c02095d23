#pragma once

// The printer behind a printer device context, with the job it runs.
#include "hostapi/win/GdiDevice.h"
#include "hostapi/win/Printers.h"

#include <string>
#include <vector>

namespace velmar::win {

struct PrinterDevice {
    std::string device;
    PrinterSettings settings;
    bool information = false; // an information context prints nothing
    // The job.
    bool inDoc = false;
    bool inPage = false;
    std::string document;
    std::string output;
    std::size_t pageStart = 0; // index of the page's first call in the device's recording
    std::vector<std::vector<GdiCall>> pages;
    int copyCount = 1;
    int band = 0;
    ABORTPROC abort = nullptr;
};

} // namespace velmar::win
