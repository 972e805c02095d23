/*
 * Wraps a text document in an editor and reads or writes its file. GetTextDocument looks through
 * the open windows first and reads the file only when none matches.
 */
#include "hostapi/docs/TeEditDoc.h"

#include "hostapi/docs/DocFiles.h"

#include <iostream>

std::vector<TeEditDoc*> TeEditDoc::windows;

TeEditDoc::TeEditDoc(TeText*, TeText**, float) : document_(std::make_unique<TextDocument>()) {
    document_->pages.emplace_back();
}

void TeEditDoc::LoadParamWindow(ApVirtEdit*, GDC*) {
    document_->pageWidth = 210, document_->pageHeight = 297;
}

bool TeEditDoc::WriteToFile(const char* fileName, int, bool asCopy) {
    // A null or empty name falls back to the document's own; with neither, nothing is written.
    const std::string target = fileName && *fileName ? fileName : document_->fileName;
    if (target.empty() || !WriteDocument(*document_, target)) return false;
    // A copy leaves the document's name and modified bit as they were.
    if (!asCopy) document_->fileName = target, document_->flags &= static_cast<unsigned char>(~VelmarDocument::Modified);
    return true;
}

TeEditDoc* GetTextDocument(const char* fileName, bool* openedNow, bool report) {
    if (openedNow) *openedNow = false;
    if (!fileName) return nullptr;
    for (TeEditDoc* open : TeEditDoc::windows)
        if (open && SameFileName(open->GetDocument()->fileName.c_str(), fileName)) return open;
    std::string error;
    std::unique_ptr<VelmarDocument> doc = ReadDocument(fileName, error);
    if (!doc || doc->DocType() != sdt_Text) {
        if (report) std::cerr << (doc ? std::string(fileName) + ": not a text document" : error) << "\n";
        return nullptr;
    }
    if (openedNow) *openedNow = true;
    // The type check above makes this cast valid. The new editor is not added to windows.
    return new TeEditDoc(std::unique_ptr<TextDocument>(static_cast<TextDocument*>(doc.release())));
}
