#pragma once

// What a device context handle points at, and the playback of its recording into files.
#include "hostapi/win/GdiState.h"

#include <memory>
#include <string>
#include <vector>

namespace velmar::win {
struct PrinterDevice;
}

struct HDC__ {
    velmar::win::DeviceKind kind = velmar::win::DeviceKind::Display;
    int dpiX = 96, dpiY = 96;
    int width = 0, height = 0; // dots
    HWND window = nullptr;
    velmar::win::GdiMachine machine;
    std::vector<velmar::win::GdiCall> calls;
    // Metafile devices: the file written at close, whether it is an enhanced one, and whether
    // its maker gave no frame, so that the picture is what was drawn.
    std::string metafilePath;
    bool enhanced = false;
    bool frameFromDrawing = false;
    // Printer devices: RASTERCAPS, and the printer with its job.
    int rasterCaps = 0;
    std::shared_ptr<velmar::win::PrinterDevice> printer;
    // Memory devices: the bitmap selected, the source of BitBlt.
    HBITMAP bitmap = nullptr;
};

namespace velmar::win {

// The page a recording is played on: the device's size and resolution; the EMF picture of a
// metafile made without a frame starts at the bounds of its drawing.
struct Page {
    int dpiX, dpiY, width, height;
    bool frameFromDrawing = false;
};

// One page of a PDF: the calls played on it.
struct PdfPage {
    const std::vector<GdiCall>* calls;
    Page page;
};

bool WriteCairo(const std::vector<GdiCall>& calls, const Page& page, const std::string& path, bool pdf);
bool WritePdf(const std::vector<PdfPage>& pages, const std::string& path);
// The size in dots of a line of text (CP1251) in the font, laid out as TextOutA draws it.
SIZE MeasureText(const FontDesc& font, const std::string& text);
bool WriteEmf(const std::vector<GdiCall>& calls, const Page& page, const std::string& path);
bool WriteWmf(const std::vector<GdiCall>& calls, const Page& page, const std::string& path);

} // namespace velmar::win
