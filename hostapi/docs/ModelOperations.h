#pragma once

// Message 1806 to the host's main window: operations on 3D model documents, which the
// parts-list module does not open itself. wParam is the operation, lParam the record's address;
// records are packed as the host reads them.
#include "hostapi/docs/VelmarDocument.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

enum ModelOperation : unsigned {
    moOpen = 3,    // ModelOpenRecord
    moClose = 4,   // a PArray<SpcDocumentItem> of the models
    moSave = 6,    // the 3D document
    moIsValid = 12, // ModelValidRecord
};

#pragma pack(push, 1)
struct ModelOpenRecord {
    std::string* fileName = nullptr;
    unsigned char report = 0;
    void* d3Document = nullptr;                       // out
    unsigned char unused[8] = {};
    CmSpcDescriptionsContainer* container = nullptr;  // out
    unsigned char openMode = 0;                       // in; out: non-zero when the model has a window
};

struct ModelValidRecord {
    unsigned char flag = 0; // 1: pointer is the 3D document of a window; 0: the SpcDocumentItem
    void* pointer = nullptr;
};
#pragma pack(pop)

// The host's side of these operations for 3D model documents in the text format: models are
// read on request, kept open without windows, written back when their parts-list descriptions
// changed, and closed on request.
class ModelDocumentService {
public:
    // The answer to one operation; 0 for an operation it does not serve.
    std::intptr_t Serve(unsigned operation, const void* record);
    const std::vector<std::unique_ptr<ModelDocument>>& Open() const { return open_; }
    int closeRequests = 0;

private:
    std::vector<std::unique_ptr<ModelDocument>> open_;
    ModelDocument* Find(const void* d3Document) const;
};
