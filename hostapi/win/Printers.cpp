/*
 * Keeps printers as entries in the profile and turns them into recording device contexts whose
 * pages end up in a PDF. FindPrinter reads an entry back, MakePrinterDC sizes a device from it,
 * and the context then carries its settings and job state in a PrinterDevice. A job runs
 * StartDocA, StartPage, drawing, EndPage and EndDoc; the inDoc and inPage flags refuse page and
 * job calls made outside a job. EndPage copies the recorded calls into the job, and EndDoc writes
 * the copies out and adds the result to a list shared by all devices.
 */
#include "hostapi/win/Printers.h"

#include "hostapi/platform/KeyFile.h"
#include "hostapi/platform/Profile.h"
#include "hostapi/win/PrinterDevice.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

using namespace velmar::win;

namespace {

constexpr const char* PdfDriver = "velmarpdf";
constexpr const char* PlotterDriver = "velmarplot";

// A missing key reads as empty text, which FindPrinter and ReadPair take as not given. The buffer
// limits a value to 511 characters.
std::string ProfileText(const std::string& section, const std::string& key) {
    char buffer[512];
    GetProfileStringA(section.c_str(), key.c_str(), "", buffer, sizeof buffer);
    return buffer;
}

// "A", "AxB": one or two positive numbers.
bool ReadPair(const std::string& text, double& a, double& b) {
    if (text.empty()) return false;
    char* end = nullptr;
    const double first = std::strtod(text.c_str(), &end);
    // A single number stands for both: "300" gives 300 and 300, "300x600" gives 300 and 600.
    double second = first;
    if (*end == 'x' || *end == 'X') second = std::strtod(end + 1, &end);
    // Text left after the numbers fails, as does "210x", whose missing second number reads as 0.
    // Writing the test as !(x > 0) makes NaN fail too. On failure a and b keep what the caller
    // had.
    if (*end || !(first > 0) || !(second > 0) || !std::isfinite(first) || !std::isfinite(second)) return false;
    a = first, b = second;
    return true;
}

std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(' '), e = s.find_last_not_of(' ');
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// The device must be live before its printer is touched. With job set, an information context is
// refused as well, which is how the job calls come to return SP_ERROR for one.
PrinterDevice* Printer(HDC dc, bool job) {
    if (!IsLiveDevice(dc)) return nullptr;
    PrinterDevice* p = dc->printer.get();
    return p && (!job || !p->information) ? p : nullptr;
}

// No output, or a name ending in a colon without a slash, counts as a port: "LPT1:" does,
// "out/a.pdf" does not.
bool IsPort(const std::string& output) {
    return output.empty() || (output.back() == ':' && output.find('/') == std::string::npos);
}

// Takes the lowest free number: with "P-1.pdf" and "P-3.pdf" present the next is "P-2.pdf". The
// name is not reserved here; StartDocA creates the file straight after.
std::string NextSpoolFile(const std::string& device) {
    std::filesystem::create_directories(SpoolFolder());
    for (int n = 1;; ++n) {
        const std::filesystem::path p = std::filesystem::path(SpoolFolder()) / (device + "-" + std::to_string(n) + ".pdf");
        if (!std::filesystem::exists(p)) return p.string();
    }
}

// Drawing calls; every other call only sets state, and a page's recording starts with all of
// those made before it, so that it plays in the state the page started with.
bool Draws(const std::string& name) {
    // A new kind of drawing call has to be added here, or EndPage would take it for state and
    // repeat it on the pages that follow.
    static const std::set<std::string> drawing = {"LineTo", "Polyline", "Rectangle", "Ellipse",
                                                  "Arc",    "TextOutA", "PatBlt"};
    return drawing.count(name) != 0;
}

std::vector<PrintedJob>& Jobs() {
    static std::vector<PrintedJob> jobs;
    return jobs;
}

// Leaves the device ready for another StartDocA. The copy count falls back to 1, so each job has
// to ask for its own, while the abort procedure stays set.
void EndJob(PrinterDevice& p) {
    p.inDoc = p.inPage = false;
    p.pages.clear();
    p.copyCount = 1;
    p.band = 0;
}

// The profile's settings are the base, and the mode overrides those it flags with a usable value.
// A null or empty driver accepts whatever the printer is installed with; a named one must match
// it.
HDC MakePrinterDC(const char* driver, const char* device, const char* port, const DEVMODEA* mode, bool information) {
    if (driver && !std::strcmp(driver, "DISPLAY") && !device) return CreateCompatibleDC(nullptr);
    if (!device || !*device) return nullptr;
    std::string installedDriver, installedPort;
    PrinterSettings s;
    if (!FindPrinter(device, installedDriver, installedPort, s)) return nullptr;
    if (driver && *driver && !velmar::platform::SameName(driver, installedDriver)) return nullptr;
    const bool plotter = velmar::platform::SameName(installedDriver, PlotterDriver);
    if (!plotter && !velmar::platform::SameName(installedDriver, PdfDriver)) return nullptr;
    (void)port;
    if (mode) {
        // dmDeviceName has room for 31 characters and a terminator, so a longer device name is
        // compared by its first 31 characters.
        if (std::strncmp(mode->dmDeviceName, device, CCHDEVICENAME - 1) != 0) return nullptr;
        if ((mode->dmFields & DM_PAPERWIDTH) && mode->dmPaperWidth > 0) s.pageWidth = mode->dmPaperWidth / 10.0;
        if ((mode->dmFields & DM_PAPERLENGTH) && mode->dmPaperLength > 0) s.pageHeight = mode->dmPaperLength / 10.0;
        // Print quality sets both axes, so the vertical resolution has to come after it to differ.
        // Values of zero or below keep the resolution from the profile.
        if ((mode->dmFields & DM_PRINTQUALITY) && mode->dmPrintQuality > 0) s.dpiX = s.dpiY = mode->dmPrintQuality;
        if ((mode->dmFields & DM_YRESOLUTION) && mode->dmYResolution > 0) s.dpiY = mode->dmYResolution;
        // Done after the paper sizes are taken, so that landscape also turns a size given by the
        // mode. The resolutions stay with their axes.
        if ((mode->dmFields & DM_ORIENTATION) && mode->dmOrientation == DMORIENT_LANDSCAPE)
            std::swap(s.pageWidth, s.pageHeight);
    }
    // Millimetres to dots: 210 mm at 300 dpi is 2480.3, so 2480 dots, and 297 mm gives 3508. A
    // tiny page still gets one dot.
    const int width = std::max(1, int(std::lround(s.pageWidth * s.dpiX / 25.4)));
    const int height = std::max(1, int(std::lround(s.pageHeight * s.dpiY / 25.4)));
    HDC dc = CreateRecordingDC(plotter ? DeviceKind::Plotter : DeviceKind::Printer, s.dpiX, s.dpiY, width, height);
    if (!dc) return nullptr;
    dc->rasterCaps = s.bands > 0 ? RC_BANDING : 0;
    dc->printer = std::make_shared<PrinterDevice>();
    dc->printer->device = device;
    dc->printer->settings = s;
    dc->printer->information = information;
    return dc;
}

} // namespace

