/*
 * Runs a print job from the request to its closing message, for sheets of a layout, chosen records
 * or pages of the text editor. Begin settles the output, makes the context and shows the abort
 * dialog; the Print functions then loop over copies, sheets and bands, and End undoes what Begin
 * set up. The steps share `state`: above 0 the job runs, at 0 it stops without a message, below 0
 * End reports a failure. End has to follow a failed Begin as well, because it also resets the
 * printer's one-job settings.
 */
#include "printout/PrintInfo.h"

#include "hostapi/kernel/Math3D.h"
#include "hostapi/owl/FileDialog.h"
#include "hostapi/owl/TWindow.h"
#include "hostapi/platform/MessageBox.h"
#include "hostapi/textkit/ApTextEdit.h"
#include "hostapi/win/Gdi.h"
#include "hostapi/win/SyVars.h"
#include "pagescope/ExclusionDialog.h"
#include "printout/GrAbortDlg.h"
#include "printout/GrPrinter.h"
#include "printout/PrintGDC.h"
#include "printout/PrintResources.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <set>
#include <vector>

namespace {

constexpr unsigned CaptionTitle = 7202;
constexpr MdeObjectType FillType = 14;
constexpr unsigned PathLength = 260;

// Null stays null. The caller owns the copy and frees it with delete[], as is done for caption and
// outputName.
char* Copy(const char* text) {
    if (!text) return nullptr;
    char* copy = new char[std::strlen(text) + 1];
    std::strcpy(copy, text);
    return copy;
}

// A text's width in the dialog font, 0 for none.
int TextWidth(const char* text) {
    return text && *text ? int(GetTextSize(text, nullptr, nullptr).cx) : 0;
}

// Halves go away from zero, 2.5 to 3 and -2.5 to -3, where a plain cast would cut towards zero.
LONG Round(double v) {
    return LONG(v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5));
}

// GDI calls this while the job is being spooled, and FALSE cancels the job. A cancel request names
// one context or all jobs; it is cleared once obeyed so that it does not stop the next job too.
BOOL AbortProcedure(HDC dc, int code) {
    if (GrPrinter::abortedHDC == dc || GrPrinter::abortedHDC == GrPrinter::AllJobs) {
        GrPrinter::abortedHDC = nullptr;
        return FALSE;
    }
    // Lack of disk space does not cancel by itself, since the spooler may free some as it prints.
    return code == 0 || code == SP_OUTOFDISK;
}

// The message of a failed job by its state.
unsigned FailureMessage(int state) {
    switch (state) {
    case SP_OUTOFMEMORY: return 32592;
    case SP_OUTOFDISK: return 32593;
    case SP_USERABORT: return 32595;
    case SP_APPABORT: return 32594;
    default: return 32596;
    }
}

void PrintVarsSet(void* p) {
    const auto* job = static_cast<const PrintInfo*>(p);
    const GrPrinter& printer = *job->printer;
    // The variables are set once per switch into print mode; a further call while the mode is
    // still 2 renews just the pens below.
    if (SyVars::mode != 2) {
        SyVars::mode = 2;
        SyVars::colorType = printer.colorType;
        SyVars::onlyThinLine = printer.thinLines;
        SyVars::SetResolution(printer.logPixelsX, printer.logPixelsY);
        SyVars::DRAW_SAG = SyVars::XDiskrete * 0.5;
        SyVars::outIC = job->infoDC;
        // The clip limits keep coordinates within signed 16 bits, symmetric about 0.
        SyVars::maxClipInt = 0x7FFF;
        SyVars::minClipInt = -0x7FFF;
        // Pens kept for a device would keep widths of other variables (the tenfold resolution of a
        // picture's first record among them).
        DisablePenCache();
        const GrFilter* filter = job->view ? job->view->GetFilter() : nullptr;
        const bool frames = filter && (filter->flags & GrFilter::TextAsFrame);
        // Exactly one of the two flags is on: text goes out as rectangles when the view's filter
        // asks for frames, and otherwise that drawing is disabled.
        SetFlagTextOnlyAsRectangle(frames);
        SetFlagDisableTextAsRectangle(!frames);
    }
    ObjsOpt::opt.SetPaperPenMode(1.0f, printer.colorType == OutBlack, printer.thinLines);
}

