#pragma once

// The device context of a printer (or of the metafile a job writes), with the job calls and
// printer escapes the print jobs make.
#include "hostapi/win/GDC.h"
#include "hostapi/win/Printers.h"

class GrPrintData;

class PrintGDC : public GDC {
public:
    PrintGDC(HDC dc, GDCAutoDel mode);

    // From the record's driver, device and port names and its mode block; null when Windows
    // refuses. The context is deleted with the object.
    static PrintGDC* CreateDC(const GrPrintData& data);
    static PrintGDC* CreateIC(const GrPrintData& data);

    int StartDoc(const char* name, const char* output);
    int StartPage();
    int EndPage();
    int EndDoc();
    int AbortDoc();
    int SetAbortProc(ABORTPROC proc);
    // The next band of the page in device units (empty when the page is done).
    int NextBand(TRect& band);
    // The first two bytes of the driver's band information: graphics, text.
    int BandInfo(unsigned char (&info)[20]);
    bool QueryEscSupport(int escape);
    // Asks the driver for copies; the count it will make comes back.
    int SetCopyCount(int copies, int& made);
};
