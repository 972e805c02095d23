/*
 * Reads a document during construction and stores its type separately, so GetDocType still answers
 * after TakeDocument has moved the document out; failures leave only an error text.
 */
#include "hostapi/docs/GrDocumentQuietReader.h"

GrDocumentQuietReader::GrDocumentQuietReader(const char* fileName, int) {
    Keep(ReadDocument(fileName ? fileName : "", error_));
}

GrDocumentQuietReader::GrDocumentQuietReader(const Catalog& catalog, int) {
    if (catalog.items.empty()) {
        error_ = "the catalogue is empty";
        return;
    }
    Keep(ParseDocument(catalog.items.back().text, error_));
}

void GrDocumentQuietReader::Keep(std::unique_ptr<VelmarDocument> doc) {
    document_ = std::move(doc);
    if (document_) type_ = document_->DocType();
}