void PrintVarsRelease(void*) {
    // Matches the DisablePenCache made when mode 2 was entered.
    if (SyVars::mode == 2) EnablePenCache();
    SetFlagTextOnlyAsRectangle(false);
    SetFlagDisableTextAsRectangle(false);
    ObjsOpt::opt.SetScreenPenMode();
}

} // namespace

// The name must lie in a buffer of PathLength characters; a longer result is cut to fit. An empty
// name stays empty. With "prn", C:/a.b/plot becomes C:/a.b/plot.prn and plot.x becomes plot.prn.
void ReplaceExtension(char* name, const char* extension) {
    if (!*name) return;
    // A dot counts from the last separator on, so one in a folder's name is left alone.
    char* folder = std::max(std::strrchr(name, '/'), std::strrchr(name, '\\'));
    char* dot = std::strrchr(folder ? folder : name, '.');
    if (dot) *dot = '\0';
    const std::size_t used = std::strlen(name);
    std::snprintf(name + used, PathLength - used, ".%s", extension);
}

// page counts from 0 and first is the number of page 0. With first 1, page 0 has number 1 and
// passes for parity 1; parity -1 takes even numbers, and other values take all pages.
bool PageMatchesParity(int page, int parity, int first) {
    const int number = page + first;
    if (parity == 1) return number % 2 != 0;
    if (parity == -1) return number % 2 == 0;
    return true;
}

// Without a printer the state starts at -1, which makes Begin refuse at once and End report the
// failure.
PrintInfo::PrintInfo(PrView* v, const char* name) : printer(GrPrinter::Get()), view(v), caption(Copy(name)) {
    state = printer ? 1 : -1;
    if (view && printer) printer->SetColorType(view->colorType);
}

PrintInfo::~PrintInfo() {
    if (!ended_) End();
    // Must come before the delete, while the handle still exists.
    if (dc) DetachCacheItem(dc->GetHDC());
    delete dc;
    delete[] caption;
}

// For a vector device, finds the records with TrueType text or raster objects, asks the user about
// them and removes the excluded documents from the view. False means that nothing is left to
// print.
bool PrintInfo::CheckVectorDocuments() {
    const GrFilter* f = view->GetFilter();
    // Text drawn as frames needs no font, and fills that the filter holds back cannot trouble the
    // device, so either check may be dropped.
    const bool trueTypeCheck = !(f && (f->flags & GrFilter::TextAsFrame));
    const bool rasterCheck = !f || f->IsType(FillType);
    if (!trueTypeCheck && !rasterCheck) return true;
    SArray<unsigned> trueType(0, 1), raster(0, 1);
    for (unsigned i = 0; i < view->docs.count; ++i) {
        const DocInfo& r = view->docs[i];
        if (r.sheet != 0) continue;
        // Bit 1 of the answer reports TrueType text and bit 2 raster objects; a record can enter
        // both lists.
        const int answer = r.HasRasterObjects(const_cast<GrFilter*>(f), nullptr, nullptr);
        if (trueTypeCheck && (answer & 1)) trueType.Add(i);
        if (rasterCheck && (answer & 2)) raster.Add(i);
    }
    if (trueType.count == 0 && raster.count == 0) return true;
    bool rasterBox = false;
    if (!ShowExclusionDialog(*view, trueType, raster, rasterBox)) {
        // Printed after all: only 3D models keep their raster objects out.
        trueType.SetCapacity(0, true);
        // Runs downwards so that removing an entry does not shift those still to be visited.
        for (unsigned i = raster.count; i-- > 0;) {
            const VelmarDocument* doc = view->docs[raster[i]].doc;
            const SysDocumentType type = doc ? doc->DocType() : sdt_None;
            if (type != sdt_Part && type != sdt_Assembly) raster.RemoveAt(i);
        }
    }
    // Exclusion goes by document: the check looked at records with sheet 0, but the document's
    // other sheets must go as well. The pointers are gathered before any removal, which would make
    // the listed indexes wrong.
    std::set<const VelmarDocument*> dropped;
    for (const SArray<unsigned>* list : {&trueType, &raster})
        for (unsigned i = 0; i < list->count; ++i) dropped.insert(view->docs[(*list)[i]].doc);
    for (unsigned i = view->docs.count; i-- > 0;)
        if (dropped.count(view->docs[i].doc)) {
            view->docs[i].destroy();
            view->docs.RemoveAt(i);
        }
    return view->docs.count > 0;
}

