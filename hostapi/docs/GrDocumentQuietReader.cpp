#include "hostapi/docs/GrDocumentQuietReader.h"

GrDocumentQuietReader::GrDocumentQuietReader(const char* fileName, int) {
    std::string error;
    if (std::unique_ptr<VelmarDocument> doc = ReadDocument(fileName ? fileName : "", error)) type_ = doc->DocType();
}
