/*
 * Reports on a text document's pages and draws one page at a time on a device context given by the
 * caller. The window owns the document, and a null one is replaced by an empty TextDocument, so
 * the methods use document_ without testing it. Pages count from 0.
 */
#include "hostapi/textkit/ApTextEdit.h"

#include "hostapi/win/Gdi.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

ApTextEdit::ApTextEdit(TWindow* parent, std::unique_ptr<TextDocument> document)
    : PrChildClient(parent, document ? document->fileName.c_str() : "", 0, nullptr, nullptr),
      document_(document ? std::move(document) : std::make_unique<TextDocument>()),
      currentPage_(document_->pages.empty() ? -1 : 0) {}

void ApTextEdit::GetDocumentName(std::string& name, int) const {
    // Without a name, a file name such as "plans/a1.vdoc" gives "a1".
    name = document_->name.empty() ? std::filesystem::path(document_->fileName).stem().string() : document_->name;
}

const char* ApTextEdit::GetFileName() const {
    return document_->fileName.c_str();
}

void ApTextEdit::PrintPage(GDC* dc, TRect* band, int page, float scale) {
    if (!dc || page < 0 || page >= GetPageCount()) return;
    HDC hdc = dc->GetHDC();
    const int saved = SaveDC(hdc);
    // Turns the upward y of the band into the device's downward y: top -50 and bottom 150 mean a
    // height of 200, so the clip runs from 50 to 150 + 100 = 250. RestoreDC removes the clip again
    // afterwards.
    if (band) IntersectClipRect(hdc, band->left, -band->top, band->right, band->bottom - 2 * band->top);
    document_->DocDrawOnDevice(page, dc, scale, 0, nullptr, nullptr);
    RestoreDC(hdc, saved);
}

int ApTextEdit::GetPageCount() const {
    return int(document_->pages.size());
}

int ApTextEdit::GetCurrentPage() const {
    // SetCurrentPage checks nothing, so an index past the last page is turned into -1 here.
    return currentPage_ < GetPageCount() ? currentPage_ : -1;
}

int ApTextEdit::GetFirstPageNumber() const {
    return document_->DocFirstSheet();
}

void ApTextEdit::GetPageSize(float* width, float* height) const {
    if (width) *width = float(document_->pageWidth);
    if (height) *height = float(document_->pageHeight);
}

void ApTextEdit::GetPageSizeText(std::string& text) const {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%g x %g", document_->pageWidth, document_->pageHeight);
    text = buffer;
}

int ApTextEdit::GetVectorProblems(int, int, int) const {
    return document_->DocRasterQuery(nullptr, nullptr, nullptr);
}

bool ApTextEdit::GetPrintInfo(PrPrintInfo& info) {
    if (document_->pages.empty()) return false;
    info.doc = document_.get();
    info.view = nullptr;
    info.hasArea = false;
    return true;
}
