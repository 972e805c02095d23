#pragma once

// Reading a document file without any message: what type of document it holds.
#include "hostapi/docs/VelmarDocument.h"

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
    SysDocumentType GetDocType() const override { return type_; }

private:
    SysDocumentType type_ = sdt_None;
};