// False means that the user cancelled the file dialog. Otherwise outputName holds a copy that End
// frees.
bool PrintInfo::ChooseOutput(const char* outputFile, bool askFile) {
    const std::string port = printer->data->Port();
    if (!askFile) {
        outputName = Copy(outputFile && *outputFile ? outputFile : port.c_str());
        return true;
    }
    // A file name is needed for printing to a file, for a picture, or for a printer whose port is
    // itself the file port. In other cases the port serves as the output.
    if (!printer->toFile && printer->outputKind == 0 && FileNameCompare(port.c_str(), GrPrinter::fileStr) != 0) {
        outputName = Copy(port.c_str());
        return true;
    }
    const int type = printer->outputKind == 1 ? 45 : printer->outputKind == 2 ? 19 : 34;
    char name[PathLength] = {};
    if (outputFile) std::snprintf(name, sizeof name, "%s", outputFile);
    ReplaceExtension(name, GetTextFileExtension(type));
    if (!SelectFileName(name, sizeof name, GetTextFileExtension(type), GetTextFileFilter(type))) return false;
    outputName = Copy(name);
    return true;
}

// Scales the view's records into a square of 63.5 mm with a margin of 1 mm, then opens the
// metafile to draw them in. A layout of 200 x 100 mm gets k = 0.3175 and becomes 63.5 x 31.75 mm.
void PrintInfo::FitIntoPicture() {
    MbRect all;
    view->GetDocsGab(all);
    // The floor of 0.01 avoids a division by zero for a layout without width or height, such as a
    // single straight line.
    const double w = std::max(std::fabs(all.x2 - all.x1), 0.01), h = std::max(std::fabs(all.y2 - all.y1), 0.01);
    const double k = std::min(63.5 / w, 63.5 / h);
    const double hk = h * k;
    // Positions scale with the documents, so that several keep their places against each other.
    for (unsigned i = 0; i < view->docs.count; ++i) {
        DocInfo& r = view->docs[i];
        r.scale *= k;
        r.x = (r.x - all.x1) * k + 1;
        // Puts the layout's upper edge 1 mm below the top of the page, since y grows upwards.
        r.y = (r.y - all.y1) * k + printer->pageHeight - hk - 1;
    }
    if (printer->outputKind == 1) {
        HDC screen = GetWindowDC(nullptr);
        const double px = GetDeviceCaps(screen, LOGPIXELSX) / 25.4, py = GetDeviceCaps(screen, LOGPIXELSY) / 25.4;
        ReleaseDC(nullptr, screen);
        HDC meta = CreateMetaFileA(outputName);
        if (!meta) return;
        SetMapMode(meta, MM_ANISOTROPIC);
        SetWindowOrgEx(meta, Round(px), Round(py), nullptr);
        // The margin is added on both sides before conversion to screen dots. For a width of 63.5
        // mm at 96 dots per inch, 65.5 mm gives 247.6, rounded to 248.
        const LONG cx = Round((w * k + 2) * px), cy = Round((hk + 2) * py);
        SetWindowExtEx(meta, cx, cy, nullptr);
        // The layout draws a picture's documents in tenths of its units, shrinking the viewport
        // for the first one: a viewport that cannot shrink would put the others ten times too far.
        SetViewportExtEx(meta, cx, cy, nullptr);
        // Not deleted with its wrapper, because CloseMetafile ends the handle by closing the
        // picture.
        dc = new PrintGDC(meta, GDC::NoAutoDelete);
    } else {
        // CreateEnhMetaFile expects the description to end in two zeros; the second is the
        // literal's own terminator.
        static const char description[] = "Velmar 5\0";
        HDC meta = CreateEnhMetaFileA(nullptr, outputName, nullptr, description);
        if (meta) {
            SetMapMode(meta, MM_ANISOTROPIC);
            SetWindowExtEx(meta, 1000, 1000, nullptr);
            SetViewportExtEx(meta, 1000, 1000, nullptr);
            dc = new PrintGDC(meta, GDC::NoAutoDelete);
        }
    }
    metafile_ = dc != nullptr;
}

