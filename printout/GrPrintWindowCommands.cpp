// The commands of the preview window: printing, printer setup, output settings, fit scale,
// filters, rotation, whole or window output, the sheet commands, removing and adding documents,
// the output kind, and the values the bars report.
#include "printout/GrPrintWindow.h"

#include "hostapi/owl/ItApplication.h"
#include "hostapi/owl/Messages.h"
#include "hostapi/platform/MessageBox.h"
#include "pagescope/GrFilterDialog.h"
#include "printout/OutScaleDialog.h"
#include "printout/OutSetupDialog.h"
#include "printout/PreviewDocuments.h"
#include "printout/PreviewLayout.h"
#include "printout/PreviewResources.h"
#include "printout/PrintOpt.h"

#include <cmath>
#include <new>

using namespace preview;

// Does nothing unless the first slot holds a document and GrPrinter::Get() yields a usable
// printer; Get() answers null while the printer is bad.
void GrPrintWindow::CmPrint() {
    if (layout.docs.count == 0 || !layout.docs[0].doc || !GrPrinter::Get()) return;
    // The job prints a copy; the layout on screen stays as it is.
    PrView copy(layout);
    GrPrinter::Print(copy, nullptr, true);
}

int GrPrintWindow::CmPrinterSetup() {
    // The page size is taken before the dialog because ApplyPrinterPage compares it with the
    // printer's new one to see whether the grid must be rebuilt.
    const double oldW = layout.pageWidth, oldH = layout.pageHeight;
    const int result = GrPrinter::Setup();
    // Only 1 goes on to the layout. After other results the printer may be bad or already
    // released, so nothing here may read its metrics.
    if (result != 1) return result;
    ApplyPrinterPage(oldW, oldH);
    ComputeSnapDistance();
    return result;
}

void GrPrintWindow::ApplyPrinterPage(double oldW, double oldH) {
    GrPrinter* p = GrPrinter::printer;
    // A zero old size means there is no page to change from. The tiny tolerance makes this a plain
    // test for inequality: GrPrinter rounds its sizes to 0.1 mm, so a real change, such as 210 x
    // 297 to 297 x 210, is far above it.
    if (p && std::fabs(oldW) >= 1e-300 && std::fabs(oldH) >= 1e-300 &&
        (std::fabs(p->pageWidth - oldW) > 1e-300 || std::fabs(p->pageHeight - oldH) > 1e-300)) {
        double w = p->pageWidth, h = p->pageHeight;
        // Both are asked: the grid first, then the fit of the new grid.
        if (layout.SetPage(&w, &h) && (int(layout.CalcLayout()) | int(layout.CalcScale(0)))) Invalidate(true);
    }
    ItTools::WillActivate(this);
    UpdateSheetState();
}

void GrPrintWindow::CmOutputSettings() {
    // Both outcomes end in ComputeSnapDistance, since the snap settings are handed to the dialog
    // together with the layout.
    if (OutputSettings(layout, snapToNodes, snapPercent)) {
        SetCurrentDoc(-1, false, false);
        Invalidate(true);
    } else {
        UpdateSheetState();
    }
    ComputeSnapDistance();
}

void GrPrintWindow::CmFitScale() {
    if (curDoc < 0) return;
    double scale = work.scale;
    // The status bar's scale box is passed on only once its window exists; before that RunFitScale
    // gets null.
    TComboBox* box = statBar->scaleField->IsCreated() ? statBar->scaleField : nullptr;
    if (RunFitScale(&scale, &layout.docs[unsigned(curDoc)], box, layout.pageWidth, layout.pageHeight)) {
        SetDocScale(scale);
        // The bar shows work.scale as SetDocScale left it, not the number the dialog returned.
        statBar->SetScale(work.scale);
    }
    ItApplication::SetDirtyMenu(CondSheetSwitch);
}

