#pragma once

// One print job, from the check of what a vector device cannot draw well, through the choice of
// the output (the device, a printer file, a WMF or EMF picture), the device context and the
// progress dialog, to the sheets and bands, and the failure message at its end.
#include "hostapi/win/WinTypes.h"

#include <memory>
#include <string>

class GrAbortDlg;
class GrPrinter;
class PrintGDC;
class PrView;

class PrintInfo {
public:
    GrPrinter* printer;
    GrAbortDlg* abortDialog = nullptr;
    PrintGDC* dc = nullptr;
    PrView* view;
    char* caption = nullptr;
    char* outputName = nullptr;
    TRect band;
    bool banding = false;
    bool bandInfo = false;
    int copiesPerPass = 0;
    int bandFlags = 0;
    bool firstBand = false;
    HDC infoDC = nullptr;
    // > 0 running; 0 nothing to print or cancelled before output; < 0 failed (a spooler code, -1
    // without a device context, -2 when the user refused a document).
    int state;

    PrintInfo(PrView* view, const char* name);
    ~PrintInfo();
    PrintInfo(const PrintInfo&) = delete;
    PrintInfo& operator=(const PrintInfo&) = delete;

    bool Begin(const char* outputFile, bool askFile, bool trueTypeWarning, bool fillWarning);
    // The drawing variables of printing, set for the loops and given back after them.
    void SetPrintVars();
    void ReleasePrintVars();
    void StartDocument(const char* name);
    void StartSheet(int index);
    void QueryBand();
    void NextBand();
    void EndSheet();
    void SetCopyPass(int remaining);
    // Ends the document on the device; a document that could not be written fails the job.
    void EndDocument();
    // Resets the printer's job settings, reports a failure; true when the job was printed.
    bool End();

    bool IsRunning() const { return state > 0; }
    bool IsMetafile() const { return metafile_; }
    void ShowDocument(const char* name);

private:
    bool metafile_ = false;
    bool ended_ = false;
    std::unique_ptr<PrintGDC> info_;

    bool CheckVectorDocuments();
    bool ChooseOutput(const char* outputFile, bool askFile);
    bool MakeContext();
    void FitIntoPicture();
    bool CloseMetafile();
};

// The name with the extension after the last folder separator replaced, or appended (a name of at
// most 260 bytes with its end); an empty name stays empty.
void ReplaceExtension(char* name, const char* extension);

// Whether a page (from 0) is printed: parity 0 every page, 1 pages with an odd printed number
// (page + first), -1 pages with an even one.
bool PageMatchesParity(int page, int parity, int first);