bool PrintInfo::MakeContext() {
    // A text job has no view and goes to the device whatever the output kind.
    if (!view || printer->outputKind == 0) dc = PrintGDC::CreateDC(*printer->data);
    else if (outputName && *outputName) FitIntoPicture();
    return dc != nullptr;
}

// The order matters: documents are excluded and questions asked before a file is chosen, and the
// context is made last, so a refusal leaves no half-made output. On false, state tells why: 0 for
// a quiet stop, negative for a failure.
bool PrintInfo::Begin(const char* outputFile, bool askFile, bool trueTypeWarning, bool fillWarning) {
    if (state < 0 || !printer) return false;
    int textWidth = 0;
    if (view) {
        if (view->docs.count == 0) {
            state = 0;
            return false;
        }
        unsigned named = 0;
        // The first record whose document has a name supplies the caption, and record 0 does if
        // none has one.
        for (unsigned i = 0; i < view->docs.count; ++i)
            if (view->docs[i].doc && !view->docs[i].doc->GetName().empty()) {
                named = i;
                break;
            }
        char buffer[256];
        delete[] caption;
        caption = Copy(view->MakeCaption(FindResourceText(PrintModule(), CaptionTitle), buffer, sizeof buffer, named));
        if (printer->isVector && !CheckVectorDocuments()) {
            state = 0;
            return false;
        }
        for (unsigned i = 0; i < view->docs.count; ++i)
            textWidth = std::max(textWidth, TextWidth(view->docs[i].name));
    } else {
        const auto ask = [this](unsigned id) {
            return SysMessageBoxStr(caption, id, PrintModule(), MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
        };
        if ((trueTypeWarning && !ask(7308)) || (fillWarning && !ask(7307))) {
            // This is SP_APPABORT, so End shows that message after a refusal.
            state = -2;
            return false;
        }
        textWidth = TextWidth(caption);
    }
    if (!ChooseOutput(outputFile, askFile)) {
        state = 0;
        return false;
    }
    if (!MakeContext()) {
        state = -1;
        return false;
    }
    // Pairs with the Restore that StartSheet makes for its first sheet.
    dc->Save();
    if (view) view->SetDrawDC(dc, false);
    const std::string device = printer->data->Device();
    textWidth = std::max({textWidth, TextWidth(device.c_str()), TextWidth(outputName)});
    abortDialog = new GrAbortDlg(GetMainWindow(), dc->GetHDC(), outputName, device.c_str(), textWidth);
    // The main window is blocked while the abort dialog is up; End lets it go again.
    GetApplicationObject()->EnableModeless(false, 0);
    dc->SetAbortProc(AbortProcedure);
    banding = (dc->GetDeviceCaps(RASTERCAPS) & RC_BANDING) != 0;
    bandInfo = banding && dc->QueryEscSupport(BANDINFO);
    copiesPerPass = 1;
    // Uncollated copies can be left to the driver, which repeats each sheet. If it agrees to 5 of
    // 5, one pass is enough; if it refuses, the count stays 1 and the sheets are run through five
    // times.
    if (!printer->collate) dc->SetCopyCount(printer->copies, copiesPerPass);
    copiesPerPass = std::max(copiesPerPass, 1);
    // A picture is no device with an information context, so a memory context stands in, made for
    // the screen if the metafile's handle will not serve.
    if (printer->outputKind != 0) {
        HDC compatible = CreateCompatibleDC(dc->GetHDC());
        if (!compatible) compatible = CreateCompatibleDC(nullptr);
        info_.reset(compatible ? new PrintGDC(compatible, GDC::AutoDelete) : nullptr);
    } else {
        info_.reset(PrintGDC::CreateIC(*printer->data));
    }
    infoDC = info_ ? info_->GetHDC() : nullptr;
    return true;
}

void PrintInfo::SetPrintVars() {
    SyVars::SetVars(PrintVarsSet, this);
}

void PrintInfo::ReleasePrintVars() {
    SyVars::ReleaseVars(PrintVarsRelease);
}

void PrintInfo::ShowDocument(const char* name) {
    if (abortDialog && name) abortDialog->Dialog().ShowDocument(name);
}

void PrintInfo::StartDocument(const char* name) {
    bandFlags = 3;
    ShowDocument(name);
    // A metafile has no spooler document, so state keeps its running value.
    if (!metafile_) state = dc->StartDoc(caption, outputName);
}

void PrintInfo::StartSheet(int index) {
    if (abortDialog) abortDialog->Dialog().ShowPage(index + 1);
    if (banding) {
        // The first band has to be requested after the page is started, and only if that
        // succeeded.
        firstBand = true;
        if (!metafile_) state = dc->StartPage();
        if (state > 0) state = dc->NextBand(band);
    } else {
        band = TRect(0, 0, printer->horzRes, printer->vertRes);
        if (!metafile_) state = dc->StartPage();
    }
    // Every sheet starts from the state the job started with.
    dc->Restore();
    dc->Save();
}

// Finds out what the current band takes, 1 for graphics and 2 for text, and turns band from device
// into logical units.
void PrintInfo::QueryBand() {
    if (banding && bandInfo) {
        unsigned char info[20] = {};
        dc->BandInfo(info);
        bandFlags = (info[0] ? 1 : 0) | (info[1] ? 2 : 0);
    } else if (banding) {
        // A driver that cannot answer BANDINFO is judged by shape: a first band covering the whole
        // page counts as a text band.
        if (firstBand && band == TRect(0, 0, printer->horzRes, printer->vertRes)) bandFlags = 2;
        else bandFlags = bandFlags == 1 ? 1 : 3;
    } else {
        bandFlags = 3;
    }
    if (banding) {
        firstBand = false;
        if (bandFlags == 1) SetPixel(dc->GetHDC(), 0, 0, RGB(0, 0, 0));
    }
    POINT corners[2] = {{band.left, band.top}, {band.right, band.bottom}};
    DPtoLP(dc->GetHDC(), corners, 2);
    band = TRect(corners[0].x, corners[0].y, corners[1].x, corners[1].y);
}

void PrintInfo::NextBand() {
    // Without banding the whole sheet was one band, and the empty rectangle ends the loop in
    // PrintBands.
    if (banding) state = dc->NextBand(band);
    else band = TRect();
}

void PrintInfo::EndSheet() {
    if (state > 0 && !metafile_) {
        state = dc->EndPage();
        // A result of 0 from EndPage does not stop the job; negative results do.
        if (state == 0) state = 1;
    }
}

void PrintInfo::SetCopyPass(int remaining) {
    // Shortens the last pass. For 5 copies at 2 a pass, the third pass has 1 remaining and asks
    // the driver for 1.
    if (copiesPerPass > 1 && remaining < copiesPerPass) dc->SetCopyCount(remaining, copiesPerPass);
}

void PrintInfo::EndDocument() {
    if (state <= 0 || metafile_) return;
    const int result = dc->EndDoc();
    // Zero becomes SP_ERROR, because End would pass over a state of 0 without a message.
    if (result <= 0) state = result < 0 ? result : SP_ERROR;
}

bool PrintInfo::CloseMetafile() {
    if (!metafile_) return true;
    // Cleared first, so that a second call does nothing and returns true.
    metafile_ = false;
    bool written = false;
    if (printer->outputKind == 1) {
        HMETAFILE file = CloseMetaFile(dc->GetHDC());
        written = file != nullptr;
        // Frees the handle that closing returned; the file on disk stays.
        DeleteMetaFile(file);
    } else {
        HENHMETAFILE file = CloseEnhMetaFile(dc->GetHDC());
        written = file != nullptr;
        DeleteEnhMetaFile(file);
    }
    return written;
}

bool PrintInfo::End() {
    // Keeps the destructor from ending the job a second time.
    ended_ = true;
    if (printer) {
        int made = 0;
        if (dc && copiesPerPass > 1) dc->SetCopyCount(1, made);
        // Copies, collation and file output hold for one job and return to their defaults here,
        // even when Begin failed.
        printer->copies = 1;
        printer->collate = true;
        printer->toFile = false;
    }
    delete abortDialog;
    abortDialog = nullptr;
    GetApplicationObject()->EnableModeless(true, 0);
    if (dc && GrPrinter::abortedHDC == dc->GetHDC()) GrPrinter::abortedHDC = nullptr;
    if (view) {
        view->SetDrawDC(nullptr, false);
        view = nullptr;
    } else {
        ObjsOpt::opt.SetScreenPenMode();
    }
    if (dc) dc->SetAbortProc(nullptr);
    // A picture that cannot be written fails the job like a device that stops.
    if (!CloseMetafile() && state > 0) state = -1;
    // Has to follow CloseMetafile, which reads the kind to choose how to close.
    if (printer) printer->outputKind = 0;
    delete[] outputName;
    outputName = nullptr;
    info_.reset();
    infoDC = nullptr;
    // The message comes last, when the abort dialog is gone and the main window takes input again.
    if (state < 0) {
        const char* name = caption ? caption : "";
        SysMessageBoxStr(name, FailureMessage(state), PrintModule(), MB_OK | MB_ICONEXCLAMATION);
    }
    return state > 0;
}

namespace {

// Refuses substitute data and a bad printer, with their messages.
bool PrinterReady() {
    if (!GrPrinter::GetData()->IsRealPrinter()) {
        GrPrinter::ErrorMessage(7301);
        return false;
    }
    if (!GrPrinter::Get()) {
        GrPrinter::BadPrinterErrorMessage(nullptr);
        return false;
    }
    return true;
}

// The bands of the current sheet, each drawn in up to two passes (graphics, then text). Each
// pass converts the device's band, not the band the pass before converted already.
template <class Draw> void PrintBands(PrintInfo& job, Draw draw) {
    while (job.IsRunning() && !job.band.IsEmpty()) {
        const TRect deviceBand = job.band;
        // Holds the kinds still to be drawn. A band that takes both at once clears it in one pass;
        // one that takes graphics alone gets a second pass.
        int flags = 3;
        for (int pass = 0; pass < 2 && flags != 0; ++pass) {
            job.band = deviceBand;
            job.QueryBand();
            flags &= ~job.bandFlags;
            draw();
        }
        job.NextBand();
    }
}

// Draws every record that meets sheet index of the layout's grid (a picture: every record).
void DrawSheet(PrintInfo& job, PrView& view, unsigned index) {
    const double pageW = view.pageWidth, pageH = view.pageHeight, d = ObjsOpt::opt.sheetOffset;
    if (job.IsMetafile()) {
        for (unsigned r = 0; r < view.docs.count; ++r) view.Out(r, &job.band, 0, pageH - d, false, nullptr, nullptr, nullptr);
        return;
    }
    // A grid without columns counts as one, which avoids dividing by zero.
    const unsigned cols = std::max(view.sheetMap.cols, 1u);
    const unsigned col = index % cols, row = index / cols;
    // Each sheet's span is shifted down by the sheet offset. With 3 columns, 200 x 280 mm pages
    // and an offset of 5, index 5 is column 2, row 1: x0 = 400, bottom = 275, top = 555.
    const double x0 = col * pageW, bottom = row * pageH - d, top = row * pageH + pageH - d;
    for (unsigned r = 0; r < view.docs.count; ++r) {
        const DocInfo& rec = view.docs[r];
        const MbRect& extent = rec.activeRect();
        double w = extent.x2 - extent.x1, h = extent.y2 - extent.y1;
        if (rec.quarterTurns & 1) std::swap(w, h);
        const double right = rec.x + w * rec.scale, up = rec.y + h * rec.scale;
        // The record and the sheet overlap when the larger lower bound lies below the smaller
        // upper one on both axes. The tolerance lets a record of no width or height, such as a
        // straight line, still count.
        if (std::max(rec.x, x0) < std::min(right, x0 + pageW) + Math::LengthEps &&
            std::max(rec.y, bottom) < std::min(up, top) + Math::LengthEps) {
            job.ShowDocument(rec.name);
            view.Out(r, &job.band, x0, top, false, nullptr, nullptr, nullptr);
        }
    }
}

// A job of sheets over its copies: each pass prints the sheets that sheet(i) numbers, i below
// count, drawing each by draw(i); a metafile holds one sheet.
template <class Sheet, class Draw>
int PrintSheets(PrintInfo& job, const char* outputFile, bool askFile, unsigned count, Sheet sheet,
                Draw draw) {
    // End runs whether or not Begin succeeded, and its result is the job's.
    if (job.Begin(outputFile, askFile, false, false)) {
        job.SetPrintVars();
        job.StartDocument(nullptr);
        for (int remaining = job.printer->copies; remaining > 0 && job.IsRunning();) {
            job.SetCopyPass(remaining);
            for (unsigned i = 0; job.IsRunning() && i < count; ++i) {
                const std::optional<int> number = sheet(i);
                // A sheet without a number is skipped before StartSheet, so it uses no paper.
                if (!number) continue;
                job.StartSheet(*number);
                PrintBands(job, [&] { draw(i); });
                job.EndSheet();
                if (job.IsMetafile()) break;
            }
            if (job.IsMetafile()) break;
            // SetCopyPass may just have lowered the count, so the value subtracted is that of the
            // pass just printed.
            remaining -= job.copiesPerPass;
        }
        job.EndDocument();
        job.ReleasePrintVars();
    }
    return job.End();
}

} // namespace

int GrPrinter::Print(PrView& view, const char* outputFile, bool askFile) {
    if (!PrinterReady()) return 0;
    PrintInfo job(&view, nullptr);
    const unsigned sheets = view.sheetMap.cols * view.sheetMap.rows, cols = std::max(view.sheetMap.cols, 1u);
    return PrintSheets(
        job, outputFile, askFile, std::max(sheets, 1u),
        [&](unsigned i) -> std::optional<int> {
            // Column and row are derived as in DrawSheet, so the sheet tested is the sheet drawn.
            // An empty sheet map has no switches, and one sheet is printed.
            if (sheets && view.sheetMap.isOff(i % cols, i / cols)) return std::nullopt;
            return int(i);
        },
        [&](unsigned i) { DrawSheet(job, view, i); });
}

int GrPrinter::Print(PrView& view, SSArray<int>& records, int parity, const char* outputFile, bool askFile,
                     int first) {
    if (!PrinterReady()) return 0;
    bool any = false;
    // With no number of the wanted parity the call ends before a job exists, so no dialog appears.
    for (unsigned i = 0; i < records.count; ++i) any = any || PageMatchesParity(records[i], parity, first);
    if (!any) return 0;
    PrintInfo job(&view, nullptr);
    return PrintSheets(
        job, outputFile, askFile, records.count,
        [&](unsigned n) -> std::optional<int> {
            const int e = records[n];
            // A number that names no record is passed over.
            if (!PageMatchesParity(e, parity, first) || e < 0 || unsigned(e) >= view.docs.count)
                return std::nullopt;
            // StartSheet shows its index plus 1, so record 0 with first 1 is shown as page 1.
            return first + e - 1;
        },
        [&](unsigned n) {
            const unsigned e = unsigned(records[n]);
            job.ShowDocument(view.docs[e].name);
            // Each record is drawn on its own sheet with the origin of the grid's first one,
            // whatever its index.
            view.Out(e, &job.band, 0, view.pageHeight - ObjsOpt::opt.sheetOffset, false, nullptr, nullptr,
                     nullptr);
        });
}

int GrPrinter::Print(ApTextEdit& editor, double scale, double originX, double originY, SSArray<int>& pages,
                     int parity, const char* outputFile) {
    if (!PrinterReady()) return 0;
    const int first = editor.GetFirstPageNumber();
    std::string name;
    editor.GetDocumentName(name, 1);
    PrintInfo job(nullptr, name.c_str());
    bool any = false;
    for (unsigned i = 0; i < pages.count; ++i) any = any || PageMatchesParity(pages[i], parity, first);
    // The job exists already, so leaving here runs End through its destructor and resets the
    // printer's settings.
    if (!any) return 0;
    // Bit 1 leads to the TrueType question in Begin and bit 2 to the one about fills. Other than
    // vector devices are not asked about.
    const int problems = job.printer->isVector ? editor.GetVectorProblems(0, 0, 0) : 0;
    if (job.Begin(outputFile, false, problems & 1, problems & 2)) {
        float w = 0, h = 0;
        editor.GetPageSize(&w, &h);
        job.SetPrintVars();
        const GrPrinter& p = *job.printer;
        CheckScale(w * scale + originX, h * scale + originY, p.pageWidth, p.pageHeight, scale);
        job.StartDocument(name.c_str());
        // Shared by all views, so it is switched back once the pages are done.
        PrView::alwaysCalcOrg = true;
        // Millimetres to device dots: 20 mm at 300 dots per inch is 236.2, rounded to 236.
        const LONG x = Round(originX * p.logPixelsX / 25.4), e = Round(originY * p.logPixelsY / 25.4);
        for (int remaining = p.copies; remaining >= 1 && job.IsRunning();) {
            job.SetCopyPass(remaining);
            for (unsigned n = 0; job.IsRunning() && n < pages.count; ++n) {
                const int page = pages[n];
                if (!PageMatchesParity(page, parity, first)) continue;
                job.StartSheet(page + first - 1);
                // StartSheet restores the saved context state, which drops the window origin, so
                // it is set anew for each sheet. The negative x moves the page to the right.
                SetWindowOrgEx(job.dc->GetHDC(), -x, e == 0 ? 0 : e - 1, nullptr);
                PrintBands(job, [&] {
                    // The editor's y grows upwards.
                    TRect band = job.band;
                    // Moves the top to its negative and keeps the height: a band from 100 to 300
                    // becomes -100 to 100.
                    band.Offset(0, -2 * band.top);
                    editor.PrintPage(job.dc, &band, page, float(scale));
                });
                job.EndSheet();
            }
            remaining -= job.copiesPerPass;
        }
        PrView::alwaysCalcOrg = false;
        job.EndDocument();
        job.ReleasePrintVars();
    }
    return job.End();
}