void GrPrintWindow::CmFilters() {
    const int type = WorkDocType();
    // Parts and assemblies have no filter dialog here; the command only beeps for them.
    if (type == sdt_Part || type == sdt_Assembly) {
        MessageBeep(unsigned(-1));
        return;
    }
    if (RunFilterDialog(layout)) {
        UpdateFilter();
        Invalidate(true);
    }
}

void GrPrintWindow::CmRotate(UINT id) {
    if (layout.docs.count) {
        // Counterclockwise is +1; whatever other id arrives here turns the document by -1.
        RotateWork(id == CmRotateCcw ? 1 : -1);
        SetCurrentDoc(-1, true, false);
    }
    ItTools::WillActivate(this);
}

void GrPrintWindow::CmOutputMode() {
    ItTools::WillActivate(this);
    // The bar's present state decides the direction of the switch. The bar is redrawn from
    // work.clipOn only if SetWorkClipping accepts the change, so a refusal leaves it as it was.
    if (SetWorkClipping(!statBar->clipped)) {
        statBar->SetOutputMode(true, work.clipOn);
    }
    ItApplication::SetDirtyMenu(CondSheetSwitch);
}

void GrPrintWindow::CmSheetMode() {
    SetDocMode(!docMode);
    ItTools::WillActivate(this);
}

// Flips each sheet once: with one sheet of a 3 x 2 grid off, five are off afterwards.
void GrPrintWindow::CmInvertSheets() {
    for (unsigned r = 0; r < layout.sheetMap.rows; ++r)
        for (unsigned c = 0; c < layout.sheetMap.cols; ++c) layout.sheetMap.toggle(c, r);
    Invalidate(true);
    UpdateSheetState();
}

void GrPrintWindow::CmAllSheetsOn() {
    bool any = false;
    for (unsigned r = 0; r < layout.sheetMap.rows; ++r)
        for (unsigned c = 0; c < layout.sheetMap.cols; ++c)
            if (layout.sheetMap.isOff(c, r)) layout.sheetMap.toggle(c, r), any = true;
    // With no sheet switched off there is nothing to repaint, and the sheet state stays as it is.
    if (!any) return;
    Invalidate(true);
    UpdateSheetState();
}

// Switches off each sheet that no document reaches. It works one way only: a sheet already off
// stays off even when a document lies on it.
void GrPrintWindow::CmExcludeEmptySheets() {
    const double pw = layout.pageWidth, ph = layout.pageHeight;
    for (unsigned r = 0; r < layout.sheetMap.rows; ++r)
        for (unsigned c = 0; c < layout.sheetMap.cols; ++c) {
            if (layout.sheetMap.isOff(c, r)) continue;
            bool met = false;
            for (uint32_t i = 0; i < layout.docs.count && !met; ++i) met = SheetMeets(layout.docs[i], c, r, pw, ph);
            if (met) continue;
            layout.sheetMap.set(c, r, 1);
            // The sheet is dressed as a placed document so that DocRect can give its window
            // rectangle. With pages of 210 x 297 mm, column 2 of row 1 lies at x = 420, y = 297,
            // and only that area is repainted.
            DocChars sheet;
            sheet.bounds = MbRect(0, 0, pw, ph);
            sheet.x = c * pw, sheet.y = r * ph;
            InvalidateRect(DocRect(sheet), true);
        }
}

void GrPrintWindow::CmRemoveDocument() {
    RemoveCurrentDoc();
}

void GrPrintWindow::RemoveCurrentDoc() {
    if (layout.docs.count == 0 || curDoc < 0) return;
    layout.FullRemoveDocument(unsigned(curDoc));
    // The old index may now be past the end or name another document, so a new one is chosen
    // before the layout is recalculated: the first record, or -2 when none is left.
    SetCurrentDoc(layout.docs.count == 0 ? -2 : 0, false, false);
    layout.CalcLayout();
    layout.CalcScale(0);
    Invalidate(true);
    FillDocList();
    RefreshBars();
}

