#pragma once

// The host's editor of a text document: one behind each text window of the host, or a
// windowless one that a module reads from a file (GetTextDocument) or makes new.
#include "hostapi/docs/VelmarDocument.h"

#include <memory>
#include <string>
#include <vector>

class TeText;
class ApVirtEdit;

class TeEditDoc {
public:
    // A new document of one empty page.
    TeEditDoc(TeText* text, TeText** texts, float scale);
    explicit TeEditDoc(std::unique_ptr<TextDocument> document) : document_(std::move(document)) {}
    TeEditDoc(const TeEditDoc&) = delete;
    TeEditDoc& operator=(const TeEditDoc&) = delete;

    TextDocument* GetDocument() const { return document_.get(); }
    // Sets up the page parameters of a new document (the host's default page).
    void LoadParamWindow(ApVirtEdit* window, GDC* dc);
    void SetFileName(const char* fileName) { document_->fileName = fileName ? fileName : ""; }
    void AddDocLinker(double key, std::string& ownerName, SArray<unsigned int>& cells) {
        document_->AddDocLinker(key, ownerName, cells);
    }
    void RemoveDocLinker(double key) { document_->RemoveDocLinker(key); }
    BaseDocumentLinkerContainer* GetLinkerContainer() const { return document_->linkers.get(); }
    // Writes the document under that name; true when written (the modified bit is then cleared).
    bool WriteToFile(const char* fileName, int format, bool asCopy);

    // The editors of the host's open text windows.
    static std::vector<TeEditDoc*> windows;

private:
    std::unique_ptr<TextDocument> document_;
};

// The text document of a file: the one of an open window, else read now (openedNow set; the
// caller deletes it). Null when the file is no text document (reported on standard error when
// asked to).
TeEditDoc* GetTextDocument(const char* fileName, bool* openedNow, bool report);
