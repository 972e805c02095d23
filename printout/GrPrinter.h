#pragma once

// The current printer of the printing module: one printer object for as long as the module is
// loaded, with its device metrics (printable area in device dots and millimetres, resolution, kind
// of device) and the output settings of the next job.
#include "pagescope/PrView.h"
#include "printout/GrPrintData.h"
#include "shared/export.h"

class ApTextEdit;
class TWindow;

// A preview window, as the current printer sees it: when the device changed while the host was
// inactive, the window takes the new page while keeping the layout's page size (the old one).
class VELMAR_EXPORT GrPrinterPageClient {
public:
    virtual ~GrPrinterPageClient() = default;
    virtual void ApplyPrinterPage(double oldWidth, double oldHeight) = 0;
};

class VELMAR_EXPORT GrPrinter {
public:
    GrPrintData* data; // owned
    bool isVector;
    int horzRes, vertRes;       // printable area in device dots
    int logPixelsX, logPixelsY; // dots per inch
    double pageWidth, pageHeight; // printable area in mm, to 0.1 mm
    bool toFile;                // the next job goes to a file
    OutColorType colorType;
    bool thinLines;
    bool collate;               // the module makes the copies itself
    unsigned char reserved;
    int copies;
    int outputKind;             // 0 the device, 1 a WMF file, 2 an EMF file
    int bad;                    // no device context could be made

    static GrPrinter* printer;
    static const char fileStr[];
    static bool processActivate;
    // The device context of the job the user cancelled; AllJobs cancels any job.
    static HDC abortedHDC;
    static const HDC AllJobs;

    // Takes the record (a new one when null).
    explicit GrPrinter(GrPrintData* record);
    ~GrPrinter();
    GrPrinter(const GrPrinter&) = delete;
    GrPrinter& operator=(const GrPrinter&) = delete;

    // The current printer, made on first use; null while it is bad.
    static GrPrinter* Get();
    // The current printer's record, the printer made when needed (also when bad).
    static GrPrintData* GetData();
    static bool IsExist() { return printer != nullptr; }
    static void Release();
    // The printer-setup command: 1 set up, 0 cancelled, -1 failed (the printer is then dropped,
    // or bad).
    static int Setup();
    static bool HasDefaultPrinter();
    static int ErrorMessage(unsigned id);
    // Message 7325 naming the record's device (the current printer's for null).
    static int BadPrinterErrorMessage(GrPrintData* record);
    // Told by the host when the application is activated.
    static void ActivateApp(bool active);

    // Prints every sheet of the layout that is not switched off, band by band and copy after
    // copy, to the device, a printer file or a picture (outputKind); 1 printed, 0 not. The layout
    // is changed by the job (documents left out, placement of a picture): print a copy.
    static int Print(PrView& view, const char* outputFile, bool askFile);
    // Prints one page per listed record (numbers from 0, printed as number + first) that passes
    // the parity.
    static int Print(PrView& view, SSArray<int>& records, int parity, const char* outputFile, bool askFile, int first);
    // Prints the listed pages (from 0, ascending) of a text document that pass the parity, at
    // scale, the page's top left corner origin x right of and origin y above the printable area's
    // (mm); each page is drawn by the editor, band by band.
    static int Print(ApTextEdit& editor, double scale, double originX, double originY, SSArray<int>& pages, int parity,
                     const char* outputFile);

    void Calc();
    // The device and the port the next job goes to, at most size - 1 bytes.
    char* CompleteName(char* buffer, unsigned size) const;
    GrPrinter& SetColorType(OutColorType type) {
        colorType = type;
        return *this;
    }
};

// The preview window (window id 7000) when it is the client of the host's active work window.
TWindow* ActivePreviewWindow();