// Reads the chosen files one by one and skips those that cannot be read, are empty or are declined
// at the scale question. The layout is recalculated once, after the loop, and only if a document
// was added.
void GrPrintWindow::CmAddFiles() {
    std::vector<std::string> names;
    if (SelectPreviewFiles(names)) {
        const double pw = layout.pageWidth, ph = layout.pageHeight;
        std::vector<std::string> empty;
        bool added = false;
        for (const std::string& name : names) {
            std::unique_ptr<VelmarDocument> doc = ReadPreviewDocument(name);
            if (!doc) continue;
            const MbRect bounds = DocumentBounds(*doc, layout.GetFilter());
            if (bounds.IsEmpty()) {
                // Inserting at the front reverses the order: empty files A and then B are reported
                // as B, A.
                empty.insert(empty.begin(), name);
                continue;
            }
            double scale = 1;
            // A positive limit is the scale offered in place of 1. If the user declines, the file
            // is skipped and the unique_ptr frees its document.
            if (const double limit = PageCountLimit(bounds.GetWidth(), bounds.GetHeight(), pw, ph); limit > 0) {
                if (!AskScaleLimit(name.c_str(), pw, ph, limit)) continue;
                scale = limit;
            }
            // Each sheet of the document becomes a record of its own. AddedRecordX looks at
            // layout.docs, which already holds the sheets added in earlier turns of this loop.
            for (int j = 0; j < doc->DocSheetCount(); ++j) {
                MbRect sheet = doc->SheetRect(j);
                DocInfo rec(doc.get(), nullptr, j, sheet, scale, name.c_str(), nullptr, false, doc->DocFirstSheet());
                rec.x = AddedRecordX(layout.docs, PlacedHeight(rec) * scale, Gap());
                new (layout.docs.AddEmpty()) DocInfo(rec);
                rec.destroy();
            }
            // The records keep a plain pointer to the document, so docsOwned takes it over here
            // instead of letting it die at the end of the turn.
            docsOwned.Add(doc.release());
            added = true;
        }
        ReportEmptyDocuments(empty);
        if (added) {
            layout.CalcLayout();
            layout.CalcScale(0);
            SetCurrentDoc(int(layout.docs.count) - 1, true, false);
            FillDocList();
            Invalidate(true);
            PostToFrame(WM_HOST_REFRESHBARS);
            ItApplication::SetDirtyMenu(CondMoreDocs);
            ItApplication::SetDirtyMenu(CondSheetSwitch);
        }
    }
    ItTools::WillActivate(this);
}

void GrPrintWindow::CmCycleOutputKind() {
    GrPrinter* p = GrPrinter::Get();
    if (!p) return;
    // Runs 0, 1, 2 and back to 0. The kind is kept in the shared printer, so it also changes the
    // port that CompleteName reports.
    p->outputKind = (p->outputKind + 1) % 3;
    UpdateSheetState();
}

LRESULT GrPrintWindow::EvBarValue(WPARAM id, LPARAM valuePtr) {
    // The parameter is the address of the sender's double, so that variable must still exist while
    // this handler runs.
    const double value = *reinterpret_cast<const double*>(valuePtr);
    switch (id) {
    case CmDocList:
        if (int(value) != curDoc) {
            SetCurrentDoc(int(value), true, false);
            RefreshBars();
        }
        break;
    case CmFieldX:
    case CmFieldY:
        // Only one coordinate comes with the message; the other is read from the bar. Both fields
        // are then rewritten from work, so they show the position actually kept.
        SetWorkOrigin(id == CmFieldX ? value : dynaBar->GetX(), id == CmFieldY ? value : dynaBar->GetY());
        SetCurrentDoc(-1, true, false);
        ItApplication::SetDirtyMenu(CondSheetSwitch);
        dynaBar->SetXY(work.x, work.y);
        break;
    case CmFieldScale:
        SetDocScale(value);
        ItApplication::SetDirtyMenu(CondSheetSwitch);
        break;
    default:
        break;
    }
    return 0;
}
