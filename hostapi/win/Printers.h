#pragma once

// Printers: named virtual devices kept in the profile store. The [DEVICES] section of the profile
// names each one with its driver and port ("Name=driver,port"), the key "device" of section
// "windows" names the default one ("Name,driver,port"), and a section named like the device holds
// what its driver would report:
//   page=WxH      paper in mm (210x297)        dpi=X or XxY   resolution (300)
//   bands=N       bands a page is sent in (0: no banding)
//   bandinfo=0|1  the driver answers BANDINFO  copies=N       copies the driver can make (1)
// Two drivers exist: "velmarpdf", a raster printer, and "velmarplot", a pen plotter (a vector
// device). A job writes its pages as one PDF: to the output the job names, or, for a port, into
// the spool folder of the store.
#include "hostapi/win/Gdi.h"

#include <string>
#include <vector>

constexpr int CCHDEVICENAME = 32;
constexpr DWORD DM_ORIENTATION = 0x00000001;
constexpr DWORD DM_PAPERLENGTH = 0x00000004;
constexpr DWORD DM_PAPERWIDTH = 0x00000008;
constexpr DWORD DM_COPIES = 0x00000100;
constexpr DWORD DM_PRINTQUALITY = 0x00000400;
constexpr DWORD DM_YRESOLUTION = 0x00002000;
constexpr short DMORIENT_PORTRAIT = 1;
constexpr short DMORIENT_LANDSCAPE = 2;

// The device mode: what a driver keeps of a printer's settings. Paper in tenths of a millimetre.
struct DEVMODEA {
    char dmDeviceName[CCHDEVICENAME];
    WORD dmSpecVersion;
    WORD dmDriverVersion;
    WORD dmSize;
    WORD dmDriverExtra;
    DWORD dmFields;
    short dmOrientation;
    short dmPaperSize;
    short dmPaperLength;
    short dmPaperWidth;
    short dmScale;
    short dmCopies;
    short dmDefaultSource;
    short dmPrintQuality;
    short dmColor;
    short dmDuplex;
    short dmYResolution;
    short dmTTOption;
    short dmCollate;
};

// Offsets (in bytes from the block's start) of the driver, device and port texts that follow.
struct DEVNAMES {
    WORD wDriverOffset;
    WORD wDeviceOffset;
    WORD wOutputOffset;
    WORD wDefault;
};

struct DOCINFOA {
    int cbSize;
    const char* lpszDocName;
    const char* lpszOutput;
    const char* lpszDatatype;
    DWORD fwType;
};

using ABORTPROC = BOOL (*)(HDC, int);

constexpr int SP_ERROR = -1;
constexpr int SP_APPABORT = -2;
constexpr int SP_USERABORT = -3;
constexpr int SP_OUTOFDISK = -4;
constexpr int SP_OUTOFMEMORY = -5;

constexpr int NEXTBAND = 3;
constexpr int QUERYESCSUPPORT = 8;
constexpr int SETCOPYCOUNT = 17;
constexpr int BANDINFO = 24;

// A device or information context of a printer; null when the device is not in [DEVICES], its
// driver is unknown, or the mode names another device.
HDC CreateDCA(const char* driver, const char* device, const char* port, const DEVMODEA* mode);
HDC CreateICA(const char* driver, const char* device, const char* port, const DEVMODEA* mode);

// A job: a positive job number, or SP_ERROR (also when the output cannot be created).
int StartDocA(HDC dc, const DOCINFOA* info);
int StartPage(HDC dc);
// The page goes into the job (as many times as the copy count asks); SP_APPABORT when the abort
// procedure says stop.
int EndPage(HDC dc);
// Writes the job's file; SP_ERROR when it cannot be written.
int EndDoc(HDC dc);
int AbortDoc(HDC dc);
int SetAbortProc(HDC dc, ABORTPROC proc);
// The printer escapes NEXTBAND, QUERYESCSUPPORT, SETCOPYCOUNT and BANDINFO; 0 for others.
int Escape(HDC dc, int escape, int inCount, const void* in, void* out);
// A one-dot black mark, as a driver is told that a band holds graphics.
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);

namespace velmar::win {

// Writes a printer into the profile: its [DEVICES] line and its settings section.
struct PrinterSettings {
    double pageWidth = 210, pageHeight = 297; // mm
    int dpiX = 300, dpiY = 300;
    int bands = 0;
    bool bandInfo = false;
    int copies = 1;
};
// False when the profile could not be written.
bool InstallPrinter(const std::string& name, const std::string& driver, const std::string& port,
                    const PrinterSettings& settings = {});
// Empty name: Windows has no default printer. False when the profile could not be written.
bool SetDefaultPrinter(const std::string& name);
// The settings of an installed printer (defaults for keys not given); false when not installed.
bool FindPrinter(const std::string& name, std::string& driver, std::string& port, PrinterSettings& settings);

// Where jobs sent to a port are written: "spool" in the store folder.
std::string SpoolFolder();

// One finished job: the device, the document name, the file written and its page count.
struct PrintedJob {
    std::string device;
    std::string document;
    std::string output;
    int pages = 0;
};
const std::vector<PrintedJob>& PrintedJobs();
void ClearPrintedJobs();

} // namespace velmar::win
