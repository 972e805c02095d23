#pragma once

// Reading a document without any message, from a file or from a catalogue: what type of document
// it holds, and the document itself for the caller to take.
#include "hostapi/docs/Catalog.h"
#include "hostapi/docs/VelmarDocument.h"

#include <memory>
#include <string>

class VelmarDocReader {
public:
    virtual ~VelmarDocReader() = default;
    // The type of the document read, sdt_None when the file could not be read.
    virtual SysDocumentType GetDocType() const = 0;
};

class GrDocumentQuietReader : public VelmarDocReader {
public:
    GrDocumentQuietReader(const char* fileName, int flags);
    // The document of the catalogue's last entry.
    GrDocumentQuietReader(const Catalog& catalog, int flags);
    SysDocumentType GetDocType() const override { return type_; }
    // The document read (null when the read failed); the reader gives it up.
    std::unique_ptr<VelmarDocument> TakeDocument() { return std::move(document_); }
    bool HasError() const { return !error_.empty(); }
    const std::string& Error() const { return error_; }

private:
    SysDocumentType type_ = sdt_None;
    std::unique_ptr<VelmarDocument> document_;
    std::string error_;

    void Keep(std::unique_ptr<VelmarDocument> doc);
};