HDC CreateDCA(const char* driver, const char* device, const char* port, const DEVMODEA* mode) {
    return MakePrinterDC(driver, device, port, mode, false);
}

// The context answers Escape and takes an abort procedure, but the job calls refuse it.
HDC CreateICA(const char* driver, const char* device, const char* port, const DEVMODEA* mode) {
    return MakePrinterDC(driver, device, port, mode, true);
}

int StartDocA(HDC dc, const DOCINFOA* info) {
    PrinterDevice* p = Printer(dc, true);
    if (!p || !info || p->inDoc) return SP_ERROR;
    const std::string output = info->lpszOutput ? info->lpszOutput : "";
    p->output = IsPort(output) ? NextSpoolFile(p->device) : output;
    // The output is made now, so that a job that cannot be written fails before it prints.
    if (!std::ofstream(p->output, std::ios::binary)) return SP_ERROR;
    p->document = info->lpszDocName ? info->lpszDocName : "";
    // Set only once the output exists, so a failed start leaves no job open. A copy count asked
    // for before this call still holds.
    p->inDoc = true;
    p->pages.clear();
    // Shared by all devices; a number is used up only by a job that starts.
    static int jobNumber = 0;
    return ++jobNumber;
}

int StartPage(HDC dc) {
    PrinterDevice* p = Printer(dc, true);
    if (!p || !p->inDoc) return SP_ERROR;
    p->inPage = true;
    p->band = 0;
    // The recording runs on from page to page, so this index is what separates the page's own
    // calls from the earlier ones.
    p->pageStart = RecordedCalls(dc).size();
    return 1;
}

