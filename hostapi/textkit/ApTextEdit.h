#pragma once

// The host's text-editor window: the client of an MDI child that shows a text document page by
// page, with a current page. It prints a page on any device: the page's top left corner at the
// device's logical origin, clipped to a band given in the editor's own page coordinates, whose y
// grows upwards (a band's top is minus its upper edge's logical y; its height is bottom - top).
#include "hostapi/docs/VelmarDocument.h"
#include "hostapi/owl/ItChildClient.h"

#include <memory>
#include <string>

class ApTextEdit : public PrChildClient {
public:
    ApTextEdit(TWindow* parent, std::unique_ptr<TextDocument> document);

    TextDocument& Document() const { return *document_; }
    void SetCurrentPage(int page) { currentPage_ = page; }

    // The document's name, its file name's stem when it has none (the flag is the host's, 1).
    virtual void GetDocumentName(std::string& name, int flag) const;
    virtual const char* GetFileName() const;
    // Draws page (from 0) at scale, clipped to the band.
    virtual void PrintPage(GDC* dc, TRect* band, int page, float scale);
    virtual int GetPageCount() const;
    // -1 when there is no current page.
    virtual int GetCurrentPage() const;
    // The number printed on the first page.
    virtual int GetFirstPageNumber() const;
    // Page size in mm.
    virtual void GetPageSize(float* width, float* height) const;
    virtual void GetPageSizeText(std::string& text) const;
    // Bit 0: the document uses TrueType text, bit 1: fills (what a vector device draws badly).
    virtual int GetVectorProblems(int, int, int) const;

    bool GetPrintInfo(PrPrintInfo& info) override;

private:
    std::unique_ptr<TextDocument> document_;
    int currentPage_;
};