int EndPage(HDC dc) {
    PrinterDevice* p = Printer(dc, true);
    if (!p || !p->inDoc || !p->inPage) return SP_ERROR;
    p->inPage = false;
    // Zero from the abort procedure means stop. AbortDoc needs inDoc still set here; it removes
    // the output and drops the pages gathered so far.
    if (p->abort && !p->abort(dc, 0)) {
        AbortDoc(dc);
        return SP_APPABORT;
    }
    const std::vector<GdiCall>& calls = RecordedCalls(dc);
    std::vector<GdiCall> page;
    // With 10 calls before the page, 3 of them drawing, the page gets the other 7 in their order
    // and then its own calls.
    for (std::size_t i = 0; i < p->pageStart && i < calls.size(); ++i)
        if (!Draws(calls[i].name)) page.push_back(calls[i]);
    page.insert(page.end(), calls.begin() + std::ptrdiff_t(std::min(p->pageStart, calls.size())), calls.end());
    // Copies follow each other page by page: two copies of a two-page job come out as 1, 1, 2, 2.
    for (int c = 0; c < p->copyCount; ++c) p->pages.push_back(page);
    return 1;
}

int EndDoc(HDC dc) {
    PrinterDevice* p = Printer(dc, true);
    if (!p || !p->inDoc) return SP_ERROR;
    // A page left open is finished first. If its abort procedure stops the job, AbortDoc has
    // already cleaned up, so nothing remains to be done.
    if (p->inPage && EndPage(dc) < 0) return SP_ERROR;
    std::vector<PdfPage> pages;
    const Page size{dc->dpiX, dc->dpiY, dc->width, dc->height};
    // Each entry points into p->pages, so EndJob, which clears them, must wait until WritePdf is
    // done.
    for (const auto& calls : p->pages) pages.push_back({&calls, size});
    // A job without pages counts as not written: the file made by StartDocA is removed and the
    // result is SP_ERROR.
    const bool written = !pages.empty() && WritePdf(pages, p->output);
    if (written) Jobs().push_back({p->device, p->document, p->output, int(pages.size())});
    else std::filesystem::remove(p->output);
    EndJob(*p);
    return written ? 1 : SP_ERROR;
}

int AbortDoc(HDC dc) {
    PrinterDevice* p = Printer(dc, true);
    if (!p || !p->inDoc) return SP_ERROR;
    std::error_code ignored;
    // This overload reports failure instead of throwing, so the job is ended even when the file
    // cannot be removed.
    std::filesystem::remove(p->output, ignored);
    EndJob(*p);
    return 1;
}

int SetAbortProc(HDC dc, ABORTPROC proc) {
    PrinterDevice* p = Printer(dc, false);
    if (!p) return SP_ERROR;
    p->abort = proc;
    return 1;
}

int Escape(HDC dc, int escape, int inCount, const void* in, void* out) {
    PrinterDevice* p = Printer(dc, false);
    if (!p) return 0;
    const PrinterSettings& s = p->settings;
    switch (escape) {
    case QUERYESCSUPPORT: {
        if (!in || inCount < int(sizeof(int))) return 0;
        int asked;
        std::memcpy(&asked, in, sizeof asked);
        return asked == QUERYESCSUPPORT || asked == SETCOPYCOUNT || (asked == NEXTBAND && s.bands > 0) ||
               (asked == BANDINFO && s.bands > 0 && s.bandInfo);
    }
    case NEXTBAND: {
        // A printer without bands answers 0, as for an unsupported escape; a missing buffer or no
        // open page is an error.
        if (!out || s.bands <= 0 || !p->inPage) return s.bands <= 0 ? 0 : SP_ERROR;
        if (p->abort && !p->abort(dc, 0)) {
            AbortDoc(dc);
            return SP_APPABORT;
        }
        RECT band{};
        // Neighbouring bands share an edge, so rounding leaves no gap: 3508 dots in 3 bands split
        // at 1169 and 2338. The 64-bit product cannot overflow. After the last band the caller
        // gets an empty rectangle, and the count starts over.
        if (p->band < s.bands) {
            band = {0, LONG(std::int64_t(dc->height) * p->band / s.bands), dc->width,
                    LONG(std::int64_t(dc->height) * (p->band + 1) / s.bands)};
            ++p->band;
        } else {
            p->band = 0;
        }
        std::memcpy(out, &band, sizeof band);
        return 1;
    }
    case BANDINFO: {
        if (!out || s.bands <= 0 || !s.bandInfo) return 0;
        // Every band wants graphics and text.
        unsigned char info[20] = {1, 1};
        // The caller's buffer must hold all 20 bytes; those after the first two are zero.
        std::memcpy(out, info, sizeof info);
        return 1;
    }
    case SETCOPYCOUNT: {
        if (!in || inCount < int(sizeof(int))) return 0;
        int asked;
        std::memcpy(&asked, in, sizeof asked);
        // With 5 copies possible, asking for 9 gives 5 and asking for 0 gives 1. The granted count
        // goes back through out and applies to pages ended from now on.
        p->copyCount = std::clamp(asked, 1, std::max(1, s.copies));
        if (out) std::memcpy(out, &p->copyCount, sizeof p->copyCount);
        return 1;
    }
    default: return 0;
    }
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    HGDIOBJ old = SelectObject(dc, brush);
    const BOOL done = PatBlt(dc, x, y, 1, 1, PATCOPY);
    // The brush has to be out of the device before it is deleted.
    SelectObject(dc, old);
    DeleteObject(brush);
    return done ? color : COLORREF(-1);
}

namespace velmar::win {

bool InstallPrinter(const std::string& name, const std::string& driver, const std::string& port,
                    const PrinterSettings& s) {
    // Keys are written one after another and the first failure stops the rest, leaving those
    // already written in place.
    if (!WriteProfileStringA("DEVICES", name.c_str(), (driver + "," + port).c_str())) return false;
    auto number = [](double v) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", v);
        return std::string(text);
    };
    return WriteProfileStringA(name.c_str(), "page",
                               (number(s.pageWidth) + "x" + number(s.pageHeight)).c_str()) &&
           WriteProfileStringA(name.c_str(), "dpi",
                               (std::to_string(s.dpiX) + "x" + std::to_string(s.dpiY)).c_str()) &&
           WriteProfileStringA(name.c_str(), "bands", std::to_string(s.bands).c_str()) &&
           WriteProfileStringA(name.c_str(), "bandinfo", s.bandInfo ? "1" : "0") &&
           WriteProfileStringA(name.c_str(), "copies", std::to_string(s.copies).c_str());
}

bool SetDefaultPrinter(const std::string& name) {
    if (name.empty()) return WriteProfileStringA("windows", "device", nullptr) != 0;
    const std::string line = ProfileText("DEVICES", name);
    return WriteProfileStringA("windows", "device", (name + "," + line).c_str()) != 0;
}

bool FindPrinter(const std::string& name, std::string& driver, std::string& port, PrinterSettings& s) {
    const std::string line = ProfileText("DEVICES", name);
    if (line.empty()) return false;
    const std::size_t comma = line.find(',');
    // A line without a comma is all driver, with an empty port.
    driver = Trim(line.substr(0, comma));
    port = comma == std::string::npos ? std::string() : Trim(line.substr(comma + 1));
    s = PrinterSettings();
    double a, b;
    if (ReadPair(ProfileText(name, "page"), a, b)) s.pageWidth = a, s.pageHeight = b;
    // A resolution above 4800 on either axis is ignored as a whole, leaving 300 on both. Fractions
    // are cut off.
    if (ReadPair(ProfileText(name, "dpi"), a, b) && a <= 4800 && b <= 4800) s.dpiX = int(a), s.dpiY = int(b);
    s.bands = std::clamp(int(GetProfileIntA(name.c_str(), "bands", 0)), 0, 64);
    s.bandInfo = GetProfileIntA(name.c_str(), "bandinfo", 0) != 0;
    s.copies = std::clamp(int(GetProfileIntA(name.c_str(), "copies", 1)), 1, 999);
    return true;
}

std::string SpoolFolder() {
    return (std::filesystem::path(velmar::platform::StoreFolder()) / "spool").string();
}

// Refers to the live list: later jobs show up in it, and ClearPrintedJobs empties it without
// touching the files.
const std::vector<PrintedJob>& PrintedJobs() {
    return Jobs();
}

void ClearPrintedJobs() {
    Jobs().clear();
}

} // namespace velmar::win
